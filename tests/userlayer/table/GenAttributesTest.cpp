/*
 * Exercises the attribute side of a layer: reading and writing texts by field, showing them as
 * list columns, and filling them from a joined DBF table. Which fields and columns exist depends
 * on the layout number and, for columns, on the geometry kind as well. Imports start from a joined
 * header and its rows: known headings are converted directly, while RestoreAttributesFromDbf puts
 * others before a mapping dialog that a modal hook answers. Expected names are written in UTF-8
 * and converted, because the layer holds Shift_JIS. The last test parses coordinate texts without
 * any layer.
 */
#include <gtest/gtest.h>

#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "platform/windows/Dialog.h"
#include "userlayer/io/ImportDbfDlg.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/CoordinateText.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"

using namespace gentest;

namespace {

using vntest::Sj;

// A null name means that the column does not exist; it becomes a marker that the tables below can
// compare as a string.
std::string AttrName(const char* p) { return p ? vn::SjisToUtf8(p) : std::string("<none>"); }

// The plain mapping dialogs, answered through the modal hook, installed for as long as the fixture lives.
class PlainDbfDlg : public vn::CDialog, public CImportDbfDlg {
 public:
  PlainDbfDlg(Gen* layer, bool pointLayer) : vn::CDialog(IDD, nullptr), CImportDbfDlg(layer, pointLayer) {}
  // Closing the dialog in any way but OK gives false, which the restore reports as FR_CANCELLED.
  bool Run() override { return DoModal() == vn::IDOK; }
};
class PlainDbfPolDlg : public vn::CDialog, public CImportDbfPolDlg {
 public:
  explicit PlainDbfPolDlg(Gen* layer) : vn::CDialog(IDD, nullptr), CImportDbfPolDlg(layer) {}
  bool Run() override { return DoModal() == vn::IDOK; }
};
struct PlainDbfDialogs {
  PlainDbfDialogs() {
    CImportDbfDlg::SetFactory([](Gen* layer, bool point) { return std::make_unique<PlainDbfDlg>(layer, point); });
    CImportDbfPolDlg::SetFactory([](Gen* layer) { return std::make_unique<PlainDbfPolDlg>(layer); });
  }
  // The factories are static and outlive a test, so they are cleared here to keep later tests from
  // opening these dialogs.
  ~PlainDbfDialogs() {
    CImportDbfDlg::SetFactory(nullptr);
    CImportDbfPolDlg::SetFactory(nullptr);
  }
};


void SetHeader(Gen& g, std::vector<const char*> utf8) {
  g.JoinedHeader().clear();
  for (const char* h : utf8) g.JoinedHeader().push_back(Sj(h));
}

}  // namespace

TEST(GenAttributes, ColumnLayouts) {
  // Here kind is the layout number. Layout 0 has 12 columns for points, 13 for lines and 16 for
  // polygons, and the first number past the end has no name. Layouts 2 and 3 name no columns at
  // all.
  struct Case {
    int kind;
    int geom;
    int column;
    const char* name;
  } cases[] = {
      {0, GEOM_POINT, 0, "UserID"},      {0, GEOM_POINT, 1, "タイトル"},   {0, GEOM_POINT, 9, "更新日"},
      {0, GEOM_POINT, 10, "表示色"},     {0, GEOM_POINT, 11, "記号"},      {0, GEOM_POINT, 12, "<none>"},
      {0, GEOM_LINE, 11, "線種"},        {0, GEOM_LINE, 12, "距離(m)"},    {0, GEOM_LINE, 13, "<none>"},
      {0, GEOM_POLYGON, 11, "塗り"},     {0, GEOM_POLYGON, 12, "境界線色"}, {0, GEOM_POLYGON, 13, "境界線"},
      {0, GEOM_POLYGON, 14, "面積(m2)"}, {0, GEOM_POLYGON, 15, "周長(m)"},  {0, GEOM_POLYGON, 16, "<none>"},
      {1, GEOM_LINE, 1, "路線番号ID"},   {1, GEOM_LINE, 4, "区間延長"},    {1, GEOM_LINE, 12, "通称名３"},
      {1, GEOM_LINE, 13, "表示色"},      {1, GEOM_LINE, 14, "線種"},       {1, GEOM_LINE, 15, "<none>"},
      {2, GEOM_POINT, 0, "<none>"},      {3, GEOM_POINT, 1, "<none>"},
  };
  for (const Case& c : cases) {
    Gen g;
    g.SetAttrLayout(c.kind);
    g.SetGeomType(c.geom);
    EXPECT_EQ(AttrName(g.GetAttributeColumnName(c.column)), c.name) << c.kind << "/" << c.geom << "/" << c.column;
  }
  Gen g;
  std::vector<std::string> names;
  g.GetFieldNames(names);
  EXPECT_EQ(names.size(), 9u);
  g.SetAttrLayout(1);
  // Names are added behind those already there: 9 of layout 0 and 12 of layout 1 make 21. This is
  // why the list is cleared by hand before layout 3 is asked.
  g.GetFieldNames(names);
  EXPECT_EQ(names.size(), 21u) << "appended";
  g.SetAttrLayout(3);
  names.clear();
  g.GetFieldNames(names);
  EXPECT_TRUE(names.empty());
}

