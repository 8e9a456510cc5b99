// The selection and area tools.
#include "tools/select/VcToolSelect.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "controls/TipWnd.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "util/Geometry.h"
#include "view/track/EditCommandMode.h"
#include "view/track/GeomKind.h"
#include "view/track/VcTrack.h"

namespace {

constexpr COLORREF kLassoPathGrey = RGB(0x80, 0x80, 0x80);
// A drag of this many pixels or fewer in either direction is a click.
constexpr int kSelectClickSlop = 4;
constexpr int kLassoRepaintMargin = 16;
// Corners are grabbed within a squared distance of 72 pixels, edges within 32.

MapRect LassoPathBounds(const std::vector<MapPoint>& path) {
  // The four values are in the order of MapRect: xmin, ymin, xmax, ymax.
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  GetPointVectorExtent(path, box);
  return MapRect{box[0], box[1], box[2], box[3]};
}

bool IsSelectMoveMode(int mode) { return mode == CM_MOVE_OR_COPY || mode == CM_MOVE || mode == CM_COPY; }

// The modes whose command runs on the selection at once.
bool RunsAfterSelecting(int mode) {
  return mode == CM_DELETE || mode == CM_REVERSE_LINES || mode == CM_MERGE_POLYGONS || mode == CM_RELEASE_HOLES;
}

// A tool without a track or host counts as having no command, so a selection then triggers no
// follow-up.
int SelectToolCommandMode(const VcTool& tool) {
  const VcTrack* track = tool.GetTrack();
  return track && track->Host() ? track->Host()->GetCommandMode() : CM_NONE;
}

// Ends a rectangle drag left running by a switch of tools in the middle of it.
void DropSelectRectangleDrag(VcTool& tool) {
  if (tool.IsRectangleDragging()) VcToolSelect::EraseDragRect(tool);
  tool.SetRectangleDragging(false);
}

}  // namespace

// ---- Select -----------------------------------------------------------------------------------------------------

void VcToolSelect::EraseDragRect(VcTool& tool) {
  // The rectangle is on the screen once the cursor has left the press point.
  if (!(tool.GetCurrent() == tool.GetAnchor()) && tool.CheckViewUnchanged()) {
    // The rectangle is drawn by XOR, so drawing it again at the same place removes it. After a
    // change of view the old pixels are not where this call would draw, and a second XOR would add
    // a rectangle instead of removing one.
    tool.XorRectBetween(tool.GetAnchor(), tool.GetCurrent());
  }
}

// Compares client pixels, so the result does not depend on the map scale. Both sides must exceed
// the limit: 5 by 5 is a rectangle, 100 by 4 is a click. A position that cannot be converted
// counts as a click.
bool VcToolSelect::SpansRectangle(const VcTool& tool) {
  POINT current;
  if (!tool.MapToClient(tool.GetCurrent(), current)) return false;
  const POINT& press = tool.GetPressPoint();
  return std::abs(current.x - press.x) > kSelectClickSlop && std::abs(current.y - press.y) > kSelectClickSlop;
}

void VcToolSelect::SelectMove(VcTool& tool, unsigned flags, const POINT& point) {
  // GestureMove stands first so that it sees each move, with or without a rectangle drag.
  if (tool.GestureMove(flags, point) || !tool.IsRectangleDragging()) return;
  MapPoint p;
  if (!tool.ClientToMap(point, p)) return;
  // The erase needs the previous current point, so it must come before SetCurrent. A rectangle
  // back at its anchor is not drawn, which matches the test in EraseDragRect.
  EraseDragRect(tool);
  tool.SetCurrent(p);
  if (!(p == tool.GetAnchor())) tool.XorRectBetween(tool.GetAnchor(), p);
}

void VcToolSelect::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  // All of these must hold for a move to start. A press beside the selection falls through and
  // begins a new rectangle or click.
  if (edit && IsSelectMoveMode(SelectToolCommandMode(*this)) && m_pDoc->EditLayerHasSelection() &&
      edit->IsSelectedAt(m_anchor)) {
    // A press on the selection moves it: the move tool takes over from the next press.
    VcTool::OnLButtonUp(flags, point);
    if (m_pView) m_pView->SelectMoveObjectTool();
    return;
  }
  SetRectangleDragging(true);
}

