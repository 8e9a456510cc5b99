// The records of a CSV file: split by the CSV rules, UTF-8 read as CP932, blank records left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "util/text/CsvRecords.h"

// A blank line, or one holding just spaces or a tab, gives no record, while " ,x" stays and keeps
// its blank field unchanged. The two kanji cases start from different bytes, UTF-8 and CP932, and
// must end as the same CP932 field.
TEST(CsvRecords, RecordsOfAFile) {
  using Records = std::vector<std::vector<std::string>>;
  const struct {
    const char* name;
    std::string bytes;
    FileResult result;
    Records records;
  } cases[] = {
      // A line end inside quotes comes back as TFile joins it.
      {"quoted comma and line break", "a,\"b,c\",\"d\ne\"\r\n1,2\n", FR_SUCCESS, {{"a", "b,c", "d\r\ne"}, {"1", "2"}}},
      {"blank records left out", "a\n\n  \n\t\nb\n", FR_SUCCESS, {{"a"}, {"b"}}},
      {"a blank field beside another stays", " ,x\n", FR_SUCCESS, {{" ", "x"}}},
      {"UTF-8 as CP932", "\xE6\xB1\xA0,1\n", FR_SUCCESS, {{"池"_sj, "1"}}},
      {"CP932 kept", "池,1\n"_sj, FR_SUCCESS, {{"池"_sj, "1"}}},
      {"empty file", "", FR_NO_DATA, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string path = dir.Write("r.csv", c.bytes);
    CsvRecordTable records;
    EXPECT_EQ(ReadCsvRecords(path.c_str(), records), c.result);
    // The sizes are asserted before the loop because Record(r) and c.records[r] are both indexed
    // by the same r.
    ASSERT_EQ(records.size(), c.records.size());
    for (std::size_t r = 0; r < records.size(); ++r) EXPECT_EQ(records.Record(r), c.records[r]);
  }
  CsvRecordTable records;
  EXPECT_EQ(ReadCsvRecords("/nonexistent/folder/r.csv", records), FR_CANNOT_OPEN);
}

TEST(CsvRecords, FieldsBeyondTheLimitAreDropped) {
  std::string line;
  // The text of a field is its own index, so a shifted or lost field shows at once. The line holds
  // five numbers more than the limit, and the comma after the last one opens yet another field.
  for (int i = 0; i < kCsvRecordMaxFields + 5; ++i) line += std::to_string(i) + ",";
  vntest::TempDir dir;
  const std::string path = dir.Write("wide.csv", line + "\n");
  CsvRecordTable records;
  ASSERT_EQ(ReadCsvRecords(path.c_str(), records), FR_SUCCESS);
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(records.FieldCount(0), static_cast<std::size_t>(kCsvRecordMaxFields));
  EXPECT_STREQ(records.Field(0, kCsvRecordMaxFields - 1), std::to_string(kCsvRecordMaxFields - 1).c_str());
  // The last valid index is the limit minus one; asking one past it yields null instead of a
  // neighbouring field.
  EXPECT_EQ(records.Field(0, kCsvRecordMaxFields), nullptr);
}

TEST(CsvRecords, TableKeepsFieldsAndMarkedRecordsInOrder) {
  CsvRecordTable table{{"a", "", "ccc"}, {"d"}, {"", ""}, {"e", "f"}};
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table.FieldCount(0), 3u);
  EXPECT_STREQ(table.Field(0, 2), "ccc");
  EXPECT_STREQ(table.Field(0, 1), "");
  EXPECT_EQ(table.Field(1, 1), nullptr);
  EXPECT_EQ(table.Record(2), (std::vector<std::string>{"", ""}));
  // Marks go by the current record index. Dropping record 1 ("d") moves the old records 2 and 3
  // down to 1 and 2, and the empty strings in {"", ""} must survive the move as two fields.
  table.KeepMarked({1, 0, 1, 1});
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.Record(0), (std::vector<std::string>{"a", "", "ccc"}));
  EXPECT_EQ(table.Record(1), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(table.Record(2), (std::vector<std::string>{"e", "f"}));
  const char* last = "g";
  // Adding after a removal checks that the new record lands behind the compacted ones. The four
  // marks that follow then stand for the three kept records and "g".
  table.Add(&last, 1);
  table.KeepMarked({0, 0, 1, 1});
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.Record(0), (std::vector<std::string>{"e", "f"}));
  EXPECT_EQ(table.Record(1), (std::vector<std::string>{"g"}));
}
