// One feature's attribute record through the clipboard onto chosen rows, and the joined-table edits of the
// table list: clipboard records and texts pasted onto rows, one column set for the selected features.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "layer/PuxUndo.h"
#include "platform/Clipboard.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEditTestUtil.h"
#include "userlayer/table/GenRows.h"
#include "util/ClipboardFormats.h"
#include "util/ShellUtil.h"

using genedit::ApplyStep;
using genedit::NewestGroupKinds;
using vntest::Sj;

namespace {

// The two colours share no byte value, so a swap of fill and border, or of bytes within one
// colour, shows up in the comparisons.
constexpr COLORREF kColour = 0x112233;
constexpr COLORREF kBorder = 0x445566;

// n features of a kind, each with an attribute record, all styles 0; feature i has UserID i.
std::unique_ptr<Gen> RecordLayer(int kind, int n) {
  auto g = gentest::NewDegreeLayer(kind, "/tmp/records.gen");
  g->AppendAttributeRecords(n);
  for (int i = 1; i <= n; ++i) {
    const double x = 139.0 + i;
    switch (kind) {
      case GEOM_POINT: gentest::AddPoint(*g, x, 35.0, i); break;
      case GEOM_LINE: gentest::AddLine(*g, {{x, 35.0}, {x + 0.1, 35.1}}, i); break;
      case GEOM_POLYGON: gentest::AddPolygon(*g, {gentest::Square(x, 35.0, 0.1)}, i); break;
      default: {
        GENTXT* t = g->Texts().Append();
        t->x = x;
        t->y = 35.0;
        break;
      }
    }
  }
  return g;
}

// Feature 1 of a new layer of the kind, styled and with texts "<tag>0" .. "<tag>8", put on the clipboard.
void CopyStyledFeature(int kind, const std::string& tag) {
  // The source layer is destroyed when this function returns, so a later paste has only the
  // clipboard to work from. A text feature gets no style here, only the nine texts.
  auto source = RecordLayer(kind, 1);
  for (int k = 0; k < kGenAttrTexts; ++k) source->Attributes()[1]->texts[k] = tag + std::to_string(k);
  switch (kind) {
    case GEOM_POINT:
      source->Points()[1].color = kColour;
      source->Points()[1].mark = 7;
      break;
    case GEOM_LINE:
      source->Lines()[1].color = kColour;
      source->Lines()[1].lineStyle = 7;
      break;
    case GEOM_POLYGON: {
      GENPOL& p = source->Polygons()[1];
      p.fillColor = kColour;
      p.fillPattern = 7;
      p.borderColor = kBorder;
      p.borderLine = 3;
      break;
    }
    default: break;
  }
  FeatureListRow row;
  source->BuildFeatureRow(1, row);
  // A failed ASSERT leaves only this helper, not the test that called it. The caller then goes on
  // with whatever the clipboard holds, and the failure is still recorded.
  ASSERT_TRUE(source->CopyRecordsToClipboard(row));
}

std::vector<FeatureListRow> Rows(const Gen& g, std::initializer_list<int> features) {
  std::vector<FeatureListRow> rows;
  for (int i : features) {
    // The row is appended first and filled in place, because BuildFeatureRow writes into an
    // existing row. The order of the features given is kept.
    rows.emplace_back();
    g.BuildFeatureRow(i, rows.back());
  }
  return rows;
}

// The four style numbers of feature i as an attribute-list row carries them.
std::vector<int> Styles(const Gen& g, int i) {
  FeatureListRow row;
  g.BuildFeatureRow(i, row);
  return {row.style[0], row.style[1], row.style[2], row.style[3]};
}

std::int32_t BlockInt(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::int32_t v = 0;
  // Copying the bytes avoids reading an int through a pointer into a byte array. The caller must
  // have checked that four bytes follow the offset.
  std::memcpy(&v, &b[at], 4);
  return v;
}

void PutBlock(int format, const std::string& bytes) {
  // The length is passed explicitly, so zero bytes inside the block survive.
  ASSERT_TRUE(SetClipboardBytes(GetClipFormat(format), bytes.size(), bytes.data()));
}

// One byte more than the string's size is copied, so that the closing zero CF_TEXT requires goes
// along.
void PutText(const std::string& sjis) { ASSERT_TRUE(SetClipboardBytes(vn::CF_TEXT, sjis.size() + 1, sjis.c_str())); }

}  // namespace

