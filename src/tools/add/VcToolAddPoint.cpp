// The point and annotation tools: one feature per click at the snapped point, with a marker that follows
// the cursor.
#include "controls/TipWnd.h"
#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "tools/add/VcToolAdd.h"

namespace {

constexpr COLORREF kCommitMarkerMagenta = RGB(0xFF, 0x00, 0xFF);

}  // namespace

void VcToolAddPnt::Activate() { ActivateSnapTip(); }

void VcToolAddPnt::Deactivate(int nextToolId) {
  // The next tool knows nothing of the marker: it goes now, or a later move of this tool would draw it anew.
  EraseCursorMarker();
  VcTool::Deactivate(nextToolId);
}

void VcToolAddPnt::EraseCursorMarker() {
  const bool unchanged = CheckViewUnchanged();
  if (m_bCursorMarker && unchanged) XorPointMark(m_marker);
  m_bCursorMarker = 0;
}

void VcToolAddPnt::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (flags & MK_SHIFT) {
    // Shift is about to zoom: the marker would only be in the way.
    EraseCursorMarker();
    return;
  }
  if (point == m_lastDevice) return;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  m_lastDevice = point;
  CTipWnd::Hide(m_pTip.get());
  EraseCursorMarker();
  m_marker = p;
  XorPointMark(m_marker);
  m_bCursorMarker = 1;
  ShowSnapTip(kind);
}

void VcToolAddPnt::OnLButtonDown(unsigned flags, const POINT& point) {
  if ((flags & MK_SHIFT) && m_bCursorMarker) EraseCursorMarker();
  GesturePress(flags, point);
}

void VcToolAddPnt::OnLButtonUp(unsigned flags, const POINT& point) {
  // The marker stays on the screen until the repaint after the addition covers it.
  m_bCursorMarker = 0;
  if (GestureRelease(flags, point)) return;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  m_marker = p;
  m_bCommitMarker = 1;
  // The feature's form may take a while: the point being added shows meanwhile.
  if (std::unique_ptr<CDC> dc = GetXorDC()) Draw(dc.get());
  AddFeatureAt(p);
  m_bCommitMarker = 0;
}

void VcToolAddPnt::AddFeatureAt(const MapPoint& p) {
  if (m_pDoc) m_pDoc->AddPointAt(p);
}

void VcToolAddPnt::OnRButtonUp(unsigned flags, const POINT& point) {
  VcTool::OnLButtonUp(flags, point);
  if (flags & MK_SHIFT) {
    m_bCursorMarker = 0;
    ZoomOutAt(point);
    return;
  }
  EraseCursorMarker();
  DefaultRightRelease(flags, point);
}

void VcToolAddPnt::Draw(CDC* dc) {
  if (m_bCommitMarker) DrawPointMark(dc, m_marker, kCommitMarkerMagenta);
}

void VcToolAddTxt::AddFeatureAt(const MapPoint& p) {
  if (!m_pDoc) return;
  m_pDoc->AddText(p);
  // An annotation's text reaches beyond any rectangle the tool knows.
  if (m_pView) {
    m_pView->MarkLayerCacheDirty();
    m_pView->InvalidateView();
  }
}
