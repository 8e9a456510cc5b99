#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "OrvTestUtil.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvRingBands.h"
#include "orvlib/OrvTopoGraph.h"

using namespace orvlib;

namespace {

template <class Layer>
auto* RingOf(Layer& layer, const std::vector<OrvPoint>& pts) {
  auto* f = layer.NewFeature(static_cast<std::uint32_t>(pts.size()));
  for (const OrvPoint& p : pts) f->AddPointKeepDuplicates(p.x, p.y);
  return f;
}

// The square's corners clockwise from corner `start` of (x0, y0), (x0, y1), (x1, y1), (x1, y0), each side
// cut into `steps` edges; closed.
std::vector<OrvPoint> SquarePoints(double x0, double y0, double size, int steps, int start = 0) {
  const double x1 = x0 + size, y1 = y0 + size;
  const OrvPoint c[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  std::vector<OrvPoint> pts;
  for (int s = 0; s < 4; ++s) {
    const OrvPoint& a = c[(start + s) % 4];
    const OrvPoint& b = c[(start + s + 1) % 4];
    for (int k = 0; k < steps; ++k)
      pts.push_back({a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps});
  }
  pts.push_back(pts.front());
  return pts;
}

std::vector<OrvPoint> Closed(std::vector<OrvPoint> pts) {
  pts.push_back(pts.front());
  return pts;
}

// Rings of the kinds that trip band lists: horizontal edges at the probe heights, vertices on band
// bounds, edges crossing every band, no height at all.
std::vector<std::vector<OrvPoint>> TestRings() {
  std::vector<std::vector<OrvPoint>> rings;
  rings.push_back(SquarePoints(0, 0, 8, 16));
  std::vector<OrvPoint> comb;  // teeth of flat tops and bottoms, clockwise
  for (int i = 0; i < 40; ++i) {
    comb.push_back({i * 1.0, 0.0});
    comb.push_back({i * 1.0, 2.0});
    comb.push_back({i + 0.5, 2.0});
    comb.push_back({i + 0.5, 0.0});
  }
  comb.push_back({40.0, 0.0});
  comb.push_back({40.0, -1.0});
  comb.push_back({0.0, -1.0});
  rings.push_back(Closed(comb));
  std::vector<OrvPoint> star;  // long edges through most bands: the band count is cut down
  for (int i = 0; i < 400; ++i) {
    const double a = 2.0 * M_PI * i / 400, r = i % 2 ? 100.0 : 1.0;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  rings.push_back(Closed(star));
  std::vector<OrvPoint> circle;  // counter-clockwise, as holes run
  for (int i = 0; i < 90; ++i) circle.push_back({std::round(50 * std::cos(i * M_PI / 45)), std::round(50 * std::sin(i * M_PI / 45))});
  rings.push_back(Closed(circle));
  std::vector<OrvPoint> flat;  // out and back along one height
  for (int i = 0; i <= 40; ++i) flat.push_back({i * 1.0, 3.0});
  for (int i = 39; i > 0; --i) flat.push_back({i * 1.0, 3.0});
  rings.push_back(Closed(flat));
  return rings;
}

// Vertices, points beside them and halfway along edges, every vertex height across the ring and a grid over
// a box a little larger than the ring.
std::vector<OrvPoint> Probes(const OrvMapLine& ring) {
  std::vector<OrvPoint> out;
  const OrvBBox& e = ring.extent;
  for (std::int64_t i = 0; i < ring.Count(); ++i) {
    const OrvPoint& p = ring.At(i);
    const OrvPoint& q = ring.At(i == 0 ? ring.Count() - 1 : i - 1);
    out.push_back(p);
    out.push_back({std::nextafter(p.x, -1e300), p.y});
    out.push_back({std::nextafter(p.x, 1e300), p.y});
    out.push_back({(p.x + q.x) / 2, (p.y + q.y) / 2});
    for (int k = -2; k <= 42; ++k) out.push_back({e.x + e.width * k / 40.0, p.y});
  }
  for (int i = -3; i <= 43; ++i)
    for (int j = -3; j <= 43; ++j) out.push_back({e.x + e.width * i / 40.0, e.y + e.height * j / 40.0});
  out.push_back({std::numeric_limits<double>::quiet_NaN(), e.y});
  out.push_back({e.x, std::numeric_limits<double>::quiet_NaN()});
  return out;
}

TEST(OrvRingBands, AnswersAsTheWalkOverTheWholeRing) {
  OrvLineLayer layer;
  int ringNo = 0;
  for (const std::vector<OrvPoint>& pts : TestRings()) {
    SCOPED_TRACE(ringNo++);
    OrvMapLine* ring = RingOf(layer, pts);
    const std::unique_ptr<OrvRingBands> bands = OrvRingBands::Make(*ring);
    ASSERT_TRUE(bands);
    int differing = 0, inside = 0, hits = 0;
    for (const OrvPoint& p : Probes(*ring)) {
      const bool in = ring->ContainsPoint(p.x, p.y);
      inside += in;
      OrvPoint hitWalk{-1, -1}, hitBands{-1, -1};
      const bool rayWalk = ring->RayHitRight(p.x, p.y, hitWalk);
      hits += rayWalk;
      const bool rayBands = bands->RayHitRight(*ring, p.x, p.y, hitBands);
      if (bands->ContainsPoint(*ring, p.x, p.y) == in && rayBands == rayWalk &&
          (!rayWalk || (hitBands.x == hitWalk.x && hitBands.y == hitWalk.y)))
        continue;
      if (++differing <= 5) ADD_FAILURE() << "at " << p.x << ", " << p.y;
    }
    EXPECT_EQ(differing, 0);
    // The probes reach both answers of each test (nothing is inside a ring without height).
    if (ring->extent.height > 0) EXPECT_GT(inside, 0);
    EXPECT_GT(hits, 0);
  }
}

TEST(OrvRingBands, RefusesRingsTheyCannotAnswerFor) {
  OrvLineLayer layer;
  EXPECT_FALSE(OrvRingBands::Make(*RingOf(layer, SquarePoints(0, 0, 1, 15))));  // 61 vertices
  std::vector<OrvPoint> open = SquarePoints(0, 0, 1, 16);
  open.back().x += 1e-9;
  EXPECT_FALSE(OrvRingBands::Make(*RingOf(layer, open)));
  std::vector<OrvPoint> notANumber = SquarePoints(0, 0, 1, 16);
  notANumber[7].y = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(OrvRingBands::Make(*RingOf(layer, notANumber)));
  EXPECT_TRUE(OrvRingBands::Make(*RingOf(layer, SquarePoints(0, 0, 1, 16))));
}

TEST(OrvRingBandCache, ListsARingOnItsSecondUseAndAnswersAsThePolygon) {
  OrvPolygonLayer layer;
  OrvMapPolygon* outer = RingOf(layer, SquarePoints(0, 0, 20, 16));
  OrvMapPolygon* hole = RingOf(layer, SquarePoints(4, 4, 8, 16));
  hole->Orient(true);
  OrvMapPolygon* small = RingOf(layer, SquarePoints(14, 14, 2, 1));
  // Listed as a hole but reaching out of the outer ring: the part outside belongs to the polygon.
  OrvMapPolygon* stray = RingOf(layer, SquarePoints(18, 2, 3, 16));
  outer->AddHole(hole, false);
  outer->AddHole(small, false);
  outer->AddHole(stray, false);
  OrvRingBandCache cache;
  EXPECT_FALSE(cache.Of(*outer));
  EXPECT_TRUE(cache.Of(*outer));
  EXPECT_FALSE(cache.Of(*small));
  EXPECT_FALSE(cache.Of(*small));
  int differing = 0, inStrayOutside = 0;
  for (const OrvPoint& p : Probes(*outer)) {
    inStrayOutside += p.x > 20 && outer->Contains(p.x, p.y);
    OrvPoint hitWalk{-1, -1}, hitCache{-1, -1};
    const bool rayWalk = hole->RayHitRight(p.x, p.y, hitWalk);
    if (cache.Contains(*outer, p.x, p.y) != outer->Contains(p.x, p.y) ||
        cache.RayHitRight(*hole, p.x, p.y, hitCache) != rayWalk || hitCache.x != hitWalk.x)
      ++differing;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inStrayOutside, 0);
}

struct FaceSummary {
  std::int32_t key, id, polygonId;
  double area;
  std::size_t holes;
  std::int32_t around;  // the face this one is a hole of, kNoId for none
  bool operator==(const FaceSummary&) const = default;
  friend void PrintTo(const FaceSummary& f, std::ostream* os) {
    *os << "{" << f.key << " id " << f.id << " polygon " << f.polygonId << " area " << f.area << " holes "
        << f.holes << " in " << f.around << "}";
  }
};

// A continent with lakes, an island in one lake and a pond on it, two islets touching at a corner, each
// ring cut into `steps` edges a side; label points name some faces.
std::vector<FaceSummary> NestedLayout(int steps) {
  auto lines = std::make_unique<OrvLineLayer>();
  auto ring = [&](double x0, double y0, double size, int start = 0) {
    OrvMapLine* l = RingOf(*lines, SquarePoints(x0, y0, size, steps, start));
    lines->Add(l);
  };
  // Innermost first, so holes meet faces that have none yet.
  ring(13, 13, 2);
  ring(12, 12, 4);
  for (double x : {10.0, 30.0, 60.0})
    for (double y : {10.0, 30.0}) ring(x, y, 10);
  ring(50, 80, 10, 3);  // both start at (60, 80)
  ring(60, 70, 10, 1);
  ring(0, 0, 100);
  auto labels = std::make_unique<OrvPointLayer>();
  int id = 0;
  for (const OrvPoint& p : {OrvPoint{1, 1}, OrvPoint{11, 11}, OrvPoint{14, 14}, OrvPoint{55, 85}, OrvPoint{65, 75}}) {
    OrvMapPoint* pt = labels->NewFeature(1);
    pt->SetPosition(p.x, p.y);
    pt->id = ++id;
    labels->Add(pt);
  }
  std::unique_ptr<OrvPTopoGraph> g = PolygonizeLines(lines.release(), labels.release(), true);
  std::vector<FaceSummary> out;
  for (const auto& [key, face] : g->Faces()) {
    const OrvMapPolygon* p = face->polygon;
    double area = p->SignedArea();
    for (const OrvMapPolygon* h : p->holes) area += h->SignedArea();
    std::int32_t around = OrvPTopoPolygon::kNoId;
    for (const auto& [k2, other] : g->Faces())
      for (const OrvMapPolygon* h : other->polygon->holes)
        if (h == p) around = k2;
    out.push_back({key, face->id, p->id, area, p->holes.size(), around});
  }
  return out;
}

TEST(OrvRingBands, DenseRingsNestAsTheirCornersAlone) {
  const std::vector<FaceSummary> corners = NestedLayout(1);
  const std::vector<FaceSummary> dense = NestedLayout(16);
  EXPECT_EQ(dense, corners);
  // The continent: 100 x 100 less six lakes and the two islets; the outsides of the lakes and of each islet
  // (the walk turns off at the corner they share) are its holes.
  const auto continent = std::find_if(dense.begin(), dense.end(), [](const FaceSummary& f) { return f.polygonId == 1; });
  ASSERT_NE(continent, dense.end());
  EXPECT_DOUBLE_EQ(continent->area, 10000.0 - 600.0 - 200.0);
  EXPECT_EQ(continent->holes, 8u);
  int nested = 0;
  for (const FaceSummary& f : dense) nested += f.around != OrvPTopoPolygon::kNoId;
  EXPECT_EQ(nested, 10);  // 8 in the continent, the island's outside in its lake, the pond's in the island
}

}  // namespace
