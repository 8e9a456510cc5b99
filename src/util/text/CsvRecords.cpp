#include "util/text/CsvRecords.h"

#include <cstdint>
#include <utility>

#include "util/text/Csv.h"
#include "util/text/TFile.h"

FileResult ReadCsvRecords(const char* path, std::vector<std::vector<std::string>>& records) {
  TFile file;
  const FileResult opened = file.Open(path);
  if (opened != FR_SUCCESS) return opened;
  file.ConvertUtf8ToCp932();  // many programs save CSV as UTF-8
  std::int64_t longest = 0;
  const std::int64_t count = file.CountCsvRecords(&longest);
  if (count <= 0) return FR_NO_DATA;
  records.reserve(static_cast<std::size_t>(count));
  const std::size_t n = static_cast<std::size_t>(longest) + 10;
  std::string record;
  std::vector<char> line;
  std::vector<char*> fields(kCsvRecordMaxFields);
  while (file.ReadCsvRecord(record, n) > 0) {
    line.assign(record.begin(), record.end());
    line.push_back('\0');
    CsvCursor cursor;
    const int found = SplitCsvLine(cursor, line.data(), kCsvRecordMaxFields, fields.data());
    std::vector<std::string> row;
    row.reserve(static_cast<std::size_t>(found));
    for (int i = 0; i < found; ++i) row.emplace_back(fields[static_cast<std::size_t>(i)]);
    if (row.empty() || (row.size() == 1 && row[0].find_first_not_of(" \t") == std::string::npos)) continue;
    records.push_back(std::move(row));
  }
  return FR_SUCCESS;
}
