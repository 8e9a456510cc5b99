// The map view's invalidation and coordinate operations: what to repaint after a change, with which of the
// document's caches marked stale, and conversions between map, logical, client and screen coordinates.
#include <QApplication>
#include <QCursor>
#include <QPolygon>

#include <algorithm>
#include <cmath>

#include "view/track/EditCommandMode.h"
#include "mapview/overlays/GyoDraw.h"
#include "document/PuxDoc.h"
#include "mapview/overlays/WtzDraw.h"
#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/Sjis.h"
#include "util/text/DateTimeText.h"
#include "view/PuxDraw.h"
#include "view/track/ToolIds.h"

namespace {

// The margins are in pixels: they are added after a map rectangle has been converted, so they
// cover the same width on screen at every scale.
constexpr int kLayerMargin = 12;
constexpr int kBackgroundMargin = 3;
constexpr int kMovedMarkHalf = 8;
// Up to and including this many points, RedrawMovedMarks repaints a small square for each; with
// 101 it repaints the whole view.
constexpr std::size_t kMovedMarksLimit = 100;

void InflateViewRect(RECT& r, int by) {
  r.left -= by;
  r.top -= by;
  r.right += by;
  r.bottom += by;
}

// The four fields of margins are outward distances, not the edges of a rectangle, so a zeroed RECT
// leaves r as it is.
void AddSymbolMargins(RECT& r, const RECT& margins) {
  r.left -= margins.left;
  r.top -= margins.top;
  r.right += margins.right;
  r.bottom += margins.bottom;
}

}  // namespace

// The track converts to logical coordinates, which include the scroll offset; taking m_scroll off
// gives client coordinates. Use out only when the result is true.
bool CPuxView::MapRectToClient(const MapRect& r, RECT& out) const {
  if (!m_pTrack || !m_pTrack->MapRectToDevice(r, out)) return false;
  out.left -= m_scroll.x;
  out.right -= m_scroll.x;
  out.top -= m_scroll.y;
  out.bottom -= m_scroll.y;
  return true;
}

// The right and bottom edges of r are exclusive, while a QRect built from two points includes its
// second corner, hence the subtraction of 1 below: in a larger client area, {0, 0, 10, 10} becomes
// (0,0) to (9,9), ten pixels each way. An empty or reversed rectangle is dropped.
void CPuxView::InvalidateClientRect(const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Far-away rectangles (deep zoom) are cut to the client area before they become a Qt region.
  const QRect area = QRect(QPoint(std::max(r.left, -1), std::max(r.top, -1)),
                           QPoint(std::min(r.right, width() + 1) - 1, std::min(r.bottom, height() + 1) - 1))
                         .intersected(rect());
  if (area.isEmpty()) return;
  // m_pending gathers the same area that is handed to Qt. The two lines belong together, as in
  // InvalidateSegmentBand; update() only schedules a paint, so several calls can end in one.
  m_pending += area;
  update(area);
}

// Sets the flag only. No repaint is requested, so callers pair it with one of the invalidating
// methods.
void CPuxView::MarkLayersDirty() { m_doc.m_bLayerImageDirty = true; }

void CPuxView::MarkBackgroundDirty() { m_doc.m_bBackgroundImageDirty = true; }

// Neither document cache is marked stale here. After a change to the layers, InvalidateMap is the
// one to call.
void CPuxView::UpdateAllViews() { InvalidateView(); }

void CPuxView::InvalidateView() { InvalidateClientRect(RECT{0, 0, width(), height()}); }

void CPuxView::InvalidateMap() {
  MarkLayersDirty();
  InvalidateView();
}

// When the rectangle cannot be converted, nothing is invalidated.
void CPuxView::InvalidateMapRect(const MapRect& r, int margin) {
  RECT c;
  if (!MapRectToClient(r, c)) return;
  InflateViewRect(c, margin);
  InvalidateClientRect(c);
}

void CPuxView::InvalidateMapRects(const std::vector<MapRect>& rects, int margin) {
  for (const MapRect& r : rects) InvalidateMapRect(r, margin);
}

