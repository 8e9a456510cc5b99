// DXF lines and texts, SIMA parcels and cadastral map groups as user layers, and the linear placing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/GenVertexArena.h"
#include "userlayer/io/GenImportSources.h"
#include "userlayer/table/JoinedCsv.h"

using vntest::Sj;

namespace {

// Record numbers start at 1. Keeping the ids in record order lets a test compare a whole layer at
// once, gaps included.
std::vector<int> CadUserIds(const Gen& g) {
  std::vector<int> ids;
  for (int i = 1; i <= g.GetRecordCount(); ++i) ids.push_back(g.GetUserId(i));
  return ids;
}

// The layer a reader has filled: only its path and coordinate state matter here.
std::unique_ptr<Gen> CadReadLayer(const char* path) {
  auto g = gentest::NewDegreeLayer(GEOM_LINE, path);
  g->SetPlaneZone(9);
  g->SetSourceUnit(UNIT_MILLIMETRE);
  g->SetExtent(MapRect{139.0, 35.0, 140.0, 36.0});
  return g;
}

// The colour is computed from the index, 256 giving 4096, so a test can tell that a line took the
// colour of its own entity.
DxfSourceLine DxfLine(const char* layer, int aci, double elevation, std::vector<FPOINT> pts) {
  DxfSourceLine e;
  e.layer = layer;
  e.aci = aci;
  e.colour = static_cast<COLORREF>(aci * 16);
  e.elevation = elevation;
  e.vertices = std::move(pts);
  return e;
}

// Ids follow the position in the input, and a skipped entity still uses one up: A, B and D get 1,
// 2 and 4, while C with no vertex and E with one are dropped. The joined rows are keyed by the
// same ids.
TEST(GenImportDxf, EntitiesWithoutTwoVerticesLeaveGapsInTheNumbersAndTheRows) {
  auto drawing = CadReadLayer("/d/plan.dxf");
  const std::vector<DxfSourceLine> lines = {
      DxfLine("A", 1, 0.0, {{139.0, 35.0}, {139.1, 35.1}, {139.2, 35.0}}),
      DxfLine("B", 2, 12.34, {{139.3, 35.3}, {139.4, 35.4}}),
      DxfLine("C", 3, 0.0, {}),
      DxfLine("D", 256, -1.25, {{139.5, 35.5}, {139.6, 35.6}}),
      DxfLine("E", 4, 0.0, {{139.7, 35.7}}),
  };
  Gen g;
  // The count belongs to the class, not to one layer, so only the difference across the import
  // says anything: one array for each line kept.
  const std::size_t arraysBefore = GenVertexArena::LiveArrays();
  ASSERT_EQ(g.ImportDxfLines(*drawing, lines), 1);
  EXPECT_EQ(g.GetGeomType(), GEOM_LINE);
  EXPECT_EQ(CadUserIds(g), (std::vector<int>{1, 2, 4}));
  // The vertices, each line's from one area of the layer.
  EXPECT_EQ(GenVertexArena::LiveArrays() - arraysBefore, 3u);
  for (const auto& [line, entity] : std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 3}}) {
    EXPECT_TRUE(g.Lines()[line].points == lines[static_cast<std::size_t>(entity)].vertices) << line;
  }
  EXPECT_EQ(g.Lines()[1].extent, (MapRect{139.0, 35.0, 139.2, 35.1}));
  EXPECT_EQ(g.LastImportSummary().skipped, 2);
  // Three records give four entries, as slot 0 precedes record 1.
  EXPECT_EQ(g.Attributes().size(), 4u);
  EXPECT_EQ(g.JoinedHeader(), (std::vector<std::string>{"UserID", "Layer", "Color", "Elevation"}));
  ASSERT_EQ(g.JoinedRows().size(), 3u);
  // Elevations are written with one decimal. 12.34 becomes 12.3; -1.25, which a double holds
  // exactly, lies halfway and goes to the even digit, -1.2, not to -1.3.
  const std::vector<std::pair<int, std::vector<std::string>>> rows = {
      {1, {"A", "1", "0.0"}}, {2, {"B", "2", "12.3"}}, {4, {"D", "256", "-1.2"}}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(g.JoinedRows()[r]->key, rows[r].first) << r;
    EXPECT_EQ(g.JoinedRows()[r]->values, rows[r].second) << r;
  }
  EXPECT_NE(g.FindJoinedRowById(4), nullptr);
  EXPECT_EQ(g.Lines()[3].color, static_cast<COLORREF>(256 * 16));
  EXPECT_EQ(g.Lines()[3].lineStyle, 0);
  // The suffix keeps the line layer apart from the text layer of the same drawing, which ends in
  // _t, so neither takes the other's path.
  EXPECT_EQ(g.GetPathName(), "/d/plan_l.gen");
  EXPECT_EQ(g.GetJoinedPath(), "/d/plan_l.csv");
  EXPECT_EQ(g.GetPlaneZone(), 9);
  EXPECT_EQ(g.GetSourceUnit(), UNIT_MILLIMETRE);
  EXPECT_EQ(g.GetDatum(), DATUM_JGD2011);
  EXPECT_TRUE(g.IsImported());

  Gen none;
  EXPECT_EQ(none.ImportDxfLines(*drawing, {}), 0);
  Gen onlyEmpty;
  EXPECT_EQ(onlyEmpty.ImportDxfLines(*drawing, {DxfLine("C", 3, 0.0, {})}), 0);
}

