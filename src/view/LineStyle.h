#pragma once
// Line widths and styles as stored in the display settings, and their scaling to a printer: a length of n
// screen pixels becomes n * DPI / 109 output pixels (a fixed table for width codes 1 to 6 at the common
// printer resolutions).

#include "platform/draw/Gdi.h"

class CDC;
class VcCoord;

// Pen kinds a line-style code decodes to.
enum : int {
  PEN_KIND_NONE = -1,      // no style of its own: a solid cosmetic pen
  PEN_KIND_COSMETIC = 0,
  PEN_KIND_GEOMETRIC = 1,
  PEN_KIND_DRAWN = 2,      // drawn by the drawer itself; no pen is made
};

// Output pixels of a width (or a dash length) of screen pixels at `dpi`.
int ScaleLineWidthForDpi(int width, int dpi);

// Decodes a line-style code (values above 1000 lose 1000 first) into a pen style and width; returns the
// pen kind. Codes 60-89 give the tens digit as style.
int DecodeLineStyle(int code, int& style, int& width);

// The line-style codes the style dialogs offer, in their order: plain widths 1-6, the four cosmetic
// dashes, then from 12 on the tens digit is the kind and the units digit the width.
inline constexpr int kLineStyleCodeCount = 35;
// The code at `index`, 0 outside the table.
int LineStyleCode(int index);
// The first index below `count` whose code is `code`; -1 when there is none.
int FindLineStyleCode(int code, int count);

// Dash length of an outlined band (kind 8) of a width, screen pixels.
int RailwayDashLength(int width);
// Draws a polyline of a drawn kind (6 cased, 7 double, 8 outlined band) with widths scaled as `coord`
// scales them; a highlighted cased or double line is one solid band of the colour, and a band's open dashes
// show the line under them whatever the DC's background mode. Other kinds draw nothing.
void DrawDrawnLine(CDC* dc, const VcCoord& coord, const POINT* points, int count, COLORREF colour, int kind,
                   int width, bool highlighted);
