#include "view/ArcAttrPos.h"

#include <cmath>

#include "view/VcCoord.h"

int ArcAttrPos::OutCode(int x, int y) const {
  int code = 0;
  if (x < m_xmin) code |= 1;
  if (x > m_xmax) code |= 2;
  if (y < m_ymin) code |= 4;
  if (y > m_ymax) code |= 8;
  return code;
}

bool ArcAttrPos::ClipSegment(POINT& a, POINT& b) const {
  int ca = OutCode(a.x, a.y);
  int cb = OutCode(b.x, b.y);
  // Every pass puts one end on an edge line; rounding can move it back outside across another edge, which
  // a few more passes settle.
  for (int pass = 0; ca | cb; ++pass) {
    if ((ca & cb) || pass == 16) return false;
    const bool first = ca != 0;
    const int code = first ? ca : cb;
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    POINT& end = first ? a : b;
    // In doubles: ends far off the device (at the ends of the int range) must not wrap round.
    if (code & (1 | 2)) {
      const int edge = (code & 1) ? m_xmin : m_xmax;
      end.y = RoundHalfAwayFromZero(a.y + std::round((static_cast<double>(edge) - a.x) * dy / dx));
      end.x = edge;
    } else {
      const int edge = (code & 4) ? m_ymin : m_ymax;
      end.x = RoundHalfAwayFromZero(a.x + std::round((static_cast<double>(edge) - a.y) * dx / dy));
      end.y = edge;
    }
    if (first) {
      ca = OutCode(a.x, a.y);
    } else {
      cb = OutCode(b.x, b.y);
    }
  }
  return true;
}

void ArcAttrPos::FinishRun() {
  const std::size_t k = m_run.size();
  if (k >= 2) {
    const POINT& p = m_run[k / 2 - 1];
    const POINT& q = m_run[k / 2];
    m_positions.push_back(POINT{(p.x + q.x) / 2, (p.y + q.y) / 2});
  }
  m_run.clear();
}

void ArcAttrPos::Collect(const POINT* points, int n, const RECT& rect) {
  m_run.clear();
  if (!points || n < 2 || rect.right <= rect.left || rect.bottom <= rect.top) return;
  m_xmin = rect.left;
  m_ymin = rect.top;
  m_xmax = rect.right;
  m_ymax = rect.bottom;
  POINT last{-999999999, -999999999};
  for (int i = 0; i + 1 < n; ++i) {
    POINT s = points[i];
    POINT e = points[i + 1];
    if (s == e) continue;
    if (!ClipSegment(s, e) || s == e) continue;
    if (!(s == last)) {
      FinishRun();
      m_run.push_back(s);
    }
    m_run.push_back(e);
    last = e;
  }
  FinishRun();
}
