#include "orvlib/RingNesting.h"

#include <algorithm>

namespace {

bool SamePoint(const FPOINT& a, const FPOINT& b) { return a.x == b.x && a.y == b.y; }

bool LessPoint(const FPOINT& a, const FPOINT& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

}  // namespace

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
}

bool RingNesting::Contains(int a, int b) const {
  const NestRing& ra = m_rings[a];
  const NestRing& rb = m_rings[b];
  if (ra.points.empty()) return false;
  if (ra.xmin < rb.xmin || ra.ymin < rb.ymin || ra.xmax > rb.xmax || ra.ymax > rb.ymax) return false;
  const int nb = static_cast<int>(rb.points.size());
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
