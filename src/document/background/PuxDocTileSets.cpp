// Opening and closing tile sets after the tile-map menus and the dialogs of the sources: each set's record
// is switched on or off, its display switch follows, its kind enters the raster drawing order once or
// leaves it, and the background is drawn again.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/background/TileUi.h"
#include "layer/LayerKind.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/RasManager.h"
#include "tiles/VecTileManager.h"

namespace {

// Menu choices with a meaning of their own.
enum : int {
  kTileChoiceDemFirst = 12,
  kTileChoiceDemLast = 15,
  kTileChoiceVector = 16,
  kTileChoiceOtherGsi = TileUi::CHOICE_OTHER_GSI,
  kTileChoiceLumo50 = 18,
  kTileChoiceOsm = 19,
  kTileChoiceKjmap = 20,
  kTileChoiceIntra = TileUi::CHOICE_INTRA,
  kTileChoiceAutoEtc = TileUi::CHOICE_AUTOETC,
};
// The GSI map sets the user adds start at this layer index.
constexpr int kFirstUserGsimap = 12;
// The zoom-to-scale table a newly added source starts with.
constexpr int kStandardScaleTable = 1;

// The record index and kind of a single set's choice (0-15, 18, 19); -1 for another choice.
int TileChoiceRecord(int choice) {
  if (choice >= 0 && choice < kTileChoiceDemFirst) return choice;
  if (choice >= kTileChoiceDemFirst && choice <= kTileChoiceDemLast) return choice - kTileChoiceDemFirst + 40;
  if (choice == kTileChoiceLumo50) return kLumo50Record;
  if (choice == kTileChoiceOsm) return kOsmRecord;
  return -1;
}

int TileChoiceKind(int choice) {
  if (choice >= 0 && choice < kTileChoiceDemFirst) return LK_GSIMAP_FIRST + choice;
  if (choice >= kTileChoiceDemFirst && choice <= kTileChoiceDemLast) return choice + 96;
  if (choice == kTileChoiceVector) return LK_VECTILE;
  if (choice == kTileChoiceLumo50) return LK_TILE_LUMO50;
  if (choice == kTileChoiceOsm) return LK_TILE_OSM;
  return -1;
}

}  // namespace

// The tile-map menus' choices: 0-11 the built-in GSI map sets, 12-15 the elevation tiles, 16 the vector
// tiles, 17 the GSI maps the user added, 18 the 1:500,000 map images, 19 OpenStreetMap, 20 the historical
// maps, 21 the local tile folders, 22 the other tile URLs.
// A single set (choices 0-16, 18, 19) after its settings dialog wrote its record and ended with OK: the
// set is opened, shown, put into the raster drawing order once and pushed into its tile source, and the
// background redrawn. Nothing for another choice.
template <class Doc>
void DocTileSets<Doc>::OpenTileSet(int choice) {
  Doc& doc = Self();
  const int kind = TileChoiceKind(choice);
  if (kind < 0) return;
  if (choice == kTileChoiceVector) {
    if (!doc.m_pVecTile) return;
    doc.SetDataFolder(DF_GSIMAP, doc.m_pVecTile->cacheFolder);
    doc.m_pVecTile->enabled = 1;
    doc.m_pVecTile->ClearTiles();
  } else {
    const int index = TileChoiceRecord(choice);
    TileSetRecord* record = index < kGsimapRecords ? static_cast<TileSetRecord*>(doc.GetGsimapRecord(index))
                                                   : static_cast<TileSetRecord*>(doc.GetOsmRecord(index));
    if (!record) return;
    const int folder = choice == kTileChoiceLumo50 ? DF_LUMO50 : choice == kTileChoiceOsm ? DF_OSM : DF_GSIMAP;
    doc.SetDataFolder(folder, record->cacheFolder);
    record->enabled = 1;
    record->ApplyToManager();
    if (choice == kTileChoiceOsm) record->GetManager()->UseStandardScaleTable(kStandardScaleTable);
  }
  doc.m_displayFlags.place[doc.DisplaySwitchIndex(kind)] = 1;
  doc.AddRasterKindToDrawOrder(kind);
  doc.m_bBackgroundImageDirty = true;
  if (doc.m_pHooks) doc.m_pHooks->UpdateAllViews();
  doc.RefreshLayerWindows(false);
}

