#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "formats/kbn/KbnLabel.h"

namespace {

using Ring = std::vector<FPOINT>;

std::vector<KbnRingView> Views(const std::vector<Ring>& rings) {
  std::vector<KbnRingView> v;
  for (const Ring& r : rings) v.push_back({r.data(), static_cast<int>(r.size())});
  return v;
}

bool PlainInside(const std::vector<Ring>& part, FPOINT p) {
  if (part.empty() || PointInPolygon(p, static_cast<int>(part[0].size()), part[0].data()) != 1) return false;
  for (std::size_t i = 1; i < part.size(); ++i) {
    if (PointInPolygon(p, static_cast<int>(part[i].size()), part[i].data()) == 1) return false;
  }
  return true;
}

// The outward search tried point by point, as the label search is described.
bool PlainOutward(const std::vector<Ring>& part, const MapRect& box, FPOINT* out) {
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

MapRect BoxOf(const std::vector<Ring>& rings, std::size_t first, std::size_t count) {
  MapRect b{1e300, 1e300, -1e300, -1e300};
  for (std::size_t i = first; i < first + count; ++i) {
    for (const FPOINT& p : rings[i]) {
      b = {std::min(b.xmin, p.x), std::min(b.ymin, p.y), std::max(b.xmax, p.x), std::max(b.ymax, p.y)};
    }
  }
  return b;
}

// The whole label search, step by step.
bool PlainLabel(const std::vector<Ring>& rings, const std::vector<int>& parts, FPOINT* out) {
  if (rings.size() == 1) {
    FPOINT c;
    PolygonCentroid(&c, rings[0].data(), static_cast<int>(rings[0].size()));
    if (PointInPolygon(c, static_cast<int>(rings[0].size()), rings[0].data()) == 1) {
      *out = c;
      return true;
    }
  }
  std::size_t first = 0, count = parts.empty() ? rings.size() : static_cast<std::size_t>(parts[0]);
  MapRect box = BoxOf(rings, 0, rings.size());
  if (parts.size() >= 2) {
    double best = 0;
    std::size_t pos = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      double area = 0;
      for (int i = 0; i < parts[p]; ++i) {
        const Ring& r = rings[pos + i];
        area += (i == 0 ? 1 : -1) * PolygonAreaXY(r.data(), static_cast<int>(r.size()));
      }
      if (p == 0 || (area > 0 && area > best)) {
        first = pos;
        count = static_cast<std::size_t>(parts[p]);
        if (area > best) best = area;
      }
      pos += static_cast<std::size_t>(parts[p]);
    }
    box = BoxOf(rings, first, 1);
  }
  const std::vector<Ring> part(rings.begin() + static_cast<std::ptrdiff_t>(first),
                               rings.begin() + static_cast<std::ptrdiff_t>(first + count));
  const double w = box.xmax - box.xmin, h = box.ymax - box.ymin;
  const double cx = (box.xmin + box.xmax) / 2, cy = (box.ymin + box.ymax) / 2;
  const double dx = w / 10, dy = h / 10;
  std::vector<FPOINT> lists[4];
  for (int k = 0; k < 10; ++k) {
    if (k == 5 && PlainInside(part, {cx, cy})) {
      for (auto& l : lists) l.push_back({cx, cy});
    }
    const FPOINT probes[4] = {{box.xmin + dx / 2 + k * dx, cy},
                              {cx, box.ymin + dy / 2 + k * dy},
                              {box.xmin + dx / 2 + k * dx, box.ymin + dy / 2 + k * dy},
                              {box.xmin + dx / 2 + k * dx, box.ymax - dy / 2 - k * dy}};
    for (int l = 0; l < 4; ++l) {
      if (PlainInside(part, probes[l])) lists[l].push_back(probes[l]);
    }
  }
  int longest = 0;
  for (int l = 1; l < 4; ++l) {
    if (lists[l].size() > lists[longest].size()) longest = l;
  }
  if (!lists[longest].empty()) {
    *out = lists[longest][(lists[longest].size() - 1) / 2];
    return true;
  }
  if (PlainOutward(part, box, out)) return true;
  *out = part[0][0];
  return false;
}

std::string Show(FPOINT p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

TEST(KbnLabel, LabelPointOfPolygons) {
  const Ring square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const Ring hole = {{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}};
  struct Case {
    const char* name;
    std::vector<Ring> rings;
    std::vector<int> parts;
    bool found;
    FPOINT expected;
  };
  const Case cases[] = {
      {"convex ring: its centroid", {{{0, 0}, {4, 0}, {4, 2}, {0, 2}}}, {}, true, {2, 1}},
      // The centroid lies in the notch; the falling line holds three probes in each arm, the other lines
      // three each: the falling line's third probe.
      {"L shape: middle probe of the longest line",
       {{{0, 0}, {4, 0}, {4, 1.1}, {1.1, 1.1}, {1.1, 4}, {0, 4}, {0, 0}}},
       {},
       true,
       {1.0, 3.0}},
      {"hole over the box centre: beside it", {square, hole}, {2}, true, {3.5, 5}},
      // A thin bent sliver from corner to corner passing just above the box centre: no probe line meets
      // it, the outward search first does at its 10,000-step pass, on the up-left ray. The small hole
      // away from it keeps the centroid from being taken.
      {"sliver: found by the outward search",
       {{{0, 0}, {50, 50.01}, {100, 100}, {50, 50.02}}, {{80, 10}, {81, 10}, {80, 11}}},
       {2},
       true,
       {49.9925, 50.0075}},
      {"zero-area ring: its first vertex", {{{3, 3}, {5, 5}, {7, 7}, {3, 3}}}, {}, false, {3, 3}},
      {"two parts: the larger after its hole",
       {square, {{4, 4}, {6, 4}, {6, 6}, {4, 6}}, {{20, 0}, {30, 0}, {30, 10}, {20, 10}}},
       {2, 1},
       true,
       {25, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto views = Views(c.rings);
    FPOINT fast{-1, -1}, plain{-2, -2};
    const bool fastFound = KbnLabelPoint(views, c.parts, &fast);
    const bool plainFound = PlainLabel(c.rings, c.parts, &plain);
    EXPECT_EQ(fastFound, c.found);
    EXPECT_EQ(plainFound, c.found);
    EXPECT_EQ(fast, plain) << Show(fast) << " vs " << Show(plain);
    EXPECT_NEAR(fast.x, c.expected.x, 1e-9) << Show(fast);
    EXPECT_NEAR(fast.y, c.expected.y, 1e-9) << Show(fast);
  }
}

TEST(KbnLabel, NoRingLeavesThePointAlone) {
  FPOINT p{7, 8};
  EXPECT_FALSE(KbnLabelPoint({}, {}, &p));
  EXPECT_EQ(p, (FPOINT{7, 8}));
}

// The outward search from crossings against the point-by-point search, over shapes whose edges and
// vertices sit exactly on probe positions and on the rays (ties of the inside test), thin slivers that
// only the fine passes meet, holes, and boxes that are not the ring's own.
TEST(KbnLabel, OutwardSearchMatchesThePlainSearch) {
  std::mt19937 rng(4711);
  std::uniform_real_distribution<double> uni(-1.0, 1.0);
  std::uniform_int_distribution<int> grid(-100, 100);
  auto gridPoint = [&](double step) { return FPOINT{grid(rng) * step, grid(rng) * step}; };
  int foundCount = 0, fine = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<Ring> part;
    MapRect box{-1, -1, 1, 1};
    switch (round % 5) {
      case 0: {  // vertices on the probes of the first pass and on the rays
        Ring r;
        const int n = 3 + round % 7;
        for (int i = 0; i < n; ++i) r.push_back(gridPoint(0.01 * ((i & 1) ? 1 : 0.5)));
        part.push_back(r);
        break;
      }
      case 1: {  // a thin sliver at a random angle, not through the centre
        const double a = uni(rng) * 3.2, off = uni(rng) * 0.3, width = 1e-5 * (1 + std::fabs(uni(rng)));
        const FPOINT dir{std::cos(a), std::sin(a)}, nrm{-std::sin(a), std::cos(a)};
        const FPOINT base{nrm.x * off, nrm.y * off};
        part.push_back({{base.x - dir.x, base.y - dir.y},
                        {base.x + dir.x, base.y + dir.y},
                        {base.x + dir.x + nrm.x * width, base.y + dir.y + nrm.y * width},
                        {base.x - dir.x + nrm.x * width * 0.3, base.y - dir.y + nrm.y * width * 0.3}});
        break;
      }
      case 2: {  // a ring and a hole with edges along the centre lines and diagonals
        part.push_back({{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}});
        const double s = 0.005 * (1 + round % 40);
        part.push_back({{-s, -s}, {s, -s}, {s, s}, {-s, s}});
        if (round % 3 == 0) part.push_back({{0, 0}, {0.3, 0.3}, {0.3, 0}});
        break;
      }
      case 3: {  // random rings in a box that is not theirs
        Ring r;
        for (int i = 0; i < 6; ++i) r.push_back({uni(rng) * 3, uni(rng) * 3});
        part.push_back(r);
        box = {uni(rng) - 1.5, uni(rng) - 1.5, uni(rng) + 1.5, uni(rng) + 1.5};
        break;
      }
      default: {  // a sliver along a ray, in degrees far from the origin, and a zero-width box
        const double x0 = 139.7, y0 = 35.6;
        const double t = 1e-7 * (1 + round % 9);
        part.push_back({{x0, y0}, {x0 + 0.001, y0 + 0.001}, {x0 + 0.001, y0 + 0.001 + t}});
        box = {x0 - 0.001, y0 - 0.001, x0 + 0.001, y0 + 0.001};
        if (round % 15 == 4) box.xmax = box.xmin;
        break;
      }
    }
    const auto views = Views(part);
    FPOINT fast{-9, -9}, plain{-8, -8};
    const bool a = KbnSearchOutward(views, box, &fast);
    const bool b = PlainOutward(part, box, &plain);
    ASSERT_EQ(a, b) << "round " << round;
    if (a) {
      ASSERT_EQ(fast, plain) << "round " << round << ": " << Show(fast) << " vs " << Show(plain);
      ++foundCount;
      const double step = (box.xmax - box.xmin) / 200;
      if (std::fabs(fast.x - (box.xmin + box.xmax) / 2) < step && std::fabs(fast.y - (box.ymin + box.ymax) / 2) < step)
        ++fine;
    }
  }
  // The table reaches both outcomes and the finer passes.
  EXPECT_GT(foundCount, 100);
  EXPECT_LT(foundCount, 400);
  EXPECT_GT(fine, 10);
}

// Rings far below or above everyday coordinates, where a ray's own length squared leaves the range of
// doubles: the search still gives the point-by-point answer.
TEST(KbnLabel, OutwardSearchAtExtremeScales) {
  for (const double scale : {1e-300, 1e-170, 1e-10, 1e150, 1e200}) {
    SCOPED_TRACE(scale);
    // The bent sliver just above the box centre, scaled.
    const std::vector<Ring> part = {{{0, 0}, {50 * scale, 50.01 * scale}, {100 * scale, 100 * scale}, {50 * scale, 50.0103 * scale}}};
    const MapRect box{0, 0, 100 * scale, 100 * scale};
    const auto views = Views(part);
    FPOINT fast{-1, -1}, plain{-2, -2};
    const bool a = KbnSearchOutward(views, box, &fast);
    const bool b = PlainOutward(part, box, &plain);
    EXPECT_EQ(a, b);
    if (a && b) {
      EXPECT_EQ(fast, plain) << Show(fast) << " vs " << Show(plain);
    }
  }
}
