#pragma once
// Translucent polygon fills of the fill codes 12-16: the device rings filled anti-aliased in the colour at
// the code's opacity (FillStyleAlpha), alternate rule, so holes stay empty.
#include "platform/Gdi.h"

class CDC;

bool FillTranslucentPolyPolygon(CDC& dc, const POINT* points, const int* counts, int rings, int fillCode,
                                COLORREF color);
bool FillTranslucentPolygon(CDC& dc, const POINT* points, int count, int fillCode, COLORREF color);
