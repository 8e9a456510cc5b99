// Finding the features of a user layer in an area and snapping to it, on layers of up to a million vertices:
// the work grows linearly with the layer (the lasso is indexed, the vertex positions sorted), not with the
// product of layer and lasso.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "userlayer/Gen.h"

namespace {

// Lines of 100 vertices each wandering over a 1000 x 1000 square, one pixel per map unit.
std::unique_ptr<Gen> MakeLineLayer(int vertices) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(GEOM_LINE);
  g->SetScaleOffsets(1.0, 1.0, 0.0, 1000.0);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> start(0.0, 1000.0), step(-3.0, 3.0);
  const int lines = vertices / 100;
  g->ReserveLines(lines);
  for (int i = 0; i < lines; ++i) {
    GENARC* a = g->Lines().Append();
    a->points.resize(100);
    double x = start(random), y = start(random);
    for (MapPoint& p : a->points) {
      p = MapPoint{x, y};
      x += step(random);
      y += step(random);
    }
    MapRect e{x, y, x, y};
    for (const MapPoint& p : a->points) {
      e.xmin = std::min(e.xmin, p.x);
      e.ymin = std::min(e.ymin, p.y);
      e.xmax = std::max(e.xmax, p.x);
      e.ymax = std::max(e.ymax, p.y);
    }
    a->extent = e;
  }
  return g;
}

// A wobbly lasso of n points round the middle of the square, covering about a third of it.
std::vector<MapPoint> MakeLasso(int n) {
  std::vector<MapPoint> lasso;
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * 3.141592653589793 * i / n;
    const double r = 300 + 40 * std::sin(9 * a);
    lasso.push_back(MapPoint{500 + r * std::cos(a), 500 + r * std::sin(a)});
  }
  return lasso;
}

void BM_FindLinesInRect(benchmark::State& state) {
  auto g = MakeLineLayer(static_cast<int>(state.range(0)));
  std::vector<int> ids;
  for (auto _ : state) {
    ids.clear();
    g->FindLinesInRect(MapRect{200, 200, 800, 800}, ids);
    benchmark::DoNotOptimize(ids.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindLinesInRect)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity()->Unit(benchmark::kMillisecond);

void BM_FindLinesInLasso(benchmark::State& state) {
  auto g = MakeLineLayer(static_cast<int>(state.range(0)));
  const std::vector<MapPoint> lasso = MakeLasso(static_cast<int>(state.range(1)));
  std::vector<int> ids;
  for (auto _ : state) {
    ids.clear();
    g->FindLinesInPolygon(lasso, ids);
    benchmark::DoNotOptimize(ids.data());
  }
  state.SetComplexityN(state.range(0));
}
// Layer size at a lasso of 1,000 points, then lasso sizes at a million vertices.
BENCHMARK(BM_FindLinesInLasso)
    ->ArgsProduct({{1 << 14, 1 << 16, 1 << 18, 1 << 20}, {1000}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindLinesInLasso)->Args({1 << 20, 100})->Args({1 << 20, 10000})->Unit(benchmark::kMillisecond);

void BM_CollectVerticesInRect(benchmark::State& state) {
  auto g = MakeLineLayer(static_cast<int>(state.range(0)));
  std::vector<MapPoint> points;
  for (auto _ : state) {
    points.clear();
    g->CollectVerticesInRect(MapRect{0, 0, 1000, 1000}, points);
    benchmark::DoNotOptimize(points.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollectVerticesInRect)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 20)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

// One snap while the mouse moves: vertex snap, then segment snap.
void BM_SnapOnAMillionVertices(benchmark::State& state) {
  auto g = MakeLineLayer(1 << 20);
  MapPoint out;
  double d = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g->SnapToVertex(MapPoint{500, 500}, out, d, 0, -1));
    benchmark::DoNotOptimize(g->SnapToSegment(MapPoint{500, 500}, out, d));
  }
}
BENCHMARK(BM_SnapOnAMillionVertices)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
