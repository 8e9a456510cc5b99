// Every feature of a user layer at a point, in a rectangle, in a lasso or within a ground distance, and the
// line vertices and line ends in an area.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "userlayer/query/GenQuery.h"

namespace {

// A lasso: its points, its box (the test box) and the index that answers containment and cutting.
struct GenLasso {
  // Built once per search, so that Box, Contains and Cuts answer for the same outline.
  explicit GenLasso(const std::vector<MapPoint>& points)
      : index(points.data(), static_cast<int>(points.size())) {}
  bool Contains(const MapPoint& p) const { return index.Contains(p) != 0; }
  bool Cuts(const MapPoint& a, const MapPoint& b) const { return index.SegmentCrosses(a, b) != 0; }
  // The four extent values go over in MapRect's member order. The searches set this box as the
  // layer's test box before they ask the index anything.
  MapRect Box() const {
    const double* e = index.Extent();
    return MapRect{e[0], e[1], e[2], e[3]};
  }
  PolygonIndex index;
};

// Whether a segment's box meets a rectangle (a cheap test before the exact ones).
bool GenSegmentBoxMeets(const MapPoint& a, const MapPoint& b, const MapRect& r) {
  // The comparisons are closed, so boxes that only touch meet. A yes is not final: the segment
  // (0,10)-(10,0) has a box that overlaps the rectangle 0..4 by 0..4, yet the segment itself
  // passes it by. Callers follow up with an exact test.
  return std::max(a.x, b.x) >= r.xmin && std::min(a.x, b.x) <= r.xmax && std::max(a.y, b.y) >= r.ymin &&
         std::min(a.y, b.y) <= r.ymax;
}

// The borders count as inside. A NaN coordinate fails the comparisons and so lies outside.
bool GenPointInRect(const MapPoint& p, const MapRect& r) {
  return p.x >= r.xmin && p.x <= r.xmax && p.y >= r.ymin && p.y <= r.ymax;
}

}  // namespace

// ---- At a point -----------------------------------------------------------------------------------------------

void Gen::FindPointsAt(const MapPoint& p, double& best, std::vector<int>& ids) {
  // Sets the pick box that OutCodeXY tests against, so it has to come before the loop.
  SetPickRect(p, GEN_PICK_TOLERANCE);
  const GenVisibility vis(*this);
  for (int i = 1; i <= m_points.Count(); ++i) {
    const GENPNT& pt = m_points[i];
    if (vis.PointHidden(pt) || OutCodeXY(pt.x, pt.y)) continue;
    // Squared distances rank the same as distances and save the root. The index is pushed only
    // once the candidate has been accepted against the best so far.
    if (GenTakeCandidate(DistanceSq(p, MapPoint{pt.x, pt.y}), best, ids)) ids.push_back(i);
  }
}

void Gen::FindTextsAt(const MapPoint& p, double& best, std::vector<int>& ids) {
  SetPickRect(p, GEN_PICK_TOLERANCE);
  for (int i = 1; i <= m_texts.Count(); ++i) {
    const GENTXT& t = m_texts[i];
    // Only the deleted status and the pick box keep a text out; GenVisibility is not consulted for
    // texts.
    if (t.status == ST_DELETED || OutCodeXY(t.x, t.y)) continue;
    if (GenTakeCandidate(DistanceSq(p, MapPoint{t.x, t.y}), best, ids)) ids.push_back(i);
  }
}

