/*
 * Answers questions about points, segments, rings and polylines, mostly from signs and ratios of
 * cross products. The plain tests and PolygonIndex share RayCrossesEdge and SegmentProbe; the
 * index only narrows down which edges are tried. PolylineIntersections boxes the segments of both
 * lines, gets candidate pairs from OverlappingSegmentPairs, which looks them up in a BoxGrid,
 * solves each pair and drops repeated points through a PointSet. Parallel lines are judged with a
 * tolerance, but points are compared exactly, so computed points that should match a vertex have
 * to be copied from it.
 */
#include "util/Geometry.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <unordered_set>
#include <utility>

namespace {

// Applied to the raw cross product, not to an angle, so the result depends on the segment lengths
// as well as their directions.
constexpr double kParallel = 1e-12;
constexpr double kSnap = 1e-12;

inline double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }
inline bool IsParallel(double c) { return c > -kParallel && c < kParallel; }
inline bool Same(const FPOINT& p, const FPOINT& q) { return p.x == q.x && p.y == q.y; }

// Pulls a parameter that rounding left just beside an end onto exactly 0 or 1, because the callers
// then test for ends with ==.
inline double Snap(double v) {
  if (std::fabs(v) < kSnap) return 0.0;
  if (std::fabs(v - 1.0) < kSnap) return 1.0;
  return v;
}

// Exact point equality for the "already in the list" tests, in constant time per point.
class PointSet {
 public:
  // True when the point was not in the set yet. A point with a NaN coordinate equals nothing.
  bool Insert(const FPOINT& p) {
    // Leaving the point out of the set loses nothing, since no later lookup could match it.
    if (std::isnan(p.x) || std::isnan(p.y)) return true;
    return m_set.insert(p).second;
  }
  void Reserve(std::size_t n) { m_set.reserve(n); }

 private:
  struct Hash {
    std::size_t operator()(const FPOINT& p) const {
      // +0.0 turns -0.0 into 0.0, which compares equal to it.
      std::uint64_t hx = std::bit_cast<std::uint64_t>(p.x + 0.0);
      std::uint64_t hy = std::bit_cast<std::uint64_t>(p.y + 0.0);
      hx ^= hy + 0x9E3779B97F4A7C15ull + (hx << 6) + (hx >> 2);
      // Round coordinates have zeros in their low mantissa bits, so the upper half is folded down
      // to make the low bits differ too.
      return static_cast<std::size_t>(hx ^ (hx >> 32));
    }
  };
  // Ignores the sign of zero, so Hash has to ignore it as well or equal points could land in
  // different buckets.
  struct Eq {
    bool operator()(const FPOINT& a, const FPOINT& b) const { return Same(a, b); }
  };
  std::unordered_set<FPOINT, Hash, Eq> m_set;
};

// Zero-length segments get no box, so a box's place in the list can differ from its segment number
// and index carries the latter. Points A, A, B give one box with index 1.
std::vector<SegmentBox> SegmentBoxes(int n, const FPOINT* p) {
  std::vector<SegmentBox> boxes;
  if (n < 2) return boxes;
  boxes.reserve(static_cast<std::size_t>(n - 1));
  for (int i = 0; i + 1 < n; ++i) {
    const FPOINT& s = p[i];
    const FPOINT& e = p[i + 1];
    if (Same(s, e)) continue;
    SegmentBox b{std::min(s.x, e.x), std::min(s.y, e.y), std::max(s.x, e.x), std::max(s.y, e.y), i};
    boxes.push_back(b);
  }
  return boxes;
}

// Whether the ray from (x, y) to the right crosses the edge s-e (its lower end included, its upper end not,
// horizontal edges never).
template <class P>
bool RayCrossesEdge(double x, double y, const P& s, const P& e) {
  if (s.y == e.y) return false;
  double sx = s.x, ex = e.x;
  if (std::max(sx, ex) <= x) return false;
  const P& lo = s.y < e.y ? s : e;
  const P& hi = s.y < e.y ? e : s;
  // The interpolation runs on doubles, so integer points neither overflow nor divide as integers.
  double loy = lo.y, hiy = hi.y;
  // The half-open range keeps the parity right at vertices: a ray through a vertex between a
  // rising and a continuing edge counts one of them, through a peak neither, through a low point
  // both. A NaN height fails the test.
  if (!(loy <= y && y < hiy)) return false;
  double lox = lo.x, hix = hi.x;
  // With both ends to the right no division is needed. Otherwise the edge's x at height y decides:
  // for (0,0)-(4,2) and y = 1 it is 0 + 1 * 4 / 2 = 2, so x = 1 crosses and x = 2 does not.
  return std::min(sx, ex) > x || lox + (y - loy) * (hix - lox) / (hiy - loy) > x;
}

