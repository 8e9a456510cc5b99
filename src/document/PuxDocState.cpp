// Document set-up (the shared data managers and tile-set records), the kind-range tests, the state queries
// and the full extent.
#include <strings.h>

#include <cstdio>
#include <initializer_list>

#include "document/DocViewHooks.h"
#include "layer/PuxData.h"
#include "document/PuxDoc.h"
#include "elevation/GsiDem.h"
#include "formats/dm/Dm.h"
#include "formats/kbn/Kbn.h"
#include "formats/kkd/KkdDraw.h"
#include "formats/sal/Sal.h"
#include "formats/sal/SalDraw.h"
#include "formats/shapefile/Bkl.h"
#include "platform/Sjis.h"
#include "platform/KeyState.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/VecTileManager.h"
#include "util/PathUtil.h"
#include "view/PuxDraw.h"

namespace {

// Handler types in member order, and the elevation kinds they serve.
constexpr int kDemTypes[kDemHandlerCount] = {11, 12, 10, 9, 5, 6, 7, 8, 13, 1, 2, 3, 4};
// Runs parallel to kDemTypes: position i in both tables describes m_demHandlers[i]. Position 2,
// for example, pairs type 10 with LK_DEM_LASER. Moving an entry in one table means moving it in
// the other.
constexpr int kDemKinds[kDemHandlerCount] = {
    LK_DEM_ASTER, LK_DEM_TIFF,   LK_DEM_LASER, LK_DEM_NUM2,  LK_DEM_NUM5,  LK_DEM_NUM50,   LK_DEM_NUM250,
    LK_DEM_NUM1KM, LK_DEM_GML1, LK_DEM_GML5,  LK_DEM_GML10, LK_DEM_GML50, LK_DEM_GML250};

// Record numbers run across all tile sets while m_osm starts at zero, so this is subtracted for
// access: record 46 is m_osm[1].
constexpr int kOsmFirstRecord = kOsmRecord;  // records 45-86 are OSM-type sources

// The limit is inclusive: at 1:500000 the tiles can still be queried, at 1:600000 they cannot.
constexpr double kVectorTileQueryDenominator = 500000.0;

// All four sides must be exactly zero. A rectangle that merely touches the origin, or has one side
// at zero, still counts.
bool IsZeroRect(const MapRect& r) { return r.xmin == 0.0 && r.ymin == 0.0 && r.xmax == 0.0 && r.ymax == 0.0; }

// The union of the contributions so far; an all-zero rectangle never counts.
class ExtentUnion {
 public:
  void Add(const MapRect& r) {
    if (IsZeroRect(r)) return;
    // The first rectangle replaces m_rect instead of widening it, so the initial content of m_rect
    // never enters the union.
    if (!m_any) {
      m_rect = r;
      m_any = true;
    } else {
      WidenMapRect(m_rect, r);
    }
  }
  bool Any() const { return m_any; }
  const MapRect& Rect() const { return m_rect; }

 private:
  MapRect m_rect;
  bool m_any = false;
};

}  // namespace

bool IsEscapePressed() { return vn::IsKeyDown(vn::VK_ESCAPE); }

// ---- Set-up --------------------------------------------------------------------------------------------------

