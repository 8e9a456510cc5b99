// Reading Digital Map 25000 (SAL) data sets the tests write: where the stem is found, the records of each
// kind with their attributes, flags and names, the map information and the point tables, and the limits
// of the value slots.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "formats/sal/Sal.h"
#include "platform/Sjis.h"
#include "support/SalDataFixture.h"

namespace sd = saldata;

namespace {

// A road record of the text the edge cases name: SB 15, a name, FI 1B and points 3, 4 and 5; an item
// placed after the CV element.
void PutRoad(sd::DataSet& set, const std::string& tail = "") {
  // Two points that no record uses come first, so the road's points are 3 to 5 and a reader that
  // took the first points of the table would give wrong coordinates.
  set.Point(0.01, 0.01);
  set.Point(0.02, 0.01);
  const int a = set.Point(0.03, 0.02);
  const int b = set.Point(0.04, 0.02);
  const int c = set.Point(0.05, 0.03);
  set.Records("DK", sd::Record("DK", "0000001",
                               sd::Item("SB", "15") + sd::Item("NM", "国道1号"_sj) + sd::Item("FI", "1B") +
                                   sd::Element("CV", "CV0000001", {a, b, c}) + tail));
}

}  // namespace

TEST(SalRead, FindsTheStemBesideTheMapInformationOrInItsSubFolderWithoutRegardToCase) {
  struct Case {
    bool subFolder;
    const char* picked;
  } cases[] = {{false, ""}, {true, ""}, {false, "SAL.SLM"}, {true, "Sal.slm"}};
  for (const Case& c : cases) {
    sd::DataSet set;
    PutRoad(set);
    const std::string slm = set.Write(c.subFolder, 10, c.picked);
    Sal layer;
    ASSERT_EQ(layer.LoadLayer(slm.c_str(), SAL_KIND_ROAD), 1) << c.picked << c.subFolder;
    const std::string stem = set.Dir().Path() + (c.subFolder ? "sal/sal" : "sal");
    EXPECT_EQ(layer.GetPathName(), stem);
    EXPECT_EQ(layer.GetName(), "sal（道路）"_sj);
    EXPECT_EQ(layer.LineCount(), 1);
  }
  vntest::TempDir empty;
  const std::string lonely = empty.Write("none.slm", "");
  Sal layer;
  // An empty map information file with nothing beside it gives 10, a different result from the 0
  // of a data set that is found but cannot be read.
  EXPECT_EQ(layer.LoadLayer(lonely.c_str(), SAL_KIND_ROAD), 10);
}

TEST(SalRead, RoadRecordGivesClassWidthPointsAndDecodedValues) {
  sd::DataSet set;
  PutRoad(set, sd::Item("NM", "後の名"_sj));
  Sal layer;
  ASSERT_EQ(layer.LoadLayer(set.Write().c_str(), SAL_KIND_ROAD), 1);
  ASSERT_EQ(layer.LineCount(), 1);
  const SalLine& line = layer.Line(1);
  EXPECT_EQ(line.cls, 15);
  EXPECT_EQ(line.group, SAL_GROUP_ROAD);
  EXPECT_EQ(line.widthClass, 2);
  ASSERT_EQ(line.PointCount(), 3);
  EXPECT_NEAR(line.points[0].x, 139.03, 1e-9);
  EXPECT_NEAR(line.points[2].y, 35.03, 1e-9);
  EXPECT_NEAR(line.box.xmax, 139.05, 1e-9);
  EXPECT_EQ(line.id, "DK0000001");
  // The item after the CV element is not read: the first name stays.
  const std::vector<std::string> values{"CV0000001", "国道1号"_sj, "", "", "15", "", "1B"};
  // The slots keep a fixed order whatever the order in the record: slot 0 is the curve id, though
  // it follows the items in the file, slot 1 the name, slot 4 SB and slot 6 FI. Items the record
  // lacks leave empty strings.
  EXPECT_EQ(line.values, values);
  EXPECT_STREQ(layer.GetAttributeValue(kSalElementLine, "種別"_sj, line.values), "一般道"_sj);
  EXPECT_STREQ(layer.GetAttributeValue(kSalElementLine, "幅員"_sj, line.values), "13.0m以上"_sj);
  EXPECT_STREQ(layer.GetAttributeValue(kSalElementLine, "curve id", line.values), "CV0000001");
  // A known column without a value gives an empty string, while another element number or an
  // unknown column name gives null, which a caller has to test for.
  EXPECT_STREQ(layer.GetAttributeValue(kSalElementLine, "状態"_sj, line.values), "");
  EXPECT_EQ(layer.GetAttributeValue(1, "種別"_sj, line.values), nullptr);
  EXPECT_EQ(layer.GetAttributeValue(kSalElementLine, "無い"_sj, line.values), nullptr);
  EXPECT_EQ(layer.GetLineColour(), 0x808080u);
  EXPECT_EQ(layer.GetGeomType(), 2);
  // The extent is not taken from the road, whose westernmost point is at 139.03.
  EXPECT_NEAR(layer.GetExtent().xmin, 139.0, 1e-9);
  EXPECT_NEAR(layer.GetExtent().ymax, 35.1, 1e-9);
}

