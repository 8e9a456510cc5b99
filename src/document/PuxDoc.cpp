/*
 * Starts and ends the document, keeps its layer store consistent with the lists that point into
 * it, and maps a data kind to its list, folder, settings or tile record. A layer enters through
 * AdoptLayer or AddLayer; DestroyLayer unlinks one before freeing it, while CloseAllLayers empties
 * the lists and the store together. The constructor reads folders and information fonts from the
 * profile, and the destructor writes them back before it closes the layers and frees the format
 * handlers. The lookups answer an unknown kind with null or -1, which callers have to test.
 */
#include "document/PuxDoc.h"

#include <algorithm>
#include <iterator>

#include "document/FontInfo.h"
#include "document/GenLayerFactory.h"
#include "layer/PuxData.h"
#include "elevation/GsiDem.h"
#include "layer/KmlExportOptions.h"
#include "formats/dm/Dm.h"
#include "formats/kbn/Kbn.h"
#include "formats/kkd/KkdDraw.h"
#include "formats/sal/SalDraw.h"
#include "platform/files/FileSys.h"
#include "platform/files/Profile.h"
#include "platform/Sjis.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/VecTileManager.h"

namespace {

constexpr const char* kDataFolderSection = "DataDirectory";
constexpr const char* kSettingsSection = "Settings";

// Indexed by the DF_ values, so the order here must follow that enumeration. The same strings
// serve for reading and writing the profile: renaming one loses the folder stored under the old
// name.
constexpr const char* kDataFolderKeys[DF_COUNT] = {
    "Gen",      "Wrk",       "Csv",       "Vnb",      "Vne",      "Vnk",      "Dm",       "Dxf",
    "Gpx",      "Kkd",       "Kml",       "Sal",      "Shp",      "Sim",      "Zmn",      "GeoJson",
    "GenShp",   "Vaszo",     "Camera",    "Import",   "Export",   "ImgGsi",   "ImgGsi2",  "ImgJmc",
    "ImgNrm",   "ImgMap",    "Dem50cm",   "Dem2",     "Dem5",     "Dem50",    "Dem250",   "Dem1km",
    "DemGml1",  "DemGml5",   "DemGml10",  "DemGml50", "DemGml250", "DemAster", "DemTiff", "Kbn",
    "Kbn2500",  "Kbn25000",  "Sokuchi",   "Lumo50",   "Osm",      "IntraTile", "AutoEtc", "Gsimap",
};

constexpr int kInfoFontHeight = -14;
constexpr int kInfoFont2Height = 80;

}  // namespace

CPuxDoc::CPuxDoc() {
  m_pOwnLayerFactory = std::make_unique<GenLayerFactory>();
  // The document's own factory serves until SetUserLayerFactory installs another.
  m_pLayerFactory = m_pOwnLayerFactory.get();
  m_pKmlOptions = std::make_unique<KmlExportOptions>();
  // DestroyLayer and CloseAllLayers dereference this without a test, so it has to exist from the
  // start.
  m_pKept = MakeWorkFileKeptLines();
  // The shared image kinds draw no outline.
  for (RasterDispSettings& s : m_imageKindSettings) s.drawBoundary = 0;

  // As in a Windows LOGFONT, a negative height is the character height rather than the cell
  // height, and weight 700 is bold.
  m_fonts[FONT_TITLE].lf.lfHeight = -21;
  m_fonts[FONT_TITLE].lf.lfWeight = 700;
  m_fonts[FONT_CHART_TITLE].lf.lfWeight = 700;
  m_fonts[FONT_RANK_TITLE].lf.lfWeight = 700;
  m_fonts[FONT_RANK_ITEMS].SetFaceName("ＭＳ ゴシック"_sj);
  m_fonts[FONT_DEM_ITEMS].SetFaceName("ＭＳ ゴシック"_sj);

  // A folder that was never stored comes back as the empty string.
  for (int i = 0; i < DF_COUNT; ++i) {
    m_dataFolders[static_cast<std::size_t>(i)] = vn::GetProfileString(kDataFolderSection, kDataFolderKeys[i], "");
  }
  ParseFontInfo(vn::GetProfileString(kSettingsSection, "fontInfo", "").c_str(), FONT_INFO);
  ParseFontInfo(vn::GetProfileString(kSettingsSection, "fontInfo2", "").c_str(), FONT_INFO2);
}

