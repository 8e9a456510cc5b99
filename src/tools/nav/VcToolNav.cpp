// The navigation and single-click tools.
#include "tools/nav/VcToolNav.h"

#include "controls/TipWnd.h"
#include "view/track/EditCommandMode.h"
#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "tools/nav/VcToolProf.h"
#include "view/track/VcTrack.h"

namespace {

// Routes mouse events for the idle, zoom, pan, standard and origin tools. The handlers pass an
// event to the shared gesture code first, and where a tool has an action of its own it acts only
// if the gesture did not use the event up. Single-click actions run on the button's release, while
// zoom and pan drags begin on the press. The origin tool also depends on the view's command mode,
// which decides whether its point goes to scaling or rotating.
constexpr int kOriginModeScale = CM_SCALE;
constexpr int kOriginModeRotate = CM_ROTATE;

}  // namespace

// ---- TOOL_NONE ---------------------------------------------------------------------------------------------

void VcToolNone::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
// The result is ignored because an unused click has no further meaning in this tool.
void VcToolNone::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolNone::OnRButtonUp(unsigned flags, const POINT& point) { VcToolProf::RightRelease(*this, flags, point); }
void VcToolNone::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

// ---- TOOL_ZOOM_IN and TOOL_ZOOM ------------------------------------------------------------------------------

void VcToolZoom::ZoomPress(VcTool& tool, unsigned flags, const POINT& point) {
  // Shared by both zoom tools, which is why it works on the tool passed in. A drag begun here is
  // completed by GestureRelease in their left release handlers, which add no zoom step of their
  // own.
  if (tool.GesturePress(flags, point)) return;
  tool.BeginZoomDrag();
}

void VcToolZoomIn::OnLButtonDown(unsigned flags, const POINT& point) { VcToolZoom::ZoomPress(*this, flags, point); }
void VcToolZoomIn::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolZoomIn::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }
void VcToolZoomIn::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolZoom::OnLButtonDown(unsigned flags, const POINT& point) { ZoomPress(*this, flags, point); }
void VcToolZoom::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }

void VcToolZoom::OnRButtonUp(unsigned flags, const POINT& point) {
  // Unlike the zoom-in tool, this one never reaches DefaultRightRelease, so a plain right click
  // zooms out.
  if (GestureRightRelease(flags, point)) return;
  // Without Shift the same step out, and the tool stays.
  ZoomOutAt(point);
}

void VcToolZoom::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

// ---- TOOL_ZOOM_OUT -------------------------------------------------------------------------------------------

void VcToolZoomOut::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }

void VcToolZoomOut::OnLButtonUp(unsigned flags, const POINT& point) {
  // Zooming waits for the release so that a drag already used as a gesture does not zoom out as
  // well.
  if (GestureRelease(flags, point)) return;
  ZoomOutAt(point);
}

void VcToolZoomOut::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }
void VcToolZoomOut::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

// ---- TOOL_PAN ------------------------------------------------------------------------------------------------

void VcToolMove::OnLButtonDown(unsigned flags, const POINT& point) {
  // A press the gesture code has taken must not start a second drag on top of it.
  if (GesturePress(flags, point)) return;
  BeginPanDrag();
}

void VcToolMove::OnLButtonDblClk(unsigned flags, const POINT& point) {
  VcToolProf::CentreAtClick(*this, flags, point);
}

void VcToolMove::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolMove::OnRButtonUp(unsigned flags, const POINT& point) { VcToolProf::RightRelease(*this, flags, point); }
void VcToolMove::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

// ---- TOOL_STANDARD -------------------------------------------------------------------------------------------

void VcToolStd::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }

void VcToolStd::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  MapPoint p;
  // The click is dropped when there is no document or the point cannot be converted to map
  // coordinates.
  if (m_pDoc && ClientToMap(point, p)) m_pDoc->OnStandardToolClick(p);
}

void VcToolStd::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }
void VcToolStd::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

// ---- TOOL_ORIGIN ---------------------------------------------------------------------------------------------

void VcToolStdSnap::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }

void VcToolStdSnap::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  MapPoint origin;
  if (!m_pView || !m_pDoc || !ClientToMap(point, origin)) return;
  const int mode = m_pView->GetCommandMode();
  // In any other command mode the click does nothing, and the tool stays current. The check comes
  // before the snap, so no snapping is done for a click that will be ignored.
  if (mode != kOriginModeScale && mode != kOriginModeRotate) return;
  // Snapping changes origin in place, so it has to come before the point is stored.
  m_pDoc->SnapPoint(origin, 0, 0);
  if (mode == kOriginModeRotate) {
    // The origin is stored before the switch, so it is in place when the selected tool takes over.
    // Nothing after the switch uses this tool's state; the scale branch keeps the same order.
    m_pTrack->SetRotateOrigin(origin);
    m_pView->SelectRotateObjectTool();
  } else {
    m_pTrack->SetScaleOrigin(origin);
    m_pView->SelectScaleObjectTool();
  }
}

void VcToolStdSnap::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }

void VcToolStdSnap::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  // A move within the same pixel would only hide the tip and show it again.
  if (point.x == m_lastDevice.x && point.y == m_lastDevice.y) return;
  MapPoint p;
  if (!m_pDoc || !ClientToMap(point, p)) return;
  // Scrolling uses the raw cursor point, because the next call may move p to a snapped position.
  AutoScrollToPoint(p);
  // Only the returned kind is used here, for the tip. The release snaps again from its own point,
  // so nothing is carried over from the move.
  const int snapped = m_pDoc->SnapPoint(p, 0, 0);
  m_lastDevice = point;
  CTipWnd::Hide(m_pTip.get());
  ShowSnapTip(snapped);
}

// The snap tip follows the cursor before any button is pressed, so it is prepared on activation
// and not on a press.
void VcToolStdSnap::Activate() { ActivateSnapTip(); }
