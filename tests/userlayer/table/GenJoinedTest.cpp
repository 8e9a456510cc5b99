/*
 * Checks the table that is joined to a layer from a CSV file: reading, finding rows, listing them
 * with their features, and saving. Loading decides whether the first record is a header, takes the
 * first column as the key and keeps the remaining columns as values. Rows are then found by user
 * id or by keyword, and one row can serve several features. Saving writes all rows or those of
 * selected features, and decides whether the table still counts as changed. The last tests cover
 * the packed form of the values and the field names.
 */
#include <gtest/gtest.h>

#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/GenRows.h"
#include "userlayer/table/JoinedCsv.h"

using namespace gentest;

namespace {

using vntest::Sj;

// A missing row becomes a visible text, so a failed lookup shows up as a failed comparison and not
// as a null access.
std::vector<std::string> JoinedValues(const JoinedCsvRow* row) { return row ? row->values : std::vector<std::string>{"<none>"}; }

}  // namespace

TEST(GenJoined, NumericFirstFieldMeansNoHeader) {
  vntest::TempDir dir;
  // The first field, 12, is a number, so the first record is data and a header is made up from its
  // three columns. The empty line and the line of blanks give no row, which leaves three.
  const std::string path = dir.Write("t.csv", "12,a,b\n\"1,234\",c\n7\n\n \t\n");
  Gen g;
  g.LoadJoinedCsv(path.c_str());
  EXPECT_EQ(g.JoinedHeader(), (std::vector<std::string>{"UserID", " 1 ", " 2 "}));
  EXPECT_FALSE(g.IsJoinedHeaderFromFile());
  ASSERT_EQ(g.GetJoinedRecordCount(), 3) << "blank records are skipped";
  EXPECT_EQ(g.JoinedRows()[0]->key, 12);
  EXPECT_EQ(g.JoinedRows()[1]->key, 1) << "\"1,234\" is numeric and read as a key up to its comma";
  // Rows with fewer fields are filled up with empty values to the width of the header, here two
  // value columns.
  EXPECT_EQ(g.JoinedRows()[1]->values, (std::vector<std::string>{"c", ""}));
  EXPECT_EQ(g.JoinedRows()[2]->values, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(g.GetJoinedPath(), path);

  const std::string out = dir.Path() + "o.csv";
  ASSERT_EQ(g.SaveJoinedCsv(out.c_str(), 1, false), FR_SUCCESS);
  // The second key was cut to 1 on reading and is saved that way. An empty last value is written
  // as a pair of quotes, an empty one in the middle as nothing, and lines end with CR LF.
  EXPECT_EQ(vntest::ReadFileBytes(out), "12,a,b\r\n1,c,\"\"\r\n7,,\"\"\r\n") << "a generated header is not written";
}

TEST(GenJoined, HeaderFromTheFileAndRowsOfOtherWidths) {
  vntest::TempDir dir;
  // The blank third name only causes a message, and the table is loaded all the same. The first
  // row is short and gets filled up, while the second keeps its value beyond the header.
  const std::string path = dir.Write("t.csv", Sj("ID,名前,,値\n3,x\n1,y,p,9,extra\n"));
  vntest::ScopedMessageBoxes boxes;
  Gen g;
  g.LoadJoinedCsv(path.c_str());
  EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()), "CSVファイル " + path + " の\n3 列目のフィールド名が空白です。\n");
  EXPECT_TRUE(g.IsJoinedHeaderFromFile());
  EXPECT_EQ(g.JoinedRows()[0]->values, (std::vector<std::string>{"x", "", ""}));
  EXPECT_EQ(g.JoinedRows()[1]->values, (std::vector<std::string>{"y", "p", "9", "extra"}));
  EXPECT_STREQ(g.GetFieldName(1, 0), Sj("名前").c_str()) << "value column 0 follows the key column";
  // The header has four columns, but only the three after the key count here, so index 3 is
  // already past the end.
  EXPECT_EQ(g.GetFieldName(1, 3), nullptr);
  // This function counts the key column as 0, unlike GetFieldName, so the same index means
  // different columns in the two.
  EXPECT_STREQ(g.GetJoinedColumnName(0), "ID");
  EXPECT_EQ(g.GetJoinedColumnName(4), nullptr);
  const std::string out = dir.Path() + "o.csv";
  ASSERT_EQ(g.SaveJoinedCsv(out.c_str(), 1, false), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(out), Sj("ID,名前,,値\r\n3,x,,\"\"\r\n1,y,p,9,extra\r\n"));
}

