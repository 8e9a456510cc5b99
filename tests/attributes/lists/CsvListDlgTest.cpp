// The table list window over a joined CSV and over a DBF, and the table pickers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "attributes/AppAttributeDialogs.h"
#include "attributes/lists/CsvListDlg.h"
#include "attributes/lists/AtrListPicker.h"
#include "attributes/lists/CsvListModel.h"
#include "attributes/lists/TablePicker.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/table/GenRows.h"

using namespace gentest;

namespace {

// Five points with UserIDs 7, 7, 7, 8, 9; the joined rows of 7, 8 and 9.
void FillJoinedLayer(Gen& g) {
  // Feature numbers start at 1, so five points need six attribute slots, slot 0 belonging to no
  // feature. The header names three columns but a joined row holds two values, because the key is
  // kept apart from them.
  g.SetGeomType(GEOM_POINT);
  const int ids[] = {7, 7, 7, 8, 9};
  for (int i = 0; i < 5; ++i) AddPoint(g, i, i, ids[i]);
  AddEmptyAttributes(g, 6);
  g.JoinedHeader() = {"ID", "NAME", "N"};
  AddJoinedRow(g, {"a", "3"}, 7);
  AddJoinedRow(g, {"b", "1"}, 8);
  AddJoinedRow(g, {"a", "2"}, 9);
  g.SetJoinedPath("/data/j.csv");
}

// A Shapefile-backed point layer of n features whose table has the given fields and n records.
std::unique_ptr<GenEx> DbfLayer(int n, const std::vector<DbfFieldDef>& fields) {
  // Feature i goes with table record i, both counted from 1, and the attributes again get one slot
  // more than there are features.
  auto g = std::make_unique<GenEx>();
  g->SetGeomType(GEOM_POINT);
  for (int i = 1; i <= n; ++i) AddPoint(*g, i, i, i);
  AddEmptyAttributes(*g, n + 1);
  dbftest::Make(g->Table(), fields, n);
  g->SetJoinedPath("/data/d.dbf");
  return g;
}

// Walks the features from 1 up to and including the record count; a loop from 0 would miss the
// last one.
std::set<int> SelectedFeatures(const Gen& g) {
  std::set<int> out;
  for (int i = 1; i <= g.GetRecordCount(); ++i) {
    if (g.IsSelected(i)) out.insert(i);
  }
  return out;
}

// One index in column 0 is enough because the Rows flag widens it to the whole row. The caller's
// flags decide whether the row replaces the selection or joins it.
void SelectListRow(CCsvListDlg& dlg, int row, QItemSelectionModel::SelectionFlags flags) {
  QTableView* view = dlg.View();
  view->selectionModel()->select(view->model()->index(row, 0), flags | QItemSelectionModel::Rows);
}

// sendEvent delivers the key directly and returns after it was handled, so results can be checked
// on the next line.
void SendListKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(w, &press);
}

// Gives the rows in display order by their place in the source: an index from 0 for joined rows, a
// record number from 1 for a DBF.
std::vector<int> Positions(const CCsvListDlg& dlg) {
  std::vector<int> out;
  for (const TableListRow& r : dlg.Rows()) out.push_back(r.position);
  return out;
}

}  // namespace

TEST(CsvList, Caption) {
  // With a DBF the caption shows selected and total, 2/9. For joined data the total 9 is dropped
  // and only the selected count remains. The second argument puts the asterisk in front.
  EXPECT_EQ(FormatCsvListCaption(true, false, "/d/a.dbf", 2, 9), "/d/a.dbf  [ 2/9 選択 ]"_sj);
  EXPECT_EQ(FormatCsvListCaption(true, true, "/d/a.dbf", 0, 9), "* /d/a.dbf  [ 0/9 選択 ]"_sj);
  EXPECT_EQ(FormatCsvListCaption(false, true, "/d/j.csv", 3, 9), "* /d/j.csv  [ 3 選択 ]"_sj);
}

