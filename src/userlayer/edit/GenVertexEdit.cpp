// Inserting, moving and deleting the vertices of lines and of the ring lines of polygons. Each changed line
// is saved, changed in place and marked; on a polygon layer the polygon that uses it is saved, measured
// again and marked too. The rectangles before and after each change go to the caller's list.
#include <algorithm>

#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace {

// The fewest vertices a line keeps: 2, or 4 for a ring of a polygon layer.
int MinimumLineVertices(int geometry) { return geometry == GEOM_POLYGON ? 4 : 2; }

}  // namespace

bool Gen::BeginVertexEdit(int line, int vertex, std::vector<MapRect>& rects) {
  if (!m_lines.IsIndex(line) || vertex < 0 || vertex >= m_lines[line].PointCount()) return false;
  if (PuxUndo* undo = GetUndoLog()) undo->SaveLine(line);
  rects.push_back(m_lines[line].extent);
  return true;
}

void Gen::InsertVertex(const MapPoint& p, int line, int vertex, std::vector<MapRect>& rects) {
  if (!BeginVertexEdit(line, vertex, rects)) return;
  GENARC& a = m_lines[line];
  const bool atEnd = vertex == a.PointCount() - 1;
  a.points.insert(a.points.begin() + vertex + 1, p);
  UpdateEditedLine(line);
  UpdateRingOwner(line);
  rects.push_back(a.extent);
  // A vertex after the last one is a new line end.
  if (atEnd) BuildNodes();
}

void Gen::MoveVertex(const MapPoint& p, int line, int vertex, std::vector<MapRect>& rects) {
  if (!BeginVertexEdit(line, vertex, rects)) return;
  GENARC& a = m_lines[line];
  const int n = a.PointCount();
  a.points[static_cast<std::size_t>(vertex)] = p;
  if (m_nGeomType == GEOM_POLYGON) {
    // A ring stays closed.
    if (vertex == 0) a.points.back() = p;
    if (vertex == n - 1) a.points.front() = p;
  }
  UpdateEditedLine(line);
  rects.push_back(a.extent);
  if (vertex == 0 || vertex == n - 1) BuildNodes();
  UpdateRingOwner(line);
}

int Gen::RemoveLineVertices(int line, const std::vector<int>& vertices, int minimum) {
  if (!m_lines.IsIndex(line) || vertices.empty()) return 0;
  EnsureMeasures();
  GenVertices& pts = m_lines[line].points;
  const int n = static_cast<int>(pts.size());
  // The closing vertex of a ring is its vertex 0 over again: naming it names vertex 0.
  const bool ring = m_nGeomType == GEOM_POLYGON && n > 1 && pts.front() == pts.back();
  std::vector<char> gone(static_cast<std::size_t>(n), 0);
  int left = n;
  for (auto it = vertices.rbegin(); it != vertices.rend() && left > minimum; ++it) {
    int k = *it;
    if (ring && k == n - 1) k = 0;
    if (k < 0 || k >= n || gone[static_cast<std::size_t>(k)]) continue;
    gone[static_cast<std::size_t>(k)] = 1;
    --left;
  }
  if (left == n) return 0;
  std::size_t out = 0;
  for (int k = 0; k < n; ++k) {
    if (!gone[static_cast<std::size_t>(k)]) pts[out++] = pts[static_cast<std::size_t>(k)];
  }
  pts.resize(out);
  pts.shrink_to_fit();
  if (ring && gone.front()) pts.back() = pts.front();
  return n - left;
}

int Gen::DeleteVertex(const MapPoint& p, std::vector<int>& lines, std::vector<MapRect>& rects, bool allLines) {
  std::vector<int> found;
  std::vector<int> vertices;
  // From every line at a shared vertex, or from none: a ring too small to lose one keeps them all.
  if (FindNearestVertices(p, found, vertices, allLines) == 0) return 0;
  return DeleteVertexPairs(found, vertices, allLines, lines, rects);
}

int Gen::DeleteVertexPairs(const std::vector<int>& lines, const std::vector<int>& vertices, bool allLines,
                           std::vector<int>& changed, std::vector<MapRect>& rects) {
  // A line at its fewest vertices keeps them: no line drops below 2 vertices, no ring below 4 points.
  const int minimum = MinimumLineVertices(m_nGeomType);
  std::vector<std::size_t> pairs;
  for (std::size_t j = 0; j < lines.size() && j < vertices.size(); ++j) {
    if (!m_lines.IsIndex(lines[j])) continue;
    const int n = m_lines[lines[j]].PointCount();
    if (n <= minimum || vertices[j] < 0 || vertices[j] >= n) continue;
    pairs.push_back(j);
    if (!allLines) break;
  }
  if (pairs.empty()) return 0;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("補間点の削除"_sj, true);
  bool ends = false;
  for (std::size_t j : pairs) {
    const int line = lines[j];
    const int k = vertices[j];
    const int n = m_lines[line].PointCount();
    if (n <= minimum) continue;  // an earlier pair of the same line took it down
    rects.push_back(m_lines[line].extent);
    if (k == 0 || k == n - 1) ends = true;
    if (undo) undo->SaveLine(line);
    RemoveLineVertices(line, std::vector<int>(1, k), minimum);
    UpdateEditedLine(line);
    rects.push_back(m_lines[line].extent);
    UpdateRingOwner(line);
    changed.push_back(line);
  }
  if (ends) BuildNodes();
  return static_cast<int>(changed.size());
}