// Lists the lines nearest to p. `best` goes in as the limit and comes out as the smallest squared
// distance found; a line as near as the limit still counts. `segments`, if given, runs parallel to
// `lines` and holds the zero-based segment that was hit.
void Gen::FindLinesAt(const MapPoint& p, double& best, std::vector<int>& lines, std::vector<int>* segments) {
  SetPickRect(p, GEN_PICK_TOLERANCE);
  const GenVisibility vis(*this);
  for (int i = 1; i <= m_lines.Count(); ++i) {
    const GENARC& a = m_lines[i];
    // A line with fewer than two points has no segment to measure. The extent test spares the walk
    // over the vertices of lines away from the pick box.
    if (a.PointCount() < 2 || vis.LineHidden(i) || IsRectOutside(a.extent)) continue;
    // True once this line has its entry at the current best, so that two equally near segments of
    // one line do not list it twice.
    bool listed = false;
    auto take = [&](double d, int segment) {
      // The tie is tested before the smaller-than case, so that rounding noise between lines
      // meeting at one place does not throw out the earlier one. A tie leaves `best` as it is.
      if (IsNearlyEqual(d, best)) {
        if (listed) return;
      } else if (d < best) {
        best = d;
        // Both lists are emptied together, or their entries would no longer belong to each other.
        lines.clear();
        if (segments) segments->clear();
      } else {
        return;
      }
      lines.push_back(i);
      if (segments) segments->push_back(segment);
      listed = true;
    };
    // A line of two equal points has no length and is measured as a point, reported as segment 0.
    // The pick box has to be tested here because the segment distance below is not used for it.
    if (a.PointCount() == 2 && a.points[0] == a.points[1]) {
      if (!OutCode(a.points[0])) take(DistanceSq(p, a.points[0]), 0);
      continue;
    }
    for (int k = 0; k + 1 < a.PointCount(); ++k) {
      const MapPoint& s = a.points[static_cast<std::size_t>(k)];
      const MapPoint& e = a.points[static_cast<std::size_t>(k) + 1];
      const double d = DistanceSqToSegment(p, MapSegment{s.x, s.y, e.x, e.y}, nullptr);
      // A negative result is not a distance. Passed on, it would beat the real ones and become the
      // best.
      if (d >= 0.0) take(d, k);
    }
  }
}

void Gen::FindLinesAt(const MapPoint& p, double& best, std::vector<int>& ids) { FindLinesAt(p, best, ids, nullptr); }

namespace {

// The visible polygons whose extent meets the pick box and that contain the point, in index order.
void GenPolygonsAt(Gen& gen, const MapPoint& p, bool tolerant, std::vector<int>& ids) {
  gen.SetPickRect(p, Gen::GEN_PICK_TOLERANCE);
  // The hit test works in device coordinates, so the point is converted once before the loop; if
  // that fails, nothing is found.
  POINT device;
  if (!gen.MapToDevice(p, device)) return;
  const GenVisibility vis(gen);
  const GenTable<GENPOL>& polygons = gen.Polygons();
  for (int i = 1; i <= polygons.Count(); ++i) {
    if (vis.PolygonHidden(polygons[i]) || gen.IsRectOutside(polygons[i].extent)) continue;
    // There is no ranking by distance here: where polygons overlap, each one hit is listed.
    // `tolerant` is only handed on to the hit test.
    if (gen.HitTestPolygon(device, i, tolerant)) ids.push_back(i);
  }
}

}  // namespace

// The distance parameter is unnamed and stays untouched, so the caller's best distance does not
// change when a polygon is found.
void Gen::FindPolygonsAt(const MapPoint& p, double&, std::vector<int>& ids) { GenPolygonsAt(*this, p, false, ids); }

void Gen::FindPolygonsAtTolerant(const MapPoint& p, std::vector<int>& ids) { GenPolygonsAt(*this, p, true, ids); }

void Gen::FindNodesAt(const MapPoint& p, double& distSq, std::vector<int>& ids) {
  // The search starts from the limit SetPickRect returns. It runs on a local copy, so the caller's
  // distSq changes only when a node is found.
  double best = SetPickRect(p, GEN_PICK_TOLERANCE);
  const int node =
      GenNearestInBox(*this, m_nodes, p, best, false, [this](int i) { return m_nodes[i].status == ST_DELETED; });
  // Indices start at 1, so 0 can stand for no node.
  if (!node) return;
  distSq = best;
  ids.push_back(node);
}

int Gen::FindNodeLinesAt(const MapPoint& p, std::vector<int>& lines, std::vector<int>& ends) {
  double best = SetPickRect(p, GEN_PICK_TOLERANCE);
  const int node =
      GenNearestInBox(*this, m_nodes, p, best, false, [this](int i) { return m_nodes[i].status == ST_DELETED; });
  if (!node) return 0;
  // Line ends are matched to the node by equal coordinates, without a tolerance: an end that is
  // merely close to the node is not listed.
  const MapPoint at{m_nodes[node].x, m_nodes[node].y};
  // Walks from the last line to the first, so the highest index comes first in the lists.
  for (int i = m_lines.Count(); i >= 1; --i) {
    const GENARC& a = m_lines[i];
    if (a.status == ST_DELETED || a.status == ST_LOCKED || a.points.empty() || IsRectOutside(a.extent)) continue;
    // `ends` runs parallel to `lines`: 1 is the first point, 2 the last. A closed line with both
    // ends at the node gets two entries, first 1 and then 2.
    if (a.points.front() == at) {
      lines.push_back(i);
      ends.push_back(1);
    }
    if (a.points.back() == at) {
      lines.push_back(i);
      ends.push_back(2);
    }
  }
  // The node is returned even if no line ends there; nothing is added to the lists in that case.
  return node;
}

