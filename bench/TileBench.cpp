// A full 30 x 20 grid of 256 x 256 PNG tiles fetched from a server on the loopback address (never the
// internet), decoded and kept by the tile manager, read back from the disk cache offline, and drawn into a
// 1920 x 1080 view that shows the whole grid.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/support/LocalHttpServer.h"
#include "BenchQtMain.h"
#include "geodesy/TileMath.h"
#include "picture/Dib.h"
#include "picture/PngCodec.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/files/FileSys.h"
#include "tiles/ImgAuto.h"
#include "tiles/RasManager.h"
#include "util/FileBytes.h"

namespace {

// Zoom 14 has 16384 tiles each way, so columns 14500 to 14529 and rows 6400 to 6419 exist. The 600
// tiles share the 24 distinct pictures.
constexpr int kTileZoom = 14;
constexpr int kTileFirstX = 14500;
constexpr int kTileFirstY = 6400;
constexpr int kTileCols = 30;
constexpr int kTileRows = 20;
constexpr int kTileDistinct = 24;

// Map-like tiles: smooth gradients, a few hard edges, a little noise.
std::string MakeTilePng(int seed, const std::string& folder) {
  CDib dib;
  DibHeader h;
  h.width = h.height = 256;
  h.bitCount = 24;
  dib.Attach(256, 256, 24, CDib::AllocateBlock(static_cast<std::size_t>(CDib::CalcPackedSize(h))));
  std::uint32_t noise = 977u * static_cast<std::uint32_t>(seed + 1);
  for (int y = 0; y < 256; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < 256; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int n = static_cast<int>((noise >> 16) & 7);
      const bool road = (x + seed * 7) % 64 < 3 || (y + seed * 11) % 80 < 4;
      // The remainders hold each channel to 249 at most, so the cast to a byte never wraps.
      row[3 * x] = static_cast<std::uint8_t>(road ? 40 : 200 + (x / 16 + n) % 50);
      row[3 * x + 1] = static_cast<std::uint8_t>(road ? 40 : 210 + (y / 16 + seed) % 40);
      row[3 * x + 2] = static_cast<std::uint8_t>(road ? 220 : 190 + ((x + y) / 32 + n) % 60);
    }
  }
  // Every seed reuses this one name, so a tile must be read back and deleted before the next is
  // made. The folder has to end with a separator, since the name is simply appended.
  const std::string path = folder + "tile.png";
  WritePngFile(dib, path.c_str(), 6);
  std::string bytes;
  ReadWholeFile(path.c_str(), bytes);
  vn::DeleteFile(path.c_str());
  return bytes;
}

// Points the tile manager at the loopback server and at a cache folder of the benchmark's
// choosing. The folder is used as a plain prefix, which is why the callers end it with a slash.
class BenchTiles : public RasManager {
 public:
  BenchTiles(int port, const std::string& cache) : RasManager(0, TILE_SOURCE_URL), m_port(port) {
    SetCacheFolder(cache.c_str());
    SetZoomRange(2, 18);
    SetImageType(TILE_IMAGE_PNG);
  }
  std::string getCachePath(int zoom, int x, int y) override {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d/%d.png", zoom, x, y);
    return GetCacheFolder() + buf;
  }
  // The path must keep the zoom/x/y order that the handler in Fixture parses, or the server
  // answers 404 or with another tile.
  std::string getUrl(int zoom, int x, int y) override {
    char buf[96];
    std::snprintf(buf, sizeof buf, "http://127.0.0.1:%d/%d/%d/%d.png", m_port, zoom, x, y);
    return buf;
  }

 private:
  int m_port;
};

// The server's handler captures this and reads tiles, so the pictures are made before the server,
// and the member order destroys the server first. The object must stay where it was built, as the
// static in Shared does.
struct Fixture {
  std::string folder;
  std::vector<std::string> tiles;
  std::unique_ptr<vntest::LocalHttpServer> server;

