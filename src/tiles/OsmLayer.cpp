#include "tiles/OsmLayer.h"

OsmLayer::OsmLayer(int layerIndex, int sourceKind) : m_nLayerIndex(layerIndex), m_nSourceKind(sourceKind) {
  Reset();
}

void OsmLayer::Reset() { ResetRecord(4, m_nSourceKind == OSM_SOURCE_LOCAL); }
