#pragma once
// RGB colours to and from the HSV and HSL models, and the colour ramp that fills a series of class
// colours between two colours.
#include "platform/draw/Gdi.h"

// Hue in degrees (0 up to 360), saturation and value 0-1.
struct HsvTriple {
  double hue;
  double saturation;
  double value;
};

// Hue in degrees, lightness and saturation 0-1, in this order.
struct HslTriple {
  double hue;
  double lightness;
  double saturation;
};

COLORREF HsvToRgb(const HsvTriple& hsv);
HsvTriple& RgbToHsv(HsvTriple& out, COLORREF c);
HslTriple& RgbToHsl(HslTriple& out, COLORREF c);
COLORREF HslToRgb(const HslTriple& hsl);

// One channel (0-1) of the HSL conversion.
double HslChannel(double hue, double m1, double m2);

// Writes n colours from first to last, interpolated in HSV the shorter way round the hue circle (a grey
// end takes the other end's hue). out[0] is first and out[n - 1] last, unchanged; n = 1 writes only
// first, n < 1 writes nothing.
void MakeColorRamp(COLORREF first, COLORREF last, int n, COLORREF* out);
