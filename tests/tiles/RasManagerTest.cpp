/*
 * Drives a map tile source end to end: a scale denominator picks a zoom, a view rectangle picks a
 * grid of tiles, missing tiles are fetched in one batch, and the results go into a bounded memory
 * list and a disk cache. TestTileSource supplies the paths and URLs, and FakeServer stands in for
 * the network and records what was asked. TileRect builds views that cover known columns and rows.
 * Fetching tests go in one order: set the fetcher, call SetView, which settles zoom and grid, call
 * FetchViewTiles, then look at FindTile, the recorded batches and the cache files. Later tests
 * repeat the path over a real loopback server.
 */
#include "picture/DibTestUtil.h"
#include "tiles/RasManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "support/LocalHttpServer.h"
#include "geodesy/TileMath.h"
#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "tiles/ImgAuto.h"
#include "tiles/TileCache.h"

namespace {

// A source with an XYZ cache below its folder and URLs on a made-up host.
class TestTileSource : public RasManager {
 public:
  // The folder may be given with or without a final slash; tests do both.
  TestTileSource(int sourceKind, const std::string& folder, int minZoom = 2, int maxZoom = 18)
      : RasManager(0, sourceKind) {
    SetCacheFolder(folder.c_str());
    SetZoomRange(minZoom, maxZoom);
  }
  // The folder and the relative name are joined with no separator, so GetCacheFolder() has to end
  // in one. A source made with "cache" still yields cache/12/3002/1001.png.
  std::string getCachePath(int zoom, int x, int y) override {
    // Three ints take at most 11 characters each, so the text needs 40 bytes at the longest, its
    // end included.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d/%d.png", zoom, x, y);
    return GetCacheFolder() + buf;
  }
  std::string getUrl(int zoom, int x, int y) override { return Url(zoom, x, y); }
  // Static, so a test can name the URL it expects, or key a reply by it, without a source at hand.
  // The .test domain is reserved and resolves to no real host.
  static std::string Url(int zoom, int x, int y) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "http://tiles.test/%d/%d/%d.png", zoom, x, y);
    return buf;
  }
};

// PNG bytes of a picture whose rows (from the top) take the colours given, each repeated to fill `size`.
std::string PngBytes(const vntest::TempDir& dir, int size, const std::vector<COLORREF>& rowBands) {
  CDib dib;
  EXPECT_TRUE(vntest::AllocDib(dib, size, size, 24));
  for (int y = 0; y < size; ++y) {
    // Integer division spreads the bands evenly: with 256 rows and two colours, rows 0 to 127 get
    // index 0 and rows 128 to 255 get index 1. Since y stays below size the index stays in range,
    // but rowBands must hold at least one colour.
    const COLORREF c = rowBands[static_cast<std::size_t>(y) * rowBands.size() / static_cast<std::size_t>(size)];
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < size; ++x) {
      // A 24-bit DIB stores each pixel as blue, green, red.
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
  // The encoder writes to a file, so the bytes take a detour through the test's folder. The file
  // is deleted again because several tests use the same folder as their cache.
  const std::string path = dir.Path() + "png-source.png";
  EXPECT_EQ(WritePngFile(dib, path.c_str(), 1), FR_SUCCESS);
  const std::string bytes = vntest::ReadFileBytes(path);
  vn::DeleteFile(path.c_str());
  return bytes;
}

// Answers every URL from a table (missing URLs: status 404) and records the batches.
struct FakeServer {
  // The number in a TileBody is the outcome of the download. The tests use 1 for a body received,
  // 0 for a status such as 404, and 3 for no connection.
  std::map<std::string, TileBody> replies;
  std::vector<std::vector<std::string>> batches;
  TileBody fallback{1, {}};
  // While this is false, a URL missing from the table gets outcome 0 and the fallback is ignored.
  bool useFallback = false;
  TileBatchFetcher Fetcher() {
    // The function keeps a pointer to this object, so the FakeServer must outlive the source it is
    // given to; the tests declare it first. It appends exactly one body for each URL, in the order
    // of the URLs.
    return [this](const std::vector<std::string>& urls, std::size_t maxBytes, std::vector<TileBody>& out) {
      // Checks on each batch that the source hands its size limit on to the fetcher.
      EXPECT_EQ(maxBytes, kMaxTileBodyBytes);
      batches.push_back(urls);
      for (const std::string& url : urls) {
        auto it = replies.find(url);
        out.push_back(it != replies.end() ? it->second : useFallback ? fallback : TileBody{0, {}});
      }
    };
  }
};

// Tiles x0..x1-1 and y0..y1-1: the east and south edges on tile borders, the west and north a hair inside.
GeoRect TileRect(int x0, int y0, int x1, int y1, int zoom) {
  // Row numbers grow southward, so y1 gives the south edge and y0 the north. East and south need
  // no shift because a tile that merely begins on those edges is not counted. At zoom 12, (3000,
  // 1000, 3003, 1002) covers columns 3000 to 3002 and rows 1000 to 1001, six tiles.
  return GeoRect{TileXToLon(x0, zoom) + 1e-9, TileYToLat(y1, zoom), TileXToLon(x1, zoom), TileYToLat(y0, zoom) - 1e-9};
}

// Dark grey pixels: the "No Data" label, not the ivory or red under it.
int CountLabelPixels(const vntest::Canvas& canvas, const RECT& r) {
  // All three channels must be below 160. Ivory (255, 255, 240) fails on each of them and the red
  // tile (200, 0, 0) fails on its red, so neither adds to the count. The right and bottom edges of
  // the rectangle are excluded.
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF p = canvas.Pixel(x, y);
      if (GetRValue(p) < 160 && GetGValue(p) < 160 && GetBValue(p) < 160) ++n;
    }
  }
  return n;
}

