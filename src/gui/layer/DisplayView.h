#pragma once
// What the display-settings dialogs ask of the map view after they stored a change: the map view
// installs itself through this when it opens one of them.
#include "util/Geometry.h"

class PuxData;

class DisplayView {
 public:
  // Repaints what the layer's changed display settings touch.
  virtual void InvalidateLayerForSettings(PuxData* layer) = 0;
  // Repaints the layers inside one map rectangle.
  virtual void InvalidateLayersInRect(const MapRect& rect) = 0;

 protected:
  ~DisplayView() = default;
};