// Each point is joined to the one before it and point 0 to the last, which closes the ring. If the
// ring repeats its first point, that closing edge has no height and never counts.
template <class P>
int CrossingNumber(double x, double y, int n, const P* pts) {
  if (n < 3 || !pts) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (RayCrossesEdge(x, y, pts[i == 0 ? n - 1 : i - 1], pts[i])) ++count;
  }
  return count & 1;
}

// A segment p1-p2 tested against polyline edges one by one.
struct SegmentProbe {
  FPOINT p1;
  double dx, dy;
  // The probe's own box, used by Contact to reject edges early and by PolygonIndex to choose the
  // bands to search.
  double bxmin, bxmax, bymin, bymax;

  SegmentProbe(FPOINT a, FPOINT b)
      : p1(a),
        dx(b.x - a.x),
        dy(b.y - a.y),
        bxmin(std::min(a.x, b.x)),
        bxmax(std::max(a.x, b.x)),
        bymin(std::min(a.y, b.y)),
        bymax(std::max(a.y, b.y)) {}

  // 2 a proper crossing or overlap, 1 a touch at an end, 0 nothing.
  int Contact(const FPOINT& s0, const FPOINT& s1) const {
    if (Same(s0, s1)) return 0;
    // The comparisons are strict, so boxes that merely touch go on to the full test and a touch is
    // not lost.
    if (std::max(s0.x, s1.x) < bxmin || std::min(s0.x, s1.x) > bxmax || std::max(s0.y, s1.y) < bymin ||
        std::min(s0.y, s1.y) > bymax)
      return 0;
    const double sx = s1.x - s0.x, sy = s1.y - s0.y;
    const double ex = s1.x - p1.x, ey = s1.y - p1.y;
    const double u = Cross(dx, dy, sx, sy);
    const double numV = Cross(ex, ey, sx, sy);
    const double numW = Cross(dx, dy, ex, ey);
    if (!IsParallel(u)) {
      // Solves p1 + v * d = s1 - w * s, where d and s are the two directions. For the probe
      // (0,0)-(4,0) and the edge (2,-1)-(2,1), u = 8 and both numerators are 4, so v = w = 0.5 and
      // the result is 2.
      const double v = numV / u;  // along p1-p2
      const double w = numW / u;  // along the polyline segment, from s1
      if (v < 0 || v > 1 || w < 0 || w > 1) return 0;
      if (v != 0 && v != 1 && w != 0 && w != 1) return 2;
      return 1;
    }
    // Both numerators zero means the edge lies on the probe's own line. t0 and t1 place its ends
    // on the probe, 0 at p1 and 1 at p2, measured on an axis where the probe has length; callers
    // must therefore reject a zero-length probe first.
    if (numV == 0 && numW == 0) {
      double t0, t1;
      if (dx != 0) {
        t0 = (s0.x - p1.x) / dx;
        t1 = (s1.x - p1.x) / dx;
      } else {
        t0 = (s0.y - p1.y) / dy;
        t1 = (s1.y - p1.y) / dy;
      }
      const double lo = std::min(t0, t1), hi = std::max(t0, t1);
      // On the probe (0,0)-(4,0), the edge (2,0)-(6,0) spans 0.5 to 1.5 and overlaps, while
      // (4,0)-(6,0) starts at 1 and only touches.
      if (lo < 1 && hi > 0) return 2;
      if (lo == 1 || hi == 0) return 1;
    }
    return 0;
  }
};

}  // namespace

int RoundToInt(double x) {
  if (std::isnan(x)) return 0;
  // The cast below cuts toward zero, so the half is added away from zero: 2.5 becomes 3 and -2.5
  // becomes -3.
  double r = x >= 0 ? x + 0.5 : x - 0.5;
  // Out of range the conversion is undefined; far-off map points clamp to the device limits.
  if (r >= 2147483648.0) return INT_MAX;
  // The limit is one below INT_MIN because a value such as -2147483648.5 still truncates to
  // INT_MIN.
  if (r <= -2147483649.0) return INT_MIN;
  return static_cast<int>(r);
}

int PointInPolygonInt(POINT p, int n, const POINT* pts) { return CrossingNumber(p.x, p.y, n, pts); }

int PointInPolygon(FPOINT p, int n, const FPOINT* pts) { return CrossingNumber(p.x, p.y, n, pts); }