  Fixture() {
    folder = vn::MakeTempFolder("tilebench");
    for (int i = 0; i < kTileDistinct; ++i) tiles.push_back(MakeTilePng(i, folder));
    server = std::make_unique<vntest::LocalHttpServer>([this](const vntest::LocalHttpServer::Request& r) {
      int z = 0, x = 0, y = 0;
      if (std::sscanf(r.target.c_str(), "/%d/%d/%d.png", &z, &x, &y) != 3) {
        return vntest::LocalHttpServer::Respond(404, "");
      }
      // Tile (14500, 6400) gives 455900, and modulo 24 that is picture 20. A step east adds 31,
      // which is 7 modulo 24, and a step south adds 1, so direct neighbours get different
      // pictures.
      return vntest::LocalHttpServer::Respond(200, tiles[static_cast<std::size_t>(x * 31 + y) % tiles.size()],
                                              "Content-Type: image/png\r\n");
    });
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// Tile rows count southwards, so the south edge comes from the row after the last. The west and
// north edges lie exactly on tile borders; the 1e-9 degrees move them inwards, so rounding does
// not add a column or row.
GeoRect GridView() {
  return GeoRect{TileXToLon(kTileFirstX, kTileZoom) + 1e-9, TileYToLat(kTileFirstY + kTileRows, kTileZoom), TileXToLon(kTileFirstX + kTileCols, kTileZoom),
                 TileYToLat(kTileFirstY, kTileZoom) - 1e-9};
}

// The benchmarks compare their tile counts with 600, which holds only for this exact grid. On
// false the caller must return without entering its timed loop.
bool PrepareView(BenchTiles& m, benchmark::State& state) {
  if (!m.SetView(m.GetScaleTable()[kTileZoom], GridView()) || m.GetGrid().cols != kTileCols || m.GetGrid().rows != kTileRows) {
    state.SkipWithError("the view does not make a 30 x 20 grid");
    return false;
  }
  return true;
}

// Download, decode and keep every tile of the grid (no disk cache).
void BM_TileFetchGrid(benchmark::State& state) {
  Fixture& f = Shared();
  BenchTiles m(f.server->Port(), f.folder + "unused/");
  m.SetCaching(false);
  if (!PrepareView(m, state)) return;
  for (auto _ : state) {
    // Dropping the kept tiles makes each pass fetch the grid again; the clearing itself is timed
    // too.
    m.ClearTiles();
    if (m.FetchViewTiles() != 1 || m.GetTileCount() != kTileCols * kTileRows) {
      state.SkipWithError("fetch failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kTileCols * kTileRows);
}

// The same, also writing every tile into the disk cache.
void BM_TileFetchGridCaching(benchmark::State& state) {
  Fixture& f = Shared();
  BenchTiles m(f.server->Port(), f.folder + "cache/");
  if (!PrepareView(m, state)) return;
  for (auto _ : state) {
    m.ClearTiles();
    if (m.FetchViewTiles() != 1 || m.GetTileCount() != kTileCols * kTileRows) {
      state.SkipWithError("fetch failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kTileCols * kTileRows);
}

// Offline: every tile of the grid read from the disk cache and decoded.
void BM_TileLoadGridOffline(benchmark::State& state) {
  Fixture& f = Shared();
  // This manager goes online once, untimed, to fill the folder that the offline one below reads.
  BenchTiles fill(f.server->Port(), f.folder + "offline/");
  if (!PrepareView(fill, state) || fill.FetchViewTiles() != 1) return;
  BenchTiles m(f.server->Port(), f.folder + "offline/");
  m.SetOffline(true);
  if (!PrepareView(m, state)) return;
  for (auto _ : state) {
    m.ClearTiles();
    m.FetchViewTiles();
    // A kept tile may be flagged noData, so the first tile's flag is tested beside the count. The
    // count comes first, so FindTile is dereferenced only with a full grid.
    if (m.GetTileCount() != kTileCols * kTileRows || m.FindTile(kTileFirstX, kTileFirstY)->noData) {
      state.SkipWithError("cache read failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kTileCols * kTileRows);
}

// The floor under the fetch and the offline read: the same 600 tile bodies decoded alone.
void BM_TileDecodeOnly(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    for (int i = 0; i < kTileCols * kTileRows; ++i) {
      CDib dib;
      // Over 600 tiles each of the 24 pictures is decoded 25 times.
      const std::string& png = f.tiles[static_cast<std::size_t>(i) % f.tiles.size()];
      if (ReadPngMemory(dib, reinterpret_cast<const std::uint8_t*>(png.data()), png.size()) != FR_SUCCESS) {
        state.SkipWithError("decode failed");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kTileCols * kTileRows);
}

// The fetched grid drawn into a 1920 x 1080 view showing all of it (each tile about 64 x 54 pixels).
void BM_TileDrawGrid(benchmark::State& state) {
  Fixture& f = Shared();
  BenchTiles m(f.server->Port(), f.folder + "unused/");
  m.SetCaching(false);
  if (!PrepareView(m, state) || m.FetchViewTiles() != 1) {
    state.SkipWithError("fetch failed");
    return;
  }
  RasterDispSettings s = m.GetDisplaySettings();
  s.drawBoundary = 0;
  s.stretchMode = static_cast<int>(state.range(0));
  m.SetDisplaySettings(s);
  const GeoRect v = GridView();
  // Pixels per degree, with the offsets putting the north-west corner at (0, 0). The 30 columns
  // span about 0.659 degrees, so sx is about 2913 and one column is 64 pixels wide.
  VcTransform t;
  t.sx = 1920.0 / (v.xmax - v.xmin);
  t.sy = 1080.0 / (v.ymax - v.ymin);
  t.ox = -t.sx * v.xmin;
  t.oy = t.sy * v.ymax;
  t.scaleDenominator = m.GetScaleTable()[kTileZoom];
  CBitmap bitmap;
  bitmap.CreateColor(1920, 1080);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  const RECT all{0, 0, 1920, 1080};
  for (auto _ : state) {
    m.DrawTiles(&dc, t, all, all);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTileCols * kTileRows);
}

}  // namespace

// Wall time is reported because time spent waiting for the server or the disk would not show in
// the CPU time of the benchmark thread.
BENCHMARK(BM_TileFetchGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TileFetchGridCaching)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TileLoadGridOffline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TileDecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
// Stretch modes: 3 fast, 4 quality.
BENCHMARK(BM_TileDrawGrid)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
