#pragma once
// A fundamental-geodata GML file (UTF-8, as the agency ships them) of one square building.
#include <string>

namespace vntest {

// A BldA file of one building `size` degrees square with its south-west corner at (lat, lon).
inline std::string KbnBuildingGml(double lat, double lon, double size = 0.01) {
  auto pair = [](double a, double b) { return std::to_string(a) + " " + std::to_string(b) + " "; };
  const std::string ring = pair(lat, lon) + pair(lat, lon + size) + pair(lat + size, lon + size) +
                           pair(lat + size, lon) + pair(lat, lon);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Dataset "
         "xmlns:gml=\"http://www.opengis.net/gml/3.2\" gml:id=\"Dataset1\">\n"
         "<BldA gml:id=\"A1\"><fid>f</fid><area><gml:Surface gml:id=\"A1-g\"><gml:patches><gml:PolygonPatch>"
         "<gml:exterior><gml:Ring><gml:curveMember><gml:Curve><gml:segments><gml:LineStringSegment><gml:posList>" +
         ring +
         "</gml:posList></gml:LineStringSegment></gml:segments></gml:Curve></gml:curveMember></gml:Ring>"
         "</gml:exterior></gml:PolygonPatch></gml:patches></gml:Surface></area><type>普通建物</type></BldA>\n"
         "</Dataset>\n";
}

}  // namespace vntest
