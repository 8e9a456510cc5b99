// The right-angle line and polygon tools, the equidistance circle tools and the bearing-and-distance tools.
#include "tools/add/VcToolConstruct.h"

#include <QCursor>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "controls/TipWnd.h"
#include "document/PuxDoc.h"
#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "platform/CLocaleNumber.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "view/track/VcTrack.h"

namespace {

constexpr COLORREF kConstructMarker = RGB(0xFF, 0x00, 0xFF);
constexpr COLORREF kCirclePreviewGrey = RGB(0x80, 0x80, 0x80);
constexpr int kCirclePreviewWidth = 3;
// "追加（等距離円）": the centre tool again after a circle.
constexpr int kAddCircleCommand = 32783;
// Half the square repainted around a centre or start point when its stage is dropped.
constexpr int kCentreRepaintHalf = 12;

// Without a track this is false, and the coordinates are then taken as longitude and latitude
// without conversion.
bool IsConstructMercator(const VcTool& tool) { return tool.GetTrack() && !tool.GetTrack()->IsLatLonDisplay(); }

MapPoint ConstructToLonLat(MapPoint p, bool mercator) {
  if (mercator) MercatorToLonLat(p);
  return p;
}

MapPoint ConstructToMap(MapPoint lonLat, bool mercator) {
  if (mercator) LonLatToMercator(lonLat);
  return lonLat;
}

// A centre or start point must lie where Web Mercator reaches (86 degrees), or short of the poles.
bool IsConstructLatitude(const MapPoint& p, bool mercator) {
  if (mercator) return std::abs(MercatorYToLat(p.y)) <= kMercatorClampLat;
  // Strictly below 90, so a point exactly on a pole is refused, whereas the Mercator test accepts
  // its limit itself.
  return std::abs(p.y) < 90.0;
}

// Snapped onto the snap layers; the snap kind.
int SnapConstructPoint(VcTool& tool, const POINT& client, MapPoint& out) {
  // A negative result means that the position could not be converted to map coordinates. Callers
  // test for it before using the point; without a document the point stays unsnapped and the kind
  // is 0.
  if (!tool.ClientToMap(client, out)) return -1;
  return tool.GetDocument() ? tool.GetDocument()->SnapPoint(out, 0, 0) : 0;
}

// The magenta centre mark, drawn over at once (the tool's overlay draws it in later paints).
void DrawConstructMarkerNow(VcTool& tool, const MapPoint& p) {
  CPuxView* view = tool.GetView();
  if (!view) return;
  view->UpdateViewNow();
  if (std::unique_ptr<CDC> dc = view->GetPreparedClientDC()) tool.DrawPointMark(dc.get(), p, kConstructMarker);
}

void RepaintAroundConstructPoint(VcTool& tool, const MapPoint& p) {
  POINT logical;
  if (tool.GetView() && tool.GetTrack() && tool.GetTrack()->MapToDevice(p, logical)) {
    tool.GetView()->InvalidateAroundPoint(logical, kCentreRepaintHalf);
  }
}

// Puts the mouse cursor on the point; the next stage works from the point whether or not it moves.
void MoveCursorToConstructPoint(VcTool& tool, const MapPoint& p) {
  POINT client;
  if (!tool.GetView() || !tool.MapToClient(p, client)) return;
  QCursor::setPos(tool.GetView()->mapToGlobal(QPoint(client.x, client.y)));
}

// A grey XOR ring in the view's back buffer: drawn twice it is gone.
void XorCircleRing(VcTool& tool, const std::vector<MapPoint>& ring) {
  CPuxView* view = tool.GetView();
  VcTrack* track = tool.GetTrack();
  if (!view || !track || ring.size() < 2) return;
  // Pending paints are carried out first. One that came after the ring was drawn would wipe it,
  // and the XOR meant to erase it would draw it again.
  view->UpdateViewNow();
  std::unique_ptr<CDC> dc = view->GetPreparedClientDC();
  if (!dc) return;
  std::vector<POINT> d(ring.size());
  for (std::size_t i = 0; i < ring.size(); ++i) track->MapToDevice(ring[i], d[i]);
  CPen pen(PS_SOLID, kCirclePreviewWidth, kCirclePreviewGrey);
  CPen* oldPen = dc->SelectObject(&pen);
  // XOR with the grey 0x80 turns a white channel 0xFF into 0x7F, and a second pass turns 0x7F back
  // into 0xFF. Erasing therefore needs the same points, pen and view as drawing.
  const int oldRop = dc->SetROP2(R2_XORPEN);
  dc->Polyline(d.data(), static_cast<int>(d.size()));
  dc->SetROP2(oldRop);
  // The old pen goes back in before the local pen is destroyed, since a pen must not be deleted
  // while a device context holds it.
  dc->SelectObject(oldPen);
}

// The move of the right-angle tools: the cursor snapped, from the third vertex on (without Ctrl) moved to
// its point at a right angle, the band (and the closing band) to it redrawn; the snap tip of the raw cursor.
void SquareToolMoveSteps(VcTool& tool, unsigned flags, const POINT& point, const std::vector<MapPoint>& vertices,
                     bool inProgress, bool closingBand, MapPoint& constrained, POINT& lastDevice) {
  if (tool.GestureMove(flags, point) || point == lastDevice) return;
  MapPoint p;
  if (!tool.ClientToMap(point, p)) return;
  tool.AutoScrollToPoint(p);
  const int kind = tool.GetDocument() ? tool.GetDocument()->SnapPoint(p, 0, 0) : 0;
  // Recorded only once the position has been converted, so a position that failed is tried again
  // at the next move.
  lastDevice = point;
  CTipWnd::Hide(tool.GetTip());
  const std::size_t n = vertices.size();
  const bool drawing = inProgress && n > 0;
  // A right angle needs a finished edge to stand on, so the first two vertices are free. With
  // vertices A and B placed, the cursor is constrained against the edge A-B.
  if (drawing && n >= 2 && !(flags & MK_CONTROL)) {
    p = VcToolSquareArc::ConstrainedPoint(tool, vertices[n - 2], vertices[n - 1], p);
    constrained = p;
  }
  if (drawing) {
    const bool closing = closingBand && n >= 2;
    // The scroll above may have moved the view. The old bands are then no longer where XOR would
    // hit them, and drawing them again would leave stray lines.
    if (tool.CheckViewUnchanged()) {
      tool.XorLine(tool.GetAnchor(), tool.GetCurrent());
      if (closing) tool.XorLine(tool.GetFirst(), tool.GetCurrent());
    }
    // Set only after the erasing, which needs the old end of the bands.
    tool.SetCurrent(p);
    tool.XorLine(tool.GetAnchor(), p);
    if (closing) tool.XorLine(tool.GetFirst(), p);
  } else {
    tool.SetCurrent(p);
  }
  tool.ShowSnapTip(kind);
}

}  // namespace

