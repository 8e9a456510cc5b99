#pragma once
// The coordinate records the geodesy functions exchange: a point (x = longitude or easting, y = latitude or
// northing) and a box {xmin, ymin, xmax, ymax}.
#include <numbers>

#include "util/Geometry.h"

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kDegToRad = kPi / 180.0;
inline constexpr double kRadToDeg = 180.0 / kPi;

using GeoPoint = FPOINT;

using GeoRect = MapRect;
