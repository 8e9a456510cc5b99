/*
 * Tests the GeoJSON tiles that show shooting periods, first one tile by itself and then the tile
 * set. A tile turns text into polygons with a fill colour and a period, draws them as hatching and
 * answers hit tests. The tile set computes a zoom 11 grid from the view, reads missing tiles from
 * the cache folder or through a fetcher, keeps them in a limited list and passes drawing and hit
 * tests on to them. Small builders write the GeoJSON, and a loopback HTTP server stands behind the
 * fetcher where real requests matter.
 */
#include "tiles/VecTileData.h"
#include "tiles/VecTileManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "geodesy/TileMath.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "support/LocalHttpServer.h"
#include "tiles/TileHosts.h"
#include "util/net/HttpClient.h"

namespace {

// A view of the rectangle (degrees) on a client of w x h pixels at the given denominator.
VcTransform ViewOf(double west, double south, double east, double north, int w, int h, double denominator) {
  // Scale and offset map west to x = 0 and north to y = 0, with y growing downward. For
  // (0,0)-(10,10) on 100 x 100 pixels, sx and sy are 10, ox is 0 and oy is 100. The denominator is
  // passed on as given and not derived from the size, so a test can choose it freely.
  VcTransform t;
  t.sx = w / (east - west);
  t.sy = h / (north - south);
  t.ox = -west * t.sx;
  t.oy = north * t.sy;
  t.scaleDenominator = denominator;
  return t;
}

// Both arguments are pasted in as raw JSON, so the caller must supply valid objects; the cases
// with odd property values depend on this.
std::string Feature(const std::string& props, const std::string& geometry) {
  return R"({"type":"Feature","properties":)" + props + R"(,"geometry":)" + geometry + "}";
}
std::string Collection(const std::vector<std::string>& features) {
  std::string s = R"({"type":"FeatureCollection","features":[)";
  for (std::size_t i = 0; i < features.size(); ++i) s += (i ? "," : "") + features[i];
  return s + "]}";
}
// A square ring from (x0, y0) to (x1, y1).
std::string Ring(double x0, double y0, double x1, double y1) {
  char b[256];
  // The first corner is repeated at the end, as GeoJSON rings must be closed. %g keeps six
  // significant digits, so a longitude such as 139.5703125 becomes 139.57; squares built from tile
  // borders are therefore slightly off at the edges, and hit tests should aim at the middle.
  std::snprintf(b, sizeof b, "[[%g,%g],[%g,%g],[%g,%g],[%g,%g],[%g,%g]]", x0, y0, x1, y0, x1, y1, x0, y1, x0, y0);
  return b;
}
std::string Square(double x0, double y0, double x1, double y1) {
  return R"({"type":"Polygon","coordinates":[)" + Ring(x0, y0, x1, y1) + "]}";
}
// An empty or short colour can be passed to reach the fallback colour; the default #FF8000 is
// RGB(255, 128, 0).
std::string Period(const char* month, const char* color = "#FF8000") {
  return std::string(R"({"_fillColor":")") + color + R"(","撮影年月":")" + month + R"("})";
}

// The shooting period at a point of a tile read from `text`, on a 100 x 100 view of (0,0)-(10,10).
struct ReadTile {
  explicit ReadTile(const std::string& text) : tile(0, false) { result = tile.ReadGeoJson(text); }
  // Tells three outcomes apart: "none" for a miss, the period for a hit, which may be an empty
  // text, and "-" for a hit that left the text untouched. The tile gets its position and is drawn
  // without a DC before it is asked.
  std::string At(double x, double y) {
    const RECT r{0, 0, 100, 100};
    tile.SetTilePosition("t", 0, 0, 0, 0, 10, 10);
    tile.Draw(nullptr, ViewOf(0, 0, 10, 10, 100, 100, 1000), r, r);
    std::string text = "-";
    return tile.HitTest(MapPoint{x, y}, text) ? text : "none";
  }
  VecTileData tile;
  int result = -1;
};

// Each case gives the result code, the number of polygons, their colours in order and the answers
// at some points. In these cases 1 means polygons were read, 0 that the text was refused, 14 that
// it is an HTML page and 18 that it holds no polygon.
TEST(VecTileData, ReadsPeriodsAndColours) {
  const std::string june = vntest::Sj("2019年6月");
  struct Case {
    const char* name;
    std::string text;
    int result;
    int polygons;
    std::vector<COLORREF> colours;
    std::vector<std::pair<MapPoint, std::string>> hits;
  };
  const std::string multi = R"({"type":"MultiPolygon","coordinates":[[)" + Ring(1, 1, 3, 3) + "],[" +
                            Ring(6, 6, 8, 8) + "]]}";
  const std::vector<Case> cases = {
      {"html page", "<!DOCTYPE html><html></html>", 14, 0, {}, {}},
      {"not a collection", R"({"type":"Feature"})", 0, 0, {}, {}},
      {"syntax error", R"({"type":"FeatureCollection","features":[)", 0, 0, {}, {}},
      {"nesting too deep", std::string(300, '[') + std::string(300, ']'), 0, 0, {}, {}},
      {"lines and points only",
       Collection({Feature("{}", R"({"type":"LineString","coordinates":[[0,0],[1,1]]})"),
                   Feature("{}", R"({"type":"Point","coordinates":[0,0]})")}),
       18, 0, {}, {}},
      {"colours", Collection({Feature(Period("2019年6月"), Square(0, 0, 2, 2)),
                              Feature(Period("2019年6月", "#FFF"), Square(3, 3, 4, 4)),
                              Feature(Period("2019年6月", ""), Square(5, 5, 6, 6))}),
       1, 3, {RGB(255, 128, 0), RGB(128, 128, 128), RGB(128, 128, 128)}, {{MapPoint{1, 1}, june}}},
      {"multipolygon is one polygon of two parts", Collection({Feature(Period("2019年6月"), multi)}), 1, 1,
       {RGB(255, 128, 0)}, {{MapPoint{2, 2}, june}, {MapPoint{7, 7}, june}, {MapPoint{5, 5}, "none"}}},
      {"columns from the first feature only",
       Collection({Feature(R"({"a":"x"})", Square(0, 0, 2, 2)), Feature(Period("2019年6月"), Square(3, 3, 5, 5))}), 1,
       2, {}, {{MapPoint{4, 4}, "none"}}},
      {"object and null values give empty texts",
       Collection({Feature(R"({"撮影年月":{"y":1}})", Square(0, 0, 2, 2)),
                   Feature(R"({"撮影年月":null})", Square(3, 3, 5, 5)),
                   Feature(R"({"撮影年月":201906})", Square(6, 6, 8, 8))}),
       1, 3, {}, {{MapPoint{1, 1}, ""}, {MapPoint{4, 4}, ""}, {MapPoint{7, 7}, "201906"}}},
      {"overlap answers the later one",
       Collection({Feature(Period("2001年1月"), Square(0, 0, 6, 6)), Feature(Period("2019年6月"), Square(2, 2, 8, 8))}),
       1, 2, {}, {{MapPoint{4, 4}, june}, {MapPoint{1, 1}, vntest::Sj("2001年1月")}}},
  };
  // A new tile for each case, so no polygons or names carry over from the one before.
  for (const Case& c : cases) {
    ReadTile t(c.text);
    EXPECT_EQ(t.result, c.result) << c.name;
    EXPECT_EQ(t.tile.Polygons().Count(), c.polygons) << c.name;
    for (std::size_t i = 0; i < c.colours.size(); ++i) {
      // The polygon list is counted from 1, hence the shift from the vector index.
      EXPECT_EQ(t.tile.Polygons()[static_cast<int>(i) + 1].fillColor, c.colours[i]) << c.name << " " << i;
    }
    if (c.name == std::string("multipolygon is one polygon of two parts")) {
      EXPECT_EQ(t.tile.Polygons()[1].PartCount(), 2) << c.name;
    }
    for (const auto& [p, want] : c.hits) EXPECT_EQ(t.At(p.x, p.y), want) << c.name << " at " << p.x << "," << p.y;
  }
}

// A white 100 x 100 bitmap with the tile drawn into it on a view of (0,0)-(10,10); the result of Draw.
bool DrawTileInto(VecTileData& tile, CBitmap& bitmap) {
  bitmap.CreateColor(100, 100);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  const RECT r{0, 0, 100, 100};
  tile.SetTilePosition("t", 0, 0, 0, 0, 10, 10);
  const bool drawn = tile.Draw(&dc, ViewOf(0, 0, 10, 10, 100, 100, 1000), r, r);
  // The bitmap is taken out of the DC before the caller reads its pixels and before the DC is
  // destroyed.
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return drawn;
}

// The square covers the whole view, so a single drawn hatch line would change some pixel. Draw
// reports false, yet the period must still be found at the centre.
TEST(VecTileData, ShapeFlagOffDrawsNothingButStillHits) {
  ReadTile t(Collection({Feature(Period("2019年6月"), Square(0, 0, 10, 10))}));
  ASSERT_EQ(t.result, 1);
  RasterDispSettings d;
  d.drawBoundary = 0;
  t.tile.SetDisplaySettings(d);
  CBitmap bitmap;
  EXPECT_FALSE(DrawTileInto(t.tile, bitmap));
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) ASSERT_EQ(bitmap.GetPixel(x, y), RGB(255, 255, 255)) << x << "," << y;
  }
  EXPECT_EQ(t.At(5, 5), vntest::Sj("2019年6月"));
}

