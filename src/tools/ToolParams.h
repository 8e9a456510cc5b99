#pragma once
// Parameters the construction and search tools remember between uses and their dialogs edit.
#include <string>

#include "platform/Gdi.h"
#include "util/Geometry.h"

// The equidistance circle: centre and radius.
struct CircleParams {
  static constexpr int kDefaultPointCount = 120;
  // Longitude and latitude in degrees, also in Web-Mercator display.
  FPOINT centre{0.0, 0.0};
  std::string radiusText;
  // 0 the radius is shown on the map, 1 it is typed.
  int radiusMode = 0;
  // 0 metres, 1 kilometres.
  int unit = 0;
  // Segments of the circle, 20-4000.
  int pointCount = kDefaultPointCount;
};

// A line from a start point by bearing and distance.
struct DistArcParams {
  FPOINT start{0.0, 0.0};
  std::string bearingText;
  std::string distanceText;
  // 0 the bearing is shown on the map, 1 it is typed.
  int option = 0;
};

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
