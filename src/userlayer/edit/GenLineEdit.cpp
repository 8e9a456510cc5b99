// Operations that change the topology of a line layer: reversing lines, splitting a line at a position,
// joining two lines at their selected nodes, and extending or trimming line ends to a cutting line.
#include <algorithm>

#include "layer/PuxUndo.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenMeasureScope.h"

namespace {

// The distance of a missing candidate.
constexpr double kNoLineCandidate = 999999999.0;

}  // namespace

void Gen::ReverseLine() {
  if (m_nGeomType != GEOM_LINE || !HasSelection()) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("線の反転"_sj, true);
  for (int i = 1; i <= m_lines.Count(); ++i) {
    if (m_lines[i].status != ST_SELECTED) continue;
    if (undo) undo->SaveLine(i);
    std::reverse(m_lines[i].points.begin(), m_lines[i].points.end());
    if (undo) undo->AppendMarker(UNDO_LINE_ADDED, i);
  }
  // The node table names line ends by direction (+n where line n starts, -n where it ends).
  BuildNodes();
}

int Gen::SplitLine(const MapPoint& p, MapRect& rect) {
  if (m_nGeomType != GEOM_LINE) return 0;
  MapPoint q;
  int line = 0;
  int index = 0;
  const int code = PickLinePosition(p, q, line, index, true);
  return code == 0 ? 0 : SplitLineAtPosition(line, code, index, q, rect);
}

int Gen::SplitLineAtPosition(int line, int code, int index, const MapPoint& q, MapRect& rect) {
  if (!m_lines.IsIndex(line)) return 0;
  if (code == 1 || code == 2) {
    vn::AfxMessageBox("端点では分割できません。"_sj, vn::MB_OK);
    return 0;
  }
  if (code != 3 && code != 4) return 0;
  const int n = m_lines[line].PointCount();
  // An inner vertex, or a segment whose ends are both on the line.
  if (code == 3 ? (index <= 0 || index >= n - 1) : (index < 0 || index >= n - 1)) return 0;
  rect = m_lines[line].extent;
  if (PuxUndo* undo = GetUndoLog()) undo->BeginGroup("線の分割"_sj, true);
  if (SplitLineAt(line, index, code == 4 ? &q : nullptr) == 0) return 0;
  BuildNodes();
  return line;
}

// ---- Joining ------------------------------------------------------------------------------------------------------

namespace {

// Where a line meets its node: 1 at its first vertex, 2 at its last, 0 not at an end.
int JoinEndAt(const GenVertices& pts, const MapPoint& node) {
  if (pts.empty()) return 0;
  if (pts.front() == node) return 1;
  if (pts.back() == node) return 2;
  return 0;
}

}  // namespace

bool Gen::JoinLines(std::vector<MapRect>& rects, int* kept, int* removed) {
  if (m_nGeomType != GEOM_LINE) return false;
  int a = 0;
  int b = 0;
  for (int i = 1; i <= m_lines.Count(); ++i) {
    if (m_lines[i].status != ST_SELECTED) continue;
    if (a == 0) {
      a = i;
    } else if (b == 0) {
      b = i;
    } else {
      return false;  // a third line
    }
  }
  if (b == 0) return false;
  std::vector<MapPoint> nodes;
  for (int i = 1; i <= m_nodes.Count(); ++i) {
    if (m_nodes[i].status == ST_SELECTED) nodes.push_back(MapPoint{m_nodes[i].x, m_nodes[i].y});
  }
  if (nodes.empty() || nodes.size() > 2) return false;

  const GenVertices& pa = m_lines[a].points;
  const GenVertices& pb = m_lines[b].points;
  MapPoint nodeA = nodes.front();
  MapPoint nodeB = nodes.front();
  if (nodes.size() == 2) {
    nodeA = nodes[0];
    nodeB = nodes[1];
    if (JoinEndAt(pa, nodeA) == 0) std::swap(nodeA, nodeB);
  }
  // Each line must meet its node with one of its ends; a node inside a line joins nothing.
  const int endA = JoinEndAt(pa, nodeA);
  const int endB = JoinEndAt(pb, nodeB);
  if (endA == 0 || endB == 0) return false;

  // The joined list keeps A's direction; with one node the shared vertex is stored once.
  const bool oneNode = nodes.size() == 1;
  GenVertices joined;
  joined.reserve(pa.size() + pb.size());
  if (endA == 2) {
    joined = pa;
    GenVertices away = pb;
    if (endB == 2) std::reverse(away.begin(), away.end());
    joined.insert(joined.end(), away.begin() + (oneNode ? 1 : 0), away.end());
  } else {
    GenVertices toward = pb;
    if (endB == 1) std::reverse(toward.begin(), toward.end());
    if (oneNode) toward.pop_back();
    joined = std::move(toward);
    joined.insert(joined.end(), pa.begin(), pa.end());
  }

  PuxUndo* undo = GetUndoLog();
  if (undo) {
    undo->BeginGroup("線の結合"_sj, true);
    undo->SaveLine(a);
    undo->SaveLine(b);
    undo->SaveAttributes(b);
  }
  GENARC& lb = m_lines[b];
  lb.status = ST_DELETED;
  GenVertices().swap(lb.points);
  if (GENATR* attr = GetAttribute(b)) attr->status = ST_DELETED;
  GENARC& la = m_lines[a];
  la.points = std::move(joined);
  UpdateEditedLine(a);
  rects.push_back(la.extent);
  BuildNodes();
  if (kept) *kept = a;
  if (removed) *removed = b;
  return true;
}

