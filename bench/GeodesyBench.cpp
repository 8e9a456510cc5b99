// The datum conversion of a layer's vertices in order: consecutive points in one mesh cell hit the cell
// cache, so the cost per point stays flat as the count grows.
#include <benchmark/benchmark.h>

#include <vector>

#include "geodesy/GSConv.h"
#include "util/Geometry.h"

namespace {

void BM_TokyoToJgd2011Line(benchmark::State& state) {
  if (!GSConv::HasMainGrid()) GSConv::LoadMainGrid(VN_BENCH_DATA_DIR "/geodesy/TKY2JGD.par");
  const int n = static_cast<int>(state.range(0));
  std::vector<GeoPoint> line(static_cast<std::size_t>(n));
  // Inside the fixture's mesh 533945, as a layer's vertices follow each other.
  for (int i = 0; i < n; ++i) line[static_cast<std::size_t>(i)] = {139.63 + i * 1e-7, 35.67 + i * 5e-8};
  for (auto _ : state) {
    GSConv conv;
    std::vector<GeoPoint> copy = line;
    for (GeoPoint& p : copy) conv.ConvertPoint(p);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_TokyoToJgd2011Line)->RangeMultiplier(8)->Range(1 << 10, 1 << 19)->Complexity(benchmark::oN);

void BM_PolylineIntersections(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<FPOINT> a(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    a[static_cast<std::size_t>(i)] = {static_cast<double>(i), (i % 2) ? 1.0 : -1.0};
    b[static_cast<std::size_t>(i)] = {i + 0.5, (i % 3) * 0.1};
  }
  for (auto _ : state) {
    std::vector<FPOINT> result;
    benchmark::DoNotOptimize(PolylineIntersections(n, a.data(), n, b.data(), result, 0));
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_PolylineIntersections)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity();

}  // namespace

BENCHMARK_MAIN();
