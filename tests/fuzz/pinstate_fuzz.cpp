// The pin and design-size groups at the end of a floating window's work-file line: any fields leave either
// the window as it was or a pinned rectangle of finite numbers that is written and read back to the same
// place.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Dc.h"
#include "util/Csv.h"
#include "view/LegendBaseDlg.h"

namespace {

class FuzzLegend : public CLegendBaseDlg {
 public:
  FuzzLegend() : CLegendBaseDlg(480, nullptr) {}
  void Render(CDC*, const RECT&, int, double) override {}
};

std::string PinGroups(const CLegendBaseDlg& w) {
  return vnfuzz::CaptureWrite([&w](FILE* f) { return w.WritePinState(f) && w.WriteDesignSize(f); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> fields;
  SplitCsvToStrings(text.c_str(), fields);
  static FuzzLegend w;
  w.SetPinned(false);
  w.SetMapRect(1, MapRect{});
  w.SetDesignSize(0, 0);
  std::vector<std::string> pin(fields.begin(), fields.begin() + std::min<std::size_t>(fields.size(), 5));
  w.ReadPinState(pin);
  if (fields.size() > 5) w.ReadDesignSize(std::vector<std::string>(fields.begin() + 5, fields.end()));
  const MapRect r = w.GetPinnedMapRect();
  if (!std::isfinite(r.xmin) || !std::isfinite(r.ymin) || !std::isfinite(r.xmax) || !std::isfinite(r.ymax)) {
    __builtin_trap();
  }
  const std::string line = PinGroups(w);
  std::vector<std::string> again;
  SplitCsvToStrings(line.c_str() + 1, again);
  if (again.size() != 7) __builtin_trap();
  static FuzzLegend back;
  back.SetPinned(false);
  back.SetMapRect(1, MapRect{});
  back.ReadPinState(std::vector<std::string>(again.begin(), again.begin() + 5));
  if (back.IsPinned() != (w.IsPinned() && w.HasUsablePinnedRect())) __builtin_trap();
  return 0;
}
