// The document's tile-set records in the work file, their titles and zoom-to-scale tables, the legend
// switch of the elevation tiles, and their place in the background pass.
#include <string>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "view/LegendHandle.h"
#include "document/background/TileUi.h"
#include "document/workfile/WorkFileKeys.h"
#include "document/workfile/WorkFileReader.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/RasManager.h"
#include "tiles/VecTileManager.h"
#include "util/PathUtil.h"

namespace {

// The elevation sets take the last four of the kGsimapRecords records, and their tint lines four
// consecutive keys.
constexpr int kDemTileSets = 4;
constexpr int kIntraSets = 20;
constexpr int kAutoEtcSets = 20;
constexpr int kKjmapSets = 10;

// A record's line as the work file ends it.
std::string WorkFileLineEnd(std::string line) {
  // Empty stays empty, so a set that writes nothing adds no blank line to the file; "a\n" becomes
  // "a\r\n".
  if (line.empty()) return line;
  if (line.back() == '\n') line.pop_back();
  return line + "\r\n";
}

std::string KeyName(int key) {
  const char* name = GetWorkFileKeyName(key);
  // A key without a name gives an empty string, because a std::string must not be built from a
  // null pointer.
  return name ? name : "";
}

}  // namespace

// ---- Records by layer code --------------------------------------------------------------------------------

DocTileRecords::DocTileRecords() = default;
DocTileRecords::~DocTileRecords() = default;

// The order of the tests carries the ranges: GSI records lie below kGsimapRecords, the historical
// maps start at kKjmapFirstRecord, and what lies between is held as OSM records. The vector tiles
// have an index but no TileSetRecord, so they give null and callers must handle LK_VECTILE
// themselves.
TileSetRecord* DocTileRecords::GetTileRecord(int kind) const {
  const int index = TileRecordIndex(kind);
  if (index < 0 || index == kVecTileRecord) return nullptr;
  if (index < kGsimapRecords) return GetGsimapRecord(index);
  if (index >= kKjmapFirstRecord) return GetKjmapRecord(index);
  return GetOsmRecord(index);
}

// ---- Titles ----------------------------------------------------------------------------------------------------

namespace {
std::string TitleOf(const TileSetRecord* record) {
  // A missing record or a record without a manager gives an empty title.
  return record && record->GetManager() ? record->GetManager()->GetTitle() : std::string();
}
}  // namespace

// Like the four getters after it, answers for its own family alone; a kind of another family gives
// an empty title even if its record exists.
std::string DocTileRecords::GetGsiLayerTitle(int kind) const {
  return DocKindRanges::IsGsimapKind(kind) ? TitleOf(GetTileRecord(kind)) : std::string();
}

std::string DocTileRecords::GetDemTileLayerTitle(int kind) const {
  return DocKindRanges::IsDemTileKind(kind) ? TitleOf(GetTileRecord(kind)) : std::string();
}

std::string DocTileRecords::GetLocalTileLayerTitle(int kind) const {
  return DocKindRanges::IsAutoIntraKind(kind) ? TitleOf(GetTileRecord(kind)) : std::string();
}

std::string DocTileRecords::GetOtherTileLayerTitle(int kind) const {
  return DocKindRanges::IsAutoEtcKind(kind) ? TitleOf(GetTileRecord(kind)) : std::string();
}

std::string DocTileRecords::GetKjmapLayerTitle(int kind) const {
  return DocKindRanges::IsAutoKjmapKind(kind) ? TitleOf(GetTileRecord(kind)) : std::string();
}

std::string DocTileRecords::GetTileLayerTitle(int kind) const {
  // These two sources have fixed titles, which do not depend on a record being there.
  if (kind == LK_TILE_LUMO50) return "1/50万地図画像"_sj;
  if (kind == LK_TILE_OSM) return "OpenStreetMap";
  using K = DocKindRanges;
  if (K::IsGsimapKind(kind) || K::IsDemTileKind(kind) || K::IsAutoIntraKind(kind) || K::IsAutoEtcKind(kind) ||
      K::IsAutoKjmapKind(kind)) {
    return TitleOf(GetTileRecord(kind));
  }
  return std::string();
}

// ---- Zoom-to-scale tables and the elevation legend -------------------------------------------------------

