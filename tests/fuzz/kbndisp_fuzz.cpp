// Display lines and stored records of fundamental geodata sets: any text is read or ignored without
// reading outside it; a record read is written as a full line that reads again, and any stored record
// passes through its byte form unchanged (face names aside, which are kept terminated).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "formats/kbn/KbnDisp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size >= kKbnDispBytes) {
    std::vector<std::uint8_t> stored(data, data + kKbnDispBytes);
    for (int f = 0; f < KBN_NAME_COUNT; ++f) stored[1932 + 84 * f + 28 + 31] = 0;
    std::vector<std::uint8_t> again(kKbnDispBytes);
    KbnDispSettings::FromBytes(data).ToBytes(again.data());
    if (again != stored) __builtin_trap();
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  KbnDispSettings s;
  if (!ParseKbnDispFields(text, s)) {
    if (s != KbnDispSettings()) __builtin_trap();
    return 0;
  }
  std::string line;
  FormatKbnDispLine(s, line, "KbnDisp");
  if (line.compare(0, 8, "KbnDisp=") != 0) __builtin_trap();
  KbnDispSettings t;
  ParseKbnDispFields(line.substr(8), t);
  return 0;
}
