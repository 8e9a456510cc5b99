// Collecting pairs of points for a one- or two-point alignment, and the image alignment that uses them.
#include "tools/image/VcToolAlign.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QPainter>

#include "document/PuxDoc.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "raster/ImgMap.h"
#include "view/track/EditCommandMode.h"
#include "view/track/ToolIds.h"
#include "view/VcCoord.h"
#include "view/track/VcTrack.h"

namespace {

constexpr COLORREF kAlignMagenta = RGB(0xFF, 0x00, 0xFF);
// The arrows stop short of their points so that the markers stay readable.
constexpr double kAlignArrowGap = 6.0;
// With the 25 degree sides the head is about 10.9 pixels deep and 10.1 wide. The shaft, stopping 6
// short of the tip, therefore ends inside it.
constexpr double kAlignHeadLength = 12.0;
constexpr double kAlignHeadCos = 0.90630779;  // cos 25 degrees
constexpr double kAlignHeadSin = 0.42261826;  // sin 25 degrees
constexpr int kAlignRepaintMargin = 24;

// A magenta arrow from a to b, shortened at both ends, with a filled head at b; drawn smooth.
void DrawAlignArrow(CDC* dc, const POINT& a, const POINT& b) {
  QPainter* painter = dc->Painter();
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  // Points on the same pixel give no direction, and the division below would be by zero.
  if (!painter || len <= 0.0) return;
  const double ux = dx / len, uy = dy / len;
  const QColor magenta(GetRValue(kAlignMagenta), GetGValue(kAlignMagenta), GetBValue(kAlignMagenta));
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  // OnLButtonDown passes a DC from GetXorDC through Draw, so the normal mode is set here for the
  // arrow and restored afterwards.
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setPen(QPen(magenta, 2.0, Qt::SolidLine, Qt::FlatCap));
  // A shorter shaft would run backwards: at length 10 it would go from 6 to 4. Then only the head
  // is drawn.
  if (len > 2.0 * kAlignArrowGap) {
    painter->drawLine(QPointF(a.x + ux * kAlignArrowGap, a.y + uy * kAlignArrowGap),
                      QPointF(b.x - ux * kAlignArrowGap, b.y - uy * kAlignArrowGap));
  }
  // The two sides of the head point back towards a at +-25 degrees.
  const double bx = -ux, by = -uy;
  const QPointF head[3] = {
      QPointF(b.x, b.y),
      QPointF(b.x + kAlignHeadLength * (bx * kAlignHeadCos - by * kAlignHeadSin),
              b.y + kAlignHeadLength * (by * kAlignHeadCos + bx * kAlignHeadSin)),
      QPointF(b.x + kAlignHeadLength * (bx * kAlignHeadCos + by * kAlignHeadSin),
              b.y + kAlignHeadLength * (by * kAlignHeadCos - bx * kAlignHeadSin))};
  painter->setPen(Qt::NoPen);
  painter->setBrush(magenta);
  painter->drawPolygon(head, 3);
  painter->restore();
}

}  // namespace

// ---- Collecting the points ----------------------------------------------------------------------------------

void VcToolHelmert::Activate() {
  VcTool::Activate();
  ActivateSnapTip();
}

void VcToolHelmert::StartPoints(const MapPoint& p) {
  ShapeTooltipOff();
  m_vertices.assign(1, p);
  m_anchor = m_current = p;
  // Set while the last point is a source still waiting for its target, that is with one or three
  // points.
  m_bSourcePending = 1;
  m_toolFlags[0] = 1;
  if (m_pTrack) m_pTrack->OnSetCursor();
}

void VcToolHelmert::ClearPoints() {
  if (!m_vertices.empty()) {
    std::vector<MapPoint> shown = m_vertices;
    shown.push_back(m_current);
    // Starts at a real point, not at zero, or the box would stretch to the map origin. It must be
    // built before m_vertices is cleared.
    MapRect box{shown[0].x, shown[0].y, shown[0].x, shown[0].y};
    for (const MapPoint& p : shown) WidenMapRect(box, MapRect{p.x, p.y, p.x, p.y});
    if (m_pView) m_pView->InvalidateMapRect(box, kAlignRepaintMargin);
  }
  m_vertices.clear();
  m_toolFlags[0] = 0;
  m_bSourcePending = 0;
  ShapeTooltipRestore();
}

// Points arrive as source, target, source, target, so their count alone tells what the next click
// means.
void VcToolHelmert::OnLButtonDown(unsigned flags, const POINT& point) {
  if (ShapeGesturePress(flags, point)) return;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  const std::size_t n = m_vertices.size();
  // A click on the pending source point itself only shows it again.
  const bool samePoint = (n == 1 || n == 3) && p.x == m_vertices.back().x && p.y == m_vertices.back().y;
  if (!samePoint) {
    // The old band is erased before the anchor moves on to the new point.
    if (m_bPressBandShown) XorLine(m_pressBandFrom, m_pressBandTo);
    m_bPressBandShown = 0;
    if (n == 0) {
      StartPoints(p);
    } else {
      m_vertices.push_back(p);
      // n is the count before the push: with 2, the new third point is a source; with 1 or 3, it
      // is a target.
      m_bSourcePending = (n == 2) ? 1 : 0;
      m_anchor = m_current = p;
      m_toolFlags[0] = 1;
      if (m_pTrack) m_pTrack->OnSetCursor();
    }
  }
  if (std::unique_ptr<CDC> dc = GetXorDC()) Draw(dc.get());
}

