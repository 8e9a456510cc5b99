// Polygon extents and ring parts, device points of rings, and the node table of line ends.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "orvlib/RingNesting.h"
#include "userlayer/Gen.h"
#include "util/Geometry.h"

// ---- Lines ------------------------------------------------------------------------------------------------------

void GENARC::UpdateExtent() {
  vertexRuns.reset();
  if (points.empty()) return;
  double box[4];
  GetPointsExtent(points.data(), PointCount(), box);
  extent = MapRect{box[0], box[1], box[2], box[3]};
}

const std::vector<MapRect>* GENARC::VertexRuns() const {
  // Short lines are scanned faster than their runs would be tested.
  if (points.size() < static_cast<std::size_t>(4 * kGenVertexRun)) return nullptr;
  if (!vertexRuns) {
    auto runs = std::make_shared<std::vector<MapRect>>();
    const std::size_t n = points.size();
    runs->reserve((n - 1) / kGenVertexRun + 1);
    for (std::size_t first = 0; first + 1 < n; first += kGenVertexRun) {
      const std::size_t count = std::min<std::size_t>(kGenVertexRun + 1, n - first);
      double box[4];
      GetPointsExtent(points.data() + first, static_cast<int>(count), box);
      runs->push_back(MapRect{box[0], box[1], box[2], box[3]});
    }
    vertexRuns = std::move(runs);
  }
  return vertexRuns.get();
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
  auto emitOuters = [&](const std::vector<int>& outers) {
    for (int outer : outers) {
      const std::vector<int>& holes = nest.GetNode(outer).children;
      parts.push_back(static_cast<std::int32_t>(1 + holes.size()));
      rings.push_back(nest.GetNode(outer).tag);
      for (int hole : holes) rings.push_back(nest.GetNode(hole).tag);
    }
    stack.push_back(Level{&outers, 0, 0});
  };
  emitOuters(nest.GetNode(0).children);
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
    if (!islands.empty()) emitOuters(islands);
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
  const GenVertices& v = m_lines[line].points;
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

// The nodes found so far, by the exact position of their first line end: an open-addressing table of node
// indices, at most half full. Two positions meet when both coordinates compare equal, as doubles do: 0
// meets -0, a position that is not a number meets nothing.
class GenNodeIndex {
 public:
  GenNodeIndex(const GenTable<GENNODE>& nodes, std::size_t expected) : m_nodes(nodes) {
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;
    m_slots.assign(size, 0);
  }
  // The node at (x, y), or 0 after recording that `node` is there now.
  int FindOrInsert(double x, double y, int node) {
    if (std::isnan(x) || std::isnan(y)) return 0;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = Hash(x, y) & mask;; at = (at + 1) & mask) {
      const int held = m_slots[at];
      if (held == 0) {
        m_slots[at] = node;
        return 0;
      }
      if (m_nodes[held].x == x && m_nodes[held].y == y) return held;
    }
  }

 private:
  static std::uint64_t Bits(double v) {
    v += 0.0;  // -0 becomes 0
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
  }
  static std::size_t Hash(double x, double y) {
    std::uint64_t h = Bits(x) * 0x9E3779B97F4A7C15ull;
    h ^= Bits(y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }

  const GenTable<GENNODE>& m_nodes;
  std::vector<int> m_slots;
};

void Gen::AddNode(double x, double y, int ref, GenNodeIndex& index) {
  const int next = m_nodes.Count() + 1;
  if (const int found = index.FindOrInsert(x, y, next)) {
    m_nodes[found].lines.push_back(ref);
    return;
  }
  m_nodes.SetCount(next);
  GENNODE& node = m_nodes[next];
  node.status = ST_NORMAL;
  node.x = x;
  node.y = y;
  node.lines.assign(1, ref);
}

bool Gen::BuildNodes() {
  const int lineCount = m_lines.Count();
  if (lineCount <= 0) return false;
  for (int i = 1; i <= m_nodes.Count(); ++i) m_nodes[i].lines.clear();
  m_nodes.SetCount(0);
  // A table large enough already keeps its records: each node is written whole when it is made, and the
  // line lists keep their storage from one rebuild to the next.
  if (m_nodes.Capacity() < 2 * lineCount + 1 && !m_nodes.ResetAtLeast(2 * lineCount + 1)) return false;

  // Ends meet by their exact position through a hash, so the table builds in time linear in the lines.
  GenNodeIndex index(m_nodes, 2 * static_cast<std::size_t>(lineCount));
  for (int j = 1; j <= lineCount; ++j) {
    const GENARC& a = m_lines[j];
    if (a.status == ST_DELETED || a.points.empty()) continue;
    AddNode(a.points.front().x, a.points.front().y, j, index);
    if (a.PointCount() != 1) AddNode(a.points.back().x, a.points.back().y, -j, index);
  }
  return true;
}
