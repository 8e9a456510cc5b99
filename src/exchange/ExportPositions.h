#pragma once
// The positions of one feature written to an exchange file (GeoJSON, KML, GPX), in degrees. A layer keeps a
// feature across the antimeridian continuous, its longitudes running past ±180: the file takes the whole
// feature into -180..180 by one step of 360 when all of it lies beyond, and otherwise its longitudes as the
// layer holds them, so that a crossing feature stays one piece in its own vertex order rather than jumping
// round the world at each vertex folded alone. A feature with a coordinate that is no finite number ("inf"
// would make the file invalid) is left out and counted.
#include <algorithm>
#include <cmath>

#include "util/Geometry.h"

class ExportPositions {
 public:
  void Add(double x, double y) {
    m_finite = m_finite && std::isfinite(x) && std::isfinite(y);
    m_west = std::min(m_west, x);
    m_east = std::max(m_east, x);
  }
  void Add(const FPOINT& p) { Add(p.x, p.y); }
  bool Finite() const { return m_finite; }
  // What is added to each longitude of the feature: -360, 0 or 360.
  double Shift() const {
    if (!m_finite) return 0.0;
    if (m_west > 180.0) return -360.0;
    if (m_east < -180.0) return 360.0;
    return 0.0;
  }

 private:
  double m_west = HUGE_VAL;
  double m_east = -HUGE_VAL;
  bool m_finite = true;
};

// The one message of an export that left features out for a coordinate that is no finite number.
void ShowNonFiniteSkipped(int count);
