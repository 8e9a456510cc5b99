/*
 * Decides for each face of the network whether its inner point is near the source, and records the
 * answer on the face and as a label point. OrvFaceFilter::apply drives this and asks the
 * subclass's IsNear. Filters over a graph or layer enter their sources in an OrvSourceGrid at the
 * first test, and the exact tests of OrvDistance then run on the candidates of one cell. Because
 * the grid is built once, the sources and distances must stay unchanged after the first face.
 * IsNear is const but fills that shared state, so one filter must not run on two threads at once.
 */
#include "orvlib/OrvFaceFilters.h"

#include <cmath>

#include "orvlib/OrvDistance.h"
#include "orvlib/OrvLineGraph.h"
#include "orvlib/OrvSegment.h"

namespace orvlib {

void OrvSourceGrid::Build(const std::vector<OrvBBox>& boxes, const std::vector<double>& margins) {
  // Set before the early return below, so that sources giving no usable grid are not gathered
  // again for every face.
  m_built = true;
  OrvBBox all;
  std::vector<OrvBBox> grown(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // The negated comparison also drops a NaN margin. A skipped box leaves an invalid entry in
    // `grown`, which keeps the indices equal to the callers' source indices.
    if (!boxes[i].valid || !(margins[i] >= 0.0)) continue;
    grown[i] = boxes[i];
    grown[i].Inflate(margins[i]);
    all.Extend(grown[i]);
  }
  // The grid size follows the square root of the number of boxes: 100 boxes give 10, 10 boxes give
  // 3, and none still gives 1.
  const std::int32_t n = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::sqrt(static_cast<double>(boxes.size()))));
  if (!all.valid || !m_grid.Setup(all, n)) return;
  m_cells.assign(static_cast<std::size_t>(m_grid.CellCount()), {});
  for (std::size_t i = 0; i < grown.size(); ++i) {
    if (!grown[i].valid) continue;
    std::int32_t c0, c1, r0, r1;
    m_grid.ColumnRange(grown[i].x, grown[i].width, c0, c1);
    m_grid.RowRange(grown[i].y, grown[i].height, r0, r1);
    // The ranges exclude c1 and r1. A box is entered in each cell it touches, and since the boxes
    // come in index order, the cell lists are ascending.
    for (std::int32_t c = c0; c < c1; ++c)
      for (std::int32_t r = r0; r < r1; ++r)
        m_cells[static_cast<std::size_t>(m_grid.CellIndex(c, r))].push_back(static_cast<std::int32_t>(i));
  }
}

// The result holds candidates only: a box may touch the cell while its source is too far away, so
// callers repeat the exact test.
const std::vector<std::int32_t>& OrvSourceGrid::Near(double x, double y) const {
  if (m_cells.empty()) return m_none;
  return m_cells[static_cast<std::size_t>(m_grid.CellIndex(m_grid.Column(x), m_grid.Row(y)))];
}

namespace {

double MarginOf(const OrvMapFeature& f, bool byAttr, double distance, int field) {
  if (!byAttr) return distance;
  double d;
  // -1 marks a source without a distance, which Build then leaves out; a negative attribute value
  // drops out in the same way.
  return AttrDistance(f, field, d) ? d : -1.0;
}

template <class Feature>
void BuildGrid(OrvSourceGrid& grid, const std::vector<Feature*>& features, bool byAttr, double distance, int field) {
  std::vector<OrvBBox> boxes;
  std::vector<double> margins;
  for (const Feature* f : features) {
    boxes.push_back(f->extent);
    margins.push_back(MarginOf(*f, byAttr, distance, field));
  }
  grid.Build(boxes, margins);
}

std::vector<const OrvSiEdge*> EdgesOf(const OrvLineGraph& graph) {
  std::vector<const OrvSiEdge*> edges;
  for (const auto& [id, edge] : graph.Edges()) edges.push_back(edge.get());
  return edges;
}

// The graph's edges near (x, y), tested in id order as IsNearGraphEdge does.
template <class Test>
bool NearGraphEdge(OrvSourceGrid& grid, std::vector<const OrvSiEdge*>& edges, const OrvLineGraph& graph,
                   bool byAttr, double distance, int field, double x, double y, Test test) {
  // The edge list and the grid are made together, because the grid's indices are positions in
  // `edges`. The pointers are borrowed from the graph, which must keep its edges while the filter
  // is in use.
  if (!grid.Built()) {
    edges = EdgesOf(graph);
    std::vector<OrvBBox> boxes;
    std::vector<double> margins;
    for (const OrvSiEdge* e : edges) {
      boxes.push_back(e->line->extent);
      margins.push_back(MarginOf(*e->line, byAttr, distance, field));
    }
    grid.Build(boxes, margins);
  }
  for (const std::int32_t i : grid.Near(x, y)) {
    const OrvSiEdge* e = edges[static_cast<std::size_t>(i)];
    if (test(*e->line, e->from->EdgeCount() == 1, e->to->EdgeCount() == 1)) return true;
  }
  return false;
}

}  // namespace

