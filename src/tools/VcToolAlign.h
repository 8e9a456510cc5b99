/*
 * Declares the mouse tools for aligning layers and for selecting, moving, rotating and scaling
 * images. Four classes override the same mouse handlers and forward them to inherited gesture
 * code; the other three derive from those and add only constructors. No class here has data
 * members, so the state of a gesture lives in the base classes.
 */
#pragma once
// Point alignment of layers and the image registration tools.
#include "tools/VcTool.h"
#include "tools/VcToolSelect.h"

// TOOL_LAYER_ALIGN and TOOL_IMAGE_ALIGN.
class VcToolHelmert : public VcTool {
 public:
  using VcTool::VcTool;
  // VcToolImageHelmert inherits these four handlers, so layer and image alignment react to the
  // mouse in the same way.
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_IMAGE_ALIGN.
class VcToolImageHelmert : public VcToolHelmert {
 public:
  using VcToolHelmert::VcToolHelmert;
};

// TOOL_IMAGE_MOVE.
class VcToolImageMove : public VcToolClipBase {
 public:
  using VcToolClipBase::VcToolClipBase;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_IMAGE_SELECT.
class VcToolImageSel : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_IMAGE_ROTATE and TOOL_IMAGE_SCALE.
class VcToolImage : public VcTool {
 public:
  using VcTool::VcTool;
  // Shared by the rotate and scale tools below; an override in one of them would separate its
  // behaviour from the other's.
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// TOOL_IMAGE_ROTATE.
class VcToolImageRot : public VcToolImage {
 public:
  using VcToolImage::VcToolImage;
};

// TOOL_IMAGE_SCALE.
class VcToolImageZoom : public VcToolImage {
 public:
  using VcToolImage::VcToolImage;
};
