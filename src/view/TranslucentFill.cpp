#include "view/TranslucentFill.h"

#include "platform/Dc.h"
#include "styling/VectorDispInfo.h"

bool FillTranslucentPolyPolygon(CDC& dc, const POINT* points, const int* counts, int rings, int fillCode,
                                COLORREF color) {
  return dc.FillTranslucentPolyPolygon(points, counts, rings, color, FillStyleAlpha(fillCode));
}

bool FillTranslucentPolygon(CDC& dc, const POINT* points, int count, int fillCode, COLORREF color) {
  return FillTranslucentPolyPolygon(dc, points, &count, 1, fillCode, color);
}
