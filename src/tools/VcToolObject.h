#pragma once
// Moving, rotating and scaling the selection, point symbols and annotations.
#include "tools/VcTool.h"

// Tools 3 and 25: the selection scaled or rotated about an origin given before the tool becomes current.
class VcToolRotZoom : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void SetOrigin(const FPOINT& origin) override { m_origin = origin; }
  const MapPoint& GetOrigin() const { return m_origin; }

 private:
  MapPoint m_origin{0.0, 0.0};
};

// Tool 3.
class VcToolZoomObj : public VcToolRotZoom {
 public:
  using VcToolRotZoom::VcToolRotZoom;
};

// Tool 25.
class VcToolRotObj : public VcToolRotZoom {
 public:
  using VcToolRotZoom::VcToolRotZoom;
};

// Tool 21.
class VcToolMoveObj : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tool 24.
class VcToolMoveCoord : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tool 26.
class VcToolRotPnt : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tool 27.
class VcToolRotTxt : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};
