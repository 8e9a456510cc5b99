// Shapefiles into user layers, the second half of each import: the document's imports in degrees, plane
// rectangular and UTM coordinates and of statistics boundaries (which convert the read set into a user
// layer and join or map its table), and the Shapefile-backed user layer's open (which builds its features
// from the set). Whatever the files hold, every layer added is a user layer with an attribute record per
// feature, and closes cleanly; the imports keep no line of fewer than 2 vertices and no ring of fewer than 4
// points, the Shapefile-backed layer no empty part.
//
// Input layout: an importer byte (bits 0-2: 0 degrees, 1 plane rectangular, 2 UTM, 3 statistics
// boundaries, 4 and up the Shapefile-backed layer), a zone byte (the plane zone given, 0 asks and is
// cancelled), a 4-byte little-endian ".shx" length, a 4-byte ".dbf" length, a 2-byte ".prj" length, a 1-byte
// ".cpg" length, then those four files' bytes and last the ".shp" bytes (lengths beyond the input are cut;
// a length of 0 leaves that file out).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzDraw.h"
#include "FuzzImport.h"
#include "FuzzSupport.h"
#include "userlayer/GenEx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  constexpr std::size_t kHead = 13;
  if (size < kHead) return 0;
  const int importer = data[0] & 7;
  const int zone = data[1] % 20;
  const std::string path = vnfuzz::WriteShapefileSet("shpimport/", "in", data, size, 2, kHead);

  if (importer >= 4) {
    GenEx layer;
    // The Shapefile-backed layer keeps the file's parts as they are (a short or one-place part too), one
    // feature and one attribute record each, so that saving writes the file's records back.
    if (layer.Read(path.c_str()) != FR_SUCCESS) return 0;
    if (layer.Attributes().size() != static_cast<std::size_t>(layer.GetRecordCount()) + 1) vnfuzz::ImportFail("shpimport", __LINE__);
    for (int i = 1; i <= layer.Lines().Count(); ++i) {
      if (layer.Lines()[i].points.empty()) vnfuzz::ImportFail("shpimport", __LINE__);
    }
    return 0;
  }
  CPuxDoc& doc = vnfuzz::ImportDocument();
  bool added = false;
  switch (importer) {
    case 0: added = doc.ImportShpLatLon({path}); break;
    case 1: added = doc.ImportShpPlane({path}, zone); break;
    case 2: added = doc.ImportShpUtm({path}); break;
    default: added = doc.ImportStatShp({path}); break;
  }
  if (added != (doc.UserLayers().size() == 1) || doc.UserLayers().size() > 1) __builtin_trap();
  for (const PuxData* layer : doc.UserLayers()) vnfuzz::CheckImportedLayer("shpimport", layer, false, false);
  doc.CloseAllLayers();
  return 0;
}
