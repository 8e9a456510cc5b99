#include "orvlib/OrvFaceFilters.h"

#include "orvlib/OrvDistance.h"

namespace orvlib {

void OrvFaceFilter::apply(OrvPTopoGraph::FaceEntry& entry) {
  OrvMapPolygon* face = entry.second->polygon;
  if (!face || (face->areaValid && face->area < 0.0)) return;
  const double x = face->labelX, y = face->labelY;
  const bool kept = IsNear(x, y);
  face->workStamp = kept ? 1 : -1;
  face->id = kept ? 1 : -1;
  OrvMapPoint* label = labelLayer.NewFeature(0);
  label->SetPosition(x, y);
  label->id = kept ? KeptId() : -1;
  labelLayer.Add(label);
}

bool PolyDelCk::IsNear(double x, double y) const {
  if (graph) return IsNearGraphEdge(x, y, *graph, distance, side, excludeEnds);
  if (source) return IsNearLine(x, y, *source, distance, side, excludeEnds, false, false);
  return false;
}

bool PolyDelCk2::IsNear(double x, double y) const {
  if (graph) return IsNearGraphEdgeByAttr(x, y, *graph, field, side, excludeEnds);
  if (source) return IsNearLineByAttr(x, y, *source, field, side, excludeEnds, false, false);
  return false;
}

bool PolyDelCkPL::IsNear(double x, double y) const {
  if (polygons) return IsNearAnyPolygon(x, y, *polygons, distance);
  if (source) return IsNearPolygon(x, y, *source, distance);
  return false;
}

bool PolyDelCkPL2::IsNear(double x, double y) const {
  if (polygons) return IsNearAnyPolygonByAttr(x, y, *polygons, field);
  if (source) return IsNearPolygonByAttr(x, y, *source, field);
  return false;
}

bool PolyDelCkPnt::IsNear(double x, double y) const { return NearestPointDistance(x, y, points) < distance; }

bool PolyDelCkPnt2::IsNear(double x, double y) const { return IsNearAnyPointByAttr(x, y, points, field); }

}  // namespace orvlib
