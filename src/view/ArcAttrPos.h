#pragma once
// Label positions along a device polyline: the polyline is clipped to a device rectangle segment by
// segment and one position is recorded per visible run, the middle of the run's middle segment. A run ends
// where the clipped polyline leaves the rectangle (its next visible piece starts elsewhere).
#include <vector>

#include "platform/draw/Gdi.h"

class ArcAttrPos {
 public:
  virtual ~ArcAttrPos() = default;

  // Collects the positions of one polyline of n points; earlier positions are kept. The rectangle's edges
  // are inside; an empty rectangle gives nothing.
  void Collect(const POINT* points, int n, const RECT& rect);
  const std::vector<POINT>& Positions() const { return m_positions; }

 private:
  int OutCode(int x, int y) const;
  // Clips the segment in place; false when nothing of it is inside.
  bool ClipSegment(POINT& a, POINT& b) const;
  void FinishRun();

  int m_xmin = 0;
  int m_ymin = 0;
  int m_xmax = 0;
  int m_ymax = 0;
  std::vector<POINT> m_run;
  std::vector<POINT> m_positions;
};
