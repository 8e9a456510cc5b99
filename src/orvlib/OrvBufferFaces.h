#pragma once
// The polygons of a buffer, in the plane: the outlines around the sources are cleaned and polygonized,
// the faces farther than the distance from every source are dropped, and neighbouring kept faces merge.
// Kept faces carry id 1 (the source's id for a single feature), dropped ones negative ids.
#include <memory>

#include "orvlib/OrvLayer.h"
#include "orvlib/OrvTopoGraph.h"

namespace orvlib {

// A field of 0 or more takes each feature's distance from that attribute field instead of `distance`.
// Every line of the layer (its ends snapped onto shared nodes); none when the cleaning gives nothing.
std::unique_ptr<OrvPTopoGraph> BufferLineFaces(OrvLineLayer& lines, double distance, int style, int field = -1);
std::unique_ptr<OrvPTopoGraph> BufferPolygonFaces(OrvPolygonLayer& polygons, double distance, int style,
                                                  int field = -1);
// 36-sided circles around the points (by attribute: the points whose distance is a non-zero number).
std::unique_ptr<OrvPTopoGraph> BufferPointFaces(const OrvPointLayer& points, double distance, int field = -1);
// One feature alone, tested against itself only.
std::unique_ptr<OrvPTopoGraph> BufferOneLineFaces(const OrvMapLine& line, double distance, int style,
                                                  int field = -1);
std::unique_ptr<OrvPTopoGraph> BufferOnePolygonFaces(const OrvMapPolygon& polygon, double distance, int style,
                                                     int field = -1);

}  // namespace orvlib
