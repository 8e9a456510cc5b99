// DBF reader: any bytes read or are refused cleanly. A table that reads can be shown, copied as rows,
// converted from UTF-8, and written to a file that reads back with the same fields and records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "formats/shapefile/Dbase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string path = vnfuzz::WriteScratch("in.dbf", data, size);
  Dbase t;
  if (t.ReadDbf(path.c_str()) != FR_SUCCESS) return 0;
  std::size_t sum = 0;
  for (int r = 1; r <= t.GetRecordCount(); ++r) {
    for (int f = 0; f < t.GetFieldCount(); ++f) {
      sum += t.GetText(r, f)->size() + static_cast<std::size_t>(t.GetInt(r, f) & 1);
      sum += t.GetDouble(r, f) > 0.0 ? 1 : 0;
    }
  }
  std::vector<std::uint8_t> block;
  t.CopyRecordsTo(t.AllRecordNumbers(), block);
  // Rows of no bytes (only fields of no characters) are refused as a block; all others travel.
  Dbase rows;
  const bool travels = t.GetRecordLength() > 0 || t.GetRecordCount() == 0;
  if (rows.AppendRecords(block.data(), block.size()) != travels || (travels && rows.GetRecordCount() != t.GetRecordCount())) {
    __builtin_trap();
  }
  // Copied rows carry no deletion marks; a copy of the table does.
  Dbase copy;
  copy.CopyFrom(t);
  copy.ConvertFromUtf8(path.c_str());
  const std::string out = vnfuzz::ScratchFolder() + "out.dbf";
  if (copy.WriteDbf(out.c_str(), copy.AllRecordNumbers()) != FR_SUCCESS) __builtin_trap();
  Dbase back;
  if (back.ReadDbf(out.c_str(), copy.GetRecordCount()) != FR_SUCCESS || back.GetFieldCount() != copy.GetFieldCount() ||
      back.CountDeletedRecords() != t.CountDeletedRecords()) {
    __builtin_trap();
  }
  return static_cast<int>(sum & 0);
}
