#pragma once
// The base of the map tools. The view hands every mouse event to the current tool; the base gives the
// default reactions and what every tool shares: mouse capture, map/client conversions, the pan and zoom
// drags that Space and Shift start in every tool, scrolling at the window edge, XOR rubber bands and marks
// drawn into the view's back buffer outside a paint, tip texts, dropping the last vertex while drawing, and
// the constructions for right-angled drawing and picking.
//
// Map points are in the display's coordinates (degrees, or Web-Mercator metres); client points are view
// pixels; logical points are client points plus the scroll position.
#include <memory>
#include <vector>

#include "util/Geometry.h"
#include "view/track/VcTrackTool.h"

class CBitmap;
class CDC;
class CPuxDoc;
class CPuxView;
class CTipWnd;
class CTipWnd2;

using MapPoint = FPOINT;

class VcTool : public VcTrackTool {
 public:
  // Marks a vertex list entry that is to be skipped.
  static constexpr double kSkippedX = -999999999.0;

  explicit VcTool(VcTrack* track);
  ~VcTool() override;

  // Captures the mouse; the point becomes anchor, current, press and last device point; the visible
  // rectangle is remembered.
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  // Releases the capture.
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  // Remembers the map position under the cursor for the status-bar panes.
  void OnMouseMove(unsigned flags, const POINT& point) override;
  // Drops the tip window.
  void Deactivate(int nextToolId) override;

  CPuxView* GetView() const { return m_pView; }
  CPuxDoc* GetDocument() const { return m_pDoc; }

  // ---- Modifier drags (client points) ---------------------------------------------------------------------
  // With pan mode on a pan drag starts; with Shift in the flags a zoom drag; true when one started.
  bool BeginModifierDrag(unsigned flags);
  void BeginZoomDrag();
  // Keeps a copy of the window that the drag moves about; nothing without a transform.
  void BeginPanDrag();
  void PanDragMove(const POINT& point);
  // Pans by the drag offset and moves the callouts with the map.
  void EndPanDrag(const POINT& point);
  void ZoomDragMove(const POINT& point);
  // A drag of more than 7 pixels both ways zooms to its rectangle, a smaller one zooms in x2.
  void EndZoomDrag(const POINT& point);
  // Zooms out x0.5 keeping the point in place.
  void ZoomOutAt(const POINT& point);
  bool IsZoomDragging() const { return m_bZoomDrag != 0; }

  // ---- State ----------------------------------------------------------------------------------------------
  // True when the visible map rectangle is the one remembered last; remembers the current one. An XOR mark
  // of a view that moved went with the repaint and must not be drawn again.
  bool CheckViewUnchanged();
  // Scrolls one line towards a point outside the visible rectangle, so the map follows a drag.
  void AutoScrollToPoint(const MapPoint& p);
  // The last mouse-move position; false before there is one.
  bool GetLastMapPos(MapPoint& out) const override;
  const MapPoint& GetAnchor() const { return m_anchor; }
  const MapPoint& GetCurrent() const { return m_current; }
  const MapPoint& GetFirst() const { return m_first; }
  const POINT& GetPressPoint() const { return m_press; }
  const POINT& GetLastDevicePoint() const { return m_lastDevice; }
  void SetAnchor(const MapPoint& p) { m_anchor = p; }
  void SetCurrent(const MapPoint& p) { m_current = p; }
  void SetFirst(const MapPoint& p) { m_first = p; }

  // ---- Tips -----------------------------------------------------------------------------------------------
  // Shows the text in the tool's tip window at the last device point, inside the view.
  void ShowTipText(const char* text);
  // 1: snapped to a vertex or point; 2: snapped to a segment; others nothing.
  void ShowSnapTip(int kind);
  CTipWnd* GetTip() const { return m_pTip.get(); }

  // ---- Conversions: false without a transform -------------------------------------------------------------
  bool ClientToMap(const POINT& client, MapPoint& out) const;
  bool MapToClient(const MapPoint& p, POINT& out) const;
  POINT ClientToLogical(const POINT& client) const;
  POINT LogicalToClient(const POINT& logical) const;
  void LogicalRectToClient(POINT& a, POINT& b) const;

  // ---- XOR bands and marks in the view's back buffer: drawing one twice erases it --------------------------
  void XorLine(const MapPoint& a, const MapPoint& b);
  void XorRect(const MapRect& r);
  void XorRectBetween(const MapPoint& a, const MapPoint& b);
  // Colour 0: an XOR grey outline; any other colour: drawn over in that colour.
  void DrawQuad(const MapPoint quad[4], COLORREF colour);
  // Colour 0: an XOR green cross-hair; any other colour: drawn over in that colour.
  void DrawCrossHair(const MapPoint& p, COLORREF colour);
  void XorPointMark(const MapPoint& p);
  void XorCrossMark(const MapPoint& p);
  // Grey XOR bands from each point to the current point, into a given DC.
  void XorFanLines(CDC* dc, const std::vector<MapPoint>& points) const;