// The order matters: settings are saved first, then the layer display window goes while the layers
// still exist, and the layers go before the handlers that CloseAllLayers clears.
CPuxDoc::~CPuxDoc() {
  // The view and the frame are gone by now.
  m_pHooks = nullptr;
  for (int i = 0; i < DF_COUNT; ++i) {
    vn::WriteProfileString(kDataFolderSection, kDataFolderKeys[i], m_dataFolders[static_cast<std::size_t>(i)].c_str());
  }
  vn::WriteProfileString(kSettingsSection, "fontInfo", FormatFontInfo(m_fonts[FONT_INFO]).c_str());
  vn::WriteProfileString(kSettingsSection, "fontInfo2", FormatFontInfo(m_fonts[FONT_INFO2]).c_str());
  // The path is empty when there is no request file to remove.
  if (!m_linkRequestPath.empty()) vn::DeleteFile(m_linkRequestPath.c_str());
  vn::DeleteProfileSection("ZoomScale");
  RemoveTempKmlFiles();
  m_windows.layerDisp.reset();
  // The null tests inside also cover a document that ends before CreateDataManagers made the
  // handlers.
  CloseAllLayers();
  m_pKkdDraw.reset();
  m_pSalDraw.reset();
  for (auto& h : m_demHandlers) h.reset();
  m_pDm.reset();
  for (auto& k : m_kbnSets) k.reset();
  m_pKmlOptions.reset();
  m_osm[0].reset();  // record 45
  m_osm[1].reset();  // record 46
  m_pVecTile.reset();
  for (auto& r : m_gsimap) r.reset();
  for (auto& r : m_kjmap) r.reset();
  // The first two entries are already empty here, and resetting an empty pointer does nothing.
  for (auto& r : m_osm) r.reset();
}

// The unpacked "doc.kml" copies of KMZ imports live in this process's private temporary folder; only
// those are removed, nothing in a folder other programs share.
void CPuxDoc::RemoveTempKmlFiles() {
  const std::string& folder = vn::PrivateTempFolder();
  if (folder.empty()) return;
  std::vector<vn::DirEntry> entries;
  if (!vn::ListDirectory(folder.c_str(), entries)) return;
  for (const vn::DirEntry& e : entries) {
    const std::string& n = e.name;
    // Only a plain file whose name starts with "veldenoka" and ends in ".kml" passes:
    // "veldenoka3.kml" is deleted, "veldenoka3.KML" and "my_veldenoka.kml" stay. rfind with
    // position 0 tests the prefix alone.
    if (e.isDirectory || n.rfind("veldenoka", 0) != 0 || n.size() < 4 || n.compare(n.size() - 4, 4, ".kml") != 0) {
      continue;
    }
    // The name is appended directly, so the folder text must end with its separator.
    vn::DeleteFile((folder + n).c_str());
  }
}

void CPuxDoc::SetUserLayerFactory(UserLayerFactory* factory) {
  // Null selects the document's own factory, so this call never leaves the pointer null.
  m_pLayerFactory = factory ? factory : m_pOwnLayerFactory.get();
}

// ---- Ownership -----------------------------------------------------------------------------------------------

PuxData* CPuxDoc::AdoptLayer(std::unique_ptr<PuxData> layer) {
  // Refusing null keeps empty entries out of the store; AddLayer relies on the null result to
  // leave its list alone.
  if (!layer) return nullptr;
  m_layerStore.push_back(std::move(layer));
  // The store holds pointers, so this address stays good when the store grows, until the layer
  // itself is destroyed.
  return m_layerStore.back().get();
}

PuxData* CPuxDoc::AddLayer(std::unique_ptr<PuxData> layer, LayerList& list) {
  PuxData* p = AdoptLayer(std::move(layer));
  if (p) list.push_back(p);
  return p;
}

// Searches by address and does not dereference the argument.
bool CPuxDoc::OwnsLayer(const PuxData* layer) const {
  return layer && std::any_of(m_layerStore.begin(), m_layerStore.end(),
                              [layer](const std::unique_ptr<PuxData>& p) { return p.get() == layer; });
}

