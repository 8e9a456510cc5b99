// The vertex collection shared by the tools that draw a shape click by click: snapping, rubber bands,
// vertex crosses, the attribute tooltip, Backspace, the overlay and the drop of an unfinished shape.
#include <vector>

#include "controls/TipWnd.h"
#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "tools/VcTool.h"
#include "view/track/VcTrack.h"

namespace {

constexpr COLORREF kShapeOverlayGrey = RGB(0x80, 0x80, 0x80);
constexpr int kShapeVertexSquare = 4;
constexpr int kShapeDropMargin = 12;
// Half the width of a strip that holds a 3-pixel band and the crosses (4 pixels) at its ends.
constexpr int kShapeSegmentReach = 6;

MapRect ShapeBoundingBox(const std::vector<MapPoint>& points) {
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  GetPointVectorExtent(points, box);
  return MapRect{box[0], box[1], box[2], box[3]};
}

}  // namespace

void VcTool::ShapeActivate() {
  m_toolFlags[0] = 0;
  ActivateSnapTip();
}

bool VcTool::ShapeGesturePress(unsigned flags, const POINT& point) {
  m_pressBandFrom = m_anchor;
  m_pressBandTo = m_current;
  m_bPressBandShown = IsShapeInProgress() && !m_vertices.empty() && CheckViewUnchanged() ? 1 : 0;
  return GesturePress(flags, point);
}

bool VcTool::SnapClientPoint(const POINT& client, MapPoint& out, int& kind) {
  kind = 0;
  if (!ClientToMap(client, out)) return false;
  if (m_pDoc) kind = m_pDoc->SnapPoint(out, 0, 0);
  return true;
}

void VcTool::ShapeAppendVertex(const MapPoint& p) {
  if (!m_vertices.empty()) {
    // The band ended where the cursor was last seen; the segment ends at the vertex itself.
    if (m_bPressBandShown) XorLine(m_pressBandFrom, m_pressBandTo);
    XorLine(m_vertices.back(), p);
  }
  m_bPressBandShown = 0;
  m_vertices.push_back(p);
  m_anchor = p;
  m_current = p;
  XorCrossMark(p);
  m_toolFlags[0] = 1;
}

void VcTool::ShapeAppendPolygonVertex(const MapPoint& p) {
  if (m_vertices.size() >= 2) {
    if (m_bPressBandShown) XorLine(m_first, m_pressBandTo);
    XorLine(m_first, p);
  }
  ShapeAppendVertex(p);
  if (m_vertices.size() == 2) {
    m_first = m_vertices.front();
    XorLine(m_vertices[0], m_vertices[1]);
  }
}

// Half the side of the square a vertex handle is grabbed in, and of the square repainted round it.
constexpr int kHandleReach = 8;

void VcTool::InvalidateHandleSquares(const std::vector<MapPoint>& points, const MapPoint& offset) {
  constexpr std::size_t kSquaresLimit = 100;
  if (!m_pView || !m_pTrack || points.empty()) return;
  if (points.size() > kSquaresLimit) {
    m_pView->InvalidateView();
    return;
  }
  for (const MapPoint& h : points) {
    POINT d;
    if (m_pTrack->MapToDevice(MapPoint{h.x + offset.x, h.y + offset.y}, d)) {
      m_pView->InvalidateAroundPoint(d, kHandleReach);
    }
  }
}

bool VcTool::IsNearHandle(const std::vector<MapPoint>& handles, const MapPoint& p) const {
  const double sx = m_pTrack ? m_pTrack->GetScaleX() : 0.0, sy = m_pTrack ? m_pTrack->GetScaleY() : 0.0;
  if (sx <= 0.0 || sy <= 0.0) return false;
  const double hx = kHandleReach / sx, hy = kHandleReach / sy;
  const double reach = hx * hx + hy * hy;
  for (const MapPoint& h : handles) {
    const double dx = h.x - p.x, dy = h.y - p.y;
    if (dx * dx + dy * dy < reach) return true;
  }
  return false;
}

void VcTool::ShapeRelease(unsigned flags, const POINT& point) {
  const bool gesture = m_bPanDrag || m_bZoomDrag;
  if (gesture) GestureRelease(flags, point);
  if (m_vertices.empty()) return;
  m_anchor = m_vertices.back();
  // Where the view did not move, the band from before the gesture is still on the screen and the next
  // move erases it.
  m_current = gesture && m_bPressBandShown ? m_pressBandTo : m_vertices.back();
  m_bPressBandShown = 0;
}