TEST(VecTileData, HatchesInTheFeatureColour) {
  ReadTile t(Collection({Feature(Period("2019年6月"), Square(1, 1, 9, 9))}));
  ASSERT_EQ(t.result, 1);
  CBitmap bitmap;
  EXPECT_TRUE(DrawTileInto(t.tile, bitmap));
  int orange = 0, white = 0;
  // At 10 pixels a degree the square spans pixels 10 to 90. The scan stays well inside it, so
  // outline pixels cannot account for the counts; the pixel at x = 5 lies outside and must stay
  // white.
  for (int y = 20; y < 80; ++y) {
    for (int x = 20; x < 80; ++x) {
      const COLORREF c = bitmap.GetPixel(x, y);
      if (c == RGB(255, 128, 0)) ++orange;
      if (c == RGB(255, 255, 255)) ++white;
    }
  }
  EXPECT_GT(orange, 100);
  EXPECT_GT(white, 100);  // hatched, not filled
  EXPECT_EQ(bitmap.GetPixel(5, 50), RGB(255, 255, 255));
}

TEST(VecTileData, ReadFileRefusesOversizedAndMissingFiles) {
  vntest::TempDir dir;
  const std::string good = Collection({Feature(Period("2019年6月"), Square(0, 0, 1, 1))});
  std::string big = good;
  // Padding with blanks leaves the JSON valid, so one byte above the limit is the only reason for
  // refusal. ReadBytes is held to the same limit as ReadFile.
  big.resize(kVecTileMaxBytes + 1, ' ');
  VecTileData a(0, false), b(0, false), c(0, false), e(0, false);
  EXPECT_EQ(a.ReadFile(dir.Write("good.geojson", good).c_str()), 1);
  EXPECT_EQ(b.ReadFile(dir.Write("big.geojson", big).c_str()), 0);
  // A missing file gives 10, which keeps it apart from an empty or oversized one, where the result
  // is 0.
  EXPECT_EQ(c.ReadFile((dir.Path() + "missing.geojson").c_str()), 10);
  EXPECT_EQ(e.ReadFile(dir.Write("empty.geojson", "").c_str()), 0);
  VecTileData d(0, false);
  EXPECT_EQ(d.ReadBytes(big.data(), big.size()), 0);
}

