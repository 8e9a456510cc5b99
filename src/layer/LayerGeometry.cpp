// The planar helpers the layer classes share for picking, snapping, splitting and labelling.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "layer/PuxData.h"

namespace {

constexpr double kParamTolerance = 1e-12;

// Pulls a parameter within the tolerance of 0 or 1 exactly onto it, so that rounding cannot turn a
// touch at a segment's end into an inner crossing: 0.9999999999995 becomes 1.0.
double SnapParameter(double v) {
  if (std::fabs(v) <= kParamTolerance) return 0.0;
  if (std::fabs(v - 1.0) <= kParamTolerance) return 1.0;
  return v;
}

}  // namespace

// Returns the squared half diagonal of the pick rectangle, the starting limit for the nearest
// scans. With tolerance 8 and both scales 2, each half side is 2 and the result 8. The visible map
// rectangle stays replaced afterwards.
double PuxData::SetPickRect(const MapPoint& p, double tolerance) {
  // Without a transform there are no device units: the rectangle shrinks to the point.
  const double hw = m_sx != 0.0 ? tolerance / (2.0 * m_sx) : 0.0;
  const double hh = m_sy != 0.0 ? tolerance / (2.0 * m_sy) : 0.0;
  SetVisibleMapRect(MapRect{p.x - hw, p.y - hh, p.x + hw, p.y + hh});
  return hw * hw + hh * hh;
}

double PuxData::DistanceSq(const MapPoint& a, const MapPoint& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return dx * dx + dy * dy;
}

// Answers -1, with nearest untouched, when ClipSegment rejects the segment. Otherwise the foot is
// taken on the whole segment and held to its ends: for (0,0)-(10,0) and p (3,4), t is 0.3, the
// foot (3,0) and the result 16. A zero-length segment counts as its start point.
double PuxData::DistanceSqToSegment(const MapPoint& p, const MapSegment& seg, MapPoint* nearest) const {
  MapSegment clipped;
  if (!ClipSegment(seg, clipped)) return -1.0;
  const double dx = seg.x1 - seg.x0;
  const double dy = seg.y1 - seg.y0;
  const double len2 = dy * dy + dx * dx;
  MapPoint q{seg.x0, seg.y0};
  if (len2 != 0.0) {
    const double t = ((p.y - seg.y0) * dy + (p.x - seg.x0) * dx) / len2;
    if (t >= 1.0) {
      q = MapPoint{seg.x1, seg.y1};
    } else if (t > 0.0) {
      q = MapPoint{seg.x0 + t * dx, seg.y0 + t * dy};
    }
  }
  if (nearest) *nearest = q;
  return DistanceSq(p, q);
}

// Segment k joins points k and k + 1, so points[to] must exist. best is both limit and result; the
// strict comparison keeps the first of equally near segments.
int PuxData::NearerSegment(const MapPoint& p, const MapPoint* points, int from, int to, double& best,
                           MapPoint* nearest) const {
  int found = -1;
  for (int k = from; k < to; ++k) {
    MapPoint q;
    const double d = DistanceSqToSegment(p, MapSegment{points[k].x, points[k].y, points[k + 1].x, points[k + 1].y}, &q);
    if (d >= 0.0 && d < best) {
      best = d;
      found = k;
      if (nearest) *nearest = q;
    }
  }
  return found;
}

// Here to is one past the last vertex, and a skip of -1 leaves none out.
int PuxData::NearerVertex(const MapPoint& p, const MapPoint* points, int from, int to, int skip, double& best) const {
  int found = -1;
  for (int k = from; k < to; ++k) {
    if (k == skip || OutCode(points[k]) != 0) continue;
    const double d = DistanceSq(p, points[k]);
    if (d < best) {
      best = d;
      found = k;
    }
  }
  return found;
}

// With fewer than two points the scan is empty and the answer is -1.
int PuxData::NearestSegmentIndex(const MapPoint& p, int count, const MapPoint* points) {
  double best = SetPickRect(p, 0.9);
  return NearerSegment(p, points, 0, count - 1, best, nullptr);
}

// Codes: 1 first vertex, 2 last, 3 inner vertex, 4 on a segment, 0 not on the line, with index
// then -1. Vertices must match exactly; in a ring that repeats its first point, that point gives
// 1, not 2.
int PuxData::LocateOnPolyline(const MapPoint& p, int count, const MapPoint* points, int& index) {
  for (int v = 0; v < count; ++v) {
    if (points[v].x == p.x && points[v].y == p.y) {
      index = v;
      if (v == 0) return 1;
      return v == count - 1 ? 2 : 3;
    }
  }
  index = NearestSegmentIndex(p, count, points);
  return index >= 0 ? 4 : 0;
}

