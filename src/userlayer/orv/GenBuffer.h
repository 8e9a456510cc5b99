#pragma once
// The buffer of a user layer: its points, lines or polygons read into the geometry library in transverse
// Mercator metres, buffered there, and the polygons written back in longitude and latitude into a new
// polygon layer with the buffer's style.
#include <cstdint>
#include <memory>

#include "orvlib/OrvLayer.h"
#include "userlayer/orv/GeomOpParams.h"

class Gen;
namespace orvlib {
class OrvCoordConv;
}

// zone: UTM 1-60 when params.useUtm, else plane rectangular 1-19. None on a failure (reported in the
// outcome's errors).
std::unique_ptr<Gen> BufferLayer(const Gen& layer, const GeomOpParams& params, int zone, GeomOpOutcome& outcome);

// Each writes the buffer polygons into `result` through `back` (none: as they are). dissolve: overlapping
// buffers merge; otherwise each source feature gets its own polygons. byAttr takes each feature's distance
// from attribute field `field`. False when the whole-layer cleaning gave nothing.
bool BufferPointLayer(const orvlib::OrvPointLayer& points, Gen& result, double distance, bool dissolve, bool byAttr,
                      int field, const orvlib::OrvCoordConv* back, GeomOpOutcome& outcome);
bool BufferLineLayer(orvlib::OrvLineLayer& lines, Gen& result, double distance, int style, bool dissolve,
                     bool byAttr, int field, const orvlib::OrvCoordConv* back, GeomOpOutcome& outcome);
bool BufferPolygonLayer(orvlib::OrvPolygonLayer& polygons, Gen& result, double distance, int style, bool dissolve,
                        bool byAttr, int field, const orvlib::OrvCoordConv* back, GeomOpOutcome& outcome);
