// GeoJSON feature collections imported as point, line and polygon user layers with joined tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/GenLayerFactory.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"

namespace {

// A document able to make Gen layers. No dialog hook is needed, as the tests here expect message
// boxes and no prompt.
struct GeoJsonImportDoc {
  DocFixture f;
  GenLayerFactory factory;
  GeoJsonImportDoc() { f.doc.SetUserLayerFactory(&factory); }

  // Looks a layer up by its full path, so the tests do not depend on the order in which the import
  // adds them. The result is null when no layer has that path or the one found is no Gen.
  const Gen* Layer(const std::string& path) {
    for (const PuxData* l : f.doc.UserLayers()) {
      if (l->GetPathName() == path) return dynamic_cast<const Gen*>(l);
    }
    return nullptr;
  }
};

// The features go in as raw text. Several are joined by commas in the caller, and a broken one
// passes through unchanged for the syntax error test.
std::string GeoJsonCollection(const std::string& features) {
  return R"({"type": "FeatureCollection", "features": [)" + features + "]}";
}

// Both arguments are JSON text, not plain strings, so a property value needs its own quotes.
// Without properties the feature gets an empty object.
std::string GeoJsonFeature(const std::string& geometry, const std::string& properties = "{}") {
  return R"({"type": "Feature", "properties": )" + properties + R"(, "geometry": )" + geometry + "}";
}

// The rows of a layer's joined table, each row's values in column order.
std::vector<std::vector<std::string>> GeoJsonRows(const Gen& gen) {
  // The values leave out the UserID, so a row is one shorter than the header of its table.
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : gen.JoinedRows()) rows.push_back(row->values);
  return rows;
}

using GeoJsonTexts = std::vector<std::string>;

}  // namespace

TEST(DocImportGeoJson, CollectionGivesOneLayerPerKindWithTables) {
  vntest::TempDir dir;
  // The first point's properties set the columns: code, which the second point alone has, gets
  // none, and its missing height becomes an empty value. The number keeps its spelling 12.50,
  // while true, null, a list and an object give empty values.
  const std::string text = GeoJsonCollection(
      GeoJsonFeature(R"({"type": "Point", "coordinates": [139.7, 35.6, 40.0]})",
              R"({"name": "a", "height": 12.50, "flag": true, "none": null, "list": [1], "obj": {"k": 1}})") +
      "," + GeoJsonFeature(R"({"type": "Point", "coordinates": [139.8, 35.7]})", R"({"name": "b", "code": 7})") + "," +
      GeoJsonFeature(R"({"type": "MultiLineString", "coordinates": [[[139, 35], [140, 36]]]})", R"({"id": "m"})") + "," +
      GeoJsonFeature(R"({"type": "LineString", "coordinates": [[139, 35], [140, 36]]})", R"({"id": "l"})") + "," +
      GeoJsonFeature(R"({"type": "Polygon", "coordinates": [[[0, 0], [4, 0], [4, 4], [0, 0]],
                                                     [[1, 1], [2, 1], [2, 2], [1, 1]]]})",
              R"({"name": "\u6C60"})"));
  const std::string path = dir.Write("x.geojson", text);
  GeoJsonImportDoc d;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_TRUE(d.f.doc.ImportGeoJson({path}));
  // One message for the whole file, although three layers with tables are made.
  EXPECT_EQ(boxes.OnlyText(), "属性データはCSVデータとして結合しています。"_sj);
  ASSERT_EQ(d.f.doc.UserLayers().size(), 3u);

  const Gen* points = d.Layer(dir.Path() + "x_point.gen");
  ASSERT_NE(points, nullptr);
  // An assertion that stops the test, since the points are read by index right after it.
  ASSERT_EQ(points->GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(points->Points()[1].x, 139.7);
  EXPECT_DOUBLE_EQ(points->Points()[1].y, 35.6);
  // The table takes the name of its layer with _1 added: x_point.gen goes with x_point_1.csv.
  EXPECT_EQ(points->GetJoinedPath(), dir.Path() + "x_point_1.csv") << "beside the GeoJSON file";
  EXPECT_EQ(points->JoinedHeader(), (GeoJsonTexts{"UserID", "name", "height", "flag", "none", "list", "obj"}));
  EXPECT_EQ(GeoJsonRows(*points), (std::vector<GeoJsonTexts>{{"a", "12.50", "", "", "", ""}, {"b", "", "", "", "", ""}}));

  const Gen* lines = d.Layer(dir.Path() + "x_line.gen");
  ASSERT_NE(lines, nullptr);
  // Both line features have the same coordinates, so the count alone cannot tell which one was
  // taken. The id in the row does: l stands for the plain line string.
  EXPECT_EQ(lines->GetLineCount(), 1);
  EXPECT_EQ(lines->JoinedHeader(), (GeoJsonTexts{"UserID", "id"}));
  EXPECT_EQ(GeoJsonRows(*lines), (std::vector<GeoJsonTexts>{{"l"}})) << "the multi-line string adds no row";

  const Gen* polygons = d.Layer(dir.Path() + "x_polygon.gen");
  ASSERT_NE(polygons, nullptr);
  ASSERT_EQ(polygons->GetPolygonCount(), 1);
  // The rings of one feature stay together as one polygon with two rings, not as two polygons.
  EXPECT_EQ(polygons->Polygons()[1].rings.size(), 2u) << "outer boundary and hole";
  EXPECT_EQ(GeoJsonRows(*polygons), (std::vector<GeoJsonTexts>{{"池"_sj}}));
  // Searching from position 0 and expecting 0 checks the beginning, so the remembered folder has
  // to start with the test's folder.
  EXPECT_EQ(d.f.doc.GetDataFolder(DF_GEOJSON).rfind(dir.Path(), 0), 0u);
}

