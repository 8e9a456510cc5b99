#include "orvlib/OrvCleanSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvlib {

namespace {

// The box of two positions inflated by d.
OrvBBox SpanBox(double x0, double y0, double x1, double y1, double d) {
  OrvBBox box;
  box.Set(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
  box.Inflate(d);
  return box;
}

}  // namespace

OrvNodePositionSys::OrvNodePositionSys(double tolerance) : tolerance(tolerance > 0.0 ? tolerance : 0.0) {}

OrvNodePositionSys::~OrvNodePositionSys() = default;

OrvCSNode* OrvNodePositionSys::FindNode(double x, double y) const {
  if (!nodeGrid.IsSetUp()) return nullptr;
  const double t = tolerance;
  // The cells a scan of the box around (x, y) would walk, worked out only once a node is near.
  std::int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  bool ranged = false;
  auto inRange = [&](const OrvCSNode* n) {
    if (!ranged) {
      OrvBBox box;
      box.Set(x - 1.1 * t, y - 1.1 * t, 2.2 * t, 2.2 * t);
      nodeGrid.Cells().ColumnRange(box.x, box.width, c0, c1);
      nodeGrid.Cells().RowRange(box.y, box.height, r0, r1);
      ranged = true;
    }
    return n->column >= c0 && n->column < c1 && n->row >= r0 && n->row < r1;
  };
  const double size = BucketSize(), reach = t + m_drift;
  const std::int64_t kx0 = BucketOf(x - reach, size), kx1 = BucketOf(x + reach, size);
  const std::int64_t ky0 = BucketOf(y - reach, size), ky1 = BucketOf(y + reach, size);
  OrvCSNode* best = nullptr;
  auto consider = [&](OrvCSNode* n) {
    for (; n; n = n->nextInBucket) {
      if (!(std::fabs(n->x - x) <= t && std::fabs(n->y - y) <= t)) continue;
      if (!inRange(n)) continue;
      if (!best || n->column < best->column || (n->column == best->column && n->row < best->row) ||
          (n->column == best->column && n->row == best->row && n->id < best->id))
        best = n;
    }
  };
  if (kx1 - kx0 > 4 || ky1 - ky0 > 4) {
    // Too many buckets to ask one by one (a node moved far, or a huge coordinate).
    m_buckets.ForEach([&](std::uint32_t, std::uint32_t head) { consider(NodeOfId(head)); });
    return best;
  }
  for (std::int64_t kx = kx0; kx <= kx1; ++kx)
    for (std::int64_t ky = ky0; ky <= ky1; ++ky) {
      if (const std::uint32_t* head = m_buckets.Find(BucketKey(kx, ky))) consider(NodeOfId(*head));
    }
  return best;
}

void OrvNodePositionSys::PrefetchNode(double x, double y) const {
  m_buckets.Prefetch(BucketKey(BucketOf(x, BucketSize()), BucketOf(y, BucketSize())));
}

void OrvNodePositionSys::MoveNode(OrvCSNode* node, double x, double y) {
  node->shift += std::hypot(x - node->x, y - node->y);
  // Rounding of the sums aside, no entry box is off by more than this.
  m_drift = std::max(m_drift, node->shift * (1.0 + 1e-12));
  node->x = x;
  node->y = y;
}

OrvCSNode* OrvNodePositionSys::AddNode(double x, double y) {
  if (OrvCSNode* found = FindNode(x, y)) return found;
  if (!nodeGrid.IsSetUp()) nodeGrid.Setup(OrvBBox{}, 1);
  OrvCSNode* node = nodePool.Take();
  node->x = x;
  node->y = y;
  node->id = nextNodeId++;
  node->fixed = 0;
  node->column = nodeGrid.Cells().Column(x);
  node->row = nodeGrid.Cells().Row(y);
  nodeGrid.InsertAt(node, x, y);
  std::uint32_t& head = m_buckets[BucketKey(BucketOf(x, BucketSize()), BucketOf(y, BucketSize()))];
  node->nextInBucket = head ? NodeOfId(head) : nullptr;
  head = static_cast<std::uint32_t>(node->id);
  return node;
}

OrvCleanSystemIS::OrvCleanSystemIS(double tolerance, std::uint32_t edgeBlock)
    : OrvNodePositionSys(tolerance), edgePool(edgeBlock) {}

OrvCleanSystemIS::~OrvCleanSystemIS() = default;

std::int32_t OrvCleanSystemIS::GridSide(std::int64_t vertices) {
  const std::int64_t root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(std::max<std::int64_t>(vertices, 0))));
  const std::int64_t n = std::min<std::int64_t>(root / 2, 1 << 15);
  return n > 0 ? static_cast<std::int32_t>(n) : 1;
}

