// Moving, scaling and rotating the selection of the edit layer with a preview while the mouse drags.
#include "tools/edit/VcToolObject.h"

#include <QCursor>
#include <QPoint>

#include <cmath>

#include "controls/TipWnd.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "view/AppSettings.h"
#include "view/track/EditCommandMode.h"
#include "view/track/VcTrack.h"

namespace {

// The commands that put the select tool back into the mode the edit started from.
constexpr int kCommandMoveOrCopy = 32787;
constexpr int kCommandMove = 32788;
constexpr int kCommandCopy = 32789;
constexpr int kCommandScale = 32791;
constexpr int kCommandRotate = 32792;

constexpr COLORREF kObjectMagenta = RGB(0xFF, 0x00, 0xFF);
// The origin marker reaches 12 pixels from its point.
constexpr int kOriginMarkerReach = 13;

// The magenta cross-hair of an origin or pivot: 1-pixel lines of +-11 pixels and a 2-pixel circle.
void DrawObjectOriginMarker(CDC* dc, const POINT& d) {
  // The marker is drawn both during paints and straight onto the view; without a drawing context
  // there is nothing to do.
  if (!dc) return;
  CPen thin(PS_SOLID, 1, kObjectMagenta);
  CPen thick(PS_SOLID, 2, kObjectMagenta);
  // The context may come from GetXorDC. Copy mode paints the marker in plain magenta, so drawing
  // it twice does not remove it; it goes only when the area around it is repainted.
  const int oldRop = dc->SetROP2(R2_COPYPEN);
  CBrush* oldBrush = dc->SelectObject(CBrush::Stock(NULL_BRUSH));
  CPen* oldPen = dc->SelectObject(&thin);
  // LineTo leaves out its end point, so the ends are one past the last pixel: from -11 to +12
  // paints 11 pixels on each side of the centre.
  dc->MoveTo(d.x, d.y - 11);
  dc->LineTo(d.x, d.y + 12);
  dc->MoveTo(d.x - 11, d.y);
  dc->LineTo(d.x + 12, d.y);
  dc->SelectObject(&thick);
  dc->Ellipse(d.x - 6, d.y - 6, d.x + 7, d.y + 7);
  // The old pen and brush go back before the two local pens are destroyed at the end of the
  // function.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  dc->SetROP2(oldRop);
}

// Radians, with y negated so that the angle follows the screen, where y grows downwards: from
// (0,0) to (10,10) gives -45 degrees. Two equal points give zero.
double ScreenAngle(const MapPoint& from, const MapPoint& to) { return std::atan2(-(to.y - from.y), to.x - from.x); }

// The callers send the command as their last step, once their own state is settled, because it may
// make another tool current.
void SendViewCommand(CPuxView* view, int command) {
  if (view) view->OnToolCommand(command);
}

}  // namespace

// ---- Scale and rotate ------------------------------------------------------------------------------------

double VcToolRotZoom::AngleTo(const MapPoint& p) const { return ScreenAngle(m_origin, p); }

// In map units and never negative; zero means the point lies on the origin, which the scale tool
// has to refuse.
double VcToolRotZoom::DistanceTo(const MapPoint& p) const { return std::hypot(p.x - m_origin.x, p.y - m_origin.y); }

// SetOrigin must have been called before this. The selection's shape is fetched once here and
// serves the drags that follow, until an applied edit fetches it again.
void VcToolRotZoom::Activate() {
  PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  MapPoint near;
  if (edit && edit->IsNearSelected(m_origin, near)) m_origin = near;
  m_bReference = false;
  m_bShown = false;
  m_preview.Fetch(m_pDoc);
  m_bShowOrigin = true;
  POINT d;
  // The marker is painted directly so that it shows at once; from here on Draw repeats it at each
  // repaint while m_bShowOrigin is set.
  if (std::unique_ptr<CDC> dc = GetXorDC(); dc && m_pTrack->MapToDevice(m_origin, d)) DrawObjectOriginMarker(dc.get(), d);
}

void VcToolRotZoom::Deactivate(int nextToolId) {
  // Cleared before the area is invalidated, so that the repaint leaves the marker out.
  m_bShowOrigin = false;
  m_bReference = false;
  m_bShown = false;
  POINT d;
  if (m_pView && m_pTrack && m_pTrack->MapToDevice(m_origin, d)) m_pView->InvalidateAroundPoint(d, kOriginMarkerReach);
  VcTool::Deactivate(nextToolId);
}

void VcToolRotZoom::Draw(CDC* dc) {
  POINT d;
  if (m_bShowOrigin && m_pTrack && m_pTrack->MapToDevice(m_origin, d)) DrawObjectOriginMarker(dc, d);
}

