// The table record card: the record it shows, its in-place edits, stepping and its columns.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "attributes/cards/CardWindowLine.h"
#include "attributes/cards/CsvCardDlg.h"
#include "controls/lists/GridListCtrl.h"
#include "controls/lists/InPlaceEdit.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"

using namespace gentest;
using vntest::Sj;

namespace {

// Three points; fields N (integer, 12 in every record) and T (text); the first point selected.
std::unique_ptr<GenEx> CardDbfLayer() {
  // Four attribute records go with three points: features are numbered from 1, so slot 0 stays
  // spare. Table records count from 1 as well, but fields from 0, so SetText(r, 0) fills N and
  // leaves T empty.
  auto g = std::make_unique<GenEx>();
  g->SetGeomType(GEOM_POINT);
  for (int i = 1; i <= 3; ++i) AddPoint(*g, i, i, i);
  AddEmptyAttributes(*g, 4);
  dbftest::Make(g->Table(), {dbftest::Def("N", 'N', 4), dbftest::Def("T", 'C', 6)}, 3);
  for (int r = 1; r <= 3; ++r) g->Table().SetText(r, 0, "12");
  g->SetJoinedPath("/data/d.dbf");
  g->Points()[1].status = ST_SELECTED;
  return g;
}

// Points 1 and 2 share key 1 (joined row "a", "1"); point 3 has key 2 (joined row "b" only, one value short).
// Point 1 is selected.
std::unique_ptr<Gen> CardJoinedLayer() {
  auto g = NewDegreeLayer(GEOM_POINT, "/tmp/j.gen");
  AddPoint(*g, 0, 0, 1);
  AddPoint(*g, 1, 1, 1);
  AddPoint(*g, 2, 2, 2);
  AddEmptyAttributes(*g, 4);
  // The header starts with the key column, so it is one longer than a full row of values: header
  // index 1 is values[0]. The key is passed to AddJoinedRow apart from the cells.
  g->JoinedHeader() = {"ID", "NAME", "N"};
  AddJoinedRow(*g, {"a", "1"}, 1);
  AddJoinedRow(*g, {"b"}, 2);
  g->SetJoinedPath("/data/j.csv");
  g->Points()[1].status = ST_SELECTED;
  return g;
}

}  // namespace

// Position() counts joined rows from 0 and the text beside it from 1, so the first of two rows
// reads as 0 and "1/2". The total is of rows, not of the three points.
TEST(CsvCardDlg, ShowsTheRecordOfTheLastSelectedRow) {
  auto g = CardJoinedLayer();
  CCsvCardDlg card(nullptr, g.get());
  card.Create();
  EXPECT_EQ(card.windowTitle().toStdString(), "/data/j.csv");
  EXPECT_EQ(card.FieldNames(), (std::vector<std::string>{"ID", "NAME", "N"}));
  ASSERT_EQ(card.Position(), 0);
  EXPECT_EQ(card.Grid()->GetItemText(0, 0), "ID");
  EXPECT_EQ(card.Grid()->GetItemText(0, 1), "1") << "the key";
  EXPECT_EQ(card.Grid()->GetItemText(1, 1), "a");
  EXPECT_EQ(card.GetDlgItemText(CCsvCardDlg::IDC_POSITION), "1/2");

  card.ClickButton(CCsvCardDlg::IDC_NEXT);
  EXPECT_EQ(card.Position(), 1);
  EXPECT_TRUE(g->IsSelected(3));
  EXPECT_FALSE(g->IsSelected(1));
  EXPECT_EQ(card.Grid()->GetItemText(1, 1), "b");
  EXPECT_EQ(card.Grid()->GetItemText(2, 1), "") << "a short row shows an empty value";
  // From the last row, Next wraps round to row 0. Point 2 was not selected at the start; it is
  // now, because it shares key 1 with point 1.
  card.ClickButton(CCsvCardDlg::IDC_NEXT);
  EXPECT_TRUE(g->IsSelected(1) && g->IsSelected(2)) << "a joined row selects all its features";

  // The selection is changed in the layer directly, so ShowRecord is called to read it again; with
  // nothing selected the position is -1 and is written as 0.
  g->DeselectAll();
  card.ShowRecord();
  EXPECT_EQ(card.Position(), -1);
  EXPECT_EQ(card.Grid()->GetItemText(1, 1), "");
  EXPECT_EQ(card.GetDlgItemText(CCsvCardDlg::IDC_POSITION), "0/2");
}