TEST(DocImportGeoJson, FilesThatAreNoCollectionImportNothingSilently) {
  // Usable on its own, so what makes the cases below fail is what stands around the point and not
  // the point itself.
  const std::string point = GeoJsonFeature(R"({"type": "Point", "coordinates": [139.7, 35.6]})");
  const struct {
    const char* name;
    // A file without the expected root is passed over without a message, in contrast to the syntax
    // errors further down. The type is compared with its case, so featurecollection does not
    // count.
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"single feature", point},
      {"type in other case", R"({"type": "featurecollection", "features": [)" + point + "]}"},
      {"array root", "[" + point + "]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder and a new document for each case, so no layer or file is left from the one
    // before.
    vntest::TempDir dir;
    const std::string path = dir.Write("f.geojson", c.text);
    GeoJsonImportDoc d;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(d.f.doc.ImportGeoJson({path}));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(d.f.doc.UserLayers().empty());
  }
}

TEST(DocImportGeoJson, ByteOrderMarkIsSkipped) {
  vntest::TempDir dir;
  // The three bytes are the UTF-8 byte order mark. JSON has no place for them, so they must be
  // gone before the first brace is parsed.
  const std::string path =
      dir.Write("b.geojson", "\xEF\xBB\xBF" + GeoJsonCollection(GeoJsonFeature(R"({"type": "Point", "coordinates": [1, 2]})")));
  GeoJsonImportDoc d;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_TRUE(d.f.doc.ImportGeoJson({path}));
  // Stops here if the layer is missing, because the next line uses the pointer without asking.
  ASSERT_NE(d.Layer(dir.Path() + "b_point.gen"), nullptr);
  EXPECT_EQ(d.Layer(dir.Path() + "b_point.gen")->GetPointCount(), 1);
}

// The helper closes the text with ]}, so the second feature reads {"type": ]} and the parser meets
// a bracket where a value has to stand.
TEST(DocImportGeoJson, SyntaxErrorIsReportedAndImportsNothing) {
  vntest::TempDir dir;
  // The first feature is complete before the error: nothing of it may be imported.
  const std::string text = GeoJsonCollection(GeoJsonFeature(R"({"type": "Point", "coordinates": [1, 2]})") + ", {\"type\": ");
  const std::string path = dir.Write("broken.geojson", text);
  GeoJsonImportDoc d;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(d.f.doc.ImportGeoJson({path}));
  // The path is followed by the plain failure text, and no layer of the complete first feature may
  // remain.
  EXPECT_EQ(boxes.OnlyText(), path + " を開けませんでした。"_sj);
  EXPECT_TRUE(d.f.doc.UserLayers().empty());
}

