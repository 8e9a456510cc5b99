// GeoJSON import and export, as the menus run them: the document imports the file into up to three user
// layers; each passes the import checks, every feature meets its own joined row, and a layer of finite
// coordinates exports (all joined columns) as JSON that parses again with one feature per record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzImport.h"
#include "FuzzSupport.h"
#include "userlayer/table/JoinedCsv.h"
#include "util/text/Json.h"

namespace {

[[noreturn]] void GeoJsonImportFail(int line) { vnfuzz::ImportFail("geojsonimport", line); }

bool GeoJsonImportFinite(const Gen& g) {
  for (int i = 1; i <= g.Points().Count(); ++i) {
    if (!std::isfinite(g.Points()[i].x) || !std::isfinite(g.Points()[i].y)) return false;
  }
  for (int i = 1; i <= g.Lines().Count(); ++i) {
    for (const MapPoint& q : g.Lines()[i].points) {
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    }
  }
  return true;
}

void GeoJsonImportCheckExport(Gen& g) {
  const int n = g.GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (!g.FindJoinedRow(i, g.GetUserId(i))) GeoJsonImportFail(__LINE__);
  }
  if (!GeoJsonImportFinite(g)) return;
  const std::string out = vnfuzz::ScratchFolder() + "out.geojson";
  std::vector<int> columns;
  for (int c = 1; c < static_cast<int>(g.JoinedHeader().size()); ++c) columns.push_back(c);
  if (g.ExportGeoJson(out.c_str(), {0}, columns) != FR_SUCCESS) return;  // a property named "UserID" clashes
  JsonValue back;
  if (!ParseJson(back, vnfuzz::ReadBytes(out))) GeoJsonImportFail(__LINE__);
  if (back.GetMember("features").elements.size() != static_cast<std::size_t>(n)) GeoJsonImportFail(__LINE__);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  CPuxDoc& doc = vnfuzz::ImportDocument();
  const std::string path = vnfuzz::WriteScratch("in.geojson", data, size);
  const bool added = doc.ImportGeoJson({path});
  if (added != !doc.UserLayers().empty() || doc.UserLayers().size() > 3) GeoJsonImportFail(__LINE__);
  for (PuxData* layer : doc.UserLayers()) {
    vnfuzz::CheckImportedLayer("geojsonimport", layer, true, false);
    GeoJsonImportCheckExport(static_cast<Gen&>(*layer));
  }
  doc.CloseAllLayers();
  return 0;
}
