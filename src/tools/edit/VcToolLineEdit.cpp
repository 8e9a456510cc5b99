// The line-edit tools: they pick the lines, ends and nodes an edit applies to; the document edits.
#include "tools/edit/VcToolLineEdit.h"

#include <algorithm>
#include <cstdlib>

#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/windows/MessageBox.h"
#include "tools/edit/ToolShapeDlg.h"
#include "view/track/EditCommandMode.h"
#include "view/track/GeomKind.h"
#include "view/track/VcTrack.h"

namespace {

// A drag of at most this many pixels in either direction is a click.
constexpr int kLineEditClickReach = 4;

// Orders two opposite corners whichever way the drag went: (5, 1) and (2, 4) give 2, 1, 5, 4.
MapRect LineEditOrderedRect(const MapPoint& a, const MapPoint& b) {
  return MapRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

// ---- Shared --------------------------------------------------------------------------------------------------

PuxData* VcToolLineEditBase::VisibleEditLayer() const {
  // Null stands for no document, no edit layer or a hidden one, so callers need a single test.
  PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  return edit && edit->IsVisible() ? edit : nullptr;
}

// Moves the XOR rectangle by drawing the old one again and then the new one. The old one must go
// before m_current changes, or its outline could no longer be matched. If CheckViewUnchanged
// reports false, the erasing draw is skipped. A point that can't be converted leaves the rectangle
// as it was.
void VcToolLineEditBase::RectangleMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (!IsRectangleDragging()) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  if (CheckViewUnchanged()) XorRectBetween(m_anchor, m_current);
  m_current = p;
  XorRectBetween(m_anchor, m_current);
}

// Takes the rectangle off the screen and tells a real rectangle from a click. Both sides must
// exceed the reach in device pixels: 5 by 5 counts as a rectangle, 40 by 4 as a click. A failed
// conversion also counts as a click. The corners and the drag state are left for the caller, who
// still has to call ClearRectangle.
bool VcToolLineEditBase::EndRectangle() {
  if (!IsRectangleDragging()) return false;
  if (CheckViewUnchanged()) XorRectBetween(m_anchor, m_current);
  POINT a, b;
  if (!m_pTrack || !m_pTrack->MapToDevice(m_anchor, a) || !m_pTrack->MapToDevice(m_current, b)) return false;
  return std::abs(a.x - b.x) > kLineEditClickReach && std::abs(a.y - b.y) > kLineEditClickReach;
}

// ---- Join ----------------------------------------------------------------------------------------------------

void VcToolJoinArc::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  if (VisibleEditLayer()) BeginRectangle();
}

void VcToolJoinArc::OnMouseMove(unsigned flags, const POINT& point) { RectangleMove(flags, point); }

// A rectangle hands its two corners to the document, a click goes through PickAtNode.
// RunSelectionCommand follows in both cases, after the drag state is cleared, even if the pick
// found nothing.
void VcToolJoinArc::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  if (!IsRectangleDragging() || !m_pDoc) return;
  const bool rectangle = EndRectangle();
  if (rectangle) {
    m_pDoc->PickJoinNodesInRect(static_cast<int>(flags), m_anchor, m_current);
  } else {
    MapPoint p;
    if (ClientToMap(point, p)) PickAtNode(flags, point, p);
  }
  ClearRectangle();
  m_pDoc->RunSelectionCommand();
}

// Has three outcomes: in join mode a node with exactly two lines is selected at once, other nodes
// with two or more lines open the choice dialog, and anything else goes to the document's own
// pick.
void VcToolJoinArc::PickAtNode(unsigned flags, const POINT& client, const MapPoint& p) {
  PuxData* edit = VisibleEditLayer();
  if (!edit) return;
  std::vector<int> lines, ends;
  const int node = edit->FindNodeLinesAt(p, lines, ends);
  const bool joinMode = m_pView && m_pView->GetCommandMode() == CM_JOIN_LINES;
  if (node > 0 && lines.size() == 2 && joinMode) {
    // Exactly what the join needs: the two lines and the node they share, nothing left from before.
    edit->DeselectAll();
    edit->SelectFeature(GEOM_LINE, lines[0]);
    edit->SelectFeature(GEOM_LINE, lines[1]);
    edit->SelectFeature(GEOM_NODE, node);
    edit->RedrawSelection();
    return;
  }
  if (node > 0 && lines.size() >= 2) {
    CToolShapeDlg dlg(m_pView);
    if (m_pView) {
      // The dialog places itself in screen pixels, so the client point is converted first.
      const QPoint screen = m_pView->mapToGlobal(QPoint(client.x, client.y));
      dlg.m_click = POINT{screen.x(), screen.y()};
    }
    dlg.m_pLayer = edit;
    dlg.m_lines = lines;
    dlg.m_kinds = ends;
    dlg.m_bSingle = false;
    // The dialog has already selected the chosen lines on the layer, so OK adds just the node.
    // Cancel has to clear the selection, because the rows tried out in the dialog changed it.
    if (dlg.DoModal() == vn::IDOK) {
      edit->SelectFeature(GEOM_NODE, node);
      edit->RedrawSelection();
    } else {
      edit->DeselectAllAndRedraw();
    }
    return;
  }
  m_pDoc->PickJoinNodeAt(static_cast<int>(flags), p);
}