void VcTool::ShapeMove(unsigned flags, const POINT& point, bool lockY, bool closingBand) {
  if (GestureMove(flags, point)) return;
  if (point == m_lastDevice) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  AutoScrollToPoint(p);
  int kind = 0;
  if (lockY && IsShapeInProgress() && !m_vertices.empty()) {
    p.y = m_anchor.y;
  } else if (m_pDoc) {
    kind = m_pDoc->SnapPoint(p, 0, 0);
  }
  m_lastDevice = point;
  CTipWnd::Hide(m_pTip.get());
  if (IsShapeInProgress() && !m_vertices.empty()) {
    const bool closing = closingBand && m_vertices.size() >= 2;
    EraseShapeBand(closing);
    m_current = p;
    XorLine(m_anchor, m_current);
    if (closing) XorLine(m_first, m_current);
  } else {
    m_current = p;
  }
  ShowSnapTip(kind);
}

bool VcTool::EraseShapeBand(bool closingBand) {
  if (!CheckViewUnchanged()) return false;
  XorLine(m_anchor, m_current);
  if (closingBand) XorLine(m_first, m_current);
  return true;
}

bool VcTool::ShapeRightRelease(unsigned flags, const POINT& point) {
  VcTool::OnLButtonUp(flags, point);
  if (flags & MK_SHIFT) {
    ZoomOutAt(point);
    return true;
  }
  if (m_bPanDrag || m_bZoomDrag) return true;
  m_toolFlags[0] = 0;
  if (!m_vertices.empty()) return false;
  DefaultRightRelease(flags, point);
  return true;
}

void VcTool::ShapeDeactivate() {
  VcTool::Deactivate(0);
  // No further mouse event reaches this tool until it is current again.
  m_bCapture = 0;
  if (!m_vertices.empty() && m_pView) {
    std::vector<MapPoint> reach = m_vertices;
    reach.push_back(m_current);
    m_pView->InvalidateMapRect(ShapeBoundingBox(reach), kShapeDropMargin);
  }
  // A tool switch in the middle of a shape must not leave the tooltip off for good.
  ShapeTooltipRestore();
  ClearShape();
}

void VcTool::ShapeBackspace() { DropLastShapeVertex(false); }

void VcTool::ShapeBackspacePolygon() { DropLastShapeVertex(true); }

void VcTool::DropLastShapeVertex(bool closingBand) {
  if (m_vertices.size() < 2) return;
  CTipWnd::Hide(m_pTip.get());
  // The removed segment, its cross and the bands go by a repaint from the caches, which draws the rest of
  // the shape again: drawing them once more in XOR would blacken any part a paint has drawn since.
  const MapPoint removed = m_vertices.back();
  m_vertices.pop_back();
  if (!CheckViewUnchanged()) {
    // The view moved since the bands were drawn; the cursor has stayed where it was on the screen.
    MapPoint under;
    if (ClientToMap(m_lastDevice, under)) m_current = under;
  }
  RepaintShapeSegment(m_anchor, m_current);
  if (closingBand) RepaintShapeSegment(m_first, m_current);
  RepaintShapeSegment(removed, m_vertices.back());
  if (m_pView) m_pView->UpdateViewNow();
  m_anchor = m_vertices.back();
  XorLine(m_anchor, m_current);
  if (closingBand && m_vertices.size() >= 2) XorLine(m_first, m_current);
}

void VcTool::DrawShape(CDC* dc) const {
  DrawPolyline(dc, m_vertices.data(), static_cast<int>(m_vertices.size()), kShapeOverlayGrey, true);
}

void VcTool::RepaintShapeSegment(const MapPoint& a, const MapPoint& b) {
  POINT pa, pb;
  if (!m_pView || !m_pTrack || !m_pTrack->MapToDevice(a, pa) || !m_pTrack->MapToDevice(b, pb)) return;
  m_pView->InvalidateSegmentBand(pa, pb, kShapeSegmentReach);
}

void VcTool::ShapeTooltipOff() {
  if (m_bTooltipKept) return;
  m_keptTooltip = m_pView ? m_pView->EnableAttributeTooltip(0) : 1;
  m_bTooltipKept = 1;
}

void VcTool::ShapeTooltipRestore() {
  if (!m_bTooltipKept) return;
  if (m_pView) m_pView->EnableAttributeTooltip(m_keptTooltip);
  m_bTooltipKept = 0;
}

void VcTool::RepaintShapeBox(const std::vector<MapPoint>& points) {
  if (points.empty() || !m_pView) return;
  m_pView->InvalidateEditLayerRect(ShapeBoundingBox(points));
}

void VcTool::RepaintAroundVertex(const MapPoint& p) {
  POINT logical;
  if (!m_pView || !m_pTrack || !m_pTrack->MapToDevice(p, logical)) return;
  m_pView->InvalidateAroundPoint(logical, kShapeVertexSquare);
}

void VcTool::ClearShape() {
  m_toolFlags[0] = 0;
  m_vertices.clear();
}
