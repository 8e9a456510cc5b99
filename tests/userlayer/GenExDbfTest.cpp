// The DBF table of the Shapefile-backed layer: search, pastes, bulk change, the rows of the DBF windows,
// copies between the table and the attributes, the CSV of the selection and the value lists.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/shapefile/DbfRecordBlock.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "layer/FindRequest.h"
#include "layer/PuxUndo.h"
#include "platform/Clipboard.h"
#include "platform/Sjis.h"
#include "styling/RankStyle.h"
#include "styling/UniqueValue.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenEx.h"
#include "userlayer/table/GenRows.h"
#include "util/ShellUtil.h"
#include "view/PuxDraw.h"

namespace {

using genedit::ApplyStep;
using genedit::NewestGroupKinds;
using shptest::Parts;
using shptest::ShpBytes;
using vntest::Sj;

// Field numbers of the fixture table.
enum : int { F_NAME = 0, F_CODE = 1, F_NUM = 2, F_MEAS = 3, F_COUNT = 4 };

// One fixture row, given as text for every field, the numeric one included. MEAS has no member
// here, so tests that need a value there set it themselves.
struct DbfRow {
  std::string name;
  std::string code;
  std::string num;  // numbers kept as text: may be empty
};

// A layer of one feature of the kind per row, its table written by the dBase writer: "NAME" C 10, "CODE"
// N 6, "NUM" C 8 and "MEAS" N 12.2.
std::unique_ptr<GenEx> OpenDbfLayer(const vntest::TempDir& dir, int kind, const std::vector<DbfRow>& rows) {
  // Shape type codes of the Shapefile format: 1 is a point, 3 a polyline and 5 a polygon.
  ShpBytes b(kind == GEOM_POINT ? 1 : kind == GEOM_LINE ? 3 : 5);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Lays the features out on a grid of 100 a row, 0.2 degree apart, so that shapes 0.1 degree
    // wide do not touch. Row index 250 lands at x = 139 + 0.2 * 50 = 149 and y = 35 + 0.2 * 2 =
    // 35.4.
    const double x = 139.0 + 0.2 * static_cast<double>(i % 100);
    const double y = 35.0 + 0.2 * static_cast<double>(i / 100);
    if (kind == GEOM_POINT) {
      b.Point(x, y);
    } else if (kind == GEOM_LINE) {
      b.Shape(Parts{{{x, y}, {x + 0.1, y + 0.1}}});
    } else {
      b.Shape(Parts{shptest::Square(x, y, 0.1)});
    }
  }
  Dbase table;
  dbftest::Make(table,
                {dbftest::Def("NAME", 'C', 10), dbftest::Def("CODE", 'N', 6), dbftest::Def("NUM", 'C', 8),
                 dbftest::Def("MEAS", 'N', 12, 2)},
                static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Table records count from 1, as features do, so rows[0] describes both record 1 and feature
    // 1.
    const int r = static_cast<int>(i) + 1;
    table.SetText(r, F_NAME, rows[i].name.c_str());
    table.SetText(r, F_CODE, rows[i].code.c_str());
    table.SetText(r, F_NUM, rows[i].num.c_str());
  }
  // The shp, shx and dbf files must share the base name "d" and all be on disk before Read is
  // called with the path of the first.
  const std::string path = dir.Write("d.shp", b.Shp());
  dir.Write("d.shx", b.Shx());
  EXPECT_EQ(table.WriteDbf((dir.Path() + "d.dbf").c_str(), table.AllRecordNumbers()), FR_SUCCESS);
  auto g = std::make_unique<GenEx>();
  vntest::ScopedMessageBoxes quiet;
  EXPECT_EQ(g->Read(path.c_str()), FR_SUCCESS);
  // EXPECT is used instead of ASSERT because gtest's fatal assertions need a function returning
  // void. A failure here is reported, and the caller still receives the layer.
  EXPECT_EQ(g->GetRecordCount(), static_cast<int>(rows.size()));
  EXPECT_EQ(g->Table().GetRecordCount(), static_cast<int>(rows.size()));
  return g;
}