bool FileExists(const std::string& path) { return vn::IsRegularFile(path.c_str()); }

}  // namespace

TEST(TileZoom, ChoosesTheDeepestZoomWhoseEntryHoldsTheScale) {
  struct Case {
    int table;
    bool mercator;
    double denominator;
    // The zoom, or -1 where SetView must return false because nothing is drawn.
    int expected;
  };
  const Case cases[] = {
      {1, false, 300, 18},          // zoomed in beyond the table: the source's maximum
      {1, false, 400, 18},          // entry 18 (3,200) still holds it
      {1, false, 3200, 18},         // an entry equal to the scale is still used
      {1, false, 3201, 17},
      {1, false, 3200.4, 18},       // the scale is rounded first
      {1, false, 30000000, -1},     // lat/lon: never below zoom 6, whose entry is 12,800,000
      {1, false, 12800000, 6},
      {1, true, 30000000, 4},       // Web Mercator goes down to the source's minimum
      {1, true, 900000000, -1},     // beyond the minimum's entry (zoom 2: 200,000,000)
      {0, false, 1000, 18},
      {0, false, 40000, 14},
  };
  for (const Case& c : cases) {
    TestTileSource m(TILE_SOURCE_GSI, "/tmp/unused/");
    // A first view that draws gives the source a grid to lose. When the second SetView returns
    // false, the check for zero tiles then shows that the old grid was dropped and not left
    // standing.
    m.SetView(50000, TileRect(100, 100, 101, 101, 8));
    m.UseStandardScaleTable(c.table);
    m.SetMercator(c.mercator);
    // The table and the projection were changed after the first view; this second call is what
    // chooses the zoom under them.
    const bool drawn = m.SetView(c.denominator, TileRect(100, 100, 101, 101, 8));
    EXPECT_EQ(drawn, c.expected >= 0) << c.denominator;
    if (c.expected >= 0) {
      EXPECT_EQ(m.GetZoom(), c.expected) << c.denominator;
    }
    // Nothing is fetched for a view that draws nothing.
    if (!drawn) {
      EXPECT_EQ(m.GetGrid().cols * m.GetGrid().rows, 0) << c.denominator;
    }
  }
}

TEST(TileZoom, ScaleTableKinds) {
  RasManager m;
  // Kinds 0 and 1 are the built-in tables, and a new manager starts with 1. A table handed in
  // through SetScaleTable makes the kind 2, here with a single entry altered, and is kept so that
  // it can be read back unchanged.
  EXPECT_EQ(m.GetScaleTableKind(), 1);
  m.UseStandardScaleTable(0);
  EXPECT_EQ(m.GetScaleTableKind(), 0);
  ZoomScaleTable t = StandardScaleTable(0);
  t[10] = 700000;
  m.SetScaleTable(t);
  EXPECT_EQ(m.GetScaleTableKind(), 2);
  EXPECT_EQ(m.GetSavedScaleTable(), t);
}

TEST(TileGridTest, EdgesOnTileBordersAndTheGridLimit) {
  const int z = 12;
  const double eps = 1e-9;
  struct Case {
    const char* name;
    GeoRect view;
    int firstX, firstY, cols, rows;
  };
  // Both values lie a hair inside tile (3000, 1000), so the cases share their first column and row
  // and differ only in how far the view reaches east and south.
  const double w = TileXToLon(3000, z) + eps;
  const double n = TileYToLat(1000, z) - eps;
  // Ending on the borders of 3003 and 1004 gives 3 columns and 4 rows; going past them by 1e-9
  // degree adds one of each. The last two cases exceed the limits of 30 columns and 20 rows passed
  // below: the first tile stays the same, so the cut is made at the east or the south.
  const Case cases[] = {
      {"east and south on borders", {w, TileYToLat(1004, z), TileXToLon(3003, z), n}, 3000, 1000, 3, 4},
      {"east and south past borders", {w, TileYToLat(1004, z) - eps, TileXToLon(3003, z) + eps, n}, 3000, 1000, 4, 5},
      {"40 columns keep the 30 western ones", {w, TileYToLat(1002, z), TileXToLon(3040, z) - eps, n}, 3000, 1000, 30, 2},
      {"30 rows keep the 20 northern ones", {w, TileYToLat(1030, z), TileXToLon(3001, z), n}, 3000, 1000, 1, 20},
  };
  for (const Case& c : cases) {
    TileGrid g;
    ASSERT_TRUE(ComputeTileGrid(c.view, z, 30, 20, g)) << c.name;
    EXPECT_EQ(g.firstX, c.firstX) << c.name;
    EXPECT_EQ(g.firstY, c.firstY) << c.name;
    EXPECT_EQ(g.cols, c.cols) << c.name;
    EXPECT_EQ(g.rows, c.rows) << c.name;
  }
  // A view whose east edge is its west edge, exactly on a border, holds no column.
  TileGrid g;
  const double border = TileXToLon(3000, z);
  EXPECT_FALSE(ComputeTileGrid(GeoRect{border, 35.0, border, 35.1}, z, 30, 20, g));
}

