/*
 * Finds a label point by scan conversion: FindLabelPoint turns the ring into edges with row
 * ranges, sweeps the rows with a list of active edges, and lets MergeSpans produce the inside
 * spans of each row. The widest span per row is kept, and the final row is chosen from those. Init
 * must have set a non-empty rectangle first, or the search fails. The vectors are work buffers
 * that each search overwrites, so one object serves one search at a time.
 */
#include "view/PolFill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "view/VcCoord.h"

namespace {

// Room reserved once, as the drawers label many polygons with one object.
constexpr std::size_t kPolFillReserve = 1024;

}  // namespace

void CPolFill::Init(const RECT& clip) {
  m_rect = clip;
  m_spans.reserve(kPolFillReserve);
  m_edges.reserve(kPolFillReserve);
}

void CPolFill::MergeSpans(const std::vector<const Edge*>& edges, int y, int left, int width) {
  m_spans.clear();
  m_crossings.clear();
  const double yc = y + 0.5;
  // Horizontal edges were dropped earlier, so the divisor is not zero. An edge from (0,0) to
  // (10,10) crosses row 2 at yc 2.5, giving x 2.5.
  for (const Edge* e : edges) m_crossings.push_back(e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0));
  std::sort(m_crossings.begin(), m_crossings.end());
  // Ends far outside the rectangle (device points near the int limits) are held just beyond it, so that
  // no width can overflow.
  const double lo = left - 1.0, hi = static_cast<double>(left) + width + 1.0;
  for (std::size_t k = 0; k + 1 < m_crossings.size(); k += 2) {
    // Crossings 2.5 and 7.2 give ceil(2.0) = 2 and ceil(6.7) = 7, so pixels 2 to 6 are covered.
    int x1 = static_cast<int>(std::ceil(std::clamp(m_crossings[k], lo, hi) - 0.5));
    int x2 = static_cast<int>(std::ceil(std::clamp(m_crossings[k + 1], lo, hi) - 0.5));
    x1 = std::max(x1, left);
    x2 = std::min(x2, left + width);
    if (x2 <= x1) continue;
    if (!m_spans.empty() && m_spans.back().x2 == x1) {
      m_spans.back().x2 = x2;
    } else {
      m_spans.push_back(Span{x1, x2});
    }
  }
}

bool CPolFill::FindLabelPoint(const POINT* ring, int n, POINT& out) {
  if (!ring || n <= 0) return false;
  // Set before the other checks, so that a failed search on a non-empty ring still yields its
  // first point.
  out = ring[0];
  if (n <= 3) return false;
  const int top = m_rect.top, bottom = m_rect.bottom;
  if (bottom <= top || m_rect.right <= m_rect.left) return false;

  // Edge i joins vertex i - 1 to vertex i; edge 0 closes the ring. Each edge crosses the centres of rows
  // ceil(ymin - 0.5) .. ceil(ymax - 0.5) - 1; horizontal ones cross none.
  m_edges.clear();
  int rowMin = bottom, rowMax = top - 1;
  for (int i = 0; i < n; ++i) {
    const POINT& a = ring[i == 0 ? n - 1 : i - 1];
    const POINT& b = ring[i];
    if (a.y == b.y) continue;
    const double ya = std::min(a.y, b.y), yb = std::max(a.y, b.y);
    // An edge from y 0 to 10 gets rows 0 to 9 and one from 10 to 20 starts at row 10, so a shared
    // vertex is not counted twice.
    const int first = std::max(static_cast<int>(std::ceil(ya - 0.5)), top);
    const int last = std::min(static_cast<int>(std::ceil(yb - 0.5)) - 1, bottom - 1);
    if (first > last) continue;
    m_edges.push_back(Edge{double(a.x), double(a.y), double(b.x), double(b.y), first, last});
    rowMin = std::min(rowMin, first);
    rowMax = std::max(rowMax, last);
  }
  if (m_edges.empty()) return false;
  std::sort(m_edges.begin(), m_edges.end(), [](const Edge& l, const Edge& r) { return l.firstRow < r.firstRow; });

  const int left = m_rect.left;
  const int width = m_rect.right - m_rect.left;
  const int rows = rowMax - rowMin + 1;
  m_winners.assign(static_cast<std::size_t>(rows), Span{});
  m_active.clear();
  std::size_t next = 0;
  // The active list points into m_edges, which must not grow or be reordered during the sweep.
  for (int row = rowMin; row <= rowMax; ++row) {
    while (next < m_edges.size() && m_edges[next].firstRow <= row) m_active.push_back(&m_edges[next++]);
    m_active.erase(
        std::remove_if(m_active.begin(), m_active.end(), [row](const Edge* e) { return e->lastRow < row; }),
        m_active.end());
    if (m_active.size() < 2) continue;
    MergeSpans(m_active, row, left, width);
    Span& best = m_winners[static_cast<std::size_t>(row - rowMin)];
    for (const Span& s : m_spans) {
      // The strict comparison keeps the leftmost of equally wide spans.
      if (s.x2 - s.x1 > best.x2 - best.x1) best = s;
    }
  }

  const int middle = rowMin + (rows - 1) / 2;
  auto widthOf = [&](int row) {
    const Span& s = m_winners[static_cast<std::size_t>(row - rowMin)];
    return s.x2 - s.x1;
  };
  auto choose = [&](int from, int to) {
    int chosen = -1;
    for (int row = from; row <= to; ++row) {
      const int w = widthOf(row);
      if (w <= 0) continue;
      if (chosen < 0) {
        chosen = row;
        continue;
      }
      const int c = widthOf(chosen);
      // At equal width and equal distance the upper row stays chosen.
      if (w > c || (w == c && std::abs(row - middle) < std::abs(chosen - middle))) chosen = row;
    }
    return chosen;
  };
  // For rows 10 to 19, the middle is 14 and the search runs from 12 to 17.
  int row = choose(rowMin + rows / 4, rowMax - rows / 4);
  if (row < 0 || widthOf(row) < 3) {
    const int any = choose(rowMin, rowMax);
    if (any >= 0) row = any;
  }
  if (row < 0) return false;
  const Span& s = m_winners[static_cast<std::size_t>(row - rowMin)];
  // Pixels 3 to 6 (x2 = 7) give 4.5, which rounds to 5.
  out = POINT{RoundHalfAwayFromZero((s.x1 + s.x2 - 1) / 2.0), row - 1};
  return true;
}
