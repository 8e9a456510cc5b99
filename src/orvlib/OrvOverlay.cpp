/*
 * Overlays lines and points on polygons and converts between layer kinds. For lines, the rings are
 * first cut into short pieces held in a search table, and each line gathers its split points from
 * the pieces near it. Only then is the line cut, and each part is placed by one test point looked
 * up in a grid of polygon boxes. Points go straight to that lookup. The result reaches the caller
 * through the Inside and Outside calls of the procedure passed in.
 */
#include "orvlib/OrvOverlay.h"

#include "orvlib/OrvGridCells.h"
#include "orvlib/OrvSegment.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "util/Geometry.h"

namespace orvlib {

// The split points land on the feature, the line being overlaid; the candidate ring piece is only
// read.
bool IntersectProc::Pair(OrvMapLine* candidate, OrvMapLine* feature) {
  feature->CollectSplits(*candidate, m_tolerance);
  return false;
}

void Poly2SplitedLineLayer::Fill(const OrvPolygonLayer& polygons) {
  auto addRing = [this](const OrvMapLine& ring) {
    const std::int64_t n = ring.Count();
    if (n < 2) return;
    // Steps by 19, so neighbouring pieces share a vertex and no segment is lost between them: a
    // ring of 45 vertices gives 0-19, 19-38 and 38-44.
    for (std::int64_t start = 0; start + 1 < n; start += kPieceVertices - 1) {
      const std::int64_t count = std::min<std::int64_t>(kPieceVertices, n - start);
      OrvMapLine* piece = NewFeature(0);
      OrvPointArray* view = arrayPool.Take();
      view->points = ring.points->points + start;
      view->count = view->capacity = static_cast<std::uint32_t>(count);
      // Without a pool, Reserve never moves the view to a run of its own, so it keeps pointing at
      // the ring's vertices.
      view->pool = nullptr;
      piece->points = view;
      // CollectSplits compares extents first, so the piece needs the box of its own vertices.
      piece->UpdateExtent();
      Add(piece);
    }
  };
  for (const OrvMapPolygon* p : polygons.features) {
    addRing(*p);
    for (const OrvMapPolygon* h : p->holes) addRing(*h);
  }
}

namespace {

// The ends of a cut piece can lie on a polygon boundary, where inside and outside are hard to tell
// apart, so a vertex between them is used. With two vertices it is the midpoint: (0,0) and (4,2)
// give (2,1).
OrvPoint TestPoint(const OrvMapLine& line) {
  const std::int64_t n = line.Count();
  if (n >= 3) return line.At(1);
  if (n == 2) return OrvPoint{(line.At(0).x + line.At(1).x) / 2.0, (line.At(0).y + line.At(1).y) / 2.0};
  return line.At(0);
}

// The polygons of a layer by grid cell, so that finding the first polygon (in layer order) containing a
// point looks only at the polygons whose extent covers the point's cell.
class PolygonOrder {
 public:
  explicit PolygonOrder(const OrvPolygonLayer& polygons) : m_polygons(polygons) {
    const std::int64_t count = polygons.Count();
    if (count == 0) return;
    m_boxes.reserve(static_cast<std::size_t>(count));
    OrvBBox all;
    for (const OrvMapPolygon* p : polygons.features) {
      OrvBBox box = p->extent;
      // A hole lying outside its outer ring still belongs to the polygon.
      for (const OrvMapPolygon* h : p->holes) box.Extend(h->extent);
      m_boxes.push_back(box);
      all.Extend(box);
    }
    // About the square root of the polygon count per axis: 100 polygons ask for 10, and fewer than
    // four ask for 1.
    const std::int32_t n = std::max(1, static_cast<std::int32_t>(std::sqrt(static_cast<double>(count))));
    // If the grid can't be set up, m_cells stays empty and FirstContaining finds no polygon for
    // any point.
    if (!m_grid.Setup(all, n)) return;
    m_cells.assign(static_cast<std::size_t>(m_grid.CellCount()), {});
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
      std::int32_t c0, c1, r0, r1;
      m_grid.ColumnRange(m_boxes[i].x, m_boxes[i].width, c0, c1);
      m_grid.RowRange(m_boxes[i].y, m_boxes[i].height, r0, r1);
      for (std::int32_t c = c0; c < c1; ++c)
        for (std::int32_t r = r0; r < r1; ++r)
          m_cells[static_cast<std::size_t>(m_grid.CellIndex(c, r))].push_back(static_cast<std::uint32_t>(i));
    }
  }