void CPuxView::InvalidateLayersInRect(const MapRect& r) {
  // The flag is set before the conversion is tried, so the cached layer image goes stale even if
  // the rectangle turns out to lie outside the client area or cannot be converted.
  MarkLayersDirty();
  InvalidateMapRect(r, kLayerMargin);
}

void CPuxView::InvalidateLayersInRects(const std::vector<MapRect>& rects) {
  MarkLayersDirty();
  InvalidateMapRects(rects, kLayerMargin);
}

void CPuxView::InvalidateBackgroundInRect(const MapRect& r) {
  MarkBackgroundDirty();
  InvalidateMapRect(r, kBackgroundMargin);
}

void CPuxView::InvalidateBackgroundInRects(const std::vector<MapRect>& rects) {
  MarkBackgroundDirty();
  InvalidateMapRects(rects, kBackgroundMargin);
}

// Symbols can reach beyond the geometry they stand for, so the area grows by the drawer's symbol
// margins on top of kLayerMargin: a left margin of 5 moves the left edge 5 + 12 = 17 pixels
// outwards. A layer without a drawer gets kLayerMargin alone, and one that needs a full redraw
// repaints the whole map, whatever r is.
void CPuxView::InvalidateLayerRect(PuxData* layer, const MapRect& r) {
  if (!layer) return;
  if (layer->NeedsFullRedraw()) {
    InvalidateMap();
    return;
  }
  RECT margins{};
  if (const PuxDraw* drawer = layer->GetDrawer()) drawer->GetSymbolMargins(margins, false);
  RECT c;
  MarkLayersDirty();
  if (!MapRectToClient(r, c)) return;
  InflateViewRect(c, kLayerMargin);
  AddSymbolMargins(c, margins);
  InvalidateClientRect(c);
}

void CPuxView::InvalidateLayerRects(PuxData* layer, const std::vector<MapRect>& rects) {
  for (const MapRect& r : rects) InvalidateLayerRect(layer, r);
}

void CPuxView::InvalidateLayerExtent(PuxData* layer) {
  if (layer) InvalidateLayerRect(layer, layer->GetExtent());
}

void CPuxView::InvalidateEditLayerRect(const MapRect& r) {
  if (PuxData* edit = m_doc.GetEditLayer()) InvalidateLayerRect(edit, r);
}

// For a change of display settings the old appearance has to be wiped as well as the new one
// drawn. That is why the previous settings can also force a full redraw, and why the margins come
// from GetSymbolMarginsForChange. Unlike InvalidateLayerRect, this does nothing for a layer
// without a drawer.
void CPuxView::InvalidateLayerForSettings(PuxData* layer) {
  PuxDraw* drawer = layer ? layer->GetDrawer() : nullptr;
  if (!drawer) return;
  if (layer->NeedsFullRedraw() || drawer->GetPreviousDisplaySettings().NeedsFullRedraw()) {
    InvalidateMap();
    return;
  }
  RECT margins{};
  drawer->GetSymbolMarginsForChange(margins);
  MarkLayersDirty();
  RECT c;
  if (!MapRectToClient(layer->GetExtent(), c)) return;
  InflateViewRect(c, kLayerMargin);
  AddSymbolMargins(c, margins);
  InvalidateClientRect(c);
}

void CPuxView::InvalidateSelection(PuxData* layer) {
  if (!layer) return;
  std::vector<MapRect> rects;
  layer->GetGeometryByStatus(rects, 2);
  // Tested before the full-redraw case, so a layer with no matching geometry neither repaints the
  // map nor makes the layer image stale.
  if (rects.empty()) return;
  if (layer->NeedsFullRedraw()) {
    InvalidateMap();
    return;
  }
  RECT margins{};
  if (const PuxDraw* drawer = layer->GetDrawer()) drawer->GetSymbolMargins(margins, true);
  for (const MapRect& r : rects) {
    MarkLayersDirty();
    RECT c;
    // One rectangle that cannot be converted does not stop the others.
    if (!MapRectToClient(r, c)) continue;
    InflateViewRect(c, kLayerMargin);
    AddSymbolMargins(c, margins);
    InvalidateClientRect(c);
  }
}

