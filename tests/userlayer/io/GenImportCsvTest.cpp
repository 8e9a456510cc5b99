/*
 * Checks how rows of text cells become a user layer of points, one line or one polygon. MapOf
 * builds the map that tells an import which column feeds which entry: the point import takes
 * latitude and longitude from entries 1 and 2, the line and polygon imports from entries 0 and 1.
 * Points give one record per data row, whereas a line or polygon joins its rows into a single
 * record. The returned summary counts what was made or skipped, and a layer can receive its path
 * and imported state even when no record results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "userlayer/Gen.h"

namespace {

using vntest::Sj;

// A map with nothing assigned but the given entries.
Gen::CsvColumnMap MapOf(std::initializer_list<std::pair<int, int>> entries) {
  Gen::CsvColumnMap map;
  // Filling comes first, because 0 is a valid column and an entry left at 0 would read the first
  // cell.
  map.fill(-1);
  for (const auto& [entry, column] : entries) map[static_cast<std::size_t>(entry)] = column;
  return map;
}

TEST(GenImportCsv, LayerPathBesideTheFile) {
  // The folder stays, the name gets a prefix and the extension is replaced. A bare file name gives
  // a bare layer name.
  EXPECT_EQ(Gen::CsvImportLayerPath("/data/survey.csv"), "/data/import_survey.gen");
  EXPECT_EQ(Gen::CsvImportLayerPath("survey.txt"), "import_survey.gen");
}

TEST(GenImportCsv, PointsFromRows) {
  // UserID in column 3, latitude 0, longitude 1, title 2, colour 4, mark 5.
  const Gen::CsvColumnMap map = MapOf({{0, 3}, {1, 0}, {2, 1}, {3, 2}, {12, 4}, {13, 5}});
  const Gen::CsvRows rows = {{"lat", "lon", "title", "id"},
                             {"35.5", "139.25", "first", "7", "255", "12"},
                             {"36", "140"},
                             {"x", "", "third", "12abc"}};
  Gen g;
  // The first row is skipped as a header. The colour and mark at the end stand in for rows that
  // lack those cells, as the second data row does.
  const auto summary = g.ImportCsvPoints("/data/survey.csv", rows, 0, map, true, 0x00FF00, 3);
  EXPECT_EQ(summary.made, 3);
  ASSERT_EQ(g.Points().Count(), 3);
  const GENPNT& a = g.Points()[1];
  EXPECT_EQ(a.userId, 7);
  EXPECT_EQ(a.y, 35.5);
  EXPECT_EQ(a.x, 139.25);
  EXPECT_EQ(a.color, 255u);
  EXPECT_EQ(a.mark, 12);
  // A row without the UserID column is numbered by its position among the data rows.
  const GENPNT& b = g.Points()[2];
  EXPECT_EQ(b.userId, 2);
  EXPECT_EQ(b.color, 0x00FF00u);
  EXPECT_EQ(b.mark, 3);
  // Cells are read as far as they are numeric: 12abc gives 12, while x and the empty cell give 0.
  // Such a row still becomes a point.
  EXPECT_EQ(g.Points()[3].userId, 12);
  EXPECT_EQ(g.Points()[3].x, 0.0);
  ASSERT_EQ(g.Attributes().size(), 4u);
  EXPECT_EQ(g.Attributes()[1]->texts[0], "first");
  EXPECT_EQ(g.Attributes()[2]->texts[0], "");
  EXPECT_EQ(g.GetPathName(), "/data/import_survey.gen");
  EXPECT_EQ(g.GetName(), Sj("import_survey.gen （点）"));
}

TEST(GenImportCsv, PointsInDegreesMinutesSeconds) {
  Gen g;
  // Format 3 reads degrees, minutes and seconds: 35:30:00 is 35 + 30/60 = 35.5, and 139:15:00 is
  // 139.25.
  g.ImportCsvPoints("a.csv", {{"35:30:00", "139:15:00"}}, 3, MapOf({{1, 0}, {2, 1}}), false, 0, 0);
  ASSERT_EQ(g.Points().Count(), 1);
  EXPECT_DOUBLE_EQ(g.Points()[1].y, 35.5);
  EXPECT_DOUBLE_EQ(g.Points()[1].x, 139.25);
}

TEST(GenImportCsv, SkipFirstWithOneRowNamesAndMarksTheLayer) {
  Gen g;
  // Skipping the only row leaves no data, yet the layer is still named, marked as imported and
  // counted as modified once.
  const auto summary = g.ImportCsvPoints("/d/one.csv", {{"35", "139"}}, 0, MapOf({{1, 0}, {2, 1}}), true, 0, 0);
  EXPECT_EQ(summary.made, 0);
  EXPECT_EQ(g.Points().Count(), 0);
  EXPECT_EQ(g.GetPathName(), "/d/import_one.gen");
  EXPECT_TRUE(g.IsImported());
  EXPECT_EQ(g.GetModifiedCount(), 1);
}

TEST(GenImportCsv, PointsWithoutCoordinateColumnsChangeNothing) {
  Gen g;
  // Entry 2, the longitude, has no column, so the layer gets neither a path nor the imported
  // state.
  g.ImportCsvPoints("/d/x.csv", {{"35", "139"}}, 0, MapOf({{1, 0}}), false, 0, 0);
  EXPECT_EQ(g.GetGeomType(), GEOM_POINT);
  EXPECT_EQ(g.Points().Count(), 0);
  EXPECT_TRUE(g.GetPathName().empty());
  EXPECT_FALSE(g.IsImported());
}

TEST(GenImportCsv, LineThroughRowsWithBothCoordinates) {
  Gen g;
  // The row with latitude alone is left out, and the line runs straight from (139, 35) to (141,
  // 37).
  const auto summary = g.ImportCsvLines("/d/l.csv", {{"35", "139"}, {"36"}, {"37", "141"}}, 0, MapOf({{0, 0}, {1, 1}}),
                                        false, 0x123456, 4);
  EXPECT_EQ(summary.made, 1);
  EXPECT_EQ(g.GetGeomType(), GEOM_LINE);
  ASSERT_EQ(g.Lines().Count(), 1);
  const GENARC& line = g.Lines()[1];
  EXPECT_EQ(line.userId, 1);
  EXPECT_EQ(line.color, 0x123456u);
  EXPECT_EQ(line.lineStyle, 4);
  ASSERT_EQ(line.PointCount(), 2);
  EXPECT_EQ(line.points[1].x, 141.0);
  EXPECT_EQ(line.points[1].y, 37.0);
  EXPECT_EQ(line.extent.ymax, 37.0);
  EXPECT_EQ(g.Attributes().size(), 2u);
}

struct RingCase {
  const char* name;
  Gen::CsvRows rows;
  int points;  // of the ring made, 0 for none
};

// An open ring gains a closing vertex, three rows giving four points, and a closed one stays at
// four. A ring needs three distinct points, so the last case fails in spite of its four rows.
TEST(GenImportCsv, PolygonRing) {
  const std::vector<RingCase> cases = {
      {"closed in the file", {{"0", "0"}, {"0", "1"}, {"1", "1"}, {"0", "0"}}, 4},
      {"left open", {{"0", "0"}, {"0", "1"}, {"1", "1"}}, 4},
      {"two rows", {{"0", "0"}, {"0", "1"}}, 0},
      {"three rows on two points", {{"0", "0"}, {"0", "1"}, {"0", "0"}, {"0", "1"}}, 0},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Gen g;
    vntest::ScopedMessageBoxes boxes;
    const auto summary = g.ImportCsvPolygons("/d/a.csv", c.rows, 0, MapOf({{0, 0}, {1, 1}}), false, 0xC0C0C0, 6,
                                             0xA0A0A0, 1);
    EXPECT_EQ(g.GetGeomType(), GEOM_POLYGON);
    EXPECT_EQ(g.GetPathName(), "/d/import_a.gen");
    EXPECT_TRUE(g.IsImported());
    if (c.points == 0) {
      EXPECT_EQ(summary.skipped, 1);
      EXPECT_EQ(g.Polygons().Count(), 0);
      EXPECT_EQ(g.Lines().Count(), 0);
      EXPECT_EQ(g.Attributes().size(), 1u);
      continue;
    }
    EXPECT_EQ(summary.made, 1);
    ASSERT_EQ(g.Polygons().Count(), 1);
    const GENARC& ring = g.Lines()[1];
    EXPECT_EQ(ring.PointCount(), c.points);
    EXPECT_EQ(ring.points.front().x, ring.points.back().x);
    EXPECT_EQ(ring.points.front().y, ring.points.back().y);
    const GENPOL& pol = g.Polygons()[1];
    EXPECT_EQ(pol.rings, std::vector<std::int32_t>{1});
    EXPECT_EQ(pol.fillPattern, 6);
    EXPECT_EQ(pol.borderColor, 0xA0A0A0u);
    EXPECT_EQ(pol.extent.xmax, 1.0);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(g.Attributes().size(), 2u);
  }
}

TEST(GenImportCsv, LineOfOneRowIsSkipped) {
  // Each input leaves fewer than two distinct points: a single row, the same row twice, and a row
  // without longitude.
  const std::vector<Gen::CsvRows> inputs = {{{"35", "139"}}, {{"35", "139"}, {"35", "139"}}, {{"35"}}};
  for (const Gen::CsvRows& rows : inputs) {
    Gen g;
    const auto summary = g.ImportCsvLines("/d/l.csv", rows, 0, MapOf({{0, 0}, {1, 1}}), false, 0, 0);
    EXPECT_EQ(summary.made, 0);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_EQ(g.Lines().Count(), 0);
    EXPECT_EQ(g.Attributes().size(), 1u);
    EXPECT_EQ(g.GetPathName(), "/d/import_l.gen");
  }
}

}  // namespace