// A table saved as UTF-8 (with or without a byte-order mark) reads as CP932 like one saved in CP932.
TEST(GenJoined, Utf8TablesReadAsTheirCharacters) {
  const std::string utf8 = "ID,名前\n1,東京\n";
  // The three variants are plain UTF-8, UTF-8 with a byte-order mark, and CP932. All must give the
  // same strings, and the mark must not stick to the first field name.
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, Sj(utf8.c_str())}) {
    SCOPED_TRACE(bytes);
    vntest::TempDir dir;
    Gen g;
    g.LoadJoinedCsv(dir.Write("t.csv", bytes).c_str());
    EXPECT_EQ(g.JoinedHeader(), (std::vector<std::string>{"ID", Sj("名前")}));
    ASSERT_EQ(g.GetJoinedRecordCount(), 1);
    EXPECT_EQ(g.JoinedRows()[0]->values, (std::vector<std::string>{Sj("東京")}));
  }
}

TEST(GenJoined, RefTwinMissingFilesAndBadFirstRecords) {
  vntest::TempDir dir;
  // Only data.ref exists, so asking for data.csv has to fall back on it. The stored path then
  // names the file that was really read.
  dir.Write("data.ref", "k,v\n1,a\n");
  Gen g;
  g.LoadJoinedCsv((dir.Path() + "data.csv").c_str());
  EXPECT_EQ(g.GetJoinedPath(), dir.Path() + "data.ref");
  EXPECT_EQ(g.GetJoinedRecordCount(), 1);

  Gen none;
  none.LoadJoinedCsv((dir.Path() + "nothing.csv").c_str());
  EXPECT_EQ(none.GetJoinedRecordCount(), 0);
  EXPECT_EQ(none.GetJoinedPath(), "");

  // A single column would be a key without any value, so the table is refused with a message, and
  // neither header nor path is kept.
  const std::string one = dir.Write("one.csv", "only\n1\n");
  vntest::ScopedMessageBoxes boxes;
  Gen bad;
  bad.LoadJoinedCsv(one.c_str());
  EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()),
            "CSVファイル " + one + " の形式が正しくありません。\n\n先頭レコード（行）のフィールド（列）の数は２つ以上必要です。");
  EXPECT_TRUE(bad.JoinedHeader().empty());
  EXPECT_EQ(bad.GetJoinedPath(), "") << "the table is released";
}

TEST(GenJoined, LookUpsById) {
  Gen g;
  auto add = [&](int key, const char* v) {
    auto row = std::make_unique<JoinedCsvRow>();
    row->key = key;
    row->values = {v};
    g.JoinedRows().push_back(std::move(row));
  };
  // Position answers for 1..3; the rest by binary search over the sorted keys.
  add(1, "a");
  add(2, "b");
  add(3, "c");
  add(40, "d");
  add(5, "e");
  add(5, "f");
  add(-2, "g");
  // The rows were pushed by hand and not in key order, so the index has to be rebuilt before any
  // search.
  g.RebuildJoinedIndex();
  EXPECT_EQ(JoinedValues(g.FindJoinedRowById(2)), (std::vector<std::string>{"b"}));
  EXPECT_EQ(JoinedValues(g.FindJoinedRowById(40)), (std::vector<std::string>{"d"}));
  EXPECT_EQ(JoinedValues(g.FindJoinedRowById(-2)), (std::vector<std::string>{"g"}));
  // Two rows have key 5, and either may be the answer. The test therefore checks the key only and
  // not the value.
  const JoinedCsvRow* five = g.FindJoinedRowById(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->key, 5);
  // The row at position 4 has key 40, so a guess by position must compare the key before it
  // answers.
  EXPECT_EQ(g.FindJoinedRowById(4), nullptr);
  EXPECT_EQ(g.FindJoinedRowById(0), nullptr);

  // Key 0 at position 1 is found by the second position test.
  Gen z;
  for (int k : {0, 1}) {
    auto row = std::make_unique<JoinedCsvRow>();
    row->key = k;
    z.JoinedRows().push_back(std::move(row));
  }
  z.RebuildJoinedIndex();
  EXPECT_EQ(z.FindJoinedRowById(0), z.JoinedRows()[0].get());
  EXPECT_EQ(z.FindJoinedRowById(1), z.JoinedRows()[1].get());

  // Five positions in a big ordered table are answered directly, the rest by the index.
  Gen big;
  for (int k = 1; k <= 100000; ++k) {
    auto row = std::make_unique<JoinedCsvRow>();
    // Row k has key 2k, so key 150000 sits at position 75000, far from the position its number
    // suggests. Odd ids such as 150001 are missing and must give null.
    row->key = 2 * k;
    big.JoinedRows().push_back(std::move(row));
  }
  big.RebuildJoinedIndex();
  EXPECT_EQ(big.FindJoinedRowById(150000)->key, 150000);
  EXPECT_EQ(big.FindJoinedRowById(150001), nullptr);
}

