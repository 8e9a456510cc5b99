#pragma once
// The aerial-photo shooting-period vector tiles (the document's kind 59): its record and tile source in
// one, created by the document when the view first updates. Only what the document needs so far is here:
// on/off, the display settings and the Web-Mercator flag.
#include <string>

#include "raster/RasterDispSettings.h"
#include "view/VcCoord.h"

class VecTileManager {
 public:
  VecTileManager() = default;
  virtual ~VecTileManager();
  VecTileManager(const VecTileManager&) = delete;
  VecTileManager& operator=(const VecTileManager&) = delete;

  int enabled = 0;  // 1: shown
  std::string cacheFolder;  // where the layer's dialog keeps its tiles

  void EnableMercator() { m_bMercator = true; }
  bool IsMercator() const { return m_bMercator; }

  const RasterDispSettings& GetDisplaySettings() const { return m_disp; }
  // Keeps the record when it differs; true when it did.
  bool SetDisplaySettings(const RasterDispSettings& settings);
  // Appends the attributes of the feature at a map point to the text; false when none is there. The
  // manager keeps no decoded tile features yet, so nothing is found.
  bool HitTest(const MapPoint& p, std::string& text) const;
  // Closes the layer: switched off, no cache folder.
  void Reset() {
    enabled = 0;
    cacheFolder.clear();
  }

 private:
  bool m_bMercator = false;
  RasterDispSettings m_disp;
};
