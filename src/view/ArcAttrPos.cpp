#include "view/ArcAttrPos.h"

#include <cmath>

#include "view/VcCoord.h"

namespace {

// Liang-Barsky clipping of the segment to [xmin, xmax] x [ymin, ymax]; false when nothing is inside.
bool ClipDeviceSegment(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin, double xmax,
                       double ymax) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

}  // namespace

void ArcAttrPos::Collect(const POINT* points, int n, const RECT& rect) {
  m_run.clear();
  if (!points || n < 2 || rect.right <= rect.left || rect.bottom <= rect.top) return;
  for (int i = 0; i + 1 < n; ++i) {
    double x0 = points[i].x, y0 = points[i].y, x1 = points[i + 1].x, y1 = points[i + 1].y;
    const bool endInside = x1 >= rect.left && x1 <= rect.right && y1 >= rect.top && y1 <= rect.bottom;
    if (ClipDeviceSegment(x0, y0, x1, y1, rect.left, rect.top, rect.right, rect.bottom)) {
      m_run.push_back(Piece{x0, y0, x1, y1});
      if (!endInside) FlushRun();
    } else {
      FlushRun();
    }
  }
  FlushRun();
}

void ArcAttrPos::FlushRun() {
  if (m_run.empty()) return;
  double total = 0.0;
  for (const Piece& p : m_run) total += std::hypot(p.x1 - p.x0, p.y1 - p.y0);
  double half = total / 2.0;
  POINT mid{RoundHalfAwayFromZero(m_run.front().x0), RoundHalfAwayFromZero(m_run.front().y0)};
  for (const Piece& p : m_run) {
    const double len = std::hypot(p.x1 - p.x0, p.y1 - p.y0);
    if (len >= half && len > 0.0) {
      const double t = half / len;
      mid = POINT{RoundHalfAwayFromZero(p.x0 + t * (p.x1 - p.x0)), RoundHalfAwayFromZero(p.y0 + t * (p.y1 - p.y0))};
      break;
    }
    half -= len;
  }
  m_positions.push_back(mid);
  m_run.clear();
}
