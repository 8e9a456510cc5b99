// The column mapping dialogs of the CSV import.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "gui/imports/ImportCsvDlg.h"
#include "gui/geodesy/CoordFormDlg.h"
#include "gui/geodesy/GuiCoordUi.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"

namespace {

// The column names are a record like the others, so the dialog counts three records and shows the
// names as 1/3.
const CImportCsvDlg::Records kCsvDlgRecords = {{"name", "lat", "lon"}, {"A", "35.6", "139.7"}, {"B", "35.7", "139.8"}};

// Adds the row to the selection without clearing the others. A caller that moves from one row to
// another has to deselect the old one first.
void CsvDlgSelect(vn::CDialog& d, int list, int row) {
  d.Item<vn::CListCtrl>(list)->SetItemState(row, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
}

}  // namespace

// While the dialog is open the map holds column numbers from 1, with 0 for unmapped. Slot 1 is the
// latitude and slot 2 the longitude, so {0, 2} gives a latitude only and the message asks for the
// longitude. For kind 2, {0, 3} fills slot 1 and X is still missing, so X belongs to slot 2.
TEST(ImportCsvDlg, OkNamesTheMissingCoordinates) {
  const struct {
    int kind;
    int format;
    std::vector<int> map;
    const char* message;  // null: accepted
  } cases[] = {
      {1, 0, {}, "緯度経度に対応する番号を設定して下さい。"},
      {1, 0, {0, 2}, "経度に対応する番号を設定して下さい。"},
      {2, -1, {0, 3}, "X座標に対応する番号を設定して下さい。"},
      {3, -1, {}, "X座標Y座標に対応する番号を設定して下さい。"},
      {1, 0, {1, 2, 3}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<CImportCsvDlg> dlg;
    if (c.kind == 3) {
      dlg = std::make_unique<CImportCsvPolDlg>("p.csv", kCsvDlgRecords, 3, c.format);
    } else {
      dlg = std::make_unique<CImportCsvDlg>("p.csv", kCsvDlgRecords, c.kind, c.format);
    }
    vntest::ScopedMessageBoxes boxes;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      for (std::size_t i = 0; i < c.map.size(); ++i) dlg->m_map[i] = c.map[i];
      d.PressOK();
      // A refused OK leaves the dialog open, so it is cancelled here and the result tells a
      // refusal from an acceptance.
      if (!d.IsEnded()) d.PressCancel();
    });
    const int result = dlg->DoModal();
    if (c.message) {
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), vntest::Sj(c.message));
    } else {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_TRUE(boxes.Boxes().empty());
      // OK shifts the numbers down by one: {1, 2, 3} becomes 0, 1, 2, and the untouched 0 in slot
      // 3 becomes -1.
      EXPECT_EQ(dlg->m_map[0], 0) << "0-based after OK";
      EXPECT_EQ(dlg->m_map[1], 1);
      EXPECT_EQ(dlg->m_map[3], -1) << "unmapped items become -1";
      EXPECT_TRUE(dlg->m_skipFirst) << "the box starts checked";
    }
  }
}

