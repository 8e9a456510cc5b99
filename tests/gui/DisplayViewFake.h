#pragma once
// A map view for the display dialogs that counts their repaints.
#include "gui/layer/DisplayView.h"

struct CountingView final : DisplayView {
  int settings = 0;  // InvalidateLayerForSettings
  int rects = 0;     // InvalidateLayersInRect
  void InvalidateLayerForSettings(PuxData*) override { ++settings; }
  void InvalidateLayersInRect(const MapRect&) override { ++rects; }
};