TEST(SalRead, RailwayStationGetsItsFlagAndTheStationName) {
  sd::DataSet set;
  const int a = set.Point(0.01, 0.01), b = set.Point(0.02, 0.01);
  // ER and TR carry empty values; their presence alone sets the flags.
  set.Records("TK", sd::Record("TK", "0000007",
                               sd::Item("SB", "43") + sd::Item("ER", "") + sd::Item("TR", "") +
                                   sd::Element("CV", "CV7", {a, b})));
  // The reference drops its characters 3 to 7.
  set.Records("EK", sd::Record("EK", "0000001", sd::Item("NM", "東駅"_sj) + sd::Item("KN", "TKxxxxx0000007")));
  // TKyyyyy0000007 without its characters 3 to 7 is TK0000007, the railway's id, so this name is
  // added after the station's with a comma between. TK00 in the next record is too short to lead
  // to that id, and its text stays out of names.
  set.Records("HA", sd::Record("HA", "0000001", sd::Item("NM", "本線"_sj) + sd::Item("DH", "TKyyyyy0000007")));
  set.Records("TO", sd::Record("TO", "0000001", sd::Item("NM", "無縁"_sj) + sd::Item("DH", "TK00")));
  Sal layer;
  ASSERT_EQ(layer.LoadLayer(set.Write().c_str(), SAL_KIND_RAILWAY), 1);
  ASSERT_EQ(layer.LineCount(), 1);
  const SalLine& line = layer.Line(1);
  EXPECT_EQ(line.flags, SAL_FLAG_ER | SAL_FLAG_TR);
  EXPECT_EQ(line.group, SAL_GROUP_RAILWAY);
  EXPECT_TRUE(line.hasNames);
  EXPECT_EQ(line.names, "東駅,本線"_sj);
  EXPECT_EQ(layer.GetLineColour(), 0xFF8080u);
}

