// The dialogs that map an imported Shapefile's table onto the attributes: the two lists, the record
// stepper, the set and clear buttons, the style controls that give way to mapped columns, and what OK
// hands to the user layer.
#include <gtest/gtest.h>

#include <QComboBox>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "controls/marks/MarkButton.h"
#include "gui/imports/ImportDbfDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "view/marks/MarkLib.h"

namespace {

// A layer with the table of a Shapefile of two features: key, NAME, KIND.
std::unique_ptr<Gen> DbfDlgLayer(int geometry) {
  auto gen = std::make_unique<Gen>();
  gen->SetGeomType(geometry);
  // Three column names but two values per row, because the key column comes without values. Column
  // 0 of the mapping is therefore NAME and column 1 KIND.
  gen->SetJoinedTable("/d/roads.dbf", {"UserID", "NAME", "KIND"}, {{"a", "1"}, {"b", "2"}});
  return gen;
}

vn::CListCtrl* DbfDlgList(vn::CDialog& d, int id) { return d.Item<vn::CListCtrl>(id); }

// That row alone selected.
void DbfDlgSelect(vn::CDialog& d, int id, int row) {
  // Set moves the item selection on by itself, so every row is cleared first to leave exactly one
  // selected.
  vn::CListCtrl* list = DbfDlgList(d, id);
  for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, 0, vn::LVIS_SELECTED);
  list->SetItemState(row, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
}

std::vector<std::string> DbfDlgColumn(vn::CDialog& d, int id, int column) {
  std::vector<std::string> out;
  vn::CListCtrl* list = DbfDlgList(d, id);
  for (int i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i, column));
  return out;
}

bool DbfDlgShown(vn::CDialog& d, int id) { return !d.GetDlgItem(id)->isHidden(); }

}  // namespace

