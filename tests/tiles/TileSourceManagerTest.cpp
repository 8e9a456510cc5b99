/*
 * Tests the raster tile sources without a network: the cache path and URL a manager forms, the
 * zoom and rows it picks, its titles, the automatic height classes of elevation tiles, and the
 * scale and area limits for drawing. The fetching tests follow one path: a fetcher is installed,
 * SetView turns a scale denominator and a rectangle into a zoom and a grid, and FetchViewTiles
 * hands the URLs to the fetcher, whose bodies become tiles. Tile hosts, the OpenStreetMap server
 * letter, the message poster and the message boxes live outside the managers, so tests that rely
 * on them set them before the first call.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "tiles/TileSetRecord.h"
#include "geodesy/TileMath.h"
#include "picture/PngCodec.h"
#include "platform/files/FileSys.h"
#include "styling/DemTintStyle.h"
#include "tiles/DemAutoRank.h"
#include "tiles/GsimapManager.h"
#include "tiles/ImgAuto.h"
#include "tiles/KjmapManager.h"
#include "tiles/OsmManager.h"
#include "tiles/TileCoverage.h"
#include "tiles/TileHosts.h"
#include "util/ColorSpace.h"

namespace {

// Tiles x0..x1-1 and y0..y1-1 (rows from the north) with the west and north edges a hair inside.
GeoRect SourceTileRect(int x0, int y0, int x1, int y1, int zoom) {
  // Row numbers grow southward, so y1 gives the south edge and y0 the north one. The shift of 1e-9
  // degrees keeps rounding in the tile-to-degree conversion from putting the west or north edge
  // into the neighbouring tile, which would add a column or row to the grids the tests count.
  return GeoRect{TileXToLon(x0, zoom) + 1e-9, TileYToLat(y1, zoom), TileXToLon(x1, zoom), TileYToLat(y0, zoom) - 1e-9};
}

// Records the URLs asked and answers each with `reply` (default: a 404).
struct UrlRecorder {
  // Grows over successive batches, and over all managers that share the recorder, so an index
  // counts from the first URL asked of this recorder.
  std::vector<std::string> urls;
  TileBody reply{0, {}};
  // The lambda holds `this`, so the recorder must outlive the fetches and stay at its address. It
  // reads `reply` at the moment of the fetch, so a new reply also changes what an already
  // installed fetcher answers. One body goes out for each URL, in the order asked.
  TileBatchFetcher Fetcher() {
    return [this](const std::vector<std::string>& asked, std::size_t, std::vector<TileBody>& out) {
      for (const std::string& u : asked) {
        urls.push_back(u);
        out.push_back(reply);
      }
    };
  }
};

// Stands for "no height" in the band lists. It needs its own test before encoding: INT_MIN masked
// to 24 bits is 0, which would read as a height of 0 m.
constexpr int kSea = INT_MIN;

// An elevation tile of `size` pixels: the heights (0.01 m, kSea for none) in horizontal bands.
std::string ElevationPng(const vntest::TempDir& dir, int size, const std::vector<int>& bands) {
  CDib dib;
  EXPECT_TRUE(vntest::AllocDib(dib, size, size, 24));
  for (int y = 0; y < size; ++y) {
    // Integer division shares the rows evenly among the bands from the top. With 16 rows and 4
    // bands, rows 0-3 take band 0 and row 15 takes 15 * 4 / 16 = 3.
    const int h = bands[static_cast<std::size_t>(y) * bands.size() / static_cast<std::size_t>(size)];
    // Heights are stored as 24-bit two's complement, so -500 (-5 m) becomes 0xFFFE0C. 0x800000 is
    // the one value kept for "no height".
    const std::uint32_t v = h == kSea ? 0x800000u : static_cast<std::uint32_t>(h) & 0xFFFFFFu;
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < size; ++x) {
      // A 24-bit DIB stores blue, green, red, so the low byte goes to blue and the high byte to
      // red. The height 1234 is 0x0004D2: blue 0xD2, green 0x04, red 0.
      row[3 * x] = static_cast<std::uint8_t>(v);
      row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
  const std::string path = dir.Path() + "dem-source.png";
  // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and so compiles
  // only in a void function.
  EXPECT_EQ(WritePngFile(dib, path.c_str(), 1), FR_SUCCESS);
  const std::string bytes = vntest::ReadFileBytes(path);
  // The name is the same for each call, and the bytes are already held in memory, so the file is
  // removed to leave nothing for the next call to pick up.
  vn::DeleteFile(path.c_str());
  return bytes;
}

// A DEM10B manager holding the given tiles in view, side by side along one row of zoom 12.
void LoadDemTiles(GsimapManager& m, const std::vector<std::string>& pngs) {
  const int z = 12;
  const int x0 = 3637;
  const int y0 = 1612;
  std::vector<std::string> bodies = pngs;
  // Bodies are matched to URLs by position, so the first PNG belongs to the westernmost tile. The
  // outcome 1 marks the body as received.
  m.SetFetcher([&bodies](const std::vector<std::string>& urls, std::size_t, std::vector<TileBody>& out) {
    for (std::size_t i = 0; i < urls.size(); ++i) out.push_back(TileBody{1, i < bodies.size() ? bodies[i] : ""});
  });
  m.SetCaching(false);
  // Taking the denominator from the manager's own scale table at index z makes SetView choose
  // exactly zoom z. The grid check after it guards the pairing of PNGs and tiles: one column more
  // or less would shift the bodies.
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], SourceTileRect(x0, y0, x0 + static_cast<int>(pngs.size()), y0 + 1, z)));
  ASSERT_EQ(m.GetGrid().cols, static_cast<int>(pngs.size()));
  ASSERT_EQ(m.FetchViewTiles(), 1);
}

}  // namespace

// Forms both strings for one tile (zoom 15, x 29100, y 12903) from each kind of source, so the
// differences between the rows come from the source alone: folder, extension, host, scheme and
// axis order.
TEST(TileSourcePaths, CachePathAndUrlPerSource) {
  auto hosts = vntest::ScopedSet(SetTileHosts, TileHosts{"gsi.test", "osm.test", "kj.test", "lumo.test"});
  // The server letter is shared by the OpenStreetMap managers and moves on as URLs are formed. The
  // reset makes it "a" here, whatever tests ran before; the loop forms just one such URL.
  OsmManager::ResetSubdomain();
  GsimapManager photo(0);
  photo.SetCacheFolder("/c");
  GsimapManager stdmap(1);
  // The folder is given with a closing slash here and without one above. Both must lead to a
  // single slash in the path.
  stdmap.SetCacheFolder("/c/");
  GsimapManager dem(43);
  dem.SetCacheFolder("/c");
  OsmManager osm(0, TILE_SOURCE_OSM);
  osm.SetCacheFolder("/o");
  OsmManager lumo(3, TILE_SOURCE_LUMO50);
  lumo.SetCacheFolder("/l");
  OsmManager local(0, TILE_SOURCE_LOCAL);
  local.SetCacheFolder("/tiles/mine");
  local.SetImageType(TILE_IMAGE_PNG);
  OsmManager url(0, TILE_SOURCE_URL);
  url.SetCacheFolder("/u");
  url.SetUrlTemplate("https://t.test/base");
  OsmManager urlYx(1, TILE_SOURCE_URL);
  urlYx.SetCacheFolder("/u");
  urlYx.SetUrlTemplate("https://t.test/base");
  urlYx.SetImageType(TILE_IMAGE_PNG);
  // Order 1 swaps x and y in the URL only. The expected URL ends in 12903/29100, while the cache
  // path keeps 29100/12903, so the layout on disk does not depend on the server's.
  urlYx.SetAxisOrder(1);
  KjmapManager kj(0);

  struct Case {
    RasManager* m;
    const char* path;
    const char* url;
  } cases[] = {
      {&photo, "/c/seamlessphoto/15/29100/12903.jpg", "https://gsi.test/xyz/seamlessphoto/15/29100/12903.jpg"},
      {&stdmap, "/c/std/15/29100/12903.png", "https://gsi.test/xyz/std/15/29100/12903.png"},
      {&dem, "/c/dem5c_png/15/29100/12903.png", "https://gsi.test/xyz/dem5c_png/15/29100/12903.png"},
      {&osm, "/o/standard/15/29100/12903.png", "https://a.osm.test/15/29100/12903.png"},
      {&lumo, "/l/gn/15/29100/12903.png", "http://lumo.test/orv500k/WM_GN/tiles/15/29100/12903.png"},
      {&local, "/tiles/mine/15/29100/12903.png", ""},
      {&url, "/u/15/29100/12903.jpg", "https://t.test/base/15/29100/12903.jpg"},
      {&urlYx, "/u/15/29100/12903.png", "https://t.test/base/15/12903/29100.png"},
      {&kj, "", "https://kj.test/kjmapw/kjtilemap/tokyo50/2man/15/29100/12903.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.m->getCachePath(15, 29100, 12903), c.path);
    EXPECT_EQ(c.m->getUrl(15, 29100, 12903), c.url);
  }
}

// A source that lacks a host or a layer id must answer with empty strings rather than a half-built
// path or URL. The defaults are checked first, because the rest of the test relies on lumo50 being
// the empty one.
TEST(TileSourcePaths, SourcesWithoutADefinitionFormNoPath) {
  auto hosts = vntest::ScopedSet(SetTileHosts, TileHosts{});
  EXPECT_TRUE(GetTileHosts().lumo50.empty());
  EXPECT_FALSE(GetTileHosts().gsi.empty());
  EXPECT_FALSE(GetTileHosts().osm.empty());
  EXPECT_FALSE(GetTileHosts().kjmap.empty());

  // The 1:500,000 images have no public server: no URL and nothing to draw until a host is set.
  OsmManager lumo(0, TILE_SOURCE_LUMO50);
  EXPECT_EQ(lumo.GetTitle(), "ORV500K");
  EXPECT_EQ(lumo.getUrl(10, 1, 1), "");
  EXPECT_FALSE(lumo.SetView(100000, GeoRect{139.0, 35.0, 139.5, 35.5}));

  GsimapManager user(20);
  user.SetCacheFolder("/c");
  EXPECT_EQ(user.getCachePath(10, 1, 1), "");
  EXPECT_EQ(user.getUrl(10, 1, 1), "");
  // The id is used as a folder name as well as a part of the URL. Dots, hyphens and underscores
  // are allowed, but separators, blanks, "?" and two dots in a row are refused, since they would
  // change the folder or the URL.
  EXPECT_TRUE(user.SetLayerId("my.layer-2_x"));
  EXPECT_EQ(user.getCachePath(10, 1, 1), "/c/my.layer-2_x/10/1/1.jpg");
  for (const char* bad : {"..", "a/b", "a..b", "a b", "a\\b", "ort?"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(user.SetLayerId(bad));
    // A refused id leaves the previous one in place instead of clearing it.
    EXPECT_EQ(user.GetLayerId(), "my.layer-2_x");
  }
  GsimapManager pale(2);
  pale.ClearDefinition();
  EXPECT_EQ(pale.GetTitle(), "");
  EXPECT_EQ(pale.GetLayerId(), "");
  EXPECT_EQ(pale.GetImageType(), TILE_IMAGE_UNKNOWN);
  EXPECT_EQ(pale.GetMinZoom(), 0);
  EXPECT_EQ(pale.GetMaxZoom(), 0);
}

// Samples the table at its edges: built-in sets up to 11, the user's sets at 12 and 39, and
// elevation sets from 40 on. Only the elevation sets carry a tint style.
TEST(TileSourcePaths, GsiTableEntries) {
  struct Case {
    int index;
    const char* title;
    const char* id;
    int type;
    int minZoom;
    int maxZoom;
  } cases[] = {
      {0, "地理院地図（シームレス空中写真）", "seamlessphoto", TILE_IMAGE_JPEG, 2, 18},
      {4, "地理院地図（簡易空中写真2004～）", "airphoto", TILE_IMAGE_PNG, 14, 18},
      {9, "地理院地図（空中写真1961-69）", "ort_old10", TILE_IMAGE_PNG, 10, 17},
      {11, "地理院地図（災害復興計画基図）", "fukkokizu", TILE_IMAGE_PNG, 18, 18},
      {12, "", "", TILE_IMAGE_UNKNOWN, 0, 0},
      {39, "", "", TILE_IMAGE_UNKNOWN, 0, 0},
      {40, "標高タイル（DEM10B）", "dem_png", TILE_IMAGE_PNG, 1, 14},
      {41, "標高タイル（DEM5A）", "dem5a_png", TILE_IMAGE_PNG, 1, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    GsimapManager m(c.index);
    EXPECT_EQ(m.GetTitle(), vntest::Sj(c.title));
    EXPECT_EQ(m.GetLayerId(), c.id);
    EXPECT_EQ(m.GetImageType(), c.type);
    EXPECT_EQ(m.GetSourceKind(), TILE_SOURCE_GSI);
    EXPECT_EQ(m.GetZoom(), 1);
    EXPECT_EQ(m.GetTileCapacity(), 600u);
    int lo = -1, hi = -1;
    m.GetZoomRange(lo, hi);
    // The zoom range of the user's sets is left unchecked here, although the table lists 0, 0 for
    // them; the block after the loop tests the range they are given.
    if (c.index < 12 || c.index >= 40) {
      EXPECT_EQ(lo, c.minZoom);
      EXPECT_EQ(hi, c.maxZoom);
    }
    EXPECT_EQ(m.GetTintStyle() != nullptr, c.index >= 40);
  }
  // The user's sets take the zoom range they were given.
  GsimapManager user(12);
  user.SetZoomRange(3, 9);
  int lo = 0, hi = 0;
  user.GetZoomRange(lo, hi);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 9);
}

// Seven requests are not needed to show the sharing: the first view takes a, b, c, the second
// manager a, b, and the first manager then gets c. With a letter of its own it would have got a.
TEST(TileSourceFetch, OpenStreetMapLettersRunOnAcrossViews) {
  auto hosts = vntest::ScopedSet(SetTileHosts, TileHosts{"gsi.test", "osm.test", "kj.test", ""});
  OsmManager::ResetSubdomain();
  UrlRecorder server;
  OsmManager m(0, TILE_SOURCE_OSM);
  m.SetCaching(false);
  m.SetFetcher(server.Fetcher());
  const int z = 12;
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], SourceTileRect(3637, 1612, 3640, 1613, z)));
  m.FetchViewTiles();
  ASSERT_EQ(server.urls.size(), 3u);
  EXPECT_EQ(server.urls[0], "https://a.osm.test/12/3637/1612.png");
  EXPECT_EQ(server.urls[1], "https://b.osm.test/12/3638/1612.png");
  EXPECT_EQ(server.urls[2], "https://c.osm.test/12/3639/1612.png");
  // A second manager shares the letter.
  OsmManager other(0, TILE_SOURCE_OSM);
  other.SetCaching(false);
  other.SetFetcher(server.Fetcher());
  ASSERT_TRUE(other.SetView(other.GetScaleTable()[z], SourceTileRect(3637, 1613, 3639, 1614, z)));
  other.FetchViewTiles();
  // Row 1614 has not been asked before, so the tile must be fetched and uses up one more letter.
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], SourceTileRect(3637, 1614, 3638, 1615, z)));
  m.FetchViewTiles();
  ASSERT_EQ(server.urls.size(), 6u);
  EXPECT_EQ(server.urls[3].substr(0, 10), "https://a.");
  EXPECT_EQ(server.urls[4].substr(0, 10), "https://b.");
  EXPECT_EQ(server.urls[5], "https://c.osm.test/12/3637/1614.png");
}

// Covers a source whose y numbers run northward, where the grid, the URLs and the placing of the
// tile must all use the same flipped row.
TEST(TileSourceFetch, HistoricalRowsCountFromTheSouth) {
  auto hosts = vntest::ScopedSet(SetTileHosts, TileHosts{"gsi.test", "osm.test", "kj.test", ""});
  UrlRecorder server;
  KjmapManager m(1);
  // The period comes from the constructor and the area from this call; area 0 with period 1 gives
  // the "tokyo50/00" part of the URLs below.
  ASSERT_TRUE(setKjmapManager(m, 0));
  m.SetFetcher(server.Fetcher());
  EXPECT_TRUE(m.IsOriginSouthWest());
  EXPECT_FALSE(m.IsCaching());
  const int z = 13;
  // Two rows by one column, rows 3000-3001 from the north.
  ASSERT_TRUE(m.SetView(m.GetScaleTable()[z], SourceTileRect(7276, 3000, 7277, 3002, z)));
  EXPECT_EQ(m.GetZoom(), z);
  // At zoom 13 the rows run from 0 to 8191, so row 3001 from the north is 8191 - 3001 = 5190 from
  // the south. It is the lower of the two rows and therefore the first in the grid; row 3000
  // becomes 5191.
  const int south = (1 << z) - 1 - 3001;
  EXPECT_EQ(m.GetGrid().firstY, south);
  EXPECT_EQ(m.GetGrid().rows, 2);
  m.FetchViewTiles();
  ASSERT_EQ(server.urls.size(), 2u);
  char expected[120];
  std::snprintf(expected, sizeof expected, "https://kj.test/kjmapw/kjtilemap/tokyo50/00/13/7276/%d.png", south);
  EXPECT_EQ(server.urls[0], expected);
  std::snprintf(expected, sizeof expected, "https://kj.test/kjmapw/kjtilemap/tokyo50/00/13/7276/%d.png", south + 1);
  EXPECT_EQ(server.urls[1], expected);

  // The tile is placed where its southern row lies, and is never written to a cache.
  server.reply = TileBody{1, ElevationPng(vntest::TempDir(), 8, {100})};
  KjmapManager n(1);
  setKjmapManager(n, 0);
  n.SetFetcher(server.Fetcher());
  ASSERT_TRUE(n.SetView(n.GetScaleTable()[z], SourceTileRect(7276, 3001, 7277, 3002, z)));
  n.FetchViewTiles();
  const ImgAuto* tile = n.FindTile(7276, south);
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(tile->noData);
  // The tile is looked up by its southern number, but its extent must be that of row 3001 from the
  // north. A missed flip would place it far away in latitude.
  EXPECT_NEAR(tile->GetExtent().ymax, TileYToLat(3001, z), 1e-9);
  EXPECT_NEAR(tile->GetExtent().ymin, TileYToLat(3002, z), 1e-9);
}

// The deepest zoom depends on area and period together: in area 7 periods 0 and 1 stop at 15 while
// period 2 reaches 16, so neither number alone decides it.
TEST(TileSourceZoom, HistoricalDeepestZoomByAreaAndPeriod) {
  struct Case {
    int area;
    int period;
    int maxZoom;
  } cases[] = {{0, 0, 16}, {4, 0, 15}, {4, 3, 15}, {3, 2, 15}, {7, 0, 15}, {7, 1, 15}, {7, 2, 16},
               {58, 1, 15}, {46, 0, 15}, {46, 1, 16}, {21, 0, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area << "/" << c.period);
    KjmapManager m(c.period);
    ASSERT_TRUE(setKjmapManager(m, c.area));
    // At the largest scales the deepest zoom is asked.
    ASSERT_TRUE(m.SetView(100, GeoRect{139.70, 35.60, 139.7001, 35.6001}));
    EXPECT_EQ(m.GetZoom(), c.maxZoom);
    // The shallowest is 8, whatever the scale.
    EXPECT_FALSE(m.SetView(m.GetScaleTable()[7], GeoRect{139.0, 35.0, 140.0, 36.0}));
    ASSERT_TRUE(m.SetView(m.GetScaleTable()[8], GeoRect{139.0, 35.0, 140.0, 36.0}));
    EXPECT_EQ(m.GetZoom(), 8);
  }
}

// Checks the whole table by its total and by the length of each area's first title, then samples
// rows where the texts do not follow a simple pattern.
TEST(TileSourceTitles, HistoricalTable) {
  int total = 0;
  for (int a = 0; a < kKjmapAreaCount; ++a) {
    const KjmapArea* t = GetKjmapTbl(a);
    ASSERT_NE(t, nullptr);
    total += t->count;
    EXPECT_LE(std::string(t->periods[0].title).size(), 43u);
  }
  EXPECT_EQ(total, 318);
  struct Case {
    int area;
    int period;
    const char* title;
    const char* label;
    const char* folder;
  } cases[] = {
      {0, 0, "今昔マップ（首都圏 1896-1909）", "1896-1909年", "2man"},
      {0, 1, "今昔マップ（首都圏 1917-24）", "1917-1924年", "00"},
      {0, 8, "今昔マップ（首都圏 1998-2005）", "1998-2005年", "07"},
      {21, 0, "今昔マップ（金沢・富山 1909-1910）", "1909-1910年", "2man"},
      {21, 2, "今昔マップ（金沢・富山 1968-69）", "1968-69年", "01"},
      {25, 5, "今昔マップ（浜松・豊橋 1988-1995）", "1988-1995年", "04"},
      {34, 3, "今昔マップ（徳島 1969-1970）", "1969-1970年", "02"},
      {44, 2, "今昔マップ（大分 1984-1986）", "1984-1986年", "02"},
      {44, 3, "今昔マップ（大分 1997-2001）", "1997-2001年", "03"},
      {47, 0, "今昔マップ（鹿児島 1902 [5万]）", "1902年[5万]", "5man"},
      {47, 1, "今昔マップ（鹿児島 1902 [2万]）", "1902年[2万]", "2man"},
      {47, 4, "今昔マップ（鹿児島 1982-83）", "1982-1983年", "02"},
      {58, 4, "今昔マップ（伊賀 1996-2001）", "1996-2001年", "04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const KjmapArea* t = GetKjmapTbl(c.area);
    // Stops the test before the next lines index the period.
    ASSERT_LT(c.period, t->count);
    EXPECT_EQ(t->periods[c.period].title, vntest::Sj(c.title));
    EXPECT_EQ(t->periods[c.period].label, vntest::Sj(c.label));
    EXPECT_EQ(std::string(t->periods[c.period].periodFolder), c.folder);
    KjmapManager m(c.period);
    ASSERT_TRUE(setKjmapManager(m, c.area));
    EXPECT_EQ(m.GetTitle(), vntest::Sj(c.title));
  }
  EXPECT_EQ(std::string(GetKjmapTbl(3)->periods[0].areaFolder), "tohoku_pacific_coast");
}

// The order of the calls matters, as the boxes are compared by position: two from GetKjmapTbl, one
// from setKjmapManager and one from getUrl.
TEST(TileSourceTitles, UnknownAreasWarnAndGiveNoUrl) {
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(GetKjmapTbl(59), nullptr);
  EXPECT_EQ(GetKjmapTbl(-1), nullptr);
  KjmapManager m(0);
  EXPECT_FALSE(setKjmapManager(m, 59));
  // The refused area is still remembered by the manager, which is why the fourth box names 59.
  EXPECT_EQ(m.getUrl(10, 1, 1), "");
  // A period beyond the area's periods gives no title and no URL, without reading past the table.
  KjmapManager late(9);
  EXPECT_FALSE(setKjmapManager(late, 3));
  EXPECT_EQ(late.GetTitle(), "");
  EXPECT_EQ(late.getUrl(10, 1, 1), "");
  // The manager with a period out of range adds no box, so the count stays at four.
  ASSERT_EQ(boxes.Boxes().size(), 4u);
  EXPECT_NE(boxes.Boxes()[0].text.find("GetKjmapTbl area=59"), std::string::npos);
  EXPECT_NE(boxes.Boxes()[1].text.find("GetKjmapTbl area=-1"), std::string::npos);
  EXPECT_NE(boxes.Boxes()[2].text.find("setKjmapManager 59"), std::string::npos);
  EXPECT_NE(boxes.Boxes()[3].text.find("getUrl 59"), std::string::npos);
}

// Each case turns bands of heights into tiles, classifies them and compares the boundaries. Tiles
// hold 0.01 m and boundaries 0.1 m, so 1234 becomes 123. N classes need N + 1 boundaries; tiles
// without a single height give no class.
TEST(TileDemRank, ClassesFromTheHeightsInView) {
  vntest::TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::vector<int>> tiles;  // bands of heights per tile, 0.01 m
    int requested;
    int classes;
    std::vector<int> boundaries;  // tenths of a metre, top down
  } cases[] = {
      {"all equal", {{1234}, {1234, 1234}}, 10, 1, {123, 123}},
      {"sea only", {{kSea}, {kSea}}, 10, 0, {}},
      {"sea and -100 m", {{kSea, -10000}, {0, kSea}}, 10, 1, {0, -1000}},
      {"four even bands", {{0, 1000}, {2000, 3000}}, 2, 2, {300, 200, 0}},
      {"two heights", {{0}, {500}}, 10, 1, {50, 0}},
      {"negative", {{-1500, 0}}, 10, 1, {0, -150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> pngs;
    for (const auto& bands : c.tiles) pngs.push_back(ElevationPng(dir, 16, bands));
    GsimapManager m(40);
    // The manager hands out its style as read-only, so a copy is changed and set back.
    DemTintStyle style = *m.GetTintStyle();
    style.tileClassCount = c.requested;
    m.SetTintStyle(style);
    LoadDemTiles(m, pngs);
    m.makeAutoDemRank();
    const DemTintStyle& t = *m.GetTintStyle();
    EXPECT_EQ(t.count, c.classes);
    for (std::size_t i = 0; i < c.boundaries.size(); ++i) EXPECT_EQ(t.boundaries[i], c.boundaries[i]) << i;
    // Classification must also refresh the HSV values kept beside the colours. With no class there
    // is no first colour to compare.
    if (c.classes > 0) {
      HsvTriple hsv{};
      RgbToHsv(hsv, t.colors[0]);
      EXPECT_DOUBLE_EQ(t.hsv[0][0], hsv.hue);
      EXPECT_DOUBLE_EQ(t.hsv[0][2], hsv.value);
    }
  }
}

TEST(TileDemRank, HeightsFromTheRangeOnly) {
  vntest::TempDir dir;
  GsimapManager m(41);
  DemTintStyle style = *m.GetTintStyle();
  style.minMaxOn = 1;
  style.minElev = 0;      // tenths of a metre
  style.maxElev = 1000;   // 100.0 m
  style.tileClassCount = 5;
  m.SetTintStyle(style);
  // The bands are -5, 20, 50 and 500 m in hundredths, while the limits above are in tenths: 0 to
  // 100 m. The two heights left make one class, though five are requested.
  LoadDemTiles(m, {ElevationPng(dir, 16, {-500, 2000, 5000, 50000})});
  m.makeAutoDemRank();
  // -5 m and 500 m are outside: 20 m and 50 m remain.
  EXPECT_EQ(m.GetTintStyle()->count, 1);
  EXPECT_EQ(m.GetTintStyle()->boundaries[0], 500);
  EXPECT_EQ(m.GetTintStyle()->boundaries[1], 200);
}

// Both tiles hold a height that is too large, yet one classification posts one message. It goes to
// the poster and not to a message box, so nothing interrupts the caller.
TEST(TileDemRank, HeightsAboveTheBinsWarnOncePerClassificationAfterThePaint) {
  vntest::TempDir dir;
  // Declared before the poster that refers to it, so it is destroyed after the poster is taken
  // down.
  std::vector<std::string> posted;
  auto poster = vntest::ScopedSet(SetTileMessagePoster, [&](const std::string& t) { posted.push_back(t); });
  vntest::ScopedMessageBoxes boxes;
  GsimapManager m(40);
  const std::string high = ElevationPng(dir, 16, {1000, 380000});
  LoadDemTiles(m, {high, high});
  m.makeAutoDemRank();
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(posted.size(), 1u);
  // Either tile may be the one reported, since the order in which the tiles are examined is not
  // part of the test.
  EXPECT_TRUE(posted[0] == "makeAutoDemRank() 12/3637/1612(40000)" ||
              posted[0] == "makeAutoDemRank() 12/3638/1612(40000)")
      << posted[0];
  // The 3,800 m heights are left out: one class at 10 m.
  EXPECT_EQ(m.GetTintStyle()->count, 1);
  EXPECT_EQ(m.GetTintStyle()->boundaries[0], 100);
  m.makeAutoDemRank();
  EXPECT_EQ(posted.size(), 2u);
}

TEST(TileDemRank, DrawingClassifiesOnlyWithTintAndShading) {
  vntest::TempDir dir;
  GsimapManager m(40);
  LoadDemTiles(m, {ElevationPng(dir, 16, {0, 1000})});
  DemTintStyle style = *m.GetTintStyle();
  // The value 7 is a marker: the tile has two heights, so a classification would replace it with
  // 1. A count that stays 7 shows that none took place.
  style.count = 7;
  style.tileClassCount = 2;
  m.SetTintStyle(style);
  m.DrawDemTiles(nullptr, VcTransform{}, RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10});
  EXPECT_EQ(m.GetTintStyle()->count, 7);
  RasterDispSettings disp = m.GetDisplaySettings();
  // TileDemShade gives access to a setting inside the copy, so the copy must be set back to take
  // effect. Nothing else changes between the two draws.
  TileDemShade(disp) = 1;
  m.SetDisplaySettings(disp);
  m.DrawDemTiles(nullptr, VcTransform{}, RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10});
  EXPECT_EQ(m.GetTintStyle()->count, 1);
}

// PrepareTileView is asked with the limit as an argument, so the cases pair a denominator at the
// limit with one just beyond it. Coverage is tried with a view that ends at 110 degrees east.
TEST(TileSourceDraw, ScaleLimitsAndCoverage) {
  auto hosts = vntest::ScopedSet(SetTileHosts, TileHosts{"gsi.test", "osm.test", "kj.test", "lumo.test"});
  const GeoRect japan{139.0, 35.0, 140.0, 36.0};
  const GeoRect westOf120{100.0, 30.0, 110.0, 35.0};
  GsimapManager gsi(1);
  GsimapManager gsiMerc(1);
  gsiMerc.SetMercator(true);
  OsmManager local(0, TILE_SOURCE_LOCAL);
  OsmManager localMerc(0, TILE_SOURCE_LOCAL);
  localMerc.SetMercator(true);
  OsmManager lumo(0, TILE_SOURCE_LUMO50);
  KjmapManager kj(0);
  setKjmapManager(kj, 0);
  // Every zoom holds every scale, so that only the limit and the coverage decide.
  ZoomScaleTable far{};
  far.fill(2000000000);
  // The 1:500,000 and historical managers keep their own tables, because the cases at 1:25,000 and
  // 1:24,999 depend on where the deepest zoom ends.
  for (RasManager* m : std::initializer_list<RasManager*>{&gsi, &gsiMerc, &local, &localMerc}) m->SetScaleTable(far);
  struct Case {
    const char* name;
    RasManager* m;
    double denominator;
    int maxDenominator;
    GeoRect view;
    bool draws;
  } cases[] = {
      {"GSI degrees at its limit", &gsi, 20000000, 20000000, japan, true},
      {"GSI degrees beyond its limit", &gsi, 20000001, 20000000, japan, false},
      {"GSI Web Mercator at its limit", &gsiMerc, 1000000000, 1000000000, japan, true},
      {"GSI Web Mercator", &gsiMerc, 20000001, 1000000000, japan, true},
      {"GSI Web Mercator beyond", &gsiMerc, 1000000001, 1000000000, japan, false},
      {"local folder degrees", &local, 1000000000, 1000000000, japan, true},
      {"local folder Web Mercator", &localMerc, 1000000000, 1000000000, japan, true},
      {"local folder beyond", &local, 1000000001, 1000000000, japan, false},
      {"GSI west of 120", &gsi, 50000, 20000000, westOf120, true},
      {"1:500,000 west of 120", &lumo, 50000, 20000000, westOf120, false},
      {"historical west of 120", &kj, 50000, 20000000, westOf120, false},
      {"1:500,000 in Japan", &lumo, 50000, 20000000, japan, true},
      {"historical in Japan", &kj, 50000, 20000000, japan, true},
      {"1:500,000 at 1:25,000", &lumo, 25000, 20000000, japan, true},
      {"1:500,000 below 1:25,000", &lumo, 24999, 20000000, japan, false},
      {"1:500,000 at 1:10,000", &lumo, 10000, 20000000, japan, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrepareTileView(*c.m, c.denominator, c.maxDenominator, c.view), c.draws);
  }
  // At 1:25,000 the images come from zoom 12, the deepest they have.
  ASSERT_TRUE(PrepareTileView(lumo, 25000, 20000000, japan));
  EXPECT_EQ(lumo.GetZoom(), 12);
}
