#pragma once
// The record of one GSI map tile set (layer index 0-39) or elevation-tile set (40-43), created by the
// document when the view first updates and kept for the program's life. It carries the user's choices for
// the set and owns its tile source. Only what the document needs so far is here: on/off, the display
// settings, the Web-Mercator switch and the largest scale denominator drawn.
#include <memory>

#include "raster/RasterDispSettings.h"
#include "tiles/RasManager.h"

class GsimapLayer {
 public:
  // Display settings at their defaults, Web Mercator off, a new tile source, then Reset.
  explicit GsimapLayer(int layerIndex);
  virtual ~GsimapLayer();
  GsimapLayer(const GsimapLayer&) = delete;
  GsimapLayer& operator=(const GsimapLayer&) = delete;

  int GetLayerIndex() const { return m_nLayerIndex; }
  bool IsElevationTiles() const { return m_nLayerIndex >= 40; }
  int enabled = 0;  // 1: the set is open

  // Closes the set: switched off, display settings at the tile defaults (stretch mode 3 for elevation
  // tiles), largest scale denominator drawn 1,000,000,000 in Web Mercator, else 20,000,000.
  void Reset();
  // Web Mercator on in the record and its tile source; tiles drawn up to 1:1,000,000,000.
  void EnableMercator();
  bool IsMercator() const { return m_bMercator; }
  int GetMaxDrawDenominator() const { return m_nMaxDenominator; }

  const RasterDispSettings& GetDisplaySettings() const { return m_disp; }
  // Keeps the record when it differs; true when it did.
  bool SetDisplaySettings(const RasterDispSettings& settings);
  RasManager* GetManager() const { return m_pManager.get(); }

 private:
  int m_nLayerIndex;
  bool m_bMercator = false;
  RasterDispSettings m_disp;
  std::unique_ptr<RasManager> m_pManager;
  int m_nMaxDenominator = 0;
};

// Display settings of a tile set after a reset: no tile coordinates, tone 0, opaque, no multiply, the
// given stretch mode, no scale-range control over 1:1 to 1:100,000,000. Other fields are kept.
void ResetTileDisplaySettings(RasterDispSettings& settings, int stretchMode);
