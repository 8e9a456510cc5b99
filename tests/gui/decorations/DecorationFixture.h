#pragma once
// A map view for the decoration windows: 800 x 600 pixels, one map unit a pixel (map y 600 at the top),
// with the metres per pixel and scale the test sets; it records the keys handed to the map tool.
#include <QKeyEvent>
#include <QWidget>

#include <vector>

#include "gui/windows/LegendBaseDlg.h"
#include "platform/draw/Dc.h"
#include "view/OverlayViewHost.h"
#include "view/VcCoord.h"

class DecorationView : public OverlayViewHost {
 public:
  DecorationView() {
    widget.resize(800, 600);
    transform.SetScaleOffsets(1.0, 1.0, 0.0, 600.0);
    previous = InstallOverlayViewHost(this);
  }
  ~DecorationView() override { InstallOverlayViewHost(previous); }
  QWidget* OverlayParent() override { return &widget; }
  bool GetVisibleMapRect(MapRect& out) const override { return transform.DeviceRectToMap(RECT{0, 0, 800, 600}, out); }
  bool MapToScreen(const FPOINT& p, POINT& out) const override { return transform.MapToDevice(p, out); }
  void UpdateOverlayMapRects(int mode) override {
    for (CLegendBaseDlg* w : windows) StoreOverlayMapRect(*w, mode, transform);
  }
  double MetresPerPixel() const override { return metresPerPixel; }
  double GetScaleDenominator() const override { return denominator; }
  bool ForwardToolKey(const QKeyEvent& event) override {
    if (event.key() != Qt::Key_Space) return false;
    toolKeys.push_back(event.key());
    return true;
  }

  QWidget widget;
  VcCoord transform;
  double metresPerPixel = 1.6;
  double denominator = 25000.0;
  std::vector<CLegendBaseDlg*> windows;
  std::vector<int> toolKeys;
  OverlayViewHost* previous = nullptr;
};

// Black pixels of a bitmap row, as runs: (first x, length).
inline std::vector<std::pair<int, int>> BlackRuns(const CBitmap& b, int y) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < b.Width(); ++x) {
    if (b.GetPixel(x, y) != 0x000000) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == x) {
      ++runs.back().second;
    } else {
      runs.emplace_back(x, 1);
    }
  }
  return runs;
}
