#pragma once
// The navigation and single-click tools: idle, zoom, pan, and the clicks that hand one map point to the document.
#include "tools/VcTool.h"

// Tool 0: the pan and zoom gestures only; the right button as in the browse tool.
class VcToolNone : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tool 1: a click zooms in x2, a drag zooms to its rectangle; the right button returns to browsing.
class VcToolZoomIn : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tool 2: a click zooms out x0.5 about the point.
class VcToolZoomOut : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tool 4: the left button zooms in as tool 1, the right button zooms out; the tool stays current.
class VcToolZoom : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;

  // Every press not taken by Space or Shift starts a zoom drag (tools 1 and 4).
  static void ZoomPress(VcTool& tool, unsigned flags, const POINT& point);
};

// Tool 5: every drag pans; a double click centres; the right button as in the browse tool.
class VcToolMove : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonDblClk(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tool 8: a click hands its map point, unsnapped, to the document, which acts by the command mode.
class VcToolStd : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tool 9: a snapped click gives the origin of the scale (mode 5) or rotate (mode 6) tool and hands over to it.
class VcToolStdSnap : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
};
