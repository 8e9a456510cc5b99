// On a real X server: a Shapefile opened for editing, a CSV file joined to its table through
// DBFデータ > CSVファイルを結合, the new column seen in the table list, then the colour of the selected
// features changed at once through 編集 > 属性情報の一括変更.
#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

#include <string>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "attributes/bulk/AttrSetDlg.h"
#include "attributes/dbf/DbfJoinCsvDlg.h"
#include "attributes/lists/CsvListDlg.h"
#include "controls/ColorButton.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "resources/ResourceIds.h"
#include "userlayer/GenEx.h"

namespace dbfbulkjoinx11 {

using namespace xdriver;

// Command ids by which the frame finds the menu actions used below.
constexpr int kBulkChange = 33073;
constexpr int kJoinCsvToDbf = 32880;
constexpr int kTableList = 32863;

// Hidden lists are skipped, so the result stays null until the command has really shown one, which
// is what the test waits for.
CCsvListDlg* FindTableList() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* list = qobject_cast<CCsvListDlg*>(w);
    if (list && list->isVisible()) return list;
  }
  return nullptr;
}

TEST(App, ACsvJoinedToAShapefileAndAColourChangedAtOnce) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  shptest::ShpBytes b(3);
  b.Shape(shptest::Parts{{{139.70, 35.65}, {139.75, 35.70}}});
  b.Shape(shptest::Parts{{{139.80, 35.60}, {139.85, 35.62}}});
  const std::string path = dir.Write("roads.shp", b.Shp());
  dir.Write("roads.shx", b.Shx());
  // Each record is a deletion flag and 4 characters, 5 bytes in all, in the order of the two
  // shapes.
  dir.Write("roads.dbf", dbftest::File({dbftest::Descriptor("CODE", 'C', 4)}, {" A01 ", " B02 "}, 5));
  dir.Write("roads.prj", "GEOGCS[\"GCS_JGD_2011\"]");
  // The rows are in the opposite order to the table's records, so a join by position instead of by
  // CODE would swap the values and fail.
  const std::string csv = dir.Write("traffic.csv", "CODE,TRAFFIC\r\nB02,200\r\nA01,100\r\n");
  // COLORREF keeps red in the lowest byte, so this is pure red.
  constexpr COLORREF kRed = 0x0000FF;

  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  files.Answer({path}, 2);
  files.Answer({csv});
  int joins = 0, bulks = 0;
  // Answers the join and bulk change dialogs by class and counts them; any other dialog is simply
  // confirmed.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (auto* join = dynamic_cast<CDbfJoinCsvDlg*>(&d)) {
      ++joins;
      d.ClickButton(CDbfJoinCsvDlg::IDC_BROWSE);
      // Column 0 of the CSV and field 0 of the table are both CODE, the key the rows are matched
      // by.
      join->SetCsvKey(0);
      join->SetDbfKey(0);
      // All checks are cleared first, so that row 1, TRAFFIC, is the only column joined and the
      // table grows to exactly two fields.
      join->SetAllChecks(false);
      join->List()->SetCheck(1, true);
      d.ClickButton(vn::IDOK);
    } else if (dynamic_cast<CAttrSetDlg*>(&d)) {
      ++bulks;
      d.Item<ColorButton>(CAttrSetDlg::IDC_COLOR)->SetColor(kRed);
      // The signal is emitted by hand so that whatever listens to the button hears of the colour
      // as after a user's choice.
      emit d.Item<ColorButton>(CAttrSetDlg::IDC_COLOR)->colorChanged(kRed);
      d.ClickButton(vn::IDOK);
    } else {
      d.ClickButton(vn::IDOK);
    }
  });

  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  QAction* open = a.Frame().Action(res::ID_FILE_OPEN);
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), open, "alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<GenEx*>(doc.GetEditLayer()) != nullptr; }));
  auto* layer = dynamic_cast<GenEx*>(doc.GetEditLayer());

  // The join, from the data menu that now reads DBFデータ.
  QAction* join = a.Frame().Action(kJoinCsvToDbf);
  ASSERT_NE(join, nullptr) << "CSVファイルを結合 in the menus";
  // Lets pending events run before the action's enabled state is read.
  Pump(5);
  ASSERT_TRUE(join->isEnabled());
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), join, "alt+d"));
  ASSERT_TRUE(PumpUntil([&] { return layer->Table().GetFieldCount() == 2; }));
  EXPECT_EQ(joins, 1);
  // Records count from 1 and fields from 0. Record 1 is A01, whose value stands in the second CSV
  // row, so it must read 100; record 2 is B02 and reads 200.
  EXPECT_EQ(dbftest::Text(layer->Table(), 1, 1), "100");
  EXPECT_EQ(dbftest::Text(layer->Table(), 2, 1), "200");

  // The table list shows the new column.
  QAction* list = a.Frame().Action(kTableList);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), list, "alt+d"));
  ASSERT_TRUE(PumpUntil([] { return FindTableList() != nullptr; }));
  CCsvListDlg* table = FindTableList();
  ASSERT_EQ(table->ColumnCount(), 3) << "No, CODE and the joined TRAFFIC";
  EXPECT_EQ(table->CellText(table->Rows()[0], 2), "100");

  // Back on the main window, both lines selected, then one colour for them.
  table->hide();
  a.Frame().activateWindow();
  // The menu is opened with a key, which goes to the active window, so the frame must be active
  // again first.
  ASSERT_TRUE(PumpUntil([&] { return a.Frame().isActiveWindow(); }));
  // Lines count from 1, so this selects both shapes.
  layer->MarkSelected(GEOM_LINE, {1, 2});
  Pump(5);
  QAction* bulk = a.Frame().Action(kBulkChange);
  ASSERT_NE(bulk, nullptr);
  ASSERT_TRUE(bulk->isEnabled());
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), bulk, "alt+e"));
  ASSERT_TRUE(PumpUntil([&] { return layer->Lines()[2].color == kRed; }));
  // One dialog must have served both lines.
  EXPECT_EQ(bulks, 1);
  EXPECT_EQ(layer->Lines()[1].color, kRed);
  EXPECT_FALSE(layer->HasSelection()) << "the selection is reset after the change";
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
}

}  // namespace dbfbulkjoinx11