void CPuxDoc::CreateDataManagers(CPuxView* view, CMainFrame* frame) {
  m_pView = view;
  m_pMainFrame = frame;
  m_pKkdDraw = std::make_unique<KkdDraw>(view, nullptr);
  m_pSalDraw = std::make_unique<SalDraw>(view, nullptr);
  // The handler's position comes from the table, not from its type number, which is why lookups by
  // type search the array.
  for (int i = 0; i < kDemHandlerCount; ++i) m_demHandlers[i] = std::make_unique<GsiDem>(kDemTypes[i]);
  m_pDm = std::make_unique<Dm>();
  // The slot follows kind minus LK_KBN, as GetKbnSet computes it; the constructor numbers run in a
  // different order and must not be taken for slots.
  m_kbnSets[0] = std::make_unique<Kbn>(3);  // LK_KBN
  m_kbnSets[1] = std::make_unique<Kbn>(1);  // LK_KBN2500
  m_kbnSets[2] = std::make_unique<Kbn>(2);  // LK_KBN25000
  m_osm[kOsmRecord - kOsmFirstRecord] = std::make_unique<OsmLayer>(0, OSM_SOURCE_OSM);
  m_osm[kLumo50Record - kOsmFirstRecord] = std::make_unique<OsmLayer>(0, OSM_SOURCE_LUMO50);
  m_pVecTile = CreateVecTileManager(0);
  // Map tiles and elevation tiles share m_gsimap. The elevation tiles follow directly, so
  // elevation tile i is record m_nGsimapCount + i, which NoDemTileShown relies on.
  for (int i = 0; i < m_nGsimapCount; ++i) m_gsimap[i] = std::make_unique<GsimapLayer>(i);
  for (int i = 0; i < m_nDemTileCount; ++i) {
    m_gsimap[m_nGsimapCount + i] = std::make_unique<GsimapLayer>(m_nGsimapCount + i);
  }
  for (int i = 0; i < m_nKjmapCount; ++i) m_kjmap[i] = std::make_unique<KjmapLayer>(i);
  // Slots beyond the configured counts stay null, and the record getters pass that null on to
  // their callers.
  for (int i = 0; i < m_nIntraCount; ++i)
    m_osm[kIntraFirstRecord - kOsmFirstRecord + i] = std::make_unique<OsmLayer>(0, OSM_SOURCE_LOCAL);
  for (int i = 0; i < m_nAutoEtcCount; ++i)
    m_osm[kAutoEtcFirstRecord - kOsmFirstRecord + i] = std::make_unique<OsmLayer>(i, OSM_SOURCE_URL);
}

void CPuxDoc::EnableMercatorMode() {
  // Reaches only objects that exist already, so it has to run after CreateDataManagers. The tests
  // let empty slots and missing managers pass.
  for (auto& h : m_demHandlers) {
    if (h) h->SetMercator(true);
  }
  if (m_pDm) m_pDm->SetMercator(true);
  for (auto& k : m_kbnSets) {
    if (k) k->SetMercator(true);
  }
  for (int index : {kOsmRecord, kLumo50Record}) {
    if (OsmLayer* r = GetOsmRecord(index)) r->EnableMercator();
  }
  if (m_pVecTile) m_pVecTile->SetMercatorMode();
  for (auto& r : m_gsimap) {
    if (r) r->EnableMercator();
  }
  for (auto& r : m_kjmap) {
    if (r) r->EnableMercator();
  }
  // Goes up to the first Kjmap record and so covers both the local and the URL sources;
  // GetOsmRecord gives null for the slots that were not configured.
  for (int index = kIntraFirstRecord; index < kKjmapFirstRecord; ++index) {
    if (OsmLayer* r = GetOsmRecord(index)) r->EnableMercator();
  }
}

namespace {

// Elevation-tile records: the 10 m set and the three 5 m sets.
constexpr int kDem10TileRecord = 40;
constexpr int kDem5TileRecords[] = {41, 42, 43};

}  // namespace

// The height at a point from every elevation source, finest first: 0 none, 1 a height, 2 a height of
// the GeoTIFF set; `decimal` is set when the height is finer than 10 m and left alone otherwise.
int CPuxDoc::GetElevationAt(const MapPoint& p, double& metres, bool& decimal, bool acceptWater) const {
  // The types form the outer loop, so the order in the list decides which source wins, not the
  // order of the handlers. The set itself is returned because the GeoTIFF case needs to ask it
  // more.
  const auto fromSets = [&](std::initializer_list<int> types) {
    for (int type : types) {
      for (const auto& set : m_demHandlers) {
        if (set && set->GetType() == type && set->GetElevationAt(p.x, p.y, metres, acceptWater)) return set.get();
      }
    }
    return static_cast<GsiDem*>(nullptr);
  };
  const auto fromTiles = [&](int record) {
    const GsimapLayer* tiles = GetGsimapRecord(record);
    return tiles && tiles->GetElevationAt(p, metres);
  };
  // The || chain stops at the first source that answers, so `metres` comes from that one. With a
  // height in both a type 10 and a type 5 set, type 10 wins and no tile is asked.
  if (fromSets({10, 13, 9, 1, 5}) || fromTiles(kDem5TileRecords[0]) || fromTiles(kDem5TileRecords[1]) ||
      fromTiles(kDem5TileRecords[2]) || fromTiles(kDem10TileRecord)) {
    decimal = true;
    return 1;
  }
  if (fromSets({2, 3, 6})) return 1;
  // These grids are asked only after the sets of types 2, 3 and 6 have failed, and still before
  // the GeoTIFF set.
  for (const PuxData* layer : m_salLayers) {
    const auto* sal = dynamic_cast<const Sal*>(layer);
    if (sal && sal->GetElevationAt(p, metres)) return 1;
  }
  if (const GsiDem* set = fromSets({12})) {
    // Precision varies within this type, so the set found is asked for it; otherwise `decimal`
    // keeps the caller's value.
    if (set->HasDecimetreMesh()) decimal = true;
    return 2;
  }
  if (fromSets({11, 4}) || fromSets({7, 8})) return 1;
  // With this result `metres` carries no height and should not be used.
  return 0;
}

