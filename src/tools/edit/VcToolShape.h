#pragma once
// Reshaping lines and polygons on the map: a vertex dragged moves, a drag from a segment inserts a vertex,
// a right click deletes the vertex under it and a right rectangle every vertex inside; a left rectangle
// gathers vertices that are then dragged together. The polygon form keeps shared ring boundaries together.
// Two vertex tools that no command selects come with them.
#include <vector>

#include "tools/VcTool.h"

class CDC;
class PuxData;

// The handles of a vertex set: a bold magenta X at each vertex shifted by (dx, dy) pixels, written as pixels
// in one pass, as a set may hold a great many.
void DrawVertexHandles(const VcTrack& track, CDC* dc, const std::vector<MapPoint>& points, int dx, int dy);

// TOOL_RESHAPE and TOOL_RESHAPE_POLYGON.
class VcToolShape : public VcTool {
 public:
  explicit VcToolShape(VcTrack* track, int polygonFlag = 0);
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonDblClk(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonDown(unsigned flags, const POINT& point) override;
  void OnRButtonDblClk(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;

  // The vertex set gathered by a left rectangle, one index list per line, and their positions.
  const std::vector<int>& GetSetLines() const { return m_setLines; }
  const std::vector<std::vector<int>>& GetSetVertices() const { return m_setVertices; }
  const std::vector<MapPoint>& GetSetPoints() const { return m_setPoints; }
  // The neighbours the rubber lines of a vertex drag join to the cursor.
  const std::vector<MapPoint>& GetRubberPoints() const { return m_rubber; }
  bool IsDraggingVertex() const { return m_bVertexDrag != 0; }
  int GetPickedKind() const { return m_nKind; }

 protected:
  // Whether the edit layer is shown; every handler needs it.
  PuxData* VisibleEditLayer() const;
  // Finds what the press at `p` picked and collects the rubber points; false for nothing.
  virtual bool PickAt(PuxData& layer, const MapPoint& p);
  // The drag and release point: Ctrl keeps the picked y unsnapped, else the snap of each tool. The snap
  // kind (0 none).
  virtual int DragPoint(MapPoint& p);
  // Commits a vertex drag released at `p` (snapped as DragPoint did).
  virtual void CommitVertexDrag(unsigned flags, const POINT& client, const MapPoint& p);
  // The neighbours of a vertex or segment, added once each.
  void AddRubberNeighbours(PuxData& layer, int line, int index, int kind);
  void AddRubberPoint(const MapPoint& p);
  // Puts the mouse cursor onto a map point.
  void MoveCursorTo(const MapPoint& p);
  void EndVertexDrag();

  int m_nPolygonFlag;
  // The pick: line, vertex (a segment's first vertex) and kind (1 first, 2 last, 3 inner vertex, 4 a point
  // on a segment; the polygon tool: the number of ring entries).
  int m_nLine = 0;
  int m_nVertex = 0;
  int m_nKind = 0;
  MapPoint m_picked;
  std::vector<MapPoint> m_rubber;
  std::uint8_t m_bVertexDrag = 0;
  std::uint8_t m_bRubberShown = 0;
  std::uint8_t m_bCtrl = 0;

 private:
  void ClearVertexSet(bool repaint);
  void VertexDragMove(const POINT& point);
  void VertexSetMove(unsigned flags, const POINT& point);
  void RectangleMove(const POINT& point);
  void VertexSetRelease(unsigned flags, const POINT& point);
  void LeftRectangleRelease();
  void RightDragRelease(const POINT& point);
  void XorRubber();
  // The figure choice at a vertex clicked without a move.
  void ChooseAmongSharedVertices(const POINT& client);

  // A pending choice of the figure dialog for the next press.
  std::uint8_t m_bChoice = 0;
  int m_choiceLine = 0;
  int m_choiceVertex = 0;
  int m_choiceKind = 0;

  std::vector<int> m_setLines;
  std::vector<std::vector<int>> m_setVertices;
  std::vector<MapPoint> m_setPoints;
  MapPoint m_setPress;
  MapPoint m_setOffset;
  std::uint8_t m_bSetDrag = 0;

  std::uint8_t m_bLeftRect = 0;
  std::uint8_t m_bHandlesShown = 1;
  std::uint8_t m_bRightDrag = 0;
  std::uint8_t m_bSkipLeftUp = 0;
  std::uint8_t m_bBrowseOnRightUp = 0;
  std::uint8_t m_bRightBandShown = 0;
  POINT m_rightPress{};
};

// TOOL_RESHAPE_POLYGON.
class VcToolShapePol : public VcToolShape {
 public:
  explicit VcToolShapePol(VcTrack* track) : VcToolShape(track, 1) {}

  const std::vector<int>& GetRingLines() const { return m_ringLines; }
  const std::vector<int>& GetRingIndices() const { return m_ringIndices; }
  const std::vector<int>& GetRingKinds() const { return m_ringKinds; }

 protected:
  bool PickAt(PuxData& layer, const MapPoint& p) override;
  int DragPoint(MapPoint& p) override;
  void CommitVertexDrag(unsigned flags, const POINT& client, const MapPoint& p) override;

 private:
  // One entry per ring line at the picked vertex or segment.
  std::vector<int> m_ringLines;
  std::vector<int> m_ringIndices;
  std::vector<int> m_ringKinds;
};

// TOOL_MOVE_BEND: the corners of a polygon gather the vertices inside it, which are then dragged together.
class VcToolMoveBend : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  void Draw(CDC* dc) override;
  void OnBackspace() override;

  const std::vector<MapPoint>& GetCorners() const { return m_vertices; }
  const std::vector<int>& GetSetLines() const { return m_setLines; }
  const std::vector<MapPoint>& GetSetPoints() const { return m_setPoints; }

 private:
  void ClearSet();

  std::vector<int> m_setLines;
  std::vector<std::vector<int>> m_setVertices;
  std::vector<MapPoint> m_setPoints;
  MapPoint m_setPress;
  MapPoint m_setOffset;
  std::uint8_t m_bSetDrag = 0;
};

// TOOL_MOVE_NODE: a line end node, or else a line vertex, dragged to a new place.
class VcToolMoveNode : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Deactivate(int nextToolId) override;

 private:
  void XorRubber();

  int m_nNode = 0;
  int m_nLine = 0;
  int m_nVertex = 0;
  std::vector<MapPoint> m_rubber;
  std::uint8_t m_bDrag = 0;
  std::uint8_t m_bRubberShown = 0;
};