  OrvMapPolygon* FirstContaining(const OrvPoint& p) const {
    if (m_cells.empty()) return nullptr;
    // Cell lists are in layer order, so the first hit is the first polygon of the layer.
    for (std::uint32_t i : m_cells[static_cast<std::size_t>(m_grid.CellIndex(m_grid.Column(p.x), m_grid.Row(p.y)))]) {
      const OrvBBox& b = m_boxes[i];
      // A cell also lists polygons that only touch part of it, so the box, edges included, is
      // tried before the costlier Contains.
      if (p.x < b.x || p.x > b.x + b.width || p.y < b.y || p.y > b.y + b.height) continue;
      OrvMapPolygon* poly = m_polygons.features[i];
      if (poly->Contains(p.x, p.y)) return poly;
    }
    return nullptr;
  }

 private:
  const OrvPolygonLayer& m_polygons;
  std::vector<OrvBBox> m_boxes;
  OrvGridCells m_grid;
  std::vector<std::vector<std::uint32_t>> m_cells;
};

void Report(OrvMapLine& line, const PolygonOrder& polygons, OvProcLin& proc) {
  if (OrvMapPolygon* poly = polygons.FirstContaining(TestPoint(line)))
    proc.Inside(line, *poly);
  else
    proc.Outside(line);
}

}  // namespace

void OverlayLines(OrvLineLayer& lines, const OrvPolygonLayer& polygons, OvProcLin& proc, double tolerance) {
  Poly2SplitedLineLayer pieces;
  pieces.Fill(polygons);
  if (pieces.Count() > 0) {
    OrvDataSearchTable<OrvMapLine> table(pieces);
    // A third of the root, in whole numbers: 900 pieces give 30 / 3 = 10, while 8 pieces give 2 /
    // 3 = 0, raised to 1.
    const std::int32_t n =
        std::max(1, static_cast<std::int32_t>(std::sqrt(static_cast<double>(pieces.Count()))) / 3);
    table.Build(pieces.extent, n);
    IntersectProc collect(tolerance);
    table.ForEachPair(lines, collect);
  }
  const PolygonOrder order(polygons);
  std::vector<OrvMapLine*> cut;
  for (OrvMapLine* line : lines.features) {
    // Holds the pieces of this line only and goes at the end of the iteration, so cut is emptied
    // before it is filled again.
    OrvLineLayer temp;
    cut.clear();
    // False when there are no split points or they fall only at the line's ends; the line is then
    // reported whole.
    if (line->SplitAtSplits(cut, temp)) {
      for (OrvMapLine* piece : cut)
        if (piece->Count() >= 2) Report(*piece, order, proc);
    } else {
      Report(*line, order, proc);
    }
  }
}

void OverlayPoints(OrvPointLayer& points, const OrvPolygonLayer& polygons, OvProcPnt& proc) {
  const PolygonOrder order(polygons);
  for (OrvMapPoint* pt : points.features) {
    if (OrvMapPolygon* poly = order.FirstContaining(OrvPoint{pt->x, pt->y}))
      proc.Inside(*pt, *poly);
    else
      proc.Outside(*pt);
  }
}

std::unique_ptr<OrvLineLayer> PolygonsToLines(const OrvPolygonLayer& polygons, OrvAttrMap* map) {
  auto out = std::make_unique<OrvLineLayer>();
  for (const OrvMapPolygon* p : polygons.features) {
    auto copyRing = [&](const OrvMapPolygon& ring) {
      // The qualified call picks the line's copy, so the ring arrives as a plain line.
      OrvMapLine* line = ring.OrvMapLine::CopyTo(*out);
      // A hole takes the id of its polygon, not its own.
      line->id = p->id;
      out->Add(line);
    };
    copyRing(*p);
    for (const OrvMapPolygon* h : p->holes) copyRing(*h);
  }
  if (map) out->SetAttrMap(map);
  return out;
}

