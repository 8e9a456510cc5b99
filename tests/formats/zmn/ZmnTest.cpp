/*
 * Builds small cadastral map documents from string helpers, feeds them to a ZmnHandler and checks
 * what it collects, then the rows its Build methods make from that. References run by id: curves
 * name points, orientable curves name curves, surfaces name the curves of their rings, and
 * features name a surface, curve or point. The documents therefore write geometry in the spatial
 * section first and the features that use it in the thematic section after it. Expected Japanese
 * texts pass through Sj, while the XML is handed over as written. A ScopedMessageBoxes set up
 * before parsing lets a test read the warning box or show that none came.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "formats/zmn/Zmn.h"
#include "util/windows/ProgressDlg.h"

namespace {

using vntest::Sj;

// The root element of a cadastral map around the given sections, and a whole document of it.
std::string ZmnRoot(const std::string& inner) {
  return "<地図 xmlns=\"urn:test:map\" xmlns:zmn=\"urn:test:zmn\">\n" + inner + "\n</地図>\n";
}

// The XML declaration is added here and not in ZmnRoot, because it may only stand at the very
// start of a document and one test nests the root inside another element.
std::string ZmnDoc(const std::string& inner) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + ZmnRoot(inner);
}

// The arguments follow the zmn elements, not FPOINT: x is the northing and comes back as y.
// ZmnPointXml("P", "50", "-5") is therefore the point x -5, y 50.
std::string ZmnPointXml(const std::string& id, const std::string& x, const std::string& y) {
  return "<zmn:GM_Point id=\"" + id + "\"><zmn:GM_Point.position><zmn:DirectPosition><zmn:X>" + x +
         "</zmn:X><zmn:Y>" + y + "</zmn:Y></zmn:DirectPosition></zmn:GM_Point.position></zmn:GM_Point>\n";
}

std::string ZmnCurveXml(const std::string& id, const std::vector<std::string>& points) {
  std::string s = "<zmn:GM_Curve id=\"" + id + "\"><zmn:GM_Curve.segment><zmn:GM_LineString>";
  for (const std::string& p : points)
    s += "<zmn:GM_Position.indirect><zmn:GM_PointRef.point idref=\"" + p + "\"/></zmn:GM_Position.indirect>";
  return s + "</zmn:GM_LineString></zmn:GM_Curve.segment></zmn:GM_Curve>\n";
}

// An orientable curve over `base`; no orientation element when `sign` is null.
std::string ZmnOrientableXml(const std::string& id, const std::string& base, const char* sign) {
  std::string s = "<zmn:GM_OrientableCurve id=\"" + id + "\"><zmn:GM_OrientablePrimitive.primitive idref=\"" +
                  base + "\"/>";
  if (sign) s += std::string("<zmn:GM_OrientablePrimitive.orientation>") + sign +
                 "</zmn:GM_OrientablePrimitive.orientation>";
  return s + "</zmn:GM_OrientableCurve>\n";
}

std::string ZmnRingXml(const char* side, const std::vector<std::string>& curves) {
  std::string s = std::string("<zmn:GM_SurfaceBoundary.") + side + "><zmn:GM_Ring><zmn:GM_CompositeCurve>";
  for (const std::string& c : curves) s += "<zmn:GM_CompositeCurve.generator idref=\"" + c + "\"/>";
  return s + "</zmn:GM_CompositeCurve></zmn:GM_Ring></zmn:GM_SurfaceBoundary." + side + ">";
}

// Points A (0,0), B (10,0), C (10,10), D (0,10) as x, y; zmn:X is the northing.
std::string ZmnSquarePoints() {
  return ZmnPointXml("A", "0", "0") + ZmnPointXml("B", "0", "10") + ZmnPointXml("C", "10", "10") +
         ZmnPointXml("D", "10", "0");
}

std::string ZmnSquareCurves() {
  return ZmnCurveXml("AB", {"A", "B"}) + ZmnCurveXml("BC", {"B", "C"}) + ZmnCurveXml("CD", {"C", "D"}) +
         ZmnCurveXml("DA", {"D", "A"});
}

// Reports a failed parse with its error text but lets the test go on. Documents meant to fail call
// ParseText or ParseFile directly instead.
bool ZmnParse(ZmnHandler& h, const std::string& xml) {
  std::string error;
  const bool ok = h.ParseText(xml, error);
  EXPECT_TRUE(ok) << error;
  return ok;
}

void ExpectCurve(const ZmnCurve& c, FPOINT start, FPOINT end) {
  EXPECT_EQ(c.start, start) << c.id;
  EXPECT_EQ(c.end, end) << c.id;
}

}  // namespace

TEST(ZmnHandler, DocumentValuesAndCoordinates) {
  struct Case {
    const char* zoneText;
    int zone;
  };
  // A zone comes out when the text starts with 公共座標 and has digits before 系, so two digits work,
  // while a leading 平面, missing digits or an empty text give 0.
  const Case cases[] = {
      {"公共座標9系", 9}, {"公共座標10系", 10}, {"公共座標系", 0}, {"任意座標系", 0}, {"平面公共座標9系", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    ZmnHandler h("m.xml", false);
    ZmnParse(h, ZmnDoc(std::string("<地図名>図A</地図名><市区町村コード>13101</市区町村コード>"
                                   "<市区町村名>千代田区</市区町村名><座標系>") +
                       c.zoneText +
                       "</座標系><空間属性>" + ZmnPointXml("P", " 12345.6", "-789.0") +
                       // A coordinate of another prefix is not the cadastral one.
                       "<zmn:GM_Point id=\"Q\"><zmn:X>5</zmn:X><gml:Y xmlns:gml=\"urn:g\">7</gml:Y></zmn:GM_Point>"
                       "</空間属性>"));
    EXPECT_EQ(h.Zone(), c.zone) << c.zoneText;
    EXPECT_EQ(h.MapName(), Sj("図A"));
    EXPECT_EQ(h.CityCode(), "13101");
    EXPECT_EQ(h.CityName(), Sj("千代田区"));
    ASSERT_EQ(h.Points().size(), 2u);
    EXPECT_EQ(h.Points()[0].id, "P");
    EXPECT_DOUBLE_EQ(h.Points()[0].x, -789.0);
    EXPECT_DOUBLE_EQ(h.Points()[0].y, 12345.6);
    // The gml:Y is passed over because of its prefix, so Q keeps 0 for x while its zmn:X of 5
    // becomes y.
    EXPECT_DOUBLE_EQ(h.Points()[1].x, 0.0);
    EXPECT_DOUBLE_EQ(h.Points()[1].y, 5.0);
    EXPECT_TRUE(boxes.Boxes().empty());
  }
}

TEST(ZmnHandler, BrokenGeometryWarnsOnceWithCount) {
  struct Case {
    const char* what;
    std::string spatial;
    std::vector<std::string> warnings;
    std::size_t curves;
  };
  const std::string points = ZmnSquarePoints();
  // The number in a curve warning is how many references were found: C3 names three points where
  // two are needed. In the last case a ring of two curves counts as no exterior, so surface E ends
  // in makePol 0 although it has a ring.
  const Case cases[] = {
      {"three point references, then a good curve",
       points + ZmnCurveXml("C3", {"A", "B", "C"}) + ZmnCurveXml("AB", {"A", "B"}),
       {"makeArc C3, 3\n"},
       1},
      {"direct positions",
       "<zmn:GM_Curve id=\"P2\"><zmn:GM_Position.direct><zmn:X>1</zmn:X><zmn:Y>2</zmn:Y></zmn:GM_Position.direct>"
       "<zmn:GM_Position.direct><zmn:X>3</zmn:X><zmn:Y>4</zmn:Y></zmn:GM_Position.direct></zmn:GM_Curve>",
       {},
       1},
      {"a missing point drops the curve silently", points + ZmnCurveXml("AZ", {"A", "Z"}), {}, 0},
      {"orientable curves of zero and two primitives",
       points + ZmnCurveXml("AB", {"A", "B"}) +
           "<zmn:GM_OrientableCurve id=\"O0\"></zmn:GM_OrientableCurve>"
           "<zmn:GM_OrientableCurve id=\"O2\"><zmn:GM_OrientablePrimitive.primitive idref=\"AB\"/>"
           "<zmn:GM_OrientablePrimitive.primitive idref=\"AB\"/></zmn:GM_OrientableCurve>",
       {"makeArc2 0\n", "makeArc2 2\n"},
       1},
      {"a second exterior ring, and a surface without one",
       points + ZmnSquareCurves() + "<zmn:GM_Surface id=\"S\">" + ZmnRingXml("exterior", {"AB", "BC", "CD"}) +
           ZmnRingXml("exterior", {"AB", "BC", "CD"}) + "</zmn:GM_Surface><zmn:GM_Surface id=\"E\">" +
           ZmnRingXml("exterior", {"AB", "BC"}) + "</zmn:GM_Surface>",
       {"makeExterior S, 4\n", "makePol 0\n"},
       4},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    ZmnHandler h("m.xml", false);
    ZmnParse(h, ZmnDoc("<空間属性>" + c.spatial + "</空間属性>"));
    EXPECT_EQ(h.Warnings(), c.warnings) << c.what;
    EXPECT_EQ(h.Curves().size(), c.curves) << c.what;
    if (c.warnings.empty()) {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
      continue;
    }
    const std::string text = boxes.OnlyText();
    EXPECT_NE(text.find(" " + std::to_string(c.warnings.size()) + " "), std::string::npos) << text;
    for (const std::string& w : c.warnings) EXPECT_NE(text.find(w), std::string::npos) << c.what;
  }
  // The surface of the doubled ring holds both rings' points.
  ZmnHandler h("m.xml", false);
  vntest::ScopedMessageBoxes boxes;
  // Picks the doubled-ring case by its position, so a case added before it in the table must shift
  // this index.
  ZmnParse(h, ZmnDoc("<空間属性>" + cases[4].spatial + "</空間属性>"));
  ASSERT_EQ(h.Surfaces().size(), 1u);
  // Each ring of AB, BC, CD gives A, B, C, D, and the second ring's four points are added to the
  // first's instead of replacing them.
  EXPECT_EQ(h.Surfaces()[0].exterior.size(), 8u);
}

TEST(ZmnHandler, ManyBrokenCurvesGiveOneBox) {
  std::string spatial;
  // Each curve names a single point, and the wrong count decides before the lookup does: A is not
  // defined here, yet the curves warn instead of being dropped silently.
  for (int i = 0; i < 25; ++i) spatial += ZmnCurveXml("K" + std::to_string(i), {"A"});
  vntest::ScopedMessageBoxes boxes;
  ZmnHandler h("m.xml", false);
  ZmnParse(h, ZmnDoc("<空間属性>" + spatial + "</空間属性>"));
  EXPECT_EQ(h.Warnings().size(), 25u);
  const std::string text = boxes.OnlyText();
  EXPECT_NE(text.find(" 25 "), std::string::npos) << text;
  EXPECT_NE(text.find("makeArc K0, 1\n"), std::string::npos);
}

TEST(ZmnHandler, OrientationOfOrientableCurves) {
  // Each orientable curve's sign is its own: none means the curve's direction, whatever came before.
  vntest::ScopedMessageBoxes boxes;
  ZmnHandler h("m.xml", false);
  // "ofMinus" builds on another orientable curve, so its + keeps the already reversed direction, B
  // to A. "lost" names an unknown curve and is dropped without a warning, which leaves six curves.
  ZmnParse(h, ZmnDoc("<空間属性>" + ZmnSquarePoints() + ZmnCurveXml("AB", {"A", "B"}) +
                     ZmnOrientableXml("minus", "AB", "-") + ZmnOrientableXml("none", "AB", nullptr) +
                     ZmnOrientableXml("plus", "AB", "+") + ZmnOrientableXml("other", "AB", "x") +
                     ZmnOrientableXml("ofMinus", "minus", "+") + ZmnOrientableXml("lost", "ZZ", "+") +
                     "</空間属性>"));
  const FPOINT a{0, 0}, b{10, 0};
  struct Case {
    const char* id;
    FPOINT start, end;
  };
  // Plain and orientable curves share one list in document order. The sign "x" reverses just as
  // "-" does, while "+" or no sign keeps the direction.
  const Case cases[] = {
      {"AB", a, b}, {"minus", b, a}, {"none", a, b}, {"plus", a, b}, {"other", b, a}, {"ofMinus", b, a},
  };
  ASSERT_EQ(h.Curves().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(h.Curves()[i].id, cases[i].id);
    ExpectCurve(h.Curves()[i], cases[i].start, cases[i].end);
  }
  EXPECT_TRUE(h.Warnings().empty());
}

TEST(ZmnHandler, ParcelRingsAndRows) {
  vntest::ScopedMessageBoxes boxes;
  ZmnHandler h("m.xml", false);
  const std::string hole = ZmnPointXml("h1", "2", "2") + ZmnPointXml("h2", "2", "3") + ZmnPointXml("h3", "3", "3") +
                           ZmnCurveXml("H1", {"h1", "h2"}) + ZmnCurveXml("H2", {"h2", "h3"}) +
                           ZmnCurveXml("H3", {"h3", "h1"});
  // The second parcel's surface names an unknown curve and is still kept; the third parcel names
  // the unknown surface S9 and is dropped, so three 筆 elements give two parcels.
  ZmnParse(h, ZmnDoc(
                  "<市区町村コード>13101</市区町村コード><市区町村名>千代田区</市区町村名><空間属性>" +
                  ZmnSquarePoints() + ZmnSquareCurves() + hole + "<zmn:GM_Surface id=\"S1\">" +
                  ZmnRingXml("exterior", {"AB", "BC", "CD", "DA"}) + ZmnRingXml("interior", {"H1", "H2", "H3"}) +
                  // Fewer than three curves make no hole.
                  ZmnRingXml("interior", {"H1", "H2"}) + "</zmn:GM_Surface><zmn:GM_Surface id=\"S2\">" +
                  ZmnRingXml("exterior", {"AB", "missing", "CD", "DA"}) +
                  "</zmn:GM_Surface></空間属性><主題属性>"
                  "<筆><大字コード>001</大字コード><丁目コード>02</丁目コード><小字コード>0</小字コード>"
                  "<予備コード>9</予備コード><大字名>丸の内</大字名><丁目名>一丁目</丁目名><地番>1-2</地番>"
                  "<精度区分>甲二</精度区分><座標値種別>測量成果</座標値種別><形状 idref=\"S1\"/></筆>"
                  "<筆><地番>5</地番><形状 idref=\"S2\"/></筆>"
                  "<筆><地番>lost</地番><形状 idref=\"S9\"/></筆>"
                  "</主題属性>"));
  ASSERT_EQ(h.Parcels().size(), 2u);
  const ZmnParcel& p = h.Parcels()[0];
  // The first curve gives A and B, each later one only its end: C, D, then A again. The ring
  // closes because its last curve ends where the first began.
  const std::vector<FPOINT> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_EQ(p.exterior, square);
  ASSERT_EQ(p.interiors.size(), 1u);
  EXPECT_EQ(p.interiors[0], (std::vector<FPOINT>{{2, 2}, {3, 2}, {3, 3}, {2, 2}}));
  // A missing curve adds nothing; the first curve gives both its ends.
  EXPECT_EQ(h.Parcels()[1].exterior, (std::vector<FPOINT>{{0, 0}, {10, 0}, {0, 10}, {0, 0}}));
  EXPECT_EQ(h.Parcels()[1].texts[ZMN_OAZA_NAME], "");
  EXPECT_EQ(h.CountParcelRings(), 3);

  AtrColumnMap map;
  ZmnRows rows, joined;
  ZmnRow header;
  h.BuildParcels(map, rows, header, joined);
  // Each entry is an index into a row, or -1 where the rows have no such column. Here four entries
  // point at the row's four texts.
  EXPECT_EQ(map.column, (std::array<int, 9>{0, -1, -1, 1, 2, -1, -1, 3, -1}));
  ASSERT_EQ(rows.size(), 2u);
  // The third text joins the codes 13101, 001, 02, 0 and 9 to 131010010209, then a blank and the
  // parcel number. The second does the same with the place names, and the fourth is the second
  // without the number.
  EXPECT_EQ(rows[0], (ZmnRow{"1-2", Sj("千代田区丸の内一丁目 1-2"), "131010010209 1-2", Sj("千代田区丸の内一丁目")}));
  // The header has 14 names but a joined row only 13 texts, because UserID has no value in the
  // row.
  ASSERT_EQ(header.size(), 14u);
  EXPECT_EQ(header[0], "UserID");
  EXPECT_EQ(header[13], Sj("座標値種別"));
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[0], (ZmnRow{"13101", "001", "02", "0", "9", Sj("千代田区"), Sj("丸の内"), Sj("一丁目"), "", "",
                               "1-2", Sj("甲二"), Sj("測量成果")}));
}

TEST(ZmnHandler, PointAndLineFeatures) {
  vntest::ScopedMessageBoxes boxes;
  ZmnHandler h("m.xml", false);
  ZmnParse(h, ZmnDoc(
                  "<空間属性>" + ZmnSquarePoints() + ZmnCurveXml("AB", {"A", "B"}) + ZmnCurveXml("BA", {"B", "A"}) +
                  ZmnCurveXml("BC", {"B", "C"}) +
                  "</空間属性><主題属性>"
                  "<基準点><名称>K1</名称><基準点種別>多角点</基準点種別><埋標区分>金属標</埋標区分>"
                  "<形状 idref=\"nowhere\"/></基準点>"
                  "<基準点><名称>K2</名称><形状 idref=\"C\"/></基準点>"
                  "<基準点><名称>K3</名称><基準点種別>節点</基準点種別><埋標区分>コンクリート杭</埋標区分>"
                  "<形状 idref=\"D\"/></基準点>"
                  "<筆界点><点番名>N1</点番名><境界標種別>石杭</境界標種別><形状 idref=\"B\"/></筆界点>"
                  "<筆界線><線種別>実線</線種別><形状 idref=\"AB\"/></筆界線>"
                  "<筆界線><線種別>逆</線種別><形状 idref=\"BA\"/></筆界線>"
                  "<筆界線><形状 idref=\"BC\"/></筆界線>"
                  "<仮行政界線><線種別>仮</線種別><形状 idref=\"AB\"/></仮行政界線>"
                  "<仮行政界線><形状 idref=\"BA\"/></仮行政界線>"
                  "</主題属性>"));
  // The control point of the missing point leaves no texts behind for the next one; each text of the
  // third lands in its own field.
  ASSERT_EQ(h.ControlPoints().size(), 2u);
  EXPECT_EQ(h.ControlPoints()[0].name, "K2");
  EXPECT_EQ(h.ControlPoints()[0].kind, "");
  EXPECT_EQ(h.ControlPoints()[0].monument, "");
  EXPECT_EQ(h.ControlPoints()[0].x, 10.0);
  EXPECT_EQ(h.ControlPoints()[0].y, 10.0);
  EXPECT_EQ(h.ControlPoints()[1].name, "K3");
  EXPECT_EQ(h.ControlPoints()[1].kind, Sj("節点"));
  EXPECT_EQ(h.ControlPoints()[1].monument, Sj("コンクリート杭"));
  EXPECT_EQ(h.ControlPoints()[1].x, 0.0);
  EXPECT_EQ(h.ControlPoints()[1].y, 10.0);
  // BA runs between the same ends as AB, so the second boundary line counts as already kept and
  // its kind 逆 is lost. AB and BC remain.
  ASSERT_EQ(h.BoundaryLines().size(), 2u);
  EXPECT_EQ(h.BoundaryLines()[0].kind, Sj("実線"));
  EXPECT_EQ(h.BoundaryLines()[1].end, (FPOINT{10, 10}));
  // Admin lines are not merged this way: AB and its reverse BA both stay.
  EXPECT_EQ(h.AdminLines().size(), 2u);

  struct Case {
    const char* what;
    void (ZmnHandler::*build)(AtrColumnMap&, ZmnRows&) const;
    std::array<int, 9> columns;
    ZmnRows rows;
  };
  // Entries 0 and 3 both point at the name column for the two kinds of points, while the lines
  // have no name and fill only entry 7.
  const Case cases[] = {
      // 名称, then 埋標区分 under 内容 and 基準点種別 under 備考.
      {"control points", &ZmnHandler::BuildControlPoints, {0, -1, -1, 0, 1, -1, -1, 2, -1},
       {{"K2", "", ""}, {"K3", Sj("コンクリート杭"), Sj("節点")}}},
      {"boundary points", &ZmnHandler::BuildBoundaryPoints, {0, -1, -1, 0, -1, -1, -1, 1, -1},
       {{"N1", Sj("石杭")}}},
      {"boundary lines", &ZmnHandler::BuildBoundaryLines, {-1, -1, -1, -1, -1, -1, -1, 0, -1},
       {{Sj("実線")}, {""}}},
      {"admin lines", &ZmnHandler::BuildAdminLines, {-1, -1, -1, -1, -1, -1, -1, 0, -1}, {{Sj("仮")}, {""}}},
  };
  for (const Case& c : cases) {
    AtrColumnMap map;
    // Starts filled so that the comparison fails if a Build method adds to the caller's rows
    // instead of replacing them.
    ZmnRows rows{{"stale"}};
    (h.*c.build)(map, rows);
    EXPECT_EQ(map.column, c.columns) << c.what;
    EXPECT_EQ(rows, c.rows) << c.what;
  }
}

TEST(ZmnHandler, SheetsAndExtent) {
  struct Case {
    const char* what;
    std::string dates;
    const char* made;
    const char* kept;
  };
  // A date part that is missing takes its suffix with it, so a lone month gives 4月. The year text
  // is used as written, 平成20 included.
  const Case cases[] = {
      {"year only", "<地図作成年月日><年>平成20</年></地図作成年月日>", "平成20年", ""},
      {"all parts",
       "<地図作成年月日><年>2008</年><月>3</月><日>31</日></地図作成年月日>"
       "<備付地図年月日><月>4</月></備付地図年月日>",
       "2008年3月31日", "4月"},
      {"none", "", "", ""},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    ZmnHandler h("m.xml", false);
    ZmnParse(h, ZmnDoc("<空間属性>" + ZmnPointXml("P", "50", "-5") +
                       "</空間属性><図郭><地図番号>12-3</地図番号><縮尺分母>500</縮尺分母><地図種類>法14条</地図種類>"
                       "<左下座標><zmn:X>0</zmn:X><zmn:Y>1</zmn:Y></左下座標>"
                       "<左上座標><zmn:X>30</zmn:X><zmn:Y>1</zmn:Y></左上座標>"
                       "<右下座標><zmn:X>0</zmn:X><zmn:Y>40</zmn:Y></右下座標>"
                       "<右上座標><zmn:X>30</zmn:X><zmn:Y>40</zmn:Y></右上座標>" +
                       c.dates + "</図郭><図郭><地図番号>2</地図番号></図郭>"));
    ASSERT_EQ(h.Sheets().size(), 2u) << c.what;
    const ZmnSheet& s = h.Sheets()[0];
    EXPECT_EQ(s.texts[ZMN_SHEET_MADE], Sj(c.made)) << c.what;
    EXPECT_EQ(s.texts[ZMN_SHEET_KEPT], Sj(c.kept)) << c.what;
    // The ring runs lower left, upper left, upper right, lower right and back, while the document
    // gives lower right before upper right. Corners must go by element name, not by order.
    EXPECT_EQ(s.ring, (std::vector<FPOINT>{{1, 0}, {1, 30}, {40, 30}, {40, 0}, {1, 0}}));
    // The second sheet starts clear.
    EXPECT_EQ(h.Sheets()[1].texts[ZMN_SHEET_SCALE], "");
    EXPECT_EQ(h.Sheets()[1].texts[ZMN_SHEET_MADE], "");
    EXPECT_EQ(h.Sheets()[1].ring[2], (FPOINT{0, 0}));

    AtrColumnMap map;
    ZmnRows rows, joined;
    ZmnRow header;
    h.BuildSheetTable(map, rows, header, joined);
    EXPECT_EQ(map.column, (std::array<int, 9>{0, 1, -1, 0, -1, -1, -1, 2, -1}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (ZmnRow{"12-3", Sj(c.made), "1:500"}));
    // The leading "1:" is written even when the sheet has no scale.
    EXPECT_EQ(rows[1][2], "1:");
    ASSERT_EQ(header.size(), 8u);
    EXPECT_EQ(header[7], Sj("備付地図年月日"));
    EXPECT_EQ(joined[0], (ZmnRow{"12-3", "500", Sj("法14条"), "", "", Sj(c.made), Sj(c.kept)}));
    // Joins the point at x -5, y 50 with the first sheet's span of x 1 to 40, y 0 to 30. The point
    // sets the left and the top, the sheet the right and the bottom.
    EXPECT_EQ(h.GetExtent(), (MapRect{-5, 0, 40, 50}));
  }
  ZmnHandler empty("m.xml", false);
  // With nothing collected the extent is a zero rectangle, not an inverted one.
  EXPECT_EQ(empty.GetExtent(), (MapRect{0, 0, 0, 0}));
  EXPECT_EQ(empty.CountParcelRings(), 0);
}

TEST(ZmnHandler, GrammarContexts) {
  // Geometry only in the spatial section, features only in the thematic one, nothing outside the root,
  // and a geometry inside another open geometry is not one.
  vntest::ScopedMessageBoxes boxes;
  ZmnHandler h("m.xml", false);
  ZmnParse(h, "<root xmlns:zmn=\"urn:z\"><外><地図名>outer</地図名></外>" +
                  ZmnRoot("<地図名>inner</地図名>" + ZmnPointXml("early", "1", "1") +
                         "<主題属性>" + ZmnPointXml("thematic", "1", "1") + "</主題属性><空間属性>" +
                         "<zmn:GM_Point id=\"outer\"><zmn:X>3</zmn:X><zmn:GM_Point id=\"nested\"/>" +
                         "<zmn:Y>4</zmn:Y></zmn:GM_Point>" + ZmnPointXml("late", "5", "6") +
                         "</空間属性>" +
                         "<主題属性><筆界点><点番名>N</点番名><形状 idref=\"late\"/></筆界点></主題属性>") +
                  "</root>");
  EXPECT_EQ(h.MapName(), "inner");
  ASSERT_EQ(h.Points().size(), 2u);
  EXPECT_EQ(h.Points()[0].id, "outer");
  // The end of the nested point must not close "outer": the zmn:Y of 4 comes after it and still
  // lands in the outer point, as x.
  EXPECT_EQ(h.Points()[0].x, 4.0);
  EXPECT_EQ(h.Points()[0].y, 3.0);
  EXPECT_EQ(h.Points()[1].id, "late");
  ASSERT_EQ(h.BoundaryPoints().size(), 1u);
  EXPECT_EQ(h.BoundaryPoints()[0].x, 6.0);
}

TEST(ZmnHandler, ParseErrorsAndEntities) {
  vntest::TempDir dir;
  const std::string secret = dir.Write("secret.txt", "SECRET");
  struct Case {
    const char* what;
    std::string xml;
    bool ok;
  };
  // In the last case the external subset is not loaded, so e stays undeclared. XML does not make
  // that a fatal error when a subset was left unread, so the parse succeeds.
  const Case cases[] = {
      {"malformed", ZmnDoc("<地図名>x</地図>"), false},
      {"external entity",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE 地図 [<!ENTITY e SYSTEM \"file://" + secret +
           "\">]>\n<地図><地図名>&e;</地図名></地図>",
       false},
      {"external subset",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE 地図 SYSTEM \"file://" + secret + "\">\n<地図><地図名>a&e;b</地図名></地図>",
       true},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("map.xml", c.xml);
    vntest::ScopedMessageBoxes boxes;
    ZmnHandler h(path.c_str(), false);
    // Starts non-empty to show that a successful ParseFile clears it.
    std::string error = "stale";
    EXPECT_EQ(h.ParseFile(path.c_str(), error), c.ok) << c.what;
    EXPECT_EQ(error.empty(), c.ok) << c.what << ": " << error;
    if (!c.ok) {
      EXPECT_NE(error.find(Sj("解析エラー")), std::string::npos) << c.what;
    }
    EXPECT_EQ(h.MapName().find("SECRET"), std::string::npos) << c.what;
    EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
  }
  ZmnHandler h("gone.xml", false);
  std::string error;
  EXPECT_FALSE(h.ParseFile((dir.Path() + "gone.xml").c_str(), error));
  // A file that cannot be opened gives false with an empty error, which sets it apart from a parse
  // error, whose text holds 解析エラー.
  EXPECT_EQ(error, "");
}

TEST(ZmnHandler, WaitWindowClosesWithTheDocument) {
  vntest::ScopedMessageBoxes boxes;
  // Passing true raises the wait window in the constructor, before any parsing; reaching the end
  // of the document takes it down.
  ZmnHandler h("/data/map 1.xml", true);
  EXPECT_TRUE(IsWaitDialogUp());
  ZmnParse(h, ZmnDoc(""));
  EXPECT_FALSE(IsWaitDialogUp());
  {
    // The cut document never reaches its end, so the window stays up until the handler is
    // destroyed at the end of this block. Without that, a failed parse would leave it on screen.
    ZmnHandler cut("cut.xml", true);
    std::string error;
    EXPECT_FALSE(cut.ParseText("<地図><空間属性>", error));
    EXPECT_TRUE(IsWaitDialogUp());
  }
  EXPECT_FALSE(IsWaitDialogUp());
}

TEST(SaxAttribute, WholeLocalNamesLastWins) {
  struct Case {
    const char* element;
    const char* name;
    const char* expected;
  };
  // Two cases swap a prefixed and a plain id to show that the last one wins whatever its prefix,
  // and two show that "i" is not taken for "id". An absent name leaves the value alone, while an
  // empty attribute sets it to empty.
  const Case cases[] = {
      {"<e idref=\"R\"/>", "idref", "R"},
      {"<e i=\"short\" id=\"P1\"/>", "id", "P1"},
      {"<e id=\"P1\" i=\"short\"/>", "id", "P1"},
      {"<e idref=\"R\"/>", "id", "unchanged"},
      {"<e x:id=\"A\" xmlns:x=\"urn:x\" id=\"B\"/>", "id", "B"},
      {"<e id=\"B\" x:id=\"A\" xmlns:x=\"urn:x\"/>", "id", "A"},
      {"<e id=\"\"/>", "id", ""},
      {"<e id=\"点1\"/>", "id", "点1"},
  };
  struct Grab : SAXContentHandlerImpl {
    const char* name = "";
    std::string value = "unchanged";
    int startElement(std::string_view, std::string_view, std::string_view, const SAXAttributes& a) override {
      GetSaxAttribute(a, name, value);
      return 0;
    }
  };
  for (const Case& c : cases) {
    Grab grab;
    grab.name = c.name;
    SAXErrorHandlerImpl errors;
    ASSERT_TRUE(SaxParseText(c.element, grab, errors)) << c.element;
    EXPECT_EQ(grab.value, Sj(c.expected)) << c.element;
  }
}

TEST(ZmnHandler, ManyIdsResolveToTheFirstOfEach) {
  constexpr int kPoints = 700;
  std::string spatial, thematic;
  for (int i = 0; i < kPoints; ++i) spatial += ZmnPointXml("P" + std::to_string(i), std::to_string(i), std::to_string(-i));
  // A repeated id: references keep finding the first point of that id.
  spatial += ZmnPointXml("P3", "99999", "99999");
  for (int i = 0; i < kPoints; ++i) {
    const std::string id = std::to_string(i);
    // Curve i joins point i to point (7i + 1) mod 700, so curve 100 ends at point 1. No curve has
    // equal ends, but a few run back over another: 29 goes to 204 and 204 to 29.
    spatial += ZmnCurveXml("C" + id, {"P" + id, "P" + std::to_string((i * 7 + 1) % kPoints)});
    thematic += "<筆界線><形状 idref=\"C" + id + "\"/></筆界線>";
  }
  // Every line again, the other way round, and again as it was: all already kept.
  for (int i = 0; i < kPoints; ++i) {
    const std::string id = std::to_string(i);
    spatial += ZmnOrientableXml("R" + id, "C" + id, "-");
    thematic += "<筆界線><形状 idref=\"R" + id + "\"/></筆界線><筆界線><形状 idref=\"C" + id + "\"/></筆界線>";
  }
  vntest::ScopedMessageBoxes boxes;
  ZmnHandler h("m.xml", false);
  ZmnParse(h, ZmnDoc("<空間属性>" + spatial + "</空間属性><主題属性>" + thematic + "</主題属性>"));
  ASSERT_EQ(h.Curves().size(), 2u * kPoints);
  // Holds each line with its smaller end first, since a reversed line counts as the same one. The
  // 700 curves give 698 entries, because 29 with 204 and 379 with 554 each occur twice.
  std::set<std::pair<int, int>> distinct;
  for (int i = 0; i < kPoints; ++i) {
    const int j = (i * 7 + 1) % kPoints;
    distinct.insert({std::min(i, j), std::max(i, j)});
    // Point i has zmn:X i and zmn:Y -i, so its x is -i and its y is i. Curves touching P3 must
    // give -3, 3 and not the 99999 of the repeated id.
    const FPOINT start{double(-i), double(i)}, end{double(-j), double(j)};
    ExpectCurve(h.Curves()[static_cast<std::size_t>(i)], start, end);
    ExpectCurve(h.Curves()[static_cast<std::size_t>(kPoints + i)], end, start);
  }
  EXPECT_EQ(h.BoundaryLines().size(), distinct.size());
  // Guards the test data itself: if the lines collapsed into a few, the size check above would
  // prove little.
  EXPECT_GT(distinct.size(), 600u);
}