// Lists the vertices lying exactly at p in three parallel lists: the line, the zero-based vertex
// and its kind. The lists are appended to, and the result is their whole length, entries present
// at the call included.
int Gen::FindLineVerticesAt(const MapPoint& p, std::vector<int>& lines, std::vector<int>& vertices,
                            std::vector<int>& kinds) {
  SetPickRect(p, GEN_PICK_TOLERANCE);
  const GenVisibility vis(*this);
  const bool rings = m_nGeomType == GEOM_POLYGON;
  for (int i = m_lines.Count(); i >= 1; --i) {
    const GENARC& a = m_lines[i];
    if (vis.LineHidden(i) || IsRectOutside(a.extent)) continue;
    const int count = a.PointCount();
    // The last point of a ring repeats the first, so it is left out to keep one corner from being
    // listed twice.
    const int n = rings ? count - 1 : count;
    for (int k = 0; k < n; ++k) {
      const MapPoint& v = a.points[static_cast<std::size_t>(k)];
      // The pick box test comes first; what decides is exact equality with p.
      if (OutCode(v) || !(v == p)) continue;
      lines.push_back(i);
      vertices.push_back(k);
      // 1 is the first point, 2 the last, 3 one in between. On a polygon layer 2 does not occur: a
      // ring of 5 points is walked from 0 to 3, and the last index is 4.
      kinds.push_back(k == 0 ? 1 : k == count - 1 ? 2 : 3);
    }
  }
  return static_cast<int>(lines.size());
}

// Rings of four points or fewer (a triangle) lose no vertex: they are dropped from the result afterwards, or,
// in strict mode, the first of them empties it.
int Gen::FindNearestVertices(const MapPoint& p, std::vector<int>& lines, std::vector<int>& vertices, bool strict) {
  double best = SetPickRect(p, GEN_PICK_TOLERANCE);
  const GenVisibility vis(*this);
  const bool rings = m_nGeomType == GEOM_POLYGON;
  for (int i = m_lines.Count(); i >= 1; --i) {
    const GENARC& a = m_lines[i];
    // Lines of one or two points are passed over, as they have no vertex to spare.
    if (a.PointCount() < 3 || vis.LineHidden(i) || IsRectOutside(a.extent)) continue;
    // For a ring the walk starts before the closing point: with 5 points it runs from 3 down to 0.
    const int last = rings ? a.PointCount() - 2 : a.PointCount() - 1;
    for (int k = last; k >= 0; --k) {
      const MapPoint& v = a.points[static_cast<std::size_t>(k)];
      if (OutCode(v)) continue;
      const double d = DistanceSq(p, v);
      // Equal distances are collected, so a corner shared by several lines is listed for each of
      // them. The comparison is exact, unlike the near-equality used for lines.
      if (d == best) {
        lines.push_back(i);
        vertices.push_back(k);
      } else if (d < best) {
        best = d;
        // A nearer vertex replaces the whole result, in both lists at once.
        lines.assign(1, i);
        vertices.assign(1, k);
      }
    }
  }
  // Small rings are taken out only now, not before the search, so that a triangle can still win.
  // With a triangle's vertex at squared distance 1 and a square's at 4, the result is empty rather
  // than the farther square.
  if (rings) {
    // Runs backwards so that erasing an entry does not move those still to be looked at. The
    // decrement inside the condition lets the unsigned index reach 0 without wrapping.
    for (std::size_t j = lines.size(); j-- > 0;) {
      if (m_lines[lines[j]].PointCount() > 4) continue;
      // If a triangle and a square share the nearest corner, strict mode returns nothing at all;
      // otherwise the square's entry remains.
      if (strict) {
        lines.clear();
        vertices.clear();
        break;
      }
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
      vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(j));
    }
  }
  return static_cast<int>(lines.size());
}

// ---- In a rectangle ------------------------------------------------------------------------------------------------