// ---- The tile set -------------------------------------------------------------------------------------

// One tile's body: a square over the whole tile with the period "x/y".
std::string TileText(int x, int y) {
  const double w = TileXToLon(x, 11), e = TileXToLon(x + 1, 11);
  const double n = TileYToLat(y, 11), s = TileYToLat(y + 1, 11);
  char period[32];
  std::snprintf(period, sizeof period, "%d/%d", x, y);
  return Collection({Feature(std::string(R"({"撮影年月":")") + period + "\"}", Square(w, s, e, n))});
}

// Fetches the tiles from a loopback server that answers every URL with the tile it names, except those
// listed as missing (404). Records the paths asked.
struct LoopbackTiles {
  // The handler uses `missing` through `this`, so the object must not be moved, and `missing` is
  // declared before `server`: it exists when the server starts and is destroyed after the server
  // has gone.
  LoopbackTiles()
      : server([this](const vntest::LocalHttpServer::Request& r) {
          int z = 0, x = 0, y = 0;
          // All three numbers must be read; a path of another form gets the same 404 as a tile
          // listed as missing.
          if (std::sscanf(r.target.c_str(), "/xyz/seamlessphoto_spec/%d/%d/%d.geojson", &z, &x, &y) != 3 ||
              missing.count({x, y})) {
            return vntest::LocalHttpServer::Respond(404, "not here");
          }
          return vntest::LocalHttpServer::Respond(200, TileText(x, y));
        }) {}
  // The manager's https URLs go to the server as plain http.
  TileBatchFetcher Fetcher(int port) {
    // Keeps the URL from "/xyz/" on and replaces scheme and host. The port is captured by value,
    // so a test can pass a closed one to have the connections refused.
    return [port](const std::vector<std::string>& urls, std::size_t, std::vector<TileBody>& results) {
      std::vector<std::string> local;
      for (const std::string& u : urls) {
        const std::size_t path = u.find("/xyz/");
        local.push_back("http://127.0.0.1:" + std::to_string(port) + u.substr(path));
      }
      HttpGetOptions o;
      o.connectTimeoutMs = 2000;
      o.batchDeadlineMs = 10000;
      // The answers must stand in the order of the URLs, as the caller matches them by position;
      // the list is emptied first so that nothing stands before them.
      results.clear();
      for (HttpBatchResult& a : HttpGetBatch(local, o)) results.push_back(TileBody{a.outcome, std::move(a.body)});
    };
  }
  // Counts the requests that reached the server, 404 answers included, so an unchanged count shows
  // that tiles came from memory.
  std::size_t Asked() const { return server.Requests().size(); }
  // Must be filled before the first fetch, because the handler looks here when a request arrives.
  std::set<std::pair<int, int>> missing;
  vntest::LocalHttpServer server;
};