// Walks one dialog through stepping, both refusals of Set, mapping and clearing. The checks after
// OK then compare the stored map with what the lists showed.
TEST(ImportDbfDlg, ListsStepAndMapColumnsOntoItems) {
  std::unique_ptr<Gen> gen = DbfDlgLayer(GEOM_POINT);
  gen->SetJoinedPath("/d/roads.dbf");
  CImportDbfMapDlg dlg(gen.get(), true);
  // Most checks sit inside the hook, so this flag proves that they were executed.
  bool ran = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ran = true;
    EXPECT_EQ(vn::FromQString(d.windowTitle()), vntest::Sj("VeldeNokaの属性情報へ転記  roads.dbf"));
    // The column names count as the first record, followed by the two rows.
    EXPECT_EQ(d.GetDlgItemText(DbfMappingLists::IDC_COUNTER), "1/3");
    const std::vector<std::string> items = DbfDlgColumn(d, DbfMappingLists::IDC_ITEMS, 0);
    // A failed ASSERT returns from the hook only. OK is then never pressed, so the DoModal check
    // below fails as well.
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[0], vntest::Sj("タイトル"));
    EXPECT_EQ(items[10], vntest::Sj("記号"));
    // The key is not offered, so number 01 stands for NAME.
    EXPECT_EQ(DbfDlgColumn(d, DbfMappingLists::IDC_FIELDS, 0), (std::vector<std::string>{"01", "02"}));
    EXPECT_EQ(DbfDlgColumn(d, DbfMappingLists::IDC_FIELDS, 1), (std::vector<std::string>{"NAME", "KIND"}));

    // Steps wrap around the column names and the two rows.
    const struct {
      int button;
      const char* counter;
      std::vector<std::string> texts;
    } steps[] = {
        {DbfMappingLists::IDC_PREV, "3/3", {"b", "2"}},
        {DbfMappingLists::IDC_NEXT, "1/3", {"NAME", "KIND"}},
        {DbfMappingLists::IDC_NEXT, "2/3", {"a", "1"}},
    };
    // The steps continue from one another: back from 1/3 wraps to 3/3, forward wraps to 1/3 again,
    // and one more gives the first row.
    for (const auto& s : steps) {
      d.ClickButton(s.button);
      EXPECT_EQ(d.GetDlgItemText(DbfMappingLists::IDC_COUNTER), s.counter);
      EXPECT_EQ(DbfDlgColumn(d, DbfMappingLists::IDC_FIELDS, 1), s.texts);
    }

    // Set needs both selections.
    {
      // A recorder of its own for each refusal, because OnlyText expects a single message.
      vntest::ScopedMessageBoxes boxes;
      d.ClickButton(DbfMappingLists::IDC_SET);
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj("VeldeNokaの項目を選択して下さい。"));
    }
    DbfDlgSelect(d, DbfMappingLists::IDC_ITEMS, 0);
    {
      vntest::ScopedMessageBoxes boxes;
      d.ClickButton(DbfMappingLists::IDC_SET);
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj("シェープファイルの項目を選択して下さい。"));
    }
    // タイトル gets NAME; the selection moves on to 登録日.
    DbfDlgSelect(d, DbfMappingLists::IDC_FIELDS, 0);
    d.ClickButton(DbfMappingLists::IDC_SET);
    EXPECT_EQ(DbfDlgList(d, DbfMappingLists::IDC_ITEMS)->GetItemText(0, 1), "01");
    EXPECT_EQ(DbfDlgList(d, DbfMappingLists::IDC_ITEMS)->GetNextItem(-1, vn::LVNI_SELECTED), 1);

    // 表示色 and 記号 mapped onto KIND: their buttons give way; 解除 brings the symbol back.
    EXPECT_TRUE(DbfDlgShown(d, CImportDbfMapDlg::IDC_COLOR));
    EXPECT_TRUE(DbfDlgShown(d, CImportDbfMapDlg::IDC_MARK));
    EXPECT_FALSE(DbfDlgShown(d, CImportDbfMapDlg::IDC_LINE_STYLE));
    // Item 10 is the last one, so after the second Set there is no next item and the selection
    // stays on it. The Clear below therefore acts on the symbol and leaves the colour in item 9
    // mapped.
    for (int item : {9, 10}) {
      DbfDlgSelect(d, DbfMappingLists::IDC_ITEMS, item);
      DbfDlgSelect(d, DbfMappingLists::IDC_FIELDS, 1);
      d.ClickButton(DbfMappingLists::IDC_SET);
    }
    EXPECT_FALSE(DbfDlgShown(d, CImportDbfMapDlg::IDC_COLOR));
    EXPECT_FALSE(DbfDlgShown(d, CImportDbfMapDlg::IDC_MARK));
    d.ClickButton(DbfMappingLists::IDC_CLEAR);
    EXPECT_TRUE(DbfDlgShown(d, CImportDbfMapDlg::IDC_MARK));
    d.PressOK();
  });
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  ASSERT_TRUE(ran);
  EXPECT_EQ(dlg.m_map[0], 0) << "NAME, the first column after the key";
  EXPECT_EQ(dlg.m_map[1], -1);
  EXPECT_EQ(dlg.m_map[9], 1);
  EXPECT_EQ(dlg.m_map[10], -1) << "cleared";
  EXPECT_EQ(dlg.m_color, 255u);
  EXPECT_EQ(dlg.m_style, 1);
}

