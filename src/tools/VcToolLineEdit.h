/*
 * Declares the line-edit tools, each derived directly from VcTool and overriding its four mouse
 * handlers. The extend and trim tools also hold a list of line ids and a list of line ends, handed
 * out by const reference so that callers can read but not change them. VcToolJoinArc offers its
 * press as a static method, so that VcToolBkcross can use it without deriving from it.
 */
#pragma once
// Line edits that pick lines and ends: join, rectangle pick, extend or trim, single pick.
#include <vector>

#include "tools/VcTool.h"

// TOOL_JOIN_LINES.
class VcToolJoinArc : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;

  // The join tool's press, shared with TOOL_CROSS_PICK.
  static void JoinPress(VcTool& tool, unsigned flags, const POINT& point);
};

// TOOL_CROSS_PICK.
class VcToolBkcross : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_EXTEND_TRIM.
class VcToolExtrim : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  // Refers to the tool's own list: it shows later changes and must not be used after the tool is
  // gone, so copy it to keep it.
  const std::vector<int>& GetLineIds() const { return m_lineIds; }
  const std::vector<int>& GetLineEnds() const { return m_lineEnds; }

 private:
  // The lines to change and, for each, the end picked (1 first vertex, 2 last vertex).
  std::vector<int> m_lineIds;
  std::vector<int> m_lineEnds;
};

// TOOL_EXTEND_TRIM_AREA.
class VcToolExtrimArea : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  // m_vertices is inherited from VcTool, not declared here, so base code may change what this
  // reference shows.
  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
  const std::vector<int>& GetLineIds() const { return m_lineIds; }
  const std::vector<int>& GetLineEnds() const { return m_lineEnds; }

 private:
  // Separate from the lists of VcToolExtrim, which is not a base of this class.
  std::vector<int> m_lineIds;
  std::vector<int> m_lineEnds;
};

// TOOL_PICK_ONE.
class VcToolChokko : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};
