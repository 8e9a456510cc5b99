// Free-legend lines and legend files. The first byte picks the reader: "Legend2", "Legend1" or "Legend"
// fields, or a legend file. What is taken holds between 1 and 1000 items, and writing it again and reading
// that back gives the same line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "styling/LegendLine.h"
#include "util/text/Csv.h"

namespace {

void CheckTaken(const LegendLineData& legend) {
  if (legend.items.empty() || legend.items.size() > static_cast<std::size_t>(kLegendLineMaxItems)) __builtin_trap();
  const std::string line = FormatLegendLine("Legend2", legend);
  // The window part the writer appends.
  const std::string value = line.substr(8) + ",0,0,10,10,1,0,0,0,0,0";
  LegendLineData back;
  if (ReadLegendLine("Legend2", value, back) == 0) {
    // Only a line split past its field limit may be refused.
    if (legend.items.size() * 6 + 20 <= static_cast<std::size_t>(kLegend2MaxFields)) __builtin_trap();
    return;
  }
  if (FormatLegendLine("Legend2", back) != line) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  const int pick = data[0] % 4;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  LegendLineData legend;
  int taken = 0;
  if (pick == 3) {
    const std::string path = vnfuzz::WriteScratch("legend.txt", data + 1, size - 1);
    std::string key, value;
    if (ReadLegendFileLine(path.c_str(), key, value) != FR_SUCCESS) return 0;
    if (value.size() > static_cast<std::size_t>(kLegendFileLineBytes)) __builtin_trap();
    taken = ReadLegendLine(key, value, legend);
  } else {
    std::vector<std::string> fields;
    SplitCsvToStrings(text.c_str(), fields);
    if (pick == 0) taken = ReadLegend2Fields(fields, legend);
    else if (pick == 1) taken = ReadLegend1Fields(fields, legend);
    else taken = ReadLegendFields(fields, legend);
  }
  if (taken > 0) CheckTaken(legend);
  return 0;
}
