#pragma once
// The record of one GSI map tile set (layer index 0-39) or elevation-tile set (40-43), created by the
// document when the view first updates and kept for the program's life. It carries the user's choices for
// the set and owns its tile source; it travels as the GSI definition line (work file and "gsimap" lines)
// and, for elevation tiles, as the tint line.
#include <string>
#include <vector>

#include "tiles/TileSetRecord.h"

// The tint classification and legend of an elevation-tile set as its line carries them.
struct DemTintLine {
  int classes = 0;  // requested number of classes, 1-24
  int shadeFactor = 5;
  int shadeScale = 6;
  int alpha = 255;
  int rangeOn = 0;
  int rangeMax = 0;
  int rangeMin = 0;
  int shadeLight = 0;
  std::vector<COLORREF> colors;  // one per class
  std::vector<int> breaks;  // classes + 1, break 0 the top
  // Legend window: 0 none, 1 shown, 2 created but hidden; its rectangle in the main window's client
  // coordinates; the pin state fields that follow when the state is not 0.
  int legendState = 0;
  RECT legendRect{0, 0, 0, 0};
  std::vector<std::string> pinState;
  friend bool operator==(const DemTintLine&, const DemTintLine&) = default;
};

class GsimapLayer : public TileSetRecord {
 public:
  // The largest number of tint classes a line may name.
  static constexpr int kMaxTintClasses = 24;

  // Display settings at their defaults, Web Mercator off, a new tile source, then Reset.
  explicit GsimapLayer(int layerIndex);

  int GetLayerIndex() const { return m_nLayerIndex; }
  bool IsElevationTiles() const { return m_nLayerIndex >= 40; }

  // Closes the set: switched off, display settings at the tile defaults (stretch mode 3 for elevation
  // tiles), largest scale denominator drawn 1,000,000,000 in Web Mercator, else 20,000,000; a user set
  // (12-39) loses its definition, an elevation-tile set its legend.
  void Reset();

  // The agency's name of the tile set.
  const std::string& GetLayerId() const { return m_layerId; }
  // False, with nothing changed, for an id that is not letters, digits, "_", "." and "-" or holds "..".
  bool SetLayerId(const std::string& id);
  static bool IsValidLayerId(const std::string& id);

  // "key=" and the GSI definition line with "\n"; the cache folder relative to `baseFolder` when one is
  // given and the absolute-path flag is 0.
  std::string WriteSettingsLine(const char* baseFolder, const char* key) const;
  // Reads a GSI definition line; false, with nothing changed, for a short line or a bad layer id.
  bool ParseSettingsLine(const char* value, const char* baseFolder);

  // The tint line of an elevation-tile set ("key=", the fields, "\n"); empty without a classification.
  std::string WriteTintLine(const char* key) const;
  // Reads a tint line; false, with nothing changed, when it is short or names no 1-24 classes.
  bool ParseTintLine(const char* value);
  const DemTintLine& GetTint() const { return m_tint; }
  void SetTint(const DemTintLine& tint) { m_tint = tint; }
  bool IsLegendHidden() const { return m_bLegendHidden; }
  // Returns the old flag.
  bool SetLegendHidden(bool hidden);

 private:
  int m_nLayerIndex;
  std::string m_layerId;
  DemTintLine m_tint;
  bool m_bLegendHidden = false;
};
