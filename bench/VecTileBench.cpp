// The shooting-period tiles of a 1:500,000 view of 3840 x 2160 pixels (32 x 18 = 576 zoom-11 tiles) read
// from the disk cache and drawn, against GDAL reading the same GeoJSON files (`ogrinfo -al -so` over each,
// whole processes).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchQtMain.h"
#include "geodesy/TileMath.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/files/FileSys.h"
#include "tiles/TileCache.h"
#include "tiles/VecTileManager.h"

namespace {

constexpr int kVecBenchX = 1810, kVecBenchY = 800, kVecBenchCols = 32, kVecBenchRows = 18;

// 16 polygons of 64 vertices a tile, each with a colour and a period, as the agency's tiles carry.
std::string VecBenchTile(int x, int y) {
  // Tile rows count southward, so the north edge comes from y and the south edge from y + 1.
  const double w = TileXToLon(x, 11), e = TileXToLon(x + 1, 11), n = TileYToLat(y, 11), s = TileYToLat(y + 1, 11);
  std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
  char buf[128];
  for (int k = 0; k < 16; ++k) {
    // Centres lie on a 4 x 4 grid, k % 4 counting eastward and k / 4 northward: k = 5 sits 0.375
    // of the way across and up. The radius of 0.12 stays under half a grid step, 0.125, so the
    // polygons neither touch one another nor reach the tile edge.
    const double cx = w + (e - w) * (0.125 + 0.25 * (k % 4)), cy = s + (n - s) * (0.125 + 0.25 * (k / 4));
    const double rx = (e - w) * 0.12, ry = (n - s) * 0.12;
    out += k ? "," : "";
    std::snprintf(buf, sizeof buf, "{\"type\":\"Feature\",\"properties\":{\"_fillColor\":\"#%02X8000\",", k * 15);
    out += buf;
    out += "\"撮影年月\":\"2019年6月\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[";
    // Writes 65 positions for 64 distinct vertices: v % 64 gives the last one the first one's
    // angle, so the ring closes exactly, as GeoJSON requires.
    for (int v = 0; v <= 64; ++v) {
      const double a = 2 * M_PI * (v % 64) / 64;
      std::snprintf(buf, sizeof buf, "%s[%.7f,%.7f]", v ? "," : "", cx + rx * std::cos(a), cy + ry * std::sin(a));
      out += buf;
    }
    out += "]]}}";
  }
  return out + "]}";
}

// The tiles are written on the first call and the outcome is kept for the process, so both
// benchmarks read the same files. An empty string means that a write failed; check for it before
// using the folder.
const std::string& VecBenchFolder() {
  static const std::string folder = [] {
    const std::string root = vn::PrivateTempFolder() + "vecbench/";
    for (int i = 0; i < kVecBenchCols; ++i) {
      for (int j = 0; j < kVecBenchRows; ++j) {
        const int x = kVecBenchX + i, y = kVecBenchY + j;
        const std::string path =
            root + "seamlessphoto_spec/11/" + std::to_string(x) + "/" + std::to_string(y) + ".geojson";
        const std::string text = VecBenchTile(x, y);
        if (WriteTileFile(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) != FR_SUCCESS) {
          return std::string();
        }
      }
    }
    return root;
  }();
  return folder;
}

void BM_VecTilesReadAndDraw(benchmark::State& state) {
  if (VecBenchFolder().empty()) return state.SkipWithError("cannot write the tiles");
  const double west = TileXToLon(kVecBenchX, 11), east = TileXToLon(kVecBenchX + kVecBenchCols, 11);
  const double north = TileYToLat(kVecBenchY, 11), south = TileYToLat(kVecBenchY + kVecBenchRows, 11);
  VcTransform t;
  // Scales are pixels per degree: 32 tiles span 5.625 degrees, so sx is about 682.7. The offsets
  // put the west edge and, with y growing downward, the north edge at pixel 0.
  t.sx = 3840 / (east - west);
  t.sy = 2160 / (north - south);
  t.ox = -west * t.sx;
  t.oy = north * t.sy;
  t.scaleDenominator = 500000;
  const RECT client{0, 0, 3840, 2160};
  CBitmap bitmap;
  bitmap.CreateColor(3840, 2160);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  for (auto _ : state) {
    VecTileManager m(0);
    m.enabled = 1;
    m.offline = 1;
    m.cacheFolder = VecBenchFolder();
    // Drawing fewer than all 576 tiles is an error too, so a short time cannot come from tiles
    // left out.
    if (!m.Draw(&dc, t, client, client) || m.GetTileCount() != kVecBenchCols * kVecBenchRows) {
      state.SkipWithError("not drawn");
    }
  }
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  state.SetItemsProcessed(state.iterations() * kVecBenchCols * kVecBenchRows);
}
BENCHMARK(BM_VecTilesReadAndDraw)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VecTilesOgrInfo(benchmark::State& state) {
  if (VecBenchFolder().empty()) return state.SkipWithError("cannot write the tiles");
  if (std::system("command -v ogrinfo >/dev/null 2>&1") != 0) return state.SkipWithError("no ogrinfo");
  // The wildcards follow the x/y.geojson layout written by VecBenchFolder. The first ogrinfo that
  // fails ends the shell with status 1, which the loop below reports.
  const std::string command = "for f in " + VecBenchFolder() +
                              "seamlessphoto_spec/11/*/*.geojson; do ogrinfo -al -so \"$f\" >/dev/null || exit 1; done";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("ogrinfo failed");
  }
  state.SetItemsProcessed(state.iterations() * kVecBenchCols * kVecBenchRows);
}
BENCHMARK(BM_VecTilesOgrInfo)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