// Each case takes an edit through begin, open and end on a fresh layer. An edit that changes
// nothing must leave no undo group: "0012" is the same integer as 12, while an empty text counts
// as a change to 0.
TEST(CsvCardDlg, CellEditsAreOneUndoGroupOrNothing) {
  struct Case {
    const char* name;
    bool dbf;
    std::function<void(Gen&)> prepare;
    int field;
    const char* text;   // null: cancelled
    // Expected from both OnBeginLabelEdit and EditField; when false, the end of the edit is not
    // called.
    bool opens;
    const char* group;  // null: no group
    std::string shown;  // the value shown afterwards
  };
  const Case cases[] = {
      {"the same joined text", false, {}, 1, "a", true, nullptr, "a"},
      {"another joined text", false, {}, 1, "x", true, "結合CSVの変更", "x"},
      {"the joined key", false, {}, 0, "5", false, nullptr, "1"},
      {"a joined row with a locked linked feature", false, [](Gen& g) { g.Points()[2].status = ST_LOCKED; }, 1,
       "x", false, nullptr, "a"},
      {"a read-only layer", false, [](Gen& g) { g.SetReadOnly(true); }, 1, "x", false, nullptr, "a"},
      {"the first DBF field", true, {}, 0, "7", true, "DBFの変更", "7"},
      {"the same number as 0012", true, {}, 0, "0012", true, nullptr, "12"},
      {"an empty text into an integer field", true, {}, 0, "", true, "DBFの変更", "0"},
      {"a text field", true, {}, 1, "abc", true, "DBFの変更", "abc"},
      {"a locked DBF feature", true, [](Gen& g) { g.Points()[1].status = ST_LOCKED; }, 0, "7", false, nullptr, "12"},
      {"cancelled", true, {}, 0, nullptr, true, nullptr, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    std::unique_ptr<Gen> g;
    if (c.dbf) {
      g = CardDbfLayer();
    } else {
      g = CardJoinedLayer();
    }
    CCsvCardDlg card(nullptr, g.get());
    card.Create();
    // After the card took its row: a lock there is met by the edit, not by the stepping.
    if (c.prepare) c.prepare(*g);
    EXPECT_EQ(card.OnBeginLabelEdit(c.field), c.opens);
    EXPECT_EQ(card.EditField(c.field), c.opens);
    if (c.opens) {
      ASSERT_NE(card.Editor(), nullptr);
      // A cancelled edit hands over a null pointer. A pointer to an empty string is different:
      // that is a commit, and turns the integer into 0.
      const std::string text = c.text ? Sj(c.text) : std::string();
      card.OnEndLabelEdit(c.field, c.text ? &text : nullptr);
    }
    EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), c.group ? 1 : 0);
    if (c.group) EXPECT_STREQ(g->GetUndoLog()->GetLastGroupName(), Sj(c.group).c_str());
    if (!c.dbf) EXPECT_EQ(g->GetModifiedCount(), 0) << "a joined edit leaves the layer unmodified";
    EXPECT_EQ(g->GetJoinedModifiedCount(), !c.dbf && c.group ? 1 : 0);
    EXPECT_EQ(card.Grid()->GetItemText(c.field, 1), c.shown);
  }
}

// Point 3 leads to the row {"b"}. Card row 1 maps to values[0], which exists; card row 2 maps to
// values[1], which does not.
TEST(CsvCardDlg, AShortJoinedRowRefusesItsMissingValues) {
  auto g = CardJoinedLayer();
  g->DeselectAll();
  g->Points()[3].status = ST_SELECTED;
  CCsvCardDlg card(nullptr, g.get());
  card.Create();
  EXPECT_TRUE(card.OnBeginLabelEdit(1));
  EXPECT_FALSE(card.OnBeginLabelEdit(2));
  const std::string text = "9";
  // The end is called although the begin refused, to show that the commit also drops the text
  // instead of lengthening the row.
  card.OnEndLabelEdit(2, &text);
  EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), 0);
  EXPECT_EQ(g->JoinedRows()[1]->values.size(), 1u);
}

