// The tool base: default mouse reactions, conversions, the pan and zoom drags, edge scrolling and tips.
#include "tools/VcTool.h"

#include <QWidget>

#include <cmath>

#include "controls/TipWnd.h"
#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "platform/draw/BackBuffer.h"
#include "platform/draw/Dc.h"
#include "platform/windows/KeyState.h"
#include "platform/Sjis.h"
#include "view/track/VcTrack.h"

namespace {

constexpr int kZoomInTool = TOOL_ZOOM_IN;
constexpr COLORREF kPanUncoveredHatch = RGB(0xC0, 0xC0, 0xC0);

}  // namespace

VcTool::VcTool(VcTrack* track) : VcTrackTool(track) {
  // Null for a host that is not a CPuxView; the document is then null too, so both are tested
  // before use.
  m_pView = track ? dynamic_cast<CPuxView*>(track->Host()) : nullptr;
  m_pDoc = m_pView ? &m_pView->GetDocument() : nullptr;
}

VcTool::~VcTool() = default;

void VcTool::OnLButtonDown(unsigned, const POINT& point) {
  // The view keeps the mouse while a button is down (Qt's implicit grab); the flag says so to the tools.
  m_bCapture = 1;
  MapPoint m;
  // Without a transform the old anchor and current point stay, while the device points below still
  // change.
  if (ClientToMap(point, m)) {
    m_current = m;
    m_anchor = m;
  }
  m_press = point;
  m_lastDevice = point;
  // Called for its snapshot, against which the next ZoomDragMove tests whether the view moved; the
  // result is not needed.
  CheckViewUnchanged();
}

void VcTool::OnLButtonUp(unsigned, const POINT&) { m_bCapture = 0; }

// The qualified call keeps a derived class's OnLButtonUp from running on a right release.
void VcTool::OnRButtonUp(unsigned flags, const POINT& point) { VcTool::OnLButtonUp(flags, point); }

void VcTool::OnMouseMove(unsigned, const POINT& point) {
  if (!m_pTrack || !m_pTrack->HasTransform()) return;
  if (ClientToMap(point, m_lastMapPos)) m_bLastPosValid = 1;
}

void VcTool::Deactivate(int) {
  m_pTip.reset();
  m_pTip2.reset();
}

// ---- Modifier drags ------------------------------------------------------------------------------------------

void VcTool::ShowTrackCursor() {
  if (m_pTrack && m_pTrack->Host()) m_pTrack->Host()->SetCursor(VcTrack::GetCursor(m_pTrack->GetCurrentCursorId()));
}

bool VcTool::BeginModifierDrag(unsigned flags) {
  // Pan mode comes before Shift, and counts as handled even if BeginPanDrag finds no transform and
  // starts nothing.
  if (m_pTrack && m_pTrack->IsPanMode()) {
    BeginPanDrag();
    return true;
  }
  if (flags & MK_SHIFT) {
    BeginZoomDrag();
    return true;
  }
  return false;
}

void VcTool::BeginZoomDrag() {
  m_bZoomDrag = 1;
  if (m_pTrack && m_pTrack->GetToolId() != kZoomInTool) ShowTrackCursor();
}

void VcTool::BeginPanDrag() {
  if (!m_pTrack || !m_pTrack->HasTransform()) return;
  // Set before the view test, so without a view the drag still pans at its end, just without a
  // preview.
  m_bPanDrag = 1;
  ShowTrackCursor();
  if (!m_pView) return;
  // The back buffer holds the whole client area as shown, so its copy has no undrawn parts (a screen copy
  // would where the window reaches off the screen).
  m_pView->UpdateViewNow();
  const CBitmap& shown = m_pView->BackBuffer().Bitmap();
  m_pPanBitmap = std::make_unique<CBitmap>(shown.Copy(0, 0, shown.Width(), shown.Height()));
  m_pPanDC = std::make_unique<CDC>();
  m_pPanDC->CreateCompatibleDC();
  m_pPanDC->SelectObject(m_pPanBitmap.get());
}

void VcTool::PanDragMove(const POINT& point) {
  MapPoint m;
  if (!ClientToMap(point, m)) return;
  m_current = m;
  int dx = 0, dy = 0;
  // Measured from the anchor, not from the last move, and painted from the untouched copy, so no
  // error builds up.
  m_pTrack->MapLengthToDevice(m_current.x - m_anchor.x, m_current.y - m_anchor.y, dx, dy);
  if (!m_pView || !m_pPanDC) return;
  const int w = m_pPanBitmap->Width(), h = m_pPanBitmap->Height();
  CClientDC dc(m_pView->BackBuffer());
  CBrush hatch;
  hatch.CreateHatchBrush(HS_DIAGCROSS, kPanUncoveredHatch);
  // The strip the shifted picture leaves open is hatched: with a width of 800, dx 30 fills x 0 to
  // 30 and dx -30 fills 770 to 800.
  if (dx > 0) {
    dc.FillRect(RECT{0, 0, dx, h}, &hatch);
  } else if (dx < 0) {
    dc.FillRect(RECT{w + dx, 0, w, h}, &hatch);
  }
  if (dy > 0) {
    dc.FillRect(RECT{0, 0, w, dy}, &hatch);
  } else if (dy < 0) {
    dc.FillRect(RECT{0, h + dy, w, h}, &hatch);
  }
  dc.BitBlt(dx, dy, w, h, m_pPanDC.get(), 0, 0, SRCCOPY);
}

