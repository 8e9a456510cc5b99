#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orvlib/ParaLine.h"

namespace {

void ExpectPoints(const std::vector<FPOINT>& got, const std::vector<FPOINT>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, expected[i].x, 1e-12) << i;
    EXPECT_NEAR(got[i].y, expected[i].y, 1e-12) << i;
  }
}

}  // namespace

TEST(ParaLine, TwoPointsGiveAClosedRectangle) {
  ParaLine para;
  const POINT line[] = {{0, 0}, {10, 0}};
  std::vector<FPOINT> out;
  para.MakeOutline(ParaLine::kOutline, 2, line, 2.0, out);
  // Side 1 is to the right of the direction (y - 2), side 2 to the left, no extension at the ends.
  ExpectPoints(out, {{0, -2}, {10, -2}, {10, 2}, {0, 2}, {0, -2}});
}

TEST(ParaLine, SidesApartOrOneAtATime) {
  const POINT line[] = {{0, 0}, {0, 10}};
  struct Case {
    int flags;
    std::vector<FPOINT> expected;
  };
  const Case cases[] = {
      {ParaLine::kSide1, {{1, 0}, {1, 10}}},
      {ParaLine::kSide2, {{-1, 0}, {-1, 10}}},
      {ParaLine::kBothSides, {{1, 0}, {1, 10}, kParaLineBreak, {-1, 0}, {-1, 10}}},
  };
  for (const Case& c : cases) {
    ParaLine para;
    std::vector<FPOINT> out{{5, 5}};  // appended to
    para.MakeOutline(c.flags, 2, line, 1.0, out);
    std::vector<FPOINT> expected{{5, 5}};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    ExpectPoints(out, expected);
  }
  ParaLine para;
  std::vector<FPOINT> out;
  para.MakeOutline(ParaLine::kOutline, 1, line, 1.0, out);
  EXPECT_TRUE(out.empty());
}

TEST(ParaLine, BendsGetOneInnerCornerAndASquaredOuterCorner) {
  ParaLine para;
  // East, then a sharp turn back north-west (more than 90 degrees).
  const POINT line[] = {{0, 0}, {10, 0}, {0, 10}};
  std::vector<FPOINT> out;
  para.MakeOutline(ParaLine::kBothSides, 3, line, 1.0, out);
  const double r = std::sqrt(0.5);
  // Side 2 (left, inside the bend): one corner where the two offset lines cross.
  // Side 1 (right, outside): each offset line extended by the half width, joined straight.
  const std::vector<FPOINT> expected = {
      {0, -1},
      {11, -1},                         // segment 0's end moved on by 1
      {10 + r + r, r - r},              // segment 1's start moved back by 1
      {r, 10 + r},
      kParaLineBreak,
      {0, 1},
      {10 - 1 - std::sqrt(2.0), 1},     // the inner corner
      {-r, 10 - r},
  };
  ExpectPoints(out, expected);
}

TEST(ParaLine, CollinearSegmentsOverlapOnBothSides) {
  ParaLine para;
  const POINT line[] = {{0, 0}, {5, 0}, {10, 0}};
  std::vector<FPOINT> out;
  para.MakeOutline(ParaLine::kBothSides, 3, line, 1.0, out);
  ExpectPoints(out, {{0, -1}, {6, -1}, {4, -1}, {10, -1}, kParaLineBreak, {0, 1}, {6, 1}, {4, 1}, {10, 1}});
  // The buffers grow by 1000 entries beyond a larger request and are reused after.
  EXPECT_EQ(para.Capacity(), 4);
  const POINT longer[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  out.clear();
  para.MakeOutline(ParaLine::kSide1, 4, longer, 1.0, out);
  EXPECT_EQ(para.Capacity(), 1006);
}
