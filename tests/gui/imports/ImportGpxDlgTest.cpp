// The attribute mapping dialogs of the GPX import and of the GPS track.
#include <gtest/gtest.h>

#include <QComboBox>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "controls/marks/MarkButton.h"
#include "gui/imports/ImportGpxDlg.h"
#include "exchange/GpxWriter.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "view/marks/MarkLib.h"

namespace {

using vntest::Sj;

// The order matters: the expected mappings in the tests are 0-based indices into this list, so sym
// is 4, ele 5, time 6, 日付 7 and 時刻 8. Inserting a column shifts the expected numbers of every case
// that uses it.
const std::vector<std::string> kGpxPointColumns = {"name", "cmt", "desc", "type", "sym", "ele", "time",
                                                   Sj("日付"), Sj("時刻")};
// Paths have number where points have sym and ele, so type (3) and number (4) take the third and
// fourth items of the mapping, and the time columns sit one lower than in the point list: 5, 6 and
// 7.
const std::vector<std::string> kGpxPathColumns = {"name", "cmt", "desc", "type", "number", "time", Sj("日付"),
                                                  Sj("時刻")};

// The extensions go at the end, so the indices of the columns before them stay valid. After the
// nine point columns vnx:ImageSrc is 9 and vnx:Url 10; after the eight path columns they are 8 and
// 9. vnx:Keywords appears in no expected mapping.
std::vector<std::string> GpxWithExtensions(std::vector<std::string> columns) {
  columns.insert(columns.end(), {"vnx:ImageSrc", "vnx:Url", "vnx:Keywords"});
  return columns;
}

// State and mask are both LVIS_SELECTED, so the call asks for the selected bit of this one row and
// no other state.
void GpxDlgSelect(vn::CDialog& d, int list, int row) {
  d.Item<vn::CListCtrl>(list)->SetItemState(row, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
}

// The 0-based mapping after OK of a dialog left as it was set up.
std::vector<int> DefaultMapping(CImportGpxDlg& dlg) {
  // The hook has to exist before DoModal, as it is what closes the dialog. The check on the next
  // line is an EXPECT because ASSERT cannot be used in a function that returns a value.
  vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressOK(); });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  return std::vector<int>(dlg.m_map.begin(), dlg.m_map.begin() + CImportGpxDlg::kItemCount);
}

}  // namespace

TEST(ImportGpxDlg, DefaultMappingOfEachConversion) {
  // A track point has neither desc nor sym: speed (2) is expected in the fifth item, where the
  // other cases have desc, and the third item stays at -1.
  const std::vector<std::string> trackPoints = {"name", "ele", "speed", "time", Sj("日付"), Sj("時刻")};
  const struct {
    int kind;
    std::vector<std::string> columns;
    std::vector<int> map;  // タイトル .. 更新日, 0-based, -1 none
  } cases[] = {
      {1, kGpxPointColumns, {0, 7, 4, 5, 2, -1, -1, 6, 8}},
      {1, GpxWithExtensions(kGpxPointColumns), {0, 7, 4, 5, 2, 9, 10, 6, 8}},
      {2, kGpxPointColumns, {0, 7, 4, 5, 2, -1, -1, 6, 8}},
      {3, kGpxPathColumns, {0, 6, 3, 4, 2, -1, -1, 5, 7}},
      {6, GpxWithExtensions(kGpxPathColumns), {0, 6, 3, 4, 2, 8, 9, 5, 7}},
      {5, trackPoints, {0, 4, -1, 1, 2, -1, -1, 3, 5}},
  };
  const CImportGpxDlg::Rows rows;
  for (const auto& c : cases) {
    // A failure inside DefaultMapping is reported with the kind as well, since the trace covers
    // called functions.
    SCOPED_TRACE(c.kind);
    GpxItemMap items;
    items.kind = c.kind;
    CImportGpxDlg dlg(rows);
    dlg.SetupGpxColumns(&items, c.columns);
    // Kinds 3 and 6, the ones given path columns here, style a line (2); kinds 1, 2 and 5 style a
    // point (1).
    EXPECT_EQ(dlg.m_styleType, c.kind == 3 || c.kind == 6 ? 2 : 1);
    EXPECT_EQ(DefaultMapping(dlg), c.map);
  }
  // The polygon dialog goes through the same helper, and with the same path columns it must give
  // the mapping that kind 3 gives above.
  GpxItemMap polygons;
  polygons.kind = 7;
  CImportGpxPolDlg pol(rows);
  pol.SetupGpxColumns(&polygons, kGpxPathColumns);
  EXPECT_EQ(DefaultMapping(pol), (std::vector<int>{0, 6, 3, 4, 2, -1, -1, 5, 7}));
}