TEST(SalRead, BoundaryAndPlaceNameGroups) {
  sd::DataSet set;
  const int a = set.Point(0.01, 0.01), b = set.Point(0.02, 0.01);
  // Unlike a road's SB, this code is not kept as it stands: SR 27 is stored as class 29.
  set.Records("GK", sd::Record("GK", "1", sd::Item("SR", "27") + sd::Element("CV", "CV1", {a, b})));
  set.Records("GD", sd::Record("GD", "1", sd::Item("SB", "23") + sd::Item("NM", "区"_sj) + sd::Element("PT", "P1", {a})));
  set.Records("CM", sd::Record("CM", "1", sd::Item("SR", "91") + sd::Item("NM", "山"_sj) + sd::Element("PT", "P1", {a})) +
                        sd::Record("CM", "2", sd::Item("SR", "91") + sd::Element("PT", "P2", {b})));
  const std::string slm = set.Write();
  Sal boundaries;
  ASSERT_EQ(boundaries.LoadLayer(slm.c_str(), SAL_KIND_BOUNDARY), 1);
  ASSERT_EQ(boundaries.LineCount(), 1);
  EXPECT_EQ(boundaries.Line(1).cls, 29);
  EXPECT_EQ(boundaries.Line(1).group, SAL_GROUP_BOUNDARY);
  EXPECT_EQ(boundaries.GetLineStyleCode(), 2);
  ASSERT_EQ(boundaries.TextCount(), 1);
  EXPECT_EQ(boundaries.Text(1).group, SAL_GROUP_MUNICIPAL);
  Sal places;
  ASSERT_EQ(places.LoadLayer(slm.c_str(), SAL_KIND_PLACE), 1);
  ASSERT_EQ(places.TextCount(), 2);
  EXPECT_EQ(places.Text(1).group, SAL_GROUP_PLACE);
  EXPECT_EQ(places.Text(1).name, "山"_sj);
  EXPECT_EQ(places.Text(1).pointId, "P1");
  EXPECT_NEAR(places.Text(1).x, 139.01, 1e-9);
  // The place without a name stays in the list, so it still counts as a text, but it gets no
  // group.
  EXPECT_EQ(places.Text(2).group, SAL_GROUP_NONE);
}

TEST(SalRead, MapInformationAndRecordFilesThatFailOrHoldNothing) {
  {
    sd::DataSet set;
    PutRoad(set);
    Sal layer;
    EXPECT_EQ(layer.LoadLayer(set.Write(false, 9).c_str(), SAL_KIND_ROAD), 0);
  }
  {
    sd::DataSet set;
    PutRoad(set);
    Sal layer;
    ASSERT_EQ(layer.LoadLayer(set.Write().c_str(), SAL_KIND_FACILITY), 1);
    EXPECT_EQ(layer.TextCount(), 0);
    EXPECT_EQ(layer.LineCount(), 0);
    EXPECT_EQ(layer.GetName(), "sal（公共施設）"_sj);
  }
  {
    sd::DataSet set;
    PutRoad(set);
    // A record that opens with XX where DK is expected fails the whole load; it is not skipped.
    set.Records("DK", "XX(ID{DK0000002}){SB{15}}\n");
    Sal layer;
    EXPECT_EQ(layer.LoadLayer(set.Write().c_str(), SAL_KIND_ROAD), 0);
  }
}

TEST(SalRead, PointTablesGrowWithTheFileAndUnknownPointsAreLeftOut) {
  sd::DataSet set;
  for (int i = 0; i < 6; ++i) set.Point(0.01 * i, 0.01);
  // Announces 2 although six points are written, so points 5 and 6 are found only if the table
  // grows.
  set.Announce(2, 0);
  // Points are numbered from 1 to 6. The first record keeps 5 and 6 and loses 7, 99 and 0; the
  // other two end up without a point and give no line, hence a LineCount of 1.
  set.Records("DK", sd::Record("DK", "1", sd::Item("SB", "15") + sd::Element("CV", "C1", {5, 6, 7, 99, 0})) +
                        sd::Record("DK", "2", sd::Item("SB", "15") + sd::Element("CV", "C2", {77})) +
                        sd::Record("DK", "3", sd::Item("SB", "15") + sd::Element("CV", "C3", {})));
  // A text has a single point, so an unknown one drops it: point 7 does not exist and only the
  // first facility stays.
  set.Records("KO", sd::Record("KO", "1", sd::Item("SR", "86") + sd::Item("NM", "校"_sj) + sd::Element("PT", "P", {6})) +
                        sd::Record("KO", "2", sd::Item("SR", "86") + sd::Item("NM", "外"_sj) + sd::Element("PT", "P", {7})));
  const std::string slm = set.Write();
  Sal roads;
  ASSERT_EQ(roads.LoadLayer(slm.c_str(), SAL_KIND_ROAD), 1);
  ASSERT_EQ(roads.LineCount(), 1);
  ASSERT_EQ(roads.Line(1).PointCount(), 2);
  EXPECT_NEAR(roads.Line(1).points[1].x, 139.05, 1e-9);
  Sal facilities;
  ASSERT_EQ(facilities.LoadLayer(slm.c_str(), SAL_KIND_FACILITY), 1);
  ASSERT_EQ(facilities.TextCount(), 1);
  EXPECT_EQ(facilities.Text(1).group, SAL_GROUP_FACILITY);
}