TEST(GenAttributes, TextsOfTheAttributeKinds) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  g.SetAttrLayout(1);
  AddLine(g, {{0, 0}, {1, 1}}, 1);
  AddLine(g, {{0, 0}, {1, 1}}, 2);
  AddEmptyAttributes(g, 3);
  // In layout 1 this one slot packs several names separated by commas. Field 7 reads the second,
  // R2; field 9 finds nothing in record 2, which holds only two.
  g.Attributes()[1]->texts[5] = "R1,R2,R3,R4";
  g.Attributes()[2]->texts[5] = "R1,R2";
  g.Attributes()[1]->texts[3] = Sj("事務所");
  EXPECT_STREQ(g.GetAttributeText(1, 7), "R2");
  EXPECT_EQ(g.GetAttributeText(2, 9), nullptr);
  EXPECT_EQ(g.GetAttributeText(1, 3), nullptr) << "区間延長 has no text";
  // Field 3 is a measure without a text slot, so the fields after it shift by one: field 4 reads
  // texts[3].
  EXPECT_STREQ(g.GetAttributeText(1, 4), Sj("事務所").c_str());
  EXPECT_EQ(g.GetAttributeText(1, 12), nullptr);
  // 1e-12 is the answer for "no number", which keeps it apart from a real 0.
  EXPECT_EQ(g.GetAttributeNumber(1, 3), 1e-12);
  EXPECT_TRUE(g.SetAttributeText(1, 4, "x"));
  // Unlike field 4, this field cannot be written, and the refusal shows in the return value.
  EXPECT_FALSE(g.SetAttributeText(1, 5, "x"));

  g.SetAttrLayout(0);
  // The comma that groups the thousands is skipped, so the text reads as 1234.5.
  g.Attributes()[1]->texts[8] = "1,234.5";
  EXPECT_EQ(g.GetAttributeNumber(1, 8), 1234.5);
  EXPECT_EQ(g.GetAttributeNumber(1, 0), 1e-12) << "an empty text";
  // Records 1 and 2 and fields 0 to 8 exist; record 0, record 3 and field 9 are each just outside
  // and give null.
  EXPECT_EQ(g.GetAttributeText(0, 0), nullptr);
  EXPECT_EQ(g.GetAttributeText(3, 0), nullptr);
  EXPECT_EQ(g.GetAttributeText(1, 9), nullptr);
  EXPECT_TRUE(g.SetAttributeText(2, 8, "v"));
  // Deleting the attribute record alone is enough to refuse both reading and writing, although its
  // line is still live.
  g.Attributes()[2]->status = ST_DELETED;
  EXPECT_EQ(g.GetAttributeText(2, 8), nullptr);
  EXPECT_FALSE(g.SetAttributeText(2, 8, "v"));
  g.SetAttrLayout(2);
  EXPECT_EQ(g.GetAttributeText(1, 8), nullptr);
  EXPECT_FALSE(g.SetAttributeText(1, 0, "v"));
}

