// The measuring tools and the radius search.
#include "tools/measure/VcToolCalc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "controls/TipWnd.h"
#include "document/PuxDoc.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GraphicsPlus.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "tools/measure/CalcResultDlg.h"
#include "tools/measure/FindAreaDlg.h"
#include "view/track/VcTrack.h"

namespace {

// Turns mouse input into lengths, areas, angles and radius searches on the map. The distance and
// area tools collect snapped vertices on left presses, drag XOR bands with the cursor and, on a
// right release, draw the finished shape, show the result in a modal dialog and then clear it. The
// angle tool works in two steps, first a vertex and then a drag that turns a line about it. The
// radius search asks for its settings after a click and keeps the resulting rings until a click
// without Ctrl or a change of tool. XOR lines must be erased with the coordinates they were drawn
// with, so the order of the steps matters throughout.
constexpr int kMeasureTipSize = 16;
constexpr int kSearchTipSize = 12;
constexpr COLORREF kMeasureGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kMeasureGreen = RGB(0x00, 0xFF, 0x00);
constexpr COLORREF kCentreMagenta = RGB(0xFF, 0x00, 0xFF);
constexpr int kResultMargin = 12;
constexpr int kSearchRepaintMargin = 3;
constexpr int kSearchMarkerHalf = 12;
constexpr int kAngleArm = 32;
constexpr int kAngleRepaintHalf = 36;

// The extent is filled in the same order as MapRect's members, so the four values pass straight
// through.
MapRect MeasureBox(const std::vector<MapPoint>& points) {
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  GetPointVectorExtent(points, box);
  return MapRect{box[0], box[1], box[2], box[3]};
}

// COLORREF keeps red in its lowest byte and ARGB keeps blue there, so the channels are moved one
// by one. The default fill 0xAAFAFA at alpha 160 becomes 0xA0FAFAAA.
ARGB ArgbOf(COLORREF colour, int alpha) {
  return (static_cast<ARGB>(alpha & 0xFF) << 24) | (static_cast<ARGB>(GetRValue(colour)) << 16) |
         (static_cast<ARGB>(GetGValue(colour)) << 8) | GetBValue(colour);
}

}  // namespace

// ---- Distance and area: shared ---------------------------------------------------------------------------------

void VcToolCalcShape::Activate() { m_toolFlags[0] = 0; }

void VcToolCalcShape::Deactivate(int) {
  ShapeDeactivate();
  // The flag picks the colour in Draw, so it is cleared here to keep the next measurement from
  // starting in green.
  m_bFinished = 0;
}

void VcToolCalcShape::OnLButtonUp(unsigned flags, const POINT& point) { ShapeRelease(flags, point); }

// Pan and zoom gestures get the press first, and a failed snap leaves the tip and the finished
// flag as they were. The caller appends the vertex itself, which is why an empty list here still
// means the first vertex.
bool VcToolCalcShape::MeasurePress(unsigned flags, const POINT& point, MapPoint& vertex) {
  if (ShapeGesturePress(flags, point)) return false;
  int kind = 0;
  if (!SnapClientPoint(point, vertex, kind)) return false;
  if (m_vertices.empty()) ShapeTooltipOff();
  if (!m_pTip) {
    m_pTip = std::make_unique<CTipWnd>(kMeasureTipSize);
    m_pTip->Create(m_pView);
  }
  m_bFinished = 0;
  return true;
}

bool VcToolCalcShape::MeasureMove(unsigned flags, const POINT& point, bool closingBand) {
  if (GestureMove(flags, point)) return false;
  // A repeated move at the same pixel is dropped, because erasing and redrawing the same XOR band
  // would only flicker.
  if (!IsShapeInProgress() || m_vertices.empty() || point == m_lastDevice) return false;
  MapPoint p;
  if (!ClientToMap(point, p)) return false;
  // Scrolling follows the raw cursor position; snapping comes afterwards and may move the point.
  AutoScrollToPoint(p);
  if (m_pDoc) m_pDoc->SnapPoint(p, 0, 0);
  m_lastDevice = point;
  CTipWnd::Hide(m_pTip.get());
  // The old band ends at the old m_current, so it has to be erased before m_current is
  // overwritten.
  EraseShapeBand(closingBand);
  m_current = p;
  XorLine(m_anchor, m_current);
  if (closingBand) XorLine(m_first, m_current);
  return true;
}

void VcToolCalcShape::ShowRunningLength() {
  // The cursor point goes into a copy, so showing the value never adds a vertex.
  std::vector<MapPoint> line = m_vertices;
  line.push_back(m_current);
  std::string text;
  MeasureLengthText(line.data(), static_cast<int>(line.size()), text);
  ShowTipText(text.c_str());
}