double CPuxDoc::GetDemResolutionAt(const MapRect& r) const {
  // The optional pointer is passed for type 12 alone, whose resolution is read from the data; the
  // other types have a fixed value in the chain below.
  const auto meets = [&](int type, double* metres = nullptr) {
    for (const auto& set : m_demHandlers) {
      if (set && set->GetType() == type && set->GetResolutionInRect(r.xmin, r.ymin, r.xmax, r.ymax, metres)) {
        return true;
      }
    }
    return false;
  };
  // A tile set counts as soon as it is switched on; the rectangle is not tested for it.
  const auto tilesOn = [this](int record) {
    const GsimapLayer* tiles = GetGsimapRecord(record);
    return tiles && tiles->enabled;
  };
  double metres = 0.0;
  double geoTiff = 0.0;
  // The first match decides: a rectangle met by sets of types 10 and 2 gives 0.5, not 10. When
  // nothing matches, `metres` stays 0.
  if (meets(10)) {
    metres = 0.5;
  } else if (meets(13)) {
    metres = 1.0;
  } else if (meets(9)) {
    metres = 2.0;
  } else if (meets(5) || meets(1) || tilesOn(kDem5TileRecords[0]) || tilesOn(kDem5TileRecords[1]) ||
             tilesOn(kDem5TileRecords[2])) {
    metres = 5.0;
  } else if (meets(2) || tilesOn(kDem10TileRecord)) {
    metres = 10.0;
  } else if (meets(3) || meets(6)) {
    metres = 50.0;
  } else if (meets(11)) {
    metres = 30.0;
  } else if (meets(12, &geoTiff)) {
    metres = geoTiff;
  } else if (meets(4) || meets(7)) {
    metres = 250.0;
  } else if (meets(8)) {
    metres = 1000.0;
  }
  for (const PuxData* layer : m_salLayers) {
    const auto* sal = dynamic_cast<const Sal*>(layer);
    if (sal && sal->GridIntersects(r)) return 50.0;
  }
  return metres;
}

void CPuxDoc::GetElevationStatusText(const MapPoint& p, std::string& text) const {
  double metres = 0.0;
  // Must start as false, because GetElevationAt sets it but never clears it.
  bool decimal = false;
  // Water is accepted here so that it arrives as a found height of -999 or less and can be named
  // below, instead of looking like missing data.
  const int found = GetElevationAt(p, metres, decimal, true);
  if (found == 0) {
    text = "標高"_sj;
  } else if (found == 1 && metres <= -999.0) {
    text = "水部"_sj;
  } else {
    char buf[48];
    // One decimal for the finer sources, whole metres for the rest: 12.34 is shown as 12.3 or as
    // 12.
    std::snprintf(buf, sizeof buf, decimal ? " H: %.1f m" : " H: %.0f m", metres);
    text = buf;
  }
}

GsiDem* CPuxDoc::GetDemHandlerAt(int index) const {
  // Takes the position in m_demHandlers, whereas GetDemHandler takes a layer kind.
  return index >= 0 && index < kDemHandlerCount ? m_demHandlers[index].get() : nullptr;
}

GsiDem* CPuxDoc::GetDemHandler(int kind) const {
  for (int i = 0; i < kDemHandlerCount; ++i) {
    // Translates the kind through kDemKinds, so LK_DEM_LASER finds handler 2. A kind that is not
    // an elevation kind ends in null.
    if (kDemKinds[i] == kind) return m_demHandlers[i].get();
  }
  return nullptr;
}