// A view of whole zoom-11 tiles: columns x0..x1-1, rows y0..y1-1, 10 pixels a tile.
struct TileView {
  // The edges lie exactly on tile borders, without a margin, so these views also test that a
  // border adds no further tile. Row y1 gives the south edge.
  TileView(int x0, int y0, int x1, int y1, double denominator)
      : client{0, 0, (x1 - x0) * 10, (y1 - y0) * 10},
        t(ViewOf(TileXToLon(x0, 11), TileYToLat(y1, 11), TileXToLon(x1, 11), TileYToLat(y0, 11), (x1 - x0) * 10,
                 (y1 - y0) * 10, denominator)) {}
  RECT client;
  VcTransform t;
};

// The limit is inclusive: 1:500,001 draws nothing and sends no request, while 1:500,000 fetches
// the four tiles.
TEST(VecTileManager, DrawsAtOneToFiveHundredThousandAndLarger) {
  LoopbackTiles tiles;
  VecTileManager m(0);
  m.enabled = 1;
  m.SetFetcher(tiles.Fetcher(tiles.server.Port()));
  const TileView far(1818, 806, 1820, 808, 500001);
  EXPECT_FALSE(m.Draw(nullptr, far.t, far.client, far.client));
  EXPECT_EQ(tiles.Asked(), 0u);
  EXPECT_EQ(m.GetTileCount(), 0u);
  const TileView near(1818, 806, 1820, 808, 500000);
  EXPECT_TRUE(m.Draw(nullptr, near.t, near.client, near.client));
  // The east and south edges lie on tile borders: two by two tiles, no more.
  EXPECT_EQ(m.GetGrid().cols, 2);
  EXPECT_EQ(m.GetGrid().rows, 2);
  EXPECT_EQ(tiles.Asked(), 4u);
  ASSERT_EQ(m.GetTileCount(), 4u);
  // The tooltip answers from the tiles drawn.
  std::string text = "kept";
  // The centre of tile 1819/807, away from the borders that Ring rounds.
  const MapPoint inside{(TileXToLon(1819, 11) + TileXToLon(1820, 11)) / 2, (TileYToLat(807, 11) + TileYToLat(808, 11)) / 2};
  EXPECT_TRUE(m.HitTest(inside, text));
  EXPECT_EQ(text, "1819/807");
  // Drawn again: nothing is asked again.
  EXPECT_TRUE(m.Draw(nullptr, near.t, near.client, near.client));
  EXPECT_EQ(tiles.Asked(), 4u);
  // Switching the set off stops the drawing even though its tiles are still listed.
  m.enabled = 0;
  EXPECT_FALSE(m.Draw(nullptr, near.t, near.client, near.client));
}

