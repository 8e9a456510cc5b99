#pragma once
// The record of one historical map tile set (period index 0-9), created by the document when the view
// first updates. It has no disk cache and no offline use; it travels as work-file line C.
#include <string>

#include "tiles/KjmapManager.h"
#include "tiles/TileSetRecord.h"

class KjmapLayer : public TileSetRecord {
 public:
  // Display settings at their defaults, Web Mercator off, a new tile source, then Reset.
  explicit KjmapLayer(int periodIndex);

  int GetPeriodIndex() const { return m_nPeriodIndex; }
  // The area, -1 until one is chosen.
  int GetArea() const { return m_nArea; }
  // False, with nothing changed, for an area outside 0-58.
  bool SetArea(int area);

  KjmapManager* GetKjmapManager() const { return static_cast<KjmapManager*>(GetManager()); }
  // Pushes the area into the source, which takes its period's title.
  void ApplyToManager() override;

  // Closes the set: switched off, display settings at the tile defaults, largest scale
  // denominator drawn 1,000,000,000 in Web Mercator, else 20,000,000. The area is kept.
  void Reset();

  // Line C, "key=" to "\n".
  std::string WriteWorkFileLine(const char* key) const;
  // False, with nothing changed, for a short line, an unknown area or a period the area does not have.
  bool ParseWorkFileLine(const char* value);

 protected:
  bool CoversJapanOnly() const override { return true; }

 private:
  int m_nArea = -1;
  int m_nPeriodIndex;
};
