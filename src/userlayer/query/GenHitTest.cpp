// The single-nearest picks and snaps of a user layer and its polygon hit test.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "userlayer/query/GenQuery.h"
#include "view/PuxDraw.h"

// ---- Visibility ---------------------------------------------------------------------------------------------

GenVisibility::GenVisibility(const Gen& gen) : m_gen(gen) {
  if (const PuxDraw* draw = gen.GetDrawer()) {
    m_selectedOnly = draw->IsSelectedOnly();
    m_hideUnclassified = draw->HidesUnclassified();
  }
}

// The caller must pass a valid line number, since the tables are indexed without a check. In a
// line layer the line's own class decides; otherwise the line counts as a ring and follows the
// polygon that owns it.
bool GenVisibility::LineHiddenByClass(int line) const {
  if (!m_hideUnclassified) return false;
  const GenTable<GENARC>& lines = m_gen.Lines();
  if (m_gen.GetGeomType() == GEOM_LINE) return lines[line].classColor == -1;
  if (!m_ringOwnerBuilt) {
    // One pass over the polygons instead of a search per line.
    m_ringOwner.assign(static_cast<std::size_t>(lines.Count()) + 1, 0);
    const GenTable<GENPOL>& polygons = m_gen.Polygons();
    for (int i = 1; i <= polygons.Count(); ++i) {
      for (int ring : polygons[i].rings) {
        // The first polygon to list a ring keeps it: a ring shared by polygons 3 and 7 follows the
        // class of polygon 3.
        if (lines.IsIndex(ring) && m_ringOwner[static_cast<std::size_t>(ring)] == 0) {
          m_ringOwner[static_cast<std::size_t>(ring)] = i;
        }
      }
    }
    m_ringOwnerBuilt = true;
  }
  const int owner = m_ringOwner[static_cast<std::size_t>(line)];
  // A line that no polygon uses has no class and is hidden with the unclassified.
  return owner == 0 || m_gen.Polygons()[owner].classFillColor == -1;
}

bool GenVisibility::LineHidden(int line, bool lockedCounts) const {
  return StatusHides(m_gen.Lines()[line].status, lockedCounts) || LineHiddenByClass(line);
}

bool Gen::IsHiddenByClass(int line) const {
  if (!m_lines.IsIndex(line)) return false;
  // The owner map lives only for this call, so in a polygon layer each call can walk the polygons
  // again; a loop over lines should share one GenVisibility.
  return GenVisibility(*this).LineHiddenByClass(line);
}

// ---- Points and annotations -------------------------------------------------------------------------------------

int Gen::PickPoint(const MapPoint& p, MapPoint& position) {
  // SetPickRect places the test box that the later box tests use and returns the squared distance
  // to beat, so it must run before them.
  double best = SetPickRect(p, GEN_PICK_TOLERANCE);
  const GenVisibility vis(*this);
  const int found = GenNearestInBox(*this, m_points, p, best, true, [&](int i) { return vis.PointHidden(m_points[i]); });
  if (found) position = MapPoint{m_points[found].x, m_points[found].y};
  return found;
}

int Gen::PickPoint(const MapPoint& p) {
  MapPoint unused;
  return PickPoint(p, unused);
}

// The snaps return -1 for a miss where the picks return 0, and distSq is written in both cases, so
// the caller must look at the result first.
int Gen::SnapToPoint(const MapPoint& p, MapPoint& position, double& distSq) {
  double best = SetPickRect(p, GEN_SNAP_TOLERANCE);
  const GenVisibility vis(*this);
  const int found =
      GenNearestInBox(*this, m_points, p, best, true, [&](int i) { return vis.PointHidden(m_points[i], true); });
  if (found) position = MapPoint{m_points[found].x, m_points[found].y};
  distSq = best;
  return found ? found : -1;
}

int Gen::PickText(const MapPoint& p, MapPoint& anchor) {
  double best = SetPickRect(p, GEN_PICK_TOLERANCE);
  // Only deleted annotations are passed over here; of the two annotation searches, SnapToText
  // alone honours the selected-only view.
  const int found =
      GenNearestInBox(*this, m_texts, p, best, true, [this](int i) { return m_texts[i].status == ST_DELETED; });
  if (found) anchor = MapPoint{m_texts[found].x, m_texts[found].y};
  return found;
}

int Gen::PickText(const MapPoint& p) {
  MapPoint unused;
  return PickText(p, unused);
}

