// The automatic tint classes of a full 30 x 20 view of 256 x 256 elevation tiles: every height of the
// 600 tiles counted into the histogram, then split into ten classes. The tiles are generated hills and
// valleys with some sea, handed to the manager by an in-memory downloader.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "BenchQtMain.h"
#include "geodesy/TileMath.h"
#include "picture/Dib.h"
#include "picture/PngCodec.h"
#include "platform/files/FileSys.h"
#include "styling/DemTintStyle.h"
#include "tiles/DemAutoRank.h"
#include "tiles/GsimapManager.h"
#include "util/FileBytes.h"

namespace {

constexpr int kDemZoom = 12;
constexpr int kFirstX = 3620;
constexpr int kFirstY = 1600;
constexpr int kCols = 30;
constexpr int kRows = 20;
constexpr int kDistinctTiles = 24;

// Heights in 0.01 m from -50 m to about 2,500 m; the lowest corner is sea (no data).
std::string MakeElevationPng(int seed) {
  CDib dib;
  DibHeader h;
  h.width = h.height = 256;
  h.bitCount = 24;
  dib.Attach(256, 256, 24, CDib::AllocateBlock(static_cast<std::size_t>(CDib::CalcPackedSize(h))));
  for (int y = 0; y < 256; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < 256; ++x) {
      const double hill = std::sin((x + seed * 31) / 40.0) * std::cos((y + seed * 17) / 55.0);
      const int cm = static_cast<int>((hill + 1.0) * 125000.0 + seed * 997) - 5000;
      const std::uint32_t v = x + y < 40 ? 0x800000u : static_cast<std::uint32_t>(cm) & 0xFFFFFFu;
      row[3 * x] = static_cast<std::uint8_t>(v);
      row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
  const std::string path = vn::MakeTempFile("dem", ".png");
  WritePngFile(dib, path.c_str(), 6);
  std::string bytes;
  ReadWholeFile(path.c_str(), bytes);
  vn::DeleteFile(path.c_str());
  return bytes;
}

// A DEM10B manager with the whole grid in view.
bool LoadView(GsimapManager& m, benchmark::State& state) {
  std::vector<std::string> tiles;
  for (int i = 0; i < kDistinctTiles; ++i) tiles.push_back(MakeElevationPng(i));
  m.SetCaching(false);
  m.SetFetcher([&tiles](const std::vector<std::string>& urls, std::size_t, std::vector<TileBody>& out) {
    for (std::size_t i = 0; i < urls.size(); ++i) out.push_back(TileBody{1, tiles[i % tiles.size()]});
  });
  const GeoRect view{TileXToLon(kFirstX, kDemZoom) + 1e-9, TileYToLat(kFirstY + kRows, kDemZoom),
                     TileXToLon(kFirstX + kCols, kDemZoom), TileYToLat(kFirstY, kDemZoom) - 1e-9};
  if (!m.SetView(m.GetScaleTable()[kDemZoom], view) || m.FetchViewTiles() != 1 ||
      m.GetTileCount() != static_cast<std::size_t>(kCols * kRows)) {
    state.SkipWithError("the view's tiles were not made");
    return false;
  }
  return true;
}

void BM_DemAutoRankView(benchmark::State& state) {
  GsimapManager m(40);
  if (!LoadView(m, state)) return;
  for (auto _ : state) {
    m.makeAutoDemRank();
    benchmark::DoNotOptimize(m.GetTintStyle()->boundaries);
  }
  if (m.GetTintStyle()->count != 10) state.SkipWithError("not ten classes");
  state.counters["heights"] = benchmark::Counter(256.0 * 256.0 * kCols * kRows, benchmark::Counter::kIsIterationInvariantRate);
}

// The split alone, from a histogram already counted.
void BM_DemClassifyHistogram(benchmark::State& state) {
  DemHeightHistogram histogram;
  int bin = 0;
  for (int i = 0; i < 4000000; ++i) histogram.Add((i * 7919) % 300000 - 5000, bin);
  DemTintStyle tint(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  for (auto _ : state) {
    ClassifyDemHeights(histogram, 10, tint);
    benchmark::DoNotOptimize(tint.boundaries);
  }
}

}  // namespace

BENCHMARK(BM_DemAutoRankView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemClassifyHistogram)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }
