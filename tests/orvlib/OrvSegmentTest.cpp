/*
 * Checks the segment functions on small cases worked out by hand, then the line splitting that
 * uses such crossings. Splitting takes two steps in a fixed order: CollectSplits records cut
 * places in a line's splits, and SplitAtSplits turns those records into pieces made through a
 * layer. OrvEpsilon is shared global state, so tests that hang on it set it through ScopedEpsilon,
 * which restores the old value. The last test rebuilds the records with the single-segment
 * functions and compares them one by one, order included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "OrvTestUtil.h"
#include "orvlib/OrvFeature.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvSegment.h"

using namespace orvlib;
using orvtest::MakeLine;
using orvtest::ScopedEpsilon;

TEST(OrvSegment, DistancesAndSides) {
  struct Case {
    OrvPoint p;
    double distance;
    int position;
    OrvPoint nearest;
  };
  const OrvPoint a{0, 0}, b{4, 0};
  // Position is -1 before a, 0 alongside the segment and 1 past b. For (-3, 4) the nearest point
  // is a itself, so the distance is sqrt(9 + 16) = 5.
  const Case cases[] = {
      {{2, 3}, 3.0, 0, {2, 0}},
      {{-3, 4}, 5.0, -1, {0, 0}},
      {{7, -4}, 5.0, 1, {4, 0}},
      {{1, 0}, 0.0, 0, {1, 0}},  // on the segment: the point itself
  };
  for (const Case& c : cases) {
    // 9 is no valid expectation here, so a call that leaves position unset fails.
    int position = 9;
    OrvPoint nearest;
    EXPECT_DOUBLE_EQ(NearestOnSegmentSide(c.p, a, b, position, nearest), c.distance);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(nearest, c.nearest);
    bool interior = false;
    EXPECT_DOUBLE_EQ(PointSegmentDistance(c.p, a, b, interior), c.distance);
    EXPECT_EQ(interior, c.position == 0);
  }
  // With y pointing up, a positive value means the third point lies left of the direction from a
  // to b.
  EXPECT_GT(TurnCross(a, b, {1, 1}), 0.0);
  EXPECT_LT(TurnCross(a, b, {1, -1}), 0.0);
  // On this horizontal segment only the x range decides: y = 99 does not matter, and the end x = 4
  // still counts as inside.
  EXPECT_TRUE(OnSegmentRange({4, 99}, a, b));
  EXPECT_FALSE(OnSegmentRange({4.5, 0}, a, b));
}

TEST(OrvSegment, AnglesAndRotation) {
  // The first argument is the corner, the other two are the arms. An arm of zero length has no
  // direction and yields -pi, which no real angle here can be mistaken for.
  EXPECT_DOUBLE_EQ(AngleBetween({0, 0}, {1, 0}, {0, 2}), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(AngleBetween({0, 0}, {1, 0}, {-3, 0}), std::numbers::pi);
  EXPECT_DOUBLE_EQ(AngleBetween({0, 0}, {0, 0}, {1, 1}), -std::numbers::pi);
  EXPECT_DOUBLE_EQ(AngleBetween({0, 0}, {1, 0}, {5, 0}), 0.0);
  const OrvPoint r = RotateVector({1, 0}, std::numbers::pi / 2);
  // The cosine of the rounded pi / 2 is a tiny number instead of zero, hence the tolerance.
  EXPECT_NEAR(r.x, 0.0, 1e-15);
  EXPECT_NEAR(r.y, 1.0, 1e-15);
}

TEST(OrvSegment, CcwDependsOnTheEpsilonOfTheMoment) {
  // The point stands 1e-9 above a segment of length 1, so it is left of it under 1e-13 but
  // collinear under 1e-8.
  const OrvPoint a{0, 0}, b{1, 0}, p{0.5, 1e-9};
  {
    ScopedEpsilon eps(1e-13);
    EXPECT_EQ(Ccw(a, b, p), 1);
    EXPECT_EQ(Ccw(a, b, {0.5, -1e-9}), -1);
  }
  {
    ScopedEpsilon eps(1e-8);
    EXPECT_EQ(Ccw(a, b, p), 0);
  }
  ScopedEpsilon eps(1e-13);
  // Zero only means "on the same infinite line"; it does not say that the point lies within the
  // segment.
  EXPECT_EQ(Ccw(a, b, {2, 0}), 0);  // collinear beyond the end
}

TEST(OrvSegment, IntersectionCases) {
  ScopedEpsilon eps(1e-13);
  struct Case {
    const char* what;
    OrvPoint a0, a1, b0, b1;
    bool meets;
    int count;
    OrvPoint r1, r2;
  };
  // Meeting and having a point to report are separate answers: collinear segments that merely
  // touch do meet, yet give 0 points. An overlap gives both of its ends, in the order listed. In
  // the last row the lines cross at (1, 1), but the second segment already stops at (1.2, 0.8).
  const Case cases[] = {
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, 1, {1, 1}, {}},
      {"shared end", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true, 1, {1, 1}, {}},
      {"shared start", {1, 1}, {0, 0}, {1, 1}, {2, 0}, true, 1, {1, 1}, {}},
      {"end on the other's inside", {0, 0}, {2, 0}, {1, -1}, {1, 0}, true, 1, {1, 0}, {}},
      {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true, 2, {2, 0}, {1, 0}},
      {"collinear touching", {0, 0}, {1, 0}, {1, 0}, {2, 0}, true, 0, {}, {}},
      {"vertical overlap", {0, 0}, {0, 3}, {0, 1}, {0, 5}, true, 2, {0, 1}, {0, 3}},
      {"apart", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, 0, {}, {}},
      {"would cross beyond the end", {0, 0}, {2, 2}, {2, 0}, {1.2, 0.8}, false, 0, {}, {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SegmentsIntersect(c.a0, c.a1, c.b0, c.b1), c.meets) << c.what;
    if (!c.meets) continue;
    // No case expects -7, so a result that was never written shows up as a mismatch.
    OrvPoint r1{-7, -7}, r2{-7, -7};
    ASSERT_EQ(SegmentIntersection(c.a0, c.a1, c.b0, c.b1, r1, r2), c.count) << c.what;
    if (c.count >= 1) {
      EXPECT_EQ(r1, c.r1) << c.what;
    }
    if (c.count == 2) {
      EXPECT_EQ(r2, c.r2) << c.what;
    }
  }
}

TEST(OrvSegment, ParameterClampsAndSnapsAtTheEnds) {
  ScopedEpsilon eps(1e-13);
  const OrvPoint a{0, 0}, b{10, 0};
  struct Case {
    OrvPoint p;
    double t;
  };
  // Points off the ends are clamped to 0 or 1, while points just inside keep their own fraction:
  // 1e-6 along a length of 10 gives 1e-7.
  const Case cases[] = {
      {{5, 0}, 0.5},  {{-1e-6, 0}, 0.0}, {{0, 0}, 0.0},   {{12, 0}, 1.0},
      {{10, 0}, 1.0}, {{1e-6, 0}, 1e-7}, {{9.999995, 0}, 0.9999995},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SegmentParameter(a, b, c.p), c.t) << c.p.x;
  EXPECT_DOUBLE_EQ(SegmentParameter({1, 0}, {1, 4}, {1, 1}), 0.25);  // vertical: along y
  // A segment without length has no direction to measure along, and the expected answer is 0.
  EXPECT_EQ(SegmentParameter({1, 1}, {1, 1}, {2, 2}), 0.0);
}

TEST(OrvSegment, LineIntersectionOfInfiniteLines) {
  // The lines y = x and y = 4 - x meet at (2, 2), beyond the points that define them.
  const OrvPoint p = LineIntersection({0, 0}, {1, 1}, {0, 4}, {1, 3});
  EXPECT_DOUBLE_EQ(p.x, 2.0);
  EXPECT_DOUBLE_EQ(p.y, 2.0);
  const OrvPoint v = LineIntersection({3, 0}, {3, 1}, {0, 1}, {1, 2});
  EXPECT_DOUBLE_EQ(v.x, 3.0);
  EXPECT_DOUBLE_EQ(v.y, 4.0);
  const OrvPoint h = LineIntersection({0, 5}, {1, 5}, {2, 0}, {2, 1});
  EXPECT_DOUBLE_EQ(h.x, 2.0);
  EXPECT_DOUBLE_EQ(h.y, 5.0);
}

namespace {

// Copies the vertices out piece by piece, so that whole results compare with == against the table.
std::vector<std::vector<OrvPoint>> PieceVertices(const std::vector<OrvMapLine*>& pieces) {
  std::vector<std::vector<OrvPoint>> out;
  for (const OrvMapLine* l : pieces) out.emplace_back(l->Data(), l->Data() + l->Count());
  return out;
}

}  // namespace

TEST(OrvLineSplit, SplitCases) {
  ScopedEpsilon eps(1e-13);
  struct Case {
    const char* what;
    std::vector<OrvPoint> a;
    std::vector<OrvPoint> b;
    double tolerance;
    bool cut;
    std::vector<std::vector<OrvPoint>> pieces;
  };
  // A crossing closer to a vertex than the tolerance is moved onto it: 2.05 is 0.05 away from 2,
  // less than 0.1, so the cut falls at (2, 0). In the three-crossing row, the segment from (1, 1)
  // to (5, 2) reaches x = 4 at y = 1 + 3/4 = 1.75.
  const Case cases[] = {
      {"one crossing", {{0, 0}, {4, 0}}, {{1, -1}, {1, 1}}, 1e-9, true, {{{0, 0}, {1, 0}}, {{1, 0}, {4, 0}}}},
      {"crossing snapped onto a vertex", {{0, 0}, {2, 0}, {4, 0}}, {{2.05, -1}, {2.05, 1}}, 0.1, true,
       {{{0, 0}, {2, 0}}, {{2, 0}, {4, 0}}}},
      {"touching only at the ends", {{0, 0}, {4, 0}}, {{4, 0}, {4, 3}, {0, 3}, {0, 0}}, 1e-9, false, {}},
      {"crossing at an inner vertex", {{0, 0}, {2, 0}, {2, 2}}, {{1, 1}, {3, -1}}, 1e-9, true,
       {{{0, 0}, {2, 0}}, {{2, 0}, {2, 2}}}},
      // Without a tolerance the vertex is recorded as the end of one segment and the start of the next.
      {"the same place seen from two segments", {{0, 0}, {2, 0}, {2, 2}}, {{1, 1}, {3, -1}}, 0.0, true,
       {{{0, 0}, {2, 0}}, {{2, 0}, {2, 2}}}},
      {"three crossings over two segments", {{0, 0}, {4, 0}, {4, 4}}, {{1, -1}, {1, 1}, {5, 2}, {3, 2}}, 1e-9, true,
       {{{0, 0}, {1, 0}}, {{1, 0}, {4, 0}, {4, 1.75}}, {{4, 1.75}, {4, 2}}, {{4, 2}, {4, 4}}}},
      {"two crossings", {{0, 0}, {10, 0}}, {{2, -1}, {2, 1}, {6, 1}, {6, -1}}, 1e-9, true,
       {{{0, 0}, {2, 0}}, {{2, 0}, {6, 0}}, {{6, 0}, {10, 0}}}},
      {"apart", {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, 1e-9, false, {}},
  };
  for (const Case& c : cases) {
    OrvLineLayer layer;
    OrvMapLine* a = layer.NewFeature(static_cast<std::uint32_t>(c.a.size()));
    for (const OrvPoint& p : c.a) a->AddPoint(p.x, p.y);
    OrvMapLine* b = layer.NewFeature(static_cast<std::uint32_t>(c.b.size()));
    for (const OrvPoint& p : c.b) b->AddPoint(p.x, p.y);
    // Values unlike each other, to show that each piece inherits both from the line it was cut
    // from.
    a->id = 3;
    a->workStamp = 6;
    a->CollectSplits(*b, c.tolerance);
    std::vector<OrvMapLine*> pieces;
    // When nothing is cut the result is false and pieces stays empty; the uncut line is not handed
    // back as a piece.
    EXPECT_EQ(a->SplitAtSplits(pieces, layer), c.cut) << c.what;
    EXPECT_EQ(PieceVertices(pieces), c.pieces) << c.what;
    for (const OrvMapLine* piece : pieces) {
      EXPECT_EQ(piece->id, 3);
      EXPECT_EQ(piece->workStamp, 6);
    }
  }
}

TEST(OrvLineSplit, TheSameLineIsNeverSplitByItself) {
  OrvLineLayer layer;
  // The last segment crosses the first at (1, 0), so a real crossing is there to be ignored.
  OrvMapLine* a = MakeLine(layer, {{0, 0}, {4, 0}, {0, 1}, {2, -1}});
  a->CollectSplits(*a, 1e-9);
  EXPECT_TRUE(a->splits.empty());
}

// The candidate pairs come from a sweep; the records must be the ones a loop over every pair gives.
TEST(OrvLineSplit, CollectSplitsFindsWhatEveryPairWouldFind) {
  ScopedEpsilon eps(1e-13);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> coord(0.0, 10.0);
  for (int round = 0; round < 40; ++round) {
    OrvLineLayer layer;
    OrvMapLine* a = layer.NewFeature(64);
    OrvMapLine* b = layer.NewFeature(64);
    for (int i = 0; i < 40; ++i) a->AddPoint(coord(rng), coord(rng));
    // Rounding puts b on whole coordinates, which makes vertical, horizontal and repeated
    // positions far more frequent than chance would.
    for (int i = 0; i < 30; ++i) b->AddPoint(std::round(coord(rng)), std::round(coord(rng)));
    a->AddPoint(b->At(3).x, b->At(3).y);  // a shared vertex
    a->CollectSplits(*b, 0.05);

    std::vector<OrvSplitPoint> brute;
    // Segments of a run in the outer loop and those of b in the inner one; the records are
    // compared by index, so this order is part of the expectation.
    for (std::int64_t i = 1; i < a->Count(); ++i) {
      for (std::int64_t j = 1; j < b->Count(); ++j) {
        const OrvPoint qa = a->At(i - 1), ca = a->At(i), qb = b->At(j - 1), cb = b->At(j);
        if (!SegmentsIntersect(qa, ca, qb, cb)) continue;
        OrvPoint r[2];
        const int n = SegmentIntersection(qa, ca, qb, cb, r[0], r[1]);
        for (int k = 0; k < n; ++k) {
          // A hit near the start vertex is stored as segment i - 1 with t = 0, one near the end
          // vertex as the start of segment i. The start is tested first and wins if both are
          // within 0.05.
          if (PointDistance(qa, r[k]) < 0.05) brute.push_back({std::int32_t(i - 1), qa.x, qa.y, 0.0});
          else if (PointDistance(ca, r[k]) < 0.05) brute.push_back({std::int32_t(i), ca.x, ca.y, 0.0});
          else brute.push_back({std::int32_t(i - 1), r[k].x, r[k].y, SegmentParameter(qa, ca, r[k])});
        }
      }
    }
    // Must hold before the loop, which indexes both lists by k.
    ASSERT_EQ(a->splits.size(), brute.size()) << round;
    for (std::size_t k = 0; k < brute.size(); ++k) {
      EXPECT_EQ(a->splits[k].segment, brute[k].segment) << round;
      EXPECT_EQ(a->splits[k].x, brute[k].x) << round;
      EXPECT_EQ(a->splits[k].y, brute[k].y) << round;
      EXPECT_EQ(a->splits[k].t, brute[k].t) << round;
    }
  }
}