// A family of sets (choices 17, 20, 21, 22) after its list dialog left a state per record, indexed by
// the record's number in the family (the GSI maps by layer index, 12 and up): 0 unchanged, 1 newly
// opened, 2 closed, another value changed settings. Closing acts on state 2 only. True, after the
// redraw, when some set changed.
template <class Doc>
bool DocTileSets<Doc>::ApplyTileRowStates(int choice, const std::vector<int>& states, bool closing) {
  Doc& doc = Self();
  int firstRow = 0;
  int rows = 0;
  int firstKind = 0;
  int newFolder = DF_GSIMAP;
  std::function<TileSetRecord*(int)> recordAt;
  switch (choice) {
    case kTileChoiceOtherGsi:
      firstRow = kFirstUserGsimap;
      rows = doc.m_nGsimapCount;
      firstKind = LK_GSIMAP_FIRST;
      recordAt = [&doc](int i) -> TileSetRecord* { return doc.GetGsimapRecord(i); };
      break;
    case kTileChoiceKjmap:
      rows = doc.m_nKjmapCount;
      firstKind = LK_KJMAP_FIRST;
      recordAt = [&doc](int i) -> TileSetRecord* { return doc.GetKjmapRecord(kKjmapFirstRecord + i); };
      break;
    case kTileChoiceIntra:
    case kTileChoiceAutoEtc: {
      const bool intra = choice == kTileChoiceIntra;
      rows = intra ? doc.m_nIntraCount : doc.m_nAutoEtcCount;
      firstKind = intra ? LK_INTRA_FIRST : LK_AUTOETC_FIRST;
      newFolder = intra ? DF_INTRATILE : DF_AUTOETC;
      const int firstRecord = intra ? kIntraFirstRecord : kAutoEtcFirstRecord;
      recordAt = [&doc, firstRecord](int i) -> TileSetRecord* { return doc.GetOsmRecord(firstRecord + i); };
      break;
    }
    default: return false;
  }
  rows = std::min(rows, static_cast<int>(states.size()));
  bool changed = false;
  for (int i = firstRow; i < rows; ++i) {
    const int state = states[static_cast<std::size_t>(i)];
    TileSetRecord* record = recordAt(i);
    if (state == 0 || !record || (closing && state != 2)) continue;
    const int kind = firstKind + i;
    std::uint8_t& shown = doc.m_displayFlags.place[doc.DisplaySwitchIndex(kind)];
    changed = true;
    if (state == 2) {
      if (auto* gsi = dynamic_cast<GsimapLayer*>(record)) gsi->Reset();
      if (auto* osm = dynamic_cast<OsmLayer*>(record)) osm->Reset();
      if (auto* kjmap = dynamic_cast<KjmapLayer*>(record)) kjmap->Reset();
      shown = 0;
      doc.RemoveFromRasterDrawOrder(DrawOrderEntry::Kind(kind));
      continue;
    }
    // The historical maps know no other change than opening.
    if (choice == kTileChoiceKjmap && state != 1) continue;
    if (state == 1) {
      record->enabled = 1;
      shown = 1;
      if (choice != kTileChoiceKjmap) {
        doc.SetDataFolder(newFolder, record->cacheFolder);
        record->GetManager()->UseStandardScaleTable(kStandardScaleTable);
      }
    }
    doc.AddRasterKindToDrawOrder(kind);
    record->ApplyToManager();
  }
  if (!changed) return false;
  doc.m_bBackgroundImageDirty = true;
  if (doc.m_pHooks) doc.m_pHooks->UpdateAllViews();
  doc.RefreshLayerWindows(false);
  return true;
}

