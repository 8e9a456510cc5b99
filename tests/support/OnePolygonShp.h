#pragma once
// A Shapefile layer of one polygon record, one square ring in degrees on JGD2011, made as the program's own
// writer stores one; the caller adds the table and writes it.
#include <vector>

#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpTestUtil.h"

namespace shptest {

// A clockwise square of side `side` at (x, y).
inline void MakeOneSquarePolygon(Shp& shp, double x, double y, double side) {
  shp.SetGeomType(GEOM_POLYGON);
  shp.SetShapeType(SHPT_POLYGON);
  shp.SetDatum(DATUM_JGD2011);
  shp.SetCoordSystem(COORD_LATLON);
  shp.SetCoordUnit(UNIT_DEGREE);
  ShpPart ring;
  ring.record = 1;
  const std::vector<MapPoint> square = Square(x, y, side);
  ring.points.assign(square.begin(), square.end());
  ring.UpdateExtent();
  ShpPolygon polygon;
  polygon.record = 1;
  polygon.rings = {shp.AddPart(ring)};
  polygon.ringsPerRegion = {1};
  shp.AddPolygon(polygon);
  shp.UpdateRecordExtents();
  shp.UpdateExtent();
}

}  // namespace shptest