// Takes the layer out of every list and order and releases its group links; does not destroy it.
void CPuxDoc::DetachLayer(PuxData* layer) {
  // A new per-kind list must be added to the loops below, or it would keep a pointer to the freed
  // layer.
  auto dropFrom = [layer](LayerList& list) { list.remove(layer); };
  for (LayerList* list : {&m_userLayers, &m_bklLayers, &m_dxfLayers, &m_kkdLayers, &m_salLayers, &m_vectorGroups,
                          &m_imgGsi, &m_imgGsi2, &m_imgJmc, &m_imgNrm, &m_imgMap, &m_imgKml, &m_rasterGroups}) {
    dropFrom(*list);
  }
  for (LayerList& list : m_shpLayers) dropFrom(list);
  // The drawing orders hold entries rather than bare pointers, so the layer is wrapped to be found
  // in them.
  const DrawOrderEntry entry = DrawOrderEntry::Layer(layer);
  m_vectorOrder.remove(entry);
  m_rasterOrder.remove(entry);
  std::erase(m_groupsToExpand, layer);
  std::erase(m_placeholders, layer);
  std::erase(m_readOnlyForHolder, layer);
  m_storedAnchorMarks.erase(layer);
  if (m_pEditLayer == layer) m_pEditLayer = nullptr;
  if (m_pCurrentImage == layer) m_pCurrentImage = nullptr;
  // When the layer is a group, its members outlive it, so their parent pointers are cleared before
  // the member list is emptied.
  for (PuxData* member : layer->GetMembers()) member->SetParentGroup(nullptr);
  layer->GetMembers().clear();
}

// The one removal path: takes the layer out of every list, drawing order and group (a group left without
// members is destroyed too; a destroyed group's members stay open), clears it as the edit layer or current
// image, then destroys it. Nothing for a layer the document does not own.
void CPuxDoc::DestroyLayer(PuxData* layer) {
  // The iterator is used again for the erase below, so nothing in between may add to or remove
  // from the store.
  auto it = std::find_if(m_layerStore.begin(), m_layerStore.end(),
                         [layer](const std::unique_ptr<PuxData>& p) { return p.get() == layer; });
  if (!layer || it == m_layerStore.end()) return;
  // Read now, because the layer is gone by the time the group is checked for remaining members.
  PuxData* group = layer->GetParentGroup();
  if (group) {
    // DetachLayer unlinks a layer from its members but not from its parent, so the parent's list
    // is corrected here.
    group->GetMembers().remove(layer);
    layer->SetParentGroup(nullptr);
  }
  // The predecessor among the user layers, taken before DetachLayer loses the position. With A, B,
  // C, destroying B passes A; destroying A, or a layer outside that list, passes null.
  const PuxData* before = nullptr;
  if (auto at = std::find(m_userLayers.begin(), m_userLayers.end(), layer);
      at != m_userLayers.end() && at != m_userLayers.begin()) {
    before = *std::prev(at);
  }
  DetachLayer(layer);
  ForgetWorkFileKeptLayer(*m_pKept, layer, before);
  m_layerStore.erase(it);
  // The last member takes its group with it. The recursion applies the same steps to the group, so
  // an enclosing group that becomes empty goes too.
  if (group && group->GetMembers().empty()) DestroyLayer(group);
}

// Members and groups all die together here, so no group links are undone one by one as in
// DestroyLayer. The lists are emptied before the store frees the layers they point at. The shared
// handlers and tile records are emptied but stay allocated for the next data, and data folders and
// fonts are left as they are.
void CPuxDoc::CloseAllLayers() {
  m_userLayers.clear();
  m_bklLayers.clear();
  m_dxfLayers.clear();
  m_kkdLayers.clear();
  m_salLayers.clear();
  for (LayerList& list : m_shpLayers) list.clear();
  for (LayerList* list : {&m_imgJmc, &m_imgGsi, &m_imgGsi2, &m_imgNrm, &m_imgMap, &m_imgKml}) list->clear();
  m_rasterGroups.clear();
  m_vectorGroups.clear();
  m_layerStore.clear();
  // These two point into the store just cleared and would otherwise dangle.
  m_pEditLayer = nullptr;
  m_pCurrentImage = nullptr;
  if (m_pDm) m_pDm->Clear();
  for (auto& set : m_kbnSets) {
    if (set) set->Clear();
  }
  for (auto& handler : m_demHandlers) {
    if (handler) handler->Clear();
  }
  for (auto& record : m_gsimap) {
    if (record) record->Reset();
  }
  for (auto& record : m_osm) {
    if (record) record->Reset();
  }
  for (auto& record : m_kjmap) {
    if (record) record->Reset();
  }
  if (m_pVecTile) m_pVecTile->Reset();
  m_vectorOrder.clear();
  m_rasterOrder.clear();
  m_groupsToExpand.clear();
  m_placeholders.clear();
  m_readOnlyForHolder.clear();
  m_storedAnchorMarks.clear();
  ClearWorkFileKeptLines(*m_pKept);
  CloseLayerWindows();
}

