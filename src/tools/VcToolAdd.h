#pragma once
// The feature drawing tools: point, annotation, line, polygon and rectangle.
#include "tools/VcTool.h"

class VcToolAddArc : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolAddPnt : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolAddPol : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolAddTxt : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolAddRect : public VcTool {
 public:
  using VcTool::VcTool;
};
