#include "tiles/VecTileManager.h"

VecTileManager::~VecTileManager() = default;

bool VecTileManager::SetDisplaySettings(const RasterDispSettings& settings) {
  if (settings == m_disp) return false;
  m_disp = settings;
  return true;
}

bool VecTileManager::HitTest(const MapPoint& p, std::string& text) const {
  (void)p;
  (void)text;
  return false;
}
