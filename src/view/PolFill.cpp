#include "view/PolFill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "view/VcCoord.h"

namespace {

struct PolFillEdge {
  double x0, y0, x1, y1;
  int firstRow, lastRow;  // rows whose centres it crosses
};

struct PolFillRowSpan {
  int width = 0;
  int x1 = 0;
  int x2 = 0;
};

}  // namespace

bool CPolFill::FillSpans(const POINT* points, int count, POINT& out) const {
  if (!points || count <= 0) return false;
  out = points[0];
  if (count < 4) return false;
  const int top = m_rect.top, bottom = m_rect.bottom;
  if (bottom <= top || m_rect.right <= m_rect.left) return false;

  // The edge table: each edge crosses the centres of rows ceil(ymin - 0.5) .. ceil(ymax - 0.5) - 1.
  std::vector<PolFillEdge> edges;
  edges.reserve(static_cast<std::size_t>(count));
  int rowMin = bottom, rowMax = top - 1;
  for (int i = 0; i + 1 < count; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[i + 1];
    if (a.y == b.y) continue;
    const double ya = std::min(a.y, b.y), yb = std::max(a.y, b.y);
    int first = static_cast<int>(std::ceil(ya - 0.5));
    int last = static_cast<int>(std::ceil(yb - 0.5)) - 1;
    first = std::max(first, top);
    last = std::min(last, bottom - 1);
    if (first > last) continue;
    edges.push_back(PolFillEdge{double(a.x), double(a.y), double(b.x), double(b.y), first, last});
    rowMin = std::min(rowMin, first);
    rowMax = std::max(rowMax, last);
  }
  if (edges.empty()) return false;
  std::sort(edges.begin(), edges.end(),
            [](const PolFillEdge& l, const PolFillEdge& r) { return l.firstRow < r.firstRow; });

  const int rows = rowMax - rowMin + 1;
  std::vector<PolFillRowSpan> widest(static_cast<std::size_t>(rows));
  std::vector<const PolFillEdge*> active;
  std::vector<double> xs;
  std::size_t next = 0;
  for (int row = rowMin; row <= rowMax; ++row) {
    while (next < edges.size() && edges[next].firstRow <= row) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [row](const PolFillEdge* e) { return e->lastRow < row; }),
                 active.end());
    if (active.size() < 2) continue;
    const double yc = row + 0.5;
    xs.clear();
    for (const PolFillEdge* e : active) xs.push_back(e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0));
    std::sort(xs.begin(), xs.end());
    PolFillRowSpan& best = widest[static_cast<std::size_t>(row - rowMin)];
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Spans that touch (a ring joined to its hole by a doubled edge) are one span.
      std::size_t end = k + 1;
      while (end + 2 < xs.size() && xs[end + 1] == xs[end]) end += 2;
      // Ends far outside the rectangle (device points near the int limits) are held just beyond it, so
      // that the width below cannot overflow.
      const double lo = m_rect.left - 1.0, hi = m_rect.right + 1.0;
      int x1 = static_cast<int>(std::ceil(std::clamp(xs[k], lo, hi) - 0.5));
      int x2 = static_cast<int>(std::ceil(std::clamp(xs[end], lo, hi) - 0.5));
      x1 = std::max(x1, static_cast<int>(m_rect.left));
      x2 = std::min(x2, static_cast<int>(m_rect.right));
      if (x2 - x1 > best.width) best = PolFillRowSpan{x2 - x1, x1, x2};
      k = end - 1;
    }
  }

  const int middle = rowMin + (rows - 1) / 2;
  auto choose = [&](int from, int to) {
    int chosen = -1;
    for (int row = from; row <= to; ++row) {
      const PolFillRowSpan& s = widest[static_cast<std::size_t>(row - rowMin)];
      if (s.width <= 0) continue;
      if (chosen < 0) {
        chosen = row;
        continue;
      }
      const PolFillRowSpan& c = widest[static_cast<std::size_t>(chosen - rowMin)];
      if (s.width > c.width || (s.width == c.width && std::abs(row - middle) < std::abs(chosen - middle))) {
        chosen = row;
      }
    }
    return chosen;
  };
  int row = choose(rowMin + rows / 4, rowMax - rows / 4);
  if (row < 0 || widest[static_cast<std::size_t>(row - rowMin)].width < 3) {
    const int any = choose(rowMin, rowMax);
    if (any >= 0) row = any;
  }
  if (row < 0) return false;
  const PolFillRowSpan& s = widest[static_cast<std::size_t>(row - rowMin)];
  out = POINT{RoundHalfAwayFromZero((s.x1 + s.x2 - 1) / 2.0), row - 1};
  return true;
}
