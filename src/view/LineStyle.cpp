#include "view/LineStyle.h"

#include "platform/draw/GdiObjects.h"

int ScaleLineWidthForDpi(int width, int dpi) {
  static const int kDpis[5] = {300, 360, 600, 720, 1200};
  static const int kWidths[5][6] = {
      {2, 5, 8, 11, 13, 16},  {3, 6, 9, 13, 16, 19},    {5, 11, 16, 22, 27, 33},
      {6, 13, 19, 26, 33, 39}, {11, 22, 33, 44, 55, 66},
  };
  if (width >= 1 && width <= 6) {
    for (int i = 0; i < 5; ++i) {
      if (kDpis[i] == dpi) return kWidths[i][width - 1];
    }
  }
  return static_cast<int>(width * static_cast<double>(dpi) / 109.0);
}

int DecodeLineStyle(int code, int& style, int& width) {
  if (code > 1000) code -= 1000;
  style = PS_SOLID;
  width = 1;
  if (code < 0 || code >= 90) return PEN_KIND_NONE;
  if (code <= 6) {
    width = code == 0 ? 1 : code;
    return PEN_KIND_COSMETIC;
  }
  if (code <= 10) {
    static const int kStyles[4] = {PS_DOT, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT};
    style = kStyles[code - 7];
    return PEN_KIND_COSMETIC;
  }
  const int units = code % 10;
  width = units == 0 ? 1 : units;
  if (code >= 60) {
    style = code / 10;
    return PEN_KIND_DRAWN;
  }
  switch (code / 10) {
    case 1:
      style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH;
      break;
    case 2:
      style = PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_DOT;
      break;
    case 3:
      style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DOT;
      break;
    case 4:
      style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASHDOT;
      break;
    default:
      style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASHDOTDOT;
      break;
  }
  return PEN_KIND_GEOMETRIC;
}
