#pragma once
// The coordinate records the geodesy functions exchange: a point (x = longitude or easting, y = latitude or
// northing) and a box {xmin, ymin, xmax, ymax}.

#include "util/Geometry.h"

using GeoPoint = FPOINT;

using GeoRect = MapRect;
