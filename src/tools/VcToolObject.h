#pragma once
// Moving, rotating and scaling the selection, point symbols and annotations.
#include "tools/VcTool.h"

class VcToolMoveObj : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolMoveCoord : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolRotZoom : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolZoomObj : public VcToolRotZoom {
 public:
  using VcToolRotZoom::VcToolRotZoom;
};

class VcToolRotObj : public VcToolRotZoom {
 public:
  using VcToolRotZoom::VcToolRotZoom;
};

class VcToolRotPnt : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolRotTxt : public VcTool {
 public:
  using VcTool::VcTool;
};