// ---- Attribute records ------------------------------------------------------------------------------------------

TEST(GenClipboardRecords, TheBlockHoldsKindUserIdStylesAndTheNineTexts) {
  CopyStyledFeature(GEOM_POLYGON, "t");
  const std::vector<std::uint8_t> block = GetClipboardBytes(GetClipFormat(CLIP_GEN_ATR));
  std::string texts;
  for (int k = 0; k < kGenAttrTexts; ++k) texts += "t" + std::to_string(k) + '\0';
  // Six 4-byte integers make the 24-byte head. Each text is two characters and a zero, so nine of
  // them add 27 bytes, 51 in all. This is an ASSERT because the reads below index into the block
  // without checking.
  ASSERT_EQ(block.size(), 24u + texts.size());
  EXPECT_EQ(BlockInt(block, 0), GEOM_POLYGON);
  EXPECT_EQ(BlockInt(block, 4), 1);
  EXPECT_EQ(BlockInt(block, 8), static_cast<std::int32_t>(kColour));
  EXPECT_EQ(BlockInt(block, 12), 7);
  EXPECT_EQ(BlockInt(block, 16), static_cast<std::int32_t>(kBorder));
  EXPECT_EQ(BlockInt(block, 20), 3);
  EXPECT_EQ(std::string(block.begin() + 24, block.end()), texts);
}

TEST(GenClipboardRecords, PasteTakesTheStylesOnlyFromTheSameKindAndSkipsLockedFeatures) {
  // In the order of an attribute row's four style numbers. A polygon fills all four, while points
  // and lines use the first two and leave the others 0.
  const std::vector<int> pastedStyles = {static_cast<int>(kColour), 7, static_cast<int>(kBorder), 3};
  struct Case {
    int from;
    int onto;
    std::vector<int> styles;  // of the changed feature after the paste
    std::vector<int> kinds;   // of the undo group
  } cases[] = {
      {GEOM_POINT, GEOM_POINT, {pastedStyles[0], 7, 0, 0},
       {UNDO_ATTRIBUTES_SAVED, UNDO_ATTRIBUTES_ADDED, UNDO_POINT_SAVED, UNDO_POINT_ADDED}},
      {GEOM_LINE, GEOM_LINE, {pastedStyles[0], 7, 0, 0},
       {UNDO_ATTRIBUTES_SAVED, UNDO_ATTRIBUTES_ADDED, UNDO_LINE_SAVED, UNDO_LINE_ADDED}},
      {GEOM_POLYGON, GEOM_POLYGON, pastedStyles,
       {UNDO_ATTRIBUTES_SAVED, UNDO_ATTRIBUTES_ADDED, UNDO_POLYGON_SAVED, UNDO_POLYGON_ADDED}},
      {GEOM_TEXT, GEOM_TEXT, {0, 0, 0, 0}, {UNDO_ATTRIBUTES_SAVED, UNDO_ATTRIBUTES_ADDED}},
      // A point's record on a line layer: the texts only.
      {GEOM_POINT, GEOM_LINE, {0, 0, 0, 0}, {UNDO_ATTRIBUTES_SAVED, UNDO_ATTRIBUTES_ADDED}},
      {GEOM_POLYGON, GEOM_POINT, {0, 0, 0, 0}, {UNDO_ATTRIBUTES_SAVED, UNDO_ATTRIBUTES_ADDED}},
  };
  // Every case pastes one record onto features 1 and 2 of a three-feature layer, with feature 2
  // locked. It thus checks the change, the skipped lock and the undo for one pair of kinds.
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.from) + " onto " + std::to_string(c.onto);
    CopyStyledFeature(c.from, "p");
    auto target = RecordLayer(c.onto, 3);
    target->Attributes()[2]->texts[0] = "kept";
    switch (c.onto) {
      case GEOM_POINT: target->Points()[2].status = ST_LOCKED; break;
      case GEOM_LINE: target->Lines()[2].status = ST_LOCKED; break;
      case GEOM_POLYGON: target->Polygons()[2].status = ST_LOCKED; break;
      default: target->Texts()[2].status = ST_LOCKED; break;
    }
    // The state before the paste is kept so that the undo at the end of the case can be compared
    // with it.
    const std::vector<int> before = Styles(*target, 1);
    const std::string text0 = target->Attributes()[1]->texts[0];
    const int modified = target->GetModifiedCount();
    vntest::ScopedMessageBoxes boxes;

    // One changed row is enough for a true result, even though the other row is refused.
    ASSERT_TRUE(target->PasteRecordsFromClipboard(Rows(*target, {1, 2}))) << what;

    EXPECT_TRUE(boxes.Boxes().empty()) << what;
    for (int k = 0; k < kGenAttrTexts; ++k) EXPECT_EQ(target->Attributes()[1]->texts[k], "p" + std::to_string(k)) << what;
    EXPECT_EQ(target->Attributes()[2]->texts[0], "kept") << what << ": locked";
    EXPECT_EQ(Styles(*target, 1), c.styles) << what;
    EXPECT_EQ(Styles(*target, 2), std::vector<int>({0, 0, 0, 0})) << what;
    EXPECT_EQ(target->GetModifiedCount(), modified + 1) << what;
    PuxUndo& undo = *target->GetUndoLog();
    EXPECT_EQ(undo.GetLastGroupName(), Sj("属性情報の変更")) << what;
    // The attribute pair is there in every case. A geometry pair follows only where styles were
    // taken over, so text onto text has none although the kinds match.
    EXPECT_EQ(NewestGroupKinds(undo), c.kinds) << what;

    // Texts and styles were recorded in one group, so a single step has to bring both back.
    ASSERT_TRUE(ApplyStep(&undo)) << what;
    EXPECT_EQ(target->Attributes()[1]->texts[0], text0) << what;
    EXPECT_EQ(Styles(*target, 1), before) << what;
  }
}

