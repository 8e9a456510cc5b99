// The table list's cells edited in place, and the pastes onto its rows.
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "attributes/lists/CsvListDlg.h"
#include "formats/shapefile/DbfRecordBlock.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "layer/PuxUndo.h"
#include "platform/Clipboard.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"
#include "util/ClipboardFormats.h"

using namespace gentest;
using vntest::Sj;

namespace {

// Three points; fields N (integer, 12 in every record) and T (text).
std::unique_ptr<GenEx> EditDbfLayer() {
  // Records and points share numbers from 1, so locking point 2 guards record 2 in the tests
  // below.
  auto g = std::make_unique<GenEx>();
  g->SetGeomType(GEOM_POINT);
  for (int i = 1; i <= 3; ++i) AddPoint(*g, i, i, i);
  // The count is one more than the three points because features are numbered from 1 and slot 0
  // belongs to none of them.
  AddEmptyAttributes(*g, 4);
  dbftest::Make(g->Table(), {dbftest::Def("N", 'N', 4), dbftest::Def("T", 'C', 6)}, 3);
  // Records count from 1 but fields from 0. Field T is left empty, which the paste test relies on
  // when it expects "" in the locked record.
  for (int r = 1; r <= 3; ++r) g->Table().SetText(r, 0, "12");
  g->SetJoinedPath("/data/d.dbf");
  return g;
}

// Two points keyed 1 and 2 to the joined rows ("a", "1") and ("b", "2").
std::unique_ptr<Gen> EditJoinedLayer() {
  auto g = NewDegreeLayer(GEOM_POINT, "/tmp/j.gen");
  AddPoint(*g, 0, 0, 1);
  AddPoint(*g, 1, 1, 2);
  AddEmptyAttributes(*g, 3);
  // The header has three names but the rows below hold two values: the ID is the row's key, kept
  // apart from its values. List column 1 therefore shows values[0].
  g->JoinedHeader() = {"ID", "NAME", "N"};
  AddJoinedRow(*g, {"a", "1"}, 1);
  AddJoinedRow(*g, {"b", "2"}, 2);
  g->SetJoinedPath("/data/j.csv");
  return g;
}

// The old selection is cleared first, so exactly the given rows end up selected. The Rows flag
// widens the index in column 0 to the whole row.
void SelectEditRows(CCsvListDlg& dlg, const std::vector<int>& rows) {
  QTableView* view = dlg.View();
  view->selectionModel()->clearSelection();
  for (int r : rows) {
    view->selectionModel()->select(view->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

// NoUpdate moves the current cell without touching the selection, so this can follow
// SelectEditRows and the chosen rows stay selected.
void SetEditCurrentColumn(CCsvListDlg& dlg, int row, int column) {
  dlg.View()->selectionModel()->setCurrentIndex(dlg.View()->model()->index(row, column), QItemSelectionModel::NoUpdate);
}

}  // namespace

// Calls the begin and end handlers of the cell editor directly, with no editor widget. An edit
// must either change the cell, add one undo group and raise the modified count by one, or do none
// of these.
TEST(CsvListEdit, CellEditsAreOneUndoGroupOrNothing) {
  struct Case {
    const char* name;
    bool dbf;
    std::function<void(Gen&)> prepare;
    int column;
    const char* text;  // null: the editor was cancelled
    bool opens;        // the editor may open
    const char* group; // the undo group made, null for none
    std::string cell;  // the cell of row 0 afterwards
  };
  // Column 0 is the row number and column 1 the first field. "0012" equals the stored 12 as a
  // number, so no group is made, while the eight bytes of "abcdefgh" are cut to the six of field T
  // and still count as a change.
  const Case cases[] = {
      {"the same number typed as 0012", true, {}, 1, "0012", true, nullptr, "12"},
      {"a new number", true, {}, 1, "7", true, "DBFの変更", "7"},
      {"a text cut to the field", true, {}, 2, "abcdefgh", true, "DBFの変更", "abcdef"},
      {"cancelled", true, {}, 1, nullptr, true, nullptr, "12"},
      {"a locked feature", true, [](Gen& g) { g.Points()[1].status = ST_LOCKED; }, 1, "7", false, nullptr, "12"},
      {"a read-only layer", true, [](Gen& g) { g.SetReadOnly(true); }, 1, "7", false, nullptr, "12"},
      {"the row number", true, {}, 0, "7", false, nullptr, "1"},
      {"the same joined value", false, {}, 1, "a", true, nullptr, "a"},
      {"a new joined value", false, {}, 1, "x", true, "結合CSVの変更", "x"},
      {"a joined row of a locked feature", false, [](Gen& g) { g.Points()[1].status = ST_LOCKED; }, 1, "x", false,
       nullptr, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    std::unique_ptr<Gen> g;
    if (c.dbf) g = EditDbfLayer();
    else g = EditJoinedLayer();
    // An empty function tests false, so cases with {} skip this. Locks and the read-only flag are
    // set before the dialog is built and filled.
    if (c.prepare) c.prepare(*g);
    CCsvListDlg dlg(nullptr, g.get());
    dlg.Refresh();
    // Taken after the preparation, so the difference checked below comes from the edit alone.
    const int modified = c.dbf ? g->GetModifiedCount() : g->GetJoinedModifiedCount();
    EXPECT_EQ(dlg.OnBeginLabelEdit(0, c.column), c.opens);
    // When the editor may not open, the end handler isn't called, and the checks below show that
    // the refusal itself left no trace.
    if (c.opens) {
      // A null pointer means cancelled, which differs from an empty text. The string is a named
      // local so that its address stays valid during the call.
      const std::string text = c.text ? Sj(c.text) : std::string();
      dlg.OnEndLabelEdit(0, c.column, c.text ? &text : nullptr);
    }
    const PuxUndo* undo = g->GetUndoLog();
    EXPECT_EQ(undo->GetGroupCount(), c.group ? 1 : 0);
    if (c.group) EXPECT_STREQ(undo->GetLastGroupName(), Sj(c.group).c_str());
    EXPECT_EQ((c.dbf ? g->GetModifiedCount() : g->GetJoinedModifiedCount()) - modified, c.group ? 1 : 0);
    EXPECT_EQ(dlg.CellText(dlg.Rows()[0], c.column), c.cell);
    // Only a text longer than the field warns.
    EXPECT_EQ(boxes.Boxes().size(), std::string(c.name) == "a text cut to the field" ? 1u : 0u);
  }
}

// Covers one field pasted onto several rows, then a whole record refused because its table is laid
// out differently.
TEST(CsvListEdit, PastesOntoTheAimedRows) {
  // A field onto three rows, one of whose features is locked: two change, in one undo step.
  {
    vntest::ScopedMessageBoxes boxes;
    auto g = EditDbfLayer();
    g->Points()[2].status = ST_LOCKED;
    CCsvListDlg dlg(nullptr, g.get());
    dlg.Refresh();
    const std::string text = "OK";
    // The length includes the terminating zero, which CF_TEXT data must carry.
    ASSERT_TRUE(vn::SetClipboardBlock(vn::CF_TEXT, text.c_str(), text.size() + 1));
    SelectEditRows(dlg, {0, 1, 2});
    // Column 2 is field T, index 1 in the table, because column 0 holds the row number.
    SetEditCurrentColumn(dlg, 0, 2);
    CCsvListDlg::MenuState state;
    ASSERT_TRUE(dlg.PrepareContextMenu(0, state));
    dlg.OnPasteField();
    EXPECT_EQ(dbftest::Text(g->Table(), 1, 1), "OK");
    EXPECT_EQ(dbftest::Text(g->Table(), 2, 1), "");
    EXPECT_EQ(dbftest::Text(g->Table(), 3, 1), "OK");
    // Two records changed but there is one group, so a single undo takes back the whole paste. The
    // locked row is passed over without a message.
    EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  // A record copied from a table of another layout.
  {
    vntest::ScopedMessageBoxes boxes;
    auto g = EditDbfLayer();
    Dbase other;
    // This table has an N of width 5 instead of 4 and no T, so its definitions don't match the
    // layer's.
    dbftest::Make(other, {dbftest::Def("N", 'N', 5)}, 1);
    std::vector<std::uint8_t> block;
    other.CopyRecordsTo({1}, block);
    ASSERT_TRUE(SetDbfClipboardBlock(block));
    CCsvListDlg dlg(nullptr, g.get());
    dlg.Refresh();
    SelectEditRows(dlg, {1});
    CCsvListDlg::MenuState state;
    ASSERT_TRUE(dlg.PrepareContextMenu(1, state));
    dlg.OnPasteRecord();
    EXPECT_EQ(boxes.OnlyText(), "DBFのフィールド定義が異なるため、貼り付けることができません。"_sj);
    EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), 0);
  }
}

// The row starts as ("a", "1"). A block that is taken replaces values from the left, and one that
// is refused must leave the row as it was.
TEST(CsvListEdit, JoinedRowBlocksFromTheClipboard) {
  // Only a block whose every value ends with its zero byte is a row.
  struct Case {
    const char* name;
    // Built with an explicit length, since construction from a plain literal would stop at the
    // first zero byte.
    std::string block;
    bool taken;
    std::vector<std::string> values;  // of row 0 afterwards
  };
  // "p\0" carries one value, so only the first is replaced and "1" stays. In "p\0q" the first
  // value is complete, yet the whole block is refused, so "p" must not be written either.
  const Case cases[] = {
      {"two values", std::string("p\0q\0", 4), true, {"p", "q"}},
      {"one value of two", std::string("p\0", 2), true, {"p", "1"}},
      {"the last value cut", std::string("p\0q", 3), false, {"a", "1"}},
      {"no zero byte", std::string("pq", 2), false, {"a", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    auto g = EditJoinedLayer();
    // The exact size is passed with no extra terminator; one more zero byte would complete the cut
    // block and spoil that case.
    ASSERT_TRUE(vn::SetClipboardBlock(GetClipFormat(CLIP_GEN_CSV), c.block.data(), c.block.size()));
    CCsvListDlg dlg(nullptr, g.get());
    dlg.Refresh();
    SelectEditRows(dlg, {0});
    CCsvListDlg::MenuState state;
    ASSERT_TRUE(dlg.PrepareContextMenu(0, state));
    dlg.OnPasteRecord();
    EXPECT_EQ(g->JoinedRows()[0]->values, c.values);
    if (c.taken) {
      EXPECT_TRUE(boxes.Boxes().empty());
    } else {
      EXPECT_EQ(boxes.OnlyText(), "クリップボードのデータ取得に失敗しました。"_sj);
      EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), 0);
    }
  }
}
