#pragma once
// The toolbars, the accelerator table and the status-bar panes. Texts are UTF-8.
#include <cstddef>

namespace res {

// ---- Toolbars ----------------------------------------------------------------------------------------------
// Button pictures are 16 x 15 pixels; 0 stands for a separator.
inline constexpr int kToolbarButtonWidth = 16;
inline constexpr int kToolbarButtonHeight = 15;

struct ToolbarResource {
  int id;
  const char* caption;  // shown when the toolbar floats
  const int* buttons;
  std::size_t count;
};

// The four toolbars in the order the frame creates and docks them: 128, 133, 135, 134.
const ToolbarResource* Toolbars(std::size_t& count);
const ToolbarResource* FindToolbar(int id);

// ---- Accelerators ------------------------------------------------------------------------------------------
struct Accelerator {
  const char* key;  // a key sequence in Qt's portable text form ("Ctrl+N", "Q", "Num+2")
  int id;
};

const Accelerator* Accelerators(std::size_t& count);

// ---- Status bar --------------------------------------------------------------------------------------------
struct StatusPane {
  int id;                  // 0 for the message pane
  int fixedWidth;          // pixels; 0 when the width comes from the template or the pane stretches
  const char* sizingText;  // measured in the bar's font, never shown; null for none
  bool borderless;
};

// The five panes, from the message pane on the left.
const StatusPane* StatusPanes(std::size_t& count);

}  // namespace res