// A view of two target pixels a unit (a high-density screen) takes the zoom of the scale of those pixels:
// the next zoom's tiles where the source has them, its deepest zoom beyond; a view drawing nothing at one
// ratio draws nothing at the other.
TEST(TileZoom, APixelRatioChoosesTheZoomOfTheTargetPixels) {
  struct Case {
    double ratio;
    double denominator;
    int expected;
  };
  // The zoom follows the denominator divided by the ratio. 6000 at ratio 2 counts as 3000, which
  // the zoom 18 entry of 3,200 holds; 9000 at 1.5 counts as 6000 and gives 17, like the first
  // case. 20,000,000 at 2 would count as 10,000,000 and fit zoom 6, yet it stays undrawn, because
  // whether anything is drawn is decided at ratio 1.
  const Case cases[] = {
      {1.0, 6000, 17}, {2.0, 6000, 18}, {2.0, 3200, 18}, {1.5, 9000, 17}, {2.0, 12800000, 7},
      {2.0, 20000000, -1},  // beyond zoom 6 (12,800,000), where nothing is drawn at one pixel a unit
      {0.5, 6000, 17},      // a ratio below 1 counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ratio << " " << c.denominator);
    TestTileSource m(TILE_SOURCE_GSI, "/tmp/unused/");
    m.UseStandardScaleTable(1);
    // Set before SetView, since that call chooses the zoom.
    m.SetPixelRatio(c.ratio);
    const bool drawn = m.SetView(c.denominator, TileRect(100, 100, 101, 101, 8));
    EXPECT_EQ(drawn, c.expected >= 0);
    if (c.expected >= 0) {
      EXPECT_EQ(m.GetZoom(), c.expected);
    }
  }
}

TEST(TileGridTest, SetViewOrdersTheRectangle) {
  TestTileSource m(TILE_SOURCE_GSI, "/tmp/unused/");
  // Both axes are given backwards, 139.8 to 139.7 and 35.8 to 35.6. The first row comes from the
  // larger latitude because rows are counted from the north.
  ASSERT_TRUE(m.SetView(50000, GeoRect{139.8, 35.8, 139.7, 35.6}));
  EXPECT_EQ(m.GetViewRect().xmin, 139.7);
  EXPECT_EQ(m.GetViewRect().ymax, 35.8);
  EXPECT_EQ(m.GetGrid().firstX, LonToTileX(139.7, m.GetZoom()));
  EXPECT_EQ(m.GetGrid().firstY, LatToTileY(35.8, m.GetZoom()));
}

TEST(TileFetch, DownloadsOnlyMissingTilesAndCachesTheBytesAsSent) {
  vntest::TempDir dir;
  const auto png = PngBytes(dir, 8, {RGB(200, 0, 0)});
  FakeServer server;
  server.fallback = TileBody{1, png};
  server.useFallback = true;
  TestTileSource m(TILE_SOURCE_OSM, dir.Path() + "cache");
  m.SetFetcher(server.Fetcher());
  const int z = 12;
  // Using the table's own entry for z as the denominator selects zoom z, because an entry equal to
  // the scale still counts. The assertion after it guards this, and the later tests set their zoom
  // the same way.
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], TileRect(3000, 1000, 3003, 1002, z)));
  ASSERT_EQ(m.GetZoom(), z);
  // 1 means the walk over the view's tiles ran to its end. It says nothing about each tile: a 404
  // or an undecodable body also gives 1, and a lost connection gives TILE_FETCH_OFFLINE.
  EXPECT_EQ(m.FetchViewTiles(), 1);
  ASSERT_EQ(server.batches.size(), 1u);
  // Three columns by two rows, asked for in a single batch.
  EXPECT_EQ(server.batches[0].size(), 6u);
  // Columns west to east, rows north to south within each.
  EXPECT_EQ(server.batches[0][0], TestTileSource::Url(z, 3000, 1000));
  EXPECT_EQ(server.batches[0][1], TestTileSource::Url(z, 3000, 1001));
  EXPECT_EQ(server.batches[0][2], TestTileSource::Url(z, 3001, 1000));
  const std::string cached = dir.Path() + "cache/12/3002/1001.png";
  // The cache holds the downloaded bytes themselves, not a picture encoded again.
  EXPECT_EQ(vntest::ReadFileBytes(cached), png);
  std::vector<vn::DirEntry> entries;
  ASSERT_TRUE(vn::ListDirectory((dir.Path() + "cache/12/3002").c_str(), entries));
  EXPECT_EQ(entries.size(), 2u);  // no temporary file left behind

  // The same view again: everything is in memory.
  EXPECT_EQ(m.FetchViewTiles(), 1);
  EXPECT_EQ(server.batches.size(), 1u);
  EXPECT_EQ(m.GetTileCount(), 6u);
  const ImgAuto* t = m.FindTile(3001, 1001);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->inView);
  EXPECT_FALSE(t->noData);
  EXPECT_EQ(t->GetName(), "12/3001/1001");
  // The extent is in degrees: xmin is the west border of the column and ymax the north border of
  // the row.
  EXPECT_EQ(t->GetExtent().xmin, TileXToLon(3001, z));
  EXPECT_EQ(t->GetExtent().ymax, TileYToLat(1001, z));
}

TEST(TileFetch, TilesBeyondTheDateLineAreFetchedAndCachedAsTheirWrappedColumn) {
  vntest::TempDir dir;
  FakeServer server;
  server.fallback = TileBody{1, PngBytes(dir, 8, {RGB(0, 0, 200)})};
  server.useFallback = true;
  TestTileSource m(TILE_SOURCE_GSI, dir.Path());
  m.SetFetcher(server.Fetcher());
  // Zoom 10 has 1024 columns of 0.3515625 degrees. 179.9 falls in column 1023, which starts near
  // 179.65, and 180.2 in column 1024, which starts at 180 and wraps to column 0.
  const int z = 10;
  // Columns 1023 (west of 180 degrees) and 1024 (its west edge on 180 degrees).
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], GeoRect{179.9, 35.0, 180.2, 35.01}));
  ASSERT_EQ(m.GetGrid().cols, 2);
  ASSERT_EQ(m.FetchViewTiles(), 1);
  ASSERT_EQ(server.batches.size(), 1u);
  const std::vector<std::string>& urls = server.batches[0];
  const int y = m.GetGrid().firstY;
  ASSERT_EQ(m.GetGrid().rows, 1);
  // Only the URL and the cache path use the wrapped column. In memory the tile keeps number 1024,
  // which is how it is found below and why its extent starts at 180 and not at -180.
  EXPECT_EQ(urls, (std::vector<std::string>{TestTileSource::Url(z, 1023, y), TestTileSource::Url(z, 0, y)}));
  EXPECT_TRUE(FileExists(dir.Path() + "10/0/" + std::to_string(y) + ".png"));
  EXPECT_FALSE(FileExists(dir.Path() + "10/1024/" + std::to_string(y) + ".png"));
  // Drawn where it lies: east of 180 degrees.
  const ImgAuto* east = m.FindTile(1024, y);
  ASSERT_NE(east, nullptr);
  EXPECT_DOUBLE_EQ(east->GetExtent().xmin, 180.0);
  EXPECT_EQ(east->GetPathName(), dir.Path() + "10/0/" + std::to_string(y) + ".png");
}

