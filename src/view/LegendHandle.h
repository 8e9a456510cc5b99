#pragma once
// A window-free handle on a legend window that a layer kind keeps and deletes; the window itself is a
// dialog above the document.
#include "view/WindowHandle.h"

class LegendHandle : public WindowHandle {};
