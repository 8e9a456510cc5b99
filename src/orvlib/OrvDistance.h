#pragma once
// Whether a position lies within a distance of a line, polygon or point, the distance given or read from
// the feature's attribute record (the text at index `field`). side: 0 either side, 1 left of the line's
// direction or on it, 2 right of it or on it. excludeEnds leaves out the round cap at a free end.
#include <cstdint>

#include "orvlib/OrvLayer.h"

namespace orvlib {

class OrvLineGraph;

// The feature's attribute distance; false without a record or a text at that index.
bool AttrDistance(const OrvMapFeature& feature, int field, double& distance);

bool IsNearLine(double x, double y, const OrvMapLine& line, double distance, int side, bool excludeEnds,
                bool startFree, bool endFree);
bool IsNearLineByAttr(double x, double y, const OrvMapLine& line, int field, int side, bool excludeEnds,
                      bool startFree, bool endFree);
// Inside, or within the distance of the outer ring or of a hole ring.
bool IsNearPolygon(double x, double y, const OrvMapPolygon& polygon, double distance);
bool IsNearAnyPolygon(double x, double y, const OrvPolygonLayer& polygons, double distance);
bool IsNearPolygonByAttr(double x, double y, const OrvMapPolygon& polygon, int field);
bool IsNearAnyPolygonByAttr(double x, double y, const OrvPolygonLayer& polygons, int field);
bool IsNearAnyPointByAttr(double x, double y, const OrvPointLayer& points, int field);
// The largest double for a layer without points.
double NearestPointDistance(double x, double y, const OrvPointLayer& points);
// Over the graph's edges in id order; an end whose node has no other edge is free.
bool IsNearGraphEdge(double x, double y, const OrvLineGraph& graph, double distance, int side, bool excludeEnds);
bool IsNearGraphEdgeByAttr(double x, double y, const OrvLineGraph& graph, int field, int side, bool excludeEnds);

}  // namespace orvlib
