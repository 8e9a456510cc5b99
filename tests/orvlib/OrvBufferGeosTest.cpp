// Buffers, clips and dissolves of shoreline rings against GEOS's buffer, intersection and union. A small
// fixture of island-like rings always runs; the world shorelines (VN_WORLD_LINES names world_h_lines.shp)
// add every ring lying wholly in 138-144 E when they are there. Skipped where GEOS's C library is not
// installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "../../bench/ShoreRings.h"
#include "orvlib/OrvBufferFaces.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvProj.h"
#include "orvlib/OrvTopoGraph.h"

#ifdef VN_HAVE_GEOS
#include <geos_c.h>
#endif

using namespace orvlib;

namespace {

using ShoreRing = shorerings::Ring;
using shorerings::PolygonsOf;

// Closed rings in degrees: a jagged island crossing sheet lines, a bay-shaped one and a small islet.
std::vector<ShoreRing> FixtureRings() {
  // The rings are closed by repeating the first vertex, and all three run clockwise with y
  // pointing up.
  std::vector<ShoreRing> rings;
  ShoreRing jagged;
  for (int k = 0; k < 48; ++k) {
    // The minus sign makes the ring clockwise. The radius below stays between 0.065 and 0.175
    // degrees, so the outline never reaches its own centre.
    const double a = -k * 2.0 * M_PI / 48.0;
    const double r = 0.12 + 0.04 * std::sin(5.0 * a) + 0.015 * std::cos(11.0 * a);
    jagged.push_back({140.25 + r * std::cos(a), 36.0 + 0.8 * r * std::sin(a)});
  }
  jagged.push_back(jagged.front());
  rings.push_back(jagged);
  ShoreRing bay;
  for (int k = 0; k <= 30; ++k) {
    // The outer arc runs clockwise from -0.3 to 0.3 - 2 pi, which leaves a mouth of 0.6 radians
    // open to the east.
    const double a = -0.3 - k * (2.0 * M_PI - 0.6) / 30.0;
    bay.push_back({140.8 + 0.1 * std::cos(a), 36.3 + 0.08 * std::sin(a)});
  }
  // Counting k down retraces the same angles on a smaller radius, so the two arcs join into one
  // C-shaped ring instead of crossing at the mouth.
  for (int k = 30; k >= 0; --k) {
    const double a = -0.3 - k * (2.0 * M_PI - 0.6) / 30.0;
    bay.push_back({140.8 + 0.06 * std::cos(a), 36.3 + 0.048 * std::sin(a)});
  }
  bay.push_back(bay.front());
  rings.push_back(bay);
  // The islet is only about 700 m across, less than the 1000 m it is buffered by.
  rings.push_back({{140.5, 35.7}, {140.5, 35.705}, {140.508, 35.704}, {140.507, 35.699}, {140.5, 35.7}});
  return rings;
}

#ifdef VN_HAVE_GEOS

using shorerings::Geos;

// The kept faces (positive id and area) of a topology as one GEOS multipolygon.
GEOSGeometry* KeptFaces(const Geos& geos, OrvPTopoGraph& graph) {
  // The caller must destroy the geometry returned. If no face qualifies it is an empty
  // multipolygon of area 0, which the area checks then report.
  std::vector<GEOSGeometry*> parts;
  for (const auto& [id, face] : graph.Faces()) {
    const OrvMapPolygon* p = face->polygon;
    if (!p || p->id <= 0 || !(p->areaValid && p->area > 0.0)) continue;
    parts.push_back(geos.Polygon(*p));
  }
  // GEOS takes over the parts here but not the array holding them, so the parts must not be
  // destroyed one by one.
  return GEOSGeom_createCollection_r(geos.h, GEOS_MULTIPOLYGON, parts.data(), static_cast<unsigned>(parts.size()));
}

// The largest distance from a vertex of one geometry to the boundary of the other, both ways (the
// discrete Hausdorff distance of the outlines, through an indexed boundary).
double OutlineHausdorff(const Geos& geos, const GEOSGeometry* a, const GEOSGeometry* b) {
  double worst = 0.0;
  for (const auto& [from, to] : {std::make_pair(a, b), std::make_pair(b, a)}) {
    // Distances are taken to the boundary because a vertex inside the other polygon would be at
    // distance 0 from the polygon itself, hiding an outline that lies too far in.
    GEOSGeometry* boundary = GEOSBoundary_r(geos.h, to);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos.h, boundary);
    GEOSGeometry* vertices = GEOSGeom_extractUniquePoints_r(geos.h, from);
    const int n = GEOSGetNumGeometries_r(geos.h, vertices);
    for (int i = 0; i < n; ++i) {
      double d = 0.0;
      // The point belongs to the collection of vertices and is not destroyed on its own.
      GEOSPreparedDistance_r(geos.h, prepared, GEOSGetGeometryN_r(geos.h, vertices, i), &d);
      worst = std::max(worst, d);
    }
    GEOSGeom_destroy_r(geos.h, vertices);
    // The prepared geometry refers to the boundary, so it has to go first.
    GEOSPreparedGeom_destroy_r(geos.h, prepared);
    GEOSGeom_destroy_r(geos.h, boundary);
  }
  return worst;
}

