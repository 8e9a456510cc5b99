// The GeoJSON reader: features sorted by geometry kind with one table per kind, unreadable geometries
// dropped with their rows, and texts that are no feature collection told apart from broken ones.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "exchange/GeoJsonReader.h"
#include "platform/Sjis.h"

namespace {

using GeoJsonTexts = std::vector<std::string>;
using GeoJsonRows = std::vector<GeoJsonTexts>;

// The features are pasted in unchecked, so a caller can pass several joined by commas, or broken
// text to provoke a syntax error.
std::string Collection(const std::string& features) {
  return R"({"type": "FeatureCollection", "features": [)" + features + "]}";
}

// Both arguments are raw JSON. The properties come before the geometry, so the reader meets a
// feature's attributes before it can know which kind of table they belong to.
std::string Feature(const std::string& geometry, const std::string& properties = "{}") {
  return R"({"type": "Feature", "properties": )" + properties + R"(, "geometry": )" + geometry + "}";
}

}  // namespace

TEST(GeoJsonReader, FeaturesGoToTheirKindWithTables) {
  // The order matters: the first point fixes the columns of the point table, and the second brings
  // a property, "code", that has no column there. The multi-line string stands before the line so
  // that a row wrongly kept for it would show up first.
  const std::vector<std::pair<const char*, const char*>> features = {
      {R"({"type": "Point", "coordinates": [139.7, 35.6, 40.0]})",
       R"({"name": "a", "height": 12.50, "flag": true, "name": "again", "obj": {"k": 1}})"},
      {R"({"type": "Point", "coordinates": [139.8, 35.7]})", R"({"name": "b", "code": 7})"},
      {R"({"type": "MultiLineString", "coordinates": [[[139, 35], [140, 36]]]})", R"({"id": "m"})"},
      {R"({"type": "LineString", "coordinates": [[139, 35], [140, 36]]})", R"({"id": "l"})"},
      {R"({"type": "MultiPolygon", "coordinates": [[[[0, 0], [4, 0], [4, 4], [0, 0]], [[1, 1], [2, 1], [2, 2], [1, 1]]],
                                                  [[[5, 5], [6, 5], [6, 6], [5, 5]]]]})",
       R"({"name": "\u6C60"})"},
  };
  std::string joined;
  for (const auto& [geometry, properties] : features) joined += (joined.empty() ? "" : ",") + Feature(geometry, properties);
  const std::string text = Collection(joined);
  GeoJsonContent c;
  ASSERT_EQ(ReadGeoJson(text, c), GeoJsonRead::kFeatureCollection);

  // The third coordinate of the first point, 40.0, appears in neither the point nor its row.
  ASSERT_EQ(c.points.size(), 2u);
  EXPECT_DOUBLE_EQ(c.points[0].x, 139.7);
  EXPECT_DOUBLE_EQ(c.points[0].y, 35.6);
  // The header has one entry more than each row, because UserID heads the columns but gets no
  // value from the reader. Code that pairs header and row by index has to allow for that shift of
  // one.
  EXPECT_EQ(c.pointTable.header, (GeoJsonTexts{"UserID", "name", "height", "flag", "obj"})) << "a repeated name is one column";
  // In the first row "a" and "again" join to "aagain", 12.50 keeps its final zero because the
  // number's text is taken over, and the true value and the object leave empty cells. The second
  // point lacks three of the columns and gets empty cells for them, while its "code" is dropped.
  EXPECT_EQ(c.pointTable.rows, (GeoJsonRows{{"aagain", "12.50", "", ""}, {"b", "", "", ""}}))
      << "the first feature fixes the columns; only texts and numbers are kept; a repeated text appends";

  ASSERT_EQ(c.lines.size(), 1u) << "a multi-line string is not read";
  EXPECT_EQ(c.lines[0].size(), 2u);
  // The row "l" shows that the skipped multi-line string took its row "m" with it, so geometries
  // and rows still match by index.
  EXPECT_EQ(c.lineTable.rows, (GeoJsonRows{{"l"}}));

  // A multipolygon stays one polygon with one row, however many parts it has. The nesting is
  // polygon, part, ring, and within the first part the hole follows the outer boundary.
  ASSERT_EQ(c.polygons.size(), 1u);
  ASSERT_EQ(c.polygons[0].size(), 2u) << "two parts";
  EXPECT_EQ(c.polygons[0][0].size(), 2u) << "outer boundary and hole";
  EXPECT_EQ(c.polygonTable.header, (GeoJsonTexts{"UserID", "name"}));
  EXPECT_EQ(c.polygonTable.rows, (GeoJsonRows{{"池"_sj}}));
}

