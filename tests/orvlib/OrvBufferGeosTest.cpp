// Buffers, clips and dissolves of shoreline rings against GEOS's buffer, intersection and union. A small
// fixture of island-like rings always runs; the world shorelines (VN_WORLD_LINES names world_h_lines.shp)
// add every ring lying wholly in 138-144 E when they are there. Skipped where GEOS's C library is not
// installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "../../bench/WorldLines.h"
#include "orvlib/OrvBufferFaces.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvProj.h"
#include "orvlib/OrvTopoGraph.h"

#ifdef VN_HAVE_GEOS
#include <geos_c.h>
#endif

using namespace orvlib;

namespace {

using ShoreRing = std::vector<OrvPoint>;

// Closed rings in degrees: a jagged island crossing sheet lines, a bay-shaped one and a small islet.
std::vector<ShoreRing> FixtureRings() {
  std::vector<ShoreRing> rings;
  ShoreRing jagged;
  for (int k = 0; k < 48; ++k) {
    const double a = -k * 2.0 * M_PI / 48.0;
    const double r = 0.12 + 0.04 * std::sin(5.0 * a) + 0.015 * std::cos(11.0 * a);
    jagged.push_back({140.25 + r * std::cos(a), 36.0 + 0.8 * r * std::sin(a)});
  }
  jagged.push_back(jagged.front());
  rings.push_back(jagged);
  ShoreRing bay;
  for (int k = 0; k <= 30; ++k) {
    const double a = -0.3 - k * (2.0 * M_PI - 0.6) / 30.0;
    bay.push_back({140.8 + 0.1 * std::cos(a), 36.3 + 0.08 * std::sin(a)});
  }
  for (int k = 30; k >= 0; --k) {
    const double a = -0.3 - k * (2.0 * M_PI - 0.6) / 30.0;
    bay.push_back({140.8 + 0.06 * std::cos(a), 36.3 + 0.048 * std::sin(a)});
  }
  bay.push_back(bay.front());
  rings.push_back(bay);
  rings.push_back({{140.5, 35.7}, {140.5, 35.705}, {140.508, 35.704}, {140.507, 35.699}, {140.5, 35.7}});
  return rings;
}

// The world's closed shoreline rings lying wholly in 138-144 E (and under 84 N).
std::vector<ShoreRing> WorldRings() {
  std::vector<ShoreRing> rings;
  for (std::vector<FPOINT>& line : worldlines::Read(worldlines::Path())) {
    if (line.size() < 4 || line.front().x != line.back().x || line.front().y != line.back().y) continue;
    bool inside = true;
    for (const FPOINT& p : line) inside = inside && p.x >= 138.0 && p.x <= 144.0 && p.y < 84.0 && p.y > -80.0;
    if (inside) rings.push_back(std::move(line));
  }
  return rings;
}

// Polygons of the rings (outer rings clockwise), each its own id, converted when a converter is given.
std::unique_ptr<OrvPolygonLayer> PolygonsOf(const std::vector<ShoreRing>& rings, const OrvCoordConv* conv) {
  auto layer = std::make_unique<OrvPolygonLayer>();
  int id = 1;
  for (const ShoreRing& r : rings) {
    OrvMapPolygon* p = layer->NewFeature(static_cast<std::uint32_t>(r.size()));
    for (const OrvPoint& q : r) {
      double x = q.x, y = q.y;
      if (conv) conv->Convert(q.x, q.y, x, y);
      p->AddPointKeepDuplicates(x, y);
    }
    p->Orient(false);
    p->id = id++;
    layer->Add(p);
  }
  return layer;
}

#ifdef VN_HAVE_GEOS

class Geos {
 public:
  Geos() : h(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(h); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  GEOSGeometry* Ring(const OrvMapLine& ring) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(ring.Count()), 2);
    for (std::int64_t i = 0; i < ring.Count(); ++i)
      GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), ring.At(i).x, ring.At(i).y);
    return GEOSGeom_createLinearRing_r(h, seq);
  }
  GEOSGeometry* Polygon(const OrvMapPolygon& p) const {
    std::vector<GEOSGeometry*> holes;
    for (const OrvMapPolygon* hole : p.holes) holes.push_back(Ring(*hole));
    return GEOSGeom_createPolygon_r(h, Ring(p), holes.data(), static_cast<unsigned>(holes.size()));
  }
  GEOSGeometry* Collection(std::vector<GEOSGeometry*>& parts) const {
    return GEOSGeom_createCollection_r(h, GEOS_MULTIPOLYGON, parts.data(), static_cast<unsigned>(parts.size()));
  }
  double Area(const GEOSGeometry* g) const {
    double a = 0.0;
    GEOSArea_r(h, g, &a);
    return a;
  }

  GEOSContextHandle_t h;
};

// The kept faces (positive id and area) of a topology as one GEOS multipolygon.
GEOSGeometry* KeptFaces(const Geos& geos, OrvPTopoGraph& graph) {
  std::vector<GEOSGeometry*> parts;
  for (const auto& [id, face] : graph.Faces()) {
    const OrvMapPolygon* p = face->polygon;
    if (!p || p->id <= 0 || !(p->areaValid && p->area > 0.0)) continue;
    parts.push_back(geos.Polygon(*p));
  }
  return geos.Collection(parts);
}

class CopyFaces : public CLIPPolygonProc {
 public:
  explicit CopyFaces(OrvPolygonLayer& out) : m_out(out) {}
  void Apply(OrvMapPolygon& polygon, std::int32_t id) override {
    OrvMapPolygon* copy = polygon.CopyTo(m_out);
    copy->id = id;
    m_out.Add(copy);
  }