TEST(VecTileManager, TileRange) {
  struct Case {
    const char* name;
    double west, south, east, north;
    int cols, rows;
  };
  // All cases share this north-west corner, so the first tile must be 1800/800 in each. That also
  // shows which end is cut when a view is too large.
  const double w = TileXToLon(1800, 11), n = TileYToLat(800, 11);
  const std::vector<Case> cases = {
      {"east edge on a border", w, TileYToLat(802, 11), TileXToLon(1803, 11), n, 3, 2},
      {"east edge inside a tile", w, TileYToLat(802, 11), TileXToLon(1803, 11) + 1e-6, n, 4, 2},
      {"61 columns keep the western 60", w, TileYToLat(801, 11), TileXToLon(1861, 11), n, 60, 1},
      {"41 rows keep the northern 40", w, TileYToLat(841, 11), TileXToLon(1801, 11), n, 1, 40},
      {"swapped edges", TileXToLon(1802, 11), n, w, TileYToLat(801, 11), 2, 1},
  };
  for (const Case& c : cases) {
    VecTileManager m(0);
    ASSERT_TRUE(m.ComputeTileRange(c.west, c.south, c.east, c.north)) << c.name;
    EXPECT_EQ(m.GetZoom(), 11) << c.name;
    EXPECT_EQ(m.GetGrid().firstX, 1800) << c.name;
    EXPECT_EQ(m.GetGrid().firstY, 800) << c.name;
    EXPECT_EQ(m.GetGrid().cols, c.cols) << c.name;
    EXPECT_EQ(m.GetGrid().rows, c.rows) << c.name;
  }
}

TEST(VecTileManager, WideViewFetchesTheWestern60Columns) {
  std::vector<std::string> asked;
  VecTileManager m(0);
  m.enabled = 1;
  m.SetFetcher([&](const std::vector<std::string>& urls, std::size_t, std::vector<TileBody>& results) {
    asked = urls;
    // Answers each URL with a failure. Draw still returns true, since the view itself is valid.
    results.assign(urls.size(), TileBody{0, {}});
  });
  const TileView wide(1700, 800, 1761, 801, 100000);
  EXPECT_TRUE(m.Draw(nullptr, wide.t, wide.client, wide.client));
  // The view spans columns 1700 to 1760. The last is dropped, so the final URL asks for 1759.
  ASSERT_EQ(asked.size(), 60u);
  EXPECT_NE(asked.front().find("/xyz/seamlessphoto_spec/11/1700/800.geojson"), std::string::npos);
  EXPECT_NE(asked.back().find("/11/1759/800.geojson"), std::string::npos);
  EXPECT_EQ(asked.front().rfind("https://" + GetTileHosts().gsi + "/", 0), 0u);
}

