// The shooting-period tiles in the document: their work-file line, their drawing among the backgrounds and
// the tooltip's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/WorkFiles.h"
#include "geodesy/TileMath.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "tiles/RasManager.h"
#include "tiles/VecTileManager.h"

namespace {

// The tile managers are created before any work file is read, because the VecTile1 line is applied
// to the manager they provide.
struct VecWorkDoc : workfiles::WorkDoc {
  VecWorkDoc() { doc.CreateDataManagers(nullptr, nullptr); }
  bool InOrder() {
    const auto& order = doc.RasterOrder();
    return std::find(order.begin(), order.end(), DrawOrderEntry::Kind(LK_VECTILE)) != order.end();
  }
};

// The line has fifteen numbers, then the folder, then the name. Tests vary only the last two
// fields.
std::string VecLine(const std::string& folder, const std::string& name) {
  return "VecTile1=1,1,0,0,1,0,0,1,0,0,0,0,0,0,0," + folder + "," + name;
}

// A tile covering zoom-11 tile (x, y) whose period is "x/y".
std::string TileText(int x, int y) {
  char b[512];
  // Tile rows count southwards, so row y gives the northern edge and row y + 1 the southern one.
  // Columns count eastwards from w to e.
  const double w = TileXToLon(x, 11), e = TileXToLon(x + 1, 11), n = TileYToLat(y, 11), s = TileYToLat(y + 1, 11);
  // The ring runs south-west, south-east, north-east, north-west and back to its first point,
  // since a GeoJSON ring must be closed. snprintf cuts the text at 511 characters, so longer
  // properties would need a larger buffer to stay valid JSON.
  std::snprintf(b, sizeof b,
                R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"_fillColor":"#0000FF",)"
                R"("撮影年月":"%d/%d"},"geometry":{"type":"Polygon","coordinates":[[[%.9f,%.9f],[%.9f,%.9f],)"
                R"([%.9f,%.9f],[%.9f,%.9f],[%.9f,%.9f]]]}}]})",
                x, y, w, s, e, s, e, n, w, n, w, s);
  return b;
}

}  // namespace

// The relative folder with backslashes is resolved against the folder of the work file. The output
// goes to that same folder, so the path can be written relative again and the line comes back
// unchanged, exactly once.
TEST(VecTilesDoc, WorkFileLineOpensTheSetAndWritesBackEqual) {
  vntest::TempDir dir;
  const std::string line = VecLine("tiles\\vec\\", "シームレス空中写真撮影期間");
  const std::string path = dir.Write("w.wrk", workfiles::WorkText({line}));
  VecWorkDoc w;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  const VecTileManager* vec = w.doc.GetVecTileManager();
  EXPECT_EQ(vec->enabled, 1);
  EXPECT_EQ(vec->saveTiles, 1);
  EXPECT_EQ(vec->cacheFolder, dir.Path() + "tiles/vec/");
  EXPECT_TRUE(w.InOrder());
  const std::vector<std::string> out = workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk");
  const auto written = std::count(out.begin(), out.end(), vntest::Sj(line.c_str()));
  EXPECT_EQ(written, 1);
}

// The three lines fail on a 44-character name, a folder of 261 characters and a missing name
// field. Reading the work file still succeeds: a refused line leaves the set closed without
// failing the whole file. The line length in the messages tells which one it was.
TEST(VecTilesDoc, RefusedLinesLeaveTheSetClosed) {
  const std::vector<std::string> lines = {
      VecLine("tiles", std::string(44, 'n')),
      VecLine("/" + std::string(260, 'f'), "x"),
      "VecTile1=1,1,0,0,1,0,0,1,0,0,0,0,0,0,0,tiles",
  };
  for (const std::string& line : lines) {
    vntest::TempDir dir;
    VecWorkDoc w;
    ASSERT_EQ(w.doc.ReadWorkFile(dir.Write("w.wrk", workfiles::WorkText({line}))), FR_SUCCESS);
    EXPECT_EQ(w.doc.GetVecTileManager()->enabled, 0) << line.size();
    EXPECT_FALSE(w.InOrder()) << line.size();
  }
}

// The fetcher answers each request with a blue tile that carries its own numbers, so blue pixels
// show drawing and the tooltip text shows which tile was hit.
TEST(VecTilesDoc, DrawnAmongTheBackgroundsAndAnsweringTheTooltip) {
  std::vector<std::string> asked;
  auto fetcher = vntest::ScopedSet(SetDefaultTileFetcher, TileBatchFetcher([&](const std::vector<std::string>& urls,
                                                                               std::size_t, std::vector<TileBody>& r) {
    asked.insert(asked.end(), urls.begin(), urls.end());
    // One body is returned for each URL, in the order of the URLs. The numbers in the path come as
    // zoom, column, row.
    r.clear();
    for (const std::string& u : urls) {
      int z = 0, x = 0, y = 0;
      std::sscanf(u.c_str() + u.find("/xyz/"), "/xyz/seamlessphoto_spec/%d/%d/%d.geojson", &z, &x, &y);
      r.push_back(TileBody{1, TileText(x, y)});
    }
  }));
  VecWorkDoc w;
  w.doc.GetVecTileManager()->cacheFolder = "";
  w.doc.OpenTileSet(16);
  ASSERT_EQ(w.doc.GetVecTileManager()->enabled, 1);
  ASSERT_TRUE(w.InOrder());

  // Two by two tiles on 40 x 40 pixels.
  const double west = TileXToLon(1818, 11), east = TileXToLon(1820, 11);
  const double north = TileYToLat(806, 11), south = TileYToLat(808, 11);
  VcTransform t;
  // Pixels per degree: the west edge falls on 0, since west * sx + ox is 0, and the east edge on
  // 40. Latitude has the opposite sign because pixel rows grow southwards.
  t.sx = 40 / (east - west);
  t.sy = 40 / (north - south);
  t.ox = -west * t.sx;
  t.oy = north * t.sy;
  const RECT client{0, 0, 40, 40};
  // The denominator goes into both the transform and the frame hooks, so both sources of the scale
  // agree. The result is the number of pixels in exactly the fill colour of the tiles.
  const auto draw = [&](double denominator) {
    t.scaleDenominator = denominator;
    w.hooks.scale = denominator;
    CBitmap bitmap;
    bitmap.CreateColor(40, 40);
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&bitmap);
    w.doc.DrawBackgrounds(&dc, t, client, client);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    int blue = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) blue += bitmap.GetPixel(x, y) == RGB(0, 0, 255);
    }
    return blue;
  };
  // The limit includes 500000 itself: at 500001 nothing is drawn, requested or queryable, and one
  // step closer the four tiles are fetched.
  EXPECT_EQ(draw(500001), 0);
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(w.doc.IsVectorTileQueryable());
  EXPECT_GT(draw(500000), 0);
  EXPECT_EQ(asked.size(), 4u);
  ASSERT_TRUE(w.doc.IsVectorTileQueryable());
  std::string text;
  // The point lies 0.01 degree east and south of the corner shared by the four tiles. A zoom-11
  // tile is about 0.18 degree wide, so this falls well inside column 1819, row 807.
  w.doc.ShowVectorTileInfo(MapPoint{(west + east) / 2 + 0.01, (north + south) / 2 - 0.01}, text);
  EXPECT_EQ(text, "1819/807");

  // Hidden by its switch: neither drawn nor asked.
  w.doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(LK_VECTILE)] = 0;
  EXPECT_EQ(draw(500000), 0);
  EXPECT_FALSE(w.doc.IsVectorTileQueryable());
}
