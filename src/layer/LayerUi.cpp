/*
 * Holds the one installed LayerUi as a plain, unowned pointer.
 */
#include "layer/LayerUi.h"

namespace {

LayerUi* g_layerUi = nullptr;

}  // namespace

LayerUi* LayerUi::Get() { return g_layerUi; }

void LayerUi::Install(LayerUi* ui) { g_layerUi = ui; }
