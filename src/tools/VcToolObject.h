/*
 * Declares the tools that act on placed objects, with the same four mouse handlers overridden in
 * each. Scaling and rotating share one base, VcToolRotZoom, which keeps the origin and the
 * handlers; its two derived classes add nothing but their type. The origin has to arrive through
 * SetOrigin before it is read. The remaining tools derive straight from VcTool and hold no fields
 * of their own.
 */
#pragma once
// Moving, rotating and scaling the selection, point symbols and annotations.
#include "tools/VcTool.h"

// TOOL_SCALE_OBJECT and TOOL_ROTATE_OBJECT: the selection scaled or rotated about an origin given before the
// tool becomes current.
class VcToolRotZoom : public VcTool {
 public:
  using VcTool::VcTool;
  // Inherited by VcToolZoomObj and VcToolRotObj, so a change to these handlers affects both
  // scaling and rotating.
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  // Overrides a VcTool virtual, so the origin can be given through a base pointer without knowing
  // whether the tool scales or rotates.
  void SetOrigin(const FPOINT& origin) override { m_origin = origin; }
  const MapPoint& GetOrigin() const { return m_origin; }

 private:
  // Stays at (0,0) until SetOrigin is called, then keeps the last origin given, as nothing in this
  // class resets it.
  MapPoint m_origin{0.0, 0.0};
};

// TOOL_SCALE_OBJECT.
class VcToolZoomObj : public VcToolRotZoom {
 public:
  using VcToolRotZoom::VcToolRotZoom;
};

// TOOL_ROTATE_OBJECT.
class VcToolRotObj : public VcToolRotZoom {
 public:
  using VcToolRotZoom::VcToolRotZoom;
};

// TOOL_MOVE_OBJECT.
class VcToolMoveObj : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_MOVE_COORD.
class VcToolMoveCoord : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_ROTATE_POINT.
class VcToolRotPnt : public VcTool {
 public:
  using VcTool::VcTool;
  // This class does not derive from VcToolRotZoom, so it has no m_origin, and SetOrigin on it runs
  // the VcTool version.
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_ROTATE_TEXT.
class VcToolRotTxt : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};
