// What the GeoJSON, KML and GPX exports write of positions: a line across the antimeridian whole with the
// longitudes the layer holds, a line wholly beyond it moved back by one turn, and a feature with a
// coordinate that is no finite number left out and told.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "TestSupport.h"
#include "exchange/GpxWriter.h"
#include "layer/KmlExportOptions.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "util/text/Json.h"

namespace {

std::unique_ptr<Gen> ExportPositionsLayer() {
  auto g = gentest::NewDegreeLayer(GEOM_LINE, "/export/out.gen");
  gentest::AddEmptyAttributes(*g, 5);
  const double inf = std::numeric_limits<double>::infinity();
  gentest::AddLine(*g, {{179.0, 10.0}, {181.0, 11.0}}, 1);
  gentest::AddLine(*g, {{181.0, 20.0}, {183.0, 21.0}}, 2);
  gentest::AddLine(*g, {{139.0, 35.0}, {inf, 36.0}}, 3);
  gentest::AddLine(*g, {{139.0, 35.0}, {140.0, std::numeric_limits<double>::quiet_NaN()}}, 4);
  gentest::AddLine(*g, {{-181.0, 40.0}, {-179.0, 41.0}}, 5);
  return g;
}

}  // namespace

TEST(ExportPositions, CrossingLinesStayWholeAndNonFiniteOnesAreLeftOut) {
  const struct {
    const char* format;
    const char* name;
    std::function<FileResult(Gen&, const std::string&)> write;
    // Each entry spans both vertices of one line, so a match proves their order and that they
    // stand next to each other, not merely that the numbers occur somewhere.
    std::vector<std::string> written;  // in the file's own notation
  } cases[] = {
      {"GeoJSON", "out.geojson",
       [](Gen& g, const std::string& path) { return g.ExportGeoJson(path.c_str(), {}, {}); },
       {"[[179.00000000,10.00000000],[181.00000000,11.00000000]]",
        "[[-179.00000000,20.00000000],[-177.00000000,21.00000000]]",
        "[[-181.00000000,40.00000000],[-179.00000000,41.00000000]]"}},
      {"KML", "out.kml",
       [](Gen& g, const std::string& path) {
         KmlExportOptions options;
         return g.ExportKml(path.c_str(), options);
       },
       {"179.00000000,10.00000000\r\n\t\t\t\t181.00000000,11.00000000\r\n",
        "-179.00000000,20.00000000\r\n\t\t\t\t-177.00000000,21.00000000\r\n",
        "-181.00000000,40.00000000\r\n\t\t\t\t-179.00000000,41.00000000\r\n"}},
      {"GPX", "out.gpx",
       [](Gen& g, const std::string& path) {
         GpxItemMap options;
         // With this kind the lines come out as rtept elements, which is what the expected GPX
         // texts look for.
         options.kind = 11;
         return g.ExportGpx(path.c_str(), options, {1, 2, 3, 4, 5});
       },
       {"lat=\"10.00000000\" lon=\"179.00000000\">\n   </rtept>\n   <rtept lat=\"11.00000000\" lon=\"181.00000000\"",
        "lat=\"20.00000000\" lon=\"-179.00000000\">\n   </rtept>\n   <rtept lat=\"21.00000000\" lon=\"-177.00000000\"",
        "lat=\"40.00000000\" lon=\"-181.00000000\">\n   </rtept>\n   <rtept lat=\"41.00000000\" lon=\"-179.00000000\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    vntest::TempDir dir;
    const std::string path = dir.Path() + c.name;
    auto g = ExportPositionsLayer();
    vntest::ScopedMessageBoxes boxes;
    // Leaving two features out still counts as success. The user learns of it from the message
    // box, not from the result code.
    ASSERT_EQ(c.write(*g, path), FR_SUCCESS);
    EXPECT_EQ(boxes.OnlyText(), vntest::Sj("座標が有限の数値でないデータが 2 件あります。\nこれらは書き出していません。"));
    const std::string text = vntest::ReadFileBytes(path);
    for (const std::string& w : c.written) EXPECT_NE(text.find(w), std::string::npos) << w << "\n" << text;
    // The whole file is searched, so a layer or field name with these letters in it would also
    // fail here.
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("35.00000000"), std::string::npos) << "nothing of the features left out";
    EXPECT_EQ(g->Lines()[1].points[1].x, 181.0) << "the layer keeps its own";
    if (std::string(c.format) == "GeoJSON") {
      JsonValue parsed;
      EXPECT_TRUE(ParseJson(parsed, text));
      // Five lines less the two with a bad coordinate.
      EXPECT_EQ(parsed.GetMember("features").elements.size(), 3u);
    }
    // Read back, each line keeps its vertex order and its longitudes.
    const std::string report = vntest::OgrInfoAll(path);
    // With an empty report there is nothing to compare, so the read-back is skipped for this
    // format. The checks on the file's own text have already run by then.
    if (report.empty()) continue;
    EXPECT_EQ(report.find("ERROR"), std::string::npos) << report;
    // The fragments are in longitude, latitude order for all three formats, although GPX stores
    // the latitude first. They stop before the closing bracket so that they don't depend on what
    // follows the last latitude.
    for (const char* line : {"(179 10,181 11", "(-179 20,-177 21", "(-181 40,-179 41"}) {
      EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
  }
}