TEST(GenJoined, FeatureRowsByUserIdAndByKeyword) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddPoint(g, 0, 0, 7);
  AddPoint(g, 1, 1, 7);
  AddPoint(g, 2, 2, 8);
  // Four records serve three points, because feature numbers start at 1 and index 3 must exist.
  AddEmptyAttributes(g, 4);
  g.LoadJoinedCsv(dir.Write("t.csv", "id,v\n7,\"1,234.5\"\n9,x\n8,\n").c_str());
  EXPECT_STREQ(g.GetJoinedText(1, 7, 0), "1,234.5");
  // As a value, "1,234.5" is read across its comma, whereas a key stops there.
  EXPECT_EQ(g.GetJoinedNumber(1, 7, 0), 1234.5);
  // An empty cell and a missing row both give 1e-12 and not 0, so a real zero in the table remains
  // distinct from them.
  EXPECT_EQ(g.GetJoinedNumber(3, 8, 0), 1e-12) << "an empty cell";
  EXPECT_EQ(g.GetJoinedNumber(3, 99, 0), 1e-12) << "no row";
  EXPECT_EQ(g.GetJoinedText(1, 7, 1), nullptr);
  EXPECT_EQ(g.GetJoinedText(1, 7, -1), nullptr);

  // Two points share UserID 7: one list row with both; row 9 has no feature.
  std::vector<JoinedListRow> rows;
  g.Points()[2].status = ST_SELECTED;
  // A colour of -1 means unmatched. Both points of id 7 get it, so their row reports allUnmatched,
  // while point 3 keeps its 0 and its row does not.
  g.Points()[1].classColor = -1;
  g.Points()[2].classColor = -1;
  g.ListJoinedRows(rows, false, true);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].features, std::vector<int>({1, 2}));
  EXPECT_EQ(rows[0].position, 0);
  EXPECT_EQ(rows[0].anySelected, 1);
  EXPECT_EQ(rows[0].allUnmatched, 1);
  EXPECT_EQ(rows[1].features, std::vector<int>({3}));
  // The position refers to the table, where the row of id 9 lies in between, so this is 2 although
  // the row comes second in the list.
  EXPECT_EQ(rows[1].position, 2);
  EXPECT_EQ(rows[1].rowNumber, 2);
  EXPECT_EQ(rows[1].allUnmatched, 0);
  // With true only selected features count. The row of id 7 now lists point 2 alone, although
  // point 1 shares it. The list is replaced by each call and not added to.
  g.ListJoinedRows(rows, true, false);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].features, std::vector<int>({2}));

  // Keyword mode: the keyword text (text 3) finds the row; an empty keyword finds the first blank one.
  Gen k;
  k.SetGeomType(GEOM_POINT);
  k.SetJoinedKey(JOIN_BY_KEYWORD);
  AddPoint(k, 0, 0, 1);
  AddPoint(k, 0, 0, 2);
  AddEmptyAttributes(k, 3);
  k.Attributes()[1]->texts[3] = "A-1";
  // Blanks and tabs around a key are dropped, so "  A-1\t " matches the keyword A-1, and a key of
  // a lone tab counts as blank. Point 2 has no keyword and therefore finds that row.
  k.LoadJoinedCsv(dir.Write("k.csv", "key,v\n  A-1\t ,first\n\t,blank\na-1,lower\n").c_str());
  EXPECT_EQ(JoinedValues(k.FindJoinedRow(1, 1)), (std::vector<std::string>{"first"}));
  EXPECT_EQ(JoinedValues(k.FindJoinedRow(2, 2)), (std::vector<std::string>{"blank"}));
  EXPECT_EQ(k.FindJoinedRowByKeyword("a-1")->values[0], "lower") << "case counts";
  k.ListJoinedRows(rows, false, false);
  // The row with key a-1 belongs to no feature and is left out of the list, but saving all rows
  // below still writes it.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].position, 0);
  EXPECT_EQ(rows[1].position, 1);
  const std::string out = dir.Path() + "ko.csv";
  ASSERT_EQ(k.SaveJoinedCsv(out.c_str(), 1, false), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(out), "key,v\r\nA-1,first\r\n,blank\r\na-1,lower\r\n");
}