int SegmentCrossesPolyline(FPOINT p1, FPOINT p2, int n, const FPOINT* pts) {
  if (Same(p1, p2) || n < 2 || !pts) return 0;
  const SegmentProbe probe(p1, p2);
  bool touch = false;
  for (int i = 0; i + 1 < n; ++i) {
    const int contact = probe.Contact(pts[i], pts[i + 1]);
    if (contact == 2) return 2;
    // A touch is only noted, as a later edge may still cross. A segment passing through a vertex
    // of the polyline touches both edges there and gives 1, not 2.
    if (contact == 1) touch = true;
  }
  return touch ? 1 : 0;
}

// ---- PolygonIndex -----------------------------------------------------------------------------------------

PolygonIndex::PolygonIndex(const FPOINT* pts, int n) {
  if (!pts || n <= 0) return;
  m_pts.assign(pts, pts + n);
  GetPointsExtent(pts, n, m_box);
  double ymin = m_box[1], ymax = m_box[3];
  bool finite = true;
  // The points are checked one by one because the extent can hide a NaN that comes after the first
  // point.
  for (const FPOINT& p : m_pts) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
  if (!finite || n < 2 || !(ymax > ymin)) return;  // the plain functions answer
  // About one band per edge: a band then holds the few edges that pass its height.
  m_bands = std::clamp(n, 1, 1 << 16);
  m_ymin = ymin;
  // Bands per unit of height: 4 bands over heights 0 to 10 give 0.4, so y = 5 falls in band 2.
  m_bandScale = m_bands / (ymax - ymin);
  std::vector<int> counts(static_cast<std::size_t>(m_bands) + 1, 0);
  // Lists an edge in every band it passes through, so a query at one height needs to read only one
  // band. Edge n - 1 closes the ring and is wanted by Contains but not by SegmentCrosses.
  auto forEachBand = [&](int i, auto&& fn) {
    const FPOINT& s = m_pts[static_cast<std::size_t>(i)];
    const FPOINT& e = m_pts[static_cast<std::size_t>((i + 1) % n)];
    if (Same(s, e)) return;
    // Band never decreases as y grows, so any height between the edge's ends falls in one of these
    // bands, even after rounding.
    const int b0 = Band(std::min(s.y, e.y)), b1 = Band(std::max(s.y, e.y));
    for (int b = b0; b <= b1; ++b) fn(b);
  };
  // Counts go one slot up so that the running sum turns them into start positions: bands with 2, 0
  // and 3 edges give 0, 2, 2, 5.
  for (int i = 0; i < n; ++i) forEachBand(i, [&](int b) { ++counts[static_cast<std::size_t>(b) + 1]; });
  for (int b = 0; b < m_bands; ++b) counts[static_cast<std::size_t>(b) + 1] += counts[static_cast<std::size_t>(b)];
  // The starts are saved before the next pass, which uses counts as write positions and moves
  // them.
  m_bandStart = counts;
  m_edges.resize(static_cast<std::size_t>(counts.back()));
  for (int i = 0; i < n; ++i) forEachBand(i, [&](int b) { m_edges[static_cast<std::size_t>(counts[static_cast<std::size_t>(b)]++)] = i; });
  m_stamp.assign(static_cast<std::size_t>(n), 0);
}

int PolygonIndex::Band(double y) const {
  const double b = (y - m_ymin) * m_bandScale;
  // The negated test sends NaN to band 0 along with heights below the first band.
  if (!(b >= 0.0)) return 0;
  // The greatest y scales to m_bands itself and must be held in the last band.
  if (b >= m_bands - 1) return m_bands - 1;
  return static_cast<int>(b);
}

int PolygonIndex::Contains(FPOINT p) const {
  const int n = static_cast<int>(m_pts.size());
  if (m_bands == 0) return CrossingNumber(p.x, p.y, n, m_pts.data());
  if (n < 3 || !(p.y >= m_box[1] && p.y <= m_box[3])) return 0;
  const int b = Band(p.y);
  int count = 0;
  // An edge is listed at most once per band, so reading a single band cannot count it twice and
  // upset the parity.
  for (int k = m_bandStart[static_cast<std::size_t>(b)]; k < m_bandStart[static_cast<std::size_t>(b) + 1]; ++k) {
    const int i = m_edges[static_cast<std::size_t>(k)];
    if (RayCrossesEdge(p.x, p.y, m_pts[static_cast<std::size_t>(i)], m_pts[static_cast<std::size_t>((i + 1) % n)])) {
      ++count;
    }
  }
  return count & 1;
}

