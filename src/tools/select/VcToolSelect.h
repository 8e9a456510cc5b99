#pragma once
// Selection and area tools: click or rectangle selection for the editing commands, the lasso that selects
// through information windows, a free-hand trace, the rectangle of the area commands, a window-bounded
// variant of it, and the tool that moves and resizes the print area.
#include <vector>

#include "tools/VcTool.h"

// TOOL_SELECT. A click selects at the point, a drag of more than 4 pixels both ways in the rectangle; the
// command mode decides what follows (a deletion at once, the move, origin or rotate tool, or nothing).
class VcToolSelect : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Deactivate(int nextToolId) override;

  // The select tool's move, shared with TOOL_JOIN_LINES, TOOL_CROSS_PICK and TOOL_EXTEND_TRIM: the XOR
  // rectangle from the press point follows the cursor while the tool drags one.
  static void SelectMove(VcTool& tool, unsigned flags, const POINT& point);
  // Erases the dragged rectangle when it is on the screen and the view has not moved since it was drawn.
  static void EraseDragRect(VcTool& tool);
  // Whether the press and the current point lie more than 4 pixels apart in both directions.
  static bool SpansRectangle(const VcTool& tool);
};

// TOOL_LASSO.
class VcToolLasso : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Draw(CDC* dc) override;

  // The lasso's right release, shared with TOOL_FREEHAND: nothing while the left button is down.
  static void LassoRightRelease(VcTool& tool, unsigned flags, const POINT& point);
  // The path as a grey polyline, and its newest segment drawn at once while it grows.
  static void DrawPath(const VcTool& tool, CDC* dc, const std::vector<MapPoint>& path);
  static void DrawNewestSegment(VcTool& tool, const std::vector<MapPoint>& path);
  const std::vector<MapPoint>& GetPath() const { return m_path; }
  // The ring last handed to the document.
  const std::vector<MapPoint>& GetLastRing() const { return m_lastRing; }

 private:
  std::vector<MapPoint> m_path;
  std::vector<MapPoint> m_lastRing;
};

// TOOL_FREEHAND: a snapped trace that is shown while drawn and then dropped.
class VcToolFreehand : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Draw(CDC* dc) override;
  const std::vector<MapPoint>& GetPath() const { return m_path; }

 private:
  std::vector<MapPoint> m_path;
};

// TOOL_AREA_RECT: the rectangle of an area command (the command mode says which).
class VcToolSetRect : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Deactivate(int nextToolId) override;

  // The rectangle tool's press and release, shared with TOOL_RECT_PICK and TOOL_EXTEND_TRIM (press).
  static void RectPress(VcTool& tool, unsigned flags, const POINT& point);
  static void RectRelease(VcTool& tool, unsigned flags, const POINT& point);
  // Moves the dragged rectangle's free corner to a map point.
  static void RectDragTo(VcTool& tool, const MapPoint& p);
};

// TOOL_RECT_PICK: as TOOL_AREA_RECT, the cursor kept inside the window instead of scrolling.
class VcToolJsiRect : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Deactivate(int nextToolId) override;
};

class VcToolClipBase : public VcTool {
 public:
  using VcTool::VcTool;
};

// TOOL_PRINT_AREA_MOVE: drags the print area's inside, an edge or a corner.
class VcToolPrintMove : public VcToolClipBase {
 public:
  // Hit codes: corners P0 (xmin, ymin), P1 (xmin, ymax), P2 (xmax, ymax), P3 (xmax, ymin); the inside; the
  // edges P0-P1, P1-P2, P2-P3, P3-P0.
  enum : int { kNone = -1, kInside = 4, kEdgeLeft = 5, kEdgeTop = 6, kEdgeRight = 7, kEdgeBottom = 8 };

  using VcToolClipBase::VcToolClipBase;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Deactivate(int nextToolId) override;
  // The grabbed handle, else what lies under the cursor.
  int HandleUnderCursor() const override { return m_nHandle != kNone ? m_nHandle : m_nHitCode; }

  // The part of the view's print area under a client point; kept as the hit code.
  int HitTest(const POINT& client);
  int GetHitCode() const { return m_nHitCode; }
  int GetHandle() const { return m_nHandle; }
  const MapRect& GetEditedRect() const { return m_rect; }

 private:
  // The frame changes between its active and its normal look.
  void RepaintFrame();
  void XorEditedRect();

  int m_nHandle = kNone;
  int m_nHitCode = kNone;
  MapRect m_rect;
};