  // ---- Overlays drawn over into a given DC (the tools' Draw) ----------------------------------------------
  // A single point gets its mark alone.
  void DrawPolyline(CDC* dc, const MapPoint* points, int count, COLORREF colour, bool marks) const;
  void DrawPolygon(CDC* dc, const MapPoint* points, int count, COLORREF colour) const;
  void DrawPointMark(CDC* dc, const MapPoint& p, COLORREF colour) const;
  // Bold magenta X marks at the points moved by (dx, dy) pixels.
  void DrawMoveMarks(CDC* dc, const std::vector<MapPoint>& points, int dx, int dy) const;

  // ---- Constructions --------------------------------------------------------------------------------------
  // The point on the perpendicular to p0 -> p1 through p2 at the distance |p3 - p2|, on p3's side of the
  // line (on the line itself: the right-hand side); it replaces p0. Measured in UTM in degree display.
  void RightAnglePoint(MapPoint& p0, const MapPoint& p1, const MapPoint& p2, const MapPoint& p3) const;
  // Closes an outline with right angles at both ends: appends the crossing of the perpendiculars at the first
  // and last vertices, or else (more than 3 vertices) moves the last vertex onto the perpendicular at the
  // first one. Nothing when neither meets.
  void AddRightAngleClosingPoint(std::vector<MapPoint>& vertices) const;
  // Whether some vertex lies strictly within an 8 x 8 pixel diagonal of q.
  bool IsNearAnyVertex(const std::vector<MapPoint>& vertices, const MapPoint& q) const;

  // The picking box of the tool: +-4 pixels around a client point.
  void SetPickBox(const POINT& client);
  const RECT& GetPickBox() const { return m_pickBox; }

  // ---- Handlers shared by the tools of the table ----------------------------------------------------------
  // Public, so that one tool class can run the implementation another class owns.
  // The base press, then the Space/Shift drags; true when one started and the press is used up.
  bool GesturePress(unsigned flags, const POINT& point);
  // Releases the capture and ends a pan or zoom drag; true when one ended.
  bool GestureRelease(unsigned flags, const POINT& point);
  // The base move, then the pan preview or the zoom rectangle; true while one of them runs.
  bool GestureMove(unsigned flags, const POINT& point);
  // Releases the capture; Shift zooms out x0.5 about the point. True when that, or a running pan or zoom
  // drag, leaves nothing more for the tool to do with the release.
  bool GestureRightRelease(unsigned flags, const POINT& point);
  // Releases the capture; Shift zooms out x0.5 about the point and keeps the tool, else the browse tool
  // follows unless a drag runs.
  void DefaultRightRelease(unsigned flags, const POINT& point);
  // As the default right release, but nothing at all while the tool drags a rectangle.
  void RectangleRightRelease(unsigned flags, const POINT& point);
  // Makes the snap tip window when there is none.
  void ActivateSnapTip();
  // The second tool-specific flag: the tool drags a rectangle of its own.
  bool IsRectangleDragging() const { return m_toolFlags[1] != 0; }
  void SetRectangleDragging(bool on) { m_toolFlags[1] = on ? 1 : 0; }

