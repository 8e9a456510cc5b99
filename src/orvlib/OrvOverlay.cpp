#include "orvlib/OrvOverlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvlib {

bool IntersectProc::Pair(OrvMapLine* candidate, OrvMapLine* feature) {
  feature->CollectSplits(*candidate, m_tolerance);
  return false;
}

void Poly2SplitedLineLayer::Fill(const OrvPolygonLayer& polygons) {
  auto addRing = [this](const OrvMapLine& ring) {
    const std::int64_t n = ring.Count();
    if (n < 2) return;
    for (std::int64_t start = 0; start + 1 < n; start += kPieceVertices - 1) {
      const std::int64_t count = std::min<std::int64_t>(kPieceVertices, n - start);
      OrvMapLine* piece = NewFeature(0);
      OrvPointArray* view = arrayPool.Take();
      view->points = ring.points->points + start;
      view->count = view->capacity = static_cast<std::uint32_t>(count);
      view->pool = nullptr;
      piece->points = view;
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

OrvPoint TestPoint(const OrvMapLine& line) {
  const std::int64_t n = line.Count();
  if (n >= 3) return line.At(1);
  if (n == 2) return OrvPoint{(line.At(0).x + line.At(1).x) / 2.0, (line.At(0).y + line.At(1).y) / 2.0};
  return line.At(0);
}

OrvMapPolygon* FirstContaining(const OrvPolygonLayer& polygons, const OrvPoint& p) {
  for (OrvMapPolygon* poly : polygons.features)
    if (poly->Contains(p.x, p.y)) return poly;
  return nullptr;
}

void Report(OrvMapLine& line, const OrvPolygonLayer& polygons, OvProcLin& proc) {
  if (OrvMapPolygon* poly = FirstContaining(polygons, TestPoint(line)))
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
    const std::int32_t n =
        std::max(1, static_cast<std::int32_t>(std::sqrt(static_cast<double>(pieces.Count()))) / 3);
    table.Build(pieces.extent, n);
    IntersectProc collect(tolerance);
    table.ForEachPair(lines, collect);
  }
  std::vector<OrvMapLine*> cut;
  for (OrvMapLine* line : lines.features) {
    OrvLineLayer temp;
    cut.clear();
    if (line->SplitAtSplits(cut, temp)) {
      for (OrvMapLine* piece : cut)
        if (piece->Count() >= 2) Report(*piece, polygons, proc);
    } else {
      Report(*line, polygons, proc);
    }
  }
}

void OverlayPoints(OrvPointLayer& points, const OrvPolygonLayer& polygons, OvProcPnt& proc) {
  for (OrvMapPoint* pt : points.features) {
    if (OrvMapPolygon* poly = FirstContaining(polygons, OrvPoint{pt->x, pt->y}))
      proc.Inside(*pt, *poly);
    else
      proc.Outside(*pt);
  }
}

std::unique_ptr<OrvLineLayer> PolygonsToLines(const OrvPolygonLayer& polygons, OrvAttrMap* map) {
  auto out = std::make_unique<OrvLineLayer>();
  for (const OrvMapPolygon* p : polygons.features) {
    auto copyRing = [&](const OrvMapPolygon& ring) {
      OrvMapLine* line = ring.OrvMapLine::CopyTo(*out);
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
    if (p->labels.empty() || !p->labels.front()) continue;
    out->Add(p->labels.front()->CopyTo(*out));
  }
  return out;
}

}  // namespace orvlib
