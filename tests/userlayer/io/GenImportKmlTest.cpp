// KML placemarks as user layers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "layer/KmlExportOptions.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/io/GenImportSources.h"

namespace {

// Longitude comes first, matching the x, y order of the position.
KmlPointPlacemark KmlPointAt(double lon, double lat, const char* name = "") {
  KmlPointPlacemark p;
  p.position = {lon, lat};
  p.name = name;
  return p;
}

KmlPolygonPart KmlPart(std::vector<FPOINT> outer, std::vector<std::vector<FPOINT>> inner = {}) {
  KmlPolygonPart part;
  part.outer = std::move(outer);
  part.inner = std::move(inner);
  return part;
}

std::vector<FPOINT> KmlSq(double x, double y, double s) {
  const auto v = gentest::Square(x, y, s);
  return {v.begin(), v.end()};
}

// The geometry type set on the layer picks which placemarks are read, so one document can fill
// several layers. The suffix keeps their paths apart and is left out when the document holds a
// single kind.
TEST(GenImportKml, TheLayerNameSaysItsKindOnlyWhenTheDocumentHoldsOthers) {
  KmlPlacemarks pointsOnly;
  pointsOnly.points.push_back(KmlPointAt(139.0, 35.0));
  // Copied before the polygon is added, so pointsOnly keeps a single kind.
  KmlPlacemarks mixed = pointsOnly;
  KmlPolygonPlacemark pol;
  pol.parts.push_back(KmlPart(KmlSq(139.0, 35.0, 1.0)));
  mixed.polygons.push_back(pol);
  KmlLinePlacemark line;
  line.vertices = {{139.0, 35.0}, {139.1, 35.1}};
  KmlPlacemarks linesAndPoints = pointsOnly;
  linesAndPoints.lines.push_back(line);

  struct Case {
    const KmlPlacemarks* marks;
    int kind;
    const char* name;
  };
  const Case cases[] = {
      {&pointsOnly, GEOM_POINT, "/data/k/a.gen"},
      {&mixed, GEOM_POINT, "/data/k/a-point.gen"},
      {&mixed, GEOM_POLYGON, "/data/k/a-polygon.gen"},
      {&linesAndPoints, GEOM_LINE, "/data/k/a-line.gen"},
  };
  for (const Case& c : cases) {
    Gen g;
    // This has to come before the import: the mixed document appears twice in the table and
    // differs only by this type.
    g.SetGeomType(c.kind);
    ASSERT_EQ(g.ImportKml("/data/k/a.kml", *c.marks), 1) << c.name;
    EXPECT_EQ(g.GetPathName(), c.name);
    EXPECT_EQ(g.GetRecordCount(), 1) << c.name;
    EXPECT_TRUE(g.IsImported());
  }
}

// A longitude below -30 gets 360 added, so -170 becomes 190 and lies next to places just short of
// 180, while -20 stays. The export takes the 360 off again.
TEST(GenImportKml, LongitudesWestOfMinus30ContinueEastwardsAndGoBackOnExport) {
  KmlPlacemarks marks;
  marks.points.push_back(KmlPointAt(-170.0, 50.0, "west"));
  marks.points.push_back(KmlPointAt(-20.0, 50.0, "atlantic"));
  Gen g;
  g.SetGeomType(GEOM_POINT);
  g.SetCoordSystem(COORD_LATLON);
  g.SetCoordUnit(UNIT_DEGREE);
  ASSERT_EQ(g.ImportKml("/data/k/a.kml", marks), 1);
  EXPECT_DOUBLE_EQ(g.Points()[1].x, 190.0);
  EXPECT_DOUBLE_EQ(g.Points()[2].x, -20.0);
  EXPECT_EQ(g.Points()[1].color, 255u);
  EXPECT_EQ(g.Points()[1].mark, 1);

  vntest::TempDir dir;
  const std::string path = dir.Path() + "out.kml";
  KmlExportOptions options;
  ASSERT_EQ(g.ExportKml(path.c_str(), options), FR_SUCCESS);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("-170"), std::string::npos);
  // The search covers the whole exported text, so no other number written there may contain these
  // digits.
  EXPECT_EQ(text.str().find("190"), std::string::npos);
  // The export converts the values it writes and leaves the layer's own coordinates as they were.
  EXPECT_DOUBLE_EQ(g.Points()[1].x, 190.0);
}