// Takes a logical point and removes the scroll offset itself. With h = 8 the square runs from x -
// 8 to x + 7, as the far edges are exclusive.
void CPuxView::InvalidateAroundPoint(const POINT& logical, int h) {
  const int x = logical.x - m_scroll.x, y = logical.y - m_scroll.y;
  InvalidateClientRect(RECT{x - h, y - h, x + h, y + h});
}

// repaint() runs the paint event before it returns, unlike update(). m_bWaitCursor is held false
// for just that time and then gets its earlier value back.
void CPuxView::PaintNow() {
  const bool wait = m_bWaitCursor;
  m_bWaitCursor = false;
  repaint();
  m_bWaitCursor = wait;
}

void CPuxView::RedrawAroundMapPoint(const MapPoint& p, int h) {
  POINT d;
  if (!m_pTrack || !m_pTrack->MapToDevice(p, d)) return;
  InvalidateAroundPoint(d, h);
  PaintNow();
}

// dx and dy are device pixels, added after the conversion from map coordinates. All squares are
// invalidated first and painted together by the single PaintNow at the end. The layer image is not
// marked stale.
void CPuxView::RedrawMovedMarks(const std::vector<MapPoint>& points, int dx, int dy) {
  if (points.empty()) return;
  if (points.size() > kMovedMarksLimit) {
    InvalidateView();
  } else {
    for (const MapPoint& p : points) {
      POINT d;
      if (!m_pTrack || !m_pTrack->MapToDevice(p, d)) continue;
      d.x += dx;
      d.y += dy;
      InvalidateAroundPoint(d, kMovedMarkHalf);
    }
  }
  PaintNow();
}

// Invalidates a rotated rectangle around the segment, reaching a pixels past both ends and a to
// each side. Without scrolling, p = (10,20), q = (40,20) and a = 5 give the direction (1,0), the
// normal (0,1) and the corners (5,25), (45,25), (45,15), (5,15).
void CPuxView::InvalidateSegmentBand(const POINT& p, const POINT& q, int a) {
  const double px = p.x - m_scroll.x, py = p.y - m_scroll.y;
  const double qx = q.x - m_scroll.x, qy = q.y - m_scroll.y;
  double ux = qx - px, uy = qy - py;
  const double length = std::hypot(ux, uy);
  if (length > 0.0) {
    ux /= length;
    uy /= length;
  } else {
    // When both points coincide there is no direction to divide out; any unit vector will do, and
    // the band becomes a square of side 2a around the point.
    ux = 1.0;
    uy = 0.0;
  }
  const double nx = -uy, ny = ux;
  const auto corner = [&](double x, double y, double along, double side) {
    return QPoint(RoundHalfAwayFromZero(x + along * ux + side * nx), RoundHalfAwayFromZero(y + along * uy + side * ny));
  };
  // The corners are listed in order round the outline; another order would make the polygon cross
  // itself and leave parts of the band out.
  const QPolygon band({corner(px, py, -a, a), corner(qx, qy, a, a), corner(qx, qy, a, -a), corner(px, py, -a, -a)});
  // The polygon's region, held to the client area.
  const QRegion region = QRegion(band).intersected(rect());
  if (region.isEmpty()) return;
  // The region itself is used and not its bounding box, so a long slanting segment does not
  // repaint the large rectangle around it.
  m_pending += region;
  update(region);
}

// ---- Coordinates and queries ---------------------------------------------------------------------------------

bool CPuxView::GetVisibleMapRect(MapRect& out) const {
  if (!m_pTrack || !m_pTrack->HasTransform()) return false;
  return m_pTrack->DeviceRectToMap(ClientLogicalRect(), out);
}