// ---- Right-angle line -------------------------------------------------------------------------------------------

MapPoint VcToolSquareArc::ConstrainedPoint(const VcTool& tool, const MapPoint& a, const MapPoint& b,
                                           const MapPoint& c) {
  // The start of the edge goes in through p and the result comes back in it; p is a copy, so the
  // stored vertices are not touched.
  MapPoint p = a;
  tool.RightAnglePoint(p, b, b, c);
  return p;
}

bool VcToolSquareArc::SquareVertexAt(VcTool& tool, const std::vector<MapPoint>& vertices, unsigned flags,
                                     const POINT& point, MapPoint& out) {
  // Works from the click itself and not from the point kept by the last move, so it does not
  // depend on a move having come first. It fails only when the position cannot be converted.
  if (SnapConstructPoint(tool, point, out) < 0) return false;
  const std::size_t n = vertices.size();
  // The press gives the same point at a right angle as the move that led to it.
  if (n >= 2 && !(flags & MK_CONTROL)) out = ConstrainedPoint(tool, vertices[n - 2], vertices[n - 1], out);
  return true;
}

void VcToolSquareArc::Activate() { ShapeActivate(); }

void VcToolSquareArc::Deactivate(int) { ShapeDeactivate(); }

void VcToolSquareArc::OnLButtonDown(unsigned flags, const POINT& point) {
  if (ShapeGesturePress(flags, point)) return;
  MapPoint p;
  if (!SquareVertexAt(*this, m_vertices, flags, point, p)) return;
  if (m_vertices.empty()) ShapeTooltipOff();
  ShapeAppendVertex(p);
}