// A right release during a left drag is ignored, so the tool can't be changed while its rectangle
// is still on the screen.
void VcToolJoinArc::OnRButtonUp(unsigned flags, const POINT& point) {
  if (IsRectangleDragging()) return;
  if (GestureRightRelease(flags, point)) return;
  if (m_pDoc) m_pDoc->RefreshEditLayerDisplay();
  if (m_pView) m_pView->SelectBrowseTool();
}

// ---- Rectangle pick ------------------------------------------------------------------------------------------

void VcToolBkcross::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  if (VisibleEditLayer()) BeginRectangle();
}

void VcToolBkcross::OnMouseMove(unsigned flags, const POINT& point) { RectangleMove(flags, point); }

void VcToolBkcross::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  if (!IsRectangleDragging()) return;
  // EndRectangle must stay first in the condition, since it also erases the rectangle. A drag of
  // click size picks nothing.
  if (EndRectangle() && m_pDoc) m_pDoc->OnAreaRectangle(m_anchor, m_current);
  ClearRectangle();
}

void VcToolBkcross::OnRButtonUp(unsigned flags, const POINT& point) { RectangleRightRelease(flags, point); }

// ---- Extend or trim ------------------------------------------------------------------------------------------

void VcToolExtrim::Activate() {
  m_lineIds.clear();
  m_lineEnds.clear();
}

void VcToolExtrim::OnLButtonDown(unsigned flags, const POINT& point) {
  if (GesturePress(flags, point)) return;
  BeginRectangle();
}

void VcToolExtrim::OnMouseMove(unsigned flags, const POINT& point) { RectangleMove(flags, point); }

// Works in two stages, told apart by m_lineIds. While it is empty, a rectangle or click picks the
// line ends to edit; once it holds lines, the next release gives the boundary point to
// ExtendTrimLine. The rectangle test reads m_anchor and m_current after ClearRectangle, so that
// call must leave them alone.
void VcToolExtrim::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  if (!IsRectangleDragging()) return;
  const bool rectangle = EndRectangle();
  ClearRectangle();
  PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  MapPoint p;
  if (!edit || !ClientToMap(point, p)) return;
  if (m_lineIds.empty()) {
    if (rectangle) {
      std::vector<int> ids, ends;
      if (edit->FindLineEndsInRect(LineEditOrderedRect(m_anchor, m_current), ids, ends) > 0) {
        m_lineIds = ids;
        m_lineEnds = ends;
        edit->SelectFeatures(GEOM_LINE, ids);
        edit->RedrawSelection();
      }
      return;
    }
    const int line = edit->PickNode(p);
    if (line <= 0) return;
    // Which end: the one at the node the pick found.
    int end = 1;
    std::vector<int> lines, ends;
    edit->FindNodeLinesAt(p, lines, ends);
    for (std::size_t i = 0; i < lines.size() && i < ends.size(); ++i) {
      if (lines[i] == line) {
        end = ends[i];
        break;
      }
    }
    // The two lists are parallel: entry i of m_lineEnds belongs to line i of m_lineIds, so they
    // are filled and cleared together.
    m_lineIds.push_back(line);
    m_lineEnds.push_back(end);
    edit->SelectFeature(GEOM_LINE, line);
    edit->RedrawSelection();
    return;
  }
  // A refused boundary keeps the picks for another try.
  if (m_pDoc->ExtendTrimLine(static_cast<int>(flags), m_lineIds, m_lineEnds, p)) {
    m_lineIds.clear();
    m_lineEnds.clear();
  }
}

// Drops the picks before leaving, so that no line id outlives the selection it came from.
void VcToolExtrim::OnRButtonUp(unsigned flags, const POINT& point) {
  if (GestureRightRelease(flags, point)) return;
  m_lineIds.clear();
  m_lineEnds.clear();
  if (m_pDoc) m_pDoc->RefreshEditLayerDisplay();
  if (m_pView) m_pView->SelectBrowseTool();
}

// ---- Extend or trim by area ----------------------------------------------------------------------------------

void VcToolExtrimArea::Activate() {
  m_lineIds.clear();
  m_lineEnds.clear();
  m_toolFlags[0] = 0;
}

void VcToolExtrimArea::OnLButtonDown(unsigned flags, const POINT& point) {
  if (ShapeGesturePress(flags, point)) return;
  // Corners are added only until lines are picked. After that a press adds nothing and its release
  // names the boundary.
  if (!VisibleEditLayer() || !m_lineIds.empty()) return;
  const MapPoint p = m_anchor;
  // Its corners are not snapped.
  ShapeAppendPolygonVertex(p);
}

