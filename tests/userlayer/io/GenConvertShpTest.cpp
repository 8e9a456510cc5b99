// User layers made from a Shapefile layer, polygon layers turned into line and point layers, and the
// Shapefile export in plane rectangular coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/Shp.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/table/JoinedCsv.h"

namespace {

using gentest::Square;

// Serves for lines as well as rings: the points are taken as given and no ring is closed. An empty
// list is allowed, which the tests use for parts without vertices.
ShpPart ShpRing(std::vector<MapPoint> pts, int record, int status = ST_NORMAL) {
  ShpPart part;
  part.record = record;
  part.status = status;
  part.points.assign(pts.begin(), pts.end());
  // The extent is derived from the points, so it can only be computed once they are in place.
  part.UpdateExtent();
  return part;
}

// A table of one text field "NAME" whose record r holds "r<r>".
void NameTable(Shp& shp, int records) {
  // Records count from 1 and fields from 0, so NAME is field 0.
  dbftest::Make(shp.GetTable(), {dbftest::Def("NAME", 'C', 8)}, records);
  for (int r = 1; r <= records; ++r) shp.GetTable().SetText(r, 0, ("r" + std::to_string(r)).c_str());
}

// Takes the common base class so that it can set up both Shapefile and user layers. System, unit
// and datum are set together because the coordinates mean little without all three.
void SetDegrees(PuxData& layer) {
  layer.SetCoordSystem(COORD_LATLON);
  layer.SetCoordUnit(UNIT_DEGREE);
  layer.SetDatum(DATUM_JGD2011);
}

std::vector<int> ShpUserIds(const Gen& g) {
  std::vector<int> ids;
  for (int i = 1; i <= g.GetRecordCount(); ++i) ids.push_back(g.GetUserId(i));
  return ids;
}

std::vector<std::pair<int, std::string>> ShpRows(const Gen& g) {
  std::vector<std::pair<int, std::string>> rows;
  // Only the first value is compared. A row without values gives an empty string rather than
  // reading past its end.
  for (const auto& row : g.JoinedRows()) rows.emplace_back(row->key, row->values.empty() ? "" : row->values[0]);
  return rows;
}

TEST(GenConvertFromShp, LinesBelowTwoVerticesAreLeftOutWithTheirRowsAndCounted) {
  Shp shp;
  shp.SetGeomType(GEOM_LINE);
  shp.SetPathName("/data/roads.shp");
  SetDegrees(shp);
  shp.SetPlaneZone(9);
  shp.AddPart(ShpRing({{139.0, 35.0}, {139.1, 35.1}, {139.2, 35.0}}, 1));
  shp.AddPart(ShpRing({{139.0, 35.0}}, 2));
  shp.AddPart(ShpRing({}, 3));
  shp.AddPart(ShpRing({{139.0, 35.0}, {139.5, 35.5}}, 4, ST_DELETED));
  shp.AddPart(ShpRing({{140.0, 36.0}, {140.1, 36.1}}, 5));
  NameTable(shp, 5);

  Gen g;
  ASSERT_EQ(g.ConvertFromShp(shp), FR_SUCCESS);
  EXPECT_EQ(g.GetGeomType(), GEOM_LINE);
  EXPECT_EQ(ShpUserIds(g), (std::vector<int>{1, 5}));
  EXPECT_EQ(g.LastImportSummary().made, 2);
  // The part with one vertex and the empty one are counted. The deleted part is left out as well
  // but doesn't count as skipped.
  EXPECT_EQ(g.LastImportSummary().skipped, 2);
  // The key column is put ahead of the table's own field. The rows below keep their record numbers
  // as keys, so the last one is 5 and not 2.
  EXPECT_EQ(g.JoinedHeader(), (std::vector<std::string>{"UserID", "NAME"}));
  EXPECT_EQ(ShpRows(g), (std::vector<std::pair<int, std::string>>{{1, "r1"}, {5, "r5"}}));
  EXPECT_EQ(g.Lines()[2].PointCount(), 2);
  EXPECT_EQ(g.GetPathName(), "/data/roads.shp");
  // The joined table's path is the Shapefile's with the extension changed.
  EXPECT_EQ(g.GetJoinedPath(), "/data/roads.dbf");
  EXPECT_EQ(g.GetPlaneZone(), 9);
  EXPECT_EQ(g.GetCoordSystem(), COORD_LATLON);
  EXPECT_EQ(g.GetDatum(), DATUM_JGD2011);
}

TEST(GenConvertFromShp, PolygonsKeepOnlyRingsOfFourPointsAndAPolygonWithoutOneIsLeftOut) {
  Shp shp;
  shp.SetGeomType(GEOM_POLYGON);
  shp.SetPathName("/data/parcels.shp");
  SetDegrees(shp);
  const int outer1 = shp.AddPart(ShpRing(Square(139.0, 35.0, 1.0), 1));
  const int hole1 = shp.AddPart(ShpRing(Square(139.2, 35.2, 0.2), 1));
  const int empty2 = shp.AddPart(ShpRing({}, 2));
  const int outer3 = shp.AddPart(ShpRing(Square(141.0, 35.0, 1.0), 3));
  const int short3 = shp.AddPart(ShpRing({{141.2, 35.2}, {141.3, 35.3}}, 3));
  ShpPolygon p1;
  p1.record = 1;
  // The rings are the indices AddPart returned, outer ring first, and ringsPerRegion says that
  // both belong to one region.
  p1.rings = {outer1, hole1};
  p1.ringsPerRegion = {2};
  p1.box = {139.0, 35.0, 140.0, 36.0};
  shp.AddPolygon(p1);
  ShpPolygon p2;
  p2.record = 2;
  p2.rings = {empty2};
  shp.AddPolygon(p2);
  ShpPolygon p3;
  p3.record = 3;
  p3.rings = {outer3, short3};
  p3.ringsPerRegion = {2};
  p3.box = {141.0, 35.0, 142.0, 36.0};
  shp.AddPolygon(p3);
  NameTable(shp, 3);

  Gen g;
  ASSERT_EQ(g.ConvertFromShp(shp), FR_SUCCESS);
  ASSERT_EQ(g.Polygons().Count(), 2);
  EXPECT_EQ(ShpUserIds(g), (std::vector<int>{1, 3}));
  // Only polygon 2, whose single ring is empty, counts as skipped. Polygon 3 lost its two-point
  // ring but stays, and the lost ring isn't counted.
  EXPECT_EQ(g.LastImportSummary().skipped, 1);
  const GENPOL& a = g.Polygons()[1];
  EXPECT_EQ(a.RingCount(), 2);
  EXPECT_EQ(a.ringsPerPart, (std::vector<std::int32_t>{2}));
  const GENPOL& b = g.Polygons()[2];
  EXPECT_EQ(b.RingCount(), 1);
  // With one ring left, the list of rings per part is empty rather than holding a single 1. Code
  // that reads it has to cope with an empty list.
  EXPECT_TRUE(b.ringsPerPart.empty());
  for (const GENPOL* pol : {&a, &b}) {
    // A polygon holds no vertices itself: its ring numbers point into the layer's lines.
    for (int ring : pol->rings) EXPECT_GE(g.Lines()[ring].PointCount(), 4);
  }
  // Label points lie inside the outer ring, outside the hole.
  EXPECT_TRUE(a.label.x > 139.0 && a.label.x < 140.0 && !(a.label.x > 139.2 && a.label.x < 139.4 &&
                                                          a.label.y > 35.2 && a.label.y < 35.4));
  EXPECT_TRUE(b.label.x > 141.0 && b.label.x < 142.0);
  EXPECT_EQ(ShpRows(g), (std::vector<std::pair<int, std::string>>{{1, "r1"}, {3, "r3"}}));
}

TEST(GenConvertFromShp, PointsTakeTheirRecordNumbersAndDeletedOnesAreDropped) {
  Shp shp;
  shp.SetGeomType(GEOM_POINT);
  shp.SetPathName("/data/wells.shp");
  SetDegrees(shp);
  shp.AddPoint(ShpPoint{ST_NORMAL, 1, 139.0, 35.0});
  shp.AddPoint(ShpPoint{ST_DELETED, 2, 139.1, 35.1});
  shp.AddPoint(ShpPoint{ST_NORMAL, 3, 139.2, 35.2});
  NameTable(shp, 3);

  Gen g;
  ASSERT_EQ(g.ConvertFromShp(shp), FR_SUCCESS);
  EXPECT_EQ(ShpUserIds(g), (std::vector<int>{1, 3}));
  EXPECT_DOUBLE_EQ(g.Points()[2].x, 139.2);
  // The points of the Shapefile carry no style, so the new ones start with colour 0.
  EXPECT_EQ(g.Points()[2].color, 0u);
  EXPECT_EQ(ShpRows(g), (std::vector<std::pair<int, std::string>>{{1, "r1"}, {3, "r3"}}));
}

// A polygon layer: polygon 1 an outer ring with two holes (UserID 7), polygon 2 deleted, polygon 3 an L
// shape whose extent centre lies outside it (UserID 9).
std::unique_ptr<Gen> HoledPolygons(Gen* into = nullptr) {
  std::unique_ptr<Gen> owned;
  // Given a layer, it fills that one and returns null. Otherwise it creates one, and the
  // assignment inside the expression makes the result own it before it is used. The first way lets
  // a test fill a GenEx.
  Gen& g = into ? *into : *(owned = std::make_unique<Gen>());
  SetDegrees(g);
  g.SetGeomType(GEOM_POLYGON);
  gentest::AddEmptyAttributes(g, 4);
  gentest::AddPolygon(g, {Square(139.0, 35.0, 1.0), Square(139.1, 35.1, 0.2), Square(139.6, 35.6, 0.2)}, 7);
  gentest::AddPolygon(g, {Square(145.0, 35.0, 1.0)}, 8);
  g.Polygons()[2].status = ST_DELETED;
  gentest::AddPolygon(g, {{{140.0, 35.0}, {140.0, 36.0}, {140.2, 36.0}, {140.2, 35.2}, {141.0, 35.2}, {141.0, 35.0},
                           {140.0, 35.0}}},
                      9);
  for (int i = 1; i <= 3; ++i) {
    GENPOL& pol = g.Polygons()[i];
    pol.fillColor = 0x102030 + static_cast<COLORREF>(i);
    pol.borderColor = 0x405060 + static_cast<COLORREF>(i);
    pol.borderLine = 2 + i;
    g.PlaceLabelPoint(i, false);
    g.Attributes()[static_cast<std::size_t>(i)]->texts[0] = "name" + std::to_string(i);
  }
  return owned;
}

TEST(GenPolygonConversion, EveryRingBecomesALineWithItsPolygonsUserIdStyleAndAttributes) {
  auto source = HoledPolygons();
  Gen lines;
  lines.PolygonsToLines(*source);
  EXPECT_EQ(lines.GetGeomType(), GEOM_LINE);
  // Three rings of polygon 1 and one of polygon 3. The deleted polygon 2 gives none.
  ASSERT_EQ(lines.Lines().Count(), 4);
  EXPECT_EQ(ShpUserIds(lines), (std::vector<int>{7, 7, 7, 9}));
  // Slot 0 is unused, since features count from 1, so four lines need five entries.
  ASSERT_EQ(lines.Attributes().size(), 5u);
  for (int i = 1; i <= 3; ++i) {
    const GENARC& a = lines.Lines()[i];
    // The line takes the colour and style of the polygon's border, not of its fill.
    EXPECT_EQ(a.color, 0x405061u) << i;
    EXPECT_EQ(a.lineStyle, 3) << i;
    EXPECT_EQ(a.PointCount(), 5) << i;
    EXPECT_EQ(lines.GetAttributeText(i, 0), std::string("name1")) << i;
    EXPECT_GT(lines.LineLength(i), 0.0) << i;
  }
  EXPECT_EQ(lines.GetAttributeText(4, 0), std::string("name3"));
}

TEST(GenPolygonConversion, PointsStandAtTheLabelPointsNotAtTheExtentCentres) {
  auto source = HoledPolygons();
  Gen points;
  points.PolygonsToPoints(*source);
  EXPECT_EQ(points.GetGeomType(), GEOM_POINT);
  ASSERT_EQ(points.Points().Count(), 2);
  EXPECT_EQ(ShpUserIds(points), (std::vector<int>{7, 9}));
  const GENPOL& l = source->Polygons()[3];
  const GENPNT& p = points.Points()[2];
  // Point 2 comes from polygon 3, since the deleted polygon is passed over. The label point is
  // copied as it is, so the values must match exactly.
  EXPECT_DOUBLE_EQ(p.x, l.label.x);
  EXPECT_DOUBLE_EQ(p.y, l.label.y);
  // The extent centre (140.5, 35.5) is outside the L; the label point is not.
  EXPECT_FALSE(std::fabs(p.x - 140.5) < 1e-9 && std::fabs(p.y - 35.5) < 1e-9);
  // The L is an upright arm up to x 140.2 and a foot up to y 35.2, and the point has to lie in one
  // of them.
  EXPECT_TRUE((p.x <= 140.2 && p.y <= 36.0) || p.y <= 35.2);
  // A point takes the polygon's fill colour, here 0x102030 + 3, where a line takes the border's.
  EXPECT_EQ(p.color, 0x102033u);
  EXPECT_EQ(p.mark, 1);
  EXPECT_EQ(points.GetAttributeText(2, 0), std::string("name3"));
}

TEST(GenPolygonConversion, TheShapefileLayerTakesTheSourceRowOfEachNewFeatureAndNumbersByIndex) {
  for (const bool toLines : {true, false}) {
    GenEx source;
    HoledPolygons(&source);
    // The Shapefile-backed layer numbers its features by index.
    for (int i = 1; i <= 3; ++i) source.Polygons()[i].userId = i;
    // The table also has a row for the deleted polygon 2. If rows were copied by position instead
    // of by source feature, row2 would turn up in the result.
    dbftest::Make(source.Table(), {dbftest::Def("NAME", 'C', 8)}, 3);
    for (int r = 1; r <= 3; ++r) source.Table().SetText(r, 0, ("row" + std::to_string(r)).c_str());

    GenEx target;
    if (toLines) {
      target.PolygonsToLines(source);
    } else {
      target.PolygonsToPoints(source);
    }
    // The row of polygon 1 is repeated for each of its three rings, so the new table has as many
    // records as there are new features.
    const std::vector<std::string> names = toLines ? std::vector<std::string>{"row1", "row1", "row1", "row3"}
                                                   : std::vector<std::string>{"row1", "row3"};
    ASSERT_EQ(target.Table().GetRecordCount(), static_cast<int>(names.size())) << toLines;
    for (int i = 1; i <= static_cast<int>(names.size()); ++i) {
      EXPECT_EQ(dbftest::Text(target.Table(), i, 0), names[static_cast<std::size_t>(i - 1)]) << toLines << i;
      // The ids run from 1 without gaps, even where several lines come from one polygon.
      EXPECT_EQ(target.GetUserId(i), i) << toLines << i;
    }
  }
}

// ---- Shapefile export in plane rectangular coordinates -------------------------------------------------

std::unique_ptr<Gen> TwoPoints() {
  auto g = gentest::NewDegreeLayer(GEOM_POINT, "/data/wells.gen");
  gentest::AddEmptyAttributes(*g, 3);
  gentest::AddPoint(*g, 139.70, 35.60, 1);
  gentest::AddPoint(*g, 139.80, 35.70, 2);
  // The plane export projects into this zone, so it has to be set before exporting.
  g->SetPlaneZone(9);
  g->UpdateExtent();
  return g;
}

std::vector<MapPoint> ReadPoints(const std::string& path) {
  Shp shp;
  // ASSERT can't be used in a function that returns a value. After a failed read the list holds
  // whatever was loaded, so the callers check its size before indexing.
  EXPECT_EQ(shp.Read(path.c_str(), true), FR_SUCCESS) << path;
  std::vector<MapPoint> pts;
  for (int i = 1; i <= shp.PointCount(); ++i) pts.push_back({shp.Point(i).x, shp.Point(i).y});
  return pts;
}

TEST(GenExportShp, AWebMercatorLayerIsProjectedFromItsDegrees) {
  vntest::TempDir dir;
  auto degrees = TwoPoints();
  const std::string fromDegrees = dir.Path() + "deg.shp";
  // The 1 asks for plane coordinates. This export straight from degrees is the reference for the
  // one from Mercator.
  ASSERT_EQ(degrees->ExportShp(fromDegrees.c_str(), 1), FR_SUCCESS);

  auto mercator = TwoPoints();
  ASSERT_TRUE(mercator->LatLonToMercator());
  const std::string fromMercator = dir.Path() + "mer.shp";
  ASSERT_EQ(mercator->ExportShp(fromMercator.c_str(), 1), FR_SUCCESS);

  const std::vector<MapPoint> a = ReadPoints(fromDegrees);
  const std::vector<MapPoint> b = ReadPoints(fromMercator);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Zone 9 metres, tens of kilometres from its origin at 139°50'E 36°N.
    EXPECT_GT(std::fabs(a[i].x) + std::fabs(a[i].y), 1000.0) << i;
    // The coordinates are in metres, so the two ways may differ by a millimetre from the rounding
    // of the conversion to Mercator and back.
    EXPECT_NEAR(a[i].x, b[i].x, 1e-3) << i;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-3) << i;
  }
}