// Drawing the same pattern a second time removes it. This works only while the origin and
// m_shownTransform are the ones it was drawn with.
void VcToolRotZoom::XorPreview() {
  if (m_pView && m_pTrack) m_preview.XorAbout(*m_pView, *m_pTrack, m_origin, m_shownTransform);
}

void VcToolRotZoom::ErasePreview() {
  // Pending paints first, or one would later land on the pattern.
  if (m_pView) m_pView->UpdateViewNow();
  // A view that moved was repainted without the preview; the check also notes the view the next one is on.
  const bool same = CheckViewUnchanged();
  // CheckViewUnchanged has run above even when no preview is shown, because it also records the
  // view for the next one.
  if (m_bShown && same) XorPreview();
  m_bShown = false;
}

void VcToolRotZoom::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  // Only a snapped position replaces m_current; with kind 0 the point left by the press handling
  // stays.
  if (kind) m_current = p;
  // Angle and distance are both taken from the same press point, and before AcceptReference, which
  // tests the distance.
  m_refAngle = AngleTo(m_current);
  m_refDistance = DistanceTo(m_current);
  m_bShown = false;
  // After a refusal this stays false, so the moves and the release of the same press change
  // nothing.
  m_bReference = AcceptReference();
}

void VcToolRotZoom::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (!m_bCapture || !m_bReference || point == m_lastDevice) return;
  m_lastDevice = point;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  // The old preview goes before TransformFor overwrites m_shownTransform, or it could no longer be
  // erased with its own pattern.
  ErasePreview();
  m_current = p;
  // Without a usable transform the preview stays off: ErasePreview has already cleared m_bShown.
  if (TransformFor(m_current, m_shownTransform)) {
    XorPreview();
    m_bShown = true;
  }
}

void VcToolRotZoom::OnLButtonUp(unsigned flags, const POINT& point) {
  if (m_bPanDrag || m_bZoomDrag) {
    // The map moves under the marker; the repaint after the drag shows it again.
    m_bShowOrigin = false;
    GestureRelease(flags, point);
    m_bShowOrigin = true;
    return;
  }
  VcTool::OnLButtonUp(flags, point);
  if (!m_bReference) return;
  m_bReference = false;
  // Erased while the selection still has the shape the preview was fetched from. A refused change
  // then leaves no pattern behind either.
  ErasePreview();
  if (!Apply(m_current)) return;
  // Any setting other than 1 ends the tool's turn and starts the command again from the selection.
  // With 1 the tool stays current with the same origin.
  if (GetAppSettings().continuousExec != 1) {
    SendViewCommand(m_pView, RestartCommand());
    return;
  }
  // The edit has changed the selection, so the next drag needs its new shape.
  m_preview.Fetch(m_pDoc);
}

void VcToolRotZoom::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }

// A press 50 units from the origin dragged to 100 gives 2, and to 25 gives 0.5. A reference
// distance of zero divides by zero, so callers test the result with isfinite.
double VcToolZoomObj::FactorFor(const MapPoint& current) const { return DistanceTo(current) / ReferenceDistance(); }

bool VcToolZoomObj::AcceptReference() {
  if (ReferenceDistance() > 0.0) return true;
  ShowRefusal();
  return false;
}

void VcToolZoomObj::ShowRefusal() {
  ActivateSnapTip();
  // The text tells the user that scaling cannot start from the same position as the origin.
  ShowTipText("原点と同じ位置からは拡大・縮小できません。"_sj);
}

bool VcToolZoomObj::TransformFor(const MapPoint& current, PreviewTransform& out) const {
  const double f = FactorFor(current);
  // The output is left untouched on failure.
  if (!std::isfinite(f)) return false;
  // The same factor on both axes keeps the proportions.
  out = PreviewTransform::Scale(f, f);
  return true;
}

bool VcToolZoomObj::Apply(const MapPoint& current) {
  const double f = FactorFor(current);
  // A factor that is not a number would leave every vertex nowhere.
  if (!(ReferenceDistance() > 0.0) || !std::isfinite(f)) {
    ShowRefusal();
    return false;
  }
  if (m_pDoc) m_pDoc->ScaleSelection(GetOrigin(), f, f);
  return true;
}

int VcToolZoomObj::RestartCommand() const { return kCommandScale; }

bool VcToolRotObj::TransformFor(const MapPoint& current, PreviewTransform& out) const {
  // The difference is not brought into one turn, which cosine and sine do not mind: from 170 to
  // -170 degrees gives -340, drawn the same as +20.
  const double angle = AngleTo(current) - ReferenceAngle();
  out = PreviewTransform::Rotate(std::cos(angle), std::sin(angle));
  return true;
}