int PolygonIndex::SegmentCrosses(FPOINT a, FPOINT b) const {
  const int n = static_cast<int>(m_pts.size());
  const bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
  // Non-finite ends cannot be placed in bands reliably, so the plain scan handles them.
  if (m_bands == 0 || !finite) return SegmentCrossesPolyline(a, b, n, m_pts.data());
  if (Same(a, b) || n < 2) return 0;
  const SegmentProbe probe(a, b);
  if (probe.bymax < m_box[1] || probe.bymin > m_box[3]) return 0;
  // A new tick makes all stamps stale without clearing them. When the counter wraps to 0 they must
  // be cleared, or old stamps could match the new ticks and hide edges; 0 stays reserved for never
  // tested.
  if (++m_tick == 0) {
    std::fill(m_stamp.begin(), m_stamp.end(), 0u);
    m_tick = 1;
  }
  bool touch = false;
  // The probe's heights are cut to the extent; the return above has made sure that they overlap,
  // so b0 is not above b1.
  const int b0 = Band(std::max(probe.bymin, m_box[1])), b1 = Band(std::min(probe.bymax, m_box[3]));
  for (int band = b0; band <= b1; ++band) {
    for (int k = m_bandStart[static_cast<std::size_t>(band)]; k < m_bandStart[static_cast<std::size_t>(band) + 1];
         ++k) {
      const int i = m_edges[static_cast<std::size_t>(k)];
      // The polyline runs from the first point to the last: no closing edge.
      if (i == n - 1 || m_stamp[static_cast<std::size_t>(i)] == m_tick) continue;
      // An edge that passes through several bands is tested once per call.
      m_stamp[static_cast<std::size_t>(i)] = m_tick;
      const int contact = probe.Contact(m_pts[static_cast<std::size_t>(i)], m_pts[static_cast<std::size_t>(i) + 1]);
      if (contact == 2) return 2;
      if (contact == 1) touch = true;
    }
  }
  return touch ? 1 : 0;
}

// Compares instead of subtracting, since a difference such as 0.2 would become 0 as an int. NaN
// compares as equal to everything.
int CompareDoubles(const void* a, const void* b) {
  const double x = *static_cast<const double*>(a);
  const double y = *static_cast<const double*>(b);
  if (x < y) return -1;
  if (x > y) return 1;
  return 0;
}

bool IsRingCounterClockwise(const FPOINT* pts, int n) {
  if (!pts || n < 3) return false;
  double sum = 0;
  for (int i = 0; i <= n - 2; ++i) {
    // The last point repeats the first, so the corner at point 0 takes point n - 2 as its
    // predecessor.
    const FPOINT& prev = pts[i == 0 ? n - 2 : i - 1];
    const FPOINT& cur = pts[i];
    const FPOINT& next = pts[i + 1];
    const double ix = cur.x - prev.x, iy = cur.y - prev.y;
    const double ox = next.x - cur.x, oy = next.y - cur.y;
    const double li = std::sqrt(ix * ix + iy * iy);
    const double lo = std::sqrt(ox * ox + oy * oy);
    if (li == 0 || lo == 0) continue;
    const double m = (ix * ox + iy * oy) / (li * lo);
    const double h = Cross(ix, iy, next.x - prev.x, next.y - prev.y);
    // Rounding can push the cosine past 1, where acos would give NaN; going straight on adds no
    // turn anyway.
    if (m >= 1) continue;
    if (m <= -1) {
      // On an exact reversal the turn could be half a circle to either side, so the ring has no
      // usable direction.
      if (h == 0) return false;
      sum += h > 0 ? std::numbers::pi : -std::numbers::pi;
      continue;
    }
    sum += h > 0 ? std::acos(m) : -std::acos(m);
  }
  // A counter-clockwise square adds four turns of pi / 2, a clockwise one reaches -2 pi. The slack
  // only absorbs rounding, as the turns of a closed ring add up to whole circles.
  return sum > 1.99 * std::numbers::pi && sum < 2.01 * std::numbers::pi;
}

int SideOfLine(FPOINT p, FPOINT a, FPOINT b) {
  // No tolerance is applied. For a = (0,0), b = (4,0) and p = (1,2) the product is 8, so p is on
  // the left.
  const double c = Cross(b.x - a.x, b.y - a.y, p.x - a.x, p.y - a.y);
  if (c > 0) return 1;
  if (c < 0) return -1;
  return 0;
}

bool IntersectSegments(const FSEGMENT& a, const FSEGMENT& b, FPOINT* out) {
  const double dax = a.x2 - a.x1, day = a.y2 - a.y1;
  const double dbx = b.x2 - b.x1, dby = b.y2 - b.y1;
  const double c = Cross(dax, day, dbx, dby);
  if (IsParallel(c)) return false;
  const double ex = b.x1 - a.x1, ey = b.y1 - a.y1;
  // Both parameters run from the first end of their segment. The point is then computed along a,
  // and out is left alone when there is no hit.
  const double t = Cross(ex, ey, dbx, dby) / c;
  const double u = Cross(ex, ey, dax, day) / c;
  if (t < 0 || t > 1 || u < 0 || u > 1) return false;
  if (out) *out = FPOINT{a.x1 + t * dax, a.y1 + t * day};
  return true;
}

