#include "util/Polyline.h"

#include <cmath>

bool DensifyPolyline(int n, const FPOINT* points, double step, std::vector<FPOINT>& out) {
  // A step of zero or less would never reach the end of a segment.
  if (!(step > 0.0)) return false;
  if (n <= 1 || !points) return true;
  out.clear();
  out.reserve(static_cast<std::size_t>(n));
  out.push_back(points[0]);
  for (int s = 0; s + 1 < n; ++s) {
    const FPOINT a = points[s], b = points[s + 1];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A segment without a finite length gets no points inserted.
    if (len2 > step * step && std::isfinite(len2)) {
      const double len = std::sqrt(len2);
      const double ux = dx / len, uy = dy / len;
      // Counted in double: a tiny step on a long segment is a huge count, never an int overflow.
      const double k = std::ceil(len / step) - 1.0;
      for (double i = 1.0; i <= k; i += 1.0) {
        const double before = (i - 1.0) * step;  // where the previous inserted point lies
        if (i == k && len - before < 2.0 * step) {
          const FPOINT prev{a.x + before * ux, a.y + before * uy};
          out.push_back({(prev.x + b.x) / 2.0, (prev.y + b.y) / 2.0});
        } else {
          out.push_back({a.x + i * step * ux, a.y + i * step * uy});
        }
      }
    }
    out.push_back(b);
  }
  return true;
}

bool DividePolylineByLength(int n, const FPOINT* points, double step, std::vector<FPOINT>& outPoints,
                            std::vector<double>& outDistances) {
  if (!(step > 0.0)) return false;
  if (n < 2 || !points) return true;
  outPoints.clear();
  outPoints.push_back(points[0]);
  outDistances.push_back(0.0);
  double distance = 0.0;  // of the last output point
  double rest = 0.0;      // length walked since the last output point
  for (int s = 0; s + 1 < n; ++s) {
    const FPOINT a = points[s], b = points[s + 1];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // A segment without a finite length has no points along it.
    if (!std::isfinite(len)) continue;
    rest += len;
    if (rest <= step) continue;
    const double ux = dx / len, uy = dy / len;
    // Positions are measured from a each time, so long segments do not collect rounding drift.
    const double first = step - (rest - len);
    double at = first;
    for (double k = 1.0;; k += 1.0) {
      distance += step;
      outPoints.push_back({a.x + at * ux, a.y + at * uy});
      outDistances.push_back(distance);
      if (!(len - at >= step)) break;
      at = first + k * step;
    }
    rest = len - at;
  }
  const FPOINT& last = points[n - 1];
  if (!(outPoints.back() == last)) {
    outPoints.push_back(last);
    outDistances.push_back(distance + rest);
  }
  return true;
}