void Gen::FindPointsInRect(const MapRect& r, std::vector<int>& ids) {
  // Makes the rectangle the layer's test box, which the tests in the loop read. It remains set
  // after the return.
  SetVisibleMapRect(r);
  const GenVisibility vis(*this);
  for (int i = 1; i <= m_points.Count(); ++i) {
    const GENPNT& pt = m_points[i];
    if (!vis.PointHidden(pt) && !OutCodeXY(pt.x, pt.y)) ids.push_back(i);
  }
}

void Gen::FindTextsInRect(const MapRect& r, std::vector<int>& ids) {
  SetVisibleMapRect(r);
  for (int i = 1; i <= m_texts.Count(); ++i) {
    const GENTXT& t = m_texts[i];
    if (t.status != ST_DELETED && !OutCodeXY(t.x, t.y)) ids.push_back(i);
  }
}

void Gen::FindLinesInRect(const MapRect& r, std::vector<int>& ids) {
  SetVisibleMapRect(r);
  const GenVisibility vis(*this);
  for (int i = 1; i <= m_lines.Count(); ++i) {
    const GENARC& a = m_lines[i];
    if (vis.LineHidden(i) || IsRectOutside(a.extent)) continue;
    // A line whose extent lies wholly within the rectangle is taken without looking at its
    // segments. For the rectangle 0..10 by 0..10, the line (2,2)-(8,8) is a hit at once, while
    // (-5,5)-(5,5) goes on to the crossing test.
    bool hit = a.extent.xmin >= r.xmin && a.extent.xmax <= r.xmax && a.extent.ymin >= r.ymin && a.extent.ymax <= r.ymax;
    // Stops at the first segment that crosses.
    for (int k = 0; !hit && k + 1 < a.PointCount(); ++k) {
      hit = SegmentCrossesClip(a.points[static_cast<std::size_t>(k)], a.points[static_cast<std::size_t>(k) + 1]);
    }
    if (hit) ids.push_back(i);
  }
}

namespace {

// Whether a segment of one of the polygon's ring lines passes `test`.
template <class Test>
bool GenAnyRingSegment(const Gen& gen, const GENPOL& pol, Test&& test) {
  for (int ring : pol.rings) {
    // A ring number that is no index of the line table is skipped instead of being looked up.
    if (!gen.Lines().IsIndex(ring)) continue;
    const GenVertices& v = gen.Lines()[ring].points;
    // Written as k + 1 < size because size - 1 would wrap round for a ring without points.
    for (std::size_t k = 0; k + 1 < v.size(); ++k) {
      if (test(v[k], v[k + 1])) return true;
    }
  }
  return false;
}

}  // namespace

void Gen::FindPolygonsInRect(const MapRect& r, std::vector<int>& ids) {
  SetVisibleMapRect(r);
  const GenVisibility vis(*this);
  // One corner of the rectangle, in device coordinates, for the case where the rectangle lies
  // wholly inside a polygon. No outline crosses it then, so any corner would answer alike.
  POINT corner{};
  const bool hasCorner = MapToDevice(MapPoint{r.xmin, r.ymin}, corner);
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    const GENPOL& pol = m_polygons[i];
    if (vis.PolygonHidden(pol) || IsRectOutside(pol.extent)) continue;
    // The first test that succeeds settles it. For a polygon of 0..100 by 0..100 labelled at
    // (50,50) and a rectangle of 10..20 by 10..20, the label is outside and no ring crosses, so
    // only the corner (10,10) finds it.
    const bool hit = GenPointInRect(pol.label, r) ||
                     GenAnyRingSegment(*this, pol, [this](const MapPoint& a, const MapPoint& b) {
                       return SegmentCrossesClip(a, b);
                     }) ||
                     (hasCorner && HitTestPolygon(corner, i, false));
    if (hit) ids.push_back(i);
  }
}

void Gen::FindNodesInRect(const MapRect& r, std::vector<int>& lines) {
  SetVisibleMapRect(r);
  for (int i = 1; i <= m_nodes.Count(); ++i) {
    GENNODE& node = m_nodes[i];
    // Nodes are not listed but marked selected in the table itself; only lines go into the
    // caller's list.
    if (node.status != ST_DELETED && !OutCodeXY(node.x, node.y)) node.status = ST_SELECTED;
  }
  for (int i = 1; i <= m_lines.Count(); ++i) {
    const GENARC& a = m_lines[i];
    if (a.status == ST_DELETED || a.status == ST_LOCKED || a.points.empty() || IsRectOutside(a.extent)) continue;
    // One end in the rectangle is enough, and a line with both ends in it is still listed once.
    if (!OutCode(a.points.front()) || !OutCode(a.points.back())) lines.push_back(i);
  }
}

