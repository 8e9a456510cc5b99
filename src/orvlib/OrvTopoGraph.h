#pragma once
// Polygons from a cleaned line network: every line becomes an edge between two nodes, dead-end chains are
// pruned, the faces of the planar network are traced (each face lies right of its walk, so bounded faces
// run clockwise), bridges are cut out of faces, the outsides of islands become holes of the face around
// them, and label points give the faces their ids. Faces are kept by id; after Build every live edge has an
// outer face or the outside face (id 0) on each side.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "orvlib/OrvGridCells.h"
#include "orvlib/OrvLayer.h"

namespace orvlib {

class OrvPTopoGraph;
class OrvPTopoEdge;
class OrvPTopoPolygon;

// A function object run over the entries of one of the graph's maps, in key order.
template <class Entry>
class OrvFeatureImpl {
 public:
  virtual ~OrvFeatureImpl() = default;
  virtual void apply(Entry& entry) = 0;
  virtual void begin() {}
  virtual void end() {}
};

class OrvPTopoNode {
 public:
  virtual ~OrvPTopoNode() = default;

  // Orders the edges by their direction leaving this node, counter-clockwise from `reference`.
  void SortEdges(double reference);
  // The edge a walk that arrived over `arrived` leaves by: the sharpest right turn still open here.
  OrvPTopoEdge* NextEdge(OrvPTopoEdge* arrived);
  // Walks a face from every edge still open here; returns the next unused face id.
  std::int32_t TraceFaces(std::int32_t nextFace);
  void PruneDangle();

  std::int32_t id = 0;
  double x = 0.0;
  double y = 0.0;
  OrvPTopoGraph* graph = nullptr;
  std::vector<OrvPTopoEdge*> edges;  // a loop edge is listed twice
};

class OrvPTopoEdge {
 public:
  virtual ~OrvPTopoEdge() = default;

  void SetLine(OrvMapLine* l);
  // The side a walk leaving `node` along this edge traces is still free.
  bool IsOpenAt(const OrvPTopoNode* node) const;
  // Out of both nodes' edge lists; the ends are forgotten.
  void Detach();
  double AngleAt(const OrvPTopoNode* node) const { return node == from ? startAngle : endAngle; }

  OrvMapLine* line = nullptr;
  OrvPTopoNode* from = nullptr;
  OrvPTopoNode* to = nullptr;
  std::int32_t id = 0;
  OrvPTopoPolygon* sideLeft = nullptr;
  OrvPTopoPolygon* sideRight = nullptr;
  double startAngle = 0.0;
  double startRel = 0.0;
  double endAngle = 0.0;
  double endRel = 0.0;
};

struct OrvPTopoStep {
  OrvPTopoEdge* edge = nullptr;
  std::uint8_t forward = 1;  // walked from `from` to `to`
};

class OrvPTopoPolygon {
 public:
  static constexpr std::int32_t kNoId = INT32_MIN;

  virtual void AddHole(OrvPTopoPolygon* hole);
  void LinkHole(OrvPTopoPolygon* hole);
  // Sets this face on the walked side of each of its edges.
  void ClaimEdges();
  // Sets `face` on the walked side of each of this face's edges.
  void HandEdgesTo(OrvPTopoPolygon* face);
  void Assemble(OrvPolygonLayer& layer);

  std::int32_t id = kNoId;
  OrvMapPolygon* polygon = nullptr;
  OrvPTopoPolygon* nextHole = nullptr;
  OrvPTopoPolygon* prevHole = nullptr;
  std::vector<OrvPTopoStep> edgeSeq;
};

// Says whether two neighbouring faces are to become one.
class OrvPolygonCmp {
 public:
  virtual ~OrvPolygonCmp() = default;
  virtual bool equal(const OrvMapPolygon& a, const OrvMapPolygon& b) = 0;
};

// Receives the faces an intersection keeps, with the id of the first polygon.
class CLIPPolygonProc {
 public:
  virtual ~CLIPPolygonProc() = default;
  virtual void Apply(OrvMapPolygon& polygon, std::int32_t id) = 0;
};

class OrvPTopoGraph {
 public:
  struct NodeKeyLess {
    bool operator()(const OrvPoint& a, const OrvPoint& b) const;
  };
  using FaceMap = std::map<std::int32_t, std::unique_ptr<OrvPTopoPolygon>>;
  using EdgeMap = std::map<std::int32_t, OrvPTopoEdge*>;
  using FaceEntry = FaceMap::value_type;
  using EdgeEntry = EdgeMap::value_type;

