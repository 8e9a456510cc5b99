// On a real X server: 属性情報のリスト表示 opens the list of the edit layer; a click on a row selects the
// feature on the map, and a selection made on the map reselects the rows.
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>

#include <gtest/gtest.h>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "attributes/lists/AtrListDlg.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"
#include "view/track/VcTrack.h"

namespace atrlistx11 {

using namespace xdriver;

// Searches afresh on each call and gives null while no visible list exists, so PumpUntil can poll
// it until the window appears. Result lists are passed over, so one that is open at the same time
// is not returned in place of the layer's own list.
CAtrListDlg* FindList() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* list = qobject_cast<CAtrListDlg*>(w);
    if (list && list->isVisible() && !list->IsResultList()) return list;
  }
  return nullptr;
}

// The result is a position in Rows(), which the tests also use as the model row, or -1 when the
// feature has no row. Callers look the row up when they need it, because its position need not
// follow the feature number.
int RowOf(const CAtrListDlg& list, int feature) {
  for (std::size_t k = 0; k < list.Rows().size(); ++k) {
    if (list.Rows()[k].feature == feature) return static_cast<int>(k);
  }
  return -1;
}

TEST(App, TheAttributeListAndTheMapSelectEachOther) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  // A point layer of the sample with two points on the screen.
  const QRect inside = QRect(QPoint(0, 0), a.view->size()).adjusted(60, 60, -60, -60);
  Gen* layer = nullptr;
  std::vector<int> points;
  for (PuxData* candidate : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(candidate);
    if (!gen || !gen->IsVisible() || gen->GetGeomType() != GEOM_POINT) continue;
    // Numbers gathered from a candidate with fewer than two usable points must not carry over to
    // the next layer.
    points.clear();
    // Points() is read from 1 to Count() inclusive. The number kept here serves later both as the
    // index into Points() and as the feature looked up in Rows().
    for (int i = 1; i <= gen->Points().Count(); ++i) {
      const GENPNT& p = gen->Points()[i];
      // The margin keeps the drag below, which reaches 4 pixels around a point, well within the
      // view. For a view 600 pixels wide, x from 60 to 539 is accepted.
      if (inside.contains(mapviewx11::ClientOf(*a.view, MapPoint{p.x, p.y}))) points.push_back(i);
    }
    if (points.size() >= 2) {
      layer = gen;
      break;
    }
  }
  ASSERT_NE(layer, nullptr) << "a point layer with points on the screen";
  // The list opens on the edit layer, so this has to come before the command; GetLayer() is
  // compared with it below.
  a.Doc().SetEditLayer(layer);
  Pump(10);

  QAction* open = a.Frame().Action(res::ID_ATR_LIST);
  ASSERT_NE(open, nullptr) << "属性情報のリスト表示 in the menus";
  ASSERT_TRUE(open->isEnabled());
  open->trigger();
  ASSERT_TRUE(PumpUntil([] { return FindList() != nullptr; }));
  CAtrListDlg* list = FindList();
  ASSERT_EQ(list->GetLayer(), layer);
  ASSERT_EQ(list->Rows().size(), static_cast<std::size_t>(layer->CountAttributeRecords()));

  // A row clicked: its point is selected on the map.
  const int first = points[0];
  const int row = RowOf(*list, first);
  ASSERT_GE(row, 0);
  QTableView* view = list->View();
  // A real click needs the cell on the screen. For a row scrolled out of sight, visualRect would
  // give a place outside the viewport.
  view->scrollTo(view->model()->index(row, 1));
  Pump(10);
  // visualRect is in viewport coordinates, so the click is aimed at the viewport and not at the
  // table view around it.
  ASSERT_TRUE(ClickAt(*view->viewport(), view->visualRect(view->model()->index(row, 1)).center()));
  ASSERT_TRUE(PumpUntil([&] { return layer->Points()[first].status == ST_SELECTED; }));

  // The second point selected by a rectangle on the map: the list follows.
  const int second = points[1];
  // Worked out after the row click has been handled, since the place of a point in the window
  // depends on what the map shows at that moment.
  const QPoint at = mapviewx11::ClientOf(*a.view, MapPoint{layer->Points()[second].x, layer->Points()[second].y});
  // The keyboard back to the map, which takes E as the select tool.
  a.Frame().raise();
  a.Frame().activateWindow();
  a.view->setFocus();
  ASSERT_TRUE(PumpUntil([&] { return a.view->hasFocus(); }));
  // The pointer goes to one corner before the button is pressed, and to the opposite one before it
  // is released. A point at (200, 150) is enclosed by a drag from (196, 146) to (204, 154).
  ASSERT_TRUE(MoveTo(*a.view, at - QPoint(4, 4)));
  ASSERT_TRUE(Keys("e"));
  // Pressing the button before the tool has changed would hand the drag to the previous tool.
  ASSERT_TRUE(PumpUntil([&] { return a.Track().GetToolId() == TOOL_SELECT; }));
  ASSERT_TRUE(XDo({"mousedown", "1"}));
  ASSERT_TRUE(MoveTo(*a.view, at + QPoint(4, 4)));
  ASSERT_TRUE(XDo({"mouseup", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return layer->Points()[second].status == ST_SELECTED; }));
  // The row is looked up again on each poll, and a missing row counts as not yet selected instead
  // of being passed on as -1.
  ASSERT_TRUE(PumpUntil([&] {
    const int r = RowOf(*list, second);
    return r >= 0 && view->selectionModel()->isRowSelected(r, QModelIndex());
  }));
  // Compares both ways for each row, so a row left selected after its point was dropped fails as
  // well as a selected point without its row. Whether the first point stays selected is left open.
  for (std::size_t k = 0; k < list->Rows().size(); ++k) {
    const int feature = list->Rows()[k].feature;
    EXPECT_EQ(view->selectionModel()->isRowSelected(static_cast<int>(k), QModelIndex()),
              layer->Points()[feature].status == ST_SELECTED)
        << feature;
  }
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