TEST(GenAttributes, NumericFieldsAndWidths) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  for (int i = 0; i < 4; ++i) AddPoint(g, 0, 0, i + 1);
  AddEmptyAttributes(g, 5);
  // The empty text does not spoil the column, and a sign, a decimal point and grouping commas are
  // all accepted. A column of nothing but empty texts is not numeric, though.
  const char* values[] = {"12", "", "3.5", "-1,000"};
  for (int i = 0; i < 4; ++i) g.Attributes()[static_cast<std::size_t>(i + 1)]->texts[4] = values[i];
  EXPECT_TRUE(g.IsAttributeFieldNumeric(4));
  EXPECT_FALSE(g.IsAttributeFieldNumeric(0)) << "only empty texts";
  g.Attributes()[2]->texts[4] = "abc";
  EXPECT_FALSE(g.IsAttributeFieldNumeric(4));
  // The status of the point decides here, not that of its attribute record: "abc" drops out with
  // point 2 and the column is numeric again.
  g.Points()[2].status = ST_DELETED;
  EXPECT_TRUE(g.IsAttributeFieldNumeric(4)) << "deleted records do not count";

  g.Attributes()[3]->texts[0] = "a much longer title";
  std::vector<int> widths = {99};
  g.MeasureFieldWidths(widths);
  ASSERT_EQ(widths.size(), 9u);
  // The 19 bytes of the longest title win over the column name. A column without texts falls back
  // to the width of its name.
  EXPECT_EQ(widths[0], 19);
  EXPECT_EQ(widths[1], 6) << "the name's own bytes";
  g.SetAttrLayout(2);
  // Layout 2 has no fields to measure, so the call returns before touching the nine widths from
  // the previous one.
  g.MeasureFieldWidths(widths);
  EXPECT_EQ(widths.size(), 9u) << "left as it was";
}

TEST(GenAttributes, RowCellNumbers) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AddPolygon(g, {Square(0, 0, 1)}, 4);
  GENPOL& p = g.Polygons()[1];
  p.fillColor = 0xFFFFFFu;
  p.fillPattern = 8;
  // The top bit is set on purpose: the colour must come back as the positive 2147483648, so it has
  // to be read as unsigned.
  p.borderColor = 0x80000000u;
  p.borderLine = 2;
  p.area = 12.5;
  p.perimeter = 14;
  AddEmptyAttributes(g, 2);
  g.Attributes()[1]->texts[3] = "42";
  std::vector<FeatureListRow> rows;
  g.ListFeatureRows(rows, false);
  ASSERT_EQ(rows.size(), 1u);
  const FeatureListRow& r = rows[0];
  // Pairs of column and expected number. Column 4 parses the text "42" from texts[3], and column 1
  // is an empty title, hence the marker 1e-12.
  const double expected[][2] = {{0, 4},  {4, 42},         {10, 16777215}, {11, 8}, {12, 2147483648.0},
                                {13, 2}, {14, 12.5},      {15, 14},       {1, 1e-12}};
  for (const auto& e : expected) EXPECT_EQ(g.GetRowCellNumber(0, static_cast<int>(e[0]), r), e[1]) << e[0];

  g.SetAttrLayout(1);
  // Column 4 is 区間延長 in layout 1. It takes the first measure of the row, which for this polygon is
  // the area.
  EXPECT_EQ(g.GetRowCellNumber(0, 4, r), 12.5) << "the first measure";
  EXPECT_EQ(g.GetRowCellNumber(0, 13, r), 16777215);
  EXPECT_EQ(g.GetRowCellNumber(0, 14, r), 8);

  Gen l;
  l.SetGeomType(GEOM_LINE);
  AddLine(l, {{0, 0}, {1, 0}}, 3);
  l.Lines()[1].length = 111.4;
  l.Lines()[1].lineStyle = 5;
  AddEmptyAttributes(l, 2);
  l.ListFeatureRows(rows, false);
  EXPECT_EQ(l.GetRowCellNumber(0, 11, rows[0]), 5);
  EXPECT_EQ(l.GetRowCellNumber(0, 12, rows[0]), 111.4);
  AddJoinedRow(l, {"7.5"}, 3);
  l.RebuildJoinedIndex();
  // The first argument picks the source: 1 reads the joined table, where column 0 is the first
  // value after the key.
  EXPECT_EQ(l.GetRowCellNumber(1, 0, rows[0]), 7.5);
}