// The angle is stored in tenths of a degree with the fraction cut off, so 30.25 gives 302 and
// -30.25 gives -302. The size is the height times 100, rounded: 0.125 gives 12.5 and then 13.
// Vertical text gets a face name with a leading @ and its own pair of alignments.
TEST(GenImportDxf, TextsBecomeAnnotationsWithTheirAngleSizeAndPlacing) {
  auto drawing = CadReadLayer("/d/plan.dxf");
  struct Case {
    double rotation;
    double height;
    bool vertical;
    int angle;
    int size;
    const char* face;
    int hAlign;
    int vAlign;
  };
  // Whole turns are removed with the sign kept: 400.5 leaves 40.5, hence 405, and -1e12 leaves
  // -280, hence -2800. A height of 1e12 would give 1e14, beyond a 32-bit int, so it stops at
  // 2147483647. Infinity and not-a-number become 0, as converting them to int is undefined in C++.
  const Case cases[] = {
      {30.25, 2.5, false, 302, 250, "ＭＳ ゴシック", 0, 2},
      {-30.25, 0.125, false, -302, 13, "ＭＳ ゴシック", 0, 2},
      {90.0, 1.0, true, 900, 100, "@ＭＳ ゴシック", 1, 0},
      // Turns beyond one and heights beyond the field: the same direction, the largest height.
      {400.5, 1e12, false, 405, 2147483647, "ＭＳ ゴシック", 0, 2},
      {-1e12, 1.0, false, -2800, 100, "ＭＳ ゴシック", 0, 2},
      // Values a damaged file can hold that are no numbers at all.
      {HUGE_VAL, std::nan(""), false, 0, 0, "ＭＳ ゴシック", 0, 2},
  };
  std::vector<DxfSourceText> texts;
  for (const Case& c : cases) {
    DxfSourceText t;
    t.aci = 1;
    t.colour = 0x0000FF;
    t.vertical = c.vertical;
    t.height = c.height;
    t.rotation = c.rotation;
    t.position = {139.5, 35.5};
    // The size is read before the push, so the texts are t0, t1 and so on, and record i must hold
    // the number i - 1.
    t.text = "t" + std::to_string(texts.size());
    texts.push_back(t);
  }
  Gen g;
  ASSERT_EQ(g.ImportDxfTexts(*drawing, texts), 1);
  EXPECT_EQ(g.GetGeomType(), GEOM_TEXT);
  ASSERT_EQ(g.Texts().Count(), static_cast<int>(std::size(cases)));
  for (int i = 1; i <= static_cast<int>(std::size(cases)); ++i) {
    const Case& c = cases[i - 1];
    const GENTXT& t = g.Texts()[i];
    EXPECT_EQ(t.angle, c.angle) << i;
    EXPECT_EQ(t.realHeight, c.size) << i;
    EXPECT_STREQ(t.faceName, Sj(c.face).c_str()) << i;
    EXPECT_EQ(t.hAlign, c.hAlign) << i;
    EXPECT_EQ(t.vAlign, c.vAlign) << i;
    EXPECT_EQ(t.textColor, 0x0000FFu) << i;
    EXPECT_EQ(t.backColor, 0xFFFFFFu) << i;
    EXPECT_EQ(t.backMode, 1) << i;
    EXPECT_EQ(t.fontHeight, -13) << i;
    EXPECT_EQ(g.GetAttribute(i)->texts[0], "t" + std::to_string(i - 1)) << i;
  }
  EXPECT_EQ(g.GetPathName(), "/d/plan_t.gen");
  Gen none;
  EXPECT_EQ(none.ImportDxfTexts(*drawing, {}), 0);
}