// Records 1 and 3 share code 5. NUM holds a number in 1 and 3, nothing in 2 and a non-number in 4,
// and NAME is empty in 3. The expected record lists below depend on these values, so a change here
// means tracing them again.
const std::vector<DbfRow> kFourRows = {
    {"Alpha", "5", "10"},
    {"beta", "7", ""},
    {"", "5", "3"},
    {"Gamma", "9", "abc"},
};

std::string Cell(const GenEx& g, int record, int field) { return dbftest::Text(g.Table(), record, field); }

// Asks about each record directly, without going through the selection, so the condition rules are
// tested apart from locks, hidden layers and message boxes.
std::vector<int> Matching(const GenEx& g, const FindRequest& request) {
  std::vector<int> hits;
  for (int i = 1; i <= g.GetRecordCount(); ++i) {
    if (g.DbfRecordMatches(request, i)) hits.push_back(i);
  }
  return hits;
}

// Link 0 joins a condition to the result so far with AND, link 1 with OR. What a match number
// means depends on the request's kind: 1 is "not equal" in a number search (kind 0) but "contains"
// in a text search (kind 1).
FindCond Cond(int link, int item, int match, const char* value) {
  FindCond c;
  c.link = link;
  c.item = item;
  c.match = match;
  c.value = value;
  return c;
}

// Takes at most six conditions and silently drops further ones. Slots that are not filled keep a
// default FindCond.
FindRequest Request(int kind, std::vector<FindCond> conds, int caseSensitive = 0) {
  FindRequest r;
  r.kind = kind;
  r.caseSensitive = caseSensitive;
  for (std::size_t k = 0; k < conds.size() && k < 6; ++k) r.conds[k] = conds[k];
  return r;
}

std::vector<int> Selected(const GenEx& g) {
  std::vector<int> ids;
  g.GetSelectedIds(ids);
  return ids;
}

}  // namespace

