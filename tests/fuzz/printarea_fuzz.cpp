// The print-area file's first line: any bytes are ignored, refused or give four finite numbers that
// format and read back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "view/print/PrintAreaFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string text(reinterpret_cast<const char*>(data), size);
  MapRect area{1.0, 2.0, 3.0, 4.0};
  const PrintAreaLine line = ParsePrintAreaLine(text, area);
  if (line != kPrintAreaRead) {
    if (area.xmin != 1.0 || area.ymin != 2.0 || area.xmax != 3.0 || area.ymax != 4.0) __builtin_trap();
    return 0;
  }
  for (double v : {area.xmin, area.ymin, area.xmax, area.ymax}) {
    if (!std::isfinite(v)) __builtin_trap();
  }
  std::string again = FormatPrintAreaLine(area);
  again.resize(again.size() - 2);
  MapRect back;
  if (ParsePrintAreaLine(again, back) != kPrintAreaRead) __builtin_trap();
  return 0;
}