void OrvCleanSystemIS::Prepare(const OrvBBox& extent, std::int64_t vertices) {
  SetEpsilonFromExtent(extent);
  tolerance = std::max(tolerance, OrvEpsilon);
  const std::int32_t n = GridSide(vertices);
  ReserveNodes(vertices);
  // Lines make at most one node and one edge per vertex; crossings add a few.
  nodePool.Reserve(vertices);
  edgePool.Reserve(vertices);
  nodeGrid.Setup(extent, n);
  edgeGrid.Setup(extent, n);
}

OrvBBox OrvCleanSystemIS::EdgeSearchBox(const OrvCSEdge& e) const {
  return SpanBox(e.from->x, e.from->y, e.to->x, e.to->y, 1.1 * tolerance);
}

OrvCSEdge* OrvCleanSystemIS::LiveEdgeBetween(OrvCSNode* a, OrvCSNode* b) {
  // Both lists in step, so that a node with many edges costs no more than its partner's list.
  OrvCSEdge** links[2] = {&a->madeEdges, &b->madeEdges};
  OrvCSNode* const ends[2] = {a, b};
  OrvCSNode* const others[2] = {b, a};
  for (;;) {
    for (int k = 0; k < 2; ++k) {
      OrvCSEdge** link = links[k];
      while (*link && (*link)->deleted) {
        OrvCSEdge* dead = *link;
        *link = dead->from == ends[k] ? dead->nextAtFrom : dead->nextAtTo;
      }
      OrvCSEdge* x = *link;
      if (!x) return nullptr;
      if (x->from == others[k] || x->to == others[k]) return x;
      links[k] = x->from == ends[k] ? &x->nextAtFrom : &x->nextAtTo;
    }
  }
}

OrvCSEdge* OrvCleanSystemIS::AddEdge(OrvCSNode* a, OrvCSNode* b, std::int32_t id, OrvAttrRecord* userData) {
  if (!a || !b || a == b) return nullptr;
  if (!edgeGrid.IsSetUp()) edgeGrid.Setup(OrvBBox{}, 1);
  if (OrvCSEdge* live = LiveEdgeBetween(a, b)) return live;
  const OrvBBox box = SpanBox(a->x, a->y, b->x, b->y, 1.1 * tolerance);
  OrvCSEdge* e = edgePool.Take();
  e->from = a;
  e->to = b;
  e->userData = userData;
  e->deleted = 0;
  e->mark = 0;
  e->id = id;
  e->nextAtFrom = a->madeEdges;
  a->madeEdges = e;
  e->nextAtTo = b->madeEdges;
  b->madeEdges = e;
  edgeGrid.InsertBox(e, box);
  return e;
}

void OrvCleanSystemIS::ExpectLines(const OrvLineLayer& lines) {
  // A vertex's node lies within the tolerance of it, so these boxes hold the edges' boxes.
  const double reach = 2.1 * tolerance;
  for (const OrvMapLine* line : lines.features) {
    const std::int64_t count = line->Count();
    if (count < 2) continue;
    const OrvPoint* p = line->Data();
    nodeGrid.ExpectAt(p[0].x, p[0].y);
    for (std::int64_t i = 1; i < count; ++i) {
      nodeGrid.ExpectAt(p[i].x, p[i].y);
      edgeGrid.ExpectBox(SpanBox(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, reach));
    }
  }
}

