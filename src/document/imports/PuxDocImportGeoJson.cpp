// GeoJSON feature collections imported as up to three user layers per file (points, lines, polygons), the
// properties of each kind becoming the layer's joined table.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/DocWaitCursor.h"
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "exchange/GeoJsonReader.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/FileBytes.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

// Reads each file whole, sorts its features into points, lines and polygons, and makes one layer
// for each kind that has any. A file that is missing, empty, unreadable or no feature collection
// is passed over without a message, while a syntax error is told; either way the loop goes on. The
// result depends on whether the whole call added a layer, so one good file among several is enough
// for true.
bool CPuxDoc::ImportGeoJson(const std::vector<std::string>& paths) {
  if (!m_pLayerFactory) return false;
  DocWaitCursor wait(m_pHooks);
  const std::size_t layersBefore = m_userLayers.size();
  for (const std::string& path : paths) {
    if (GetFileSizeByName(path.c_str()) <= 0) continue;
    std::string text;
    if (ReadWholeFile(path.c_str(), text) != FR_SUCCESS) continue;
    GeoJsonContent content;
    const GeoJsonRead read = ReadGeoJson(std::move(text), content);
    if (read == GeoJsonRead::kSyntaxError) {
      ShowWarning("%s を開けませんでした。"_sj, path.c_str());
      continue;
    }
    if (read == GeoJsonRead::kNotFeatureCollection) continue;

    // Beside the GeoJSON file, not in the folder the program was started from.
    const std::string base = GetFileFolder(path.c_str()) + GetFileBaseName(path.c_str());
    // Kept per file to choose between remembering its folder and warning; layersBefore covers the
    // whole call.
    bool added = false;
    // Fills a new layer through `fill` and adds it when it made a record.
    auto addLayer = [&](const char* suffix, GeoJsonKindTable& table, auto fill) {
      std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
      auto* gen = dynamic_cast<Gen*>(layer.get());
      if (!gen) return;
      // With a base ending in "town", the point layer is named town_point.gen and its table
      // town_point_1.csv.
      const std::string layerPath = base + "_" + suffix + ".gen";
      const Gen::ImportSummary summary = fill(*gen, layerPath.c_str(), &table.rows);
      if (summary.made <= 0) return;
      // Joined after the fill, because the line and polygon imports get a writable pointer to
      // these same rows.
      gen->SetJoinedTable((base + "_" + suffix + "_1.csv").c_str(), table.header, table.rows);
      // The layer is moved away here, so gen must not be used after this line.
      if (AddUserLayer(std::move(layer), LK_GEN)) added = true;
    };
    if (!content.points.empty()) {
      addLayer("point", content.pointTable, [&](Gen& gen, const char* p, Gen::CsvRows*) {
        return gen.ImportGeoJsonPoints(p, content.points);
      });
    }
    if (!content.lines.empty()) {
      addLayer("line", content.lineTable, [&](Gen& gen, const char* p, Gen::CsvRows* rows) {
        return gen.ImportGeoJsonLines(p, content.lines, rows);
      });
    }
    if (!content.polygons.empty()) {
      addLayer("polygon", content.polygonTable, [&](Gen& gen, const char* p, Gen::CsvRows* rows) {
        return gen.BuildPolygonLayer(p, content.polygons, false, rows);
      });
    }
    if (added) {
      SetDataFolder(DF_GEOJSON, GetFileFolder(path.c_str()));
    } else {
      ShowWarning("%s\nVeldeNokaで読み込めるデータがありませんでした。"_sj, path.c_str());
    }
  }
  if (m_userLayers.size() == layersBefore) return false;
  OnUserLayersOpened(layersBefore == 0);
  ShowWarning("%s", "属性データはCSVデータとして結合しています。"_sj);
  return true;
}
