/*
 * Checks how the attribute list and its layer follow each other's selection, how rows are sorted
 * and their memory is reused, and how a window's state is written and read back. Selection runs
 * two ways: rows selected in the view reach the layer at once, while a selection made on the layer
 * shows in the list after Refresh, which the tests call themselves. Links, info windows, centring
 * and popup menus are answered by callbacks that record their calls, and the modal pickers by a
 * hook. Some of these hooks are shared by the whole process and must be put back. Features count
 * from 1, rows from 0.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "attributes/AppAttributeDialogs.h"
#include "attributes/lists/AtrListDlg.h"
#include "attributes/lists/AtrListModel.h"
#include "attributes/lists/AtrListPicker.h"
#include "attributes/rank/RankClassDlg.h"
#include "document/DocFakes.h"
#include "TestSupport.h"
#include "platform/windows/MessageBox.h"
#include <QMouseEvent>
#include "platform/Sjis.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/draw/GenDraw.h"
#include "userlayer/table/GenRows.h"
#include "view/PuxDraw.h"

using namespace gentest;

namespace {

// Three points with titles "b", "a", "c" and link texts.
void FillLayer(Gen& g) {
  g.SetGeomType(GEOM_POINT);
  for (int i = 1; i <= 3; ++i) AddPoint(g, i, i, 10 + i);
  // Four records for three points, because record 0 belongs to no feature. The UserIDs are 11 to
  // 13.
  AddEmptyAttributes(g, 4);
  const char* titles[] = {"b", "a", "c"};
  for (int i = 1; i <= 3; ++i) {
    g.Attributes()[static_cast<std::size_t>(i)]->texts[0] = titles[i - 1];
    // The space and the comma are there on purpose: a link split or cut at either would show up in
    // the text the opener receives.
    g.Attributes()[static_cast<std::size_t>(i)]->texts[6] = "/tmp/a b,c " + std::to_string(i) + ".txt";
  }
}

// The feature indices in the order the rows stand now, which is how the tests read off a sort.
std::vector<int> Features(const CAtrListDlg& dlg) {
  std::vector<int> out;
  for (const AtrListRow& r : dlg.Rows()) out.push_back(r.feature);
  return out;
}

void PressKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
}

// Selects through the selection model, so the window reacts as it does to the mouse. The row is
// the one on screen after sorting, not a feature index. ClearAndSelect replaces the selection,
// Select adds to it.
void ClickRow(CAtrListDlg& dlg, int row, QItemSelectionModel::SelectionFlags flags) {
  QTableView* view = dlg.View();
  view->selectionModel()->select(view->model()->index(row, 0), flags | QItemSelectionModel::Rows);
}

}  // namespace

TEST(AtrList, CaptionSumsTheSelection) {
  struct Case {
    int kind;
    double length, area, perimeter;
    const char* expected;
  };
  // Lengths come in metres and areas in square metres. 999,999 m stays in metres, while 1,234,567
  // m is rounded to 1,235km. 2.5e9 ㎡ divided by a million gives 2,500k㎡. A negative area marks a
  // sum that cannot be given; the perimeter is still shown. Points have no measures, so the values
  // passed for them are ignored.
  const std::vector<Case> cases = {
      {GEOM_POLYGON, 0, 400000.0 + 500000.0 + 200000.0, 5400, "   面積 1,100,000㎡   周長 5,400m"},
      {GEOM_POLYGON, 0, 2.5e9, 2e6, "   面積 2,500k㎡   周長 2,000km"},
      {GEOM_POLYGON, 0, -1, 10, "   面積集計不可   周長 10m"},
      {GEOM_LINE, 1234567.0, 0, 0, "   距離 1,235km"},
      {GEOM_LINE, 999999.0, 0, 0, "   距離 999,999m"},
      {GEOM_POINT, 5, 5, 5, ""},
  };
  for (const Case& c : cases) {
    const std::string head = "属性情報  L  [ 3/9 選択 ]"_sj;
    // The caption is made of Shift_JIS bytes, so the UTF-8 expectation is converted before the
    // comparison.
    EXPECT_EQ(FormatAtrListCaption("L", 3, 9, c.kind, c.length, c.area, c.perimeter),
              head + vn::Utf8ToSjis(c.expected))
        << c.expected;
  }
  // With nothing selected the measure is left out, although a length of 5 is passed.
  EXPECT_EQ(FormatAtrListCaption("L", 0, 9, GEOM_LINE, 5, 0, 0), "属性情報  L  [ 0/9 選択 ]"_sj);
}

TEST(AtrList, ColumnsByLayoutAndKind) {
  struct Case {
    int kind, layout;
    std::size_t columns;
  };
  // The layout matters for lines, which go from 14 to 17 columns with layout 1; points keep 13
  // with layout 2.
  for (const Case& c : std::vector<Case>{{GEOM_TEXT, 0, 2}, {GEOM_POINT, 0, 13}, {GEOM_LINE, 0, 14},
                                         {GEOM_POLYGON, 0, 17}, {GEOM_LINE, 1, 17}, {GEOM_POINT, 2, 13}}) {
    Gen g;
    g.SetGeomType(c.kind);
    g.SetAttrLayout(c.layout);
    EXPECT_EQ(AtrListColumns(g).size(), c.columns) << c.kind << "/" << c.layout;
  }
}

TEST(AtrList, RowsAndMapSelectEachOther) {
  Gen g;
  FillLayer(g);
  CAtrListDlg dlg(nullptr, &g);
  std::vector<std::string> opened;
  dlg.SetOpener([&](const char* t) {
    opened.push_back(t);
    return 42;
  });
  dlg.Refresh();
  // Nothing is selected yet, so the list takes in the whole layer.
  ASSERT_EQ(dlg.Rows().size(), 3u);

  // The same header twice: ascending, then reversed.
  dlg.OnColumnClick(2);
  // Column 2 is the title. Features 1, 2, 3 are called b, a, c, so ascending order is 2, 1, 3.
  EXPECT_EQ(Features(dlg), (std::vector<int>{2, 1, 3}));
  dlg.OnColumnClick(2);
  EXPECT_EQ(Features(dlg), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(dlg.View()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

  // A click on a row selects its feature on the map.
  ClickRow(dlg, 1, QItemSelectionModel::ClearAndSelect);
  // After the reversal row 1 holds feature 1, so this also shows that the row is translated
  // through the sort.
  EXPECT_EQ(g.GetFeatureStatus(1), ST_SELECTED);
  EXPECT_NE(g.GetFeatureStatus(2), ST_SELECTED);

  // The map selects another feature: the rows follow and keep the sort.
  g.SelectFeature(GEOM_POINT, 1);
  // SelectFeature toggles: the call before this one takes out feature 1, which the click had
  // selected, and this one leaves feature 3 as the only selection.
  g.SelectFeature(GEOM_POINT, 3);
  dlg.Refresh();
  EXPECT_EQ(Features(dlg), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(dlg.View()->selectionModel()->isRowSelected(0, QModelIndex()));
  EXPECT_FALSE(dlg.View()->selectionModel()->isRowSelected(1, QModelIndex()));

  // Typing does nothing; Esc clears the map's selection and the list.
  PressKey(dlg.View(), Qt::Key_A);
  // A table view normally searches for typed letters; the list must keep its rows and its
  // selection.
  EXPECT_EQ(dlg.Rows().size(), 3u);
  EXPECT_EQ(g.GetFeatureStatus(3), ST_SELECTED);
  PressKey(dlg.View(), Qt::Key_Escape);
  EXPECT_TRUE(dlg.Rows().empty());
  EXPECT_EQ(dlg.View()->model()->rowCount(), 0);
  EXPECT_NE(g.GetFeatureStatus(3), ST_SELECTED);
  EXPECT_TRUE(opened.empty()) << "box 1025 is not ticked";
}

// A large list is not laid out in fresh memory at each opening: the rows are taken again in the array held.
TEST(AtrList, OpeningAgainTakesTheRowsInTheArrayItHolds) {
  Gen g;
  FillLayer(g);
  CAtrListDlg dlg(nullptr, &g);
  dlg.Refresh();
  ASSERT_EQ(dlg.Rows().size(), 3u);
  // Kept to compare addresses: the same data() later means that the rows were filled in without a
  // new allocation.
  const AtrListRow* held = dlg.Rows().data();
  dlg.OnColumnClick(2);
  ASSERT_EQ(Features(dlg), (std::vector<int>{2, 1, 3}));

  // A deleted feature leaves the list, which keeps its sort.
  g.Points()[1].status = ST_DELETED;
  dlg.Refresh();
  EXPECT_EQ(Features(dlg), (std::vector<int>{2, 3}));
  EXPECT_EQ(dlg.Rows().data(), held);

  // The same features with another selection: the rows stay and their marks follow.
  g.SelectFeature(GEOM_POINT, 3);
  dlg.Refresh();
  EXPECT_EQ(Features(dlg), (std::vector<int>{2, 3}));
  // Rows 0 and 1 are features 2 and 3, so the mark has to be on the second row alone.
  EXPECT_EQ(dlg.Rows()[0].selected, 0);
  EXPECT_EQ(dlg.Rows()[1].selected, 1);
  EXPECT_EQ(dlg.Rows().data(), held);

  // Esc empties the list; opening it again fills the same array.
  PressKey(dlg.View(), Qt::Key_Escape);
  ASSERT_TRUE(dlg.Rows().empty());
  dlg.Refresh();
  EXPECT_EQ(Features(dlg), (std::vector<int>{2, 3}));
  EXPECT_EQ(dlg.Rows().data(), held);
}

TEST(AtrList, ANewWindowFillsTheRowArrayAClosedWindowLeft) {
  Gen small;
  FillLayer(small);
  // A window that takes whatever an earlier test left, and stays open.
  CAtrListDlg first(nullptr, &small);
  // Filling this window uses up an array that may be waiting from an earlier test. It stays open,
  // so the array taken by the last window below can only come from the closed one.
  first.Refresh();

  Gen big;
  big.SetGeomType(GEOM_POINT);
  // Fifty rows leave an array with ample room for the three rows that reuse it.
  for (int i = 1; i <= 50; ++i) AddPoint(big, i, i, 100 + i);
  AddEmptyAttributes(big, 51);
  // Outlives the window it is taken from, so it may only be compared, not read through.
  const AtrListRow* left = nullptr;
  {
    CAtrListDlg closed(nullptr, &big);
    closed.Refresh();
    ASSERT_EQ(closed.Rows().size(), 50u);
    left = closed.Rows().data();
  }

  CAtrListDlg next(nullptr, &small);
  next.Refresh();
  EXPECT_EQ(next.Rows().data(), left);
  // The reused array must show the new layer's rows and nothing of the fifty old ones: the first
  // UserID is 11, where the big layer had 101.
  EXPECT_EQ(Features(next), (std::vector<int>{1, 2, 3}));
  const QAbstractItemModel* model = next.View()->model();
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_EQ(model->index(0, 1).data().toString(), QString("11"));
  EXPECT_EQ(model->index(2, 2).data().toString(), QString("c"));
}

TEST(AtrList, LinkOpensOnceWhenItsRowBecomesSelected) {
  Gen g;
  FillLayer(g);
  CAtrListDlg dlg(nullptr, &g);
  std::vector<std::string> opened;
  dlg.SetOpener([&](const char* t) {
    opened.push_back(t);
    return 42;
  });
  g.SelectFeature(GEOM_POINT, 2);
  dlg.Refresh();
  // The link box is not ticked yet, so a selection alone opens nothing.
  EXPECT_TRUE(opened.empty());
  dlg.ClickButton(CAtrListDlg::IDC_LINK);
  ASSERT_EQ(opened.size(), 1u) << "ticking the box opens the selected row's link";
  EXPECT_EQ(opened[0], "/tmp/a b,c 2.txt") << "the text goes whole";

  dlg.Refresh();
  dlg.Refresh();
  EXPECT_EQ(opened.size(), 1u) << "a refresh that keeps the selection opens nothing";

  g.SelectFeature(GEOM_POINT, 3);  // from the map
  dlg.Refresh();
  // Feature 2 is still selected beside 3, but its link was opened before; just the newly selected
  // feature counts.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "/tmp/a b,c 3.txt");

  // The list is unsorted, so row 0 is feature 1. Select adds it to features 2 and 3, whose links
  // must not open again.
  ClickRow(dlg, 0, QItemSelectionModel::Select);  // feature 1 from the list
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[2], "/tmp/a b,c 1.txt");
  dlg.Refresh();
  // A selection made in the list is already accounted for, so the refresh that follows must not
  // take it for a new one.
  EXPECT_EQ(opened.size(), 3u);
}

TEST(AtrList, AnnotationListHasNoInfoOrLinkBox) {
  Gen t;
  t.SetGeomType(GEOM_TEXT);
  t.Texts().Append();
  AddEmptyAttributes(t, 2);
  CAtrListDlg dlg(nullptr, &t);
  dlg.Refresh();
  EXPECT_EQ(dlg.ColumnCount(), 2);
  EXPECT_FALSE(dlg.IsDlgItemEnabled(CAtrListDlg::IDC_INFO));
  EXPECT_FALSE(dlg.IsDlgItemEnabled(CAtrListDlg::IDC_LINK));
  // Both boxes exist but are hidden and disabled, so code that looks them up still gets a control.
  EXPECT_TRUE(dlg.GetDlgItem(CAtrListDlg::IDC_INFO)->isHidden());
  EXPECT_TRUE(dlg.GetDlgItem(CAtrListDlg::IDC_LINK)->isHidden());
  EXPECT_FALSE(dlg.GetDlgItem(CAtrListDlg::IDC_CENTRE)->isHidden());
}

TEST(AtrList, MapSelectionKeepsSortAndScroll) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  constexpr int kPoints = 300;
  for (int i = 1; i <= kPoints; ++i) AddPoint(g, i, i, i);
  AddEmptyAttributes(g, kPoints + 1);
  for (int i = 1; i <= kPoints; ++i) {
    char title[16];
    // 7 and 300 have no common factor, so the remainders run through 0 to 299 once: feature 1 is
    // t007, feature 300 is t000. Without equal titles the sorted order is unique.
    std::snprintf(title, sizeof title, "t%03d", (i * 7) % kPoints);
    g.Attributes()[static_cast<std::size_t>(i)]->texts[0] = title;
  }
  CAtrListDlg dlg(nullptr, &g);
  dlg.Refresh();
  dlg.show();
  // The view needs its layout before the scroll bar has a range to move in.
  QCoreApplication::processEvents();
  // For the sort order, 0 means descending and 1 ascending, so t299 comes first.
  dlg.SortByColumn(2, 0);
  const std::vector<int> sorted = Features(dlg);
  QTableView* view = dlg.View();
  view->scrollTo(view->model()->index(150, 0), QAbstractItemView::PositionAtTop);
  QCoreApplication::processEvents();
  const int scroll = view->verticalScrollBar()->value();
  // At 0 the comparison further down would also pass if the refresh had jumped back to the top.
  ASSERT_GT(scroll, 0);

  // A feature on the visible page selected on the map.
  const int feature = sorted[151];
  // Row 151 lies just below the top row 150, so it is in view and gives no reason to scroll.
  g.SelectFeature(GEOM_POINT, feature);
  dlg.Refresh();
  QCoreApplication::processEvents();
  EXPECT_EQ(Features(dlg), sorted);
  EXPECT_EQ(view->verticalScrollBar()->value(), scroll);
  EXPECT_TRUE(view->selectionModel()->isRowSelected(151, QModelIndex()));
  EXPECT_EQ(dlg.SortColumn(), 2);
  EXPECT_EQ(dlg.SortOrder(), 0);
}

TEST(AtrList, ShortWindowLineSetsOnlyPlaceAndVisibility) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AddPolygon(g, {Square(0, 0, 1)}, 1);
  AddPolygon(g, {Square(2, 0, 1)}, 2);
  AddEmptyAttributes(g, 3);
  // The titles run against the feature order, so the order 1, 2 expected at the end shows that the
  // rows were not sorted by title.
  g.Attributes()[1]->texts[0] = "z";
  g.Attributes()[2]->texts[0] = "a";
  CAtrListDlg dlg(nullptr, &g);
  dlg.Refresh();
  ASSERT_EQ(dlg.ColumnCount(), 17);
  QHeaderView* header = dlg.View()->horizontalHeader();
  std::vector<int> widths;
  for (int c = 0; c < 17; ++c) widths.push_back(header->sectionSize(c));

  // Visible, four edges, a column count of 17 and then just six widths. Seventeen would be needed,
  // so the whole column part has to be dropped.
  const std::vector<std::string> fields = {"1", "10", "20", "410", "320", "17", "99", "99", "99", "99", "99", "99"};
  ListWindowLine line;
  ASSERT_TRUE(ParseListWindowLine(fields, dlg.ColumnCount(), line));
  dlg.ApplyWindowLine(line);
  EXPECT_TRUE(dlg.isVisible());
  // The line holds edges, not a size: 410 - 10 = 400 wide and 320 - 20 = 300 high.
  EXPECT_EQ(dlg.geometry(), QRect(10, 20, 400, 300));
  for (int c = 0; c < 17; ++c) {
    // The widths must be unchanged in the first six columns too, for which the line did have a
    // value of 99.
    EXPECT_EQ(header->sectionSize(c), widths[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(header->logicalIndex(c), c);
  }
  EXPECT_EQ(dlg.SortColumn(), 0);
  EXPECT_EQ(dlg.SortOrder(), 1);
  EXPECT_EQ(Features(dlg), (std::vector<int>{1, 2}));
  EXPECT_FALSE(dlg.IsDlgButtonChecked(CAtrListDlg::IDC_INFO));
  EXPECT_FALSE(dlg.IsDlgButtonChecked(CAtrListDlg::IDC_CENTRE));
}

// With the centring box on, a selection made in the list refreshes the layer's other windows: at once when
// the map moved to it, through the selection's redraw when the map stayed.
TEST(AtrList, ListSelectionRefreshesTheLayersOtherWindows) {
  // The hooks are static, so this guard clears them on every way out of the test, an early return
  // included.
  struct HooksReset {
    ~HooksReset() { PuxDraw::SetListWindowHooks({}); }
  } reset;
  for (const bool moves : {true, false}) {
    SCOPED_TRACE(moves ? "the map moved" : "the map stayed");
    Gen g;
    FillLayer(g);
    g.SetDrawer(std::make_unique<GenDraw>(nullptr, &g));
    std::vector<vn::CDialog*> refreshed;
    PuxDraw::ListWindowHooks hooks;
    hooks.refresh = [&](PuxData&, vn::CDialog* window) { refreshed.push_back(window); };
    PuxDraw::SetListWindowHooks(std::move(hooks));
    CAtrListDlg dlg(nullptr, &g);
    int centred = 0;
    // The return value tells the list whether the map moved, which decides the path by which the
    // refresh comes.
    dlg.SetCentring([&](const MapRect&) {
      ++centred;
      return moves;
    });
    dlg.Refresh();
    dlg.ClickButton(CAtrListDlg::IDC_CENTRE);
    ClickRow(dlg, 0, QItemSelectionModel::ClearAndSelect);
    // The box was ticked before anything was selected, so the one centring belongs to the click on
    // the row.
    EXPECT_EQ(centred, 1);
    // On either path the hook runs exactly once and gets the list itself as its window argument.
    EXPECT_EQ(refreshed, (std::vector<vn::CDialog*>{&dlg}));
    // The hook holds a reference to this round's vector and has to be gone before the vector is.
    PuxDraw::SetListWindowHooks({});
  }
}

TEST(AtrList, InfoWindowShowsOnceWhenItsRowBecomesSelected) {
  Gen g;
  FillLayer(g);
  CAtrListDlg dlg(nullptr, &g);
  std::vector<int> shown;
  dlg.SetInfoShower([&](int feature) { shown.push_back(feature); });
  g.SelectFeature(GEOM_POINT, 2);
  g.SelectFeature(GEOM_POINT, 3);
  dlg.Refresh();
  EXPECT_TRUE(shown.empty()) << "the box is not ticked";
  dlg.ClickButton(CAtrListDlg::IDC_INFO);
  EXPECT_EQ(shown, (std::vector<int>{2, 3})) << "ticking it shows every selected feature";
  dlg.Refresh();
  EXPECT_EQ(shown.size(), 2u) << "a refresh that keeps the selection shows nothing again";
  g.SelectFeature(GEOM_POINT, 1);  // from the map
  dlg.Refresh();
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 1}));
  // Feature 1 was selected already, so reducing the selection to it shows nothing new.
  ClickRow(dlg, 0, QItemSelectionModel::ClearAndSelect);  // only feature 1 stays
  EXPECT_EQ(shown.size(), 3u);
  // The click before took feature 2 out of the selection, so it counts as newly selected and is
  // shown a second time.
  ClickRow(dlg, 1, QItemSelectionModel::Select);  // feature 2 again, from the list
  EXPECT_EQ(shown, (std::vector<int>{2, 3, 1, 2}));
}

TEST(AtrList, RecordMenuFollowsTheSelection) {
  struct Case {
    const char* name;
    std::vector<int> selectedRows;
    // The row under the pointer; -1 stands for the space beside the rows.
    int hitRow;
    bool readOnly;
    bool lockHit;
    bool show;
    std::vector<int> picked;  // features
    bool copyRecord;
    bool pasteRecord;
  };
  // The menu needs a selection and a row under the pointer. With one row selected, a click on
  // another picks the row clicked: row 1 selected and row 2 hit gives feature 3. With several
  // selected, a hit on one of them picks them all. Copying takes exactly one record; pasting needs
  // a writable layer and an unlocked feature.
  const std::vector<Case> cases = {
      {"no selected row", {}, 0, false, false, false, {}, true, true},
      {"one row, clicked on it", {1}, 1, false, false, true, {2}, true, true},
      {"one row, clicked on another", {1}, 2, false, false, true, {3}, true, true},
      {"one row, clicked beside the rows", {1}, -1, false, false, false, {}, true, true},
      {"one locked row", {1}, 1, false, true, true, {2}, true, false},
      {"two rows", {0, 2}, 0, false, false, true, {1, 3}, false, true},
      {"read-only layer", {0, 2}, 0, true, false, true, {1, 3}, false, false},
  };
  // A record on the clipboard, so that pasting is offered where it may be.
  {
    // This layer is gone when the cases run, so the copied record has to last without it.
    Gen source;
    FillLayer(source);
    AtrListRow row;
    source.BuildFeatureRow(1, row);
    ASSERT_TRUE(source.CopyRecordsToClipboard(row));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen g;
    FillLayer(g);
    // Feature 2 stands in row 1, the row that the locked case selects and hits.
    if (c.lockHit) g.Points()[2].status = ST_LOCKED;
    g.SetReadOnly(c.readOnly);
    CAtrListDlg dlg(nullptr, &g);
    dlg.Refresh();
    for (int row : c.selectedRows) ClickRow(dlg, row, QItemSelectionModel::Select);
    const CAtrListDlg::RecordMenu menu = dlg.PrepareRecordMenu(c.hitRow);
    EXPECT_EQ(menu.show, c.show);
    std::vector<int> picked;
    for (const AtrListRow& r : dlg.PickedRows()) picked.push_back(r.feature);
    EXPECT_EQ(picked, c.picked);
    // Without a menu its entries have no meaning, so they are not compared.
    if (!c.show) continue;
    EXPECT_EQ(menu.copyRecord, c.copyRecord);
    EXPECT_EQ(menu.pasteRecord, c.pasteRecord);
    EXPECT_FALSE(menu.deleteFeatures) << "not the edit layer";
    EXPECT_FALSE(menu.copyFeatures);
  }
}

TEST(AtrList, RecordCopiedFromOneRowPastesOntoMany) {
  Gen g;
  FillLayer(g);
  CAtrListDlg dlg(nullptr, &g);
  dlg.Refresh();
  dlg.show();
  QCoreApplication::processEvents();
  std::vector<vn::PopupMenu> shown;
  // The command the hook answers with, as if the user had picked it. It has to be set before the
  // right click, because the menu is asked for during the click.
  int choose = 0;
  const vn::PopupMenuHook previous = vn::SetPopupMenuHook([&](const vn::PopupMenu& m) {
    shown.push_back(m);
    return choose;
  });
  QTableView* view = dlg.View();
  // Asks for the menu at the middle of a cell in the row, so the window must be shown and laid out
  // for the position to be real.
  const auto rightClick = [&](int row) {
    emit view->customContextMenuRequested(view->visualRect(view->model()->index(row, 1)).center());
  };
  ClickRow(dlg, 1, QItemSelectionModel::ClearAndSelect);
  choose = CAtrListDlg::ID_COPY_RECORD;
  rightClick(1);
  ASSERT_EQ(shown.size(), 1u);
  std::vector<int> ids;
  for (const vn::PopupItem& item : shown[0].items) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<int>{32851, 32852, 0, 32853, 57634}));
  // Rows 0 and 2 are features 1 and 3; feature 2, the source of the copy, is no longer selected.
  ClickRow(dlg, 0, QItemSelectionModel::ClearAndSelect);
  ClickRow(dlg, 2, QItemSelectionModel::Select);
  choose = CAtrListDlg::ID_PASTE_RECORD;
  rightClick(0);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1].Find(CAtrListDlg::ID_COPY_RECORD)->grayed) << "one record is copied, not many";
  EXPECT_FALSE(shown[1].Find(CAtrListDlg::ID_PASTE_RECORD)->grayed);
  // The hook refers to local variables, so the previous one goes back before they end.
  vn::SetPopupMenuHook(previous);
  EXPECT_EQ(g.Attributes()[1]->texts[0], "a");
  EXPECT_EQ(g.Attributes()[3]->texts[0], "a");
  // The link comes along with the title, so the whole record was pasted; feature 3 now carries
  // feature 2's link.
  EXPECT_EQ(g.Attributes()[3]->texts[6], "/tmp/a b,c 2.txt");
  EXPECT_EQ(g.Attributes()[2]->texts[0], "a");
}

TEST(AtrList, CascadesOverWindowsOnTheSamePlace) {
  const RECT start{100, 100, 400, 300};
  const RECT bounds{0, 0, 440, 350};
  struct Case {
    const char* name;
    std::vector<RECT> others;
    RECT expected;
  };
  // A step goes 10 right and 20 down. With three windows in the way the next place would be 130,
  // 160, 430, 360, whose bottom is past the limit of 350, so it falls back to the start. A
  // rectangle that differs by one pixel does not count as being on the same place.
  const std::vector<Case> cases = {
      {"nothing there", {}, start},
      {"another place", {{100, 100, 400, 301}}, start},
      {"one on it", {start}, {110, 120, 410, 320}},
      {"two in a cascade, in any order", {{110, 120, 410, 320}, start}, {120, 140, 420, 340}},
      {"past the bottom: back to the start", {start, {110, 120, 410, 320}, {120, 140, 420, 340}}, start},
  };
  for (const Case& c : cases) {
    const RECT r = CascadeListRect(start, c.others, bounds);
    // The edges are put into vectors because RECT has no comparison of its own.
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
              std::vector<int>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
        << c.name;
  }
}

namespace {

// The boxes' rows, top to bottom, each with its box ids left to right.
std::vector<std::vector<int>> BoxRows(const CAtrListDlg& dlg) {
  // The map sorts by the upper edge, so the rows come out from top to bottom. Boxes share a row
  // when their upper edges are exactly equal.
  std::map<int, std::vector<int>> byTop;
  for (int id = CAtrListDlg::IDC_INFO; id <= CAtrListDlg::IDC_LINK; ++id) {
    const QWidget* box = dlg.GetDlgItem(id);
    if (box && !box->isHidden()) byTop[box->geometry().top()].push_back(id);
  }
  std::vector<std::vector<int>> rows;
  for (auto& [top, ids] : byTop) rows.push_back(ids);
  return rows;
}

}  // namespace

TEST(AtrList, BoxesShowTheirWholeTexts) {
  Gen g;
  FillLayer(g);
  CAtrListDlg dlg(nullptr, &g);
  dlg.Refresh();
  dlg.show();
  for (int width : {750, 600, 400, 250}) {
    SCOPED_TRACE(width);
    dlg.resize(width, 200);
    int previousRight = 0;
    // No box has this upper edge, so the first one is not compared with a box before it.
    int previousTop = -1;
    int lowest = 0;
    for (int id = CAtrListDlg::IDC_INFO; id <= CAtrListDlg::IDC_LINK; ++id) {
      const QWidget* box = dlg.GetDlgItem(id);
      const QRect r = box->geometry();
      EXPECT_GE(r.width(), box->sizeHint().width()) << id;
      if (r.top() == previousTop) {
        EXPECT_GT(r.left(), previousRight) << id << " overlaps the box before it";
      }
      previousTop = r.top();
      previousRight = r.right();
      lowest = std::max(lowest, r.bottom());
    }
    // QRect::bottom() is the last pixel inside, one less than top plus height, so a box on the
    // lower edge ends at height() - 1.
    EXPECT_EQ(lowest, dlg.height() - 1) << "the last row ends at the bottom";
    EXPECT_LT(dlg.View()->geometry().bottom(), dlg.GetDlgItem(CAtrListDlg::IDC_INFO)->geometry().top())
        << "the list ends above the boxes";
  }

  // Where the texts are short enough, the rows fall at the window's own widths.
  QFont tiny = dlg.font();
  // With such small letters the texts no longer ask for more room, so the breaks depend on the
  // window's width alone.
  tiny.setPixelSize(6);
  for (int id = CAtrListDlg::IDC_INFO; id <= CAtrListDlg::IDC_LINK; ++id) dlg.GetDlgItem(id)->setFont(tiny);
  struct Case {
    int width;
    std::vector<std::vector<int>> rows;
  };
  const std::vector<Case> cases = {
      {750, {{1021, 1022, 1023, 1024, 1025}}},
      {640, {{1021, 1022, 1023, 1024}, {1025}}},
      {500, {{1021, 1022, 1023}, {1024, 1025}}},
      {400, {{1021, 1022}, {1023, 1024}, {1025}}},
      {300, {{1021}, {1022}, {1023}, {1024}, {1025}}},
  };
  for (const Case& c : cases) {
    dlg.resize(c.width, 200);
    EXPECT_EQ(BoxRows(dlg), c.rows) << c.width;
    // Each row of boxes takes 20 pixels and a further 6 are kept free: one row leaves the list 174
    // of 200, five rows leave it 94.
    EXPECT_EQ(dlg.View()->geometry().height(), 200 - 6 - 20 * static_cast<int>(c.rows.size())) << c.width;
  }
}


TEST(AtrList, WindowLineFields) {
  auto fields = [](std::vector<int> v) {
    std::vector<std::string> out;
    for (int x : v) out.push_back(std::to_string(x));
    return out;
  };
  // A complete line has 2 * 3 + 10 = 16 fields for three columns: visibility, four edges, the
  // column count, three widths, four values beginning with the sort, and three for the order.
  std::vector<int> full = {1, 10, 20, 300, 400, 3, 30, 50, 100, 2, 0, 1, 0, 2, 0, 1};
  struct Case {
    const char* name;
    std::vector<int> values;
    int columns;
    std::size_t widths;
    bool sort;
    std::vector<int> order;
  };
  // A column count that is negative, above the window's columns or not backed by enough fields
  // drops the whole column part. An order has to name every column once: 2, 2, 1 repeats one and
  // 2, 0, 3 leaves the range 0 to 2, so the order alone is dropped while widths and sort stay.
  const std::vector<Case> cases = {
      {"complete", full, 3, 3, true, {2, 0, 1}},
      {"17 columns, 12 fields", {1, 10, 20, 300, 400, 17, 30, 30, 30, 30, 30, 30}, 17, 0, false, {}},
      {"count beyond the columns", full, 2, 0, false, {}},
      {"negative count", {1, 10, 20, 300, 400, -1, 30}, 3, 0, false, {}},
      {"order with a repeat", {1, 10, 20, 300, 400, 3, 30, 50, 100, 2, 0, 1, 0, 2, 2, 1}, 3, 3, true, {}},
      {"order out of range", {1, 10, 20, 300, 400, 3, 30, 50, 100, 2, 0, 1, 0, 2, 0, 3}, 3, 3, true, {}},
  };
  for (const Case& c : cases) {
    ListWindowLine line;
    ASSERT_TRUE(ParseListWindowLine(fields(c.values), c.columns, line)) << c.name;
    // Visibility and place are read in each of these cases, even when the columns are rejected.
    EXPECT_TRUE(line.visible) << c.name;
    EXPECT_EQ(line.rect[2], 300) << c.name;
    EXPECT_EQ(line.widths.size(), c.widths) << c.name;
    EXPECT_EQ(line.hasSort, c.sort) << c.name;
    EXPECT_EQ(line.order, c.order) << c.name;
  }
  ListWindowLine line;
  // Three fields do not even hold the place, so the line is refused as a whole.
  EXPECT_FALSE(ParseListWindowLine(fields({1, 2, 3}), 3, line));
  // Eight fields hold two widths and no sort. -5 and 90000 are out of range and become -1 without
  // the line being refused.
  ASSERT_TRUE(ParseListWindowLine(fields({0, 1, 2, 3, 4, 2, -5, 90000}), 2, line));
  EXPECT_EQ(line.widths, (std::vector<int>{-1, -1})) << "widths out of range are kept as they are";

  ASSERT_TRUE(ParseListWindowLine(fields(full), 3, line));
  EXPECT_EQ(FormatListWindowLine(line), "1,10,20,300,400,3,30,50,100,2,0,1,0,2,0,1");
}

TEST(AtrList, WindowStateRoundTripsThroughTheHeader) {
  Gen g;
  FillLayer(g);
  CAtrListDlg dlg(nullptr, &g);
  dlg.Refresh();
  QHeaderView* header = dlg.View()->horizontalHeader();
  // moveSection takes positions on screen. Nothing has been moved before, so position 11 is still
  // column 11.
  header->moveSection(11, 0);  // "表示色" dragged to the front
  header->resizeSection(2, 77);
  dlg.SortByColumn(2, 0);
  const std::string text = dlg.WriteWindowState(RECT{1, 2, 400, 300});
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Runs one step past the end, so that the last field, which no comma follows, is taken as well.
  for (std::size_t k = 0; k <= text.size(); ++k) {
    if (k == text.size() || text[k] == ',') {
      parts.push_back(text.substr(start, k - start));
      start = k + 1;
    }
  }
  // Thirteen columns give 13 widths, 13 order entries and 10 other fields.
  ASSERT_EQ(parts.size(), 2u * 13 + 10);
  // A second window on the same layer starts with its own defaults, so what it shows afterwards
  // comes from the line.
  CAtrListDlg other(nullptr, &g);
  other.Refresh();
  ListWindowLine line;
  ASSERT_TRUE(ParseListWindowLine(parts, other.ColumnCount(), line));
  other.ApplyWindowLine(line);
  QHeaderView* h2 = other.View()->horizontalHeader();
  EXPECT_EQ(h2->logicalIndex(0), 11);
  EXPECT_EQ(h2->sectionSize(2), 77);
  EXPECT_EQ(other.SortColumn(), 2);
  EXPECT_EQ(other.SortOrder(), 0);
  // Order 0 is descending, so the titles stand as c, b, a.
  EXPECT_EQ(Features(other), (std::vector<int>{3, 1, 2}));
}

TEST(FindList, KeepsItsRowsWhileTheSelectionChanges) {
  Gen g;
  FillLayer(g);
  for (int i = 1; i <= 3; ++i) g.SelectFeature(GEOM_POINT, i);
  CFindListDlg dlg(nullptr, &g);
  // With true the list takes the selected features as its rows; with false it keeps the rows it
  // has and updates their marks.
  dlg.Refresh(true);
  ASSERT_EQ(dlg.Rows().size(), 3u);

  // A click on the map selects only feature 2.
  g.SelectFeature(GEOM_POINT, 1);
  // These calls toggle: features 1 and 3 go out of the selection and 2 remains.
  g.SelectFeature(GEOM_POINT, 3);
  dlg.Refresh(false);
  ASSERT_EQ(dlg.Rows().size(), 3u);
  QItemSelectionModel* sm = dlg.View()->selectionModel();
  EXPECT_FALSE(sm->isRowSelected(0, QModelIndex()));
  EXPECT_TRUE(sm->isRowSelected(1, QModelIndex()));
  EXPECT_FALSE(sm->isRowSelected(2, QModelIndex()));

  // A deleted feature's row goes; the others keep their order.
  dlg.SortByColumn(2, 1);
  EXPECT_EQ(Features(dlg), (std::vector<int>{2, 1, 3}));
  g.Points()[1].status = ST_DELETED;
  dlg.Refresh(false);
  EXPECT_EQ(Features(dlg), (std::vector<int>{2, 3}));

  // Asked again, it takes a new snapshot of the selection.
  dlg.Refresh(true);
  // Feature 3 is still there but no longer selected, so the new snapshot leaves it out.
  EXPECT_EQ(Features(dlg), (std::vector<int>{2}));
  // The find list has no such box at all, unlike the annotation list, which hides its own.
  EXPECT_EQ(dlg.GetDlgItem(CAtrListDlg::IDC_LINK), nullptr);
}

namespace {

// Runs the picker modally; `act` clicks in it. The result, or -1 when nothing was chosen.
template <class Picker, class Act>
int RunPicker(Gen& g, QWidget* parent, Act act) {
  int result = -1;
  // The cast is unchecked and relies on the picker being the only dialog that runs modally while
  // this hook is set.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { act(static_cast<Picker&>(d)); });
  Picker picker(&g, &result, parent);
  const int answer = picker.DoModal();
  // The picker writes the column through the pointer, and the value counts only when it ended with
  // IDOK.
  return answer == vn::IDOK ? result : -1;
}

void ClickHeader(QTableView* view, int logical) {
  view->window()->show();  // the header lays out its sections once shown
  QCoreApplication::processEvents();
  QHeaderView* header = view->horizontalHeader();
  // Aims at the middle of the section, found by its logical index, so a column dragged elsewhere
  // is still hit.
  const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
  // The header takes a press and a release on the same section as a click, so both are sent, to
  // the viewport that receives the mouse.
  QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(header->viewport(), &press);
  QCoreApplication::sendEvent(header->viewport(), &release);
}

// The heading must be Shift_JIS like the picker's own. An unknown one gives -1.
int LogicalOf(const CAtrColumnPicker& p, const char* heading) {
  for (std::size_t k = 0; k < p.Headings().size(); ++k) {
    if (p.Headings()[k] == heading) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace

TEST(AtrPicker, ReturnsTheColumnsOwnIndex) {
  Gen l;
  l.SetGeomType(GEOM_LINE);
  AddLine(l, {{0, 0}, {1, 0}}, 4);
  AddEmptyAttributes(l, 2);
  QWidget main;
  // The picker gets no wider than this window; the ample width leaves room for the headers that
  // are clicked.
  main.resize(2000, 600);
  EXPECT_EQ(RunPicker<CAtrListDlg2>(l, &main, [](CAtrListDlg2& p) { ClickHeader(p.View(), LogicalOf(p, "線種"_sj)); }),
            11);
  EXPECT_EQ(RunPicker<CAtrListDlg2>(l, &main, [](CAtrListDlg2& p) { ClickHeader(p.View(), 0); }), 0);
  // "表示色" dragged to the front still answers its own index.
  EXPECT_EQ(RunPicker<CAtrListDlg2>(l, &main,
                                    [](CAtrListDlg2& p) {
                                      const int colour = LogicalOf(p, "表示色"_sj);
                                      QHeaderView* h = p.View()->horizontalHeader();
                                      // moveSection wants the present position on screen, while
                                      // the heading search gives the logical index, hence the
                                      // conversion.
                                      h->moveSection(h->visualIndex(colour), 0);
                                      ASSERT_EQ(h->logicalIndex(0), colour);
                                      ClickHeader(p.View(), colour);
                                    }),
            10);
  EXPECT_EQ(RunPicker<CAtrListDlg3>(l, &main, [](CAtrListDlg3& p) {
              EXPECT_EQ(p.Headings().size(), 9u);
              ClickHeader(p.View(), 3);
            }),
            3);
  // No header is clicked, so the picker ends without IDOK and its result is not used.
  EXPECT_EQ(RunPicker<CAtrListDlg3>(l, &main, [](CAtrListDlg3&) {}), -1) << "closed without a choice";
}

TEST(AtrPicker, NoWiderThanTheMainWindow) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AddPolygon(g, {Square(0, 0, 1)}, 1);
  AddEmptyAttributes(g, 2);
  // Texts of 80 letters ask for far more than the 500 pixels of the main window, so the limit
  // takes effect.
  for (GenText& t : g.Attributes()[1]->texts) t = std::string(80, 'x');
  QWidget main;
  main.resize(500, 400);
  int width = 0;
  // The width is read while the picker is running, since it is gone when RunPicker returns.
  RunPicker<CAtrListDlg2>(g, &main, [&](CAtrListDlg2& p) { width = p.width(); });
  EXPECT_GT(width, 0);
  EXPECT_LE(width, 500);
}

TEST(AtrList, RankItemIsChosenFromTheColumnPicker) {
  Gen l;
  l.SetGeomType(GEOM_LINE);
  AddLine(l, {{0, 0}, {1, 0}}, 4);
  AddEmptyAttributes(l, 2);
  QWidget main;
  main.resize(2000, 600);
  struct Case {
    const char* heading;  // null: closed without a choice
    bool chosen;
    int item;
  };
  for (const Case c : {Case{"線種", true, 11}, Case{"UserID", true, 0}, Case{nullptr, false, 7}}) {
    SCOPED_TRACE(c.heading ? c.heading : "closed");
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      auto* picker = dynamic_cast<CAtrListDlg2*>(&d);
      ASSERT_NE(picker, nullptr) << "the attribute column picker";
      if (c.heading) ClickHeader(picker->View(), LogicalOf(*picker, vn::Utf8ToSjis(c.heading).c_str()));
    });
    // Starting values that no choice here produces: a choice sets source to 0 and item to 11 or 0,
    // while closing has to leave 1 and 7 alone.
    int source = 1;
    int item = 7;
    EXPECT_EQ(AppAttributeDialogs::ChooseRankItem(l, source, item, &main), c.chosen);
    EXPECT_EQ(item, c.item);
    EXPECT_EQ(source, c.chosen ? 0 : 1);
  }
}

TEST(AtrList, TheApplicationsDialogsInstallTheColumnPicker) {
  using Fn = bool (*)(PuxData&, int&, int&, QWidget*);
  const auto isPicker = [](const CRankClassDlg::ItemChooser& c) {
    // target() gives null when the chooser holds something other than a plain function of this
    // type, such as a lambda, so it is tested before it is read.
    return c && c.target<Fn>() && *c.target<Fn>() == &AppAttributeDialogs::ChooseRankItem;
  };
  QWidget parent;
  DocFixture f;
  {
    AppAttributeDialogs dialogs(f.doc, &parent, {});
    // The chooser can be read only by replacing it. It is put back below, so that the dialogs find
    // their own one when they are destroyed.
    const CRankClassDlg::ItemChooser installed = CRankClassDlg::SetItemChooser(nullptr);
    EXPECT_TRUE(isPicker(installed));
    CRankClassDlg::SetItemChooser(installed);
  }
  EXPECT_FALSE(CRankClassDlg::SetItemChooser(nullptr)) << "gone with the dialogs";

  // A chooser installed before them stays.
  CRankClassDlg::SetItemChooser([](PuxData&, int&, int&, QWidget*) { return false; });
  {
    AppAttributeDialogs dialogs(f.doc, &parent, {});
    const CRankClassDlg::ItemChooser kept = CRankClassDlg::SetItemChooser(nullptr);
    // The chooser installed first is a lambda, so it is present but is not the picker.
    EXPECT_TRUE(kept && !isPicker(kept));
    CRankClassDlg::SetItemChooser(kept);
  }
  // The earlier chooser also outlives the dialogs. Reading it here clears it as well, which leaves
  // nothing installed for the next test.
  EXPECT_TRUE(CRankClassDlg::SetItemChooser(nullptr));
}

// A measure wider than its column's first width ("1,…" for 1,232km): the columns take the room their
// texts need when the list fills, once; a width the user chose later stays.
TEST(AtrList, ColumnsWidenToTheirTexts) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AddLine(g, {{135.0, 35.0}, {147.0, 42.0}}, 1);
  // Sets the length by hand, so the text in the distance column does not depend on how it would be
  // computed from the coordinates.
  g.Lines()[1].length = 1232000.0;
  AddEmptyAttributes(g, 2);
  g.Attributes()[1]->texts[0] = "a title longer than its column of one hundred pixels";
  CAtrListDlg dlg(nullptr, &g);
  dlg.Refresh();
  dlg.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(dlg.Rows().size(), 1u);
  QTableView* view = dlg.View();
  const int distance = view->model()->columnCount() - 1;
  const QString measure = view->model()->index(0, distance).data().toString();
  // 1,232,000 has nine characters; a shorter text would not put the first width to the test.
  ASSERT_GE(measure.size(), 9) << "over a thousand kilometres in metres";
  for (int c = 0; c < view->model()->columnCount(); ++c) {
    const QString text = view->model()->index(0, c).data().toString();
    // The column must be wider than the bare text, because a cell also needs a margin and would
    // cut the text at equal width.
    EXPECT_GT(view->columnWidth(c), view->fontMetrics().horizontalAdvance(text)) << c << " " << text.toStdString();
  }
  // Far too narrow for the text on purpose: if the refresh widened the columns again, the 30 would
  // not last.
  view->setColumnWidth(distance, 30);
  dlg.Refresh();
  EXPECT_EQ(view->columnWidth(distance), 30);
}