TEST(GeoJsonReader, UnreadableGeometriesAddNoRow) {
  // One bad position spoils the whole geometry: the line is not shortened to its good point, and
  // the multipolygon does not keep its sound first part. Coordinates given as texts are not
  // converted to numbers.
  const struct {
    const char* name;
    std::string geometry;
  } cases[] = {
      {"point of one number", R"({"type": "Point", "coordinates": [1]})"},
      {"point without coordinates", R"({"type": "Point"})"},
      {"point of texts", R"({"type": "Point", "coordinates": ["1", "2"]})"},
      {"point with a text latitude", R"({"type": "Point", "coordinates": [1, "2"]})"},
      {"line with a short position", R"({"type": "LineString", "coordinates": [[1, 1], [2]]})"},
      {"polygon with a text position", R"({"type": "Polygon", "coordinates": [[[0, 0], ["4", 0], [4, 4], [0, 0]]]})"},
      {"polygon without rings", R"({"type": "Polygon", "coordinates": []})"},
      {"multipolygon with a bad part",
       R"({"type": "MultiPolygon", "coordinates": [[[[0, 0], [4, 0], [4, 4], [0, 0]]], [[[0, 0], [1]]]]})"},
      {"geometry without type", R"({"coordinates": [1, 2]})"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    GeoJsonContent c;
    // The read itself still succeeds, since a bad geometry costs only its own feature. The
    // property "n" gives each feature something to store, so a row left behind without its
    // geometry would be noticed.
    ASSERT_EQ(ReadGeoJson(Collection(Feature(k.geometry, R"({"n": "x"})")), c), GeoJsonRead::kFeatureCollection);
    EXPECT_TRUE(c.points.empty() && c.lines.empty() && c.polygons.empty());
    EXPECT_TRUE(c.pointTable.rows.empty() && c.lineTable.rows.empty() && c.polygonTable.rows.empty());
  }
}

TEST(GeoJsonReader, KindsOfText) {
  const std::string point = Feature(R"({"type": "Point", "coordinates": [1, 2]})");
  // The read result and the point count are separate matters. A collection whose "features" is no
  // array is still a collection, only an empty one, and a later "features" replaces an earlier one
  // together with its point. After a syntax error nothing is kept, not even the complete feature
  // before it. Type names are compared with their case.
  const struct {
    const char* name;
    std::string text;
    GeoJsonRead read;
    std::size_t points;
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF" + Collection(point), GeoJsonRead::kFeatureCollection, 1},
      {"features no array", R"({"type": "FeatureCollection", "features": {"a": )" + point + "}}",
       GeoJsonRead::kFeatureCollection, 0},
      {"features repeated as no array", R"({"type": "FeatureCollection", "features": [)" + point + R"(], "features": 1})",
       GeoJsonRead::kFeatureCollection, 0},
      {"not a feature", Collection(R"({"type": "feature", "geometry": {"type": "Point", "coordinates": [1, 2]}})"),
       GeoJsonRead::kFeatureCollection, 0},
      {"empty text", "", GeoJsonRead::kNotFeatureCollection, 0},
      {"single feature", point, GeoJsonRead::kNotFeatureCollection, 0},
      {"type in other case", R"({"type": "featurecollection", "features": [)" + point + "]}",
       GeoJsonRead::kNotFeatureCollection, 0},
      {"array root", "[" + point + "]", GeoJsonRead::kNotFeatureCollection, 0},
      {"syntax error after a feature", Collection(point + ", {\"type\": "), GeoJsonRead::kSyntaxError, 0},
      {"number outside the grammar", Collection(Feature(R"({"type": "Point", "coordinates": [139.70.5, 35]})")),
       GeoJsonRead::kSyntaxError, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    GeoJsonContent c;
    c.points.push_back(FPOINT{9, 9});  // left from an earlier read
    EXPECT_EQ(ReadGeoJson(k.text, c), k.read);
    // The expected counts leave out the point stored beforehand, so the reader has to clear the
    // content on each outcome, including the failures.
    EXPECT_EQ(c.points.size(), k.points);
    EXPECT_EQ(c.pointTable.rows.size(), k.points);
  }
}
