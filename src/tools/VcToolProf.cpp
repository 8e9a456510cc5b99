// The browse tool: a plain drag pans, a double click centres, the right button opens the edit layer's menu.
#include "tools/VcToolProf.h"

#include "controls/TipWnd.h"
#include "mapview/PuxView.h"
#include "view/track/VcTrack.h"

void VcToolProf::Activate() {
  m_bProfileDrag = 0;
  m_nTooltipState = 1;
  m_pTip2 = std::make_unique<CTipWnd2>();
  if (m_pView) m_pTip2->Create(m_pView);
}

void VcToolProf::Deactivate(int nextToolId) { VcTool::Deactivate(nextToolId); }

void VcToolProf::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  // No terrain-profile window can hold a marker here, so every other press pans, as with Space.
  BeginPanDrag();
}

void VcToolProf::OnLButtonDblClk(unsigned flags, const POINT& point) { CentreAtClick(*this, flags, point); }

void VcToolProf::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  if (m_bProfileDrag) {
    m_bProfileDrag = 0;
    CTipWnd::Hide(m_pTip2.get());
  }
}

void VcToolProf::OnRButtonUp(unsigned flags, const POINT& point) { RightRelease(*this, flags, point); }

void VcToolProf::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolProf::CentreAtClick(VcTool& tool, unsigned, const POINT& point) {
  MapPoint p;
  if (tool.GetTrack() && tool.ClientToMap(point, p)) tool.GetTrack()->CentreOn(p);
}

void VcToolProf::RightRelease(VcTool& tool, unsigned flags, const POINT& point) {
  if (tool.GestureRightRelease(flags, point)) return;
  if (CPuxDoc* doc = tool.GetDocument()) ShowContextMenu(*doc);
}
