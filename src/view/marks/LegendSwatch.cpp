#include "view/marks/LegendSwatch.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/draw/Dc.h"
#include "platform/draw/GraphicsPlus.h"
#include "styling/Legend.h"
#include "view/FillTiles.h"
#include "view/LineStyle.h"
#include "view/marks/MarkLib.h"

namespace {

// The resolution the scaled samples work at; kept after each scaled sample.
int swatchDpi = 96;

constexpr COLORREF kSwatchCasing = 0x404040;
constexpr COLORREF kSwatchWhite = 0xFFFFFF;
// Screen samples blend through the display; black there would read as no colour.
constexpr COLORREF kSwatchScreenBlack = 0x010101;

// A pen of a line sample and how far it stops short of each end (round caps stay inside).
struct SwatchPen {
  CPen pen;
  int shorten = 0;
  int width = 1;
  bool overLine = false;  // its gaps show the pen drawn before it, whatever the background mode
};

// A length of 109-dpi units at the scaled samples' resolution; with `atLeastOne` never below one pixel.
int SwatchScaled(int length, bool atLeastOne = true) {
  const int n = static_cast<int>(static_cast<double>(length * swatchDpi) / 109.0);
  return atLeastOne && n < 1 ? 1 : n;
}

SwatchPen SwatchFlatPen(int width, COLORREF colour) {
  SwatchPen p;
  p.pen.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | PS_SOLID, width, colour);
  p.width = width;
  return p;
}

SwatchPen SwatchDashedPen(int width, COLORREF colour, const std::vector<std::uint32_t>& dashes) {
  SwatchPen p;
  p.pen.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | PS_USERSTYLE, width, colour,
                     static_cast<int>(dashes.size()), dashes.data());
  p.width = width;
  return p;
}

// The pens of a line sample in drawing order. Scaled samples multiply every width and dash by dpi / 109
// and draw even the plain and cosmetic styles with geometric pens.
std::vector<SwatchPen> SwatchLinePens(int code, COLORREF colour, bool scaled) {
  int style = PS_SOLID;
  int width = 1;
  const int kind = DecodeLineStyle(code, style, width);
  const auto S = [scaled](int n) { return scaled ? SwatchScaled(n) : n; };
  std::vector<SwatchPen> pens;
  if (kind == PEN_KIND_DRAWN) {
    if (style == 6 || style == 7) {
      pens.push_back(SwatchFlatPen(S(width + (style == 6 ? 2 : 4)), kSwatchCasing));
      pens.push_back(SwatchFlatPen(S(width), colour));
    } else {
      const auto dash = static_cast<std::uint32_t>(S(RailwayDashLength(width)));
      pens.push_back(SwatchFlatPen(S(width + 2), colour));
      pens.push_back(SwatchDashedPen(S(width), kSwatchWhite, {dash, dash}));
      pens.back().overLine = true;
    }
    return pens;
  }
  if (kind == PEN_KIND_GEOMETRIC) {
    SwatchPen p;
    p.width = S(width);
    p.pen.ExtCreatePen(style, p.width, colour);
    if ((style & PS_ENDCAP_MASK) == PS_ENDCAP_ROUND) p.shorten = p.width / 2;
    pens.push_back(std::move(p));
    return pens;
  }
  // Plain widths, the cosmetic dashes and codes without a style of their own.
  if (scaled) {
    const std::vector<std::uint32_t> pattern = StandardDashPattern(style);
    if (pattern.empty()) {
      pens.push_back(SwatchFlatPen(S(width), colour));
    } else {
      std::vector<std::uint32_t> dashes;
      for (const std::uint32_t d : pattern) dashes.push_back(static_cast<std::uint32_t>(S(static_cast<int>(d))));
      pens.push_back(SwatchDashedPen(S(width), colour, dashes));
    }
  } else if (kind == PEN_KIND_COSMETIC && width >= 2) {
    pens.push_back(SwatchFlatPen(width, colour));
  } else {
    SwatchPen p;
    p.pen.CreatePen(style, 1, colour);
    pens.push_back(std::move(p));
  }
  return pens;
}

