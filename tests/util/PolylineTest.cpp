#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "util/Polyline.h"

namespace {

std::vector<double> Xs(const std::vector<FPOINT>& pts) {
  std::vector<double> xs;
  for (const FPOINT& p : pts) xs.push_back(p.x);
  return xs;
}

}  // namespace

TEST(Polyline, DensifyCutsLongSegmentsAndHalvesTheShortLastPiece) {
  struct Case {
    double length;  // of the one segment, along x, in steps of 1
    std::vector<double> xs;
  };
  const Case cases[] = {
      {2.5, {0.0, 1.0, 1.75, 2.5}},  // step, then halfway between it and the end
      {1.5, {0.0, 0.75, 1.5}},       // only the midpoint
      {3.0, {0.0, 1.0, 2.0, 3.0}},   // an exact multiple keeps whole steps
      {1.0, {0.0, 1.0}},             // not longer than the step: nothing inserted
      {0.4, {0.0, 0.4}},
  };
  for (const Case& c : cases) {
    const FPOINT line[] = {{0.0, 5.0}, {c.length, 5.0}};
    std::vector<FPOINT> out{{9.0, 9.0}};
    ASSERT_TRUE(DensifyPolyline(2, line, 1.0, out)) << c.length;
    EXPECT_EQ(Xs(out), c.xs) << c.length;
    for (const FPOINT& p : out) EXPECT_EQ(p.y, 5.0);
  }
}

TEST(Polyline, DensifyKeepsEveryVertexAndWorksAlongEachSegment) {
  const FPOINT line[] = {{0.0, 0.0}, {0.0, 2.5}, {0.0, 2.5}, {-1.5, 2.5}};
  std::vector<FPOINT> out;
  ASSERT_TRUE(DensifyPolyline(4, line, 1.0, out));
  const std::vector<FPOINT> expected = {{0.0, 0.0}, {0.0, 1.0}, {0.0, 1.75}, {0.0, 2.5},
                                        {0.0, 2.5}, {-0.75, 2.5}, {-1.5, 2.5}};
  EXPECT_EQ(out, expected);
}

TEST(Polyline, DensifyRefusesStepsThatNeverAdvanceAndLeavesShortInputAlone) {
  const FPOINT line[] = {{0.0, 0.0}, {10.0, 0.0}};
  const std::vector<FPOINT> before = {{7.0, 7.0}};
  for (double step : {0.0, -1.0, std::nan("")}) {
    std::vector<FPOINT> out = before;
    EXPECT_FALSE(DensifyPolyline(2, line, step, out)) << step;
    EXPECT_EQ(out, before);
  }
  std::vector<FPOINT> out = before;
  EXPECT_TRUE(DensifyPolyline(1, line, 1.0, out));
  EXPECT_EQ(out, before);
}

TEST(Polyline, DivideGivesPointsAtEveryStepWithRunningDistances) {
  struct Case {
    std::vector<FPOINT> line;
    double step;
    std::vector<FPOINT> points;
    std::vector<double> distances;
  };
  const Case cases[] = {
      // Longer step than the line: first and last point only.
      {{{0, 0}, {3, 0}, {3, 1}}, 10.0, {{0, 0}, {3, 1}}, {0.0, 4.0}},
      // The remainder of one segment carries into the next.
      {{{0, 0}, {3, 0}, {3, 4}}, 2.0, {{0, 0}, {2, 0}, {3, 1}, {3, 3}, {3, 4}}, {0, 2, 4, 6, 7}},
      // An exact multiple ends with the last vertex once.
      {{{0, 0}, {1, 0}, {1, 2}}, 1.0, {{0, 0}, {1, 0}, {1, 1}, {1, 2}}, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<FPOINT> points{{9, 9}};
    std::vector<double> distances;
    ASSERT_TRUE(DividePolylineByLength(static_cast<int>(c.line.size()), c.line.data(), c.step, points, distances));
    EXPECT_EQ(points, c.points) << c.step;
    EXPECT_EQ(distances, c.distances) << c.step;
  }
}

TEST(Polyline, DivideRefusesStepsThatNeverAdvanceAndAppendsDistances) {
  const FPOINT line[] = {{0.0, 0.0}, {4.0, 0.0}};
  std::vector<FPOINT> points;
  std::vector<double> distances{-1.0};
  EXPECT_FALSE(DividePolylineByLength(2, line, 0.0, points, distances));
  EXPECT_FALSE(DividePolylineByLength(2, line, -2.0, points, distances));
  EXPECT_TRUE(points.empty());
  ASSERT_TRUE(DividePolylineByLength(2, line, 2.0, points, distances));
  EXPECT_EQ(distances, (std::vector<double>{-1.0, 0.0, 2.0, 4.0}));
}
