/*
 * Checks the geometry routines of PuxData: the pick rectangle, nearest segments and vertices,
 * locating points on a polyline, and self-intersections. Distances are squared throughout, so
 * expected values such as 25 stand for a length of 5. Two pieces of layer state steer the results:
 * the scale turns a tolerance in device units into map units, and the visible rectangle limits
 * what the distance scans consider. Both have to be set before such a call. The self-intersection
 * search is static and depends on neither.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "layer/PuxData.h"

namespace {

// A layer whose visible map rectangle is set directly, with one device unit per map unit.
PuxData& Layer(const MapRect& visible) {
  // One static object serves all callers. A later call changes the rectangle behind every
  // reference returned earlier, so checks that use one rectangle must be finished before the next
  // is asked for.
  static PuxData layer;
  layer.SetScaleOffsets(1.0, 1.0, 0.0, 0.0);
  layer.SetVisibleMapRect(visible);
  return layer;
}

}  // namespace

// Half of 16 is 8 device units, which makes 8 / 100 = 0.08 map units across and 8 / 50 = 0.16 up
// and down. SetPickRect stores the result as the visible rectangle, replacing the former one.
TEST(LayerGeometry, PickRectIsHalfTheToleranceInMapUnits) {
  PuxData layer;
  layer.SetScaleOffsets(100.0, 50.0, 0.0, 0.0);
  const double h = layer.SetPickRect(MapPoint{10.0, 20.0}, 16.0);
  EXPECT_DOUBLE_EQ(layer.GetVisibleMapRect().xmin, 10.0 - 0.08);
  EXPECT_DOUBLE_EQ(layer.GetVisibleMapRect().xmax, 10.0 + 0.08);
  EXPECT_DOUBLE_EQ(layer.GetVisibleMapRect().ymin, 20.0 - 0.16);
  EXPECT_DOUBLE_EQ(layer.GetVisibleMapRect().ymax, 20.0 + 0.16);
  // The return value is the squared distance from the centre to a corner, 0.0064 + 0.0256 = 0.032.
  EXPECT_DOUBLE_EQ(h, 0.08 * 0.08 + 0.16 * 0.16);
  EXPECT_DOUBLE_EQ(PuxData::DistanceSq(MapPoint{0, 0}, MapPoint{3, 4}), 25.0);
}

// The nearest point is the foot of the perpendicular, moved to an end when it falls outside the
// segment. For (0,10) and the diagonal to (10,10) the foot is (5,5), giving 25 + 25 = 50.
TEST(LayerGeometry, DistanceToSegment) {
  PuxData& layer = Layer(MapRect{-100, -100, 100, 100});
  struct Case {
    MapPoint p;
    MapSegment s;
    double d;
    MapPoint nearest;
  };
  const Case cases[] = {
      {{5, 3}, {0, 0, 10, 0}, 9.0, {5, 0}},       // inside the segment
      {{13, 4}, {0, 0, 10, 0}, 25.0, {10, 0}},    // beyond the end: the end
      {{-3, -4}, {0, 0, 10, 0}, 25.0, {0, 0}},    // before the start
      {{0, 10}, {0, 0, 10, 10}, 50.0, {5, 5}},
  };
  for (const Case& c : cases) {
    MapPoint q{-1, -1};
    EXPECT_DOUBLE_EQ(layer.DistanceSqToSegment(c.p, c.s, &q), c.d);
    EXPECT_DOUBLE_EQ(q.x, c.nearest.x);
    EXPECT_DOUBLE_EQ(q.y, c.nearest.y);
    // The output point is optional; null gives the same distance.
    EXPECT_DOUBLE_EQ(layer.DistanceSqToSegment(c.p, c.s, nullptr), c.d);
  }
  // The same object as layer above, now with a smaller rectangle, so layer must not be used with
  // the old one from here on.
  PuxData& small = Layer(MapRect{50, 50, 60, 60});
  MapPoint untouched{-1, -1};
  // -1 cannot be mistaken for a distance, since a square is not negative. The output point is left
  // as it was, so callers must test the result before using it.
  EXPECT_EQ(small.DistanceSqToSegment(MapPoint{0, 0}, MapSegment{0, 0, 10, 0}, &untouched), -1.0)
      << "a segment wholly outside the visible rectangle";
  EXPECT_EQ(untouched, (MapPoint{-1, -1}));
  // A segment of zero length gives -1 too, although (55,55) lies inside the visible rectangle and
  // the point is right on it.
  EXPECT_EQ(small.DistanceSqToSegment(MapPoint{55, 55}, MapSegment{55, 55, 55, 55}, nullptr), -1.0);
}

// Code 1 is the first point, 2 the last, 3 an inner vertex, 4 the inside of a segment and 0 no
// hit. The index names a vertex for codes 1 to 3 and a segment for 4: (10,0) gives 3 with vertex
// 1, while (10.02,5) gives 4 with segment 1.
TEST(LayerGeometry, NearestSegmentAndLocateOnPolyline) {
  PuxData layer;
  layer.SetScaleOffsets(10.0, 10.0, 0.0, 0.0);  // the 0.9-unit pick rectangle is +-0.045 map units
  const std::vector<MapPoint> line = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    MapPoint p;
    int code;
    int index;
  };
  const Case cases[] = {
      {{0, 0}, 1, 0},     {{0, 10}, 2, 3},     {{10, 0}, 3, 1},    {{10, 10}, 3, 2},
      {{5, 0.01}, 4, 0},  {{10.02, 5}, 4, 1},  {{5, 9.99}, 4, 2},  {{5, 5}, 0, -1},
      {{5, 0.2}, 0, -1},  // beyond the pick rectangle
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, which shows that a miss writes -1 and does not leave the
    // variable alone.
    int index = 99;
    EXPECT_EQ(layer.LocateOnPolyline(c.p, 4, line.data(), index), c.code) << c.p.x << "," << c.p.y;
    EXPECT_EQ(index, c.index) << c.p.x << "," << c.p.y;
  }
  // Inside a corner both segments are near; the nearer one wins, the first of equal distances.
  PuxData unit;
  unit.SetScaleOffsets(1.0, 1.0, 0.0, 0.0);  // pick rectangle +-0.45
  // 0.125 from the bottom segment and 0.25 from the right one, so segment 0 wins; the next point
  // swaps the two distances. The third is 0.25 from both, and these binary fractions are exact, so
  // it is a true tie.
  EXPECT_EQ(unit.NearestSegmentIndex(MapPoint{9.75, 0.125}, 4, line.data()), 0);
  EXPECT_EQ(unit.NearestSegmentIndex(MapPoint{9.875, 0.25}, 4, line.data()), 1);
  EXPECT_EQ(unit.NearestSegmentIndex(MapPoint{9.75, 0.25}, 4, line.data()), 0);
  EXPECT_EQ(unit.NearestSegmentIndex(MapPoint{0, 0}, 1, line.data()), -1) << "no segment";

  // On a closed line the point matches both ends, and the test for the first point is answered
  // before that for the last.
  const std::vector<MapPoint> closed = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  int index = 99;
  EXPECT_EQ(layer.LocateOnPolyline(MapPoint{0, 0}, 4, closed.data(), index), 1) << "first and last: first";
  EXPECT_EQ(index, 0);
}

// The scans every kind's snap runs: a range of a polyline, only what the visible rectangle holds, strictly
// nearer than the best so far (which they lower), the first of equals, a skipped vertex.
TEST(LayerGeometry, NearerSegmentAndVertexScans) {
  // The rectangle ends at x = 21, so vertex 4 at (30,10) lies outside it while segment 3 still
  // reaches in.
  PuxData& layer = Layer(MapRect{-1, -1, 21, 11});
  const std::vector<MapPoint> line = {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {30, 10}};
  struct Case {
    const char* name;
    MapPoint p;
    // The range runs from from up to but not including to.
    int from, to, skip;
    double best;
    int segment, vertex;    // -1: none
    double segmentBest;     // the best afterwards
    MapPoint nearest;
  };
  const Case cases[] = {
      {"on the first segment", {4, 1}, 0, 4, -1, 100.0, 0, 0, 1.0, {4, 0}},
      {"nearer to the second", {9, 6}, 0, 4, -1, 100.0, 1, 2, 1.0, {10, 6}},
      {"the first of equals", {10, 0}, 0, 4, -1, 100.0, 0, 1, 0.0, {10, 0}},
      {"from the second on", {4, 1}, 1, 4, -1, 100.0, 1, 1, 36.0, {10, 1}},
      {"the vertex skipped", {10, 1}, 0, 4, 1, 100.0, 1, 2, 0.0, {10, 1}},
      {"nothing nearer than the best", {4, 1}, 0, 4, -1, 0.5, -1, -1, 0.5, {-7, -7}},
      {"a nearer vertex outside the rectangle passed over", {29, 10}, 3, 5, -1, 100.0, 3, 3, 0.0, {29, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double best = c.best;
    MapPoint nearest{-7, -7};
    // Five vertices make only four segments, so the end is capped at 4; segment 4 would read past
    // the last vertex.
    EXPECT_EQ(layer.NearerSegment(c.p, line.data(), c.from, std::min(c.to, 4), best, &nearest), c.segment);
    EXPECT_DOUBLE_EQ(best, c.segmentBest);
    EXPECT_EQ(nearest, c.nearest);
    // The segment scan has lowered best, and the vertex scan would then reject vertices that are
    // farther away than the segment.
    best = c.best;
    EXPECT_EQ(layer.NearerVertex(c.p, line.data(), c.from, c.to, c.skip, best), c.vertex);
    if (c.vertex >= 0) {
      // For (29,10) this is 81, the distance to vertex 3. Vertex 4 is only 1 away but outside the
      // rectangle.
      EXPECT_DOUBLE_EQ(best, PuxData::DistanceSq(c.p, line[static_cast<std::size_t>(c.vertex)]));
    }
  }
}

// The list comes out ordered along the line, whatever the order of the input points. distSq is
// measured from the start of the segment that was hit, so (3, 0.01) on segment 0 has 9 + 0.0001 =
// 9.0001, and the vertex (10,0) starts segment 1 with 0.
TEST(LayerGeometry, LocatePointsOrdersHitsAlongTheLine) {
  PuxData layer;
  layer.SetScaleOffsets(10.0, 10.0, 0.0, 0.0);
  const std::vector<MapPoint> line = {{0, 0}, {10, 0}, {20, 0}};
  const std::vector<MapPoint> points = {{15, 0.01}, {0, 0}, {7, 0}, {10, 0}, {3, 0.01}, {20, 0}, {50, 50}};
  std::vector<PolylineHit> hits(1, PolylineHit{9, -5, 0, 0, 0});  // the list is appended to, not emptied
  // The result is the size of the whole list: one entry from before plus four hits. With false the
  // line's two end points are left out, and (50,50) is not on the line.
  EXPECT_EQ(layer.LocatePointsOnPolyline(points, 3, line.data(), false, hits), 5);
  ASSERT_EQ(hits.size(), 5u);
  const int codes[] = {9, 4, 4, 3, 4};
  const double xs[] = {0, 3, 7, 10, 15};
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].code, codes[i]) << i;
    EXPECT_DOUBLE_EQ(hits[i].x, xs[i]) << i;
  }
  EXPECT_EQ(hits[1].index, 0);
  EXPECT_DOUBLE_EQ(hits[1].distSq, 9.0001);
  EXPECT_EQ(hits[3].index, 1);
  EXPECT_DOUBLE_EQ(hits[3].distSq, 0.0);

  std::vector<PolylineHit> all;
  // With true both ends are reported as well, so six of the seven points count.
  EXPECT_EQ(layer.LocatePointsOnPolyline(points, 3, line.data(), true, all), 6);
  EXPECT_EQ(all.front().code, 1);
  EXPECT_EQ(all.back().code, 2);
}

// Mode 1 reports proper crossings, and mode 2 adds places where a vertex touches another segment.
// Collinear overlaps count in both, but their points come out in a different order, and the
// comparison below includes the order.
TEST(LayerGeometry, SelfIntersections) {
  struct Case {
    const char* what;
    std::vector<MapPoint> line;
    int mode;
    std::vector<MapPoint> expected;
  };
  const Case cases[] = {
      {"a proper crossing", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1, {{5, 5}}},
      {"no crossing", {{0, 0}, {10, 0}, {10, 10}}, 1, {}},
      {"closed ring: the joint is no crossing", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 2, {}},
      {"an end touching a segment, mode 1", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, 1, {}},
      {"an end touching a segment, mode 2", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, 2, {{5, 0}}},
      // B = (4,0)-(15,0) lies on A = (0,0)-(10,0): the overlapping ends count in every mode.
      {"collinear overlap", {{0, 0}, {10, 0}, {10, 5}, {4, 5}, {4, 0}, {15, 0}}, 1, {{10, 0}, {4, 0}}},
      {"collinear overlap, mode 2", {{0, 0}, {10, 0}, {10, 5}, {4, 5}, {4, 0}, {15, 0}}, 2, {{4, 0}, {10, 0}}},
      {"crossing exactly at a vertex, mode 1", {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 0}, {5, -5}}, 1, {}},
      {"crossing exactly at a vertex, mode 2 (added once)", {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 0}, {5, -5}}, 2,
       {{5, 0}}},
      {"a proper crossing between non-neighbours", {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, -5}}, 1, {{5, 0}}},
      {"three points, first equals last", {{0, 0}, {10, 0}, {0, 0}}, 1, {{0, 0}}},
      {"the same start twice, mode 2", {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {-5, 5}}, 2, {{0, 0}}},
      {"the same start twice, mode 1", {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {-5, 5}}, 1, {}},
      {"too short", {{0, 0}, {10, 10}}, 2, {}},
  };
  for (const Case& c : cases) {
    std::vector<MapPoint> out;
    // Returns how many points this call appended, not the size of the list.
    int added = PuxData::FindSelfIntersections(static_cast<int>(c.line.size()), c.line.data(), out, c.mode);
    EXPECT_EQ(out, c.expected) << c.what;
    EXPECT_EQ(added, static_cast<int>(c.expected.size())) << c.what;
  }
  // Points already in the output are not added again.
  const std::vector<MapPoint> cross = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  // The crossing (5,5) is already present, so nothing is appended and 0 is returned.
  std::vector<MapPoint> out = {{5, 5}};
  EXPECT_EQ(PuxData::FindSelfIntersections(4, cross.data(), out, 1), 0);
  EXPECT_EQ(out.size(), 1u);
}
