// A Shapefile the size of the world shorelines (164,441 PolyLine records, 1,949,580 vertices): opened as a
// background layer (read, drawer attached) and drawn at full extent into 1920 x 1080. When VN_WORLD_LINES
// names the world_h_lines.shp of the shared benchmark data, the real shorelines are drawn the same way.
//
// Besides the benchmarks, `bench_ShpBench --write <base>` writes base.shp, .shx and .prj, and
// `bench_ShpBench --open <path>` opens a file once and ends, so the whole process can be timed the way a
// command-line reader is. With VN_SHP_BENCH_FILE set the benchmarks open that file instead of the made one
// (the real world shorelines, say).
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpDraw.h"
#include "layer/LayerDisplayConversion.h"
#include "platform/draw/Dc.h"
#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"

namespace {

constexpr int kShpBenchLines = 164441;
constexpr int kShpBenchVertices = 1949580;

void ShpBenchBe32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  out += static_cast<char>(u >> 24);
  out += static_cast<char>(u >> 16);
  out += static_cast<char>(u >> 8);
  out += static_cast<char>(u);
}

void ShpBenchLe32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>(u >> (8 * i));
}

void ShpBenchLeDouble(std::string& out, double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) out += static_cast<char>(bits >> (8 * i));
}

std::string ShpBenchHeader(std::int32_t words, double xmin, double ymin, double xmax, double ymax) {
  std::string h;
  ShpBenchBe32(h, 9994);
  h += std::string(20, '\0');
  ShpBenchBe32(h, words);
  ShpBenchLe32(h, 1000);
  ShpBenchLe32(h, 3);
  ShpBenchLeDouble(h, xmin);
  ShpBenchLeDouble(h, ymin);
  ShpBenchLeDouble(h, xmax);
  ShpBenchLeDouble(h, ymax);
  h += std::string(32, '\0');
  return h;
}

