#pragma once
// Scan-line filling of a device polygon bounded by a rectangle, used to find a point well inside a polygon
// for its label: the middle of the widest horizontal span, preferring the rows of the middle half.
#include "platform/draw/Gdi.h"

class CPolFill {
 public:
  // The rectangle the spans are cut to (right and bottom exclusive).
  void Init(const RECT& rect) { m_rect = rect; }

  // `points` is a closed device point list (rings joined one after the other fill by parity). Rows are
  // sampled at their pixel centres; a row's span covers the pixels whose centres lie inside. In each row
  // the widest span counts; among the rows of the middle half of the polygon's rows inside the rectangle
  // the widest wins (ties to the row nearer the middle), among all rows when that one is narrower than 3.
  // True with the winning span's centre ((x1 + x2 - 1) / 2 rounded, x2 exclusive) on the row above it.
  // False with the first point when there are fewer than 4 points or no span.
  bool FillSpans(const POINT* points, int count, POINT& out) const;

 private:
  RECT m_rect;
};