Kbn* CPuxDoc::GetKbnSet(int kind) const {
  // The three kinds are consecutive, so the distance from LK_KBN is the slot.
  return kind >= LK_KBN && kind <= LK_KBN25000 ? m_kbnSets[kind - LK_KBN].get() : nullptr;
}

GsimapLayer* DocTileRecords::GetGsimapRecord(int index) const {
  // Null stands for two cases, an index out of range and a slot never filled, so callers need just
  // one test.
  return index >= 0 && index < kGsimapRecords ? m_gsimap[index].get() : nullptr;
}

OsmLayer* DocTileRecords::GetOsmRecord(int index) const {
  // The range ends where the Kjmap records begin; taking off the first record number turns 45 into
  // slot 0.
  return index >= kOsmFirstRecord && index < kKjmapFirstRecord ? m_osm[index - kOsmFirstRecord].get() : nullptr;
}

KjmapLayer* DocTileRecords::GetKjmapRecord(int index) const {
  return index >= kKjmapFirstRecord && index < kTileRecordCount ? m_kjmap[index - kKjmapFirstRecord].get() : nullptr;
}

// ---- Kind ranges ---------------------------------------------------------------------------------------------

bool DocKindRanges::IsDbfBackedLayer(const PuxData* layer) { return layer && layer->GetKind() == LK_GENEX; }

// The comparison ignores case, so .WRK is accepted too, and a null path is simply not a work file.
bool CPuxDoc::IsWorkFileName(const char* path) { return path && ::strcasecmp(GetFileExt(path).c_str(), ".wrk") == 0; }

// Gives the position of a kind's switch in m_displayFlags.place, or -1 for a kind without one. A
// caller that may pass such a kind has to test for -1 before indexing.
int DocKindRanges::DisplaySwitchIndex(int kind) {
  switch (kind) {
    case LK_DM:
      return BDF_DM;
    case LK_KKD:
      return BDF_KKD;
    case LK_SAL:
      return BDF_SAL;
    case LK_IMG_JMC:
      return BDF_IMG_JMC;
    case LK_IMG_GSI:
      return BDF_IMG_JMC + 1;
    case LK_IMG_GSI2:
      return BDF_IMG_JMC + 2;
    case LK_IMG_KML:
      return BDF_IMG_JMC + 3;
    // The three kinds and their switches stand in the same consecutive order, so the distance from
    // LK_DEM_LASER carries over; LK_DEM_LASER itself lands on BDF_DEM_LASER.
    case LK_DEM_LASER:
    case LK_DEM_ASTER:
    case LK_DEM_TIFF:
      return BDF_DEM_LASER + kind - LK_DEM_LASER;
    case LK_VECTILE:
      return BDF_VECTILE;
    case LK_TILE_OSM:
      return BDF_VECTILE + 1;
    case LK_TILE_LUMO50:
      return BDF_VECTILE + 2;
    case LK_HISTORIC_FIRST:
    case LK_HISTORIC_LAST:
      return BDF_KIND66 + kind - LK_HISTORIC_FIRST;
    default:
      break;
  }
  // From here on the offset within a kind range is the offset within its block of switches.
  // Inserting or reordering kinds in a range shifts its switches unless both sides change
  // together.
  if (kind >= LK_KBN && kind <= LK_KBN25000) return BDF_KBN + kind - LK_KBN;
  if (kind >= LK_DEM_NUM2 && kind <= LK_DEM_NUM1KM) return BDF_DEM_NUMERIC + kind - LK_DEM_NUM2;
  if (kind >= LK_DEM_GML1 && kind <= LK_DEM_GML250) return BDF_DEM_GML + kind - LK_DEM_GML1;
  if (IsGsimapKind(kind)) return BDF_GSIMAP + kind - LK_GSIMAP_FIRST;
  if (IsDemTileKind(kind)) return BDF_DEMTILE + kind - LK_DEMTILE_FIRST;
  if (IsAutoIntraKind(kind)) return BDF_INTRA + kind - LK_INTRA_FIRST;
  if (IsAutoEtcKind(kind)) return BDF_AUTOETC + kind - LK_AUTOETC_FIRST;
  if (IsAutoKjmapKind(kind)) return BDF_KJMAP + kind - LK_KJMAP_FIRST;
  return -1;
}

// ---- State queries -------------------------------------------------------------------------------------------

