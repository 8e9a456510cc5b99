#pragma once
// The record of one tile set of an OpenStreetMap-type source: source kind 0 OpenStreetMap, 2 the
// 1:500,000 map images, 4 a local folder of z/x/y tiles (always offline), 5 a user URL template. Created
// by the document when the view first updates. It travels as work-file line A (kinds 0 and 2), line B
// (local folders) and the XYZ definition line (tile URLs, "rastile" lines).
#include <string>

#include "tiles/OsmManager.h"
#include "tiles/TileSetRecord.h"

enum : int { OSM_SOURCE_OSM = 0, OSM_SOURCE_LUMO50 = 2, OSM_SOURCE_LOCAL = 4, OSM_SOURCE_URL = 5 };

class OsmLayer : public TileSetRecord {
 public:
  // Display settings at their defaults, Web Mercator off, a new tile source, then Reset.
  OsmLayer(int layerIndex, int sourceKind);

  // The map style of sources 0 and 2, the record number of a URL template.
  int GetLayerIndex() const { return m_nLayerIndex; }
  void SetLayerIndex(int index);
  int GetSourceKind() const { return m_nSourceKind; }

  // Closes the set: switched off, display settings at the tile defaults, largest scale denominator drawn
  // 1,000,000,000 in Web Mercator and for local folders, else 20,000,000; layer index 0, zoom range unset.
  void Reset();

  // The base's, then the layer index; an open URL template that sends a login over plain http asks the
  // user's consent for its server first (once while the program runs).
  void ApplyToManager() override;

  // The source: the URL template of a tile URL (user and password included while the program runs), the
  // extra text carried along, the axis order (0: zoom/x/y, 1: zoom/y/x).
  OsmManager* GetOsmManager() const { return static_cast<OsmManager*>(GetManager()); }

  // "key=", the XYZ definition line and "\n"; the folder relative to `baseFolder` when one is given and
  // the absolute-path flag is 0. The URL template never carries a user or password.
  std::string WriteSettingsLine(const char* baseFolder, const char* key) const;
  // Reads an XYZ definition line; false, with nothing changed, when it has fewer than 43 fields.
  bool ParseSettingsLine(const char* value, const char* baseFolder);

  // Line A (OpenStreetMap, 1:500,000 map images) and line B (local folders), "key=" to "\n".
  std::string WriteWorkFileLine(const char* baseFolder, const char* key) const;
  bool ParseWorkFileLine(const char* value, const char* baseFolder);
  std::string WriteWorkFileLine2(const char* baseFolder, const char* key) const;
  bool ParseWorkFileLine2(const char* value, const char* baseFolder);

 protected:
  bool CoversJapanOnly() const override { return m_nSourceKind == OSM_SOURCE_LUMO50; }

 private:
  int m_nLayerIndex;
  int m_nSourceKind;
};