// Only the cursor point is added and CloseRing is not called, so the right-angled tool's running
// value does not include the corner that its final ring gets.
void VcToolCalcShape::ShowRunningArea() {
  std::vector<MapPoint> ring = m_vertices;
  ring.push_back(m_current);
  std::string text;
  MeasureAreaText(ring.data(), static_cast<int>(ring.size()), text);
  ShowTipText(text.c_str());
}

// When this returns false the measurement goes on and the caller must leave the vertices alone.
// closingBand has to match what is on the screen, since XORing a line that was not drawn would
// leave one behind.
bool VcToolCalcShape::MeasureRightRelease(unsigned flags, const POINT& point, bool closingBand) {
  if (ShapeRightRelease(flags, point)) return false;
  ShapeTooltipRestore();
  m_pTip.reset();
  EraseShapeBand(closingBand);
  return true;
}

// Draws directly instead of waiting for a repaint, so the green shape is already visible when the
// modal result dialog opens. Draw is virtual and m_bFinished must be set before the call.
void VcToolCalcShape::DrawFinishedNow() {
  std::unique_ptr<CDC> dc = GetXorDC();
  if (dc) Draw(dc.get());
}

void VcToolCalcShape::EndMeasurement(const std::vector<MapPoint>& shape) {
  if (m_pView) m_pView->InvalidateMapRect(MeasureBox(shape), kResultMargin);
  ClearShape();
}

// ---- Distance --------------------------------------------------------------------------------------------------

void VcToolCalcDist::OnLButtonDown(unsigned flags, const POINT& point) {
  MapPoint p;
  if (MeasurePress(flags, point, p)) ShapeAppendVertex(p);
}

void VcToolCalcDist::OnMouseMove(unsigned flags, const POINT& point) {
  if (MeasureMove(flags, point, false)) ShowRunningLength();
}

void VcToolCalcDist::OnRButtonUp(unsigned flags, const POINT& point) {
  if (!MeasureRightRelease(flags, point, false)) return;
  // The result dialog runs its own message loop, so the text and the final repaint use a copy that
  // does not depend on m_vertices.
  const std::vector<MapPoint> line = m_vertices;
  if (line.size() < 2) {
    // A single vertex has no length. Its position is saved first because the repaint comes after
    // ClearShape.
    const MapPoint anchor = m_anchor;
    ClearShape();
    RepaintAroundVertex(anchor);
    return;
  }
  m_bFinished = 1;
  DrawFinishedNow();
  std::string text;
  MeasureLengthText(line.data(), static_cast<int>(line.size()), text);
  CCalcDistDlg result(text, m_pView);
  result.DoModal();
  EndMeasurement(line);
}

void VcToolCalcDist::OnBackspace() {
  // The first vertex cannot be taken back this way; a right release drops it.
  if (m_vertices.size() < 2) return;
  ShapeBackspace();
  ShowRunningLength();
}

void VcToolCalcDist::Draw(CDC* dc) {
  DrawPolyline(dc, m_vertices.data(), static_cast<int>(m_vertices.size()), m_bFinished ? kMeasureGreen : kMeasureGrey,
               true);
}

// ---- Area ------------------------------------------------------------------------------------------------------

void VcToolCalcArea::OnLButtonDown(unsigned flags, const POINT& point) {
  MapPoint p;
  if (!MeasurePress(flags, point, p)) return;
  ShapeAppendPolygonVertex(p);
}

void VcToolCalcArea::OnMouseMove(unsigned flags, const POINT& point) {
  // Two vertices and the cursor make the smallest area, a triangle. With one vertex the move still
  // draws its band, but no area is shown.
  const bool closing = m_vertices.size() >= 2;
  if (MeasureMove(flags, point, closing) && closing) ShowRunningArea();
}

// The ring must not be empty; OnRButtonUp calls this only with three or more vertices.
void VcToolCalcArea::CloseRing(std::vector<MapPoint>& ring) const { ring.push_back(ring.front()); }

void VcToolCalcAreaSquare::CloseRing(std::vector<MapPoint>& ring) const {
  // The corner has to be added before the first point is repeated, so that the ring still ends
  // where it began.
  AddRightAngleClosingPoint(ring);
  ring.push_back(ring.front());
}