PuxData* CPuxDoc::EditLayerOrNull() const { return m_userLayers.empty() ? nullptr : m_pEditLayer; }

bool CPuxDoc::IsEditLayerDbfBacked() const { return IsDbfBackedLayer(EditLayerOrNull()); }

bool CPuxDoc::IsEditLayerChartShown() const {
  const PuxData* edit = EditLayerOrNull();
  // A layer may have no drawer, which counts as no chart.
  return edit && edit->GetDrawer() && (edit->GetDrawer()->GetDisplaySettings().displayFlags & VDD_CHART);
}

bool CPuxDoc::IsEditLayerClassified() const {
  const PuxData* edit = EditLayerOrNull();
  const PuxDraw* draw = edit ? edit->GetDrawer() : nullptr;
  // The flag alone is not enough: the layer counts as classified only when rank settings exist as
  // well.
  return draw && (draw->GetDisplaySettings().displayFlags & VDD_RANK) && draw->GetRankSettings();
}

bool CPuxDoc::EditLayerHasSelection() const {
  const PuxData* edit = EditLayerOrNull();
  return edit && edit->HasSelection();
}

bool CPuxDoc::AnyUserLayerHasSelection() const {
  for (const PuxData* layer : m_userLayers) {
    if (layer->HasSelection()) return true;
  }
  return false;
}

bool CPuxDoc::AnyUserLayerHasLocked() const {
  for (const PuxData* layer : m_userLayers) {
    if (layer->HasLockedFeatures()) return true;
  }
  return false;
}

bool CPuxDoc::IsEditLayerReadOnly() const {
  const PuxData* edit = EditLayerOrNull();
  return edit && edit->IsReadOnly();
}

bool CPuxDoc::EditLayerHasCustomFields() const {
  const PuxData* edit = EditLayerOrNull();
  return edit && (edit->GetAttrLayout() == 2 || edit->GetAttrLayout() == 3);
}

bool CPuxDoc::EditLayerHasNoJoinedTable() const {
  const PuxData* edit = EditLayerOrNull();
  // No edit layer also gives true, so this does not tell that a layer exists. IsEditLayerEmpty
  // answers the same way.
  return !edit || edit->GetJoinedRecordCount() <= 0;
}

bool CPuxDoc::IsEditLayerEmpty() const {
  const PuxData* edit = EditLayerOrNull();
  return !edit || edit->GetFeatureCount() <= 0;
}

bool CPuxDoc::CanEditLines() const {
  const PuxData* edit = EditLayerOrNull();
  // Needs a line layer that is writable and has at least one feature; CanEditPolygons sets the
  // same conditions for polygon layers.
  return edit && edit->GetFeatureCount() > 0 && !edit->IsReadOnly() && edit->GetGeomType() == GEOM_LINE;
}

bool CPuxDoc::CanEditPolygons() const {
  const PuxData* edit = EditLayerOrNull();
  return edit && edit->GetFeatureCount() > 0 && !edit->IsReadOnly() && edit->GetGeomType() == GEOM_POLYGON;
}

bool CPuxDoc::AnyPolygonUserLayer() const {
  for (const PuxData* layer : m_userLayers) {
    if (!layer->IsGroup() && layer->GetFeatureCount() > 0 && layer->GetGeomType() == GEOM_POLYGON) return true;
  }
  return false;
}

// True for an empty list and also when the layers are there but hold no features, unlike
// IsDocumentEmpty, which looks at the list itself.
bool CPuxDoc::AreUserLayersEmpty() const {
  for (const PuxData* layer : m_userLayers) {
    if (layer->GetFeatureCount() > 0) return false;
  }
  return true;
}

bool CPuxDoc::UserLayersHaveNoLines() const {
  for (const PuxData* layer : m_userLayers) {
    if (layer->GetLineCount() > 0) return false;
  }
  return true;
}

int CPuxDoc::CountPlainUserLayers() const {
  int n = 0;
  for (const PuxData* layer : m_userLayers) {
    // Groups stand in the same list as their members, so they are left out of the count.
    if (!layer->IsGroup()) ++n;
  }
  return n;
}

bool CPuxDoc::HasUserLayerNamed(const char* name) const {
  if (!name) return false;
  for (const PuxData* layer : m_userLayers) {
    // Compares the name taken from the path, not the whole path, and ignores case, so equal file
    // names in different folders clash. Groups take part too, as their label is kept as a path
    // name.
    if (EqualNoCaseSjis(GetFileBaseName(layer->GetPathName().c_str()), name)) return true;
  }
  return false;
}

