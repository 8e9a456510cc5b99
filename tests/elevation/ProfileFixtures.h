#pragma once
// Elevation data for the terrain-profile tests: a one-row 5 m grid added to a document's set, and the file
// of a 5 m mesh of the fundamental data whose four columns rise 10 m each eastwards (10.5 m to 40.5 m) over
// longitudes 139.7 to 139.7125 and latitudes 35.6 to 35.608.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "elevation/GsiDem.h"

namespace proftest {

// A grid of one row of heights (tenths of a metre), west to east, over the extent.
inline const GsiDemMesh* AddGridRow(GsiDem& set, const MapRect& extent, std::vector<std::int16_t> tenths) {
  DemGrid g;
  g.kind = set.GetType();
  g.path = "/d/row" + std::to_string(set.GetMeshes().size()) + ".xml";
  g.name = g.path.substr(3);
  g.extent = extent;
  g.columns = static_cast<int>(tenths.size());
  g.rows = 1;
  g.heights = std::move(tenths);
  return set.AddGrid(std::move(g));
}

inline std::string RisingMeshXml() {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<Dataset xmlns:gml="http://www.opengis.net/gml/3.2">
<DEM><type>5mメッシュ（標高）</type><mesh>53394611</mesh><coverage><gml:boundedBy><gml:Envelope><gml:lowerCorner>35.6 139.7</gml:lowerCorner><gml:upperCorner>35.6083333 139.7125</gml:upperCorner></gml:Envelope></gml:boundedBy>
<gml:gridDomain><gml:Grid><gml:limits><gml:GridEnvelope><gml:low>0 0</gml:low><gml:high>3 1</gml:high></gml:GridEnvelope></gml:limits></gml:Grid></gml:gridDomain>
<gml:rangeSet><gml:DataBlock><gml:tupleList>
地表面,10.5
地表面,20.5
地表面,30.5
地表面,40.5
地表面,10.5
地表面,20.5
地表面,30.5
地表面,40.5
</gml:tupleList></gml:DataBlock></gml:rangeSet>
<gml:coverageFunction><gml:GridFunction><gml:startPoint>0 0</gml:startPoint></gml:GridFunction></gml:coverageFunction></coverage></DEM></Dataset>
)";
}

}  // namespace proftest