int Gen::SnapToText(const MapPoint& p, MapPoint& anchor, double& distSq) {
  double best = SetPickRect(p, GEN_SNAP_TOLERANCE);
  const bool selectedOnly = GenVisibility(*this).SelectedOnly();
  const int found = GenNearestInBox(*this, m_texts, p, best, true, [&](int i) {
    return m_texts[i].status == ST_DELETED || (selectedOnly && m_texts[i].status != ST_SELECTED);
  });
  if (found) anchor = MapPoint{m_texts[found].x, m_texts[found].y};
  distSq = best;
  return found ? found : -1;
}

// ---- Lines and vertices -----------------------------------------------------------------------------------------

namespace {

// The segment of the line touching the test box strictly nearer than `best`, which it lowers, with the
// nearest point on it; false when none is.
bool GenNearestSegment(const Gen& gen, const GENARC& a, const MapPoint& p, double& best, MapPoint& nearest,
                       int& segment) {
  bool found = false;
  const auto scan = [&](int from, int to) {
    // The range counts segments and leaves out its end. The limit carries over from scan to scan,
    // so a later run wins only by being strictly nearer.
    const int k = gen.NearerSegment(p, a.points.data(), from, to, best, &nearest);
    if (k < 0) return;
    segment = k;
    found = true;
  };
  const int segments = a.PointCount() - 1;
  if (const std::vector<MapRect>* runs = a.VertexRuns()) {
    // Runs in order keep the first of equally near segments, as the whole scan does.
    for (std::size_t r = 0; r < runs->size(); ++r) {
      if (gen.IsRectOutside((*runs)[r])) continue;
      const int from = static_cast<int>(r) * kGenVertexRun;
      scan(from, std::min(from + kGenVertexRun, segments));
    }
  } else {
    scan(0, segments);
  }
  return found;
}

}  // namespace

// Lines are tried from the highest number down and only a strictly nearer one replaces the find,
// so of two equally near lines the higher number wins. On a miss nearest and segment are left as
// they were.
int Gen::PickLine(const MapPoint& p, MapPoint& nearest, int& segment) {
  double best = SetPickRect(p, GEN_PICK_TOLERANCE);
  const GenVisibility vis(*this);
  int found = 0;
  for (int i = m_lines.Count(); i >= 1; --i) {
    const GENARC& a = m_lines[i];
    if (a.PointCount() < 2 || vis.LineHidden(i) || IsRectOutside(a.extent)) continue;
    if (a.PointCount() == 2 && a.points[0] == a.points[1]) {
      // A line of one place is measured as a point.
      if (OutCode(a.points[0])) continue;
      const double d = DistanceSq(p, a.points[0]);
      if (d < best) {
        best = d;
        found = i;
        nearest = a.points[0];
        segment = 0;
      }
      continue;
    }
    if (GenNearestSegment(*this, a, p, best, nearest, segment)) found = i;
  }
  return found;
}

int Gen::PickLine(const MapPoint& p) {
  MapPoint nearest;
  int segment = 0;
  return PickLine(p, nearest, segment);
}

int Gen::SnapToSegment(const MapPoint& p, MapPoint& nearest, double& distSq) {
  double best = SetPickRect(p, GEN_SEGMENT_SNAP_TOLERANCE);
  const GenVisibility vis(*this);
  int found = -1;
  for (int i = m_lines.Count(); i >= 1; --i) {
    const GENARC& a = m_lines[i];
    if (a.PointCount() < 2 || vis.LineHidden(i, true) || IsRectOutside(a.extent)) continue;
    int segment = 0;
    if (GenNearestSegment(*this, a, p, best, nearest, segment)) found = i;
  }
  distSq = best;
  return found;
}

