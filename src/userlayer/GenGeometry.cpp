// Polygon extents and ring parts, device points of rings, and the node table of line ends.
#include <algorithm>
#include <cmath>
#include <limits>

#include "orvlib/RingNesting.h"
#include "userlayer/Gen.h"
#include "util/Geometry.h"

// ---- Lines ------------------------------------------------------------------------------------------------------

void GENARC::UpdateExtent() {
  if (points.empty()) return;
  double box[4];
  GetPointsExtent(points.data(), PointCount(), box);
  extent = MapRect{box[0], box[1], box[2], box[3]};
}

// ---- Polygons -------------------------------------------------------------------------------------------------

void Gen::ComputePolygonExtent(int i) {
  if (!m_polygons.IsIndex(i)) return;
  GENPOL& pol = m_polygons[i];
  bool first = true;
  for (int ring : pol.rings) {
    if (!m_lines.IsIndex(ring)) continue;
    const MapRect& e = m_lines[ring].extent;
    if (first) {
      pol.extent = e;
      first = false;
      continue;
    }
    pol.extent.xmin = std::min(pol.extent.xmin, e.xmin);
    pol.extent.ymin = std::min(pol.extent.ymin, e.ymin);
    pol.extent.xmax = std::max(pol.extent.xmax, e.xmax);
    pol.extent.ymax = std::max(pol.extent.ymax, e.ymax);
  }
}

void Gen::ComputePolygonExtents() {
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    if (m_polygons[i].status != ST_DELETED) ComputePolygonExtent(i);
  }
}

int Gen::CountPolygonVertices(int i) const {
  if (!m_polygons.IsIndex(i)) return 0;
  int n = 0;
  for (int ring : m_polygons[i].rings) {
    if (m_lines.IsIndex(ring)) n += m_lines[ring].PointCount();
  }
  return n;
}

namespace {

// Nests the rings (line numbers, in the order given) and lists them part by part, depth first: the
// outermost rings, each with its holes; then, for each of those outer rings and each of its holes that
// holds islands, the same for those islands, and so on inside them. An explicit stack, as rings may nest
// deeply.
void NestRingsDepthFirst(const GenTable<GENARC>& lines, const std::vector<std::int32_t>& order,
                         std::vector<std::int32_t>& rings, std::vector<std::int32_t>& parts) {
  const int n = static_cast<int>(order.size());
  RingNesting nest;
  nest.Resize(n);
  for (int k = 1; k <= n; ++k) {
    const int line = order[static_cast<std::size_t>(k - 1)];
    nest.GetNode(k).tag = line;
    if (!lines.IsIndex(line)) continue;
    const GENARC& a = lines[line];
    NestRing& r = nest.Ring(k);
    r.points.reserve(a.points.size());
    for (const MapPoint& p : a.points) r.points.push_back(FPOINT{p.x, p.y});
    r.xmin = a.extent.xmin;
    r.ymin = a.extent.ymin;
    r.xmax = a.extent.xmax;
    r.ymax = a.extent.ymax;
  }
  nest.Build();

  rings.clear();
  parts.clear();
  rings.reserve(static_cast<std::size_t>(n));
  struct Level {
    const std::vector<int>* outers;
    std::size_t outer;
    std::size_t hole;
  };
  std::vector<Level> stack;
  auto emit = [&](const std::vector<int>& outers) {
    for (int outer : outers) {
      const std::vector<int>& holes = nest.GetNode(outer).children;
      parts.push_back(static_cast<std::int32_t>(1 + holes.size()));
      rings.push_back(nest.GetNode(outer).tag);
      for (int hole : holes) rings.push_back(nest.GetNode(hole).tag);
    }
    stack.push_back(Level{&outers, 0, 0});
  };
  emit(nest.GetNode(0).children);
  while (!stack.empty()) {
    Level& top = stack.back();
    if (top.outer >= top.outers->size()) {
      stack.pop_back();
      continue;
    }
    const std::vector<int>& holes = nest.GetNode((*top.outers)[top.outer]).children;
    if (top.hole >= holes.size()) {
      ++top.outer;
      top.hole = 0;
      continue;
    }
    const std::vector<int>& islands = nest.GetNode(holes[top.hole++]).children;
    if (!islands.empty()) emit(islands);
  }
}

// Rounds of nesting a polygon's rings may take to reach an order that nests to itself.
constexpr int kRingNestRounds = 4;

}  // namespace

void Gen::BuildRingParts(int i) {
  if (!m_polygons.IsIndex(i)) return;
  GENPOL& pol = m_polygons[i];
  if (pol.RingCount() <= 1) return;
  OrderRingParts(pol.rings, pol.ringsPerPart);
}

