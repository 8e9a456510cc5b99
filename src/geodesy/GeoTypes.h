#pragma once
// The coordinate records the geodesy functions exchange: a point (x = longitude or easting, y = latitude or
// northing) and a box {xmin, ymin, xmax, ymax}.

#include "util/Geometry.h"

using GeoPoint = FPOINT;

struct GeoRect {
  double xmin = 0.0;
  double ymin = 0.0;
  double xmax = 0.0;
  double ymax = 0.0;
};
