#pragma once
// The record of one tile set of an OpenStreetMap-type source: source kind 0 OpenStreetMap, 2 the
// 1:500,000 map images, 4 a local folder of z/x/y tiles (always offline), 5 a user URL template. Created
// by the document when the view first updates. Only what the document needs so far is here: on/off, the
// display settings, the Web-Mercator switch and the largest scale denominator drawn.
#include <memory>

#include "raster/RasterDispSettings.h"
#include "tiles/RasManager.h"

enum : int { OSM_SOURCE_OSM = 0, OSM_SOURCE_LUMO50 = 2, OSM_SOURCE_LOCAL = 4, OSM_SOURCE_URL = 5 };

class OsmLayer {
 public:
  // Display settings at their defaults, Web Mercator off, a new tile source, then Reset.
  OsmLayer(int layerIndex, int sourceKind);
  virtual ~OsmLayer();
  OsmLayer(const OsmLayer&) = delete;
  OsmLayer& operator=(const OsmLayer&) = delete;

  // The map style of sources 0 and 2, the record number of a URL template.
  int GetLayerIndex() const { return m_nLayerIndex; }
  int GetSourceKind() const { return m_nSourceKind; }
  int enabled = 0;  // 1: the set is open

  // Closes the set: switched off, display settings at the tile defaults, largest scale denominator drawn
  // 1,000,000,000 in Web Mercator and for local folders, else 20,000,000.
  void Reset();
  void EnableMercator();
  bool IsMercator() const { return m_bMercator; }
  int GetMaxDrawDenominator() const { return m_nMaxDenominator; }

  const RasterDispSettings& GetDisplaySettings() const { return m_disp; }
  bool SetDisplaySettings(const RasterDispSettings& settings);
  RasManager* GetManager() const { return m_pManager.get(); }

 private:
  int m_nLayerIndex;
  int m_nSourceKind;
  bool m_bMercator = false;
  RasterDispSettings m_disp;
  std::unique_ptr<RasManager> m_pManager;
  int m_nMaxDenominator = 0;
};
