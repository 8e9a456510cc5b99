// Buffer (1 km, UTM zone 54), clip by the 1:50,000 sheets and dissolve back of the world shoreline rings
// lying wholly in 138-144 E (VN_WORLD_LINES, see WorldLines.h), each beside GEOS's buffer, intersection and
// union of the same polygons in the same run: the GEOS figure comes first, ours reports it and the ratio
// (our time over GEOS's) as counters. Without the data everything skips.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "ShoreRings.h"
#include "orvlib/OrvBufferFaces.h"
#include "orvlib/OrvTopoGraph.h"

using namespace orvlib;

namespace {

// Runs buffer, clip and dissolve through one pair of benchmarks whose argument selects the step.
// The rings are read once and shared; each benchmark turns them into polygons, projected to UTM
// for the buffer and left in degrees for the other two steps. The dissolve needs clipped pieces,
// so these are cut before its clock starts. BM_GeosOverlay stores its time per step and BM_Overlay
// reads it, so the GEOS benchmark has to be registered first.
const std::vector<shorerings::Ring>& OverlayRings() {
  static const std::vector<shorerings::Ring> rings = shorerings::WorldRingsIn(138.0, 144.0);
  return rings;
}

double g_overlayGeosSeconds[3] = {0.0, 0.0, 0.0};
// The values 0, 1 and 2 are both the benchmark argument and the index into g_overlayGeosSeconds,
// so a new step needs a longer array too.
enum OverlayStep { kOverlayBuffer, kOverlayClip, kOverlayDissolve };

double OverlaySeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void OverlayReport(benchmark::State& state, OverlayStep step, double ours) {
  state.counters["geos_s"] = g_overlayGeosSeconds[step];
  // A ratio of 0 means that GEOS was not timed for this step, not that our time was nil.
  state.counters["ratio"] = g_overlayGeosSeconds[step] > 0.0 ? ours / g_overlayGeosSeconds[step] : 0.0;
  state.counters["rings"] = static_cast<double>(OverlayRings().size());
}

// The clip's pieces in one layer, as the clip command writes them into one result, and each ring's
// pieces listed apart for the dissolve.
struct OverlayPieces {
  // The lists in ofRing hold bare pointers to polygons made in this layer, so they are good only
  // while it lives. Moving the struct keeps them valid, because the layer itself stays at its
  // place on the heap.
  std::unique_ptr<OrvPolygonLayer> layer = std::make_unique<OrvPolygonLayer>();
  std::vector<std::vector<OrvMapPolygon*>> ofRing;
};

// Receives the faces of each intersection and copies them into the shared layer, listing each copy
// under the last ring in ofRing. The caller must therefore open a ring's list before the first
// face arrives.
class OverlayCollectFaces : public CLIPPolygonProc {
 public:
  explicit OverlayCollectFaces(OverlayPieces& out) : m_out(out) {}
  void Apply(OrvMapPolygon& polygon, std::int32_t id) override {
    OrvMapPolygon* copy = polygon.CopyTo(*m_out.layer);
    m_out.layer->Add(copy);
    m_out.ofRing.back().push_back(copy);
  }