bool VcToolRotObj::Apply(const MapPoint& current) {
  // The same difference and origin as in TransformFor, so the result matches the preview. A
  // rotation is never refused.
  if (m_pDoc) m_pDoc->RotateSelection(GetOrigin(), AngleTo(current) - ReferenceAngle());
  return true;
}

int VcToolRotObj::RestartCommand() const { return kCommandRotate; }

// ---- Move ------------------------------------------------------------------------------------------------

void VcToolMoveObj::Activate() {
  m_bShown = false;
  m_dx = m_dy = 0.0;
  if (!m_pView) return;
  // The button is already down when this tool becomes current, so no press arrives and the start
  // is read from the cursor instead.
  const QPoint cursor = m_pView->mapFromGlobal(QCursor::pos());
  POINT device{cursor.x(), cursor.y()};
  MapPoint start;
  if (!ClientToMap(device, start)) return;
  PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  MapPoint near;
  if (edit && edit->IsNearSelected(start, near)) {
    start = near;
    // The device point follows the snapped start, so the base class begins its drag on the feature
    // too.
    MapToClient(start, device);
  }
  // The base version is named explicitly because this class's own press handler does nothing.
  VcTool::OnLButtonDown(0, device);
  // The drag counts from the feature's own position, not from the pixel it lies on.
  m_start = start;
  m_anchor = start;
  m_current = start;
  m_preview.Fetch(m_pDoc);
  ActivateSnapTip();
}

void VcToolMoveObj::OnLButtonDown(unsigned, const POINT&) {}

// The kind of selection chooses the drawing method. RemovePreview has to take the same branch with
// the same offsets to undo it.
void VcToolMoveObj::ShowPreview() {
  if (!m_pView || !m_pTrack) return;
  if (m_preview.IsAnnotation()) {
    m_preview.DrawAnnotations(*m_pView, *m_pTrack, m_dx, m_dy, 0.0, true);
  } else if (m_preview.UsesSymbols()) {
    m_preview.DrawOutlines(*m_pView, m_dx, m_dy, 0.0);
  } else {
    m_preview.XorAtOffset(*m_pView, *m_pTrack, m_dx, m_dy);
  }
}

void VcToolMoveObj::RemovePreview() {
  // Pending paints first, or one would later land on the pattern.
  if (m_pView) m_pView->UpdateViewNow();
  // A view that moved was repainted without the preview; the check also notes the view the next one is on.
  const bool same = CheckViewUnchanged();
  // If the view has moved, the repaint has already dropped the preview, and removing it again
  // would draw a stray pattern.
  if (!m_bShown || !same || !m_pView || !m_pTrack) {
    m_bShown = false;
    return;
  }
  m_bShown = false;
  if (m_preview.IsAnnotation()) {
    m_preview.RemoveAnnotations(*m_pView, *m_pTrack, m_dx, m_dy, 0.0, true);
  } else if (m_preview.UsesSymbols()) {
    m_preview.RemoveOutlines(*m_pView, m_dx, m_dy, 0.0);
  } else {
    m_preview.XorAtOffset(*m_pView, *m_pTrack, m_dx, m_dy);
  }
}

void VcToolMoveObj::OnMouseMove(unsigned flags, const POINT& point) {
  VcTool::OnMouseMove(flags, point);
  if (!m_bCapture || point == m_lastDevice) return;
  m_lastDevice = point;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  CTipWnd::Hide(m_pTip.get());
  // Must come before m_dx and m_dy change, since they say where the shown preview lies.
  RemovePreview();
  m_current = p;
  // The offset is counted from the start, not from the previous move, so nothing adds up: from
  // (100,50) to (130,40) gives (30,-10).
  m_dx = m_current.x - m_start.x;
  m_dy = m_current.y - m_start.y;
  ShowPreview();
  m_bShown = true;
  ShowSnapTip(kind);
}

void VcToolMoveObj::OnLButtonUp(unsigned flags, const POINT& point) {
  VcTool::OnLButtonUp(flags, point);
  m_pTip.reset();
  // A refused edit repaints nothing, so the preview goes first.
  RemovePreview();
  // The offset comes from m_current, which holds the snapped position the preview was drawn at,
  // rather than from the raw release pixel.
  const double dx = m_current.x - m_start.x, dy = m_current.y - m_start.y;
  const int mode = m_pView ? m_pView->GetCommandMode() : CM_NONE;
  int command = kCommandMoveOrCopy;
  // Ctrl at the release decides only in the combined mode; the copy and move modes below override
  // it. Each mode also restarts its own command.
  bool copy = (flags & MK_CONTROL) != 0;
  if (mode == CM_COPY) {
    copy = true;
    command = kCommandCopy;
  } else if (mode == CM_MOVE) {
    copy = false;
    command = kCommandMove;
  }
  if (m_pDoc) {
    if (copy) {
      m_pDoc->CopySelection(dx, dy);
    } else {
      m_pDoc->MoveSelection(dx, dy);
    }
  }
  SendViewCommand(m_pView, command);
}

