// The "VecTile1" work-file line: any value is taken or refused; a refused one changes nothing, a taken one
// keeps the name and folder within their limits and is written, read and written again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "tiles/VecTileManager.h"

namespace {

[[noreturn]] void VecLineFail(int line) {
  std::fprintf(stderr, "vectileline: check at line %d failed\n", line);
  __builtin_trap();
}

std::string VecLineValueOf(const std::string& line) {
  std::string v = line.substr(line.find('=') + 1);
  if (!v.empty() && v.back() == '\n') v.pop_back();
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  std::string value(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = value.find('\0');
  if (nul != std::string::npos) value.resize(nul);
  VecTileManager first(0);
  const std::string before = first.WriteWorkFileLine(nullptr, "VecTile1");
  if (!first.ParseWorkFileLine(value.c_str(), nullptr)) {
    if (first.WriteWorkFileLine(nullptr, "VecTile1") != before) VecLineFail(__LINE__);
    return 0;
  }
  if (first.name.size() > kVecTileMaxNameBytes) VecLineFail(__LINE__);
  first.absolutePath = 1;
  const std::string once = first.WriteWorkFileLine(nullptr, "VecTile1");
  VecTileManager second(0);
  if (!second.ParseWorkFileLine(VecLineValueOf(once).c_str(), nullptr)) VecLineFail(__LINE__);
  if (second.WriteWorkFileLine(nullptr, "VecTile1") != once) VecLineFail(__LINE__);
  return 0;
}