FPOINT PolygonCentroid(FPOINT* out, const FPOINT* pts, int n) {
  double cx = 0, cy = 0, sw = 0;
  if (pts) {
    for (int i = 1; i + 1 < n; ++i) {
      // Splits the polygon into triangles from point 0 and weights each by twice its signed area,
      // so parts outside a concave outline cancel. A square of side 2 at the origin has two
      // weights of 4: cx = 16 + 8 = 24, divided by 3 * 8, gives 1. Reversing the ring flips both
      // sums and leaves the result unchanged.
      const double w = Cross(pts[i].x - pts[0].x, pts[i].y - pts[0].y, pts[i + 1].x - pts[0].x,
                             pts[i + 1].y - pts[0].y);
      cx += (pts[0].x + pts[i].x + pts[i + 1].x) * w;
      cy += (pts[0].y + pts[i].y + pts[i + 1].y) * w;
      sw += w;
    }
  }
  FPOINT c;
  if (sw == 0) {
    c.x = c.y = std::numeric_limits<double>::quiet_NaN();
  } else {
    c.x = cx / (3 * sw);
    c.y = cy / (3 * sw);
  }
  if (out) *out = c;
  return c;
}

double PolygonAreaXY(const FPOINT* pts, int n) {
  if (!pts || n < 1) return 0;
  double s = 0;
  // Sums twice the signed area. The triangle (0,0), (4,0), (0,3) gives 12, hence 6.
  for (int i = 0; i + 1 < n; ++i) s += pts[i].x * pts[i + 1].y - pts[i + 1].x * pts[i].y;
  if (!Same(pts[n - 1], pts[0])) s += pts[n - 1].x * pts[0].y - pts[0].x * pts[n - 1].y;
  return std::fabs(s) / 2;
}

double DirectionAngle(double dx, double dy) {
  double a = std::atan2(dy, dx);
  // atan2 gives negative angles below the x axis: (0,-1) yields -pi / 2 and becomes 3 pi / 2.
  if (a < 0) a += 2 * std::numbers::pi;
  return a;
}

void GetPointsExtent(const FPOINT* pts, int n, double box[4]) {
  if (!pts || n < 1 || !box) return;
  double xmin = pts[0].x, ymin = pts[0].y, xmax = pts[0].x, ymax = pts[0].y;
  for (int i = 1; i < n; ++i) {
    // A NaN here loses the comparison and is skipped, whereas one in the first point stays in the
    // box.
    xmin = std::min(xmin, pts[i].x);
    ymin = std::min(ymin, pts[i].y);
    xmax = std::max(xmax, pts[i].x);
    ymax = std::max(ymax, pts[i].y);
  }
  box[0] = xmin;
  box[1] = ymin;
  box[2] = xmax;
  box[3] = ymax;
}

void GetIntPointsExtent(const POINT* pts, int n, RECT* rect) {
  if (!pts || n < 1 || !rect) return;
  // right and bottom hold the greatest coordinates themselves, not one past them.
  RECT r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (int i = 1; i < n; ++i) {
    r.left = std::min(r.left, pts[i].x);
    r.top = std::min(r.top, pts[i].y);
    r.right = std::max(r.right, pts[i].x);
    r.bottom = std::max(r.bottom, pts[i].y);
  }
  *rect = r;
}

int GetPointVectorExtent(const std::vector<FPOINT>& pts, double box[4]) {
  const int n = static_cast<int>(pts.size());
  // For an empty list box keeps its old contents, so the returned count has to be checked before
  // box is read.
  GetPointsExtent(pts.data(), n, box);
  return n;
}

