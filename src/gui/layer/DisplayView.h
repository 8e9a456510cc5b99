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

class QWidget;
struct FontRecord;

// The default label style of a layer: the record's default completed by the layer's drawer.
FontRecord LayerDefaultLabelFont(const PuxData& layer);
// "文字設定" of a layer's display dialog: the text style dialog on the layer's label font, each proposal
// stored in the layer and repainted through `view` (may be null) when it changed.
void EditLayerLabelFont(DisplayView* view, PuxData& layer, QWidget* parent);
