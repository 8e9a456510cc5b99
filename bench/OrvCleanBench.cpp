// Cleaning the world shorelines (VN_WORLD_LINES, see WorldLines.h) into a noded network with tolerance 0,
// beside GEOS's noding of the same lines in the same run: the GEOS figure comes first, the cleaning
// reports it and the ratio (cleaning time over GEOS time) as counters. Without the data both skip.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "WorldLines.h"
#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvLayer.h"

#ifdef VN_HAVE_GEOS
#include <geos_c.h>
#endif

using namespace orvlib;

namespace {

// Times CleanLines against GEOSNode_r on one set of coordinates, read on first use and kept in a
// static. Both benchmarks build their own geometry from it before their loops, so reading and
// conversion stay out of the measured time. BM_GeosNode leaves its mean in g_geosSeconds and
// BM_CleanLines divides by it, which works because benchmarks run in the order they are
// registered.
const std::vector<std::vector<FPOINT>>& World() {
  static const std::vector<std::vector<FPOINT>> lines = worldlines::Read(worldlines::Path());
  return lines;
}

const OrvLineLayer& WorldLayer() {
  static const std::unique_ptr<OrvLineLayer> layer = [] {
    auto l = std::make_unique<OrvLineLayer>();
    std::int32_t id = 0;
    for (const std::vector<FPOINT>& pts : World()) {
      OrvMapLine* line = l->NewFeature(static_cast<std::uint32_t>(pts.size()));
      // The GEOS side passes on each point of pts unfiltered, so dropping one here would give the
      // two sides different input.
      for (const FPOINT& p : pts) line->AddPointKeepDuplicates(p.x, p.y);
      line->id = ++id;
      l->Add(line);
    }
    return l;
  }();
  return *layer;
}

// Zero means no GEOS figure, and BM_CleanLines then leaves out geos_s and ratio.
double g_geosSeconds = 0.0;  // the mean of the GEOS benchmark's iterations

#ifdef VN_HAVE_GEOS
void BM_GeosNode(benchmark::State& state) {
  if (World().empty()) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
    return;
  }
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> parts;
  for (const std::vector<FPOINT>& pts : World()) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
    for (std::size_t i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), pts[i].x, pts[i].y);
    // The line string takes ownership of seq, and the collection below takes over the line
    // strings, so destroying that collection frees them all.
    parts.push_back(GEOSGeom_createLineString_r(h, seq));
  }
  GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts.data(), static_cast<unsigned>(parts.size()));
  double total = 0.0;
  std::int64_t runs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    GEOSGeometry* noded = GEOSNode_r(h, all);
    // The clock is read before the result is destroyed, so g_geosSeconds covers the noding alone.
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    benchmark::DoNotOptimize(noded);
    GEOSGeom_destroy_r(h, noded);
  }
  g_geosSeconds = runs > 0 ? total / static_cast<double>(runs) : 0.0;
  GEOSGeom_destroy_r(h, all);
  GEOS_finish_r(h);
}
BENCHMARK(BM_GeosNode)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

void BM_CleanLines(benchmark::State& state) {
  if (World().empty()) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
    return;
  }
  const OrvLineLayer& layer = WorldLayer();
  double total = 0.0;
  std::int64_t runs = 0, lines = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<OrvLineLayer> out = CleanLines(layer, 0.0, true);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    // A count of -1 marks a null result, as distinct from an empty layer.
    lines = out ? out->Count() : -1;
  }
  state.counters["lines"] = static_cast<double>(lines);
  if (g_geosSeconds > 0.0 && runs > 0) {
    state.counters["geos_s"] = g_geosSeconds;
    // A mean of 3 s against 2 s for GEOS gives 1.5, so values above 1 mean slower than GEOS.
    state.counters["ratio"] = total / static_cast<double>(runs) / g_geosSeconds;
  }
}
BENCHMARK(BM_CleanLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
