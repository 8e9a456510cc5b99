#pragma once
// Reshaping lines and polygons, moving vertices and nodes.
#include "tools/VcTool.h"

class VcToolShape : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolShapePol : public VcToolShape {
 public:
  using VcToolShape::VcToolShape;
};

class VcToolMoveBend : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolMoveNode : public VcTool {
 public:
  using VcTool::VcTool;
};
