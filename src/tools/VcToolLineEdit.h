#pragma once
// Line edits that pick lines and ends: join, rectangle pick, extend or trim, single pick.
#include "tools/VcTool.h"

class VcToolJoinArc : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolBkcross : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolExtrim : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolExtrimArea : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolChokko : public VcTool {
 public:
  using VcTool::VcTool;
};