 private:
  OrvPolygonLayer& m_out;
};

class MergeEveryFace : public OrvPolygonCmp {
 public:
  bool equal(const OrvMapPolygon&, const OrvMapPolygon&) override { return true; }
};

void CompareBuffers(const std::vector<ShoreRing>& rings, const char* what) {
  std::unique_ptr<OrvCoordConv> toUtm = MakeProjConv(true, 54, "GRS80");
  std::unique_ptr<OrvPolygonLayer> polygons = PolygonsOf(rings, toUtm.get());
  Geos geos;
  std::vector<GEOSGeometry*> each;
  for (const OrvMapPolygon* p : polygons->features)
    each.push_back(GEOSBufferWithStyle_r(geos.h, geos.Polygon(*p), 1000.0, 9, GEOSBUF_CAP_ROUND, GEOSBUF_JOIN_ROUND, 5.0));
  GEOSGeometry* all = GEOSGeom_createCollection_r(geos.h, GEOS_GEOMETRYCOLLECTION, each.data(),
                                                  static_cast<unsigned>(each.size()));
  GEOSGeometry* theirs = GEOSUnaryUnion_r(geos.h, all);

  std::unique_ptr<OrvPTopoGraph> graph = BufferPolygonFaces(*polygons, 1000.0, 0);
  ASSERT_TRUE(graph) << what;
  GEOSGeometry* ours = KeptFaces(geos, *graph);
  const double a = geos.Area(ours), b = geos.Area(theirs);
  ASSERT_GT(b, 0.0) << what;
  EXPECT_NEAR(a, b, 1e-4 * b) << what;
  double hausdorff = 0.0;
  GEOSHausdorffDistance_r(geos.h, ours, theirs, &hausdorff);
  EXPECT_LT(hausdorff, 10.0) << what << ": within 1% of the distance";
  GEOSGeom_destroy_r(geos.h, ours);
  GEOSGeom_destroy_r(geos.h, theirs);
  GEOSGeom_destroy_r(geos.h, all);
}

void CompareClipAndDissolve(const std::vector<ShoreRing>& rings, const char* what) {
  std::unique_ptr<OrvPolygonLayer> polygons = PolygonsOf(rings, nullptr);
  Geos geos;
  double ourClip = 0.0, theirClip = 0.0, ourBack = 0.0, theirBack = 0.0;
  for (OrvMapPolygon* p : polygons->features) {
    // The 1:50,000 sheets (15' by 10') the ring's extent touches.
    OrvPolygonLayer pieces, sheets;
    const double w = 0.25, hgt = 1.0 / 6.0;
    GEOSGeometry* shape = geos.Polygon(*p);
    std::vector<GEOSGeometry*> theirPieces;
    for (double x = std::floor(p->extent.x / w) * w; x < p->extent.x + p->extent.width; x += w)
      for (double y = std::floor(p->extent.y / hgt) * hgt; y < p->extent.y + p->extent.height; y += hgt) {
        OrvMapPolygon* sheet = sheets.NewFeature(5);
        for (const OrvPoint& q : {OrvPoint{x, y}, {x, y + hgt}, {x + w, y + hgt}, {x + w, y}, {x, y}})
          sheet->AddPointKeepDuplicates(q.x, q.y);
        sheets.Add(sheet);
        SetEpsilonFromExtent(*polygons);
        CopyFaces sink(pieces);
        IntersectPolygonPair(*p, *sheet, 2.0 * OrvEpsilon, sink);
        GEOSGeometry* cell = geos.Polygon(*sheet);
        GEOSGeometry* cut = GEOSIntersection_r(geos.h, shape, cell);
        GEOSGeom_destroy_r(geos.h, cell);
        theirClip += geos.Area(cut);
        theirPieces.push_back(cut);
      }
    std::vector<OrvMapPolygon*> group;
    for (OrvMapPolygon* piece : pieces.features) {
      piece->areaValid = false;
      piece->UpdateLabel(true);
      ourClip += piece->area;
      group.push_back(piece);
    }
    GEOSGeometry* collection = GEOSGeom_createCollection_r(geos.h, GEOS_GEOMETRYCOLLECTION, theirPieces.data(),
                                                           static_cast<unsigned>(theirPieces.size()));
    GEOSGeometry* back = GEOSUnaryUnion_r(geos.h, collection);
    theirBack += geos.Area(back);
    GEOSGeom_destroy_r(geos.h, back);
    GEOSGeom_destroy_r(geos.h, collection);
    GEOSGeom_destroy_r(geos.h, shape);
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
  ASSERT_GT(theirClip, 0.0) << what;
  EXPECT_NEAR(ourClip, theirClip, 1e-9 * theirClip) << what;
  EXPECT_NEAR(ourBack, theirBack, 1e-9 * theirBack) << what;
}

#endif

}  // namespace

TEST(OrvBufferGeos, FixtureBuffersClipsAndDissolvesAgreeWithGeos) {
#ifndef VN_HAVE_GEOS
  GTEST_SKIP() << "GEOS's C library is not installed";
#else
  CompareBuffers(FixtureRings(), "fixture");
  CompareClipAndDissolve(FixtureRings(), "fixture");
#endif
}

TEST(OrvBufferGeos, WorldShorelinesAgreeWithGeos) {
#ifndef VN_HAVE_GEOS
  GTEST_SKIP() << "GEOS's C library is not installed";
#else
  const std::vector<ShoreRing> rings = WorldRings();
  if (rings.empty()) GTEST_SKIP() << "VN_WORLD_LINES does not name the world shorelines";
  CompareBuffers(rings, "world");
  CompareClipAndDissolve(rings, "world");
#endif
}
