#pragma once
// Point alignment of layers and the image registration tools.
#include "tools/VcTool.h"
#include "tools/VcToolSelect.h"

class VcToolHelmert : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolImageHelmert : public VcToolHelmert {
 public:
  using VcToolHelmert::VcToolHelmert;
};

class VcToolImageMove : public VcToolClipBase {
 public:
  using VcToolClipBase::VcToolClipBase;
};

class VcToolImageSel : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolImage : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolImageRot : public VcToolImage {
 public:
  using VcToolImage::VcToolImage;
};

class VcToolImageZoom : public VcToolImage {
 public:
  using VcToolImage::VcToolImage;
};