// Coastline-like lines: random walks of vertices about 1 km apart, mostly short, some of a few hundred
// vertices, spread over the world; the lengths add up to the vertex count exactly.
bool ShpBenchWrite(const std::string& base) {
  std::vector<int> lengths(kShpBenchLines);
  std::uint64_t seed = 88172645463325252ull;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  long long total = 0;
  for (int& n : lengths) {
    const std::uint64_t r = next() % 1000;
    n = r < 990 ? 2 + static_cast<int>(next() % 16) : 100 + static_cast<int>(next() % 700);
    total += n;
  }
  // Bring the sum to the vertex count, one vertex per line at a time.
  for (std::size_t i = 0; total != kShpBenchVertices; i = (i + 1) % lengths.size()) {
    if (total < kShpBenchVertices) {
      ++lengths[i];
      ++total;
    } else if (lengths[i] > 2) {
      --lengths[i];
      --total;
    }
  }
  std::string body, index;
  body.reserve(static_cast<std::size_t>(kShpBenchVertices) * 16 + kShpBenchLines * 56);
  std::int32_t offsetWords = 50;
  for (int i = 0; i < kShpBenchLines; ++i) {
    const int n = lengths[static_cast<std::size_t>(i)];
    std::vector<double> xy(static_cast<std::size_t>(2 * n));
    double x = -179.0 + static_cast<double>(next() % 358000) / 1000.0;
    double y = -60.0 + static_cast<double>(next() % 140000) / 1000.0;
    double xmin = x, ymin = y, xmax = x, ymax = y;
    for (int k = 0; k < n; ++k) {
      xy[static_cast<std::size_t>(2 * k)] = x;
      xy[static_cast<std::size_t>(2 * k + 1)] = y;
      xmin = std::min(xmin, x);
      xmax = std::max(xmax, x);
      ymin = std::min(ymin, y);
      ymax = std::max(ymax, y);
      x += (static_cast<double>(next() % 2001) - 1000.0) * 1e-5;
      y += (static_cast<double>(next() % 2001) - 1000.0) * 1e-5;
    }
    const std::int32_t contentWords = (44 + 4 + 16 * n) / 2;
    ShpBenchBe32(index, offsetWords);
    ShpBenchBe32(index, contentWords);
    ShpBenchBe32(body, i + 1);
    ShpBenchBe32(body, contentWords);
    ShpBenchLe32(body, 3);
    ShpBenchLeDouble(body, xmin);
    ShpBenchLeDouble(body, ymin);
    ShpBenchLeDouble(body, xmax);
    ShpBenchLeDouble(body, ymax);
    ShpBenchLe32(body, 1);
    ShpBenchLe32(body, n);
    ShpBenchLe32(body, 0);
    for (double v : xy) ShpBenchLeDouble(body, v);
    offsetWords += 4 + contentWords;
  }
  auto save = [](const std::string& path, const std::string& head, const std::string& rest) {
    FILE* f = vn::OpenFile(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
                    std::fwrite(rest.data(), 1, rest.size(), f) == rest.size();
    return std::fclose(f) == 0 && ok;
  };
  const std::string prj =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  return save(base + ".shp", ShpBenchHeader(offsetWords, -180, -90, 180, 90), body) &&
         save(base + ".shx", ShpBenchHeader(static_cast<std::int32_t>(50 + index.size() / 2), -180, -90, 180, 90),
              index) &&
         save(base + ".prj", prj, "");
}

const std::string& ShpBenchPath() {
  static const std::string path = [] {
    if (const char* given = std::getenv("VN_SHP_BENCH_FILE")) return std::string(given);
    const std::string base = vn::PrivateTempFolder() + "shorelines";
    ShpBenchWrite(base);
    return base + ".shp";
  }();
  return path;
}

// What the document's background opener does with a file: read, bring to map coordinates, attach a drawer.
std::unique_ptr<Shp> ShpBenchOpen(const char* path) {
  auto shp = std::make_unique<Shp>();
  if (shp->Read(path, false) != FR_SUCCESS || !ConvertLayerForDisplay(*shp, false)) return nullptr;
  shp->SetDrawer(std::make_unique<ShpDraw>(nullptr, shp.get()));
  return shp;
}

void BM_ShpOpenShorelines(benchmark::State& state) {
  const std::string& path = ShpBenchPath();
  int lines = 0;
  for (auto _ : state) {
    std::unique_ptr<Shp> shp = ShpBenchOpen(path.c_str());
    lines = shp ? shp->GetLineCount() : 0;
    benchmark::DoNotOptimize(shp.get());
  }
  state.counters["lines"] = lines;
}

// Draws the layer at the whole world's extent into 1920 x 1080, a fresh white frame each time.
void ShpBenchDrawWorld(benchmark::State& state, const char* path) {
  std::unique_ptr<Shp> shp = ShpBenchOpen(path);
  if (!shp) {
    state.SkipWithError("the file did not open");
    return;
  }
  CBitmap bitmap;
  bitmap.CreateColor(1920, 1080);
  VcTransform t;
  // The whole world, as the view's full extent shows it.
  t.sx = 1920.0 / 360.0;
  t.sy = t.sx;
  t.ox = 180.0 * t.sx;
  t.oy = 540.0;
  t.outputDpi = 96;
  const RECT r{0, 0, 1920, 1080};
  auto* draw = static_cast<ShpDraw*>(shp->GetDrawer());
  for (auto _ : state) {
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(r, 0xFFFFFF);
    draw->BeginDraw(&dc, t, r, r);
    draw->Draw();
  }
  // A checksum of the frame, so runs of two builds can be compared pixel for pixel.
  std::uint64_t sum = 1469598103934665603ull;
  const QImage& image = bitmap.Image();
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < 4 * image.width(); ++x) sum = (sum ^ row[x]) * 1099511628211ull;
  }
  char label[32];
  std::snprintf(label, sizeof label, "frame %016llx", static_cast<unsigned long long>(sum));
  state.SetLabel(label);
}

void BM_ShpDrawShorelines(benchmark::State& state) { ShpBenchDrawWorld(state, ShpBenchPath().c_str()); }

void BM_ShpDrawWorldShorelines(benchmark::State& state) {
  const char* path = std::getenv("VN_WORLD_LINES");
  if (!path) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
    return;
  }
  ShpBenchDrawWorld(state, path);
}

}  // namespace

BENCHMARK(BM_ShpOpenShorelines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShpDrawShorelines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShpDrawWorldShorelines)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
    return ShpBenchWrite(argv[2]) ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "--open") == 0) {
    std::unique_ptr<Shp> shp = ShpBenchOpen(argv[2]);
    if (!shp) return 1;
    std::printf("%d lines, %d vertices\n", shp->GetLineCount(), [&] {
      int n = 0;
      for (int i = 1; i <= shp->PartCount(); ++i) n += shp->Part(i).PointCount();
      return n;
    }());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
