// The lasso index answers exactly as the plain point-in-polygon and segment-crossing functions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "util/Geometry.h"

TEST(PolygonIndex, SameAnswersAsThePlainFunctions) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int shape = 0; shape < 6; ++shape) {
    // A wobbly closed lasso, sometimes with repeated points and horizontal runs on a grid.
    std::vector<FPOINT> ring;
    const int n = shape == 0 ? 3 : 20 + 200 * shape;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * 3.141592653589793 * i / n;
      double r = 10 + 4 * std::sin(7 * a) + (shape % 2 ? 3 * unit(random) : 0);
      FPOINT p{r * std::cos(a), r * std::sin(a)};
      if (shape >= 4) p = FPOINT{std::round(p.x), std::round(p.y)};  // grid points: ties and horizontal edges
      ring.push_back(p);
      if (i % 17 == 0) ring.push_back(p);
    }
    if (shape % 3 == 0) ring.push_back(ring.front());
    const int m = static_cast<int>(ring.size());
    const PolygonIndex index(ring.data(), m);
    for (int k = 0; k < 4000; ++k) {
      FPOINT p{30 * unit(random) - 15, 30 * unit(random) - 15};
      FPOINT q{p.x + 6 * unit(random) - 3, p.y + 6 * unit(random) - 3};
      if (k % 5 == 0) p = ring[static_cast<std::size_t>(k) % ring.size()];  // on the outline
      if (k % 7 == 0) q = FPOINT{std::round(q.x), p.y};                      // along a grid row
      ASSERT_EQ(index.Contains(p), PointInPolygon(p, m, ring.data())) << shape << " " << k;
      ASSERT_EQ(index.SegmentCrosses(p, q), SegmentCrossesPolyline(p, q, m, ring.data())) << shape << " " << k;
    }
  }
  // Degenerate lassos.
  const FPOINT two[] = {{0, 0}, {10, 0}};
  const PolygonIndex flat(two, 2);
  EXPECT_EQ(flat.Contains(FPOINT{5, 0}), 0);
  EXPECT_EQ(flat.SegmentCrosses(FPOINT{5, -1}, FPOINT{5, 1}), 2);
  const PolygonIndex none(nullptr, 0);
  EXPECT_EQ(none.Contains(FPOINT{0, 0}), 0);
  EXPECT_EQ(none.SegmentCrosses(FPOINT{0, 0}, FPOINT{1, 1}), 0);
  const FPOINT withNan[] = {{0, 0}, {0, NAN}, {10, 10}, {10, 0}};
  const PolygonIndex odd(withNan, 4);
  EXPECT_EQ(odd.Contains(FPOINT{5, 5}), PointInPolygon(FPOINT{5, 5}, 4, withNan));
  EXPECT_TRUE(IsNearlyEqual(1.0, 1.0 + 1e-13));
  EXPECT_FALSE(IsNearlyEqual(1.0, 1.0 + 1e-12));
}
