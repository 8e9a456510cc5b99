#pragma once
// Reads the features of a GeoJSON feature collection into points, lines and polygons with one table per
// geometry kind, as the user-layer import takes them. Positions are longitude, latitude as written.
#include <string>
#include <vector>

#include "util/Geometry.h"

// The properties of the features of one geometry kind: the column names and property keys are fixed by
// the kind's first feature.
struct GeoJsonKindTable {
  std::vector<std::string> header;             // "UserID", then the property names in CP932
  std::vector<std::string> keys;               // the property names as in the file
  std::vector<std::vector<std::string>> rows;  // one per feature, one CP932 text per key
};

using GeoJsonRing = std::vector<FPOINT>;
using GeoJsonPolygon = std::vector<std::vector<GeoJsonRing>>;  // parts, each its outer ring first

struct GeoJsonContent {
  std::vector<FPOINT> points;
  std::vector<GeoJsonRing> lines;
  std::vector<GeoJsonPolygon> polygons;
  GeoJsonKindTable pointTable, lineTable, polygonTable;
};

enum class GeoJsonRead {
  kFeatureCollection,     // content holds its features (none when "features" is no array)
  kNotFeatureCollection,  // valid JSON of another kind: content is left empty
  kSyntaxError,           // not read whole: content is left empty
};

// The features of a GeoJSON text (a UTF-8 byte-order mark skipped), each taken as it is parsed: a tree of
// the whole text would take many times its size. Point, LineString, Polygon and MultiPolygon features are
// read; a feature whose geometry cannot be read whole adds neither geometry nor row, so that rows stay
// paired with geometries. The text is taken over and freed before the call returns.
GeoJsonRead ReadGeoJson(std::string text, GeoJsonContent& content);