void VcToolCalcArea::OnRButtonUp(unsigned flags, const POINT& point) {
  const bool closing = m_vertices.size() >= 2;
  if (!MeasureRightRelease(flags, point, closing)) return;
  if (m_vertices.size() < 3) {
    // Both ends are copied before ClearShape, as they are needed to repaint the side between two
    // vertices and their marks.
    const MapPoint anchor = m_anchor, first = m_first;
    const bool two = m_vertices.size() == 2;
    ClearShape();
    if (two) RepaintShapeSegment(first, anchor);
    RepaintAroundVertex(anchor);
    if (two) RepaintAroundVertex(first);
    return;
  }
  // The member list itself is closed, so Draw shows the closed shape and the perimeter counts the
  // last side: three vertices become four points with three sides.
  CloseRing(m_vertices);
  const std::vector<MapPoint> ring = m_vertices;
  m_bFinished = 1;
  DrawFinishedNow();
  std::string area, perimeter;
  MeasureAreaText(ring.data(), static_cast<int>(ring.size()), area);
  MeasureLengthText(ring.data(), static_cast<int>(ring.size()), perimeter);
  CCalcAreaDlg result(area, perimeter, m_pView);
  result.DoModal();
  EndMeasurement(ring);
}

void VcToolCalcArea::OnBackspace() {
  if (m_vertices.size() < 2) return;
  ShapeBackspacePolygon();
  // Going from two vertices to one leaves nothing with an area, so no new value is shown.
  if (m_vertices.size() > 1) ShowRunningArea();
}

void VcToolCalcArea::Draw(CDC* dc) {
  const int n = static_cast<int>(m_vertices.size());
  if (m_bFinished && n >= 3) {
    DrawPolygon(dc, m_vertices.data(), n, kMeasureGreen);
  } else {
    DrawPolyline(dc, m_vertices.data(), n, m_bFinished ? kMeasureGreen : kMeasureGrey, true);
  }
}

// ---- Angle -----------------------------------------------------------------------------------------------------

void VcToolCalcAngle::Activate() {
  // Deactivate and the end of a drag call this too, as a reset. It clears m_bOverlay without
  // repainting, so they look at that flag beforehand.
  m_bWaiting = 1;
  m_bOverlay = 0;
}

void VcToolCalcAngle::Deactivate(int nextToolId) {
  VcTool::Deactivate(nextToolId);
  ShapeTooltipRestore();
  m_bCapture = 0;
  if (m_bOverlay) {
    POINT d;
    if (m_pView && m_pTrack && m_pTrack->MapToDevice(m_vertex, d)) m_pView->InvalidateAroundPoint(d, kAngleRepaintHalf);
  }
  Activate();
}

// Directions grow clockwise on the screen, so the sign is turned round here. A quarter turn
// anticlockwise arrives as -pi/2 and reads "90.0"; a quarter turn clockwise arrives as pi/2,
// becomes -pi/2 and reads "270.0" after a full turn is added. The difference of two atan2 results
// stays within one turn either way, so one addition is enough.
std::string VcToolCalcAngle::AngleText(double angle) {
  // Written from zero, so that no angle reads "-0.0".
  double shown = 0.0 - angle;
  if (shown < 0.0) shown += 2.0 * std::numbers::pi;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", shown * 180.0 / std::numbers::pi);
  return text;
}

// Negating the y difference gives an angle in the device's sense, with y downwards, which
// XorOverlay can use directly. A point due north of the vertex gives -pi/2.
double VcToolCalcAngle::DirectionTo(const MapPoint& p) const {
  return std::atan2(-(p.y - m_vertex.y), p.x - m_vertex.x);
}

// Draws a line through the vertex, turned by m_angle from the horizontal; a second call with the
// same state and view erases it. The ends are computed in pixels and converted back to map points
// for XorLine, so the line reaches 32 pixels each way at any scale. At angle 0 it runs from d.x -
// 32 to d.x + 32.
void VcToolCalcAngle::XorOverlay() {
  POINT d;
  if (!m_pTrack || !m_pTrack->MapToDevice(m_vertex, d)) return;
  // The direction is taken against map y, which runs up; the device's y runs down.
  const double cx = kAngleArm * std::cos(m_angle), cy = kAngleArm * std::sin(m_angle);
  MapPoint a, b;
  const POINT da{d.x - static_cast<int>(std::lround(cx)), d.y - static_cast<int>(std::lround(cy))};
  const POINT db{d.x + static_cast<int>(std::lround(cx)), d.y + static_cast<int>(std::lround(cy))};
  if (!m_pTrack->DeviceToMap(da, a) || !m_pTrack->DeviceToMap(db, b)) return;
  XorLine(a, b);
}

