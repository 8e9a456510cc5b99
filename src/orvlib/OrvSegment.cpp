/*
 * Works on single points and segments in double arithmetic, with OrvEpsilon as the only shared
 * setting. One core finds the nearest point of a segment and tells whether it is an end; the
 * distance functions wrap it, and Ccw falls back on it when its products lie too close.
 * SegmentsIntersect combines those orientations with box and range checks. SegmentIntersection
 * expects that test to have succeeded, since it does not reject segments that miss each other.
 */
#include "orvlib/OrvSegment.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace orvlib {

namespace {

inline double OrvCross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// The shared core of the three point-to-segment forms.
double OrvNearest(const OrvPoint& p, const OrvPoint& a, const OrvPoint& b, int& position, OrvPoint& nearest) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double px = p.x - a.x, py = p.y - a.y;
  // A segment with a == b gives a dot product of 0 and ends here, so it does not reach the
  // divisions below.
  if (px * dx + py * dy <= 0.0) {
    position = -1;
    nearest = a;
    return std::hypot(px, py);
  }
  if ((p.x - b.x) * dx + (p.y - b.y) * dy >= 0.0) {
    position = 1;
    nearest = b;
    return std::hypot(p.x - b.x, p.y - b.y);
  }
  position = 0;
  const double cross = OrvCross(px, py, dx, dy);
  const double len2 = dx * dx + dy * dy;
  const double len = std::sqrt(len2);
  // The cross product is the distance times len. For p (1,1), a (0,0), b (4,0) it is -4: the
  // distance is 4 / 4 = 1, and t = 4 / 16 puts nearest at (1,0).
  if (std::fabs(cross) < 1e-12) {
    nearest = p;
  } else {
    const double t = (px * dx + py * dy) / len2;
    nearest = OrvPoint{a.x + t * dx, a.y + t * dy};
  }
  return std::fabs(cross) / len;
}

}  // namespace

double PointDistance(const OrvPoint& a, const OrvPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

double PointSegmentDistance(const OrvPoint& p, const OrvPoint& a, const OrvPoint& b, bool& interior) {
  int position = 0;
  OrvPoint nearest;
  const double d = OrvNearest(p, a, b, position, nearest);
  interior = position == 0;
  return d;
}

double NearestOnSegment(const OrvPoint& p, const OrvPoint& a, const OrvPoint& b, bool& interior,
                        OrvPoint& nearest) {
  int position = 0;
  const double d = OrvNearest(p, a, b, position, nearest);
  interior = position == 0;
  return d;
}

double NearestOnSegmentSide(const OrvPoint& p, const OrvPoint& a, const OrvPoint& b, int& position,
                            OrvPoint& nearest) {
  return OrvNearest(p, a, b, position, nearest);
}

bool OnSegmentRange(const OrvPoint& p, const OrvPoint& a, const OrvPoint& b) {
  // Compares one axis only, so p must already be known to lie near the line. The longer axis keeps
  // the range from collapsing on vertical or horizontal segments.
  if (std::fabs(b.x - a.x) > std::fabs(b.y - a.y))
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x);
  return p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
}

double TurnCross(const OrvPoint& a, const OrvPoint& b, const OrvPoint& p) {
  return (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y);
}

double AngleBetween(const OrvPoint& v, const OrvPoint& a, const OrvPoint& b) {
  const double ax = a.x - v.x, ay = a.y - v.y, bx = b.x - v.x, by = b.y - v.y;
  const double lengths = std::hypot(ax, ay) * std::hypot(bx, by);
  if (lengths == 0.0) return -std::numbers::pi;
  const double c = (ax * bx + ay * by) / lengths;
  // Rounding can push the cosine just past -1 or 1, where acos gives NaN; both sides are caught
  // here.
  if (c < -0.99999999999) return std::numbers::pi;
  return std::acos(std::min(c, 1.0));
}

OrvPoint RotateVector(const OrvPoint& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return OrvPoint{v.x * c - v.y * s, v.y * c + v.x * s};
}

