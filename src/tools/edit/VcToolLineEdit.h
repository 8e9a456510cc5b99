#pragma once
// Line edits that pick lines and ends: join, rectangle pick, extend or trim, single pick.
#include <vector>

#include "tools/VcTool.h"

class PuxData;

// What the line-edit tools share: a rectangle dragged from the press, drawn as the select tool draws it.
class VcToolLineEditBase : public VcTool {
 public:
  using VcTool::VcTool;

 protected:
  // The edit layer when it is drawn at this scale, else null.
  PuxData* VisibleEditLayer() const;
  // Starts the rectangle drag of a press that started no gesture.
  void BeginRectangle() { m_toolFlags[1] = 1; }
  // The rubber rectangle from the press to the cursor while the rectangle drag runs (no auto-scroll).
  void RectangleMove(unsigned flags, const POINT& point);
  // Takes the rectangle off the screen; true when it spans more than 4 pixels both ways.
  bool EndRectangle();
  void ClearRectangle() { m_toolFlags[1] = 0; }
};

// TOOL_JOIN_LINES.
class VcToolJoinArc : public VcToolLineEditBase {
 public:
  using VcToolLineEditBase::VcToolLineEditBase;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;

 private:
  // The lines ending at the node nearest the point, chosen from where needed.
  void PickAtNode(unsigned flags, const POINT& client, const MapPoint& p);
};

// TOOL_CROSS_PICK.
class VcToolBkcross : public VcToolLineEditBase {
 public:
  using VcToolLineEditBase::VcToolLineEditBase;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_EXTEND_TRIM.
class VcToolExtrim : public VcToolLineEditBase {
 public:
  using VcToolLineEditBase::VcToolLineEditBase;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  const std::vector<int>& GetLineIds() const { return m_lineIds; }
  const std::vector<int>& GetLineEnds() const { return m_lineEnds; }

 private:
  // The lines to change and, for each, the end picked (1 first vertex, 2 last vertex).
  std::vector<int> m_lineIds;
  std::vector<int> m_lineEnds;
};

// TOOL_EXTEND_TRIM_AREA.
class VcToolExtrimArea : public VcToolLineEditBase {
 public:
  using VcToolLineEditBase::VcToolLineEditBase;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  void Draw(CDC* dc) override;
  void OnBackspace() override;
  const std::vector<MapPoint>& GetVertices() const { return m_vertices; }
  const std::vector<int>& GetLineIds() const { return m_lineIds; }
  const std::vector<int>& GetLineEnds() const { return m_lineEnds; }

 private:
  std::vector<int> m_lineIds;
  std::vector<int> m_lineEnds;
};

// TOOL_PICK_ONE.
class VcToolChokko : public VcToolLineEditBase {
 public:
  using VcToolLineEditBase::VcToolLineEditBase;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
  int GetPickedId() const { return m_nPicked; }

 private:
  int m_nPicked = 0;
};