// ---- Extending and trimming ---------------------------------------------------------------------------------------

bool Gen::ExtendTrimOne(MapRect& rect, int line, int cutting, int end, const MapPoint& click) {
  if (line == cutting || (end != 1 && end != 2)) return false;
  if (!m_lines.IsIndex(line) || !m_lines.IsIndex(cutting)) return false;
  if (m_lines[line].status == ST_DELETED || m_lines[cutting].status == ST_DELETED) return false;
  const GenVertices& pts = m_lines[line].points;
  const GenVertices& cut = m_lines[cutting].points;
  const int n = static_cast<int>(pts.size());
  if (n < 2) return false;

  // The extension of the end segment that meets the cutting line nearest the click.
  std::vector<LineExtension> extensions;
  ExtendLineToPolyline(n, pts.data(), static_cast<int>(cut.size()), cut.data(), extensions, end);
  MapPoint e;
  double dE = kNoLineCandidate;
  for (const LineExtension& x : extensions) {
    const MapPoint at{x.x, x.y};
    const double d = DistanceSq(at, click);
    if (d < dE) {
      dE = d;
      e = at;
    }
  }
  // The crossing of the two lines nearest the click, located on the line.
  std::vector<MapPoint> crossings;
  PolylineIntersections(n, pts.data(), static_cast<int>(cut.size()), cut.data(), crossings, 0);
  MapPoint t;
  int tCode = 0;
  int tIndex = 0;
  double dT = kNoLineCandidate;
  for (const MapPoint& x : crossings) {
    int index = 0;
    const int code = LocateOnPolyline(x, n, pts.data(), index);
    if (code == 0) continue;
    const double d = DistanceSq(x, click);
    if (d < dT) {
      dT = d;
      t = x;
      tCode = code;
      tIndex = index;
    }
  }
  if (dE == kNoLineCandidate && dT == kNoLineCandidate) return false;

  const bool extend = dE < dT;
  if (!extend) {
    const bool inSegment = tCode == 4;
    const int remaining = end == 1 ? n - tIndex : tIndex + 1 + (inSegment ? 1 : 0);
    if (remaining < 2) return false;
  }
  if (PuxUndo* undo = GetUndoLog()) undo->SaveLine(line);
  GENARC& a = m_lines[line];
  if (extend) {
    if (end == 1) {
      a.points.insert(a.points.begin(), e);
    } else {
      a.points.push_back(e);
    }
    a.UpdateExtent();
    rect = a.extent;
  } else {
    rect = a.extent;
    if (end == 1) {
      a.points.erase(a.points.begin(), a.points.begin() + tIndex);
      if (tCode == 4) a.points.front() = t;
    } else {
      a.points.resize(static_cast<std::size_t>(tIndex) + 1);
      if (tCode == 4) a.points.push_back(t);
    }
    a.UpdateExtent();
  }
  {
    GenMeasureScope scope(*this);
    if (scope.Usable()) a.length = scope.Length(a.points);
  }
  if (PuxUndo* undo = GetUndoLog()) undo->AppendMarker(UNDO_LINE_ADDED, line);
  return true;
}

bool Gen::ExtendTrimLine(const std::vector<int>& lines, const std::vector<int>& cutting, int end, const MapPoint& click,
                         std::vector<MapRect>& rects) {
  return ExtendTrimLine(lines, cutting, std::vector<int>(lines.size(), end), click, rects);
}

bool Gen::ExtendTrimLine(const std::vector<int>& lines, const std::vector<int>& cutting, const std::vector<int>& ends,
                         const MapPoint& click, std::vector<MapRect>& rects) {
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup("線の延長・トリム"_sj, true);
  bool changed = false;
  for (std::size_t j = 0; j < lines.size() && j < cutting.size() && j < ends.size(); ++j) {
    MapRect rect;
    if (!ExtendTrimOne(rect, lines[j], cutting[j], ends[j], click)) continue;
    rects.push_back(rect);
    changed = true;
  }
  if (!changed) {
    // Drops the group that recorded nothing.
    if (undo) undo->Revert();
    return false;
  }
  BuildNodes();
  return true;
}