// Per choice of the close menu whether it has an open set (from the records, not the display switches);
// the last entry is always 0.
template <class Doc>
std::array<int, DocTileSets<Doc>::TILE_MENU_CHOICES> DocTileSets<Doc>::GetOpenTileFlags() const {
  const Doc& doc = Self();
  std::array<int, TILE_MENU_CHOICES> flags{};
  const auto open = [](const TileSetRecord* r) { return r && r->enabled ? 1 : 0; };
  const auto anyOpen = [&open](int first, int count, const auto& recordAt) {
    for (int i = first; i < count; ++i) {
      if (open(recordAt(i))) return 1;
    }
    return 0;
  };
  for (int c = 0; c <= kTileChoiceDemLast; ++c) {
    flags[static_cast<std::size_t>(c)] = open(doc.GetGsimapRecord(TileChoiceRecord(c)));
  }
  flags[kTileChoiceVector] = doc.m_pVecTile && doc.m_pVecTile->enabled ? 1 : 0;
  flags[kTileChoiceOtherGsi] =
      anyOpen(kFirstUserGsimap, doc.m_nGsimapCount, [&doc](int i) { return doc.GetGsimapRecord(i); });
  flags[kTileChoiceLumo50] = open(doc.GetOsmRecord(kLumo50Record));
  flags[kTileChoiceOsm] = open(doc.GetOsmRecord(kOsmRecord));
  flags[kTileChoiceKjmap] =
      anyOpen(0, doc.m_nKjmapCount, [&doc](int i) { return doc.GetKjmapRecord(kKjmapFirstRecord + i); });
  flags[kTileChoiceIntra] =
      anyOpen(0, doc.m_nIntraCount, [&doc](int i) { return doc.GetOsmRecord(kIntraFirstRecord + i); });
  flags[kTileChoiceAutoEtc] =
      anyOpen(0, doc.m_nAutoEtcCount, [&doc](int i) { return doc.GetOsmRecord(kAutoEtcFirstRecord + i); });
  return flags;
}

// Closes the set of a choice 0-16, 18 or 19, or every open historical map (20): reset, switched off and
// out of the raster drawing order, then the background redrawn. False when nothing was open.
template <class Doc>
bool DocTileSets<Doc>::CloseTileSet(int choice) {
  Doc& doc = Self();
  std::vector<int> kinds;
  if (choice == kTileChoiceVector) {
    if (!doc.m_pVecTile) return false;
    doc.m_pVecTile->Reset();
    kinds.push_back(LK_VECTILE);
  } else if (choice == kTileChoiceKjmap) {
    for (int i = 0; i < doc.m_nKjmapCount; ++i) {
      KjmapLayer* record = doc.GetKjmapRecord(kKjmapFirstRecord + i);
      if (!record || !record->enabled) continue;
      record->Reset();
      kinds.push_back(LK_KJMAP_FIRST + i);
    }
  } else {
    const int index = TileChoiceRecord(choice);
    if (index < 0) return false;
    if (GsimapLayer* gsi = doc.GetGsimapRecord(index)) gsi->Reset();
    else if (OsmLayer* osm = doc.GetOsmRecord(index)) osm->Reset();
    else return false;
    kinds.push_back(TileChoiceKind(choice));
  }
  if (kinds.empty()) return false;
  for (int kind : kinds) {
    doc.m_displayFlags.place[doc.DisplaySwitchIndex(kind)] = 0;
    doc.RemoveFromRasterDrawOrder(DrawOrderEntry::Kind(kind));
  }
  doc.m_bBackgroundImageDirty = true;
  if (doc.m_pHooks) doc.m_pHooks->UpdateAllViews();
  doc.RefreshLayerWindows(false);
  return true;
}

// The list of a family of user-defined sets (choices 17, 21, 22), then what it did, slot by slot.
template <class Doc>
void DocTileSets<Doc>::EditTileList(int choice, bool closing) {
  Doc& doc = Self();
  std::vector<TileSetRecord*> records;
  int folder = DF_GSIMAP;
  if (choice == kTileChoiceOtherGsi) {
    for (int i = 0; i < doc.m_nGsimapCount; ++i) records.push_back(doc.GetGsimapRecord(i));
  } else {
    const bool intra = choice == kTileChoiceIntra;
    folder = intra ? DF_INTRATILE : DF_AUTOETC;
    const int first = intra ? kIntraFirstRecord : kAutoEtcFirstRecord;
    const int count = intra ? doc.m_nIntraCount : doc.m_nAutoEtcCount;
    for (int i = 0; i < count; ++i) records.push_back(doc.GetOsmRecord(first + i));
  }
  if (records.empty() || std::find(records.begin(), records.end(), nullptr) != records.end()) return;
  std::vector<int> states(records.size(), 0);
  QWidget* parent = doc.m_pHooks ? doc.m_pHooks->GetMainWindow() : nullptr;
  TileUi::Get().EditTileList(choice, doc.GetDataFolder(folder), records, closing, states, parent);
  ApplyTileRowStates(choice, states, closing);
}

