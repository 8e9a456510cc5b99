#pragma once
// The record of one historical map tile set (period index 0-9), created by the document when the view
// first updates. Only what the document needs so far is here: on/off, the display settings, the
// Web-Mercator switch and the largest scale denominator drawn.
#include "tiles/TileSetRecord.h"

class KjmapLayer : public TileSetRecord {
 public:
  // Display settings at their defaults, Web Mercator off, a new tile source, then Reset.
  explicit KjmapLayer(int periodIndex);

  int GetPeriodIndex() const { return m_nPeriodIndex; }

  // Closes the set: switched off, display settings at the tile defaults, largest scale
  // denominator drawn 1,000,000,000 in Web Mercator, else 20,000,000.
  void Reset();

 private:
  int m_nPeriodIndex;
};
