// The polygon split tool: an open cutting line drawn across a polygon, handed to the document at the right
// click.
#include <vector>

#include "document/PuxDoc.h"
#include "tools/edit/VcToolSplitPol.h"

void VcToolSplitPol::Activate() { ShapeActivate(); }

void VcToolSplitPol::Deactivate(int) { ShapeDeactivate(); }

void VcToolSplitPol::OnLButtonDown(unsigned flags, const POINT& point) {
  if (ShapeGesturePress(flags, point)) return;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  // The attribute tooltip stays: the cutting line is no feature of its own.
  ShapeAppendVertex(p);
}

void VcToolSplitPol::OnLButtonUp(unsigned flags, const POINT& point) { ShapeRelease(flags, point); }

void VcToolSplitPol::OnMouseMove(unsigned flags, const POINT& point) { ShapeMove(flags, point, false, false); }

void VcToolSplitPol::OnRButtonUp(unsigned flags, const POINT& point) {
  if (ShapeRightRelease(flags, point)) return;
  EraseShapeBand(false);
  const std::vector<MapPoint> cut = m_vertices;
  const MapPoint anchor = m_anchor;
  if (cut.size() >= 2) {
    m_bOverlay = 0;
    if (m_pDoc) m_pDoc->SplitPolygon(cut);
    m_bOverlay = 1;
    ClearShape();
  } else {
    ClearShape();
    RepaintAroundVertex(anchor);
  }
}

void VcToolSplitPol::OnBackspace() { ShapeBackspace(); }

void VcToolSplitPol::Draw(CDC* dc) {
  if (m_bOverlay) DrawShape(dc);
}