// Collects what IntersectPolygonPair hands out by copying each polygon into a layer, which must
// outlive this object.
class CopyFaces : public CLIPPolygonProc {
 public:
  explicit CopyFaces(OrvPolygonLayer& out) : m_out(out) {}
  void Apply(OrvMapPolygon& polygon, std::int32_t id) override {
    OrvMapPolygon* copy = polygon.CopyTo(m_out);
    // The copy carries the id passed to Apply, whatever id the source polygon holds.
    copy->id = id;
    m_out.Add(copy);
  }

 private:
  OrvPolygonLayer& m_out;
};

// Calls any two polygons equal, so that MergeFaces finds no difference that would keep
// neighbouring pieces apart.
class MergeEveryFace : public OrvPolygonCmp {
 public:
  bool equal(const OrvMapPolygon&, const OrvMapPolygon&) override { return true; }
};

// Buffers the rings by 1000 m in both libraries, then compares total area and outline. GEOS
// buffers each polygon separately and unites the results, while BufferPolygonFaces takes the whole
// layer at once.
void CompareBuffers(const std::vector<ShoreRing>& rings, const char* what) {
  // The buffer distance is in metres, so the degrees are projected first. UTM zone 54 spans 138 to
  // 144 E, which covers the fixture and the world rings alike.
  std::unique_ptr<OrvCoordConv> toUtm = MakeProjConv(true, 54, "GRS80");
  std::unique_ptr<OrvPolygonLayer> polygons = PolygonsOf(rings, toUtm.get());
  Geos geos;
  std::vector<GEOSGeometry*> each;
  for (const OrvMapPolygon* p : polygons->features)
    each.push_back(GEOSBufferWithStyle_r(geos.h, geos.Polygon(*p), 1000.0, 9, GEOSBUF_CAP_ROUND, GEOSBUF_JOIN_ROUND, 5.0));
  GEOSGeometry* all = geos.Collection(each);
  // Buffers of neighbouring islands can overlap, and without the union the shared ground would be
  // counted twice.
  GEOSGeometry* theirs = GEOSUnaryUnion_r(geos.h, all);

  std::unique_ptr<OrvPTopoGraph> graph = BufferPolygonFaces(*polygons, 1000.0, 0);
  ASSERT_TRUE(graph) << what;
  GEOSGeometry* ours = KeptFaces(geos, *graph);
  const double a = geos.Area(ours), b = geos.Area(theirs);
  ASSERT_GT(b, 0.0) << what;
  EXPECT_NEAR(a, b, 1e-4 * b) << what;
  // Nine segments to a quarter circle make steps of 10 degrees, whose chords lie up to 1000 * (1 -
  // cos 5) = 3.8 m inside the true arc. Arcs with their vertices at other angles therefore still
  // fit the limit.
  EXPECT_LT(OutlineHausdorff(geos, ours, theirs), 10.0) << what << ": within 1% of the distance";
  GEOSGeom_destroy_r(geos.h, ours);
  GEOSGeom_destroy_r(geos.h, theirs);
  GEOSGeom_destroy_r(geos.h, all);
}

// A ring in metres from the corners given, closed.
OrvMapPolygon* PlanePolygon(OrvPolygonLayer& layer, std::vector<OrvPoint> corners) {
  // The corners are taken by value, so closing the ring leaves the caller's list open. The polygon
  // is made in the layer but not added to it; that is left to the caller.
  corners.push_back(corners.front());
  OrvMapPolygon* p = layer.NewFeature(static_cast<std::uint32_t>(corners.size()));
  // The shift gives the small test figures coordinates as large as projected ones, with the
  // rounding that brings: {400, 400} becomes (500400, 4000400).
  for (const OrvPoint& q : corners) p->AddPointKeepDuplicates(500000.0 + q.x, 4000000.0 + q.y);
  return p;
}

#endif

}  // namespace