TEST(GenExDbfSearch, ConditionsFollowTheSearchRules) {
  vntest::TempDir dir;
  auto g = OpenDbfLayer(dir, GEOM_POINT, kFourRows);
  struct Case {
    const char* what;
    FindRequest request;
    std::vector<int> expected;
  };
  // Conditions are joined from left to right. In the "a AND b OR c" case, code 5 gives records 1
  // and 3, NUM 3 narrows them to 3, and code 9 adds 4. Grouping the OR first would give only 3. A
  // condition that is left out takes no part in the joining, and a request with none remaining
  // matches nothing.
  const Case cases[] = {
      {"≠ matches the empty and the non-number texts", Request(0, {Cond(0, F_NUM, 1, "10")}), {2, 3, 4}},
      {"= leaves them out", Request(0, {Cond(0, F_NUM, 0, "10")}), {1}},
      {"< leaves them out", Request(0, {Cond(0, F_NUM, 2, "100")}), {1, 3}},
      {"≧ on a number field", Request(0, {Cond(0, F_CODE, 5, "7")}), {2, 4}},
      {"an operator past ≧ is left out", Request(0, {Cond(0, F_CODE, 6, "7")}), {}},
      {"two double quotes find the empty text", Request(1, {Cond(0, F_NAME, 2, "\"\"")}), {3}},
      {"an empty field matches no other text", Request(1, {Cond(0, F_NUM, 1, "1")}), {1}},
      {"fields are lowered to the lowered value", Request(1, {Cond(0, F_NAME, 0, "al")}), {1}},
      {"case-sensitive compares as stored", Request(1, {Cond(0, F_NAME, 0, "al")}, 1), {}},
      {"contains", Request(1, {Cond(0, F_NAME, 1, "mm")}), {4}},
      {"a AND b OR c is (a AND b) OR c",
       Request(0, {Cond(0, F_CODE, 0, "5"), Cond(0, F_NUM, 0, "3"), Cond(1, F_CODE, 0, "9")}),
       {3, 4}},
      {"a OR b AND c is (a OR b) AND c",
       Request(0, {Cond(0, F_CODE, 0, "9"), Cond(1, F_CODE, 0, "7"), Cond(0, F_NUM, 1, "abc")}),
       {2, 4}},
      {"a field past the table is left out, leaving nothing", Request(1, {Cond(0, F_COUNT, 1, "a")}), {}},
      {"an empty value is left out", Request(0, {Cond(0, F_CODE, 0, ""), Cond(1, F_CODE, 0, "7")}), {2}},
      {"a negative field is left out", Request(0, {Cond(0, -1, 0, "5"), Cond(1, F_CODE, 0, "9")}), {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Matching(*g, c.request), c.expected);
  }
}

// Codes of 5 stand in records 1 and 3. Record 3 is locked, so only 1 is selected and counted, and
// record 2, selected beforehand, loses its selection: a search replaces the old selection and
// leaves locks as they are.
TEST(GenExDbfSearch, SelectsUnlockedMatchesOnlyAndReportsFindingNothing) {
  vntest::TempDir dir;
  auto g = OpenDbfLayer(dir, GEOM_POINT, kFourRows);
  g->MarkSelected(GEOM_POINT, {2});
  g->Points()[3].status = ST_LOCKED;
  FindRequest r = Request(0, {Cond(0, F_CODE, 0, "5")});
  // This layer counts as not drawn, so without the flag the search would be refused before any
  // condition is tried, as the last block shows.
  r.includeHidden = 1;
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(g->SelectDbfMatches(r), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  EXPECT_EQ(Selected(*g), (std::vector<int>{1}));
  EXPECT_EQ(g->GetStatus(3), ST_LOCKED);

  r.conds[0].value = "4";
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(g->SelectDbfMatches(r), 0);
    EXPECT_NE(boxes.OnlyText().find(Sj("該当するデータが見つかりませんでした。")), std::string::npos);
  }
  // Silent suppresses the "nothing found" box, while the result remains 0.
  r.silent = 1;
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(g->SelectDbfMatches(r), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  // A layer that is not drawn is refused unless hidden layers are searched too.
  r.includeHidden = 0;
  // Back to a value that does have matches, so the 0 below can only come from the hidden layer.
  // The request is still silent here, yet the refusal is shown: silent does not cover it.
  r.conds[0].value = "5";
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(g->SelectDbfMatches(r), 0);
    EXPECT_NE(boxes.OnlyText().find(Sj("レイヤは非表示です。")), std::string::npos);
  }
}

TEST(GenExDbfBulkChange, ChangesTheSelectedRecordsInOneGroup) {
  struct Case {
    int field;
    int expected;
  };
  // Fields -1 and 4 lie on either side of the valid range 0 to 3. They must return 0 and leave
  // neither an undo group nor a modified mark. Every case opens a new layer, so no earlier change
  // carries over.
  for (const Case& c : {Case{-1, 0}, Case{F_COUNT, 0}, Case{F_NAME, 2}}) {
    SCOPED_TRACE(c.field);
    vntest::TempDir dir;
    auto g = OpenDbfLayer(dir, GEOM_POINT, kFourRows);
    g->MarkSelected(GEOM_POINT, {1, 3});
    const int modified = g->GetModifiedCount();
    const int groups = g->GetUndoLog()->GetGroupCount();

    EXPECT_EQ(g->BulkChangeDbfField(c.field, "new"), c.expected);

    if (c.expected == 0) {
      EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), groups);
      EXPECT_EQ(g->GetModifiedCount(), modified);
      continue;
    }
    EXPECT_EQ(Cell(*g, 1, F_NAME), "new");
    EXPECT_EQ(Cell(*g, 2, F_NAME), "beta");
    EXPECT_EQ(Cell(*g, 3, F_NAME), "new");
    EXPECT_EQ(g->GetUndoLog()->GetLastGroupName(), Sj("DBFの一括変更"));
    // Each record adds a saved and a changed entry, so two records give four entries in one group.
    // The modified count rises by one for the whole change, not once per record.
    EXPECT_EQ(NewestGroupKinds(*g->GetUndoLog()),
              (std::vector<int>{UNDO_DBF_ROW_SAVED, UNDO_DBF_ROW_CHANGED, UNDO_DBF_ROW_SAVED,
                                UNDO_DBF_ROW_CHANGED}));
    EXPECT_EQ(g->GetModifiedCount(), modified + 1);
    // A single undo step brings back both records, including the empty name of record 3.
    ASSERT_TRUE(ApplyStep(g->GetUndoLog()));
    EXPECT_EQ(Cell(*g, 1, F_NAME), "Alpha");
    EXPECT_EQ(Cell(*g, 3, F_NAME), "");
  }
}