namespace {

// The nearest vertex inside the test box of the lines that pass `skip`, from the top line down and each
// line's vertices from the first; the line, 0 for none.
template <class Skip>
int NearestLineVertexInBox(const Gen& gen, const MapPoint& p, double& best, int& vertex, bool lastOfRing,
                           int excludedLine, int excludedVertex, Skip&& skip) {
  const GenTable<GENARC>& lines = gen.Lines();
  int found = 0;
  for (int i = lines.Count(); i >= 1; --i) {
    const GENARC& a = lines[i];
    if (skip(i) || gen.IsRectOutside(a.extent)) continue;
    // Without lastOfRing the last vertex is left out, so a ring of 5 stored vertices offers 0 to
    // 3.
    const int n = lastOfRing ? a.PointCount() : a.PointCount() - 1;
    const auto scan = [&](int from, int to) {
      // The excluded vertex applies to the excluded line alone; lines are numbered from 1, so an
      // excludedLine of 0 excludes nothing.
      const int k = gen.NearerVertex(p, a.points.data(), from, to, i == excludedLine ? excludedVertex : -1, best);
      if (k < 0) return;
      found = i;
      vertex = k;
    };
    if (const std::vector<MapRect>* runs = a.VertexRuns()) {
      for (std::size_t r = 0; r < runs->size(); ++r) {
        if (gen.IsRectOutside((*runs)[r])) continue;
        const int from = static_cast<int>(r) * kGenVertexRun;
        scan(from, std::min(from + kGenVertexRun, n));
      }
      // The last vertex opens no segment and so no run of its own.
      const int last = a.PointCount() - 1;
      // With runs of R segments, a line of 2R+1 vertices has two runs covering vertices 0 to 2R-1,
      // and vertex 2R must be tested here. A line of 2R vertices is already covered by its second
      // run and skips this. The last run's box serves because its final segment ends at this
      // vertex.
      if (n == a.PointCount() && !runs->empty() && static_cast<int>(runs->size()) * kGenVertexRun <= last &&
          !gen.IsRectOutside(runs->back())) {
        scan(last, last + 1);
      }
    } else {
      scan(0, n);
    }
  }
  return found;
}

}  // namespace

// The three output pointers may each be null and are written only on a hit.
int Gen::PickLineVertex(const MapPoint& p, MapPoint* position, int* vertex, double* distSq, int excludedLine,
                        int excludedVertex) {
  double best = SetPickRect(p, GEN_SNAP_TOLERANCE);
  const GenVisibility vis(*this);
  int k = 0;
  const int found = NearestLineVertexInBox(*this, p, best, k, true, excludedLine, excludedVertex,
                                           [&vis](int i) { return vis.LineHidden(i); });
  if (found) {
    if (position) *position = m_lines[found].points[static_cast<std::size_t>(k)];
    if (vertex) *vertex = k;
    if (distSq) *distSq = best;
  }
  return found;
}

int Gen::PickLineVertex(const MapPoint& p, MapPoint& vertex, int& vertexIndex) {
  return PickLineVertex(p, &vertex, &vertexIndex, nullptr, 0, -1);
}

int Gen::SnapToVertex(const MapPoint& p, MapPoint& position, double& distSq, int excludedLine, int excludedVertex) {
  double best = SetPickRect(p, GEN_SNAP_TOLERANCE);
  const GenVisibility vis(*this);
  int k = 0;
  const int found = NearestLineVertexInBox(*this, p, best, k, true, excludedLine, excludedVertex,
                                           [&vis](int i) { return vis.LineHidden(i, true); });
  if (found) position = m_lines[found].points[static_cast<std::size_t>(k)];
  distSq = best;
  return found ? found : -1;
}

// wantedState must be ST_SELECTED or 0, as it is compared with the status masked by ST_SELECTED; 0
// finds lines that are not selected.
int Gen::PickVertexBySelection(const MapPoint& p, MapPoint& position, int& vertex, int wantedState) {
  double best = SetPickRect(p, GEN_PICK_TOLERANCE);
  const GenVisibility vis(*this);
  int k = 0;
  const bool rings = m_nGeomType == GEOM_POLYGON;
  // In a polygon layer the last vertex of each ring is not offered, so an index of PointCount() -
  // 1 does not come back from there.
  const int found = NearestLineVertexInBox(*this, p, best, k, !rings, 0, -1, [&](int i) {
    return vis.LineHidden(i) || (m_lines[i].status & ST_SELECTED) != wantedState;
  });
  if (found) {
    position = m_lines[found].points[static_cast<std::size_t>(k)];
    vertex = k;
  }
  return found;
}

// ---- Polygons -------------------------------------------------------------------------------------------------

namespace {

// The ring at `ring` of the polygon's ring list tested as the hit test does; `device` holds the converted
// points from 0.
bool GenRingHit(const Gen& gen, int polygon, int ring, const POINT& at, bool tolerant, std::vector<POINT>& device) {
  const int n = gen.RingToDevicePoints(polygon, ring, device, 0);
  if (n > 0) return PointInPolygonInt(at, n, device.data()) != 0;
  // A ring that collapses at this scale is hit at its first vertex.
  const GENPOL& pol = gen.Polygons()[polygon];
  const int line = pol.rings[static_cast<std::size_t>(ring)];
  if (!gen.Lines().IsIndex(line) || gen.Lines()[line].points.empty()) return false;
  POINT first;
  if (!gen.MapToDevice(gen.Lines()[line].points[0], first)) return false;
  // Fewer than 3 device units on both axes: an offset of (2, 2) hits, (3, 0) does not.
  if (tolerant) return std::abs(first.x - at.x) < 3 && std::abs(first.y - at.y) < 3;
  return first == at;
}

}  // namespace

