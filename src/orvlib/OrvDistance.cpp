/*
 * Answers whether a position is closer to a line, polygon, point or graph edge than a distance.
 * Line tests run through NearTest, which rejects by extent, lets TakeSegment choose one segment,
 * and then checks the distance strictly and the side by the sign of the turn. Polygon tests check
 * containment first and then treat each ring as a line. The layer and graph tests loop over their
 * features and stop at the first hit. The ByAttr variants read the distance from each feature's
 * own record, and a feature without one is not near.
 */
#include "orvlib/OrvDistance.h"

#include <cfloat>
#include <cstdlib>

#include "orvlib/OrvAttrMap.h"
#include "orvlib/OrvLineGraph.h"
#include "orvlib/OrvSegment.h"

namespace orvlib {

namespace {

// The segment k (1-based: vertices k-1 -> k) the test takes, 0 for none; its distance in `best`.
// byNearest: the nearest remaining segment, else the last one closer than d.
std::int64_t TakeSegment(const OrvPoint& p, const OrvMapLine& line, double d, bool skipCaps, bool byNearest,
                         bool startFree, bool endFree, double& best) {
  const std::int64_t n = line.Count();
  std::int64_t taken = 0;
  best = DBL_MAX;
  for (std::int64_t i = 1; i < n; ++i) {
    int position = 0;
    OrvPoint nearest;
    const double dist = NearestOnSegmentSide(p, line.At(i - 1), line.At(i), position, nearest);
    // Only the first and last segment can reach past a free end; leaving such a result out cuts
    // the round cap but keeps the rest of the segment.
    if (skipCaps && ((i == 1 && startFree && position == -1) || (i == n - 1 && endFree && position == 1))) continue;
    if (byNearest) {
      // With segment distances 1 and 3 and d = 5, this takes segment 1, while the other branch
      // ends at segment 2 with best = 3. The choice decides which segment the side is measured
      // against. On equal distances the earlier segment stays.
      if (dist < best) best = dist, taken = i;
    } else if (dist < d) {
      best = dist, taken = i;
    }
  }
  return taken;
}

bool NearTest(double x, double y, const OrvMapLine& line, double d, int side, bool skipCaps, bool byNearest,
              bool startFree, bool endFree) {
  OrvBBox box;
  box.ExtendPoint(x + d, y + d);
  box.ExtendPoint(x - d, y - d);
  if (!line.extent.Intersects(box)) return false;
  if (line.Count() < 2) return false;
  const OrvPoint p{x, y};
  double best;
  const std::int64_t k = TakeSegment(p, line, d, skipCaps, byNearest, startFree, endFree, best);
  // The nearest segment may still lie beyond d, so the distance is checked here for both ways of
  // choosing. A position exactly d away is not near.
  if (k == 0 || !(best < d)) return false;
  if (side == 0) return true;
  const double turn = TurnCross(line.At(k - 1), line.At(k), p);
  if (side == 1) return turn >= 0.0;
  if (side == 2) return turn <= 0.0;
  return false;
}

// The distance read from the outer polygon serves for the hole rings too; the holes' own records
// are not consulted.
bool NearRingsByAttr(double x, double y, const OrvMapPolygon& polygon, double d) {
  if (NearTest(x, y, polygon, d, 0, false, true, false, false)) return true;
  for (const OrvMapPolygon* hole : polygon.holes)
    if (NearTest(x, y, *hole, d, 0, false, true, false, false)) return true;
  return false;
}

}  // namespace

bool AttrDistance(const OrvMapFeature& feature, int field, double& distance) {
  if (!feature.userData) return false;
  const char* text = feature.userData->Text(field);
  if (!text) return false;
  // strtod takes the leading number, so "12m" gives 12. Text without a number gives 0 and still
  // returns true; a distance of 0 then fails the strict ring and point tests.
  distance = std::strtod(text, nullptr);
  return true;
}

bool IsNearLine(double x, double y, const OrvMapLine& line, double distance, int side, bool excludeEnds,
                bool startFree, bool endFree) {
  // With excludeEnds the last segment within the distance is taken instead of the nearest, unlike
  // IsNearLineByAttr, which takes the nearest in both cases.
  return NearTest(x, y, line, distance, side, excludeEnds, !excludeEnds, startFree, endFree);
}

bool IsNearLineByAttr(double x, double y, const OrvMapLine& line, int field, int side, bool excludeEnds,
                      bool startFree, bool endFree) {
  double d;
  if (!AttrDistance(line, field, d)) return false;
  return NearTest(x, y, line, d, side, excludeEnds, true, startFree, endFree);
}

bool IsNearPolygon(double x, double y, const OrvMapPolygon& polygon, double distance) {
  // A position inside passes whatever the distance is. One inside a hole has to be near a ring.
  if (polygon.Contains(x, y)) return true;
  if (IsNearLine(x, y, polygon, distance, 0, false, false, false)) return true;
  for (const OrvMapPolygon* hole : polygon.holes)
    if (IsNearLine(x, y, *hole, distance, 0, false, false, false)) return true;
  return false;
}

bool IsNearAnyPolygon(double x, double y, const OrvPolygonLayer& polygons, double distance) {
  for (const OrvMapPolygon* p : polygons.features)
    if (IsNearPolygon(x, y, *p, distance)) return true;
  return false;
}

bool IsNearPolygonByAttr(double x, double y, const OrvMapPolygon& polygon, int field) {
  double d;
  // The record is read before the containment test, so a polygon without a distance is not near
  // even for a position inside it.
  if (!AttrDistance(polygon, field, d)) return false;
  if (polygon.Contains(x, y)) return true;
  return NearRingsByAttr(x, y, polygon, d);
}

bool IsNearAnyPolygonByAttr(double x, double y, const OrvPolygonLayer& polygons, int field) {
  for (const OrvMapPolygon* p : polygons.features)
    if (IsNearPolygonByAttr(x, y, *p, field)) return true;
  return false;
}

bool IsNearAnyPointByAttr(double x, double y, const OrvPointLayer& points, int field) {
  const OrvPoint p{x, y};
  for (const OrvMapPoint* q : points.features) {
    double d;
    if (AttrDistance(*q, field, d) && d > PointDistance(p, OrvPoint{q->x, q->y})) return true;
  }
  return false;
}

double NearestPointDistance(double x, double y, const OrvPointLayer& points) {
  const OrvPoint p{x, y};
  double best = DBL_MAX;
  for (const OrvMapPoint* q : points.features) {
    const double d = PointDistance(p, OrvPoint{q->x, q->y});
    if (d < best) best = d;
  }
  return best;
}

bool IsNearGraphEdge(double x, double y, const OrvLineGraph& graph, double distance, int side, bool excludeEnds) {
  for (const auto& [id, edge] : graph.Edges())
    if (IsNearLine(x, y, *edge->line, distance, side, excludeEnds, edge->from->EdgeCount() == 1,
                   edge->to->EdgeCount() == 1))
      return true;
  return false;
}

bool IsNearGraphEdgeByAttr(double x, double y, const OrvLineGraph& graph, int field, int side, bool excludeEnds) {
  for (const auto& [id, edge] : graph.Edges())
    if (IsNearLineByAttr(x, y, *edge->line, field, side, excludeEnds, edge->from->EdgeCount() == 1,
                         edge->to->EdgeCount() == 1))
      return true;
  return false;
}

}  // namespace orvlib