void VcToolHelmert::OnLButtonUp(unsigned flags, const POINT& point) {
  // Read before ShapeRelease, which may end the gesture. The release of a pan or zoom must not
  // finish the points.
  const bool gesture = m_bPanDrag || IsZoomDragging();
  ShapeRelease(flags, point);
  if (gesture) return;
  VcTool::OnLButtonUp(flags, point);
  const std::size_t n = m_vertices.size();
  if (n == 2) {
    // In two-point mode this call returns without clearing anything, so collecting goes on to four
    // points.
    FinishPoints(1);
  } else if (n == 4) {
    FinishPoints(2);
  }
}

void VcToolHelmert::FinishPoints(int kind) {
  const int mode = m_pView ? m_pView->GetCommandMode() : 0;
  if (!((kind == 1 && mode == CM_ALIGN_ONE_POINT) || (kind == 2 && mode == CM_ALIGN_TWO_POINTS))) return;
  // Copied because ClearPoints empties m_vertices; the markers are thus gone before the layers are
  // aligned.
  const std::vector<MapPoint> points = m_vertices;
  ClearPoints();
  if (m_pDoc) m_pDoc->AlignLayersByPoints(kind, points);
}

// Drops a half-finished collection and leaves for the browse tool, without aligning.
void VcToolHelmert::OnRButtonUp(unsigned flags, const POINT& point) {
  if (GestureRightRelease(flags, point)) return;
  if (!m_vertices.empty()) {
    EraseShapeBand(false);
    ClearPoints();
  }
  m_toolFlags[0] = 0;
  if (m_pView) m_pView->SelectBrowseTool();
}

void VcToolHelmert::OnMouseMove(unsigned flags, const POINT& point) {
  if (m_vertices.empty()) {
    GestureMove(flags, point);
    return;
  }
  ShapeMove(flags, point);
}

void VcToolHelmert::Deactivate(int nextToolId) {
  VcTool::Deactivate(nextToolId);
  ClearPoints();
}

// Nothing is drawn unless every point converts. Marks go on the sources only, indices 0 and 2;
// with three points there are one arrow and two marks.
void VcToolHelmert::Draw(CDC* dc) {
  if (!dc || !m_pTrack || m_vertices.empty()) return;
  std::vector<POINT> d(m_vertices.size());
  for (std::size_t i = 0; i < m_vertices.size(); ++i) {
    if (!m_pTrack->MapToDevice(m_vertices[i], d[i])) return;
  }
  if (d.size() >= 2) DrawAlignArrow(dc, d[0], d[1]);
  if (d.size() >= 4) DrawAlignArrow(dc, d[2], d[3]);
  DrawPointMark(dc, m_vertices[0], kAlignMagenta);
  if (m_vertices.size() >= 3) DrawPointMark(dc, m_vertices[2], kAlignMagenta);
}

// ---- Image alignment ----------------------------------------------------------------------------------------

void VcToolImageHelmert::Activate() {
  VcToolHelmert::Activate();
  if (auto* image = m_pDoc ? dynamic_cast<ImgMap*>(m_pDoc->GetCurrentImage()) : nullptr) {
    // The image centre serves as the first source, so a one-point alignment needs one click and a
    // two-point alignment three. Without such an image the collection starts empty.
    StartPoints(image->GetCentre());
    if (m_pView) m_pView->InvalidateMap();
  }
}

void VcToolImageHelmert::Deactivate(int nextToolId) {
  VcToolHelmert::Deactivate(nextToolId);
  if (auto* image = m_pDoc ? dynamic_cast<ImgMap*>(m_pDoc->GetCurrentImage()) : nullptr) {
    if (m_pView) m_pView->InvalidateBackgroundInRect(image->GetExtent());
  }
}

void VcToolImageHelmert::Draw(CDC* dc) {
  if (auto* image = m_pDoc ? dynamic_cast<ImgMap*>(m_pDoc->GetCurrentImage()) : nullptr; image && dc && m_pTrack) {
    POINT d[4];
    bool ok = true;
    for (int i = 0; i < 4; ++i) ok = ok && m_pTrack->MapToDevice(image->GetCorner(i), d[i]);
    if (ok) {
      CPen pen(PS_SOLID, 1, kAlignMagenta);
      CPen* oldPen = dc->SelectObject(&pen);
      // Starting at the last corner closes the outline with four lines: 3 to 0, 0 to 1, 1 to 2 and
      // 2 to 3.
      dc->MoveTo(d[3].x, d[3].y);
      for (const POINT& c : d) dc->LineTo(c.x, c.y);
      // The pen must be deselected before it is destroyed at the end of this block.
      dc->SelectObject(oldPen);
    }
  }
  VcToolHelmert::Draw(dc);
}

// Follows the base method's pattern for the image command modes: a count that does not fit the
// mode returns early and keeps the points.
void VcToolImageHelmert::FinishPoints(int kind) {
  const int mode = m_pView ? m_pView->GetCommandMode() : 0;
  if (!((kind == 1 && mode == CM_IMAGE_ALIGN_ONE) || (kind == 2 && mode == CM_IMAGE_ALIGN_TWO))) return;
  auto* image = m_pDoc ? dynamic_cast<ImgMap*>(m_pDoc->GetCurrentImage()) : nullptr;
  const std::vector<MapPoint> points = m_vertices;
  ClearPoints();
  if (image) {
    // Taken before the registration changes the extent, so that the background is repainted at
    // both the old and the new place.
    const MapRect before = image->GetExtent();
    SyncImageToView(*this, *image);
    if (image->RegisterByPoints(kind, points) && m_pView) {
      m_pView->InvalidateBackgroundInRects({before, image->GetExtent()});
    }
  }
  if (m_pView) m_pView->InvalidateMap();
  // Reached even without an image or after a failed registration, so the tool always ends in image
  // selection once the points are complete.
  if (m_pTrack) m_pTrack->SetTool(TOOL_IMAGE_SELECT);
}