TEST(GenExDbfBulkChange, AShownClassificationFollowsTheNewValues) {
  vntest::TempDir dir;
  auto g = OpenDbfLayer(dir, GEOM_POINT, kFourRows);
  // The drawer has to be set before the classification, since the rank settings are created
  // through it.
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  RankStyle& rank = g->GetDrawer()->CreateRankSettings();
  // One class, for the value "new" in the table's NAME field. No record holds that value before
  // the change.
  rank.method = RANK_UNIQUE_VALUES;
  rank.source = 1;
  rank.item1 = F_NAME;
  rank.count = 1;
  std::snprintf(rank.values1[0], sizeof rank.values1[0], "%s", "new");
  rank.colors[0] = 0x0000FF;
  VectorDispInfo disp = g->GetDisplaySettings();
  disp.displayFlags |= VDD_RANK;
  g->SetDisplaySettings(disp);
  g->MarkSelected(GEOM_POINT, {2});
  // Resets the class colours after the display settings are applied, so that a colour found later
  // must come from the bulk change.
  for (int i = 1; i <= 4; ++i) g->Points()[i].classColor = -1;

  EXPECT_EQ(g->BulkChangeDbfField(F_NAME, "new"), 1);

  EXPECT_EQ(g->Points()[2].classColor, 0x0000FF);
  EXPECT_EQ(g->Points()[1].classColor, -1);
}

TEST(GenExDbfPaste, ARecordGoesOntoTheUnlockedFeaturesChosen) {
  vntest::TempDir dir;
  auto g = OpenDbfLayer(dir, GEOM_POINT, kFourRows);
  std::vector<std::uint8_t> block;
  // Record 4 holds Gamma, 9 and abc. The block carries this one record, and the paste below
  // repeats it on every feature that accepts it.
  g->Table().CopyRecordsTo({4}, block);
  ASSERT_TRUE(SetDbfClipboardBlock(block));
  g->Points()[2].status = ST_LOCKED;
  const int modified = g->GetModifiedCount();

  // Feature 2 is locked and -1 names no feature. Both are passed over without failing the paste,
  // which still returns true for 1 and 3.
  EXPECT_TRUE(g->PasteDbfRecords({1, 2, 3, -1}));

  EXPECT_EQ(Cell(*g, 1, F_NAME), "Gamma");
  EXPECT_EQ(Cell(*g, 2, F_NAME), "beta");
  EXPECT_EQ(Cell(*g, 3, F_NAME), "Gamma");
  EXPECT_EQ(Cell(*g, 3, F_CODE), "9");
  EXPECT_EQ(g->GetUndoLog()->GetLastGroupName(), Sj("DBFの変更"));
  EXPECT_EQ(NewestGroupKinds(*g->GetUndoLog()),
            (std::vector<int>{UNDO_DBF_ROW_SAVED, UNDO_DBF_ROW_CHANGED, UNDO_DBF_ROW_SAVED, UNDO_DBF_ROW_CHANGED}));
  EXPECT_EQ(g->GetModifiedCount(), modified + 1);
  ASSERT_TRUE(ApplyStep(g->GetUndoLog()));
  EXPECT_EQ(Cell(*g, 1, F_NAME), "Alpha");
  EXPECT_EQ(Cell(*g, 3, F_CODE), "5");
}

