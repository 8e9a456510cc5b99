// Base-map GML: any document is read or refused, and a layer read holds consistent tables that survive the
// trip to Web Mercator and back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "formats/kbn/KbnData.h"

// Reads the input as one document from memory and traps when the layer breaks a rule. The order
// matters: a refused document returns before its tables are looked at, and the counts are matched
// to the table sizes before the loops index by them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  KbnData layer;
  const FileResult r = layer.ReadText(bytes, "/fuzz/in.xml", false);
  if (r != FR_NONE && r != FR_SUCCESS && r != FR_NO_DATA) __builtin_trap();
  if (r != FR_SUCCESS) return 0;
  if (layer.GetFeatureClass() < 1 || layer.GetFeatureClass() > KBN_CLASS_COUNT) __builtin_trap();
  const int lines = layer.GetLineCount(), points = layer.GetPointCount(), polygons = layer.GetPolygonCount();
  if (lines + points + polygons < 1) __builtin_trap();
  // Slot 0 is a filler because elements count from 1: three lines need a table of 4, but no lines
  // leave it at 0.
  if (static_cast<int>(layer.Lines().size()) != (lines ? lines + 1 : 0) ||
      static_cast<int>(layer.Points().size()) != (points ? points + 1 : 0) ||
      static_cast<int>(layer.Polygons().size()) != (polygons ? polygons + 1 : 0))
    __builtin_trap();
  for (int n = 1; n <= polygons; ++n) {
    const KbnPolygon& p = layer.Polygons()[n];
    int rings = 0;
    for (int k : p.ringsPerPart) rings += k;
    if (p.arcs.empty() || (p.GetPartCount() > 0 && rings != p.GetArcCount())) __builtin_trap();
    for (int arc : p.arcs) {
      if (arc < 1 || arc > lines || layer.Lines()[arc].GetPointCount() < 3) __builtin_trap();
    }
  }
  for (int i = 1; i <= lines; ++i) {
    if (layer.Lines()[i].GetPointCount() < 1 || layer.Lines()[i].GetPointCount() > layer.GetMaxLinePoints())
      __builtin_trap();
  }
  // A layer may refuse the projection; once it has taken it, the way back has to work.
  if (layer.LatLonToMercator() && !layer.MercatorToLatLon()) __builtin_trap();
  return 0;
}