std::unique_ptr<OrvLineLayer> PolygonRingsToLines(const OrvPolygonLayer& polygons) {
  auto out = std::make_unique<OrvLineLayer>();
  std::int32_t counter = 1;
  auto addRing = [&](const OrvMapLine& ring) {
    const std::int64_t n = ring.Count();
    // Room for all n vertices is asked for here because AddPointNoGrow is used to fill the line.
    OrvMapLine* line = out->NewFeature(static_cast<std::uint32_t>(n));
    for (std::int64_t i = 0; i < n; ++i) line->AddPointNoGrow(ring.At(i).x, ring.At(i).y);
    line->id = counter++;
    out->Add(line);
  };
  for (const OrvMapPolygon* p : polygons.features) {
    addRing(*p);
    for (const OrvMapPolygon* h : p->holes) addRing(*h);
  }
  return out;
}

std::unique_ptr<OrvPointLayer> LabelPointLayer(const OrvPolygonLayer& polygons) {
  auto out = std::make_unique<OrvPointLayer>();
  for (const OrvMapPolygon* p : polygons.features) {
    // Polygons without a label are skipped, so positions in the result need not match those in the
    // polygon layer.
    if (p->labels.empty() || !p->labels.front()) continue;
    out->Add(p->labels.front()->CopyTo(*out));
  }
  return out;
}

void AppendSegmentBoxes(const OrvMapLine& ring, double d, std::vector<SegmentBox>& boxes) {
  const OrvPoint* p = ring.Data();
  if (ring.Count() > 1) boxes.reserve(boxes.size() + static_cast<std::size_t>(ring.Count() - 1));
  // Numbers restart at 0 for each ring, and box i stands for vertices i and i + 1, which
  // IsSimpleRing relies on.
  for (std::int64_t i = 0; i + 1 < ring.Count(); ++i)
    boxes.push_back(SegmentBox{std::fmin(p[i].x, p[i + 1].x) - d, std::fmin(p[i].y, p[i + 1].y) - d,
                               std::fmax(p[i].x, p[i + 1].x) + d, std::fmax(p[i].y, p[i + 1].y) + d,
                               static_cast<int>(i)});
}

bool IsSimpleRing(const OrvMapLine& ring) {
  const std::int64_t n = ring.Count();
  // A closed triangle already takes four vertices, the last repeating the first.
  if (n < 4 || !PointsCoincide(ring.At(0), ring.At(n - 1))) return false;
  const OrvPoint* p = ring.Data();
  for (std::int64_t i = 0; i + 1 < n; ++i)
    if (PointsCoincide(p[i], p[i + 1])) return false;
  std::vector<SegmentBox> boxes;
  AppendSegmentBoxes(ring, OrvEpsilon, boxes);
  const int segments = static_cast<int>(n - 1);
  for (const auto& [i, j] : OverlappingSegmentPairs(boxes, boxes)) {
    // The boxes are paired with themselves, so this drops a segment's pair with itself and the
    // mirrored copy of each other pair.
    if (j <= i) continue;
    const OrvPoint &a0 = p[i], &a1 = p[i + 1], &b0 = p[j], &b1 = p[j + 1];
    if (!SegmentsIntersect(a0, a1, b0, b1)) continue;
    // The first and last segments also share a vertex, where the ring closes: with 5 vertices
    // there are 4 segments, and 0 and 3 are neighbours.
    const bool neighbours = j == i + 1 || (i == 0 && j == segments - 1);
    if (!neighbours) return false;
    // Neighbours meet at their shared vertex only, unless the ring turns back on itself there.
    OrvPoint r1, r2;
    if (SegmentIntersection(a0, a1, b0, b1, r1, r2) != 1) return false;
  }
  return true;
}

}  // namespace orvlib
