#include "styling/DemTintStyle.h"

#include <cstring>

// The ten default class colours, top class first.
const COLORREF kDemTintDefaultColors[10] = {0x105985, 0x127098, 0x1489AB, 0x12A8C2, 0x13C8D7,
                                            0x12C29F, 0x10AF68, 0x0E9C3D, 0x189218, 0x238312};

void DemTintStyle::Init(int unitValue, int kindValue) {
  std::memset(hsv, 0, sizeof hsv);
  std::memset(hsl, 0, sizeof hsl);
  SetDefaults();
  unit = unitValue;
  kind = kindValue;
}

void DemTintStyle::SetDefaults() {
  anglesStale = false;
  count = 10;
  alpha = 255;
  shadeFactor = 5;
  shadeScale = 6;
  multiply = 0;
  frame = 0;
  shadeLight = 0;
  seaColorOn = 1;
  inlandColorOn = 1;
  waterColor = 0xFFC896;
  inlandColor = 0xFFDCB4;
  no5aColor = 0x8000FF;
  for (int i = 0; i < kDemTintMaxClasses; ++i) colors[i] = i < 10 ? kDemTintDefaultColors[i] : 0;
  std::memset(hsv, 0, sizeof hsv);
  std::memset(hsl, 0, sizeof hsl);
  for (int& b : boundaries) b = 0;
  minMaxOn = 0;
  minElev = 0;
  maxElev = 0;
  tileClassCount = 10;
}