void SwatchLeaveStockObjects(CDC* dc) {
  dc->SelectStockObject(NULL_BRUSH);
  dc->SelectStockObject(BLACK_PEN);
}

// Selects the pen for drawing, with the background mode it needs; returns the mode to put back.
int SelectSwatchPen(CDC* dc, SwatchPen& p) {
  dc->SelectObject(&p.pen);
  return p.overLine ? dc->SetBkMode(TRANSPARENT) : dc->GetBkMode();
}

void DrawSwatchLineWith(CDC* dc, const RECT& rect, int code, COLORREF colour, bool scaled) {
  const int middle = (rect.top + rect.bottom) / 2;
  for (SwatchPen& p : SwatchLinePens(code, colour, scaled)) {
    const int mode = SelectSwatchPen(dc, p);
    dc->MoveTo(rect.left + p.shorten, middle);
    dc->LineTo(rect.right - p.shorten, middle);
    dc->SetBkMode(mode);
  }
  SwatchLeaveStockObjects(dc);
}

// A one-bit tile as a colour picture: its ink in `colour`, its background white or, when `clear`,
// transparent.
CBitmap SwatchTile(const CBitmap& tile, COLORREF colour, bool clear) {
  CBitmap out;
  if (clear) {
    out.CreateArgb(tile.Width(), tile.Height());
  } else {
    out.CreateColor(tile.Width(), tile.Height());
  }
  for (int y = 0; y < tile.Height(); ++y) {
    for (int x = 0; x < tile.Width(); ++x) {
      if (tile.GetBit(x, y) == 0) {
        out.SetPixel(x, y, colour);
      } else if (!clear) {
        out.SetPixel(x, y, kSwatchWhite);
      }
    }
  }
  return out;
}

void FillSwatchWithBrush(CDC* dc, const RECT& rect, CBrush& brush) {
  dc->SelectStockObject(NULL_PEN);
  dc->SelectObject(&brush);
  // Without a pen the fill stops a pixel short of the right and bottom edges.
  dc->Rectangle(rect);
  SwatchLeaveStockObjects(dc);
}

// The fill of an area sample. Hatches use the hatch brush when `hatchBrush` is set, otherwise the
// resolution's hatch tile drawn opaque; the dotted patterns leave what lies between their dots.
void DrawSwatchAreaWith(CDC* dc, const RECT& rect, int code, COLORREF colour, int tileDpi, bool hatchBrush) {
  if (code >= 12 && code <= 16) {
    const int w = rect.right - rect.left - 1;
    const int h = rect.bottom - rect.top - 1;
    if (w <= 0 || h <= 0) return;
    const POINT corners[4] = {{rect.left, rect.top}, {rect.left + w, rect.top}, {rect.left + w, rect.top + h},
                              {rect.left, rect.top + h}};
    const int count = 4;
    const ARGB argb = (static_cast<ARGB>(FillStyleAlpha(code)) << 24) | (GetRValue(colour) << 16) |
                      (GetGValue(colour) << 8) | GetBValue(colour);
    CGraphicsPlus(dc).FillPolygons(corners, &count, 1, argb);
    return;
  }
  CBrush brush;
  if (code == 0) {
    brush.CreateSolidBrush(colour);
  } else if (code >= 1 && code <= 6) {
    if (hatchBrush) {
      brush.CreateHatchBrush(code - 1, colour);
    } else {
      const CBitmap* tile = GetFillPatternTiles(code, tileDpi);
      if (!tile) return;
      brush.CreatePatternBrush(SwatchTile(*tile, colour, false));
    }
  } else if (code >= 9 && code <= 11) {
    const CBitmap* tile = GetFillPatternTiles(code, tileDpi);
    if (!tile) return;
    brush.CreatePatternBrush(SwatchTile(*tile, colour, true));
  } else {
    return;
  }
  FillSwatchWithBrush(dc, rect, brush);
}