// The first three cases offer no usable record: a text only, a full 24-byte head followed by a
// text with no closing zero, and 20 bytes, which is less than the head. The fourth has a good
// record but no feature that may take it.
TEST(GenClipboardRecords, NoRecordOrNoFeatureChangedLeavesNoGroup) {
  struct Case {
    const char* what;
    std::function<void()> put;
    bool warns;
  } cases[] = {
      {"only a text on the clipboard", [] { PutText("abc"); }, true},
      {"texts without their last zero", [] { PutBlock(CLIP_GEN_ATR, std::string(24, '\0') + "a"); }, true},
      {"a head without texts", [] { PutBlock(CLIP_GEN_ATR, std::string(20, '\0')); }, true},
      {"every row locked", [] { CopyStyledFeature(GEOM_POINT, "x"); }, false},
  };
  for (const Case& c : cases) {
    c.put();
    auto target = RecordLayer(GEOM_POINT, 2);
    target->Points()[1].status = ST_LOCKED;
    target->Points()[2].status = ST_LOCKED;
    // This redo group serves as a probe. Beginning an undo group empties the redo log, so a count
    // of 1 afterwards means that none was begun. A count of 0 means that one was begun, even if it
    // was dropped again.
    target->GetRedoLog()->BeginGroup("redo", false);
    const std::string text0 = target->Attributes()[1]->texts[0];
    vntest::ScopedMessageBoxes boxes;

    EXPECT_FALSE(target->PasteRecordsFromClipboard(Rows(*target, {1, 2}))) << c.what;

    if (c.warns) {
      EXPECT_EQ(boxes.OnlyText(), Sj("クリップボードのデータ取得に失敗しました。")) << c.what;
      EXPECT_EQ(target->GetRedoLog()->GetGroupCount(), 1) << c.what << ": nothing was begun";
    } else {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
      EXPECT_EQ(target->GetRedoLog()->GetGroupCount(), 0) << c.what << ": the group was opened, then dropped";
    }
    // Whether the group was never begun or dropped as empty, the user must not be left with an
    // undo step that does nothing.
    EXPECT_EQ(target->GetUndoLog()->GetGroupCount(), 0) << c.what;
    EXPECT_EQ(target->Attributes()[1]->texts[0], text0) << c.what;
    EXPECT_EQ(target->GetModifiedCount(), 0) << c.what;
  }
}

