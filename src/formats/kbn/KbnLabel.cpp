#include "formats/kbn/KbnLabel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Inside the part: inside its first ring and inside none of the others.
bool InPartRings(std::span<const KbnRingView> rings, FPOINT p) {
  if (rings.empty() || PointInPolygon(p, rings[0].count, rings[0].pts) != 1) return false;
  for (std::size_t i = 1; i < rings.size(); ++i) {
    if (PointInPolygon(p, rings[i].count, rings[i].pts) == 1) return false;
  }
  return true;
}

MapRect RingBox(const KbnRingView& r) {
  double b[4] = {0, 0, 0, 0};
  GetPointsExtent(r.pts, r.count, b);
  return {b[0], b[1], b[2], b[3]};
}

// The rays of the outward search, in the order their points are tried at each step.
constexpr int kRaySign[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// Stretches of a ray whose points the crossing count alone cannot settle (where an edge runs within
// rounding distance of the ray), and the crossings that switch a ring's inside state along it.
struct RayPlan {
  struct Span {
    double t0, t1;
  };
  std::vector<Span> zones;
  std::vector<double> crossings;      // ascending
  std::vector<char> insideAfter;      // the part's state between crossing i and i + 1
};

// The part's rings with an index each, asked for the points near the edges.
class PartTest {
 public:
  explicit PartTest(std::span<const KbnRingView> rings) {
    m_index.reserve(rings.size());
    for (const KbnRingView& r : rings) m_index.emplace_back(r.pts, r.pts ? r.count : 0);
  }
  bool Inside(FPOINT p) const {
    if (m_index.empty() || m_index[0].Contains(p) != 1) return false;
    for (std::size_t i = 1; i < m_index.size(); ++i) {
      if (m_index[i].Contains(p) == 1) return false;
    }
    return true;
  }

 private:
  std::vector<PolygonIndex> m_index;
};

// Ray c + t d. A point farther than the rounding scale from every edge is inside exactly when the
// crossings beyond it leave the outer ring odd and every hole even; points near an edge are tested.
RayPlan PlanRay(std::span<const KbnRingView> rings, FPOINT c, FPOINT d, double scale) {
  RayPlan plan;
  const double dd = d.x * d.x + d.y * d.y;
  // A ray too short for its parameters to be computed has every step tested.
  const RayPlan testEveryStep{{{-HUGE_VAL, HUGE_VAL}}, {}, {}};
  if (!(dd >= std::numeric_limits<double>::min()) || !std::isfinite(dd)) return testEveryStep;
  const double len = std::sqrt(dd);
  const double errS = 1e-10 * scale * len;  // on the cross product with d
  const double errT = 2e-10 * scale / len;  // along the ray
  struct Crossing {
    double t;
    int ring;
  };
  std::vector<Crossing> cross;
  for (std::size_t j = 0; j < rings.size(); ++j) {
    const KbnRingView& r = rings[j];
    if (r.count < 3 || !r.pts) continue;  // such a ring holds no point
    auto side = [&](const FPOINT& p) { return d.x * (p.y - c.y) - d.y * (p.x - c.x); };
    auto along = [&](const FPOINT& p) { return ((p.x - c.x) * d.x + (p.y - c.y) * d.y) / dd; };
    const FPOINT* prev = &r.pts[r.count - 1];
    double sPrev = side(*prev), tPrev = along(*prev);
    for (int i = 0; i < r.count; ++i) {
      const FPOINT& cur = r.pts[i];
      const double s = side(cur), t = along(cur);
      const double sa = sPrev, sb = s, ta = tPrev, tb = t;
      double u0 = 0, u1 = 1;
      bool near = true;
      if (std::fabs(sa) > errS || std::fabs(sb) > errS) {
        if (sa == sb) {
          near = false;
        } else {
          const double ua = (-errS - sa) / (sb - sa), ub = (errS - sa) / (sb - sa);
          u0 = std::max(0.0, std::min(ua, ub));
          u1 = std::min(1.0, std::max(ua, ub));
          near = u0 <= u1;
        }
      }
      if (near) {
        const double z0 = ta + u0 * (tb - ta), z1 = ta + u1 * (tb - ta);
        plan.zones.push_back({std::min(z0, z1) - errT, std::max(z0, z1) + errT});
      }
      if ((sa >= 0) != (sb >= 0)) cross.push_back({ta + sa / (sa - sb) * (tb - ta), static_cast<int>(j)});
      sPrev = s;
      tPrev = t;
    }
  }
  for (const RayPlan::Span& z : plan.zones) {
    if (std::isnan(z.t0) || std::isnan(z.t1)) return testEveryStep;
  }
  for (const Crossing& x : cross) {
    if (!std::isfinite(x.t)) return testEveryStep;
  }
  std::sort(cross.begin(), cross.end(), [](const Crossing& a, const Crossing& b) { return a.t < b.t; });
  std::vector<char> odd(rings.size(), 0);
  int oddHoles = 0;
  plan.crossings.reserve(cross.size());
  plan.insideAfter.reserve(cross.size());
  for (const Crossing& x : cross) {
    odd[static_cast<std::size_t>(x.ring)] ^= 1;
    if (x.ring > 0) oddHoles += odd[static_cast<std::size_t>(x.ring)] ? 1 : -1;
    plan.crossings.push_back(x.t);
    plan.insideAfter.push_back(odd[0] && oddHoles == 0 ? 1 : 0);
  }
  return plan;
}

// Step index k of an N-step pass sits at t = (k + 0.5) / N. The first k below `limit` whose point is inside,
// else -1.
template <class ProbeAt>
std::int64_t FirstInside(const RayPlan& plan, std::int64_t n, std::int64_t limit, const PartTest& test,
                         ProbeAt probeAt) {
  struct KSpan {
    std::int64_t k0, k1;
  };
  std::vector<KSpan> spans;
  spans.reserve(plan.zones.size());
  const double nd = static_cast<double>(n);
  for (const RayPlan::Span& z : plan.zones) {
    if (z.t1 < 0 || z.t0 > 1) continue;
    const double t0 = std::max(z.t0, -1.0), t1 = std::min(z.t1, 2.0);
    const std::int64_t k0 = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(t0 * nd - 0.5)) - 1);
    const std::int64_t k1 = std::min<std::int64_t>(n - 1, static_cast<std::int64_t>(std::floor(t1 * nd - 0.5)) + 1);
    if (k0 <= k1) spans.push_back({k0, k1});
  }
  std::sort(spans.begin(), spans.end(), [](const KSpan& a, const KSpan& b) { return a.k0 < b.k0; });
  std::vector<KSpan> merged;
  for (const KSpan& s : spans) {
    if (!merged.empty() && s.k0 <= merged.back().k1 + 1) {
      merged.back().k1 = std::max(merged.back().k1, s.k1);
    } else {
      merged.push_back(s);
    }
  }

  std::size_t zi = 0;
  std::int64_t k = 0;
  while (k < limit) {
    while (zi < merged.size() && merged[zi].k1 < k) ++zi;
    if (zi < merged.size() && merged[zi].k0 <= k) {
      const std::int64_t end = std::min(merged[zi].k1, limit - 1);
      for (; k <= end; ++k) {
        if (test.Inside(probeAt(k))) return k;
      }
      continue;
    }
    const double t = (static_cast<double>(k) + 0.5) / nd;
    const auto it = std::upper_bound(plan.crossings.begin(), plan.crossings.end(), t);
    const std::size_t g = static_cast<std::size_t>(it - plan.crossings.begin());
    if (g > 0 && plan.insideAfter[g - 1]) return k;
    std::int64_t next = limit;
    if (zi < merged.size()) next = std::min(next, merged[zi].k0);
    if (g < plan.crossings.size()) {
      const double tc = std::min(plan.crossings[g], 2.0);
      next = std::min(next, std::max(k + 1, static_cast<std::int64_t>(std::ceil(tc * nd - 0.5))));
    }
    k = next;
  }
  return -1;
}

}  // namespace

