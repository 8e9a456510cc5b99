#include "tiles/GsimapLayer.h"

GsimapLayer::GsimapLayer(int layerIndex) : m_nLayerIndex(layerIndex) { Reset(); }

void GsimapLayer::Reset() { ResetRecord(IsElevationTiles() ? 3 : 4, false); }