void VcToolSelect::OnMouseMove(unsigned flags, const POINT& point) { SelectMove(*this, flags, point); }

// Ends the drag, then selects by rectangle or by point, and finally starts whatever the command
// mode wants done with the selection: run the command at once, or switch to the tool for its next
// step.
void VcToolSelect::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  if (!IsRectangleDragging()) return;
  EraseDragRect(*this);
  SetRectangleDragging(false);
  const int mode = SelectToolCommandMode(*this);
  // The multiple-selection mode behaves as if Ctrl were held down.
  const int selectFlags = static_cast<int>(mode == CM_SELECT_MULTI ? flags | MK_CONTROL : flags);
  if (!m_pDoc) return;
  if (SpansRectangle(*this)) {
    // The rectangle ends at the last point reached by a move, while a click below uses the release
    // point itself.
    m_pDoc->SelectInRect(selectFlags, m_anchor, m_current);
  } else {
    MapPoint at;
    if (!ClientToMap(point, at)) return;
    m_pDoc->SelectAt(selectFlags, at);
  }
  // These modes return here; the tool changes below are for rotating and scaling and need a
  // selection in the edit layer.
  if (RunsAfterSelecting(mode)) {
    m_pDoc->RunSelectionCommand();
    return;
  }
  if (!m_pView || !m_pDoc->EditLayerHasSelection()) return;
  if (mode == CM_ROTATE) {
    const PuxData* edit = m_pDoc->GetEditLayer();
    // Text layers have their own rotation tool. Other geometry goes to the origin tool first, as
    // scaling does.
    if (edit && edit->GetGeomType() == GEOM_TEXT) {
      m_pView->SelectRotateTextTool();
    } else {
      m_pView->SelectOriginTool();
    }
  } else if (mode == CM_SCALE) {
    m_pView->SelectOriginTool();
  }
}

void VcToolSelect::OnRButtonUp(unsigned flags, const POINT& point) {
  // A right click in the middle of a left drag is ignored, and the drag goes on.
  if (IsRectangleDragging()) return;
  if (GestureRightRelease(flags, point)) return;
  // The multipart and hole commands run on the right click over what the left clicks gathered.
  if (m_pDoc && m_pDoc->FinishPolygonSelection()) return;
  DefaultRightRelease(flags, point);
}

void VcToolSelect::Deactivate(int nextToolId) {
  VcTool::Deactivate(nextToolId);
  // Without this, switching tools during a drag would leave the XOR rectangle on the screen and
  // the tool still marked as dragging.
  DropSelectRectangleDrag(*this);
}

// ---- Lasso ------------------------------------------------------------------------------------------------------

void VcToolLasso::DrawPath(const VcTool& tool, CDC* dc, const std::vector<MapPoint>& path) {
  tool.DrawPolyline(dc, path.data(), static_cast<int>(path.size()), kLassoPathGrey, false);
}

void VcToolLasso::DrawNewestSegment(VcTool& tool, const std::vector<MapPoint>& path) {
  // A single point has no segment yet, so the first call that draws is the one after the second
  // point.
  if (path.size() < 2 || !tool.GetView()) return;
  // Drawn over as the paint would draw it; the whole path again at every move would make a long trace slow.
  tool.GetView()->UpdateViewNow();
  std::unique_ptr<CDC> dc = tool.GetView()->GetPreparedClientDC();
  // Takes the last two points: with five in the path it joins those at indexes 3 and 4.
  if (dc) tool.DrawPolyline(dc.get(), &path[path.size() - 2], 2, kLassoPathGrey, false);
}

void VcToolLasso::LassoRightRelease(VcTool& tool, unsigned flags, const POINT& point) {
  // While the mouse is captured a drag is running, and the right button must not interrupt it.
  if (tool.HasCapture()) return;
  tool.DefaultRightRelease(flags, point);
}

void VcToolLasso::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  // Replaces whatever the path held, so a new trace starts with the press point alone.
  m_path.assign(1, m_anchor);
}

