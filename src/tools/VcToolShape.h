/*
 * Declares mouse-driven editing tools on top of VcTool. Reshaping, bend moving and node moving
 * each override the same four handlers: left press, left release, right release and move. No class
 * here adds a field, so whatever a drag must remember between those events is held in VcTool.
 * VcToolShapePol overrides nothing, so a change to a VcToolShape handler also changes reshaping of
 * polygons.
 */
#pragma once
// Reshaping lines and polygons, moving vertices and nodes.
#include "tools/VcTool.h"

// TOOL_RESHAPE and TOOL_RESHAPE_POLYGON.
class VcToolShape : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_RESHAPE_POLYGON.
class VcToolShapePol : public VcToolShape {
 public:
  using VcToolShape::VcToolShape;
};

// TOOL_MOVE_BEND.
class VcToolMoveBend : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_MOVE_NODE.
class VcToolMoveNode : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};