TEST(CsvList, SharedKeySelectsAllItsFeatures) {
  Gen g;
  FillJoinedLayer(g);
  CCsvListDlg dlg(nullptr, &g);
  dlg.Refresh();
  ASSERT_FALSE(dlg.IsDbfMode());
  ASSERT_EQ(dlg.ColumnCount(), 3);
  ASSERT_EQ(dlg.Rows().size(), 3u);
  EXPECT_EQ(dlg.CellText(dlg.Rows()[0], 0), "7");
  EXPECT_EQ(dlg.CellText(dlg.Rows()[0], 1), "a");

  // Row 0 has key 7, which points 1, 2 and 3 share, so one list row selects three features.
  SelectListRow(dlg, 0, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(SelectedFeatures(g), (std::set<int>{1, 2, 3}));
  SelectListRow(dlg, 1, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(SelectedFeatures(g), (std::set<int>{4})) << "another row deselects the three";

  // A feature selected on the map, then a row in the list: only that row's features stay.
  g.SelectFeature(GEOM_POINT, 5);
  // Feature 5 was selected on the layer, not in the list; Refresh carries that over to row 2,
  // whose key is 9.
  dlg.Refresh();
  EXPECT_TRUE(dlg.View()->selectionModel()->isRowSelected(2, QModelIndex()));
  SelectListRow(dlg, 0, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(SelectedFeatures(g), (std::set<int>{1, 2, 3}));
  // The caption counts list rows, not features: one row is selected although it stands for three
  // points.
  EXPECT_EQ(dlg.windowTitle(), vn::ToQString("/data/j.csv  [ 1 選択 ]"_sj));

  // Adding a row keeps the others; a locked feature of the key stays as it is.
  g.Points()[2].status = ST_LOCKED;
  // Locking replaced the selected status of feature 2, so it is missing from the result. Features
  // 1 and 3 stay from key 7, and key 8 adds feature 4.
  SelectListRow(dlg, 1, QItemSelectionModel::Select);
  EXPECT_EQ(SelectedFeatures(g), (std::set<int>{1, 3, 4}));
}

TEST(CsvList, KeywordKeysSelectByTheirText) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  // All three points share UserID 1, so a match by number could not tell them apart; only the
  // keywords do.
  for (int i = 0; i < 3; ++i) AddPoint(g, i, i, 1);
  AddEmptyAttributes(g, 4);
  const char* words[] = {"p", "q", "p"};
  // The keyword of a feature is read from text slot 3, which is where the join looks under
  // JOIN_BY_KEYWORD.
  for (int i = 1; i <= 3; ++i) g.Attributes()[static_cast<std::size_t>(i)]->texts[3] = words[i - 1];
  g.SetJoinedKey(JOIN_BY_KEYWORD);
  g.JoinedHeader() = {"KEY", "V"};
  // The rows go in as q, p, the reverse of their sorted order, so finding p in row 0 shows that
  // the list sorted them.
  for (const char* w : {"q", "p"}) {
    AddJoinedRow(g, {"x"});
    g.JoinedRows().back()->keyword = w;
  }
  CCsvListDlg dlg(nullptr, &g);
  dlg.Refresh();
  ASSERT_EQ(dlg.Rows().size(), 2u);
  EXPECT_EQ(dlg.CellText(dlg.Rows()[0], 0), "p") << "keywords sort as text";
  SelectListRow(dlg, 0, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(SelectedFeatures(g), (std::set<int>{1, 3}));
  SelectListRow(dlg, 1, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(SelectedFeatures(g), (std::set<int>{2}));
}

TEST(CsvList, SelectedOnlyThenDeselectAllEmptiesTheList) {
  Gen g;
  FillJoinedLayer(g);
  CCsvListDlg dlg(nullptr, &g);
  dlg.Refresh();
  g.SelectFeature(GEOM_POINT, 4);
  // The click filters the list at once, with no Refresh between it and the check. Feature 4 has
  // key 8, so that row alone remains.
  dlg.ClickButton(CCsvListDlg::IDC_ONLY_SELECTED);
  ASSERT_EQ(dlg.Rows().size(), 1u);
  EXPECT_EQ(dlg.CellText(dlg.Rows()[0], 0), "8");
  // With the box still checked, an empty selection means an empty list, not a return to all rows.
  g.DeselectAll();
  dlg.Refresh();
  EXPECT_TRUE(dlg.Rows().empty());
  EXPECT_EQ(dlg.View()->model()->rowCount(), 0);
}

TEST(CsvList, CtrlDownJumpsToTheNextValue) {
  Gen joined;
  FillJoinedLayer(joined);
  auto dbf = DbfLayer(3, {dbftest::Def("NAME", 'C', 8)});
  const char* names[] = {"a", "a", "b"};
  for (int r = 1; r <= 3; ++r) dbf->Table().SetText(r, 0, names[r - 1]);
  struct Case {
    const char* name;
    Gen* layer;
    std::vector<std::set<int>> steps;  // after Ctrl+Down, Ctrl+Down, Ctrl+Up
  };
  // Both layers sort to a, a, b. From row 0, Ctrl+Down skips the second a and lands on row 2;
  // Ctrl+Up from there stops at row 1, the nearest row with another value. Row 1 is key 9, feature
  // 5, in the joined layer and record 2 in the DBF.
  const std::vector<Case> cases = {
      // Sorted by NAME: a (7), a (9), b (8).
      {"joined", &joined, {{4}, {4}, {5}}},
      {"dbf", dbf.get(), {{3}, {3}, {2}}},
  };
  for (const Case& c : cases) {
    CCsvListDlg dlg(nullptr, c.layer);
    dlg.Refresh();
    // Order 1 is ascending and 0 descending. The rows must be sorted by the column being searched
    // for equal values to stand together.
    dlg.SortByColumn(1, 1);
    QTableView* view = dlg.View();
    // NoUpdate moves the current cell without selecting its row. The jump takes its column from
    // the current cell, and column 0 must leave the selection empty.
    view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    SendListKey(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(SelectedFeatures(*c.layer).empty()) << c.name << ": column 0 takes no part";

    view->selectionModel()->setCurrentIndex(view->model()->index(0, 1), QItemSelectionModel::NoUpdate);
    SendListKey(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(SelectedFeatures(*c.layer), c.steps[0]) << c.name;
    EXPECT_EQ(view->currentIndex().row(), 2) << c.name;
    EXPECT_EQ(view->currentIndex().column(), 1) << c.name;
    SendListKey(view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(SelectedFeatures(*c.layer), c.steps[1]) << c.name << ": the last row goes nowhere";
    SendListKey(view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(SelectedFeatures(*c.layer), c.steps[2]) << c.name;
    EXPECT_TRUE(view->selectionModel()->isRowSelected(1, QModelIndex())) << c.name;
    // Leaves the layer without a selection once its window has been tried.
    c.layer->DeselectAll();
  }
}

TEST(CsvList, GivenRowsAndTheSelectedOnlyBox) {
  Gen g;
  FillJoinedLayer(g);
  // Feature 5 has key 9, the last of the three joined rows, so it is the one that must survive the
  // filter further down.
  g.SelectFeature(GEOM_POINT, 5);
  std::vector<TableListRow> found;
  g.ListJoinedRows(found, false, false);
  ASSERT_EQ(found.size(), 3u);
  CCsvListDlg dlg(nullptr, &g);
  // Rows handed in pass through the same box as listed ones: unchecked, all three are taken.
  dlg.SetRows(found);
  EXPECT_EQ(dlg.Rows().size(), 3u);
  dlg.ClickButton(CCsvListDlg::IDC_ONLY_SELECTED);
  // The same three rows are handed in again, now with the box checked. Only key 9 has a selected
  // feature, and its row number is 1, not 3, because numbering follows the filtered list.
  dlg.SetRows(found);
  ASSERT_EQ(dlg.Rows().size(), 1u);
  EXPECT_EQ(dlg.Rows()[0].rowNumber, 1);
  EXPECT_EQ(dlg.CellText(dlg.Rows()[0], 0), "9");
}

TEST(CsvList, BoxRowsFollowTheWidth) {
  Gen g;
  FillJoinedLayer(g);
  CCsvListDlg dlg(nullptr, &g);
  dlg.Refresh();
  // Labels that fit the boxes' own widths (BoxesShowTheirWholeTexts holds the longer ones).
  QFont small = dlg.font();
  small.setPixelSize(8);
  for (int id : {CCsvListDlg::IDC_CENTRE, CCsvListDlg::IDC_ONLY_SELECTED, CCsvListDlg::IDC_DRAW_SELECTED}) {
    dlg.GetDlgItem(id)->setFont(small);
  }
  // Qt holds back resize events for a hidden widget, so the window has to be shown before its
  // layout can be measured.
  dlg.show();
  struct Case {
    int width;
    std::size_t rows;
    int listHeight;
  };
  // The list gets what the box rows leave of the 300 pixels: 274 with one row of boxes, 254 with
  // two and 212 with three.
  for (const Case& c : std::vector<Case>{{700, 1, 300 - 26}, {500, 2, 300 - 46}, {300, 3, 300 - 88}}) {
    dlg.resize(c.width, 300);
    QCoreApplication::processEvents();
    // Stops here if the window did not take the requested width, since the checks below would then
    // measure another layout.
    ASSERT_EQ(dlg.width(), c.width);
    // Boxes in one row share their y, so the number of distinct values is the number of rows.
    std::set<int> ys;
    for (int id : {CCsvListDlg::IDC_CENTRE, CCsvListDlg::IDC_ONLY_SELECTED, CCsvListDlg::IDC_DRAW_SELECTED}) {
      ys.insert(dlg.GetDlgItem(id)->y());
    }
    EXPECT_EQ(ys.size(), c.rows) << c.width;
    EXPECT_EQ(dlg.View()->height(), c.listHeight) << c.width;
    // The number search button keeps its left edge 82 pixels from the window's right edge, however
    // the boxes wrap.
    EXPECT_EQ(dlg.GetDlgItem(CCsvListDlg::IDC_FIND_NUMBER)->x(), c.width - 82) << c.width;
  }
  dlg.hide();
}

// The check boxes show their whole labels at every width: none narrower than its text, none reaching over
// the next box or the two search buttons.
TEST(CsvList, BoxesShowTheirWholeTexts) {
  Gen g;
  FillJoinedLayer(g);
  CCsvListDlg dlg(nullptr, &g);
  dlg.Refresh();
  dlg.show();
  // The widths run from ample to narrower than in the test above, and the boxes keep their normal
  // font here.
  for (int width : {900, 700, 500, 330, 250}) {
    SCOPED_TRACE(width);
    dlg.resize(width, 300);
    QCoreApplication::processEvents();
    // What each control's text takes of its row: the button's whole width, a box's text.
    const QWidget* button = dlg.GetDlgItem(CCsvListDlg::IDC_FIND_TEXT);
    // The strips are one pixel high, so two of them meet only at the same y. The button's strip
    // lies one pixel below its top, which makes it count against boxes placed at that y.
    std::vector<QRect> taken{QRect(button->x(), button->y() + 1, button->width(), 1)};
    for (int id : {CCsvListDlg::IDC_CENTRE, CCsvListDlg::IDC_ONLY_SELECTED, CCsvListDlg::IDC_DRAW_SELECTED}) {
      const QWidget* box = dlg.GetDlgItem(id);
      EXPECT_GE(box->width(), box->sizeHint().width()) << id;
      // Uses the width the label asks for, not the width of the box, because a box may be wider
      // than its text without covering anything.
      const QRect text(box->x(), box->y(), box->sizeHint().width(), 1);
      for (const QRect& other : taken) EXPECT_FALSE(text.intersects(other)) << id;
      taken.push_back(text);
      EXPECT_LT(dlg.View()->geometry().bottom(), box->y()) << "the list ends above the boxes";
    }
  }
  dlg.hide();
}

TEST(CsvList, WindowLineCarriesSortAndCentring) {
  Gen g;
  FillJoinedLayer(g);
  CCsvListDlg dlg(nullptr, &g);
  dlg.Refresh();
  QHeaderView* header = dlg.View()->horizontalHeader();
  header->resizeSection(0, 41);
  header->resizeSection(1, 52);
  header->resizeSection(2, 63);
  // Display order becomes 2, 0, 1 while the logical indexes stay. The widths are therefore still
  // written as 41, 52, 63, and the move shows only in the order at the end.
  header->moveSection(2, 0);
  dlg.SortByColumn(2, 0);
  dlg.ClickButton(CCsvListDlg::IDC_CENTRE);
  const std::string text = dlg.WriteWindowState(RECT{5, 6, 405, 306});
  // After the widths come sort column 2, sort order 0 for descending, a 0, the 1 of the centring
  // box, and then the display order 2, 0, 1.
  EXPECT_EQ(text, "0,5,6,405,306,3,41,52,63,2,0,0,1,2,0,1");

  // A second window on the same layer starts with default columns, so whatever it shows afterwards
  // came from the line.
  CCsvListDlg other(nullptr, &g);
  other.Refresh();
  ListWindowLine line;
  // The parser needs the column count of the window that will take the line, so the list must be
  // filled by Refresh first.
  ASSERT_TRUE(ParseListWindowLine(SplitListWindowFields(text), other.ColumnCount(), line));
  other.ApplyWindowLine(line);
  EXPECT_EQ(other.SortColumn(), 2);
  EXPECT_EQ(other.SortOrder(), 0);
  EXPECT_EQ(Positions(other), (std::vector<int>{0, 2, 1})) << "N descending: 3, 2, 1";
  EXPECT_TRUE(other.IsDlgButtonChecked(CCsvListDlg::IDC_CENTRE));
  EXPECT_EQ(other.View()->horizontalHeader()->logicalIndex(0), 2);
  // Sections are addressed by logical column, so width 52 belongs to column 1 wherever it is
  // displayed.
  EXPECT_EQ(other.View()->horizontalHeader()->sectionSize(1), 52);
}

TEST(CsvList, WindowLineOutsideTheColumnsIsIgnored) {
  Gen g;
  FillJoinedLayer(g);
  struct Case {
    const char* name;
    const char* text;
    std::vector<int> widths;
    std::vector<int> order;  // logical column at each display position
    int sortColumn;
  };
  // An expected width of 0 means the column keeps the width it had. A wrong count drops widths,
  // order and sort column together; a bad order drops only the order; a bad width, such as -5 or
  // 90000, drops only itself, and the 60 beside it still applies.
  const std::vector<Case> cases = {
      {"well formed", "1,0,0,400,300,3,40,50,60,1,1,0,0,1,2,0", {40, 50, 60}, {1, 2, 0}, 1},
      {"count above the columns", "1,0,0,400,300,4,40,50,60,70,1,1,0,0,1,2,0,3", {0, 0, 0}, {0, 1, 2}, 0},
      {"negative count", "1,0,0,400,300,-3,40,50,60,1,1,0,0,1,2,0", {0, 0, 0}, {0, 1, 2}, 0},
      {"order with a repeat", "1,0,0,400,300,3,40,50,60,1,1,0,0,1,1,0", {40, 50, 60}, {0, 1, 2}, 1},
      {"order beyond the columns", "1,0,0,400,300,3,40,50,60,1,1,0,0,1,2,3", {40, 50, 60}, {0, 1, 2}, 1},
      {"widths out of range", "1,0,0,400,300,3,-5,90000,60,1,1,0,0,1,2,0", {0, 0, 60}, {1, 2, 0}, 1},
  };
  for (const Case& c : cases) {
    CCsvListDlg dlg(nullptr, &g);
    dlg.Refresh();
    QHeaderView* header = dlg.View()->horizontalHeader();
    std::vector<int> before;
    // Default widths are noted before the line is applied, to compare with the columns it must
    // leave alone.
    for (int k = 0; k < 3; ++k) before.push_back(header->sectionSize(k));
    ListWindowLine line;
    // Parsing succeeds even for the damaged lines. They are not rejected as a whole, only in the
    // parts that do not fit.
    ASSERT_TRUE(ParseListWindowLine(SplitListWindowFields(c.text), dlg.ColumnCount(), line)) << c.name;
    dlg.ApplyWindowLine(line);
    for (int k = 0; k < 3; ++k) {
      const int expected = c.widths[static_cast<std::size_t>(k)] ? c.widths[static_cast<std::size_t>(k)]
                                                                 : before[static_cast<std::size_t>(k)];
      EXPECT_EQ(header->sectionSize(k), expected) << c.name << " width " << k;
      EXPECT_EQ(header->logicalIndex(k), c.order[static_cast<std::size_t>(k)]) << c.name << " order " << k;
    }
    EXPECT_EQ(dlg.SortColumn(), c.sortColumn) << c.name;
    dlg.hide();
  }
}

TEST(CsvList, DbfWithoutFieldsHasNoColumns) {
  auto g = DbfLayer(2, {});
  g->SelectFeature(GEOM_POINT, 2);
  CCsvListDlg dlg(nullptr, g.get());
  dlg.Refresh();
  ASSERT_TRUE(dlg.IsDbfMode());
  // Without fields the row-number column goes too, giving 0 columns rather than 1, yet both
  // records are still listed and counted in the caption.
  EXPECT_EQ(dlg.ColumnCount(), 0);
  EXPECT_EQ(dlg.Rows().size(), 2u);
  EXPECT_EQ(dlg.windowTitle(), vn::ToQString("/data/d.dbf  [ 1/2 選択 ]"_sj));
  EXPECT_FALSE(dlg.ReloadFields(nullptr));
}

TEST(CsvList, DbfRowsSortSelectAndEscape) {
  auto g = DbfLayer(3, {dbftest::Def("NAME", 'C', 8), dbftest::Def("CODE", 'N', 4)});
  // The codes tell numeric from text sorting: by number they give records 2, 1, 3 (9, 10, 100), by
  // text they would give 1, 3, 2.
  const char* codes[] = {"10", "9", "100"};
  for (int r = 1; r <= 3; ++r) g->Table().SetText(r, 1, codes[r - 1]);
  CCsvListDlg dlg(nullptr, g.get());
  dlg.Refresh();
  // The row-number column comes first, so table field f is shown in column f + 1 and CODE is
  // column 2.
  ASSERT_EQ(dlg.ColumnCount(), 3);
  EXPECT_EQ(dlg.View()->model()->headerData(2, Qt::Horizontal).toString(), "CODE");
  EXPECT_TRUE(dlg.View()->model()->data(dlg.View()->model()->index(0, 2), Qt::TextAlignmentRole)
                  .value<Qt::Alignment>()
                  .testFlag(Qt::AlignRight))
      << "numbers right-aligned";

  dlg.OnColumnClick(2);
  EXPECT_EQ(Positions(dlg), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(dlg.CellText(dlg.Rows()[0], 0), "1") << "No is the display position";
  // A second click on the sorted column turns the order round to 100, 10, 9, which is records 3,
  // 1, 2.
  dlg.OnColumnClick(2);
  EXPECT_EQ(Positions(dlg), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(dlg.SortOrder(), 0);

  // Rows are display positions: after the descending sort, row 1 is record 1 and row 2 is record
  // 2.
  SelectListRow(dlg, 1, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(SelectedFeatures(*g), (std::set<int>{1}));
  SelectListRow(dlg, 2, QItemSelectionModel::Select);
  EXPECT_EQ(SelectedFeatures(*g), (std::set<int>{1, 2}));

  // The map changes: the same rows keep their order and take the selection.
  g->SelectFeature(GEOM_POINT, 1);
  // Feature 1 was already selected, and choosing it again took it out. Refresh must clear row 1,
  // keep row 2 and leave the sort as it was.
  dlg.Refresh();
  EXPECT_EQ(Positions(dlg), (std::vector<int>{3, 1, 2}));
  EXPECT_FALSE(dlg.View()->selectionModel()->isRowSelected(1, QModelIndex()));
  EXPECT_TRUE(dlg.View()->selectionModel()->isRowSelected(2, QModelIndex()));

  // Shift+Enter moves the selection up a row, Enter down; not past the last.
  SendListKey(dlg.View(), Qt::Key_Return, Qt::ShiftModifier);
  // The selection was on row 2, record 2; one row up is record 1. Plain Enter then goes back to
  // row 2 and stays there, as it is the last.
  EXPECT_EQ(SelectedFeatures(*g), (std::set<int>{1}));
  SendListKey(dlg.View(), Qt::Key_Return);
  EXPECT_EQ(SelectedFeatures(*g), (std::set<int>{2}));
  SendListKey(dlg.View(), Qt::Key_Enter);
  EXPECT_EQ(SelectedFeatures(*g), (std::set<int>{2}));

  SendListKey(dlg.View(), Qt::Key_A);
  EXPECT_EQ(dlg.Rows().size(), 3u) << "typing does nothing";
  // Esc empties the list as well as the layer's selection, not just the row highlighting.
  SendListKey(dlg.View(), Qt::Key_Escape);
  EXPECT_TRUE(dlg.Rows().empty());
  EXPECT_TRUE(SelectedFeatures(*g).empty());
}

TEST(CsvList, ReloadFieldsKeepsTheWidthsOfTheirSources) {
  auto g = DbfLayer(1, {dbftest::Def("A", 'C', 4), dbftest::Def("B", 'C', 4)});
  CCsvListDlg dlg(nullptr, g.get());
  dlg.Refresh();
  QHeaderView* header = dlg.View()->horizontalHeader();
  header->resizeSection(0, 33);
  header->resizeSection(1, 111);
  header->resizeSection(2, 222);
  // Each entry is the old index of the field now at that place, or -1 for a new one: B was field
  // 1, C is new, A was field 0.
  const std::vector<int> sources = {1, -1, 0};
  // The table changes first and the window reloads after it, with the same source list, since the
  // reload takes its columns from the table.
  g->Table().RedefineFields({dbftest::Def("B", 'C', 4), dbftest::Def("C", 'C', 4), dbftest::Def("A", 'C', 4)},
                            sources);
  ASSERT_TRUE(dlg.ReloadFields(&sources));
  ASSERT_EQ(dlg.ColumnCount(), 4);
  // The row-number column is not in the source list and keeps 33. B brings its 222 along, the new
  // C starts at 60 and A brings 111 to column 3.
  EXPECT_EQ(header->sectionSize(0), 33);
  EXPECT_EQ(header->sectionSize(1), 222);
  EXPECT_EQ(header->sectionSize(2), 60);
  EXPECT_EQ(header->sectionSize(3), 111);
  EXPECT_EQ(dlg.View()->model()->headerData(1, Qt::Horizontal).toString(), "B");

  // Without a list the widths go by position.
  g->Table().RedefineFields({dbftest::Def("B", 'C', 4)}, {0});
  // Column 1 is 222 wide from the previous step and simply stays so, while the columns beyond the
  // new count disappear.
  ASSERT_TRUE(dlg.ReloadFields(nullptr));
  ASSERT_EQ(dlg.ColumnCount(), 2);
  EXPECT_EQ(header->sectionSize(1), 222);
}

namespace {

// Negative, so it cannot be mistaken for a column index returned by a picker.
constexpr int kNoAnswer = -100;

// Runs a picker modally; `act` clicks in it. The result, or kNoAnswer when the picker was not ended by a
// choice (then the result must be untouched).
template <class Picker, class Make, class Act>
int RunTablePicker(Make make, Act act) {
  // A value no picker here can return, which makes an unwanted write on the cancelled path
  // visible.
  int result = 4711;
  // The hook must exist before DoModal, which would otherwise wait for a user. The cast is
  // unchecked, so Picker has to be the type that make creates.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { act(static_cast<Picker&>(d)); });
  std::unique_ptr<Picker> picker = make(&result);
  if (picker->DoModal() == vn::IDOK) return result;
  EXPECT_EQ(result, 4711) << "Cancel leaves the result";
  return kNoAnswer;
}

// Raises the header's click signal directly, so no mouse position or visible section is needed.
// The index is logical, not the display position.
void ClickTableHeader(CTableColumnPicker& p, int logical) { emit p.View()->horizontalHeader()->sectionClicked(logical); }

}  // namespace

TEST(TablePicker, ReturnsTheClickedColumn) {
  Gen joined;
  FillJoinedLayer(joined);
  auto dbf = DbfLayer(2, {dbftest::Def("A", 'C', 4), dbftest::Def("B", 'N', 4)});
  const std::vector<std::string> header = {"x", "y", "z"};
  // The second row is short on purpose: its missing cells must read as empty text.
  const std::vector<std::vector<std::string>> rows = {{"1", "2", "3"}, {"4"}};
  QWidget main;
  main.resize(1200, 500);
  auto joinedPicker = [&](int* r) { return std::make_unique<CCsvListDlg2>(&joined, r, &main); };
  auto dbfPicker = [&](int* r) { return std::make_unique<CDbfListDlg2>(dbf.get(), r, &main); };
  auto csvPicker = [&](int* r) { return std::make_unique<CCsvListDlg3>("/d/j.csv", header, rows, r, &main); };

  EXPECT_EQ(RunTablePicker<CCsvListDlg2>(joinedPicker, [](CCsvListDlg2& p) { ClickTableHeader(p, 0); }), kNoAnswer)
      << "the key column is not offered";
  // All three columns are shown, but the result counts without the key: a click on column 1 gives
  // 0, the index into the row's values.
  EXPECT_EQ(RunTablePicker<CCsvListDlg2>(joinedPicker, [](CCsvListDlg2& p) {
              EXPECT_EQ(p.Columns().size(), 3u);
              EXPECT_EQ(p.View()->model()->rowCount(), 3);
              ClickTableHeader(p, 1);
            }),
            0);
  // There is no leading column to subtract here, so column 1 is field 1.
  EXPECT_EQ(RunTablePicker<CDbfListDlg2>(dbfPicker, [](CDbfListDlg2& p) {
              EXPECT_EQ(p.Columns().size(), 2u) << "no row-number column";
              EXPECT_EQ(p.windowTitle(), vn::ToQString("/data/d.dbf  項目名をクリックして下さい。"_sj));
              ClickTableHeader(p, 1);
            }),
            1);
  EXPECT_EQ(RunTablePicker<CCsvListDlg3>(csvPicker, [](CCsvListDlg3& p) {
              QHeaderView* h = p.View()->horizontalHeader();
              h->moveSection(2, 0);  // dragged: still its own index
              EXPECT_EQ(p.View()->model()->data(p.View()->model()->index(1, 2)).toString(), "");
              // After the drag, logical column 2 stands at display position 0, and the result has
              // to be 2.
              ClickTableHeader(p, h->logicalIndex(0));
            }),
            2);

  const std::vector<std::string> none;
  // The rows are passed as before, but without header names the picker shows neither columns nor
  // rows.
  auto emptyPicker = [&](int* r) { return std::make_unique<CCsvListDlg3>("/d/e.csv", none, rows, r, &main); };
  EXPECT_EQ(RunTablePicker<CCsvListDlg3>(emptyPicker, [](CCsvListDlg3& p) {
              EXPECT_EQ(p.View()->model()->columnCount(), 0);
              EXPECT_EQ(p.View()->model()->rowCount(), 0);
            }),
            kNoAnswer);
}

TEST(TablePicker, WideDbfNoWiderThanTheMainWindow) {
  std::vector<DbfFieldDef> fields;
  for (int f = 0; f < 40; ++f) fields.push_back(dbftest::Def(("FIELD" + std::to_string(f)).c_str(), 'C', 10));
  auto g = DbfLayer(1, fields);
  QWidget main;
  main.resize(700, 400);
  int width = 0;
  // The action only reads the width and chooses nothing, so the picker ends without a result and
  // the return value is dropped.
  RunTablePicker<CDbfListDlg2>([&](int* r) { return std::make_unique<CDbfListDlg2>(g.get(), r, &main); },
                               [&](CDbfListDlg2& p) { width = p.width(); });
  // Forty fields would ask for more room than this, so the picker stops at the 700 pixels of its
  // parent.
  EXPECT_EQ(width, 700);
}

TEST(TablePicker, SourceChoiceNamesTheTable) {
  struct Case {
    bool dbf;
    const char* tableText;
  };
  for (const Case& c : std::vector<Case>{{false, "結合しているCSVデータ"}, {true, "DBFデータ"}}) {
    // Runs while the dialog is open. The initial choice 0 must show as the attributes button
    // before the table is picked instead.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetDlgItemText(CCsvSrcDlg::IDC_TABLE), vntest::Sj(c.tableText));
      EXPECT_TRUE(d.IsDlgButtonChecked(CCsvSrcDlg::IDC_ATTRIBUTES));
      d.CheckDlgButton(CCsvSrcDlg::IDC_TABLE, true);
      d.PressOK();
    });
    CCsvSrcDlg dlg(0, c.dbf);
    ASSERT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(dlg.Choice(), 1);
  }
}

// The classification's item of a layer with an attached table: the table is asked first, then its picker.
TEST(TablePicker, ClassificationItemComesFromTheChosenTable) {
  Gen joined;
  FillJoinedLayer(joined);
  auto dbf = DbfLayer(2, {dbftest::Def("A", 'C', 4), dbftest::Def("B", 'N', 4)});
  QWidget main;
  main.resize(1200, 500);
  struct Case {
    const char* name;
    Gen* layer;
    bool table;       // the table chosen in the first dialog
    bool dbfPicker;   // the picker expected after it
    int column;       // the header clicked in the picker
    int source, item;
  };
  // The same header click 1 gives item 0 for the joined CSV, whose key column is not counted, but
  // item 1 for the DBF. The last case leaves the table alone and gets source 0 from the attribute
  // picker.
  const std::vector<Case> cases = {
      {"joined CSV", &joined, true, false, 1, 1, 0},
      {"DBF", dbf.get(), true, true, 1, 1, 1},
      {"attributes of a joined layer", &joined, false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int step = 0;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // One hook serves both dialogs, told apart by the step count. The first call has to be the
      // source question; the second is the picker.
      if (step++ == 0) {
        ASSERT_NE(dynamic_cast<CCsvSrcDlg*>(&d), nullptr) << "the table is asked first";
        // Both buttons are set explicitly, because the dialog opens with the source passed in,
        // which is the opposite of the wanted one.
        d.CheckDlgButton(c.table ? CCsvSrcDlg::IDC_TABLE : CCsvSrcDlg::IDC_ATTRIBUTES, true);
        d.CheckDlgButton(c.table ? CCsvSrcDlg::IDC_ATTRIBUTES : CCsvSrcDlg::IDC_TABLE, false);
        d.PressOK();
        return;
      }
      if (!c.table) {
        auto* picker = dynamic_cast<CAtrListDlg2*>(&d);
        ASSERT_NE(picker, nullptr);
        emit picker->View()->horizontalHeader()->sectionClicked(c.column);
        return;
      }
      auto* picker = dynamic_cast<CTableColumnPicker*>(&d);
      ASSERT_NE(picker, nullptr);
      // Both table pickers pass the cast to the common base, so the DBF type is checked
      // separately.
      EXPECT_EQ(dynamic_cast<CDbfListDlg2*>(&d) != nullptr, c.dbfPicker);
      ClickTableHeader(*picker, c.column);
    });
    // The source starts at the wrong value and the item at 7, which no case expects, so matching
    // results must have been written by the call.
    int source = c.table ? 0 : 1;
    int item = 7;
    ASSERT_TRUE(AppAttributeDialogs::ChooseRankItem(*c.layer, source, item, &main));
    EXPECT_EQ(step, 2);
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(item, c.item);
  }
}

TEST(CsvListMenu, DbfRecordsAndFieldsThroughTheClipboard) {
  vntest::ScopedMessageBoxes boxes;
  auto g = DbfLayer(3, {dbftest::Def("NAME", 'C', 8)});
  const char* names[] = {"a", "b", "c"};
  for (int r = 1; r <= 3; ++r) g->Table().SetText(r, 0, names[r - 1]);
  CCsvListDlg dlg(nullptr, g.get());
  dlg.Refresh();
  QTableView* view = dlg.View();
  CCsvListDlg::MenuState state;
  EXPECT_FALSE(dlg.PrepareContextMenu(0, state)) << "no row selected: no menu";

  SelectListRow(dlg, 0, QItemSelectionModel::ClearAndSelect);
  // Selecting a row does not move the current cell. The field commands take their column from that
  // cell, so it is put on NAME here.
  view->selectionModel()->setCurrentIndex(view->model()->index(0, 1), QItemSelectionModel::NoUpdate);
  EXPECT_FALSE(dlg.PrepareContextMenu(-1, state)) << "one row selected, the click beside the rows";
  ASSERT_TRUE(dlg.PrepareContextMenu(0, state));
  EXPECT_TRUE(state.copyRecord);
  EXPECT_TRUE(state.copyField);
  EXPECT_FALSE(state.deleteFeatures) << "not the edit layer";
  EXPECT_FALSE(state.copyFeatures);
  // Puts record 1 on the clipboard; pasting it on row 2 changes record 3 and must leave record 2
  // at b.
  dlg.OnCopyRecord();

  SelectListRow(dlg, 2, QItemSelectionModel::ClearAndSelect);
  ASSERT_TRUE(dlg.PrepareContextMenu(2, state));
  EXPECT_TRUE(state.pasteRecord);
  dlg.OnPasteRecord();
  EXPECT_EQ(dbftest::Text(g->Table(), 3, 0), "a");
  EXPECT_EQ(dbftest::Text(g->Table(), 2, 0), "b");

  // A field onto two rows, one of whose features is locked.
  SelectListRow(dlg, 1, QItemSelectionModel::ClearAndSelect);
  ASSERT_TRUE(dlg.PrepareContextMenu(1, state));
  // The value comes from the selected row and the column from the current cell, which is still in
  // row 0, so this copies b from record 2.
  dlg.OnCopyField();
  SelectListRow(dlg, 0, QItemSelectionModel::ClearAndSelect);
  SelectListRow(dlg, 2, QItemSelectionModel::Select);
  // Locked after its row was selected, so the list still has two selected rows and the paste has
  // to skip this one itself.
  g->Points()[1].status = ST_LOCKED;
  ASSERT_TRUE(dlg.PrepareContextMenu(0, state));
  EXPECT_FALSE(state.copyRecord) << "copying takes one row";
  EXPECT_FALSE(state.copyField);
  EXPECT_TRUE(state.pasteField);
  // Pasting is offered while at least one selected row can take it: record 3 becomes b and the
  // locked record 1 keeps a.
  dlg.OnPasteField();
  EXPECT_EQ(dbftest::Text(g->Table(), 1, 0), "a") << "locked";
  EXPECT_EQ(dbftest::Text(g->Table(), 3, 0), "b");

  // One locked row aimed at: nothing to paste onto.
  SelectListRow(dlg, 0, QItemSelectionModel::ClearAndSelect);
  ASSERT_TRUE(dlg.PrepareContextMenu(0, state));
  EXPECT_FALSE(state.pasteRecord);
  EXPECT_FALSE(state.pasteField);
  // The row-number column offers no field.
  view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::NoUpdate);
  // The row is still valid, so the menu opens, but column 0 is a display number with no table
  // field behind it.
  ASSERT_TRUE(dlg.PrepareContextMenu(0, state));
  EXPECT_FALSE(state.copyField);
  // The whole sequence, the skipped locked row included, has to run without a message box.
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

TEST(CsvListMenu, JoinedRecordThroughTheClipboard) {
  vntest::ScopedMessageBoxes boxes;
  Gen g;
  FillJoinedLayer(g);
  CCsvListDlg dlg(nullptr, &g);
  dlg.Refresh();
  CCsvListDlg::MenuState state;
  // Row 0 is key 7 with the values a and 3. Row 1, the target, is key 8 with b and 1.
  SelectListRow(dlg, 0, QItemSelectionModel::ClearAndSelect);
  ASSERT_TRUE(dlg.PrepareContextMenu(0, state));
  dlg.OnCopyRecord();
  SelectListRow(dlg, 1, QItemSelectionModel::ClearAndSelect);
  ASSERT_TRUE(dlg.PrepareContextMenu(1, state));
  EXPECT_TRUE(state.pasteRecord);
  dlg.OnPasteRecord();
  // Both values are replaced but not the key. A copied key 7 would cut feature 4 off from its row.
  EXPECT_EQ(g.JoinedRows()[1]->values, (std::vector<std::string>{"a", "3"}));
  EXPECT_EQ(g.JoinedRows()[1]->key, 8) << "the key stays";
  // The paste must count as a change to the joined data, not just to the display.
  EXPECT_NE(g.GetJoinedModifiedCount(), 0);
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}
