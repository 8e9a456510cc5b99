#pragma once
// Scan-line filling of a device polygon bounded by a rectangle, used to find a point well inside a polygon
// for its label: the middle of the widest horizontal span, preferring the rows of the middle half.
#include <vector>

#include "platform/draw/Gdi.h"

class CPolFill {
 public:
  // An edge that crosses the centres of rows firstRow..lastRow.
  struct Edge {
    double x0, y0, x1, y1;
    int firstRow, lastRow;
  };
  // Pixels x1..x2 - 1 of one row.
  struct Span {
    int x1 = 0;
    int x2 = 0;
  };

  CPolFill() = default;
  CPolFill(const CPolFill&) = delete;
  CPolFill& operator=(const CPolFill&) = delete;
  virtual ~CPolFill() = default;

  // The rectangle the spans are cut to (right and bottom exclusive); the buffers are kept between calls.
  void Init(const RECT& clip);

  // `ring` is a closed device point list (rings joined one after the other fill by parity; the last point
  // joins the first). Rows are sampled at their pixel centres; a row's span covers the pixels whose centres
  // lie inside. In each row the widest span counts; among the rows of the middle half of the polygon's rows
  // inside the rectangle the widest wins (ties to the row nearer the middle), among all rows when that one
  // is narrower than 3. True with the winning span's centre ((x1 + x2 - 1) / 2 rounded, x2 exclusive) on
  // the row above it. False with the first point when there are 3 points or fewer or no span.
  bool FindLabelPoint(const POINT* ring, int n, POINT& out);

  // The spans of row y (its pixel centre) among edges that cross it, cut to left..left + width - 1, in
  // ascending order; spans that touch (a ring joined to its hole by a doubled edge) become one.
  void MergeSpans(const std::vector<const Edge*>& edges, int y, int left, int width);
  const std::vector<Span>& GetSpans() const { return m_spans; }

 private:
  RECT m_rect{};
  std::vector<Edge> m_edges;
  std::vector<const Edge*> m_active;
  std::vector<double> m_crossings;
  std::vector<Span> m_spans;
  std::vector<Span> m_winners;  // the widest span of each row, by row
};