  OrvPTopoGraph();
  virtual ~OrvPTopoGraph();
  OrvPTopoGraph(const OrvPTopoGraph&) = delete;
  OrvPTopoGraph& operator=(const OrvPTopoGraph&) = delete;

  // The graph deletes the layers it is told it owns. Line ends are snapped onto their nodes.
  void AddLines(OrvLineLayer* lines, bool own);
  void SetLabelPoints(OrvPointLayer* points, bool own);
  void Build();
  // Removes every edge whose two faces the comparator calls equal (copies of them go to boundaryLines when
  // given) and builds the faces again.
  void MergeFaces(OrvPolygonCmp& cmp, OrvLineLayer* boundaryLines);
  void ClearWorkMarks();

  void ForEachFace(OrvFeatureImpl<FaceEntry>& f);
  void ForEachEdge(OrvFeatureImpl<EdgeEntry>& f);

  OrvPTopoNode* NodeAt(double x, double y);
  // The face of that id, made when missing.
  OrvPTopoPolygon* FaceAt(std::int32_t id);
  void InsertFace(std::unique_ptr<OrvPTopoPolygon> face);
  void DeleteFace(std::int32_t id);
  void RemoveEdge(OrvPTopoEdge* edge);
  OrvPTopoPolygon* FaceContaining(double x, double y) const;
  std::int32_t SplitFace(OrvPTopoPolygon* face, std::int32_t next);

  const FaceMap& Faces() const { return m_faces; }
  const EdgeMap& Edges() const { return m_edges; }
  const EdgeMap& RemovedEdges() const { return m_removed; }
  std::size_t NodeCount() const { return m_nodes.size(); }
  OrvPolygonLayer& Polygons() { return *m_polygons; }
  OrvLineLayer* Lines() const { return m_lines; }
  OrvPointLayer* Labels() const { return m_labels; }
  const std::vector<OrvMapPoint*>& UnplacedLabels() const { return m_unplaced; }

 private:
  void PruneDangles();
  std::int32_t FacesOfLoops();
  void AssemblePolygons();
  void BuildFaceGrid();
  void NestHoles();
  void UpdateLabels();
  void AttachLabelPoints();
  void MarkOuterAndHoles();
  void MarkUnlabelled();
  void ResetFaces();

  OrvLineLayer* m_lines = nullptr;
  OrvPointLayer* m_labels = nullptr;
  bool m_ownLines = false;
  bool m_ownLabels = false;
  std::unique_ptr<OrvPolygonLayer> m_polygons;
  std::map<OrvPoint, std::unique_ptr<OrvPTopoNode>, NodeKeyLess> m_nodes;
  std::vector<std::unique_ptr<OrvPTopoEdge>> m_edgeStore;
  EdgeMap m_edges;
  EdgeMap m_removed;
  FaceMap m_faces;
  mutable OrvPTopoPolygon* m_faceCache = nullptr;
  std::int32_t m_nextNodeId = 1;
  std::vector<OrvMapPoint*> m_unplaced;
  OrvGridCells m_faceGrid;
  std::vector<std::vector<OrvPTopoPolygon*>> m_faceCells;
};

// Faces of the line network (label points give their ids); the graph owns both layers when `own`.
std::unique_ptr<OrvPTopoGraph> PolygonizeLines(OrvLineLayer* lines, OrvPointLayer* labels, bool own);
// Faces of overlapping source polygons: the rings are cleaned and polygonized, each source's first label
// point names the face it falls in, and a face without one takes the ids of the sources covering it (the
// first source's id + 0x70000000 when sources of different ids overlap). None when cleaning gives nothing.
std::unique_ptr<OrvPTopoGraph> PolygonizeSourceLayer(std::unique_ptr<OrvPolygonLayer> sources, double tolerance);
std::unique_ptr<OrvPTopoGraph> PolygonizePolygons(const std::vector<OrvMapPolygon*>& polygons, double tolerance);
// Hands the sink each face inside both a and b (ids 1, 2, ...); the count handed.
std::int32_t IntersectPolygonPair(const OrvMapPolygon& a, const OrvMapPolygon& b, double tolerance,
                                  CLIPPolygonProc& sink);

}  // namespace orvlib
