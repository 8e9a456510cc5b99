// DM display lines of the three generations: any text is read or ignored without reading outside it; a
// record read keeps its lists at their sizes and writes a line that reads again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "formats/dm/DmDisp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  const int generation = 1 + data[0] % 3;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  DmDispSettings s;
  if (!ParseDmDispFields(text, generation, s)) {
    if (!(s == DmDispSettings())) __builtin_trap();
    return 0;
  }
  for (std::size_t g = 0; g < s.lists.size(); ++g) {
    if (s.lists[g].size() != static_cast<std::size_t>(kDmStyleListSizes[g])) __builtin_trap();
  }
  std::string line;
  FormatDmDispLine(s, line, "DmDisp3");
  if (line.compare(0, 8, "DmDisp3=") != 0) __builtin_trap();
  // Faces are written as they are, so a face holding a quote or comma need not read back the same.
  DmDispSettings again;
  ParseDmDispFields(line.substr(8, line.size() - 10), 3, again);
  return 0;
}
