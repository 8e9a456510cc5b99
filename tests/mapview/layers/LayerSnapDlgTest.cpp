// The snap-layer window: which layers it lists, what its check boxes and mode cells store, and that a
// refill while 無変換 pauses snapping shows the stored modes.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/lists/ComboListCtrl.h"
#include "mapview/layers/LayerSnapDlg.h"
#include "mapview/layers/LayerWindowCommands.h"
#include "mapview/layers/LayerWindowFixture.h"
#include "platform/Sjis.h"
#include "platform/windows/KeyState.h"

namespace {

constexpr int kUser = CLayerSnapDlg::kUserList;
constexpr int kBack = CLayerSnapDlg::kBackList;

// The document keeps the window, so the reference is good while the fixture lives. Layers added
// before the first call are listed; a later one appears after a refill.
CLayerSnapDlg& SnapWindow(LayerWindowFixture& f) {
  return *static_cast<CLayerSnapDlg*>(EnsureSnapLayerWindow(*f.view));
}

// Reads column 0 from top to bottom, so comparing the result checks the order of the rows as well
// as their names.
std::vector<std::string> Names(const CLayerSnapDlg& w, int list) {
  std::vector<std::string> names;
  for (int row = 0; row < w.List(list)->GetItemCount(); ++row) names.push_back(w.List(list)->GetItemText(row, 0));
  return names;
}

}  // namespace