TEST(GenJoined, SavingRowsAndTheChangeCount) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddPoint(g, 0, 0, 1, ST_SELECTED);
  AddPoint(g, 0, 0, 2);
  AddEmptyAttributes(g, 3);
  EXPECT_EQ(g.SaveJoinedCsv((dir.Path() + "x.csv").c_str(), 1, false), FR_NO_DATA) << "no header";
  g.LoadJoinedCsv(dir.Write("t.csv", "id,v\n2,b\n1,a\n").c_str());
  g.SetJoinedModifiedCount(3);
  const std::string sel = dir.Path() + "t_1.csv";
  // Mode 0 writes only rows of selected features. Point 1 is the selected one, so key 1 is written
  // and key 2 is not.
  ASSERT_EQ(g.SaveJoinedCsv(sel.c_str(), 0, false), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(sel), "id,v\r\n1,a\r\n");
  EXPECT_EQ(g.GetJoinedModifiedCount(), 3) << "saving the selected rows leaves the table changed";
  // Writing all rows with the last argument set also leaves the change count alone. Only a full
  // save without it, as in the next call, resets the count to 0.
  ASSERT_EQ(g.SaveJoinedCsv(sel.c_str(), 1, true), FR_SUCCESS);
  EXPECT_EQ(g.GetJoinedModifiedCount(), 3);
  ASSERT_EQ(g.SaveJoinedCsv(sel.c_str(), 1, false), FR_SUCCESS);
  EXPECT_EQ(g.GetJoinedModifiedCount(), 0);

  vntest::ScopedMessageBoxes boxes;
  g.SetJoinedModifiedCount(1);
  // The folder does not exist, so the file cannot be opened. The change count has to survive this,
  // or unsaved changes would count as saved.
  const std::string bad = dir.Path() + "no/such/folder.csv";
  EXPECT_EQ(g.SaveJoinedCsv(bad.c_str(), 1, false), FR_CANCELLED);
  EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()), "CSVファイル " + bad + " を開くことができません。");
  EXPECT_EQ(g.GetJoinedModifiedCount(), 1);

  Gen generated;
  generated.LoadJoinedCsv(dir.Write("n.csv", "5,x\n").c_str());
  // A generated header is not written, so without rows there is nothing to put into a file.
  generated.JoinedRows().clear();
  EXPECT_EQ(generated.SaveJoinedCsv((dir.Path() + "n2.csv").c_str(), 1, false), FR_NO_DATA);

  g.ReleaseJoinedTable();
  EXPECT_EQ(g.GetJoinedRecordCount(), 0);
  EXPECT_TRUE(g.JoinedHeader().empty());
  EXPECT_EQ(g.GetJoinedPath(), "");
}

TEST(GenJoined, PackedValues) {
  const std::vector<std::string> values = {"ab", "", Sj("表")};
  // Every value takes its bytes and one terminating zero: 2 + 1, 0 + 1, and 2 + 1 for the two-byte
  // character, 7 in all.
  EXPECT_EQ(GetPackedStringsSize(values), 3u + 1u + 3u);
  std::vector<char> buf(GetPackedStringsSize(values));
  EXPECT_EQ(PackStrings(values, buf.data()), buf.data() + buf.size());

  JoinedCsvRow row;
  // The packed form carries no count, so the row must have its three values before unpacking,
  // which fills as many as it finds.
  row.values.resize(3);
  EXPECT_EQ(UnpackStrings(row, buf.data()), buf.data() + buf.size());
  EXPECT_EQ(row.values, values);

  JoinedCsvRow limited;
  limited.values = {"x", "y", "z"};
  // "ab" with its zero uses bytes 0 to 2, and the empty text's zero is byte 3, which reaches the
  // limit of 4. The third value is not touched and stays "z".
  EXPECT_EQ(UnpackStringsLimited(limited, buf.data(), 4), buf.data() + 4);
  EXPECT_EQ(limited.values, (std::vector<std::string>{"ab", "", "z"})) << "stops at the text that reaches byte 4";
  const char cut[] = {'a', 'b', 'c'};  // no terminator: never read past the block
  // The limit also ends a text that has no zero, so all three bytes go into the first value and
  // reading stops there.
  EXPECT_EQ(UnpackStringsLimited(limited, cut, 3), cut + 3);
  EXPECT_EQ(limited.values[0], "abc");
}

TEST(GenJoined, FieldNamesOfTheAttributeKinds) {
  Gen g;
  // The first argument is the source, 0 for attributes and 1 for the joined table. Attribute names
  // depend on the layout: index 9 is past the end in the default one, layout 1 has a name at 11,
  // and layout 2 has none even at 0.
  EXPECT_STREQ(g.GetFieldName(0, 3), Sj("キーワード").c_str());
  EXPECT_EQ(g.GetFieldName(0, 9), nullptr);
  EXPECT_EQ(g.GetFieldName(1, 0), nullptr) << "no table";
  g.SetAttrLayout(1);
  EXPECT_STREQ(g.GetFieldName(0, 11), Sj("通称名３").c_str());
  g.SetAttrLayout(2);
  EXPECT_EQ(g.GetFieldName(0, 0), nullptr);
}
