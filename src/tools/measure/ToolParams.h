#pragma once
// The settings the radius search remembers for the whole run; its dialog edits them.
#include <string>

#include "platform/draw/Gdi.h"

// The search within a radius of a clicked centre; kept for the whole run.
struct FindAreaSettings {
  std::string radiusText;
  // 0 metres, 1 kilometres.
  int unit = 0;
  // 1: every user layer; 0: the edit layer only.
  int allLayers = 0;
  // 1: hidden layers too.
  int hiddenLayers = 0;
  // Opacity of the fill, 20-255.
  int alpha = 160;
  COLORREF outlineColour = 0x00FFFF;
  COLORREF fillColour = 0xAAFAFA;
};