TEST(LayerSnapDlg, ModeChoicesFollowTheLayer) {
  LayerWindowFixture f;
  f.AddUser("line");
  f.AddUser("points", GEOM_POINT);
  f.AddShp("shp");
  CLayerSnapDlg& w = SnapWindow(f);
  const std::vector<std::string> both = {"頂点"_sj, "頂点と線分"_sj};
  struct Case {
    int list;
    int column;
    int row;
    std::vector<std::string> choices;
  };
  // "points" was added after "line" and so stands in user row 0. Row 5 lies past the two user rows
  // and has to give an empty list, not fail.
  const Case cases[] = {
      {kUser, 1, 0, {"頂点"_sj}},  // the newest first: the point layer
      {kUser, 1, 1, both},
      {kBack, 1, 0, both},
      {kUser, 0, 0, {}},  // the name column has no choices
      {kUser, 1, 5, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(w.ModeChoices(c.list, c.column, c.row), c.choices) << c.list << "," << c.column << "," << c.row;
  }
}

TEST(LayerSnapDlg, CheckBoxStoresTheModeOfItsTextAndUncheckingKeepsTheText) {
  LayerWindowFixture f;
  FakeLayer* layer = f.AddUser("a", GEOM_LINE, 0);
  CLayerSnapDlg& w = SnapWindow(f);
  CComboListCtrl* list = w.List(kUser);
  ASSERT_EQ(list->GetItemCount(), 1);
  // The stored value 3 stands for "頂点と線分", 1 for "頂点" and 0 for no snapping. Setting the cell text
  // prepares the mode that the next check will store.
  list->SetItemText(0, 1, "頂点と線分"_sj);
  list->SetCheck(0, true);
  EXPECT_EQ(layer->GetSnapFlags(), 3);
  // Unchecking stores 0 in the layer, so the cell text is the one place left that remembers the
  // mode.
  list->SetCheck(0, false);
  EXPECT_EQ(layer->GetSnapFlags(), 0);
  EXPECT_EQ(list->GetItemText(0, 1), "頂点と線分"_sj);
  list->SetCheck(0, true);
  EXPECT_EQ(layer->GetSnapFlags(), 3) << "checking again restores the same mode";
}

TEST(LayerSnapDlg, SelectedRowsFollowTheOneClickedEachWithItsOwnMode) {
  LayerWindowFixture f;
  FakeLayer* c = f.AddUser("c", GEOM_LINE, 0);
  FakeLayer* b = f.AddUser("b", GEOM_POLYGON, 0);
  FakeLayer* a = f.AddUser("a", GEOM_POINT, 0);
  FakeLayer* alone = f.AddUser("alone", GEOM_LINE, 0);
  CLayerSnapDlg& w = SnapWindow(f);
  CComboListCtrl* list = w.List(kUser);
  // Rows run against the order of adding: alone is row 0, a row 1, b row 2 and c row 3. The row
  // numbers below rest on this.
  ASSERT_EQ(Names(w, kUser), (std::vector<std::string>{"alone", "a", "b", "c"}));
  // Only b gets the other text. If the click copied the mode of the clicked row to the whole
  // selection, b would end with 1 instead of 3.
  list->SetItemText(2, 1, "頂点と線分"_sj);
  for (int row : {1, 2, 3}) list->SetItemState(row, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
  // Row 1 is clicked and rows 2 and 3 follow because they are selected. Row 0 is not selected and
  // has to keep its 0.
  list->SetCheck(1, true);
  EXPECT_EQ(a->GetSnapFlags(), 1);
  EXPECT_EQ(b->GetSnapFlags(), 3);
  EXPECT_EQ(c->GetSnapFlags(), 1);
  EXPECT_TRUE(list->GetCheck(2) && list->GetCheck(3));
  EXPECT_EQ(alone->GetSnapFlags(), 0);
  EXPECT_FALSE(list->GetCheck(0));
  // Unchecking spreads in the same way, here started from the last selected row instead of the
  // first.
  list->SetCheck(3, false);
  // The OR of the three values is 0 only if each of them is 0.
  EXPECT_EQ(a->GetSnapFlags() | b->GetSnapFlags() | c->GetSnapFlags(), 0);
  EXPECT_FALSE(list->GetCheck(1) || list->GetCheck(2));
  // A row that is not selected changes alone.
  list->SetItemState(0, 0, vn::LVIS_SELECTED);
  list->SetCheck(0, true);
  EXPECT_EQ(alone->GetSnapFlags(), 1);
  EXPECT_EQ(a->GetSnapFlags(), 0);
}

TEST(LayerSnapDlg, ModeChangeStoresOnlyOnACheckedRow) {
  LayerWindowFixture f;
  FakeLayer* off = f.AddUser("off", GEOM_LINE, 0);
  FakeLayer* on = f.AddUser("on", GEOM_LINE, 1);
  CLayerSnapDlg& w = SnapWindow(f);
  CComboListCtrl* list = w.List(kUser);
  ASSERT_EQ(Names(w, kUser), (std::vector<std::string>{"on", "off"}));
  // Row 1 is "off", which is unchecked: the cell takes the new text, but the layer keeps 0 until
  // the row is checked.
  list->EndComboEdit(1, 1, "頂点と線分"_sj);
  EXPECT_EQ(off->GetSnapFlags(), 0);
  EXPECT_EQ(list->GetItemText(1, 1), "頂点と線分"_sj);
  // Row 0 is checked, so each choice goes straight to the layer: first 3, then back to 1.
  list->EndComboEdit(0, 1, "頂点と線分"_sj);
  EXPECT_EQ(on->GetSnapFlags(), 3);
  list->EndComboEdit(0, 1, "頂点"_sj);
  EXPECT_EQ(on->GetSnapFlags(), 1);
}

TEST(LayerSnapDlg, ListsLeaveOutAnnotationsGroupsAndOtherSetsButKeepGroupMembers) {
  LayerWindowFixture f;
  f.AddUser("line", GEOM_LINE, 3);
  f.AddUser("notes", GEOM_TEXT, 1);
  FakeLayer* u1 = f.AddUser("u1");
  FakeLayer* u2 = f.AddUser("u2");
  // The group "ug" gets no row of its own, while its members u1 and u2 keep theirs. With "line"
  // that makes the three user rows expected below.
  ASSERT_NE(f.doc.SetUserLayerGroup(nullptr, "ug", {u1, u2}, LK_GROUP_USER), nullptr);
  f.doc.AddVectorKindToDrawOrder(LK_KKD);
  // A set the window does not list: it is in the drawing order, yet the four background rows
  // expected below have none for it.
  f.doc.AddVectorKindToDrawOrder(19);
  FakeLayer* s1 = f.AddShp("s1");
  FakeLayer* s2 = f.AddShp("s2", 1);
  ASSERT_NE(f.doc.SetVectorLayerGroup(nullptr, "sg", {s1, s2}, LK_GROUP_SHP), nullptr);
  f.doc.AddVectorKindToDrawOrder(LK_SAL);
  CLayerSnapDlg& w = SnapWindow(f);

  const std::vector<std::string> users = Names(w, kUser);
  EXPECT_EQ(users.size(), 3u);
  for (const char* absent : {"notes", "ug"}) {
    EXPECT_EQ(std::count(users.begin(), users.end(), absent), 0) << absent;
  }
  EXPECT_EQ(Names(w, kBack), (std::vector<std::string>{"数値地図25000（空間データ基盤）"_sj, "s1", "s2",
                                                        "数値地図2500（空間データ基盤）"_sj}));
  // LK_SAL was added to the drawing order last and is the top row, while LK_KKD, added first, is
  // the bottom one.
  EXPECT_EQ(w.RowKind(kBack, 0), LK_SAL);
  EXPECT_EQ(w.RowLayer(kBack, 2), s2);
  // s2 was added with snap value 1 and s1 with the default 0, so the checks show that each member
  // of a group keeps its own state.
  EXPECT_TRUE(w.List(kBack)->GetCheck(2));
  EXPECT_FALSE(w.List(kBack)->GetCheck(1));
  // Looked up by name, so that the checks do not depend on where the grouping leaves the row.
  const int line = static_cast<int>(std::find(users.begin(), users.end(), "line") - users.begin());
  EXPECT_TRUE(w.List(kUser)->GetCheck(line));
  EXPECT_EQ(w.List(kUser)->GetItemText(line, 1), "頂点と線分"_sj);
}

TEST(LayerSnapDlg, SharedSetsStoreInTheDisplayRecord) {
  LayerWindowFixture f;
  f.doc.AddVectorKindToDrawOrder(LK_KKD);
  f.doc.AddVectorKindToDrawOrder(LK_SAL);
  FakeLayer* shp = f.AddShp("s");
  CLayerSnapDlg& w = SnapWindow(f);
  CComboListCtrl* list = w.List(kBack);
  // The Shapefile was added last and is row 0, followed by the two shared sets. A set is known by
  // RowKind, as its mode is not kept in a layer.
  ASSERT_EQ(list->GetItemCount(), 3);
  ASSERT_EQ(w.RowKind(kBack, 1), LK_SAL);
  ASSERT_EQ(w.RowKind(kBack, 2), LK_KKD);
  list->SetItemText(2, 1, "頂点と線分"_sj);
  list->SetCheck(2, true);
  // The text of row 1 was left alone, so its check stores the mode shown at first, 1, next to the
  // 3 of row 2.
  list->SetCheck(1, true);
  EXPECT_EQ(f.doc.DisplayFlags().GetSnapModeKkd(), 3);
  EXPECT_EQ(f.doc.DisplayFlags().GetSnapModeSal(), 1);
  // The document's own query has to agree with the display record for both sets.
  EXPECT_EQ(f.doc.GetSharedSetSnapFlags(LK_KKD), 3);
  EXPECT_EQ(f.doc.GetSharedSetSnapFlags(LK_SAL), 1);
  // Checking the sets must not reach the layer in row 0 of the same list.
  EXPECT_EQ(shp->GetSnapFlags(), 0);
  list->SetCheck(2, false);
  EXPECT_EQ(f.doc.DisplayFlags().GetSnapModeKkd(), 0);
  // A refill shows what the record holds.
  w.Refresh();
  EXPECT_FALSE(list->GetCheck(2));
  EXPECT_TRUE(list->GetCheck(1));
}

TEST(LayerSnapDlg, RefillWhileSnappingIsPausedShowsTheStoredModes) {
  LayerWindowFixture f;
  FakeLayer* points = f.AddUser("points", GEOM_POINT, 1);
  FakeLayer* lines = f.AddUser("lines", GEOM_LINE, 3);
  FakeLayer* off = f.AddUser("off", GEOM_LINE, 0);
  CLayerSnapDlg& w = SnapWindow(f);
  CComboListCtrl* list = w.List(kUser);
  // The key counts as held until the end of the test, so both the refill and the click below
  // happen while snapping is paused.
  const vntest::HeldKey held(vn::VK_NONCONVERT);
  // The mode in effect reads 0 although 3 is stored. A refill that read the mode in effect would
  // uncheck each row, and a later click could then lose the stored modes.
  ASSERT_EQ(lines->GetEditModeFlags(), 0) << "snapping is paused";
  w.Refresh();
  ASSERT_EQ(Names(w, kUser), (std::vector<std::string>{"off", "lines", "points"}));
  EXPECT_FALSE(list->GetCheck(0));
  EXPECT_TRUE(list->GetCheck(1));
  EXPECT_TRUE(list->GetCheck(2));
  EXPECT_EQ(list->GetItemText(1, 1), "頂点と線分"_sj);
  EXPECT_EQ(list->GetItemText(2, 1), "頂点"_sj);
  // A click now changes only the row clicked.
  list->SetCheck(0, true);
  EXPECT_EQ(off->GetSnapFlags(), 1);
  EXPECT_EQ(lines->GetSnapFlags(), 3);
  EXPECT_EQ(points->GetSnapFlags(), 1);
}

TEST(LayerSnapDlg, CommandShowsAndHidesTheOneWindow) {
  LayerWindowFixture f;
  f.AddUser("a");
  LayerDialog* first = EnsureSnapLayerWindow(*f.view);
  EXPECT_EQ(EnsureSnapLayerWindow(*f.view), first);
  EXPECT_FALSE(first->isVisible());
  // Added while the window exists but is hidden, so the count of 2 below can only come from a
  // refill on showing.
  f.AddUser("b");
  ToggleLayerWindow(*first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(static_cast<CLayerSnapDlg*>(first)->List(kUser)->GetItemCount(), 2) << "refilled before it shows";
  first->close();
  EXPECT_FALSE(first->isVisible());
  // The document still holds the same window after the close, so a later command can show it
  // again.
  EXPECT_EQ(f.doc.Windows().layerSnap.get(), first) << "closing only hides it";
}

TEST(LayerSnapDlg, ListsShareTheHeightByTheirRows) {
  LayerWindowFixture f;
  f.AddUser("a");
  f.AddUser("b");
  f.AddShp("s");
  CLayerSnapDlg& w = SnapWindow(f);
  w.show();
  w.resize(230, 350);
  // The split depends on the number of rows as well as on the size, so the refill comes after the
  // resize.
  w.Refresh();
  // g = (350 - 86) / 3 = 88: the user list 2 g + 20 high, the background list g + 20.
  EXPECT_EQ(w.List(kUser)->geometry(), QRect(3, 20, 224, 196));
  // The user list ends at 20 + 196 = 216 and the label starts 6 below it. The label ends at 222 +
  // 16 = 238, where the background list starts, and that one ends at 346, 4 above the window's
  // lower edge.
  EXPECT_EQ(w.GetDlgItem(CLayerSnapDlg::IDC_BACK_LABEL)->geometry(), QRect(5, 222, 220, 16));
  EXPECT_EQ(w.List(kBack)->geometry(), QRect(3, 238, 224, 108));
}

TEST(LayerSnapDlg, AClickOnTheCheckBoxStoresTheMode) {
  LayerWindowFixture f;
  FakeLayer* layer = f.AddUser("a", GEOM_LINE, 0);
  CLayerSnapDlg& w = SnapWindow(f);
  // The window is shown and refilled first so that the row has a laid-out rectangle to click in.
  w.show();
  w.Refresh();
  CComboListCtrl* list = w.List(kUser);
  list->SetItemText(0, 1, "頂点と線分"_sj);
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.rect = list->visualRect(list->model()->index(0, 0));
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  // The style is asked where it draws the box, so the test holds for different styles. The option
  // must carry HasCheckIndicator, or the style has no box to place.
  const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
  ASSERT_TRUE(box.isValid());
  // A full click needs both events. On the release no button is held any more, hence the differing
  // button states.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, box.center(), list->viewport()->mapToGlobal(box.center()), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &e);
  }
  EXPECT_TRUE(list->GetCheck(0));
  EXPECT_EQ(layer->GetSnapFlags(), 3);
}
