/*
 * Exercises GeoJSON export and import of a user layer, using small layers built in memory. The
 * export cases build one record, write it to a temporary folder and compare the bytes, then parse
 * the result and, where ogrinfo is installed, let GDAL read it as a second opinion. The import
 * cases go the other way, from coordinate lists to records, and then attach a joined table to show
 * that rows and records still match. Records count from 1 throughout, so attribute lists are one
 * longer than the number of records.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "geodesy/WebMercator.h"
#include "util/text/Json.h"

namespace {

using gentest::AddEmptyAttributes;
using gentest::AddJoinedRow;
using gentest::AddLine;
using gentest::AddPoint;
using gentest::AddPolygon;
using gentest::Square;
using vntest::Sj;

// A counter-clockwise square.
std::vector<MapPoint> SquareCcw(double x0, double y0, double size) {
  // The first vertex is repeated at the end, so four corners give five points. Going along x first
  // makes the ring counter-clockwise, opposite to Square, which goes up y first.
  return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}, {x0, y0}};
}

// The feature lines of an exported file (between the frame's first and last line).
std::vector<std::string> FeatureLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    // Text after the last CRLF is dropped, so an unterminated final line would not be compared.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  // Guards the iterator arithmetic below: with fewer than two lines, begin() + 1 would pass end()
  // - 1. A frame with no features has exactly two lines and also gives an empty list.
  if (lines.size() < 2) return {};
  return std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
}

// Whether ogrinfo, when installed, reads the file as one GeoJSON layer of `features` features.
void ExpectOgrReads(const std::string& path, int features) {
  // Without ogrinfo the check passes silently, so the byte comparison in the caller has to stand
  // on its own.
  if (!vntest::HaveOgrInfo()) return;
  // Starts as a failure value, so a run that never sets the status is not taken for success.
  int status = -1;
  const std::string info = vntest::OgrInfo(path, "-al -so", "", &status);
  ASSERT_EQ(status, 0) << info;
  EXPECT_NE(info.find("Feature Count: " + std::to_string(features)), std::string::npos) << info;
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
}

// One layer and the text its export must give. The loop sets geometry and coordinate system before
// calling build, so build just adds records. attributeFields picks built-in columns by number (0
// is written as UserID, 1 as タイトル), while tableFields holds positions in the joined header, where
// position 0 is the key column.
struct ExportCase {
  const char* name;
  int geometry;
  std::function<void(Gen&)> build;
  std::vector<int> attributeFields;
  std::vector<int> tableFields;
  std::vector<std::string> features;  // the lines expected between the frame's lines
};

TEST(GenGeoJson, FeaturesOfEachKind) {
  const std::vector<ExportCase> cases = {
      {"point without columns", GEOM_POINT,
       [](Gen& g) {
         // Two slots for one point: slot 0 is not a record, and the point becomes record 1.
         AddEmptyAttributes(g, 2);
         AddPoint(g, 139.5, 35.25, 1);
       },
       {},
       {},
       {R"j({"type":"Feature","geometry":{"type":"Point","coordinates":[139.50000000,35.25000000]}})j"}},
      {"last live feature without comma before deleted records", GEOM_POINT,
       [](Gen& g) {
         AddEmptyAttributes(g, 4);
         AddPoint(g, 1, 2, 1);
         AddPoint(g, 3, 4, 2);
         // The deleted record comes last on purpose. The separating comma must depend on whether
         // another live feature follows, not on the record's position, or feature 2 would end in a
         // comma and break the JSON.
         AddPoint(g, 5, 6, 3, ST_DELETED);
       },
       {0},
       {},
       {R"j({"type":"Feature","properties":{"UserID":1},"geometry":{"type":"Point","coordinates":[1.00000000,2.00000000]}},)j",
        R"j({"type":"Feature","properties":{"UserID":2},"geometry":{"type":"Point","coordinates":[3.00000000,4.00000000]}})j"}},
      {"longitude past 180 folded", GEOM_POINT,
       [](Gen& g) {
         AddEmptyAttributes(g, 2);
         // 190 - 360 = -170, the longitude expected in the output.
         AddPoint(g, 190, 10, 1);
       },
       {},
       {},
       {R"j({"type":"Feature","geometry":{"type":"Point","coordinates":[-170.00000000,10.00000000]}})j"}},
      {"line with UserID and an empty joined cell", GEOM_LINE,
       [](Gen& g) {
         AddEmptyAttributes(g, 2);
         AddLine(g, {{1, 2}, {3, 4}}, 7);
         g.JoinedHeader() = {"UserID", "name", "memo"};
         // A joined row leaves out the key column, so "x" belongs to header position 1 (name) and
         // "" to position 2 (memo). The case selects 2 and expects an empty string, not null.
         AddJoinedRow(g, {"x", ""}, 7);
         g.RebuildJoinedIndex();
       },
       {0},
       {2},
       {R"j({"type":"Feature","properties":{"UserID":7,"memo":""},"geometry":{"type":"LineString","coordinates":[[1.00000000,2.00000000],[3.00000000,4.00000000]]}})j"}},
      {"texts, styles and a feature without joined row", GEOM_LINE,
       [](Gen& g) {
         AddEmptyAttributes(g, 2);
         AddLine(g, {{0, 0}, {0, 1}}, 3);
         // Colours are written as decimal numbers: 0xFF0000 is 16711680.
         g.Lines()[1].color = 0xFF0000;
         g.Lines()[1].lineStyle = 4;
         // Measures are written as whole numbers, 111.4 as 111. The polygon case below, with 20.6
         // becoming 21, shows that this is rounding and not truncation.
         g.Lines()[1].length = 111.4;
         g.Attributes()[1]->texts[0] = "a\"b";
         // A header with no row for UserID 3: the selected column is still written, but as null,
         // which keeps a missing row distinct from an empty cell.
         g.JoinedHeader() = {"UserID", "name"};
       },
       {1, 10, 11, 12},
       {1},
       {R"j({"type":"Feature","properties":{"タイトル":"a\"b","表示色":16711680,"線種":4,"距離(m)":111,"name":null},"geometry":{"type":"LineString","coordinates":[[0.00000000,0.00000000],[0.00000000,1.00000000]]}})j"}},
      {"clockwise outer ring reversed", GEOM_POLYGON,
       [](Gen& g) {
         AddEmptyAttributes(g, 2);
         // Square runs clockwise, while GeoJSON wants outer rings counter-clockwise. The reversed
         // ring still starts and ends at (0,0).
         AddPolygon(g, {Square(0, 0, 1)}, 1);
       },
       {},
       {},
       {R"j({"type":"Feature","geometry":{"type":"Polygon","coordinates":[[[0.00000000,0.00000000],[1.00000000,0.00000000],[1.00000000,1.00000000],[0.00000000,1.00000000],[0.00000000,0.00000000]]]}})j"}},
      {"clockwise hole kept, counter-clockwise hole reversed", GEOM_POLYGON,
       [](Gen& g) {
         AddEmptyAttributes(g, 2);
         AddPolygon(g, {SquareCcw(0, 0, 10), Square(1, 1, 1), SquareCcw(5, 5, 1)}, 1);
         // One part holding all three rings, so the feature stays a Polygon with two holes and
         // does not become a MultiPolygon.
         g.Polygons()[1].ringsPerPart = {3};
       },
       {},
       {},
       {R"j({"type":"Feature","geometry":{"type":"Polygon","coordinates":[)j"
        R"j([[0.00000000,0.00000000],[10.00000000,0.00000000],[10.00000000,10.00000000],[0.00000000,10.00000000],[0.00000000,0.00000000]],)j"
        R"j([[1.00000000,1.00000000],[1.00000000,2.00000000],[2.00000000,2.00000000],[2.00000000,1.00000000],[1.00000000,1.00000000]],)j"
        R"j([[5.00000000,5.00000000],[5.00000000,6.00000000],[6.00000000,6.00000000],[6.00000000,5.00000000],[5.00000000,5.00000000]]]}})j"}},
      {"two parts as a MultiPolygon of 2 and 1 rings", GEOM_POLYGON,
       [](Gen& g) {
         AddEmptyAttributes(g, 2);
         AddPolygon(g, {SquareCcw(0, 0, 4), Square(1, 1, 1), SquareCcw(10, 0, 1)}, 5);
         // The counts split the flat ring list in order: rings 1 and 2 form the first part, ring 3
         // the second. Their sum must match the three rings added above.
         g.Polygons()[1].ringsPerPart = {2, 1};
         g.Polygons()[1].area = 16.4;
         g.Polygons()[1].perimeter = 20.6;
       },
       {0, 14, 15},
       {},
       {R"j({"type":"Feature","properties":{"UserID":5,"面積(m2)":16,"周長(m)":21},"geometry":{"type":"MultiPolygon","coordinates":[)j"
        R"j([[[0.00000000,0.00000000],[4.00000000,0.00000000],[4.00000000,4.00000000],[0.00000000,4.00000000],[0.00000000,0.00000000]],)j"
        R"j([[1.00000000,1.00000000],[1.00000000,2.00000000],[2.00000000,2.00000000],[2.00000000,1.00000000],[1.00000000,1.00000000]]],)j"
        R"j([[[10.00000000,0.00000000],[11.00000000,0.00000000],[11.00000000,1.00000000],[10.00000000,1.00000000],[10.00000000,0.00000000]]]]}})j"}},
      {"annotation layer", GEOM_TEXT,
       [](Gen& g) {
         AddEmptyAttributes(g, 2);
         // Text layers have no GeoJSON form here: the export still succeeds, but writes a frame
         // without features.
         g.Texts().Append()->x = 1;
       },
       {},
       {},
       {}},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    Gen g;
    g.SetGeomType(c.geometry);
    g.SetCoordSystem(COORD_LATLON);
    c.build(g);
    const std::string out = dir.Path() + "out.geojson";
    ASSERT_EQ(g.ExportGeoJson(out.c_str(), c.attributeFields, c.tableFields), FR_SUCCESS);
    const std::string text = vntest::ReadFileBytes(out);
    // rfind with position 0 can match at the start alone, so this is a starts-with test.
    EXPECT_EQ(text.rfind("{\"type\":\"FeatureCollection\",\"features\":[\r\n", 0), 0u);
    EXPECT_TRUE(text.ends_with("\r\n]}\r\n"));
    EXPECT_EQ(FeatureLines(text), c.features);
    JsonValue parsed;
    EXPECT_TRUE(ParseJson(parsed, text));
    EXPECT_EQ(parsed.GetMember("features").elements.size(), c.features.size());
    ExpectOgrReads(out, static_cast<int>(c.features.size()));
  }
}

TEST(GenGeoJson, LayerKeepsItsLongitudes) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AddEmptyAttributes(g, 2);
  // Folding each vertex would turn 181 into -179 and draw the line around the globe, so the
  // longitudes past 180 must come out unchanged.
  AddLine(g, {{179, 0}, {181, 1}, {200, 2}}, 1);
  const std::string out = dir.Path() + "l.geojson";
  ASSERT_EQ(g.ExportGeoJson(out.c_str(), {}, {}), FR_SUCCESS);
  EXPECT_NE(vntest::ReadFileBytes(out).find("[[179.00000000,0.00000000],[181.00000000,1.00000000],[200.00000000,2.00000000]]"),
            std::string::npos)
      << "a line across the antimeridian is written whole, not folded vertex by vertex";
  // The export must work on its own values: the layer still holds 200 afterwards.
  EXPECT_EQ(g.Lines()[1].points[2].x, 200.0);
}

TEST(GenGeoJson, WebMercatorLayerWrittenInDegrees) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POINT);
  g.SetCoordSystem(COORD_MERCATOR);
  AddEmptyAttributes(g, 2);
  double x = 0;
  double y = 0;
  LonLatToMercatorXY(139.5, 35.5, x, y);
  AddPoint(g, x, y, 1);
  const std::string out = dir.Path() + "m.geojson";
  ASSERT_EQ(g.ExportGeoJson(out.c_str(), {}, {}), FR_SUCCESS);
  EXPECT_NE(vntest::ReadFileBytes(out).find("[139.50000000,35.50000000]"), std::string::npos);
  // Exact equality is intended: converting the layer to degrees and back would leave rounding
  // differences.
  EXPECT_EQ(g.Points()[1].x, x);
}

TEST(GenGeoJson, NameClashWarnsAndWritesNothing) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddEmptyAttributes(g, 2);
  AddPoint(g, 1, 2, 1);
  // Attribute field 0 is written as UserID, so choosing header position 1 as well gives two
  // properties of that name. Positions 2 and 3 clash with each other.
  g.JoinedHeader() = {"key", "UserID", "a", "a"};
  const std::string out = dir.Path() + "c.geojson";
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(g.ExportGeoJson(out.c_str(), {0}, {1}), FR_CANCELLED);
    EXPECT_EQ(boxes.OnlyText(), Sj("項目名が重複しています。\n [UserID]\n\n項目名は重複しないようにして下さい。"));
  }
  {
    // Two joined columns of one name clash too; distinct names pass.
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(g.CheckExportFieldNames({0}, {2, 3}));
    EXPECT_EQ(boxes.OnlyText(), Sj("項目名が重複しています。\n [a]\n\n項目名は重複しないようにして下さい。"));
    // A name repeated in the header does no harm while just one of the two columns is chosen: the
    // names here are UserID, タイトル and a.
    EXPECT_TRUE(g.CheckExportFieldNames({0, 1}, {2}));
  }
  // The clash must be found before any file is created.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(GenGeoJson, FailedWriteReturns12AndLeavesNothing) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddEmptyAttributes(g, 2);
  AddPoint(g, 139, 35, 1);
  const std::string out = dir.Path() + "p.geojson";
  {
    // The fault hits saves to this one path and ends with the block, so later steps run normally.
    vntest::ScopedSaveFault fault([&](const std::string& target) { return target == out; });
    EXPECT_EQ(g.ExportGeoJson(out.c_str(), {}, {}), FR_WRITE_FAILED);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "neither the file nor its temporary copy";
  dir.Write("p.geojson", "previous");
  {
    vntest::ScopedSaveFault fault([&](const std::string& target) { return target == out; });
    EXPECT_EQ(g.ExportGeoJson(out.c_str(), {}, {}), FR_WRITE_FAILED);
  }
  // An existing file must survive a failed save, so the new content may not be written straight
  // over it.
  EXPECT_EQ(vntest::ReadFileBytes(out), "previous");
  // A missing folder gives a different code from a failed write, and no fault is active here.
  const std::string missing = dir.Path() + "no-such-folder/p.geojson";
  EXPECT_EQ(g.ExportGeoJson(missing.c_str(), {}, {}), FR_CANNOT_OPEN);
}

// ---- Import ---------------------------------------------------------------------------------------------

TEST(GenGeoJson, PointsNumberedWithDefaultStyles) {
  Gen g;
  // No geometry is set beforehand: the import decides it.
  const auto summary = g.ImportGeoJsonPoints("/data/p.geojson", {{139, 35}, {140, 36}});
  EXPECT_EQ(summary.made, 2);
  EXPECT_EQ(g.GetGeomType(), GEOM_POINT);
  ASSERT_EQ(g.Points().Count(), 2);
  EXPECT_EQ(g.Points()[2].userId, 2);
  EXPECT_EQ(g.Points()[2].x, 140.0);
  EXPECT_EQ(g.Points()[1].color, 0x0000FFu);
  EXPECT_EQ(g.Points()[1].mark, 1);
  EXPECT_EQ(g.Attributes().size(), 3u);
  EXPECT_TRUE(g.IsImported());
  // A fresh import already counts as modified, though nothing has been edited.
  EXPECT_EQ(g.GetModifiedCount(), 1);
  EXPECT_EQ(g.GetPathName(), "/data/p.geojson");
}

TEST(GenGeoJson, DegenerateLinesMakeNoLineAndTheirRowsGo) {
  Gen g;
  Gen::CsvRows rows = {{"a"}, {"b"}, {"c"}, {"d"}};
  const auto summary =
      g.ImportGeoJsonLines("/data/l.geojson", {{{0, 0}, {1, 1}}, {{5, 5}}, {{2, 2}, {2, 2}}, {{0, 0}, {0, 0}, {3, 3}}}, &rows);
  EXPECT_EQ(summary.made, 2);
  EXPECT_EQ(summary.skipped, 2);
  ASSERT_EQ(g.Lines().Count(), 2);
  // Numbers follow the lines made, not the source features: the fourth feature becomes UserID 2.
  EXPECT_EQ(g.Lines()[2].userId, 2);
  EXPECT_EQ(g.Lines()[2].PointCount(), 3);
  EXPECT_EQ(g.Lines()[1].color, 0x4080FFu);
  EXPECT_EQ(g.Lines()[1].lineStyle, 3);
  EXPECT_EQ(g.Attributes().size(), 3u);
  // Each row meets the line made from its feature.
  g.SetJoinedTable("/data/l.csv", {"UserID", "name"}, rows);
  EXPECT_STREQ(g.GetJoinedText(1, g.Lines()[1].userId, 0), "a");
  EXPECT_STREQ(g.GetJoinedText(2, g.Lines()[2].userId, 0), "d");
  EXPECT_EQ(g.GetJoinedRecordCount(), 2);
}

TEST(GenGeoJson, PolygonPartsAndRings) {
  Gen g;
  const Gen::GeoJsonPolygon single = {{SquareCcw(20, 0, 1)}};
  const Gen::GeoJsonPolygon twoParts = {{SquareCcw(0, 0, 4), Square(1, 1, 1)}, {SquareCcw(10, 0, 1)}};
  // The outer ring is sound, but the hole collapses to a segment of three points. That costs the
  // whole polygon, not just the hole.
  const Gen::GeoJsonPolygon thinHole = {{SquareCcw(30, 0, 4), {{31, 1}, {32, 1}, {31, 1}}}};
  Gen::CsvRows rows = {{"single"}, {"thin"}, {"two"}};
  const auto summary = g.BuildPolygonLayer("", {single, thinHole, twoParts}, true, &rows);
  EXPECT_EQ(summary.made, 2);
  EXPECT_EQ(summary.skipped, 1);
  ASSERT_EQ(g.Polygons().Count(), 2);
  const GENPOL& one = g.Polygons()[1];
  EXPECT_EQ(one.RingCount(), 1);
  // A single part is stored as an empty list; the counts appear only when there are several parts.
  EXPECT_TRUE(one.ringsPerPart.empty());
  const GENPOL& two = g.Polygons()[2];
  EXPECT_EQ(two.userId, 2);
  EXPECT_EQ(two.RingCount(), 3);
  EXPECT_EQ(two.ringsPerPart, (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(two.rings, (std::vector<std::int32_t>{2, 3, 4}));
  EXPECT_EQ(g.Lines()[3].userId, 3) << "ring lines carry their own number";
  EXPECT_EQ(two.fillColor, 0xC0C0C0u);
  EXPECT_EQ(two.fillPattern, 6);
  EXPECT_EQ(two.borderColor, 0xA0A0A0u);
  EXPECT_EQ(two.borderLine, 1);
  // The extent spans both parts: the second one ends at 10 + 1 = 11.
  EXPECT_EQ(two.extent.xmax, 11.0);
  // The label lies within the x range of the first part, not in the gap between the parts.
  EXPECT_GT(two.label.x, 0.0);
  EXPECT_LT(two.label.x, 4.0);
  EXPECT_EQ(rows, (Gen::CsvRows{{"single"}, {"two"}}));
  EXPECT_EQ(g.Attributes().size(), 3u);
}

TEST(GenGeoJson, JoinedTableInstalled) {
  Gen g;
  g.ImportGeoJsonPoints("p.geojson", {{1, 1}, {2, 2}});
  // The second row is one cell short. Its missing cell reads as nullptr below, not as an empty
  // string.
  g.SetJoinedTable("/data/p.csv", {"UserID", "name", "n"}, {{"x", "1"}, {"y"}});
  EXPECT_EQ(g.JoinedHeader(), (std::vector<std::string>{"UserID", "name", "n"}));
  EXPECT_STREQ(g.GetJoinedText(2, 2, 0), "y");
  EXPECT_EQ(g.GetJoinedText(2, 2, 1), nullptr);
  EXPECT_EQ(g.GetJoinedPath(), "/data/p.csv");
  EXPECT_EQ(g.GetJoinedModifiedCount(), 1);
  EXPECT_TRUE(g.IsJoinedHeaderFromFile());
}

}  // namespace
