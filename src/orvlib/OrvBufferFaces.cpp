#include "orvlib/OrvBufferFaces.h"

#include <cmath>
#include <numbers>

#include "orvlib/OrvBuffer.h"
#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvFaceFilters.h"
#include "orvlib/OrvLineGraph.h"

namespace orvlib {

namespace {

// Cleans and polygonizes the outlines, runs the filter made by `makeFilter` over the faces and merges the
// kept ones. The filter's label layer becomes the graph's.
template <class MakeFilter>
std::unique_ptr<OrvPTopoGraph> FacesOfOutlines(std::unique_ptr<OrvLineLayer> outlines, MakeFilter makeFilter) {
  if (!outlines) return nullptr;
  std::unique_ptr<OrvLineLayer> cleaned = CleanLines(*outlines, 0.0, true);
  outlines.reset();
  if (!cleaned || cleaned->Count() == 0) return nullptr;
  auto graph = std::make_unique<OrvPTopoGraph>();
  for (OrvMapLine* l : cleaned->features) l->workStamp = 0;
  OrvPointLayer noLabels;
  graph->AddLines(cleaned.release(), true);
  graph->SetLabelPoints(&noLabels, false);
  graph->Build();
  graph->ClearWorkMarks();
  const double epsilon = OrvEpsilon;
  auto labels = std::make_unique<OrvPointLayer>();
  {
    auto filter = makeFilter(*labels);
    OrvEpsilon = epsilon;
    graph->ForEachFace(*filter);
  }
  OrvEpsilon = epsilon;
  graph->SetLabelPoints(labels.release(), true);
  Cmp1 sameId;
  graph->MergeFaces(sameId, nullptr);
  return graph;
}

}  // namespace

std::unique_ptr<OrvPTopoGraph> BufferLineFaces(OrvLineLayer& lines, double distance, int style) {
  std::unique_ptr<OrvLineGraph> sources;
  return FacesOfOutlines(BufferLines(lines, distance, style), [&](OrvPointLayer& labels) {
    sources = std::make_unique<OrvLineGraph>();
    sources->Build(&lines, false);
    return std::make_unique<PolyDelCk>(sources.get(), nullptr, distance, labels);
  });
}

std::unique_ptr<OrvPTopoGraph> BufferPolygonFaces(OrvPolygonLayer& polygons, double distance, int style) {
  return FacesOfOutlines(BufferPolygonBoundaries(polygons, distance, style), [&](OrvPointLayer& labels) {
    return std::make_unique<PolyDelCkPL>(&polygons, nullptr, distance, labels);
  });
}

std::unique_ptr<OrvPTopoGraph> BufferPointFaces(const OrvPointLayer& points, double distance) {
  auto circles = std::make_unique<OrvLineLayer>();
  for (const OrvMapPoint* p : points.features) {
    OrvMapLine* ring = circles->NewFeature(37);
    for (int k = 0; k < 36; ++k) {
      const double a = k * 10.0 * std::numbers::pi / 180.0;
      ring->AddPointKeepDuplicates(p->x + distance * std::cos(a), p->y + distance * std::sin(a));
    }
    ring->AddPointKeepDuplicates(p->x + distance, p->y);
    ring->id = p->id;
    circles->Add(ring);
  }
  return FacesOfOutlines(std::move(circles), [&](OrvPointLayer& labels) {
    return std::make_unique<PolyDelCkPnt>(points, distance, labels);
  });
}

std::unique_ptr<OrvPTopoGraph> BufferOneLineFaces(const OrvMapLine& line, double distance, int style) {
  OrvLineLayer one;
  OrvMapLine* copy = line.CopyTo(one);
  one.Add(copy);
  return FacesOfOutlines(BufferLines(one, distance, style), [&](OrvPointLayer& labels) {
    return std::make_unique<PolyDelCk>(nullptr, copy, distance, labels);
  });
}

std::unique_ptr<OrvPTopoGraph> BufferOnePolygonFaces(const OrvMapPolygon& polygon, double distance, int style) {
  OrvPolygonLayer one;
  OrvMapPolygon* copy = polygon.CopyTo(one);
  one.Add(copy);
  return FacesOfOutlines(BufferPolygonBoundaries(one, distance, style), [&](OrvPointLayer& labels) {
    return std::make_unique<PolyDelCkPL>(nullptr, copy, distance, labels);
  });
}

}  // namespace orvlib
