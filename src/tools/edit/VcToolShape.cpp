// The reshape tools: vertex drags, insertions from a segment, deletions by right click or rectangle, and the
// vertex set a left rectangle gathers.
#include "tools/edit/VcToolShape.h"

#include <QCursor>

#include <algorithm>
#include <cmath>

#include "controls/TipWnd.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "platform/windows/MessageBox.h"
#include "tools/edit/ToolShapeDlg.h"
#include "view/track/GeomKind.h"
#include "view/track/VcTrack.h"

namespace {

// A drag smaller than this both ways (pixels) gathers nothing.
constexpr int kShapeRectMinimum = 4;
// The mark reaches 6 pixels from its vertex, so the margin takes in whole marks at the edge of the
// repainted extent.
constexpr int kShapeHandleMargin = 12;

// A drag may run in any direction: corners (10,2) and (4,8) give 4, 2, 10, 8.
MapRect ShapeOrderedRect(const MapPoint& a, const MapPoint& b) {
  return MapRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The point of segment a-b nearest to p.
MapPoint ShapeNearestOnSegment(const MapPoint& p, const MapPoint& a, const MapPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // This is the squared length, which the projection below divides by, so no root is needed.
  const double len = dx * dx + dy * dy;
  // Both ends coincide; returning one of them avoids a division by zero.
  if (len <= 0.0) return a;
  // The share of the way from a to b, held within the segment. For (0,0)-(10,0), p (4,3) gives 0.4
  // and the point (4,0); p (15,3) gives 1.5, cut to 1, and the end (10,0).
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0, 1.0);
  return MapPoint{a.x + t * dx, a.y + t * dy};
}

// The pixels of the bold X of a moved-vertex mark, its six diagonal strokes as the move marks draw them.
const std::vector<POINT>& ShapeHandlePixels() {
  // Built at the first call and kept, as the pattern is the same for each mark.
  static const std::vector<POINT> pixels = [] {
    static constexpr int kStrokes[6][4] = {{-6, -5, 6, 7},  {-6, -6, 7, 7},  {-5, -6, 7, 6},
                                           {-6, 5, 6, -7},  {-6, 6, 7, -7},  {-5, 6, 7, -6}};
    std::vector<POINT> out;
    for (const auto& s : kStrokes) {
      // Each stroke is exactly diagonal, so the step count in x serves for y too. The end point is
      // left out: -6 to 7 makes 13 pixels, the last at 6.
      const int n = std::abs(s[2] - s[0]);
      const int sx = s[2] > s[0] ? 1 : -1, sy = s[3] > s[1] ? 1 : -1;
      for (int i = 0; i < n; ++i) {
        const POINT p{s[0] + i * sx, s[1] + i * sy};
        // The strokes overlap, for instance at the centre (0,0), and each pixel is listed once.
        if (std::none_of(out.begin(), out.end(), [&](const POINT& q) { return q == p; })) out.push_back(p);
      }
    }
    return out;
  }();
  return pixels;
}

constexpr COLORREF kShapeHandleColour = RGB(0xFF, 0x00, 0xFF);

}  // namespace

void DrawVertexHandles(const VcTrack& track, CDC* dc, const std::vector<MapPoint>& points, int dx, int dy) {
  if (!dc || points.empty() || !track.HasTransform()) return;
  std::vector<POINT> at;
  at.reserve(points.size());
  for (const MapPoint& p : points) {
    POINT d;
    // The shift is in pixels and is added after mapping. A point that cannot be mapped is left
    // out.
    if (track.MapToDevice(p, d)) at.push_back(POINT{d.x + dx, d.y + dy});
  }
  const std::vector<POINT>& pixels = ShapeHandlePixels();
  dc->SetPixelPattern(pixels.data(), static_cast<int>(pixels.size()), at.data(), static_cast<int>(at.size()),
                      kShapeHandleColour);
}

// The polygon flag is handed to the document when a right click deletes a vertex.
VcToolShape::VcToolShape(VcTrack* track, int polygonFlag) : VcTool(track), m_nPolygonFlag(polygonFlag) {}

// Null stands both for no edit layer and for one that is not drawn. Handlers ask again at each
// event, because the layer can go out of view between a press and its release.
PuxData* VcToolShape::VisibleEditLayer() const {
  PuxData* edit = m_pDoc ? m_pDoc->GetEditLayer() : nullptr;
  return edit && edit->IsVisible() ? edit : nullptr;
}

