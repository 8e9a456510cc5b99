// Display lines of the elevation kinds in the work file. The first byte picks the kind, the second the line
// forms read in turn; the rest holds the lines' texts, split at LF. Whatever is read is written and read back
// into a new set with the same tint, interval tint, mode and legend state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "elevation/GsiDem.h"

namespace {

void ReadLine(GsiDem& dem, int form, const std::string& text) {
  switch (form) {
    case 0: dem.ParseSettingsLine(text); break;
    case 1: dem.ParseDispLine(text); break;
    case 2: dem.ParseDisp2Line(text); break;
    case 3: dem.ParseDisp4Line(text); break;
    default: ParseDemTypeLine(dem, text); break;
  }
}

std::string AfterKey(const std::string& line) {
  const std::size_t eq = line.find('=');
  std::string value = line.substr(eq + 1);
  if (value.size() >= 2 && value.compare(value.size() - 2, 2, "\r\n") == 0) value.resize(value.size() - 2);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 2) return 0;
  const int kind = data[0] % 13 + 1;
  const unsigned pick = data[1];
  unsigned index = 0;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  GsiDem dem(kind);
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    ReadLine(dem, static_cast<int>((pick + index * (pick / 5 + 1)) % 5), text.substr(at, end - at));
    ++index;
    at = end + 1;
  }
  if (dem.GetTint().count < 1 || dem.GetTint().count > kDemTintMaxClasses) __builtin_trap();
  if (dem.GetLegendState() < 0 || dem.GetLegendState() > 2) __builtin_trap();
  if (dem.GetTintMode() != 0 && dem.GetTintMode() != 1) __builtin_trap();

  const std::string disp = dem.WorkFileLines("/w/map.wrk", "Dem5File", "Dem5Disp2");
  const std::string settings = dem.SettingsLines("Dem50cmType", "Dem50cmDisp4");
  const std::size_t typeAt = settings.find("\r\n") + 2;
  GsiDem back(kind);
  back.ParseDisp2Line(AfterKey(disp));
  back.ParseDisp4Line(AfterKey(settings.substr(0, typeAt)));
  ParseDemTypeLine(back, AfterKey(settings.substr(typeAt)));
  if (back.GetTint().PrintFields() != dem.GetTint().PrintFields()) __builtin_trap();
  if (!(back.GetIntervalTint() == dem.GetIntervalTint())) __builtin_trap();
  if (back.GetTintMode() != dem.GetTintMode() || back.GetLegendState() != dem.GetLegendState()) __builtin_trap();
  if (back.WorkFileLines("/w/map.wrk", "Dem5File", "Dem5Disp2") != disp) __builtin_trap();
  return 0;
}