// The GPS form has four fixed columns instead of columns passed in; the kind decides the last one
// and the starting colour. The test also presses Set with an item but no column selected, which
// must leave the default mapping as it was.
TEST(ImportGpxDlg, GpsFormColumnsAndMapping) {
  const struct {
    int kind;
    const char* last;
    // A COLORREF keeps red in the low byte: 255 is pure red, and 4227327 is 0x4080FF, that is red
    // 255, green 128, blue 64.
    COLORREF colour;
  } cases[] = {{1, "標高", 255}, {2, "点数", 4227327}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const CImportGpxDlg::Rows rows = {{"2020-05-01", "12:00:00", "2020-05-01T03:00:00Z", "5"}};
    CImportGpxDlg dlg(rows);
    dlg.SetupGpsColumns(c.kind);
    EXPECT_EQ(dlg.Columns(), (std::vector<std::string>{Sj("日付"), Sj("時刻"), "time", Sj(c.last)}));
    vntest::ScopedMessageBoxes boxes;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(vn::FromQString(d.windowTitle()), Sj("VeldeNokaの属性情報へ転記"));
      EXPECT_EQ(d.GetDlgItemText(CImportGpxDlg::IDC_COLUMNS_LABEL), Sj("GPSデータの項目一覧"));
      auto* items = d.Item<vn::CListCtrl>(CImportGpxDlg::IDC_ITEMS);
      EXPECT_EQ(items->GetItemText(0, 1), Sj("時刻"));
      EXPECT_EQ(items->GetItemText(3, 1), Sj(c.last));
      // Item 2 is selected but no column is, so Set must answer with the message checked below and
      // leave the item at -1.
      GpxDlgSelect(d, CImportGpxDlg::IDC_ITEMS, 2);
      d.ClickButton(CImportGpxDlg::IDC_SET);
      d.PressOK();
    });
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(boxes.OnlyText(), Sj("GPSデータの項目を選択して下さい。"));
    // 時刻 (1) becomes the title and 日付 (0) the second item, the kind's own last column (3) the
    // fourth and time (2) the eighth. The last item stays empty, as 時刻 already serves as the
    // title.
    EXPECT_EQ(std::vector<int>(dlg.m_map.begin(), dlg.m_map.begin() + 9),
              (std::vector<int>{1, 0, -1, 3, -1, -1, -1, 2, -1}));
    EXPECT_EQ(dlg.m_colour, c.colour);
    // The attribute map has 13 entries, more than the nine items of the dialog; its last one must
    // say "none".
    const std::array<int, 13> map = dlg.AttributeMap();
    EXPECT_EQ(map[12], -1);
  }
}