void VcToolLasso::OnMouseMove(unsigned flags, const POINT& point) {
  // Points are gathered only during a captured drag, and a repeated device position is skipped so
  // that the path gets no duplicate from it.
  if (GestureMove(flags, point) || !HasCapture() || m_path.empty() || point == m_lastDevice) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  m_path.push_back(p);
  m_lastDevice = point;
  DrawNewestSegment(*this, m_path);
}

void VcToolLasso::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point) || m_path.empty()) return;
  // The ring closes at the press point wherever the button comes up.
  m_path.push_back(m_path.front());
  DrawNewestSegment(*this, m_path);
  // The ring is moved out before the document is called, so a repaint caused by the selection
  // finds no path to draw. The clear is needed because a moved-from vector is not guaranteed to be
  // empty.
  m_lastRing = std::move(m_path);
  m_path.clear();
  if (m_pDoc) m_pDoc->SelectByCalloutsInPolygon(static_cast<int>(flags), m_lastRing);
  // Repaints the area of the ring to remove the grey line that was drawn straight onto the window.
  if (m_pView) m_pView->InvalidateMapRect(LassoPathBounds(m_lastRing), kLassoRepaintMargin);
}

void VcToolLasso::OnRButtonUp(unsigned flags, const POINT& point) { LassoRightRelease(*this, flags, point); }

void VcToolLasso::Draw(CDC* dc) { DrawPath(*this, dc, m_path); }

// ---- Free-hand trace --------------------------------------------------------------------------------------------

void VcToolFreehand::Activate() { ActivateSnapTip(); }

void VcToolFreehand::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  MapPoint p;
  int kind = 0;
  // If no start point is found the path stays empty, and the moves that follow update the tip
  // without tracing.
  if (!SnapClientPoint(point, p, kind)) return;
  m_current = p;
  m_path.assign(1, p);
}

void VcToolFreehand::OnMouseMove(unsigned flags, const POINT& point) {
  // The capture is not tested here, unlike in the lasso, because the snap tip follows the cursor
  // with the button up as well.
  if (GestureMove(flags, point) || point == m_lastDevice) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  AutoScrollToPoint(p);
  const int kind = m_pDoc ? m_pDoc->SnapPoint(p, 0, 0) : 0;
  m_lastDevice = point;
  // The tip is hidden before the segment is drawn and shown again as the last step.
  CTipWnd::Hide(m_pTip.get());
  if (HasCapture() && !m_path.empty()) {
    m_path.push_back(p);
    VcToolLasso::DrawNewestSegment(*this, m_path);
  }
  ShowSnapTip(kind);
}

void VcToolFreehand::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point) || m_path.empty()) return;
  // The bounds are taken before the path is cleared, and the path is cleared before the repaint so
  // that Draw has nothing left to show.
  const MapRect box = LassoPathBounds(m_path);
  m_path.clear();
  if (m_pView) m_pView->InvalidateLayersInRect(box);
}

void VcToolFreehand::OnRButtonUp(unsigned flags, const POINT& point) {
  VcToolLasso::LassoRightRelease(*this, flags, point);
}

void VcToolFreehand::Draw(CDC* dc) { VcToolLasso::DrawPath(*this, dc, m_path); }

// ---- Area rectangle ---------------------------------------------------------------------------------------------

void VcToolSetRect::RectPress(VcTool& tool, unsigned flags, const POINT& point) {
  if (tool.GesturePress(flags, point)) return;
  tool.SetRectangleDragging(true);
}

void VcToolSetRect::RectDragTo(VcTool& tool, const MapPoint& p) {
  // Erase, move the current point, draw: the erase works from the old point and would miss the
  // rectangle after SetCurrent.
  VcToolSelect::EraseDragRect(tool);
  tool.SetCurrent(p);
  if (!(p == tool.GetAnchor())) tool.XorRectBetween(tool.GetAnchor(), p);
}