TEST(TileFetch, EmptyAndUndecodableBodies) {
  struct Case {
    const char* name;
    int sourceKind;
    TileBody body;
    // Whether a failed download still leaves a tile in memory, marked as having no data. The GSI
    // kind keeps such a tile and the OSM kind makes none.
    bool tileMade;
  };
  // The length is passed because the text contains a zero byte; without it the string would end
  // after "<html>". Six characters and three control bytes make 9.
  const std::string garbage("<html>\0\1\2", 9);
  const Case cases[] = {
      {"GSI, empty body", TILE_SOURCE_GSI, TileBody{1, {}}, true},
      {"GSI, status 404", TILE_SOURCE_GSI, TileBody{0, {}}, true},
      {"GSI, body that does not decode", TILE_SOURCE_GSI, TileBody{1, garbage}, true},
      {"OSM, empty body", TILE_SOURCE_OSM, TileBody{1, {}}, false},
      {"OSM, status 404", TILE_SOURCE_OSM, TileBody{0, {}}, false},
      {"OSM, body that does not decode", TILE_SOURCE_OSM, TileBody{1, garbage}, false},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that the check for a missing zoom folder can't be upset by an
    // earlier case.
    vntest::TempDir dir;
    FakeServer server;
    server.fallback = c.body;
    server.useFallback = true;
    TestTileSource m(c.sourceKind, dir.Path());
    m.SetFetcher(server.Fetcher());
    ASSERT_TRUE(m.SetView(m.GetScaleTable()[14], TileRect(14000, 6000, 14001, 6001, 14)));
    EXPECT_EQ(m.FetchViewTiles(), 1) << c.name;
    const ImgAuto* t = m.FindTile(14000, 6000);
    EXPECT_EQ(t != nullptr, c.tileMade) << c.name;
    if (t) {
      EXPECT_TRUE(t->noData) << c.name;
      // A tile without data gets a small picture of its own, 32 pixels wide on an ivory ground,
      // whatever the server sent.
      EXPECT_EQ(t->GetDib().Width(), 32) << c.name;
      EXPECT_EQ(t->GetDib().GetPixelColor(5, 5), RGB(255, 255, 240)) << c.name;
    }
    // Nothing that does not decode reaches the disk cache.
    EXPECT_FALSE(vn::PathExists((dir.Path() + "14").c_str())) << c.name;
    // A source that keeps no-data tiles does not ask for them again; the others do.
    m.FetchViewTiles();
    // The kept tile is already in memory, so the second fetch finds nothing missing and the batch
    // count stays at 1. Where no tile was made the URL is asked for again, which makes 2.
    EXPECT_EQ(server.batches.size(), c.tileMade ? 1u : 2u) << c.name;
  }
}

// Bytes of a picture `width` x `height` pixels of one colour, PNG or JPEG.
std::string PictureBytes(const vntest::TempDir& dir, bool png, int width, int height) {
  CDib dib;
  EXPECT_TRUE(vntest::AllocDib(dib, width, height, 24));
  // Three bytes of 90 for each pixel give a plain grey.
  for (int y = 0; y < height; ++y) std::fill_n(dib.RowFromTop(y), 3 * width, std::uint8_t{90});
  const std::string path = dir.Path() + (png ? "size.png" : "size.jpg");
  EXPECT_EQ(png ? WritePngFile(dib, path.c_str(), 6) : WriteJpegFile(dib, path.c_str(), 80), FR_SUCCESS);
  const std::string bytes = vntest::ReadFileBytes(path);
  vn::DeleteFile(path.c_str());
  return bytes;
}

