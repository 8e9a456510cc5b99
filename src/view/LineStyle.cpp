/*
 * Turns stored line-style codes into pen styles and widths, scales widths to an output resolution,
 * and strokes the kinds that no single pen can show. DecodeLineStyle reports codes 60-89 as drawn,
 * with 6, 7 or 8 as the style; that number is the kind DrawDrawnLine expects. The table of offered
 * codes is separate from decoding: a code such as 44 decodes, yet has no index there.
 */
#include "view/LineStyle.h"

#include <cstdint>

#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "view/VcCoord.h"

namespace {

const int kOfferedLineStyles[kLineStyleCodeCount] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13,
                                                     15, 23, 25, 27, 32, 33, 35, 42, 43, 45, 52, 53,
                                                     55, 62, 63, 65, 72, 73, 75, 81, 82, 83, 84};

// The open dashes of a band: not pure white, which some layers treat as no colour.
constexpr COLORREF kBandGapColour = 0xFEFEFE;
constexpr COLORREF kCasingColour = 0x404040;

}  // namespace

int ScaleLineWidthForDpi(int width, int dpi) {
  static const int kDpis[5] = {300, 360, 600, 720, 1200};
  static const int kWidths[5][6] = {
      {2, 5, 8, 11, 13, 16},  {3, 6, 9, 13, 16, 19},    {5, 11, 16, 22, 27, 33},
      {6, 13, 19, 26, 33, 39}, {11, 22, 33, 44, 55, 66},
  };
  // The table entries equal the truncated formula below, so a change to one calls for the same
  // change to the other. Width 3 gives 16 at 600 DPI from the table, and 11 at 400 DPI from the
  // formula.
  if (width >= 1 && width <= 6) {
    for (int i = 0; i < 5; ++i) {
      if (kDpis[i] == dpi) return kWidths[i][width - 1];
    }
  }
  // The result is truncated and can reach 0: width 1 at 96 DPI is 0.88.
  return static_cast<int>(width * static_cast<double>(dpi) / 109.0);
}

int DecodeLineStyle(int code, int& style, int& width) {
  // Taken off once only: 1023 becomes 23, a round-capped dotted pen of width 3, while 1000 itself
  // stays and is rejected below.
  if (code > 1000) code -= 1000;
  // Set before the range check, so a rejected code still leaves the caller a solid style of width
  // 1.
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
  // A units digit of 0 counts as width 1, so code 20 is as wide as 21.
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
    // Only tens digit 5 arrives here, since codes up to 10 and from 60 on have already returned.
    default:
      style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASHDOTDOT;
      break;
  }
  return PEN_KIND_GEOMETRIC;
}

int LineStyleCode(int index) {
  return index >= 0 && index < kLineStyleCodeCount ? kOfferedLineStyles[index] : 0;
}

int FindLineStyleCode(int code, int count) {
  // Keeps the search inside the table; a zero or negative count finds nothing.
  if (count > kLineStyleCodeCount) count = kLineStyleCodeCount;
  for (int i = 0; i < count; ++i) {
    if (kOfferedLineStyles[i] == code) return i;
  }
  return -1;
}

int RailwayDashLength(int width) {
  static const int kDashes[5] = {0, 10, 15, 20, 25};
  if (width <= 0) return 0;
  // Continues the table without a jump: width 4 gives 25, width 5 gives 30.
  if (width <= 4) return kDashes[width];
  // Wider railways go on by 5 a step.
  return 5 + 5 * width;
}

void DrawDrawnLine(CDC* dc, const VcCoord& coord, const POINT* points, int count, COLORREF colour, int kind,
                   int width, bool highlighted) {
  if (count < 2 || kind < 6 || kind > 8) return;
  const int geometric = PS_GEOMETRIC | PS_JOIN_MITER | PS_ENDCAP_FLAT | PS_SOLID;
  CPen* oldPen = dc->SelectObject(CPen::Stock(BLACK_PEN));
  // The band's open dashes let the line under them show.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  if (kind == 6 || kind == 7) {
    CPen casing;
    // The extra 2 or 4 leaves a rim of 1 or 2 screen pixels on each side of the inner line. When
    // highlighted, this wide stroke in the line's colour is all that is drawn.
    casing.ExtCreatePen(geometric, coord.DeviceLineWidth(width + (kind == 6 ? 2 : 4)),
                        highlighted ? colour : kCasingColour);
    dc->SelectObject(&casing);
    dc->Polyline(points, count);
    if (!highlighted) {
      CPen inner;
      inner.ExtCreatePen(geometric, coord.DeviceLineWidth(width), colour);
      dc->SelectObject(&inner);
      dc->Polyline(points, count);
    }
  } else {
    // The full band is stroked first in the colour. The near-white dashes over it are 2 narrower,
    // so the colour remains as an edge and as solid blocks in the gaps. Width 3 has dashes and
    // gaps of 20 screen pixels.
    CPen rail;
    rail.ExtCreatePen(geometric, coord.DeviceLineWidth(width + 2), colour);
    dc->SelectObject(&rail);
    dc->Polyline(points, count);
    const int d = coord.DeviceLineWidth(RailwayDashLength(width));
    // A width of 0 or less has no dash length, and then only the plain band is drawn.
    if (d > 0) {
      const std::uint32_t dashes[2] = {static_cast<std::uint32_t>(d), static_cast<std::uint32_t>(d)};
      CPen dash;
      dash.ExtCreatePen(geometric | PS_USERSTYLE, coord.DeviceLineWidth(width), kBandGapColour, 2, dashes);
      dc->SelectObject(&dash);
      dc->Polyline(points, count);
    }
  }
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldPen);
}