namespace {
// The kinds whose table the user chooses: 60, 61 and 68-151.
bool HasChosenScaleTable(int kind) {
  return kind == LK_TILE_LUMO50 || kind == LK_TILE_OSM || (kind >= LK_GSIMAP_FIRST && kind <= LK_AUTOETC_LAST);
}
}  // namespace

// Asks the manager for its current table where the user can choose one. The historical maps report
// a fixed 1, and SetTileScaleTableKind refuses them; a missing record or another kind gives 0.
int DocTileRecords::GetTileScaleTableKind(int kind) const {
  if (HasChosenScaleTable(kind)) {
    const TileSetRecord* record = GetTileRecord(kind);
    return record ? record->GetManager()->GetScaleTableKind() : 0;
  }
  return DocKindRanges::IsAutoKjmapKind(kind) ? 1 : 0;
}

template <class Doc>
void DocTileSets<Doc>::SetTileScaleTableKind(int kind, int tableKind) {
  Doc& doc = Self();
  // Only tables 0 and 1 can be set here; another number, or a kind without a choice, changes
  // nothing and causes no redraw.
  if ((tableKind != 0 && tableKind != 1) || !HasChosenScaleTable(kind)) return;
  TileSetRecord* record = doc.GetTileRecord(kind);
  if (!record) return;
  // Only the current table: the saved copy is what the user's own table returns to.
  record->GetManager()->SetCurrentScaleTable(StandardScaleTable(tableKind));
  // Marked before the views are updated, so that they find the background out of date when they
  // repaint.
  doc.m_bBackgroundImageDirty = true;
  if (doc.m_pHooks) doc.m_pHooks->UpdateAllViews();
}

template <class Doc>
bool DocTileSets<Doc>::EditTileScaleTable(int kind) {
  Doc& doc = Self();
  TileSetRecord* record = HasChosenScaleTable(kind) ? doc.GetTileRecord(kind) : nullptr;
  if (!record) return false;
  QWidget* parent = doc.m_pHooks ? doc.m_pHooks->GetMainWindow() : nullptr;
  const bool gsi = DocKindRanges::IsGsimapKind(kind) || DocKindRanges::IsDemTileKind(kind);
  // A dialog that returns false ends here, without a redraw.
  if (!TileUi::Get().EditScaleTable(*record->GetManager(), gsi, parent)) return false;
  doc.m_bBackgroundImageDirty = true;
  if (doc.m_pHooks) doc.m_pHooks->UpdateAllViews();
  return true;
}

template void DocTileSets<CPuxDoc>::SetTileScaleTableKind(int, int);
template bool DocTileSets<CPuxDoc>::EditTileScaleTable(int);

// Stores the switch in the set first, then brings the window into line with it. Showing opens the
// legend; hiding only turns off a window that already exists and creates none.
void DocTileRecords::SetDemTileLegendHidden(int kind, bool hidden) {
  if (!DocKindRanges::IsDemTileKind(kind)) return;
  auto* record = dynamic_cast<GsimapLayer*>(GetTileRecord(kind));
  if (!record) return;
  GsimapManager* set = record->GetGsimapManager();
  set->SetLegendHidden(hidden);
  if (!hidden) {
    set->OpenTintLegend();
  } else if (LegendHandle* legend = set->GetLegendWindow()) {
    legend->SetShown(false);
  }
}

// ---- Work file -------------------------------------------------------------------------------------------