TEST(GenAttributes, OwnDbfLayoutRestoresTextsAndStyles) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddPoint(g, 0, 0);
  AddPoint(g, 1, 1);
  SetHeader(g, {"id", "#UserID", "タイトル", "登録日", "登録者", "キーワード", "内容", "画像ファイ", "リンクファイ",
                "備考", "更新日", "表示色", "記号"});
  // Twelve values stand against thirteen headings, because the leading "id" is the key and not
  // part of the row.
  AddJoinedRow(g, {"11", "a", "2024", "me", "k", "c", "", "", "", "", "255", "3"}, 1);
  // A row may be shorter than the header; the values it has are still restored.
  AddJoinedRow(g, {"12", "b"}, 2);
  EXPECT_TRUE(g.IsOwnDbfLayout());
  ASSERT_EQ(g.RestoreAttributesFromDbf(), FR_SUCCESS);
  EXPECT_EQ(g.Points()[1].userId, 11);
  EXPECT_EQ(g.Points()[1].color, 255u);
  EXPECT_EQ(g.Points()[1].mark, 3);
  EXPECT_EQ(g.Attributes()[1]->texts[0], "a");
  EXPECT_EQ(g.Attributes()[1]->texts[3], "k");
  EXPECT_EQ(g.Attributes()[2]->texts[0], "b");
  // The layer's own layout is restored without a dialog and uses the table up, unlike the mapped
  // import, which keeps it joined.
  EXPECT_EQ(g.GetJoinedRecordCount(), 0) << "the table is gone";
  EXPECT_TRUE(g.JoinedHeader().empty());

  // Twelve columns ending in 記号: the old code sits in the colour cell.
  Gen old;
  old.SetGeomType(GEOM_POINT);
  AddPoint(old, 0, 0);
  SetHeader(old, {"id", "UserID", "タイトル", "登録日", "登録者", "キーワード", "内容", "6", "7", "8", "9", "記号"});
  AddJoinedRow(old, {"1", "", "", "", "", "", "", "", "", "", "7"}, 1);
  ASSERT_EQ(old.RestoreAttributesFromDbf(), FR_SUCCESS);
  // The single old code 7 is split into two values, mark 2 and the colour 0x00FF00.
  EXPECT_EQ(old.Points()[1].mark, 2);
  EXPECT_EQ(old.Points()[1].color, 0x00FF00u);

  // The tail follows eleven shared headings and has to suit the geometry: 記号 is refused on a line
  // layer, and a single wrong heading among the six polygon ones is enough to fail.
  struct Layout {
    int geom;
    std::vector<const char*> tail;
    bool own;
  } layouts[] = {
      {GEOM_LINE, {"表示色", "線幅"}, true},
      {GEOM_LINE, {"表示色", "記号"}, false},
      {GEOM_POLYGON, {"表示色", "網掛"}, true},
      {GEOM_POLYGON, {"表示色", "塗り", "境界線色", "境界線", "面積", "周長"}, true},
      {GEOM_POLYGON, {"表示色", "塗り", "境界線色", "x", "面積", "周長"}, false},
      {GEOM_TEXT, {}, true},
  };
  for (const Layout& l : layouts) {
    Gen h;
    h.SetGeomType(l.geom);
    // The lower-case "userid" is accepted, and the columns headed "6" to "9" show that their names
    // are not checked.
    std::vector<const char*> header = {"id", "userid", "タイトル", "登録日", "登録者", "キーワード", "内容", "6", "7", "8", "9"};
    header.insert(header.end(), l.tail.begin(), l.tail.end());
    // Brings the annotation header, which has no tail, up to twelve columns.
    if (header.size() < 12) header.push_back("x");
    SetHeader(h, header);
    EXPECT_EQ(h.IsOwnDbfLayout(), l.own) << l.geom << " " << header.size();
  }
}