// Three separate dialogs, one for each geometry, since the style controls differ: a mark button
// for points, a line style list for lines, and fill and border controls for polygons.
TEST(ImportDbfDlg, StyleControlsOfEachLayerKind) {
  // A drawn map symbol takes its own colour and locks the colour button.
  {
    std::unique_ptr<Gen> gen = DbfDlgLayer(GEOM_POINT);
    CImportDbfMapDlg dlg(gen.get(), true);
    vntest::ScopedModalHook hook([](vn::CDialog& d) {
      auto* mark = d.Item<MarkButton>(CImportDbfMapDlg::IDC_MARK);
      mark->SetMarkCode(10001);
      // Plays the part of a user picking the symbol; the dialog is expected to lock the colour
      // button in response.
      emit mark->markChanged(10001);
      EXPECT_FALSE(d.IsDlgItemEnabled(CImportDbfMapDlg::IDC_COLOR));
      d.PressOK();
    });
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(dlg.m_style, 10001);
    EXPECT_EQ(dlg.m_color, VectorMarkDefaultColor(10001));
  }
  // Lines: 線種 with the standard styles, the first one chosen, disabled while mapped.
  {
    std::unique_ptr<Gen> gen = DbfDlgLayer(GEOM_LINE);
    CImportDbfMapDlg dlg(gen.get(), false);
    // Read from the list while the dialog is open and compared after OK, which shows that m_style
    // holds the entry's data and not its position.
    int firstStyle = -1;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(DbfDlgColumn(d, DbfMappingLists::IDC_ITEMS, 0).back(), vntest::Sj("線種"));
      EXPECT_EQ(d.GetDlgItemText(CImportDbfMapDlg::IDC_STYLE_LABEL), vntest::Sj("線種"));
      EXPECT_FALSE(DbfDlgShown(d, CImportDbfMapDlg::IDC_MARK));
      auto* combo = d.Item<QComboBox>(CImportDbfMapDlg::IDC_LINE_STYLE);
      EXPECT_EQ(combo->count(), 10);
      EXPECT_EQ(combo->currentIndex(), 0);
      firstStyle = combo->itemData(0).toInt();
      // Item 10 is the symbol for points but the line style for lines.
      DbfDlgSelect(d, DbfMappingLists::IDC_ITEMS, 10);
      DbfDlgSelect(d, DbfMappingLists::IDC_FIELDS, 1);
      d.ClickButton(DbfMappingLists::IDC_SET);
      EXPECT_FALSE(d.IsDlgItemEnabled(CImportDbfMapDlg::IDC_LINE_STYLE));
      d.PressOK();
    });
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(dlg.m_color, 0u);
    // Mapping the item disables the list, but its current style is still handed over along with
    // the mapping.
    EXPECT_EQ(dlg.m_style, firstStyle);
    EXPECT_EQ(dlg.m_map[10], 1);
  }
  // Polygons: thirteen items; each style control follows its own item.
  {
    std::unique_ptr<Gen> gen = DbfDlgLayer(GEOM_POLYGON);
    CImportDbfPolMapDlg dlg(gen.get());
    vntest::ScopedModalHook hook([](vn::CDialog& d) {
      const std::vector<std::string> items = DbfDlgColumn(d, DbfMappingLists::IDC_ITEMS, 0);
      ASSERT_EQ(items.size(), 13u);
      EXPECT_EQ(items[12], vntest::Sj("境界線"));
      EXPECT_EQ(d.GetCurSel(CImportDbfPolMapDlg::IDC_FILL_PATTERN), 6);
      EXPECT_EQ(d.GetCurSel(CImportDbfPolMapDlg::IDC_BORDER_LINE), 1);
      const struct {
        int item;
        int control;
        bool hides;  // hidden rather than disabled
      } follow[] = {
          {9, CImportDbfPolMapDlg::IDC_FILL_COLOR, true},
          {10, CImportDbfPolMapDlg::IDC_FILL_PATTERN, false},
          {11, CImportDbfPolMapDlg::IDC_BORDER_COLOR, true},
          {12, CImportDbfPolMapDlg::IDC_BORDER_LINE, false},
      };
      // Items 9 to 12 are all mapped onto KIND, as one column may feed several items. Colour
      // buttons are hidden and lists are only disabled, so each row names the state to test, and
      // either way the expected value is false.
      for (const auto& f : follow) {
          DbfDlgSelect(d, DbfMappingLists::IDC_ITEMS, f.item);
        DbfDlgSelect(d, DbfMappingLists::IDC_FIELDS, 1);
        d.ClickButton(DbfMappingLists::IDC_SET);
        EXPECT_EQ(f.hides ? DbfDlgShown(d, f.control) : d.IsDlgItemEnabled(f.control), false) << f.item;
      }
      // The list was disabled by the mapping above, but a choice set in code still counts and OK
      // returns 3. The border line was not touched and keeps its initial 1.
      d.SetCurSel(CImportDbfPolMapDlg::IDC_FILL_PATTERN, 3);
      d.PressOK();
    });
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(dlg.m_fillPattern, 3);
    EXPECT_EQ(dlg.m_fillColor, 0xC0C0C0u);
    EXPECT_EQ(dlg.m_borderColor, 0xA0A0A0u);
    EXPECT_EQ(dlg.m_borderLine, 1);
    EXPECT_EQ(dlg.m_map[12], 1);
  }
}

// The installation has to come first, because Create is reached through the base classes and is
// expected to return the concrete dialogs registered here. The casts only test the type; each
// dialog is released at the end of its own statement.
TEST(ImportDbfDlg, TheUserLayerRunsTheInstalledDialogs) {
  InstallImportDbfDialogs();
  std::unique_ptr<Gen> gen = DbfDlgLayer(GEOM_LINE);
  EXPECT_NE(dynamic_cast<CImportDbfMapDlg*>(CImportDbfDlg::Create(gen.get(), false).get()), nullptr);
  EXPECT_NE(dynamic_cast<CImportDbfPolMapDlg*>(CImportDbfPolDlg::Create(gen.get()).get()), nullptr);
}