void VcToolShape::Activate() {
  m_nLine = m_nVertex = m_nKind = 0;
  m_rubber.clear();
  m_bVertexDrag = m_bRubberShown = m_bCtrl = 0;
  m_bChoice = 0;
  m_setLines.clear();
  m_setVertices.clear();
  m_setPoints.clear();
  m_setOffset = MapPoint{};
  m_bSetDrag = m_bLeftRect = m_bRightDrag = m_bSkipLeftUp = m_bBrowseOnRightUp = m_bRightBandShown = 0;
  m_toolFlags[1] = 0;
  m_bHandlesShown = 1;
}

void VcToolShape::Deactivate(int nextToolId) {
  VcTool::Deactivate(nextToolId);
  m_bCapture = 0;
  if (!m_pView) return;
  // The bands and handles of an unfinished gesture go with a repaint.
  if (m_bVertexDrag || m_bLeftRect || m_bRightDrag || m_bSetDrag || !m_setPoints.empty()) m_pView->InvalidateView();
  m_bVertexDrag = m_bRubberShown = m_bLeftRect = m_bRightDrag = m_bSetDrag = m_bRightBandShown = 0;
  m_toolFlags[1] = 0;
  m_setLines.clear();
  m_setVertices.clear();
  m_setPoints.clear();
}

// ---- Picking -----------------------------------------------------------------------------------------------

void VcToolShape::AddRubberPoint(const MapPoint& p) {
  // Two polygon rings may share a neighbour. The same fan line drawn twice in XOR would cancel
  // itself out, so a point is taken once.
  for (const MapPoint& q : m_rubber) {
    if (q == p) return;
  }
  m_rubber.push_back(p);
}

// Collects the points the rubber lines run to. Kind 1 is a line's first vertex, 2 its last, 3 an
// inner one and 4 a place on the segment that starts at the index. Kind 3 at index 5 gives
// vertices 4 and 6; kind 4 at index 5 gives 5 and 6.
void VcToolShape::AddRubberNeighbours(PuxData& layer, int line, int index, int kind) {
  MapPoint q;
  const bool rings = layer.GetGeomType() == GEOM_POLYGON;
  if (kind == 4) {
    if (layer.GetLineVertex(line, index, q)) AddRubberPoint(q);
    if (layer.GetLineVertex(line, index + 1, q)) AddRubberPoint(q);
  } else if (kind == 3) {
    if (layer.GetLineVertex(line, index - 1, q)) AddRubberPoint(q);
    if (layer.GetLineVertex(line, index + 1, q)) AddRubberPoint(q);
  } else if (rings) {
    // A ring's first vertex is its closing one: its neighbours are the second and the one before the last.
    if (layer.GetLineVertex(line, 1, q)) AddRubberPoint(q);
    // Index -1 asks the layer for the vertex before the last.
    if (layer.GetLineVertex(line, -1, q)) AddRubberPoint(q);
  } else if (kind == 1) {
    if (layer.GetLineVertex(line, 1, q)) AddRubberPoint(q);
  } else if (kind == 2) {
    if (layer.GetLineVertex(line, -1, q)) AddRubberPoint(q);
  }
}

bool VcToolShape::PickAt(PuxData& layer, const MapPoint& p) {
  int line = 0, index = 0;
  int kind = layer.PickLinePosition(p, line, index);
  // Nothing has been stored yet, so a failed pick leaves the former one as it was.
  if (kind <= 0 || line <= 0) return false;
  MapPoint position;
  if (kind == 4) {
    MapPoint a, b;
    if (!layer.GetLineVertex(line, index, a) || !layer.GetLineVertex(line, index + 1, b)) return false;
    // There is no vertex here yet; the drag starts from the nearest place on the segment, where
    // the release will insert one.
    position = ShapeNearestOnSegment(p, a, b);
  } else if (!layer.GetLineVertex(line, index, position)) {
    return false;
  }
  if (m_bChoice) {
    // The line the figure dialog named, when the press comes back to the same place.
    if (m_pDoc) m_pDoc->RefreshEditLayerDisplay();
    // An exact comparison works because both positions are read from the layer's own vertices. The
    // chosen line has its vertex at this position as well.
    if (position == m_picked) {
      line = m_choiceLine;
      index = m_choiceVertex;
      kind = m_choiceKind;
    }
    // The choice serves one successful pick, whether or not the position matched.
    m_bChoice = 0;
  }
  m_nLine = line;
  m_nVertex = index;
  m_rubber.clear();
  // Has to use the kind before it is changed below: the ends of a ring take their neighbours from
  // 1 and -1, not from the index on either side.
  AddRubberNeighbours(layer, line, index, kind);
  // The ends of a ring are one inner vertex.
  if (layer.GetGeomType() == GEOM_POLYGON && (kind == 1 || kind == 2)) kind = 3;
  m_nKind = kind;
  m_picked = position;
  return true;
}

