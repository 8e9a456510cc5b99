/*
 * Converts colours between RGB bytes and the HSV and HSL models, and builds colour ramps on top of
 * the HSV pair. The conversions work on channels scaled to 0-1, and FromChannels rounds and limits
 * them on the way back to bytes. MakeColorRamp takes both ends to HSV, steps evenly between them
 * and converts the inner colours back.
 */
#include "util/ColorSpace.h"

#include <algorithm>
#include <cmath>

namespace {

// NaN becomes 0.
double Clamp01(double v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

// A channel in 0-1 to a byte: the whole part of c * 255 + 0.5, limited to 0-255.
int ChannelByte(double c) {
  double v = std::floor(c * 255 + 0.5);
  // The negated test also catches NaN, whose conversion to int would be undefined.
  if (!(v > 0)) return 0;
  if (v > 255) return 255;
  return static_cast<int>(v);
}

COLORREF FromChannels(double r, double g, double b) {
  return RGB(static_cast<std::uint8_t>(ChannelByte(r)), static_cast<std::uint8_t>(ChannelByte(g)),
             static_cast<std::uint8_t>(ChannelByte(b)));
}

// The hue of RgbToHsv and RgbToHsl; d = max - min, not 0.
double HueOf(double r, double g, double b, double max, double d) {
  double h;
  // Exact comparison works because max is a copy of one of the channels. With red on top and blue
  // above green the hue starts negative: (1, 0, 0.5) gives -30, then 330.
  if (r == max) h = (g - b) / d;
  else if (g == max) h = 2 + (b - r) / d;
  else h = 4 + (r - g) / d;
  h *= 60;
  if (h < 0) h += 360;
  return h;
}

// fmod keeps the sign, so -120 needs the extra turn to become 240.
double WrapHue(double h) {
  h = std::fmod(h, 360.0);
  if (h < 0) h += 360;
  return h;
}

}  // namespace

COLORREF HsvToRgb(const HsvTriple& hsv) {
  // The hue is clamped here, not wrapped: 370 counts as 360, so callers bring it into range first.
  const double hf = Clamp01(hsv.hue / 360.0);
  const double s = Clamp01(hsv.saturation);
  const double v = Clamp01(hsv.value);
  const double h = hf * 6;
  // The sector number is the whole part and f the way through it. Hue 90 at full saturation and
  // value gives sector 1, f = 0.5 and the bytes (128, 255, 0). Hue 360 gives 6, which the modulo
  // folds back to red.
  const int i = static_cast<int>(h);
  const double f = h - i;
  const double p = v * (1 - s);
  const double q = v * (1 - s * f);
  const double t = v * (1 - s * (1 - f));
  switch (i % 6) {
    case 0: return FromChannels(v, t, p);
    case 1: return FromChannels(q, v, p);
    case 2: return FromChannels(p, v, t);
    case 3: return FromChannels(p, q, v);
    case 4: return FromChannels(t, p, v);
    default: return FromChannels(v, p, q);
  }
}

HsvTriple& RgbToHsv(HsvTriple& out, COLORREF c) {
  const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  out.hue = 0;
  out.saturation = 0;
  if (max != 0) {
    out.saturation = (max - min) / max;
    // Greys keep hue 0, as HueOf would divide by zero for them.
    if (out.saturation != 0) out.hue = HueOf(r, g, b, max, max - min);
  }
  out.value = max;
  return out;
}

HslTriple& RgbToHsl(HslTriple& out, COLORREF c) {
  const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  out.lightness = (max + min) / 2;
  out.hue = 0;
  out.saturation = 0;
  if (max != min) {
    const double d = max - min;
    out.saturation = out.lightness <= 0.5 ? d / (max + min) : d / (2 - max - min);
    out.hue = HueOf(r, g, b, max, d);
  }
  return out;
}

// The channel rises from m1 to m2 over 0-60 degrees, holds m2 to 180, falls back by 240 and stays
// at m1 for the rest.
double HslChannel(double hue, double m1, double m2) {
  const double h = WrapHue(hue);
  if (h < 60) return m1 + (m2 - m1) * h / 60;
  if (h < 180) return m2;
  if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
  return m1;
}

COLORREF HslToRgb(const HslTriple& hsl) {
  const double h = WrapHue(hsl.hue);
  const double l = Clamp01(hsl.lightness);
  const double s = Clamp01(hsl.saturation);
  // m2 is the highest channel and m1 the lowest, with the lightness midway. Red, green and blue
  // read the same curve 120 degrees apart.
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  return FromChannels(HslChannel(h + 120, m1, m2), HslChannel(h, m1, m2), HslChannel(h - 120, m1, m2));
}

void MakeColorRamp(COLORREF first, COLORREF last, int n, COLORREF* out) {
  // Fewer than two colours leave no room for the last one, and none leave no room at all.
  if (!out || n < 1) return;
  out[0] = first;
  // Also keeps k below from being 0, which the steps divide by.
  if (n == 1) return;

  HsvTriple a, b;
  RgbToHsv(a, first);
  RgbToHsv(b, last);
  double hueDiff = 0;
  if (b.saturation == 0) {
    hueDiff = 0;
  } else if (a.saturation == 0) {
    a.hue = b.hue;
  } else {
    hueDiff = b.hue - a.hue;
    // From 350 to 10 the plain difference is -340; the correction makes it +20, through red.
    if (hueDiff > 180) hueDiff -= 360;
    else if (hueDiff < -180) hueDiff += 360;
  }
  const int k = n - 1;
  const double hueStep = hueDiff / k;
  const double satStep = (b.saturation - a.saturation) / k;
  const double valStep = (b.value - a.value) / k;
  HsvTriple cur = a;
  for (int i = 1; i < k; ++i) {
    cur.hue += hueStep;
    cur.saturation += satStep;
    cur.value += valStep;
    // Needed because HsvToRgb clamps hues. A step is at most 180 degrees, so one correction is
    // enough.
    if (cur.hue < 0) cur.hue += 360;
    else if (cur.hue > 360) cur.hue -= 360;
    out[i] = HsvToRgb(cur);
  }
  // Copied, not computed, so that rounding in the summed steps cannot alter the end colour.
  out[k] = last;
}