TEST(CsvCardDlg, KeywordKeysShowTheKeyText) {
  auto g = CardJoinedLayer();
  g->SetJoinedKey(JOIN_BY_KEYWORD);
  g->Attributes()[1]->texts[3] = "k1";
  g->JoinedRows()[0]->keyword = "k1";
  // The index is rebuilt once the point and the joined row both hold the keyword, and before the
  // card looks for its row.
  g->RebuildJoinedIndex();
  CCsvCardDlg card(nullptr, g.get());
  card.Create();
  ASSERT_EQ(card.Position(), 0);
  EXPECT_EQ(card.Grid()->GetItemText(0, 1), "k1");
}

TEST(CsvCardDlg, AfterAFieldDefinitionTheCardReadsItsNames) {
  auto g = CardDbfLayer();
  CCsvCardDlg card(nullptr, g.get());
  card.Create();
  ASSERT_EQ(card.FieldNames(), (std::vector<std::string>{"N", "T"}));
  // The second list gives, for each new field, the index of the old field it takes its data from,
  // or -1 for none: T comes from 1, N from 0. So N moves to card row 2 and keeps its 12.
  g->Table().RedefineFields({dbftest::Def("T", 'C', 6), dbftest::Def("NEW", 'C', 4), dbftest::Def("N", 'N', 4)},
                            {1, -1, 0});
  card.ReloadFields();
  EXPECT_EQ(card.FieldNames(), (std::vector<std::string>{"T", "NEW", "N"}));
  EXPECT_EQ(card.Grid()->GetItemCount(), 3);
  EXPECT_EQ(card.Grid()->GetItemText(2, 0), "N");
  EXPECT_EQ(card.Grid()->GetItemText(2, 1), "12");
}

TEST(CsvCardDlg, AWorkFileLineRestoresPlaceWidthsAndOrder) {
  // Counting from 0, values 1 to 4 are the edges and value 5 is the column count n, followed by n
  // widths; values 10 and 11 are the column order. With eleven values the order is incomplete, and
  // 1,1 names a column twice, so both keep the default order. An n of -5 or 1000 refuses the whole
  // line.
  struct Case {
    const char* name;
    std::vector<std::string> fields;
    bool read;
    bool reordered;
  } cases[] = {
      {"eleven values: no order", {"1", "10", "20", "380", "340", "2", "70", "150", "0", "1", "1"}, true, false},
      {"twelve values with an order", {"1", "10", "20", "380", "340", "2", "70", "150", "0", "1", "1", "0"}, true,
       true},
      {"an order that is no permutation", {"1", "10", "20", "380", "340", "2", "70", "150", "0", "1", "1", "1"}, true,
       false},
      {"n = -5", {"1", "10", "20", "380", "340", "-5", "70", "150", "0", "1", "1", "0"}, false, false},
      {"n = 1000", {"1", "10", "20", "380", "340", "1000", "70", "150", "0", "1", "1", "0"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = CardJoinedLayer();
    CCsvCardDlg card(nullptr, g.get());
    card.Create();
    CsvCardLine line;
    ASSERT_EQ(ParseCsvCardLine(c.fields, line), c.read);
    if (!c.read) continue;
    const RECT screen{10, 20, 380, 340};
    card.ApplyWindowLine(line, &screen);
    // RECT holds edges and QRect a size: 380 - 10 = 370 wide, 340 - 20 = 320 high.
    EXPECT_EQ(card.geometry(), QRect(10, 20, 370, 320));
    EXPECT_EQ(card.Grid()->GetColumnWidth(0), 70);
    EXPECT_EQ(card.Grid()->GetColumnWidth(1), 150);
    EXPECT_EQ(card.Grid()->GetColumnPosition(0), c.reordered ? 1 : 0);
    EXPECT_TRUE(card.isVisible());
    // The place written comes from the argument, not from the window, which was put at 10, 20.
    EXPECT_EQ(card.WriteWindowState(RECT{1, 2, 3, 4}),
              c.reordered ? "1,1,2,3,4,2,70,150,0,0,1,0" : "1,1,2,3,4,2,70,150,0,0,0,1");
    card.hide();
  }
}