namespace {

// A uniform grid over a set of boxes. Cells are a few times as large as the average box (and never more
// numerous than a few per box), so a box meets few cells and a cell holds few boxes whatever the shape of
// the data; larger cells than that would fill each cell, smaller ones cost more memory to look up.
class BoxGrid {
 public:
  // Needs at least one box and no NaN bounds; OverlappingSegmentPairs filters for both.
  explicit BoxGrid(const std::vector<const SegmentBox*>& boxes) {
    double xmin = boxes[0]->xmin, ymin = boxes[0]->ymin, xmax = boxes[0]->xmax, ymax = boxes[0]->ymax;
    double sumW = 0, sumH = 0;
    for (const SegmentBox* b : boxes) {
      xmin = std::min(xmin, b->xmin);
      ymin = std::min(ymin, b->ymin);
      xmax = std::max(xmax, b->xmax);
      ymax = std::max(ymax, b->ymax);
      sumW += b->xmax - b->xmin;
      sumH += b->ymax - b->ymin;
    }
    const double n = static_cast<double>(boxes.size());
    const double width = xmax - xmin, height = ymax - ymin;
    double cw = std::max(3.0 * sumW / n, width / 4096.0), ch = std::max(3.0 * sumH / n, height / 4096.0);
    double gx = cw > 0 ? std::ceil(width / cw) : 1.0, gy = ch > 0 ? std::ceil(height / ch) : 1.0;
    const double cap = 4.0 * n + 64.0;
    // Caps the memory by enlarging the cells. With 100 boxes averaging 1 by 1 over 300 by 300,
    // cells of 3 would give 10000 against a cap of 464; they grow by about 4.64 and leave 22 by
    // 22.
    if (gx * gy > cap) {
      const double grow = std::sqrt(gx * gy / cap);
      cw *= grow;
      ch *= grow;
      gx = cw > 0 ? std::ceil(width / cw) : 1.0;
      gy = ch > 0 ? std::ceil(height / ch) : 1.0;
    }
    // Infinite or NaN sizes leave a single cell on that axis.
    m_ox = xmin;
    m_oy = ymin;
    m_cw = std::isfinite(cw) && std::isfinite(gx) && gx >= 1.0 ? cw : 0.0;
    m_ch = std::isfinite(ch) && std::isfinite(gy) && gy >= 1.0 ? ch : 0.0;
    m_gx = m_cw > 0 ? static_cast<int>(std::min(gx, cap)) : 1;
    m_gy = m_ch > 0 ? static_cast<int>(std::min(gy, cap)) : 1;

    m_start.assign(static_cast<std::size_t>(m_gx) * m_gy + 1, 0);
    ForCells(boxes, [&](const SegmentBox*, std::size_t cell) { ++m_start[cell + 1]; });
    for (std::size_t i = 1; i < m_start.size(); ++i) m_start[i] += m_start[i - 1];
    m_items.resize(m_start.back());
    // Write positions are a copy, because m_start must keep the starts for Begin and End.
    std::vector<std::size_t> fill(m_start.begin(), m_start.end() - 1);
    ForCells(boxes, [&](const SegmentBox* b, std::size_t cell) { m_items[fill[cell]++] = *b; });
  }

  int Column(double x) const { return Cell(x, m_ox, m_cw, m_gx); }
  int Row(double y) const { return Cell(y, m_oy, m_ch, m_gy); }
  std::size_t Index(int column, int row) const { return static_cast<std::size_t>(column) * m_gy + row; }
  const SegmentBox* Begin(std::size_t cell) const { return m_items.data() + m_start[cell]; }
  const SegmentBox* End(std::size_t cell) const { return m_items.data() + m_start[cell + 1]; }

 private:
  static int Cell(double v, double origin, double size, int count) {
    // Must come before the division, as an axis with a single cell may have size 0.
    if (count <= 1) return 0;
    const double q = std::floor((v - origin) / size);
    if (!(q > 0)) return 0;
    // Values outside the grid go to the border cells, so boxes of A that reach past B's extent
    // still find their neighbours.
    if (q >= count - 1) return count - 1;
    return static_cast<int>(q);
  }
  // Both constructor passes walk the cells through here, so the second writes exactly as many
  // items per cell as the first counted.
  template <class F>
  void ForCells(const std::vector<const SegmentBox*>& boxes, F f) const {
    for (const SegmentBox* b : boxes)
      for (int c = Column(b->xmin), c1 = Column(b->xmax); c <= c1; ++c)
        for (int r = Row(b->ymin), r1 = Row(b->ymax); r <= r1; ++r) f(b, Index(c, r));
  }

  double m_ox, m_oy, m_cw, m_ch;
  int m_gx, m_gy;
  std::vector<std::size_t> m_start;  // the boxes of cell i are m_items[m_start[i] .. m_start[i + 1])
  std::vector<SegmentBox> m_items;  // copies, so a cell's boxes lie together in memory
};

}  // namespace

