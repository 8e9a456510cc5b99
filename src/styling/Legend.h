#pragma once
// One legend item: how one feature or class is drawn, as the attribute card and the legends show it.
#include "platform/draw/Gdi.h"

enum : int { LEGEND_NONE = -1, LEGEND_POINT = 0, LEGEND_LINE = 1, LEGEND_AREA = 2 };

struct Legend {
  int kind = LEGEND_NONE;
  COLORREF color = 0;          // point, line or fill colour
  COLORREF boundaryColor = 0;  // areas
  int style = 0;               // mark code, line-style code or fill pattern
  int boundaryStyle = 0;       // areas: border line code
  int alpha = 255;

  friend bool operator==(const Legend&, const Legend&) = default;
};
