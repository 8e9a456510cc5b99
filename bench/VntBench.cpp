// Scaling of the user layer's binary image (building and reading) and of undoing a step that touches every
// feature: all three should grow linearly with the layer size.
//
// With VN_BENCH_KEEP_MEMORY set, freed memory stays with the process, so that the repeated runs measure the
// code rather than the system's cost of handing out fresh pages again after each layer is freed.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"

namespace {

// The time per feature, which stays the same at every size when the work is linear.
void PerFeature(benchmark::State& state) {
  state.counters["per_feature"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// n square polygons of one ring each, with attribute texts.
void FillSquares(Gen& g, int n) {
  g.SetGeomType(GEOM_POLYGON);
  g.ReserveLines(n);
  g.ReservePolygons(n);
  for (int i = 0; i < n; ++i) {
    // Rows slightly offset so that no two squares share a corner x (the node table hashes on x).
    const double x = 139.0 + (i % 1000) * 1e-3 + (i / 1000) * 1e-6;
    const double y = 35.0 + (i / 1000) * 1e-3;
    GENARC* ring = g.Lines().Append();
    ring->userId = i + 1;
    ring->points = {{x, y}, {x, y + 5e-4}, {x + 5e-4, y + 5e-4}, {x + 5e-4, y}, {x, y}};
    ring->UpdateExtent();
    GENPOL* pol = g.Polygons().Append();
    pol->userId = i + 1;
    pol->rings = {g.Lines().Count()};
    g.ComputePolygonExtent(g.Polygons().Count());
  }
  g.AppendAttributeRecords(n);
  for (int i = 1; i <= n; ++i) g.Attributes()[static_cast<std::size_t>(i)]->texts[0] = "parcel";
}

void BM_VntSerialize(benchmark::State& state) {
  Gen g;
  FillSquares(g, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> block;
    benchmark::DoNotOptimize(g.Serialize(block, nullptr, false));
  }
  state.SetComplexityN(state.range(0));
  PerFeature(state);
}
BENCHMARK(BM_VntSerialize)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity()->Unit(benchmark::kMillisecond);

void BM_VntDeserialize(benchmark::State& state) {
  Gen g;
  FillSquares(g, static_cast<int>(state.range(0)));
  std::unique_ptr<std::uint8_t[]> block;
  const int n = g.Serialize(block, nullptr, false);
  for (auto _ : state) {
    Gen r;
    benchmark::DoNotOptimize(r.Deserialize(block.get(), static_cast<std::size_t>(n), nullptr));
  }
  state.SetComplexityN(state.range(0));
  PerFeature(state);
}
BENCHMARK(BM_VntDeserialize)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity()->Unit(benchmark::kMillisecond);

// Deleting every polygon with its ring in one step, then undoing it (node table rebuilt once).
void BM_UndoDeleteAll(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Gen g;
  FillSquares(g, n);
  for (auto _ : state) {
    state.PauseTiming();
    g.GetUndoLog()->BeginGroup("delete", true);
    for (int i = 1; i <= n; ++i) {
      g.DeletePolygonWithLines(i);
      g.GetUndoLog()->SaveAttributes(i);
    }
    state.ResumeTiming();
    std::vector<MapRect> rects;
    std::vector<int> restored, removed;
    int features = 0, rows = 0;
    benchmark::DoNotOptimize(g.GetUndoLog()->Apply(rects, restored, removed, features, rows));
  }
  state.SetComplexityN(state.range(0));
  PerFeature(state);
}
BENCHMARK(BM_UndoDeleteAll)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("VN_BENCH_KEEP_MEMORY")) {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
