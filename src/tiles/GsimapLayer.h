#pragma once
// The record of one GSI map tile set (layer index 0-39) or elevation-tile set (40-43), created by the
// document when the view first updates and kept for the program's life. It carries the user's choices for
// the set and owns its tile source. Only what the document needs so far is here: on/off, the display
// settings, the Web-Mercator switch and the largest scale denominator drawn.
#include "tiles/TileSetRecord.h"

class GsimapLayer : public TileSetRecord {
 public:
  // Display settings at their defaults, Web Mercator off, a new tile source, then Reset.
  explicit GsimapLayer(int layerIndex);

  int GetLayerIndex() const { return m_nLayerIndex; }
  bool IsElevationTiles() const { return m_nLayerIndex >= 40; }

  // Closes the set: switched off, display settings at the tile defaults (stretch mode 3 for elevation
  // tiles), largest scale denominator drawn 1,000,000,000 in Web Mercator, else 20,000,000.
  void Reset();

 private:
  int m_nLayerIndex;
};