// Fills the list to its limit of 2400 and adds one more. Tile 0/0 is the oldest and has to go,
// while 1/0 stays.
TEST(VecTileManager, TheTileBeyond2400DropsTheLeastRecentlyUsed) {
  VecTileManager m(0);
  // Gives the manager its zoom and grid before tiles are added directly, without a view being
  // drawn.
  m.ComputeTileRange(0, 0, 1, 1);
  for (int i = 0; i < 2400; ++i) ASSERT_EQ(m.AddTileFromBytes(i, 0, nullptr, 0), 1);
  EXPECT_EQ(m.GetTileCount(), 2400u);
  // This lookup does not count as a use: the same tile is dropped one step later.
  ASSERT_NE(m.FindListedTile(0, 0), nullptr);
  ASSERT_EQ(m.AddTileFromBytes(5000, 0, nullptr, 0), 1);
  EXPECT_EQ(m.GetTileCount(), 2400u);
  EXPECT_EQ(m.FindListedTile(0, 0), nullptr);
  EXPECT_NE(m.FindListedTile(1, 0), nullptr);
  // The newest tile stands first in the list.
  EXPECT_EQ(m.GetTile(0), m.FindListedTile(5000, 0));
}

// Offline, tiles absent from the cache are listed as empty instead of being fetched. The fetcher
// is there only to count calls, and the count must stay 0.
TEST(VecTileManager, OfflineWithAnEmptyCacheDrawsOnlyNoData) {
  vntest::TempDir dir;
  int fetches = 0;
  VecTileManager m(0);
  m.enabled = 1;
  m.offline = 1;
  m.cacheFolder = dir.Path();
  m.SetFetcher([&](const std::vector<std::string>&, std::size_t, std::vector<TileBody>&) { ++fetches; });
  const TileView v(1818, 806, 1820, 808, 100000);
  CBitmap bitmap;
  bitmap.CreateColor(20, 20);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  EXPECT_TRUE(m.Draw(&dc, v.t, v.client, v.client));
  EXPECT_EQ(fetches, 0);
  ASSERT_EQ(m.GetTileCount(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(m.GetTile(i)->noData);
  // A saved tile is read from the cache.
  dir.Write("seamlessphoto_spec/11/1818/806.geojson", TileText(1818, 806));
  // A second manager is needed, because the first already lists this tile as empty and would not
  // show whether the file is read.
  VecTileManager cached(0);
  cached.enabled = 1;
  cached.offline = 1;
  cached.cacheFolder = dir.Path();
  EXPECT_TRUE(cached.Draw(nullptr, v.t, v.client, v.client));
  ASSERT_NE(cached.FindListedTile(1818, 806), nullptr);
  EXPECT_FALSE(cached.FindListedTile(1818, 806)->noData);
  EXPECT_TRUE(cached.FindListedTile(1819, 806)->noData);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
}

// A 404 is remembered: the tile stays listed with noData. The count goes 2 for the two rows, 3
// after moving away, and still 3 on return.
TEST(VecTileManager, FailedTilesStayEmptyAndAreNotAskedAgain) {
  LoopbackTiles tiles;
  tiles.missing = {{1818, 806}};
  vntest::TempDir dir;
  VecTileManager m(0);
  m.enabled = 1;
  m.saveTiles = 1;
  m.cacheFolder = dir.Path();
  m.SetFetcher(tiles.Fetcher(tiles.server.Port()));
  const TileView here(1818, 806, 1819, 808, 100000);
  const TileView away(1900, 806, 1901, 807, 100000);
  EXPECT_TRUE(m.Draw(nullptr, here.t, here.client, here.client));
  EXPECT_EQ(tiles.Asked(), 2u);
  ASSERT_NE(m.FindListedTile(1818, 806), nullptr);
  EXPECT_TRUE(m.FindListedTile(1818, 806)->noData);
  EXPECT_FALSE(m.FindListedTile(1818, 807)->noData);
  // A read tile is named and bounded by its cell.
  EXPECT_EQ(m.FindListedTile(1818, 807)->GetName(), "11/1818/807");
  // Exact comparison is possible because the expected edge is computed by the same function from
  // the same numbers.
  EXPECT_EQ(m.FindListedTile(1818, 807)->GetExtent().xmin, TileXToLon(1818, 11));
  EXPECT_EQ(m.FindListedTile(1818, 807)->GetExtent().ymax, TileYToLat(807, 11));
  EXPECT_EQ(m.FindListedTile(1818, 807)->GetPathName(), dir.Path() + "seamlessphoto_spec/11/1818/807.geojson");
  // Saved byte for byte; the failed tile leaves no file.
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "seamlessphoto_spec/11/1818/807.geojson"), TileText(1818, 807));
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "seamlessphoto_spec/11/1818/806.geojson"), "");
  EXPECT_TRUE(m.Draw(nullptr, away.t, away.client, away.client));
  EXPECT_EQ(tiles.Asked(), 3u);
  EXPECT_TRUE(m.Draw(nullptr, here.t, here.client, here.client));
  EXPECT_EQ(tiles.Asked(), 3u);
}

