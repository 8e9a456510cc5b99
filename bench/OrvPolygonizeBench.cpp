// Faces of the cleaned world shorelines (VN_WORLD_LINES, see WorldLines.h; cleaned once with tolerance 0
// before timing), beside GEOS's polygonizing of the same noded lines in the same run: the GEOS figure comes
// first, the library's run reports it and the ratio (our time over GEOS's) as counters. Without the data
// both skip.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "WorldLines.h"
#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvTopoGraph.h"

#ifdef VN_HAVE_GEOS
#include <geos_c.h>
#endif

using namespace orvlib;

namespace {

// Times PolygonizeLines against GEOSPolygonize_r on the same cleaned lines. The cleaned layer is
// made once, on first use, and shared by both benchmarks; it is null when no lines were read,
// which is what both test before skipping. The GEOS benchmark converts the layer to line strings
// and leaves its mean in g_polygonizeGeosSeconds. The library's benchmark runs after it, by order
// of registration, and works on a fresh copy in each iteration.
const OrvLineLayer* CleanedWorld() {
  static const std::unique_ptr<OrvLineLayer> cleaned = []() -> std::unique_ptr<OrvLineLayer> {
    const auto lines = worldlines::Read(worldlines::Path());
    if (lines.empty()) return nullptr;
    OrvLineLayer layer;
    for (const std::vector<FPOINT>& pts : lines) {
      OrvMapLine* line = layer.NewFeature(static_cast<std::uint32_t>(pts.size()));
      for (const FPOINT& p : pts) line->AddPointKeepDuplicates(p.x, p.y);
      layer.Add(line);
    }
    return CleanLines(layer, 0.0, true);
  }();
  return cleaned.get();
}

// CopyTo makes each copy in the target layer and Add then lists it there, so src stays as it was
// and can be copied again for the next iteration.
std::unique_ptr<OrvLineLayer> CopyOf(const OrvLineLayer& src) {
  auto out = std::make_unique<OrvLineLayer>();
  for (const OrvMapLine* l : src.features) out->Add(l->CopyTo(*out));
  return out;
}

// Stays zero when no GEOS run came before, and the ratio is then left out.
double g_polygonizeGeosSeconds = 0.0;

#ifdef VN_HAVE_GEOS
void BM_GeosPolygonize(benchmark::State& state) {
  const OrvLineLayer* world = CleanedWorld();
  if (!world) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
    return;
  }
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> parts;
  for (const OrvMapLine* l : world->features) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(l->Count()), 2);
    for (std::int64_t i = 0; i < l->Count(); ++i)
      GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), l->At(i).x, l->At(i).y);
    parts.push_back(GEOSGeom_createLineString_r(h, seq));
  }
  double total = 0.0;
  std::int64_t runs = 0;
  int faces = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // GEOSPolygonize_r only borrows the line strings, so parts can serve further iterations and is
    // destroyed one by one after the loop.
    GEOSGeometry* result = GEOSPolygonize_r(h, parts.data(), static_cast<unsigned>(parts.size()));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    // The result is a collection with one polygon per face; -1 marks a failed call.
    faces = result ? GEOSGetNumGeometries_r(h, result) : -1;
    if (result) GEOSGeom_destroy_r(h, result);
  }
  state.counters["faces"] = faces;
  g_polygonizeGeosSeconds = runs > 0 ? total / static_cast<double>(runs) : 0.0;
  for (GEOSGeometry* g : parts) GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
}
BENCHMARK(BM_GeosPolygonize)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

void BM_PolygonizeLines(benchmark::State& state) {
  const OrvLineLayer* world = CleanedWorld();
  if (!world) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
    return;
  }
  double total = 0.0;
  std::int64_t runs = 0, faces = 0;
  for (auto _ : state) {
    // Copying is preparation, so it is kept out of the benchmark's own time as well as out of
    // total.
    state.PauseTiming();
    std::unique_ptr<OrvLineLayer> lines = CopyOf(*world);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    // The call is given a released pointer, so this function no longer owns the copy and cannot
    // use it for another iteration.
    std::unique_ptr<OrvPTopoGraph> graph = PolygonizeLines(lines.release(), nullptr, true);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    faces = 0;
    // A face counts when it has a polygon with a valid, positive area; others are passed over. The
    // counting comes after the clock is read, so it does not enter the ratio.
    for (const auto& [id, face] : graph->Faces())
      if (face->polygon && face->polygon->areaValid && face->polygon->area > 0.0) ++faces;
  }
  state.counters["faces"] = static_cast<double>(faces);
  if (g_polygonizeGeosSeconds > 0.0 && runs > 0) {
    state.counters["geos_s"] = g_polygonizeGeosSeconds;
    state.counters["ratio"] = total / static_cast<double>(runs) / g_polygonizeGeosSeconds;
  }
}
BENCHMARK(BM_PolygonizeLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