int Gen::DeleteVerticesInArea(const std::vector<int>& lines, const std::vector<std::vector<int>>& vertices,
                              std::vector<MapRect>& rects) {
  if (lines.empty()) return 0;
  const int minimum = MinimumLineVertices(m_nGeomType);
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("補間点の一括削除"_sj, true);
  const std::vector<int> owners = m_nGeomType == GEOM_POLYGON ? RingOwnerTable() : std::vector<int>();
  bool ends = false;
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const int line = lines[j];
    if (!m_lines.IsIndex(line)) continue;
    rects.push_back(m_lines[line].extent);
    const int n = m_lines[line].PointCount();
    if (n <= minimum || j >= vertices.size() || vertices[j].empty()) continue;
    const std::vector<int>& list = vertices[j];
    if (list.front() == 0 || list.back() == n - 1) ends = true;
    if (undo) undo->SaveLine(line);
    RemoveLineVertices(line, list, minimum);
    UpdateEditedLine(line);
    if (static_cast<std::size_t>(line) < owners.size()) UpdateRingOwner(line, owners[static_cast<std::size_t>(line)]);
    rects.push_back(m_lines[line].extent);
  }
  if (ends) BuildNodes();
  return static_cast<int>(lines.size());
}

void Gen::MoveVertices(double dx, double dy, const std::vector<int>& lines,
                       const std::vector<std::vector<int>>& vertices, std::vector<MapRect>& rects) {
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("補間点の一括移動"_sj, true);
  // One walk over the polygons instead of one per line.
  const std::vector<int> owners = m_nGeomType == GEOM_POLYGON ? RingOwnerTable() : std::vector<int>();
  for (std::size_t j = 0; j < lines.size() && j < vertices.size(); ++j) {
    const int line = lines[j];
    if (!m_lines.IsIndex(line)) continue;
    GENARC& a = m_lines[line];
    const int n = a.PointCount();
    if (undo) undo->SaveLine(line);
    rects.push_back(a.extent);
    std::vector<char> moved(static_cast<std::size_t>(n), 0);
    for (int k : vertices[j]) {
      if (k >= 0 && k < n) moved[static_cast<std::size_t>(k)] = 1;
    }
    // The two ends of a ring are one point: moving either moves both.
    if (m_nGeomType == GEOM_POLYGON && n > 1 && a.points.front() == a.points.back()) {
      moved.front() = moved.back() = moved.front() | moved.back();
    }
    for (int k = 0; k < n; ++k) {
      if (!moved[static_cast<std::size_t>(k)]) continue;
      a.points[static_cast<std::size_t>(k)].x += dx;
      a.points[static_cast<std::size_t>(k)].y += dy;
    }
    UpdateEditedLine(line);
    rects.push_back(a.extent);
    if (static_cast<std::size_t>(line) < owners.size()) UpdateRingOwner(line, owners[static_cast<std::size_t>(line)]);
  }
  BuildNodes();
}

void Gen::RemoveDuplicateVertices(int line) {
  if (!m_lines.IsIndex(line)) return;
  GENARC& a = m_lines[line];
  if (a.PointCount() < 2) return;
  EnsureMeasures();
  GenVertices pts = a.points;
  const std::size_t before = pts.size();
  // Repeated vertices (A, A).
  std::size_t out = 1;
  for (std::size_t k = 1; k < pts.size(); ++k) {
    if (!(pts[k] == pts[out - 1])) pts[out++] = pts[k];
  }
  pts.resize(out);
  // Spikes (A, B, A): B and the second A go, and the same place is looked at again.
  bool spike = false;
  std::size_t i = 0;
  while (pts.size() >= 3 && i + 2 < pts.size()) {
    if (pts[i + 2] == pts[i]) {
      pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i) + 1, pts.begin() + static_cast<std::ptrdiff_t>(i) + 3);
      spike = true;
    } else {
      ++i;
    }
  }
  // A clean-up that would leave too few vertices for a line or a ring changes nothing.
  if (pts.size() == before || static_cast<int>(pts.size()) < MinimumLineVertices(m_nGeomType)) return;
  pts.shrink_to_fit();
  a.points = std::move(pts);
  if (!spike) return;
  a.UpdateExtent();
  const int p = IsLineInPolygon(line);
  if (p > 0) {
    ComputePolygonExtent(p);
    PlaceLabelPoint(p, true);
    ComputePolygonMeasures(p);
  }
}