TEST(GenAttributes, UserMappingThroughTheDialog) {
  PlainDbfDialogs plain;
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AddPolygon(g, {Square(0, 0, 1)}, 1);
  AddPolygon(g, {Square(2, 0, 1)}, 2);
  // These headings match no known layout, so the restore has to ask the user for a mapping.
  SetHeader(g, {"id", "NAME", "CODE", "COL"});
  AddJoinedRow(g, {"Tokyo", "13", "255"}, 1);
  AddJoinedRow(g, {"Osaka", "27", "65280"}, 2);
  g.RebuildJoinedIndex();
  {
    // The braces end this hook before the next one is installed. Cancelling must leave the joined
    // table intact, as the second attempt reads the same rows.
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressCancel(); });
    EXPECT_EQ(g.RestoreAttributesFromDbf(), FR_CANCELLED);
  }
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    // A cast between sibling bases: it works because the concrete dialog derives from both CDialog
    // and CImportDbfPolDlg.
    auto& dlg = dynamic_cast<CImportDbfPolDlg&>(d);
    // The index of m_map is the target and the value is the table column counted after "id", so 0
    // means NAME.
    dlg.m_map[0] = 0;  // title from NAME
    dlg.m_map[3] = 1;  // keyword from CODE
    dlg.m_map[9] = 2;  // fill colour from COL
    dlg.m_borderLine = 3;
    d.PressOK();
  });
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(g.RestoreAttributesFromDbf(), FR_SUCCESS);
  EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()),
            "VeldeNokaの属性情報へ転記しました。\n\nShapeファイルの属性データはCSVデータとして結合しています。");
  EXPECT_EQ(g.GetJoinedKey(), JOIN_BY_DBF);
  EXPECT_EQ(g.GetJoinedRecordCount(), 2) << "the DBF stays joined";
  // Slot 0 is unused, so two polygons need three records.
  ASSERT_EQ(g.Attributes().size(), 3u);
  EXPECT_EQ(g.Attributes()[2]->texts[0], "Osaka");
  EXPECT_EQ(g.Attributes()[2]->texts[3], "27");
  EXPECT_EQ(g.Polygons()[2].fillColor, 65280u);
  EXPECT_EQ(g.Polygons()[1].fillPattern, 6) << "the dialog's default";
  EXPECT_EQ(g.Polygons()[1].borderLine, 3);

  // Only border columns mapped: empty attribute records.
  Gen p;
  p.SetGeomType(GEOM_POINT);
  AddPoint(p, 0, 0, 1);
  SetHeader(p, {"id", "A"});
  AddJoinedRow(p, {"x"}, 1);
  // Needed in place of the hook above, whose cast to the polygon dialog would throw std::bad_cast
  // when given the point dialog.
  vntest::ScopedModalHook pointHook([](vn::CDialog& d) {
    auto& dlg = dynamic_cast<CImportDbfDlg&>(d);
    EXPECT_EQ(dlg.m_color, 255u);
    // This target is no attribute text, so the records are created empty and the message says so.
    // The colour stays at the dialog's default of 255.
    dlg.m_map[11] = 0;
    d.PressOK();
  });
  ASSERT_EQ(p.RestoreAttributesFromDbf(), FR_SUCCESS);
  EXPECT_EQ(vn::SjisToUtf8(boxes.Boxes().back().text),
            "空の属性データを作成しました。\n\nShapeファイルの属性データはCSVデータとして結合しています。");
  EXPECT_EQ(p.Attributes()[1]->texts[0], "");
  EXPECT_EQ(p.Points()[1].color, 255u);
}

