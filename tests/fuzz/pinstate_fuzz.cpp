// The pin and design-size groups at the end of a floating window's work-file line, read by a window of a map
// drawn in degrees and by one of a map drawn in Web Mercator: any fields leave either the window as it was or
// a pinned rectangle of finite numbers and a design size of 0 to 32767, which is written and read back to the
// same state, and after which the window follows the map.
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "geodesy/MeasureSettings.h"
#include "platform/draw/Dc.h"
#include "util/text/Csv.h"
#include "gui/windows/LegendBaseDlg.h"
#include "view/OverlayViewHost.h"
#include "view/VcCoord.h"

namespace {

class FuzzLegend : public CLegendBaseDlg {
 public:
  FuzzLegend() : CLegendBaseDlg(480, nullptr) {}
  void Render(CDC*, const RECT&, int, double) override {}
};

// A 400 x 300 view of the map around Tokyo, in the units of either display.
class FuzzOverlayView : public OverlayViewHost {
 public:
  FuzzOverlayView() {
    widget.resize(400, 300);
    degrees.SetScaleOffsets(400.0, 400.0, -139.0 * 400.0, 36.0 * 400.0);
    metres.SetScaleOffsets(0.01, 0.01, -15473000.0 * 0.01, 4300000.0 * 0.01);
  }
  QWidget* OverlayParent() override { return &widget; }
  bool GetVisibleMapRect(MapRect& out) const override {
    return Transform().DeviceRectToMap(RECT{0, 0, 400, 300}, out);
  }
  bool MapToScreen(const FPOINT& p, POINT& out) const override { return Transform().MapToDevice(p, out); }
  void UpdateOverlayMapRects(int) override {}
  const VcCoord& Transform() const { return GetMeasureSettings().mercatorMode ? metres : degrees; }

  QWidget widget;
  VcCoord degrees;
  VcCoord metres;
};

struct MercatorDisplay {
  MeasureSettings saved = GetMeasureSettings();
  explicit MercatorDisplay(bool on) {
    MeasureSettings s = saved;
    s.mercatorMode = on;
    SetMeasureSettings(s);
  }
  ~MercatorDisplay() { SetMeasureSettings(saved); }
};

std::string PinGroups(const CLegendBaseDlg& w) {
  return vnfuzz::CaptureWrite([&w](FILE* f) { return w.WritePinState(f) && w.WriteDesignSize(f); });
}

void ResetLegend(CLegendBaseDlg& w) {
  w.SetPinned(false);
  w.SetMapRect(1, MapRect{});
  w.SetDesignSize(0, 0);
}

void CheckRead(CLegendBaseDlg& w, const std::vector<std::string>& fields) {
  ResetLegend(w);
  w.ReadPinState(std::vector<std::string>(fields.begin(), fields.begin() + std::min<std::size_t>(fields.size(), 5)));
  if (fields.size() > 5) w.ReadDesignSize(std::vector<std::string>(fields.begin() + 5, fields.end()));
  const MapRect r = w.GetPinnedMapRect();
  if (!std::isfinite(r.xmin) || !std::isfinite(r.ymin) || !std::isfinite(r.xmax) || !std::isfinite(r.ymax)) {
    __builtin_trap();
  }
  if (w.GetDesignWidth() < 0 || w.GetDesignWidth() > 32767 || w.GetDesignHeight() < 0 ||
      w.GetDesignHeight() > 32767) {
    __builtin_trap();
  }
  w.FollowMap();

  const std::string line = PinGroups(w);
  std::vector<std::string> again;
  SplitCsvToStrings(line.c_str() + 1, again);
  if (again.size() != 7) __builtin_trap();
  const bool kept = w.IsPinned() && w.HasUsablePinnedRect();
  ResetLegend(w);
  w.ReadPinState(std::vector<std::string>(again.begin(), again.begin() + 5));
  w.ReadDesignSize(std::vector<std::string>(again.begin() + 5, again.end()));
  if (w.IsPinned() != kept) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  static FuzzOverlayView view;
  static const bool installed = (InstallOverlayViewHost(&view), true);
  (void)installed;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> fields;
  SplitCsvToStrings(text.c_str(), fields);
  {
    static FuzzLegend degrees;
    CheckRead(degrees, fields);
  }
  {
    MercatorDisplay mercator(true);
    static FuzzLegend metres;
    CheckRead(metres, fields);
  }
  return 0;
}
