#pragma once
// Selection and area tools: click or rectangle selection, lasso, free-hand trace, area rectangles, the print area.
#include <vector>

#include "tools/VcTool.h"

// TOOL_SELECT.
class VcToolSelect : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;

  // The select tool's move, shared with TOOL_JOIN_LINES, TOOL_CROSS_PICK and TOOL_EXTEND_TRIM.
  static void SelectMove(VcTool& tool, unsigned flags, const POINT& point);
};

// TOOL_LASSO.
class VcToolLasso : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;

  // The lasso's right release, shared with TOOL_FREEHAND.
  static void LassoRightRelease(VcTool& tool, unsigned flags, const POINT& point);
  const std::vector<MapPoint>& GetPath() const { return m_path; }

 private:
  std::vector<MapPoint> m_path;
};

// TOOL_FREEHAND.
class VcToolFreehand : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  const std::vector<MapPoint>& GetPath() const { return m_path; }

 private:
  std::vector<MapPoint> m_path;
};

// TOOL_AREA_RECT.
class VcToolSetRect : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;

  // The rectangle tool's press and release, shared with TOOL_RECT_PICK and TOOL_EXTEND_TRIM (press).
  static void RectPress(VcTool& tool, unsigned flags, const POINT& point);
  static void RectRelease(VcTool& tool, unsigned flags, const POINT& point);
};

// TOOL_RECT_PICK.
class VcToolJsiRect : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

class VcToolClipBase : public VcTool {
 public:
  using VcTool::VcTool;
};

// TOOL_PRINT_AREA_MOVE.
class VcToolPrintMove : public VcToolClipBase {
 public:
  using VcToolClipBase::VcToolClipBase;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  int HandleUnderCursor() const override { return m_nHandle; }

 private:
  // The grabbed handle and the hit code of the last hit test; -1 for none.
  int m_nHandle = -1;
  int m_nHitCode = -1;
};
