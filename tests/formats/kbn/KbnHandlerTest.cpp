/*
 * Checks how base-map GML becomes the tables of a KbnData layer, and how KbnHandler collects the
 * text of one feature. The builders turn small feature strings into a document, which ReadKbn
 * writes to a temporary file and reads back together with the message boxes raised on the way.
 * Most tests then look at the layer's tables, where record 1 is the first feature. The handler
 * tests go below that level and call the SAX callbacks or the number parser directly. Positions
 * are written latitude first and expected back as x = longitude, y = latitude.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/kbn/KbnData.h"
#include "formats/kbn/KbnHandler.h"
#include "platform/Sjis.h"

namespace {

// A base-map GML document around the given features.
std::string KbnDoc(const std::string& features) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Dataset "
         "xmlns:gml=\"http://www.opengis.net/gml/3.2\" gml:id=\"Dataset1\">\n"
         "<description>test</description>\n" +
         features + "</Dataset>\n";
}

// The children follow the geometry, so a type or name reaches the reader after the coordinates.
// The gml:id is the same for each feature built here; documents holding several of them are still
// read as separate features.
std::string KbnPointFeature(const std::string& element, const std::string& children, const std::string& pos) {
  return "<" + element + " gml:id=\"P1\"><fid>f</fid><pos><gml:Point gml:id=\"P1-g\"><gml:pos>" + pos +
         "</gml:pos></gml:Point></pos>" + children + "</" + element + ">\n";
}

std::string KbnLineFeature(const std::string& element, const std::string& children, const std::string& posList) {
  return "<" + element + " gml:id=\"L1\"><fid>f</fid><loc><gml:Curve gml:id=\"L1-g\"><gml:segments>"
         "<gml:LineStringSegment><gml:posList>" + posList +
         "</gml:posList></gml:LineStringSegment></gml:segments></gml:Curve></loc>" + children + "</" + element +
         ">\n";
}

// The side, "exterior" or "interior", names both the opening and the closing tag. Rings of one
// polygon are joined as plain text, the exterior first and its holes after it.
std::string KbnRing(const std::string& side, const std::string& posList) {
  return "<gml:" + side + "><gml:Ring><gml:curveMember><gml:Curve><gml:segments><gml:LineStringSegment><gml:posList>" +
         posList + "</gml:posList></gml:LineStringSegment></gml:segments></gml:Curve></gml:curveMember></gml:Ring></gml:" +
         side + ">";
}

std::string KbnPolygonFeature(const std::string& element, const std::string& children, const std::string& rings) {
  return "<" + element + " gml:id=\"A1\"><fid>f</fid><area><gml:Surface gml:id=\"A1-g\"><gml:patches><gml:PolygonPatch>" +
         rings + "</gml:PolygonPatch></gml:patches></gml:Surface></area>" + children + "</" + element + ">\n";
}

// A square ring of side 1 at (lon, lat), latitude first.
std::string KbnSquare(double lat, double lon) {
  // Each pair ends in a space, so the pairs can be joined as they are and the list ends in white
  // space. KbnSquare(35, 139) gives 35 139, 35 140, 36 140, 36 139, 35 139: five positions, the
  // last closing the ring.
  auto pair = [](double a, double b) { return std::to_string(a) + " " + std::to_string(b) + " "; };
  return pair(lat, lon) + pair(lat, lon + 1) + pair(lat + 1, lon + 1) + pair(lat + 1, lon) + pair(lat, lon);
}

struct KbnRead {
  FileResult result = FR_NONE;
  std::vector<vn::MessageBoxRequest> boxes;
};

// The default file name says BldA even when the text holds another class, so tests that keep it
// also show that the class comes from the content. The directory and the box recorder have to
// exist before Read and outlast it; the boxes are copied into the result because the recorder ends
// with this function.
KbnRead ReadKbn(KbnData& layer, const std::string& text, const std::string& file = "FG-GML-5339-45-00-BldA.xml") {
  vntest::TempDir dir;
  const std::string path = dir.Write(file, text);
  vntest::ScopedMessageBoxes boxes;
  KbnRead r;
  r.result = layer.Read(path.c_str());
  r.boxes = boxes.Boxes();
  return r;
}

}  // namespace

// The names are tried in a fixed order, not in the order of the text: a WL line standing before a
// WA polygon still gives the class WA, and the count is 1 because the WL tag is left out. Closing
// tags do not count, since "</WA" does not contain "<WA".
TEST(KbnReader, FirstElementTestPicksTheClass) {
  struct Case {
    const char* name;
    std::string text;
    int expectedClass;
    int expectedCount;
  };
  const std::string wstra = KbnPolygonFeature("WStrA", "", KbnRing("exterior", KbnSquare(35, 139)));
  const std::string sbarea = KbnPolygonFeature("SBArea", "", KbnRing("exterior", KbnSquare(35, 139)));
  const std::string wa = KbnPolygonFeature("WA", "", KbnRing("exterior", KbnSquare(35, 139)));
  const Case cases[] = {
      {"water structure is not water area", KbnDoc(wstra + wstra), KBN_WSTRA, 2},
      {"water area", KbnDoc(wa), KBN_WA, 1},
      {"block area", KbnDoc(sbarea + sbarea + sbarea), KBN_SBAREA, 3},
      {"a later name of the order loses", KbnDoc(KbnLineFeature("WL", "", "1 2 3 4") + wa), KBN_WA, 1},
      {"no feature", KbnDoc(""), 0, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that the expected 0 of a document without features proves that the count was
    // written.
    int count = -1;
    EXPECT_EQ(KbnData::SniffFeatureClassText(c.text, count), c.expectedClass) << c.name;
    EXPECT_EQ(count, c.expectedCount) << c.name;
  }
}

TEST(KbnReader, RefusedFilesAndTheirMessages) {
  const std::string building = KbnPolygonFeature("BldA", "<type>普通建物</type>", KbnRing("exterior", KbnSquare(35, 139)));
  // Blanks go in both before the description and before the feature, so the tag starts far beyond
  // byte 2,047 although the document is otherwise readable.
  std::string late = KbnDoc(std::string(2100, ' ') + building);
  late.replace(late.find("<description>"), 0, std::string(2100, ' '));
  std::string nearEdge = KbnDoc(building);  // "<BldA" ends at byte 2,047 exactly
  // The blanks put the five characters of "<BldA" at offsets 2042 to 2046, which are bytes 2,043
  // to 2,047. The subtraction is unsigned, so the text before the tag must stay shorter than 2,042
  // bytes. The next text moves the tag one byte further, and that alone turns success into a
  // refusal.
  nearEdge.insert(nearEdge.find("<BldA"), 2047 - 5 - nearEdge.find("<BldA"), ' ');
  std::string overEdge = KbnDoc(building);  // its last byte is byte 2,048
  overEdge.insert(overEdge.find("<BldA"), 2048 - 5 - overEdge.find("<BldA"), ' ');
  // Holds a building tag near its start as well, so the metadata root has to win over the class
  // test, and without a box.
  const std::string metadata =
      "<?xml version=\"1.0\"?><MD_Metadata xmlns=\"http://www.isotc211.org/2005/gmd\"><BldA/></MD_Metadata>";
  // Here the blanks keep the metadata element out of the first 2,047 bytes. The file passes the
  // first test as a building and is given up only during parsing, hence FR_NO_DATA instead of
  // FR_NONE.
  const std::string lateMetadata =
      KbnDoc(building + std::string(2100, ' ') + "<MD_Metadata xmlns=\"http://www.isotc211.org/2005/gmd\"/>");
  // The second BldA is never closed, so the document is not well formed. The complete building
  // before it must not stay in the layer.
  const std::string broken = KbnDoc(building + "<BldA>");
  // The tag passes the class test, but the feature has no position and nothing is left after
  // parsing. Its message has one more line break than the one for a file without a tag.
  const std::string empty = KbnDoc("<BldA gml:id=\"x\"><type>普通建物</type></BldA>");
  struct Case {
    const char* name;
    const std::string& text;
    FileResult result;
    const char* message;  // the box's text after the path, "" for none
  };
  const Case cases[] = {
      {"first tag after byte 2,047", late, FR_NONE, "\nVeldeNokaで読み込めるデータがありませんでした。"},
      {"first tag ending at byte 2,047", nearEdge, FR_SUCCESS, ""},
      {"first tag ending at byte 2,048", overEdge, FR_NONE, "\nVeldeNokaで読み込めるデータがありませんでした。"},
      {"metadata file", metadata, FR_NONE, ""},
      {"metadata element met while parsing", lateMetadata, FR_NO_DATA, ""},
      {"parse error", broken, FR_NONE, " を開けませんでした。　"},
      {"no feature with coordinates", empty, FR_NONE, "\n\nVeldeNokaで読み込めるデータがありませんでした。"},
  };
  for (const Case& c : cases) {
    KbnData layer;
    const KbnRead r = ReadKbn(layer, c.text);
    EXPECT_EQ(r.result, c.result) << c.name;
    if (*c.message == '\0') {
      EXPECT_TRUE(r.boxes.empty()) << c.name << (r.boxes.empty() ? "" : r.boxes[0].text);
    } else {
      // Must stop the test here, because the next checks index the first box.
      ASSERT_EQ(r.boxes.size(), 1u) << c.name;
      EXPECT_NE(r.boxes[0].text.find(vntest::Sj(c.message)), std::string::npos) << c.name;
      EXPECT_NE(r.boxes[0].text.find("FG-GML-5339-45-00-BldA.xml"), std::string::npos) << c.name;
    }
    if (c.result != FR_SUCCESS) {
      EXPECT_EQ(layer.GetPolygonCount(), 0) << c.name;
    }
  }
}

TEST(KbnReader, PositionCounts) {
  struct Case {
    const char* name;
    std::string text;
    int points, lines;
    std::vector<FPOINT> first;  // the first feature's positions
  };
  // Numbers are taken in pairs, latitude then longitude. Five numbers give two positions and the
  // fifth is dropped; a single number gives none and the line goes with it. A gml:pos is stricter:
  // three numbers drop the whole point instead of being cut to two. In both dropping cases the
  // following feature becomes record 1.
  const Case cases[] = {
      {"gml:pos of two numbers", KbnDoc(KbnPointFeature("ElevPt", "", "35.5 139.25")), 1, 0, {{139.25, 35.5}}},
      {"gml:pos of three numbers dropped",
       KbnDoc(KbnPointFeature("ElevPt", "", "35.5 139.25 10") + KbnPointFeature("ElevPt", "", "36 140")), 1, 0,
       {{140, 36}}},
      {"posList of 5 numbers", KbnDoc(KbnLineFeature("RdEdg", "", "35 139\n35.1 139.1 35.2")), 0, 1,
       {{139, 35}, {139.1, 35.1}}},
      {"posList of one number dropped",
       KbnDoc(KbnLineFeature("RdEdg", "", "35") + KbnLineFeature("RdEdg", "", "\t1\r\n2 ")), 0, 1, {{2, 1}}},
  };
  for (const Case& c : cases) {
    KbnData layer;
    const KbnRead r = ReadKbn(layer, c.text);
    ASSERT_EQ(r.result, FR_SUCCESS) << c.name;
    EXPECT_EQ(layer.GetPointCount(), c.points) << c.name;
    EXPECT_EQ(layer.GetLineCount(), c.lines) << c.name;
    std::vector<FPOINT> got;
    if (c.points > 0) got.push_back(FPOINT{layer.Points()[1].x, layer.Points()[1].y});
    if (c.lines > 0) got = layer.Lines()[1].points;
    EXPECT_EQ(got, c.first) << c.name;
  }
}

TEST(KbnReader, UnknownTypeTakesTheLastEntry) {
  struct Case {
    const char* name;
    std::string text;
    const char* lastEntry;
  };
  const std::string ring = KbnRing("exterior", KbnSquare(35, 139));
  // The last entry is not "unknown" in each table. For boundaries and administrative areas it is
  // an ordinary kind, so there an unrecognised type cannot be told from a real one afterwards.
  const Case cases[] = {
      {"building", KbnDoc(KbnPolygonFeature("BldA", "<type>城</type>", ring)), "不明"},
      {"boundary", KbnDoc(KbnLineFeature("AdmBdry", "<type>国境</type>", "35 139 36 140")), "市区町村界"},
      {"administrative area", KbnDoc(KbnPolygonFeature("AdmArea", "<type>国</type>", ring)), "北海道総合振興局・振興局"},
      {"administrative point", KbnDoc(KbnPointFeature("AdmPt", "<type>国</type>", "35 139")), "北海道総合振興局・振興局"},
      {"block area", KbnDoc(KbnPolygonFeature("SBArea", "<type>街区</type>", ring)), "不明"},
  };
  for (const Case& c : cases) {
    KbnData layer;
    ASSERT_EQ(ReadKbn(layer, c.text).result, FR_SUCCESS) << c.name;
    const std::vector<std::string>* table = KbnData::GetTypeTable(layer.GetFeatureClass());
    ASSERT_NE(table, nullptr) << c.name;
    EXPECT_EQ(table->back(), vntest::Sj(c.lastEntry)) << c.name;
    int index = -1;
    // Polygons keep the table index in typeClass, points and lines in typeIndex.
    if (layer.GetPolygonCount() > 0) index = layer.Polygons()[1].typeClass;
    else if (layer.GetPointCount() > 0) index = layer.Points()[1].typeIndex;
    else index = layer.Lines()[1].typeIndex;
    EXPECT_EQ(index, static_cast<int>(table->size()) - 1) << c.name;
  }
}

TEST(KbnReader, ContourIndexAndOtherContours) {
  struct Case {
    const char* alti;
    const char* type;
    int elevation, drawClass;
  };
  // The elevation loses its fraction before the class is chosen: 49.999 becomes 49, not 50. The
  // cases fit index contours at multiples of 50, zero and negatives included, which take the
  // type's number as draw class, while the others take that number plus 4. A depression contour is
  // type 1, so it gets 1 at height 0 and 5 at 49.
  const Case cases[] = {
      {"150.0", "一般等高線", 150, 0}, {"160.0", "一般等高線", 160, 4}, {"49.999", "凹地等高線", 49, 5},
      {"0", "凹地等高線", 0, 1},       {"100.0004", "不明", 100, 3},    {"-50", "一般等高線", -50, 0},
  };
  for (const Case& c : cases) {
    KbnData layer;
    const std::string children = std::string("<type>") + c.type + "</type><alti>" + c.alti + "</alti><name>x</name>";
    ASSERT_EQ(ReadKbn(layer, KbnDoc(KbnLineFeature("Cntr", children, "35 139 35.1 139.1"))).result, FR_SUCCESS);
    const KbnArc& a = layer.Lines()[1];
    EXPECT_EQ(a.elevation, c.elevation) << c.alti;
    EXPECT_EQ(a.drawClass, c.drawClass) << c.alti;
    // A contour's name is dropped even when the file gives one.
    EXPECT_TRUE(a.name.empty()) << c.alti;
  }
}

TEST(KbnReader, PointClassesKeepWhatTheyShould) {
  struct Case {
    const char* element;
    std::string children;
    int drawClass;
    const char* name;
    int altitude, admCode;
  };
  // Altitudes are kept in millimetres, rounded with halves away from zero: 12.3456 gives 12346 and
  // -0.0005 gives -1. Control points take their draw class from gcpClass, not from type, and lose
  // their name, as elevation points do. AdmPt and CommPt keep name and code, and CommPt ignores
  // its altitude. SBAPt puts sbaNo in place of the name.
  const Case cases[] = {
      {"GCP", "<name>山</name><type>三角点</type><gcpClass>一等三角点</gcpClass><alti>12.3456</alti>", 1, "", 12346, 0},
      {"GCP", "<gcpClass>公共水準点</gcpClass><alti>-0.0005</alti>", 5, "", -1, 0},
      {"GCP", "<gcpClass>国際基準点</gcpClass>", 8, "", 0, 0},
      {"GCP", "<gcpClass>街区多角点</gcpClass>", 6, "", 0, 0},
      {"ElevPt", "<name>丘</name><type>等高線構成点</type><alti>5</alti>", 1, "", 5000, 0},
      {"AdmPt", "<name>千代田区</name><type>郡市・東京都の区</type><admCode>13101</admCode>", 0, "千代田区", 0, 13101},
      {"CommPt", "<name>丸の内</name><admCode>13101</admCode><alti>3</alti>", 0, "丸の内", 0, 13101},
      {"SBAPt", "<name>x</name><sbaNo>12</sbaNo>", 0, "12", 0, 0},
  };
  for (const Case& c : cases) {
    KbnData layer;
    ASSERT_EQ(ReadKbn(layer, KbnDoc(KbnPointFeature(c.element, c.children, "35 139"))).result, FR_SUCCESS);
    const KbnPoint& p = layer.Points()[1];
    EXPECT_EQ(p.drawClass, c.drawClass) << c.children;
    EXPECT_EQ(p.name, vntest::Sj(c.name)) << c.children;
    EXPECT_EQ(p.altitude, c.altitude) << c.children;
    EXPECT_EQ(p.admCode, c.admCode) << c.children;
  }
}

TEST(KbnReader, PolygonsBecomeRingsAndPartTables) {
  // A closed triangle of four positions. It lies outside the exterior it is joined to below and is
  // kept all the same, so the reader does not test containment.
  const std::string hole = "35.2 139.2 35.2 139.4 35.4 139.4 35.2 139.2";
  const std::string doc = KbnDoc(
      KbnPolygonFeature("WA", "<name>池</name><type>湖池</type><admCode>13101</admCode>",
                        KbnRing("exterior", KbnSquare(35, 139))) +
      // A ring of two positions is dropped, and with it the polygon.
      KbnPolygonFeature("WA", "", KbnRing("exterior", "35 139 35.1 139.1")) +
      KbnPolygonFeature("WA", "<type>海</type>",
                        KbnRing("exterior", KbnSquare(30, 130)) + KbnRing("interior", hole) +
                            KbnRing("interior", "1 2 3 4")));
  KbnData layer;
  const KbnRead r = ReadKbn(layer, doc, "sheet-WA.xml");
  ASSERT_EQ(r.result, FR_SUCCESS);
  EXPECT_EQ(layer.GetName(), "sheet-WA");
  ASSERT_EQ(layer.GetPolygonCount(), 2);
  // One ring for the pond, two for the sea. The two-position rings take no line number, so the
  // sea's lines are 2 and 3.
  ASSERT_EQ(layer.GetLineCount(), 3);
  const KbnPolygon& pond = layer.Polygons()[1];
  EXPECT_EQ(pond.typeClass, 2);
  EXPECT_EQ(pond.name, vntest::Sj("池"));
  EXPECT_EQ(pond.admCode, 13101);
  // A polygon of a single ring has no part table; the table appears only when there are holes, as
  // one part of two rings for the sea.
  EXPECT_EQ(pond.GetPartCount(), 0);
  EXPECT_EQ(pond.arcs, std::vector<int>{1});
  EXPECT_EQ(pond.box, (MapRect{139, 35, 140, 36}));
  const KbnPolygon& sea = layer.Polygons()[2];
  EXPECT_EQ(sea.ringsPerPart, std::vector<int>{2});
  EXPECT_EQ(sea.arcs, (std::vector<int>{2, 3}));
  EXPECT_EQ(layer.Lines()[3].points.size(), 4u);
  EXPECT_EQ(layer.GetMaxLinePoints(), 5);
  EXPECT_EQ(layer.GetExtent(), (MapRect{130, 30, 140, 36}));
}

TEST(KbnReader, ZeroAreaPolygonsWarnOncePerFileWithTheirCount) {
  // All positions lie on one straight line (longitude = latitude + 104), so the ring encloses no
  // area and no centroid can be computed.
  const std::string flat = KbnRing("exterior", "35 139 35.5 139.5 36 140 35 139");
  const std::string doc = KbnDoc(KbnPolygonFeature("BldA", "", flat) + KbnPolygonFeature("BldA", "", flat) +
                                 KbnPolygonFeature("BldA", "", flat));
  KbnData layer;
  const KbnRead r = ReadKbn(layer, doc);
  ASSERT_EQ(r.result, FR_SUCCESS);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, vntest::Sj("ポリゴン(3)のCentroidを生成できませんでした。\n"));
  // Without a centroid the label falls back to the ring's first position. The failure count is
  // back at 0 after the read, so the next file starts its own count.
  EXPECT_EQ(layer.Polygons()[2].label, (FPOINT{139, 35}));
  EXPECT_EQ(layer.GetCentroidFailures(), 0);
}

// The same flat ring raises no warning here, because no centroid is attempted for this class and
// the label stays at its zero default.
TEST(KbnReader, AdministrativeAreasGetNoLabelPoint) {
  const std::string flat = KbnRing("exterior", "35 139 35.5 139.5 36 140 35 139");
  KbnData layer;
  const KbnRead r = ReadKbn(layer, KbnDoc(KbnPolygonFeature("AdmArea", "", flat)));
  ASSERT_EQ(r.result, FR_SUCCESS);
  EXPECT_TRUE(r.boxes.empty());
  EXPECT_EQ(layer.Polygons()[1].label, (FPOINT{0, 0}));
}

// Texts cut into several runs of character data are taken whole.
TEST(KbnHandler, TextInPiecesIsJoined) {
  KbnHandler h("x.xml", 0, false);
  SAXAttributes none;
  h.startElement("", "Dataset", "Dataset", none);
  h.startElement("", "RdEdg", "RdEdg", none);
  h.startElement("", "type", "type", none);
  h.characters("徒歩");
  h.characters("道");
  h.endElement("", "type", "type");
  h.startElement("", "loc", "loc", none);
  h.startElement("", "posList", "gml:posList", none);
  // The four runs join to "35.125 139.5 36 140". Converting each run by itself would split 35.125
  // into 35.1 and 25 and shift all later pairs.
  h.characters("35.1");
  h.characters("25 139");
  h.characters(".5 36");
  h.characters(" 140");
  h.endElement("", "posList", "gml:posList");
  // A second posList continues the list.
  h.startElement("", "posList", "gml:posList", none);
  // Has no leading blank, so the end of the first list must separate the numbers: 140 and 37 may
  // not run together.
  h.characters("37 141");
  h.endElement("", "posList", "gml:posList");
  h.endElement("", "loc", "loc");
  h.endElement("", "RdEdg", "RdEdg");
  // The handler's own list counts from 0, unlike the layer's tables.
  ASSERT_EQ(h.Lines().size(), 1u);
  EXPECT_EQ(h.Lines()[0].type, vntest::Sj("徒歩道"));
  EXPECT_EQ(h.Lines()[0].points, (std::vector<FPOINT>{{139.5, 35.125}, {140, 36}, {141, 37}}));
  EXPECT_EQ(h.FinishedCount(), 1);
}

TEST(KbnHandler, NothingCarriesOverIntoTheNextFeature) {
  // The second point has neither name nor admCode, so a value left from the first would show up in
  // it.
  const std::string doc = KbnDoc(KbnPointFeature("AdmPt", "<name>甲</name><admCode>7</admCode>", "35 139") +
                                 "<AdmPt gml:id=\"x\"><pos><gml:Point><gml:pos>36 140</gml:pos></gml:Point></pos></AdmPt>");
  KbnData layer;
  ASSERT_EQ(ReadKbn(layer, doc).result, FR_SUCCESS);
  ASSERT_EQ(layer.GetPointCount(), 2);
  EXPECT_EQ(layer.Points()[2].name, "");
  EXPECT_EQ(layer.Points()[2].admCode, 0);
}

TEST(KbnHandler, NumbersOfAPositionText) {
  struct Case {
    const char* text;
    std::vector<double> numbers;
  };
  // A word that is no number still yields one, 0 for "x", and trailing letters are ignored, as in
  // "7y". Each word thus keeps its place, and the later numbers stay paired.
  const Case cases[] = {
      {"", {}},
      {" \t\r\n", {}},
      {"35.5 139.25", {35.5, 139.25}},
      {"+1 -2\t3e2\n4", {1, -2, 300, 4}},
      {"x 5 7y", {0, 5, 7}},
  };
  for (const Case& c : cases) {
    // Has to be new for each case, because AppendNumbers adds to what the vector already holds.
    std::vector<double> out;
    KbnHandler::AppendNumbers(c.text, out);
    EXPECT_EQ(out, c.numbers) << c.text;
  }
}

// Counting the tags of a file piece by piece finds what counting it whole finds, hits across piece
// boundaries and the 9-byte resumption included.
TEST(KbnReader, TagCountOfAFileInPieces) {
  struct Case {
    const char* name;
    std::string text;
    const char* tag;
    int count;
  };
  // After a hit the search resumes 9 bytes from its start. With tags at 0, 3, 6 up to 18 the hits
  // are 0, 9 and 18. In the buildings text the tags at 0, 15 and 32 count, while those at 7 and 22
  // are skipped. In "<<<<WA<WA" the match starts at the fourth bracket, so a failed match must let
  // the same character begin a new one.
  const Case cases[] = {
      // The second and fourth start 7 bytes after the one before.
      {"buildings", "<BldA/><BldA/>\n<BldA/><BldAx/>\n <BldA>", "<BldA", 3},
      {"hits closer than 9 bytes", "<WA<WA<WA<WA<WA<WA<WA", "<WA", 3},
      {"none", "<WL/>", "<WA", 0},
      {"overlapping start", "<<<<WA<WA", "<WA", 1},
  };
  vntest::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("f.xml", c.text);
    // Size 1 cuts every tag at each byte, and the largest size takes the whole file in one piece.
    for (std::size_t piece : {1, 2, 3, 4, 5, 7, 9, 64, 1 << 20}) {
      EXPECT_EQ(KbnData::CountStartTags(path.c_str(), c.tag, piece), c.count) << c.name << " " << piece;
    }
    int whole = -1;
    KbnData::SniffFeatureClassText(c.text, whole);
    // SniffFeatureClassText chooses the tag it counts, so the totals are compared only where the
    // text opens with the tag of the case.
    if (c.text.find(c.tag) == 0) {
      EXPECT_EQ(whole, c.count) << c.name;
    }
  }
  // A file that cannot be opened counts as having no tags.
  EXPECT_EQ(KbnData::CountStartTags((dir.Path() + "missing.xml").c_str(), "<WA"), 0);
}
