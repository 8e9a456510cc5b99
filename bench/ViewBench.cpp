// Converting a long line to device points: one pass that drops vertices closer than a pixel to the last
// kept one, for a whole-country view (most vertices dropped) and a close-up (most kept).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "view/VcCoord.h"

namespace {

std::vector<MapPoint> ViewBenchLine(int n) {
  std::vector<MapPoint> line(static_cast<std::size_t>(n));
  // A wandering line about 1 degree long around Tokyo, vertices about 10 cm apart.
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    line[static_cast<std::size_t>(i)] = {139.0 + t + 0.01 * std::sin(t * 900.0), 35.5 + 0.3 * std::cos(t * 7.0)};
  }
  return line;
}

void ViewBenchPolyline(benchmark::State& state, double pixelsPerDegree) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<MapPoint> line = ViewBenchLine(n);
  std::vector<POINT> out(line.size());
  VcCoord coord;
  VcTransform t;
  t.sx = pixelsPerDegree;
  t.sy = pixelsPerDegree * 1.22;
  t.ox = -139.0 * t.sx;
  t.oy = 36.0 * t.sy;
  t.outputDpi = 96;
  coord.BeginDraw(nullptr, t, RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080});
  int kept = 0;
  for (auto _ : state) {
    kept = coord.MapPolylineToDevice(n, line.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["kept"] = kept;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_PolylineToDeviceOverview(benchmark::State& state) { ViewBenchPolyline(state, 1500.0); }
void BM_PolylineToDeviceCloseUp(benchmark::State& state) { ViewBenchPolyline(state, 5.0e6); }

}  // namespace

BENCHMARK(BM_PolylineToDeviceOverview)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolylineToDeviceCloseUp)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