// The fetch itself succeeds, and the text is valid apart from its length. The tile must still be
// empty, and the body must not reach the cache, where it would be found again later.
TEST(VecTileManager, OversizedBodyIsAFailedTile) {
  std::string big = TileText(1818, 806);
  big.resize(kVecTileMaxBytes + 1, ' ');
  vntest::TempDir dir;
  VecTileManager m(0);
  m.enabled = 1;
  m.saveTiles = 1;
  m.cacheFolder = dir.Path();
  m.SetFetcher([&](const std::vector<std::string>& urls, std::size_t, std::vector<TileBody>& results) {
    results.assign(urls.size(), TileBody{1, big});
  });
  const TileView v(1818, 806, 1819, 807, 100000);
  EXPECT_TRUE(m.Draw(nullptr, v.t, v.client, v.client));
  ASSERT_NE(m.FindListedTile(1818, 806), nullptr);
  EXPECT_TRUE(m.FindListedTile(1818, 806)->noData);
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "seamlessphoto_spec/11/1818/806.geojson"), "");
}

// Unlike a 404, a refused connection leaves no tile in the list, so the empty result is not
// remembered. Four tiles fail in this view, but the user gets one message.
TEST(VecTileManager, NoConnectionPostsOneWarning) {
  std::vector<std::string> posted;
  auto poster = vntest::ScopedSet(SetTileMessagePoster, [&](const std::string& t) { posted.push_back(t); });
  LoopbackTiles tiles;
  VecTileManager m(0);
  m.enabled = 1;
  m.SetFetcher(tiles.Fetcher(vntest::LocalHttpServer::ClosedPort()));
  const TileView v(1818, 806, 1820, 808, 100000);
  EXPECT_TRUE(m.Draw(nullptr, v.t, v.client, v.client));
  EXPECT_EQ(posted, std::vector<std::string>{vntest::Sj("インターネットに接続できません。")});
  EXPECT_EQ(m.GetTileCount(), 0u);
}