TEST(TileFetch, TilesLargerThanATileAreRefusedBeforeDecoding) {
  vntest::TempDir dir;
  // A grey picture of 782 KB claiming 16384 pixels a side has a few rows of it here.
  const std::string claims16384 = vntest::ReadFileBytes(vntest::TestDataPath("tiles/claims_16384.png"));
  struct Case {
    const char* name;
    std::string bytes;
    int imageType;
    FileResult expected;
  };
  // 4096 pixels is the largest side accepted and 4097 the first refused, in width or in height.
  // The unknown types check that the limit also holds when the format has to be found from the
  // bytes.
  const Case cases[] = {
      {"PNG 4096 wide", PictureBytes(dir, true, 4096, 1), TILE_IMAGE_PNG, FR_SUCCESS},
      {"PNG 4097 wide", PictureBytes(dir, true, 4097, 1), TILE_IMAGE_PNG, FR_UNSUPPORTED_FORMAT},
      {"PNG 4097 high, type unknown", PictureBytes(dir, true, 1, 4097), TILE_IMAGE_UNKNOWN, FR_UNSUPPORTED_FORMAT},
      {"PNG claiming 16384 a side", claims16384, TILE_IMAGE_PNG, FR_UNSUPPORTED_FORMAT},
      {"PNG claiming 16384 a side, type unknown", claims16384, TILE_IMAGE_UNKNOWN, FR_UNSUPPORTED_FORMAT},
      {"JPEG 4096 high", PictureBytes(dir, false, 8, 4096), TILE_IMAGE_JPEG, FR_SUCCESS},
      {"JPEG 4097 high", PictureBytes(dir, false, 8, 4097), TILE_IMAGE_JPEG, FR_UNSUPPORTED_FORMAT},
      {"JPEG 4097 wide, type unknown", PictureBytes(dir, false, 4097, 8), TILE_IMAGE_UNKNOWN, FR_UNSUPPORTED_FORMAT},
      {"JPEG 256, type unknown", PictureBytes(dir, false, 256, 256), TILE_IMAGE_UNKNOWN, FR_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImgAuto tile(0, 14, true, c.imageType);
    EXPECT_EQ(tile.LoadTileBytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()), c.expected);
    // A refused picture must leave the tile empty, with no partly filled bitmap.
    EXPECT_EQ(tile.GetDib().IsEmpty(), c.expected != FR_SUCCESS);

    // Downloaded, such a tile is a tile without data and stays out of the cache; from the cache it is
    // refused the same way.
    FakeServer server;
    server.fallback = TileBody{1, c.bytes};
    server.useFallback = true;
    TestTileSource m(TILE_SOURCE_GSI, dir.Path() + "cache/");
    m.SetImageType(c.imageType);
    m.SetFetcher(server.Fetcher());
    ASSERT_TRUE(m.SetView(m.GetScaleTable()[14], TileRect(14000, 6000, 14001, 6001, 14)));
    EXPECT_EQ(m.FetchViewTiles(), 1);
    ASSERT_NE(m.FindTile(14000, 6000), nullptr);
    EXPECT_EQ(m.FindTile(14000, 6000)->noData, c.expected != FR_SUCCESS);
    const std::string cached = dir.Path() + "cache/14/14000/6000.png";
    EXPECT_EQ(FileExists(cached), c.expected == FR_SUCCESS);
    // WriteTileFile stores bytes without decoding them, so a picture that a download would keep
    // out can be planted in the cache to test the reading side on its own.
    ASSERT_EQ(WriteTileFile(cached, reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()),
              FR_SUCCESS);
    ImgAuto fromCache(0, 14, true, c.imageType);
    EXPECT_EQ(fromCache.LoadTileFile(cached.c_str()), c.expected);
    // The cases share one cache path. A file left behind by one case would break the next one's
    // check that a refused tile is not cached.
    vn::DeleteFile(cached.c_str());
  }
}

TEST(TileFetch, BodiesAboveTheLimitFail) {
  TestTileSource m(TILE_SOURCE_GSI, "/tmp/unused/");
  // With caching off, the folder named above is not needed.
  m.SetCaching(false);
  m.SetView(m.GetScaleTable()[14], TileRect(14000, 6000, 14001, 6001, 14));
  // One byte over the limit. Unlike a body that doesn't decode, this leaves no tile at all, not
  // even a no-data tile of the GSI kind.
  std::vector<std::uint8_t> big(kMaxTileBodyBytes + 1, 0);
  EXPECT_NE(m.StoreTile(14000, 6000, big.data(), big.size()), FR_SUCCESS);
  EXPECT_EQ(m.GetTileCount(), 0u);
}

TEST(TileFetch, NoConnectionIsReportedAfterThePaint) {
  vntest::TempDir dir;
  const auto png = PngBytes(dir, 8, {RGB(0, 200, 0)});
  FakeServer server;
  const int z = 14;
  server.replies[TestTileSource::Url(z, 14000, 6000)] = TileBody{1, png};
  server.replies[TestTileSource::Url(z, 14000, 6001)] = TileBody{3, {}};
  // This reply is good on purpose. Tiles are handled column by column, so 14001/6000 comes after
  // the failure at 14000/6001, and its absence at the end shows that the walk stopped there.
  server.replies[TestTileSource::Url(z, 14001, 6000)] = TileBody{1, png};
  TestTileSource m(TILE_SOURCE_GSI, dir.Path());
  m.SetFetcher(server.Fetcher());
  std::vector<std::string> posted;
  // Declared after the list it fills, so it is destroyed first and the function doesn't outlive
  // the vector it refers to.
  auto poster = vntest::ScopedSet(SetTileMessagePoster, [&](const std::string& t) { posted.push_back(t); });
  vntest::ScopedMessageBoxes boxes;
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], TileRect(14000, 6000, 14002, 6002, z)));
  EXPECT_EQ(m.FetchViewTiles(), TILE_FETCH_OFFLINE);
  // The message must go to the poster and not open a box during the fetch, which runs as part of a
  // paint.
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], vntest::Sj("インターネットに接続できません。"));
  // The tile made before the failure stays; the walk stopped there.
  EXPECT_NE(m.FindTile(14000, 6000), nullptr);
  EXPECT_EQ(m.FindTile(14000, 6001), nullptr);
  EXPECT_EQ(m.FindTile(14001, 6000), nullptr);
}

TEST(TileFetch, OfflineReadsTheCacheOnly) {
  vntest::TempDir dir;
  const auto png = PngBytes(dir, 8, {RGB(0, 200, 0)});
  const int z = 14;
  // Only column 14000 is in the cache; the view below also covers 14001, so each kind meets one
  // cached tile and one missing tile.
  dir.Write("gsi/14/14000/6000.png", png);
  dir.Write("osm/14/14000/6000.png", png);
  for (int kind : {TILE_SOURCE_GSI, TILE_SOURCE_OSM}) {
    FakeServer server;
    TestTileSource m(kind, dir.Path() + (kind == TILE_SOURCE_GSI ? "gsi" : "osm"));
    m.SetFetcher(server.Fetcher());
    m.SetOffline(true);
    ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], TileRect(14000, 6000, 14002, 6001, z)));
    EXPECT_EQ(m.FetchViewTiles(), 1);
    EXPECT_TRUE(server.batches.empty());
    const ImgAuto* cached = m.FindTile(14000, 6000);
    ASSERT_NE(cached, nullptr) << kind;
    EXPECT_FALSE(cached->noData);
    EXPECT_TRUE(cached->inView);
    const ImgAuto* missing = m.FindTile(14001, 6000);
    // With no server to ask, a missing tile is treated like a failed download: GSI makes a no-data
    // tile, for two in memory, and OSM leaves a gap, for one.
    if (kind == TILE_SOURCE_GSI) {
      ASSERT_NE(missing, nullptr);
      EXPECT_TRUE(missing->noData);
    } else {
      EXPECT_EQ(missing, nullptr);
    }
    EXPECT_EQ(m.GetTileCount(), kind == TILE_SOURCE_GSI ? 2u : 1u);
  }
}