TEST(GenExDbfPaste, BlocksThatDoNotFitAreRefusedWithoutAGroup) {
  vntest::TempDir dir;
  auto g = OpenDbfLayer(dir, GEOM_POINT, kFourRows);
  std::vector<std::uint8_t> noRecords;
  // Copying no records still gives a block with the field definitions, so it gets past the field
  // check and is refused for having no data.
  g->Table().CopyRecordsTo({}, noRecords);
  Dbase other;
  dbftest::Make(other, {dbftest::Def("NAME", 'C', 10)}, 1);
  std::vector<std::uint8_t> otherFields;
  other.CopyRecordsTo({1}, otherFields);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> block;
    const char* message;  // UTF-8
  };
  // The order of the checks shows in the messages: a block cut to its first 40 bytes is reported
  // as having different fields, not as empty, although it holds no records either.
  const Case cases[] = {
      {"no records", noRecords, "貼り付けるデータがありません。"},
      {"other fields", otherFields, "DBFのフィールド定義が異なるため、貼り付けることができません。"},
      {"only a header", std::vector<std::uint8_t>(noRecords.begin(), noRecords.begin() + 40),
       "DBFのフィールド定義が異なるため、貼り付けることができません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Putting the block on the clipboard must succeed, as the refusal is the paste's own decision.
    // Exactly one box, an unchanged group count and an untouched record 1 show that it stopped
    // before writing.
    ASSERT_TRUE(SetDbfClipboardBlock(c.block));
    const int groups = g->GetUndoLog()->GetGroupCount();
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(g->PasteDbfRecords({1}));
    EXPECT_EQ(boxes.OnlyText(), Sj(c.message));
    EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), groups);
    EXPECT_EQ(Cell(*g, 1, F_NAME), "Alpha");
  }
}

TEST(GenExDbfPaste, TheClipboardTextGoesIntoOneFieldOfTheUnlockedFeatures) {
  vntest::TempDir dir;
  auto g = OpenDbfLayer(dir, GEOM_POINT, kFourRows);
  const std::string text = "42";
  ASSERT_TRUE(SetClipboardBytes(vn::CF_TEXT, text.size(), text.data()));
  g->Points()[2].status = ST_LOCKED;

  // The one text goes into CODE of features 1 and 4, while locked feature 2 keeps its 7. Some
  // unlocked features are enough for the result to be true.
  EXPECT_TRUE(g->PasteDbfField({1, 2, 4}, F_CODE));
  EXPECT_EQ(Cell(*g, 1, F_CODE), "42");
  EXPECT_EQ(Cell(*g, 2, F_CODE), "7");
  EXPECT_EQ(Cell(*g, 4, F_CODE), "42");
  EXPECT_EQ(g->GetUndoLog()->GetLastGroupName(), Sj("DBFの変更"));

  // Only locked features chosen: nothing changes and no empty group is left.
  const int groups = g->GetUndoLog()->GetGroupCount();
  EXPECT_FALSE(g->PasteDbfField({2}, F_CODE));
  EXPECT_EQ(g->GetUndoLog()->GetGroupCount(), groups);
}