TEST(SalRead, LongValuesAreCutAtACharacterBoundary) {
  std::string name;
  for (int i = 0; i < 30; ++i) name += "あ"_sj;  // 60 bytes
  name = "x" + name + name;                        // 121 bytes, a two-byte character across byte 79
  // The name is one byte followed by two-byte characters, so characters start at odd offsets. A
  // limit of 80 would split the character at bytes 79 and 80, so the cut goes back to 1 + 39 * 2 =
  // 79.
  EXPECT_EQ(SalCutAt(name.data(), name.size(), kSalNameBytes).size(), 79u);
  EXPECT_EQ(SalCutAt(name.data(), name.size(), 80).size(), 79u);
  EXPECT_EQ(SalCutAt("abc", 3, 19), "abc");
  sd::DataSet set;
  const int a = set.Point(0.01, 0.01), b = set.Point(0.02, 0.01);
  // Three limits in one record: the name is cut to 79 bytes, KB to 19, and the id, DK with twenty
  // digits, from 22 characters to 15.
  set.Records("DK", sd::Record("DK", "00000000000000000001", sd::Item("NM", name) + sd::Item("KB", std::string(40, '7')) +
                                                       sd::Element("CV", "C", {a, b})));
  Sal layer;
  ASSERT_EQ(layer.LoadLayer(set.Write().c_str(), SAL_KIND_ROAD), 1);
  ASSERT_EQ(layer.LineCount(), 1);
  EXPECT_EQ(layer.Line(1).values[1], name.substr(0, 79));
  EXPECT_EQ(layer.Line(1).values[5], std::string(19, '7'));
  EXPECT_EQ(layer.Line(1).id.size(), 15u);
}

TEST(SalRead, ItemsParseUntilOneDoesNot) {
  // The unknown tag ZZ ends the parsing, so the NM after it is lost even though it is well formed.
  const std::vector<SalItem> items = SalParseItems("SB{15}ZZ{1}NM{x}");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].tag, SAL_TAG_SB);
  // A reference item, an element of another tag skipped with its inner braces, then the end.
  const std::vector<SalItem> more = SalParseItems("KN(IR{DK1})SB{1}GM(ID{G1}{a{b}c})NM{n}");
  // The three are KN, SB and GM; the NM behind the element is not among them, just as a road's
  // items after CV are dropped.
  ASSERT_EQ(more.size(), 3u);
  EXPECT_EQ(more[0].value, "DK1");
  EXPECT_EQ(more[1].tag, SAL_TAG_SB);
  EXPECT_EQ(more[2].value, "G1");
  // A tag before "(" and anything else carries nothing; the items go on after the "(".
  const std::vector<SalItem> open = SalParseItems("SB(NM{x}");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].tag, SAL_TAG_NM);
  // A brace in the trail byte of a two-byte character does not end the value (0x83 0x7B).
  const std::vector<SalItem> sjis = SalParseItems("NM{\x83\x7B}SB{2}");
  ASSERT_EQ(sjis.size(), 2u);
  EXPECT_EQ(sjis[0].value, "\x83\x7B");
  // The characters after the code 1C do not disturb the lookup, and an unknown code gives an empty
  // string, not null.
  EXPECT_STREQ(DecodeSalValue("1Czz"), "有料"_sj);
  EXPECT_STREQ(DecodeSalValue("99"), "");
}