// One long session in a single dialog, where each step builds on the selection and mapping left by
// the one before.
TEST(ImportCsvDlg, ListsItemsFieldsAndWrapsThroughRecords) {
  CImportCsvDlg dlg("p.csv", kCsvDlgRecords, 1, 0);
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto* items = d.Item<vn::CListCtrl>(CImportCsvDlg::IDC_ITEMS);
    auto* fields = d.Item<vn::CListCtrl>(CImportCsvDlg::IDC_FIELDS);
    ASSERT_EQ(items->GetItemCount(), 14);
    EXPECT_EQ(items->GetItemText(1, 0), "緯度　（必須）"_sj);
    EXPECT_EQ(items->GetItemText(13, 0), "記号"_sj);
    EXPECT_EQ(fields->GetItemText(2, 0), "03");
    EXPECT_EQ(fields->GetItemText(2, 1), "lon");
    EXPECT_EQ(d.GetDlgItemText(CImportCsvDlg::IDC_COUNTER), "1/3");
    d.ClickButton(CImportCsvDlg::IDC_PREV);
    EXPECT_EQ(d.GetDlgItemText(CImportCsvDlg::IDC_COUNTER), "3/3");
    EXPECT_EQ(fields->GetItemText(0, 1), "B");
    d.ClickButton(CImportCsvDlg::IDC_NEXT);
    EXPECT_EQ(d.GetDlgItemText(CImportCsvDlg::IDC_COUNTER), "1/3");

    // Setting needs both selections.
    d.ClickButton(CImportCsvDlg::IDC_SET);
    // An item is selected now but no column, so this press gives the second of the two messages
    // checked at the end.
    CsvDlgSelect(d, CImportCsvDlg::IDC_ITEMS, 1);
    d.ClickButton(CImportCsvDlg::IDC_SET);
    CsvDlgSelect(d, CImportCsvDlg::IDC_FIELDS, 1);
    d.ClickButton(CImportCsvDlg::IDC_SET);
    EXPECT_EQ(items->GetItemText(1, 1), "02");
    EXPECT_EQ(items->GetNextItem(-1, vn::LVNI_SELECTED), 2) << "the next item is selected";
    // Column row 1 is still selected from the last mapping and has to be dropped. The item side
    // needs no such step, as Set has already moved it on to item 2.
    fields->SetItemState(1, 0, vn::LVIS_SELECTED);
    CsvDlgSelect(d, CImportCsvDlg::IDC_FIELDS, 2);
    d.ClickButton(CImportCsvDlg::IDC_SET);
    EXPECT_EQ(items->GetItemText(2, 1), "03");

    // The colour button hides while a column gives the colour.
    EXPECT_TRUE(d.GetDlgItem(CImportCsvDlg::IDC_COLOR)->isVisibleTo(&d));
    // Setting item 2 moved the selection to item 3, which is dropped before the colour item, 12,
    // is chosen.
    items->SetItemState(3, 0, vn::LVIS_SELECTED);
    CsvDlgSelect(d, CImportCsvDlg::IDC_ITEMS, 12);
    d.ClickButton(CImportCsvDlg::IDC_SET);
    EXPECT_FALSE(d.GetDlgItem(CImportCsvDlg::IDC_COLOR)->isVisibleTo(&d));
    // Setting item 12 moved the selection to 13, so it is taken back to 12 for Clear to act on the
    // colour.
    items->SetItemState(13, 0, vn::LVIS_SELECTED);
    CsvDlgSelect(d, CImportCsvDlg::IDC_ITEMS, 12);
    d.ClickButton(CImportCsvDlg::IDC_CLEAR);
    EXPECT_TRUE(d.GetDlgItem(CImportCsvDlg::IDC_COLOR)->isVisibleTo(&d));
    d.CheckDlgButton(CImportCsvDlg::IDC_SKIP_FIRST, false);
    d.PressOK();
  });
  ASSERT_EQ(dlg.DoModal(), vn::IDOK);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "VeldeNokaの項目を選択して下さい。"_sj);
  EXPECT_EQ(boxes.Boxes()[1].text, "CSVデータの項目を選択して下さい。"_sj);
  // The list showed "02" for this item, and the stored index is one less.
  EXPECT_EQ(dlg.m_map[1], 1);
  EXPECT_EQ(dlg.m_map[2], 2);
  EXPECT_EQ(dlg.m_map[12], -1);
  EXPECT_FALSE(dlg.m_skipFirst);
  EXPECT_EQ(dlg.m_colour, 255u);
}

// A format of 0 or more shows the format button and -1 hides it.
TEST(ImportCsvDlg, CoordinateFormatOnlyForLatitudeAndLongitude) {
  for (int format : {0, -1}) {
    SCOPED_TRACE(format);
    CImportCsvDlg dlg("p.csv", kCsvDlgRecords, 2, format);
    bool shown = false;
    std::string title;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      shown = d.GetDlgItem(CImportCsvDlg::IDC_COORD_FORMAT)->isVisibleTo(&d);
      title = vn::FromQString(d.windowTitle());
      d.PressCancel();
    });
    dlg.DoModal();
    EXPECT_EQ(shown, format >= 0);
    EXPECT_EQ(title, "CSVファイルのインポート  p.csv"_sj);
  }
}

// The coordinate form button asks the installed coordinate questions; with none installed nothing changes.
TEST(ImportCsvDlg, CoordinateFormButtonTakesTheChosenFormOnOkOnly) {
  const struct {
    const char* name;
    bool installed;
    bool ok;
    int expected;
    std::vector<int> shown;
  } cases[] = {
      {"ok", true, true, 4, {CImportCsvDlg::IDD, CCoordFormDlg::IDD}},
      {"cancel", true, false, 1, {CImportCsvDlg::IDD, CCoordFormDlg::IDD}},
      {"none installed", false, true, 1, {CImportCsvDlg::IDD}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ScopedGuiCoordUi> coordUi;
    // Held by pointer so that installing is optional, yet it lasts until the end of this case,
    // past DoModal.
    if (c.installed) coordUi = std::make_unique<ScopedGuiCoordUi>();
    CImportCsvDlg dlg("p.csv", kCsvDlgRecords, 1, 1);
    std::vector<int> shown;
    // The hook is entered a second time while its own click on the format button is still running,
    // once the form dialog opens. The ids are therefore recorded outer dialog first, and the early
    // return keeps the inner call away from the import dialog's buttons.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      shown.push_back(d.TemplateId());
      if (d.TemplateId() == CCoordFormDlg::IDD) {
        d.ClickButton(CCoordFormDlg::FormatButtonId(4));
        if (c.ok) {
          d.PressOK();
        } else {
          d.PressCancel();
        }
        return;
      }
      d.ClickButton(CImportCsvDlg::IDC_COORD_FORMAT);
      // The import dialog is cancelled in every case, yet the "ok" case expects format 4. The form
      // is taken when its own dialog is accepted, not when the import is.
      d.PressCancel();
    });
    dlg.DoModal();
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(dlg.m_format, c.expected);
  }
}