bool CPuxDoc::HasMovableImageMap() const {
  for (const PuxData* image : m_imgMap) {
    // One image that is visible, of kind LK_IMG_MAP and without locked features is enough.
    if (image->GetKind() == LK_IMG_MAP && image->IsVisible() && !image->HasLockedFeatures()) return true;
  }
  return false;
}

int CPuxDoc::CountMovedImages() const {
  int n = 0;
  // Images of both lists are counted by their modified count, one for each image however often it
  // was changed.
  for (const LayerList* list : {&m_imgNrm, &m_imgMap}) {
    for (const PuxData* image : *list) {
      if (image->GetModifiedCount() != 0) ++n;
    }
  }
  return n;
}

// A manager that has not been created counts as empty; IsKbnEmpty and IsDemHandlerEmpty treat a
// missing object the same way.
bool CPuxDoc::IsDmEmpty() const { return !m_pDm || m_pDm->IsEmpty(); }

bool CPuxDoc::IsKbnEmpty(int kind) const {
  const Kbn* set = GetKbnSet(kind);
  return !set || set->IsEmpty();
}

bool CPuxDoc::AreKbnSetsEmpty() const {
  return IsKbnEmpty(LK_KBN) && IsKbnEmpty(LK_KBN2500) && IsKbnEmpty(LK_KBN25000);
}

bool CPuxDoc::IsDemHandlerEmpty(int kind) const {
  const GsiDem* handler = GetDemHandler(kind);
  return !handler || handler->IsEmpty();
}

bool CPuxDoc::AreDemHandlersEmpty() const {
  for (const auto& h : m_demHandlers) {
    if (h && !h->IsEmpty()) return false;
  }
  return true;
}

bool CPuxDoc::HasNoBackgroundVectors() const {
  // Covers vector data alone; images and elevation sets are added in HasNoBackgroundData.
  return m_bklLayers.empty() && m_dxfLayers.empty() && m_kkdLayers.empty() && m_salLayers.empty() &&
         m_shpLayers[0].empty() && m_shpLayers[1].empty() && m_shpLayers[2].empty() && IsDmEmpty() && AreKbnSetsEmpty();
}

bool CPuxDoc::AreImageListsEmpty() const {
  return m_imgJmc.empty() && m_imgGsi.empty() && m_imgGsi2.empty() && m_imgNrm.empty() && m_imgMap.empty() &&
         m_imgKml.empty();
}

bool CPuxDoc::HasNoBackgroundData() const {
  return HasNoBackgroundVectors() && AreImageListsEmpty() && AreDemHandlersEmpty();
}

// Tile sets do not count as content, so a document that shows nothing but tiles is still empty.
bool CPuxDoc::IsDocumentEmpty() const { return m_userLayers.empty() && HasNoBackgroundData(); }

bool CPuxDoc::NoDemTileShown() const {
  for (int i = 0; i < m_nDemTileCount; ++i) {
    // The elevation tiles begin right after the map tiles in m_gsimap.
    const GsimapLayer* r = GetGsimapRecord(m_nGsimapCount + i);
    if (r && r->enabled) return false;
  }
  return true;
}

bool CPuxDoc::NoTileSetShown() const {
  // Includes the elevation tiles, since they share m_gsimap with the map tiles.
  for (const auto& r : m_gsimap) {
    if (r && r->enabled) return false;
  }
  if (m_pVecTile && m_pVecTile->enabled) return false;
  for (const auto& r : m_osm) {
    if (r && r->enabled) return false;
  }
  for (const auto& r : m_kjmap) {
    if (r && r->enabled) return false;
  }
  return true;
}

bool CPuxDoc::IsVectorTileQueryable() const {
  // Without hooks the scale is taken as 1, which passes the limit and leaves the decision to the
  // other conditions.
  const double scale = m_pHooks ? m_pHooks->GetScaleDenominator() : 1.0;
  return scale <= kVectorTileQueryDenominator && m_pVecTile && m_pVecTile->enabled && m_displayFlags.place[BDF_VECTILE];
}

