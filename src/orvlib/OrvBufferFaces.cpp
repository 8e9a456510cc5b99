/*
 * Builds outlines around the sources and turns them into a graph of merged faces. Each public
 * function makes its outlines first, then hands them to FacesOfOutlines with a callback that
 * creates the face filter for its kind of source. The callback runs only once the graph is built,
 * so no filter is made when there are no outlines or cleaning leaves none; the result is then
 * null. A field of 0 or more selects both the outlines and the filter by attribute, and the two
 * choices must agree.
 */
#include "orvlib/OrvBufferFaces.h"

#include <cmath>
#include <numbers>

#include "orvlib/OrvBuffer.h"
#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvDistance.h"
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
  // The graph needs a label layer while it is built, but this empty one lives on the stack; it is
  // replaced below before the function returns.
  graph->SetLabelPoints(&noLabels, false);
  graph->Build();
  graph->ClearWorkMarks();
  // OrvEpsilon is shared global state. It is put back once after the filter is made, which may
  // build another graph, and again after the faces are walked, so neither step changes the
  // tolerance for what follows.
  const double epsilon = OrvEpsilon;
  auto labels = std::make_unique<OrvPointLayer>();
  {
    // The filter works with a reference to the labels, so this block ends its life before the
    // layer is handed to the graph.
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

// Round joins give the same polygons from the rings' outer sides alone.
std::unique_ptr<OrvLineLayer> PolygonOutlines(const OrvPolygonLayer& polygons, double distance, int style, int field) {
  if (style == 0 || style == 1) return BufferPolygonOutsides(polygons, field >= 0, distance, field);
  return field >= 0 ? BufferPolygonBoundariesByAttr(polygons, field, style)
                    : BufferPolygonBoundaries(polygons, distance, style);
}

}  // namespace

std::unique_ptr<OrvPTopoGraph> BufferLineFaces(OrvLineLayer& lines, double distance, int style, int field) {
  // Declared outside the callback because the filter keeps only a raw pointer to it and is used
  // after the callback returns.
  std::unique_ptr<OrvLineGraph> sources;
  std::unique_ptr<OrvLineLayer> outlines =
      field >= 0 ? BufferLinesByAttr(lines, field, style) : BufferLines(lines, distance, style);
  return FacesOfOutlines(std::move(outlines), [&](OrvPointLayer& labels) -> std::unique_ptr<OrvFaceFilter> {
    sources = std::make_unique<OrvLineGraph>();
    sources->Build(&lines, false);
    if (field >= 0) return std::make_unique<PolyDelCk2>(sources.get(), nullptr, field, labels);
    return std::make_unique<PolyDelCk>(sources.get(), nullptr, distance, labels);
  });
}

std::unique_ptr<OrvPTopoGraph> BufferPolygonFaces(OrvPolygonLayer& polygons, double distance, int style,
                                                  int field) {
  std::unique_ptr<OrvLineLayer> outlines = PolygonOutlines(polygons, distance, style, field);
  return FacesOfOutlines(std::move(outlines), [&](OrvPointLayer& labels) -> std::unique_ptr<OrvFaceFilter> {
    if (field >= 0) return std::make_unique<PolyDelCkPL2>(&polygons, nullptr, field, labels);
    return std::make_unique<PolyDelCkPL>(&polygons, nullptr, distance, labels);
  });
}

std::unique_ptr<OrvPTopoGraph> BufferPointFaces(const OrvPointLayer& points, double distance, int field) {
  auto circles = std::make_unique<OrvLineLayer>();
  for (const OrvMapPoint* p : points.features) {
    double d = distance;
    // A negative attribute value passes: it gives the same circle, started from the opposite side.
    if (field >= 0 && (!AttrDistance(*p, field, d) || d == 0.0)) continue;
    OrvMapLine* ring = circles->NewFeature(37);
    for (int k = 0; k < 36; ++k) {
      // Steps of 10 degrees: k = 9 gives the vertex straight above the point, k = 35 the last one
      // at 350 degrees.
      const double a = k * 10.0 * std::numbers::pi / 180.0;
      ring->AddPointKeepDuplicates(p->x + d * std::cos(a), p->y + d * std::sin(a));
    }
    // Repeats the k = 0 vertex exactly; computing it from the sine of a full turn would leave a
    // tiny gap in the ring.
    ring->AddPointKeepDuplicates(p->x + d, p->y);
    ring->id = p->id;
    circles->Add(ring);
  }
  return FacesOfOutlines(std::move(circles), [&](OrvPointLayer& labels) -> std::unique_ptr<OrvFaceFilter> {
    if (field >= 0) return std::make_unique<PolyDelCkPnt2>(points, field, labels);
    return std::make_unique<PolyDelCkPnt>(points, distance, labels);
  });
}

std::unique_ptr<OrvPTopoGraph> BufferOneLineFaces(const OrvMapLine& line, double distance, int style, int field) {
  OrvLineLayer one;
  // The outline functions take a layer they may change, so they work on a copy and the caller's
  // line stays as it is. The filter measures against this same copy, which `one` keeps until the
  // faces are done.
  OrvMapLine* copy = line.CopyTo(one);
  one.Add(copy);
  std::unique_ptr<OrvLineLayer> outlines =
      field >= 0 ? BufferLinesByAttr(one, field, style) : BufferLines(one, distance, style);
  return FacesOfOutlines(std::move(outlines), [&](OrvPointLayer& labels) -> std::unique_ptr<OrvFaceFilter> {
    if (field >= 0) return std::make_unique<PolyDelCk2>(nullptr, copy, field, labels);
    return std::make_unique<PolyDelCk>(nullptr, copy, distance, labels);
  });
}

std::unique_ptr<OrvPTopoGraph> BufferOnePolygonFaces(const OrvMapPolygon& polygon, double distance, int style,
                                                     int field) {
  OrvPolygonLayer one;
  OrvMapPolygon* copy = polygon.CopyTo(one);
  one.Add(copy);
  // The layer holds just this polygon, so no neighbour's outline can cut its faces.
  std::unique_ptr<OrvLineLayer> outlines = PolygonOutlines(one, distance, style, field);
  return FacesOfOutlines(std::move(outlines), [&](OrvPointLayer& labels) -> std::unique_ptr<OrvFaceFilter> {
    if (field >= 0) return std::make_unique<PolyDelCkPL2>(nullptr, copy, field, labels);
    return std::make_unique<PolyDelCkPL>(nullptr, copy, distance, labels);
  });
}

}  // namespace orvlib