// Unlike FindNodesInRect, this lists ends rather than lines: a line with both ends inside gives
// two entries, 1 for the first point and 2 for the last. The result counts only the entries this
// call added.
int Gen::FindLineEndsInRect(const MapRect& r, std::vector<int>& lines, std::vector<int>& ends) {
  SetVisibleMapRect(r);
  const std::size_t before = lines.size();
  for (int i = 1; i <= m_lines.Count(); ++i) {
    const GENARC& a = m_lines[i];
    if (a.status == ST_DELETED || a.status == ST_LOCKED || a.points.empty() || IsRectOutside(a.extent)) continue;
    if (!OutCode(a.points.front())) {
      lines.push_back(i);
      ends.push_back(1);
    }
    if (!OutCode(a.points.back())) {
      lines.push_back(i);
      ends.push_back(2);
    }
  }
  return static_cast<int>(lines.size() - before);
}

// ---- In a lasso -------------------------------------------------------------------------------------------------

void Gen::FindPointsInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& ids) {
  const GenLasso area(lasso);
  // The lasso's box serves as the test box, so most of the layer can be passed over before the
  // index is asked.
  SetVisibleMapRect(area.Box());
  const GenVisibility vis(*this);
  for (int i = 1; i <= m_points.Count(); ++i) {
    const GENPNT& pt = m_points[i];
    if (vis.PointHidden(pt) || OutCodeXY(pt.x, pt.y)) continue;
    if (area.Contains(MapPoint{pt.x, pt.y})) ids.push_back(i);
  }
}

void Gen::FindTextsInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& ids) {
  const GenLasso area(lasso);
  SetVisibleMapRect(area.Box());
  for (int i = 1; i <= m_texts.Count(); ++i) {
    const GENTXT& t = m_texts[i];
    if (t.status == ST_DELETED || OutCodeXY(t.x, t.y)) continue;
    if (area.Contains(MapPoint{t.x, t.y})) ids.push_back(i);
  }
}

namespace {

// Whether some vertex of the polyline lies inside the lasso (only those in its box can).
bool GenAnyVertexInside(const Gen& gen, const GenLasso& area, std::span<const MapPoint> v) {
  for (const MapPoint& q : v) {
    // The box test comes first and keeps the containment test to the vertices that could pass it.
    if (!gen.OutCode(q) && area.Contains(q)) return true;
  }
  return false;
}

// Whether some segment of the polyline cuts the lasso's outline (only those meeting its box can).
bool GenAnySegmentCuts(const GenLasso& area, const MapRect& box, std::span<const MapPoint> v) {
  for (std::size_t k = 0; k + 1 < v.size(); ++k) {
    // The box comparison rules out far segments before the index is asked for a crossing.
    if (GenSegmentBoxMeets(v[k], v[k + 1], box) && area.Cuts(v[k], v[k + 1])) return true;
  }
  return false;
}

}  // namespace

namespace {

// The visible lines meeting the lasso's box that cut its outline or, with `inside`, have a vertex in it.
void GenLinesInLasso(Gen& gen, const std::vector<MapPoint>& lasso, bool inside, std::vector<int>& ids) {
  const GenLasso area(lasso);
  const MapRect box = area.Box();
  gen.SetVisibleMapRect(box);
  const GenVisibility vis(gen);
  const GenTable<GENARC>& lines = gen.Lines();
  for (int i = 1; i <= lines.Count(); ++i) {
    const GENARC& a = lines[i];
    if (vis.LineHidden(i) || gen.IsRectOutside(a.extent)) continue;
    // The crossing test is needed even with `inside`, for a line that passes through the lasso
    // without a vertex in it. Without `inside`, a line lying wholly in the lasso is not taken,
    // since it cuts nothing.
    if ((inside && GenAnyVertexInside(gen, area, a.points)) || GenAnySegmentCuts(area, box, a.points)) {
      ids.push_back(i);
    }
  }
}

}  // namespace