TEST(TileList, TheNewTileBeyondTheCapacityEvictsTheLeastRecentlyUsed) {
  TestTileSource m(TILE_SOURCE_GSI, "/tmp/unused/");
  m.SetCaching(false);
  // 600 is 30 columns by 20 rows, the largest grid a view can have, so one full view always fits.
  ASSERT_EQ(m.GetTileCapacity(), 600u);
  // StoreTile takes only a column and a row, so a view has to settle the zoom first. The columns
  // stored below reach far outside this one-tile view, which StoreTile allows.
  m.SetView(m.GetScaleTable()[16], TileRect(1000, 1000, 1001, 1001, 16));
  for (int i = 0; i < 600; ++i) ASSERT_EQ(m.StoreTile(1000 + i, 1000, nullptr, 0), FR_SUCCESS);
  EXPECT_EQ(m.GetTileCount(), 600u);
  // Looking a tile up doesn't count as using it: column 1000 is found here and is still the one
  // evicted by the next store.
  EXPECT_NE(m.FindTile(1000, 1000), nullptr);
  EXPECT_EQ(m.StoreTile(5000, 1000, nullptr, 0), FR_SUCCESS);
  EXPECT_EQ(m.GetTileCount(), 600u);
  EXPECT_EQ(m.FindTile(1000, 1000), nullptr);
  EXPECT_NE(m.FindTile(1001, 1000), nullptr);
  // The list runs from the most to the least recently used.
  EXPECT_EQ(m.GetTiles().front(), m.FindTile(5000, 1000));
}

TEST(TileList, AViewsTilesBecomeTheMostRecent) {
  vntest::TempDir dir;
  FakeServer server;
  server.fallback = TileBody{1, {}};
  server.useFallback = true;
  TestTileSource m(TILE_SOURCE_GSI, dir.Path());
  m.SetFetcher(server.Fetcher());
  const int z = 16;
  // A full 30 x 20 view, then one a column further east: the western column goes, the rest stays.
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], TileRect(1000, 1000, 1030, 1020, z)));
  EXPECT_EQ(m.FetchViewTiles(), 1);
  EXPECT_EQ(m.GetTileCount(), 600u);
  // The two views share 29 columns, 580 tiles. The 20 tiles of column 1030 are the only ones to
  // fetch, and the 20 of column 1000 make room for them.
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], TileRect(1001, 1000, 1031, 1020, z)));
  EXPECT_EQ(m.FetchViewTiles(), 1);
  ASSERT_EQ(server.batches.size(), 2u);
  EXPECT_EQ(server.batches[1].size(), 20u);
  EXPECT_EQ(m.GetTileCount(), 600u);
  for (int y = 1000; y < 1020; ++y) {
    EXPECT_EQ(m.FindTile(1000, y), nullptr);
    ASSERT_NE(m.FindTile(1001, y), nullptr);
    EXPECT_TRUE(m.FindTile(1001, y)->inView);
    ASSERT_NE(m.FindTile(1030, y), nullptr);
  }
}

TEST(TileElevation, HeightsFromThePicture) {
  vntest::TempDir dir;
  FakeServer server;
  const int z = 14;
  // Tile 0: north half 10.00 m, south half -0.01 m; tile 1: no data.
  server.replies[TestTileSource::Url(z, 14000, 6000)] =
      TileBody{1, PngBytes(dir, 256, {RGB(0x00, 0x03, 0xE8), RGB(0xFF, 0xFF, 0xFF)})};
  server.replies[TestTileSource::Url(z, 14001, 6000)] = TileBody{1, PngBytes(dir, 256, {RGB(0x80, 0x00, 0x00)})};
  TestTileSource m(TILE_SOURCE_GSI, dir.Path());
  m.SetFetcher(server.Fetcher());
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], TileRect(14000, 6000, 14002, 6001, z)));
  ASSERT_EQ(m.FetchViewTiles(), 1);
  const GeoRect t0 = TileRect(14000, 6000, 14001, 6001, z);
  const GeoRect t1 = TileRect(14001, 6000, 14002, 6001, z);
  const double midX = (t0.xmin + t0.xmax) / 2;
  double h = 0;
  // A tenth of the way down from the north edge lies well inside the upper band of the picture,
  // and the next point mirrors it in the lower band.
  EXPECT_TRUE(m.GetElevationAt(MapPoint{midX, t0.ymax - (t0.ymax - t0.ymin) * 0.1}, h));
  EXPECT_DOUBLE_EQ(h, 10.0);
  EXPECT_TRUE(m.GetElevationAt(MapPoint{midX, t0.ymin + (t0.ymax - t0.ymin) * 0.1}, h));
  EXPECT_DOUBLE_EQ(h, -0.01);
  // The west and south edges belong to the tile.
  EXPECT_TRUE(m.GetElevationAt(MapPoint{t0.xmin, t0.ymin}, h));
  EXPECT_DOUBLE_EQ(h, -0.01);
  // Two failures differ in what they leave behind. On a tile that has no height at the point, h is
  // set to -10000; where there is no tile at all, h keeps the caller's value, shown by the 5
  // below.
  h = 0;
  EXPECT_FALSE(m.GetElevationAt(MapPoint{(t1.xmin + t1.xmax) / 2, (t1.ymin + t1.ymax) / 2}, h));
  EXPECT_EQ(h, -10000);
  h = 5;
  EXPECT_FALSE(m.GetElevationAt(MapPoint{t1.xmax + 0.01, t1.ymin}, h));
  EXPECT_EQ(h, 5);

  // The colour is read as a 24-bit two's complement number of centimetres with red as the high
  // byte. 0x0003E8 is 1000, or 10.00 m, and 0xFFFFFF is -1, or -0.01 m. 0x800000 is set aside for
  // no height, so the lowest real value is 0x800001, which is 8388609 - 16777216 = -8388607.
  EXPECT_EQ(DecodeTileHeight(0x0003E8), 1000);
  EXPECT_EQ(DecodeTileHeight(0xFFFFFF), -1);
  EXPECT_EQ(DecodeTileHeight(0x800000), kNoElevation);
  EXPECT_EQ(DecodeTileHeight(0x800001), -0x7FFFFF);
}

