#pragma once
// The faces of a polygon topology graph written into a user layer, and polygons of a user layer made into
// non-overlapping faces.
#include <cstdint>
#include <memory>

#include "orvlib/OrvLayer.h"
#include "orvlib/OrvTopoGraph.h"

class Gen;
namespace orvlib {
class OrvCoordConv;
}

// Every outer face under its polygon's id. A face with several label points is written (at the first) only
// with useFirstLabel; an unlabelled one (at its label position, id -2147483648) only with writeUnlabelled.
bool WriteFaces(orvlib::OrvPTopoGraph& graph, Gen& gen, bool useFirstLabel, bool writeUnlabelled);
// As WriteFaces, and faces with a negative id are never written.
bool WriteFacesPlus(orvlib::OrvPTopoGraph& graph, Gen& gen, bool useFirstLabel, bool writeUnlabelled);
// As WriteFacesPlus, the coordinates taken back through `inverse` (plane metres to degrees).
bool WriteFacesPlusTM(orvlib::OrvPTopoGraph& graph, Gen& gen, bool useFirstLabel, bool writeUnlabelled,
                      const orvlib::OrvCoordConv& inverse);

// The layer's polygons (UserIDs as ids) cleaned with the tolerance and polygonized; read errors go to the
// listener. None when reading or cleaning gives nothing.
std::unique_ptr<orvlib::OrvPTopoGraph> PolygonizeGenPolygons(orvlib::AppErrorListener& listener, const Gen& gen,
                                                             bool selectedOnly, double tolerance);
