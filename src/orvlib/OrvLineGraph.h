#pragma once
// Line layers seen as graphs: the ends of every line are nodes (ends within OrvEpsilon share one) and each
// line is an edge from the node of its first vertex to that of its last. OrvLineGraph keeps its nodes in
// an ordered map and can join chains through pass-through nodes into single lines; OrvLineGraph2 is the
// light form the buffer outlines use to learn which lines meet at each end.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "orvlib/OrvGridCells.h"
#include "orvlib/OrvLayer.h"

namespace orvlib {

class OrvLineGraph;
class OrvSiEdge;

// Ordered by x, then y; positions within OrvEpsilon are equal.
bool PointLess(const OrvPoint& a, const OrvPoint& b);

class OrvSiNode {
 public:
  // A node of at most two edges that a chain passes through (see TraceChain).
  bool IsPassThrough(bool directed) const;
  std::size_t EdgeCount() const { return inEdges.size() + outEdges.size(); }

  std::vector<OrvSiEdge*> inEdges;
  std::vector<OrvSiEdge*> outEdges;
  double x = 0.0;
  double y = 0.0;
  OrvLineGraph* graph = nullptr;
  std::int32_t id = 0;
};

class OrvSiEdge {
 public:
  virtual ~OrvSiEdge() = default;
  // Marks the edge used and appends its vertices to `out` in the direction leaving `node` (without the
  // first one when skipFirst); `out` takes the edge line's userData.
  void AppendTo(const OrvSiNode* node, bool skipFirst, OrvMapLine& out);

  OrvMapLine* line = nullptr;
  OrvSiNode* from = nullptr;
  OrvSiNode* to = nullptr;
  std::int32_t id = -1;
  bool used = false;
};

// Told of each chain as it starts.
class OrvChainBegin {
 public:
  virtual ~OrvChainBegin() = default;
  virtual void Begin(OrvAttrRecord* userData, std::int32_t id, OrvSiEdge* edge) = 0;
};

// Ends a chain before `next`, which would continue it from `current`.
class OrvChainStop {
 public:
  virtual ~OrvChainStop() = default;
  virtual bool Stop(OrvSiEdge* next, OrvSiEdge* current) = 0;
};

class OrvLineGraph {
 public:
  struct PointOrder {
    bool operator()(const OrvPoint& a, const OrvPoint& b) const { return PointLess(a, b); }
  };
  using NodeMap = std::map<OrvPoint, std::unique_ptr<OrvSiNode>, PointOrder>;
  using EdgeMap = std::map<std::int32_t, std::unique_ptr<OrvSiEdge>>;

  OrvLineGraph() = default;
  virtual ~OrvLineGraph();
  OrvLineGraph(const OrvLineGraph&) = delete;
  OrvLineGraph& operator=(const OrvLineGraph&) = delete;

  // Sets OrvEpsilon from the layer's extent; line ends are moved onto their nodes. False without a layer.
  bool Build(OrvLineLayer* layer, bool ownsLayer);
  OrvSiNode* NodeAt(double x, double y);
  // Writes the chain that starts with `edge` at `node` into `line` (simplified) and, when a file is given,
  // as one Generate line item. The edge and node where the stop predicate ended it, or (none, none).
  virtual std::pair<OrvSiEdge*, OrvSiNode*> TraceChain(OrvMapLine& line, OrvSiEdge* edge, OrvSiNode* node,
                                                       FILE* file, OrvChainBegin* begin, OrvChainStop* stop,
                                                       bool directed);

  const NodeMap& Nodes() const { return nodes; }
  const EdgeMap& Edges() const { return edges; }

  std::int32_t nextEdgeId = 1;
  NodeMap nodes;
  EdgeMap edges;
  bool ownsLayer = false;
  OrvLineLayer* layer = nullptr;
  std::int32_t nextNodeId = 1;
};

class OrvLineGraph2;
class OrvCiEdge;

struct OrvCiNode {
  std::vector<OrvCiEdge*> edges;  // each edge once per end, so a closed line twice
  std::int32_t id = 0;
  double x = 0.0;
  double y = 0.0;
  OrvLineGraph2* graph = nullptr;
};

class OrvCiEdge {
 public:
  virtual ~OrvCiEdge() = default;
  OrvMapLine* line = nullptr;  // borrowed
  OrvCiNode* from = nullptr;
  OrvCiNode* to = nullptr;
  std::int32_t id = -1;
};

class OrvLineGraph2 {
 public:
  OrvLineGraph2() = default;
  virtual ~OrvLineGraph2();
  OrvLineGraph2(const OrvLineGraph2&) = delete;
  OrvLineGraph2& operator=(const OrvLineGraph2&) = delete;

  // Sets OrvEpsilon from the layer's extent; line ends are moved onto their nodes.
  bool Build(OrvLineLayer* lines, bool own);
  OrvCiNode* NodeAt(double x, double y);
  // The first node within OrvEpsilon on both axes, searched in every cell the tolerance box touches.
  OrvCiNode* FindNode(double x, double y) const;

  const std::vector<std::unique_ptr<OrvCiNode>>& Nodes() const { return m_nodes; }
  const std::vector<std::unique_ptr<OrvCiEdge>>& EdgeList() const { return m_edgeList; }
  const std::map<std::int32_t, OrvCiEdge*>& EdgeMap() const { return m_edgeMap; }
  const OrvGridCells& Grid() const { return m_grid; }

 private:
  OrvGridCells m_grid;
  std::vector<std::vector<OrvCiNode*>> m_cells;
  std::vector<std::unique_ptr<OrvCiNode>> m_nodes;
  std::map<std::int32_t, OrvCiEdge*> m_edgeMap;
  std::vector<std::unique_ptr<OrvCiEdge>> m_edgeList;
  bool m_ownsLines = false;
  OrvLineLayer* m_lines = nullptr;
  std::int32_t m_nextNodeId = 1;
};

}  // namespace orvlib
