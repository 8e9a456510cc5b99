/*
 * Fills polygons in a see-through colour and darkens a picture around a kept rectangle. The CDC
 * fills pass colour and opacity on separately, while the graphics-object fills pack both into one
 * ARGB value. Both take the opacity from the fill style, and a single polygon goes through as a
 * list of one ring.
 */
#include "view/TranslucentFill.h"

#include <algorithm>

#include "platform/draw/Dc.h"
#include "styling/VectorDispInfo.h"

int TranslucentFillAlpha(int fillStyle) { return FillStyleAlpha(fillStyle); }

ARGB TranslucentFillColor(int fillStyle, COLORREF color) {
  // COLORREF has red in its lowest byte and ARGB has blue there, so the channels are moved one by
  // one: style 12 with RGB(255, 0, 0) gives 0x20FF0000.
  return static_cast<ARGB>(TranslucentFillAlpha(fillStyle)) << 24 | static_cast<ARGB>(GetRValue(color)) << 16 |
         static_cast<ARGB>(GetGValue(color)) << 8 | GetBValue(color);
}

bool FillTranslucentPolyPolygon(CDC& dc, const POINT* points, const int* ringCounts, int ringCount, int fillStyle,
                                COLORREF color) {
  return dc.FillTranslucentPolyPolygon(points, ringCounts, ringCount, color, FillStyleAlpha(fillStyle));
}

bool FillTranslucentPolygon(CDC& dc, const POINT* points, int count, int fillStyle, COLORREF color) {
  return FillTranslucentPolyPolygon(dc, points, &count, 1, fillStyle, color);
}

void FillTranslucentPolyPolygon(CGraphicsPlus& graphics, const POINT* points, const int* ringCounts, int ringCount,
                                int fillStyle, COLORREF color) {
  if (ringCount <= 0 || !points || !ringCounts) return;
  graphics.FillPolygons(points, ringCounts, ringCount, TranslucentFillColor(fillStyle, color));
}

void FillTranslucentPolygon(CGraphicsPlus& graphics, const POINT* points, int count, int fillStyle, COLORREF color) {
  if (count <= 0 || !points) return;
  graphics.FillPolygons(points, &count, 1, TranslucentFillColor(fillStyle, color));
}

void DimOutsideRect(CDC* dc, int width, int height, const RECT& keep, COLORREF colour, int alpha) {
  CBitmap dimmed;
  if (!dc || width <= 0 || height <= 0 || !dimmed.CreateColor(width, height)) return;
  CDC dim;
  dim.CreateCompatibleDC(dc);
  dim.SelectObject(&dimmed);
  dim.FillSolidRect(RECT{0, 0, width, height}, colour);
  // `alpha` is the weight of the picture: 255 leaves it as it was, 0 leaves the plain colour.
  dim.AlphaBlend(0, 0, width, height, dc, 0, 0, width, height, alpha);
  const int left = std::clamp(std::min(keep.left, keep.right), 0, width);
  const int right = std::clamp(std::max(keep.left, keep.right), 0, width);
  const int top = std::clamp(std::min(keep.top, keep.bottom), 0, height);
  const int bottom = std::clamp(std::max(keep.top, keep.bottom), 0, height);
  // The kept part must be copied while `dc` still holds the unchanged picture, before the last
  // blit overwrites it.
  if (right > left && bottom > top) dim.BitBlt(left, top, right - left, bottom - top, dc, left, top, SRCCOPY);
  dc->BitBlt(0, 0, width, height, &dim, 0, 0, SRCCOPY);
}
