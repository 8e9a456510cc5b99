// On a real X server: 結合CSVのリスト表示 opens the list of the edit layer's joined CSV; a click on a row
// selects every point of its key, and a selection made on the map reselects the rows.
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "attributes/lists/CsvListDlg.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "resources/ResourceIds.h"
#include "document/PuxDoc.h"
#include "userlayer/Gen.h"

namespace csvlistx11 {

using namespace xdriver;

CCsvListDlg* FindTableList() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* list = qobject_cast<CCsvListDlg*>(w);
    if (list && list->isVisible()) return list;
  }
  return nullptr;
}

// A point layer of the sample with at least two points (the program has opened the sample when it starts).
Gen* SamplePointLayer(RealApp& a) {
  for (PuxData* candidate : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(candidate);
    if (gen && gen->GetGeomType() == GEOM_POINT && gen->Points().Count() >= 2) return gen;
  }
  return nullptr;
}

TEST(App, TheJoinedTableListAndTheMapSelectEachOther) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  Gen* layer = SamplePointLayer(a);
  ASSERT_NE(layer, nullptr) << "a point layer in the sample; " << a.Doc().UserLayers().size() << " layers; " << boxes.OnlyText();
  // A table joined by UserID: one row for the first point's UserID, one for the second's.
  const int first = layer->Points()[1].userId;
  const int second = layer->Points()[2].userId;
  ASSERT_NE(first, second);
  vntest::TempDir dir;
  const std::string csv = dir.Write("join.csv", "ID,NAME\r\n" + std::to_string(first) + ",p\r\n" +
                                                    std::to_string(second) + ",q\r\n");
  layer->LoadJoinedCsv(csv.c_str());
  ASSERT_EQ(layer->GetJoinedRecordCount(), 2);
  a.Doc().SetEditLayer(layer);
  Pump(10);

  QAction* open = a.Frame().Action(res::ID_CSV_LIST);
  ASSERT_NE(open, nullptr) << "結合CSVのリスト表示 in the menus";
  for (QMenu* menu : a.Frame().findChildren<QMenu*>()) a.Frame().UpdateMenu(menu);
  ASSERT_TRUE(open->isEnabled()) << "a joined table with rows";
  open->trigger();
  ASSERT_TRUE(PumpUntil([] { return FindTableList() != nullptr; }));
  CCsvListDlg* list = FindTableList();
  ASSERT_EQ(list->GetLayer(), layer);
  ASSERT_EQ(list->Rows().size(), 2u);
  ASSERT_EQ(list->CellText(list->Rows()[0], 0), std::to_string(std::min(first, second)));

  // The row of the first point's key clicked: every point with that UserID is selected, no other.
  const int row = first < second ? 0 : 1;
  QTableView* view = list->View();
  ASSERT_TRUE(ClickAt(*view->viewport(), view->visualRect(view->model()->index(row, 1)).center()));
  auto selectedIds = [&] {
    std::set<int> ids;
    for (int i = 1; i <= layer->Points().Count(); ++i) {
      if (layer->Points()[i].status == ST_SELECTED) ids.insert(layer->Points()[i].userId);
    }
    return ids;
  };
  ASSERT_TRUE(PumpUntil([&] { return selectedIds() == std::set<int>{first}; }));

  // The map's selection changes: the list follows.
  layer->DeselectAll();
  layer->SelectFeature(GEOM_POINT, 2);
  layer->RefreshAttributeWindows(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return view->selectionModel()->isRowSelected(1 - row, QModelIndex()); }));
  EXPECT_FALSE(view->selectionModel()->isRowSelected(row, QModelIndex()));
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

// A shown table list is saved with the work file and comes back, sorted as it was, when the file is opened.
TEST(App, TheJoinedTableListComesBackWithTheWorkFile) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  vntest::TempDir dir;
  const std::string saved = dir.Path() + "again.wrk";
  {
    RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
    ASSERT_TRUE(a.started);
    Gen* layer = SamplePointLayer(a);
    ASSERT_NE(layer, nullptr) << "a point layer in the sample; " << a.Doc().UserLayers().size() << " layers; " << boxes.OnlyText();
    const std::string csv = dir.Write("join.csv", "ID,NAME\r\n" + std::to_string(layer->Points()[1].userId) +
                                                      ",p\r\n" + std::to_string(layer->Points()[2].userId) + ",q\r\n");
    layer->LoadJoinedCsv(csv.c_str());
    ASSERT_EQ(layer->GetJoinedRecordCount(), 2);
    a.Doc().SetEditLayer(layer);
    Pump(10);
    vn::Commands().Execute(res::ID_CSV_LIST);
    ASSERT_TRUE(PumpUntil([] { return FindTableList() != nullptr; }));
    CCsvListDlg* list = FindTableList();
    list->SortByColumn(1, 0);
    Pump(10);
    ASSERT_EQ(a.Doc().WriteWorkFile(saved), FR_SUCCESS);
    const std::string text = vntest::ReadFileBytes(saved);
    ASSERT_NE(text.find("CsvListWnd=1,"), std::string::npos) << text;
  }
  RealApp b({saved, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(b.started);
  ASSERT_TRUE(PumpUntil([] { return FindTableList() != nullptr; })) << "the table list opens with the work file";
  CCsvListDlg* list = FindTableList();
  EXPECT_EQ(list->SortColumn(), 1);
  EXPECT_EQ(list->SortOrder(), 0);
  EXPECT_EQ(list->Rows().size(), 2u);
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

}  // namespace csvlistx11