void VcToolShape::MoveCursorTo(const MapPoint& p) {
  POINT c;
  if (!m_pView || !MapToClient(p, c)) return;
  // Puts the pointer exactly on the picked place, so that the drag begins there and not at the
  // pixel pressed.
  QCursor::setPos(m_pView->mapToGlobal(QPoint(c.x, c.y)));
}

// ---- Press ---------------------------------------------------------------------------------------------------

void VcToolShape::OnLButtonDown(unsigned flags, const POINT& point) {
  // A running right drag is using m_anchor and m_current, which a left press would overwrite.
  if (m_bRightDrag) return;
  if (GesturePress(flags, point)) return;
  PuxData* edit = VisibleEditLayer();
  if (!edit) return;
  m_bCtrl = (flags & MK_CONTROL) ? 1 : 0;
  const MapPoint p = m_anchor;
  // With a gathered set, a press on one of its handles drags the whole set. A press elsewhere
  // drops the set and goes on as an ordinary press.
  if (!m_setLines.empty()) {
    if (IsNearHandle(m_setPoints, p)) {
      m_bSetDrag = 1;
      m_setPress = p;
      m_setOffset = MapPoint{};
      return;
    }
    ClearVertexSet(true);
  }
  if (!PickAt(*edit, p)) {
    // Nothing lies under the press, so it starts the rectangle that gathers vertices.
    m_bLeftRect = 1;
    m_toolFlags[1] = 1;
    return;
  }
  m_current = m_picked;
  m_bVertexDrag = 1;
  // No rubber lines are on the screen yet; the first move must draw without erasing.
  m_bRubberShown = 0;
  MoveCursorTo(m_picked);
  ActivateSnapTip();
}

// The double click takes the place of a second press, so the release after it belongs to no drag
// and is skipped.
void VcToolShape::OnLButtonDblClk(unsigned, const POINT&) { m_bSkipLeftUp = 1; }

// ---- Moves ---------------------------------------------------------------------------------------------------

int VcToolShape::DragPoint(MapPoint& p) {
  if (m_bCtrl) {
    // Ctrl keeps the vertex at its old height. Snapping is left out, as it could pull the point
    // off that line.
    p.y = m_picked.y;
    return 0;
  }
  // The dragged line and vertex are named so that the snap can leave them out; otherwise the
  // vertex could catch on itself.
  return m_pDoc ? m_pDoc->SnapPoint(p, m_nLine, m_nVertex) : 0;
}

void VcToolShape::XorRubber() {
  std::unique_ptr<CDC> dc = GetXorDC();
  XorFanLines(dc.get(), m_rubber);
}

void VcToolShape::OnMouseMove(unsigned flags, const POINT& point) {
  if (GestureMove(flags, point)) return;
  if (!VisibleEditLayer()) return;
  // While the right drag runs it alone gets the moves.
  if (m_bRightDrag) {
    RectangleMove(point);
    return;
  }
  if (!m_bCapture) return;
  if (m_bVertexDrag) {
    VertexDragMove(point);
  } else if (m_bSetDrag) {
    VertexSetMove(flags, point);
  } else if (m_bLeftRect) {
    RectangleMove(point);
  }
}

void VcToolShape::VertexDragMove(const POINT& point) {
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  const int snap = DragPoint(p);
  m_lastDevice = point;
  CTipWnd::Hide(m_pTip.get());
  // Scrolling may move the view. It comes before the check below, which then finds the old lines
  // already repainted away and does not draw them again.
  AutoScrollToPoint(p);
  if (m_bRubberShown && CheckViewUnchanged()) XorRubber();
  // The fan is drawn to m_current, so this changes only between erasing the old lines and drawing
  // the new ones.
  m_current = p;
  XorRubber();
  m_bRubberShown = 1;
  ShowSnapTip(snap);
}