void VcToolSquareArc::OnLButtonUp(unsigned flags, const POINT& point) { ShapeRelease(flags, point); }

void VcToolSquareArc::OnMouseMove(unsigned flags, const POINT& point) {
  // The shared steps are a free function, so the tool's own state is passed by reference: the
  // constrained point and the last device position are written back here.
  SquareToolMoveSteps(*this, flags, point, m_vertices, IsShapeInProgress(), false, m_constrained, m_lastDevice);
}

void VcToolSquareArc::OnRButtonUp(unsigned flags, const POINT& point) {
  if (ShapeRightRelease(flags, point)) return;
  ShapeTooltipRestore();
  EraseShapeBand(false);
  // Copied because ClearShape empties the vertices before the document gets the line. A paint
  // during AddLine therefore no longer draws it through this tool.
  const std::vector<MapPoint> line = m_vertices;
  const MapPoint anchor = m_anchor;
  ClearShape();
  if (line.size() >= 2) {
    if (m_pDoc) m_pDoc->AddLine(line);
    RepaintShapeBox(line);
  } else {
    RepaintAroundVertex(anchor);
  }
}

void VcToolSquareArc::OnBackspace() { ShapeBackspace(); }

void VcToolSquareArc::Draw(CDC* dc) { DrawShape(dc); }

// ---- Right-angle polygon ----------------------------------------------------------------------------------------

void VcToolSquarePol::Activate() { ShapeActivate(); }

void VcToolSquarePol::Deactivate(int) { ShapeDeactivate(); }

void VcToolSquarePol::OnLButtonDown(unsigned flags, const POINT& point) {
  if (ShapeGesturePress(flags, point)) return;
  MapPoint p;
  if (!VcToolSquareArc::SquareVertexAt(*this, m_vertices, flags, point, p)) return;
  if (m_vertices.empty()) {
    ShapeTooltipOff();
    m_bCornersConstrained = 1;
  } else if (m_vertices.size() >= 2 && (flags & MK_CONTROL)) {
    m_bCornersConstrained = 0;
  }
  ShapeAppendPolygonVertex(p);
}

void VcToolSquarePol::OnLButtonUp(unsigned flags, const POINT& point) { ShapeRelease(flags, point); }

void VcToolSquarePol::OnMouseMove(unsigned flags, const POINT& point) {
  SquareToolMoveSteps(*this, flags, point, m_vertices, IsShapeInProgress(), true, m_constrained, m_lastDevice);
}

void VcToolSquarePol::OnRButtonUp(unsigned flags, const POINT& point) {
  if (ShapeRightRelease(flags, point)) return;
  ShapeTooltipRestore();
  const bool closing = m_vertices.size() >= 2;
  // Replaces the bands to the cursor by the edge from the last vertex to the first. It is left out
  // for two vertices, where it would XOR away their only segment.
  if (EraseShapeBand(closing) && m_vertices.size() >= 3) XorLine(m_first, m_anchor);
  std::vector<MapPoint> ring = m_vertices;
  const MapPoint anchor = m_anchor, first = m_first;
  ClearShape();
  if (ring.size() >= 3) {
    if (m_bCornersConstrained) {
      // Covers the ring as it stands on the screen, before the next call can change it. The
      // repaint after AddPolygon covers the ring as it was handed over.
      RepaintShapeBox(ring);
      AddRightAngleClosingPoint(ring);
    }
    // The first point is repeated last of all, because the closing point above is worked out on
    // the open ring.
    ring.push_back(ring.front());
    if (m_pDoc) m_pDoc->AddPolygon(ring);
    RepaintShapeBox(ring);
    return;
  }
  if (ring.size() == 2) {
    RepaintShapeSegment(first, anchor);
  } else {
    RepaintAroundVertex(anchor);
  }
}

void VcToolSquarePol::OnBackspace() { ShapeBackspacePolygon(); }

void VcToolSquarePol::Draw(CDC* dc) { DrawShape(dc); }

// ---- Equidistance circle: the centre ----------------------------------------------------------------------------