// The tick the menu would show for the command.
bool Ticked(int id) {
  // Asks the command router directly, so the tick can be read without opening a menu.
  vn::CCmdUI ui(id);
  vn::Commands().Update(ui);
  return ui.GetCheck() != 0;
}

TEST(App, TheAttributeListComesBackWithTheWorkFile) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  vntest::TempDir dir;
  const std::string saved = dir.Path() + "again.wrk";
  std::string layerPath;
  {
    // This first program ends with the block, before b starts from the saved file. The folder, the
    // path and the message box record are declared outside because they are needed after it.
    RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
    ASSERT_TRUE(a.started);
    Gen* layer = nullptr;
    for (PuxData* candidate : a.Doc().UserLayers()) {
      auto* gen = dynamic_cast<Gen*>(candidate);
      if (gen && !gen->IsGroup() && gen->GetGeomType() == GEOM_POINT && gen->CountAttributeRecords() >= 2) {
        layer = gen;
        break;
      }
    }
    ASSERT_NE(layer, nullptr) << "a point layer in the sample";
    // Kept as a string because the layer object belongs to the first program; the reopened layer
    // can only be compared by its path.
    layerPath = layer->GetPathName();
    a.Doc().SetEditLayer(layer);
    Pump(10);
    QAction* open = a.Frame().Action(res::ID_ATR_LIST);
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(Ticked(res::ID_ATR_LIST));
    open->trigger();
    ASSERT_TRUE(PumpUntil([] { return FindList() != nullptr; }));
    CAtrListDlg* list = FindList();
    EXPECT_TRUE(Ticked(res::ID_ATR_LIST)) << "ticked while the list is shown";
    list->SortByColumn(2, 0);
    // Each click toggles the shared box: on here, off through the result list, on again through
    // this list. It is therefore on when the work file is written, as b expects.
    list->ClickButton(CAtrListDlg::IDC_CENTRE);

    // The result list of a selection shares the centring box, and its command is ticked while it shows.
    constexpr int kResultList = 33057;
    // Exactly one feature is selected, which is why the result list must have one row.
    layer->SelectFeature(GEOM_POINT, list->Rows().front().feature);
    EXPECT_FALSE(Ticked(kResultList));
    vn::Commands().Execute(kResultList);
    CFindListDlg* results = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* found = qobject_cast<CFindListDlg*>(w);
        if (found && found->isVisible()) results = found;
      }
      return results != nullptr;
    }));
    EXPECT_EQ(results->Rows().size(), 1u);
    EXPECT_TRUE(results->IsDlgButtonChecked(CAtrListDlg::IDC_CENTRE)) << "taken from the attribute list";
    EXPECT_TRUE(Ticked(kResultList));
    results->ClickButton(CAtrListDlg::IDC_CENTRE);
    EXPECT_FALSE(list->IsDlgButtonChecked(CAtrListDlg::IDC_CENTRE)) << "cleared in both";
    list->ClickButton(CAtrListDlg::IDC_CENTRE);
    EXPECT_TRUE(results->IsDlgButtonChecked(CAtrListDlg::IDC_CENTRE));
    results->hide();
    list->resize(520, 260);
    Pump(10);
    // Written while the list is still shown; it is hidden only after the text has been checked.
    // Column 2, order 0, the ticked box and the size 520 by 260 are what b must bring back.
    ASSERT_EQ(a.Doc().WriteWorkFile(saved), FR_SUCCESS);
    const std::string text = vntest::ReadFileBytes(saved);
    const std::size_t at = text.find("AtrListWnd=1,");
    ASSERT_NE(at, std::string::npos) << text;
    // Starting one character past the first match leaves that match out. The check for npos has to
    // come first, since npos + 1 wraps to 0.
    EXPECT_EQ(text.find("AtrListWnd=", at + 1), std::string::npos) << "one line for the one list";
    list->hide();
    EXPECT_FALSE(Ticked(res::ID_ATR_LIST)) << "no tick once hidden";
  }
  RealApp b({saved, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(b.started);
  // No command is triggered here, so a list that appears was opened by loading the work file.
  ASSERT_TRUE(PumpUntil([] { return FindList() != nullptr; })) << "the list opens with the work file";
  CAtrListDlg* list = FindList();
  EXPECT_EQ(list->GetLayer()->GetPathName(), layerPath);
  EXPECT_EQ(list->SortColumn(), 2);
  EXPECT_EQ(list->SortOrder(), 0);
  EXPECT_TRUE(list->IsDlgButtonChecked(CAtrListDlg::IDC_CENTRE));
  EXPECT_EQ(list->size(), QSize(520, 260));
  EXPECT_EQ(list->Rows().size(), static_cast<std::size_t>(list->GetLayer()->CountAttributeRecords()));
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

}  // namespace atrlistx11