bool CPuxView::GetCursorMapPos(MapPoint& out) const {
  const QPoint c = mapFromGlobal(QCursor::pos());
  if (!rect().contains(c)) return false;
  const POINT logical{c.x() + m_scroll.x, c.y() + m_scroll.y};
  // Without a transform the logical pixel position is returned as the map position, still with
  // true, so the result does not tell callers which of the two they got.
  if (!m_pTrack || !m_pTrack->HasTransform()) {
    out = MapPoint{static_cast<double>(logical.x), static_cast<double>(logical.y)};
    return true;
  }
  return m_pTrack->DeviceToMap(logical, out);
}

// The result is relative to the client area, not to the desktop: only the scroll offset is taken
// off.
bool CPuxView::MapToScreen(const FPOINT& p, POINT& out) const {
  POINT d;
  if (!m_pTrack || !m_pTrack->MapToDevice(p, d)) return false;
  out = POINT{d.x - m_scroll.x, d.y - m_scroll.y};
  return true;
}

void CPuxView::LogicalToScreen(POINT& p) const {
  p.x -= m_scroll.x;
  p.y -= m_scroll.y;
}

// True means that the view was moved. A point on the edge counts as visible, and false covers both
// a visible point and a view without a transform.
bool CPuxView::EnsureMapPointVisible(const MapPoint& p) {
  MapRect v;
  if (!m_pTrack || !GetVisibleMapRect(v)) return false;
  if (p.x >= v.xmin && p.y >= v.ymin && p.x <= v.xmax && p.y <= v.ymax) return false;
  m_pTrack->CentreOn(p);
  return true;
}

void CPuxView::RequestFullMapRedraw() {
  MarkLayersDirty();
  SetFullRedraw();
}

// Centres again only if the point differs from the last one or the view has changed since. A
// repeated call with the same point is thus ignored until the user, for instance, scrolls or zooms
// away.
bool CPuxView::CentreOnPointOnce(const MapPoint& p) {
  if (!m_pTrack) return false;
  MapRect v;
  GetVisibleMapRect(v);
  if (p.x == m_lastCentred.x && p.y == m_lastCentred.y && v == m_lastCentredView) return false;
  m_pTrack->CentreOn(p);
  m_bRecentred = true;
  m_lastCentred = p;
  // Read after CentreOn, because the next call compares the view that resulted from the centring,
  // not the one before it.
  GetVisibleMapRect(m_lastCentredView);
  return true;
}

// Only the middle of r counts; its size has no influence on the scale.
bool CPuxView::CentreOnRect(const MapRect& r) {
  return CentreOnPointOnce(MapPoint{(r.xmin + r.xmax) / 2.0, (r.ymin + r.ymax) / 2.0});
}

void CPuxView::KeepCentreOnResize() {
  if (!m_pTrack || !m_pTrack->HasTransform()) return;
  MapRect v = m_pTrack->GetViewRect();
  // A client area of the size of the last fit has only scrolled: what it shows now is what stays. After a
  // resize it still shows the old top-left corner, so the centre is that of the rectangle fitted before.
  if (width() == m_fitClient.cx && height() == m_fitClient.cy) GetVisibleMapRect(v);
  m_pTrack->CentreOn(MapPoint{(v.xmin + v.xmax) / 2.0, (v.ymin + v.ymax) / 2.0});
}