void VcToolSetRect::RectRelease(VcTool& tool, unsigned flags, const POINT& point) {
  // GestureRelease comes first in the condition so that it runs even when no rectangle is being
  // dragged.
  if (tool.GestureRelease(flags, point) || !tool.IsRectangleDragging()) return;
  VcToolSelect::EraseDragRect(tool);
  tool.SetRectangleDragging(false);
  // A drag too small to be a rectangle is dropped without telling the document.
  if (VcToolSelect::SpansRectangle(tool) && tool.GetDocument()) {
    tool.GetDocument()->OnAreaRectangle(tool.GetAnchor(), tool.GetCurrent());
  }
}

void VcToolSetRect::OnLButtonDown(unsigned flags, const POINT& point) { RectPress(*this, flags, point); }

void VcToolSetRect::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point) || !IsRectangleDragging()) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  // Scrolling comes before the redraw. If it changes the view, EraseDragRect sees that and does
  // not XOR at the old map position.
  AutoScrollToPoint(p);
  RectDragTo(*this, p);
}

void VcToolSetRect::OnLButtonUp(unsigned flags, const POINT& point) { RectRelease(*this, flags, point); }

void VcToolSetRect::OnRButtonUp(unsigned flags, const POINT& point) { RectangleRightRelease(flags, point); }

void VcToolSetRect::Deactivate(int nextToolId) {
  VcTool::Deactivate(nextToolId);
  DropSelectRectangleDrag(*this);
}

// ---- Bounded rectangle ------------------------------------------------------------------------------------------

void VcToolJsiRect::OnLButtonDown(unsigned flags, const POINT& point) {
  VcToolSetRect::RectPress(*this, flags, point);
}

void VcToolJsiRect::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point) || !IsRectangleDragging()) return;
  int width = 0, height = 0;
  if (m_pTrack && m_pTrack->Host()) m_pTrack->Host()->GetClientSize(width, height);
  // Keeps the corner inside the window: with a width of 800, x = 850 becomes 799 and x = -5
  // becomes 0. The inner max keeps the upper limit from falling below 0 when the size is unknown
  // or zero, since std::clamp requires ordered limits.
  const POINT inside{std::clamp(point.x, 0, std::max(0, width - 1)), std::clamp(point.y, 0, std::max(0, height - 1))};
  MapPoint p;
  if (!ClientToMap(inside, p)) return;
  VcToolSetRect::RectDragTo(*this, p);
}

void VcToolJsiRect::OnLButtonUp(unsigned flags, const POINT& point) {
  VcToolSetRect::RectRelease(*this, flags, point);
}

void VcToolJsiRect::OnRButtonUp(unsigned flags, const POINT& point) { RectangleRightRelease(flags, point); }

void VcToolJsiRect::Deactivate(int nextToolId) {
  VcTool::Deactivate(nextToolId);
  DropSelectRectangleDrag(*this);
}

// ---- Print area -------------------------------------------------------------------------------------------------

void VcToolPrintMove::RepaintFrame() {
  if (m_pView) m_pView->InvalidateMap();
}

void VcToolPrintMove::Activate() { RepaintFrame(); }

void VcToolPrintMove::Deactivate(int nextToolId) {
  VcTool::Deactivate(nextToolId);
  // Drops a drag interrupted by a change of tool, so it does not resume when this tool is used
  // again.
  m_nHandle = kNone;
  RepaintFrame();
}

