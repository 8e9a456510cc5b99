// Copied DBF rows (the "SHP_DBF" clipboard block): any bytes are taken or refused cleanly. Rows taken into an
// empty table copy out again to the same block form and paste back over a row.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "formats/shapefile/Dbase.h"

namespace {

std::size_t WalkDbfValues(const Dbase& t) {
  std::size_t sum = 0;
  for (int r = 1; r <= t.GetRecordCount(); ++r) {
    for (int f = 0; f < t.GetFieldCount(); ++f) {
      sum += t.GetText(r, f)->size() + static_cast<std::size_t>(t.GetInt(r, f) & 1);
      sum += t.GetDouble(r, f) > 0.0 ? 1 : 0;
      sum += t.CompareRecordField(r, f, 1) ? 1 : 0;
    }
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  std::size_t sum = 0;
  Dbase empty;
  if (empty.AppendRecords(data, size)) {
    sum += WalkDbfValues(empty);
    std::vector<std::uint8_t> block;
    empty.CopyRecordsTo(empty.AllRecordNumbers(), block);
    Dbase again;
    if (!again.AppendRecords(block.data(), block.size())) __builtin_trap();
    std::vector<std::uint8_t> second;
    again.CopyRecordsTo(again.AllRecordNumbers(), second);
    if (second != block) __builtin_trap();
    const int set = again.SetRecordFrom(data, size, 1);
    if (set != Dbase::SET_DONE && set != Dbase::SET_NO_RECORDS) __builtin_trap();
  }
  // Onto a table of its own fields: appended, or empty rows after the warning.
  Dbase own;
  own.InitIdTable();
  own.AppendEmptyRecords(1);
  own.SetRecordFrom(data, size, 1);
  if (own.AppendRecords(data, size)) sum += WalkDbfValues(own);
  return static_cast<int>(sum & 0);
}
