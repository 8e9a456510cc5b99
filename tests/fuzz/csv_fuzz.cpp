// CSV splitters and the records of TFile: any bytes split without reading outside the line; every record
// CountCsvRecords counts comes back from ReadCsvRecord with a buffer of the longest length; a field written
// by WriteCsvField splits back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "util/text/Csv.h"
#include "util/text/TFile.h"

namespace {

std::size_t SplitAll(const std::string& record) {
  std::size_t seen = 0;
  std::string copy = record;
  char* fields[20];
  CsvCursor cursor;
  const int n = SplitCsvLine(cursor, copy.data(), 20, fields);
  for (int i = 0; i < n; ++i) seen += std::string(fields[i]).size();
  copy = record;
  for (char* f = NextToken(cursor, copy.data(), ','); f; f = NextToken(cursor, nullptr, ',')) seen += std::string(f).size();
  std::vector<std::string> list;
  seen += SplitCsvToStrings(record.c_str(), list);
  return seen;
}

// What WriteCsvField writes for a text, read back with NextCsvToken.
void CheckFieldRoundTrip(const std::string& text) {
  if (text.find('\0') != std::string::npos || text.empty()) return;
  char* buffer = nullptr;
  std::size_t length = 0;
  FILE* f = open_memstream(&buffer, &length);
  if (!f) return;
  if (WriteCsvField(f, text.c_str()) < 0) __builtin_trap();
  std::fputc('\n', f);
  std::fclose(f);
  std::string line(buffer, length);
  std::free(buffer);
  CsvCursor cursor;
  const char* field = NextCsvToken(cursor, line.data());
  if (!field || text != field) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = vnfuzz::WriteScratch("records.csv", data, size);
  TFile file;
  if (file.Open(path.c_str()) != FR_SUCCESS) return 0;

  std::int64_t longest = 0;
  const std::int64_t count = file.CountCsvRecords(&longest);
  std::string record;
  std::int64_t read = 0;
  std::size_t seen = 0;
  while (file.ReadCsvRecord(record, static_cast<std::size_t>(longest) + 10) > 0) {
    ++read;
    seen += SplitAll(record);
  }
  if (read != count) __builtin_trap();

  // Lines in small pieces, and the line count.
  file.Seek(0);
  char piece[17];
  while (file.ReadLine(piece, sizeof piece)) seen += std::string(piece).size();
  std::int64_t longestLine = 0;
  seen += static_cast<std::size_t>(file.CountLines(&longestLine));

  CheckFieldRoundTrip(bytes.substr(0, bytes.find('\0')));
  return seen == 0xFFFFFFFF ? 1 : 0;
}
