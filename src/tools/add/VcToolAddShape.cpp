// The line, polygon and rectangle drawing tools.
#include <vector>

#include "document/PuxDoc.h"
#include "tools/add/VcToolAdd.h"

// ---- Line ------------------------------------------------------------------------------------------------------

void VcToolAddArc::Activate() {
  ShapeActivate();
  m_bHorizontalLock = 0;
}

void VcToolAddArc::Deactivate(int) { ShapeDeactivate(); }

void VcToolAddArc::OnLButtonDown(unsigned flags, const POINT& point) {
  if (ShapeGesturePress(flags, point)) return;
  // Read before the flag is overwritten, because a Ctrl+click locks the vertex after it and not
  // its own. After a Ctrl+click at y = 10, a plain click at y = 17 is stored with y = 10 and ends
  // the lock.
  const bool wasLocked = m_bHorizontalLock != 0;
  m_bHorizontalLock = (flags & MK_CONTROL) ? 1 : 0;
  MapPoint p;
  // Finishing a line leaves the lock as it was. The test for vertices keeps a leftover lock from
  // acting on the first click of the next line.
  if (wasLocked && !m_vertices.empty()) {
    // The vertex after a Ctrl+click keeps that vertex's y and is not snapped.
    if (!ClientToMap(point, p)) return;
    p.y = m_vertices.back().y;
  } else {
    int kind = 0;
    if (!SnapClientPoint(point, p, kind)) return;
  }
  if (m_vertices.empty()) ShapeTooltipOff();
  ShapeAppendVertex(p);
}

void VcToolAddArc::OnLButtonUp(unsigned flags, const POINT& point) { ShapeRelease(flags, point); }

void VcToolAddArc::OnMouseMove(unsigned flags, const POINT& point) {
  ShapeMove(flags, point, m_bHorizontalLock != 0, false);
}

void VcToolAddArc::OnRButtonUp(unsigned flags, const POINT& point) {
  // Past this line there is at least one vertex and the release belongs to no pan, zoom or
  // Shift+click.
  if (ShapeRightRelease(flags, point)) return;
  ShapeTooltipRestore();
  EraseShapeBand(false);
  const std::vector<MapPoint> line = m_vertices;
  const MapPoint anchor = m_anchor;
  if (line.size() >= 2) {
    // The vertices are cleared only after this call, so a paint that reaches Draw in the meantime
    // still shows the line.
    if (m_pDoc) m_pDoc->FinishDrawnShape(static_cast<int>(flags), line);
    ClearShape();
    RepaintShapeBox(line);
  } else {
    ClearShape();
    RepaintAroundVertex(anchor);
  }
}

void VcToolAddArc::OnBackspace() { ShapeBackspace(); }

void VcToolAddArc::Draw(CDC* dc) { DrawShape(dc); }

// ---- Polygon ---------------------------------------------------------------------------------------------------

void VcToolAddPol::Activate() { ShapeActivate(); }

void VcToolAddPol::Deactivate(int) { ShapeDeactivate(); }

void VcToolAddPol::OnLButtonDown(unsigned flags, const POINT& point) {
  if (ShapeGesturePress(flags, point)) return;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  if (m_vertices.empty()) ShapeTooltipOff();
  ShapeAppendPolygonVertex(p);
}

void VcToolAddPol::OnLButtonUp(unsigned flags, const POINT& point) { ShapeRelease(flags, point); }

// The last argument adds a second band, from the first vertex to the cursor, once two vertices
// exist.
void VcToolAddPol::OnMouseMove(unsigned flags, const POINT& point) { ShapeMove(flags, point, false, true); }

void VcToolAddPol::OnRButtonUp(unsigned flags, const POINT& point) {
  if (ShapeRightRelease(flags, point)) return;
  ShapeTooltipRestore();
  const bool closing = m_vertices.size() >= 2;
  // With the bands to the cursor gone, the edge from the last vertex back to the first is drawn in
  // their place. With only two vertices that edge would lie on the one segment and XOR it away.
  if (EraseShapeBand(closing) && m_vertices.size() >= 3) XorLine(m_first, m_anchor);
  std::vector<MapPoint> ring = m_vertices;
  const MapPoint anchor = m_anchor, first = m_first;
  ClearShape();
  if (ring.size() >= 3) {
    // The document gets a closed ring: three clicked corners become four points, the last equal to
    // the first.
    ring.push_back(ring.front());
    if (m_pDoc) m_pDoc->FinishDrawnShape(static_cast<int>(flags), ring);
    RepaintShapeBox(ring);
    return;
  }
  // Too few vertices for a polygon: dropped, the segment of two by a repaint (a paint may have drawn it).
  if (ring.size() == 2) {
    // With two vertices, m_first is the first and m_anchor the second, so this strip covers the
    // whole drawn segment.
    RepaintShapeSegment(first, anchor);
  } else {
    RepaintAroundVertex(anchor);
  }
}

void VcToolAddPol::OnBackspace() { ShapeBackspacePolygon(); }

void VcToolAddPol::Draw(CDC* dc) { DrawShape(dc); }

// ---- Rectangle -------------------------------------------------------------------------------------------------

void VcToolAddRect::Activate() { ShapeActivate(); }

void VcToolAddRect::Deactivate(int) { ShapeDeactivate(); }

void VcToolAddRect::OnLButtonDown(unsigned flags, const POINT& point) {
  if (ShapeGesturePress(flags, point)) return;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  if (m_vertices.empty()) ShapeTooltipOff();
  ShapeAppendVertex(p);
}

void VcToolAddRect::OnLButtonUp(unsigned flags, const POINT& point) {
  // ShapeRelease ends the gesture and puts anchor and band back; a pan or zoom must not count as
  // the click that completes the side.
  if (m_bPanDrag || m_bZoomDrag) {
    ShapeRelease(flags, point);
    return;
  }
  // Unlike the line and polygon tools, the capture goes at every click.
  VcTool::OnLButtonUp(flags, point);
  if (m_vertices.empty()) return;
  m_anchor = m_vertices.back();
  m_current = m_vertices.back();
  // The press has already appended its vertex, so the first click arrives here with one and the
  // second, which completes the side, with two.
  if (m_vertices.size() != 2) return;
  const std::vector<MapPoint> side = m_vertices;
  // Emptied before the document is called, so that mouse moves and paints during the call find no
  // side in progress; the copy serves the call and the repaint.
  ClearShape();
  ShapeTooltipRestore();
  if (m_pDoc) m_pDoc->AddRectangle(side[0], side[1]);
  RepaintShapeBox(side);
}

void VcToolAddRect::OnMouseMove(unsigned flags, const POINT& point) { ShapeMove(flags, point, false, false); }

void VcToolAddRect::OnRButtonUp(unsigned flags, const POINT& point) {
  if (ShapeRightRelease(flags, point)) return;
  ShapeTooltipRestore();
  EraseShapeBand(false);
  const std::vector<MapPoint> first = m_vertices;
  ClearShape();
  RepaintShapeBox(first);
}

void VcToolAddRect::Draw(CDC* dc) { DrawShape(dc); }
