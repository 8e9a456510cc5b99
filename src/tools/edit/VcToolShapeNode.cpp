// The vertex tools that no command selects: the vertex set gathered by a drawn polygon, and the node tool.
#include <algorithm>

#include "controls/TipWnd.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "tools/edit/VcToolShape.h"
#include "view/track/VcTrack.h"

namespace {

// Widens the repaint box after a right click, so that handles drawn at its edge are not cut off.
constexpr int kBendHandleMargin = 12;

// Null for a missing document, a missing edit layer and a hidden one alike, so callers need a
// single test.
PuxData* BendEditLayer(CPuxDoc* doc) {
  PuxData* edit = doc ? doc->GetEditLayer() : nullptr;
  return edit && edit->IsVisible() ? edit : nullptr;
}

}  // namespace

// ---- The vertex-set tool -------------------------------------------------------------------------------------

void VcToolMoveBend::Activate() {
  ShapeActivate();
  ClearShape();
  ClearSet();
}

// The emptiness test has to come before ClearSet, which empties the very list it reads.
void VcToolMoveBend::Deactivate(int) {
  ShapeDeactivate();
  if (!m_setPoints.empty() && m_pView) m_pView->InvalidateView();
  ClearSet();
}

// m_setLines and m_setVertices run in parallel, one index list per line, so they are cleared
// together. Nothing is repainted here; callers whose handles are on screen invalidate the view
// themselves.
void VcToolMoveBend::ClearSet() {
  m_setLines.clear();
  m_setVertices.clear();
  m_setPoints.clear();
  m_setOffset = MapPoint{};
  m_bSetDrag = 0;
}

// While a set is held, a press either starts its drag or, away from the handles, drops it. The
// dropping press does not also become a corner; the next press starts the new polygon.
void VcToolMoveBend::OnLButtonDown(unsigned flags, const POINT& point) {
  if (ShapeGesturePress(flags, point)) return;
  if (!BendEditLayer(m_pDoc)) return;
  if (!m_setPoints.empty()) {
    if (IsNearHandle(m_setPoints, m_anchor)) {
      m_bSetDrag = 1;
      m_setPress = m_anchor;
      m_setOffset = MapPoint{};
    } else {
      ClearSet();
      if (m_pView) m_pView->InvalidateView();
    }
    return;
  }
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  ShapeAppendPolygonVertex(p);
}

void VcToolMoveBend::OnMouseMove(unsigned flags, const POINT& point) {
  if (m_bSetDrag && m_bCapture) {
    if (GestureMove(flags, point)) return;
    MapPoint p;
    if (!ClientToMap(point, p)) return;
    // Ctrl holds y at the press, so the set slides only along x.
    if (flags & MK_CONTROL) p.y = m_setPress.y;
    // The first call covers the handles at the old offset, the second at the new one. Without the
    // first, old handles would stay on screen.
    InvalidateHandleSquares(m_setPoints, m_setOffset);
    // The offset counts from the press, not from the last move: pressed at x 100, moves to 130 and
    // then 125 give 30 and then 25.
    m_setOffset = MapPoint{p.x - m_setPress.x, p.y - m_setPress.y};
    InvalidateHandleSquares(m_setPoints, m_setOffset);
    if (m_pView) m_pView->UpdateViewNow();
    return;
  }
  ShapeMove(flags, point, false, true);
}

void VcToolMoveBend::OnLButtonUp(unsigned flags, const POINT& point) {
  if (!m_bSetDrag) {
    ShapeRelease(flags, point);
    return;
  }
  if (GestureRelease(flags, point)) return;
  m_bSetDrag = 0;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  if (flags & MK_CONTROL) p.y = m_setPress.y;
  const double dx = p.x - m_setPress.x, dy = p.y - m_setPress.y;
  // Copied because ClearSet empties the members before the document gets them.
  const std::vector<int> lines = m_setLines;
  const std::vector<std::vector<int>> vertices = m_setVertices;
  ClearSet();
  if (m_pView) m_pView->InvalidateView();
  // A click on a handle without movement drops the set but reaches no edit.
  if ((dx != 0.0 || dy != 0.0) && m_pDoc) m_pDoc->MoveInterpolationPoints(dx, dy, lines, vertices);
}

void VcToolMoveBend::OnRButtonUp(unsigned flags, const POINT& point) {
  if (ShapeRightRelease(flags, point)) return;
  // Drawing a line a second time in XOR removes it. The closing line back to the first corner is
  // taken off only from three corners on.
  if (EraseShapeBand(m_vertices.size() >= 2) && m_vertices.size() >= 3) XorLine(m_first, m_anchor);
  std::vector<MapPoint> ring = m_vertices;
  const MapPoint anchor = m_anchor;
  ClearShape();
  PuxData* edit = BendEditLayer(m_pDoc);
  if (ring.size() < 3 || !edit) {
    RepaintShapeBox(ring);
    RepaintAroundVertex(anchor);
    return;
  }
  // The ring is closed by repeating its start: corners A, B, C become A, B, C, A.
  ring.push_back(ring.front());
  std::vector<int> lines;
  std::vector<std::vector<int>> vertices;
  if (edit->CollectVertexRefsInPolygon(ring, lines, vertices) > 0) {
    // The coordinates are read first, since the moves below leave the local lists empty. If
    // nothing was inside, the set stays empty and the next press begins a new polygon.
    edit->CollectVertexCoordinates(m_setPoints, lines, vertices);
    m_setLines = std::move(lines);
    m_setVertices = std::move(vertices);
  }
  if (m_pView) {
    std::vector<MapPoint> reach = ring;
    // Takes in the gathered vertices as well as the ring, so the new handles and the erased
    // outline are repainted together.
    reach.insert(reach.end(), m_setPoints.begin(), m_setPoints.end());
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    GetPointVectorExtent(reach, box);
    m_pView->InvalidateMapRect(MapRect{box[0], box[1], box[2], box[3]}, kBendHandleMargin);
  }
}

