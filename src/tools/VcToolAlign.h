#pragma once
// Point alignment of layers and the image registration tools.
#include "tools/VcTool.h"
#include "tools/VcToolSelect.h"

// Tools 10 and 43.
class VcToolHelmert : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tool 43.
class VcToolImageHelmert : public VcToolHelmert {
 public:
  using VcToolHelmert::VcToolHelmert;
};

// Tool 39.
class VcToolImageMove : public VcToolClipBase {
 public:
  using VcToolClipBase::VcToolClipBase;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tool 40.
class VcToolImageSel : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tools 41 and 42.
class VcToolImage : public VcTool {
 public:
  using VcTool::VcTool;
  void OnLButtonDown(unsigned flags, const POINT& point) override;
  void OnLButtonUp(unsigned flags, const POINT& point) override;
  void OnRButtonUp(unsigned flags, const POINT& point) override;
  void OnMouseMove(unsigned flags, const POINT& point) override;
};

// Tool 41.
class VcToolImageRot : public VcToolImage {
 public:
  using VcToolImage::VcToolImage;
};

// Tool 42.
class VcToolImageZoom : public VcToolImage {
 public:
  using VcToolImage::VcToolImage;
};