TEST(GenAttributes, StatisticalBoundaryLayouts) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AddPolygon(g, {Square(0, 0, 1)}, 0);
  SetHeader(g, {"id", "KEY_CODE", "PREF_NAME", "CITY_NAME", "S_NAME", "X"});
  AddJoinedRow(g, {"131010010", Sj("東京都"), Sj("千代田区"), Sj("丸の内"), "x"});
  std::array<int, Gen::ES_COUNT> cells{};
  // The headings alone decide: 1 for the PREF_NAME set, 2 for the KEN_NAME set, 0 when nothing is
  // recognised. Each cell then holds a column counted after "id", so S_NAME is 3.
  EXPECT_EQ(g.DetectEstatDbfLayout(cells), 1);
  EXPECT_EQ(cells[Gen::ES_S_NAME], 3);
  ASSERT_EQ(g.AttributesFromEstatDbf(), FR_SUCCESS);
  const GENPOL& p = g.Polygons()[1];
  EXPECT_EQ(p.fillColor, 0x0080FFu);
  EXPECT_EQ(p.fillPattern, 8);
  EXPECT_EQ(p.borderLine, 2);
  EXPECT_EQ(p.userId, 1);
  EXPECT_EQ(g.Attributes()[1]->texts[3], "131010010");
  // The three place names are joined without a separator, in the order prefecture, city, district.
  EXPECT_EQ(g.Attributes()[1]->texts[4], Sj("東京都千代田区丸の内"));
  EXPECT_EQ(g.Attributes()[1]->texts[2], Sj("統計地理情報システム"));
  // The table is used up and joining switches to the keyword, the field that now holds the
  // KEY_CODE.
  EXPECT_EQ(g.GetJoinedKey(), JOIN_BY_KEYWORD);
  EXPECT_EQ(g.GetJoinedRecordCount(), 0);

  Gen k;
  k.SetGeomType(GEOM_POLYGON);
  AddPolygon(k, {Square(0, 0, 1)}, 0);
  SetHeader(k, {"id", "KEY_CODE", "KEN_NAME", "GST_NAME", "CSS_NAME", "MOJI"});
  EXPECT_EQ(k.DetectEstatDbfLayout(cells), 2);
  // The headings are recognised, but without a joined row there is nothing to convert, so the
  // import fails.
  EXPECT_EQ(k.AttributesFromEstatDbf(), FR_UNSUPPORTED_FORMAT) << "no row for the polygon";
  AddJoinedRow(k, {"1", "a", "b", "c", "d"});
  // KEY_CODE is enough for the import. With no name columns the title stays empty, and the pattern
  // and border differ from those of the first layout.
  SetHeader(k, {"id", "KEY_CODE", "OTHER"});
  ASSERT_EQ(k.AttributesFromEstatDbf(), FR_SUCCESS);
  EXPECT_EQ(k.Polygons()[1].fillPattern, 7);
  EXPECT_EQ(k.Polygons()[1].borderLine, 1);
  EXPECT_EQ(k.Attributes()[1]->texts[0], "");
  SetHeader(k, {"id", "NOTHING"});
  EXPECT_EQ(k.DetectEstatDbfLayout(cells), 0);
}

TEST(GenAttributes, CoordinateTexts) {
  // The format number tells how the text is divided. For 3, 35:30:36 is 35 + 30/60 + 36/3600 =
  // 35.51, and a leading minus applies to the whole sum. Format 8 packs the digits, so 1394500 is
  // 139 degrees 45 minutes 00 seconds. Leading blanks and missing parts are accepted, and the
  // unknown format 9 gives 0.
  struct Case {
    int format;
    const char* text;  // UTF-8
    double degrees;
  } cases[] = {
      {3, "-35:30:36", -35.51},          {7, "139度45分0秒", 139.75},     {1, "35.5", 35.5 / 60.0},
      {0, " 139.125", 139.125},          {2, "3600", 1.0},                {4, "35.30.36.0", 35.51},
      {5, "35ﾟ30'36\"", 35.51},          {6, "35°30′36″", 35.51},        {6, "35゜30’36”", 35.51},
      {7, "\t-35度30分", -35.5},         {8, "1394500", 139.75},          {3, "35", 35.0},
      {9, "35", 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ParseCoordinateText(c.format, Sj(c.text).c_str()), c.degrees, 1e-12) << c.format << " " << c.text;
  }
  // A null text gives 0.0 as well, so the result alone does not tell a failure from a true zero
  // coordinate.
  EXPECT_EQ(ParseCoordinateText(0, nullptr), 0.0);
}
