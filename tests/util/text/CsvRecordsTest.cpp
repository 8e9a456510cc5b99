// The records of a CSV file: split by the CSV rules, UTF-8 read as CP932, blank records left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "util/text/CsvRecords.h"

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
    Records records;
    EXPECT_EQ(ReadCsvRecords(path.c_str(), records), c.result);
    EXPECT_EQ(records, c.records);
  }
  Records records;
  EXPECT_EQ(ReadCsvRecords("/nonexistent/folder/r.csv", records), FR_CANNOT_OPEN);
}

TEST(CsvRecords, FieldsBeyondTheLimitAreDropped) {
  std::string line;
  for (int i = 0; i < kCsvRecordMaxFields + 5; ++i) line += std::to_string(i) + ",";
  vntest::TempDir dir;
  const std::string path = dir.Write("wide.csv", line + "\n");
  std::vector<std::vector<std::string>> records;
  ASSERT_EQ(ReadCsvRecords(path.c_str(), records), FR_SUCCESS);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].size(), static_cast<std::size_t>(kCsvRecordMaxFields));
  EXPECT_EQ(records[0].back(), std::to_string(kCsvRecordMaxFields - 1));
}