// ---- Joined-table rows ------------------------------------------------------------------------------------------

namespace {

// Three points (UserIDs 1-3) each with a joined row of four values "<k>a" .. "<k>d"; point 2 is locked.
std::unique_ptr<Gen> JoinedLayer() {
  auto g = RecordLayer(GEOM_POINT, 3);
  for (int k = 1; k <= 3; ++k) {
    const std::string s = std::to_string(k);
    // The key equals the point's UserID, which is what ties the row to its feature. Locking point
    // 2 therefore protects the row with key 2.
    gentest::AddJoinedRow(*g, {s + "a", s + "b", s + "c", s + "d"}, k);
  }
  g->Points()[2].status = ST_LOCKED;
  return g;
}

std::vector<std::string> Values(const Gen& g, int position) {
  // Positions count from 0 while features count from 1, so position 0 holds the row of point 1.
  return g.JoinedRows()[static_cast<std::size_t>(position)]->values;
}

}  // namespace

TEST(GenJoinedEdit, PastedRecordsReplaceTheLeadingValuesOfUnlockedRows) {
  auto g = JoinedLayer();
  std::vector<JoinedListRow> rows;
  g->ListJoinedRows(rows, false, false);
  ASSERT_EQ(rows.size(), 3u);
  // The length 4 has to be given, since the constructor would otherwise stop at the first zero and
  // lose the second value. Two values thus meet rows of four.
  PutBlock(CLIP_GEN_CSV, std::string("x\0y\0", 4));
  vntest::ScopedMessageBoxes boxes;

  ASSERT_TRUE(g->PasteJoinedRecords(rows));

  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(Values(*g, 0), (std::vector<std::string>{"x", "y", "1c", "1d"})) << "fewer values keep the rest";
  EXPECT_EQ(Values(*g, 1), (std::vector<std::string>{"2a", "2b", "2c", "2d"})) << "its feature is locked";
  EXPECT_EQ(Values(*g, 2), (std::vector<std::string>{"x", "y", "3c", "3d"}));
  // Two rows changed but the count rises by one, so it counts pastes and not rows. The attribute
  // count is kept apart and stays at 0.
  EXPECT_EQ(g->GetJoinedModifiedCount(), 1);
  EXPECT_EQ(g->GetModifiedCount(), 0);
  PuxUndo& undo = *g->GetUndoLog();
  EXPECT_EQ(undo.GetLastGroupName(), Sj("結合CSVの変更"));
  // One saved and changed pair for each of rows 1 and 3. The locked row 2 leaves no entry.
  EXPECT_EQ(NewestGroupKinds(undo), (std::vector<int>{UNDO_JOINED_ROW_SAVED, UNDO_JOINED_ROW_CHANGED,
                                                      UNDO_JOINED_ROW_SAVED, UNDO_JOINED_ROW_CHANGED}));
  // Both rows belong to one group, so one step restores them together.
  ASSERT_TRUE(ApplyStep(&undo));
  EXPECT_EQ(Values(*g, 0), (std::vector<std::string>{"1a", "1b", "1c", "1d"}));
  EXPECT_EQ(Values(*g, 2), (std::vector<std::string>{"3a", "3b", "3c", "3d"}));
}

