// Measures and tests on rings and polygons: signed area, orientation, point in ring and polygon, the
// area centroid, scan-line crossings and the search for a label point inside a polygon.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "orvlib/OrvFeature.h"
#include "orvlib/OrvRingSteps.h"

namespace orvlib {

double OrvMapLine::SignedArea() const {
  const std::int64_t n = Count();
  if (n < 4) return 0.0;
  const OrvPoint* p = Data();
  double s = 0.0;
  // The ring is closed, so the vertex after the last is vertex 1, not the repeated vertex 0.
  for (std::int64_t i = 1; i < n; ++i) {
    const std::int64_t next = i + 1 == n ? 1 : i + 1;
    s += (p[i].y - p[0].y) * (p[i - 1].x - p[next].x);
  }
  return -0.5 * s;
}

double OrvMapLine::Orient(bool counterClockwise) {
  const double a = SignedArea();
  if ((counterClockwise && a < 0.0) || (!counterClockwise && a >= 0.0)) return a;
  if (points) points->Reverse();
  return -a;
}

bool OrvMapLine::ContainsPoint(double px, double py) const {
  const std::int64_t m = Count() - 1;  // the closing vertex is not counted
  if (m <= 2) return false;
  if (!extent.Contains(px, py)) return false;
  const OrvPoint* p = Data();
  OrvPoint q = p[m - 1];
  bool inside = false;
  for (std::int64_t i = 0; i < m; q = p[i], ++i) {
    const OrvRingStep step = ContainsStep(px, py, q, p[i]);
    if (step == OrvRingStep::kOnVertex) return true;
    if (step == OrvRingStep::kCross) inside = !inside;
  }
  return inside;
}

namespace {

// Where the ring's edges cross the line v = value, v being y (then the crossings are x values) or x;
// both ends of an edge count, edges along the line do not.
void OrvRingCrossings(const OrvMapLine& ring, double value, bool horizontal, std::vector<double>& out) {
  const std::int64_t n = ring.Count();
  const OrvBBox& e = ring.extent;
  const double lo = horizontal ? e.y : e.x, hi = horizontal ? e.y + e.height : e.x + e.width;
  if (n < 2 || !(value >= lo && value <= hi)) return;
  const OrvPoint* p = ring.Data();
  for (std::int64_t i = 1; i < n; ++i) {
    const double qv = horizontal ? p[i - 1].y : p[i - 1].x, cv = horizontal ? p[i].y : p[i].x;
    const double qu = horizontal ? p[i - 1].x : p[i - 1].y, cu = horizontal ? p[i].x : p[i].y;
    if ((qv > cv && cv <= value && value <= qv) || (qv < cv && qv <= value && value <= cv))
      out.push_back(qu + (cu - qu) * (value - qv) / (cv - qv));
  }
}

}  // namespace

void OrvMapLine::CrossingsAtY(double y, std::vector<double>& out) const { OrvRingCrossings(*this, y, true, out); }

void OrvMapLine::CrossingsAtX(double x, std::vector<double>& out) const { OrvRingCrossings(*this, x, false, out); }

bool OrvMapLine::RayHitRight(double px, double py, OrvPoint& hit) const {
  const std::int64_t n = Count();
  if (n < 2 || !(py >= extent.y && py <= extent.y + extent.height)) return false;
  const OrvPoint* p = Data();
  OrvRayHit ray{px, py};
  for (std::int64_t i = 1; i < n; ++i)
    if (ray.Step(p[i - 1], p[i])) break;
  return ray.Result(hit);
}

bool OrvMapPolygon::Contains(double px, double py) const {
  const bool inOuter = ContainsPoint(px, py);
  const bool inHole = std::any_of(holes.begin(), holes.end(),
                                  [&](const OrvMapPolygon* h) { return h->ContainsPoint(px, py); });
  // A ring listed as a hole but lying outside the outer ring counts as part of the polygon.
  return inOuter ? !inHole : inHole;
}

OrvPoint OrvMapPolygon::Centroid() const {
  const std::int64_t n = Count();
  if (n <= 1) return At(0);
  if (n <= 3) return OrvPoint{(At(0).x + At(1).x) / 2.0, (At(0).y + At(1).y) / 2.0};
  const double x0 = At(0).x, y0 = At(0).y;
  double sx = 0.0, sy = 0.0;
  auto ring = [&](const OrvMapLine& r) {
    const OrvPoint* p = r.Data();
    for (std::int64_t i = 1; i < r.Count(); ++i) {
      const double ax = p[i - 1].x - x0, ay = p[i - 1].y - y0;
      const double bx = p[i].x - x0, by = p[i].y - y0;
      sx += (bx * bx + bx * ax + ax * ax) * (by - ay);
      sy += (by * by + by * ay + ay * ay) * (bx - ax);
    }
  };
  ring(*this);
  for (const OrvMapPolygon* h : holes)
    if (h->Count() > 2) ring(*h);
  return OrvPoint{x0 - sx / (6.0 * area), y0 + sy / (6.0 * area)};
}

namespace {

// Sorted, exact repeats removed; true when at least two crossings remain.
bool OrvFinishCrossings(std::vector<double>& out) {
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out.size() >= 2;
}

}  // namespace

bool OrvMapPolygon::CrossingsAtY(double y, std::vector<double>& out) const {
  out.clear();
  OrvMapLine::CrossingsAtY(y, out);
  for (const OrvMapPolygon* h : holes) h->OrvMapLine::CrossingsAtY(y, out);
  return OrvFinishCrossings(out);
}

bool OrvMapPolygon::CrossingsAtX(double x, std::vector<double>& out) const {
  out.clear();
  OrvMapLine::CrossingsAtX(x, out);
  for (const OrvMapPolygon* h : holes) h->OrvMapLine::CrossingsAtX(x, out);
  return OrvFinishCrossings(out);
}

OrvPoint OrvMapPolygon::FindInteriorPoint(double x, double y) const {
  std::vector<double> cross;
  double bestGap = 0.0;
  bool found = false;
  OrvPoint candidate{x, y};
  // The widest inside gap along the horizontal line, then along the vertical line through it; a vertical
  // gap must be wider than the best horizontal one to win.
  auto widestGap = [&](bool horizontal) {
    for (std::size_t k = 0; k + 1 < cross.size(); ++k) {
      const double gap = cross[k + 1] - cross[k];
      if (!(gap > bestGap)) continue;
      const double m = (cross[k] + cross[k + 1]) / 2.0;
      const OrvPoint p = horizontal ? OrvPoint{m, y} : OrvPoint{x, m};
      if (Contains(p.x, p.y)) {
        candidate = p;
        bestGap = gap;
        found = true;
      }
    }
  };
  if (CrossingsAtY(y, cross)) {
    widestGap(true);
    if (found) x = candidate.x;
  }
  if (CrossingsAtX(x, cross)) widestGap(false);
  if (found) return candidate;
  if (Contains(x, y)) return OrvPoint{x, y};

  // A grid around the stored label position, finer each round. The first round that finds a point
  // searches every row right then left; later rounds only look right along the first row.
  const double minX = extent.x, maxX = extent.x + extent.width;
  const double minY = extent.y, maxY = extent.y + extent.height;
  bool any = false;
  OrvPoint result{};
  for (int n : {10, 100, 1000}) {
    const double dxR = (maxX - labelX) / n, dxL = (labelX - minX) / n;
    const double dyD = (minY - labelY) / n, dyU = (maxY - labelY) / n;
    const int rows = any ? 1 : n;
    bool foundNow = false;
    for (int i = 0; i < rows && !foundNow; ++i) {
      const double yD = labelY + (i + 0.5) * dyD, yU = labelY + (i + 0.5) * dyU;
      auto scan = [&](double x0, double dx) {
        for (int j = 0; j < n; ++j) {
          const double gx = x0 + (j + 0.5) * dx;
          if (Contains(gx, yD)) {
            result = OrvPoint{gx, yD};
            return true;
          }
          if (Contains(gx, yU)) {
            result = OrvPoint{gx, yU};
            return true;
          }
        }
        return false;
      };
      foundNow = scan(labelX, dxR);
      if (!foundNow && !any) foundNow = scan(labelX, -dxL);
    }
    any = any || foundNow;
  }
  if (any) return result;
  return LabelFallback();
}

OrvPoint OrvMapPolygon::LabelFallback() const {
  const std::int64_t n = Count();
  if (n < 2) return At(0);
  const OrvPoint& a = At(n / 2 - 1);
  const OrvPoint& b = At(n / 2);
  return OrvPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

// Every distinct vertex once: vertices 1 .. n-1 (the last repeats vertex 0).
OrvPoint OrvMapPolygon::VertexMean() const {
  const std::int64_t n = Count();
  double sx = 0.0, sy = 0.0;
  for (std::int64_t i = 1; i < n; ++i) {
    sx += At(i).x;
    sy += At(i).y;
  }
  return OrvPoint{sx / static_cast<double>(n - 1), sy / static_cast<double>(n - 1)};
}

void OrvMapPolygon::UpdateLabel(bool force) {
  if (!force && labelValid) return;
  const std::int64_t n = Count();
  if (n > 3) {
    if (!areaValid) {
      area = SignedArea();
      for (const OrvMapPolygon* h : holes) area += h->SignedArea();
      areaValid = true;
    }
    const OrvPoint mean = VertexMean();
    labelX = mean.x;
    labelY = mean.y;
    RefineLabel();
  } else {
    area = 0.0;
    const OrvPoint label = n < 2 ? At(0) : OrvPoint{(At(0).x + At(1).x) / 2.0, (At(0).y + At(1).y) / 2.0};
    labelX = label.x;
    labelY = label.y;
  }
  labelValid = true;
}

void OrvMapPolygon::RefineLabel() {
  const std::int64_t n = Count();
  OrvPoint label;
  if (std::fabs(area) < 1e-12) {
    label = n < 2 ? At(0) : VertexMean();
  } else {
    const OrvPoint c = Centroid();
    label = Contains(c.x, c.y) ? c : FindInteriorPoint(c.x, c.y);
  }
  labelX = label.x;
  labelY = label.y;
}

void OrvMapPolygon::PlaceLabelPoint() {
  if (labels.empty()) return;
  OrvPoint pos;
  if (std::fabs(area) < 1e-12) {
    pos = LabelFallback();
  } else if (area < 0.0) {
    return;
  } else {
    const OrvPoint c = Centroid();
    pos = Contains(c.x, c.y) ? c : FindInteriorPoint(c.x, c.y);
  }
  labels.front()->SetPosition(pos.x, pos.y);
}

void OrvMapPolygon::CheckLabelPoint() {
  if (labels.empty()) return;
  const OrvMapPoint* p = labels.front();
  if (!Contains(p->x, p->y)) PlaceLabelPoint();
}

}  // namespace orvlib