int Ccw(const OrvPoint& a, const OrvPoint& b, const OrvPoint& p) {
  auto tame = [](double d) { return std::fabs(d) < OrvEpsilon ? 0.0 : d; };
  const double dx1 = tame(b.x - a.x), dy1 = tame(b.y - a.y);
  const double dx2 = tame(p.x - a.x), dy2 = tame(p.y - a.y);
  const double r = dy2 * dx1, s = dx2 * dy1;
  const double u = std::fabs(r - s);
  if (u < 1e-14) return 0;
  // Too small to decide by the products alone, so the real distance does. It is measured to the
  // segment, not the line: a point beyond an end by OrvEpsilon or more keeps its sign.
  if (u < 1e-7) {
    bool interior = false;
    if (PointSegmentDistance(p, a, b, interior) < OrvEpsilon) return 0;
  }
  return r > s ? 1 : (r < s ? -1 : 0);
}

bool SegmentsIntersect(const OrvPoint& a0, const OrvPoint& a1, const OrvPoint& b0, const OrvPoint& b1) {
  if (PointsCoincide(a0, b0) || PointsCoincide(a0, b1) || PointsCoincide(a1, b0) || PointsCoincide(a1, b1))
    return true;
  OrvBBox ba, bb;
  ba.ExtendPoint(a0.x, a0.y);
  ba.ExtendPoint(a1.x, a1.y);
  bb.ExtendPoint(b0.x, b0.y);
  bb.ExtendPoint(b1.x, b1.y);
  // Axis-parallel segments have boxes without thickness; the margin keeps near touches from being
  // rejected.
  ba.Inflate(OrvEpsilon);
  bb.Inflate(OrvEpsilon);
  if (!ba.Intersects(bb)) return false;
  const int h = Ccw(a0, a1, b0), l = Ccw(a0, a1, b1), m = Ccw(b0, b1, a0), o = Ccw(b0, b1, a1);
  if (h != 0 && l != 0 && m != 0 && o != 0) return h * l < 0 && m * o < 0;
  if (h == 0) return OnSegmentRange(b0, a0, a1);
  if (l == 0) return OnSegmentRange(b1, a0, a1);
  if (m == 0) return OnSegmentRange(a0, b0, b1);
  return OnSegmentRange(a1, b0, b1);
}

