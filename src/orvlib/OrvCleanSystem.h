#pragma once
// Line cleaning: turns any line layer into a fully noded network. Vertices within the tolerance (a square
// test) become one node, a node near another edge's interior moves onto it and splits it, crossing edges
// are split at the crossing, repeated edges collapse into one, and the output lines are the chains between
// junctions, input line ends (keep-ends) and direction changes. A system is used once: Build, then
// CreateLayer at most once.
#include <cstdint>
#include <memory>
#include <vector>

#include "orvlib/OrvCleanGrid.h"
#include "orvlib/OrvLayer.h"

namespace orvlib {

struct OrvCSEdge;

struct OrvCSNode {
  double x = 0.0;
  double y = 0.0;
  std::int32_t id = 0;
  std::int32_t fixed = 0;  // an input line's end while keep-ends is on
  // Incident live edges, filled by the network pass; a loop edge is listed twice.
  std::vector<OrvCSEdge*> edges;
};

struct OrvCSEdge {
  OrvCSNode* from = nullptr;
  OrvCSNode* to = nullptr;
  OrvAttrRecord* userData = nullptr;
  std::int32_t deleted = 0;  // replaced by two shorter edges
  // The stamp of the visit that last tested the edge; in the network and output passes the visited or
  // written flag.
  std::int32_t mark = 0;
  std::int32_t id = 0;
};

class OrvNodePositionSys {
 public:
  static constexpr std::uint32_t kNodeBlock = 8192;

  explicit OrvNodePositionSys(double tolerance);
  virtual ~OrvNodePositionSys();
  OrvNodePositionSys(const OrvNodePositionSys&) = delete;
  OrvNodePositionSys& operator=(const OrvNodePositionSys&) = delete;

  // The first node within the tolerance in x and in y, in grid scan order; none when there is none.
  OrvCSNode* FindNode(double x, double y) const;
  // FindNode, or a new node at exactly (x, y).
  OrvCSNode* AddNode(double x, double y);

  double Tolerance() const { return tolerance; }
  std::int64_t NodeCount() const { return nodePool.Taken(); }
  const OrvCSGrid<OrvCSNode>& NodeGrid() const { return nodeGrid; }

 protected:
  OrvCSGrid<OrvCSNode> nodeGrid;
  double tolerance;
  OrvCSPool<OrvCSNode> nodePool{kNodeBlock};
  std::int32_t nextNodeId = 1;
};

class OrvCleanSystemIS : public OrvNodePositionSys {
 public:
  OrvCleanSystemIS(double tolerance, std::uint32_t edgeBlock);
  ~OrvCleanSystemIS() override;

  void SetKeepEnds(bool keep) { keepEnds = keep; }
  bool KeepEnds() const { return keepEnds; }

  // Cleans the borrowed layer (which stays as it is; OrvEpsilon is set from its extent). Without crossing
  // only the nodes and edges are entered. False when a pass was cancelled.
  bool Build(const OrvLineLayer& lines, bool crossing);
  // The chains of the network as a new layer; call once after a successful Build.
  std::unique_ptr<OrvLineLayer> CreateLayer();

  // Sets the tolerance and OrvEpsilon from the extent and both grids for `vertices` vertices in all.
  void Prepare(const OrvBBox& extent, std::int64_t vertices);
  // Cells per side for that many vertices: int(sqrt(V)) / 2, at least 1.
  static std::int32_t GridSide(std::int64_t vertices);

  // The edge between the two nodes (either direction) when there is a live one, else a new edge; none
  // when a and b are one node.
  OrvCSEdge* AddEdge(OrvCSNode* a, OrvCSNode* b, std::int32_t id, OrvAttrRecord* userData);
  // Enters one line (fewer than two vertices: nothing).
  void AddLine(const OrvMapLine& line);

  // The passes Build runs after entering the lines; each false when cancelled.
  bool SnapNodesToEdges();
  bool SplitCrossings();
  void MakeNetwork();

  // Replaces the live edge e by e.from-n and n-e.to; true when either is an edge.
  bool SplitEdge(OrvCSEdge* e, OrvCSNode* n);
  std::int32_t NextStamp() { return ++passCounter; }
  std::int32_t PassCounter() const { return passCounter; }
  void SetPassCounter(std::int32_t v) { passCounter = v; }
  OrvCSGrid<OrvCSEdge>& EdgeGrid() { return edgeGrid; }
  OrvCSGrid<OrvCSNode>& MutableNodeGrid() { return nodeGrid; }
  std::int64_t EdgeCount() const { return edgePool.Taken(); }
  // The box of the edge's node positions inflated by 1.1 x tolerance.
  OrvBBox EdgeSearchBox(const OrvCSEdge& e) const;

 private:
  OrvCSGrid<OrvCSEdge> edgeGrid;
  OrvCSPool<OrvCSEdge> edgePool;
  std::int32_t passCounter = 0;
  bool keepEnds = true;
};

// The pass procedures, applied to the items of a grid.
class Node2EdgeProc : public SCTabSimpleProc<OrvCSEdge> {
 public:
  Node2EdgeProc(OrvCleanSystemIS& system, std::int32_t stamp) : m_system(system), stamp(stamp) {}
  bool Apply(OrvCSEdge* e) override;

 private:
  OrvCleanSystemIS& m_system;

 public:
  std::int32_t stamp;
};

class CrossEdgeProc : public SCTabSimpleProc<OrvCSEdge> {
 public:
  CrossEdgeProc(OrvCleanSystemIS& system, std::int32_t stamp) : m_system(system), stamp(stamp) {}
  bool Apply(OrvCSEdge* e) override;

 private:
  OrvCleanSystemIS& m_system;

 public:
  std::int32_t stamp;
};

class MkNetProc : public SCTabSimpleProc<OrvCSEdge> {
 public:
  bool Apply(OrvCSEdge* e) override;
};

class CreateLayerProc : public SCTabSimpleProc<OrvCSNode> {
 public:
  // mode 1: end nodes, 3: junctions, -1: fixed nodes, 2: pass-through nodes.
  CreateLayerProc(OrvLineLayer& layer, std::int32_t mode) : m_layer(layer), m_mode(mode) {}
  bool Apply(OrvCSNode* node) override;
  // Follows the chain from node onto the buffer as far as it runs through unfixed degree-2 nodes.
  void AppendChain(OrvCSNode* node);

 private:
  void Emit(const OrvCSEdge& first);

  OrvLineLayer& m_layer;
  std::int32_t m_mode;
  std::vector<OrvPoint> m_buffer;
};

// Cleans the layer into a new one (tolerance 0: coincidence within OrvEpsilon of the extent); keepEnds
// keeps every input line end a node. None when cancelled.
std::unique_ptr<OrvLineLayer> CleanLines(const OrvLineLayer& lines, double tolerance, bool keepEnds);

}  // namespace orvlib