// The frame of a solid pen of `width` drawn inside the rectangle (right and bottom excluded).
void DrawSwatchInsideFrame(CDC* dc, const RECT& r, int width, COLORREF colour) {
  if (r.right - r.left <= 2 * width || r.bottom - r.top <= 2 * width) {
    dc->FillSolidRect(r, colour);
    return;
  }
  dc->FillSolidRect(RECT{r.left, r.top, r.right, r.top + width}, colour);
  dc->FillSolidRect(RECT{r.left, r.bottom - width, r.right, r.bottom}, colour);
  dc->FillSolidRect(RECT{r.left, r.top + width, r.left + width, r.bottom - width}, colour);
  dc->FillSolidRect(RECT{r.right - width, r.top + width, r.right, r.bottom - width}, colour);
}

RECT SwatchInset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

void DrawSwatchOutlinePens(CDC* dc, const RECT& rect, std::vector<SwatchPen>& pens) {
  for (SwatchPen& p : pens) {
    const int mode = SelectSwatchPen(dc, p);
    dc->Rectangle(p.width > 1 ? SwatchInset(rect, p.width / 2) : rect);
    dc->SetBkMode(mode);
  }
}

// The outline of an area sample: plain widths as an inside frame, dots and dashes as a thin pen, and
// the other codes, which the style dialogs do not offer for outlines, with the pens of their line sample.
void DrawSwatchOutline(CDC* dc, const RECT& rect, int code, COLORREF colour, bool scaled) {
  int style = PS_SOLID;
  int width = 1;
  const int kind = DecodeLineStyle(code, style, width);
  dc->SelectStockObject(NULL_BRUSH);
  if (kind == PEN_KIND_COSMETIC) {
    const int w = scaled ? SwatchScaled(width, false) : width;
    if (style == PS_SOLID && w > 1) {
      DrawSwatchInsideFrame(dc, rect, w, colour);
    } else if (!scaled || style == PS_SOLID) {
      CPen pen;
      if (scaled) {
        pen.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | PS_SOLID, 1, colour);
      } else {
        pen.CreatePen(style, width, colour);
      }
      dc->SelectObject(&pen);
      dc->Rectangle(rect);
    } else {
      std::vector<SwatchPen> pens = SwatchLinePens(code, colour, true);
      DrawSwatchOutlinePens(dc, rect, pens);
    }
  } else {
    std::vector<SwatchPen> pens = SwatchLinePens(code, colour, scaled);
    DrawSwatchOutlinePens(dc, rect, pens);
  }
  SwatchLeaveStockObjects(dc);
}

RECT SwatchFillRect(const Legend& item, const RECT& rect) {
  RECT fill = rect;
  // Without an outline the fill takes the edges the outline would have drawn.
  if (item.boundaryStyle == 0) {
    ++fill.right;
    ++fill.bottom;
  }
  return fill;
}

// Draws the line or fill of a sample at (0, 0) of a white picture of its size.
void DrawSwatchLayerInto(CDC* dc, const Legend& item, int width, int height, bool screen) {
  COLORREF colour = item.color & 0xFFFFFF;
  if (screen && colour == 0) colour = kSwatchScreenBlack;
  const RECT all{0, 0, width, height};
  if (item.kind == LEGEND_LINE) {
    DrawSwatchLineWith(dc, all, item.style, colour, !screen);
  } else {
    DrawSwatchAreaWith(dc, all, item.style, colour, screen ? 96 : swatchDpi, screen || swatchDpi <= 200);
  }
}

