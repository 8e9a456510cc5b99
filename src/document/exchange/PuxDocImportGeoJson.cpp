// GeoJSON feature collections imported as up to three user layers per file (points, lines, polygons), the
// properties of each kind becoming the layer's joined table.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/DocWaitCursor.h"
#include "document/PuxDoc.h"
#include "document/UserLayerFactory.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/FileBytes.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/text/Json.h"

namespace {

// The features of one geometry kind with their table: the column names and property keys are fixed by
// the kind's first feature.
struct GeoJsonKindTable {
  std::vector<std::string> header;  // "UserID", then the property names in Shift-JIS
  std::vector<std::string> keys;    // the property names as in the file
  Gen::CsvRows rows;                // one per feature, one text per key

  void AddRow(JsonValue& properties) {
    if (header.empty()) {
      header.emplace_back("UserID");
      if (properties.kind == JSON_OBJECT) {
        std::set<std::string> seen;
        for (const std::string& name : properties.memberNames) {
          // A repeated name is one member of the object: one column.
          if (!seen.insert(name).second) continue;
          std::string sjis;
          if (!vn::Utf8ToSjis(name, sjis)) sjis.clear();
          header.push_back(std::move(sjis));
          keys.push_back(name);
        }
      }
    }
    std::vector<std::string> row;
    row.reserve(keys.size());
    for (const std::string& key : keys) {
      std::string text;
      if (properties.kind == JSON_OBJECT) {
        auto it = properties.members.find(key);
        if (it != properties.members.end() &&
            (it->second.kind == JSON_STRING || it->second.kind == JSON_NUMBER) &&
            !vn::Utf8ToSjis(it->second.text, text)) {
          text.clear();
        }
      }
      row.push_back(std::move(text));
    }
    rows.push_back(std::move(row));
  }
};

// A position: at least two numbers, longitude then latitude; further numbers are ignored.
bool GeoJsonReadPosition(const JsonValue& v, MapPoint& p) {
  if (v.kind != JSON_ARRAY || v.elements.size() < 2) return false;
  const JsonValue& x = v.elements[0];
  const JsonValue& y = v.elements[1];
  if (x.kind != JSON_NUMBER || y.kind != JSON_NUMBER) return false;
  p.x = x.number;
  p.y = y.number;
  return true;
}

// An array of positions, every one of them readable.
bool GeoJsonReadPositions(const JsonValue& v, Gen::GeoJsonRing& ring) {
  if (v.kind != JSON_ARRAY) return false;
  ring.clear();
  ring.reserve(v.elements.size());
  for (const JsonValue& e : v.elements) {
    MapPoint p{};
    if (!GeoJsonReadPosition(e, p)) return false;
    ring.push_back(p);
  }
  return true;
}

// A polygon's rings, the outer boundary first.
bool GeoJsonReadRings(const JsonValue& v, std::vector<Gen::GeoJsonRing>& part) {
  if (v.kind != JSON_ARRAY || v.elements.empty()) return false;
  part.clear();
  part.reserve(v.elements.size());
  for (const JsonValue& e : v.elements) {
    Gen::GeoJsonRing ring;
    if (!GeoJsonReadPositions(e, ring)) return false;
    part.push_back(std::move(ring));
  }
  return true;
}

struct GeoJsonFileContent {
  std::vector<MapPoint> points;
  std::vector<Gen::GeoJsonRing> lines;
  std::vector<Gen::GeoJsonPolygon> polygons;
  GeoJsonKindTable pointTable, lineTable, polygonTable;
};

// Reads one Feature into its kind's geometry and table; a feature whose geometry cannot be read in whole
// adds neither, so that rows stay paired with geometries.
void GeoJsonReadFeature(JsonValue& feature, GeoJsonFileContent& out) {
  JsonValue& type = feature.GetMember("type");
  if (type.kind != JSON_STRING || type.text != "Feature") return;
  JsonValue& properties = feature.GetMember("properties");
  JsonValue& geometry = feature.GetMember("geometry");
  const JsonValue& geomType = geometry.GetMember("type");
  if (geomType.kind != JSON_STRING) return;
  const JsonValue& coordinates = geometry.GetMember("coordinates");
  const std::string& kind = geomType.text;
  if (kind == "Point") {
    MapPoint p{};
    if (!GeoJsonReadPosition(coordinates, p)) return;
    out.points.push_back(p);
    out.pointTable.AddRow(properties);
  } else if (kind == "LineString") {
    Gen::GeoJsonRing line;
    if (!GeoJsonReadPositions(coordinates, line)) return;
    out.lines.push_back(std::move(line));
    out.lineTable.AddRow(properties);
  } else if (kind == "Polygon" || kind == "MultiPolygon") {
    Gen::GeoJsonPolygon polygon;
    if (kind == "Polygon") {
      polygon.emplace_back();
      if (!GeoJsonReadRings(coordinates, polygon.back())) return;
    } else {
      if (coordinates.kind != JSON_ARRAY || coordinates.elements.empty()) return;
      for (const JsonValue& e : coordinates.elements) {
        polygon.emplace_back();
        if (!GeoJsonReadRings(e, polygon.back())) return;
      }
    }
    out.polygons.push_back(std::move(polygon));
    out.polygonTable.AddRow(properties);
  }
}

}  // namespace

bool CPuxDoc::ImportGeoJson(const std::vector<std::string>& paths) {
  if (!m_pLayerFactory) return false;
  DocWaitCursor wait(m_pHooks);
  const std::size_t layersBefore = m_userLayers.size();
  for (const std::string& path : paths) {
    if (GetFileSizeByName(path.c_str()) <= 0) continue;
    std::string text;
    if (ReadWholeFile(path.c_str(), text) != FR_SUCCESS) continue;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    // Each feature is taken as it is read: a tree of the whole file would take many times its size.
    JsonValue root;
    GeoJsonFileContent content;
    const bool parsed =
        ParseJsonStreaming(root, text, "features", [&](JsonValue& feature) { GeoJsonReadFeature(feature, content); });
    std::string().swap(text);
    // A half-read file would import a part of its features as if it were whole.
    if (!parsed) {
      ShowWarning("%s を開けませんでした。"_sj, path.c_str());
      continue;
    }
    const JsonValue& rootType = root.GetMember("type");
    if (root.kind != JSON_OBJECT || rootType.kind != JSON_STRING || rootType.text != "FeatureCollection") continue;
    // The features count only when the member ended as their array.
    if (root.GetMember("features").kind != JSON_ARRAY) content = GeoJsonFileContent();

    // Beside the GeoJSON file, not in the folder the program was started from.
    const std::string base = GetFileFolder(path.c_str()) + GetFileBaseName(path.c_str());
    bool added = false;
    // Fills a new layer through `fill` and adds it when it made a record.
    auto addLayer = [&](const char* suffix, GeoJsonKindTable& table, auto fill) {
      std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(false, m_pView);
      auto* gen = dynamic_cast<Gen*>(layer.get());
      if (!gen) return;
      const std::string layerPath = base + "_" + suffix + ".gen";
      const Gen::ImportSummary summary = fill(*gen, layerPath.c_str(), &table.rows);
      if (summary.made <= 0) return;
      gen->SetJoinedTable((base + "_" + suffix + "_1.csv").c_str(), table.header, table.rows);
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
