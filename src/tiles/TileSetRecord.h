#pragma once
// What every tile set record shares (GSI maps, historical maps, OpenStreetMap-type sources): on/off, the
// display settings, the Web-Mercator switch, the largest scale denominator drawn and the tile source.
#include <memory>
#include <string>

#include "raster/RasterDispSettings.h"
#include "tiles/RasManager.h"

// Display settings of a tile set after a reset: no tile coordinates, tone 0, opaque, no multiply, the
// given stretch mode, no scale-range control over 1:1 to 1:100,000,000. Other fields are kept.
void ResetTileDisplaySettings(RasterDispSettings& settings, int stretchMode);

class TileSetRecord {
 public:
  TileSetRecord();
  virtual ~TileSetRecord();
  TileSetRecord(const TileSetRecord&) = delete;
  TileSetRecord& operator=(const TileSetRecord&) = delete;

  int enabled = 0;  // 1: the set is open
  std::string cacheFolder;  // where the set's dialog keeps its tiles

  // An open record is pushed into its tile source: the cache folder and the display settings.
  void ApplyToManager();

  // Web Mercator on in the record and its tile source; tiles drawn up to 1:1,000,000,000.
  void EnableMercator();
  bool IsMercator() const { return m_bMercator; }
  int GetMaxDrawDenominator() const { return m_nMaxDenominator; }

  const RasterDispSettings& GetDisplaySettings() const { return m_disp; }
  // Keeps the record when it differs; true when it did.
  bool SetDisplaySettings(const RasterDispSettings& settings);
  RasManager* GetManager() const { return m_pManager.get(); }

 protected:
  // Switched off, display settings at the tile defaults with the stretch mode, largest scale denominator
  // drawn 1,000,000,000 in Web Mercator (or when `alwaysFar`), else 20,000,000.
  void ResetRecord(int stretchMode, bool alwaysFar);

 private:
  bool m_bMercator = false;
  RasterDispSettings m_disp;
  std::unique_ptr<RasManager> m_pManager;
  int m_nMaxDenominator = 0;
};
