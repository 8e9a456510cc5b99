#pragma once
// One legend entry wherever the program shows one: an item of a free legend, a row of the classification
// lists and of the legend-visibility window, and the sample the legends and the attribute card draw. A
// plain value class: copies copy every field.
#include <string>

#include "platform/draw/Gdi.h"

enum : int { LEGEND_NONE = -1, LEGEND_POINT = 0, LEGEND_LINE = 1, LEGEND_AREA = 2 };

struct Legend {
  int kind = LEGEND_POINT;
  COLORREF color = 255;               // mark, line or fill colour
  COLORREF boundaryColor = 0xA0A0A0;  // outline of an area
  int style = 1;                      // mark code, line-style code or fill code; -1 a header row (no sample)
  int boundaryStyle = 1;              // line-style code of an area's outline; 0 none
  int alpha = 255;                    // opacity of line and area samples
  std::string name;                   // legend name of a classification row
  std::string text;                   // a free-legend item's name; the first value of a classification row
  std::string text2;                  // the second value of a classification row
  int reserved = 0;
  int hasText2 = 0;                   // 1: the classification uses a second item

  friend bool operator==(const Legend&, const Legend&) = default;
};

// Opacity of the translucent fill codes: 12 -> 32, 13 -> 64, 14 -> 96, 15 -> 128, 16 -> 160; 255 otherwise.
int FillStyleAlpha(int code);