bool KbnSearchOutward(std::span<const KbnRingView> partRings, const MapRect& box, FPOINT* out) {
  if (partRings.empty() || partRings[0].count < 3 || !partRings[0].pts) return false;
  const double x0 = box.xmin, y0 = box.ymin, x1 = box.xmax, y1 = box.ymax;
  const double w = x1 - x0, h = y1 - y0;
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // Rounding scale of the coordinates involved.
  double scale = std::fabs(cx) + std::fabs(cy) + std::fabs(w) + std::fabs(h);
  for (const KbnRingView& r : partRings) {
    for (int i = 0; r.pts && i < r.count; ++i) {
      scale = std::max(scale, std::fabs(r.pts[i].x) + std::fabs(r.pts[i].y));
    }
  }
  // Data that is not finite has no inside point to find.
  if (!std::isfinite(scale)) return false;

  const PartTest test(partRings);
  const FPOINT c{cx, cy};
  RayPlan plans[8];
  bool planned[8] = {};
  for (const std::int64_t n : {100, 1000, 10000, 100000}) {
    const double sx = w / (2.0 * static_cast<double>(n)), sy = h / (2.0 * static_cast<double>(n));
    std::int64_t bestK = n;
    int bestRay = -1;
    for (int r = 0; r < 8; ++r) {
      const int gx = kRaySign[r][0], gy = kRaySign[r][1];
      auto probeAt = [&](std::int64_t k) {
        const double ox = (static_cast<double>(k) + 0.5) * sx, oy = (static_cast<double>(k) + 0.5) * sy;
        return FPOINT{gx > 0 ? cx + ox : gx < 0 ? cx - ox : cx, gy > 0 ? cy + oy : gy < 0 ? cy - oy : cy};
      };
      // An earlier ray wins a tie, so a later one must find its point at a smaller step.
      const std::int64_t limit = bestK;
      if (limit <= 0) break;
      const FPOINT d{gx * w / 2, gy * h / 2};
      std::int64_t k = -1;
      if (d.x == 0 && d.y == 0) {
        // Every step of this ray is the centre.
        if (test.Inside(probeAt(0))) k = 0;
      } else {
        if (!planned[r]) {
          plans[r] = PlanRay(partRings, c, d, scale);
          planned[r] = true;
        }
        k = FirstInside(plans[r], n, limit, test, probeAt);
      }
      if (k >= 0 && k < bestK) {
        bestK = k;
        bestRay = r;
        if (out) *out = probeAt(k);
      }
    }
    if (bestRay >= 0) return true;
  }
  return false;
}