void OrvCleanSystemIS::AddLine(const OrvMapLine& line) {
  const std::int64_t count = line.Count();
  if (count < 2) return;
  const OrvPoint* p = line.Data();
  // Lookups a few vertices ahead are started early: each mostly asks a table slot no other asks.
  // Only a table larger than the caches is worth it.
  constexpr std::int64_t kAhead = 8;
  const bool ahead = NodeCount() > (std::int64_t{1} << 18);
  for (std::int64_t i = 0; ahead && i < std::min(count, kAhead); ++i) PrefetchNode(p[i].x, p[i].y);
  OrvCSNode* previous = AddNode(p[0].x, p[0].y);
  if (keepEnds) previous->fixed = 1;
  for (std::int64_t i = 1; i < count; ++i) {
    if (ahead && i + kAhead - 1 < count) PrefetchNode(p[i + kAhead - 1].x, p[i + kAhead - 1].y);
    OrvCSNode* node = AddNode(p[i].x, p[i].y);
    if (keepEnds && i == count - 1) node->fixed = 1;
    AddEdge(previous, node, line.id, line.userData);
    previous = node;
  }
}

bool OrvCleanSystemIS::SplitEdge(OrvCSEdge* e, OrvCSNode* n) {
  e->deleted = 1;
  OrvCSEdge* first = AddEdge(e->from, n, e->id, e->userData);
  OrvCSEdge* second = AddEdge(n, e->to, e->id, e->userData);
  return first || second;
}

bool OrvCleanSystemIS::Build(const OrvLineLayer& lines, bool crossing) {
  std::int64_t vertices = 0;
  for (const OrvMapLine* line : lines.features) vertices += line->Count();
  Prepare(lines.extent, vertices);
  ExpectLines(lines);
  for (const OrvMapLine* line : lines.features) AddLine(*line);
  if (!crossing) return true;
  if (!SnapNodesToEdges()) return false;
  if (!SplitCrossings()) return false;
  MakeNetwork();
  return true;
}

bool OrvCleanSystemIS::SnapNodesToEdges() {
  Node2EdgeProc proc(*this, ++passCounter);
  const bool finished = edgeGrid.Walk(proc);
  passCounter = proc.stamp;
  return finished;
}

bool OrvCleanSystemIS::SplitCrossings() {
  CrossEdgeProc proc(*this, ++passCounter);
  const bool finished = edgeGrid.Walk(proc);
  passCounter = proc.stamp;
  return finished;
}

void OrvCleanSystemIS::MakeNetwork() {
  edgeGrid.ClearMarks();
  MkNetProc proc;
  edgeGrid.ForEachUnmarked(proc);
}

namespace {

// Writes the chains from end nodes and gathers, in walk order, the nodes the junction and fixed-node
// rounds can take (they take nodes in the order a walk of the grid meets them).
class EndsAndGather : public SCTabSimpleProc<OrvCSNode> {
 public:
  EndsAndGather(OrvLineLayer& layer, std::vector<OrvCSNode*>& later) : m_ends(layer, 1), m_later(later) {}
  bool Apply(OrvCSNode* node) override {
    m_ends.Apply(node);
    const std::size_t degree = node->edges.size();
    if (degree >= 3 || (degree > 0 && node->fixed)) m_later.push_back(node);
    return false;
  }

 private:
  CreateLayerProc m_ends;
  std::vector<OrvCSNode*>& m_later;
};

}  // namespace

std::unique_ptr<OrvLineLayer> OrvCleanSystemIS::CreateLayer() {
  auto layer = std::make_unique<OrvLineLayer>();
  edgeGrid.ClearMarks();
  // Chains from end nodes, then junctions, then fixed nodes, then the remaining degree-2 nodes (rings).
  std::vector<OrvCSNode*> later;
  EndsAndGather ends(*layer, later);
  nodeGrid.ForEach(ends);
  for (const std::int32_t mode : {3, -1}) {
    CreateLayerProc proc(*layer, mode);
    for (OrvCSNode* node : later) proc.Apply(node);
  }
  CreateLayerProc rest(*layer, 2);
  nodeGrid.ForEach(rest);
  return layer;
}

std::unique_ptr<OrvLineLayer> CleanLines(const OrvLineLayer& lines, double tolerance, bool keepEnds) {
  OrvCleanSystemIS system(tolerance, 4096);
  system.SetKeepEnds(keepEnds);
  if (!system.Build(lines, true)) return nullptr;
  auto out = system.CreateLayer();

  return out;
}

}  // namespace orvlib
