#include "tiles/KjmapLayer.h"

#include "tiles/GsimapLayer.h"

KjmapLayer::KjmapLayer(int periodIndex) : m_nPeriodIndex(periodIndex), m_pManager(std::make_unique<RasManager>()) {
  Reset();
}

KjmapLayer::~KjmapLayer() = default;

void KjmapLayer::Reset() {
  enabled = 0;
  m_nMaxDenominator = m_bMercator ? 1000000000 : 20000000;
  ResetTileDisplaySettings(m_disp, 4);
}

void KjmapLayer::EnableMercator() {
  m_bMercator = true;
  m_nMaxDenominator = 1000000000;
  m_pManager->SetMercator(true);
}

bool KjmapLayer::SetDisplaySettings(const RasterDispSettings& settings) {
  if (settings == m_disp) return false;
  m_disp = settings;
  return true;
}