TEST(GenExDbfRows, TheListStopsAtAUserIdMovedFromItsIndex) {
  vntest::TempDir dir;
  auto g = OpenDbfLayer(dir, GEOM_LINE, kFourRows);
  g->Lines()[2].status = ST_DELETED;
  g->MarkSelected(GEOM_LINE, {3, 4});
  std::vector<JoinedListRow> rows;
  // Packs the feature number and the row number into one value for comparison: feature 3 in row 2
  // becomes 32. This stays readable only while row numbers are below 10.
  auto positions = [&] {
    std::vector<int> p;
    for (const JoinedListRow& r : rows) p.push_back(r.position * 10 + r.rowNumber);
    return p;
  };
  // Deleted feature 2 gives no row and uses up no row number, so feature 3 moves up to row 2. The
  // later calls start the list afresh instead of adding to it.
  g->CollectDbfRecordIds(rows, false);
  EXPECT_EQ(positions(), (std::vector<int>{11, 32, 43}));
  EXPECT_EQ(rows[0].anySelected, 0);
  EXPECT_EQ(rows[1].anySelected, 1);
  EXPECT_TRUE(rows[1].features.empty());
  EXPECT_EQ(rows[1].row, nullptr);
  // With only the selected features listed, row numbers start again at 1: feature 3 is row 1 and
  // feature 4 is row 2.
  g->CollectDbfRecordIds(rows, true);
  EXPECT_EQ(positions(), (std::vector<int>{31, 42}));

  // In this list a feature's user id has to equal its index. At feature 3 the collection stops
  // with a message: the row already made for feature 1 stays, and feature 4 is not reached.
  g->Lines()[3].userId = 7;
  vntest::ScopedMessageBoxes boxes;
  g->CollectDbfRecordIds(rows, false);
  EXPECT_EQ(positions(), (std::vector<int>{11}));
  EXPECT_EQ(boxes.OnlyText(), Sj("id=3 と uid=7 が異なります。\n処理を中止しました。"));
}