// Every kind of ring the outer-side outlines meet, each polygon alone against GEOS (d = 100): both
// orientations, a first vertex at a concave corner and one where the ring goes straight on, a hole partly
// and a hole wholly filled by the buffer, and rings touching and crossing themselves (buffered from both
// sides).
TEST(OrvBufferGeos, PolygonRingsOfEveryKindBufferLikeGeos) {
#ifndef VN_HAVE_GEOS
  GTEST_SKIP() << "GEOS's C library is not installed";
#else
  struct Case {
    const char* what;
    std::vector<OrvPoint> outer;
    std::vector<std::vector<OrvPoint>> holes;
    // Rings whose buffers' union GEOS compares with (GEOS does not buffer a ring crossing itself as two
    // lobes); none: the polygon itself.
    std::vector<std::vector<OrvPoint>> lobes = {};
  };
  // An L running clockwise from its inner corner at {400, 400}, the only concave one.
  const std::vector<OrvPoint> ell{{400, 400}, {400, 1000}, {1000, 1000}, {1000, 0}, {0, 0}, {0, 400}};
  const std::vector<OrvPoint> ellBack(ell.rbegin(), ell.rend());
  // At d = 100 a hole loses 100 on every side: the one 400 wide shrinks to 200, and the one 150
  // wide closes. Holes run opposite to their outer ring. The crossing ring meets itself where y =
  // x and y = 400 - 0.4x, at x = 400 / 1.4 = 2000 / 7, and that point is the shared corner of its
  // two lobes.
  const Case cases[] = {
      {"concave first vertex, clockwise", ell, {}},
      {"concave first vertex, counter-clockwise", ellBack, {}},
      {"straight-on first vertex", {{500, 0}, {0, 0}, {0, 800}, {1000, 800}, {1000, 0}}, {}},
      {"hole partly filled", {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}, {{{300, 300}, {700, 300}, {700, 700}, {300, 700}}}},
      {"hole wholly filled", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{{400, 400}, {400, 550}, {550, 550}, {550, 400}}}},
      {"ring touching itself", {{0, 0}, {500, 0}, {500, 500}, {1000, 500}, {1000, 1000}, {500, 1000}, {500, 500}, {0, 500}}, {}},
      {"ring crossing itself", {{0, 0}, {1000, 1000}, {1000, 0}, {0, 400}}, {},
       {{{0, 0}, {2000.0 / 7, 2000.0 / 7}, {0, 400}}, {{1000, 0}, {2000.0 / 7, 2000.0 / 7}, {1000, 1000}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OrvPolygonLayer layer;
    OrvMapPolygon* p = PlanePolygon(layer, c.outer);
    // Holes are attached before UpdateLabel and Add, so that both work on the finished polygon.
    for (const std::vector<OrvPoint>& h : c.holes) p->AddHole(PlanePolygon(layer, h), false);
    p->id = 1;
    p->UpdateLabel(true);
    layer.Add(p);
    Geos geos;
    std::vector<GEOSGeometry*> shapes;
    OrvPolygonLayer lobes;
    // The lobes serve only GEOS's side of the comparison; BufferPolygonFaces still gets the single
    // crossing ring.
    for (const std::vector<OrvPoint>& lobe : c.lobes) shapes.push_back(geos.Polygon(*PlanePolygon(lobes, lobe)));
    if (shapes.empty()) shapes.push_back(geos.Polygon(*p));
    GEOSGeometry* shape = GEOSUnaryUnion_r(geos.h, geos.Collection(shapes));
    GEOSGeometry* theirs = GEOSBufferWithStyle_r(geos.h, shape, 100.0, 9, GEOSBUF_CAP_ROUND, GEOSBUF_JOIN_ROUND, 5.0);
    GEOSGeom_destroy_r(geos.h, shape);
    std::unique_ptr<OrvPTopoGraph> graph = BufferPolygonFaces(layer, 100.0, 0);
    ASSERT_TRUE(graph);
    GEOSGeometry* ours = KeptFaces(geos, *graph);
    const double a = geos.Area(ours), b = geos.Area(theirs);
    ASSERT_GT(b, 0.0);
    EXPECT_NEAR(a, b, 1e-4 * b);
    // The limit is again 1% of the distance; the chords of GEOS's arcs lie at most 0.38 inside the
    // true circle here.
    EXPECT_LT(OutlineHausdorff(geos, ours, theirs), 1.0);
    GEOSGeom_destroy_r(geos.h, ours);
    GEOSGeom_destroy_r(geos.h, theirs);
  }
#endif
}

namespace {

#ifdef VN_HAVE_GEOS

// Cuts every polygon along the sheets over its extent, then joins the pieces again, and compares
// the summed areas of both steps with GEOS's. Without a projection the coordinates stay in
// degrees, so the areas are in square degrees.
void CompareClipAndDissolve(const std::vector<ShoreRing>& rings, const char* what) {
  std::unique_ptr<OrvPolygonLayer> polygons = PolygonsOf(rings, nullptr);
  Geos geos;
  double ourClip = 0.0, theirClip = 0.0, ourBack = 0.0, theirBack = 0.0;
  for (OrvMapPolygon* p : polygons->features) {
    OrvPolygonLayer pieces, sheets;
    GEOSGeometry* shape = geos.Polygon(*p);
    std::vector<GEOSGeometry*> theirPieces;
    for (const ShoreRing& cell : shorerings::SheetsOver(p->extent)) {
      OrvMapPolygon* sheet = sheets.NewFeature(5);
      for (const OrvPoint& q : cell) sheet->AddPointKeepDuplicates(q.x, q.y);
      sheets.Add(sheet);
      // Has to come before the cut, which reads OrvEpsilon. Using the whole layer's extent gives
      // every pair the same tolerance, however small the polygon.
      SetEpsilonFromExtent(*polygons);
      CopyFaces sink(pieces);
      IntersectPolygonPair(*p, *sheet, 2.0 * OrvEpsilon, sink);
      GEOSGeometry* square = geos.Polygon(cell);
      GEOSGeometry* cut = GEOSIntersection_r(geos.h, shape, square);
      GEOSGeom_destroy_r(geos.h, square);
      theirClip += geos.Area(cut);
      theirPieces.push_back(cut);
    }
    std::vector<OrvMapPolygon*> group;
    for (OrvMapPolygon* piece : pieces.features) {
      // Clearing the flag marks the area that came with the copy as stale, so that the sum below
      // uses the area of the piece as it was cut.
      piece->areaValid = false;
      piece->UpdateLabel(true);
      ourClip += piece->area;
      group.push_back(piece);
    }
    GEOSGeometry* collection = geos.Collection(theirPieces);
    GEOSGeometry* back = GEOSUnaryUnion_r(geos.h, collection);
    theirBack += geos.Area(back);
    GEOSGeom_destroy_r(geos.h, back);
    GEOSGeom_destroy_r(geos.h, collection);
    GEOSGeom_destroy_r(geos.h, shape);
    // A polygon lying in a single sheet has nothing to dissolve, and one without pieces adds
    // nothing.
    if (group.size() == 1) {
      ourBack += group.front()->area;
    } else if (!group.empty()) {
      std::unique_ptr<OrvPTopoGraph> merged = PolygonizePolygons(group, 1e-10);
      ASSERT_TRUE(merged) << what;
      MergeEveryFace all;
      merged->MergeFaces(all, nullptr);
      for (const auto& [id, face] : merged->Faces()) {
        const OrvMapPolygon* f = face->polygon;
        if (f && f->areaValid && f->area > 0.0 && !f->labels.empty()) ourBack += f->area;
      }
    }
  }
  // With no area at all the two checks below would compare 0 with 0 and pass.
  ASSERT_GT(theirClip, 0.0) << what;
  // Cuts along straight edges involve no arcs to approximate, so the tolerance is far tighter than
  // the 1e-4 allowed for buffers.
  EXPECT_NEAR(ourClip, theirClip, 1e-9 * theirClip) << what;
  EXPECT_NEAR(ourBack, theirBack, 1e-9 * theirBack) << what;
}

#endif

}  // namespace

TEST(OrvBufferGeos, FixtureBuffersClipsAndDissolvesAgreeWithGeos) {
#ifndef VN_HAVE_GEOS
  GTEST_SKIP() << "GEOS's C library is not installed";
#else
  // A failed assertion in a helper returns from that helper only, so the clips and dissolves are
  // still compared after a buffer failure.
  CompareBuffers(FixtureRings(), "fixture");
  CompareClipAndDissolve(FixtureRings(), "fixture");
#endif
}

TEST(OrvBufferGeos, WorldShorelinesAgreeWithGeos) {
#ifndef VN_HAVE_GEOS
  GTEST_SKIP() << "GEOS's C library is not installed";
#else
  // The range matches the projection zone used by CompareBuffers and should change together with
  // it.
  const std::vector<ShoreRing> rings = shorerings::WorldRingsIn(138.0, 144.0);
  // Without rings the helpers would fail on their checks for a positive area, so absent data skips
  // the test instead.
  if (rings.empty()) GTEST_SKIP() << "VN_WORLD_LINES does not name the world shorelines";
  CompareBuffers(rings, "world");
  CompareClipAndDissolve(rings, "world");
#endif
}
