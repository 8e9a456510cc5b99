/*
 * Clips lines and points to polygons by letting the library's overlay call back for each inside
 * piece or point, which the callback appends to the target layer under its own id. Outside pieces
 * add nothing to the target.
 */
#include "userlayer/orv/GenOverlay.h"

#include "userlayer/Gen.h"

bool OvProcLin2GenPux::Inside(orvlib::OrvMapLine& piece, orvlib::OrvMapPolygon&) {
  m_target.AddOrvLine(piece.id, piece);
  return true;
}

bool OvProcPnt2LayerPux::Inside(orvlib::OrvMapPoint& point, orvlib::OrvMapPolygon&) {
  m_target.AddOrvPoint(point.id, point);
  return true;
}

void ClipLinesToGen(orvlib::OrvLineLayer& lines, const orvlib::OrvPolygonLayer& polygons, Gen& target,
                    double tolerance) {
  OvProcLin2GenPux proc(target);
  orvlib::OverlayLines(lines, polygons, proc, tolerance);
}

void ClipPointsToGen(orvlib::OrvPointLayer& points, const orvlib::OrvPolygonLayer& polygons, Gen& target) {
  OvProcPnt2LayerPux proc(target);
  orvlib::OverlayPoints(points, polygons, proc);
}
