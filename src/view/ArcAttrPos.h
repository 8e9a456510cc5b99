#pragma once
// Label positions along a device polyline: the polyline is clipped to a device rectangle and the middle
// (by length) of each visible run is recorded. A run ends where the polyline leaves the rectangle.
#include <vector>

#include "platform/Gdi.h"

class ArcAttrPos {
 public:
  // Collects the positions of one polyline of n points; earlier positions are kept.
  void Collect(const POINT* points, int n, const RECT& rect);
  const std::vector<POINT>& Positions() const { return m_positions; }

 private:
  struct Piece {
    double x0, y0, x1, y1;
  };
  void FlushRun();

  std::vector<Piece> m_run;
  std::vector<POINT> m_positions;
};