void VcToolShape::RectangleMove(const POINT& point) {
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  // The right band has a flag of its own, as nothing of it is on the screen before its first move.
  const bool shown = m_bLeftRect || m_bRightBandShown;
  if (shown && CheckViewUnchanged()) XorRectBetween(m_anchor, m_current);
  m_current = p;
  XorRectBetween(m_anchor, m_current);
  if (m_bRightDrag) m_bRightBandShown = 1;
}

void VcToolShape::VertexSetMove(unsigned flags, const POINT& point) {
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  // Ctrl is read from each move here, so it can be pressed or let go during the drag; a single
  // vertex drag keeps the state from its press.
  if (flags & MK_CONTROL) p.y = m_setPress.y;
  // The handles where they were go with a repaint; the paint draws them at the new offset.
  InvalidateHandleSquares(m_setPoints, m_setOffset);
  // Counted from the press and not from the last move, so no rounding adds up.
  m_setOffset = MapPoint{p.x - m_setPress.x, p.y - m_setPress.y};
  InvalidateHandleSquares(m_setPoints, m_setOffset);
  // Both the old and the new squares are marked by now, and painting at once lets the handles keep
  // up with the mouse.
  if (m_pView) m_pView->UpdateViewNow();
}

void VcToolShape::Draw(CDC* dc) {
  if (!m_bHandlesShown || m_setPoints.empty() || !m_pTrack) return;
  int dx = 0, dy = 0;
  // The offset is turned into pixels once and shifts all the handles alike.
  if (m_setOffset.x != 0.0 || m_setOffset.y != 0.0) m_pTrack->MapLengthToDevice(m_setOffset.x, m_setOffset.y, dx, dy);
  DrawVertexHandles(*m_pTrack, dc, m_setPoints, dx, dy);
}

// ---- Release -------------------------------------------------------------------------------------------------

void VcToolShape::EndVertexDrag() {
  // The lines are erased before the commit, while m_current is still where they were drawn.
  if (m_bRubberShown && CheckViewUnchanged()) XorRubber();
  m_bRubberShown = 0;
  m_bVertexDrag = 0;
  m_pTip.reset();
}

void VcToolShape::OnLButtonUp(unsigned flags, const POINT& point) {
  if (m_bRightDrag) return;
  if (m_bSkipLeftUp) {
    // The base class still has to see the release, although no edit follows.
    VcTool::OnLButtonUp(flags, point);
    m_bSkipLeftUp = 0;
    return;
  }
  if (GestureRelease(flags, point)) return;
  if (!VisibleEditLayer()) {
    // The layer has gone out of view during the drag, so the gesture is dropped without an edit.
    m_bVertexDrag = m_bSetDrag = m_bLeftRect = 0;
    m_toolFlags[1] = 0;
    return;
  }
  if (m_bVertexDrag) {
    EndVertexDrag();
    MapPoint p;
    if (!ClientToMap(point, p)) return;
    // The release passes through the same Ctrl and snap rules as the moves, so the vertex lands
    // where the preview showed it. m_bCtrl may be cleared only afterwards.
    DragPoint(p);
    m_bCtrl = 0;
    CommitVertexDrag(flags, point, p);
  } else if (m_bSetDrag) {
    VertexSetRelease(flags, point);
  } else if (m_bLeftRect) {
    LeftRectangleRelease();
  }
}

void VcToolShape::CommitVertexDrag(unsigned flags, const POINT& client, const MapPoint& p) {
  PuxData* edit = VisibleEditLayer();
  if (!edit || !m_pDoc) return;
  // A press on a segment inserts a vertex, even when the mouse has not moved. This returns before
  // the click test, which is meant for existing vertices.
  if (m_nKind == 4) {
    m_pDoc->InsertInterpolationPoint(p, m_nLine, m_nVertex);
    return;
  }
  MapPoint raw, found;
  int vertex = 0;
  // A release on the vertex where the press took it is a click, which may ask which line was meant.
  if (ClientToMap(client, raw) && edit->PickLineVertex(raw, found, vertex) > 0 && found == m_picked) {
    ChooseAmongSharedVertices(client);
    return;
  }
  m_pDoc->MoveInterpolationPoint(static_cast<int>(flags), p, m_nLine, m_nVertex);
}