TEST(TileDraw, TilesInViewAndNoDataTiles) {
  vntest::TempDir dir;
  FakeServer server;
  const int z = 14;
  // Only the western tile has a reply; the eastern one gets outcome 0 and becomes the no-data
  // tile.
  server.replies[TestTileSource::Url(z, 14000, 6000)] = TileBody{1, PngBytes(dir, 8, {RGB(200, 0, 0)})};
  TestTileSource m(TILE_SOURCE_GSI, dir.Path());
  m.SetFetcher(server.Fetcher());
  const GeoRect view = TileRect(14000, 6000, 14002, 6001, z);
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], view));
  ASSERT_EQ(m.FetchViewTiles(), 1);

  // Two tiles side by side over a 200 x 100 picture.
  VcTransform transform;
  // Scales in pixels per degree. The offsets put the view's west edge at column 0 and its north
  // edge at row 0, so each tile covers 100 x 100 pixels and the border between them is at column
  // 100.
  transform.sx = 200.0 / (view.xmax - view.xmin);
  transform.sy = 100.0 / (view.ymax - view.ymin);
  transform.ox = -transform.sx * view.xmin;
  transform.oy = transform.sy * view.ymax;
  transform.scaleDenominator = m.GetScaleTable()[z];
  for (bool drawNoData : {false, true}) {
    vntest::Canvas canvas(200, 100);
    m.SetDrawNoDataTiles(drawNoData);
    m.DrawTiles(&canvas.dc, transform, canvas.All(), canvas.All());
    EXPECT_EQ(canvas.Pixel(50, 50), RGB(200, 0, 0));
    EXPECT_EQ(canvas.Pixel(50, 0), RGB(200, 0, 0));  // no outline without the tile coordinates
    // A point near the corner of the eastern tile, clear of its label: ivory when no-data tiles
    // are drawn, else the white of the empty canvas.
    EXPECT_EQ(canvas.Pixel(110, 5), drawNoData ? RGB(255, 255, 240) : RGB(255, 255, 255));
    // The label sits in the middle of the no-data tile.
    EXPECT_EQ(CountLabelPixels(canvas, RECT{130, 40, 170, 60}) > 0, drawNoData);
    EXPECT_EQ(CountLabelPixels(canvas, RECT{0, 0, 100, 100}), 0);
  }

  // With the tile coordinates shown, each tile gets its outline and its "zoom/x/y".
  RasterDispSettings coords = m.GetDisplaySettings();
  coords.showTileCoords = 1;
  m.SetDisplaySettings(coords);
  {
    vntest::Canvas canvas(200, 100);
    m.DrawTiles(&canvas.dc, transform, canvas.All(), canvas.All());
    // The same pixel was red in the loop above, so the green can only come from the outline.
    EXPECT_EQ(canvas.Pixel(50, 0), RGB(0, 128, 0));
    EXPECT_GT(canvas.CountTint(RGB(0, 0, 255), RECT{0, 0, 100, 50}), 0);
  }
  // Switched off again so that the opacity check below sees the picture alone.
  coords.showTileCoords = 0;
  m.SetDisplaySettings(coords);

  // Tiles out of view are not drawn, and the display record's opacity applies.
  RasterDispSettings half = m.GetDisplaySettings();
  half.alpha = 128;
  m.SetDisplaySettings(half);
  vntest::Canvas canvas(200, 100);
  m.DrawTiles(&canvas.dc, transform, canvas.All(), canvas.All());
  const COLORREF blended = canvas.Pixel(50, 50);
  // The exact blend is left open; it only has to differ from both the full tile colour and the
  // white ground.
  EXPECT_NE(blended, RGB(200, 0, 0));
  EXPECT_NE(blended, RGB(255, 255, 255));
}

TEST(TileCacheFile, WritesWholeFilesInNewFolders) {
  vntest::TempDir dir;
  // None of the folders a, b and c exists yet, so the write has to create the whole chain.
  const std::string path = dir.Path() + "a/b/c/1.png";
  const std::uint8_t bytes[] = {1, 2, 3, 4};
  EXPECT_EQ(WriteTileFile(path, bytes, sizeof bytes), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(path), std::string("\x01\x02\x03\x04"));
  // A file where a folder must go.
  dir.Write("x", "file");
  // "x" is a plain file, so the folder cannot be made and the write has to report it.
  EXPECT_EQ(WriteTileFile(dir.Path() + "x/1.png", bytes, sizeof bytes), FR_CANNOT_OPEN);
}

