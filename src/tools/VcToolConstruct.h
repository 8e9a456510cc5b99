#pragma once
// Constructed shapes: right-angled lines and polygons, equidistance circles, bearing and distance.
#include "tools/VcTool.h"

class VcToolSquareArc : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolSquarePol : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolCircle : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolCircle2 : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolDistArc : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolDistArc2 : public VcTool {
 public:
  using VcTool::VcTool;
};