// The opening tile menu, then the chosen source's own dialog; OK opens what it chose.
template <class Doc>
void DocTileSets<Doc>::OnOpenTileMap() {
  Doc& doc = Self();
  QWidget* parent = doc.m_pHooks ? doc.m_pHooks->GetMainWindow() : nullptr;
  TileUi& ui = TileUi::Get();
  const int choice = ui.RunOpenMenu(parent);
  if (choice >= 0 && choice <= kTileChoiceDemLast) {
    GsimapLayer* record = doc.GetGsimapRecord(TileChoiceRecord(choice));
    if (record && ui.EditGsi(doc.GetDataFolder(DF_GSIMAP), *record, parent)) OpenTileSet(choice);
    return;
  }
  switch (choice) {
    case kTileChoiceVector:
      if (doc.m_pVecTile && ui.EditVecTiles(doc.GetDataFolder(DF_GSIMAP), *doc.m_pVecTile, parent)) OpenTileSet(choice);
      break;
    case kTileChoiceLumo50:
    case kTileChoiceOsm: {
      OsmLayer* record = doc.GetOsmRecord(TileChoiceRecord(choice));
      if (!record) break;
      const bool ok = choice == kTileChoiceOsm ? ui.EditOsm(doc.GetDataFolder(DF_OSM), *record, parent)
                                               : ui.EditLumo50(doc.GetDataFolder(DF_LUMO50), *record, parent);
      if (ok) OpenTileSet(choice);
      break;
    }
    case kTileChoiceKjmap: {
      std::vector<KjmapLayer*> records;
      for (int i = 0; i < doc.m_nKjmapCount; ++i) records.push_back(doc.GetKjmapRecord(kKjmapFirstRecord + i));
      if (std::find(records.begin(), records.end(), nullptr) != records.end()) break;
      std::vector<int> states(records.size(), 0);
      if (ui.EditKjmap(records, states, parent)) ApplyTileRowStates(choice, states, false);
      break;
    }
    case kTileChoiceOtherGsi:
    case kTileChoiceIntra:
    case kTileChoiceAutoEtc: EditTileList(choice, false); break;
    default: break;
  }
}

// The closing tile menu over the open sets; a single set, or every historical map, closes at once, a family
// of user-defined sets through its list.
template <class Doc>
void DocTileSets<Doc>::OnCloseTileMap() {
  QWidget* parent = Self().m_pHooks ? Self().m_pHooks->GetMainWindow() : nullptr;
  const int choice = TileUi::Get().RunCloseMenu(GetOpenTileFlags(), parent);
  if (choice == kTileChoiceOtherGsi || choice == kTileChoiceIntra || choice == kTileChoiceAutoEtc) {
    EditTileList(choice, true);
  } else if (choice >= 0 && choice < kTileChoiceAutoEtc) {
    CloseTileSet(choice);
  }
}

// Member by member: the scale-table members are instantiated beside their definitions.
template void DocTileSets<CPuxDoc>::OpenTileSet(int);
template bool DocTileSets<CPuxDoc>::ApplyTileRowStates(int, const std::vector<int>&, bool);
template std::array<int, CPuxDoc::TILE_MENU_CHOICES> DocTileSets<CPuxDoc>::GetOpenTileFlags() const;
template bool DocTileSets<CPuxDoc>::CloseTileSet(int);
template void DocTileSets<CPuxDoc>::EditTileList(int, bool);
template void DocTileSets<CPuxDoc>::OnOpenTileMap();
template void DocTileSets<CPuxDoc>::OnCloseTileMap();