void VcToolCircle::CircleMove(VcTool& tool, unsigned flags, const POINT& point, POINT& lastDevice) {
  // Only the snap tip follows the cursor at this stage. The function takes the tool and its last
  // position as arguments because the bearing-and-distance tool uses it too.
  if (tool.GestureMove(flags, point) || point == lastDevice) return;
  MapPoint p;
  const int kind = SnapConstructPoint(tool, point, p);
  if (kind < 0) return;
  lastDevice = point;
  CTipWnd::Hide(tool.GetTip());
  tool.ShowSnapTip(kind);
}

// Also serves for the point that sets the radius and for the bearing-and-distance tools. An
// impossible latitude brings up a message, a position that cannot be converted fails silently, and
// on failure out must not be used.
bool VcToolCircle::TakeCentre(VcTool& tool, const POINT& point, bool mercator, MapPoint& out) {
  if (SnapConstructPoint(tool, point, out) < 0) return false;
  if (IsConstructLatitude(out, mercator)) return true;
  vn::AfxMessageBox("緯度が不正です。"_sj, vn::MB_OK);
  return false;
}

void VcToolCircle::Activate() {
  ActivateSnapTip();
  // Kept for the release and for Draw, which convert the centre in opposite directions and must
  // agree on the coordinate system.
  m_bMercator = IsConstructMercator(*this) ? 1 : 0;
}

void VcToolCircle::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }

void VcToolCircle::OnMouseMove(unsigned flags, const POINT& point) { CircleMove(*this, flags, point, m_lastDevice); }

void VcToolCircle::OnLButtonUp(unsigned flags, const POINT& point) {
  // A release that ends a pan or zoom is not a click and sets no centre.
  if (GestureRelease(flags, point)) return;
  const bool mercator = m_bMercator != 0;
  MapPoint centre;
  if (!TakeCentre(*this, point, mercator, centre)) return;
  // The parameters hold longitude and latitude whatever the map shows, so each later use on the
  // map goes through ConstructToMap.
  m_params.centre = ConstructToLonLat(centre, mercator);
  // Set before the dialog opens, so that paints behind it go on showing the mark.
  m_bCentreMarker = 1;
  DrawConstructMarkerNow(*this, centre);
  CAddCircleDlg dlg(m_params, m_pView);
  // Draw reads the centre from m_params at each paint, so a full repaint removes the old mark and
  // shows the new one while the dialog is still open.
  dlg.SetCentreChangedHandler([this] {
    if (!m_pView) return;
    m_pView->InvalidateView();
    m_pView->UpdateViewNow();
  });
  const bool ok = dlg.DoModal() == vn::IDOK;
  // Cleared before the view is invalidated, so the paint that follows leaves the mark out, whether
  // the dialog was confirmed or cancelled.
  m_bCentreMarker = 0;
  if (m_pView) m_pView->InvalidateView();
  if (!ok) return;
  // Converted afresh from the parameters, because the dialog can have changed the centre since the
  // click.
  const MapPoint c = ConstructToMap(m_params.centre, mercator);
  if (m_params.radiusMode == 1) {
    double metres = vn::StrtodC(m_params.radiusText.c_str());
    // With unit 1, a text of "2.5" gives 2500 metres; otherwise the number is taken as metres.
    if (m_params.unit == 1) metres *= 1000.0;
    if (m_pDoc) m_pDoc->AddCircle(c, metres, m_params.pointCount);
    return;
  }
  MoveCursorToConstructPoint(*this, c);
  // The cast gives null when that slot holds no radius tool, and the second stage is then not
  // started.
  auto* radius = m_pTrack ? dynamic_cast<VcToolCircle2*>(m_pTrack->GetToolAt(TOOL_CIRCLE_RADIUS)) : nullptr;
  if (!radius) return;
  // Must come before the tool is selected: its Activate sets no centre, while its Draw marks
  // m_centre at every paint.
  radius->Begin(m_params);
  if (m_pView) m_pView->SelectCircleTool();
}

void VcToolCircle::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }

void VcToolCircle::Draw(CDC* dc) {
  if (m_bCentreMarker) DrawPointMark(dc, ConstructToMap(m_params.centre, m_bMercator != 0), kConstructMarker);
}

// ---- Equidistance circle: the radius on the map -----------------------------------------------------------------

