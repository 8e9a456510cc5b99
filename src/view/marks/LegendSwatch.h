#pragma once
// The sample of a legend entry: a point mark, a line, or a fill with its outline, drawn into a rectangle.
// DrawLegendSwatch draws at screen size for list boxes and legend windows; DrawLegendSwatchScaled draws at
// any output resolution (screen, printer, image export), widths and dashes scaled from 109 dpi and marks
// from 96. Translucent samples show their colour at the entry's opacity over white, not over what lay
// under them. Line and area samples leave the stock null brush and black pen selected; marks leave the DC's
// objects alone.
#include "platform/draw/Gdi.h"
#include "platform/draw/GdiObjects.h"

class CDC;
struct Legend;

// Draws the sample into the integer rectangle (right and bottom excluded) at screen size.
void DrawLegendSwatch(CDC* dc, const Legend& item, const RECT& rect);
// Draws the sample into the rectangle given in device units of `dc` at output resolution `dpi`.
void DrawLegendSwatchScaled(CDC* dc, const Legend& item, double left, double top, double right, double bottom,
                            int dpi);
// The resolution the last scaled sample was drawn at: the caller's, or less for a mark that would not
// fit the rectangle's height.
int LegendSwatchDpi();

// The opaque picture of a translucent line or area sample before it is blended over white: the line or
// fill on white at the given size, in the entry's colour (on screen black is drawn as 0x010101). Area
// samples fill the whole picture.
CBitmap LegendSwatchLayer(const Legend& item, int width, int height, bool screen);