void VcToolCalcAngle::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  // The first press only fixes the vertex and shows a level line. The tip, whose presence marks a
  // drag in the other handlers, is created by the second press.
  if (m_bWaiting) {
    int kind = 0;
    if (!SnapClientPoint(point, m_vertex, kind)) return;
    m_angle = 0.0;
    m_bOverlay = 1;
    XorOverlay();
    return;
  }
  ShapeTooltipOff();
  if (!m_pTip) {
    m_pTip = std::make_unique<CTipWnd>(kMeasureTipSize);
    m_pTip->Create(m_pView);
  }
  MapPoint p;
  if (ClientToMap(point, p)) m_base = DirectionTo(p);
}

void VcToolCalcAngle::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  if (m_bWaiting) {
    // If the snap failed on the press there is no overlay, and the tool goes on waiting for a
    // vertex.
    if (m_bOverlay) m_bWaiting = 0;
    return;
  }
  if (!m_pTip) return;
  m_pTip.reset();
  POINT d;
  // The overlay flag is read before Activate clears it. m_angle is left alone, so GetAngle still
  // returns the last measured value afterwards.
  const bool shown = m_bOverlay && m_pTrack && m_pTrack->MapToDevice(m_vertex, d);
  Activate();
  if (shown && m_pView) m_pView->InvalidateAroundPoint(d, kAngleRepaintHalf);
  ShapeTooltipRestore();
}

void VcToolCalcAngle::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (!m_pTip || point == m_lastDevice) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  m_lastDevice = point;
  CTipWnd::Hide(m_pTip.get());
  // The old line is erased while m_angle still holds its value. If the view has changed, XORing
  // would draw a stray line instead of removing the old one.
  if (m_bOverlay && CheckViewUnchanged()) XorOverlay();
  m_current = p;
  m_angle = DirectionTo(p) - m_base;
  m_bOverlay = 1;
  XorOverlay();
  ShowTipText(AngleText(m_angle).c_str());
}

void VcToolCalcAngle::OnRButtonUp(unsigned flags, const POINT& point) {
  if (flags & MK_SHIFT) {
    VcTool::OnLButtonUp(flags, point);
    ZoomOutAt(point);
    return;
  }
  // While a pan, a zoom or an angle drag is running, the right button must not remove the overlay
  // or start the default action.
  if (m_bPanDrag || m_bZoomDrag || m_pTip) {
    VcTool::OnLButtonUp(flags, point);
    return;
  }
  POINT d;
  if (m_bOverlay && m_pView && m_pTrack && m_pTrack->MapToDevice(m_vertex, d)) {
    m_pView->InvalidateAroundPoint(d, kAngleRepaintHalf);
  }
  m_bOverlay = 0;
  DefaultRightRelease(flags, point);
}

// ---- Radius search ---------------------------------------------------------------------------------------------

void VcToolFindArea::MakeTip() {
  m_pTip = std::make_unique<CTipWnd>(kSearchTipSize);
  m_pTip->Create(m_pView);
}

void VcToolFindArea::Activate() {
  m_resultRings.clear();
  m_bResultOverlay = 0;
  MakeTip();
}

void VcToolFindArea::Deactivate(int nextToolId) {
  VcTool::Deactivate(nextToolId);
  RemoveResults();
}

void VcToolFindArea::RemoveResults() {
  if (m_resultRings.empty()) return;
  std::vector<MapRect> boxes;
  boxes.reserve(m_resultRings.size());
  // The boxes are collected before the rings are dropped, and the rings are dropped before the
  // immediate update, so that Draw does not paint them again.
  for (const auto& ring : m_resultRings) boxes.push_back(MeasureBox(ring));
  m_resultRings.clear();
  m_bResultOverlay = 0;
  if (!m_pView) return;
  m_pView->InvalidateMapRects(boxes, kSearchRepaintMargin);
  m_pView->UpdateViewNow();
}

void VcToolFindArea::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }

void VcToolFindArea::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point) || point == m_lastDevice) return;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  m_lastDevice = point;
  CTipWnd::Hide(m_pTip.get());
  ShowSnapTip(kind);
}