void VcTool::EndPanDrag(const POINT& point) {
  m_bPanDrag = 0;
  // A bitmap must not be deleted while selected into a DC, so it is taken out first and the DC
  // goes before it.
  if (m_pPanDC) m_pPanDC->SelectObject(static_cast<CBitmap*>(nullptr));
  m_pPanDC.reset();
  m_pPanBitmap.reset();
  MapPoint r;
  if (!ClientToMap(point, r)) return;
  // Anchor minus release: grabbing at x 100 and letting go at 110 gives -10, the view moving
  // against the drag.
  const double dx = m_anchor.x - r.x, dy = m_anchor.y - r.y;
  if (dx != 0.0 || dy != 0.0) m_pTrack->PanBy(dx, dy);
  // The callouts move by pixels, so press and release are compared in client points, apart from
  // the map offset.
  if ((point.x != m_press.x || point.y != m_press.y) && m_pDoc) {
    m_pDoc->MoveCalloutsBy(point.x - m_press.x, point.y - m_press.y);
  }
}

void VcTool::ZoomDragMove(const POINT& point) {
  MapPoint m;
  if (!ClientToMap(point, m)) return;
  // Drawing the XOR rectangle again erases it, which must happen before m_current changes, as that
  // is its corner. After a view move the repaint has already removed it.
  if (CheckViewUnchanged()) XorRectBetween(m_anchor, m_current);
  m_current = m;
  XorRectBetween(m_anchor, m_current);
}

void VcTool::EndZoomDrag(const POINT& point) {
  m_bZoomDrag = 0;
  POINT press;
  // The anchor is converted back from map coordinates instead of using m_press, so scrolling
  // during the drag is allowed for.
  if (!m_pTrack || !m_pTrack->MapToDevice(m_anchor, press)) return;
  m_pTrack->ZoomInClickOrDrag(press, ClientToLogical(point));
}

void VcTool::ZoomOutAt(const POINT& point) {
  m_bZoomDrag = 0;
  if (m_pTrack) m_pTrack->ZoomOutClick(ClientToLogical(point));
}

// ---- State ---------------------------------------------------------------------------------------------------

bool VcTool::CheckViewUnchanged() {
  const MapRect now = m_pTrack ? m_pTrack->GetVisibleMapRect() : MapRect{};
  const bool same = now.xmin == m_viewSnapshot.xmin && now.ymin == m_viewSnapshot.ymin &&
                    now.xmax == m_viewSnapshot.xmax && now.ymax == m_viewSnapshot.ymax;
  // Replaced on each call, so a move is reported once: a second call without a further move
  // returns true.
  m_viewSnapshot = now;
  return same;
}

void VcTool::AutoScrollToPoint(const MapPoint& p) {
  if (!m_pTrack || !m_pView) return;
  const MapRect& v = m_pTrack->GetVisibleMapRect();
  // The axes are tested separately, so a point beyond a corner scrolls both ways. Map y grows
  // upward: below ymin means down.
  if (p.x < v.xmin) {
    m_pView->AutoScrollByKey(vn::VK_LEFT);
  } else if (p.x > v.xmax) {
    m_pView->AutoScrollByKey(vn::VK_RIGHT);
  }
  if (p.y < v.ymin) {
    m_pView->AutoScrollByKey(vn::VK_DOWN);
  } else if (p.y > v.ymax) {
    m_pView->AutoScrollByKey(vn::VK_UP);
  }
}

bool VcTool::GetLastMapPos(MapPoint& out) const {
  // Written even when the result is false; it is then not a position yet.
  out = m_lastMapPos;
  return m_bLastPosValid != 0;
}

// ---- Tips ----------------------------------------------------------------------------------------------------

void VcTool::ShowTipText(const char* text) {
  if (!m_pTip || !m_pView) return;
  // Tip popups are top-level windows placed in screen coordinates.
  const QPoint cursor = m_pView->mapToGlobal(QPoint(m_lastDevice.x, m_lastDevice.y));
  const QPoint topLeft = m_pView->mapToGlobal(QPoint(0, 0));
  const RECT bound{topLeft.x(), topLeft.y(), topLeft.x() + m_pView->width(), topLeft.y() + m_pView->height()};
  m_pTip->ShowText(POINT{cursor.x(), cursor.y()}, bound, text);
}

void VcTool::ShowSnapTip(int kind) {
  if (kind == 1) {
    ShowTipText("snap");
  } else if (kind == 2) {
    ShowTipText("snap 線分"_sj);
  }
}

// ---- Conversions ---------------------------------------------------------------------------------------------

POINT VcTool::ClientToLogical(const POINT& client) const {
  // Without a host the scroll counts as zero. With a scroll of (0, 300), client (10, 20) becomes
  // logical (10, 320).
  const POINT s = m_pTrack && m_pTrack->Host() ? m_pTrack->Host()->GetScrollPosition() : POINT{};
  return POINT{client.x + s.x, client.y + s.y};
}

POINT VcTool::LogicalToClient(const POINT& logical) const {
  const POINT s = m_pTrack && m_pTrack->Host() ? m_pTrack->Host()->GetScrollPosition() : POINT{};
  return POINT{logical.x - s.x, logical.y - s.y};
}

void VcTool::LogicalRectToClient(POINT& a, POINT& b) const {
  a = LogicalToClient(a);
  b = LogicalToClient(b);
}

bool VcTool::ClientToMap(const POINT& client, MapPoint& out) const {
  return m_pTrack && m_pTrack->DeviceToMap(ClientToLogical(client), out);
}

// Undoes the steps of ClientToMap in reverse order; out is written only on success.
bool VcTool::MapToClient(const MapPoint& p, POINT& out) const {
  POINT logical;
  if (!m_pTrack || !m_pTrack->MapToDevice(p, logical)) return false;
  out = LogicalToClient(logical);
  return true;
}
