#pragma once
// Splitting a polygon by a drawn line; its vertex collection is shared by the line and polygon tools.
#include "tools/VcTool.h"

class VcToolSplitPol : public VcTool {
 public:
  using VcTool::VcTool;
};
