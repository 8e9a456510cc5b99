// The cleaning of a small dense fixture (a lattice of crossings, touching ends, a line digitised twice,
// partial overlaps and collinear runs, upright and turned) against GEOS's noding of the same lines: the same
// segments, each written once, none crossing another. The fixture is dense enough that the cells' entry
// lists overflow and replaced edges pile up in them, so the grid's overflow and its skipping of replaced
// edges take part in every pass.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvLayer.h"

#ifdef VN_HAVE_GEOS
#include <geos_c.h>
#endif

using namespace orvlib;

namespace {

using Polyline = std::vector<OrvPoint>;

struct Segment {
  OrvPoint a, b;
};

std::vector<Polyline> DenseFixture(double turn) {
  std::vector<Polyline> lines;
  for (int k = 1; k <= 14; ++k) {
    lines.push_back({{0.0, double(k)}, {15.0, double(k)}});
    lines.push_back({{double(k), 0.0}, {double(k), 15.0}});
  }
  // Diagonals through lattice crossings and between them.
  lines.push_back({{0.0, 0.0}, {15.0, 15.0}});
  lines.push_back({{0.0, 15.0}, {15.0, 0.0}});
  lines.push_back({{0.0, 0.5}, {15.0, 8.0}});
  // Ends touching the interior of lattice lines.
  lines.push_back({{0.5, 3.0}, {0.5, 7.0}});
  lines.push_back({{11.25, 2.0}, {13.75, 2.0}});
  // A line digitised twice, once backwards, and partial overlaps.
  lines.push_back({{15.0, 2.0}, {0.0, 2.0}});
  lines.push_back({{3.0, 5.0}, {9.0, 5.0}});
  lines.push_back({{12.0, 4.5}, {12.0, 10.5}});
  // Collinear runs along lattice lines and along a diagonal.
  lines.push_back({{2.0, 10.0}, {4.0, 10.0}, {6.0, 10.0}, {8.0, 10.0}});
  lines.push_back({{7.0, 1.0}, {7.0, 3.0}, {7.0, 6.0}});
  lines.push_back({{3.0, 3.0}, {5.0, 5.0}, {6.5, 6.5}});
  const double c = std::cos(turn), s = std::sin(turn);
  for (Polyline& l : lines)
    for (OrvPoint& p : l) p = OrvPoint{100.0 + c * p.x - s * p.y, 200.0 + s * p.x + c * p.y};
  return lines;
}

std::vector<Segment> SegmentsOf(const std::vector<Polyline>& lines) {
  std::vector<Segment> out;
  for (const Polyline& l : lines)
    for (std::size_t i = 1; i < l.size(); ++i) out.push_back({l[i - 1], l[i]});
  return out;
}

bool Close(const OrvPoint& p, const OrvPoint& q, double d) { return std::fabs(p.x - q.x) <= d && std::fabs(p.y - q.y) <= d; }

bool Same(const Segment& s, const Segment& t, double d) {
  return (Close(s.a, t.a, d) && Close(s.b, t.b, d)) || (Close(s.a, t.b, d) && Close(s.b, t.a, d));
}

// Whether the two segments meet anywhere but at an end both share.
bool CrossInside(const Segment& s, const Segment& t, double d) {
  auto side = [](const OrvPoint& a, const OrvPoint& b, const OrvPoint& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  };
  const double lenS = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y), lenT = std::hypot(t.b.x - t.a.x, t.b.y - t.a.y);
  const double t1 = side(s.a, s.b, t.a) / lenS, t2 = side(s.a, s.b, t.b) / lenS;
  const double s1 = side(t.a, t.b, s.a) / lenT, s2 = side(t.a, t.b, s.b) / lenT;
  if (std::fabs(t1) <= d && std::fabs(t2) <= d) {
    // Collinear: they may only touch at an end.
    const double ux = (s.b.x - s.a.x) / lenS, uy = (s.b.y - s.a.y) / lenS;
    double lo = (t.a.x - s.a.x) * ux + (t.a.y - s.a.y) * uy, hi = (t.b.x - s.a.x) * ux + (t.b.y - s.a.y) * uy;
    if (lo > hi) std::swap(lo, hi);
    return std::fmin(hi, lenS) - std::fmax(lo, 0.0) > d;
  }
  const bool tApart = (t1 > d && t2 > d) || (t1 < -d && t2 < -d);
  const bool sApart = (s1 > d && s2 > d) || (s1 < -d && s2 < -d);
  if (tApart || sApart) return false;
  // They meet; fine only where the meeting point is an end of both.
  for (const OrvPoint& p : {s.a, s.b})
    for (const OrvPoint& q : {t.a, t.b})
      if (Close(p, q, d)) return false;
  return true;
}

