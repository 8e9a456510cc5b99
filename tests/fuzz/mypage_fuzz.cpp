// The "MyPage" line of a work file and the first line of a page file: any bytes leave a list of at most 400
// known codes that is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "view/marks/MarkLib.h"

namespace {

std::string MyPageLine(const MarkLib& lib) {
  return vnfuzz::CaptureWrite([&lib](FILE* f) { return lib.WriteMyPage(f, "K"); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  static MarkLib lib;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<MarkEntry> entries;
  if (lib.ParseMyPageLine(text.c_str(), &entries)) {
    if (entries.size() > static_cast<std::size_t>(MarkLib::kMyPageMax)) __builtin_trap();
    std::string file = "MyPage=";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].code <= 0 || lib.FindMark(entries[i].code) < 0 || !entries[i].name) __builtin_trap();
      file += (i ? "," : "") + std::to_string(entries[i].code);
    }
    std::vector<MarkEntry> again;
    if (!lib.ParseMyPageLine((file + "\r\n").c_str(), &again) || again.size() != entries.size()) __builtin_trap();
    for (std::size_t i = 0; i < again.size(); ++i) {
      if (again[i].code != entries[i].code) __builtin_trap();
    }
  }
  lib.ReadMyPage(text.c_str());
  const int n = lib.GetMyPageCount();
  if (n < 0 || n > MarkLib::kMyPageMax) __builtin_trap();
  const MarkEntry* table = lib.GetCategoryTable(MarkLib::kMyPageCategory);
  for (int i = 0; i < n; ++i) {
    if (table[i].code <= 0 || lib.FindMark(table[i].code) < 0 || !table[i].name) __builtin_trap();
  }
  const std::string line = MyPageLine(lib);
  if (n == 0) return 0;
  // Read back, the same list.
  if (!lib.ReadMyPage(line.c_str() + 2)) __builtin_trap();
  if (MyPageLine(lib) != line) __builtin_trap();
  return 0;
}