// Covers the line that stores the set in a work file: what is written, that it reads back to an
// equal line, and which values are refused. A value has 17 fields: 15 numbers, the folder and the
// name.
TEST(VecTileManager, WorkFileLine) {
  VecTileManager m(0);
  m.enabled = 1;
  m.saveTiles = 1;
  m.cacheFolder = "/data/work/tiles/";
  const std::string line = m.WriteWorkFileLine("/data/work/", "VecTile1");
  // The folder is stored relative to the work file's folder and with a backslash, so
  // /data/work/tiles/ becomes tiles\.
  EXPECT_EQ(line, "VecTile1=1,1,0,0,1,0,0,1,0,0,0,0,0,0,0,tiles\\," + vntest::Sj("シームレス空中写真撮影期間") + "\n");
  // Closed and opened again: the name stays.
  m.Reset();
  EXPECT_EQ(m.enabled, 0);
  EXPECT_TRUE(m.cacheFolder.empty());
  m.enabled = 1;
  EXPECT_NE(m.WriteWorkFileLine(nullptr, "VecTile1").find(vntest::Sj("シームレス空中写真撮影期間")), std::string::npos);

  vntest::TempDir other;
  VecTileManager r(0);
  // Cuts off the 9 characters of "VecTile1=" and the closing line break, 10 in all, leaving the
  // bare value.
  const std::string value = line.substr(9, line.size() - 10);
  ASSERT_TRUE(r.ParseWorkFileLine(value.c_str(), other.Path().c_str()));
  EXPECT_EQ(r.enabled, 1);
  EXPECT_EQ(r.saveTiles, 1);
  EXPECT_EQ(r.cacheFolder, other.Path() + "tiles/");
  // The same relative folder read under another base must give the same line when written against
  // that base.
  EXPECT_EQ(r.WriteWorkFileLine(other.Path().c_str(), "VecTile1"), line);

  struct Case {
    const char* name;
    std::string value;
    bool read;
  };
  const std::string name44(44, 'n');
  // The limit of 260 includes the closing slash, which is added when absent. 261 characters fail
  // at once, 260 become 261 and fail, and 259 become 260 and pass.
  const std::string folder261 = "/" + std::string(260, 'f');
  const std::string folder260 = "/" + std::string(259, 'f');  // 261 with the closing "/"
  const std::string folder259 = "/" + std::string(258, 'f');
  const std::vector<Case> cases = {
      {"16 fields", "1,0,0,0,1,0,0,0,0,0,0,0,0,0,0,/t/", false},
      {"17 fields", "1,0,0,0,0,0,0,0,1,0,0,0,0,0,0,/t/,x", true},
      {"name of 44 bytes", "1,0,0,0,1,0,0,1,0,0,0,0,0,0,0,/t/," + name44, false},
      {"folder of 261 characters", "1,0,0,0,1,0,0,1,0,0,0,0,0,0,0," + folder261 + ",x", false},
      {"empty name", "1,0,0,0,1,0,0,1,0,0,0,0,0,0,0,/t/,\"\"", true},
      {"folder of 260 characters without its closing slash", "1,0,0,0,1,1,0,1,0,0,0,0,0,0,0," + folder260 + ",x", false},
      {"folder of 259 characters and its closing slash", "1,0,0,0,1,1,0,1,0,0,0,0,0,0,0," + folder259 + ",x", true},
  };
  for (const Case& c : cases) {
    VecTileManager v(0);
    RasterDispSettings custom;
    // An alpha other than the default of 255 shows what parsing does to existing settings: a
    // refused value leaves 100 in place, and an accepted one resets it.
    custom.alpha = 100;
    v.SetDisplaySettings(custom);
    EXPECT_EQ(v.ParseWorkFileLine(c.value.c_str(), nullptr), c.read) << c.name;
    if (!c.read) {
      EXPECT_EQ(v.enabled, 0) << c.name;
      EXPECT_EQ(v.GetDisplaySettings().alpha, 100) << c.name;
      continue;
    }
    EXPECT_EQ(v.enabled, 1) << c.name;
    EXPECT_EQ(v.GetDisplaySettings().alpha, 255) << c.name;
  }
  VecTileManager v(0);
  // Compared with the line written above, the fifth and eighth numbers are off and the ninth is
  // on. They appear as drawBoundary and showNoData at 0 and showTileCoords at 1; the other display
  // settings must equal the defaults.
  ASSERT_TRUE(v.ParseWorkFileLine("1,0,0,0,0,0,0,0,1,0,0,0,0,0,0,/t/,x", nullptr));
  RasterDispSettings want;
  want.drawBoundary = 0;
  want.showTileCoords = 1;
  EXPECT_EQ(v.GetDisplaySettings(), want);
  EXPECT_EQ(v.showNoData, 0);
  EXPECT_EQ(v.name, "x");
}

}  // namespace