// B's boxes go into a grid; each box of A looks into the cells it covers. A pair is reported only from
// the cell that holds the lower-left corner of the two boxes' overlap, so a pair sharing several cells is
// found once.
std::vector<std::pair<int, int>> OverlappingSegmentPairs(const std::vector<SegmentBox>& a,
                                                         const std::vector<SegmentBox>& b) {
  // A NaN box overlaps nothing.
  auto usable = [](const SegmentBox& s) {
    // Needed because every comparison with NaN is false, so the rejection test below would let
    // such a box through as an overlap.
    return !std::isnan(s.xmin) && !std::isnan(s.ymin) && !std::isnan(s.xmax) && !std::isnan(s.ymax);
  };
  std::vector<const SegmentBox*> bs;
  bs.reserve(b.size());
  for (const SegmentBox& s : b)
    if (usable(s)) bs.push_back(&s);
  std::vector<std::pair<int, int>> pairs;
  if (bs.empty()) return pairs;
  const BoxGrid grid(bs);
  for (const SegmentBox& p : a) {
    if (!usable(p)) continue;
    for (int c = grid.Column(p.xmin), c1 = grid.Column(p.xmax); c <= c1; ++c) {
      for (int r = grid.Row(p.ymin), r1 = grid.Row(p.ymax); r <= r1; ++r) {
        const std::size_t cell = grid.Index(c, r);
        for (const SegmentBox* it = grid.Begin(cell); it != grid.End(cell); ++it) {
          const SegmentBox& o = *it;
          if (o.xmax < p.xmin || p.xmax < o.xmin || o.ymax < p.ymin || p.ymax < o.ymin) continue;
          // The corner lies in both boxes, so its cell is among those visited for p and also lists
          // o; no pair is lost by this test.
          if (grid.Column(std::max(p.xmin, o.xmin)) != c || grid.Row(std::max(p.ymin, o.ymin)) != r) continue;
          pairs.emplace_back(p.index, o.index);
        }
      }
    }
  }
  // Cells are visited in grid order; sorting makes the caller see the pairs segment by segment
  // along A.
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

int PolylineIntersections(int nA, const FPOINT* a, int nB, const FPOINT* b, std::vector<FPOINT>& result,
                          int mode) {
  if (!a || !b || nA < 2 || nB < 2) return 0;
  const FPOINT aFirst = a[0], aLast = a[nA - 1], bFirst = b[0], bLast = b[nB - 1];
  auto endOfBoth = [&](const FPOINT& p) {
    return (Same(p, aFirst) || Same(p, aLast)) && (Same(p, bFirst) || Same(p, bLast));
  };

  std::vector<FPOINT> found;
  for (const auto& [k, l] : OverlappingSegmentPairs(SegmentBoxes(nA, a), SegmentBoxes(nB, b))) {
    const FPOINT a0 = a[k], a1 = a[k + 1], b0 = b[l], b1 = b[l + 1];
    const double dax = a1.x - a0.x, day = a1.y - a0.y;
    const double dbx = b1.x - b0.x, dby = b1.y - b0.y;
    const double ex = b1.x - a0.x, ey = b1.y - a0.y;
    const double c = Cross(dax, day, dbx, dby);
    const double numS = Cross(ex, ey, dbx, dby);
    const double numU = Cross(dax, day, ex, ey);

    if (IsParallel(c)) {
      // Zero numerators mean that both segments lie on one line; parallel lines apart from each
      // other have no meeting point.
      if (mode != 2 || numS != 0 || numU != 0) continue;
      double t0, t1;
      if (dax != 0) {
        t0 = (b0.x - a0.x) / dax;
        t1 = (b1.x - a0.x) / dax;
      } else {
        t0 = (b0.y - a0.y) / day;
        t1 = (b1.y - a0.y) / day;
      }
      const double m = std::min(t0, t1), h = std::max(t0, t1);
      // Both segments have the same two ends, in either direction. The strict tests below would
      // find neither.
      if (m == 0 && h == 1) {
        found.push_back(a0);
        found.push_back(a1);
      } else if (m < 1 && h > 0) {
        const auto [xlo, xhi] = std::minmax({a0.x, a1.x, b0.x, b1.x});
        const auto [ylo, yhi] = std::minmax({a0.y, a1.y, b0.y, b1.y});
        // Positions are compared on the axis with the larger spread, so a vertical or horizontal
        // line still gets distinct keys.
        const bool alongX = xhi - xlo > yhi - ylo;
        auto key = [alongX](const FPOINT& p) { return alongX ? p.x : p.y; };
        FPOINT aLo = a0, aHi = a1, bLo = b0, bHi = b1;
        if (key(aLo) > key(aHi)) std::swap(aLo, aHi);
        if (key(bLo) > key(bHi)) std::swap(bLo, bHi);
        // Keeps the ends that lie strictly inside the other segment. For (0,0)-(4,0) and
        // (2,0)-(6,0) these are (4,0) and (2,0); an end shared by both is not added.
        if (key(bLo) < key(aLo) && key(aLo) < key(bHi)) found.push_back(aLo);
        if (key(bLo) < key(aHi) && key(aHi) < key(bHi)) found.push_back(aHi);
        if (key(aLo) < key(bLo) && key(bLo) < key(aHi)) found.push_back(bLo);
        if (key(aLo) < key(bHi) && key(bHi) < key(aHi)) found.push_back(bHi);
      } else if (m == 1) {
        if (!endOfBoth(a1)) found.push_back(a1);
      } else if (h == 0) {
        if (!endOfBoth(a0)) found.push_back(a0);
      }
      continue;
    }

    const FPOINT* shared = nullptr;
    // A common vertex is taken as it stands, without dividing, so its coordinates stay exact.
    if (Same(a0, b0) || Same(a0, b1)) shared = &a0;
    else if (Same(a1, b0) || Same(a1, b1)) shared = &a1;
    if (shared) {
      if (mode == 1 || (mode == 2 && endOfBoth(*shared))) continue;
      found.push_back(*shared);
      continue;
    }

    const double s = Snap(numS / c);  // along a
    const double u = Snap(numU / c);  // along b, from its end
    if (s < 0 || s > 1 || u < 0 || u > 1) continue;
    FPOINT p;
    // Copying the vertex instead of computing it lets the exact comparison in PointSet recognise
    // the same point when the next segment of A, where s is 0, reports it again.
    if (s == 1) p = a1;
    else if (u == 1) p = b0;
    else p = FPOINT{a0.x + s * dax, a0.y + s * day};
    if (s == 0 || s == 1 || u == 0 || u == 1) {
      if (mode == 1 || (mode == 2 && endOfBoth(p))) continue;
    }
    found.push_back(p);
  }

  if (found.empty()) return 0;
  PointSet known;
  known.Reserve(result.size() + found.size());
  // Seeding with the caller's points keeps them from being appended again; new points keep the
  // order in which they were found.
  for (const FPOINT& p : result) known.Insert(p);
  int added = 0;
  for (const FPOINT& p : found) {
    if (!known.Insert(p)) continue;
    result.push_back(p);
    ++added;
  }
  return added;
}

int ExtendLineToPolyline(int nA, const FPOINT* a, int nB, const FPOINT* b, std::vector<LineExtension>& result,
                         int mode) {
  if ((mode != 1 && mode != 2) || !a || nA < 2) return 0;
  FPOINT p{}, q{};
  bool have = false;
  if (mode == 1) {
    for (int i = 0; i + 1 < nA && !have; ++i) {
      if (!Same(a[i], a[i + 1])) {
        // p is the end to extend and q the point inward from it, in both modes, so positions
        // beyond the end have negative t.
        p = a[i];
        q = a[i + 1];
        have = true;
      }
    }
  } else {
    for (int j = nA - 1; j >= 1 && !have; --j) {
      if (!Same(a[j], a[j - 1])) {
        p = a[j];
        q = a[j - 1];
        have = true;
      }
    }
  }
  if (!have) return 0;

  const double dx = q.x - p.x, dy = q.y - p.y;
  PointSet seen;
  for (int i = 0; b && i + 1 < nB; ++i) {
    const FPOINT& s0 = b[i];
    const FPOINT& s1 = b[i + 1];
    if (Same(s0, s1)) continue;
    const double sx = s1.x - s0.x, sy = s1.y - s0.y;
    const double c = Cross(dx, dy, sx, sy);
    if (IsParallel(c)) continue;
    const double ex = s1.x - p.x, ey = s1.y - p.y;
    const double t = Snap(Cross(ex, ey, sx, sy) / c);  // along p-q, from p
    const double u = Snap(Cross(dx, dy, ex, ey) / c);  // along the segment, from s1
    // A meeting at p itself has t = 0 and is not an extension. For p = (0,0), q = (1,0) and the
    // segment (-2,-1)-(-2,1), t = -2 and u = 0.5, which gives the point (-2,0).
    if (!(t < 0) || u < 0 || u > 1) continue;
    LineExtension r{EXT_IN_SEGMENT, i, p.x + t * dx, p.y + t * dy};
    if (u == 0 || u == 1) {
      // u runs backwards from s1, so 0 means vertex i + 1 and 1 means vertex i.
      const int v = u == 0 ? i + 1 : i;
      r.index = v;
      r.kind = v == 0 ? EXT_AT_FIRST_VERTEX : v == nB - 1 ? EXT_AT_LAST_VERTEX : EXT_AT_INNER_VERTEX;
    }
    // Two neighbouring segments can both report their common vertex. Only points of this call are
    // compared, not entries the caller already had.
    if (!seen.Insert(FPOINT{r.x, r.y})) continue;
    result.push_back(r);
  }
  return static_cast<int>(result.size());
}
