/*
 * Fills point, line and polygon lists from GeoJSON text, with an attribute table beside each list.
 * ReadGeoJson hands every parsed feature to GeoJsonReadFeature, which reads the geometry into a
 * local value and appends it together with its row only on success. Because features arrive before
 * the rest of the text is known to be valid, ReadGeoJson checks the root afterwards and empties
 * the content if it does not qualify.
 */
#include "exchange/GeoJsonReader.h"

#include <set>
#include <utility>

#include "platform/Sjis.h"
#include "util/text/Json.h"

namespace {

// The first feature of a kind fixes the columns. If its properties are no object the header is
// just UserID, and later features of that kind get empty rows whatever they carry.
void GeoJsonAddRow(GeoJsonKindTable& table, JsonValue& properties) {
  if (table.header.empty()) {
    table.header.emplace_back("UserID");
    if (properties.kind == JSON_OBJECT) {
      std::set<std::string> seen;
      for (const std::string& name : properties.memberNames) {
        // A repeated name is one member of the object: one column.
        if (!seen.insert(name).second) continue;
        std::string sjis;
        // A name that cannot be converted leaves a blank heading but still gets its column, so
        // header[k + 1] keeps matching keys[k].
        if (!vn::Utf8ToSjis(name, sjis)) sjis.clear();
        table.header.push_back(std::move(sjis));
        table.keys.push_back(name);
      }
    }
  }
  std::vector<std::string> row;
  row.reserve(table.keys.size());
  // Rows follow the keys, not the feature's own order, and hold no UserID value. With keys name
  // and height, a feature holding just the height "12" gives an empty text and "12"; properties
  // beyond the keys are dropped.
  for (const std::string& key : table.keys) {
    std::string text;
    if (properties.kind == JSON_OBJECT) {
      auto it = properties.members.find(key);
      // Missing members, nulls, booleans, arrays and objects leave an empty text, as does a value
      // that cannot be converted.
      if (it != properties.members.end() && (it->second.kind == JSON_STRING || it->second.kind == JSON_NUMBER) &&
          !vn::Utf8ToSjis(it->second.text, text)) {
        text.clear();
      }
    }
    row.push_back(std::move(text));
  }
  table.rows.push_back(std::move(row));
}

// A position: at least two numbers, longitude then latitude; further numbers are ignored.
bool GeoJsonReadPosition(const JsonValue& v, FPOINT& p) {
  if (v.kind != JSON_ARRAY || v.elements.size() < 2) return false;
  const JsonValue& x = v.elements[0];
  const JsonValue& y = v.elements[1];
  if (x.kind != JSON_NUMBER || y.kind != JSON_NUMBER) return false;
  p.x = x.number;
  p.y = y.number;
  return true;
}

// An array of positions, every one of them readable.
bool GeoJsonReadPositions(const JsonValue& v, GeoJsonRing& ring) {
  // An empty array succeeds as an empty ring, whereas GeoJsonReadRings refuses an empty list of
  // rings.
  if (v.kind != JSON_ARRAY) return false;
  ring.clear();
  ring.reserve(v.elements.size());
  for (const JsonValue& e : v.elements) {
    FPOINT p{};
    if (!GeoJsonReadPosition(e, p)) return false;
    ring.push_back(p);
  }
  return true;
}

// A polygon's rings, the outer boundary first.
bool GeoJsonReadRings(const JsonValue& v, std::vector<GeoJsonRing>& part) {
  if (v.kind != JSON_ARRAY || v.elements.empty()) return false;
  part.clear();
  part.reserve(v.elements.size());
  for (const JsonValue& e : v.elements) {
    GeoJsonRing ring;
    if (!GeoJsonReadPositions(e, ring)) return false;
    part.push_back(std::move(ring));
  }
  return true;
}

// Features of other types or geometries are passed over silently. Each list must grow together
// with its table, since a row belongs to the geometry at the same index.
void GeoJsonReadFeature(JsonValue& feature, GeoJsonContent& out) {
  JsonValue& type = feature.GetMember("type");
  if (type.kind != JSON_STRING || type.text != "Feature") return;
  JsonValue& properties = feature.GetMember("properties");
  JsonValue& geometry = feature.GetMember("geometry");
  const JsonValue& geomType = geometry.GetMember("type");
  if (geomType.kind != JSON_STRING) return;
  const JsonValue& coordinates = geometry.GetMember("coordinates");
  const std::string& kind = geomType.text;
  if (kind == "Point") {
    FPOINT p{};
    if (!GeoJsonReadPosition(coordinates, p)) return;
    out.points.push_back(p);
    GeoJsonAddRow(out.pointTable, properties);
  } else if (kind == "LineString") {
    GeoJsonRing line;
    if (!GeoJsonReadPositions(coordinates, line)) return;
    out.lines.push_back(std::move(line));
    GeoJsonAddRow(out.lineTable, properties);
  } else if (kind == "Polygon" || kind == "MultiPolygon") {
    GeoJsonPolygon polygon;
    if (kind == "Polygon") {
      // A Polygon becomes a polygon of one part, so both kinds share one form.
      polygon.emplace_back();
      if (!GeoJsonReadRings(coordinates, polygon.back())) return;
    } else {
      if (coordinates.kind != JSON_ARRAY || coordinates.elements.empty()) return;
      for (const JsonValue& e : coordinates.elements) {
        polygon.emplace_back();
        // One unreadable part drops the whole feature; the parts read so far go with the local
        // polygon.
        if (!GeoJsonReadRings(e, polygon.back())) return;
      }
    }
    out.polygons.push_back(std::move(polygon));
    GeoJsonAddRow(out.polygonTable, properties);
  }
}

}  // namespace

GeoJsonRead ReadGeoJson(std::string text, GeoJsonContent& content) {
  // Earlier content is discarded first, so results do not add up over several calls.
  content = GeoJsonContent();
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  JsonValue root;
  const bool parsed =
      ParseJsonStreaming(root, text, "features", [&](JsonValue& feature) { GeoJsonReadFeature(feature, content); });
  // Swapping with an empty string releases the buffer at once, where clear could keep its
  // capacity.
  std::string().swap(text);
  // A half-read file would import a part of its features as if it were whole.
  if (!parsed) {
    content = GeoJsonContent();
    return GeoJsonRead::kSyntaxError;
  }
  // The type can be judged only now, because it may stand after the features in the text.
  const JsonValue& rootType = root.GetMember("type");
  if (root.kind != JSON_OBJECT || rootType.kind != JSON_STRING || rootType.text != "FeatureCollection") {
    content = GeoJsonContent();
    return GeoJsonRead::kNotFeatureCollection;
  }
  // The features count only when the member ended as their array.
  if (root.GetMember("features").kind != JSON_ARRAY) content = GeoJsonContent();
  return GeoJsonRead::kFeatureCollection;
}