TEST(GenExDbfCopy, AttributesAndMeasuresIntoTheTableByKind) {
  struct Case {
    int kind;
    int code;
    const char* expected;  // "measure": a positive measure
  };
  // Code 9 writes a measure for lines and polygons, code 10 for polygons only. A measure that the
  // kind does not have is written as 0.00, whereas code 11 leaves the cell alone, so 99.00
  // remains.
  const Case cases[] = {
      {GEOM_LINE, 10, "0.00"},     {GEOM_LINE, 9, "measure"},   {GEOM_POINT, 9, "0.00"},
      {GEOM_POINT, 10, "0.00"},    {GEOM_POLYGON, 9, "measure"}, {GEOM_POLYGON, 10, "measure"},
      {GEOM_POLYGON, 11, "99.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.code));
    vntest::TempDir dir;
    auto g = OpenDbfLayer(dir, c.kind, {{"a", "1", "1"}, {"b", "2", "2"}});
    // A starting value of 99 tells a cell that was skipped from one that was overwritten with 0.
    g->Table().SetDouble(1, F_MEAS, 99.0);
    g->Table().SetDouble(2, F_MEAS, 99.0);
    g->Attributes()[1]->texts[2] = "third";
    g->RecomputeMeasures();
    const int modified = g->GetModifiedCount();

    // The list has one entry per table field, naming the attribute item that fills it, and -1
    // leaves the field as it is. NAME takes text 2, CODE and NUM stay, and MEAS takes the code
    // under test.
    EXPECT_EQ(g->CopyAttributesToDbf({2, -1, -1, c.code}), 2);

    EXPECT_EQ(Cell(*g, 1, F_NAME), "third");
    EXPECT_EQ(Cell(*g, 1, F_CODE), "1");
    if (std::string(c.expected) == "measure") {
      EXPECT_GT(g->Table().GetDouble(1, F_MEAS), 1000.0);
    } else {
      EXPECT_EQ(Cell(*g, 1, F_MEAS), c.expected);
    }
    EXPECT_EQ(g->GetUndoLog()->GetLastGroupName(), Sj("属性情報をDBFへ転記"));
    EXPECT_EQ(NewestGroupKinds(*g->GetUndoLog()),
              (std::vector<int>{UNDO_DBF_ROW_SAVED, UNDO_DBF_ROW_CHANGED, UNDO_DBF_ROW_SAVED,
                                UNDO_DBF_ROW_CHANGED}));
    EXPECT_EQ(g->GetModifiedCount(), modified + 1);
    ASSERT_TRUE(ApplyStep(g->GetUndoLog()));
    EXPECT_EQ(Cell(*g, 1, F_NAME), "a");
    EXPECT_EQ(Cell(*g, 1, F_MEAS), "99.00");
  }
}

TEST(GenExDbfCopy, TableIntoTextsAndStylesInOneGroup) {
  vntest::TempDir dir;
  auto g = OpenDbfLayer(dir, GEOM_POLYGON, {{"a", "255", "3"}, {"b", "65280", "4"}, {"c", "1", "5"}});
  g->Polygons()[3].status = ST_DELETED;
  // A copy, not a reference, because the transfer overwrites the polygon and the old values are
  // needed again after undo.
  const GENPOL before = g->Polygons()[1];
  const std::string text0 = g->Attributes()[1]->texts[0];
  const int modified = g->GetModifiedCount();
  // The mapping runs the other way from CopyAttributesToDbf: the index is the attribute or style
  // item and the value is the table field. For polygons, item 0 is the first text, 9 the fill
  // colour and 12 the border line; -1 leaves an item unchanged.
  std::array<int, 13> mapping;
  mapping.fill(-1);
  mapping[0] = F_NAME;
  mapping[4] = F_COUNT;  // past the table: none
  mapping[9] = F_CODE;
  mapping[12] = F_NUM;

  EXPECT_EQ(g->CopyDbfToAttributes(mapping), 2);

  EXPECT_EQ(g->Attributes()[1]->texts[0], "a");
  EXPECT_EQ(g->Attributes()[2]->texts[0], "b");
  EXPECT_NE(g->Attributes()[3]->texts[0], "c");
  EXPECT_EQ(g->Polygons()[1].fillColor, 255u);
  EXPECT_EQ(g->Polygons()[2].fillColor, 65280u);
  EXPECT_EQ(g->Polygons()[1].borderLine, 3);
  EXPECT_EQ(g->Polygons()[1].fillPattern, before.fillPattern);
  EXPECT_EQ(g->GetUndoLog()->GetLastGroupName(), Sj("DBFを属性情報へ転記"));
  // Each polygon logs its attributes first and then its style, as a saved and an added entry each.
  // Two live polygons give eight entries, and deleted polygon 3 gives none.
  EXPECT_EQ(NewestGroupKinds(*g->GetUndoLog()),
            (std::vector<int>{UNDO_ATTRIBUTES_SAVED, UNDO_ATTRIBUTES_ADDED, UNDO_POLYGON_SAVED, UNDO_POLYGON_ADDED,
                              UNDO_ATTRIBUTES_SAVED, UNDO_ATTRIBUTES_ADDED, UNDO_POLYGON_SAVED,
                              UNDO_POLYGON_ADDED}));
  EXPECT_EQ(g->GetModifiedCount(), modified + 1);
  ASSERT_TRUE(ApplyStep(g->GetUndoLog()));
  EXPECT_EQ(g->Attributes()[1]->texts[0], text0);
  EXPECT_EQ(g->Polygons()[1].fillColor, before.fillColor);
  EXPECT_EQ(g->Polygons()[1].borderLine, before.borderLine);
}

TEST(GenExDbfCsv, TheSelectedRecordsOrWhyNot) {
  vntest::TempDir dir;
  auto g = OpenDbfLayer(dir, GEOM_POINT, kFourRows);
  const std::string out = dir.Path() + "out.csv";
  // A null path is answered before the selection is looked at: nothing is selected yet, and the
  // result is still FR_CANNOT_OPEN, not FR_CANCELLED.
  EXPECT_EQ(g->ExportSelectedDbfCsv(nullptr), FR_CANNOT_OPEN);
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(g->ExportSelectedDbfCsv(out.c_str()), FR_CANCELLED);
    EXPECT_EQ(boxes.OnlyText(), Sj("選択されているデータがありません。"));
  }
  g->MarkSelected(GEOM_POINT, {2, 4});
  ASSERT_EQ(g->ExportSelectedDbfCsv(out.c_str()), FR_SUCCESS);
  const std::string csv = vntest::ReadFileBytes(out);
  // The header line carries the field names. Searching for parts of lines leaves the empty cells
  // and the line ends open, and the missing Alpha shows that unselected records stay out.
  EXPECT_NE(csv.find("NAME,CODE,NUM,MEAS"), std::string::npos) << csv;
  EXPECT_NE(csv.find("beta,7"), std::string::npos) << csv;
  EXPECT_NE(csv.find("Gamma,9,abc"), std::string::npos) << csv;
  EXPECT_EQ(csv.find("Alpha"), std::string::npos) << csv;
}

