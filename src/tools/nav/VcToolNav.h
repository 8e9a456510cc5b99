#pragma once
// The navigation and single-click tools: idle, zoom, pan, and the clicks that hand one map point to the document.
#include "tools/VcTool.h"

// TOOL_NONE: the pan and zoom gestures only; the right button as in the browse tool.
class VcToolNone : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_ZOOM_IN: a click zooms in x2, a drag zooms to its rectangle; the right button returns to browsing.
class VcToolZoomIn : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_ZOOM_OUT: a click zooms out x0.5 about the point.
class VcToolZoomOut : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_ZOOM: the left button zooms in as TOOL_ZOOM_IN, the right button zooms out; the tool stays current.
class VcToolZoom : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;

  // Every press not taken by Space or Shift starts a zoom drag (TOOL_ZOOM_IN and TOOL_ZOOM).
  static void ZoomPress(VcTool& tool, unsigned flags, const POINT& point);
};

// TOOL_PAN: every drag pans; a double click centres; the right button as in the browse tool.
class VcToolMove : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonDblClk(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_STANDARD: a click hands its map point, unsnapped, to the document, which acts by the command mode.
class VcToolStd : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_ORIGIN: a snapped click gives the origin of the scale (CM_SCALE) or rotate (CM_ROTATE) tool and hands
// over to it.
class VcToolStdSnap : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
  void Activate() override;
};
