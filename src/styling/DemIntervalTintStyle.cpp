#include "styling/DemIntervalTintStyle.h"

void DemIntervalTintStyle::SetDefaults() {
  static const COLORREF defaults[10] = {0x105985, 0x127098, 0x1489AB, 0x12A8C2, 0x13C8D7,
                                        0x12C29F, 0x10AF68, 0x0E9C3D, 0x189218, 0x238312};
  top = 100;
  interval = 10;
  count = 10;
  alpha = 255;
  multiply = 0;
  frame = 0;
  waterColor = 0xFFC896;
  for (int i = 0; i < kDemIntervalColors; ++i) colors[i] = i < 10 ? defaults[i] : 0;
  for (int& b : boundaries) b = 0;
}

void DemIntervalTintStyle::ComputeBreaks() {
  const int n = count < 0 ? 0 : (count > kDemIntervalMaxClasses ? kDemIntervalMaxClasses : count);
  for (int i = 0; i <= n; ++i) boundaries[i] = top - i * interval;
}
