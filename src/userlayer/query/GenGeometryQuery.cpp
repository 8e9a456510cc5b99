// Geometry read from a user layer by the tools, the document and the coordinate windows: single vertices and
// feature rectangles, the rectangles and shapes of the selection, chosen vertices and the selection's sums.
#include <algorithm>

#include "geodesy/WebMercator.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

// Reads coordinates and measures out of the layer's feature tables, whose entries are numbered
// from 1, while vertices within a line count from 0. Polygon shapes are reached through their
// rings, which are numbers into the line table and are skipped when out of range. The selection is
// read from each feature's status. Lengths and areas are stored values, so EnsureMeasures runs
// before they are summed. A vertex index of -1 on a line of 5 vertices means vertex 3; on a line
// of one vertex it stays -1 and is refused.
bool Gen::GetLineVertex(int line, int index, MapPoint& out) const {
  if (!m_lines.IsIndex(line)) return false;
  const GENARC& a = m_lines[line];
  // -1: the start of the last segment.
  if (index == -1) index = a.PointCount() - 2;
  if (index < 0 || index >= a.PointCount()) return false;
  out = a.points[static_cast<std::size_t>(index)];
  return true;
}

bool Gen::GetFeatureRect(MapRect& out, int id) const {
  switch (m_nGeomType) {
    case GEOM_POINT:
      if (!m_points.IsIndex(id)) return false;
      // A point gives a rectangle of zero width and height, so code that uses the result must not
      // divide by its size.
      out = MapRect{m_points[id].x, m_points[id].y, m_points[id].x, m_points[id].y};
      return true;
    case GEOM_LINE:
      if (!m_lines.IsIndex(id)) return false;
      out = m_lines[id].extent;
      return true;
    case GEOM_POLYGON:
      if (!m_polygons.IsIndex(id)) return false;
      out = m_polygons[id].extent;
      return true;
    case GEOM_TEXT:
      if (!m_texts.IsIndex(id)) return false;
      out = MapRect{m_texts[id].x, m_texts[id].y, m_texts[id].x, m_texts[id].y};
      return true;
    default:
      return false;
  }
}

// Appends to rects without clearing it, so a caller can gather several statuses in one list but
// must empty a reused one itself.
void Gen::GetGeometryByStatus(std::vector<MapRect>& rects, int status) const {
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    MapRect r;
    if (GetFeatureStatus(i) == status && GetFeatureRect(r, i)) rects.push_back(r);
  }
}

// Points: per point a header (its index, its mark code) and its position. Lines: per line a header
// (-999999999, its line style) and its vertices. Polygons: per ring line a header (-999999999, 1) and its
// vertices. Annotations: the anchors. Where a classification hides the features in no class, those are
// left out and the others carry their class mark or line style.
void Gen::GetSelectedPositions(std::vector<MapPoint>& out) const {
  out.clear();
  const bool classed = m_pDraw && m_pDraw->HidesUnclassified();
  constexpr double kHeader = -999999999.0;
  switch (m_nGeomType) {
    case GEOM_POINT: {
      std::size_t n = 0;
      // Two entries per selected point. Points hidden by the classification are counted too, so
      // this is only an upper bound for the reservation.
      for (int i = 1; i <= m_points.Count(); ++i) n += m_points[i].status == ST_SELECTED ? 2 : 0;
      out.reserve(n);
      for (int i = 1; i <= m_points.Count(); ++i) {
        const GENPNT& pt = m_points[i];
        if (pt.status != ST_SELECTED || (classed && pt.classColor == -1)) continue;
        out.push_back(MapPoint{static_cast<double>(i), static_cast<double>(classed ? pt.classMark : pt.mark)});
        out.push_back(MapPoint{pt.x, pt.y});
      }
      break;
    }
    case GEOM_LINE: {
      std::size_t n = 0;
      for (int i = 1; i <= m_lines.Count(); ++i) {
        if (m_lines[i].status == ST_SELECTED) n += 1 + m_lines[i].points.size();
      }
      out.reserve(n);
      for (int i = 1; i <= m_lines.Count(); ++i) {
        const GENARC& a = m_lines[i];
        if (a.status != ST_SELECTED || (classed && a.classColor == -1)) continue;
        // The header marks where a line begins: two selected lines of 3 and 2 vertices give 7
        // entries, with headers at 0 and 4.
        out.push_back(MapPoint{kHeader, static_cast<double>(classed ? a.classLineStyle : a.lineStyle)});
        out.insert(out.end(), a.points.begin(), a.points.end());
      }
      break;
    }
    case GEOM_POLYGON: {
      std::size_t n = 0;
      for (int i = 1; i <= m_polygons.Count(); ++i) {
        if (m_polygons[i].status != ST_SELECTED) continue;
        for (int ring : m_polygons[i].rings) {
          if (m_lines.IsIndex(ring)) n += 1 + m_lines[ring].points.size();
        }
      }
      out.reserve(n);
      for (int i = 1; i <= m_polygons.Count(); ++i) {
        const GENPOL& pol = m_polygons[i];
        if (pol.status != ST_SELECTED || (classed && pol.classFillColor == -1)) continue;
        for (int ring : pol.rings) {
          if (!m_lines.IsIndex(ring)) continue;
          // Outer rings and holes get the same header, so the output does not tell them apart.
          out.push_back(MapPoint{kHeader, 1.0});
          out.insert(out.end(), m_lines[ring].points.begin(), m_lines[ring].points.end());
        }
      }
      break;
    }
    case GEOM_TEXT:
      for (int i = 1; i <= m_texts.Count(); ++i) {
        if (m_texts[i].status == ST_SELECTED) out.push_back(MapPoint{m_texts[i].x, m_texts[i].y});
      }
      break;
    default:
      break;
  }
}

