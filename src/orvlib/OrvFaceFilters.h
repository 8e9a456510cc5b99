#pragma once
// The buffer's face filters: each face of the outline network keeps its place when its inner point lies
// within the distance of the source (given, or read from an attribute field), and gets a label point in
// the filter's label layer (id 1, or the single source's id, when kept; -1 when dropped). Also the
// comparator that merges neighbouring faces of one id.
#include <cstdint>
#include <vector>

#include "orvlib/OrvGridCells.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvTopoGraph.h"

namespace orvlib {

class OrvLineGraph;
class OrvSiEdge;

// The sources near a position: each source's extent, grown by its distance, is entered in the cells it
// touches, so a face test looks only at the sources of its inner point's cell.
class OrvSourceGrid {
 public:
  bool Built() const { return m_built; }
  // Boxes with a margin each (a box that is not valid is left out).
  void Build(const std::vector<OrvBBox>& boxes, const std::vector<double>& margins);
  // Indices of the boxes entered in the cell of (x, y), ascending.
  const std::vector<std::int32_t>& Near(double x, double y) const;

 private:
  bool m_built = false;
  OrvGridCells m_grid;
  std::vector<std::vector<std::int32_t>> m_cells;
  std::vector<std::int32_t> m_none;
};

class OrvFaceFilter : public OrvFeatureImpl<OrvPTopoGraph::FaceEntry> {
 public:
  explicit OrvFaceFilter(OrvPointLayer& labels) : labelLayer(labels) {}
  // Faces of negative computed area (holes, the outside) stay as they are.
  void apply(OrvPTopoGraph::FaceEntry& entry) override;

  OrvPointLayer& labelLayer;

 protected:
  virtual bool IsNear(double x, double y) const = 0;
  // The id a kept face's label point gets.
  virtual std::int32_t KeptId() const { return 1; }
};

// Near the lines: the graph of all of them, or one source line.
class PolyDelCk : public OrvFaceFilter {
 public:
  PolyDelCk(const OrvLineGraph* graph, const OrvMapLine* source, double distance, OrvPointLayer& labels)
      : OrvFaceFilter(labels), graph(graph), source(source), distance(distance) {}

  const OrvLineGraph* graph;
  const OrvMapLine* source;
  double distance;
  std::int32_t side = 0;
  bool excludeEnds = false;

 protected:
  bool IsNear(double x, double y) const override;
  mutable OrvSourceGrid m_near;
  mutable std::vector<const OrvSiEdge*> m_edges;
  std::int32_t KeptId() const override { return !graph && source ? source->id : 1; }
};

class PolyDelCk2 : public OrvFaceFilter {
 public:
  PolyDelCk2(const OrvLineGraph* graph, const OrvMapLine* source, std::int32_t field, OrvPointLayer& labels)
      : OrvFaceFilter(labels), graph(graph), source(source), field(field) {}

  const OrvLineGraph* graph;
  const OrvMapLine* source;
  std::int32_t field;
  std::int32_t side = 0;
  bool excludeEnds = false;

 protected:
  bool IsNear(double x, double y) const override;
  mutable OrvSourceGrid m_near;
  mutable std::vector<const OrvSiEdge*> m_edges;
  std::int32_t KeptId() const override { return !graph && source ? source->id : 1; }
};

// Near the polygons: the whole layer, or one source polygon.
class PolyDelCkPL : public OrvFaceFilter {
 public:
  PolyDelCkPL(const OrvPolygonLayer* polygons, const OrvMapPolygon* source, double distance, OrvPointLayer& labels)
      : OrvFaceFilter(labels), polygons(polygons), source(source), distance(distance) {}

  const OrvPolygonLayer* polygons;
  const OrvMapPolygon* source;
  double distance;

 protected:
  bool IsNear(double x, double y) const override;
  mutable OrvSourceGrid m_near;
  std::int32_t KeptId() const override { return !polygons && source ? source->id : 1; }
};

class PolyDelCkPL2 : public OrvFaceFilter {
 public:
  PolyDelCkPL2(const OrvPolygonLayer* polygons, const OrvMapPolygon* source, std::int32_t field,
               OrvPointLayer& labels)
      : OrvFaceFilter(labels), polygons(polygons), source(source), field(field) {}

  const OrvPolygonLayer* polygons;
  const OrvMapPolygon* source;
  std::int32_t field;

 protected:
  bool IsNear(double x, double y) const override;
  mutable OrvSourceGrid m_near;
  std::int32_t KeptId() const override { return !polygons && source ? source->id : 1; }
};

// Nearer than the distance (strictly) to a source point.
class PolyDelCkPnt : public OrvFaceFilter {
 public:
  PolyDelCkPnt(const OrvPointLayer& points, double distance, OrvPointLayer& labels)
      : OrvFaceFilter(labels), points(points), distance(distance) {}

  const OrvPointLayer& points;
  double distance;

 protected:
  bool IsNear(double x, double y) const override;
  mutable OrvSourceGrid m_near;
};

class PolyDelCkPnt2 : public OrvFaceFilter {
 public:
  PolyDelCkPnt2(const OrvPointLayer& points, std::int32_t field, OrvPointLayer& labels)
      : OrvFaceFilter(labels), points(points), field(field) {}

  const OrvPointLayer& points;
  std::int32_t field;

 protected:
  bool IsNear(double x, double y) const override;
  mutable OrvSourceGrid m_near;
};

// Neighbouring faces of the same id merge.
class Cmp1 : public OrvPolygonCmp {
 public:
  bool equal(const OrvMapPolygon& a, const OrvMapPolygon& b) override { return a.id == b.id; }
};

}  // namespace orvlib
