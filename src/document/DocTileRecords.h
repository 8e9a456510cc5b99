#pragma once
// The document's 97 tile-set records (TileRecords.h), made once at set-up, and what they tell by layer code:
// the record, the source's title, the zoom-to-scale table in use and the elevation tiles' legend switch.
// A base of CPuxDoc, so callers ask the document itself; it needs nothing else of it.
#include <array>
#include <memory>
#include <string>

#include "document/TileRecords.h"

class GsimapLayer;
class VecTileManager;
class OsmLayer;
class KjmapLayer;
class TileSetRecord;

class DocTileRecords {
 public:
  // By record index (TileRecordIndex): 0-43, 44, 45-86 and 87-96; null for another family or before set-up.
  GsimapLayer* GetGsimapRecord(int index) const;
  VecTileManager* GetVecTileManager() const { return m_pVecTile.get(); }
  OsmLayer* GetOsmRecord(int index) const;
  KjmapLayer* GetKjmapRecord(int index) const;
  // Tile kinds 60, 61, 68-161.
  TileSetRecord* GetTileRecord(int kind) const;
  // 0-96 for a tile kind, -1 for another.
  static int TileRecordIndex(int kind);
  int GsimapCount() const { return m_nGsimapCount; }
  int DemTileCount() const { return m_nDemTileCount; }
  int IntraCount() const { return m_nIntraCount; }
  int AutoEtcCount() const { return m_nAutoEtcCount; }
  int KjmapCount() const { return m_nKjmapCount; }

  // The source's title for a code of the family (68-107, 108-111, 112-131, 132-151, 152-161); empty else.
  std::string GetGsiLayerTitle(int kind) const;
  std::string GetDemTileLayerTitle(int kind) const;
  std::string GetLocalTileLayerTitle(int kind) const;
  std::string GetOtherTileLayerTitle(int kind) const;
  std::string GetKjmapLayerTitle(int kind) const;
  std::string GetTileLayerTitle(int kind) const;
  // 0 or 1 for a standard zoom-to-scale table, 2 for the user's (60, 61, 68-151); 1 for historical maps.
  int GetTileScaleTableKind(int kind) const;
  void SetDemTileLegendHidden(int kind, bool hidden);

 protected:
  DocTileRecords();
  ~DocTileRecords();

  std::array<std::unique_ptr<GsimapLayer>, 44> m_gsimap;   // records 0-43
  std::unique_ptr<VecTileManager> m_pVecTile;              // record 44
  std::array<std::unique_ptr<OsmLayer>, 42> m_osm;         // records 45-86
  std::array<std::unique_ptr<KjmapLayer>, 10> m_kjmap;     // records 87-96
  int m_nGsimapCount = 40;
  int m_nDemTileCount = 4;
  int m_nIntraCount = 20;
  int m_nAutoEtcCount = 20;
  int m_nKjmapCount = 10;
};
