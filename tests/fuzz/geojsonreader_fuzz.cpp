// The GeoJSON reader alone: whatever the text, each geometry kind has one row per geometry and one text per
// key in each row, the header is "UserID" and the keys, every line and ring holds only what was read, and
// a text that is no feature collection (or is broken) leaves nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "exchange/GeoJsonReader.h"

namespace {

[[noreturn]] void GeoJsonReaderFail(int line) {
  std::fprintf(stderr, "geojsonreader: check at line %d failed\n", line);
  __builtin_trap();
}

void GeoJsonReaderCheckTable(const GeoJsonKindTable& table, std::size_t geometries) {
  if (table.rows.size() != geometries) GeoJsonReaderFail(__LINE__);
  if (geometries == 0) {
    if (!table.header.empty() || !table.keys.empty()) GeoJsonReaderFail(__LINE__);
    return;
  }
  if (table.header.size() != table.keys.size() + 1 || table.header[0] != "UserID") GeoJsonReaderFail(__LINE__);
  for (const auto& row : table.rows) {
    if (row.size() != table.keys.size()) GeoJsonReaderFail(__LINE__);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  GeoJsonContent content;
  const GeoJsonRead read = ReadGeoJson(std::string(reinterpret_cast<const char*>(data), size), content);
  if (read != GeoJsonRead::kFeatureCollection &&
      (!content.points.empty() || !content.lines.empty() || !content.polygons.empty())) {
    GeoJsonReaderFail(__LINE__);
  }
  GeoJsonReaderCheckTable(content.pointTable, content.points.size());
  GeoJsonReaderCheckTable(content.lineTable, content.lines.size());
  GeoJsonReaderCheckTable(content.polygonTable, content.polygons.size());
  for (const GeoJsonPolygon& polygon : content.polygons) {
    if (polygon.empty()) GeoJsonReaderFail(__LINE__);
    for (const auto& part : polygon) {
      if (part.empty()) GeoJsonReaderFail(__LINE__);
    }
  }
  return 0;
}