namespace {

// A source whose tiles come from a server on the loopback address.
class LoopbackTileSource : public TestTileSource {
 public:
  // Inherits the cache paths and changes only the URL. Its tests set no fetcher, so downloads go
  // through the source's own HTTP client.
  LoopbackTileSource(int kind, const std::string& folder, int port) : TestTileSource(kind, folder), m_port(port) {}
  std::string getUrl(int zoom, int x, int y) override {
    char buf[96];
    std::snprintf(buf, sizeof buf, "http://127.0.0.1:%d/%d/%d/%d.png", m_port, zoom, x, y);
    return buf;
  }

 private:
  int m_port;
};

}  // namespace

TEST(TileFetch, ThroughTheHttpClient) {
  vntest::TempDir dir;
  const std::string png = PngBytes(dir, 8, {RGB(10, 20, 30)});
  const std::string wide = PictureBytes(dir, true, 4097, 2);
  // Runs on the server's connection threads, perhaps several at once. It only reads the two
  // pictures, so it needs no lock. They are declared before the server, whose destructor joins
  // those threads, and so outlive every call.
  vntest::LocalHttpServer server([&](const vntest::LocalHttpServer::Request& r) {
    if (r.target == "/14/14000/6000.png") return vntest::LocalHttpServer::Respond(200, png);
    if (r.target == "/14/14000/6001.png") return vntest::LocalHttpServer::Respond(200, "");
    // Larger than a tile: a tile without data, kept out of the cache.
    if (r.target == "/14/14001/6000.png") return vntest::LocalHttpServer::Respond(200, wide);
    return vntest::LocalHttpServer::Respond(404, "not here");
  });
  // The port stays 0 when the server could not set up its socket.
  ASSERT_GT(server.Port(), 0);
  LoopbackTileSource m(TILE_SOURCE_GSI, dir.Path() + "c", server.Port());
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[14], TileRect(14000, 6000, 14002, 6002, 14)));
  EXPECT_EQ(m.FetchViewTiles(), 1);
  EXPECT_EQ(server.Requests().size(), 4u);
  ASSERT_NE(m.FindTile(14000, 6000), nullptr);
  EXPECT_FALSE(m.FindTile(14000, 6000)->noData);
  EXPECT_EQ(m.FindTile(14000, 6000)->GetDib().GetPixelColor(3, 3), RGB(10, 20, 30));
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "c/14/14000/6000.png"), png);
  // Three different ways to end without data; none of them may leave a file in the cache.
  for (auto [x, y] : {std::pair{14000, 6001}, std::pair{14001, 6000}, std::pair{14001, 6001}}) {
    ASSERT_NE(m.FindTile(x, y), nullptr);
    EXPECT_TRUE(m.FindTile(x, y)->noData);
    EXPECT_FALSE(FileExists(dir.Path() + "c/14/" + std::to_string(x) + "/" + std::to_string(y) + ".png"));
  }

  // Nothing listens: the box waits for the end of the paint, and no tile is made.
  LoopbackTileSource closed(TILE_SOURCE_GSI, dir.Path() + "d", vntest::LocalHttpServer::ClosedPort());
  std::vector<std::string> posted;
  auto poster = vntest::ScopedSet(SetTileMessagePoster, [&](const std::string& t) { posted.push_back(t); });
  ASSERT_TRUE(closed.SetView(closed.GetScaleTable()[14], TileRect(14000, 6000, 14002, 6002, 14)));
  EXPECT_EQ(closed.FetchViewTiles(), TILE_FETCH_OFFLINE);
  EXPECT_EQ(posted, std::vector<std::string>{vntest::Sj("インターネットに接続できません。")});
  // Here the very first tile fails, so unlike the case with one good reply before the failure,
  // nothing is left in memory.
  EXPECT_EQ(closed.GetTileCount(), 0u);
}

TEST(TileCacheFile, PathsStayInsideTheCacheFolder) {
  struct Case {
    const char* folder;
    const char* path;
    bool inside;
  };
  // The path must start with the folder, have no "." or ".." as a component, and end in a file
  // name. Only whole components count, so "..x" is an ordinary name.
  const Case cases[] = {
      {"/c/", "/c/std/14/1/2.png", true},
      {"", "/c/std/14/1/2.png", true},
      {"/c/", "/d/std/14/1/2.png", false},
      {"/c/", "/c/../etc/14/1/2.png", false},
      {"/c/", "/c/std/./1/2.png", false},
      {"/c/", "/c/std/..", false},
      {"/c/", "/c/std/", false},
      {"/c/", "", false},
      {"/c/", "/c/..x/1/2.png", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTilePathInside(c.folder, c.path), c.inside) << c.folder << " " << c.path;
}

TEST(TileFetch, ATileWhosePathLeavesTheCacheIsNotWritten) {
  vntest::TempDir dir;
  class Escaping : public TestTileSource {
   public:
    using TestTileSource::TestTileSource;
    // With the folder "cache/" this resolves to escaped.png beside the cache folder, which is
    // where the test looks for a stray file.
    std::string getCachePath(int, int, int) override { return GetCacheFolder() + "../escaped.png"; }
  };
  Escaping m(TILE_SOURCE_GSI, dir.Path() + "cache");
  m.SetView(m.GetScaleTable()[14], TileRect(14000, 6000, 14001, 6001, 14));
  const std::string png = PngBytes(dir, 8, {RGB(1, 2, 3)});
  // The picture itself is valid, so the error can only come from the path. The tile is not kept in
  // memory either, as the count below shows.
  EXPECT_EQ(m.StoreTile(14000, 6000, reinterpret_cast<const std::uint8_t*>(png.data()), png.size()), FR_CANNOT_OPEN);
  EXPECT_FALSE(FileExists(dir.Path() + "escaped.png"));
  EXPECT_EQ(m.GetTileCount(), 0u);
}
