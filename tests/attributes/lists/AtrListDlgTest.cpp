#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>
#include <QCoreApplication>

#include <string>
#include <vector>

#include "attributes/lists/AtrListDlg.h"
#include "attributes/lists/AtrListModel.h"
#include "attributes/lists/AtrListPicker.h"
#include "TestSupport.h"
#include "platform/windows/MessageBox.h"
#include <QMouseEvent>
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"

using namespace gentest;

namespace {

// Three points with titles "b", "a", "c" and link texts.
void FillLayer(Gen& g) {
  g.SetGeomType(GEOM_POINT);
  for (int i = 1; i <= 3; ++i) AddPoint(g, i, i, 10 + i);
  AddEmptyAttributes(g, 4);
  const char* titles[] = {"b", "a", "c"};
  for (int i = 1; i <= 3; ++i) {
    g.Attributes()[static_cast<std::size_t>(i)]->texts[0] = titles[i - 1];
    g.Attributes()[static_cast<std::size_t>(i)]->texts[6] = "/tmp/a b,c " + std::to_string(i) + ".txt";
  }
}

std::vector<int> Features(const CAtrListDlg& dlg) {
  std::vector<int> out;
  for (const AtrListRow& r : dlg.Rows()) out.push_back(r.feature);
  return out;
}

void PressKey(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
}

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
    EXPECT_EQ(FormatAtrListCaption("L", 3, 9, c.kind, c.length, c.area, c.perimeter),
              head + vn::Utf8ToSjis(c.expected))
        << c.expected;
  }
  EXPECT_EQ(FormatAtrListCaption("L", 0, 9, GEOM_LINE, 5, 0, 0), "属性情報  L  [ 0/9 選択 ]"_sj);
}

TEST(AtrList, ColumnsByLayoutAndKind) {
  struct Case {
    int kind, layout;
    std::size_t columns;
  };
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
  ASSERT_EQ(dlg.Rows().size(), 3u);

  // The same header twice: ascending, then reversed.
  dlg.OnColumnClick(2);
  EXPECT_EQ(Features(dlg), (std::vector<int>{2, 1, 3}));
  dlg.OnColumnClick(2);
  EXPECT_EQ(Features(dlg), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(dlg.View()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

  // A click on a row selects its feature on the map.
  ClickRow(dlg, 1, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(g.GetFeatureStatus(1), ST_SELECTED);
  EXPECT_NE(g.GetFeatureStatus(2), ST_SELECTED);

  // The map selects another feature: the rows follow and keep the sort.
  g.SelectFeature(GEOM_POINT, 1);
  g.SelectFeature(GEOM_POINT, 3);
  dlg.Refresh();
  EXPECT_EQ(Features(dlg), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(dlg.View()->selectionModel()->isRowSelected(0, QModelIndex()));
  EXPECT_FALSE(dlg.View()->selectionModel()->isRowSelected(1, QModelIndex()));

  // Typing does nothing; Esc clears the map's selection and the list.
  PressKey(dlg.View(), Qt::Key_A);
  EXPECT_EQ(dlg.Rows().size(), 3u);
  EXPECT_EQ(g.GetFeatureStatus(3), ST_SELECTED);
  PressKey(dlg.View(), Qt::Key_Escape);
  EXPECT_TRUE(dlg.Rows().empty());
  EXPECT_EQ(dlg.View()->model()->rowCount(), 0);
  EXPECT_NE(g.GetFeatureStatus(3), ST_SELECTED);
  EXPECT_TRUE(opened.empty()) << "box 1025 is not ticked";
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
  EXPECT_TRUE(opened.empty());
  dlg.ClickButton(CAtrListDlg::IDC_LINK);
  ASSERT_EQ(opened.size(), 1u) << "ticking the box opens the selected row's link";
  EXPECT_EQ(opened[0], "/tmp/a b,c 2.txt") << "the text goes whole";

  dlg.Refresh();
  dlg.Refresh();
  EXPECT_EQ(opened.size(), 1u) << "a refresh that keeps the selection opens nothing";

  g.SelectFeature(GEOM_POINT, 3);  // from the map
  dlg.Refresh();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "/tmp/a b,c 3.txt");

  ClickRow(dlg, 0, QItemSelectionModel::Select);  // feature 1 from the list
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[2], "/tmp/a b,c 1.txt");
  dlg.Refresh();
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
}

TEST(AtrList, WindowLineFields) {
  auto fields = [](std::vector<int> v) {
    std::vector<std::string> out;
    for (int x : v) out.push_back(std::to_string(x));
    return out;
  };
  std::vector<int> full = {1, 10, 20, 300, 400, 3, 30, 50, 100, 2, 0, 1, 0, 2, 0, 1};
  struct Case {
    const char* name;
    std::vector<int> values;
    int columns;
    std::size_t widths;
    bool sort;
    std::vector<int> order;
  };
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
    EXPECT_TRUE(line.visible) << c.name;
    EXPECT_EQ(line.rect[2], 300) << c.name;
    EXPECT_EQ(line.widths.size(), c.widths) << c.name;
    EXPECT_EQ(line.hasSort, c.sort) << c.name;
    EXPECT_EQ(line.order, c.order) << c.name;
  }
  ListWindowLine line;
  EXPECT_FALSE(ParseListWindowLine(fields({1, 2, 3}), 3, line));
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
  header->moveSection(11, 0);  // "表示色" dragged to the front
  header->resizeSection(2, 77);
  dlg.SortByColumn(2, 0);
  const std::string text = dlg.WriteWindowState(RECT{1, 2, 400, 300});
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= text.size(); ++k) {
    if (k == text.size() || text[k] == ',') {
      parts.push_back(text.substr(start, k - start));
      start = k + 1;
    }
  }
  ASSERT_EQ(parts.size(), 2u * 13 + 10);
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
  EXPECT_EQ(Features(other), (std::vector<int>{3, 1, 2}));
}