// ---- Move by coordinate ----------------------------------------------------------------------------------

void VcToolMoveCoord::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }

void VcToolMoveCoord::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolMoveCoord::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  MapPoint p;
  // Nothing is picked while the edit layer is missing or not drawn, or when the pixel has no map
  // position.
  if (!edit || !edit->IsVisible() || !ClientToMap(point, p)) return;
  int node = 0, line = 0, item = 0;
  if (!edit->PickFeature(p, node, line, item)) return;
  POINT d;
  std::unique_ptr<CDC> dc = GetXorDC();
  if (dc && m_pTrack->MapToDevice(p, d)) DrawObjectOriginMarker(dc.get(), d);
}

void VcToolMoveCoord::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }

void VcToolMoveCoord::Draw(CDC* dc) {
  for (const MapPoint& p : m_points) {
    POINT d;
    if (m_pTrack && m_pTrack->MapToDevice(p, d)) DrawObjectOriginMarker(dc, d);
  }
}

// ---- Turning about a pivot -------------------------------------------------------------------------------

void VcToolPivotBase::OnLButtonDown(unsigned flags, const POINT& point) {
  // Space and Shift pan and zoom here as in every other tool.
  if (GesturePress(flags, point)) return;
  m_pivot = m_anchor;
  PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  MapPoint near;
  if (edit && edit->IsNearSelected(m_anchor, near)) m_pivot = near;
  // With no selected feature near, pivot and press coincide and this is zero, so the turn equals
  // the direction to the cursor itself.
  m_refAngle = ScreenAngle(m_pivot, m_anchor);
  m_angle = 0.0;
  m_bShown = false;
  m_preview.Fetch(m_pDoc);
  // Besides showing the marker, this flag tells the moves and the release that a turn is under
  // way.
  m_bShowPivot = true;
  POINT d;
  if (std::unique_ptr<CDC> dc = GetXorDC(); dc && m_pTrack->MapToDevice(m_pivot, d)) DrawObjectOriginMarker(dc.get(), d);
}

void VcToolPivotBase::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (!m_bCapture || !m_bShowPivot || point == m_lastDevice) return;
  m_lastDevice = point;
  MapPoint p;
  int kind = 0;
  if (!SnapClientPoint(point, p, kind)) return;
  // Called before the test of m_bShown, because the check also records the view the next preview
  // is drawn on.
  const bool same = CheckViewUnchanged();
  // Removal needs the angle the preview was drawn with, so it comes before m_angle is replaced.
  if (m_bShown && same) RemoveTurned(m_angle);
  m_current = p;
  m_angle = ScreenAngle(m_pivot, m_current) - m_refAngle;
  ShowTurned(m_angle);
  m_bShown = true;
}

void VcToolPivotBase::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  if (!m_bShowPivot) return;
  // Cleared first, so that the repaint asked for below leaves the marker out.
  m_bShowPivot = false;
  const bool same = CheckViewUnchanged();
  if (m_bShown && same) RemoveTurned(m_angle);
  m_bShown = false;
  POINT d;
  if (m_pView && m_pTrack->MapToDevice(m_pivot, d)) m_pView->InvalidateAroundPoint(d, kOriginMarkerReach);
  if (m_pDoc) m_pDoc->RotateSelection(m_pivot, ScreenAngle(m_pivot, m_current) - m_refAngle);
  SendViewCommand(m_pView, kCommandRotate);
}

void VcToolPivotBase::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }

void VcToolPivotBase::Draw(CDC* dc) {
  POINT d;
  if (m_bShowPivot && m_pTrack && m_pTrack->MapToDevice(m_pivot, d)) DrawObjectOriginMarker(dc, d);
}

// The offsets are zero: the outlines turn without moving. RemoveTurned must be given the same
// angle to take them away again.
void VcToolRotPnt::ShowTurned(double angle) {
  if (m_pView) m_preview.DrawOutlines(*m_pView, 0.0, 0.0, angle);
}

void VcToolRotPnt::RemoveTurned(double angle) {
  if (m_pView) m_preview.RemoveOutlines(*m_pView, 0.0, 0.0, angle);
}

void VcToolRotTxt::ShowTurned(double angle) {
  if (m_pView && m_pTrack) m_preview.DrawAnnotations(*m_pView, *m_pTrack, 0.0, 0.0, angle, false);
}

void VcToolRotTxt::RemoveTurned(double angle) {
  if (m_pView && m_pTrack) m_preview.RemoveAnnotations(*m_pView, *m_pTrack, 0.0, 0.0, angle, false);
}