// Places a w by h image, proportions kept, in the middle of the client area less 5% on each side,
// and returns its place in degrees. In an unscrolled 1000 by 800 client the frame is 900 by 720; a
// 400 by 200 image is relatively wider (2 > 1.25), so it takes the full 900 and half = 200 * (900
// / 400) / 2 = 225, giving rows 175 to 625. Without a transform or with an empty size, out is the
// plain pixel rectangle.
void CPuxView::FitImageRectInView(MapRect& out, int w, int h) const {
  if (!m_pTrack || !m_pTrack->HasTransform() || w <= 0 || h <= 0) {
    out = MapRect{0.0, 0.0, static_cast<double>(w), static_cast<double>(h)};
    return;
  }
  RECT r = ClientLogicalRect();
  // Taken before the edges move, so that opposite sides are cut by the same amount.
  const int cw = r.right - r.left, ch = r.bottom - r.top;
  r.left += RoundHalfAwayFromZero(cw * 0.05);
  r.right -= RoundHalfAwayFromZero(cw * 0.05);
  r.top += RoundHalfAwayFromZero(ch * 0.05);
  r.bottom -= RoundHalfAwayFromZero(ch * 0.05);
  const double rw = r.right - r.left, rh = r.bottom - r.top;
  if (static_cast<double>(w) / h > rw / rh) {
    const double centre = (r.top + r.bottom) / 2.0, half = h * (rw / w) / 2.0;
    r.top = RoundHalfAwayFromZero(centre - half);
    r.bottom = RoundHalfAwayFromZero(centre + half);
  } else {
    // The image is relatively as tall as the frame or taller, so the height is filled: 200 by 400
    // in the same client gives half = 200 * (720 / 400) / 2 = 180 and columns 320 to 680.
    const double centre = (r.left + r.right) / 2.0, half = w * (rh / h) / 2.0;
    r.left = RoundHalfAwayFromZero(centre - half);
    r.right = RoundHalfAwayFromZero(centre + half);
  }
  m_pTrack->DeviceRectToMap(r, out);
  // Outside the latitude/longitude display, map coordinates are Mercator and must be converted, so
  // that out holds longitude and latitude in both displays.
  if (!IsLatLonDisplay()) {
    out.xmin = MercatorXToLon(out.xmin);
    out.xmax = MercatorXToLon(out.xmax);
    out.ymin = MercatorYToLat(out.ymin);
    out.ymax = MercatorYToLat(out.ymax);
  }
}

// Refuses the same cases in which FitImageRectInView would fall back to a pixel rectangle, so true
// guarantees a geographic attempt and not that fallback.
bool CPuxView::FitImageRect(int width, int height, MapRect& out) const {
  if (!m_pTrack || !m_pTrack->HasTransform() || width <= 0 || height <= 0) return false;
  FitImageRectInView(out, width, height);
  return true;
}

// Ground distance per pixel varies with latitude, so the value holds for the middle of the visible
// area. Without a view it is 1.0, which keeps it usable as a divisor.
double CPuxView::MetresPerPixel() const {
  MapRect v;
  if (!m_pTrack || !GetVisibleMapRect(v)) return 1.0;
  return m_pTrack->MetresPerPixel((v.ymin + v.ymax) / 2.0);
}

// p is in the coordinates of the current display. A latitude beyond the limit gives false and the
// bare labels; exactly 89 in the Mercator display is still formatted. out is written in both
// cases.
bool CPuxView::FormatLatLonText(const MapPoint& p, std::string& out) const {
  MapPoint lonLat = p;
  double limit = 90.0;
  if (!IsLatLonDisplay()) {
    lonLat = MapPoint{MercatorXToLon(p.x), MercatorYToLat(p.y)};
    limit = 89.0;
  }
  if (std::fabs(lonLat.y) > limit) {
    out = " 緯度            経度"_sj;
    return false;
  }
  out = FormatLatLon(lonLat, 2);
  return true;
}

// The text is for display; the returned metres are the unrounded value to calculate with.
double MeasureLengthText(const MapPoint* points, int count, std::string& text) {
  const double metres = PolylineLengthMetres(points, count);
  text = FormatDistance(metres);
  return metres;
}

double MeasureAreaText(const MapPoint* points, int count, std::string& text) {
  const double squareMetres = PolygonAreaMetres(points, count, true);
  text = FormatArea(squareMetres);
  return squareMetres;
}

std::optional<VcTransform> CPuxView::GetTransform() const {
  return m_pTrack ? m_pTrack->GetTransform() : std::nullopt;
}

int CPuxView::GetScreenDpi() const { return m_pTrack ? m_pTrack->GetScreenDpi() : 96; }

double CPuxView::GetScaleDenominator() const { return m_pTrack ? m_pTrack->GetScaleDenominator() : 1.0; }

