#pragma once
// Polygon records of a Shapefile layer built in memory, as the program's own reader or writer holds them: any
// rings, or one square ring in degrees on JGD2011 that the caller gives a table and writes.
#include <vector>

#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpTestUtil.h"

namespace shptest {

// Adds a polygon record over these rings, in this order, numbered after the last one; its box is its rings',
// its regions (rings per region) as given. Returns the record's id.
inline int AddPolygonRecord(Shp& shp, const std::vector<std::vector<MapPoint>>& rings,
                            std::vector<int> ringsPerRegion = {}) {
  ShpPolygon polygon;
  polygon.record = shp.PolygonCount() + 1;
  for (const std::vector<MapPoint>& points : rings) {
    ShpPart ring;
    ring.record = polygon.record;
    ring.points.assign(points.begin(), points.end());
    ring.UpdateExtent();
    if (polygon.rings.empty()) {
      polygon.box = ring.box;
    } else {
      WidenMapRect(polygon.box, ring.box);
    }
    polygon.rings.push_back(shp.AddPart(ring));
  }
  polygon.ringsPerRegion = std::move(ringsPerRegion);
  return shp.AddPolygon(polygon);
}

// A clockwise square of side `side` at (x, y).
inline void MakeOneSquarePolygon(Shp& shp, double x, double y, double side) {
  shp.SetGeomType(GEOM_POLYGON);
  shp.SetShapeType(SHPT_POLYGON);
  shp.SetDatum(DATUM_JGD2011);
  shp.SetCoordSystem(COORD_LATLON);
  shp.SetCoordUnit(UNIT_DEGREE);
  AddPolygonRecord(shp, {Square(x, y, side)}, {1});
  shp.UpdateRecordExtents();
  shp.UpdateExtent();
}

}  // namespace shptest