// Stretches a band from the last corner to the pointer, and from two corners on also one from the
// first corner, showing the closed shape. The erase must use the same closing value as the draw
// and come before m_current changes, or XOR leaves stray lines.
void VcToolExtrimArea::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (!IsShapeInProgress() || m_vertices.empty() || point == m_lastDevice) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  AutoScrollToPoint(p);
  m_lastDevice = point;
  const bool closing = m_vertices.size() >= 2;
  EraseShapeBand(closing);
  m_current = p;
  XorLine(m_anchor, m_current);
  if (closing) XorLine(m_first, m_current);
}

void VcToolExtrimArea::OnLButtonUp(unsigned flags, const POINT& point) {
  if (m_bPanDrag || m_bZoomDrag) {
    ShapeRelease(flags, point);
    return;
  }
  // While the outline is being drawn no lines are picked yet, so the release ends here. With picks
  // held it passes the boundary point on, and a refusal keeps them.
  if (!VisibleEditLayer() || m_lineIds.empty() || !m_pDoc) return;
  VcTool::OnLButtonUp(flags, point);
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  if (m_pDoc->ExtendTrimLine(static_cast<int>(flags), m_lineIds, m_lineEnds, p)) {
    m_lineIds.clear();
    m_lineEnds.clear();
  }
}

// The right button steps back or finishes according to the state. Held picks are dropped and the
// tool stays; with no picks and no corners the browse tool takes over; otherwise the outline ends
// and its line ends are picked.
void VcToolExtrimArea::OnRButtonUp(unsigned flags, const POINT& point) {
  VcTool::OnLButtonUp(flags, point);
  if (flags & MK_SHIFT) {
    ZoomOutAt(point);
    return;
  }
  if (m_bPanDrag || m_bZoomDrag) return;
  m_toolFlags[0] = 0;
  PuxData* edit = VisibleEditLayer();
  if (!edit) return;
  if (!m_lineIds.empty()) {
    m_lineIds.clear();
    m_lineEnds.clear();
    if (edit->DeselectAll() && m_pView) m_pView->InvalidateMap();
    if (m_pView) m_pView->InvalidateView();
    return;
  }
  if (m_vertices.empty()) {
    if (m_pView) m_pView->SelectBrowseTool();
    return;
  }
  // With the band gone, three or more corners get their closing edge. With two, that edge would
  // retrace the single segment and XOR it away.
  if (EraseShapeBand(m_vertices.size() >= 2) && m_vertices.size() >= 3) XorLine(m_first, m_anchor);
  // The corners are copied because ClearShape comes before the search and the repaints that still
  // need them.
  std::vector<MapPoint> ring = m_vertices;
  const MapPoint anchor = m_anchor, first = m_first;
  ClearShape();
  if (ring.size() >= 3) {
    // The ring is closed by repeating its first corner, so three corners become four points.
    ring.push_back(ring.front());
    std::vector<int> ids, ends;
    if (edit->FindLineEndsInPolygon(ring, ids, ends) > 0) {
      m_lineIds = ids;
      m_lineEnds = ends;
      edit->SelectFeatures(GEOM_LINE, ids);
      edit->RedrawSelection();
    }
    RepaintShapeBox(ring);
    return;
  }
  // One or two corners enclose no area, so nothing is picked and only the places drawn on are
  // repainted.
  RepaintAroundVertex(anchor);
  RepaintAroundVertex(first);
  if (ring.size() == 2) RepaintShapeSegment(first, anchor);
}

void VcToolExtrimArea::OnBackspace() { ShapeBackspacePolygon(); }

void VcToolExtrimArea::Draw(CDC* dc) { DrawShape(dc); }

// ---- Single pick ---------------------------------------------------------------------------------------------

void VcToolChokko::Activate() { m_nPicked = 0; }

void VcToolChokko::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }

void VcToolChokko::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

// Releases alternate after a successful pick: the first stores the result in m_nPicked, the next
// merely resets it, and the one after picks again. A pick that returns 0 leaves the tool ready at
// once.
void VcToolChokko::OnLButtonUp(unsigned flags, const POINT& point) {
  if (GestureRelease(flags, point)) return;
  if (m_nPicked) {
    m_nPicked = 0;
    return;
  }
  PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  MapPoint p;
  if (edit && ClientToMap(point, p)) m_nPicked = edit->PickAndSelect(static_cast<int>(flags), p, 0);
}

void VcToolChokko::OnRButtonUp(unsigned flags, const POINT& point) {
  if (GestureRightRelease(flags, point)) return;
  m_nPicked = 0;
  if (m_pDoc) m_pDoc->RefreshEditLayerDisplay();
  if (m_pView) m_pView->SelectBrowseTool();
}
