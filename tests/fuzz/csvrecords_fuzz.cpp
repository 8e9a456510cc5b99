// The records of a CSV file as the CSV import reads them: any bytes give at most as many records as
// TFile counts, none blank, none of more fields than the limit; a file without a record says so.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "util/text/CsvRecords.h"
#include "util/text/TFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string path = vnfuzz::WriteScratch("records.csv", data, size);
  CsvRecordTable records;
  const FileResult read = ReadCsvRecords(path.c_str(), records);
  TFile file;
  if (file.Open(path.c_str()) != FR_SUCCESS) return 0;
  file.ConvertUtf8ToCp932();
  std::int64_t longest = 0;
  const std::int64_t count = file.CountCsvRecords(&longest);
  if ((read == FR_NO_DATA) != (count <= 0)) __builtin_trap();
  if (read != FR_SUCCESS && read != FR_NO_DATA) __builtin_trap();
  if (static_cast<std::int64_t>(records.size()) > count) __builtin_trap();
  std::vector<const char*> fields;
  for (std::size_t r = 0; r < records.size(); ++r) {
    records.Fields(r, fields);
    if (fields.empty() || fields.size() > static_cast<std::size_t>(kCsvRecordMaxFields)) __builtin_trap();
    if (fields.size() == 1 && std::string(fields[0]).find_first_not_of(" \t") == std::string::npos) __builtin_trap();
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (records.Field(r, f) != fields[f]) __builtin_trap();
    }
  }
  return 0;
}