int SegmentIntersection(const OrvPoint& a0, const OrvPoint& a1, const OrvPoint& b0, const OrvPoint& b1,
                        OrvPoint& r1, OrvPoint& r2) {
  // Slopes are taken from the end of A that is not shared with B.
  const bool a0Shared = PointsCoincide(a0, b0) || PointsCoincide(a0, b1);
  const OrvPoint P = a0Shared ? a1 : a0;
  const OrvPoint Q = a0Shared ? a0 : a1;
  auto slope = [&P](const OrvPoint& to) {
    const double dx = to.x - P.x;
    return dx == 0.0 ? DBL_MAX : (to.y - P.y) / dx;
  };
  const double sQ = slope(Q), s0 = slope(b0), s1 = slope(b1);
  if (std::fabs(sQ - s0) < 1e-12 && std::fabs(sQ - s1) < 1e-12) {
    // On a common line the middle two of the four sorted ends bound the overlap: x ranges 0..4 and
    // 2..6 sort to 6, 4, 2, 0 and give 4 and 2.
    if (Q.x == P.x) {
      double ys[4] = {P.y, Q.y, b0.y, b1.y};
      std::sort(ys, ys + 4);
      r1 = OrvPoint{P.x, ys[1]};
      r2 = OrvPoint{P.x, ys[2]};
    } else {
      OrvPoint pts[4] = {P, Q, b0, b1};
      std::stable_sort(pts, pts + 4, [](const OrvPoint& l, const OrvPoint& r) { return l.x > r.x; });
      r1 = pts[1];
      r2 = pts[2];
    }
    return PointsCoincide(r1, r2) ? 0 : 2;
  }

  OrvPoint shared[3];
  int count = 0;
  // k is zero when Q lies on the line of B, j when P does. If one end is shared and the other is
  // off that line, the shared end is the only meeting point and is returned at once.
  const double k = OrvCross(b0.x - Q.x, b0.y - Q.y, b1.x - Q.x, b1.y - Q.y);
  const double j = OrvCross(b0.x - P.x, b0.y - P.y, b1.x - P.x, b1.y - P.y);
  if (PointsCoincide(P, b0)) {
    shared[count++] = P;
    if (k != 0.0) return r1 = P, 1;
  }
  if (PointsCoincide(P, b1)) {
    shared[count++] = P;
    if (k != 0.0) return r1 = P, 1;
  }
  if (PointsCoincide(Q, b0)) {
    shared[count++] = Q;
    if (j != 0.0) return r1 = Q, 1;
  }
  if (count < 2 && PointsCoincide(Q, b1)) {
    shared[count++] = Q;
    if (j != 0.0) return r1 = Q, 1;
  }
  if (count < 2) {
    // Solves P + t(Q - P) against the line of B. A (0,0)-(4,0) and B (1,-1)-(1,1) give num = 2,
    // den = 8, t = 0.25 and the point (1,0). A vanishing den takes Q.
    const double num = (b1.x - P.x) * (b1.y - b0.y) - (b1.y - P.y) * (b1.x - b0.x);
    const double den = (Q.x - P.x) * (b1.y - b0.y) - (Q.y - P.y) * (b1.x - b0.x);
    double t = den != 0.0 ? num / den : 1.0;
    if (num > -1e-14 && num < 1e-14) t = 0.0;
    if ((den > -1e-14 && den < 1e-14) || t > 0.99999999) t = 1.0;
    if (std::fabs(t) < 1e-8) t = 0.0;
    shared[count++] = OrvPoint{P.x + t * (Q.x - P.x), P.y + t * (Q.y - P.y)};
  }
  r1 = shared[0];
  if (count == 1) return 1;
  r2 = shared[1];
  return PointsCoincide(r1, r2) ? 1 : 2;
}

double SegmentParameter(const OrvPoint& a, const OrvPoint& b, const OrvPoint& p) {
  double t = 0.0;
  if (a.x != b.x) t = (p.x - a.x) / (b.x - a.x);
  else if (a.y != b.y) t = (p.y - a.y) / (b.y - a.y);
  // Snapping depends on the distance, not on t alone: on a long segment t = 5e-7 may still be a
  // distinct point and is then kept.
  if (t < 1e-6) {
    if (PointsCoincide(p, a)) return 0.0;
    if (t < 0.0) return 0.0;
  }
  if (t >= 0.999999) {
    if (PointsCoincide(p, b)) return 1.0;
    if (t > 1.0) return 1.0;
  }
  return t;
}

OrvPoint LineIntersection(const OrvPoint& p1, const OrvPoint& p2, const OrvPoint& q1, const OrvPoint& q2) {
  auto zero = [](double d) { return std::fabs(d) < 1e-13; };
  const double dx1 = p2.x - p1.x, dy1 = p2.y - p1.y, dx2 = q2.x - q1.x, dy2 = q2.y - q1.y;
  const double s1 = zero(dx1) ? 0.0 : dy1 / dx1;
  const double s2 = zero(dx2) ? 0.0 : dy2 / dx2;
  double x;
  // Axis-parallel lines pass on their constant coordinate unrounded. Sloped lines must not be
  // parallel, as s1 - s2 is the divisor: (0,0)-(2,2) and (0,2)-(2,0) give x = 2 / 2 = 1.
  if (zero(dx2)) x = q1.x;
  else if (zero(dx1)) x = p2.x;
  else x = (p1.x * s1 - p1.y - q1.x * s2 + q1.y) / (s1 - s2);
  double y;
  if (zero(dy2)) y = q1.y;
  else if (zero(dy1)) y = p2.y;
  else if (!zero(dx1)) y = (x - p1.x) * s1 + p1.y;
  else y = (x - q1.x) * s2 + q1.y;
  return OrvPoint{x, y};
}

}  // namespace orvlib