void Gen::FindLinesInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& ids) {
  GenLinesInLasso(*this, lasso, true, ids);
}

void Gen::FindLinesCrossingPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& ids) {
  GenLinesInLasso(*this, lasso, false, ids);
}

void Gen::FindPolygonsInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& ids) {
  const GenLasso area(lasso);
  const MapRect box = area.Box();
  SetVisibleMapRect(box);
  const GenVisibility vis(*this);
  POINT first{};
  // The lasso's first point stands in for the case where the whole lasso lies inside a polygon.
  // The empty test must come first, because front() needs an element.
  const bool hasFirst = !lasso.empty() && MapToDevice(lasso.front(), first);
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    const GENPOL& pol = m_polygons[i];
    if (vis.PolygonHidden(pol) || IsRectOutside(pol.extent)) continue;
    bool hit = area.Contains(pol.label);
    // The rings are first gone through for a vertex inside; crossings are tried only if none of
    // them has one.
    for (std::size_t r = 0; !hit && r < pol.rings.size(); ++r) {
      if (m_lines.IsIndex(pol.rings[r])) hit = GenAnyVertexInside(*this, area, m_lines[pol.rings[r]].points);
    }
    for (std::size_t r = 0; !hit && r < pol.rings.size(); ++r) {
      if (m_lines.IsIndex(pol.rings[r])) hit = GenAnySegmentCuts(area, box, m_lines[pol.rings[r]].points);
    }
    // Last resort: the outlines do not meet and the label is outside, so either the lasso lies
    // within the polygon or the two are apart.
    if (!hit && hasFirst) hit = HitTestPolygon(first, i, false);
    if (hit) ids.push_back(i);
  }
}

int Gen::FindLineEndsInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& lines, std::vector<int>& ends) {
  const GenLasso area(lasso);
  SetVisibleMapRect(area.Box());
  const std::size_t before = lines.size();
  for (int i = 1; i <= m_lines.Count(); ++i) {
    const GENARC& a = m_lines[i];
    if (a.status == ST_DELETED || a.status == ST_LOCKED || a.points.empty() || IsRectOutside(a.extent)) continue;
    // The ends are tested on their own, so a line with both in the lasso gives two entries and
    // counts twice in the result.
    if (area.Contains(a.points.front())) {
      lines.push_back(i);
      ends.push_back(1);
    }
    if (area.Contains(a.points.back())) {
      lines.push_back(i);
      ends.push_back(2);
    }
  }
  return static_cast<int>(lines.size() - before);
}

// ---- Within a ground distance ---------------------------------------------------------------------------------

namespace {

// The centre's measuring object; the circle's box, in the layer's coordinates, becomes the test box.
ProjDistance GenGroundCircle(Gen& gen, const MapPoint& centre, double metres) {
  // The object is set up at the centre, so its distances are measured from there.
  ProjDistance measure(centre);
  GeoRect box;
  measure.GetCircleExtent(metres, box);
  // The circle's extent comes in longitude and latitude. On a Mercator layer it is converted in
  // place, because the test box is compared with the layer's own coordinates.
  if (gen.GetCoordSystem() == COORD_MERCATOR) LonLatRectToMercator(box);
  gen.SetVisibleMapRect(box);
  return measure;
}

// Whether some segment of the polyline touching the test box comes within the radius.
bool GenAnySegmentWithin(const Gen& gen, const ProjDistance& measure, const MapPoint& centre, double metres,
                         std::span<const MapPoint> v) {
  for (std::size_t k = 0; k + 1 < v.size(); ++k) {
    MapPoint nearest;
    // The nearest point of the segment is found in the map plane and only then measured on the
    // ground. A negative result means there is no such point to measure.
    if (gen.DistanceSqToSegment(centre, MapSegment{v[k].x, v[k].y, v[k + 1].x, v[k + 1].y}, &nearest) < 0.0) continue;
    if (measure.DistanceTo(nearest) <= metres) return true;
  }
  return false;
}

}  // namespace

void Gen::FindPointsWithinDistance(const MapPoint& centre, double metres, std::vector<int>& ids) {
  const ProjDistance measure = GenGroundCircle(*this, centre, metres);
  const GenVisibility vis(*this);
  for (int i = 1; i <= m_points.Count(); ++i) {
    const GENPNT& pt = m_points[i];
    if (vis.PointHidden(pt) || OutCodeXY(pt.x, pt.y)) continue;
    // The box reaches beyond the circle at its corners, so the distance has to be measured too.
    // With a radius of 100 m, a point 90 m east and 90 m north is in the box but about 127 m away.
    if (measure.DistanceTo(MapPoint{pt.x, pt.y}) <= metres) ids.push_back(i);
  }
}

