// Hill shading of the elevation tiles of one 2048 x 2048 view: 64 tiles of 256 x 256 decoded pictures are
// unpacked, tied to their neighbours, given slope angles, classed and painted in the tint, as the tile
// source does before it draws. The heights are generated hills. Besides the benchmark:
//   --export <base>  writes the same heights (metres, float32) as an EHdr grid <base>.bil / .hdr, which
//                    bench/tile-shade-vs-gdaldem turns into a GeoTIFF for gdaldem hillshade, and the 64
//                    decoded tile pictures as the tile source holds them, one after the other, <base>.tiles;
//   --once <base>    maps those pictures, shades the view once and ends, for a whole-process time. The
//                    program links only the libraries the shading needs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "elevation/DemShade.h"
#include "elevation/Shader.h"
#include "platform/files/LargeMemory.h"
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

constexpr std::size_t kPictureBytes = static_cast<std::size_t>(Shader::kRowBytes) * kShadeSide;

// The decoded pictures of the tiles, row by row of tiles from the north-west, generated.
std::vector<std::vector<std::uint8_t>> MakePictures() {
  std::vector<std::vector<std::uint8_t>> out(kTiles * kTiles);
  for (int ty = 0; ty < kTiles; ++ty) {
    for (int tx = 0; tx < kTiles; ++tx) {
      std::vector<std::uint8_t>& p = out[static_cast<std::size_t>(ty) * kTiles + tx];
      p.resize(kPictureBytes);
      for (int r = 0; r < kShadeSide; ++r) {
        std::uint8_t* row = p.data() + static_cast<std::size_t>(kShadeSide - 1 - r) * Shader::kRowBytes;
        for (int c = 0; c < kShadeSide; ++c) {
          const auto code = static_cast<std::uint32_t>(std::lround(HeightAt(tx * kShadeSide + c, ty * kShadeSide + r) * 100.0));
          row[3 * c] = static_cast<std::uint8_t>(code);
          row[3 * c + 1] = static_cast<std::uint8_t>(code >> 8);
          row[3 * c + 2] = static_cast<std::uint8_t>(code >> 16);
        }
      }
    }
  }
  return out;
}

// One pass of the tile source over the view; returns a byte of the result.
int ShadeView(const std::vector<const std::uint8_t*>& pictures, std::uint8_t* out) {
  std::map<std::pair<int, int>, std::unique_ptr<Shader>> shaders;
  for (int ty = 0; ty < kTiles; ++ty) {
    for (int tx = 0; tx < kTiles; ++tx) {
      const GeoRect b{139.0 + tx * kTileDegrees, 35.0 - (ty + 1) * kTileDegrees, 139.0 + (tx + 1) * kTileDegrees,
                      35.0 - ty * kTileDegrees};
      auto s = std::make_unique<Shader>(false, b, kShadeFirstX + tx, kShadeFirstY + ty);
      s->UnpackHeights(pictures[static_cast<std::size_t>(ty) * kTiles + tx]);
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
  std::size_t i = 0;
  for (auto& [key, s] : shaders) s->Paint(tint, painter, out + kPictureBytes * i++);
  return out[1000];
}

void BM_TileShadeView(benchmark::State& state) {
  const auto pictures = MakePictures();
  std::vector<const std::uint8_t*> in;
  for (const auto& p : pictures) in.push_back(p.data());
  std::vector<std::uint8_t> out(kPictureBytes * in.size());
  for (auto _ : state) benchmark::DoNotOptimize(ShadeView(in, out.data()));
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
  f = std::fopen((base + ".tiles").c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (const auto& p : MakePictures()) ok = ok && std::fwrite(p.data(), 1, p.size(), f) == p.size();
  return std::fclose(f) == 0 && ok;
}

// The memory of one view (the pictures read, 64 shaders of 384 KiB, the painted pictures) from a heap advised
// for 2 MiB pages: taken 4 KiB at a time, its first touch was a third of the whole run. Nothing of it goes
// back to the system before the end.
void UseHugePageHeap(std::size_t bytes) {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, static_cast<int>(bytes));
  // A block the heap has no room for yet makes it grow by the block and the pad at once.
  char* const start = static_cast<char*>(::sbrk(0));
  void* grow = std::malloc(16 << 20);
  benchmark::DoNotOptimize(grow);  // kept, or the pair of calls is left out
  char* const end = static_cast<char*>(::sbrk(0));
  if (start != reinterpret_cast<char*>(-1) && end > start) vn::AdviseHugePages(start, static_cast<std::size_t>(end - start));
  std::free(grow);
}

// The exported pictures read, shaded once into a block of the pictures' size.
bool ShadeOnce(const std::string& base) {
  const std::size_t bytes = kPictureBytes * kTiles * kTiles;
  UseHugePageHeap(5 * bytes);
  const int fd = ::open((base + ".tiles").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::unique_ptr<std::uint8_t[]> in(new std::uint8_t[bytes]);
  std::size_t got = 0;
  while (got < bytes) {
    const ssize_t n = ::read(fd, in.get() + got, bytes - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got != bytes) return false;
  std::vector<const std::uint8_t*> pictures;
  for (int i = 0; i < kTiles * kTiles; ++i) pictures.push_back(in.get() + kPictureBytes * i);
  std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[bytes]);
  return ShadeView(pictures, out.get()) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--export") == 0) return Export(argv[2]) ? 0 : 1;
  if (argc >= 3 && std::strcmp(argv[1], "--once") == 0) return ShadeOnce(argv[2]) ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