void OrvFaceFilter::apply(OrvPTopoGraph::FaceEntry& entry) {
  OrvMapPolygon* face = entry.second->polygon;
  // Such a face gets neither a stamp nor a label point. A face whose area is not computed is still
  // tested.
  if (!face || (face->areaValid && face->area < 0.0)) return;
  // The label position is taken as stored, so it has to be computed before the filter runs.
  const double x = face->labelX, y = face->labelY;
  const bool kept = IsNear(x, y);
  face->workStamp = kept ? 1 : -1;
  // Kept faces all get id 1 and not KeptId, so that Cmp1 finds neighbouring kept faces equal;
  // KeptId goes to the label point only.
  face->id = kept ? 1 : -1;
  OrvMapPoint* label = labelLayer.NewFeature(0);
  label->SetPosition(x, y);
  label->id = kept ? KeptId() : -1;
  labelLayer.Add(label);
}

bool PolyDelCk::IsNear(double x, double y) const {
  if (graph)
    return NearGraphEdge(m_near, m_edges, *graph, false, distance, 0, x, y,
                         [&](const OrvMapLine& l, bool startFree, bool endFree) {
                           return IsNearLine(x, y, l, distance, side, excludeEnds, startFree, endFree);
                         });
  // Both ends are passed as not free, so no cap is cut from a single line; excludeEnds then only
  // affects which segment the side is measured against.
  if (source) return IsNearLine(x, y, *source, distance, side, excludeEnds, false, false);
  return false;
}

bool PolyDelCk2::IsNear(double x, double y) const {
  if (graph)
    return NearGraphEdge(m_near, m_edges, *graph, true, 0.0, field, x, y,
                         [&](const OrvMapLine& l, bool startFree, bool endFree) {
                           return IsNearLineByAttr(x, y, l, field, side, excludeEnds, startFree, endFree);
                         });
  if (source) return IsNearLineByAttr(x, y, *source, field, side, excludeEnds, false, false);
  return false;
}

bool PolyDelCkPL::IsNear(double x, double y) const {
  if (polygons) {
    if (!m_near.Built()) BuildGrid(m_near, polygons->features, false, distance, 0);
    for (const std::int32_t i : m_near.Near(x, y))
      if (IsNearPolygon(x, y, *polygons->features[static_cast<std::size_t>(i)], distance)) return true;
    return false;
  }
  if (source) return IsNearPolygon(x, y, *source, distance);
  return false;
}

bool PolyDelCkPL2::IsNear(double x, double y) const {
  if (polygons) {
    // The 0.0 is not used, since each margin comes from the attribute field.
    if (!m_near.Built()) BuildGrid(m_near, polygons->features, true, 0.0, field);
    for (const std::int32_t i : m_near.Near(x, y))
      if (IsNearPolygonByAttr(x, y, *polygons->features[static_cast<std::size_t>(i)], field)) return true;
    return false;
  }
  if (source) return IsNearPolygonByAttr(x, y, *source, field);
  return false;
}

bool PolyDelCkPnt::IsNear(double x, double y) const {
  if (!m_near.Built()) BuildGrid(m_near, points.features, false, distance, 0);
  const OrvPoint p{x, y};
  for (const std::int32_t i : m_near.Near(x, y)) {
    const OrvMapPoint* q = points.features[static_cast<std::size_t>(i)];
    if (PointDistance(p, OrvPoint{q->x, q->y}) < distance) return true;
  }
  return false;
}

bool PolyDelCkPnt2::IsNear(double x, double y) const {
  if (!m_near.Built()) BuildGrid(m_near, points.features, true, 0.0, field);
  const OrvPoint p{x, y};
  for (const std::int32_t i : m_near.Near(x, y)) {
    const OrvMapPoint* q = points.features[static_cast<std::size_t>(i)];
    double d;
    // The attribute is read again here because the grid keeps only the grown boxes, not the
    // distances.
    if (AttrDistance(*q, field, d) && d > PointDistance(p, OrvPoint{q->x, q->y})) return true;
  }
  return false;
}

}  // namespace orvlib