TEST(GenImportSima, ParcelsTakeTheirNumbersNamesAndTraverseKind) {
  auto survey = CadReadLayer("/s/lot.sim");
  SimaSource sima;
  const auto sq = gentest::Square(139.0, 35.0, 0.01);
  sima.lines.push_back({101, {sq.begin(), sq.end()}});
  // Out and back to the start: three vertices but two distinct points and no area. The parcel
  // standing on this line is the one counted as skipped.
  sima.lines.push_back({102, {{139.1, 35.1}, {139.2, 35.2}, {139.1, 35.1}}});
  const auto sq2 = gentest::Square(139.3, 35.3, 0.01);
  sima.lines.push_back({103, {sq2.begin(), sq2.end()}});
  // The last value picks the line by its position, counted from 1, not by its number 101 to 103.
  // The value before it gives the traverse kind: 1 is read back as 閉合型 and 0 as 開放型.
  sima.parcels.push_back({7, Sj("一番"), 1, 1});
  sima.parcels.push_back({8, Sj("二番"), 1, 2});
  sima.parcels.push_back({9, Sj("三番"), 0, 3});
  SimaPolygonStyle style;
  style.fillColour = 0x112233;

  Gen g;
  ASSERT_EQ(g.ImportSima(*survey, sima, style), 1);
  EXPECT_EQ(CadUserIds(g), (std::vector<int>{7, 9}));
  EXPECT_EQ(g.LastImportSummary().skipped, 1);
  EXPECT_EQ(g.Lines().Count(), 2);
  // The line of the skipped parcel is not added, so the line numbered 103 moves up to place 2.
  EXPECT_EQ(g.Lines()[2].userId, 103);
  EXPECT_EQ(g.GetAttribute(1)->texts[0], Sj("一番"));
  EXPECT_EQ(g.GetAttribute(1)->texts[7], Sj("閉合型"));
  EXPECT_EQ(g.GetAttribute(2)->texts[0], Sj("三番"));
  EXPECT_EQ(g.GetAttribute(2)->texts[7], Sj("開放型"));
  EXPECT_EQ(g.Polygons()[1].fillColor, 0x112233u);
  EXPECT_EQ(g.Polygons()[2].fillPattern, 6);
  EXPECT_GT(g.Polygons()[2].label.x, 139.3);
  EXPECT_EQ(g.GetPathName(), "/s/lot.gen");
}

// ---- Cadastral map XML -----------------------------------------------------------------------------------

std::array<int, 13> CadTitleMap() {
  std::array<int, 13> map{};
  // Column 0 is a valid column, so an unassigned entry needs -1. Entry 0 takes the first cell of a
  // row, which arrives in texts[0].
  map.fill(-1);
  map[0] = 0;
  return map;
}

CadastralImportOptions CadOptions(int group, const char* name = "/x/layer.gen") {
  CadastralImportOptions o;
  o.group = group;
  o.layerName = name;
  return o;
}

