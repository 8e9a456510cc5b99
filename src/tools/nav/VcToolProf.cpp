// The browse tool: a plain drag pans, a double click centres, the right button opens the edit layer's menu;
// a terrain-profile marker on the map reads out its sample under the cursor and is dragged along its line.
#include "tools/nav/VcToolProf.h"

#include <QWidget>

#include "controls/TipWnd.h"
#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "view/track/VcTrack.h"

void VcToolProf::Activate() {
  m_bProfileDrag = 0;
  m_nTooltipState = 1;
  m_pTip2 = std::make_unique<CTipWnd2>();
  if (m_pView) m_pTip2->Create(m_pView);
}

void VcToolProf::Deactivate(int nextToolId) {
  // A key can change the tool while a marker is held: the attribute tooltip must not stay off.
  if (m_bProfileDrag) EndProfileDrag();
  VcTool::Deactivate(nextToolId);
}

void VcToolProf::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  auto* profile = m_pDoc ? dynamic_cast<CLeadProfDlg*>(m_pDoc->FindLeaderAnchorAt(ClientToLogical(point))) : nullptr;
  const ProfileSample* sample = profile ? profile->GetCurrentSample() : nullptr;
  if (!sample) {
    BeginPanDrag();
    return;
  }
  if (m_pView) m_nTooltipState = m_pView->EnableAttributeTooltip(0);
  m_bProfileDrag = 1;
  m_lastDrag = point;
  m_markerPos = LogicalToClient(profile->GetProfileMarkerDevice());
  m_sample = *sample;
  m_pProfile = profile;
  if (m_pView) {
    m_pView->MarkLayerCacheDirty();
    m_pView->SetFullRedraw();
  }
}

void VcToolProf::OnLButtonDblClk(unsigned flags, const POINT& point) { CentreAtClick(*this, flags, point); }

void VcToolProf::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  if (m_bProfileDrag) EndProfileDrag();
}

void VcToolProf::EndProfileDrag() {
  if (m_pView) m_pView->EnableAttributeTooltip(m_nTooltipState);
  m_bProfileDrag = 0;
  CTipWnd::Hide(m_pTip2.get());
  m_pProfile = nullptr;
}

void VcToolProf::OnRButtonUp(unsigned flags, const POINT& point) { RightRelease(*this, flags, point); }

void VcToolProf::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (m_bProfileDrag) {
    DragProfileMarker(point);
  } else {
    HoverProfileMarker(point);
  }
}

void VcToolProf::DragProfileMarker(const POINT& point) {
  if (point.x == m_lastDrag.x && point.y == m_lastDrag.y) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  AutoScrollToPoint(p);
  m_lastDrag = point;
  CTipWnd::Hide(m_pTip2.get());
  // Outside the view the marker stays where it was until the mouse comes back.
  if (!m_pView || !m_pView->rect().contains(QPoint(point.x, point.y))) return;
  if (!m_pProfile) return;
  const ProfileSample* sample = m_pProfile->FindProfilePoint(p);
  if (!sample) return;
  m_sample = *sample;
  MapToClient(MapPoint{m_sample.x, m_sample.y}, m_markerPos);
  ShowProfileTip(m_sample);
  m_pProfile->ShowCursorAt(*sample);
}

void VcToolProf::HoverProfileMarker(const POINT& point) {
  if (!m_pDoc || m_pDoc->Windows().callouts.empty()) return;
  auto* profile = dynamic_cast<CLeadProfDlg*>(m_pDoc->FindLeaderAnchorAt(ClientToLogical(point)));
  const bool shown = IsProfileTipShown();
  if (profile && !shown) {
    MapPoint p;
    if (!ClientToMap(point, p)) return;
    if (const ProfileSample* sample = profile->FindProfilePoint(p)) ShowProfileTip(*sample);
  } else if (!profile && shown) {
    CTipWnd::Hide(m_pTip2.get());
  }
}

bool VcToolProf::IsProfileTipShown() const { return m_pTip2 && m_pTip2->Window() && m_pTip2->Window()->isVisible(); }

void VcToolProf::ShowProfileTip(const ProfileSample& sample) {
  if (!m_pTip2 || !m_pView) return;
  POINT at;
  if (!MapToClient(MapPoint{sample.x, sample.y}, at)) return;
  // Tip popups are top-level windows placed in screen coordinates.
  const QPoint anchor = m_pView->mapToGlobal(QPoint(at.x, at.y));
  const QPoint topLeft = m_pView->mapToGlobal(QPoint(0, 0));
  const RECT bound{topLeft.x(), topLeft.y(), topLeft.x() + m_pView->width(), topLeft.y() + m_pView->height()};
  m_pTip2->ShowText(POINT{anchor.x(), anchor.y()}, &bound, FormatProfileTip(sample));
}

void VcToolProf::CentreAtClick(VcTool& tool, unsigned, const POINT& point) {
  MapPoint p;
  if (tool.GetTrack() && tool.ClientToMap(point, p)) tool.GetTrack()->CentreOn(p);
}

void VcToolProf::RightRelease(VcTool& tool, unsigned flags, const POINT& point) {
  if (tool.GestureRightRelease(flags, point)) return;
  if (CPuxDoc* doc = tool.GetDocument()) ShowContextMenu(*doc);
}