void CPuxView::SetScaleDenominator(double denominator) {
  if (m_pTrack) m_pTrack->SetScaleDenominator(denominator);
}

// Without the zoom, the full extent is recomputed first and the view is then fitted with the
// scales the track holds at that moment.
void CPuxView::RefitView(bool zoomToFullExtent) {
  if (!m_pTrack) return;
  if (zoomToFullExtent) {
    m_pTrack->ZoomToFullExtent(true);
  } else {
    m_pTrack->ComputeFullExtent(true);
    m_pTrack->FitViewRect(true, m_pTrack->GetScaleX(), m_pTrack->GetScaleY());
  }
}

void CPuxView::ZoomToRect(const MapRect& r) {
  if (m_pTrack) m_pTrack->ZoomToRect(r);
}

// False leaves the view as it was, whether the history had no entry or the entry was degenerate.
// The size test is a negated comparison, so a rectangle with a NaN edge is rejected too.
bool CPuxView::ZoomBack() {
  MapRect r;
  if (!m_pTrack || !m_pTrack->ZoomBack(r)) return false;
  // A degenerate entry is passed over; the history has moved on all the same.
  if (!(r.xmax > r.xmin && r.ymax > r.ymin)) return false;
  m_pTrack->ShowRect(r);
  return true;
}

bool CPuxView::ZoomForward() {
  MapRect r;
  if (!m_pTrack || !m_pTrack->ZoomForward(r)) return false;
  // A degenerate entry is passed over; the history has moved on all the same.
  if (!(r.xmax > r.xmin && r.ymax > r.ymin)) return false;
  m_pTrack->ShowRect(r);
  return true;
}

void CPuxView::ClearZoomHistory() {
  if (m_pTrack) m_pTrack->ClearBackHistory();
}

bool CPuxView::IsFindAreaToolActive() const { return m_pTrack && m_pTrack->GetToolId() == TOOL_FIND_RADIUS; }

bool CPuxView::IsAttributeEditModeActive() const {
  return m_pTrack && m_pTrack->GetToolId() == TOOL_STANDARD && m_nCommandMode == CM_EDIT_ATTRIBUTES;
}

// The move tool counts in every mode, the selection tool only in CM_MOVE_OR_COPY.
// UpdateVertexDisplay relies on this to show vertices while points are being moved.
bool CPuxView::IsMoveToolOnPointLayer() const {
  const PuxData* edit = m_doc.GetEditLayer();
  if (!m_pTrack || m_doc.AreUserLayersEmpty() || !edit || edit->GetGeomType() != GEOM_POINT) return false;
  const int tool = m_pTrack->GetToolId();
  return tool == TOOL_MOVE_OBJECT || (tool == TOOL_SELECT && m_nCommandMode == CM_MOVE_OR_COPY);
}

// Two tests in different coordinates: the client rectangle in widget coordinates, then the
// document's windows in global ones. OnToolKeyDown ignores keys while this is false.
bool CPuxView::IsCursorOverMap() const {
  const QPoint global = QCursor::pos();
  if (!rect().contains(mapFromGlobal(global))) return false;
  return m_doc.IsPointClearOfWindows(POINT{global.x(), global.y()});
}

bool CPuxView::GetImageOverlayRect(MapRect& out) const {
  if (m_pWtz->GetFrames().empty()) return false;
  out = m_pWtz->GetExtent();
  return true;
}

void CPuxView::GetCoastlineExtent(MapRect& out) const { out = m_pGyo->GetExtent(); }

// Qt keeps override cursors on a stack, so each call needs its own EndWaitCursor.
void CPuxView::BeginWaitCursor() {
  ++m_nWaitDepth;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CPuxView::EndWaitCursor() {
  // The depth counts only what this view has pushed; a surplus call therefore does not take away
  // an override cursor set elsewhere.
  if (m_nWaitDepth <= 0) return;
  --m_nWaitDepth;
  QApplication::restoreOverrideCursor();
}