#ifdef VN_HAVE_GEOS
std::vector<Polyline> GeosNode(const std::vector<Polyline>& lines) {
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> parts;
  for (const Polyline& pts : lines) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
    for (std::size_t i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), pts[i].x, pts[i].y);
    parts.push_back(GEOSGeom_createLineString_r(h, seq));
  }
  GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts.data(), static_cast<unsigned>(parts.size()));
  GEOSGeometry* noded = GEOSNode_r(h, all);
  std::vector<Polyline> out;
  const int n = noded ? GEOSGetNumGeometries_r(h, noded) : 0;
  for (int i = 0; i < n; ++i) {
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h, GEOSGetGeometryN_r(h, noded, i));
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(h, seq, &size);
    Polyline l(size);
    for (unsigned k = 0; k < size; ++k) GEOSCoordSeq_getXY_r(h, seq, k, &l[k].x, &l[k].y);
    out.push_back(std::move(l));
  }
  if (noded) GEOSGeom_destroy_r(h, noded);
  GEOSGeom_destroy_r(h, all);
  GEOS_finish_r(h);
  return out;
}
#endif

}  // namespace

TEST(OrvCleanNoding, DenseFixtureNodesLikeGeos) {
  for (const double turn : {0.0, 30.0 * std::numbers::pi / 180.0}) {
    SCOPED_TRACE(turn);
    const std::vector<Polyline> input = DenseFixture(turn);
    OrvLineLayer layer;
    std::int32_t id = 0;
    for (const Polyline& pts : input) {
      OrvMapLine* line = layer.NewFeature(static_cast<std::uint32_t>(pts.size()));
      for (const OrvPoint& p : pts) line->AddPointKeepDuplicates(p.x, p.y);
      line->id = ++id;
      layer.Add(line);
    }
    std::unique_ptr<OrvLineLayer> cleaned = CleanLines(layer, 0.0, true);
    ASSERT_TRUE(cleaned);
    std::vector<Polyline> chains;
    for (const OrvMapLine* line : cleaned->features) chains.emplace_back(line->Data(), line->Data() + line->Count());
    const std::vector<Segment> ours = SegmentsOf(chains);
    const double d = 1e-9;

    for (std::size_t i = 0; i < ours.size(); ++i)
      for (std::size_t j = i + 1; j < ours.size(); ++j) {
        EXPECT_FALSE(Same(ours[i], ours[j], d)) << "written twice: " << i << ", " << j;
        EXPECT_FALSE(CrossInside(ours[i], ours[j], d)) << "not noded: " << i << ", " << j;
      }

#ifndef VN_HAVE_GEOS
    GTEST_SKIP() << "GEOS's C library is not installed";
#else
    std::vector<Segment> theirs;
    for (const Segment& s : SegmentsOf(GeosNode(input))) {
      bool known = false;
      for (const Segment& t : theirs) known = known || Same(s, t, d);
      if (!known) theirs.push_back(s);
    }
    EXPECT_EQ(ours.size(), theirs.size());
    for (const Segment& s : ours) {
      bool found = false;
      for (const Segment& t : theirs) found = found || Same(s, t, d);
      EXPECT_TRUE(found) << "(" << s.a.x << ", " << s.a.y << ")-(" << s.b.x << ", " << s.b.y << ") not in GEOS's noding";
    }
#endif
  }
}
