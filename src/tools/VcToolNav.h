#pragma once
// The navigation and single-click tools: idle, zoom, pan, and the clicks that hand one map point to the document.
#include "tools/VcTool.h"

class VcToolNone : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolZoomIn : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolZoomOut : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolZoom : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolMove : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolStd : public VcTool {
 public:
  using VcTool::VcTool;
};

class VcToolStdSnap : public VcTool {
 public:
  using VcTool::VcTool;
};