void VcToolFindArea::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  // Ctrl+click adds a further search to the earlier ones.
  if (!(flags & MK_CONTROL)) {
    RemoveResults();
    MakeTip();
  }
  MapPoint centre;
  int kind = 0;
  if (!SnapClientPoint(point, centre, kind)) return;
  m_lastDevice = point;
  if (kind != 0) ShowTipText("snap");
  // In a lat/lon display centre.y is already in degrees; otherwise it is a Mercator y and has to
  // be converted first.
  const double latitude = m_pTrack->IsLatLonDisplay() ? centre.y : MercatorYToLat(centre.y);
  const double limit = m_pTrack->IsLatLonDisplay() ? 90.0 : kMercatorClampLat;
  // The poles themselves are refused in a lat/lon display, so 90.0 fails and 89.9 passes, while
  // the Mercator limit still counts as inside. A NaN fails both comparisons and is refused too.
  const bool inside = m_pTrack->IsLatLonDisplay() ? std::abs(latitude) < limit : std::abs(latitude) <= limit;
  if (!inside) {
    vn::AfxMessageBox("緯度が不正です。"_sj, vn::MB_OK);
    return;
  }
  m_centre = centre;
  if (std::unique_ptr<CDC> dc = GetXorDC()) DrawPointMark(dc.get(), centre, kCentreMagenta);
  // Draw skips the result rings while the dialog is open; the flag is set again once it closes,
  // whatever the answer.
  m_bResultOverlay = 0;

  CFindAreaDlg dlg(m_settings, m_pView);
  std::vector<MapPoint> ring;
  // -1 means that no search ran, whether by Cancel, an invalid radius or a lack of document. 0 is
  // a search without hits, whose circle is still kept and drawn.
  int found = -1;
  // The order matters: the dialog writes the settings on OK, and only then can the radius be
  // converted from them into m_radius.
  if (dlg.DoModal() == vn::IDOK && CFindAreaDlg::RadiusMetres(m_settings.radiusText, m_settings.unit, m_radius) &&
      m_pDoc) {
    found = m_pDoc->SelectWithinRadius(static_cast<int>(flags), centre, m_radius, m_settings.allLayers != 0,
                                       m_settings.hiddenLayers != 0, ring);
  }
  m_bResultOverlay = 1;
  if (m_pView) {
    m_pView->InvalidateAroundPoint(ClientToLogical(point), kSearchMarkerHalf);
  }
  if (found < 0) return;
  m_resultRings.push_back(std::move(ring));
  if (std::unique_ptr<CDC> dc = GetXorDC()) DrawResult(dc.get(), m_resultRings.back());
  if (found == 0) vn::AfxMessageBox("検索範囲にデータはありません。"_sj, vn::MB_OK);
}

void VcToolFindArea::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }

void VcToolFindArea::Draw(CDC* dc) {
  if (!m_bResultOverlay) return;
  for (const auto& ring : m_resultRings) DrawResult(dc, ring);
}

bool VcToolFindArea::ResultEllipseBox(const std::vector<POINT>& ring, RECT& box) {
  // The circle's points run clockwise from north, 120 to the turn.
  constexpr std::size_t kNorth = 0, kEast = 30, kSouth = 60, kWest = 90;
  if (ring.size() <= kWest) return false;
  // With 120 points a quarter turn is 30 entries, so the four extremes are read by index without a
  // scan. The box is filled in even when the result is false.
  box = RECT{ring[kWest].x, ring[kNorth].y, ring[kEast].x, ring[kSouth].y};
  const long width = box.right - box.left, height = box.bottom - box.top;
  // A difference of two pixels is taken as rounding: 200 by 201 is drawn as an ellipse, 200 by 203
  // as a polygon.
  return std::labs(width - height) <= 2;
}

void VcToolFindArea::DrawResult(CDC* dc, const std::vector<MapPoint>& ring) const {
  if (!dc || ring.size() < 3 || !m_pTrack || !m_pTrack->HasTransform()) return;
  std::vector<POINT> d(ring.size());
  for (std::size_t i = 0; i < ring.size(); ++i) m_pTrack->MapToDevice(ring[i], d[i]);
  CGraphicsPlus graphics(dc);
  // The colours come from the current settings and not from the ring, so a later search with new
  // colours also changes how earlier rings are repainted.
  const ARGB fill = ArgbOf(m_settings.fillColour, m_settings.alpha);
  const ARGB outline = ArgbOf(m_settings.outlineColour, 255);
  constexpr double kPenWidth = 0.5;
  RECT box;
  if (ResultEllipseBox(d, box)) {
    const double w = box.right - box.left, h = box.bottom - box.top;
    graphics.FillEllipse(fill, box.left, box.top, w, h);
    graphics.DrawEllipse(outline, kPenWidth, box.left, box.top, w, h);
    return;
  }
  const int count = static_cast<int>(d.size());
  graphics.FillPolygons(d.data(), &count, 1, fill);
  // The outline is drawn as an open line, so the first point is repeated at the end. count was
  // taken before this and the fill is already done.
  if (d.front() != d.back()) d.push_back(d.front());
  graphics.DrawLines(outline, kPenWidth, d.data(), static_cast<int>(d.size()));
}
