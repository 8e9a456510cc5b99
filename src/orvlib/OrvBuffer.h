#pragma once
// Closed outlines around lines at a distance, from which the buffer command builds its polygons: each
// line offset to both sides and closed through its end vertices, with round caps or straight extensions
// at the ends. Offsets go to the left of the direction of travel. Outlines get id 1, caps and extensions
// id 2.
#include <cstdint>
#include <memory>

#include "orvlib/OrvLayer.h"

namespace orvlib {

// Ten degrees, the arc step of the buffers.
inline constexpr double kBufferArcStep = 0.17453292519943295;

// The outline of the line (not appended to `out`), none below 2 vertices. join <= 1 rounds convex corners
// with arc points every `step` radians, join > 1 mitres them. sides: 0 both, 1 the left side closed back
// along the line, 2 the line closed back along the right side. Straight-on vertices add no corner.
OrvMapLine* OffsetOutline(const OrvMapLine& line, double distance, double step, int join, int sides,
                          OrvLineLayer& out);
// Appends a half circle of radius d around the line's first (atStart) or last vertex.
void RoundCap(const OrvMapLine& line, OrvLineLayer& out, double step, double d, bool atStart);
// Appends two 2-vertex lines prolonging the two offset edges by 2d beyond the end.
void EdgeExtensions(const OrvMapLine& line, OrvLineLayer& out, double d, bool atStart);

// style: 0 round joins and caps at both ends of every line; 1 round joins, caps only where a line meets
// others; 2 mitred joins and extensions where a line meets others. Line ends are snapped onto their nodes.
std::unique_ptr<OrvLineLayer> BufferLines(OrvLineLayer& lines, double distance, int style);
// Each line at the distance in its attribute field; a line without one, or not above 0, gets nothing.
std::unique_ptr<OrvLineLayer> BufferLinesByAttr(OrvLineLayer& lines, int field, int style);
std::unique_ptr<OrvLineLayer> BufferPolygonBoundaries(const OrvPolygonLayer& polygons, double distance, int style);
std::unique_ptr<OrvLineLayer> BufferPolygonBoundariesByAttr(const OrvPolygonLayer& polygons, int field, int style);
// The outlines from which the round-joined buffer polygons of a polygon layer are built: where all rings
// of a polygon are simple, each ring's closed offset on the side away from the polygon (round joins at
// every vertex, the first included), else both sides as BufferPolygonBoundaries with style 0. By attribute
// (byAttr) a polygon without a distance above 0 in the field gets nothing.
std::unique_ptr<OrvLineLayer> BufferPolygonOutsides(const OrvPolygonLayer& polygons, bool byAttr, double distance,
                                                    int field);

}  // namespace orvlib
