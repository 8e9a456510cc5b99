// The joined table of a user layer (the table menu's join, and the work file's tables): any file loads or is
// refused; a table that loads has a header of two or more columns, every row at least a value per value
// column, and every row keyed by a UserID is found by it. The table saved whole loads back as the same rows.
//
// Input layout: a flags byte (bit 0: join by keyword instead of UserID), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"

namespace {

void JoinedCsvCheck(const Gen& g) {
  if (g.JoinedRows().empty()) return;
  if (g.JoinedHeader().size() < 2) __builtin_trap();
  const std::size_t valueColumns = g.JoinedHeader().size() - 1;
  for (const auto& row : g.JoinedRows()) {
    if (row->values.size() < valueColumns) __builtin_trap();
    if (g.GetJoinedKey() != JOIN_BY_KEYWORD) {
      const JoinedCsvRow* found = g.FindJoinedRowById(row->key);
      if (!found || found->key != row->key) __builtin_trap();
    } else if (!row->keyword || !g.FindJoinedRowByKeyword(row->keyword->c_str())) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  const JoinKeyMode mode = (data[0] & 1) ? JOIN_BY_KEYWORD : JOIN_BY_USERID;
  const std::string path = vnfuzz::WriteScratch("table.csv", data + 1, size - 1);
  Gen g;
  g.SetJoinedKey(mode);
  g.LoadJoinedCsv(path.c_str());
  JoinedCsvCheck(g);
  if (g.JoinedRows().empty()) return 0;

  const std::string out = vnfuzz::ScratchFolder() + "saved.csv";
  if (g.SaveJoinedCsv(out.c_str(), 1, true) != FR_SUCCESS) __builtin_trap();
  Gen back;
  back.SetJoinedKey(mode);
  back.LoadJoinedCsv(out.c_str());
  JoinedCsvCheck(back);
  if (back.JoinedHeader() != g.JoinedHeader() || back.JoinedRows().size() != g.JoinedRows().size()) __builtin_trap();
  for (std::size_t i = 0; i < g.JoinedRows().size(); ++i) {
    const JoinedCsvRow& a = *g.JoinedRows()[i];
    const JoinedCsvRow& b = *back.JoinedRows()[i];
    if (a.key != b.key || a.keyword != b.keyword || a.values != b.values) __builtin_trap();
  }
  return 0;
}