TEST(GenImportCadastral, ParcelsAreClosedOnceAndKeepTheirRows) {
  CadastralSource source;
  // Plane metres placed by the linear mapping: 1e-5 degree per metre from (139, 35).
  CadastralParcel closed;
  // This ring already repeats its first vertex and must stay at five, while the hole and the open
  // parcel below have four and gain one.
  closed.outer = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};
  closed.inner = {{{20, 20}, {20, 40}, {40, 40}, {40, 20}}};
  CadastralParcel tooShort;
  tooShort.outer = {{200, 0}, {200, 50}};
  CadastralParcel open;
  open.outer = {{300, 0}, {300, 100}, {400, 100}, {400, 0}};
  source.parcels = {closed, tooShort, open};
  CadastralImportOptions options = CadOptions(CADASTRAL_PARCELS, "/x/parcels.gen");
  options.a = 1e-5;
  options.b = 1e-5;
  options.c = 139.0;
  options.d = 35.0;

  Gen g;
  // One row per source parcel, in the same order. The skipped second parcel takes p2 with it, so
  // polygon 2 carries p3.
  ASSERT_EQ(g.ImportCadastralXml(options, source, CadTitleMap(), {{"p1"}, {"p2"}, {"p3"}}), 1);
  ASSERT_EQ(g.Polygons().Count(), 2);
  EXPECT_EQ(g.LastImportSummary().skipped, 1);
  const GENPOL& a = g.Polygons()[1];
  ASSERT_EQ(a.RingCount(), 2);
  EXPECT_EQ(a.ringsPerPart, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(g.Lines()[a.rings[0]].PointCount(), 5);
  EXPECT_EQ(g.Lines()[a.rings[1]].PointCount(), 5);
  const GENPOL& b = g.Polygons()[2];
  EXPECT_EQ(g.Lines()[b.rings[0]].PointCount(), 5);
  EXPECT_EQ(g.GetAttribute(1)->texts[0], "p1");
  EXPECT_EQ(g.GetAttribute(2)->texts[0], "p3");
  EXPECT_EQ(a.fillColor, 0xC0C0C0u);
  EXPECT_EQ(a.fillPattern, 7);
  EXPECT_EQ(a.borderColor, 255u);
  // Geographic after the mapping, label points and extents included.
  EXPECT_EQ(g.GetCoordSystem(), COORD_LATLON);
  EXPECT_EQ(g.GetCoordUnit(), UNIT_DEGREE);
  EXPECT_EQ(g.GetDatum(), DATUM_JGD2011);
  // x is 300 * 1e-5 + 139 = 139.003 and y is 100 * 1e-5 + 35 = 35.001.
  EXPECT_NEAR(b.extent.xmin, 139.003, 1e-12);
  EXPECT_NEAR(b.extent.ymax, 35.001, 1e-12);
  EXPECT_GT(b.label.x, 139.003);
  EXPECT_LT(b.label.x, 139.004);
  EXPECT_EQ(g.GetPathName(), "/x/parcels.gen");
  EXPECT_TRUE(g.IsImported());
}

// No linear factors are given here, so the coordinates go through the plane zone of the source,
// and (0, 0) must land on the origin of that zone.
TEST(GenImportCadastral, PointsLinesAndFramesByGroup) {
  CadastralSource source;
  source.planeZone = 9;
  source.controlPoints = {{0, 0}};
  source.boundaryPoints = {{10, 10}, {20, 20}};
  // The second name has no style of its own. It shows the fallback, grey with style 1, which is
  // checked after the loop.
  source.boundaryLines = {{{0, 0}, {10, 0}, Sj("大字界線")}, {{0, 0}, {0, 10}, Sj("その他")}};
  source.provisionalLines = {{{0, 0}, {10, 0}, Sj("仮小字界線")}};
  source.sheetFrames = {{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}};
  struct Case {
    int group;
    int kind;
    int count;
    COLORREF colour;
    int style;
  };
  const Case cases[] = {
      {CADASTRAL_CONTROL_POINTS, GEOM_POINT, 1, 0xFF0000, 19},
      {CADASTRAL_BOUNDARY_POINTS, GEOM_POINT, 2, 255, 20},
      {CADASTRAL_BOUNDARY_LINES, GEOM_LINE, 2, 33023, 3},
      {CADASTRAL_PROVISIONAL_LINES, GEOM_LINE, 1, 0xFF0000, 2},
      {CADASTRAL_SHEET_FRAMES, GEOM_POLYGON, 1, 0xA0C000, 1},
  };
  for (const Case& c : cases) {
    Gen g;
    ASSERT_EQ(g.ImportCadastralXml(CadOptions(c.group), source, CadTitleMap(), {{"r1"}, {"r2"}}), 1) << c.group;
    EXPECT_EQ(g.GetGeomType(), c.kind) << c.group;
    EXPECT_EQ(g.GetRecordCount(), c.count) << c.group;
    COLORREF colour = 0;
    int style = 0;
    if (c.kind == GEOM_POINT) {
      colour = g.Points()[1].color;
      style = g.Points()[1].mark;
    } else if (c.kind == GEOM_LINE) {
      colour = g.Lines()[1].color;
      style = g.Lines()[1].lineStyle;
      EXPECT_EQ(g.Lines()[1].PointCount(), 2) << c.group;
    } else {
      colour = g.Polygons()[1].borderColor;
      style = g.Polygons()[1].borderLine;
    }
    EXPECT_EQ(colour, c.colour) << c.group;
    EXPECT_EQ(style, c.style) << c.group;
    EXPECT_EQ(g.GetAttribute(1)->texts[0], "r1") << c.group;
    // Plane zone 9 has its origin at 139°50'E 36°N.
    EXPECT_EQ(g.GetCoordSystem(), COORD_LATLON) << c.group;
    MapPoint first{};
    if (c.kind == GEOM_POINT) first = {g.Points()[1].x, g.Points()[1].y};
    if (c.kind != GEOM_POINT) first = g.Lines()[1].points[0];
    // The boundary points begin 10 m from the origin on each axis, about 1e-4 degree, which is far
    // outside the tolerance.
    if (c.group != CADASTRAL_BOUNDARY_POINTS) {
      EXPECT_NEAR(first.x, 139.0 + 50.0 / 60.0, 1e-6) << c.group;
      EXPECT_NEAR(first.y, 36.0, 1e-6) << c.group;
    }
  }
  Gen lines;
  ASSERT_EQ(lines.ImportCadastralXml(CadOptions(CADASTRAL_BOUNDARY_LINES), source, CadTitleMap(), {}), 1);
  EXPECT_EQ(lines.Lines()[2].color, 0xC0C0C0u);
  EXPECT_EQ(lines.Lines()[2].lineStyle, 1);
  for (int group : {0, 7}) {
    Gen g;
    EXPECT_EQ(g.ImportCadastralXml(CadOptions(group), source, CadTitleMap(), {}), 0) << group;
  }
}