void VcToolCircle2::Begin(const CircleParams& params) {
  m_bMercator = IsConstructMercator(*this) ? 1 : 0;
  m_params = params;
  m_centre = ConstructToMap(params.centre, m_bMercator != 0);
  // Anchor and current both start on the centre, so the radius is zero until the cursor moves.
  m_anchor = m_centre;
  m_current = m_centre;
  // Forgotten, not erased: a ring left from an earlier stage must not be XORed into the new one.
  m_preview.clear();
  ShapeTooltipOff();
  m_bLatLon = m_pTrack && m_pTrack->IsLatLonDisplay() ? 1 : 0;
}

void VcToolCircle2::Activate() { ActivateSnapTip(); }

void VcToolCircle2::Deactivate(int nextToolId) {
  VcTool::Deactivate(nextToolId);
  // A tool chosen in the middle of the stage takes neither the ring nor the tooltip's state with it.
  if (!m_preview.empty()) {
    // A circle completed by a click, or dropped by a right click, has already emptied the preview,
    // so this runs only when the stage is broken off with a ring on the screen.
    ErasePreview();
    RepaintAroundConstructPoint(*this, m_centre);
  }
  ShapeTooltipRestore();
}

void VcToolCircle2::DrawPreview() {
  m_preview.clear();
  if (!m_pDoc) return;
  const MapPoint ends[2] = {m_centre, m_current};
  // The radius is the ground length of the two-point line from the centre to the cursor, the same
  // measure the final click uses.
  const double metres = PolylineLengthMetres(ends, 2);
  std::vector<MapPoint> ring;
  // The preview has at most kPreviewSegments points, but a circle asked for with fewer is
  // previewed with its own number. When no points can be made, m_preview stays empty and there is
  // nothing to erase later.
  if (m_pDoc->MakeCirclePoints(m_centre, metres, std::min(kPreviewSegments, m_params.pointCount), ring) == 0) return;
  m_preview = std::move(ring);
  XorCircleRing(*this, m_preview);
  // The view the ring was drawn in, for the erasing.
  CheckViewUnchanged();
}

void VcToolCircle2::ErasePreview() {
  // A view that moved has taken the ring with its repaint.
  if (!m_preview.empty() && CheckViewUnchanged()) XorCircleRing(*this, m_preview);
  // Emptied even where nothing was XORed, so the same ring is not erased twice.
  m_preview.clear();
}

void VcToolCircle2::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }

void VcToolCircle2::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point) || point == m_lastDevice) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  AutoScrollToPoint(p);
  const int kind = m_pDoc ? m_pDoc->SnapPoint(p, 0, 0) : 0;
  m_lastDevice = point;
  CTipWnd::Hide(m_pTip.get());
  // Has to precede DrawPreview, which clears m_preview and with it the only record of the ring on
  // the screen.
  ErasePreview();
  m_current = p;
  DrawPreview();
  ShowSnapTip(kind);
}

void VcToolCircle2::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  MapPoint p;
  // The point on the rim passes the same snapping and latitude check as the centre. If it is
  // refused, the ring stays and the stage goes on.
  if (!VcToolCircle::TakeCentre(*this, point, m_bMercator != 0, p)) return;
  ErasePreview();
  const MapPoint ends[2] = {m_centre, p};
  // Measured to the clicked point and not to the last cursor position, and with the full number of
  // points asked for, not the preview's limit.
  if (m_pDoc) m_pDoc->AddCircle(m_centre, PolylineLengthMetres(ends, 2), m_params.pointCount);
  RepaintAroundConstructPoint(*this, m_centre);
  ShapeTooltipRestore();
  // Comes last: by now the ring is erased and the tooltip restored, so leaving this tool finds
  // nothing more to undo.
  if (m_pView) m_pView->OnToolCommand(kAddCircleCommand);
}

void VcToolCircle2::OnRButtonUp(unsigned flags, const POINT& point) {
  if (GestureRightRelease(flags, point)) return;
  ErasePreview();
  // Draw shows the centre mark without a condition, so its square is repainted here to clear it
  // away as the stage ends.
  RepaintAroundConstructPoint(*this, m_centre);
  ShapeTooltipRestore();
  if (m_pView) {
    // The view is asked first; the track is switched directly only where there is no view.
    m_pView->SelectBrowseTool();
  } else if (m_pTrack) {
    m_pTrack->SetTool(VcTrack::kBrowseTool);
  }
}