bool WorkFileReader::ReadTileSetLine() {
  // The result tells whether the line was taken, not whether it was readable: false for a key that
  // is no tile-set key or has no record, true even when parsing failed.
  const int key = m_st.key;
  const WorkFileValue& v = m_st.value;
  const char* value = v.Raw().c_str();
  const char* base = m_st.folder.c_str();
  if (key >= WK_DEM_TILE_SHADE1 && key < WK_DEM_TILE_SHADE1 + kDemTileSets) {
    // Offset 2 from WK_DEM_TILE_SHADE1 gives record kGsimapRecords - 4 + 2, the third elevation
    // set. The line carries the tint alone, so it neither opens the set nor touches the drawing
    // order.
    GsimapLayer* record = m_doc.GetGsimapRecord(kGsimapRecords - kDemTileSets + key - WK_DEM_TILE_SHADE1);
    if (!record) return false;
    record->ParseTintLine(value);
    return true;
  }
  int kind = TileKindOfKey(key);
  if (kind == LK_VECTILE) {
    VecTileManager* vec = m_doc.GetVecTileManager();
    if (!vec) return false;
    // A line that could not be read leaves the set as it was.
    if (!vec->ParseWorkFileLine(value, base) || !vec->enabled) return true;
    m_doc.SetDataFolder(DF_GSIMAP, vec->cacheFolder);
    m_doc.AddRasterKindToDrawOrder(kind);
    return true;
  }
  if (kind == 0) return false;
  // Stays -1 for the historical maps, whose line sets no data folder.
  int folder = -1;
  TileSetRecord* record = nullptr;
  bool read = false;
  if (key >= WK_GSIMAP0 && key <= WK_GSIMAP39) {
    // Sets of older files that moved to another record.
    kind = LK_GSIMAP_FIRST + MapOldImageType(key - WK_GSIMAP0, v.Count(), v.Text(17).c_str());
  }
  if (!m_doc.GetTileRecord(kind)) return false;
  if (CPuxDoc::IsGsimapKind(kind) || CPuxDoc::IsDemTileKind(kind)) {
    auto* gsi = dynamic_cast<GsimapLayer*>(m_doc.GetTileRecord(kind));
    record = gsi;
    read = gsi && gsi->ParseSettingsLine(value, base);
    folder = DF_GSIMAP;
  } else if (CPuxDoc::IsAutoIntraKind(kind)) {
    auto* osm = dynamic_cast<OsmLayer*>(m_doc.GetTileRecord(kind));
    record = osm;
    // Each family has its own line format, so the parser chosen here must stay the counterpart of
    // the writer in WriteTileSetLines: ParseWorkFileLine2 goes with WriteWorkFileLine2,
    // ParseSettingsLine with WriteSettingsLine.
    read = osm && osm->ParseWorkFileLine2(value, base);
    folder = DF_INTRATILE;
  } else if (CPuxDoc::IsAutoEtcKind(kind)) {
    auto* osm = dynamic_cast<OsmLayer*>(m_doc.GetTileRecord(kind));
    record = osm;
    read = osm && osm->ParseSettingsLine(value, base);
    folder = DF_AUTOETC;
  } else if (CPuxDoc::IsAutoKjmapKind(kind)) {
    auto* kjmap = dynamic_cast<KjmapLayer*>(m_doc.GetTileRecord(kind));
    record = kjmap;
    read = kjmap && kjmap->ParseWorkFileLine(value);
  } else if (kind == LK_TILE_OSM || kind == LK_TILE_LUMO50) {
    auto* osm = dynamic_cast<OsmLayer*>(m_doc.GetTileRecord(kind));
    record = osm;
    read = osm && osm->ParseWorkFileLine(value, base);
    folder = kind == LK_TILE_OSM ? DF_OSM : DF_LUMO50;
  }
  // A line that could not be read leaves the set as it was, closed or open.
  if (!read) return true;
  // The record cannot be null here: read is true only if the cast above succeeded.
  if (folder >= 0) m_doc.SetDataFolder(folder, record->cacheFolder);
  // The parsed values sit in the record until this call hands them to its manager.
  record->ApplyToManager();
  m_doc.AddRasterKindToDrawOrder(kind);
  return true;
}

