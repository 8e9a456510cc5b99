#pragma once
// Selection and area tools: click or rectangle selection, lasso, free-hand trace, area rectangles, the print area.
#include "tools/VcTool.h"

class VcToolSelect : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolLasso : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolFreehand : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolSetRect : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolJsiRect : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolClipBase : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolPrintMove : public VcToolClipBase {
 public:
  using VcToolClipBase::VcToolClipBase;
};