 protected:
  // ---- Shape drawing (VcToolShapeDraw.cpp): the vertex collection that the line, polygon, rectangle,
  // polygon-split, right-angle and measuring tools share. The first tool flag says a shape is in progress.
  // Activation: no shape in progress; the snap tip.
  void ShapeActivate();
  // The gesture press of a shape tool; it first remembers the band on the screen, as the press moves the
  // anchor and the current point.
  bool ShapeGesturePress(unsigned flags, const POINT& point);
  // The client point in map coordinates moved onto the snap layers; the snap kind (0 none, 1 vertex,
  // 2 segment). False without a transform.
  bool SnapClientPoint(const POINT& client, MapPoint& out, int& kind);
  // Appends a vertex after a press: the band to the cursor gives way to the segment to the vertex, which is
  // marked with a cross and becomes the anchor and the current point; the shape is in progress.
  void ShapeAppendVertex(const MapPoint& p);
  // The same for a polygon's vertex: the closing band from the first vertex moves to the new one. The first
  // segment, drawn once more, stands for the closing band until the next move erases it.
  void ShapeAppendPolygonVertex(const MapPoint& p);
  // Schedules the repaint of vertex handles shown at an offset: a square round each, or the whole view for
  // more than 100 of them.
  void InvalidateHandleSquares(const std::vector<MapPoint>& points, const MapPoint& offset);
  // Whether p lies within the half-diagonal of the 16-pixel square of one of the handles.
  bool IsNearHandle(const std::vector<MapPoint>& handles, const MapPoint& p) const;
  // Left release: ends a running gesture; the band then starts again from the last vertex (a gesture's
  // press moved the anchor, and the view may have moved). A plain click's release keeps the capture.
  void ShapeRelease(unsigned flags, const POINT& point);
  // Mouse move: the cursor point snapped (or, with `lockY`, at the anchor's y), the view scrolled toward it,
  // the band from the anchor and, with `closingBand` from the second vertex on, the band from the first
  // vertex redrawn; the snap tip.
  void ShapeMove(unsigned flags, const POINT& point, bool lockY = false, bool closingBand = false);
  // Deactivation: the tip goes; an unfinished shape is dropped and repainted and the attribute tooltip gets
  // its kept state back.
  void ShapeDeactivate();
  // Backspace: the last vertex goes (never the only one) with its segment and mark, and the band starts
  // again from the new last vertex; the polygon form redraws the closing band too.
  void ShapeBackspace();
  void ShapeBackspacePolygon();
  // The vertices as a grey polyline with magenta crosses, a lone first vertex included, so that an
  // unfinished shape survives repaints.
  void DrawShape(CDC* dc) const;
  // The attribute tooltip off while a shape is drawn (its state kept), and its kept state back.
  void ShapeTooltipOff();
  void ShapeTooltipRestore();
  // The right release's rules before a shape ends: the capture goes; Shift zooms out x0.5 about the point
  // and keeps the shape; a running gesture stops it here; the shape is no longer in progress, and without
  // a vertex the browse tool follows. True when the release is used up.
  bool ShapeRightRelease(unsigned flags, const POINT& point);
  // Erases the band anchor -> current point (and first -> current point) when the view has not moved since
  // it was drawn; false when the view moved and took the bands with its repaint.
  bool EraseShapeBand(bool closingBand);
  // Repaint the vertices' bounding box in the edit layer, and the square of +-4 pixels around one vertex.
  void RepaintShapeBox(const std::vector<MapPoint>& points);
  void RepaintAroundVertex(const MapPoint& p);
  // Repaints a segment from the caches, wide enough to take a band and the vertex crosses at its ends.
  void RepaintShapeSegment(const MapPoint& a, const MapPoint& b);
  // Ends the shape: not in progress, the vertices emptied.
  void ClearShape();
  // Backspace's work, with or without the closing band from the first vertex.
  void DropLastShapeVertex(bool closingBand);
  bool IsShapeInProgress() const { return m_toolFlags[0] != 0; }

  std::vector<MapPoint> m_vertices;
  // What the attribute tooltip was when the shape switched it off; held while the flag is set.
  int m_keptTooltip = 1;
  std::uint8_t m_bTooltipKept = 0;
  // The band on the screen when the last press came.
  MapPoint m_pressBandFrom;
  MapPoint m_pressBandTo;
  std::uint8_t m_bPressBandShown = 0;

  // The view's back buffer as a DC in logical coordinates, after pending paints are done.
  std::unique_ptr<CDC> GetXorDC();
  // Shows the tracker's current cursor.
  void ShowTrackCursor();

  CPuxView* m_pView = nullptr;  // not owned; null when the tracker serves no map view
  CPuxDoc* m_pDoc = nullptr;    // not owned
  std::uint8_t m_bZoomDrag = 0;
  std::uint8_t m_bLastPosValid = 0;
  MapPoint m_anchor;
  MapPoint m_current;
  MapPoint m_first;
  MapPoint m_lastMapPos;
  POINT m_press{};
  MapRect m_viewSnapshot;
  // The pan drag's copy of the window.
  std::unique_ptr<CDC> m_pPanDC;
  std::unique_ptr<CBitmap> m_pPanBitmap;
  POINT m_lastDevice{};
  RECT m_pickBox{};
  std::unique_ptr<CTipWnd> m_pTip;
  std::unique_ptr<CTipWnd2> m_pTip2;
};

// The squared pixel distance from p to the part of the segment a-b (client points) inside the tool's pick
// box; -1 for a segment of one point or one that misses the box.
double SegmentDistanceInPickBox(const VcTool& tool, const POINT& p, const POINT& a, const POINT& b);

// What a press at a client point takes of a four-cornered frame (client points, in ring order): the corner
// within about 8.5 pixels, else the nearest edge (n: from corner n to corner n + 1) passing within about
// 5.6 pixels inside the tool's pick box, which is set at the point. -1 where it takes neither.
struct QuadHit {
  int corner = -1;
  int edge = -1;
};
QuadHit HitQuadCornerOrEdge(VcTool& tool, const POINT (&d)[4], const POINT& client);
