#pragma once
// The browse tool: drag to pan, double click to centre, the context menu, the terrain-profile marker.
#include "tools/VcTool.h"

class VcToolProf : public VcTool {
 public:
  using VcTool::VcTool;
};
