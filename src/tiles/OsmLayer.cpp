#include "tiles/OsmLayer.h"

#include "tiles/GsimapLayer.h"

OsmLayer::OsmLayer(int layerIndex, int sourceKind)
    : m_nLayerIndex(layerIndex), m_nSourceKind(sourceKind), m_pManager(std::make_unique<RasManager>()) {
  Reset();
}

OsmLayer::~OsmLayer() = default;

void OsmLayer::Reset() {
  enabled = 0;
  m_nMaxDenominator = m_bMercator || m_nSourceKind == OSM_SOURCE_LOCAL ? 1000000000 : 20000000;
  ResetTileDisplaySettings(m_disp, 4);
}

void OsmLayer::EnableMercator() {
  m_bMercator = true;
  m_nMaxDenominator = 1000000000;
  m_pManager->SetMercator(true);
}

bool OsmLayer::SetDisplaySettings(const RasterDispSettings& settings) {
  if (settings == m_disp) return false;
  m_disp = settings;
  return true;
}