// lines[i] goes with vertices[i], and the surplus of the longer list is ignored. Bad line numbers
// and vertex indices are dropped silently, so out can hold fewer points than were asked for and
// its positions need not line up with the request.
void Gen::CollectVertexCoordinates(std::vector<MapPoint>& out, const std::vector<int>& lines,
                                   const std::vector<std::vector<int>>& vertices) {
  out.clear();
  const std::size_t n = std::min(lines.size(), vertices.size());
  std::size_t total = 0;
  for (std::size_t i = 0; i < n; ++i) total += vertices[i].size();
  out.reserve(total);
  for (std::size_t i = 0; i < n; ++i) {
    if (!m_lines.IsIndex(lines[i])) continue;
    const GENARC& a = m_lines[lines[i]];
    for (int k : vertices[i]) {
      if (k >= 0 && k < a.PointCount()) out.push_back(a.points[static_cast<std::size_t>(k)]);
    }
  }
}

// Takes only the lowest-numbered selected line and returns its number, or 0 with an empty list
// when none is selected.
int Gen::GetSelectedLineVertices(std::vector<LineVertexEntry>& vertices) const {
  vertices.clear();
  for (int i = 1; i <= m_lines.Count(); ++i) {
    const GENARC& a = m_lines[i];
    if (a.status != ST_SELECTED) continue;
    vertices.resize(a.points.size());
    for (std::size_t k = 0; k < a.points.size(); ++k) {
      // A copy is converted, so the stored vertices keep the layer's own coordinates.
      GeoPoint q = a.points[k];
      if (m_nCoordSystem == COORD_MERCATOR) MercatorToLonLat(q);
      vertices[k] = LineVertexEntry{static_cast<int>(k), q.x, q.y, 0.0};
    }
    return i;
  }
  return 0;
}

// Line layers add up lengths and polygon layers perimeters; other layers give 0.
double Gen::SumSelectedLengths() const {
  EnsureMeasures();
  double sum = 0.0;
  if (m_nGeomType == GEOM_LINE) {
    for (int i = 1; i <= m_lines.Count(); ++i) {
      if (m_lines[i].status == ST_SELECTED) sum += m_lines[i].length;
    }
  } else if (m_nGeomType == GEOM_POLYGON) {
    for (int i = 1; i <= m_polygons.Count(); ++i) {
      if (m_polygons[i].status == ST_SELECTED) sum += m_polygons[i].perimeter;
    }
  }
  return sum;
}

// Returns 0 when nothing is selected and -1 as soon as one selected area is negative: areas of
// 120, -1 and 30 give -1, not 149.
double Gen::SumSelectedAreas() const {
  EnsureMeasures();
  double sum = 0.0;
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    if (m_polygons[i].status != ST_SELECTED) continue;
    // A negative area was never measured: the sum is unknown.
    if (m_polygons[i].area < 0.0) return -1.0;
    sum += m_polygons[i].area;
  }
  return sum;
}
