#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "orvlib/RingNesting.h"

namespace {

void SetSquare(RingNesting& nest, int i, double x0, double y0, double size) {
  NestRing& r = nest.Ring(i);
  r.points = {{x0, y0}, {x0, y0 + size}, {x0 + size, y0 + size}, {x0 + size, y0}, {x0, y0}};
  r.xmin = x0;
  r.ymin = y0;
  r.xmax = x0 + size;
  r.ymax = y0 + size;
}

}  // namespace

TEST(RingNesting, NestedSquaresFormAChainWhateverTheirOrder) {
  // Inner first, outer last: each new ring takes the earlier ones it contains as its children.
  RingNesting nest;
  nest.Resize(3);
  SetSquare(nest, 1, 4, 4, 2);   // inner
  SetSquare(nest, 2, 0, 0, 10);  // outer
  SetSquare(nest, 3, 2, 2, 6);   // middle
  nest.Build();
  EXPECT_EQ(nest.GetNode(0).children, std::vector<int>({2}));
  EXPECT_EQ(nest.GetNode(2).children, std::vector<int>({3}));
  EXPECT_EQ(nest.GetNode(3).children, std::vector<int>({1}));
  EXPECT_TRUE(nest.GetNode(1).children.empty());
}

TEST(RingNesting, SiblingsAndRingsSharingAllVertices) {
  RingNesting nest;
  nest.Resize(4);
  SetSquare(nest, 1, 0, 0, 10);
  SetSquare(nest, 2, 1, 1, 2);
  SetSquare(nest, 3, 5, 5, 2);
  SetSquare(nest, 4, 0, 0, 10);  // same vertices as ring 1: not inside it
  nest.Build();
  EXPECT_EQ(nest.GetNode(0).children, std::vector<int>({1, 4}));
  EXPECT_EQ(nest.GetNode(1).children, std::vector<int>({2, 3}));
  EXPECT_FALSE(nest.Contains(4, 1));
  EXPECT_FALSE(nest.Contains(1, 4));
}

TEST(RingNesting, ARingTouchingItsOuterAtOneVertexIsTestedAtItsNextVertex) {
  RingNesting nest;
  nest.Resize(2);
  SetSquare(nest, 1, 0, 0, 10);
  NestRing& r = nest.Ring(2);
  r.points = {{0, 0}, {2, 1}, {1, 2}, {0, 0}};  // shares (0, 0) with the outer ring
  r.xmin = 0;
  r.ymin = 0;
  r.xmax = 2;
  r.ymax = 2;
  EXPECT_TRUE(nest.Contains(2, 1));
  r.points.clear();
  EXPECT_FALSE(nest.Contains(2, 1)) << "a ring without points lies nowhere";
}