void Gen::FindTextsWithinDistance(const MapPoint& centre, double metres, std::vector<int>& ids) {
  const ProjDistance measure = GenGroundCircle(*this, centre, metres);
  for (int i = 1; i <= m_texts.Count(); ++i) {
    const GENTXT& t = m_texts[i];
    if (t.status == ST_DELETED || OutCodeXY(t.x, t.y)) continue;
    if (measure.DistanceTo(MapPoint{t.x, t.y}) <= metres) ids.push_back(i);
  }
}

void Gen::FindLinesWithinDistance(const MapPoint& centre, double metres, std::vector<int>& ids) {
  // Sets the test box as well as giving the measuring object, so it must precede the extent tests
  // below.
  const ProjDistance measure = GenGroundCircle(*this, centre, metres);
  const GenVisibility vis(*this);
  for (int i = 1; i <= m_lines.Count(); ++i) {
    const GENARC& a = m_lines[i];
    if (vis.LineHidden(i) || IsRectOutside(a.extent)) continue;
    if (GenAnySegmentWithin(*this, measure, centre, metres, a.points)) ids.push_back(i);
  }
}

void Gen::FindPolygonsWithinDistance(const MapPoint& centre, double metres, std::vector<int>& ids) {
  const ProjDistance measure = GenGroundCircle(*this, centre, metres);
  const GenVisibility vis(*this);
  POINT device{};
  // The centre itself is hit-tested for a polygon so large that its label and its outline are both
  // beyond the radius.
  const bool hasDevice = MapToDevice(centre, device);
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    const GENPOL& pol = m_polygons[i];
    if (vis.PolygonHidden(pol) || IsRectOutside(pol.extent)) continue;
    bool hit = measure.DistanceTo(pol.label) <= metres;
    for (std::size_t r = 0; !hit && r < pol.rings.size(); ++r) {
      if (m_lines.IsIndex(pol.rings[r])) {
        hit = GenAnySegmentWithin(*this, measure, centre, metres, m_lines[pol.rings[r]].points);
      }
    }
    if (!hit && hasDevice) hit = HitTestPolygon(device, i, false);
    if (hit) ids.push_back(i);
  }
}

// ---- Vertices in an area -------------------------------------------------------------------------------------

int Gen::CollectVerticesInRect(const MapRect& r, std::vector<MapPoint>& points) {
  SetVisibleMapRect(r);
  const GenVisibility vis(*this);
  const bool rings = m_nGeomType == GEOM_POLYGON;
  // The one walk over the layer's vertices, used to count, to number and to append. The steps
  // below rely on it giving the same vertices in the same order each time.
  auto eachVertexInRect = [&](auto&& visit) {
    for (int i = 1; i <= m_lines.Count(); ++i) {
      const GENARC& a = m_lines[i];
      if (vis.LineHidden(i) || IsRectOutside(a.extent)) continue;
      const int n = rings ? a.PointCount() - 1 : a.PointCount();
      for (int k = 0; k < n; ++k) {
        if (!OutCode(a.points[static_cast<std::size_t>(k)])) visit(a.points[static_cast<std::size_t>(k)]);
      }
    }
  };
  // Every position is numbered in the order met, after the positions listed already, and sorted by place
  // and number: the first of each place is kept, and a second walk appends the kept ones in order. This
  // stays n log n and touches little memory however many vertices the rectangle holds. A position with a
  // NaN equals nothing and stays out of the sort, whose order it would break.
  struct Met {
    double x, y;
    std::uint32_t index;
  };
  const std::size_t listed = points.size();
  std::size_t total = listed;
  eachVertexInRect([&total](const MapPoint&) { ++total; });
  // One flag per number, listed positions first, so the counting walk has to come before this.
  std::vector<char> keep(total, 0);
  std::vector<Met> sorted;
  sorted.reserve(total);
  std::uint32_t next = 0;
  auto number = [&](const MapPoint& v) {
    if (std::isnan(v.x) || std::isnan(v.y)) {
      // Marked here because the pass over the sorted positions will not see it.
      keep[next] = 1;
    } else {
      sorted.push_back(Met{v.x, v.y, next});
    }
    // Counts NaN positions too; otherwise the numbers would fall out of step with the last walk.
    ++next;
  };
  for (std::size_t j = 0; j < listed; ++j) number(points[j]);
  eachVertexInRect(number);
  // The number as last key puts the earliest of equal positions in front, so a position already
  // listed wins over the layer's vertices.
  std::sort(sorted.begin(), sorted.end(), [](const Met& a, const Met& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.index < b.index;
  });
  for (std::size_t j = 0; j < sorted.size(); ++j) {
    // Example: A is listed already and the walk meets B, A, B, numbered 1, 2, 3. Sorted, that is
    // A0, A2, B1, B3; numbers 0 and 1 are kept, and only one B is appended.
    keep[sorted[j].index] = j == 0 || sorted[j].x != sorted[j - 1].x || sorted[j].y != sorted[j - 1].y;
  }
  // Only the flags after the listed positions are counted, since those are the ones to be
  // appended. Nothing is removed from what the caller passed in.
  points.reserve(listed + static_cast<std::size_t>(std::count(keep.begin() + static_cast<std::ptrdiff_t>(listed),
                                                              keep.end(), 1)));
  next = static_cast<std::uint32_t>(listed);
  eachVertexInRect([&](const MapPoint& v) {
    // The number advances for each vertex visited, kept or not.
    if (keep[next++]) points.push_back(v);
  });
  // The size of the whole list, including what it held at the call.
  return static_cast<int>(points.size());
}