 private:
  OverlayPieces& m_out;
};

// Treats any two polygons as equal, so differing attributes cannot keep two pieces of a ring
// apart.
class OverlayMergeAll : public OrvPolygonCmp {
 public:
  bool equal(const OrvMapPolygon&, const OrvMapPolygon&) override { return true; }
};

// Every ring cut by the sheets it touches.
OverlayPieces OverlayClipRings(OrvPolygonLayer& polygons) {
  OverlayPieces pieces;
  // Has to come before the next line, which derives the tolerance from OrvEpsilon.
  SetEpsilonFromExtent(polygons);
  const double tolerance = 2.0 * OrvEpsilon;
  OverlayCollectFaces sink(pieces);
  for (const OrvMapPolygon* p : polygons.features) {
    // Opened even if no face follows, so that the index in ofRing stays the index of the ring.
    pieces.ofRing.emplace_back();
    // Sheets are chosen by the ring's extent, so one may lie beside the ring itself and add no
    // piece.
    for (const shorerings::Ring& cell : shorerings::SheetsOver(p->extent)) {
      OrvPolygonLayer sheet;
      OrvMapPolygon* square = sheet.NewFeature(5);
      for (const FPOINT& q : cell) square->AddPointKeepDuplicates(q.x, q.y);
      IntersectPolygonPair(*p, *square, tolerance, sink);
    }
  }
  return pieces;
}

#ifdef VN_HAVE_GEOS
void BM_GeosOverlay(benchmark::State& state) {
  const OverlayStep step = static_cast<OverlayStep>(state.range(0));
  if (OverlayRings().empty()) {
    state.SkipWithError("VN_WORLD_LINES not set");
    return;
  }
  std::unique_ptr<OrvCoordConv> toUtm = MakeProjConv(true, 54, "GRS80");
  // The buffer distance of 1000.0 is in the units of the coordinates, hence metres in UTM; the
  // sheets are cut in degrees, so the other steps get no conversion.
  std::unique_ptr<OrvPolygonLayer> polygons = shorerings::PolygonsOf(OverlayRings(), step == kOverlayBuffer ? toUtm.get() : nullptr);
  shorerings::Geos geos;
  std::vector<GEOSGeometry*> shapes;
  for (const OrvMapPolygon* p : polygons->features) shapes.push_back(geos.Polygon(*p));
  // The pieces the dissolve unions are made before its clock starts.
  std::vector<std::vector<GEOSGeometry*>> cut(shapes.size());
  // Appends to cut without clearing it, so a second call would list each piece twice. It runs once
  // per benchmark, either before the loop for the dissolve or in the single iteration of the clip.
  auto clip = [&] {
    for (std::size_t i = 0; i < shapes.size(); ++i)
      for (const shorerings::Ring& cell : shorerings::SheetsOver(polygons->features[i]->extent)) {
        GEOSGeometry* square = geos.Polygon(cell);
        cut[i].push_back(GEOSIntersection_r(geos.h, shapes[i], square));
        GEOSGeom_destroy_r(geos.h, square);
      }
  };
  if (step == kOverlayDissolve) clip();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (step == kOverlayBuffer) {
      std::vector<GEOSGeometry*> each;
      // Nine segments per quarter circle make steps of 10 degrees; the mitre limit of 5.0 has no
      // effect on round joins.
      for (GEOSGeometry* s : shapes)
        each.push_back(GEOSBufferWithStyle_r(geos.h, s, 1000.0, 9, GEOSBUF_CAP_ROUND, GEOSBUF_JOIN_ROUND, 5.0));
      GEOSGeometry* all = geos.Collection(each);
      GEOSGeometry* merged = GEOSUnaryUnion_r(geos.h, all);
      benchmark::DoNotOptimize(merged);
      GEOSGeom_destroy_r(geos.h, merged);
      GEOSGeom_destroy_r(geos.h, all);
    } else if (step == kOverlayClip) {
      clip();
    } else {
      for (std::vector<GEOSGeometry*>& parts : cut) {
        std::vector<GEOSGeometry*> copies;
        // The collection is destroyed together with its members, while cut is still needed for the
        // clean-up at the end, so the union works on clones. Cloning counts towards the GEOS time.
        for (GEOSGeometry* g : parts) copies.push_back(GEOSGeom_clone_r(geos.h, g));
        GEOSGeometry* all = geos.Collection(copies);
        GEOSGeometry* merged = GEOSUnaryUnion_r(geos.h, all);
        GEOSGeom_destroy_r(geos.h, merged);
        GEOSGeom_destroy_r(geos.h, all);
      }
    }
    g_overlayGeosSeconds[step] = OverlaySeconds(start);
  }
  // For the buffer step these lists are empty. The geometries must go before geos, whose handle
  // the calls use, leaves scope.
  for (auto& parts : cut)
    for (GEOSGeometry* g : parts) GEOSGeom_destroy_r(geos.h, g);
  for (GEOSGeometry* s : shapes) GEOSGeom_destroy_r(geos.h, s);
}
BENCHMARK(BM_GeosOverlay)->Arg(kOverlayBuffer)->Arg(kOverlayClip)->Arg(kOverlayDissolve)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

void BM_Overlay(benchmark::State& state) {
  const OverlayStep step = static_cast<OverlayStep>(state.range(0));
  if (OverlayRings().empty()) {
    state.SkipWithError("VN_WORLD_LINES not set");
    return;
  }
  std::unique_ptr<OrvCoordConv> toUtm = MakeProjConv(true, 54, "GRS80");
  std::unique_ptr<OrvPolygonLayer> polygons = shorerings::PolygonsOf(OverlayRings(), step == kOverlayBuffer ? toUtm.get() : nullptr);
  OverlayPieces pieces;
  if (step == kOverlayDissolve) pieces = OverlayClipRings(*polygons);
  double ours = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (step == kOverlayBuffer) {
      benchmark::DoNotOptimize(BufferPolygonFaces(*polygons, 1000.0, 0));
    } else if (step == kOverlayClip) {
      benchmark::DoNotOptimize(OverlayClipRings(*polygons));
    } else {
      OverlayMergeAll all;
      for (const std::vector<OrvMapPolygon*>& ring : pieces.ofRing) {
        // A ring in a single piece has no cut edge to dissolve.
        if (ring.size() < 2) continue;
        // The tolerance is in degrees here: 1e-10 is about a hundredth of a millimetre on the
        // ground.
        std::unique_ptr<OrvPTopoGraph> g = PolygonizePolygons(ring, 1e-10);
        if (g) g->MergeFaces(all, nullptr);
      }
    }
    ours = OverlaySeconds(start);
  }
  OverlayReport(state, step, ours);
}
BENCHMARK(BM_Overlay)->Arg(kOverlayBuffer)->Arg(kOverlayClip)->Arg(kOverlayDissolve)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
