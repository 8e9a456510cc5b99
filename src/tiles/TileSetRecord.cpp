#include "tiles/TileSetRecord.h"

namespace {
constexpr int kMaxDenominatorLatLon = 20000000;
constexpr int kMaxDenominatorMercator = 1000000000;
}  // namespace

void ResetTileDisplaySettings(RasterDispSettings& s, int stretchMode) {
  s.showTileCoords = 0;
  s.tone = 0;
  s.alpha = 255;
  s.multiply = 0;
  s.stretchMode = stretchMode;
  s.scaleLimitOn = 0;
  s.minScaleDenom = 100000000.0;
  s.maxScaleDenom = 1.0;
}

TileSetRecord::TileSetRecord() : m_pManager(std::make_unique<RasManager>()) {}

TileSetRecord::~TileSetRecord() = default;

void TileSetRecord::ResetRecord(int stretchMode, bool alwaysFar) {
  enabled = 0;
  m_nMaxDenominator = m_bMercator || alwaysFar ? kMaxDenominatorMercator : kMaxDenominatorLatLon;
  ResetTileDisplaySettings(m_disp, stretchMode);
}

void TileSetRecord::EnableMercator() {
  m_bMercator = true;
  m_nMaxDenominator = kMaxDenominatorMercator;
  m_pManager->SetMercator(true);
}

void TileSetRecord::ApplyToManager() {
  if (!enabled) return;
  m_pManager->SetCacheFolder(cacheFolder.c_str());
  m_pManager->SetDisplaySettings(m_disp);
}

bool TileSetRecord::SetDisplaySettings(const RasterDispSettings& settings) {
  if (settings == m_disp) return false;
  m_disp = settings;
  return true;
}