// The two functions know different names. 筆界線 is black in the first and unknown to the second,
// 仮大字界線 the other way round. An unknown name gives 0xC0C0C0 with style 1.
TEST(GenImportCadastral, LineKindStyles) {
  struct Case {
    bool provisional;
    const char* name;
    COLORREF colour;
    int style;
  };
  const Case cases[] = {
      {false, "筆界線", 0, 1},          {false, "市区町村界線", 0x404040, 4}, {false, "大字界線", 0x0080FF, 3},
      {false, "小字界線", 0xFF0000, 2}, {false, "未描画線", 0xD0D0D0, 1},     {false, "仮大字界線", 0xC0C0C0, 1},
      {true, "仮市区町村界線", 0, 4},   {true, "仮大字界線", 33023, 3},       {true, "仮小字界線", 0xFF0000, 2},
      {true, "筆界線", 0xC0C0C0, 1},
  };
  for (const Case& c : cases) {
    // Neither start value occurs in the table, so a function that left an argument unset would be
    // noticed.
    COLORREF colour = 1;
    int style = -1;
    if (c.provisional) {
      CadastralProvisionalLineStyle(Sj(c.name), colour, style);
    } else {
      CadastralLineStyle(Sj(c.name), colour, style);
    }
    EXPECT_EQ(colour, c.colour) << c.name;
    EXPECT_EQ(style, c.style) << c.name;
  }
}

// x becomes 2x + 100 and y becomes 3y + 1000. The corner (100, 100) goes to (300, 1300), the label
// (50, 50) to (200, 1150) and the point (10, 20) to (120, 1060).
TEST(GenTransformLinear, EveryCoordinateButTheAnnotationsIsMapped) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  g.SetCoordSystem(COORD_PLANE);
  gentest::AddPolygon(g, {gentest::Square(0, 0, 100)}, 1);
  g.Polygons()[1].label = {50, 50};
  gentest::AddPoint(g, 10, 20, 1);
  GENTXT* t = g.Texts().Append();
  t->x = 5;
  t->y = 6;
  g.TransformLinear(2.0, 3.0, 100.0, 1000.0);
  EXPECT_EQ(g.Lines()[1].points[2].x, 300.0);
  EXPECT_EQ(g.Lines()[1].points[2].y, 1300.0);
  EXPECT_EQ(g.Lines()[1].extent.xmax, 300.0);
  EXPECT_EQ(g.Polygons()[1].extent.ymax, 1300.0);
  EXPECT_EQ(g.Polygons()[1].label.x, 200.0);
  EXPECT_EQ(g.Polygons()[1].label.y, 1150.0);
  EXPECT_EQ(g.Points()[1].x, 120.0);
  EXPECT_EQ(g.Points()[1].y, 1060.0);
  EXPECT_EQ(g.Texts()[1].x, 5.0);
  EXPECT_EQ(g.Texts()[1].y, 6.0);
  // The system and unit become degrees whatever the numbers are, so the caller has to choose
  // factors whose results really are degrees.
  EXPECT_EQ(g.GetCoordSystem(), COORD_LATLON);
  EXPECT_EQ(g.GetCoordUnit(), UNIT_DEGREE);
}

}  // namespace