TEST(GenJoinedEdit, APastedTextBecomesOneValueWholeWhereTheRowHasIt) {
  struct Case {
    const char* what;
    int column;
    bool changed;
    std::vector<std::string> row1;
  } cases[] = {
      {"an inner value", 2, true, {"1a", "1b", "p\nq", "1d"}},
      {"the last value", 3, true, {"1a", "1b", "1c", "p\nq"}},
      {"past the row", 4, false, {"1a", "1b", "1c", "1d"}},
      {"a negative column", -1, false, {"1a", "1b", "1c", "1d"}},
  };
  // Columns count from 0, so 2 is the value ending in c and 4 is one past the end of a four-value
  // row. The line break must not split the text into two values.
  for (const Case& c : cases) {
    auto g = JoinedLayer();
    std::vector<JoinedListRow> rows;
    g->ListJoinedRows(rows, false, false);
    PutText("p\nq");
    vntest::ScopedMessageBoxes boxes;
    // A column outside the row gives false but no message, since the clipboard itself was
    // readable. It leaves no undo group either.
    EXPECT_EQ(g->PasteJoinedField(rows, c.column), c.changed) << c.what;
    EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
    EXPECT_EQ(Values(*g, 0), c.row1) << c.what;
    EXPECT_EQ(Values(*g, 1), (std::vector<std::string>{"2a", "2b", "2c", "2d"})) << c.what;
    EXPECT_EQ(g->GetJoinedModifiedCount(), c.changed ? 1 : 0) << c.what;
    EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), c.changed ? 1 : 0) << c.what;
  }
}

TEST(GenJoinedEdit, PastesWithoutTheirClipboardBlockWarn) {
  auto g = JoinedLayer();
  std::vector<JoinedListRow> rows;
  g->ListJoinedRows(rows, false, false);
  // An attribute record is neither a joined record nor a text, so both pastes find nothing they
  // can use. The test relies on this call replacing any earlier clipboard content.
  PutBlock(CLIP_GEN_ATR, std::string(40, '\0'));
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(g->PasteJoinedRecords(rows));
  EXPECT_FALSE(g->PasteJoinedField(rows, 0));
  // Each of the two calls warns for itself. The size is asserted first because the loop below
  // would pass on an empty list.
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  for (const auto& box : boxes.Boxes()) EXPECT_EQ(box.text, Sj("クリップボードのデータ取得に失敗しました。"));
  EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), 0);
  EXPECT_EQ(Values(*g, 0), (std::vector<std::string>{"1a", "1b", "1c", "1d"}));
}

// Here a row is reached through its selected features. The paste tests leave row 2 alone because
// of its locked point, but in this test the selected point 4 refers to it too, and that is enough
// for the change.
TEST(GenJoinedEdit, BulkChangeSetsTheRowsOfTheSelectedFeaturesEvenWhenAnotherOfTheirsIsLocked) {
  auto g = JoinedLayer();
  // Point 4 shares row 2 with the locked point 2; points 1 and 4 are selected.
  gentest::AddPoint(*g, 143.0, 35.0, 2, ST_SELECTED);
  // The new point needs an attribute record of its own, as the layer was made with records for
  // three points only.
  g->AppendAttributeRecords(1);
  g->Points()[1].status = ST_SELECTED;

  // The result counts the rows changed, those with keys 1 and 2, whereas the modified count below
  // rises by one for the whole call.
  EXPECT_EQ(g->BulkChangeJoinedField(1, "new"), 2);

  EXPECT_EQ(Values(*g, 0), (std::vector<std::string>{"1a", "new", "1c", "1d"}));
  EXPECT_EQ(Values(*g, 1), (std::vector<std::string>{"2a", "new", "2c", "2d"}));
  EXPECT_EQ(Values(*g, 2), (std::vector<std::string>{"3a", "3b", "3c", "3d"})) << "not selected";
  EXPECT_EQ(g->GetJoinedModifiedCount(), 1);
  PuxUndo& undo = *g->GetUndoLog();
  EXPECT_EQ(undo.GetLastGroupName(), Sj("結合CSVの一括変更"));
  // Both rows were changed in one group, so this single step also takes back row 2, whose own
  // point is locked.
  ASSERT_TRUE(ApplyStep(&undo));
  EXPECT_EQ(Values(*g, 1), (std::vector<std::string>{"2a", "2b", "2c", "2d"}));

  // A column no row has changes nothing, and the group stays; a negative one opens none.
  EXPECT_EQ(g->BulkChangeJoinedField(9, "x"), 0);
  EXPECT_EQ(undo.GetGroupCount(), 1);
  EXPECT_EQ(g->GetJoinedModifiedCount(), 1);
  EXPECT_EQ(g->BulkChangeJoinedField(-1, "x"), 0);
  EXPECT_EQ(undo.GetGroupCount(), 1);
}
