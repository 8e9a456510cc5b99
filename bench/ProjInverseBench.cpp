// The inverse transverse Mercator on 1,000,000 points of plane zone 9 (GRS80): ours point by point and over
// arrays, and PROJ's on the same points in the same run when PROJ is there. Compare the items per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geodesy/GeoTypes.h"
#include "geodesy/ProjGK.h"

#ifdef VN_HAVE_PROJ
#include <proj.h>
#endif

namespace {

constexpr int kProjBenchPoints = 1000000;

// Plane coordinates spread over 200 km x 200 km around the zone's origin.
const std::vector<GeoPoint>& ProjBenchPlanePoints() {
  static const std::vector<GeoPoint> points = [] {
    std::vector<GeoPoint> out(kProjBenchPoints);
    for (int i = 0; i < kProjBenchPoints; ++i) out[i] = {-100000.0 + (i % 1000) * 200.0, -100000.0 + (i / 1000) * 200.0};
    return out;
  }();
  return points;
}

ProjGK ProjBenchZoneNine() {
  ProjGK p;
  p.SetDatum("GRS80");
  p.SetPlaneZone(9);
  p.Setup();
  return p;
}

void BM_ProjGKInverse(benchmark::State& state) {
  const ProjGK p = ProjBenchZoneNine();
  const std::vector<GeoPoint>& in = ProjBenchPlanePoints();
  std::vector<GeoPoint> out(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = p.XYToLonLat(in[i]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kProjBenchPoints);
}
BENCHMARK(BM_ProjGKInverse)->Unit(benchmark::kMillisecond);

// The array form, as the layer conversions call it: x and y in, longitude and latitude out.
void BM_ProjGKInverseArrays(benchmark::State& state) {
  const ProjGK p = ProjBenchZoneNine();
  const std::vector<GeoPoint>& in = ProjBenchPlanePoints();
  std::vector<double> x(in.size()), y(in.size()), lon(in.size()), lat(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    x[i] = in[i].x;
    y[i] = in[i].y;
  }
  for (auto _ : state) {
    p.XYToLonLat(x.data(), y.data(), lon.data(), lat.data(), in.size());
    benchmark::DoNotOptimize(lon.data());
    benchmark::DoNotOptimize(lat.data());
  }
  state.SetItemsProcessed(state.iterations() * kProjBenchPoints);
}
BENCHMARK(BM_ProjGKInverseArrays)->Unit(benchmark::kMillisecond);

void BM_ProjGKForward(benchmark::State& state) {
  const ProjGK p = ProjBenchZoneNine();
  const std::vector<GeoPoint>& plane = ProjBenchPlanePoints();
  std::vector<GeoPoint> in(plane.size()), out(plane.size());
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = p.XYToLonLat(plane[i]);
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = p.LonLatToXY(in[i].x, in[i].y);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kProjBenchPoints);
}
BENCHMARK(BM_ProjGKForward)->Unit(benchmark::kMillisecond);

#ifdef VN_HAVE_PROJ

// PROJ's transverse Mercator (the exact Poder/Engsager form) of the same zone, point array in place.
void ProjBenchRun(benchmark::State& state, PJ_DIRECTION direction) {
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* pj = proj_create(ctx, "+proj=tmerc +ellps=GRS80 +k=0.9999 +lon_0=139.83333333333334 +lat_0=36");
  if (!pj) {
    state.SkipWithError("PROJ cannot make the projection");
    proj_context_destroy(ctx);
    return;
  }
  const ProjGK p = ProjBenchZoneNine();
  const std::vector<GeoPoint>& plane = ProjBenchPlanePoints();
  std::vector<PJ_COORD> start(plane.size()), work(plane.size());
  for (std::size_t i = 0; i < plane.size(); ++i) {
    const GeoPoint ll = p.XYToLonLat(plane[i]);
    start[i] = direction == PJ_INV ? proj_coord(plane[i].x, plane[i].y, 0, 0) : proj_coord(ll.x, ll.y, 0, 0);
  }
  for (auto _ : state) {
    state.PauseTiming();
    work = start;
    state.ResumeTiming();
    proj_trans_array(pj, direction, work.size(), work.data());
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kProjBenchPoints);
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

void BM_ProjLibInverse(benchmark::State& state) { ProjBenchRun(state, PJ_INV); }
BENCHMARK(BM_ProjLibInverse)->Unit(benchmark::kMillisecond);

void BM_ProjLibForward(benchmark::State& state) { ProjBenchRun(state, PJ_FWD); }
BENCHMARK(BM_ProjLibForward)->Unit(benchmark::kMillisecond);

#endif

}  // namespace

BENCHMARK_MAIN();
