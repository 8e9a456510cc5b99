#include "orvlib/RingNesting.h"

#include <algorithm>
#include <cmath>

namespace {

bool SamePoint(const FPOINT& a, const FPOINT& b) { return a.x == b.x && a.y == b.y; }

bool LessPoint(const FPOINT& a, const FPOINT& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// Rings of fewer points are walked whole; an index does not pay.
constexpr std::size_t kNestIndexMinPoints = 64;

// Whether the edge from s to e counts for the crossing number of (x, y): the test of PointInPolygon for
// one edge, so that counting only some edges gives its result whenever the others cannot count.
bool NestEdgeCrosses(double x, double y, const FPOINT& s, const FPOINT& e) {
  if (s.y == e.y) return false;
  if (std::max(s.x, e.x) <= x) return false;
  const FPOINT& lo = s.y < e.y ? s : e;
  const FPOINT& hi = s.y < e.y ? e : s;
  if (!(lo.y <= y && y < hi.y)) return false;
  return std::min(s.x, e.x) > x || lo.x + (y - lo.y) * (hi.x - lo.x) / (hi.y - lo.y) > x;
}

}  // namespace

// A ring's vertices in sorted order, and its edges listed per horizontal band of its height: an edge can
// count for a point only when the point's y lies within the edge's, so the band of y holds every edge
// that can.
struct RingNesting::Index {
  std::vector<FPOINT> sorted;
  double y0 = 0.0;
  double bandHeight = 0.0;
  int bands = 0;
  std::vector<int> first;  // bands + 1 starts into `edges`
  std::vector<int> edges;  // edge i runs from vertex i - 1 (the last for i = 0) to vertex i

  explicit Index(const NestRing& ring);
  int Band(double y) const {
    const double k = std::floor((y - y0) / bandHeight);
    return !(k >= 0) ? 0 : k >= bands ? bands - 1 : static_cast<int>(k);
  }
  bool HasVertex(const FPOINT& p) const {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), p, LessPoint);
    return it != sorted.end() && SamePoint(*it, p);
  }
  bool ContainsPoint(const FPOINT& p, const std::vector<FPOINT>& pts) const;
};