// Two separate ranges: a kind between them gives false, and so does LK_VECTILE (59), which lies
// just below LK_TILE_LUMO50 (60).
bool DocKindRanges::IsTileKind(int kind) {
  return (kind >= LK_TILE_LUMO50 && kind <= LK_GSIMAP_LAST) || (kind >= LK_INTRA_FIRST && kind <= LK_TILE_LAST);
}

// Any kind other than LK_SAL is answered with the KKD flags, so callers should pass only the two
// shared sets; the setter works the same way.
int CPuxDoc::GetSharedSetSnapFlags(int kind) const {
  return kind == LK_SAL ? m_displayFlags.GetSnapModeSal() : m_displayFlags.GetSnapModeKkd();
}

void CPuxDoc::SetSharedSetSnapFlags(int kind, int flags) {
  if (kind == LK_SAL) {
    m_displayFlags.SetSnapModeSal(flags);
  } else {
    m_displayFlags.SetSnapModeKkd(flags);
  }
}

LayerList* CPuxDoc::ShpLayers(int kind) {
  if (kind < LK_SHP_LATLON || kind > LK_SHP_UTM) return nullptr;
  // Relies on the shapefile kinds being consecutive: of 16 to 18, kind 17 gives list 1.
  return &m_shpLayers[kind - LK_SHP_LATLON];
}

LayerList* CPuxDoc::ImageLayers(int kind) {
  switch (kind) {
    case LK_IMG_JMC:
      return &m_imgJmc;
    case LK_IMG_GSI:
      return &m_imgGsi;
    case LK_IMG_GSI2:
      return &m_imgGsi2;
    case LK_IMG_NRM:
      return &m_imgNrm;
    case LK_IMG_MAP:
    // The chooser kinds share the list of LK_IMG_MAP, as they share its folder in
    // DataFolderForKind.
    case LK_CHOOSE_IMG_IMW:
    case LK_CHOOSE_IMG_REG:
    case LK_CHOOSE_IMG_PLANE:
      return &m_imgMap;
    case LK_IMG_KML:
      return &m_imgKml;
    default:
      return nullptr;
  }
}

const std::string& CPuxDoc::GetDataFolder(int folder) const {
  // The result is a reference, so the out-of-range answer needs a string that outlives the call.
  static const std::string empty;
  if (folder < 0 || folder >= DF_COUNT) return empty;
  return m_dataFolders[static_cast<std::size_t>(folder)];
}

void CPuxDoc::SetDataFolder(int folder, const std::string& path) {
  // An index out of range, such as the -1 of DataFolderForKind, is ignored. A stored path reaches
  // the profile only in the destructor.
  if (folder >= 0 && folder < DF_COUNT) m_dataFolders[static_cast<std::size_t>(folder)] = path;
}

const char* CPuxDoc::DataFolderKey(int folder) {
  return folder >= 0 && folder < DF_COUNT ? kDataFolderKeys[folder] : nullptr;
}