bool Gen::HitTestPolygon(const POINT& device, int polygon, bool tolerant) const {
  if (!m_polygons.IsIndex(polygon) || !HasTransform()) return false;
  const GENPOL& pol = m_polygons[polygon];
  const int ringCount = pol.RingCount();
  if (ringCount == 0) return false;
  // Sized for all the polygon's vertices, so that whichever ring is converted fits from index 0
  // on; the rings reuse it in turn.
  std::vector<POINT> buffer(static_cast<std::size_t>(CountPolygonVertices(polygon)));
  if (ringCount == 1) return GenRingHit(*this, polygon, 0, device, tolerant, buffer);
  // Part by part: an outer ring and the holes directly inside it. A ring list without parts is one part.
  std::vector<std::int32_t> parts = pol.ringsPerPart;
  if (parts.empty()) parts.push_back(ringCount);
  int first = 0;
  // Part counts of 3 and 1 make ring 0 an outer ring with holes 1 and 2, and ring 3 an outer ring
  // of its own. A count that runs past the ring list is cut short, and a count of 0 or less ends
  // the walk.
  for (int count : parts) {
    if (count <= 0 || first >= ringCount) break;
    const int end = std::min(first + count, ringCount);
    if (GenRingHit(*this, polygon, first, device, tolerant, buffer)) {
      int holes = 0;
      for (int h = first + 1; h < end; ++h) {
        if (GenRingHit(*this, polygon, h, device, tolerant, buffer)) ++holes;
      }
      // A point in the outer ring and in one hole misses this part, but the loop goes on, so an
      // island stored as a later part inside that hole can still hit.
      if (holes % 2 == 0) return true;
    }
    first = end;
  }
  return false;
}

int Gen::PickPolygon(const MapPoint& p) {
  // Called for the test box alone, which rejects polygons by extent; no distance matters here, as
  // the highest-numbered visible polygon that is hit wins.
  SetPickRect(p, GEN_PICK_TOLERANCE);
  POINT device;
  if (!MapToDevice(p, device)) return 0;
  const GenVisibility vis(*this);
  for (int i = m_polygons.Count(); i >= 1; --i) {
    const GENPOL& pol = m_polygons[i];
    if (vis.PolygonHidden(pol) || IsRectOutside(pol.extent)) continue;
    if (HitTestPolygon(device, i, false)) return i;
  }
  return 0;
}

// ---- Nodes --------------------------------------------------------------------------------------------------

int Gen::PickNode(const MapPoint& p, int& end) {
  double best = SetPickRect(p, GEN_PICK_TOLERANCE);
  const int node =
      GenNearestInBox(*this, m_nodes, p, best, false, [this](int i) { return m_nodes[i].status == ST_DELETED; });
  if (!node) return 0;
  // The node is marked before a line is looked for, so it stays selected even when no line ends
  // there and 0 is returned.
  m_nodes[node].status = ST_SELECTED;
  const MapPoint at{m_nodes[node].x, m_nodes[node].y};
  for (int i = m_lines.Count(); i >= 1; --i) {
    const GENARC& a = m_lines[i];
    if (a.status == ST_DELETED || a.status == ST_LOCKED || a.points.empty() || IsRectOutside(a.extent)) continue;
    // The comparison is exact, so a line end must hold the very coordinates of the node. The front
    // is tested first: a closed line that starts and ends at the node reports end 1.
    if (a.points.front() == at) {
      end = 1;
      return i;
    }
    if (a.points.back() == at) {
      end = 2;
      return i;
    }
  }
  return 0;
}

int Gen::PickNode(const MapPoint& p) {
  int end = 0;
  return PickNode(p, end);
}

int Gen::PickFreeNode(const MapPoint& p, MapPoint* position, double* distSq, int excludedNode) {
  double best = SetPickRect(p, GEN_SNAP_TOLERANCE);
  const int node = GenNearestInBox(*this, m_nodes, p, best, false, [this, excludedNode](int i) {
    if (i == excludedNode || m_nodes[i].status == ST_DELETED) return true;
    // Line references are signed, so the sign is dropped before the lookup; one locked line is
    // enough to rule the node out.
    for (int ref : m_nodes[i].lines) {
      const int line = std::abs(ref);
      if (m_lines.IsIndex(line) && m_lines[line].status == ST_LOCKED) return true;
    }
    return false;
  });
  if (node) {
    if (position) *position = MapPoint{m_nodes[node].x, m_nodes[node].y};
    if (distSq) *distSq = best;
  }
  return node;
}