RingNesting::Index::Index(const NestRing& ring) : sorted(ring.points) {
  std::sort(sorted.begin(), sorted.end(), LessPoint);
  const std::vector<FPOINT>& pts = ring.points;
  const int n = static_cast<int>(pts.size());
  double ymin = pts[0].y, ymax = pts[0].y;
  for (const FPOINT& p : pts) {
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  y0 = ymin;
  // About eight edges a band; fewer bands when long edges would repeat the edges too often.
  bands = std::clamp(n / 8, 1, 1 << 16);
  auto spans = [&](int b) {
    const double h = (ymax - ymin) / b;
    long long total = 0;
    for (int i = 0; i < n; ++i) {
      const FPOINT& s = pts[i == 0 ? n - 1 : i - 1];
      const FPOINT& e = pts[i];
      if (s.y == e.y || h <= 0.0) continue;
      total += static_cast<long long>(std::floor((std::max(s.y, e.y) - ymin) / h) -
                                      std::floor((std::min(s.y, e.y) - ymin) / h)) + 1;
    }
    return total;
  };
  const long long limit = 16LL * n;
  const long long total = spans(bands);
  if (total > limit) bands = std::max(1, static_cast<int>(bands * (static_cast<double>(limit) / total)));
  bandHeight = ymax > ymin ? (ymax - ymin) / bands : 1.0;
  first.assign(static_cast<std::size_t>(bands) + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int> fill;
    if (pass == 1) {
      for (int b = 0; b < bands; ++b) first[static_cast<std::size_t>(b) + 1] += first[static_cast<std::size_t>(b)];
      edges.resize(static_cast<std::size_t>(first.back()));
      fill.assign(first.begin(), first.end() - 1);
    }
    for (int i = 0; i < n; ++i) {
      const FPOINT& s = pts[i == 0 ? n - 1 : i - 1];
      const FPOINT& e = pts[i];
      if (s.y == e.y) continue;
      const int b0 = Band(std::min(s.y, e.y));
      const int b1 = Band(std::max(s.y, e.y));
      for (int b = b0; b <= b1; ++b) {
        if (pass == 0) {
          ++first[static_cast<std::size_t>(b) + 1];
        } else {
          edges[static_cast<std::size_t>(fill[static_cast<std::size_t>(b)]++)] = i;
        }
      }
    }
  }
}

bool RingNesting::Index::ContainsPoint(const FPOINT& p, const std::vector<FPOINT>& pts) const {
  const int n = static_cast<int>(pts.size());
  // A point that is not a number lies inside nothing, as in the crossing test.
  if (n < 3 || !(p.y >= y0) || std::isnan(p.x)) return false;
  const int b = Band(p.y);
  int count = 0;
  for (int k = first[static_cast<std::size_t>(b)]; k < first[static_cast<std::size_t>(b) + 1]; ++k) {
    const int i = edges[static_cast<std::size_t>(k)];
    if (NestEdgeCrosses(p.x, p.y, pts[i == 0 ? n - 1 : i - 1], pts[i])) ++count;
  }
  return (count & 1) != 0;
}

RingNesting::RingNesting() = default;

RingNesting::~RingNesting() = default;

const RingNesting::Index* RingNesting::IndexOf(int b) const {
  if (m_rings[b].points.size() < kNestIndexMinPoints) return nullptr;
  if (m_index.size() < m_rings.size()) {
    m_index.resize(m_rings.size());
    m_uses.resize(m_rings.size(), 0);
  }
  if (!m_index[b]) {
    // A ring asked about once is walked; from the second time on it is worth its index. A ring with a
    // coordinate that is not a finite number, or whose height is not (a damaged file), has no height bands:
    // it is always walked.
    if (m_uses[b] != 1) {
      if (m_uses[b] == 0) ++m_uses[b];
      return nullptr;
    }
    const std::vector<FPOINT>& pts = m_rings[b].points;
    double ymin = pts[0].y, ymax = pts[0].y;
    bool finite = true;
    for (const FPOINT& p : pts) {
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
      ymin = std::min(ymin, p.y);
      ymax = std::max(ymax, p.y);
    }
    if (!finite || !std::isfinite(ymax - ymin)) {
      m_uses[b] = 2;
      return nullptr;
    }
    m_index[b] = std::make_unique<Index>(m_rings[b]);
  }
  return m_index[b].get();
}

void RingNesting::Resize(int count) {
  Clear();
  if (count < 0) count = 0;
  m_count = count;
  m_rings.resize(static_cast<std::size_t>(count) + 1);
  m_nodes.resize(static_cast<std::size_t>(count) + 1);
}

void RingNesting::Clear() {
  m_count = 0;
  m_rings.clear();
  m_nodes.clear();
  m_work.clear();
  m_index.clear();
  m_uses.clear();
}

bool RingNesting::Contains(int a, int b) const {
  const NestRing& ra = m_rings[a];
  const NestRing& rb = m_rings[b];
  if (ra.points.empty()) return false;
  if (ra.xmin < rb.xmin || ra.ymin < rb.ymin || ra.xmax > rb.xmax || ra.ymax > rb.ymax) return false;
  const int nb = static_cast<int>(rb.points.size());
  if (const Index* index = IndexOf(b)) {
    const FPOINT* probe = nullptr;
    for (const FPOINT& p : ra.points) {
      if (!index->HasVertex(p)) {
        probe = &p;
        break;
      }
    }
    return probe && index->ContainsPoint(*probe, rb.points);
  }
  // Usually the first vertex of a is no vertex of b: one scan settles it. Only rings that share vertices
  // pay for a sorted copy of b, so the test stays n log n.
  const FPOINT* probe = nullptr;
  auto isVertexOfB = [&](const FPOINT& p) {
    return std::any_of(rb.points.begin(), rb.points.end(), [&](const FPOINT& q) { return SamePoint(p, q); });
  };
  if (!isVertexOfB(ra.points[0])) {
    probe = &ra.points[0];
  } else {
    std::vector<FPOINT> sorted(rb.points);
    std::sort(sorted.begin(), sorted.end(), LessPoint);
    for (std::size_t i = 1; i < ra.points.size(); ++i) {
      const FPOINT& p = ra.points[i];
      auto it = std::lower_bound(sorted.begin(), sorted.end(), p, LessPoint);
      if (it == sorted.end() || !SamePoint(*it, p)) {
        probe = &p;
        break;
      }
    }
  }
  if (!probe) return false;
  return PointInPolygon(*probe, nb, rb.points.data()) == 1;
}

void RingNesting::Insert(int r) {
  int parent = 0;
  for (;;) {
    m_work.clear();
    std::vector<int>& children = m_nodes[parent].children;
    bool descended = false;
    for (int k = static_cast<int>(children.size()) - 1; k >= 0; --k) {
      const int c = children[k];
      if (Contains(r, c)) {
        parent = c;
        descended = true;
        break;
      }
      if (Contains(c, r)) m_work.push_back(c);
    }
    if (descended) continue;
    if (!m_work.empty()) {
      std::vector<int>& own = m_nodes[r].children;
      own.insert(own.end(), m_work.begin(), m_work.end());
      children.erase(std::remove_if(children.begin(), children.end(),
                                    [&](int c) { return std::find(m_work.begin(), m_work.end(), c) != m_work.end(); }),
                     children.end());
    }
    children.push_back(r);
    return;
  }
}

void RingNesting::Build() {
  m_work.reserve(static_cast<std::size_t>(m_count));
  for (int i = 1; i <= m_count; ++i) Insert(i);
}