TEST(GenExDbfValues, CollectionsStopAtTheThousandAndFirstValue) {
  vntest::TempDir dir;
  std::vector<DbfRow> rows;
  // All 1005 names differ, so the limit is what ends the collection. It keeps n0 to n1000, which
  // is 1001 values: a caller can tell that there are more than a thousand, but not how many.
  for (int i = 0; i < 1005; ++i) rows.push_back({"n" + std::to_string(i), std::to_string(i % 3), ""});
  auto g = OpenDbfLayer(dir, GEOM_POINT, rows);
  std::vector<UniqueValue> values;
  std::vector<COLORREF> colours;
  g->CollectFieldValues(1, F_NAME, -1, values, colours);
  EXPECT_EQ(values.size(), 1001u);
  EXPECT_EQ(colours.size(), 1001u);
  EXPECT_EQ(values.back().value, "n1000");
  // Emptied so that the second size comes from CollectUniqueValues alone.
  values.clear();
  g->CollectUniqueValues(1, F_NAME, values);
  EXPECT_EQ(values.size(), 1001u);
}

TEST(GenExDbfValues, PairsAreDistinctByValueAndLabel) {
  vntest::TempDir dir;
  // Blanks around a value are trimmed, so the first two rows form the same pair (a, 1). The third
  // differs by its label, and the fourth is left out for its empty value although it has a label.
  auto g = OpenDbfLayer(dir, GEOM_POINT, {{"  a ", "1", ""}, {"a", "1", ""}, {"a", "2", ""}, {"", "3", ""}});
  g->Points()[1].color = 0x10;
  g->Points()[3].color = 0x30;
  std::vector<UniqueValue> values;
  std::vector<COLORREF> colours;
  g->CollectFieldValues(1, F_NAME, F_CODE, values, colours);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].value, "a");
  EXPECT_EQ(values[0].second, "1");
  EXPECT_EQ(values[1].second, "2");
  // Each pair takes the colour of the first feature that has it: point 1 for (a, 1) and point 3
  // for (a, 2).
  EXPECT_EQ(colours, (std::vector<COLORREF>{0x10, 0x30}));
}

TEST(GenExDbfNames, ExportFieldNamesMayNotRepeat) {
  GenEx g;
  g.SetGeomType(GEOM_POINT);
  g.Table().RedefineFields({dbftest::Def("UserID", 'N', 6), dbftest::Def("NAME", 'C', 8),
                            dbftest::Def("NAME", 'C', 8), dbftest::Def("KIND", 'C', 8)},
                           {});
  struct Case {
    std::vector<int> columns;
    std::vector<int> fields;
    const char* clashes;  // null: accepted
  };
  // Layer columns and table fields share one set of names. Column 0 is exported as UserID and so
  // clashes with field 0, while fields 1 and 2 clash with each other as NAME. A repeated name is
  // listed once, and all clashes appear in a single box.
  const Case cases[] = {
      {{0, 1}, {3}, nullptr},
      {{0, 1}, {0, 3}, " [UserID]\n"},
      {{}, {1, 2, 3}, " [NAME]\n"},
      {{0}, {0, 1, 2}, " [UserID]\n [NAME]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clashes ? c.clashes : "none");
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(g.CheckExportFieldNames(c.columns, c.fields), c.clashes == nullptr);
    if (c.clashes) {
      EXPECT_EQ(boxes.OnlyText(),
                Sj("項目名が重複しています。\n") + c.clashes + Sj("\n項目名は重複しないようにして下さい。"));
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
  }
}
