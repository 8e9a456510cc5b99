// GPX waypoints, routes and tracks as user layers, and user layers written out as GPX.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "exchange/GpxWriter.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/io/GenImportSources.h"

namespace {

// Text 0 from cell 0, nothing else.
std::array<int, 13> GpxTitleMap() {
  std::array<int, 13> map{};
  // The braces above give zeros, but 0 is a valid cell index, so unused texts have to be marked
  // -1.
  map.fill(-1);
  map[0] = 0;
  return map;
}

std::vector<std::vector<std::string>> RowsNamed(std::initializer_list<const char*> names) {
  std::vector<std::vector<std::string>> rows;
  // One cell per row, which GpxTitleMap turns into text 0 of the record. The tests read that text
  // back to see which source item a record came from.
  for (const char* n : names) rows.push_back({n});
  return rows;
}

GpxItemMap ImportOptions(int kind) {
  GpxItemMap options;
  options.kind = kind;
  // The fallback style, shared by the geometries. The first colour is used for points, lines and
  // polygon fill, the second for polygon borders; 3 serves as mark, line style or fill pattern,
  // and 2 as border line.
  options.style = {0x0000FF, 0x00FF00, 3, 2};
  // Kinds count from 1 and slots from 0, so kind 3 finds its name in slot 2. The layer takes that
  // path with the extension changed to .gen.
  for (int k = 0; k < 7; ++k) options.layerNames[static_cast<std::size_t>(k)] = "/gpx/kind" + std::to_string(k + 1) + ".gpx";
  return options;
}

// A colour or line code of -1 means the path has none of its own, and the import then falls back
// to the style in the options.
GpxSourcePath GpxPath(std::vector<FPOINT> pts, int colour = -1, int lineCode = -1) {
  GpxSourcePath p;
  p.points = std::move(pts);
  p.colour = colour;
  p.lineCode = lineCode;
  return p;
}

TEST(GenImportGpx, RoutesAsLinesSkipASinglePointRouteAndKeepEachRowWithItsRoute) {
  GpxSource gpx;
  gpx.routes.push_back(GpxPath({{139.0, 35.0}, {139.1, 35.1}}, 0x123456, 5));
  gpx.routes.push_back(GpxPath({{139.2, 35.2}}));
  gpx.routes.push_back(GpxPath({{139.3, 35.3}, {139.4, 35.4}, {139.5, 35.3}}));
  // Two points at the same place: skipped like the single-point route, although the point count
  // alone would allow a line.
  gpx.routes.push_back(GpxPath({{139.6, 35.6}, {139.6, 35.6}}));

  Gen g;
  ASSERT_EQ(g.ImportGpx(ImportOptions(3), gpx, GpxTitleMap(), RowsNamed({"r1", "r2", "r3", "r4"})), 1);
  EXPECT_EQ(g.GetGeomType(), GEOM_LINE);
  ASSERT_EQ(g.Lines().Count(), 2);
  EXPECT_EQ(g.LastImportSummary().made, 2);
  EXPECT_EQ(g.LastImportSummary().skipped, 2);
  EXPECT_EQ(g.Lines()[1].userId, 1);
  EXPECT_EQ(g.Lines()[2].userId, 2);
  EXPECT_EQ(g.GetAttributeText(1, 0), std::string("r1"));
  EXPECT_EQ(g.GetAttributeText(2, 0), std::string("r3"));
  // Its own colour and line code, else the dialog's.
  EXPECT_EQ(g.Lines()[1].color, 0x123456u);
  EXPECT_EQ(g.Lines()[1].lineStyle, 5);
  EXPECT_EQ(g.Lines()[2].color, 0x0000FFu);
  EXPECT_EQ(g.Lines()[2].lineStyle, 3);
  EXPECT_EQ(g.Lines()[2].PointCount(), 3);
  // The third layer name, /gpx/kind3.gpx, with its extension replaced.
  EXPECT_EQ(g.GetPathName(), "/gpx/kind3.gen");
  EXPECT_TRUE(g.IsImported());
  EXPECT_EQ(g.GetModifiedCount(), 1);
}

TEST(GenImportGpx, TracksAsPolygonsAreClosedAndARingBelowFourPointsIsSkipped) {
  GpxSource gpx;
  // Three open points: closing the ring adds a fourth equal to the first, which is just enough for
  // a polygon.
  gpx.tracks.push_back(GpxPath({{139.0, 35.0}, {139.0, 35.1}, {139.1, 35.0}}));
  // Already closed on three points: a ring of three, not a polygon.
  gpx.tracks.push_back(GpxPath({{140.0, 35.0}, {140.0, 35.1}, {140.0, 35.0}}));
  // Closing two points gives a ring of three, still below four, so this track is skipped too.
  gpx.tracks.push_back(GpxPath({{141.0, 35.0}, {141.0, 35.1}}));
  gpx.tracks.push_back(GpxPath({{142.0, 35.0}, {142.0, 35.2}, {142.2, 35.2}, {142.0, 35.0}}));

  Gen g;
  ASSERT_EQ(g.ImportGpx(ImportOptions(7), gpx, GpxTitleMap(), RowsNamed({"t1", "t2", "t3", "t4"})), 1);
  EXPECT_EQ(g.GetGeomType(), GEOM_POLYGON);
  ASSERT_EQ(g.Polygons().Count(), 2);
  EXPECT_EQ(g.LastImportSummary().skipped, 2);
  const GENPOL& first = g.Polygons()[1];
  ASSERT_EQ(first.RingCount(), 1);
  // A polygon stores line numbers, so its vertices have to be looked up among the layer's lines.
  const GENARC& ring = g.Lines()[first.rings[0]];
  ASSERT_EQ(ring.PointCount(), 4);
  EXPECT_EQ(ring.points[3].x, ring.points[0].x);
  EXPECT_EQ(ring.points[3].y, ring.points[0].y);
  // A ring already closed gets no extra vertex.
  EXPECT_EQ(g.Lines()[g.Polygons()[2].rings[0]].PointCount(), 4);
  EXPECT_EQ(first.fillColor, 0x0000FFu);
  EXPECT_EQ(first.borderColor, 0x00FF00u);
  EXPECT_EQ(first.fillPattern, 3);
  EXPECT_EQ(first.borderLine, 2);
  EXPECT_GT(first.label.x, 139.0);
  // The second polygon comes from the fourth track, so its title must be t4, not t2.
  EXPECT_EQ(g.GetAttributeText(2, 0), std::string("t4"));
}

TEST(GenImportGpx, PointKindsTakeTheirOwnOrTheirPathsColourElseTheDialogs) {
  GpxSource gpx;
  gpx.waypoints.push_back({{139.0, 35.0}, -1});
  gpx.waypoints.push_back({{139.1, 35.1}, 0x00AA00});
  gpx.routes.push_back(GpxPath({{140.0, 36.0}, {140.1, 36.1}}, 0x111111));
  // A single point makes no line, but it is still a valid point when routes are read as points.
  gpx.routes.push_back(GpxPath({{140.2, 36.2}}));

  Gen waypoints;
  // The same source feeds both layers: kind 1 reads the waypoints, kind 2 the route points.
  ASSERT_EQ(waypoints.ImportGpx(ImportOptions(1), gpx, GpxTitleMap(), RowsNamed({"w1", "w2"})), 1);
  ASSERT_EQ(waypoints.Points().Count(), 2);
  EXPECT_EQ(waypoints.Points()[1].color, 0x0000FFu);
  EXPECT_EQ(waypoints.Points()[2].color, 0x00AA00u);
  EXPECT_EQ(waypoints.Points()[2].mark, 3);
  EXPECT_EQ(waypoints.GetAttributeText(2, 0), std::string("w2"));
  EXPECT_EQ(waypoints.GetPathName(), "/gpx/kind1.gen");

  Gen routePoints;
  // Point kinds take a row for each point, not for each route: 2 + 1 points need three rows, and
  // the numbering runs on across routes.
  ASSERT_EQ(routePoints.ImportGpx(ImportOptions(2), gpx, GpxTitleMap(), RowsNamed({"p1", "p2", "p3"})), 1);
  ASSERT_EQ(routePoints.Points().Count(), 3);
  // Both points of the first route inherit its colour. The third point's route has none, so it
  // gets the fallback 0x0000FF.
  EXPECT_EQ(routePoints.Points()[2].color, 0x111111u);
  EXPECT_EQ(routePoints.Points()[3].color, 0x0000FFu);
  EXPECT_EQ(routePoints.Points()[3].userId, 3);
  EXPECT_EQ(routePoints.GetAttributeText(3, 0), std::string("p3"));
}

// ---- Export ---------------------------------------------------------------------------------------------

std::string GpxReadFile(const std::string& path) {
  // Binary mode keeps line ends as written, since the expected strings include them.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

GpxItemMap ExportOptions(int kind) {
  GpxItemMap options;
  options.kind = kind;
  // Each entry names the attribute text that supplies a GPX element. Text 3 feeds both elevation
  // and number: the point layers use it as a height, the line layers as a route or track number.
  options.items[GPX_NAME] = 0;
  options.items[GPX_ELE] = 3;
  options.items[GPX_TIME] = 1;
  options.items[GPX_NUMBER] = 3;
  return options;
}

// Points: at 190°E "a&b" ele 12.5m dated 2020/05/01; at 139°E ele -3 at 2020-05-01T12:00:00Z; one deleted.
std::unique_ptr<Gen> ExportPoints() {
  auto g = gentest::NewDegreeLayer(GEOM_POINT, "/gpx/out.gen");
  gentest::AddEmptyAttributes(*g, 4);
  // Longitude 190 is folded to 190 - 360 = -170 on export.
  gentest::AddPoint(*g, 190.0, 35.0, 1);
  // Latitude 95 is beyond the pole, so this point is left out, and its time and elevation with it.
  gentest::AddPoint(*g, 139.0, 95.0, 2);
  gentest::AddPoint(*g, 140.0, 36.0, 3, ST_DELETED);
  auto& a = g->Attributes();
  a[1]->texts[0] = "a&b";
  // The unit makes this text no plain number, so the waypoint gets no elevation; it is not cut
  // down to 12.5.
  a[1]->texts[3] = "12.5m";
  // A bare date is completed to the GPX form, 2020-05-01T00:00:00Z.
  a[1]->texts[1] = "2020/05/01";
  a[2]->texts[3] = "-3";
  a[2]->texts[1] = "2020-05-01T12:00:00Z";
  return g;
}

std::unique_ptr<Gen> ExportLines() {
  auto g = gentest::NewDegreeLayer(GEOM_LINE, "/gpx/out.gen");
  gentest::AddEmptyAttributes(*g, 3);
  // Crosses 180°. Unlike a single point, the line keeps 180.5, so it is not torn apart.
  gentest::AddLine(*g, {{179.5, 35.0}, {180.5, 35.5}}, 1);
  gentest::AddLine(*g, {{139.0, 35.0}, {139.1, 35.1}}, 2);
  g->Attributes()[1]->texts[3] = "12";
  g->Attributes()[2]->texts[3] = "12a";
  return g;
}

// Whether GDAL's ogrinfo, when installed, opens the file as GPX and lists `layer` with `features` features.
void ExpectOgrReadsGpx(const std::string& path, const char* layer, int features) {
  if (!vntest::HaveOgrInfo()) return;
  int status = -1;
  const std::string report = vntest::OgrInfo(path, "-so", layer, &status);
  ASSERT_EQ(status, 0) << report;
  EXPECT_NE(report.find("Feature Count: " + std::to_string(features)), std::string::npos) << report;
}

TEST(GenExportGpx, EachKindWritesItsBodyWithinTheWorldAndOnlyWhenTheLayerFits) {
  struct Case {
    const char* name;
    bool lines;
    int kind;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    const char* ogrLayer;  // what GDAL lists, with how many features
    int ogrFeatures;
  };
  // Kinds 8 to 10 write points as waypoints, one route or one track; 11 and 12 write a route or
  // track for each line. The last two cases pair a kind with the wrong geometry: the export still
  // succeeds, but gives a valid file with an empty body and no message.
  const Case cases[] = {
      {"waypoints", false, 8,
       {" <wpt lat=\"35.00000000\" lon=\"-170.00000000\">\n  <time>2020-05-01T00:00:00Z</time>\n  <name>a&amp;b</name>\n"},
       {"12.5m", "140.00000000", "<rte>", "-85.0", "139.00000000"}, "waypoints", 1},
      {"route of points", false, 9,
       {" <rte>\n  <name>out</name>\n  <number>1</number>\n  <rtept lat=\"35.00000000\" lon=\"-170.00000000\">\n"},
       {"<wpt"}, "routes", 1},
      {"track of points", false, 10,
       {"  <trkseg>\n   <trkpt lat=\"35.00000000\" lon=\"-170.00000000\">\n    <time>2020-05-01T00:00:00Z</time>\n"},
       {"<name>a&amp;b"}, "tracks", 1},
      {"routes of lines", true, 11,
       {" <rte>\n  <number>12</number>\n   <rtept lat=\"35.00000000\" lon=\"179.50000000\">\n   </rtept>\n"
        "   <rtept lat=\"35.50000000\" lon=\"180.50000000\">\n"},  // a line across 180° stays whole
       {"12a", "<trk>"}, "routes", 2},
      {"tracks of lines", true, 12, {" <trk>\n  <number>12</number>\n  <trkseg>\n   <trkpt lat=\"35.00000000\""}, {"<rte>"}, "tracks", 2},
      {"line kind on a point layer", false, 11, {"</gpx>\n"}, {"<rte>", "<trk>", "<wpt"}, "routes", 0},
      {"point kind on a line layer", true, 8, {"</gpx>\n"}, {"<rte>", "<trk>", "<wpt"}, "waypoints", 0},
  };
  for (const Case& c : cases) {
    vntest::TempDir dir;
    auto g = c.lines ? ExportLines() : ExportPoints();
    const std::string path = dir.Path() + "out.gpx";
    vntest::ScopedMessageBoxes boxes;
    // Record 3 is the deleted point, so asking for it by number must not bring it back. The line
    // layer has just two records, and its feature count stays 2.
    ASSERT_EQ(g->ExportGpx(path.c_str(), ExportOptions(c.kind), {1, 2, 3}), FR_SUCCESS) << c.name;
    // The point beyond the pole is left out and said once.
    const bool poleSkipped = !c.lines && c.kind >= 8 && c.kind <= 10;
    ASSERT_EQ(boxes.Boxes().size(), poleSkipped ? 1u : 0u) << c.name;
    if (poleSkipped) {
      EXPECT_NE(boxes.OnlyText().find(vntest::Sj("範囲外の1件")), std::string::npos) << c.name;
    }
    const std::string text = GpxReadFile(path);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\"", 0), 0u) << c.name;
    for (const std::string& s : c.present) EXPECT_NE(text.find(s), std::string::npos) << c.name << ": " << s << "\n" << text;
    for (const std::string& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << c.name << ": " << s;
    SCOPED_TRACE(c.name);
    ExpectOgrReadsGpx(path, c.ogrLayer, c.ogrFeatures);
  }
}

TEST(GenExportGpx, AWebMercatorLayerIsWrittenInDegreesAndKeepsItsOwnCoordinates) {
  vntest::TempDir dir;
  auto g = ExportLines();
  ASSERT_TRUE(g->LatLonToMercator());
  // Read after the conversion, so it holds metres. The final comparison then shows that the export
  // did not turn the layer itself back into degrees.
  const double x = g->Lines()[2].points[0].x;
  const std::string path = dir.Path() + "m.gpx";
  // Selects record 2 alone, the line starting at 139°E, whose first vertex must come back to
  // exactly eight decimals.
  ASSERT_EQ(g->ExportGpx(path.c_str(), ExportOptions(12), {2}), FR_SUCCESS);
  EXPECT_NE(GpxReadFile(path).find("<trkpt lat=\"35.00000000\" lon=\"139.00000000\">"), std::string::npos);
  EXPECT_EQ(g->Lines()[2].points[0].x, x);
}

TEST(GenExportGpx, AFailedWriteLeavesNoFileAndTheOldOneAsItWas) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "out.gpx";
  {
    // Makes each save fail, whatever its target, until the block ends.
    vntest::ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_EQ(ExportPoints()->ExportGpx(path.c_str(), ExportOptions(8), {1, 2}), FR_WRITE_FAILED);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // Looks at the whole folder, so a leftover temporary file would also fail the test.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

  dir.Write("out.gpx", "old");
  {
    vntest::ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_EQ(ExportPoints()->ExportGpx(path.c_str(), ExportOptions(8), {1, 2}), FR_WRITE_FAILED);
  }
  EXPECT_EQ(GpxReadFile(path), "old");
  // With no fault active, the missing folder alone causes the failure, reported as cannot open and
  // not as a failed write.
  EXPECT_EQ(ExportPoints()->ExportGpx((dir.Path() + "missing/out.gpx").c_str(), ExportOptions(8), {1}),
            FR_CANNOT_OPEN);
}

}  // namespace