void CPuxDoc::WriteTileSetLines(std::string& out, int kind, const std::string& path) {
  const std::string base = path.empty() ? std::string() : GetFileFolder(path.c_str());
  // Null, not an empty string, tells the writers that there is no work-file folder.
  const char* folder = base.empty() ? nullptr : base.c_str();
  // Handled before the lookup, since GetTileRecord gives null for this kind.
  if (kind == LK_VECTILE) {
    if (m_pVecTile && m_pVecTile->enabled) {
      out += WorkFileLineEnd(m_pVecTile->WriteWorkFileLine(folder, KeyName(WK_VEC_TILE1).c_str()));
    }
    return;
  }
  const TileSetRecord* record = GetTileRecord(kind);
  if (!record) return;
  if (const auto* gsi = dynamic_cast<const GsimapLayer*>(record)) {
    if (IsDemTileKind(kind)) {
      // An elevation set takes two lines with the same offset: for LK_DEMTILE_FIRST + 1 the
      // settings go under WK_DEM_TILE1 + 1 and the tint under WK_DEM_TILE_SHADE1 + 1.
      // ReadTileSetLine takes them separately.
      const int i = kind - LK_DEMTILE_FIRST;
      out += WorkFileLineEnd(gsi->WriteSettingsLine(folder, KeyName(WK_DEM_TILE1 + i).c_str()));
      out += WorkFileLineEnd(gsi->WriteTintLine(KeyName(WK_DEM_TILE_SHADE1 + i).c_str()));
    } else {
      out += WorkFileLineEnd(gsi->WriteSettingsLine(folder, KeyName(WK_GSIMAP0 + kind - LK_GSIMAP_FIRST).c_str()));
    }
  } else if (const auto* osm = dynamic_cast<const OsmLayer*>(record)) {
    if (IsAutoIntraKind(kind)) {
      out += WorkFileLineEnd(osm->WriteWorkFileLine2(folder, KeyName(WK_AUTO_INTRA1 + kind - LK_INTRA_FIRST).c_str()));
    } else if (IsAutoEtcKind(kind)) {
      out += WorkFileLineEnd(osm->WriteSettingsLine(folder, KeyName(WK_AUTO_ETC1 + kind - LK_AUTOETC_FIRST).c_str()));
    } else {
      // Of the kinds kept in OSM records, only OpenStreetMap and the 1:500,000 images are left
      // here.
      const int key = kind == LK_TILE_OSM ? WK_OPEN_STREET_MAP2 : WK_LUMO50_IMAGE2;
      out += WorkFileLineEnd(osm->WriteWorkFileLine(folder, KeyName(key).c_str()));
    }
  } else if (const auto* kjmap = dynamic_cast<const KjmapLayer*>(record)) {
    out += WorkFileLineEnd(kjmap->WriteWorkFileLine(KeyName(WK_AUTO_KJMAP1 + kind - LK_KJMAP_FIRST).c_str()));
  }
}

// ---- Painting ----------------------------------------------------------------------------------------------

void CPuxDoc::DrawVecTiles(CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint) {
  // The vector tiles need both the open set and its display switch; unlike an elevation set, they
  // do nothing while hidden.
  if (!m_pVecTile || !m_pVecTile->enabled || !m_displayFlags.place[DisplaySwitchIndex(LK_VECTILE)]) return;
  if (dc) m_pVecTile->Draw(dc, t, client, paint);
}

void CPuxDoc::DrawTileSet(int kind, CDC* dc, const VcTransform& t, const RECT& client, const RECT& paint) {
  TileSetRecord* record = GetTileRecord(kind);
  if (!record || record->enabled != 1) return;
  const int flag = DisplaySwitchIndex(kind);
  // A negative index means that the kind has no display switch, and it then counts as shown. The
  // test also keeps the array from being read at a negative index.
  const bool shown = flag < 0 || m_displayFlags.place[flag];
  // A hidden elevation-tile set still fetches its tiles, for the heights it gives.
  if (!shown && !IsDemTileKind(kind)) return;
  if (!dc) return;
  // The record learns through the last argument whether it is shown. When it returns false, no
  // source text is drawn either.
  if (!record->Draw(dc, t, paint, client, shown)) return;
  // With showZoom on and zoom 15 this is "レベル 15 ", which makes the GSI text " 地理院地図 レベル 15 ";
  // with it off, only the source name remains.
  const std::string level = record->showZoom ? "レベル "_sj + std::to_string(record->GetManager()->GetZoom()) + " " : "";
  std::string text;
  if (IsGsimapKind(kind) || IsDemTileKind(kind)) {
    text = " 地理院地図 "_sj + level;
  } else if (IsAutoIntraKind(kind) || IsAutoEtcKind(kind)) {
    // These sources are the user's own, so no provider is named; without the zoom level the text
    // stays empty and nothing is drawn.
    if (!level.empty()) text = " " + level;
  } else if (IsAutoKjmapKind(kind)) {
    // The zoom level is left out here even when showZoom is set.
    text = "今昔マップ on the web"_sj;
  } else if (kind == LK_TILE_LUMO50) {
    text = " © ORV "_sj + level;
  } else if (kind == LK_TILE_OSM) {
    text = " Licensed CC-BY-SA by OpenStreetMap " + level;
  }
  if (!text.empty()) DrawTileCopyright(dc, t, client, paint, text);
}