// Several kinds may share a folder. The result can go straight to GetDataFolder, which turns -1
// into an empty path.
int CPuxDoc::DataFolderForKind(int kind) {
  switch (kind) {
    case LK_VNT_V3:
    case LK_VNT:
    case LK_GEN:
      return DF_GEN;
    case LK_CHOOSE_VNE:
      return DF_VNE;
    case LK_CHOOSE_VNK:
      return DF_VNK;
    case LK_BKL:
      return DF_VNB;
    case LK_GEN_SHP_LATLON:
    case LK_GEN_SHP_PLANE:
    case LK_GEN_SHP_UTM:
      return DF_GENSHP;
    case LK_CHOOSE_DXF_IMPORT:
    case LK_DXF:
      return DF_DXF;
    case LK_GEN_STAT_SHP:
      return DF_VASZO;
    case LK_KKD:
      return DF_KKD;
    case LK_SAL:
      return DF_SAL;
    case LK_SHP_LATLON:
    case LK_SHP_PLANE:
    case LK_SHP_UTM:
      return DF_SHP;
    case LK_DM:
      return DF_DM;
    case LK_CHOOSE_GEOJSON:
      return DF_GEOJSON;
    case LK_CHOOSE_KML:
    case LK_CHOOSE_KMZ:
    case LK_IMG_KML:
      return DF_KML;
    case LK_CHOOSE_GPX:
      return DF_GPX;
    case LK_CHOOSE_SIMA:
      return DF_SIM;
    case LK_CHOOSE_MAPXML:
      return DF_ZMN;
    case LK_KBN:
      return DF_KBN;
    case LK_KBN2500:
      return DF_KBN2500;
    case LK_KBN25000:
      return DF_KBN25000;
    case LK_CHOOSE_CSV_LATLON:
    case LK_CHOOSE_CSV_PLANE:
      return DF_IMPORT;
    case LK_DEM_GML1:
      return DF_DEMGML1;
    case LK_DEM_GML5:
      return DF_DEMGML5;
    case LK_DEM_GML10:
      return DF_DEMGML10;
    case LK_DEM_GML50:
      return DF_DEMGML50;
    case LK_DEM_GML250:
      return DF_DEMGML250;
    case LK_DEM_NUM2:
      return DF_DEM2;
    case LK_DEM_NUM5:
      return DF_DEM5;
    case LK_DEM_NUM50:
      return DF_DEM50;
    case LK_DEM_NUM250:
      return DF_DEM250;
    case LK_DEM_NUM1KM:
      return DF_DEM1KM;
    case LK_DEM_LASER:
      return DF_DEM50CM;
    case LK_DEM_ASTER:
      return DF_DEMASTER;
    case LK_DEM_TIFF:
      return DF_DEMTIFF;
    case LK_IMG_JMC:
      return DF_IMG_JMC;
    case LK_IMG_GSI:
      return DF_IMG_GSI;
    case LK_IMG_GSI2:
      return DF_IMG_GSI2;
    case LK_IMG_NRM:
      return DF_IMG_NRM;
    case LK_IMG_MAP:
    case LK_CHOOSE_IMG_IMW:
    case LK_CHOOSE_IMG_REG:
    case LK_CHOOSE_IMG_PLANE:
      return DF_IMG_MAP;
    case LK_VECTILE:
      return DF_GSIMAP;
    case LK_TILE_LUMO50:
      return DF_LUMO50;
    case LK_TILE_OSM:
      return DF_OSM;
    default:
      break;
  }
  // Whole ranges of tile kinds are tested after the switch, which has already answered the single
  // tile kinds 59, 60 and 61.
  if (kind >= LK_GSIMAP_FIRST && kind <= LK_DEMTILE_LAST) return DF_GSIMAP;
  if (IsAutoIntraKind(kind)) return DF_INTRATILE;
  if (IsAutoEtcKind(kind)) return DF_AUTOETC;
  return -1;
}

// The place of an image kind's record: 0-3 for kinds 51, 52, 50, 58; -1 for another kind.
int CPuxDoc::ImageKindSlot(int kind) {
  switch (kind) {
    case LK_IMG_GSI:
      return 0;
    case LK_IMG_GSI2:
      return 1;
    case LK_IMG_JMC:
      return 2;
    case LK_IMG_KML:
      return 3;
    default:
      return -1;
  }
}

RasterDispSettings* CPuxDoc::ImageKindSettings(int kind) {
  const int slot = ImageKindSlot(kind);
  // Points at the live record, so a change through it takes effect without a setter; LK_IMG_JMC,
  // for one, gets slot 2.
  return slot >= 0 ? &m_imageKindSettings[slot] : nullptr;
}

void DocFonts::ParseFontInfo(const char* text, int number) {
  // Only the two information fonts are kept as text in the profile; any other number leaves the
  // fonts untouched.
  if (number != FONT_INFO && number != FONT_INFO2) return;
  ParseFontInfoText(m_fonts[number], text, number == FONT_INFO ? kInfoFontHeight : kInfoFont2Height);
}

// Index of a tile set's record (0-96) by kind: 68-111 kind-68, 59 44, 61 45, 60 46, 112-161 kind-65;
// -1 for any other kind.
int DocTileRecords::TileRecordIndex(int kind) {
  // The GSI map and elevation-tile sets take records 0-43, the vector tiles 44, kinds 61 and 60 records 45
  // and 46, and the local, other and historical sets follow from 47 on.
  if (kind >= LK_GSIMAP_FIRST && kind <= LK_DEMTILE_LAST) return kind - LK_GSIMAP_FIRST;
  // Kind 112 gives 112 - 112 + 47 = 47, and kind 161 gives 96, the last of the 97 records.
  if (kind >= LK_INTRA_FIRST && kind <= LK_KJMAP_LAST) return kind - LK_INTRA_FIRST + kIntraFirstRecord;
  switch (kind) {
    case LK_VECTILE:
      return kVecTileRecord;
    case LK_TILE_OSM:
      return kOsmRecord;
    case LK_TILE_LUMO50:
      return kLumo50Record;
    default:
      return -1;
  }
}
