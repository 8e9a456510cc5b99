#pragma once
// Line cleaning: turns any line layer into a fully noded network. Vertices within the tolerance (a square
// test) become one node, a node near another edge's interior moves onto it and splits it, crossing edges
// are split at the crossing, repeated edges collapse into one, and the output lines are the chains between
// junctions, input line ends (keep-ends) and direction changes. A system is used once: Build, then
// CreateLayer at most once.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "orvlib/OrvCleanGrid.h"
#include "orvlib/OrvLayer.h"

namespace orvlib {

struct OrvCSEdge;

// The edges at a node: most nodes have two, kept in place; more go to the heap. No edge is null, so the
// count needs no field of its own.
class OrvCSEdgeList {
 public:
  std::size_t size() const { return !m_first[0] ? 0 : !m_first[1] ? 1 : 2 + (m_more ? m_more->size() : 0); }
  bool empty() const { return !m_first[0]; }
  OrvCSEdge* operator[](std::size_t i) const { return i < 2 ? m_first[i] : (*m_more)[i - 2]; }
  void push_back(OrvCSEdge* e) {
    if (!m_first[0]) {
      m_first[0] = e;
    } else if (!m_first[1]) {
      m_first[1] = e;
    } else {
      if (!m_more) m_more = std::make_unique<std::vector<OrvCSEdge*>>();
      m_more->push_back(e);
    }
  }

 private:
  OrvCSEdge* m_first[2] = {nullptr, nullptr};
  std::unique_ptr<std::vector<OrvCSEdge*>> m_more;
};

struct OrvCSNode {
  double x = 0.0;
  double y = 0.0;
  std::int32_t id = 0;
  std::int32_t fixed = 0;  // an input line's end while keep-ends is on
  double shift = 0.0;      // how far the snapping pass has moved it in all
  // The grid cell it was entered in, and the next node of its bucket in the position hash.
  std::int32_t column = 0;
  std::int32_t row = 0;
  OrvCSNode* nextInBucket = nullptr;
  // The edges made at the node, through OrvCSEdge::nextAtFrom or nextAtTo; deleted ones are dropped
  // from it as it is read.
  OrvCSEdge* madeEdges = nullptr;
  // Incident live edges, filled by the network pass; a loop edge is listed twice.
  OrvCSEdgeList edges;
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
  // The next edge made at `from` and at `to` (see OrvCSNode::madeEdges).
  OrvCSEdge* nextAtFrom = nullptr;
  OrvCSEdge* nextAtTo = nullptr;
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
  // Starts loading what a lookup at (x, y) reads first (the table is far larger than the caches).
  void PrefetchNode(double x, double y) const;

  // How far any node has moved from where it was entered: the grids' entry boxes may be off by that much.
  double Drift() const { return m_drift; }
  // Moves the node and keeps Drift.
  void MoveNode(OrvCSNode* node, double x, double y);

  double Tolerance() const { return tolerance; }
  void ReserveNodes(std::int64_t n) { m_buckets.Reserve(static_cast<std::size_t>(n > 0 ? n : 0)); }
  std::int64_t NodeCount() const { return nodePool.Taken(); }
  const OrvCSGrid<OrvCSNode, true>& NodeGrid() const { return nodeGrid; }

 protected:
  OrvCSGrid<OrvCSNode, true> nodeGrid;
  double tolerance;
  OrvCSPool<OrvCSNode> nodePool{kNodeBlock};
  std::int32_t nextNodeId = 1;
  double m_drift = 0.0;

 private:
  // A bucket's key is a mix of its two indices (32 bits of it); two buckets that share one share a chain,
  // which only costs a few more distance tests. The table holds the id of the chain's first node.
  struct BucketHash {
    std::size_t operator()(std::uint32_t key) const { return key; }
  };
  static std::uint32_t BucketKey(std::int64_t kx, std::int64_t ky) {
    return static_cast<std::uint32_t>(
        OrvCSMix(static_cast<std::uint64_t>(kx) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(ky)));
  }
  OrvCSNode* NodeOfId(std::uint32_t id) const { return nodePool.At(static_cast<std::int64_t>(id) - 1); }
  // Node lookups go through a hash of positions on squares of 16 x tolerance instead of scanning the
  // cells, and pick the node the scan would have met first (cell walk order, then entry order).
  // Wide enough that a lookup mostly asks one bucket, narrow enough that nodes (more than the tolerance
  // apart) are few in one.
  double BucketSize() const { return tolerance > 0.0 ? 16.0 * tolerance : 1.0; }
  static std::int64_t BucketOf(double v, double size) {
    const double q = std::floor(v / size);
    // Far or not finite: one shared bucket at the end of the range (found, only slowly).
    if (!(q > -4e18 && q < 4e18)) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(q);
  }
  OrvCSFlatMap<std::uint32_t, std::uint32_t, BucketHash> m_buckets;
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

  // The live edge between the two nodes (either direction; there is at most one) or none.
  static OrvCSEdge* LiveEdgeBetween(OrvCSNode* a, OrvCSNode* b);
  // The edge between the two nodes (either direction) when there is a live one, else a new edge; none
  // when a and b are one node.
  OrvCSEdge* AddEdge(OrvCSNode* a, OrvCSNode* b, std::int32_t id, OrvAttrRecord* userData);
  // Announces to the grids the entries the lines will make (after Prepare, before AddLine).
  void ExpectLines(const OrvLineLayer& lines);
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
  OrvCSGrid<OrvCSNode, true>& MutableNodeGrid() { return nodeGrid; }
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
  // How often a split that kept a live half may replace the edge between one pair of nodes.
  static constexpr int kPairReplacements = 4;

  CrossEdgeProc(OrvCleanSystemIS& system, std::int32_t stamp) : m_system(system), stamp(stamp) {}
  bool Apply(OrvCSEdge* e) override;

 private:
  // SplitEdge, refused when it would make again an edge between nodes whose edge such splits have
  // replaced kPairReplacements times.
  bool Split(OrvCSEdge* e, OrvCSNode* n);

  OrvCleanSystemIS& m_system;
  // Per node pair, how often a split that kept one half has replaced its edge.
  std::unordered_map<std::uint64_t, int> m_replaced;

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