int PuxData::LocatePointsOnPolyline(const std::vector<MapPoint>& points, int polylineCount,
                                    const MapPoint* polyline, bool all, std::vector<PolylineHit>& hits) {
  hits.reserve(hits.size() + points.size());
  for (const MapPoint& p : points) {
    int index = -1;
    const int code = LocateOnPolyline(p, polylineCount, polyline, index);
    if (code == 0) continue;
    if (!all && (code == 1 || code == 2)) continue;
    // The distance is measured from the vertex that index names, so sorting by index and then
    // distance puts the hits in order along the line. Hits already in the list are sorted in and
    // counted too.
    hits.push_back(PolylineHit{code, index, p.x, p.y, DistanceSq(polyline[index], p)});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const PolylineHit& a, const PolylineHit& b) {
    if (a.index != b.index) return a.index < b.index;
    return a.distSq < b.distSq;
  });
  return static_cast<int>(hits.size());
}

int PuxData::FindSelfIntersections(int count, const MapPoint* poly, std::vector<MapPoint>& out, int mode) {
  std::vector<MapPoint> found;
  auto same = [](const MapPoint& a, const MapPoint& b) { return a.x == b.x && a.y == b.y; };
  for (int i = 0; i < count - 2; ++i) {
    const MapPoint& as = poly[i];
    const MapPoint& ae = poly[i + 1];
    if (same(as, ae)) continue;
    const double axmin = std::min(as.x, ae.x), axmax = std::max(as.x, ae.x);
    const double aymin = std::min(as.y, ae.y), aymax = std::max(as.y, ae.y);
    for (int k = i + 1; k < count - 1; ++k) {
      const MapPoint& bs = poly[k];
      const MapPoint& be = poly[k + 1];
      if (same(bs, be)) continue;
      // Segments that start at the same point meet there; only mode 2 reports it.
      if (same(as, bs)) {
        if (mode == 2) found.push_back(as);
        continue;
      }
      if ((bs.x < axmin && be.x < axmin) || (bs.x > axmax && be.x > axmax) || (bs.y < aymin && be.y < aymin) ||
          (bs.y > aymax && be.y > aymax)) {
        continue;
      }
      // B ending where A starts is normally the closing of a ring and no intersection; only a
      // three-point line that runs out and back reports the point.
      if (same(as, be)) {
        if (i == 0 && k == 1 && count == 3) found.push_back(as);
        continue;
      }
      if (same(ae, bs)) continue;  // neighbouring segments
      const double dax = ae.x - as.x, day = ae.y - as.y;
      const double dbx = be.x - bs.x, dby = be.y - bs.y;
      // kk runs along A from its start, ll along B from its end backwards. For A (0,0)-(4,0) and B
      // (1,-1)-(1,3), r is 16, ks 4 and ls 12, so kk is 0.25, ll 0.75 and the point (1,0).
      const double r = dax * dby - day * dbx;
      const double ks = (be.x - as.x) * dby - (be.y - as.y) * dbx;
      const double ls = dax * (be.y - as.y) - day * (be.x - as.x);
      if (std::fabs(r) >= kParamTolerance) {
        const double kk = SnapParameter(ks / r);
        const double ll = SnapParameter(ls / r);
        const MapPoint candidate{as.x + kk * dax, as.y + kk * day};
        const bool kInner = kk > 0.0 && kk < 1.0, lInner = ll > 0.0 && ll < 1.0;
        const bool kClosed = kk >= 0.0 && kk <= 1.0, lClosed = ll >= 0.0 && ll <= 1.0;
        // Mode 1 wants the crossing inside both segments; the other modes also take an end of one
        // touching the inside of the other.
        if (mode == 1 ? (kInner && lInner) : ((kInner && lClosed) || (kClosed && lInner))) {
          found.push_back(candidate);
        }
      } else if (ks == 0.0 && ls == 0.0) {
        // Both on one line: the overlapping ends, along x (along y for a vertical A).
        const bool vertical = as.x == ae.x;
        auto coord = [vertical](const MapPoint& q) { return vertical ? q.y : q.x; };
        const MapPoint& aLow = coord(as) <= coord(ae) ? as : ae;
        const MapPoint& aHigh = coord(as) <= coord(ae) ? ae : as;
        const MapPoint& bLow = coord(bs) <= coord(be) ? bs : be;
        const MapPoint& bHigh = coord(bs) <= coord(be) ? be : bs;
        // A's ends count when they lie on B's ends too, B's only strictly inside A, so a shared
        // end is not collected twice.
        for (const MapPoint* q : {&aLow, &aHigh}) {
          if (coord(*q) >= coord(bLow) && coord(*q) <= coord(bHigh)) found.push_back(*q);
        }
        for (const MapPoint* q : {&bLow, &bHigh}) {
          if (coord(*q) > coord(aLow) && coord(*q) < coord(aHigh)) found.push_back(*q);
        }
      }
    }
  }
  // Points are compared exactly, against those already in out and among themselves; the result
  // counts only the newly added ones.
  std::set<std::pair<double, double>> present;
  for (const MapPoint& q : out) present.emplace(q.x, q.y);
  int added = 0;
  for (const MapPoint& q : found) {
    if (present.emplace(q.x, q.y).second) {
      out.push_back(q);
      ++added;
    }
  }
  return added;
}