// Rings of many vertices are tested through their index from the second question on; the answers are those
// of the plain crossing test.
TEST(RingNesting, LargeRingsGiveTheAnswersOfTheCrossingTest) {
  constexpr int kStar = 4000;
  std::vector<FPOINT> star;
  for (int i = 0; i < kStar; ++i) {
    const double a = 2 * 3.141592653589793 * i / kStar;
    const double r = 100 + 40 * std::sin(11 * a) + 7 * std::cos(53 * a);
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  star.push_back(star.front());
  std::vector<FPOINT> centres;
  for (int gx = -14; gx <= 14; ++gx) {
    for (int gy = -14; gy <= 14; ++gy) centres.push_back({gx * 10.0 + 0.37, gy * 10.0 + 0.61});
  }
  RingNesting nest;
  nest.Resize(1 + static_cast<int>(centres.size()));
  NestRing& outer = nest.Ring(1);
  outer.points = star;
  outer.xmin = outer.ymin = -200;
  outer.xmax = outer.ymax = 200;
  for (std::size_t i = 0; i < centres.size(); ++i) SetSquare(nest, static_cast<int>(i) + 2, centres[i].x, centres[i].y, 1e-3);
  nest.Build();
  std::vector<int> inside = nest.GetNode(1).children;
  std::sort(inside.begin(), inside.end());
  std::vector<int> expected;
  for (std::size_t i = 0; i < centres.size(); ++i) {
    if (PointInPolygon(centres[i], static_cast<int>(star.size()), star.data()) == 1) {
      expected.push_back(static_cast<int>(i) + 2);
    }
  }
  ASSERT_GT(expected.size(), 100u);
  ASSERT_LT(expected.size(), centres.size() - 100);
  EXPECT_EQ(inside, expected);
  EXPECT_EQ(nest.GetNode(0).children.size(), 1 + centres.size() - expected.size());
}

// A large ring with vertices that are not numbers (a damaged file) is never indexed, and a ring whose
// first vertex is not a number is looked up in an index without reaching outside it: asked many times,
// both answer as the crossing test does.
TEST(RingNesting, LargeRingsWithVerticesThatAreNotNumbers) {
  const double bad[] = {std::nan(""), INFINITY, -INFINITY};
  for (double v : bad) {
    std::vector<FPOINT> circle;
    for (int i = 0; i < 200; ++i) {
      const double a = 2 * 3.141592653589793 * i / 200;
      circle.push_back({100 * std::cos(a), 100 * std::sin(a)});
    }
    circle[50].y = v;
    circle[120].x = v;
    circle.push_back(circle.front());
    RingNesting nest;
    nest.Resize(4);
    NestRing& outer = nest.Ring(1);
    outer.points = circle;
    outer.xmin = outer.ymin = -100;
    outer.xmax = outer.ymax = 100;
    SetSquare(nest, 2, -5, -5, 1);
    SetSquare(nest, 3, 60, -70, 1);
    SetSquare(nest, 4, 2, 3, 1);
    for (int round = 0; round < 3; ++round) {
      for (int i = 2; i <= 4; ++i) {
        const FPOINT probe = nest.Ring(i).points[0];
        EXPECT_EQ(nest.Contains(i, 1), PointInPolygon(probe, static_cast<int>(circle.size()), circle.data()) == 1)
            << v << " ring " << i;
      }
    }
  }

  // A finite large ring asked about rings whose probe vertex is not a number.
  std::vector<FPOINT> circle;
  for (int i = 0; i < 200; ++i) {
    const double a = 2 * 3.141592653589793 * i / 200;
    circle.push_back({100 * std::cos(a), 100 * std::sin(a)});
  }
  circle.push_back(circle.front());
  RingNesting nest;
  nest.Resize(1 + 6);
  NestRing& outer = nest.Ring(1);
  outer.points = circle;
  outer.xmin = outer.ymin = -100;
  outer.xmax = outer.ymax = 100;
  for (int i = 2; i <= 7; ++i) {
    SetSquare(nest, i, i, i, 1);
    nest.Ring(i).points[0] = i % 2 ? FPOINT{std::nan(""), 3.0} : FPOINT{3.0, std::nan("")};
  }
  for (int round = 0; round < 3; ++round) {
    for (int i = 2; i <= 7; ++i) EXPECT_FALSE(nest.Contains(i, 1)) << i;
  }
}

// A large ring of finite coordinates whose height is beyond the largest number (a damaged file) has no
// height bands; asked many times it answers as the crossing test does.
TEST(RingNesting, LargeRingTallerThanTheLargestNumber) {
  std::vector<FPOINT> circle;
  for (int i = 0; i < 200; ++i) {
    const double a = 2 * 3.141592653589793 * i / 200;
    circle.push_back({100 * std::cos(a), 1.5e308 * std::sin(a)});
  }
  circle.push_back(circle.front());
  RingNesting nest;
  nest.Resize(4);
  NestRing& outer = nest.Ring(1);
  outer.points = circle;
  outer.xmin = -100;
  outer.xmax = 100;
  outer.ymin = -1.5e308;
  outer.ymax = 1.5e308;
  SetSquare(nest, 2, -5, -5, 1);
  SetSquare(nest, 3, 95, 1e308, 1);
  SetSquare(nest, 4, 2, -1e307, 1);
  for (int round = 0; round < 3; ++round) {
    for (int i = 2; i <= 4; ++i) {
      const FPOINT probe = nest.Ring(i).points[0];
      EXPECT_EQ(nest.Contains(i, 1), PointInPolygon(probe, static_cast<int>(circle.size()), circle.data()) == 1) << i;
    }
  }
  EXPECT_TRUE(nest.Contains(2, 1));
  EXPECT_FALSE(nest.Contains(3, 1));
}

// A hole whose first vertex lies level with vertices of a large outer ring nests inside it, also where the
// outer ring is looked up through its index and the level is a border between its height bands: of the
// ring's two edges meeting at such a vertex only the upper one counts.
TEST(RingNesting, HolesLevelWithVerticesOfALargeRing) {
  // A 10 x 128 rectangle with a vertex at every whole height on both long sides: 258 vertices.
  std::vector<FPOINT> outer;
  for (int y = 0; y <= 128; ++y) outer.push_back({0, static_cast<double>(y)});
  for (int y = 128; y >= 0; --y) outer.push_back({10, static_cast<double>(y)});
  outer.push_back(outer.front());
  RingNesting nest;
  nest.Resize(128);
  NestRing& r = nest.Ring(1);
  r.points = outer;
  r.xmin = r.ymin = 0;
  r.xmax = 10;
  r.ymax = 128;
  // Hole k starts level with the vertices at height k.
  for (int k = 1; k <= 127; ++k) SetSquare(nest, k + 1, 4, k, 0.5);
  nest.Build();
  std::vector<int> expected;
  for (int k = 1; k <= 127; ++k) expected.push_back(k + 1);
  std::vector<int> inside = nest.GetNode(1).children;
  std::sort(inside.begin(), inside.end());
  EXPECT_EQ(inside, expected);
  EXPECT_EQ(nest.GetNode(0).children, std::vector<int>({1}));
}
