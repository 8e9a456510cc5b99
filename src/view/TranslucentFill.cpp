#include "view/TranslucentFill.h"

#include "platform/Dc.h"
#include "styling/VectorDispInfo.h"

int TranslucentFillAlpha(int fillStyle) { return FillStyleAlpha(fillStyle); }

ARGB TranslucentFillColor(int fillStyle, COLORREF color) {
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
