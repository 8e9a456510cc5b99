/*
 * Builds graphs from line layers, with lines as edges and their end points as nodes, so that lines
 * meeting at a point can be followed from one to the next. OrvLineGraph finds nodes through an
 * ordered lookup and joins runs of edges into single lines; OrvLineGraph2 finds them through a
 * uniform grid. Both builds set the tolerance from the layer's extent before resolving any ends,
 * and both move line ends onto the nodes, which changes the layer's own lines. The edges point at
 * those lines, so the layer must outlive their use.
 */
#include "orvlib/OrvLineGraph.h"

#include <cmath>

#include "orvlib/OrvGenParser.h"

namespace orvlib {

namespace {

// A line that makes an edge: at least two vertices, and not two that coincide.
bool MakesEdge(const OrvMapLine& line) {
  const std::int64_t n = line.Count();
  return n >= 2 && !(n == 2 && PointsCoincide(line.At(0), line.At(1)));
}

// The graph's nodes at the line's two ends (made when missing); each end is moved onto its node.
template <class Graph>
auto NodesOfEnds(Graph& graph, OrvMapLine& line) {
  // The line needs at least one vertex here; the builds pass only lines accepted by MakesEdge.
  // Snapping gives all lines at a node exactly the same end coordinates.
  const std::int64_t last = line.Count() - 1;
  auto* from = graph.NodeAt(line.At(0).x, line.At(0).y);
  if (from->x != line.At(0).x || from->y != line.At(0).y) line.SetPoint(0, from->x, from->y);
  auto* to = graph.NodeAt(line.At(last).x, line.At(last).y);
  if (to->x != line.At(last).x || to->y != line.At(last).y) line.SetPoint(last, to->x, to->y);
  return std::make_pair(from, to);
}

}  // namespace

bool PointLess(const OrvPoint& a, const OrvPoint& b) {
  // Coincidence is tested first, so neither of two coinciding points sorts before the other and an
  // ordered lookup treats them as one key.
  if (PointsCoincide(a, b)) return false;
  if (a.x != b.x) return a.x < b.x;
  return a.y < b.y;
}

// ---- OrvLineGraph -------------------------------------------------------------------------------------------

bool OrvSiNode::IsPassThrough(bool directed) const {
  // The edge a chain arrived by is already marked used, so one unused edge means exactly one way
  // on. A dead end has none left, and a junction of three or more edges stops the chain.
  if (EdgeCount() > 2) return false;
  if (!directed) {
    int open = 0;
    for (const OrvSiEdge* e : inEdges) open += e->used ? 0 : 1;
    for (const OrvSiEdge* e : outEdges) open += e->used ? 0 : 1;
    return open == 1;
  }
  // Following directions, no incoming edge may still be waiting, since its own chain would have to
  // pass through here too.
  for (const OrvSiEdge* e : inEdges)
    if (!e->used) return false;
  if (outEdges.empty()) return false;
  int open = 0;
  for (const OrvSiEdge* e : outEdges) open += e->used ? 0 : 1;
  return open == 1;
}

void OrvSiEdge::AppendTo(const OrvSiNode* node, bool skipFirst, OrvMapLine& out) {
  used = true;
  // Every appended edge overwrites the record, so a joined line ends up with that of its last
  // edge.
  out.userData = line->userData;
  const std::int64_t n = line->Count();
  if (node == from) {
    for (std::int64_t i = skipFirst ? 1 : 0; i < n; ++i) out.AddPoint(line->At(i).x, line->At(i).y);
  } else {
    // Entered from its far end, the edge is copied backwards. With 4 vertices and skipFirst it
    // gives indices 2, 1, 0, leaving out vertex 3, which the chain already ends on.
    for (std::int64_t i = skipFirst ? n - 2 : n - 1; i >= 0; --i) out.AddPoint(line->At(i).x, line->At(i).y);
  }
}

OrvLineGraph::~OrvLineGraph() {
  if (ownsLayer) delete layer;
}

OrvSiNode* OrvLineGraph::NodeAt(double x, double y) {
  const OrvPoint p{x, y};
  auto it = nodes.find(p);
  if (it != nodes.end()) return it->second.get();
  auto node = std::make_unique<OrvSiNode>();
  node->x = x;
  node->y = y;
  node->graph = this;
  node->id = nextNodeId++;
  return nodes.emplace(p, std::move(node)).first->second.get();
}

bool OrvLineGraph::Build(OrvLineLayer* lines, bool own) {
  if (!lines) return false;
  SetEpsilonFromExtent(*lines);
  layer = lines;
  ownsLayer = own;
  for (OrvMapLine* line : lines->features) {
    // A skipped line stays in the layer but gets no edge and uses up no edge id.
    if (!MakesEdge(*line)) continue;
    auto edge = std::make_unique<OrvSiEdge>();
    edge->line = line;
    const auto [from, to] = NodesOfEnds(*this, *line);
    edge->from = from;
    edge->to = to;
    from->outEdges.push_back(edge.get());
    to->inEdges.push_back(edge.get());
    edge->id = nextEdgeId++;
    edges.emplace(edge->id, std::move(edge));
  }
  return true;
}

// Starts at the given node, appends the edge and goes on through pass-through nodes. Each appended
// edge is marked used, so a closed loop ends once it is back at its start. The result holds null
// pointers unless the stop hook ended the chain.
std::pair<OrvSiEdge*, OrvSiNode*> OrvLineGraph::TraceChain(OrvMapLine& line, OrvSiEdge* edge, OrvSiNode* node,
                                                           FILE* file, OrvChainBegin* begin, OrvChainStop* stop,
                                                           bool directed) {
  std::pair<OrvSiEdge*, OrvSiNode*> result{nullptr, nullptr};
  if (!edge || edge->used) return result;
  if (begin) begin->Begin(edge->line->userData, edge->line->id, edge);
  line.ClearPoints();
  line.id = edge->line->id;
  edge->AppendTo(node, false, line);
  OrvSiEdge* current = edge;
  OrvSiNode* next = node == edge->from ? edge->to : node == edge->to ? edge->from : nullptr;
  while (next) {
    if (!next->IsPassThrough(directed)) break;
    OrvSiEdge* cont = nullptr;
    if (directed) {
      for (OrvSiEdge* e : next->outEdges)
        if (!e->used) {
          cont = e;
          break;
        }
    } else {
      // IsPassThrough has limited the node to two edges, so looking at the first two covers them
      // all.
      std::vector<OrvSiEdge*> around(next->inEdges);
      around.insert(around.end(), next->outEdges.begin(), next->outEdges.end());
      for (std::size_t i = 0; i < around.size() && i < 2; ++i)
        if (around[i] != current && !around[i]->used) {
          cont = around[i];
          break;
        }
    }
    if (!cont || cont == current || cont->used) break;
    // The refused edge is still unused, so the returned edge and node can be passed back in to
    // start the next chain.
    if (stop && stop->Stop(cont, current)) {
      result = {cont, next};
      break;
    }
    cont->AppendTo(next, true, line);
    next = next == cont->from ? cont->to : cont->from;
    current = cont;
  }
  line.Simplify();
  if (file) WriteGenerateLine(file, line.id, line);
  return result;
}

// ---- OrvLineGraph2 ------------------------------------------------------------------------------------------

OrvLineGraph2::~OrvLineGraph2() {
  if (m_ownsLines) delete m_lines;
}

bool OrvLineGraph2::Build(OrvLineLayer* lines, bool own) {
  m_lines = lines;
  m_ownsLines = own;
  std::int32_t n = 1;
  OrvBBox extent;
  if (lines) {
    SetEpsilonFromExtent(*lines);
    const std::int32_t k = static_cast<std::int32_t>(lines->features.size());
    // 1800 lines give sqrt(3600) / 3 = 20, a grid of 20 x 20 cells for up to 3600 line ends, or
    // about nine per cell. Fewer than five lines give 0, which is raised to one cell.
    n = static_cast<std::int32_t>(std::sqrt(2.0 * k)) / 3;
    if (n == 0) n = 1;
    extent = lines->extent;
  }
  // The cell helper enlarges by 1%; the graph's grid covers 5%.
  extent.Scale(1.05 / 1.01);
  // A zero extent makes Setup fall back to a single cell, so the node lookups still have a cell to
  // work with.
  if (!extent.valid) extent.Set(0.0, 0.0, 0.0, 0.0);
  m_grid.Setup(extent, n);
  m_cells.assign(static_cast<std::size_t>(m_grid.CellCount()), {});
  if (!lines) return true;
  std::int32_t nextEdgeId = 1;
  for (OrvMapLine* line : lines->features) {
    if (!MakesEdge(*line)) continue;
    auto edge = std::make_unique<OrvCiEdge>();
    edge->line = line;
    const auto [from, to] = NodesOfEnds(*this, *line);
    // When both ends resolve to the same node, that node lists the edge twice.
    from->edges.push_back(edge.get());
    to->edges.push_back(edge.get());
    edge->from = from;
    edge->to = to;
    edge->id = nextEdgeId++;
    m_edgeMap.emplace(edge->id, edge.get());
    m_edgeList.push_back(std::move(edge));
  }
  return true;
}

OrvCiNode* OrvLineGraph2::FindNode(double x, double y) const {
  if (m_cells.empty()) return nullptr;
  std::int32_t c0, c1, r0, r1;
  // A node is filed only under the cell of its own position. Searching the tolerance on both sides
  // also finds one lying just across a cell border.
  m_grid.ColumnRange(x - OrvEpsilon, 2.0 * OrvEpsilon, c0, c1);
  m_grid.RowRange(y - OrvEpsilon, 2.0 * OrvEpsilon, r0, r1);
  // A point outside the grid still maps to its nearest border cell.
  if (c0 >= c1) c0 = m_grid.Column(x), c1 = c0 + 1;
  if (r0 >= r1) r0 = m_grid.Row(y), r1 = r0 + 1;
  for (std::int32_t c = c0; c < c1; ++c)
    for (std::int32_t r = r0; r < r1; ++r)
      for (OrvCiNode* node : m_cells[static_cast<std::size_t>(m_grid.CellIndex(c, r))])
        if (std::fabs(node->x - x) <= OrvEpsilon && std::fabs(node->y - y) <= OrvEpsilon) return node;
  return nullptr;
}

OrvCiNode* OrvLineGraph2::NodeAt(double x, double y) {
  if (OrvCiNode* found = FindNode(x, y)) return found;
  auto node = std::make_unique<OrvCiNode>();
  node->id = m_nextNodeId++;
  node->x = x;
  node->y = y;
  node->graph = this;
  if (!m_cells.empty())
    m_cells[static_cast<std::size_t>(m_grid.CellIndex(m_grid.Column(x), m_grid.Row(y)))].push_back(node.get());
  m_nodes.push_back(std::move(node));
  return m_nodes.back().get();
}

}  // namespace orvlib
