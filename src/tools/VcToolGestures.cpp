// The handlers that many tools share: the Space/Shift gestures and the right release.
#include "controls/TipWnd.h"
#include "mapview/PuxView.h"
#include "tools/VcTool.h"
#include "view/track/VcTrack.h"

// Gives the tools one shared handling of pan and zoom drags. Press, move and release first run the
// VcTool base handler, then return true when a gesture took the event, so a tool's own work
// belongs after a false. GestureMove and GestureRelease test the same two drag flags, pan before
// zoom.
bool VcTool::GesturePress(unsigned flags, const POINT& point) {
  VcTool::OnLButtonDown(flags, point);
  return BeginModifierDrag(flags);
}

bool VcTool::GestureRelease(unsigned flags, const POINT& point) {
  VcTool::OnLButtonUp(flags, point);
  if (m_bPanDrag) {
    EndPanDrag(point);
    return true;
  }
  if (m_bZoomDrag) {
    EndZoomDrag(point);
    return true;
  }
  return false;
}

bool VcTool::GestureMove(unsigned flags, const POINT& point) {
  VcTool::OnMouseMove(flags, point);
  if (m_bPanDrag) {
    PanDragMove(point);
    return true;
  }
  if (m_bZoomDrag) {
    ZoomDragMove(point);
    return true;
  }
  return false;
}

void VcTool::DefaultRightRelease(unsigned flags, const POINT& point) {
  if (GestureRightRelease(flags, point)) return;
  if (m_pView) {
    m_pView->SelectBrowseTool();
  } else if (m_pTrack) {
    m_pTrack->SetTool(VcTrack::kBrowseTool);
  }
}

void VcTool::ActivateSnapTip() {
  // A repeated activation keeps the tip that already exists.
  if (m_pTip) return;
  m_pTip = std::make_unique<CTipWnd>(12);
  if (m_pView) m_pTip->Create(m_pView);
}

bool VcTool::GestureRightRelease(unsigned flags, const POINT& point) {
  VcTool::OnLButtonUp(flags, point);
  if (flags & MK_SHIFT) {
    ZoomOutAt(point);
    return true;
  }
  // A right release during a pan or zoom drag counts as handled, so DefaultRightRelease does not
  // switch tools in the middle of it.
  return m_bPanDrag || m_bZoomDrag;
}

void VcTool::RectangleRightRelease(unsigned flags, const POINT& point) {
  // During a rectangle drag the release is ignored altogether: no Shift zoom and no change of
  // tool.
  if (IsRectangleDragging()) return;
  DefaultRightRelease(flags, point);
}