TEST(GenExportShp, APlaneExportOfTokyoDatumOrProjectedDataIsRefusedWithAMessage) {
  struct Case {
    const char* name;
    int datum;
    int coords;
  };
  const Case cases[] = {
      {"Tokyo datum degrees", DATUM_TOKYO, COORD_LATLON},
      {"already plane", DATUM_JGD2011, COORD_PLANE},
      {"UTM", DATUM_JGD2011, COORD_UTM},
  };
  for (const Case& c : cases) {
    vntest::TempDir dir;
    auto g = TwoPoints();
    // Only the layer's settings change and the coordinates stay as they were, so the refusal has
    // to rest on the datum and the coordinate system alone.
    g->SetDatum(c.datum);
    g->SetCoordSystem(c.coords);
    const std::string path = dir.Path() + "out.shp";
    vntest::ScopedMessageBoxes boxes;
    // A refusal gives the same result as a cancelled export. It comes with exactly one message,
    // and before any file is created.
    EXPECT_EQ(g->ExportShp(path.c_str(), 1), FR_CANCELLED) << c.name;
    EXPECT_EQ(boxes.Boxes().size(), 1u) << c.name;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
  }
  // Without the plane flag the same layers are written as they are.
  vntest::TempDir dir;
  auto tokyo = TwoPoints();
  tokyo->SetDatum(DATUM_TOKYO);
  EXPECT_EQ(tokyo->ExportShp((dir.Path() + "tokyo.shp").c_str(), 0), FR_SUCCESS);
}

}  // namespace
