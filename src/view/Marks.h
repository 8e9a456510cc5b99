#pragma once
// The small marks drawn at points and vertices: the built-in point marks and the edit marks, in their
// print form (sizes scaled from screen pixels to the output DPI) and the edit marks' screen form. Outlines
// use the DC's current pen and brush; filled parts use a brush of the given colour.
#include "platform/Gdi.h"

class CDC;

// Point-mark codes 0 and 101-110; any other code draws nothing.
void DrawPointSymbolPrint(CDC* dc, int x, int y, int code, COLORREF color, int dpi);
// Edit-mark types 0-8; any other type draws nothing.
void DrawEditMarkPrint(CDC* dc, int x, int y, int type, COLORREF color, int dpi);
// The screen form of the edit marks with fixed pixel sizes.
void DrawEditMarkScreen(CDC* dc, int x, int y, int type, COLORREF color);
