/*
 * Feeds small KML texts to KmlHandler through the SAX parser and checks the points, lines,
 * polygons and overlays it holds after the parse. Many tests run twice, once with the handler
 * directly on the parser and once behind a splitter that passes text on in single bytes, because a
 * SAX parser is free to deliver one text in several pieces. KmlDoc and Placemark build the frame,
 * ParseKml runs the parse, and Dump turns a handler's collections into one string for comparison.
 * Each parse gets a new handler, so nothing carries over between cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "exchange/KmlHandler.h"
#include "support/SaxByteByByte.h"
#include "util/text/Sax.h"

namespace {

using vntest::Sj;

// Declares the gx prefix along with the default namespace, so that a body with gx:Track is valid
// namespaced XML.
std::string KmlDoc(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">"
         "<Document>" + body + "</Document></kml>";
}

std::string Placemark(const std::string& inner) { return "<Placemark>" + inner + "</Placemark>"; }

// A failed parse is reported here, but ASSERT returns from this helper alone and the calling test
// goes on. Callers therefore assert the number of features before they index into them.
void ParseKml(const std::string& xml, KmlHandler& handler, bool byteByByte) {
  SAXErrorHandlerImpl errors;
  if (byteByByte) {
    SaxByteByByte splitter(handler);
    ASSERT_TRUE(SaxParseText(xml, splitter, errors)) << errors.ErrorText();
  } else {
    ASSERT_TRUE(SaxParseText(xml, handler, errors)) << errors.ErrorText();
  }
}

// Gives EXPECT_EQ a typed vector: a bare braced list is no macro argument, as the preprocessor
// splits it at its commas.
std::vector<FPOINT> Pts(std::initializer_list<FPOINT> p) { return p; }

// Everything a handler collected, for comparing a whole parse with a byte-by-byte one.
std::string Dump(const KmlHandler& h) {
  // Coordinates pass through to_string, which prints six decimals, so finer differences do not
  // show. Features come out grouped by kind, and the order between kinds in the document is not
  // recorded.
  std::string out;
  auto feature = [&out](const KmlFeature& f) {
    out += "[" + f.name + "|" + std::to_string(f.mainPicture);
    for (const std::string& p : f.pictures) out += "|p:" + p;
    for (const std::string& l : f.links) out += "|l:" + l;
    out += "]";
  };
  auto points = [&out](const std::vector<FPOINT>& pts) {
    for (const FPOINT& p : pts) out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    out += ";";
  };
  for (const KmlPointFeature& f : h.Points()) {
    feature(f);
    points({FPOINT{f.x, f.y}});
  }
  for (const KmlLineFeature& f : h.Lines()) {
    feature(f);
    points(f.points);
  }
  for (const KmlPolygonFeature& f : h.Polygons()) {
    feature(f);
    for (const KmlPolygonRings& part : f.parts) {
      points(part.outer);
      for (const auto& hole : part.inner) points(hole);
    }
  }
  for (const KmlOverlay& o : h.Overlays()) {
    out += o.name + "|" + o.href + "|" + std::to_string(o.west) + std::to_string(o.south) + std::to_string(o.east) +
           std::to_string(o.north) + std::to_string(o.rotation);
    for (const FPOINT& c : o.corners) out += std::to_string(c.x) + std::to_string(c.y);
  }
  return out;
}

// The first name has outer blanks, an entity and a line end; its coordinates have white space
// around them and an altitude. L2 mixes tuples with and without altitude.
const std::string kMixedKml = KmlDoc(
    Placemark("<name>  A &amp; B \r\n</name><Point><coordinates>\n\t139.5,35.5,10\n</coordinates></Point>") +
    Placemark("<name>L1</name><LineString><coordinates>139.123456,35.5 140.25,36.75</coordinates></LineString>") +
    Placemark("<name>L2</name><LineString><coordinates>1,2,3 4,5,6 7,8</coordinates></LineString>"));

TEST(KmlHandlerTest, PointAndLinesReadWholeTextsWhateverTheSplit) {
  for (bool byteByByte : {false, true}) {
    SCOPED_TRACE(byteByByte);
    KmlHandler h;
    ParseKml(kMixedKml, h, byteByByte);
    ASSERT_EQ(h.Points().size(), 1u);
    // Blanks and the line end are trimmed from both ends, while the inner blanks stay and the
    // entity becomes one character.
    EXPECT_EQ(h.Points()[0].name, "A & B");
    EXPECT_DOUBLE_EQ(h.Points()[0].x, 139.5);
    EXPECT_DOUBLE_EQ(h.Points()[0].y, 35.5);
    ASSERT_EQ(h.Lines().size(), 2u);
    // In single bytes 139.123456 arrives as ten pieces, so a number can be read only after its
    // whole text has been gathered.
    EXPECT_EQ(h.Lines()[0].points, Pts({{139.123456, 35.5}, {140.25, 36.75}}));
    EXPECT_EQ(h.Lines()[1].points, Pts({{1, 2}, {4, 5}, {7, 8}}));
    EXPECT_TRUE(h.Polygons().empty());
  }
}

TEST(KmlHandlerTest, GeometryOfAPlacemark) {
  const std::string ring = "<LinearRing><coordinates>0,0 4,0 4,4 0,4 0,0</coordinates></LinearRing>";
  const std::string hole1 = "<LinearRing><coordinates>1,1 2,1 2,2 1,1</coordinates></LinearRing>";
  const std::string hole2 = "<LinearRing><coordinates>3,3 3.5,3 3.5,3.5 3,3</coordinates></LinearRing>";
  const std::string polygon = "<Polygon><outerBoundaryIs>" + ring + "</outerBoundaryIs></Polygon>";
  struct Case {
    const char* what;
    std::string body;
    std::size_t points, lines, polygons;
    std::vector<FPOINT> vertices;  // of the one line or point
    std::vector<std::size_t> rings;  // ring counts per part of the one polygon (outer + holes)
  };
  // Between a point and a polygon in one placemark the later one wins. Lines of a MultiGeometry
  // join into one, here 3 + 4 = 7 vertices. Polygons of a MultiGeometry become parts of one
  // feature, but without that wrapper the later polygon replaces the earlier. A geometry with
  // blank coordinates yields no feature.
  const Case cases[] = {
      {"multi-line joins", "<MultiGeometry><LineString><coordinates>1,1 2,2 3,3</coordinates></LineString>"
                           "<LineString><coordinates>4,4 5,5 6,6 7,7</coordinates></LineString></MultiGeometry>",
       0, 1, 0, Pts({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}), {}},
      {"point then polygon", "<MultiGeometry><Point><coordinates>9,9</coordinates></Point>" + polygon +
                                 "</MultiGeometry>",
       0, 0, 1, {}, {1}},
      {"polygon then point", "<MultiGeometry>" + polygon + "<Point><coordinates>9,8</coordinates></Point>"
                                 "</MultiGeometry>",
       1, 0, 0, Pts({{9, 8}}), {}},
      {"two holes", "<Polygon><outerBoundaryIs>" + ring + "</outerBoundaryIs><innerBoundaryIs>" + hole1 +
                        "</innerBoundaryIs><innerBoundaryIs>" + hole2 + "</innerBoundaryIs></Polygon>",
       0, 0, 1, {}, {3}},
      {"multi-polygon parts", "<MultiGeometry>" + polygon + polygon + "</MultiGeometry>", 0, 0, 1, {}, {1, 1}},
      {"single polygon keeps the last", polygon + polygon, 0, 0, 1, {}, {1}},
      {"track", "<gx:Track><when>2020</when><gx:coord>139.5 35.25 10</gx:coord><gx:coord>140 36 0</gx:coord>"
                "</gx:Track>",
       0, 1, 0, Pts({{139.5, 35.25}, {140, 36}}), {}},
      {"coordinates outside geometry", "<coordinates>1,1</coordinates>", 0, 0, 0, {}, {}},
      {"empty geometry", "<LineString><coordinates> </coordinates></LineString>", 0, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    for (bool byteByByte : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (byteByByte ? " byte by byte" : ""));
      KmlHandler h;
      ParseKml(KmlDoc(Placemark(c.body)), h, byteByByte);
      ASSERT_EQ(h.Points().size(), c.points);
      ASSERT_EQ(h.Lines().size(), c.lines);
      ASSERT_EQ(h.Polygons().size(), c.polygons);
      if (c.lines) {
        EXPECT_EQ(h.Lines()[0].points, c.vertices);
      }
      if (c.points) {
        EXPECT_EQ(Pts({{h.Points()[0].x, h.Points()[0].y}}), c.vertices);
      }
      if (c.polygons) {
        std::vector<std::size_t> rings;
        // Counts the outer ring as 1, so a part with two holes gives 3 and two parts without holes
        // give 1, 1.
        for (const KmlPolygonRings& part : h.Polygons()[0].parts) rings.push_back(1 + part.inner.size());
        EXPECT_EQ(rings, c.rings);
      }
    }
  }
}

TEST(KmlHandlerTest, DescriptionPicturesAndLinks) {
  struct Case {
    const char* what;
    const char* html;
    std::vector<std::string> pictures;
    int main;
    std::vector<std::string> links;
  };
  // In the first case the main index is 1, since 300 by 200 is larger than 100 by 50; c.gif does
  // not enter the list at all. Without sizes the pictures tie and the first stays main, and -1
  // stands for no picture. Attributes count only inside their own tag, so z.jpg is a link and the
  // 9 by 9 of the b tag changes nothing.
  const Case cases[] = {
      {"largest picture is main", "<IMG SRC=a.JPG WIDTH=100 HEIGHT=50><img src=\"b.png\" width=\"300\" height=\"200\">"
                                  "<img src='c.gif'>",
       {"a.JPG", "b.png"}, 1, {}},
      {"first of equal wins", "<img src=x.png><img src=y.tif>", {"x.png", "y.tif"}, 0, {}},
      {"negative sizes still name one", "<img src=x.png width=-5 height=2><img src=y.png width=-1 height=1>",
       {"x.png", "y.png"}, 1, {}},
      {"img without src takes nothing from a later tag", "<img alt=x><a href=\"z.jpg\">z</a>", {}, -1, {"z.jpg"}},
      {"size of a later tag is not taken", "<img src=p.png><img src=q.png><b width=9 height=9>", {"p.png", "q.png"},
       0, {}},
      {"links", "<A HREF=\"http://e.example/X\">x</A> <a name=n>n</a> <a href=y.pdf>", {}, -1,
       {"http://e.example/X", "y.pdf"}},
  };
  for (const Case& c : cases) {
    for (bool byteByByte : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (byteByByte ? " byte by byte" : ""));
      std::string escaped;
      // The HTML must travel as XML text, so its markup characters are escaped. Working on one
      // source character at a time keeps the ampersand of a new entity from being escaped again.
      for (const char* p = c.html; *p; ++p) {
        if (*p == '<') escaped += "&lt;";
        else if (*p == '&') escaped += "&amp;";
        else escaped += *p;
      }
      KmlHandler h;
      // The point is needed because the result is read from Points(), which takes a placemark with
      // point geometry.
      ParseKml(KmlDoc(Placemark("<description>" + escaped + "</description><Point><coordinates>1,2</coordinates>"
                                "</Point>")),
               h, byteByByte);
      ASSERT_EQ(h.Points().size(), 1u);
      EXPECT_EQ(h.Points()[0].pictures, c.pictures);
      EXPECT_EQ(h.Points()[0].mainPicture, c.main);
      EXPECT_EQ(h.Points()[0].links, c.links);
    }
  }
}

// A placemark with a second description (repeated by hand-made files) keeps one main picture among all its
// pictures: the largest of the latest description that has any.
TEST(KmlHandlerTest, SecondDescriptionKeepsAMainPicture) {
  // The main index refers to the joined list: b.png from the second description is number 1,
  // behind a.png. A second description without pictures leaves index 0 as it was.
  const struct {
    const char* second;
    std::vector<std::string> pictures;
    int main;
  } cases[] = {
      {"no pictures", {"a.png"}, 0},
      {"&lt;img src=b.png&gt;", {"a.png", "b.png"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    KmlHandler h;
    ParseKml(KmlDoc(Placemark(std::string("<description>&lt;img src=a.png&gt;</description><description>") +
                              c.second + "</description><Point><coordinates>1,2</coordinates></Point>")),
             h, false);
    ASSERT_EQ(h.Points().size(), 1u);
    EXPECT_EQ(h.Points()[0].pictures, c.pictures);
    EXPECT_EQ(h.Points()[0].mainPicture, c.main);
  }
}

TEST(KmlHandlerTest, KanjiNameAndCdataDescription) {
  KmlHandler h;
  // In single bytes each kanji is cut into its three UTF-8 bytes, so the conversion to CP932 has
  // to wait for whole characters. CDATA brings the img tag in without escapes.
  ParseKml(KmlDoc(Placemark("<name>東京 駅</name><description><![CDATA[<img src=\"写真.jpg\">]]></description>"
                            "<Point><coordinates>139.76,35.68</coordinates></Point>")),
           h, true);
  ASSERT_EQ(h.Points().size(), 1u);
  EXPECT_EQ(h.Points()[0].name, Sj("東京 駅"));
  EXPECT_EQ(h.Points()[0].pictures, std::vector<std::string>{Sj("写真.jpg")});
}

TEST(KmlHandlerTest, Kml20SchemaAliasReadsAsPlacemark) {
  // KML 2.0 lets a Schema with parent Placemark introduce a new element name, so Station opens a
  // placemark here. An ordinary Placemark must go on working beside it.
  const std::string xml =
      "<?xml version=\"1.0\"?><kml xmlns=\"http://earth.google.com/kml/2.0\"><Document>"
      "<Schema parent=\"Placemark\" name=\"Station\"><SimpleField name=\"id\" type=\"string\"/></Schema>"
      "<Station><name>S1</name><Point><coordinates>135,34</coordinates></Point></Station>"
      "<Placemark><name>P</name><Point><coordinates>136,35</coordinates></Point></Placemark>"
      "</Document></kml>";
  KmlHandler h;
  ParseKml(xml, h, false);
  ASSERT_EQ(h.Points().size(), 2u);
  EXPECT_EQ(h.Points()[0].name, "S1");
  EXPECT_EQ(h.Points()[1].name, "P");
}

TEST(KmlHandlerTest, NothingOutsideKmlAndNothingLeaksBetweenPlacemarks) {
  KmlHandler h;
  // The first placemark stands outside kml and is ignored, although kml itself need not be the
  // root. The last one has no name or description, so values left over from its neighbour would
  // show up in it.
  ParseKml("<?xml version=\"1.0\"?><root><Placemark><Point><coordinates>1,1</coordinates></Point></Placemark>"
           "<kml><Placemark><name>first</name><description>&lt;img src=a.png&gt;</description>"
           "<Point><coordinates>1,1</coordinates></Point></Placemark>"
           "<Placemark><Point><coordinates>2,2</coordinates></Point></Placemark></kml></root>",
           h, false);
  ASSERT_EQ(h.Points().size(), 2u);
  EXPECT_EQ(h.Points()[0].name, "first");
  EXPECT_TRUE(h.Points()[1].name.empty());
  EXPECT_TRUE(h.Points()[1].pictures.empty());
  EXPECT_EQ(h.Points()[1].mainPicture, -1);
}

TEST(KmlHandlerTest, GroundOverlayCorners) {
  const std::string overlay =
      "<GroundOverlay><name> map </name><Icon><href>\n  images/map.png\n</href></Icon><LatLonBox>"
      "<north>36.0</north><south>34.0</south><east>140.0</east><west>138.0</west><rotation>%R</rotation>"
      "</LatLonBox></GroundOverlay>";
  for (bool byteByByte : {false, true}) {
    SCOPED_TRACE(byteByByte);
    {
      std::string xml = overlay;
      xml.replace(xml.find("%R"), 2, "0");
      KmlHandler h;
      ParseKml(KmlDoc(xml), h, byteByByte);
      ASSERT_EQ(h.Overlays().size(), 1u);
      const KmlOverlay& o = h.Overlays()[0];
      EXPECT_EQ(o.name, "map");
      EXPECT_EQ(o.href, "images/map.png");
      EXPECT_DOUBLE_EQ(o.north, 36.0);
      EXPECT_DOUBLE_EQ(o.south, 34.0);
      EXPECT_DOUBLE_EQ(o.east, 140.0);
      EXPECT_DOUBLE_EQ(o.west, 138.0);
      // Without rotation the corners stay zero, and the four box edges alone describe the place.
      for (const FPOINT& c : o.corners) EXPECT_EQ(c, (FPOINT{0, 0}));
    }
    std::string xml = overlay;
    xml.replace(xml.find("%R"), 2, "90");
    KmlHandler h;
    ParseKml(KmlDoc(xml), h, byteByByte);
    ASSERT_EQ(h.Overlays().size(), 1u);
    const KmlOverlay& o = h.Overlays()[0];
    EXPECT_DOUBLE_EQ(o.rotation, 90.0);
    // A quarter turn counter-clockwise: south-west goes to south-east of the turned box, and so on; the
    // 2-degree width is 2 cos(35°) degrees of latitude, the 2-degree height 2 / cos(35°) of longitude.
    const double k = std::cos(35.0 * 3.14159265358979323846 / 180.0);
    // The centre is 139, 35 and k is about 0.8192, so the x offset is about 1.2208 and the y
    // offset 0.8192. The array follows the unturned corners south-west, north-west, north-east,
    // south-east: the first one turns to the lower right, at about 140.2208, 34.1808.
    const FPOINT expected[4] = {{139.0 + 1.0 / k, 35.0 - k}, {139.0 - 1.0 / k, 35.0 - k},
                                {139.0 - 1.0 / k, 35.0 + k}, {139.0 + 1.0 / k, 35.0 + k}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(o.corners[i].x, expected[i].x, 1e-9) << i;
      EXPECT_NEAR(o.corners[i].y, expected[i].y, 1e-9) << i;
    }
  }
}

TEST(KmlHandlerTest, ByteByByteGivesTheSameResultForEveryFixture) {
  const std::string fixtures[] = {
      kMixedKml,
      KmlDoc(Placemark("<name>x</name><description>&lt;img src=a.png width=3&gt;&lt;a href=b.html&gt;"
                       "</description><Polygon><outerBoundaryIs><LinearRing><coordinates>-170.5,1 -169,1 -169,2 "
                       "-170.5,1</coordinates></LinearRing></outerBoundaryIs></Polygon>")),
  };
  for (const std::string& xml : fixtures) {
    KmlHandler whole, split;
    ParseKml(xml, whole, false);
    ParseKml(xml, split, true);
    EXPECT_EQ(Dump(whole), Dump(split));
    // Two handlers that collected nothing would also compare equal, so the dump must have content.
    EXPECT_FALSE(Dump(whole).empty());
  }
}

TEST(KmlHandlerTest, DeclaredEntitiesAreRefused) {
  const std::string xml =
      "<?xml version=\"1.0\"?><!DOCTYPE kml [<!ENTITY e \"139,35\">]>"
      "<kml><Placemark><Point><coordinates>&e;</coordinates></Point></Placemark></kml>";
  // ParseKml cannot be used because it demands success. The declared entity would put 139,35 into
  // the coordinates; the parse fails instead, with an error text and no point kept.
  KmlHandler h;
  SAXErrorHandlerImpl errors;
  EXPECT_FALSE(SaxParseText(xml, h, errors));
  EXPECT_FALSE(errors.ErrorText().empty());
  EXPECT_TRUE(h.Points().empty());
}

}  // namespace
