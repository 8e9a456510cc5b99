/*
 * Opens the text style dialog on a layer's label font, with one callback that stores a proposed
 * font and another that stores the layer's default through the first.
 */
#include "gui/layer/DisplayView.h"

#include "controls/CharSetDlg.h"
#include "layer/PuxData.h"
#include "styling/FontRecord.h"

FontRecord LayerDefaultLabelFont(const PuxData& layer) {
  FontRecord font;
  font.SetDefault();
  layer.GetDefaultLabelFont(font);
  return font;
}

void EditLayerLabelFont(DisplayView* view, PuxData& layer, QWidget* parent) {
  auto store = [&layer, view](const FontRecord& font) {
    // The repaint depends on SetLabelFont reporting true.
    if (layer.SetLabelFont(font) && view) view->InvalidateLayerForSettings(&layer);
  };
  CCharSetDlg dlg(&layer.GetLabelFont(), false, false,
                  CharSetOwner{store, [&layer, store] { store(LayerDefaultLabelFont(layer)); }}, parent);
  dlg.DoModal();
}