void VcToolShape::ChooseAmongSharedVertices(const POINT& client) {
  PuxData* edit = VisibleEditLayer();
  std::vector<int> lines, vertices, kinds;
  // A vertex that belongs to one line leaves nothing to choose.
  if (!edit || edit->FindLineVerticesAt(m_picked, lines, vertices, kinds) <= 1) return;
  CToolShapeDlg dlg(m_pView);
  if (m_pView) {
    const QPoint screen = m_pView->mapToGlobal(QPoint(client.x, client.y));
    dlg.m_click = POINT{screen.x(), screen.y()};
  }
  dlg.m_pLayer = edit;
  dlg.m_lines = lines;
  dlg.m_kinds = kinds;
  dlg.m_bSingle = true;
  if (dlg.DoModal() == vn::IDOK && !dlg.GetChosenRows().empty()) {
    // Rows index the three lists, which run in parallel: one row gives a line, its vertex and its
    // kind.
    const std::size_t row = static_cast<std::size_t>(dlg.GetChosenRows().front());
    if (row < lines.size()) {
      // Nothing is edited now. The choice waits for the next press, where PickAt uses it if the
      // same position is picked.
      m_bChoice = 1;
      m_choiceLine = lines[row];
      m_choiceVertex = vertices[row];
      m_choiceKind = kinds[row];
    }
    return;
  }
  // Reached when the dialog was cancelled or closed with no row chosen.
  edit->DeselectAllAndRedraw();
}

void VcToolShape::VertexSetRelease(unsigned flags, const POINT& point) {
  m_bSetDrag = 0;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  // As the drag showed it.
  if (flags & MK_CONTROL) p.y = m_setPress.y;
  const double dx = p.x - m_setPress.x, dy = p.y - m_setPress.y;
  // Copies, because ClearVertexSet empties the members before the move uses them. The set goes
  // first, as its stored positions are out of date once the vertices have moved.
  const std::vector<int> lines = m_setLines;
  const std::vector<std::vector<int>> vertices = m_setVertices;
  ClearVertexSet(true);
  // A press and release without movement only drops the set.
  if ((dx != 0.0 || dy != 0.0) && m_pDoc) m_pDoc->MoveInterpolationPoints(dx, dy, lines, vertices);
}

void VcToolShape::LeftRectangleRelease() {
  m_bLeftRect = 0;
  m_toolFlags[1] = 0;
  if (CheckViewUnchanged()) XorRectBetween(m_anchor, m_current);
  PuxData* edit = VisibleEditLayer();
  POINT a, b;
  if (!edit || !m_pTrack || !m_pTrack->MapToDevice(m_anchor, a) || !m_pTrack->MapToDevice(m_current, b)) return;
  // The limit is in pixels, whatever the scale, and has to be passed both ways: a drag of 40 by 4
  // gathers nothing, one of 5 by 5 does.
  if (std::abs(a.x - b.x) <= kShapeRectMinimum || std::abs(a.y - b.y) <= kShapeRectMinimum) return;
  std::vector<int> lines;
  std::vector<std::vector<int>> vertices;
  if (edit->CollectVertexRefsInRect2(ShapeOrderedRect(m_anchor, m_current), lines, vertices) <= 0) return;
  std::vector<MapPoint> points;
  edit->CollectVertexCoordinates(points, lines, vertices);
  if (points.empty()) return;
  // The members are replaced only now that each test has passed, and all three together, since the
  // points belong to the listed vertices.
  m_setLines = std::move(lines);
  m_setVertices = std::move(vertices);
  m_setPoints = std::move(points);
  m_setOffset = MapPoint{};
  m_bHandlesShown = 1;
  if (!m_pView) return;
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  GetPointVectorExtent(m_setPoints, box);
  // Only the area of the gathered vertices is repainted, which makes Draw show their handles.
  m_pView->InvalidateMapRect(MapRect{box[0], box[1], box[2], box[3]}, kShapeHandleMargin);
}

void VcToolShape::ClearVertexSet(bool repaint) {
  // Noted before clearing: without points no handles are on the screen and no repaint is needed.
  const bool had = !m_setPoints.empty();
  m_setLines.clear();
  m_setVertices.clear();
  m_setPoints.clear();
  m_setOffset = MapPoint{};
  m_bSetDrag = 0;
  if (had && repaint && m_pView) m_pView->InvalidateView();
}

// ---- Right button --------------------------------------------------------------------------------------------

void VcToolShape::OnRButtonDown(unsigned flags, const POINT& point) {
  // A right press starts nothing during a pan, a zoom or a left rectangle. With a gathered set it
  // is ignored too, and its release drops the set.
  if (m_bLeftRect || (m_pTrack && m_pTrack->IsPanMode()) || (flags & MK_SHIFT) || m_bPanDrag || m_bZoomDrag ||
      !m_setLines.empty()) {
    return;
  }
  if (!VisibleEditLayer()) return;
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  m_bCapture = 1;
  m_bRightDrag = 1;
  m_bRightBandShown = 0;
  // The pixel is kept so that the release can tell a click from a drag.
  m_rightPress = point;
  m_anchor = m_current = p;
  // Called only to record the view the band will be drawn on; the result is not needed.
  CheckViewUnchanged();
}