// The first placemark has two parts, the second of them with a hole. The next has an outline of
// two vertices and is dropped whole. The last loses just its two-vertex hole and is kept.
TEST(GenImportKml, PolygonPartsHolesAndRingsTooShortToKeep) {
  KmlPlacemarks marks;
  KmlPolygonPlacemark two;
  two.parts.push_back(KmlPart(KmlSq(139.0, 35.0, 1.0)));
  two.parts.push_back(KmlPart(KmlSq(141.0, 35.0, 1.0), {KmlSq(141.2, 35.2, 0.2)}));
  marks.polygons.push_back(two);
  KmlPolygonPlacemark degenerate;
  degenerate.parts.push_back(KmlPart({{150.0, 35.0}, {150.1, 35.0}}));
  marks.polygons.push_back(degenerate);
  KmlPolygonPlacemark shortHole;
  shortHole.parts.push_back(KmlPart(KmlSq(143.0, 35.0, 1.0), {{{143.2, 35.2}, {143.3, 35.3}}}));
  marks.polygons.push_back(shortHole);

  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  ASSERT_EQ(g.ImportKml("/data/k/a.kml", marks), 1);
  ASSERT_EQ(g.Polygons().Count(), 2);
  EXPECT_EQ(g.LastImportSummary().skipped, 1);
  const GENPOL& a = g.Polygons()[1];
  EXPECT_EQ(a.RingCount(), 3);
  // One ring in the first part, then outline and hole in the second, which makes the three rings
  // above.
  EXPECT_EQ(a.ringsPerPart, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(g.Lines()[a.rings[0]].userId, 1);
  EXPECT_EQ(g.Lines()[a.rings[1]].userId, 1);
  // Outlines carry the number of their polygon, while a hole carries this fixed value.
  EXPECT_EQ(g.Lines()[a.rings[2]].userId, -99999);
  EXPECT_EQ(a.fillColor, 0xC0C0C0u);
  EXPECT_EQ(a.fillPattern, 6);
  EXPECT_EQ(a.borderColor, 0xA0A0A0u);
  EXPECT_DOUBLE_EQ(a.extent.xmin, 139.0);
  EXPECT_DOUBLE_EQ(a.extent.xmax, 142.0);
  const GENPOL& b = g.Polygons()[2];
  // Numbered by the polygons made, not by place in the document, where this is the third.
  EXPECT_EQ(b.userId, 2);
  EXPECT_EQ(b.RingCount(), 1);
  // With a single ring there is nothing to divide, and the list stays empty.
  EXPECT_TRUE(b.ringsPerPart.empty());
  // Four is the least a closed ring can have: three corners and the first one repeated.
  for (int i = 1; i <= g.Lines().Count(); ++i) EXPECT_GE(g.Lines()[i].PointCount(), 4) << i;
  EXPECT_GT(b.label.x, 143.0);
}

TEST(GenImportKml, LinesBelowTwoVerticesAreSkipped) {
  KmlPlacemarks marks;
  KmlLinePlacemark one;
  one.vertices = {{139.0, 35.0}};
  KmlLinePlacemark two;
  two.vertices = {{139.0, 35.0}, {-170.0, 35.1}};
  marks.lines = {one, two};
  Gen g;
  g.SetGeomType(GEOM_LINE);
  ASSERT_EQ(g.ImportKml("/data/k/a.kml", marks), 1);
  ASSERT_EQ(g.Lines().Count(), 1);
  EXPECT_EQ(g.LastImportSummary().skipped, 1);
  // The shift by 360 applies to line vertices as well, so the line goes on from 139 to 190 instead
  // of turning back to -170.
  EXPECT_DOUBLE_EQ(g.Lines()[1].points[1].x, 190.0);
  EXPECT_EQ(g.Lines()[1].color, 0x4080FFu);
  EXPECT_EQ(g.Lines()[1].lineStyle, 3);
}

// Text 5 takes the main picture, text 6 the first link, and text 4 lists the pictures and links
// under their headings. A picture name becomes a full path when the file exists beside the KML
// file; a missing one and a web address stay as written.
TEST(GenImportKml, ImagesAndLinksOfTheDescription) {
  vntest::TempDir dir;
  // The picture must be on disk before the import, since its existence decides whether the folder
  // is put in front.
  dir.Write("photo.jpg", "x");
  const std::string kml = dir.Path() + "a.kml";
  struct Case {
    const char* name;
    std::vector<std::string> images;
    // Index into images, counted from 0, with -1 for no picture.
    int main;
    std::vector<std::string> links;
    std::string image;
    std::string content;
  };
  const Case cases[] = {
      {"an existing picture beside the file", {"small.png", "photo.jpg"}, 1, {"https://x.example/a"},
       dir.Path() + "photo.jpg",
       Sj("画像ファイル\r\nsmall.png\r\nphoto.jpg\r\nリンクファイル\r\nhttps://x.example/a\r\n")},
      {"a missing picture stays as written", {"gone.jpg"}, 0, {}, "gone.jpg", Sj("画像ファイル\r\ngone.jpg\r\n")},
      {"a web picture stays", {"https://x.example/p.jpg"}, 0, {}, "https://x.example/p.jpg",
       Sj("画像ファイル\r\nhttps://x.example/p.jpg\r\n")},
      {"nothing", {}, -1, {}, "", ""},
  };
  for (const Case& c : cases) {
    KmlPlacemarks marks;
    KmlPointPlacemark p = KmlPointAt(139.0, 35.0, "title");
    p.images = c.images;
    p.mainImage = c.main;
    p.links = c.links;
    marks.points.push_back(p);
    Gen g;
    g.SetGeomType(GEOM_POINT);
    ASSERT_EQ(g.ImportKml(kml.c_str(), marks), 1) << c.name;
    const GENATR* attr = g.GetAttribute(1);
    ASSERT_NE(attr, nullptr) << c.name;
    EXPECT_EQ(attr->texts[0], "title") << c.name;
    EXPECT_EQ(attr->texts[5], c.image) << c.name;
    EXPECT_EQ(attr->texts[6], c.links.empty() ? "" : c.links[0]) << c.name;
    EXPECT_EQ(attr->texts[4], c.content) << c.name;
  }
}

}  // namespace