// Finds the part of the print frame under the cursor and keeps it in m_nHitCode as well as
// returning it. Corners win over edges and edges over the inside, because the areas overlap near
// the border.
int VcToolPrintMove::HitTest(const POINT& client) {
  m_nHitCode = kNone;
  if (!m_pView || m_pView->GetPrintAreaMode() == 0) return m_nHitCode;
  const MapRect& area = m_pView->GetPrintArea();
  // The order is fixed by cases 0 to 3 in OnMouseMove: (xmin, ymin), (xmin, ymax), (xmax, ymax),
  // (xmax, ymin).
  const MapPoint corners[4] = {{area.xmin, area.ymin}, {area.xmin, area.ymax}, {area.xmax, area.ymax},
                               {area.xmax, area.ymin}};
  POINT d[4];
  for (int i = 0; i < 4; ++i) {
    // If one corner cannot be converted to client pixels, the frame cannot be grabbed at all.
    if (!MapToClient(corners[i], d[i])) return m_nHitCode;
  }
  const QuadHit hit = HitQuadCornerOrEdge(*this, d, client);
  if (hit.corner >= 0) return m_nHitCode = hit.corner;
  // The sum relies on the edge codes being consecutive and in the order in which the hit test
  // numbers the edges.
  if (hit.edge >= 0) m_nHitCode = kEdgeLeft + hit.edge;
  if (m_nHitCode != kNone) return m_nHitCode;
  // The device rectangle holds its left and top edges, not its right and bottom ones.
  const int left = std::min(d[0].x, d[2].x), right = std::max(d[0].x, d[2].x);
  // Indexes 0 and 2 are opposite corners. Min and max are needed because y may run the other way
  // in device coordinates.
  const int top = std::min(d[0].y, d[2].y), bottom = std::max(d[0].y, d[2].y);
  if (client.x >= left && client.x < right && client.y >= top && client.y < bottom) m_nHitCode = kInside;
  return m_nHitCode;
}

void VcToolPrintMove::XorEditedRect() {
  // During a drag a side may have passed the opposite one, so the values are ordered for drawing
  // while m_rect keeps them as dragged.
  XorRect(MapRect{std::min(m_rect.xmin, m_rect.xmax), std::min(m_rect.ymin, m_rect.ymax),
                  std::max(m_rect.xmin, m_rect.xmax), std::max(m_rect.ymin, m_rect.ymax)});
}

void VcToolPrintMove::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  // Tested afresh at the press point, so the grab does not depend on an earlier mouse move.
  if (HitTest(point) == kNone || !m_pView) return;
  m_nHandle = m_nHitCode;
  // The drag works on a copy; the view keeps its own area until the button is released.
  m_rect = m_pView->GetPrintArea();
  XorEditedRect();
}

void VcToolPrintMove::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (m_nHandle == kNone) {
    // With nothing grabbed, a move just refreshes m_nHitCode.
    HitTest(point);
    return;
  }
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  // Removes the frame at its old place, so it must come before m_rect changes.
  if (CheckViewUnchanged()) XorEditedRect();
  // Corners jump to the cursor, while edges and the whole frame shift by the distance since the
  // last move and so keep the offset of the grab. With xmax at 100, a move from 103 to 110 gives
  // 107.
  const double dx = p.x - m_current.x, dy = p.y - m_current.y;
  switch (m_nHandle) {
    case 0: m_rect.xmin = p.x, m_rect.ymin = p.y; break;
    case 1: m_rect.xmin = p.x, m_rect.ymax = p.y; break;
    case 2: m_rect.xmax = p.x, m_rect.ymax = p.y; break;
    case 3: m_rect.xmax = p.x, m_rect.ymin = p.y; break;
    case kInside:
      m_rect.xmin += dx, m_rect.xmax += dx;
      m_rect.ymin += dy, m_rect.ymax += dy;
      break;
    case kEdgeLeft: m_rect.xmin += dx; break;
    case kEdgeTop: m_rect.ymax += dy; break;
    case kEdgeRight: m_rect.xmax += dx; break;
    case kEdgeBottom: m_rect.ymin += dy; break;
    default: break;
  }
  // Without this update the shifts would add up wrongly: moves of 2 and then 3 units would shift
  // an edge by 2 + 5.
  m_current = p;
  XorEditedRect();
}

void VcToolPrintMove::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point) || m_nHandle == kNone) return;
  m_nHandle = kNone;
  // A side dragged across the opposite one turns the frame inside out; printing reads the values as stored.
  if (m_rect.xmin > m_rect.xmax) std::swap(m_rect.xmin, m_rect.xmax);
  if (m_rect.ymin > m_rect.ymax) std::swap(m_rect.ymin, m_rect.ymax);
  // The current mode is passed back unchanged; only the rectangle is new.
  if (m_pView) m_pView->SetPrintArea(m_pView->GetPrintAreaMode(), m_rect);
}

void VcToolPrintMove::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }
