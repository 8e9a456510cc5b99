#pragma once
// The record of one tile set of an OpenStreetMap-type source: source kind 0 OpenStreetMap, 2 the
// 1:500,000 map images, 4 a local folder of z/x/y tiles (always offline), 5 a user URL template. Created
// by the document when the view first updates. Only what the document needs so far is here: on/off, the
// display settings, the Web-Mercator switch and the largest scale denominator drawn.
#include "tiles/TileSetRecord.h"

enum : int { OSM_SOURCE_OSM = 0, OSM_SOURCE_LUMO50 = 2, OSM_SOURCE_LOCAL = 4, OSM_SOURCE_URL = 5 };

class OsmLayer : public TileSetRecord {
 public:
  // Display settings at their defaults, Web Mercator off, a new tile source, then Reset.
  OsmLayer(int layerIndex, int sourceKind);

  // The map style of sources 0 and 2, the record number of a URL template.
  int GetLayerIndex() const { return m_nLayerIndex; }
  int GetSourceKind() const { return m_nSourceKind; }

  // Closes the set: switched off, display settings at the tile defaults, largest scale denominator drawn
  // 1,000,000,000 in Web Mercator and for local folders, else 20,000,000.
  void Reset();

 private:
  int m_nLayerIndex;
  int m_nSourceKind;
};
