/*
 * These tests pin down the plane geometry routines: rounding, point and segment predicates, ring
 * measures, extents, polyline intersections and line extension. Most run a table of named cases
 * through one function, with coordinates chosen so that the expected results can be compared
 * exactly or nearly so. Much of the weight lies on boundary cases such as shared end points,
 * collinear overlaps, repeated vertices and empty input, because callers depend on which way those
 * fall. Outputs are often seeded with odd values so that a refused call can be seen to write
 * nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "util/Geometry.h"

namespace {

using Pts = std::vector<FPOINT>;

// The comparison is exact and in order, so the tables also fix the sequence in which points are
// reported. As with any == on doubles, -0.0 equals 0.0.
bool SamePoints(const Pts& a, const Pts& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  }
  return true;
}

std::string Show(const Pts& p) {
  std::string s;
  for (const FPOINT& q : p) s += "(" + std::to_string(q.x) + "," + std::to_string(q.y) + ")";
  return s.empty() ? "none" : s;
}

// An open ring: the first vertex is not repeated at the end. Tests that need the closed form spell
// it out.
const Pts kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

TEST(Geometry, RoundToIntHalvesAwayFromZero) {
  // Values beyond the int range stop at INT_MAX or INT_MIN, where a plain cast would be undefined
  // behaviour, and NaN gives 0. Halves move away from zero, so -0.5 becomes -1 and not 0.
  struct Row {
    double in;
    int out;
  } rows[] = {{2.5, 3},       {-2.5, -3},      {-2.4, -2},     {2.4999, 2},          {0.0, 0},
              {-0.5, -1},     {1e10, INT_MAX}, {-1e10, INT_MIN}, {2147483647.4, INT_MAX}, {-2147483648.4, INT_MIN},
              {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Row& r : rows) EXPECT_EQ(RoundToInt(r.in), r.out) << r.in;
}

TEST(Geometry, PointInPolygonEdgesAndDegenerateRings) {
  const Pts closedSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  // A square with a notch cut into its top edge down to y = 0.5.
  const Pts notched = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {1.5, 0.5}, {1, 2}, {0, 2}};
  // The ray from (1, 1) passes exactly through the vertex (2, 1): it must count once.
  const Pts kite = {{0, 0}, {2, 1}, {0, 2}};
  // Points on the left and bottom edges of the square count as inside, those on the right and top
  // edges as outside. With squares laid side by side, a point on the shared edge therefore belongs
  // to one of them only. Repeating the first vertex changes nothing, and a ring of two points
  // contains nothing.
  struct Row {
    const char* name;
    Pts ring;
    FPOINT p;
    int inside;
  } rows[] = {
      {"centre", kSquare, {0.5, 0.5}, 1},
      {"left edge", kSquare, {0, 0.5}, 1},
      {"right edge", kSquare, {1, 0.5}, 0},
      {"bottom edge", kSquare, {0.5, 0}, 1},
      {"top edge", kSquare, {0.5, 1}, 0},
      {"outside left", kSquare, {-0.5, 0.5}, 0},
      {"outside right", kSquare, {1.5, 0.5}, 0},
      {"closed ring centre", closedSquare, {0.5, 0.5}, 1},
      {"closed ring right edge", closedSquare, {1, 0.5}, 0},
      {"in the notch", notched, {1.5, 1.5}, 0},
      {"beside the notch", notched, {2.5, 1.5}, 1},
      {"ray through a vertex", kite, {1, 1}, 1},
      {"two points", Pts{{0, 0}, {1, 1}}, {0.5, 0.5}, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(PointInPolygon(r.p, static_cast<int>(r.ring.size()), r.ring.data()), r.inside) << r.name;
    // The device form follows the same rule; the ring scaled by 10 keeps every case exact.
    std::vector<POINT> ints;
    for (const FPOINT& q : r.ring) ints.push_back({static_cast<int>(q.x * 10), static_cast<int>(q.y * 10)});
    POINT ip{static_cast<int>(r.p.x * 10), static_cast<int>(r.p.y * 10)};
    EXPECT_EQ(PointInPolygonInt(ip, static_cast<int>(ints.size()), ints.data()), r.inside) << r.name << " (int)";
  }
  // With a count of 0 the ring pointer may be null.
  EXPECT_EQ(PointInPolygon({0.5, 0.5}, 0, nullptr), 0);
}

TEST(Geometry, SegmentCrossesPolyline) {
  const Pts line = {{-2, 0}, {0, 0}, {2, 0}};
  // Result 2 means that the segments cross in their interiors or overlap along a length, 1 that
  // they merely touch at an end or a vertex, and 0 that they do not meet. Crossing at (0, 0) gives
  // 1 since that is a vertex of the polyline. A tested segment of zero length gives 0 even when it
  // lies on the polyline.
  struct Row {
    const char* name;
    FPOINT p1, p2;
    int result;
  } rows[] = {
      {"crosses a segment in its middle", {-1, -1}, {-1, 1}, 2},
      {"ends exactly on the polyline", {-1, -1}, {-1, 0}, 1},
      {"starts exactly on the polyline", {-1, 0}, {-1, 1}, 1},
      {"passes through an inner vertex", {0, -1}, {0, 1}, 1},
      {"collinear, overlapping part of its length", {1, 0}, {3, 0}, 2},
      {"collinear, meeting end to end", {2, 0}, {3, 0}, 1},
      {"parallel beside it", {-1, 1}, {1, 1}, 0},
      {"misses it", {3, -1}, {3, 1}, 0},
      {"zero length on the polyline", {1, 0}, {1, 0}, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(SegmentCrossesPolyline(r.p1, r.p2, static_cast<int>(line.size()), line.data()), r.result) << r.name;
  }
  // A polyline segment of zero length is passed over.
  const Pts stutter = {{0, -1}, {0, -1}};
  // The repeated point (0, -1) lies on the tested segment, yet the result is 0.
  EXPECT_EQ(SegmentCrossesPolyline({-1, -1}, {1, -1}, 2, stutter.data()), 0);
}

TEST(Geometry, CompareDoublesOrders) {
  double a = 1, b = 2, c = 1;
  // The arguments are pointers and the result is negative, zero or positive, the form that qsort
  // expects of a comparison.
  EXPECT_EQ(CompareDoubles(&a, &b), -1);
  EXPECT_EQ(CompareDoubles(&b, &a), 1);
  EXPECT_EQ(CompareDoubles(&a, &c), 0);
}

TEST(Geometry, RingOrientation) {
  // The rings are given closed, with the first vertex repeated. A false result does not prove a
  // clockwise ring: the spike and repeated-vertex cases enclose a counter-clockwise square and
  // still give false, as does a ring of two points.
  struct Row {
    const char* name;
    Pts ring;
    bool ccw;
  } rows[] = {
      {"counter-clockwise square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true},
      {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, false},
      {"counter-clockwise L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}, true},
      {"closing vertex is a corner", {{1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}}, true},
      // A spike out to (2, 1) and straight back turns by exactly half a circle.
      {"exact spike", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {1, 1}, {0, 1}, {0, 0}}, false},
      // The turns at both ends of a repeated vertex are lost.
      {"repeated vertex", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, false},
      {"two points", {{0, 0}, {1, 0}}, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(IsRingCounterClockwise(r.ring.data(), static_cast<int>(r.ring.size())), r.ccw) << r.name;
  }
}

TEST(Geometry, SideOfLine) {
  // The sign is taken looking from the second argument towards the third: 1 is on the left, -1 on
  // the right. The line is unbounded, so (5, 0) gives 0 although it lies beyond the end at (1, 0).
  EXPECT_EQ(SideOfLine({0, 1}, {0, 0}, {1, 0}), 1);
  EXPECT_EQ(SideOfLine({0, -1}, {0, 0}, {1, 0}), -1);
  EXPECT_EQ(SideOfLine({5, 0}, {0, 0}, {1, 0}), 0);
}

TEST(Geometry, IntersectSegments) {
  // End points belong to the segments, so touching at one counts as meeting. Parallel segments
  // report no meeting even when they overlap, as the collinear case does from (1, 0) to (2, 0),
  // since there is no single point to return.
  struct Row {
    const char* name;
    FSEGMENT a, b;
    bool meets;
    FPOINT at;
  } rows[] = {
      {"crossing", {0, 0, 2, 2}, {0, 2, 2, 0}, true, {1, 1}},
      {"meeting at an end point", {0, 0, 1, 0}, {1, 0, 1, 1}, true, {1, 0}},
      {"parallel", {0, 0, 1, 0}, {0, 1, 1, 1}, false, {}},
      {"collinear", {0, 0, 2, 0}, {1, 0, 3, 0}, false, {}},
      {"short of each other", {0, 0, 1, 0}, {2, -1, 2, 1}, false, {}},
  };
  for (const Row& r : rows) {
    // The seed -7 shows that the output point is written only when the segments meet.
    FPOINT out{-7, -7};
    EXPECT_EQ(IntersectSegments(r.a, r.b, &out), r.meets) << r.name;
    if (r.meets) {
      EXPECT_DOUBLE_EQ(out.x, r.at.x) << r.name;
      EXPECT_DOUBLE_EQ(out.y, r.at.y) << r.name;
    } else {
      EXPECT_EQ(out.x, -7) << r.name << ": nothing written";
    }
  }
}

TEST(Geometry, CentroidAndArea) {
  FPOINT c{};
  // The centroid is both stored through the pointer and returned; the two-point call below passes
  // null and uses just the return value.
  FPOINT r = PolygonCentroid(&c, kSquare.data(), 4);
  EXPECT_DOUBLE_EQ(c.x, 0.5);
  EXPECT_DOUBLE_EQ(c.y, 0.5);
  EXPECT_DOUBLE_EQ(r.x, 0.5);
  const Pts tri = {{0, 0}, {3, 0}, {0, 3}};
  PolygonCentroid(&c, tri.data(), 3);
  EXPECT_DOUBLE_EQ(c.x, 1);
  EXPECT_DOUBLE_EQ(c.y, 1);
  // An L shape: the centroid is not the mean of the vertices.
  const Pts ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  // Split into a 2 by 1 block centred on (1, 0.5) and a unit square centred on (0.5, 1.5), the L
  // has x = (2 * 1 + 1 * 0.5) / 3 = 5/6, and y comes out the same. The mean of its vertices would
  // be 1.
  PolygonCentroid(&c, ell.data(), 6);
  EXPECT_NEAR(c.x, 5.0 / 6, 1e-12);
  EXPECT_NEAR(c.y, 5.0 / 6, 1e-12);
  EXPECT_TRUE(std::isnan(PolygonCentroid(nullptr, tri.data(), 2).x));
  const Pts flat = {{0, 0}, {1, 0}, {2, 0}};
  // Three points on one line enclose no area, so there is no centroid and the result is NaN.
  // Callers have to test for that before using it.
  EXPECT_TRUE(std::isnan(PolygonCentroid(&c, flat.data(), 3).y));

  const Pts closed = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  // Area does not depend on whether the ring is closed, and it is never negative here: the
  // clockwise triangle gives 3 * 3 / 2 = 4.5.
  EXPECT_DOUBLE_EQ(PolygonAreaXY(kSquare.data(), 4), 1);
  EXPECT_DOUBLE_EQ(PolygonAreaXY(closed.data(), 5), 1);
  const Pts clockwise = {{0, 0}, {0, 3}, {3, 0}};
  EXPECT_DOUBLE_EQ(PolygonAreaXY(clockwise.data(), 3), 4.5);
  EXPECT_DOUBLE_EQ(PolygonAreaXY(ell.data(), 6), 3);
  EXPECT_DOUBLE_EQ(PolygonAreaXY(nullptr, 0), 0);
}

TEST(Geometry, DirectionAngle) {
  const double pi = std::numbers::pi;
  // Angles are in radians, counter-clockwise from the positive x axis, and run from 0 up to 2 pi
  // rather than from -pi to pi: straight down is 3 pi / 2.
  struct Row {
    double dx, dy, angle;
  } rows[] = {{1, 0, 0}, {0, 1, pi / 2}, {-1, 0, pi}, {0, -1, 3 * pi / 2}, {1, -1, 7 * pi / 4}};
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(DirectionAngle(r.dx, r.dy), r.angle) << r.dx << "," << r.dy;
}

TEST(Geometry, Extents) {
  const Pts pts = {{3, -1}, {-2, 4}, {1, 2}};
  double box[4] = {9, 9, 9, 9};
  // The box is filled as least x, least y, greatest x, greatest y.
  GetPointsExtent(pts.data(), 3, box);
  EXPECT_EQ(box[0], -2);
  EXPECT_EQ(box[1], -1);
  EXPECT_EQ(box[2], 3);
  EXPECT_EQ(box[3], 4);
  double untouched[4] = {9, 9, 9, 9};
  // With no points the box keeps its old content, so a caller must set it beforehand or check the
  // count.
  GetPointsExtent(pts.data(), 0, untouched);
  EXPECT_EQ(untouched[0], 9);
  EXPECT_EQ(GetPointVectorExtent(pts, box), 3);
  EXPECT_EQ(box[2], 3);

  const POINT ip[] = {{5, 7}, {-3, 9}, {4, -2}};
  RECT rc{1, 1, 1, 1};
  GetIntPointsExtent(ip, 3, &rc);
  // Top takes the least y and bottom the greatest. Right and bottom are the extreme coordinates
  // themselves, with no extra unit added.
  EXPECT_EQ(rc.left, -3);
  EXPECT_EQ(rc.top, -2);
  EXPECT_EQ(rc.right, 5);
  EXPECT_EQ(rc.bottom, 9);
  RECT same{1, 1, 1, 1};
  GetIntPointsExtent(ip, 0, &same);
  EXPECT_EQ(same.right, 1);
}

TEST(Geometry, PolylineIntersectionsByMode) {
  const Pts crossA = {{0, 0}, {2, 2}}, crossB = {{0, 2}, {2, 0}};
  const Pts startA = {{0, 0}, {1, 0}}, startB = {{0, 0}, {0, 1}};
  const Pts teeA = {{0, 0}, {2, 0}}, teeB = {{1, 0}, {1, 1}};
  const Pts overA = {{0, 0}, {2, 0}}, overB = {{1, 0}, {3, 0}};
  const Pts innerA = {{-1, 0}, {0, 0}, {1, 0}, {2, 0}}, innerB = {{1, 0}, {0, 0}};
  const Pts endA = {{0, 0}, {1, 0}, {1, 1}}, endB = {{1, 0}, {2, 0}};
  const Pts endOnlyA = {{0, 0}, {1, 0}}, endOnlyB = {{1, 0}, {2, 0}};
  const Pts vertexA = {{0, 0}, {1, 1}, {2, 0}}, vertexB = {{1, 0}, {1, 2}};
  const Pts stutterA = {{0, 0}, {0, 0}, {2, 2}};
  // The mode decides which contacts count. Mode 1 keeps only crossings inside both segments. Mode
  // 0 adds touches at ends and vertices but ignores collinear overlaps. Mode 2 also reports the
  // ends of an overlap, here (2, 0) and (1, 0), but drops a point that is an end of both
  // polylines, which is why shared first points give nothing.
  struct Row {
    const char* name;
    const Pts& a;
    const Pts& b;
    Pts mode[3];
  } rows[] = {
      {"proper crossing", crossA, crossB, {{{1, 1}}, {{1, 1}}, {{1, 1}}}},
      {"shared first points", startA, startB, {{{0, 0}}, {}, {}}},
      {"end of B on the inside of A", teeA, teeB, {{{1, 0}}, {}, {{1, 0}}}},
      {"collinear overlap", overA, overB, {{}, {}, {{2, 0}, {1, 0}}}},
      {"B lies on a segment of A", innerA, innerB, {{}, {}, {{0, 0}, {1, 0}}}},
      {"end to end at an inner vertex of A", endA, endB, {{{1, 0}}, {}, {{1, 0}}}},
      {"end to end at ends of both", endOnlyA, endOnlyB, {{}, {}, {}}},
      {"B crosses through a vertex of A", vertexA, vertexB, {{{1, 1}}, {}, {{1, 1}}}},
      {"zero-length segment skipped", stutterA, crossB, {{{1, 1}}, {{1, 1}}, {{1, 1}}}},
  };
  for (const Row& r : rows) {
    for (int mode = 0; mode < 3; ++mode) {
      Pts out;
      int added = PolylineIntersections(static_cast<int>(r.a.size()), r.a.data(), static_cast<int>(r.b.size()),
                                        r.b.data(), out, mode);
      EXPECT_TRUE(SamePoints(out, r.mode[mode])) << r.name << " mode " << mode << ": " << Show(out);
      // The return value is the number of points added, which equals the list size only because
      // the list starts empty here.
      EXPECT_EQ(added, static_cast<int>(out.size())) << r.name << " mode " << mode;
    }
  }
}

TEST(Geometry, PolylineIntersectionsKeepsPointsOnce) {
  const Pts a = {{0, 0}, {2, 2}}, b = {{0, 2}, {2, 0}};
  Pts out = {{5, 5}};
  // The point (5, 5) already in the list is kept and not counted. On the second call (1, 1) is
  // found in the list and nothing is added, so results of several calls can be gathered without
  // duplicates.
  EXPECT_EQ(PolylineIntersections(2, a.data(), 2, b.data(), out, 1), 1);
  EXPECT_TRUE(SamePoints(out, {{5, 5}, {1, 1}})) << Show(out);
  EXPECT_EQ(PolylineIntersections(2, a.data(), 2, b.data(), out, 1), 0);
  EXPECT_EQ(out.size(), 2u);

  // B runs through a vertex of A: both segments of A find the same point.
  const Pts bent = {{0, 0}, {1, 1}, {2, 0}}, upright = {{1, 0}, {1, 2}};
  Pts once;
  EXPECT_EQ(PolylineIntersections(3, bent.data(), 2, upright.data(), once, 0), 1);

  // -0.0 and 0.0 are the same point.
  Pts zero = {{-0.0, 0.0}};
  const Pts h = {{-1, 0}, {1, 0}}, v = {{0, -1}, {0, 1}};
  // The crossing at the origin matches the stored (-0.0, 0.0) under ==; comparing bit patterns
  // would add it a second time.
  EXPECT_EQ(PolylineIntersections(2, h.data(), 2, v.data(), zero, 1), 0);
}

// Long polylines: the crossings must come out complete and in the order of A's segments.
TEST(Geometry, PolylineIntersectionsOfLongPolylines) {
  const int n = 3000;
  Pts zigzag, straight;
  // Segment i of the zigzag runs between y = -1 and y = 1 and so meets the axis at x = i + 0.5.
  // The straight line has its vertices at i + 0.25, never on a crossing, so mode 1 must find all
  // 3000.
  for (int i = 0; i <= n; ++i) zigzag.push_back({static_cast<double>(i), i % 2 ? 1.0 : -1.0});
  // Vertices of the straight line sit between the crossings, in reverse order.
  for (int i = n; i >= 0; --i) straight.push_back({i + 0.25, 0.0});
  Pts out;
  EXPECT_EQ(PolylineIntersections(n + 1, zigzag.data(), n + 1, straight.data(), out, 1), n);
  ASSERT_EQ(out.size(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The straight line runs from right to left, so rising x shows that the order follows A and
    // not B.
    EXPECT_DOUBLE_EQ(out[static_cast<std::size_t>(i)].x, i + 0.5);
    EXPECT_DOUBLE_EQ(out[static_cast<std::size_t>(i)].y, 0);
  }
}

TEST(Geometry, ExtendLineToPolyline) {
  const Pts line = {{1, 0}, {2, 0}};
  const Pts stutter = {{1, 0}, {1, 0}, {2, 0}, {2, 0}};
  // Mode 1 extends A backwards from its first point, mode 2 forwards from its last. For a hit
  // inside a segment the index is that segment's first vertex in B, otherwise it is the vertex
  // hit: meeting (0, 0) as the second of two vertices gives index 1. Repeated vertices at an end
  // of A are passed over to find a direction.
  struct Row {
    const char* name;
    Pts a;
    Pts b;
    int mode;
    std::vector<LineExtension> expect;
  } rows[] = {
      {"start, inside a segment", line, {{0, -1}, {0, 1}}, 1, {{EXT_IN_SEGMENT, 0, 0, 0}}},
      {"start, segment on the far side", line, {{3, -1}, {3, 1}}, 1, {}},
      {"end, segment beyond the end", line, {{3, -1}, {3, 1}}, 2, {{EXT_IN_SEGMENT, 0, 3, 0}}},
      {"end, segment behind the start", line, {{0, -1}, {0, 1}}, 2, {}},
      {"inner vertex found once", line, {{0, -1}, {0, 0}, {0, 1}}, 1, {{EXT_AT_INNER_VERTEX, 1, 0, 0}}},
      {"first vertex", line, {{0, 0}, {0, 1}}, 1, {{EXT_AT_FIRST_VERTEX, 0, 0, 0}}},
      {"last vertex", line, {{0, 1}, {0, 0}}, 1, {{EXT_AT_LAST_VERTEX, 1, 0, 0}}},
      {"crossing exactly at the start is not kept", line, {{1, -1}, {1, 1}}, 1, {}},
      {"parallel segment skipped", line, {{-3, 0}, {-1, 0}}, 1, {}},
      {"two segments in B order", line, {{0, -1}, {0, 1}, {-1, 1}, {-1, -1}}, 1,
       {{EXT_IN_SEGMENT, 0, 0, 0}, {EXT_IN_SEGMENT, 2, -1, 0}}},
      {"repeated vertices at the start", stutter, {{0, -1}, {0, 1}}, 1, {{EXT_IN_SEGMENT, 0, 0, 0}}},
      {"repeated vertices at the end", stutter, {{3, -1}, {3, 1}}, 2, {{EXT_IN_SEGMENT, 0, 3, 0}}},
  };
  for (const Row& r : rows) {
    std::vector<LineExtension> out;
    int size = ExtendLineToPolyline(static_cast<int>(r.a.size()), r.a.data(), static_cast<int>(r.b.size()),
                                    r.b.data(), out, r.mode);
    EXPECT_EQ(size, static_cast<int>(out.size())) << r.name;
    // This has to stop the test on a mismatch, because the loop below indexes both lists by the
    // size of one.
    ASSERT_EQ(out.size(), r.expect.size()) << r.name;
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].kind, r.expect[i].kind) << r.name << " #" << i;
      EXPECT_EQ(out[i].index, r.expect[i].index) << r.name << " #" << i;
      EXPECT_DOUBLE_EQ(out[i].x, r.expect[i].x) << r.name << " #" << i;
      EXPECT_DOUBLE_EQ(out[i].y, r.expect[i].y) << r.name << " #" << i;
    }
  }
}

TEST(Geometry, ExtendLineToPolylineResultCountsAndRefusals) {
  const Pts line = {{1, 0}, {2, 0}}, wall = {{0, -1}, {0, 1}};
  std::vector<LineExtension> out = {{EXT_IN_SEGMENT, 9, 9, 9}};
  // The earlier entry counts in the size; the same point again is appended since only this call's
  // points are compared.
  EXPECT_EQ(ExtendLineToPolyline(2, line.data(), 2, wall.data(), out, 1), 2);
  EXPECT_EQ(ExtendLineToPolyline(2, line.data(), 2, wall.data(), out, 1), 3);

  const Pts dot = {{1, 1}, {1, 1}, {1, 1}};
  std::vector<LineExtension> keep = {{EXT_IN_SEGMENT, 9, 9, 9}};
  // A refused call returns 0 and leaves the list alone, although it holds one entry; a valid call
  // returns the list size. The three refusals are a line whose points all coincide and so has no
  // direction, a mode other than 1 or 2, and a single point.
  EXPECT_EQ(ExtendLineToPolyline(3, dot.data(), 2, wall.data(), keep, 1), 0);
  EXPECT_EQ(ExtendLineToPolyline(2, line.data(), 2, wall.data(), keep, 3), 0);
  EXPECT_EQ(ExtendLineToPolyline(1, line.data(), 2, wall.data(), keep, 1), 0);
  EXPECT_EQ(keep.size(), 1u);
}