TEST(ImportGpxDlg, ListsTitleRecordsAndTheSetAndClearButtons) {
  // Two records that differ in the first cell are enough to see the preview change and the counter
  // wrap in both directions.
  const CImportGpxDlg::Rows rows = {{"a", "", "", "", "", "", "", "", ""}, {"b", "", "", "", "", "", "", "", ""}};
  GpxItemMap items;
  items.kind = 2;
  // The window title is expected to name this layer: kind 2 takes the name at index 1.
  items.layerNames[1] = "x_rte_p.gen";
  CImportGpxDlg dlg(rows);
  dlg.SetupGpxColumns(&items, kGpxPointColumns);
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(vn::FromQString(d.windowTitle()), Sj("ルート → 点データ x_rte_p.gen に読み込み"));
    EXPECT_EQ(d.GetDlgItemText(CImportGpxDlg::IDC_COLUMNS_LABEL), Sj("GPXファイルの項目一覧"));
    auto* itemList = d.Item<vn::CListCtrl>(CImportGpxDlg::IDC_ITEMS);
    auto* columns = d.Item<vn::CListCtrl>(CImportGpxDlg::IDC_COLUMNS);
    // A failed ASSERT leaves just this lambda, not the test, so the lines after DoModal still run.
    ASSERT_EQ(itemList->GetItemCount(), 9);
    EXPECT_EQ(itemList->GetItemText(6, 0), Sj("リンクファイル"));
    // The third item maps to column 4 by default, and the list shows that column's name.
    EXPECT_EQ(itemList->GetItemText(2, 1), "sym");
    ASSERT_EQ(columns->GetItemCount(), 9);
    EXPECT_EQ(columns->GetItemText(0, 0), "name");
    EXPECT_EQ(columns->GetItemText(0, 1), "a");
    EXPECT_EQ(d.GetDlgItemText(CImportGpxDlg::IDC_COUNTER), "1/2");
    d.ClickButton(CImportGpxDlg::IDC_PREV);
    EXPECT_EQ(d.GetDlgItemText(CImportGpxDlg::IDC_COUNTER), "2/2") << "wraps at the start";
    EXPECT_EQ(columns->GetItemText(0, 1), "b");
    d.ClickButton(CImportGpxDlg::IDC_NEXT);
    EXPECT_EQ(d.GetDlgItemText(CImportGpxDlg::IDC_COUNTER), "1/2") << "and at the end";

    // This click is meant to raise the first of the two messages checked after the dialog closes.
    d.ClickButton(CImportGpxDlg::IDC_CLEAR);  // no item selected
    GpxDlgSelect(d, CImportGpxDlg::IDC_ITEMS, 2);
    // This click raises the second message. Item 2 stays selected, so the next Set needs nothing
    // more than a column.
    d.ClickButton(CImportGpxDlg::IDC_SET);  // no column selected
    GpxDlgSelect(d, CImportGpxDlg::IDC_COLUMNS, 3);
    d.ClickButton(CImportGpxDlg::IDC_SET);
    EXPECT_EQ(itemList->GetItemText(2, 1), "type");
    EXPECT_EQ(itemList->GetNextItem(-1, vn::LVNI_SELECTED), 3) << "the next item is selected";
    // Set has moved the selection on to item 3, so this clears item 3, which held ele by default,
    // and not the item just set. Without that move the check on m_map[2] below would fail.
    d.ClickButton(CImportGpxDlg::IDC_CLEAR);
    EXPECT_EQ(itemList->GetItemText(3, 1), "");
    d.PressOK();
  });
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  // The valid Set and the Clear with a selected item must add no message, so exactly two remain,
  // in the order of the clicks.
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, Sj("VeldeNokaの項目を選択して下さい。"));
  EXPECT_EQ(boxes.Boxes()[1].text, Sj("GPXファイルの項目を選択して下さい。"));
  EXPECT_EQ(dlg.m_map[2], 3);
  EXPECT_EQ(dlg.m_map[3], -1);
  EXPECT_EQ(dlg.m_map[0], 0);
}

