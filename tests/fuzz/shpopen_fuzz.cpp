// Opening a background Shapefile through the document, as the open dialog and the work file do: the file-kind
// check, the degree check of the lat/lon opener, the read of all five files, the plane, UTM and Tokyo-datum
// conversions and Web Mercator. Whatever the files hold, the opener adds one layer or refuses with its
// message, and a layer it adds is drawn and closed without trouble.
//
// Input layout: an opener byte (bits 0-1: 0 lat/lon, 1 plane rectangular, 2 UTM, 3 plane with the zone taken
// from the file name; bit 2: the Tokyo datum; bit 3: Web Mercator display; bit 4: the display-settings
// dialog, which answers Cancel), a zone byte (the plane zone asked for), a name byte (below 20 the file
// name starts with it in two digits), a 4-byte little-endian ".shx" length, a 4-byte ".dbf" length, a
// 2-byte ".prj" length, a 1-byte ".cpg" length, then those four files' bytes and last the ".shp" bytes
// (lengths beyond the input are cut; a length of 0 leaves that file out).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzDraw.h"
#include "FuzzSupport.h"
#include "document/PuxDoc.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpDraw.h"
#include "platform/draw/Dc.h"

namespace {

// Paints the layer at its extent into a small picture, as the view does.
void DrawOpenedLayer(PuxData& layer) {
  auto* draw = dynamic_cast<ShpDraw*>(layer.GetDrawer());
  if (!draw) __builtin_trap();
  vnfuzz::DrawAtFullExtent(*draw, layer.GetExtent());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  // One document for the whole run, never destroyed (its destructor writes the profile).
  static CPuxDoc& doc = *new CPuxDoc();
  constexpr std::size_t kHead = 14;
  if (size < kHead) return 0;
  const int opener = data[0] & 3;
  const bool tokyo = (data[0] & 4) != 0;
  const bool mercator = (data[0] & 8) != 0;
  const bool showSettings = (data[0] & 16) != 0;
  const int zone = data[1];
  char stem[16] = "in";
  if (data[2] < 20) std::snprintf(stem, sizeof stem, "%02din", data[2]);

  const std::string path = vnfuzz::WriteShapefileSet("shpopen/", stem, data, size, 3, kHead);

  doc.Settings().mercator = mercator;
  int kind = LK_SHP_LATLON;
  bool opened = false;
  switch (opener) {
    case 0: opened = doc.OpenShpLatLon(path.c_str(), showSettings, tokyo, 0); break;
    case 1:
    case 3:
      kind = LK_SHP_PLANE;
      opened = doc.OpenShpPlane(path.c_str(), showSettings, tokyo, zone, opener == 3, 0);
      break;
    default:
      kind = LK_SHP_UTM;
      opened = doc.OpenShpUtm(path.c_str(), showSettings, 0);
      break;
  }
  LayerList& list = *doc.ShpLayers(kind);
  if (opened != (list.size() == 1)) __builtin_trap();
  if (opened) {
    PuxData& layer = *list.front();
    if (layer.GetCoordSystem() != (mercator ? COORD_MERCATOR : COORD_LATLON)) __builtin_trap();
    if (layer.GetDatum() == DATUM_TOKYO) __builtin_trap();
    DrawOpenedLayer(layer);
  }
  doc.CloseAllLayers();
  return 0;
}