void Gen::OrderRingParts(std::vector<std::int32_t>& ringList, std::vector<std::int32_t>& partCounts) const {
  const int n = static_cast<int>(ringList.size());
  if (n <= 1) return;

  // Rings that overlap without one holding the other (or repeat one another) nest by the order they come
  // in. The order written must nest to itself when it is read again, so an order the nesting changed is
  // nested once more, until it stands; an order that needs no change costs nothing more.
  std::vector<std::int32_t> order = ringList;
  std::vector<std::int32_t> rings;
  std::vector<std::int32_t> parts;
  for (int round = 0; round < kRingNestRounds; ++round) {
    NestRingsDepthFirst(m_lines, order, rings, parts);
    if (static_cast<int>(rings.size()) != n) {
      ShowWarning("makeRegion %d,%d\n", static_cast<int>(rings.size()), n);
      break;
    }
    if (rings == order) break;
    order = rings;
  }
  ringList = std::move(rings);
  partCounts = std::move(parts);
}

int Gen::RingToDevicePoints(int i, int ring, std::vector<POINT>& points, int start) const {
  if (m_sx == 0.0 || m_sy == 0.0) return 0;
  if (!m_polygons.IsIndex(i)) return start;
  const GENPOL& pol = m_polygons[i];
  if (ring < 0 || ring >= pol.RingCount()) return start;
  const int line = pol.rings[static_cast<std::size_t>(ring)];
  if (!m_lines.IsIndex(line)) return start;
  const std::vector<MapPoint>& v = m_lines[line].points;
  const int count = static_cast<int>(v.size());
  if (count == 0) return start;

  const double dx = 1.0 / m_sx;
  const double dy = 1.0 / std::fabs(m_sy);
  int pos = start;
  auto put = [&](const POINT& p) {
    if (static_cast<int>(points.size()) <= pos) points.resize(static_cast<std::size_t>(pos) + 1);
    points[static_cast<std::size_t>(pos++)] = p;
  };
  double px = -999999999.999;
  double py = -999999999.999;
  for (int k = 0; k < count - 1; ++k) {
    const MapPoint& q = v[static_cast<std::size_t>(k)];
    if (std::fabs(q.x - px) >= dx || std::fabs(q.y - py) >= dy) {
      POINT d;
      MapXYToDevice(q.x, q.y, d);
      put(d);
      px = q.x;
      py = q.y;
    }
  }
  POINT last;
  MapToDevice(v[static_cast<std::size_t>(count - 1)], last);
  put(last);
  return pos - start < 4 ? start : pos;
}

// ---- Nodes --------------------------------------------------------------------------------------------------

namespace {

constexpr int kNodeBuckets = 8192;

}  // namespace

int Gen::NodeHashScale(double width) {
  if (!(width > 0.0)) return 1;  // zero, negative or not a number
  double s = 8192.0 / width;
  if (!(s < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  int scale = static_cast<int>(s);
  return scale < 10 ? 1 : scale;
}

void Gen::AddNode(double x, double y, int ref, std::vector<std::vector<int>>& buckets, double xmin, int scale) {
  double offset = (x - xmin) * static_cast<double>(scale);
  // Offsets beyond 2^62 (or not numbers) are clamped before the conversion; they only pick a bucket.
  if (!(offset >= 0.0)) offset = 0.0;
  if (offset > 4.0e18) offset = 4.0e18;
  const int bucket = static_cast<int>(static_cast<long long>(offset) & (kNodeBuckets - 1));
  for (int index : buckets[static_cast<std::size_t>(bucket)]) {
    GENNODE& node = m_nodes[index];
    if (node.x == x && node.y == y) {
      node.lines.push_back(ref);
      return;
    }
  }
  const int index = m_nodes.Count() + 1;
  m_nodes.SetCount(index);
  GENNODE& node = m_nodes[index];
  node.status = ST_NORMAL;
  node.x = x;
  node.y = y;
  node.lines.assign(1, ref);
  buckets[static_cast<std::size_t>(bucket)].push_back(index);
}

bool Gen::BuildNodes() {
  const int lineCount = m_lines.Count();
  if (lineCount <= 0) return false;
  for (int i = 1; i <= m_nodes.Count(); ++i) m_nodes[i].lines.clear();
  m_nodes.SetCount(0);
  if (!m_nodes.ResetAtLeast(2 * lineCount + 1)) return false;

  // The hash spreads the x range of the ends actually joined, not the stored extent, which may be stale
  // or padded.
  double xmin = 0.0;
  double xmax = 0.0;
  bool any = false;
  for (int j = 1; j <= lineCount; ++j) {
    const GENARC& a = m_lines[j];
    if (a.status == ST_DELETED || a.points.empty()) continue;
    for (const MapPoint* p : {&a.points.front(), &a.points.back()}) {
      if (!any) {
        xmin = xmax = p->x;
        any = true;
      } else {
        xmin = std::min(xmin, p->x);
        xmax = std::max(xmax, p->x);
      }
    }
  }
  const int scale = NodeHashScale(xmax - xmin);
  std::vector<std::vector<int>> buckets(kNodeBuckets);
  for (int j = 1; j <= lineCount; ++j) {
    const GENARC& a = m_lines[j];
    if (a.status == ST_DELETED || a.points.empty()) continue;
    AddNode(a.points.front().x, a.points.front().y, j, buckets, xmin, scale);
    if (a.PointCount() != 1) AddNode(a.points.back().x, a.points.back().y, -j, buckets, xmin, scale);
  }
  return true;
}