void CPuxDoc::ShowVectorTileInfo(const MapPoint& p, std::string& text) const {
  // Asks for the same switches as IsVectorTileQueryable but not for the scale, which the caller
  // has to check. When the tiles are not shown, `text` is left as it was.
  if (m_pVecTile && m_pVecTile->enabled && m_displayFlags.place[BDF_VECTILE]) m_pVecTile->HitTest(p, text);
}

bool CPuxDoc::GetEditLayerExtent(MapRect& out) const {
  const PuxData* edit = EditLayerOrNull();
  // `out` is not touched when there is no edit layer.
  if (!edit) return false;
  out = edit->GetExtent();
  return true;
}

bool CPuxDoc::GetFullExtent(MapRect& out) const {
  // Collects the extents of what is switched on or visible, and falls back to the coastline when
  // nothing contributes. The result is true on both ways out.
  ExtentUnion u;
  MapRect frames;
  const bool showsFrames = m_pHooks && m_pHooks->GetImageOverlayRect(frames);
  // Added outside the test below, so the overlay counts in an empty document too.
  if (showsFrames) u.Add(frames);

  if (!IsDocumentEmpty()) {
    const BackgroundDisplayFlags& sw = m_displayFlags;
    // For lists whose layers have their own visibility; the lists governed by one switch for the
    // whole kind go through addAllWhenOn.
    auto addVisible = [&u](const LayerList& list) {
      for (const PuxData* layer : list) {
        if (layer->IsVisible()) u.Add(layer->GetExtent());
      }
    };
    auto addAllWhenOn = [&u, &sw](const LayerList& list, int kind) {
      // Indexes without testing for -1, so it must be called only with kinds that
      // DisplaySwitchIndex knows, as the six calls below do.
      if (!sw.place[DisplaySwitchIndex(kind)]) return;
      for (const PuxData* layer : list) u.Add(layer->GetExtent());
    };

    for (const PuxData* layer : m_userLayers) {
      // A group is skipped because its members stand in the list themselves and add their own
      // extents.
      if (!layer->IsGroup() && layer->IsVisible()) u.Add(layer->GetExtent());
    }
    for (const LayerList& list : m_shpLayers) addVisible(list);
    addVisible(m_dxfLayers);
    const double scale = m_pHooks ? m_pHooks->GetScaleDenominator() : 1.0;
    for (const PuxData* layer : m_bklLayers) {
      // Only background-line layers stand in this list.
      if (static_cast<const Bkl*>(layer)->IsVisibleAtScale(scale)) u.Add(layer->GetExtent());
    }
    addVisible(m_imgNrm);
    addVisible(m_imgMap);
    addAllWhenOn(m_kkdLayers, LK_KKD);
    addAllWhenOn(m_salLayers, LK_SAL);
    addAllWhenOn(m_imgJmc, LK_IMG_JMC);
    addAllWhenOn(m_imgGsi, LK_IMG_GSI);
    addAllWhenOn(m_imgGsi2, LK_IMG_GSI2);
    addAllWhenOn(m_imgKml, LK_IMG_KML);
    for (int i = 0; i < kDemHandlerCount; ++i) {
      const GsiDem* h = m_demHandlers[i].get();
      // kDemKinds[i] gives the switch of handler i, which again needs both tables in step. Empty
      // sets are left out, so their extent is not asked for.
      if (h && sw.place[DisplaySwitchIndex(kDemKinds[i])] && !h->IsEmpty()) u.Add(h->GetExtent());
    }
    for (int kind = LK_KBN; kind <= LK_KBN25000; ++kind) {
      const Kbn* set = GetKbnSet(kind);
      if (set && sw.place[DisplaySwitchIndex(kind)] && !set->IsEmpty()) u.Add(set->GetExtent());
    }
    if (m_pDm && sw.place[BDF_DM] && !m_pDm->IsEmpty()) u.Add(m_pDm->GetExtent());
  }

  // Also reached when layers exist but are all hidden or have all-zero extents. A shown overlay
  // prevents the fallback even if its own rectangle was all zero.
  if (!u.Any() && !showsFrames && m_pHooks) {
    MapRect coast;
    m_pHooks->GetCoastlineExtent(coast);
    out = coast;
    return true;
  }
  // With no contribution and no hooks this is the union's initial rectangle, so true does not
  // promise a useful area.
  out = u.Rect();
  return true;
}