void VcToolMoveBend::OnBackspace() { ShapeBackspacePolygon(); }

void VcToolMoveBend::Draw(CDC* dc) {
  if (!m_setPoints.empty() && m_pTrack) {
    int dx = 0, dy = 0;
    // The offset is converted as a length, not as a position, because the handles are shifted by
    // whole device pixels.
    if (m_setOffset.x != 0.0 || m_setOffset.y != 0.0) m_pTrack->MapLengthToDevice(m_setOffset.x, m_setOffset.y, dx, dy);
    DrawVertexHandles(*m_pTrack, dc, m_setPoints, dx, dy);
  }
  DrawShape(dc);
}

// ---- The node tool -------------------------------------------------------------------------------------------

void VcToolMoveNode::XorRubber() {
  std::unique_ptr<CDC> dc = GetXorDC();
  XorFanLines(dc.get(), m_rubber);
}

void VcToolMoveNode::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  PuxData* edit = BendEditLayer(m_pDoc);
  if (!edit) return;
  m_rubber.clear();
  // OnLButtonUp chooses its edit by m_nNode, so a node left from an earlier drag would turn a
  // vertex move into a node move.
  m_nNode = m_nLine = m_nVertex = 0;
  MapPoint at;
  MapPoint q;
  int line = 0, end = 0;
  const int node = edit->FindLineEndAt(m_anchor, at, line, end);
  if (node > 0) {
    m_nNode = node;
    m_nLine = line;
    m_nVertex = end;
    // Every line that ends there swings about its next vertex.
    std::vector<int> lines, ends;
    edit->FindNodeLinesAt(at, lines, ends);
    for (std::size_t i = 0; i < lines.size() && i < ends.size(); ++i) {
      if (edit->GetLineVertex(lines[i], ends[i] == 1 ? 1 : -1, q)) m_rubber.push_back(q);
    }
  } else {
    // Reached only when no line end was found at the press; here just the picked line's neighbours
    // on both sides hold rubber lines.
    int vertex = 0;
    line = edit->PickLineVertex(m_anchor, at, vertex);
    if (line <= 0) return;
    m_nLine = line;
    m_nVertex = vertex;
    if (edit->GetLineVertex(line, vertex - 1, q)) m_rubber.push_back(q);
    if (edit->GetLineVertex(line, vertex + 1, q)) m_rubber.push_back(q);
  }
  m_current = at;
  m_bDrag = 1;
  // Nothing is drawn yet, so the first move must not try to erase.
  m_bRubberShown = 0;
  ActivateSnapTip();
}

void VcToolMoveNode::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (!m_bDrag || !m_bCapture) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  const int snap = m_pDoc ? m_pDoc->SnapPoint(p, m_nLine, m_nVertex) : 0;
  m_lastDevice = point;
  CTipWnd::Hide(m_pTip.get());
  AutoScrollToPoint(p);
  // Erased only if the view is as it was when the lines were drawn. After a scroll, a second XOR
  // would add lines instead of removing them.
  if (m_bRubberShown && CheckViewUnchanged()) XorRubber();
  m_current = p;
  XorRubber();
  m_bRubberShown = 1;
  ShowSnapTip(snap);
}

void VcToolMoveNode::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  if (!m_bDrag) return;
  m_bDrag = 0;
  if (m_bRubberShown && CheckViewUnchanged()) XorRubber();
  m_bRubberShown = 0;
  m_pTip.reset();
  MapPoint p;
  if (!m_pDoc || !ClientToMap(point, p)) return;
  // Snapped again, since the release may lie elsewhere than the last move.
  m_pDoc->SnapPoint(p, m_nLine, m_nVertex);
  // The document counts an edit only where the layer reports that the node moved.
  if (m_nNode > 0) {
    m_pDoc->MoveNode(static_cast<int>(flags), p, m_nNode);
  } else {
    m_pDoc->MoveInterpolationPoint(static_cast<int>(flags), p, m_nLine, m_nVertex);
  }
}

void VcToolMoveNode::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }

void VcToolMoveNode::Deactivate(int nextToolId) {
  VcTool::Deactivate(nextToolId);
  // Tests m_bDrag before it is reset. A drag cut short here is not committed; the repaint removes
  // its rubber lines.
  if (m_bDrag && m_pView) m_pView->InvalidateView();
  m_bDrag = m_bRubberShown = 0;
  m_bCapture = 0;
}