// Each geometry has its own block, so that its hook is gone before the next dialog is opened.
TEST(ImportGpxDlg, StylesOfPointsLinesAndPolygons) {
  const CImportGpxDlg::Rows rows;
  {
    GpxItemMap items;
    items.kind = 6;
    CImportGpxDlg lines(rows);
    lines.SetupGpxColumns(&items, kGpxPathColumns);
    // Filled inside the hook, while the combo box exists. The dialog must return the code kept in
    // the item's data, not the item's index, and -1 would show that the hook never got that far.
    int secondEntry = -1;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CImportGpxDlg::IDC_STYLE_LABEL), Sj("線種"));
      EXPECT_FALSE(d.GetDlgItem(CImportGpxDlg::IDC_MARK)->isVisibleTo(&d));
      auto* combo = d.Item<QComboBox>(CImportGpxDlg::IDC_LINE_STYLE);
      ASSERT_TRUE(combo->isVisibleTo(&d));
      EXPECT_EQ(combo->count(), 10) << "the plain widths and thin dashes";
      EXPECT_EQ(combo->currentIndex(), 2);
      secondEntry = combo->itemData(2).toInt();
      EXPECT_EQ(d.Item<ColorButton>(CImportGpxDlg::IDC_COLOR)->GetColor(), 4227327u);
      d.PressOK();
    });
    ASSERT_EQ(lines.DoModal(), vn::IDOK);
    EXPECT_EQ(lines.m_lineStyle, secondEntry) << "the style code of the entry";
  }
  {
    GpxItemMap items;
    items.kind = 1;
    CImportGpxDlg points(rows);
    points.SetupGpxColumns(&items, kGpxPointColumns);
    int drawn = 0;
    // Takes the first code in the range that has a vector mark; the loop ends as soon as drawn is
    // not 0. If there is none, drawn stays 0 and the checks on the drawn symbol are skipped.
    for (int code = 10001; code <= 10499 && !drawn; ++code) {
      if (IsVectorMark(code)) drawn = code;
    }
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CImportGpxDlg::IDC_STYLE_LABEL), Sj("記号"));
      EXPECT_FALSE(d.GetDlgItem(CImportGpxDlg::IDC_LINE_STYLE)->isVisibleTo(&d));
      auto* colour = d.Item<ColorButton>(CImportGpxDlg::IDC_COLOR);
      EXPECT_EQ(colour->GetColor(), 255u);
      auto* mark = d.Item<MarkButton>(CImportGpxDlg::IDC_MARK);
      if (drawn) {
        mark->SetMarkCode(drawn);
        // The signal is emitted by hand to stand for a user's choice; the dialog is expected to
        // update the colour button in response.
        emit mark->markChanged(drawn);
        EXPECT_FALSE(d.IsDlgItemEnabled(CImportGpxDlg::IDC_COLOR)) << "a drawn symbol brings its own colour";
        EXPECT_EQ(colour->GetColor(), VectorMarkDefaultColor(drawn));
      }
      // Going back to a plain mark must enable the colour button again, so that the colour set
      // next is the one returned.
      mark->SetMarkCode(3);
      emit mark->markChanged(3);
      EXPECT_TRUE(d.IsDlgItemEnabled(CImportGpxDlg::IDC_COLOR));
      colour->SetColor(0x123456);
      d.PressOK();
    });
    ASSERT_EQ(points.DoModal(), vn::IDOK);
    EXPECT_EQ(points.m_mark, 3);
    EXPECT_EQ(points.m_colour, 0x123456u);
  }
  {
    GpxItemMap items;
    items.kind = 4;
    CImportGpxPolDlg pol(rows);
    pol.SetupGpxColumns(&items, kGpxPathColumns);
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetCurSel(CImportGpxPolDlg::IDC_FILL_PATTERN), 6);
      EXPECT_EQ(d.GetCurSel(CImportGpxPolDlg::IDC_BORDER_LINE), 1);
      EXPECT_EQ(d.Item<ColorButton>(CImportGpxPolDlg::IDC_FILL_COLOR)->GetColor(), 12632256u);
      EXPECT_EQ(d.Item<ColorButton>(CImportGpxPolDlg::IDC_BORDER_COLOR)->GetColor(), 10526880u);
      d.SetCurSel(CImportGpxPolDlg::IDC_FILL_PATTERN, 3);
      // An index of -1 empties the selection, the case where OK has no item to read; the result
      // must then be 0 and not -1.
      d.SetCurSel(CImportGpxPolDlg::IDC_BORDER_LINE, -1);
      d.PressOK();
    });
    ASSERT_EQ(pol.DoModal(), vn::IDOK);
    EXPECT_EQ(pol.m_fillPattern, 3);
    EXPECT_EQ(pol.m_borderStyle, 0) << "no selection counts as 0";
    EXPECT_EQ(pol.m_fillColour, 12632256u);
  }
}
