// GeoJSON into user layers: the text is parsed, its features split into points, line strings and polygons
// with one property row each, and every group built into a layer with its joined table. No layer may hold a
// line of fewer than 2 vertices or a ring of fewer than 4 points, every feature keeps its own row, and a
// layer of finite coordinates exports as JSON that parses again with the same number of features.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "userlayer/Gen.h"
#include "util/text/Json.h"

namespace {

[[noreturn]] void Fail(int line) {
  std::fprintf(stderr, "geojsonimport: check at line %d failed\n", line);
  __builtin_trap();
}

struct Groups {
  std::vector<MapPoint> points;
  Gen::CsvRows pointRows;
  std::vector<Gen::GeoJsonRing> lines;
  Gen::CsvRows lineRows;
  std::vector<Gen::GeoJsonPolygon> polygons;
  Gen::CsvRows polygonRows;
  std::vector<std::string> header{"UserID"};
};

bool Position(const JsonValue& v, MapPoint& p) {
  if (v.kind != JSON_ARRAY || v.elements.size() < 2) return false;
  if (v.elements[0].kind != JSON_NUMBER || v.elements[1].kind != JSON_NUMBER) return false;
  p = MapPoint{v.elements[0].number, v.elements[1].number};
  return true;
}

Gen::GeoJsonRing Positions(const JsonValue& v) {
  Gen::GeoJsonRing out;
  for (const JsonValue& e : v.elements) {
    MapPoint p;
    if (Position(e, p)) out.push_back(p);
  }
  return out;
}

std::vector<Gen::GeoJsonRing> Rings(const JsonValue& v) {
  std::vector<Gen::GeoJsonRing> out;
  for (const JsonValue& e : v.elements) out.push_back(Positions(e));
  return out;
}

// The property values in header order; new names extend the header.
std::vector<std::string> Row(JsonValue& properties, std::vector<std::string>& header) {
  std::vector<std::string> row(header.size() - 1);
  if (properties.kind != JSON_OBJECT) return row;
  for (const std::string& name : properties.memberNames) {
    std::size_t column = 1;
    while (column < header.size() && header[column] != name) ++column;
    if (column == header.size()) header.push_back(name);
    if (row.size() < column) row.resize(column);
    const JsonValue& value = properties.GetMember(name);
    row[column - 1] = value.kind == JSON_STRING || value.kind == JSON_NUMBER ? value.text : "";
  }
  return row;
}

void AddFeature(JsonValue& feature, Groups& g) {
  JsonValue& geometry = feature.GetMember("geometry");
  const std::string type = geometry.GetMember("type").text;
  const JsonValue& coords = geometry.GetMember("coordinates");
  const std::vector<std::string> row = Row(feature.GetMember("properties"), g.header);
  MapPoint p;
  if (type == "Point" && Position(coords, p)) {
    g.points.push_back(p);
    g.pointRows.push_back(row);
  } else if (type == "MultiPoint") {
    for (const MapPoint& q : Positions(coords)) {
      g.points.push_back(q);
      g.pointRows.push_back(row);
    }
  } else if (type == "LineString") {
    g.lines.push_back(Positions(coords));
    g.lineRows.push_back(row);
  } else if (type == "MultiLineString") {
    for (Gen::GeoJsonRing& line : Rings(coords)) {
      g.lines.push_back(std::move(line));
      g.lineRows.push_back(row);
    }
  } else if (type == "Polygon") {
    g.polygons.push_back({Rings(coords)});
    g.polygonRows.push_back(row);
  } else if (type == "MultiPolygon") {
    Gen::GeoJsonPolygon polygon;
    for (const JsonValue& part : coords.elements) polygon.push_back(Rings(part));
    g.polygons.push_back(std::move(polygon));
    g.polygonRows.push_back(row);
  }
}

bool AllFinite(const Gen& g) {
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

// The layer's invariants, then its export read back.
void Check(Gen& g, int expected, const Gen::CsvRows& rows) {
  const int n = g.GetRecordCount();
  if (n != expected) Fail(__LINE__);
  if (g.Attributes().size() != static_cast<std::size_t>(n) + 1) Fail(__LINE__);
  if (rows.size() != static_cast<std::size_t>(n)) Fail(__LINE__);
  for (int i = 1; i <= g.Lines().Count(); ++i) {
    const GENARC& line = g.Lines()[i];
    const bool ring = g.GetGeomType() == GEOM_POLYGON;
    if (ring ? !Gen::IsImportableRing(line.points.data(), line.points.size())
             : !Gen::IsImportableLine(line.points.data(), line.points.size())) {
      Fail(__LINE__);
    }
  }
  for (int i = 1; i <= g.Polygons().Count(); ++i) {
    const GENPOL& pol = g.Polygons()[i];
    int sum = 0;
    for (std::int32_t c : pol.ringsPerPart) sum += c;
    if (pol.RingCount() > 1 && sum != pol.RingCount()) Fail(__LINE__);
  }
  for (int i = 1; i <= n; ++i) {
    // Feature i meets row i - 1.
    const JoinedCsvRow* joined = g.FindJoinedRow(i, g.GetUserId(i));
    if (!joined || joined->values != rows[static_cast<std::size_t>(i - 1)]) Fail(__LINE__);
  }
  if (!AllFinite(g)) return;
  const std::string out = vnfuzz::ScratchFolder() + "out.geojson";
  std::vector<int> columns;
  for (int c = 1; c < static_cast<int>(g.JoinedHeader().size()); ++c) columns.push_back(c);
  const FileResult written = g.ExportGeoJson(out.c_str(), {0}, columns);
  if (written != FR_SUCCESS) return;  // a property named "UserID" clashes
  std::string text;
  if (FILE* f = std::fopen(out.c_str(), "rb")) {
    char buf[65536];
    std::size_t k;
    while ((k = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, k);
    std::fclose(f);
  }
  JsonValue back;
  if (!ParseJson(back, text)) Fail(__LINE__);
  if (back.GetMember("features").elements.size() != static_cast<std::size_t>(n)) Fail(__LINE__);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  JsonValue root;
  if (!ParseJson(root, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  Groups groups;
  if (root.GetMember("type").text == "FeatureCollection") {
    for (JsonValue& feature : root.GetMember("features").elements) AddFeature(feature, groups);
  } else if (root.GetMember("type").text == "Feature") {
    AddFeature(root, groups);
  }
  const std::string path = vnfuzz::ScratchFolder() + "in.geojson";
  if (!groups.points.empty()) {
    Gen g;
    const auto made = g.ImportGeoJsonPoints(path.c_str(), groups.points);
    g.SetJoinedTable("in.csv", groups.header, groups.pointRows);
    Check(g, made.made, groups.pointRows);
  }
  if (!groups.lines.empty()) {
    Gen g;
    const std::size_t before = groups.lineRows.size();
    const auto made = g.ImportGeoJsonLines(path.c_str(), groups.lines, &groups.lineRows);
    if (before - groups.lineRows.size() != static_cast<std::size_t>(made.skipped)) Fail(__LINE__);
    g.SetJoinedTable("in.csv", groups.header, groups.lineRows);
    Check(g, made.made, groups.lineRows);
  }
  if (!groups.polygons.empty()) {
    Gen g;
    const std::size_t before = groups.polygonRows.size();
    const auto made = g.BuildPolygonLayer(path.c_str(), groups.polygons, true, &groups.polygonRows);
    if (before - groups.polygonRows.size() != static_cast<std::size_t>(made.skipped)) Fail(__LINE__);
    g.SetJoinedTable("in.csv", groups.header, groups.polygonRows);
    Check(g, made.made, groups.polygonRows);
  }
  return 0;
}
