// Hill shading of the elevation tiles of one 2048 x 2048 view: 64 tiles of 256 x 256 decoded pictures are
// unpacked, tied to their neighbours, given slope angles, classed and painted in the tint, as the tile
// source does before it draws. The heights are generated hills. Besides the benchmark:
//   --export <base>  writes the same heights (metres, float32) as an EHdr grid <base>.bil / .hdr, which
//                    bench/tile-shade-vs-gdaldem turns into a GeoTIFF for gdaldem hillshade;
//   --once <base>    reads those heights back, shades the view once and ends, for a whole-process time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "elevation/DemShade.h"
#include "elevation/Shader.h"
#include "styling/DemTintStyle.h"
#include "tiles/DemAutoRank.h"

namespace {

constexpr int kTiles = 8;
constexpr int kShadeSide = Shader::kSide;
constexpr int kView = kTiles * kShadeSide;
// Zoom 14 near Mount Fuji: tile (14500, 6480) at the north-west corner.
constexpr int kShadeFirstX = 14500;
constexpr int kShadeFirstY = 6480;
constexpr double kTileDegrees = 360.0 / 16384.0;

double HeightAt(int x, int y) {
  return 900.0 + 800.0 * std::sin(x / 173.0) * std::cos(y / 211.0) + 250.0 * std::sin((x + y) / 37.0) +
         40.0 * std::cos((3 * x - y) / 11.0);
}

// Heights of the view in metres from an exported grid; empty when it cannot be read.
std::vector<float> ReadExported(const std::string& base) {
  std::vector<float> h(static_cast<std::size_t>(kView) * kView);
  std::FILE* f = std::fopen((base + ".bil").c_str(), "rb");
  if (!f) return {};
  const bool ok = std::fread(h.data(), sizeof(float), h.size(), f) == h.size();
  std::fclose(f);
  return ok ? h : std::vector<float>();
}

std::vector<float>& Source() {
  static std::vector<float> heights;
  return heights;
}

// The decoded pictures of the tiles, row by row of tiles from the north-west: from the exported grid when
// one was read, else generated.
const std::vector<std::vector<std::uint8_t>>& Pictures() {
  static const std::vector<std::vector<std::uint8_t>> pictures = [] {
    std::vector<std::vector<std::uint8_t>> out(kTiles * kTiles);
    for (int ty = 0; ty < kTiles; ++ty) {
      for (int tx = 0; tx < kTiles; ++tx) {
        std::vector<std::uint8_t>& p = out[static_cast<std::size_t>(ty) * kTiles + tx];
        p.resize(static_cast<std::size_t>(Shader::kRowBytes) * kShadeSide);
        for (int r = 0; r < kShadeSide; ++r) {
          std::uint8_t* row = p.data() + static_cast<std::size_t>(kShadeSide - 1 - r) * Shader::kRowBytes;
          for (int c = 0; c < kShadeSide; ++c) {
            const int x = tx * kShadeSide + c, y = ty * kShadeSide + r;
            const double metres = Source().empty() ? HeightAt(x, y) : Source()[static_cast<std::size_t>(y) * kView + x];
            const auto code = static_cast<std::uint32_t>(std::lround(metres * 100.0));
            row[3 * c] = static_cast<std::uint8_t>(code);
            row[3 * c + 1] = static_cast<std::uint8_t>(code >> 8);
            row[3 * c + 2] = static_cast<std::uint8_t>(code >> 16);
          }
        }
      }
    }
    return out;
  }();
  return pictures;
}

// One pass of the tile source over the view; returns a byte of the result.
int ShadeView(std::vector<std::vector<std::uint8_t>>& out) {
  const auto& pictures = Pictures();
  std::map<std::pair<int, int>, std::unique_ptr<Shader>> shaders;
  for (int ty = 0; ty < kTiles; ++ty) {
    for (int tx = 0; tx < kTiles; ++tx) {
      const GeoRect b{139.0 + tx * kTileDegrees, 35.0 - (ty + 1) * kTileDegrees, 139.0 + (tx + 1) * kTileDegrees,
                      35.0 - ty * kTileDegrees};
      auto s = std::make_unique<Shader>(false, b, kShadeFirstX + tx, kShadeFirstY + ty);
      s->UnpackHeights(pictures[static_cast<std::size_t>(ty) * kTiles + tx].data());
      shaders[{kShadeFirstX + tx, kShadeFirstY + ty}] = std::move(s);
    }
  }
  const auto find = [&shaders](int x, int y) -> Shader* {
    const auto it = shaders.find({x, y});
    return it == shaders.end() ? nullptr : it->second.get();
  };
  DemTintStyle tint(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  for (auto& [key, s] : shaders) s->FillEdgesFromNeighbours(find);
  for (auto& [key, s] : shaders) s->ComputeShadeAngles(tint);
  DemHeightHistogram histogram;
  for (auto& [key, s] : shaders) {
    int bin = 0;
    for (const std::int32_t code : s->Codes()) {
      if (code != Shader::kNoDataCode) histogram.Add(Shader::SignedHeight(code), bin);
    }
  }
  ClassifyDemHeights(histogram, tint.tileClassCount, tint);
  const DemTintPainter painter(tint, DemValueRules{true, false, -10000});
  out.resize(shaders.size());
  std::size_t i = 0;
  for (auto& [key, s] : shaders) {
    out[i].resize(static_cast<std::size_t>(Shader::kRowBytes) * kShadeSide);
    s->Paint(tint, painter, out[i].data());
    ++i;
  }
  return out[0][1000];
}

void BM_TileShadeView(benchmark::State& state) {
  Pictures();
  std::vector<std::vector<std::uint8_t>> out;
  for (auto _ : state) benchmark::DoNotOptimize(ShadeView(out));
  state.SetItemsProcessed(state.iterations() * kView * kView);
}
BENCHMARK(BM_TileShadeView)->Unit(benchmark::kMillisecond);

bool Export(const std::string& base) {
  std::FILE* f = std::fopen((base + ".bil").c_str(), "wb");
  if (!f) return false;
  std::vector<float> row(kView);
  for (int y = 0; y < kView; ++y) {
    for (int x = 0; x < kView; ++x) row[static_cast<std::size_t>(x)] = static_cast<float>(std::lround(HeightAt(x, y) * 100.0) / 100.0);
    std::fwrite(row.data(), sizeof(float), row.size(), f);
  }
  std::fclose(f);
  f = std::fopen((base + ".hdr").c_str(), "w");
  if (!f) return false;
  const double cell = kTileDegrees / kShadeSide;
  std::fprintf(f,
               "BYTEORDER I\nLAYOUT BIL\nNROWS %d\nNCOLS %d\nNBANDS 1\nNBITS 32\nPIXELTYPE FLOAT\n"
               "ULXMAP %.12f\nULYMAP %.12f\nXDIM %.12f\nYDIM %.12f\n",
               kView, kView, 139.0 + cell / 2, 35.0 - cell / 2, cell, cell);
  std::fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--export") == 0) return Export(argv[2]) ? 0 : 1;
  if (argc >= 3 && std::strcmp(argv[1], "--once") == 0) {
    Source() = ReadExported(argv[2]);
    if (Source().empty()) return 1;
    std::vector<std::vector<std::uint8_t>> out;
    return ShadeView(out) >= 0 ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