TEST(FindList, KeepsItsRowsWhileTheSelectionChanges) {
  Gen g;
  FillLayer(g);
  for (int i = 1; i <= 3; ++i) g.SelectFeature(GEOM_POINT, i);
  CFindListDlg dlg(nullptr, &g);
  dlg.Refresh(true);
  ASSERT_EQ(dlg.Rows().size(), 3u);

  // A click on the map selects only feature 2.
  g.SelectFeature(GEOM_POINT, 1);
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
  EXPECT_EQ(Features(dlg), (std::vector<int>{2}));
  EXPECT_EQ(dlg.GetDlgItem(CAtrListDlg::IDC_LINK), nullptr);
}

namespace {

// Runs the picker modally; `act` clicks in it. The result, or -1 when nothing was chosen.
template <class Picker, class Act>
int RunPicker(Gen& g, QWidget* parent, Act act) {
  int result = -1;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { act(static_cast<Picker&>(d)); });
  Picker picker(&g, &result, parent);
  const int answer = picker.DoModal();
  return answer == vn::IDOK ? result : -1;
}

void ClickHeader(QTableView* view, int logical) {
  view->window()->show();  // the header lays out its sections once shown
  QCoreApplication::processEvents();
  QHeaderView* header = view->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(header->viewport(), &press);
  QCoreApplication::sendEvent(header->viewport(), &release);
}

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
  main.resize(2000, 600);
  EXPECT_EQ(RunPicker<CAtrListDlg2>(l, &main, [](CAtrListDlg2& p) { ClickHeader(p.View(), LogicalOf(p, "線種"_sj)); }),
            11);
  EXPECT_EQ(RunPicker<CAtrListDlg2>(l, &main, [](CAtrListDlg2& p) { ClickHeader(p.View(), 0); }), 0);
  // "表示色" dragged to the front still answers its own index.
  EXPECT_EQ(RunPicker<CAtrListDlg2>(l, &main,
                                    [](CAtrListDlg2& p) {
                                      const int colour = LogicalOf(p, "表示色"_sj);
                                      QHeaderView* h = p.View()->horizontalHeader();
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
  EXPECT_EQ(RunPicker<CAtrListDlg3>(l, &main, [](CAtrListDlg3&) {}), -1) << "closed without a choice";
}

TEST(AtrPicker, NoWiderThanTheMainWindow) {
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AddPolygon(g, {Square(0, 0, 1)}, 1);
  AddEmptyAttributes(g, 2);
  for (std::string& t : g.Attributes()[1]->texts) t = std::string(80, 'x');
  QWidget main;
  main.resize(500, 400);
  int width = 0;
  RunPicker<CAtrListDlg2>(g, &main, [&](CAtrListDlg2& p) { width = p.width(); });
  EXPECT_GT(width, 0);
  EXPECT_LE(width, 500);
}
