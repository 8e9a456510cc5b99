// The label point of base-map polygons that the probe lines miss, where the outward search runs all its
// passes: a ring of no area (every one of the 888,800 outward steps is outside) and a thin ring first met
// in the finest pass. The step-by-step search is timed beside it for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "formats/kbn/KbnLabel.h"

namespace {

// A zigzag of n points traced out and back: no area, nothing inside.
std::vector<FPOINT> FlatRing(int n) {
  std::vector<FPOINT> r;
  for (int i = 0; i < n / 2; ++i) r.push_back({139.70 + i * 1e-5, 35.60 + (i % 2) * 3e-6 + i * 2e-7});
  for (int i = n / 2 - 1; i >= 0; --i) r.push_back(r[static_cast<std::size_t>(i)]);
  return r;
}

// A bent sliver from corner to corner, just above the box centre, with n points along each side, and a
// small hole away from it: the up ray first meets it at step 20 of the finest pass.
std::vector<std::vector<FPOINT>> Sliver(int n) {
  std::vector<FPOINT> r;
  const int half = n / 2;
  for (int i = 0; i <= half; ++i) {
    const double t = static_cast<double>(i) / half;
    r.push_back({100 * t, 100 * t + 0.01 * (1 - std::fabs(2 * t - 1))});
  }
  for (int i = half - 1; i > 0; --i) {
    const double t = static_cast<double>(i) / half;
    r.push_back({100 * t, 100 * t + 0.0103 * (1 - std::fabs(2 * t - 1))});
  }
  return {r, {{80, 10}, {81, 10}, {80, 11}}};
}

bool PlainInside(const std::vector<std::vector<FPOINT>>& part, FPOINT p) {
  if (PointInPolygon(p, static_cast<int>(part[0].size()), part[0].data()) != 1) return false;
  for (std::size_t i = 1; i < part.size(); ++i) {
    if (PointInPolygon(p, static_cast<int>(part[i].size()), part[i].data()) == 1) return false;
  }
  return true;
}

bool PlainOutward(const std::vector<std::vector<FPOINT>>& part, const MapRect& box, FPOINT* out) {
  const double w = box.xmax - box.xmin, h = box.ymax - box.ymin;
  const double cx = (box.xmin + box.xmax) / 2, cy = (box.ymin + box.ymax) / 2;
  for (int n : {100, 1000, 10000, 100000}) {
    const double sx = w / (2.0 * n), sy = h / (2.0 * n);
    for (int k = 0; k < n; ++k) {
      const double ox = (k + 0.5) * sx, oy = (k + 0.5) * sy;
      const FPOINT tries[8] = {{cx + ox, cy},      {cx - ox, cy},      {cx, cy + oy},      {cx, cy - oy},
                               {cx + ox, cy + oy}, {cx - ox, cy + oy}, {cx - ox, cy - oy}, {cx + ox, cy - oy}};
      for (const FPOINT& t : tries) {
        if (PlainInside(part, t)) {
          *out = t;
          return true;
        }
      }
    }
  }
  return false;
}

MapRect BoxOf(const std::vector<FPOINT>& r) {
  double b[4];
  GetPointsExtent(r.data(), static_cast<int>(r.size()), b);
  return {b[0], b[1], b[2], b[3]};
}

std::vector<std::vector<FPOINT>> Case(int which, int n) {
  return which == 0 ? std::vector<std::vector<FPOINT>>{FlatRing(n)} : Sliver(n);
}

void BM_KbnLabelPoint(benchmark::State& state) {
  const auto rings = Case(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<KbnRingView> views;
  for (const auto& r : rings) views.push_back({r.data(), static_cast<int>(r.size())});
  const std::vector<int> parts = {static_cast<int>(rings.size())};
  FPOINT found;
  // Whether a point was found and, for the sliver, how far from the box centre.
  const bool any = KbnLabelPoint(views, parts, &found);
  state.counters["found"] = any ? 1 : 0;
  if (any) state.counters["offset"] = std::hypot(found.x - 50, found.y - 50);
  for (auto _ : state) {
    FPOINT p;
    benchmark::DoNotOptimize(KbnLabelPoint(views, parts, &p));
    benchmark::DoNotOptimize(p);
  }
}
// (case: 0 no area, 1 sliver; points per ring)
BENCHMARK(BM_KbnLabelPoint)->Args({0, 16})->Args({0, 1000})->Args({1, 16})->Args({1, 1000})->Unit(benchmark::kMillisecond);

void BM_KbnLabelPlainOutward(benchmark::State& state) {
  const auto rings = Case(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const MapRect box = BoxOf(rings[0]);
  for (auto _ : state) {
    FPOINT p;
    const bool found = PlainOutward(rings, box, &p);
    state.counters["found"] = found ? 1 : 0;
    if (found) state.counters["offset"] = std::hypot(p.x - 50, p.y - 50);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_KbnLabelPlainOutward)->Args({0, 16})->Args({0, 1000})->Args({1, 16})->Args({1, 1000})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