// Needs no flag, unlike the first stage: the centre is fixed by Begin and is marked for as long as
// this tool draws.
void VcToolCircle2::Draw(CDC* dc) { DrawPointMark(dc, m_centre, kConstructMarker); }

// ---- Bearing and distance ---------------------------------------------------------------------------------------

void VcToolDistArc::Activate() {
  ActivateSnapTip();
  m_bMercator = IsConstructMercator(*this) ? 1 : 0;
}

void VcToolDistArc::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }

void VcToolDistArc::OnMouseMove(unsigned flags, const POINT& point) {
  VcToolCircle::CircleMove(*this, flags, point, m_lastDevice);
}

void VcToolDistArc::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  const bool mercator = m_bMercator != 0;
  MapPoint start;
  if (!VcToolCircle::TakeCentre(*this, point, mercator, start)) return;
  // Stored as longitude and latitude; Draw converts it back with the same m_bMercator.
  m_params.start = ConstructToLonLat(start, mercator);
  m_bStartMarker = 1;
  DrawConstructMarkerNow(*this, start);
  CAddDistDlg dlg(m_params, m_pView);
  const bool ok = dlg.DoModal() == vn::IDOK;
  // Cleared before the invalidation, so that the next paint drops the mark even after a cancel.
  m_bStartMarker = 0;
  if (m_pView) m_pView->InvalidateView();
  if (!ok) return;
  if (m_params.option == 1) {
    m_bearing = vn::StrtodC(m_params.bearingText.c_str());
    m_distance = vn::StrtodC(m_params.distanceText.c_str());
    return;
  }
  MoveCursorToConstructPoint(*this, start);
  if (auto* second = m_pTrack ? dynamic_cast<VcToolDistArc2*>(m_pTrack->GetToolAt(TOOL_DIST_ARC2)) : nullptr) {
    second->Begin(m_params);
  }
}

void VcToolDistArc::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }

void VcToolDistArc::Draw(CDC* dc) {
  if (m_bStartMarker) DrawPointMark(dc, ConstructToMap(m_params.start, m_bMercator != 0), kConstructMarker);
}

void VcToolDistArc2::Begin(const DistArcParams& params) {
  m_bMercator = IsConstructMercator(*this) ? 1 : 0;
  m_params = params;
  m_start = ConstructToMap(params.start, m_bMercator != 0);
  m_anchor = m_start;
  m_current = m_start;
  // No band has been drawn yet. Without this the first move would XOR a line that is not there and
  // so leave it on the screen.
  m_bBandShown = 0;
  ShapeTooltipOff();
}

void VcToolDistArc2::Activate() { ActivateSnapTip(); }

void VcToolDistArc2::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }

void VcToolDistArc2::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point) || point == m_lastDevice) return;
  MapPoint p;
  const int kind = SnapConstructPoint(*this, point, p);
  if (kind < 0) return;
  m_lastDevice = point;
  CTipWnd::Hide(m_pTip.get());
  // The old band is erased with its old end, before m_current is replaced, and only if the view it
  // was drawn in still stands.
  if (m_bBandShown && CheckViewUnchanged()) XorLine(m_start, m_current);
  m_current = p;
  XorLine(m_start, m_current);
  // Called for its effect: it notes the view the band was drawn in, for the check before the next
  // erasing.
  CheckViewUnchanged();
  m_bBandShown = 1;
  ShowSnapTip(kind);
}

void VcToolDistArc2::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  MapPoint p;
  if (!VcToolCircle::TakeCentre(*this, point, m_bMercator != 0, p)) return;
  ShapeTooltipRestore();
}

void VcToolDistArc2::OnRButtonUp(unsigned flags, const POINT& point) {
  if (GestureRightRelease(flags, point)) return;
  // Erases the band only where it is shown and the view has not moved; in any other case XOR would
  // draw a new line.
  if (m_bBandShown && CheckViewUnchanged()) XorLine(m_start, m_current);
  m_bBandShown = 0;
  RepaintAroundConstructPoint(*this, m_start);
  ShapeTooltipRestore();
  if (m_pView) {
    m_pView->SelectBrowseTool();
  } else if (m_pTrack) {
    m_pTrack->SetTool(VcTrack::kBrowseTool);
  }
}

void VcToolDistArc2::Draw(CDC* dc) { DrawPointMark(dc, m_start, kConstructMarker); }
