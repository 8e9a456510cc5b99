#pragma once
// Measuring tools: distance, area, right-angled area, angle, and the search within a radius.
#include "tools/VcTool.h"

class VcToolCalcDist : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolCalcArea : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolCalcAreaSquare : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolCalcAngle : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolFindArea : public VcTool {
 public:
  using VcTool::VcTool;
};
