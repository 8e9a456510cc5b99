#pragma once
// The record of one GSI map tile set (layer index 0-39) or elevation-tile set (40-43), created by the
// document when the view first updates and kept for the program's life. It carries the user's choices for
// the set and owns its tile source; it travels as the GSI definition line (work file and "gsimap" lines)
// and, for elevation tiles, as the tint line.
#include <string>
#include <vector>

#include "styling/DemTintStyle.h"
#include "tiles/GsimapManager.h"
#include "tiles/TileSetRecord.h"

// The tint legend of an elevation-tile set as its line carries it: 0 no window, 1 shown, 2 created but
// hidden; its rectangle in the main window's client coordinates; the pin state fields that follow.
struct DemLegendPlacement {
  int state = 0;
  RECT rect{0, 0, 0, 0};
  std::vector<std::string> pinState;
};

class GsimapLayer : public TileSetRecord {
 public:
  // The largest number of tint classes a line may name.
  static constexpr int kMaxTintClasses = kDemTintMaxClasses;

  // Display settings at their defaults, Web Mercator off, a new tile source, then Reset.
  explicit GsimapLayer(int layerIndex);

  int GetLayerIndex() const { return m_nLayerIndex; }
  bool IsElevationTiles() const { return m_nLayerIndex >= 40; }

  // Closes the set: switched off, display settings at the tile defaults (stretch mode 3 for elevation
  // tiles), largest scale denominator drawn 1,000,000,000 in Web Mercator, else 20,000,000; a user set
  // (12-39) loses its definition, an elevation-tile set its legend.
  void Reset();

  GsimapManager* GetGsimapManager() const { return static_cast<GsimapManager*>(GetManager()); }
  // The agency's name of the tile set.
  const std::string& GetLayerId() const { return GetGsimapManager()->GetLayerId(); }

  // The height at a map point from the tiles present while the set is open; false otherwise.
  bool GetElevationAt(const MapPoint& p, double& height) const {
    return enabled && GetManager()->GetElevationAt(p, height);
  }

  // "key=" and the GSI definition line with "\n"; the cache folder relative to `baseFolder` when one is
  // given and the absolute-path flag is 0.
  std::string WriteSettingsLine(const char* baseFolder, const char* key) const;
  // Reads a GSI definition line; false, with nothing changed, for a short line or a bad layer id.
  bool ParseSettingsLine(const char* value, const char* baseFolder);

  // The tint line of an elevation-tile set ("key=", the fields, "\n"); empty without a classification.
  std::string WriteTintLine(const char* key) const;
  // Reads a tint line into the source's tint; false, with nothing changed, when it is short or names no
  // 1-24 classes.
  bool ParseTintLine(const char* value);
  // Where the tint legend stands, as written and read.
  const DemLegendPlacement& GetLegendPlacement() const { return m_legend; }
  void SetLegendPlacement(const DemLegendPlacement& legend) { m_legend = legend; }

 protected:
  void DrawViewTiles(CDC* dc, const VcTransform& t, const RECT& clip, const RECT& view) override;

 private:
  int m_nLayerIndex;
  DemLegendPlacement m_legend;
};
