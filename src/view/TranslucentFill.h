#pragma once
// Translucent polygon fills of the fill codes 12-16: the rings filled anti-aliased in the colour at the code's
// opacity (FillStyleAlpha), alternate rule, so holes stay empty.
#include "platform/draw/Gdi.h"
#include "platform/draw/GraphicsPlus.h"

class CDC;

// 12 gives 32, 13 64, 14 96, 15 128, 16 160; any other style 255 (opaque).
int TranslucentFillAlpha(int fillStyle);
// The ARGB brush colour of a fill style and a COLORREF.
ARGB TranslucentFillColor(int fillStyle, COLORREF color);

// The rings follow each other in `points` (ringCounts[i] points each) and are filled as one path. Nothing is
// drawn for no rings or points.
bool FillTranslucentPolyPolygon(CDC& dc, const POINT* points, const int* ringCounts, int ringCount, int fillStyle,
                                COLORREF color);
bool FillTranslucentPolygon(CDC& dc, const POINT* points, int count, int fillStyle, COLORREF color);
// The same through a graphics object; a failure's status stays in the graphics object.
void FillTranslucentPolyPolygon(CGraphicsPlus& graphics, const POINT* points, const int* ringCounts, int ringCount,
                                int fillStyle, COLORREF color);
void FillTranslucentPolygon(CGraphicsPlus& graphics, const POINT* points, int count, int fillStyle, COLORREF color);

// Mixes the width x height picture of `dc` from (0, 0) over a plain `colour` at `alpha` (0-255), except the
// part inside `keep` (ordered and held to the picture first), which stays unchanged: a map darkened around
// an area.
void DimOutsideRect(CDC* dc, int width, int height, const RECT& keep, COLORREF colour, int alpha);
