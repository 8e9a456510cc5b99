#pragma once
// The record of one historical map tile set (period index 0-9), created by the document when the view
// first updates. Only what the document needs so far is here: on/off, the display settings, the
// Web-Mercator switch and the largest scale denominator drawn.
#include <memory>

#include "raster/RasterDispSettings.h"
#include "tiles/RasManager.h"

class KjmapLayer {
 public:
  // Display settings at their defaults, Web Mercator off, a new tile source, then Reset.
  explicit KjmapLayer(int periodIndex);
  virtual ~KjmapLayer();
  KjmapLayer(const KjmapLayer&) = delete;
  KjmapLayer& operator=(const KjmapLayer&) = delete;

  int GetPeriodIndex() const { return m_nPeriodIndex; }
  int enabled = 0;  // 1: the set is open

  // Closes the set: switched off, display settings at the tile defaults, largest scale
  // denominator drawn 1,000,000,000 in Web Mercator, else 20,000,000.
  void Reset();
  void EnableMercator();
  bool IsMercator() const { return m_bMercator; }
  int GetMaxDrawDenominator() const { return m_nMaxDenominator; }

  const RasterDispSettings& GetDisplaySettings() const { return m_disp; }
  bool SetDisplaySettings(const RasterDispSettings& settings);
  RasManager* GetManager() const { return m_pManager.get(); }

 private:
  int m_nPeriodIndex;
  bool m_bMercator = false;
  RasterDispSettings m_disp;
  std::unique_ptr<RasManager> m_pManager;
  int m_nMaxDenominator = 0;
};