namespace {

// Per visible line meeting the test box: the ascending indices of its vertices `inside` takes, the closing
// vertex of a ring left out unless `closing`; lines with none are not listed. The number of lines listed.
template <class Inside, class Eligible>
int GenCollectVertexRefs(const Gen& gen, bool closing, std::vector<int>& lines, std::vector<std::vector<int>>& vertices,
                         Inside&& inside, Eligible&& eligible) {
  const GenVisibility vis(gen);
  const bool rings = gen.GetGeomType() == GEOM_POLYGON;
  const std::size_t before = lines.size();
  for (int i = 1; i <= gen.Lines().Count(); ++i) {
    const GENARC& a = gen.Lines()[i];
    if (vis.LineHidden(i) || gen.IsRectOutside(a.extent) || !eligible(a)) continue;
    const int n = rings && !closing ? a.PointCount() - 1 : a.PointCount();
    std::vector<int> found;
    for (int k = 0; k < n; ++k) {
      if (inside(a.points[static_cast<std::size_t>(k)])) found.push_back(k);
    }
    // Skipping here keeps `lines` and `vertices` parallel, with no empty entry in either.
    if (found.empty()) continue;
    lines.push_back(i);
    vertices.push_back(std::move(found));
  }
  return static_cast<int>(lines.size() - before);
}

}  // namespace

int Gen::CollectVertexRefsInRect(const MapRect& r, std::vector<int>& lines, std::vector<std::vector<int>>& vertices) {
  SetVisibleMapRect(r);
  const bool rings = m_nGeomType == GEOM_POLYGON;
  return GenCollectVertexRefs(
      *this, false, lines, vertices, [this](const MapPoint& v) { return OutCode(v) == 0; },
      [rings](const GENARC& a) { return rings ? a.PointCount() > 4 : a.PointCount() > 2; });
}

// Differs from CollectVertexRefsInRect in taking lines of any length and the closing point of
// rings. A ring of 5 points wholly in the rectangle gives 0 to 4 here, 0 to 3 there.
int Gen::CollectVertexRefsInRect2(const MapRect& r, std::vector<int>& lines, std::vector<std::vector<int>>& vertices) {
  SetVisibleMapRect(r);
  return GenCollectVertexRefs(
      *this, true, lines, vertices, [this](const MapPoint& v) { return OutCode(v) == 0; },
      [](const GENARC&) { return true; });
}

int Gen::CollectVertexRefsInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& lines,
                                    std::vector<std::vector<int>>& vertices) {
  const GenLasso area(lasso);
  SetVisibleMapRect(area.Box());
  return GenCollectVertexRefs(
      *this, true, lines, vertices, [this, &area](const MapPoint& v) { return OutCode(v) == 0 && area.Contains(v); },
      [](const GENARC&) { return true; });
}