// ---- Composite picks of the line tools -------------------------------------------------------------------------

int Gen::PickLinePosition(const MapPoint& p, MapPoint& position, int& line, int& vertex, bool preferSelected) {
  auto vertexKind = [&](int found, int k) {
    line = found;
    vertex = k;
    // On a line of 5 vertices, vertex 0 gives 1, vertex 4 gives 2 and vertex 2 gives 3; a lone
    // vertex counts as the first.
    if (k == 0) return 1;
    return k == m_lines[found].PointCount() - 1 ? 2 : 3;
  };
  int k = 0;
  if (preferSelected) {
    if (int found = PickVertexBySelection(p, position, k, ST_SELECTED)) return vertexKind(found, k);
  }
  if (int found = PickVertexBySelection(p, position, k, 0)) return vertexKind(found, k);
  int segment = 0;
  if (int found = PickLine(p, position, segment)) {
    line = found;
    vertex = segment;
    return 4;
  }
  return 0;
}

int Gen::PickLinePosition(const MapPoint& p, int& line, int& index) {
  MapPoint position;
  return PickLinePosition(p, position, line, index, false);
}

int Gen::FindLinesAtPosition(const MapPoint& p, MapPoint& position, std::vector<int>& lines,
                             std::vector<int>& indices, std::vector<int>& kinds) {
  lines.clear();
  indices.clear();
  kinds.clear();
  int line = 0, vertex = 0;
  const int where = PickLinePosition(p, position, line, vertex, false);
  if (where >= 1 && where <= 3) {
    // The search uses the position the pick settled on, not the given p, so that it gathers the
    // lines meeting at that place.
    FindLineVerticesAt(position, lines, indices, kinds);
  } else if (where == 4) {
    double best = 0.0;
    FindLinesAt(position, best, lines, &indices);
    kinds.assign(lines.size(), 4);
  }
  return static_cast<int>(lines.size());
}

int Gen::FindLineEndAt(const MapPoint& p, MapPoint& position, int& line, int& vertex) {
  const int node = PickFreeNode(p, &position, nullptr, 0);
  line = vertex = 0;
  if (!node || m_nodes[node].lines.empty()) return node;
  const int ref = m_nodes[node].lines.front();
  line = std::abs(ref);
  if (ref < 0 && m_lines.IsIndex(line)) vertex = m_lines[line].PointCount() - 1;
  return node;
}

bool Gen::IsNearSelected(const MapPoint& p, MapPoint& position) {
  switch (m_nGeomType) {
    case GEOM_POINT: {
      // Within the pick radius, without the box.
      const double hw = m_sx != 0.0 ? GEN_PICK_TOLERANCE / (2.0 * m_sx) : 0.0;
      const double hh = m_sy != 0.0 ? GEN_PICK_TOLERANCE / (2.0 * m_sy) : 0.0;
      // The squared half diagonal of a box as wide as the pick tolerance: halves of 3 and 4 map
      // units give 25, a radius of 5. A scale of 0 makes its half 0, and with both 0 nothing is
      // near.
      double best = hw * hw + hh * hh;
      int found = 0;
      for (int i = 1; i <= m_points.Count(); ++i) {
        const GENPNT& pt = m_points[i];
        if (pt.status != ST_SELECTED) continue;
        const double d = DistanceSq(p, MapPoint{pt.x, pt.y});
        if (d < best) {
          best = d;
          found = i;
        }
      }
      if (found) position = MapPoint{m_points[found].x, m_points[found].y};
      return found != 0;
    }
    case GEOM_TEXT: {
      int found = 0;
      double best = 0.0;
      for (int i = 1; i <= m_texts.Count(); ++i) {
        const GENTXT& t = m_texts[i];
        if (t.status != ST_SELECTED) continue;
        const double d = DistanceSq(p, MapPoint{t.x, t.y});
        // Annotations have no distance limit: the first selected one is taken at once, and later
        // ones must be nearer.
        if (!found || d < best) {
          best = d;
          found = i;
        }
      }
      if (found) position = MapPoint{m_texts[found].x, m_texts[found].y};
      return found != 0;
    }
    case GEOM_LINE:
    case GEOM_POLYGON: {
      int vertex = 0;
      return PickVertexBySelection(p, position, vertex, ST_SELECTED) != 0;
    }
    default:
      return false;
  }
}
