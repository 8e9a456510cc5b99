// The display line of a user layer and the chart lines: any value is read without reaching past its
// fields or its records; what was read is written and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "styling/GraphStyle.h"
#include "styling/VectorDispInfo.h"
#include "util/text/Csv.h"

namespace {

// The pointers refer to the strings in texts, so they are collected only once the split is
// complete: a later change to texts could leave them dangling, and a copied object would still
// point into the original.
struct StyleFuzzFields {
  explicit StyleFuzzFields(const std::string& value) {
    SplitCsvToStrings(value.c_str(), texts);
    for (const std::string& t : texts) pointers.push_back(t.c_str());
  }
  int Count() const { return static_cast<int>(pointers.size()); }
  const char* const* Data() const { return pointers.data(); }
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
};

// memchr stops at size, so a field without a terminator is detected without reading beyond it, as
// strlen would.
bool TerminatedWithin(const char* text, std::size_t size) { return std::memchr(text, 0, size) != nullptr; }

void CheckGenDisp(const StyleFuzzFields& f) {
  VectorDispInfo d;
  if (!d.ParseGenDisp(f.Count(), f.Data())) {
    // A refusal is accepted only below 12 fields, and it must leave the record equal to a default
    // one.
    if (f.Count() >= 12 || !(d == VectorDispInfo())) __builtin_trap();
    return;
  }
  if (!TerminatedWithin(d.attrLabelExpr, sizeof d.attrLabelExpr) ||
      !TerminatedWithin(d.tableLabelExpr, sizeof d.tableLabelExpr) ||
      !TerminatedWithin(d.labelFont.lf.lfFaceName, LF_FACESIZE)) {
    __builtin_trap();
  }
  const std::string once = d.FormatGenDisp();
  const StyleFuzzFields written(once);
  if (written.Count() != 40) __builtin_trap();
  VectorDispInfo back;
  if (!back.ParseGenDisp(written.Count(), written.Data())) __builtin_trap();
  // Comparing texts rather than records checks just what the line carries.
  if (back.FormatGenDisp() != once) __builtin_trap();
}

void CheckGraph3(const StyleFuzzFields& f) {
  GraphStyle g;
  const bool read = g.ParseFields(f.Count(), f.Data());
  // Checked before the result is looked at, so a refused line must also leave the count and texts
  // within bounds.
  if (g.count < 0 || g.count > kGraphMaxItems) __builtin_trap();
  for (const auto* text : {g.title, g.unit, g.maximum, g.middle}) {
    if (!TerminatedWithin(text, 64)) __builtin_trap();
  }
  if (!TerminatedWithin(g.unit, sizeof g.unit) || !TerminatedWithin(g.maximum, sizeof g.maximum)) __builtin_trap();
  if (!read) return;
  // Five leading fields go before the printed ones, since ParseFields is given the whole line.
  std::string value = "1,0,0,0,0,";
  g.PrintFields(value);
  // The legend texts are written between quotes as they are: one holding a quote cannot come back.
  for (const char* text : {g.unit, g.maximum, g.middle}) {
    if (std::strchr(text, '"')) return;
  }
  const StyleFuzzFields written(value);
  GraphStyle back;
  if (!back.ParseFields(written.Count(), written.Data())) __builtin_trap();
  // memcmp also covers the bytes after each terminator, so both parses must leave those alike.
  if (std::memcmp(&back, &g, sizeof g) != 0) __builtin_trap();
}

void CheckOlderCharts(const StyleFuzzFields& f) {
  GraphStyle g;
  if (g.ParseGraphLine(f.Count(), f.Data()) && (g.count != 1 || g.fields[0] > 9 || g.source != 1)) __builtin_trap();
  // A second record keeps the first parse from influencing this one.
  GraphStyle h;
  if (h.ParseGraph1Line(f.Count(), f.Data()) && (h.count != 1 || h.fields[0] > 9)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  // The split takes a C string, so input "1,2", a zero byte, then "3" is tested as "1,2".
  const std::string value(reinterpret_cast<const char*>(data), size);
  const StyleFuzzFields f(value);
  CheckGenDisp(f);
  CheckGraph3(f);
  CheckOlderCharts(f);
  return 0;
}