// The sample's line or fill over white at the entry's opacity, put into `dc` at the rectangle.
void DrawSwatchTranslucent(CDC* dc, const Legend& item, const RECT& r, bool screen) {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  CBitmap layer = LegendSwatchLayer(item, w, h, screen);
  CDC layerDc;
  layerDc.CreateCompatibleDC(screen ? dc : nullptr);
  layerDc.SelectObject(&layer);
  if (screen) {
    dc->FillSolidRect(r, kSwatchWhite);
    dc->AlphaBlend(r.left, r.top, w, h, &layerDc, 0, 0, w, h, item.alpha);
  } else {
    CBitmap blended;
    blended.CreateColor(w, h);
    CDC blendedDc;
    blendedDc.CreateCompatibleDC(nullptr);
    blendedDc.SelectObject(&blended);
    blendedDc.AlphaBlend(0, 0, w, h, &layerDc, 0, 0, w, h, item.alpha);
    dc->BitBlt(r.left, r.top, w, h, &blendedDc, 0, 0, SRCCOPY);
    blendedDc.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  layerDc.SelectObject(static_cast<CBitmap*>(nullptr));
}

int SwatchRound(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

int LegendSwatchDpi() { return swatchDpi; }

CBitmap LegendSwatchLayer(const Legend& item, int width, int height, bool screen) {
  CBitmap layer;
  if (width <= 0 || height <= 0) return layer;
  layer.CreateColor(width, height);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&layer);
  DrawSwatchLayerInto(&dc, item, width, height, screen);
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  return layer;
}

void DrawLegendSwatch(CDC* dc, const Legend& item, const RECT& rect) {
  if (!dc) return;
  switch (item.kind) {
    case LEGEND_POINT: {
      MarkLib* lib = GetMarkLib();
      if (!lib) return;
      lib->BeginDraw(dc);
      lib->DrawBitmapMark(dc, (rect.left + rect.right) / 2 - 9, rect.top, item.color, item.style);
      lib->EndDraw();
      return;
    }
    case LEGEND_LINE:
      if (item.alpha == 255) {
        DrawSwatchLineWith(dc, rect, item.style, item.color, false);
      } else {
        DrawSwatchTranslucent(dc, item, rect, true);
      }
      return;
    case LEGEND_AREA: {
      const RECT fill = SwatchFillRect(item, rect);
      if (item.alpha == 255) {
        DrawSwatchAreaWith(dc, fill, item.style, item.color, 96, true);
      } else {
        DrawSwatchTranslucent(dc, item, fill, true);
      }
      if (item.boundaryStyle > 0) DrawSwatchOutline(dc, rect, item.boundaryStyle, item.boundaryColor, false);
      return;
    }
    default:
      return;
  }
}

void DrawLegendSwatchScaled(CDC* dc, const Legend& item, double left, double top, double right, double bottom,
                            int dpi) {
  swatchDpi = dpi;
  if (!dc) return;
  const RECT rect{SwatchRound(left), SwatchRound(top), SwatchRound(right), SwatchRound(bottom)};
  switch (item.kind) {
    case LEGEND_POINT: {
      MarkLib* lib = GetMarkLib();
      const double height = bottom - top;
      // A mark too tall for the rectangle is drawn at the resolution where it fits.
      if (dpi * 17.0 / 96.0 > height) swatchDpi = static_cast<int>(height / 17.0 * 96.0 + 0.5);
      if (!lib || swatchDpi <= 0) return;
      const int x = SwatchRound((left + right) / 2);
      const int y = SwatchRound((top + bottom) / 2);
      const int before = lib->GetDpi();
      lib->BeginDraw(dc);
      lib->SetDpi(swatchDpi);
      if (!lib->DrawShapeMark(dc, x, y, item.color, item.style)) {
        const int e = static_cast<int>(swatchDpi * 8.5 / 96.0 + 0.5);
        lib->DrawBitmapMark(dc, x - e, y - e, item.color, item.style);
      }
      lib->SetDpi(before);
      lib->EndDraw();
      return;
    }
    case LEGEND_LINE:
      if (item.alpha == 255) {
        DrawSwatchLineWith(dc, rect, item.style, item.color, true);
      } else {
        DrawSwatchTranslucent(dc, item, rect, false);
      }
      return;
    case LEGEND_AREA: {
      const RECT fill = SwatchFillRect(item, rect);
      if (item.style >= 1 && item.style <= 6 && item.alpha == 255) {
        DrawSwatchAreaWith(dc, fill, item.style, item.color, swatchDpi, true);
      } else {
        // Through a picture, so that printers get the fill as pixels.
        DrawSwatchTranslucent(dc, item, fill, false);
      }
      if (item.boundaryStyle > 0) DrawSwatchOutline(dc, rect, item.boundaryStyle, item.boundaryColor, true);
      return;
    }
    default:
      return;
  }
}