// Each case pairs an unusable feature with a good one of the same kind, the bad one first. If its
// row stayed in the table, the good geometry would be matched with the wrong attributes, so both
// the number of records and the rows are checked.
TEST(DocImportGeoJson, UnusableGeometriesDropTheirRows) {
  const struct {
    const char* name;
    std::string features;
    // File name alone; the test puts its folder in front.
    const char* layer;
    // Geometries expected in the layer, which must equal the number of rows.
    int records;
    std::vector<GeoJsonTexts> rows;
  } cases[] = {
      {"degenerate line string",
       GeoJsonFeature(R"({"type": "LineString", "coordinates": [[1, 1], [1, 1]]})", R"({"n": "dropped"})") + "," +
           GeoJsonFeature(R"({"type": "LineString", "coordinates": [[1, 1], [2, 2]]})", R"({"n": "kept"})"),
       "g_line.gen", 1, {{"kept"}}},
      {"point of one number",
       GeoJsonFeature(R"({"type": "Point", "coordinates": [1]})", R"({"n": "short"})") + "," +
           GeoJsonFeature(R"({"type": "Point", "coordinates": [3, 4]})", R"({"n": "kept"})"),
       "g_point.gen", 1, {{"kept"}}},
      {"point without coordinates",
       GeoJsonFeature(R"({"type": "Point"})", R"({"n": "none"})") + "," +
           GeoJsonFeature(R"({"type": "Point", "coordinates": [3, 4]})", R"({"n": "kept"})"),
       "g_point.gen", 1, {{"kept"}}},
      {"line with a short position",
       GeoJsonFeature(R"({"type": "LineString", "coordinates": [[1, 1], [2]]})", R"({"n": "short"})") + "," +
           GeoJsonFeature(R"({"type": "LineString", "coordinates": [[1, 1], [2, 2]]})", R"({"n": "kept"})"),
       "g_line.gen", 1, {{"kept"}}},
      {"polygon with a text position",
       GeoJsonFeature(R"({"type": "Polygon", "coordinates": [[[0, 0], ["4", 0], [4, 4], [0, 0]]]})", R"({"n": "bad"})") +
           "," + GeoJsonFeature(R"({"type": "Polygon", "coordinates": [[[0, 0], [4, 0], [4, 4], [0, 0]]]})",
                         R"({"n": "kept"})"),
       "g_polygon.gen", 1, {{"kept"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string path = dir.Write("g.geojson", GeoJsonCollection(c.features));
    GeoJsonImportDoc d;
    vntest::ScopedMessageBoxes boxes;
    // The import still succeeds: a bad geometry costs its own feature and not the file.
    EXPECT_TRUE(d.f.doc.ImportGeoJson({path}));
    const Gen* layer = d.Layer(dir.Path() + c.layer);
    ASSERT_NE(layer, nullptr);
    // One sum serves all three kinds of layer. The comparison is 1 for a line layer and 0
    // otherwise, which keeps the boundary lines of a polygon layer out: the polygon case counts 0
    // + 0 + 1.
    EXPECT_EQ(layer->GetPointCount() + layer->GetLineCount() * (layer->GetGeomType() == GEOM_LINE) +
                  layer->GetPolygonCount(),
              c.records);
    EXPECT_EQ(GeoJsonRows(*layer), c.rows);
  }
}

// A proper collection whose features are all of a kind that is not imported. The root is accepted,
// so here the user gets a message, unlike with a file that is no collection.
TEST(DocImportGeoJson, CollectionWithoutImportableFeatureIsReported) {
  vntest::TempDir dir;
  const std::string path =
      dir.Write("m.geojson", GeoJsonCollection(GeoJsonFeature(R"({"type": "MultiPoint", "coordinates": [[1, 2]]})")));
  GeoJsonImportDoc d;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(d.f.doc.ImportGeoJson({path}));
  EXPECT_EQ(boxes.OnlyText(), path + "\nVeldeNokaで読み込めるデータがありませんでした。"_sj);
}

// The layers sit beside the imported file, so a work file saved elsewhere names them there and a later
// start finds them again.
TEST(DocImportGeoJson, LayersBesideTheFileComeBackFromTheWorkFile) {
  vntest::TempDir dir;
  // The drawing goes into a folder below the one of the work file, so the name written there has
  // to contain a folder part.
  const std::string path = dir.Write("in/x.geojson", GeoJsonCollection(GeoJsonFeature(
                                                         R"({"type": "Point", "coordinates": [139.7, 35.6]})", R"({"n": "a"})")));
  const std::string work = dir.Path() + "w.wrk";
  {
    // The first document ends with this block. The second starts empty and can know the layer just
    // from the files on disk.
    GeoJsonImportDoc d;
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(d.f.doc.ImportGeoJson({path}));
    ASSERT_EQ(d.f.doc.UserLayers().size(), 1u);
    PuxData* layer = d.f.doc.UserLayers().front();
    EXPECT_EQ(layer->GetPathName(), dir.Path() + "in/x_point.gen");
    // The layer is written by itself, because the work file holds its name and the second document
    // reads the points from the .gen file.
    ASSERT_EQ(layer->Write(), FR_SUCCESS);
    ASSERT_EQ(d.f.doc.WriteWorkFile(work), FR_SUCCESS);
  }
  const std::string text = vntest::ReadFileBytes(work);
  // The name is relative to the work file's folder and written with a backslash, though the path
  // in memory has a slash. On failure the whole work file is printed.
  EXPECT_NE(text.find("GenFile=in\\x_point.gen"), std::string::npos) << text;

  GeoJsonImportDoc d;
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(d.f.doc.ReadWorkFile(work), FR_SUCCESS);
  // The relative name has to come back as the full path the layer had before saving.
  const Gen* points = d.Layer(dir.Path() + "in/x_point.gen");
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->GetPointCount(), 1);
}

// Numbers outside the JSON grammar were read in part ("139.70.5" as 139.7, "-+139.7" as 0).
TEST(DocImportGeoJson, MalformedNumbersRefuseTheFile) {
  for (const char* name : {"json-number-1.geojson", "json-number-2.geojson"}) {
    SCOPED_TRACE(name);
    const std::string path = vntest::TestDataPath(std::string("exchange/") + name);
    // A missing or empty file could fail too. This makes sure there is content to refuse.
    ASSERT_FALSE(vntest::ReadFileBytes(path).empty());
    GeoJsonImportDoc d;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(d.f.doc.ImportGeoJson({path}));
    // The same message as for any other syntax error, and no part of the file becomes a layer.
    EXPECT_EQ(boxes.OnlyText(), path + " を開けませんでした。"_sj);
    EXPECT_TRUE(d.f.doc.UserLayers().empty());
  }
}