void VcToolShape::OnRButtonDblClk(unsigned, const POINT&) { m_bBrowseOnRightUp = 1; }

void VcToolShape::OnRButtonUp(unsigned flags, const POINT& point) {
  // Kept before the flag is cleared, as both the gesture case and the deletion below depend on it.
  const bool rightDrag = m_bRightDrag != 0;
  m_bRightDrag = 0;
  if (GestureRightRelease(flags, point)) {
    // The release belonged to a pan or zoom gesture, so the band is erased and nothing is deleted.
    if (rightDrag && m_bRightBandShown && CheckViewUnchanged()) XorRectBetween(m_anchor, m_current);
    m_bRightBandShown = 0;
    return;
  }
  if (m_bBrowseOnRightUp) {
    m_bBrowseOnRightUp = 0;
    if (m_pView) m_pView->SelectBrowseTool();
    return;
  }
  if (!VisibleEditLayer()) return;
  if (!m_setLines.empty()) {
    ClearVertexSet(true);
    return;
  }
  if (rightDrag) RightDragRelease(point);
}

void VcToolShape::RightDragRelease(const POINT& point) {
  if (m_bRightBandShown && CheckViewUnchanged()) XorRectBetween(m_anchor, m_current);
  m_bRightBandShown = 0;
  PuxData* edit = VisibleEditLayer();
  if (!edit || !m_pDoc) return;
  // Only a release on the very pixel of the press is a click. A move of one pixel already makes a
  // rectangle, which has no minimum size here, unlike the left one.
  if (point == m_rightPress) {
    // A right click: the vertex under it goes; where there is none the tool is left.
    if (!m_pDoc->DeleteInterpolationPoint(m_anchor, m_nPolygonFlag) && m_pView) m_pView->SelectBrowseTool();
    return;
  }
  MapPoint p;
  if (!ClientToMap(point, p)) return;
  std::vector<int> lines;
  std::vector<std::vector<int>> vertices;
  // The corners are the press and the release point itself, not the last move. An empty rectangle
  // deletes nothing and the tool stays current.
  if (edit->CollectVertexRefsInRect(ShapeOrderedRect(m_anchor, p), lines, vertices) > 0) {
    m_pDoc->DeleteInterpolationPointsInArea(lines, vertices);
  }
}

// ---- The polygon form ----------------------------------------------------------------------------------------

bool VcToolShapePol::PickAt(PuxData& layer, const MapPoint& p) {
  MapPoint position;
  // Finds the positions of all rings at this place. The three lists run in parallel and are kept
  // for the release, which reshapes those rings together.
  const int count = layer.LocateRingPositions(p, position, m_ringLines, m_ringIndices, m_ringKinds);
  if (count <= 0) return false;
  m_rubber.clear();
  for (std::size_t i = 0; i < m_ringLines.size(); ++i) {
    // Neighbours come from each ring, so the rubber lines show all the edges that will move; those
    // the rings share are added once.
    AddRubberNeighbours(layer, m_ringLines[i], m_ringIndices[i], m_ringKinds[i]);
  }
  m_nLine = m_ringLines.front();
  m_nVertex = m_ringIndices.front();
  // Holds the number of positions here and not a kind. That does no harm, because this class has
  // its own CommitVertexDrag, which does not read it.
  m_nKind = count;
  m_picked = position;
  return true;
}

int VcToolShapePol::DragPoint(MapPoint& p) {
  if (m_bCtrl) {
    p.y = m_picked.y;
    return 0;
  }
  // The shared vertex is moved in every ring: nothing of it is left out of the snap.
  return m_pDoc ? m_pDoc->SnapPoint(p, 0, 0) : 0;
}

void VcToolShapePol::CommitVertexDrag(unsigned flags, const POINT&, const MapPoint& p) {
  // The rings found at the press are reshaped in one call, with their kinds. A click is not told
  // apart here and no line is asked for, as all the rings take part.
  if (m_pDoc) m_pDoc->ReshapePolygonRings(static_cast<int>(flags), p, m_ringLines, m_ringIndices, m_ringKinds);
}
