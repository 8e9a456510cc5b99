#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DbfTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Dbase.h"

using dbftest::Def;
using dbftest::Make;
using dbftest::Text;
using vntest::Sj;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A table keyed by an integer field (records 7, 8, 9) and by a text field ("a", "b", "").
void MakeKeyed(Dbase& t) {
  Make(t, {Def("ID", 'N', 5), Def("CODE", 'C', 4)}, 3);
  for (int r = 1; r <= 3; ++r) t.SetDouble(r, 0, 6 + r);
  t.SetText(1, 1, "a");
  t.SetText(2, 1, "b");
}

}  // namespace

TEST(DbaseJoin, MatchesKeysByTheKeyFieldsKind) {
  // CSV columns: 0 key, 1 name, 2 number.
  const std::vector<DbfFieldDef> defs = {Def("KEY", 'C', 5), Def("NAME", 'C', 6), Def("POP", 'N', 7)};
  const Rows rows = {{"007", "seven", "700"}, {"8.0", "eight", "800"}, {"a", "alpha", "1"}, {"7", "later", "2"},
                     {"", "blank", "3"}};
  struct Case {
    int keyField;
    std::vector<std::string> names;  // NAME of records 1-3
  };
  const Case cases[] = {
      // Integer key: "007" and "7" are both 7 (the first row wins), "8.0" reads as 8.
      {0, {"seven", "eight", ""}},
      // Text key: only the exact text; the empty key meets the row with an empty key.
      {1, {"alpha", "", "blank"}},
  };
  for (const Case& c : cases) {
    Dbase t;
    MakeKeyed(t);
    t.JoinCsv("pop.csv", {1, 2}, defs, c.keyField, rows, 0);
    ASSERT_EQ(t.GetFieldCount(), 4);
    EXPECT_STREQ(t.GetField(2)->joinedFile, "pop.csv");
    EXPECT_STREQ(t.GetField(0)->joinedFile, "");
    EXPECT_EQ(t.GetField(2)->offset, 4 + 4);
    EXPECT_EQ(t.GetRecordLength(), 4 + 4 + 6 + 4);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(Text(t, r, 2), c.names[static_cast<std::size_t>(r - 1)]) << c.keyField << r;
    EXPECT_EQ(t.GetInt(1, 0), 7);  // the table's own fields are kept
    EXPECT_EQ(Text(t, 2, 1), "b");
  }
  // A real key compares numbers; an empty text is no number.
  Dbase real;
  Make(real, {Def("X", 'N', 8, 2)}, 2);
  real.SetDouble(1, 0, 1.5);
  real.JoinCsv("r.csv", {1}, defs, 0, {{"", "zero"}, {"1.50", "one"}}, 0);
  EXPECT_EQ(Text(real, 1, 1), "one");
  EXPECT_EQ(Text(real, 2, 1), "");
}

TEST(DbaseJoin, ShortRowsCountAsEmptyValues) {
  const std::vector<DbfFieldDef> defs = {Def("KEY", 'C', 5), Def("NAME", 'C', 6), Def("POP", 'N', 7)};
  // Row 1 lacks the number, row 2 everything but its key, row 3 even its key.
  const Rows rows = {{"7", "seven"}, {"8"}, {}};
  Dbase t;
  MakeKeyed(t);
  t.SetText(3, 1, "");
  t.JoinCsv("short.csv", {1, 2}, defs, 0, rows, 0);
  EXPECT_EQ(Text(t, 1, 2), "seven");
  EXPECT_EQ(t.GetInt(1, 3), 0);
  EXPECT_EQ(Text(t, 2, 2), "");
  // By a text key the row without its key column holds an empty key.
  Dbase byText;
  MakeKeyed(byText);
  byText.JoinCsv("short.csv", {1}, defs, 1, {{"a"}, {}, {"", "x"}}, 5);
  EXPECT_EQ(Text(byText, 3, 2), "");
  byText.JoinCsv("more.csv", {1}, defs, 1, {{}, {"", "x"}}, 0);
  EXPECT_EQ(Text(byText, 3, 3), "");
}

TEST(DbaseJoin, LongTextsAreCutAtACharacterBoundary) {
  Dbase t;
  MakeKeyed(t);
  t.JoinCsv("k.csv", {1}, {Def("K", 'C', 1), Def("NAME", 'C', 5)}, 0, {{"7", Sj("東京都")}}, 0);
  EXPECT_EQ(Text(t, 1, 2), Sj("東京"));
}

TEST(DbaseJoin, RemovingOneFilesFieldsKeepsTheRest) {
  Dbase t;
  MakeKeyed(t);
  t.JoinCsv("a.csv", {1}, {Def("K", 'C', 1), Def("FROM_A", 'C', 3)}, 0, {{"7", "aaa"}}, 0);
  t.JoinCsv("b.csv", {1, 2}, {Def("K", 'C', 1), Def("B1", 'C', 2), Def("B2", 'N', 3)}, 0, {{"8", "bb", "42"}}, 0);
  t.JoinCsv("a.csv", {1}, {Def("K", 'C', 1), Def("A2", 'C', 2)}, 0, {{"9", "zz"}}, 0);
  std::vector<std::string> files;
  t.GetJoinedFileNames(files);
  EXPECT_EQ(files, (std::vector<std::string>{"a.csv", "b.csv"}));
  EXPECT_TRUE(t.HasJoinedFields());

  EXPECT_FALSE(t.RemoveJoinedFields("c.csv"));
  ASSERT_TRUE(t.RemoveJoinedFields("a.csv"));
  std::vector<std::string> names;
  t.GetFieldNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "CODE", "B1", "B2"}));
  EXPECT_EQ(t.GetRecordLength(), 4 + 4 + 2 + 4);
  EXPECT_EQ(Text(t, 2, 2), "bb");
  EXPECT_EQ(t.GetInt(2, 3), 42);
  EXPECT_EQ(Text(t, 1, 1), "a");

  t.ClearJoinedMarks();
  EXPECT_FALSE(t.HasJoinedFields());
  EXPECT_FALSE(t.RemoveJoinedFields("b.csv"));
}

TEST(DbaseJoin, WritesRowsAsCsv) {
  Dbase t;
  Make(t, {Def("NAME", 'C', 10), Def("N", 'N', 4), Def("NOTE", 'C', 10)}, 3);
  t.SetText(1, 0, "a,b");
  t.SetDouble(1, 1, 5);
  t.SetText(1, 2, "x");
  t.SetDouble(2, 1, -1);
  t.SetText(3, 0, Sj("東京").c_str());
  vntest::TempDir dir;
  const std::string path = dir.Path() + "rows.csv";
  ASSERT_EQ(t.WriteCsv(path.c_str(), {1, 2, 3}), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(path), "NAME,N,NOTE\r\n\"a,b\",5,x\r\n,-1,\"\"\r\n" + Sj("東京") + ",0,\"\"\r\n");

  const std::string kept = dir.Write("kept.csv", "old");
  {
    vntest::ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_EQ(t.WriteCsv(kept.c_str(), {1}), FR_WRITE_FAILED);
  }
  EXPECT_EQ(vntest::ReadFileBytes(kept), "old");
  EXPECT_EQ(t.WriteCsv((dir.Path() + "none/x.csv").c_str(), {1}), FR_CANNOT_OPEN);
}