bool KbnLabelPoint(std::span<const KbnRingView> rings, std::span<const int> ringsPerPart, FPOINT* out) {
  if (rings.empty()) return false;
  if (rings.size() == 1) {
    const KbnRingView& r = rings[0];
    FPOINT c;
    PolygonCentroid(&c, r.pts, r.count);
    if (PointInPolygon(c, r.count, r.pts) == 1) {
      if (out) *out = c;
      return true;
    }
  }

  // The part to label and the box to search.
  std::size_t first = 0, count = rings.size();
  MapRect box;
  if (ringsPerPart.size() < 2) {
    if (!ringsPerPart.empty()) count = std::min(rings.size(), static_cast<std::size_t>(std::max(0, ringsPerPart[0])));
    bool any = false;
    for (const KbnRingView& r : rings) {
      if (r.count < 1 || !r.pts) continue;
      const MapRect b = RingBox(r);
      if (!any) {
        box = b;
        any = true;
      } else {
        box = {std::min(box.xmin, b.xmin), std::min(box.ymin, b.ymin), std::max(box.xmax, b.xmax),
               std::max(box.ymax, b.ymax)};
      }
    }
  } else {
    // The first part whose area after its holes is positive and beyond every earlier one; the first
    // part when none is.
    double best = 0;
    std::size_t pos = 0;
    for (std::size_t p = 0; p < ringsPerPart.size(); ++p) {
      const std::size_t m =
          std::min(rings.size() - pos, static_cast<std::size_t>(std::max(0, ringsPerPart[p])));
      double area = 0;
      for (std::size_t i = 0; i < m; ++i) {
        const double a = PolygonAreaXY(rings[pos + i].pts, rings[pos + i].count);
        area += i == 0 ? a : -a;
      }
      if (p == 0 || area > best) {
        first = pos;
        count = m;
        best = std::max(best, area);
      }
      pos += m;
    }
    if (count > 0) box = RingBox(rings[first]);
  }
  const std::span<const KbnRingView> part = rings.subspan(first, count);
  auto inside = [&](double x, double y) {
    return rings.size() == 1 ? PointInPolygon(FPOINT{x, y}, rings[0].count, rings[0].pts) == 1
                             : InPartRings(part, FPOINT{x, y});
  };

  if (!part.empty()) {
    const double x0 = box.xmin, y0 = box.ymin, x1 = box.xmax, y1 = box.ymax;
    const double w = x1 - x0, h = y1 - y0;
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double dx = w / 10, dy = h / 10;
    std::vector<FPOINT> lists[4];
    const bool centre = inside(cx, cy);
    for (int k = 0; k < 10; ++k) {
      if (k == 5 && centre) {
        for (auto& list : lists) list.push_back({cx, cy});
      }
      const FPOINT probes[4] = {{x0 + dx / 2 + k * dx, cy},
                                {cx, y0 + dy / 2 + k * dy},
                                {x0 + dx / 2 + k * dx, y0 + dy / 2 + k * dy},
                                {x0 + dx / 2 + k * dx, y1 - dy / 2 - k * dy}};
      for (int l = 0; l < 4; ++l) {
        if (inside(probes[l].x, probes[l].y)) lists[l].push_back(probes[l]);
      }
    }
    int longest = 0;
    for (int l = 1; l < 4; ++l) {
      if (lists[l].size() > lists[longest].size()) longest = l;
    }
    if (!lists[longest].empty()) {
      if (out) *out = lists[longest][(lists[longest].size() - 1) / 2];
      return true;
    }
    if (KbnSearchOutward(part, box, out)) return true;
  }
  if (!part.empty() && part[0].count > 0 && part[0].pts && out) *out = part[0].pts[0];
  return false;
}
