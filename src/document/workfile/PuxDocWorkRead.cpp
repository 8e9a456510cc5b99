// Reading a work file: the document's whole state is replaced by the one the file describes, in one pass in
// file order. Lines without a layer name apply to the most recent layer of their kind. Lines of kinds and
// windows whose classes the program does not have yet, and of background files that do not open, are kept
// as read (WorkFileKeptLines) and written back in their places by the next save.
#include <algorithm>
#include <memory>

#include "document/imports/DataImporter.h"
#include "document/DocViewHooks.h"
#include "document/DocWaitCursor.h"
#include "document/commands/AttributeDialogs.h"
#include "userlayer/draw/GenTableSearch.h"
#include "document/windows/CalloutWindow.h"
#include "document/windows/LayerWindow.h"
#include "document/PuxDoc.h"
#include "document/windows/LayerListWindows.h"
#include "document/windows/SearchWindow.h"
#include "document/workfile/WorkFileKept.h"
#include "document/workfile/WorkFileKeys.h"
#include "document/workfile/WorkFileLines.h"
#include "document/workfile/WorkFileReader.h"
#include "document/workfile/WorkFileText.h"
#include "elevation/GsiDem.h"
#include "formats/shapefile/Bkl.h"
#include "formats/dm/Dm.h"
#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnDisp.h"
#include "formats/kkd/KkdDraw.h"
#include "formats/sal/SalDraw.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxData.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/files/RecentFileList.h"
#include "platform/Sjis.h"
#include "raster/Ras.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "util/PathUtil.h"
#include "util/ScreenFit.h"
#include "util/text/TFile.h"
#include "util/text/TextUtil.h"
#include "view/marks/MarkLib.h"
#include "view/LegendWindows.h"
#include "view/OverlayViewHost.h"
#include "view/PuxDraw.h"

namespace {

// The key and value of a record, each trimmed: trailing tab, LF, CR and blank, leading blank and tab.
std::string TrimmedWorkText(const std::string& text) {
  std::string copy = text;
  const char* trimmed = TrimBlanks(copy.data());
  return trimmed ? std::string(trimmed) : std::string();
}

// The display line of an open elevation kind, read in the form its key names.
void ReadDemDisplayLine(GsiDem& dem, int key, const std::string& text) {
  if (key == WK_DEM50CM_TYPE) {
    ParseDemTypeLine(dem, text);
    return;
  }
  if (key == WK_DEM50CM_DISP4) {
    dem.ParseDisp4Line(text);
    return;
  }
  const std::string name = GetWorkFileKeyName(key);
  const auto endsWith = [&](const char* tail) {
    const std::string t(tail);
    return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
  };
  if (endsWith("Disp2")) {
    dem.ParseDisp2Line(text);
  } else if (endsWith("Disp1")) {
    dem.ParseDispLine(text);
  } else if (endsWith("Disp")) {
    // The 0.5 m, ASTER and GeoTIFF kinds began with the second form.
    const int type = dem.GetType();
    if (type == 10 || type == 11 || type == 12) {
      dem.ParseDispLine(text);
    } else {
      dem.ParseSettingsLine(text);
    }
  }
}

WorkFileKeptLine KeptFromRead(const WorkFileReadState& st) {
  WorkFileKeptLine kept;
  kept.key = st.key;
  kept.value = st.value.Raw();
  return kept;
}

// Field `field` of the line is a path: a relative one is rebased when the line is written elsewhere.
void AddKeptPath(WorkFileKeptLine& kept, const WorkFileReadState& st, int field) {
  if (field < 0 || field >= st.value.Count()) return;
  const WorkFileField& f = st.value.Field(field);
  if (!IsRelativePathText(f.text)) return;
  WorkFileKeptSpan span;
  span.kind = WorkFileKeptSpan::kPath;
  span.begin = f.begin;
  span.end = f.end;
  span.absolutePath = MakeAbsolutePath(st.folder.c_str(), f.text.c_str());
  kept.spans.push_back(std::move(span));
}

void KeepVectorLine(CPuxDoc& doc, WorkFileReadState& st, WorkFileKeptLine kept) {
  doc.KeptWorkFileLines().vector.emplace_back(doc.VectorOrder().size(), std::move(kept));
  st.vectorKept = true;
}

void KeepRasterLine(CPuxDoc& doc, WorkFileReadState& st, WorkFileKeptLine kept) {
  doc.KeptWorkFileLines().raster.emplace_back(doc.RasterOrder().size(), std::move(kept));
  st.rasterKept = true;
}

void KeepSettingLine(CPuxDoc& doc, const WorkFileReadState& st) {
  doc.KeptWorkFileLines().settings.push_back(KeptFromRead(st));
}

// The outline map, mesh and graticule settings belong to the view's drawers; without them the lines are
// kept. A line too short for its record is ignored.
void ReadDecorationLine(CPuxDoc& doc, const WorkFileReadState& st) {
  DocViewHooks* hooks = doc.GetViewHooks();
  DecorationSettings d;
  if (!hooks || !hooks->GetDecorationSettings(d)) {
    KeepSettingLine(doc, st);
    return;
  }
  const WorkFileValue& v = st.value;
  bool parsed = false;
  switch (st.key) {
    case WK_GYO_DISP: parsed = ParseGyoDisp(v, d.coastline); break;
    case WK_MESH_DISP1: parsed = ParseMeshDisp1(v, d.mesh); break;
    case WK_MESH_DISP: parsed = ParseMeshDispOld(v, d.mesh); break;
    case WK_BL_DISP: parsed = ParseBlDisp(v, !doc.IsLatLonDisplay(), d.graticule); break;
    default: break;
  }
  if (parsed) hooks->SetDecorationSettings(d);
}

// The background kind a file key opens and whether it belongs to the images; kind 0 for other keys.
struct BackgroundFileKey {
  int key;
  int kind;
  bool raster;
};

constexpr BackgroundFileKey kBackgroundFileKeys[] = {
    {WK_VNB_FILE, LK_BKL, false},          {WK_VNK_FILE, LK_CHOOSE_VNK, false},  {WK_DM_FILE, LK_DM, false},
    {WK_DXF_FILE, LK_DXF, false},          {WK_KKD_FILE, LK_KKD, false},         {WK_SAL_FILE, LK_SAL, false},
    {WK_SHP_FILE, LK_SHP_LATLON, false},   {WK_SHPXY_FILE, LK_SHP_PLANE, false}, {WK_SHPUTM_FILE, LK_SHP_UTM, false},
    {WK_IMAGE_GSI_FILE, LK_IMG_GSI, true},
    {WK_IMAGE_GSI_FILE2, LK_IMG_GSI2, true}, {WK_IMAGE_JMC_FILE, LK_IMG_JMC, true},
    {WK_IMAGE_MAP_FILE, LK_IMG_MAP, true}, {WK_IMAGE_MAPXY_FILE, LK_IMG_MAP, true},
    {WK_IMAGE_NRM_FILE, LK_IMG_NRM, true}, {WK_IMAGE_KML_FILE, LK_IMG_KML, true},
};

const BackgroundFileKey* FindBackgroundFileKey(int key) {
  for (const BackgroundFileKey& k : kBackgroundFileKeys) {
    if (k.key == key) return &k;
  }
  return nullptr;
}

bool IsPlainUserLayer(const PuxData* layer) {
  if (layer->IsGroup()) return false;
  const int kind = layer->GetKind();
  return kind == LK_VNT_V3 || kind == LK_VNT || (kind >= LK_GEN && kind <= LK_GENEX) || kind == LK_GEN_STAT_SHP;
}

template <class List>
typename List::value_type LastOf(List& list) {
  return list.empty() ? typename List::value_type{} : list.back();
}

// The record of the feature at a 1-based position among the layer's live features; 0 when there is none.
int LiveFeatureRecord(const PuxData* layer, int position) {
  if (position <= 0) return 0;
  if (const auto* gen = dynamic_cast<const Gen*>(layer)) {
    int live = 0;
    for (int i = 1; i <= gen->GetRecordCount(); ++i) {
      if (gen->IsLiveFeature(i) && ++live == position) return i;
    }
    return 0;
  }
  return layer->IsValidRecord(position) ? position : 0;
}

// A window rectangle of the line (values first..first+3, relative to the main window's client origin) in
// screen coordinates, fitted into the screens; false when it is empty.
bool WindowRectAt(const WorkFileValue& v, int first, const POINT& origin, RECT& rect) {
  rect = RECT{v.Int(first), v.Int(first + 1), v.Int(first + 2), v.Int(first + 3)};
  if (rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0) return false;
  rect = RECT{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
  FitRectToVirtualScreen(rect);
  return true;
}

// The search window of a slot, made through the installed dialogs when there is none yet; null when it
// cannot be made.
SearchWindow* EnsureSearchWindowFor(WindowPtr<SearchWindow>& slot, AttributeDialogs* dialogs,
                                    AttributeDialogs::Dialog which) {
  if (slot || !dialogs || !dialogs->Offers(which)) return slot.get();
  std::unique_ptr<ToolWindow> made = dialogs->CreateSearchWindow(which);
  if (auto* window = dynamic_cast<SearchWindow*>(made.get())) {
    made.release();
    slot.reset(window);
  }
  return slot.get();
}

// The folder field of a tile-set line (0-based), -1 for a line without one.
int TileFolderField(int key) {
  if ((key >= WK_GSIMAP0 && key <= WK_GSIMAP39) || (key >= WK_DEM_TILE1 && key < WK_DEM_TILE1 + 4)) return 15;
  if (key >= WK_AUTO_ETC1 && key < WK_AUTO_ETC1 + 20) return 18;
  if (key >= WK_AUTO_INTRA1 && key < WK_AUTO_INTRA1 + 20) return 12;
  if (key == WK_VEC_TILE1) return 15;
  if (key == WK_LUMO50_IMAGE2 || key == WK_OPEN_STREET_MAP2) return 11;
  return -1;
}

}  // namespace

// ---- Read state ----------------------------------------------------------------------------------------------

int WorkFileReadState::PendingSlot(int kind) {
  if (kind >= LK_DEM_FIRST && kind <= LK_DEM_LAST) return kind - LK_DEM_FIRST;
  if (kind >= LK_KBN && kind <= LK_KBN25000) return 13 + kind - LK_KBN;
  if (kind == LK_DM) return static_cast<int>(WorkFileReadState::kDmPendingSlot);
  return -1;
}

bool WorkFileReadState::GroupHasKeptMember(bool shapefiles, int count) const {
  int members = 0;
  for (auto it = vectorFiles.rbegin(); it != vectorFiles.rend() && members < count; ++it) {
    const bool shp = it->first >= LK_SHP_LATLON && it->first <= LK_SHP_UTM;
    // A Shapefile group takes the Shapefiles just before it; a drawing group the last drawings.
    if (shapefiles && !shp) break;
    if (!shapefiles && it->first != LK_DXF) continue;
    if (it->second) return true;
    ++members;
  }
  return false;
}

bool WorkFileReadState::ParseLayerList() {
  std::vector<int>* list = nullptr;
  switch (key) {
    case WK_EDIT_LAYER:
      editLayer = value.Int(0);
      return true;
    case WK_SNAP_LAYER: list = &snapFlags; break;
    case WK_READONLY_LAYER: list = &readOnly; break;
    default: return false;
  }
  // Every value is read, however many user layers the file names.
  list->clear();
  for (int i = 0; i < value.Count(); ++i) list->push_back(value.Int(i));
  return true;
}

void WorkFileReadState::ApplyLayerFlags(CPuxDoc& doc) const {
  LayerList& layers = doc.UserLayers();
  if (!snapFlags.empty() && snapFlags.size() == layers.size()) {
    std::size_t i = 0;
    for (PuxData* layer : layers) layer->SetSnapFlags(snapFlags[i++]);
  }
  if (!readOnly.empty() && readOnly.size() == layers.size()) {
    std::size_t i = 0;
    // A layer is never made writable here: one opened read-only because another program holds it stays so.
    // A layer the list names is read-only by the user's choice, held by another program or not.
    for (PuxData* layer : layers) {
      if (readOnly[i++] == 0) continue;
      if (!layer->IsReadOnly()) layer->SetReadOnly(true);
      doc.TakeReadOnlyAsChosen(layer);
    }
  }
}

// ---- Opening -------------------------------------------------------------------------------------------------

namespace {

// Reads the file into `file` and finds whether it is a work file: at least one record is a line of a
// work-file key with a value. The file is left at its start.
int OpenWorkFileText(TFile& file, const std::string& path, std::int64_t& longest) {
  if (file.Open(path.c_str()) != FR_SUCCESS) return FR_CANNOT_OPEN;
  if (file.CountCsvRecords(&longest) <= 0) return FR_NO_DATA;
  const std::size_t bufferSize = static_cast<std::size_t>(longest) + 10;
  std::string record;
  bool workLine = false;
  while (!workLine && file.ReadCsvRecord(record, bufferSize) > 0) {
    const std::size_t eq = record.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = TrimmedWorkText(record.substr(0, eq));
    workLine = key.find('\0') == std::string::npos && FindWorkFileKey(key.c_str()) >= 0 &&
               !TrimmedWorkText(record.substr(eq + 1)).empty();
  }
  file.Seek(0);
  return workLine ? FR_SUCCESS : FR_UNSUPPORTED_FORMAT;
}

}  // namespace

// The entry of every way a work file opens (its command, the command line, drops, the recent-file list):
// a file that is no work file is refused with its file error before anything is asked; then the save
// questions (a cancel ends it), then the read; a failure shows its file error, a success enters the
// recent-file list and the work-file folder and activates the main window. A relative path is taken from
// the current folder.
void CPuxDoc::OpenWorkFile(const std::string& given) {
  const std::string path = AbsoluteWorkFilePath(given);
  // A file that is no work file, or cannot be read, is refused before anything is asked or closed.
  if (const int checked = CheckWorkFile(path); checked != FR_SUCCESS) {
    ShowFileError(static_cast<FileResult>(checked), path.c_str());
    return;
  }
  if (!QuerySaveModified()) return;
  m_bReadingWorkFile = true;
  const int result = ReadWorkFile(path);
  m_bReadingWorkFile = false;
  if (result != FR_SUCCESS) {
    ShowFileError(static_cast<FileResult>(result), path.c_str());
    return;
  }
  vn::AddToRecentFileList(path);
  SetDataFolder(DF_WRK, GetFileFolder(path.c_str()));
  if (m_pHooks) m_pHooks->ActivateMainWindow();
}

void CPuxDoc::OnOpenWorkFileCommand() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.title = "ワークファイルの選択"_sj;
  request.filter = vn::Utf8ToSjis(kWorkFileFilterUtf8);
  request.defaultExt = "wrk";
  request.initialFolder = GetDataFolder(DF_WRK);
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  OpenWorkFile(result.paths.front());
}

int CPuxDoc::CheckWorkFile(const std::string& path) {
  TFile file;
  std::int64_t longest = 0;
  return OpenWorkFileText(file, path, longest);
}

int CPuxDoc::ReadWorkFile(const std::string& given) {
  return WorkFileReader(*this).Read(AbsoluteWorkFilePath(given));
}

POINT WorkFileReader::MainClientOrigin() const {
  const DocViewHooks* hooks = m_doc.GetViewHooks();
  return hooks ? hooks->GetMainClientOrigin() : POINT{};
}

int WorkFileReader::Read(const std::string& path) {
  TFile file;
  std::int64_t longest = 0;
  const int opened = OpenWorkFileText(file, path, longest);
  if (opened != FR_SUCCESS) return opened;

  m_doc.m_workFilePath = path;
  m_st.path = path;
  m_st.folder = GetFileFolder(path.c_str());

  DocViewHooks* hooks = m_doc.GetViewHooks();
  DocWaitCursor wait(hooks);
  m_doc.CloseAllLayers();
  if (SalDraw* sal = m_doc.GetSalDraw()) sal->ResetSettings();
  m_doc.KeptWorkFileLines().folder = m_st.folder;
  m_doc.m_bHasWorkViewArea = false;
  m_doc.m_bBackgroundImageDirty = true;
  if (hooks) {
    hooks->ResetGridSettings();
    // The defaults span the poles; in Web-Mercator display the graticule is held as its line would be, so
    // that a file saved without the line reads back as it was saved.
    if (DecorationSettings d; !m_doc.IsLatLonDisplay() && hooks->GetDecorationSettings(d)) {
      HoldGraticuleInMercator(d.graticule);
      hooks->SetDecorationSettings(d);
    }
    hooks->SelectBrowseTool();
    hooks->UpdateAllViews();
  }

  std::string record;
  const std::size_t bufferSize = static_cast<std::size_t>(longest) + 10;
  m_doc.m_bReadingWorkFileLines = true;
  for (;;) {
    // Esc stops the reading; what was read stays and the closing steps still run.
    if (IsEscapePressed()) break;
    if (file.ReadCsvRecord(record, bufferSize) <= 0) break;
    ReadWorkFileRecord(record);
  }
  m_doc.m_bReadingWorkFileLines = false;
  FinishWorkFileRead();
  return FR_SUCCESS;
}

void WorkFileReader::ReadWorkFileRecord(std::string& record) {
  const std::size_t eq = record.find('=');
  if (eq == std::string::npos) return;
  std::string value = TrimmedWorkText(record.substr(eq + 1));
  if (value.empty()) return;
  m_st.keyText = TrimmedWorkText(record.substr(0, eq));
  m_st.key = FindWorkFileKey(m_st.keyText.c_str());
  m_st.value = WorkFileValue(std::move(value));

  if (IsWorkFileFileKey(m_st.keyText.c_str())) {
    ReadWorkFileFileKey();
    return;
  }
  if (m_st.userLayerRead) {
    if (m_st.key == WK_GEN_GROUP) {
      ReadGenGroupKey();
      return;
    }
    if (ReadWindowKey()) return;
  }
  if (ReadSettingsKey()) return;
  if (m_st.ParseLayerList()) return;

  const WorkFileValue& v = m_st.value;
  switch (m_st.key) {
    case WK_VIEW_AREA:
      if (v.Count() >= 4) {
        m_st.viewArea = MapRect{v.Real(0), v.Real(1), v.Real(2), v.Real(3)};
        m_doc.m_workViewArea = m_st.viewArea;
        m_doc.m_bHasWorkViewArea = true;
      }
      return;
    case WK_GEN_NEW:
      // Only point, line and polygon layers are made again; the line does not count as a user-layer file.
      if (v.Count() >= 2 && v.Int(0) >= GEOM_POINT && v.Int(0) <= GEOM_POLYGON) {
        m_doc.NewUserLayer(v.Text(1).c_str(), LK_GEN, v.Int(0), 0);
      }
      return;
    case WK_SHP_GROUP:
    case WK_DXF_GROUP: ReadVectorGroupKey(); return;
    case WK_IMAGE_MAP_GROUP:
    case WK_IMAGE_NRM_GROUP: ReadRasterGroupKey(); return;
    case WK_BAK_DISP: ParseBakDisp(v, m_st.flags); return;
    case WK_BAK_DISP2: ParseBakDisp2(v, m_st.flags); return;
    case WK_SCALE_WND:
      if (!GetOverlayViewHost() || !m_doc.ReadDecorationLine(m_st.key, v, m_st.folder)) KeepSettingLine(m_doc, m_st);
      return;
    default: break;
  }
  // An elevation file key not written as a file key (another letter case) is no display key either.
  if (m_st.key >= WK_DEM_DISP_FIRST && m_st.key <= WK_DEM_DISP_LAST) {
    ReadPendingKindKey(ElevationKindOfKey(m_st.key), true);
  } else if (m_st.key == WK_KBN_DISP) {
    ReadPendingKindKey(LK_KBN, false);
  } else if (m_st.key >= WK_KBN2500_DISP && m_st.key <= WK_KBN2500_DISP4) {
    ReadPendingKindKey(LK_KBN2500, false);
  } else if (m_st.key >= WK_KBN25000_DISP && m_st.key <= WK_KBN25000_DISP4) {
    ReadPendingKindKey(LK_KBN25000, false);
  } else if (m_st.key >= WK_DM_DISP && m_st.key <= WK_DM_DISP3) {
    ReadPendingKindKey(LK_DM, false);
  }
}

void WorkFileReader::ReadWorkFileFileKey() {
  const WorkFileValue& v = m_st.value;
  if (v.Count() == 0) return;
  const std::string path = MakeAbsolutePath(m_st.folder.c_str(), v.Text(0).c_str());
  switch (m_st.key) {
    case WK_GEN_FILE:
    case WK_GENEX_FILE:
    case WK_VNT_FILE:
    case WK_IMPORT_SHP_FILE:
    case WK_IMPORT_SHPXY_FILE:
    case WK_IMPORT_SHPUTM_FILE:
    case WK_GIS_VASZO_FILE:
      // A layer whose file did not open (a drive merely absent) keeps its lines for the next save, as a
      // kind without a reader does.
      if (!HasUserLayerReader(m_st.key) || !OpenUserLayerFromWorkFile(m_st.key, path, v.Int(1))) KeepUserLayerLine();
      m_st.userLayerRead = true;
      return;
    case WK_CSV_FILE: {
      if (KeepEditLayerLine()) return;
      auto* gen = dynamic_cast<Gen*>(m_doc.GetEditLayer());
      // A placeholder drops its table with it: nothing is loaded into one.
      if (m_doc.UserLayers().empty() || !m_st.userLayerRead || !gen || gen->GetGeomType() == GEOM_NONE) return;
      gen->ReleaseJoinedTable();
      if (v.Count() >= 2) gen->SetJoinedKey(static_cast<JoinKeyMode>(v.Int(1)));
      gen->LoadJoinedCsv(path.c_str());
      m_doc.SetDataFolder(DF_CSV, GetFileFolder(path.c_str()));
      return;
    }
    default: break;
  }
  int pendingKind = ElevationKindOfKey(m_st.key);
  if (m_st.key >= WK_KBN_FILE && m_st.key <= WK_KBN25000_FILE) pendingKind = LK_KBN + m_st.key - WK_KBN_FILE;
  // DM files wait for their display line, each with its own zone and datum.
  if (m_st.key == WK_DM_FILE && v.Count() >= 3) {
    pendingKind = LK_DM;
    m_st.pendingDmZones.emplace_back(v.Int(1), v.Int(2) != 0);
    m_st.dmLineRefused = false;
  }
  if (pendingKind || m_st.key == WK_VNE_FILE) {
    WorkFileKeptLine kept = KeptFromRead(m_st);
    AddKeptPath(kept, m_st, 0);
    if (!pendingKind) {
      m_st.pendingVnePaths.push_back(path);
      m_st.pendingVneKept.push_back(std::move(kept));
      return;
    }
    const auto slot = static_cast<std::size_t>(WorkFileReadState::PendingSlot(pendingKind));
    m_st.pendingPaths[slot].push_back(path);
    m_st.pendingKept[slot].push_back(std::move(kept));
    return;
  }
  OpenBackgroundFromWorkFile(m_st.key, path);
}

// The Shapefile kinds, the elevation kinds and their caches, the images of kinds 50-54, the fundamental
// geodata and DXF drawings have their reader; the other background readers are still to come, and each adds its kind here when it lands.
bool CPuxDoc::HasBackgroundReader(int kind) {
  return (kind >= LK_SHP_LATLON && kind <= LK_SHP_UTM) || kind == LK_CHOOSE_VNE ||
         (kind >= LK_DEM_FIRST && kind <= LK_DEM_LAST) || (kind >= LK_IMG_JMC && kind <= LK_IMG_MAP) ||
         (kind >= LK_KBN && kind <= LK_KBN25000) || kind == LK_CHOOSE_VNK || kind == LK_DXF || kind == LK_KKD ||
         kind == LK_DM || kind == LK_SAL;
}

bool WorkFileReader::HasUserLayerReader(int key) const {
  switch (key) {
    case WK_GEN_FILE:
    case WK_GENEX_FILE:
    case WK_VNT_FILE:
    case WK_IMPORT_SHP_FILE:
    case WK_IMPORT_SHPXY_FILE:
    case WK_IMPORT_SHPUTM_FILE:
    case WK_GIS_VASZO_FILE: return true;
    default: return m_doc.m_pImporter != nullptr;
  }
}

void WorkFileReader::KeepUserLayerLine() {
  // A silent placeholder keeps the layer's place while the file is read, so the lines after it and the
  // layer lists apply as written; the layer's own lines are kept for the next save.
  PuxData* placeholder = m_doc.NewUserLayer(MakeAbsolutePath(m_st.folder.c_str(), m_st.value.Text(0).c_str()).c_str(),
                                      LK_GEN, GEOM_NONE, 0);
  if (!placeholder) return;
  m_doc.Placeholders().push_back(placeholder);
  WorkFileKeptUserLayer kept;
  WorkFileKeptLine line = KeptFromRead(m_st);
  AddKeptPath(line, m_st, 0);
  kept.lines.push_back(std::move(line));
  m_st.keptPlaceholders.emplace_back(placeholder, m_doc.KeptWorkFileLines().userLayers.size());
  m_doc.KeptWorkFileLines().userLayers.push_back(std::move(kept));
}

bool WorkFileReader::KeepEditLayerLine() {
  if (m_doc.UserLayers().empty() || !m_doc.GetEditLayer()) return false;
  for (const auto& [placeholder, index] : m_st.keptPlaceholders) {
    if (placeholder != m_doc.GetEditLayer()) continue;
    WorkFileKeptLine line = KeptFromRead(m_st);
    if (m_st.key == WK_CSV_FILE) AddKeptPath(line, m_st, 0);
    m_doc.KeptWorkFileLines().userLayers[index].lines.push_back(std::move(line));
    return true;
  }
  return false;
}

void WorkFileReader::PlaceKeptUserLayers() {
  if (m_st.keptPlaceholders.empty()) return;
  const auto isKept = [&](const PuxData* layer) {
    return std::any_of(m_st.keptPlaceholders.begin(), m_st.keptPlaceholders.end(),
                       [layer](const auto& k) { return k.first == layer; });
  };
  const std::size_t count = m_doc.UserLayers().size();
  const bool snapApplies = m_st.snapFlags.size() == count;
  const bool readOnlyApplies = m_st.readOnly.size() == count;
  // Each kept entry in list order: a placeholder, or a group of placeholders only (which goes with them).
  std::vector<WorkFileKeptUserLayer> placed;
  std::size_t index = 0;
  const PuxData* before = nullptr;
  for (PuxData* layer : m_doc.UserLayers()) {
    WorkFileKeptUserLayer* kept = nullptr;
    WorkFileKeptUserLayer groupLine;
    if (isKept(layer)) {
      const auto it = std::find_if(m_st.keptPlaceholders.begin(), m_st.keptPlaceholders.end(),
                                   [layer](const auto& k) { return k.first == layer; });
      kept = &m_doc.KeptWorkFileLines().userLayers[it->second];
    } else if (layer->IsGroup() &&
               std::all_of(layer->GetMembers().begin(), layer->GetMembers().end(), isKept)) {
      const auto line = std::find_if(m_st.groupLines.begin(), m_st.groupLines.end(),
                                     [layer](const auto& g) { return g.first == layer; });
      if (line != m_st.groupLines.end()) {
        groupLine.lines.push_back(line->second);
        kept = &groupLine;
      }
    }
    if (kept) {
      kept->after = before;
      kept->group = layer->GetParentGroup();
      if (snapApplies) kept->snap = m_st.snapFlags[index];
      if (readOnlyApplies) kept->readOnly = m_st.readOnly[index] != 0 ? 1 : 0;
      placed.push_back(std::move(*kept));
    }
    before = layer;
    ++index;
  }
  m_doc.KeptWorkFileLines().userLayers = std::move(placed);
}

bool WorkFileReader::OpenUserLayerFromWorkFile(int key, const std::string& path, int number) {
  const std::size_t before = m_doc.UserLayers().size();
  switch (key) {
    case WK_GEN_FILE:
    case WK_VNT_FILE: m_doc.OpenUserLayerFiles({path}); break;
    case WK_GENEX_FILE: m_doc.OpenUserLayerFiles({path}, true); break;
    case WK_IMPORT_SHP_FILE: m_doc.ImportShpLatLon({path}); break;
    case WK_IMPORT_SHPXY_FILE: m_doc.ImportShpPlane({path}, number); break;
    case WK_IMPORT_SHPUTM_FILE: m_doc.ImportShpUtm({path}); break;
    case WK_GIS_VASZO_FILE: m_doc.ImportStatShp({path}); break;
    default: break;
  }
  return m_doc.UserLayers().size() > before;
}

void WorkFileReader::OpenBackgroundFromWorkFile(int key, const std::string& path) {
  const BackgroundFileKey* entry = FindBackgroundFileKey(key);
  if (!entry) return;
  const WorkFileValue& v = m_st.value;
  if ((key == WK_DM_FILE && v.Count() < 3) || (key == WK_DXF_FILE && v.Count() < 4)) {
    // A refused line takes its display line with it: that reaches neither the layer nor the kept lines
    // before it.
    m_st.vectorKept = false;
    m_st.vectorFileMissing = true;
    if (key == WK_DM_FILE) m_st.dmLineRefused = true;
    return;
  }
  if (!CPuxDoc::HasBackgroundReader(entry->kind)) {
    WorkFileKeptLine kept = KeptFromRead(m_st);
    AddKeptPath(kept, m_st, 0);
    if (entry->raster) {
      KeepRasterLine(m_doc, m_st, std::move(kept));
    } else {
      m_st.vectorFiles.push_back({entry->kind, true});
      KeepVectorLine(m_doc, m_st, std::move(kept));
    }
    return;
  }
  if (entry->raster) {
    m_st.rasterKept = false;
  } else {
    m_st.vectorKept = false;
  }
  const std::size_t vectorEntries = m_doc.VectorOrder().size();
  // A layer of its own that is already open is no file to keep.
  LayerList* own = entry->kind == LK_BKL                                        ? &m_doc.BklLayers()
                    : entry->kind == LK_DXF                                      ? &m_doc.DxfLayers()
                    : entry->kind >= LK_SHP_LATLON && entry->kind <= LK_SHP_UTM ? m_doc.ShpLayers(entry->kind)
                                                                                 : nullptr;
  const bool heldAlready = own && std::any_of(own->begin(), own->end(), [&path](const PuxData* layer) {
    return EqualNoCaseSjis(layer->GetPathName(), path);
  });
  LayerList* images = entry->raster ? m_doc.ImageLayers(entry->kind) : nullptr;
  const std::size_t imageCount = images ? images->size() : 0;
  const std::vector<std::string> paths{path};
  const char* p = path.c_str();
  switch (key) {
    case WK_VNB_FILE: m_doc.OpenVnbFiles(paths, v.Int(1)); break;
    case WK_VNK_FILE: m_doc.OpenVnkFiles(paths); break;
    case WK_DM_FILE: m_doc.OpenDmFiles(paths, v.Int(1), v.Int(2) != 0); break;
    // The snap flags after the unit are read too (the line always carried them).
    case WK_DXF_FILE: m_doc.OpenDxf(p, DxfUnitCode(v.Int(3)), v.Int(2) != 0, v.Int(1), false, v.Int(4)); break;
    case WK_KKD_FILE: m_doc.OpenKkdFolders(paths); break;
    case WK_SAL_FILE: m_doc.OpenSalFolders(paths); break;
    case WK_SHP_FILE: m_doc.OpenShpLatLon(p, false, v.Int(1) != 0, v.Int(2)); break;
    case WK_SHPXY_FILE: m_doc.OpenShpPlane(p, false, v.Int(2) != 0, v.Int(1), false, v.Int(3)); break;
    case WK_SHPUTM_FILE: m_doc.OpenShpUtm(p, false, v.Int(1)); break;
    case WK_IMAGE_GSI_FILE: m_doc.OpenImageGsi(paths); break;
    case WK_IMAGE_GSI_FILE2: m_doc.OpenImageGsi2(paths); break;
    case WK_IMAGE_JMC_FILE: m_doc.OpenImageJmc(paths); break;
    // Placed from what lies beside the picture (its corner file first), not in the view.
    case WK_IMAGE_MAP_FILE: m_doc.OpenImageMaps(paths, 0, 0); break;
    case WK_IMAGE_MAPXY_FILE: m_doc.OpenImageMaps(paths, LK_CHOOSE_IMG_PLANE, v.Int(1)); break;
    case WK_IMAGE_NRM_FILE: m_doc.OpenImageNrm(paths); break;
    case WK_IMAGE_KML_FILE: m_doc.OpenKmlOverlays(paths); break;
    default: break;
  }
  if (!entry->raster) {
    m_st.vectorFileMissing = m_doc.VectorOrder().size() == vectorEntries;
    const bool keep = m_st.vectorFileMissing && own && !heldAlready;
    if (own) m_st.vectorFiles.push_back({entry->kind, keep});
    // A line file, Shapefile or drawing that did not open (a drive merely absent) keeps its line, and the
    // display and group lines after it, for the next save.
    if (keep) {
      WorkFileKeptLine kept = KeptFromRead(m_st);
      AddKeptPath(kept, m_st, 0);
      KeepVectorLine(m_doc, m_st, std::move(kept));
    }
  }
  // An image that did not open keeps its line, and the lines after it that belong to it, for the next save.
  if (images && images->size() == imageCount) {
    WorkFileKeptLine kept = KeptFromRead(m_st);
    AddKeptPath(kept, m_st, 0);
    KeepRasterLine(m_doc, m_st, std::move(kept));
  }
}

// ---- Lines of the edit layer ---------------------------------------------------------------------------------

bool WorkFileReader::ReadWindowKey() {
  switch (m_st.key) {
    case WK_GEN_DISP: case WK_GRAPH: case WK_GRAPH1: case WK_GRAPH2: case WK_GRAPH3: case WK_RANK:
    case WK_RANK2: case WK_RANK3: case WK_RANK_LEGEND_CHK: case WK_INFO_WND: case WK_ATR_LIST_WND:
    case WK_ATR_CARD_WND: case WK_COORD_LIST_WND: case WK_CSV_LIST_WND: case WK_CSV_CARD_WND:
    case WK_FIND_CSV_WND: case WK_FIND_CSV_NUM_WND: case WK_INFO_TOOLTIP: case WK_INFO_TOOLTIP2:
      break;
    default:
      return false;
  }
  if (KeepEditLayerLine()) return true;
  PuxData* edit = m_doc.UserLayers().empty() ? nullptr : m_doc.GetEditLayer();
  // A placeholder has no geometry kind: its lines are taken and change nothing.
  if (!edit || edit->GetGeomType() == GEOM_NONE) return true;
  const WorkFileValue& v = m_st.value;
  switch (m_st.key) {
    case WK_GEN_DISP: {
      VectorDispInfo disp;
      FontRecord font;
      edit->GetDefaultLabelFont(font);
      disp.labelFont = font;
      if (ParseGenDisp(v, disp)) {
        edit->SetDisplaySettings(disp);
        m_doc.m_storedAnchorMarks[edit] = disp.elementFlags[VDI_TEXT] & VDF_ANCHOR_MARKS;
      }
      return true;
    }
    case WK_INFO_TOOLTIP:
    case WK_INFO_TOOLTIP2: {
      TooltipSettings tip = edit->GetTooltipSettings();
      const bool read = m_st.key == WK_INFO_TOOLTIP ? ParseInfoToolTip(v, tip) : ParseInfoToolTip2(v, tip);
      if (read) edit->SetTooltipSettings(tip);
      return true;
    }
    case WK_GRAPH: case WK_GRAPH1: case WK_GRAPH2: case WK_GRAPH3:
    case WK_RANK: case WK_RANK2: case WK_RANK3:
      ReadChartOrClassKey(edit);
      return true;
    case WK_INFO_WND:
      ReadCalloutKey();
      return true;
    case WK_RANK_LEGEND_CHK: {
      if (v.Count() < 10) return true;
      PuxDraw* draw = edit->GetDrawer();
      // The window belongs to the classification read before it; without one the line is kept.
      if (!draw || !draw->GetRankSettings() || !(edit->GetDisplaySettings().displayFlags & VDD_RANK)) break;
      RECT r{};
      WindowRectAt(v, 1, MainClientOrigin(), r);
      draw->ShowLegendCheck(&r, v.Int(0) != 0);
      if (!draw->GetLegendCheckWindow()) break;  // no window to take it: kept as it is
      // The checks are taken only for a count that can be one and that the line holds.
      const int entries = v.Int(5);
      if (entries < 0 || entries > kRankMaxValues || v.Count() < entries + 10) return true;
      std::vector<std::string> fields;
      fields.reserve(static_cast<std::size_t>(v.Count()));
      for (int i = 0; i < v.Count(); ++i) fields.push_back(v.Text(i));
      draw->ReadLegendCheckState(fields);
      return true;
    }
    case WK_ATR_LIST_WND:
    case WK_CSV_LIST_WND:
    case WK_ATR_CARD_WND:
    case WK_CSV_CARD_WND: {
      // Without the window the line is kept, as the other window lines of the layer are.
      if (!m_doc.m_pListWindows || !m_doc.m_pListWindows->ReadsLine(m_st.key)) break;
      // A list's line holds visibility, rectangle, the column count and at least its first widths; a card
      // reads what it needs of its line and ignores one that lacks it.
      const bool list = m_st.key == WK_ATR_LIST_WND || m_st.key == WK_CSV_LIST_WND;
      if (list && v.Count() < 12) return true;
      std::vector<std::string> fields;
      fields.reserve(static_cast<std::size_t>(v.Count()));
      for (int i = 0; i < v.Count(); ++i) fields.push_back(v.Text(i));
      RECT r;
      const bool placed = WindowRectAt(v, 1, MainClientOrigin(), r);
      m_doc.m_pListWindows->ApplyLine(*edit, m_st.key, fields, placed ? &r : nullptr);
      return true;
    }
    case WK_FIND_CSV_WND:
    case WK_FIND_CSV_NUM_WND: {
      const bool numeric = m_st.key == WK_FIND_CSV_NUM_WND;
      const AttributeDialogs::Dialog which =
          numeric ? AttributeDialogs::SEARCH_TABLE_NUMBER : AttributeDialogs::SEARCH_TABLE_STRING;
      auto* draw = dynamic_cast<GenDraw*>(edit->GetDrawer());
      // Without the window the line is kept, as the other window lines of the layer are.
      if (!draw || !m_doc.m_pAttrDialogs || !m_doc.m_pAttrDialogs->Offers(which)) break;
      if (v.Count() < 4) return true;
      std::unique_ptr<GenTableSearch>& search = draw->TableSearchWindow(numeric);
      if (!search) search = m_doc.m_pAttrDialogs->CreateTableSearchWindow(*edit, which);
      if (!search) return true;
      RECT r;
      if (WindowRectAt(v, 0, MainClientOrigin(), r)) search->MoveToScreenRect(r);
      search->Show();
      return true;
    }
    default:
      break;
  }
  // Lines of windows the program does not have (or has not installed) are kept for the next save.
  m_doc.KeptWorkFileLines().LayerLines(edit).push_back(KeptFromRead(m_st));
  return true;
}

void WorkFileReader::ReadChartOrClassKey(PuxData* layer) {
  PuxDraw* draw = layer->GetDrawer();
  if (!draw) return;
  const WorkFileValue& v = m_st.value;
  const int n = v.Count();
  const int state = v.Int(0);
  WorkFileKeptLine kept = KeptFromRead(m_st);
  VectorDispInfo disp = layer->GetDisplaySettings();
  int fontsAt = -1;  // 0-based place of the two legend fonts
  int fontPair = FONT_CHART_TITLE;
  bool classified = false;
  switch (m_st.key) {
    case WK_GRAPH: case WK_GRAPH1: case WK_GRAPH2: case WK_GRAPH3: {
      const std::vector<const char*> fields = v.Pointers(0, n);
      GraphStyle chart;
      const bool read = m_st.key == WK_GRAPH3 ? chart.ParseFields(n, fields.data())
                        : m_st.key == WK_GRAPH ? chart.ParseGraphLine(n, fields.data())
                                             : chart.ParseGraph1Line(n, fields.data());
      if (!read) return;
      if (m_st.key == WK_GRAPH3 && n >= 2 * chart.count + 32) fontsAt = 2 * chart.count + 18;
      draw->SetChartSettings(chart);
      draw->BuildCharts();
      disp.displayFlags |= VDD_CHART;
      break;
    }
    case WK_RANK3:
    case WK_RANK2:
    case WK_RANK: {
      // The record is large: parsed on the heap, and stored only when the whole line was taken.
      const bool polygon = layer->GetGeomType() == GEOM_POLYGON;
      auto parsed = std::make_unique<RankStyle>();
      parsed->Init(polygon);
      const std::vector<const char*> fields = v.Pointers(0, n);
      bool taken = false;
      if (m_st.key == WK_RANK3) {
        taken = parsed->ParseFieldsV2(n, fields.data());
      } else if (m_st.key == WK_RANK2) {
        taken = parsed->ParseFields(n, fields.data());
      } else {
        taken = parsed->ParseFieldsV1(n, fields.data(), polygon);
      }
      if (!taken) return;
      if (m_st.key != WK_RANK && layer->GetGeomType() == GEOM_POINT) parsed->alpha = 255;
      if (m_st.key == WK_RANK3) {
        const int count = parsed->count;
        const int rows = parsed->method == RANK_CLASS_BREAKS ? 2 * count + 27 : 7 * count + 25;
        if (n >= rows + 14) fontsAt = rows;
        fontPair = FONT_RANK_TITLE;
      }
      RankStyle& rank = draw->CreateRankSettings();
      rank = *parsed;
      classified = true;
      disp.displayFlags |= VDD_RANK;
      break;
    }
    default:
      return;
  }
  if (fontsAt >= 0) {
    // The legend fonts are the document's: read when the legend window was there, written from the
    // document.
    if (state != 0) {
      FontRecord title;
      FontRecord items;
      m_doc.GetFontPair(fontPair, &title, &items);
      ParseShortFontAt(v, fontsAt, title);
      ParseShortFontAt(v, fontsAt + 7, items);
      m_doc.SetLegendFontPair(fontPair, title, items);
    }
    WorkFileKeptSpan span;
    span.kind = WorkFileKeptSpan::kLegendFonts;
    span.begin = v.Field(fontsAt).begin;
    span.end = v.Field(fontsAt + 13).end;
    span.fontPair = fontPair;
    kept.spans.push_back(span);
  }
  layer->SetDisplaySettings(disp);
  if (!classified && state != 0) {
    // The chart legend as it was: shown, or made and hidden (state 2).
    const RECT r{v.Int(1), v.Int(2), v.Int(3), v.Int(4)};
    draw->ShowChartLegend(&r);
    if (FloatingLegend* legend = draw->GetChartLegendWindow()) {
      if (fontsAt >= 0 && n >= fontsAt + 14 + 5) {
        std::vector<std::string> pin;
        for (int i = fontsAt + 14; i < fontsAt + 19; ++i) pin.push_back(v.Text(i));
        draw->ReadChartLegendState(pin);
        if (legend->IsPinned()) legend->MoveToPinnedRect();
      }
      if (state == 2) legend->HideWindow();
    }
  }
  if (classified) {
    layer->UpdateClassification();
    // The class legend as it was: shown, or made and hidden (state 2); its rectangle is in view positions.
    if (state != 0) {
      const RECT r{v.Int(1), v.Int(2), v.Int(3), v.Int(4)};
      draw->ShowClassLegend(&r);
      if (FloatingLegend* legend = draw->GetClassLegendWindow()) {
        if (fontsAt >= 0 && n >= fontsAt + 14 + 5) {
          std::vector<std::string> pin;
          for (int i = fontsAt + 14; i < fontsAt + 19; ++i) pin.push_back(v.Text(i));
          draw->ReadClassLegendState(pin);
          if (legend->IsPinned()) legend->MoveToPinnedRect();
        }
        if (state == 2) legend->HideWindow();
      }
    }
  }
  // Kept for its place and, for a classification, the legend state when no legend window could be made; the
  // classification itself is written again from the drawer.
  m_doc.KeptWorkFileLines().LayerLines(layer).push_back(std::move(kept));
}

void WorkFileReader::ReadCalloutKey() {
  if (KeepEditLayerLine()) return;
  PuxData* edit = m_doc.UserLayers().empty() ? nullptr : m_doc.GetEditLayer();
  if (!edit || edit->GetGeomType() == GEOM_NONE) return;
  const WorkFileValue& v = m_st.value;
  if (v.Count() <= (m_st.key == WK_INFO_WND ? 17 : 6)) return;
  // The feature is its position among the layer's live features; a number that names none drops the line.
  const int record = LiveFeatureRecord(edit, v.Int(0));
  if (record == 0) return;
  if (ReadMeasureCallout(edit, record) || ReadProfileCallout(edit, record)) return;
  if (m_st.key == WK_INFO_WND && m_doc.GetViewHooks()) {
    std::vector<std::string> fields;
    for (int i = 1; i < v.Count(); ++i) fields.push_back(v.Text(i));
    if (m_doc.GetViewHooks()->RestoreInfoWindow(edit, record, fields)) return;
  }
  WorkFileKeptLine kept = KeptFromRead(m_st);
  WorkFileKeptSpan span;
  span.kind = WorkFileKeptSpan::kFeature;
  span.begin = v.Field(0).begin;
  span.end = v.Field(0).end;
  span.record = record;
  kept.spans.push_back(span);
  m_doc.KeptWorkFileLines().LayerLines(edit).push_back(std::move(kept));
}

bool WorkFileReader::ReadMeasureCallout(PuxData* layer, int record) {
  const int content = MeasureCalloutContent(m_st.key);
  if (content == 0 || !m_doc.GetViewHooks()) return false;
  const WorkFileValue& v = m_st.value;
  // Feature, leader flag, rectangle, display form, then the pin state.
  CalloutWindow* callout = m_doc.GetViewHooks()->CreateMeasureCallout(layer, record, content, v.Int(6));
  if (!callout) return false;
  callout->SetLeaderShown(v.Int(1) != 0);
  if (FloatingLegend* window = FloatingOf(callout)) {
    if (RECT r{v.Int(2), v.Int(3), v.Int(4), v.Int(5)}; r.right - r.left > 0 && r.bottom - r.top > 0) {
      window->MoveWindow(r);
    }
    if (v.Count() >= 12) {
      std::vector<std::string> pin;
      for (int i = 7; i < 12; ++i) pin.push_back(v.Text(i));
      window->ReadPinState(pin);
    }
    window->SetShown(true);
    if (window->IsPinned()) window->FollowMap();
  }
  callout->RedrawLeader();
  return true;
}

bool WorkFileReader::ReadProfileCallout(PuxData* layer, int record) {
  const ProfileCalloutRestorer& restore = GetProfileCalloutRestorer();
  if (m_st.key != WK_PROF_WND || !m_doc.GetViewHooks() || !restore) return false;
  ProfWndLine line;
  if (!ParseProfWndLine(m_st.value, line)) return false;
  restore(m_doc, layer, record, line);
  return true;
}

// ---- Settings, display records and windows -------------------------------------------------------------------

bool WorkFileReader::ReadSettingsKey() {
  const WorkFileValue& v = m_st.value;
  const int key = m_st.key;
  switch (key) {
    case WK_MAIN_WND: {
      DocViewHooks* hooks = m_doc.GetViewHooks();
      if (!hooks || !hooks->GetMainWindow()) {
        KeepSettingLine(m_doc, m_st);
      } else if (v.Int(0) == 1) {
        hooks->PlaceMainWindow(true, RECT{});
      } else if (v.Count() == 5) {
        RECT r{v.Int(1), v.Int(2), v.Int(3), v.Int(4)};
        if (r.right - r.left > 0 && r.bottom - r.top > 0) {
          FitRectToVirtualScreen(r);
          hooks->PlaceMainWindow(false, r);
        }
      }
      return true;
    }
    case WK_MESH_DISP:
    case WK_MESH_DISP1:
    case WK_GYO_DISP:
    case WK_BL_DISP:
      ReadDecorationLine(m_doc, m_st);
      return true;
    case WK_PRINT_ENV:
      // Without a view holding print settings the line is kept.
      if (!m_doc.GetViewHooks() || !m_doc.GetViewHooks()->ReadPrintEnvLine(v.Raw().c_str())) {
        KeepSettingLine(m_doc, m_st);
      }
      return true;
    case WK_MY_PAGE:
      // The symbol page belongs to the application's symbol library; without one the line is kept.
      if (MarkLib* marks = GetMarkLib()) {
        marks->ReadMyPage(v.Raw().c_str());
      } else {
        KeepSettingLine(m_doc, m_st);
      }
      return true;
    case WK_FONT_INFO:
    case WK_FONT_INFO2:
      m_doc.ParseFontInfo(v.Raw().c_str(), key == WK_FONT_INFO ? FONT_INFO : FONT_INFO2);
      return true;
    case WK_FONT_DEM_LEGEND: {
      FontRecord title;
      FontRecord items;
      m_doc.GetDemLegendFonts(&title, &items);
      if (ParseFontDemLegend(v, title, items)) m_doc.SetDemLegendFonts(title, items);
      return true;
    }
    case WK_SYS_ENV_MODE:
      if (m_doc.GetViewHooks()) m_doc.GetViewHooks()->ReadEnvLine(v.Raw().c_str());
      return true;
    case WK_POINT_WND:
    case WK_DIST_WND:
    case WK_AREA_WND:
    case WK_PROF_WND:
      ReadCalloutKey();
      return true;
    default:
      break;
  }
  if (ReadVectorDisplayKey() || ReadRasterDisplayKey() || ReadFloatingWindowKey()) return true;
  if (!IsTileSetKey(key)) return false;
  if (ReadTileSetLine()) return true;
  // The vector tiles come with their own source, and without the records (no view yet) every set's line is
  // kept: a line of an older GSI map set under the key of the set it became.
  WorkFileKeptLine kept = KeptFromRead(m_st);
  if (key >= WK_GSIMAP0 && key <= WK_GSIMAP39) {
    kept.key = WK_GSIMAP0 + MapOldImageType(key - WK_GSIMAP0, v.Count(), v.Text(17).c_str());
  }
  AddKeptPath(kept, m_st, TileFolderField(key));
  KeepRasterLine(m_doc, m_st, std::move(kept));
  return true;
}

bool WorkFileReader::ReadVectorDisplayKey() {
  const int key = m_st.key;
  switch (key) {
    case WK_VNB_DISP: case WK_DXF_DISP: case WK_KKD_DISP:
    case WK_SAL_DISP: case WK_SAL_DEM_DISP: case WK_SHP_DISP: case WK_SHP_DISP1: case WK_SHPXY_DISP:
    case WK_SHPXY_DISP1: case WK_SHPUTM_DISP:
      break;
    default:
      return false;
  }
  if (m_st.vectorKept) {
    KeepVectorLine(m_doc, m_st, KeptFromRead(m_st));
    return true;
  }
  const WorkFileValue& v = m_st.value;
  if (key == WK_VNB_DISP) {
    if (m_st.vectorFileMissing) return true;
    if (auto* bkl = dynamic_cast<Bkl*>(LastOf(m_doc.BklLayers()))) {
      BklLineStyle style = bkl->GetLineStyle();
      if (ParseVnbDisp(v, style)) bkl->SetLineStyle(style);
    }
    return true;
  }
  if (key == WK_KKD_DISP) {
    KkdDispInfo kkd = m_doc.GetKkdDisplaySettings();
    if (ParseKkdDisp(v, kkd)) m_doc.SetKkdDisplaySettings(kkd);
    return true;
  }
  if (key == WK_SAL_DISP) {
    SalDispInfo sal = m_doc.GetSalDisplaySettings();
    if (ParseSalDisp(v, sal)) m_doc.SetSalDisplaySettings(sal);
    return true;
  }
  if (key == WK_SAL_DEM_DISP) {
    if (SalDraw* sal = m_doc.GetSalDraw()) ParseSalDemDispLine(*sal, v.Raw());
    return true;
  }
  PuxData* layer = nullptr;
  if (key == WK_DXF_DISP) layer = LastOf(m_doc.DxfLayers());
  if (key == WK_SHP_DISP || key == WK_SHP_DISP1) layer = LastOf(*m_doc.ShpLayers(LK_SHP_LATLON));
  if (key == WK_SHPXY_DISP || key == WK_SHPXY_DISP1) layer = LastOf(*m_doc.ShpLayers(LK_SHP_PLANE));
  if (key == WK_SHPUTM_DISP) layer = LastOf(*m_doc.ShpLayers(LK_SHP_UTM));
  // The DM and SAL settings belong to their sets, which come with their readers. The settings of a layer
  // file that did not open belong to no layer.
  if (!layer || m_st.vectorFileMissing) return true;
  VectorDispInfo disp;
  FontRecord font;
  layer->GetDefaultLabelFont(font);
  disp.labelFont = font;
  bool read = false;
  if (key == WK_DXF_DISP) {
    read = ParseDxfDisp(v, disp);
  } else if (key == WK_SHP_DISP || key == WK_SHPXY_DISP) {
    read = ParseShpDispOld(v, disp);
  } else {
    read = ParseShpDisp1(v, disp);
  }
  if (read) layer->SetDisplaySettings(disp);
  return true;
}

bool WorkFileReader::ReadRasterDisplayKey() {
  int kind = 0;
  switch (m_st.key) {
    case WK_IMAGE_GSI_DISP: kind = LK_IMG_GSI; break;
    case WK_IMAGE_GSI_DISP2: kind = LK_IMG_GSI2; break;
    case WK_IMAGE_JMC_DISP: kind = LK_IMG_JMC; break;
    case WK_IMAGE_KML_DISP: kind = LK_IMG_KML; break;
    case WK_IMAGE_MAP_DISP: kind = LK_IMG_MAP; break;
    case WK_IMAGE_NRM_DISP: kind = LK_IMG_NRM; break;
    default: return false;
  }
  const WorkFileValue& v = m_st.value;
  if (kind != LK_IMG_MAP && kind != LK_IMG_NRM) {
    // The kind's record is the document's; it reaches the kind's images at the end of reading.
    RasterDispSettings settings;
    if (ParseImageKindDisp(v, settings)) *m_doc.ImageKindSettings(kind) = settings;
    if (m_st.rasterKept) KeepRasterLine(m_doc, m_st, KeptFromRead(m_st));
    return true;
  }
  if (m_st.rasterKept) {
    KeepRasterLine(m_doc, m_st, KeptFromRead(m_st));
    return true;
  }
  auto* image = dynamic_cast<Ras*>(LastOf(*m_doc.ImageLayers(kind)));
  if (!image) return true;
  RasterDispSettings settings = image->GetRasterSettings();
  bool locked = false;
  bool hasLock = false;
  if (!ParseImageLayerDisp(v, settings, locked, hasLock)) return true;
  image->SetDisplaySettings(settings);
  if (kind == LK_IMG_MAP && hasLock) {
    if (locked) {
      image->LockMarked();
    } else {
      image->UnlockAll();
    }
  }
  return true;
}

bool WorkFileReader::ReadFloatingWindowKey() {
  const WorkFileValue& v = m_st.value;
  const POINT origin = MainClientOrigin();
  switch (m_st.key) {
    case WK_LAYER_WND:
    case WK_SNAP_WND:
    case WK_READONLY_WND: {
      auto windowOfKey = [this]() -> LayerWindow* {
        return m_st.key == WK_LAYER_WND  ? m_doc.Windows().layerDisp.get()
               : m_st.key == WK_SNAP_WND ? m_doc.Windows().layerSnap.get()
                                       : m_doc.Windows().layerSet.get();
      };
      LayerWindow* window = windowOfKey();
      if (!window && m_doc.GetViewHooks() && m_doc.GetViewHooks()->CreateLayerWindow(m_st.key)) window = windowOfKey();
      if (!window) {
        KeepSettingLine(m_doc, m_st);
        return true;
      }
      if (v.Count() < 5) return true;
      RECT r;
      if (WindowRectAt(v, 1, origin, r)) window->MoveToScreenRect(r);
      window->SetShown(v.Int(0) != 0);
      window->RefreshLists();
      return true;
    }
    case WK_FIND_ATR_WND:
    case WK_FIND_ATR_NUM_WND: {
      const bool text = m_st.key == WK_FIND_ATR_WND;
      WindowPtr<SearchWindow>& slot = text ? m_doc.Windows().findAttr : m_doc.Windows().findAttrNum;
      const AttributeDialogs::Dialog which = text ? AttributeDialogs::SEARCH_STRING : AttributeDialogs::SEARCH_NUMBER;
      if (!slot && !(m_doc.m_pAttrDialogs && m_doc.m_pAttrDialogs->Offers(which))) {
        KeepSettingLine(m_doc, m_st);
        return true;
      }
      if (v.Count() < 4) return true;
      SearchWindow* window = EnsureSearchWindowFor(slot, m_doc.m_pAttrDialogs, which);
      if (!window) return true;
      RECT r;
      if (WindowRectAt(v, 0, origin, r)) window->MoveToScreenRect(r);
      window->RefreshTitle();
      window->SetShown(true);
      return true;
    }
    case WK_LINK_MENU:
    case WK_LINK_BTN_MENU:
    case WK_TITLE:
    case WK_AZIMUTH:
      // The decorations are windows on the map view made by the installed creator; without them their lines
      // are kept.
      if (GetOverlayViewHost() && m_doc.ReadDecorationLine(m_st.key, v, m_st.folder)) return true;
      if (m_st.key == WK_TITLE || m_st.key == WK_AZIMUTH) {
        KeepSettingLine(m_doc, m_st);
      } else {
        // Title, two fonts of ten values, the item count n, n names and paths, the rectangle.
        const int n = v.Int(21);
        if (v.Count() <= 21 || n <= 0 || v.Count() != 2LL * n + 26) return true;
        WorkFileKeptLine kept = KeptFromRead(m_st);
        for (int i = 0; i < n; ++i) AddKeptPath(kept, m_st, 23 + 2 * i);
        m_doc.KeptWorkFileLines().settings.push_back(std::move(kept));
      }
      return true;
    case WK_LEGEND:
    case WK_LEGEND1:
    case WK_LEGEND2:
      // Legends are windows on the map view made by the installed creator; without them their lines are kept.
      if (!GetOverlayViewHost() || !m_doc.ReadDecorationLine(m_st.key, v, m_st.folder)) KeepSettingLine(m_doc, m_st);
      return true;
    default:
      return false;
  }
}

// ---- Groups and kinds whose files wait for their display line ------------------------------------------------

void WorkFileReader::ReadGenGroupKey() {
  const WorkFileValue& v = m_st.value;
  const int count = v.Int(1);
  if (v.Count() < 3 || count <= 0 || count > static_cast<int>(m_doc.UserLayers().size())) return;
  std::vector<PuxData*> members;
  const LayerList& layers = m_doc.UserLayers();
  for (auto it = layers.rbegin(); it != layers.rend() && static_cast<int>(members.size()) < count; ++it) {
    if (!IsPlainUserLayer(*it)) break;
    members.push_back(*it);
  }
  if (members.empty()) return;
  PuxData* group = m_doc.SetUserLayerGroup(nullptr, v.Text(0).c_str(), members, LK_GROUP_USER);
  if (!group) return;
  if (v.Int(2) != 0) m_doc.GroupsToExpand().push_back(group);
  m_st.groupLines.emplace_back(group, KeptFromRead(m_st));
}

void WorkFileReader::ReadVectorGroupKey() {
  const WorkFileValue& v = m_st.value;
  const int count = v.Int(1);
  // A group with a member whose line was kept is kept as read, its count with it: its other members stay
  // on their own until the file is there again.
  if (m_st.vectorKept || m_st.GroupHasKeptMember(m_st.key == WK_SHP_GROUP, count)) {
    KeepVectorLine(m_doc, m_st, KeptFromRead(m_st));
    return;
  }
  if (v.Count() < 3 || count <= 0 || m_doc.VectorOrder().empty()) return;
  std::vector<PuxData*> members;
  if (m_st.key == WK_SHP_GROUP) {
    if (count > static_cast<int>(m_doc.VectorOrder().size())) return;
    const DrawOrderList& order = m_doc.VectorOrder();
    for (auto it = order.rbegin(); it != order.rend() && static_cast<int>(members.size()) < count; ++it) {
      PuxData* layer = it->GetLayer();
      if (!layer || layer->GetKind() < LK_SHP_LATLON || layer->GetKind() > LK_SHP_UTM) break;
      members.push_back(layer);
    }
  } else {
    if (count > static_cast<int>(m_doc.DxfLayers().size())) return;
    for (auto it = m_doc.DxfLayers().rbegin(); static_cast<int>(members.size()) < count; ++it) members.push_back(*it);
  }
  if (members.empty()) return;
  const LayerKind kind = m_st.key == WK_SHP_GROUP ? LK_GROUP_SHP : LK_GROUP_DXF;
  PuxData* group = m_doc.SetVectorLayerGroup(nullptr, v.Text(0).c_str(), members, kind);
  if (group && v.Int(2) != 0) m_doc.GroupsToExpand().push_back(group);
}

void WorkFileReader::ReadRasterGroupKey() {
  if (m_st.rasterKept) {
    KeepRasterLine(m_doc, m_st, KeptFromRead(m_st));
    return;
  }
  const WorkFileValue& v = m_st.value;
  const int count = v.Int(1);
  if (v.Count() < 3 || count <= 0 || m_doc.RasterOrder().empty()) return;
  LayerList& images = m_st.key == WK_IMAGE_NRM_GROUP ? *m_doc.ImageLayers(LK_IMG_NRM) : *m_doc.ImageLayers(LK_IMG_MAP);
  if (count > static_cast<int>(images.size())) return;
  std::vector<PuxData*> members;
  for (auto it = images.rbegin(); static_cast<int>(members.size()) < count; ++it) members.push_back(*it);
  const LayerKind kind = m_st.key == WK_IMAGE_NRM_GROUP ? LK_GROUP_IMGNRM : LK_GROUP_IMGMAP;
  PuxData* group = m_doc.SetRasterLayerGroup(nullptr, v.Text(0).c_str(), members, kind);
  if (group && v.Int(2) != 0) m_doc.GroupsToExpand().push_back(group);
}

void WorkFileReader::ReadPendingKindKey(int kind, bool raster) {
  if (kind == LK_DM && m_st.dmLineRefused) return;
  const auto slot = static_cast<std::size_t>(WorkFileReadState::PendingSlot(kind));
  if (!m_st.pendingKept[slot].empty() || (raster && !m_st.pendingVneKept.empty())) OpenPendingKindFiles(kind, raster);
  if (m_st.kindKept[slot] || !CPuxDoc::HasBackgroundReader(kind)) {
    // The settings of files that did not open stay with their lines.
    if (raster) {
      KeepRasterLine(m_doc, m_st, KeptFromRead(m_st));
    } else {
      KeepVectorLine(m_doc, m_st, KeptFromRead(m_st));
    }
    return;
  }
  GsiDem* dem = raster ? m_doc.GetDemHandler(kind) : nullptr;
  if (dem && !dem->IsEmpty()) {
    ReadDemDisplayLine(*dem, m_st.key, m_st.value.Raw());
    // The older display form carried the legend fonts, which are the document's.
    if (const std::vector<std::string>& fonts = dem->GetLegendFontFields(); fonts.size() == 14) {
      FontRecord title;
      FontRecord items;
      m_doc.GetDemLegendFonts(&title, &items);
      title.Parse(std::vector<std::string>(fonts.begin(), fonts.begin() + 7));
      items.Parse(std::vector<std::string>(fonts.begin() + 7, fonts.end()));
      m_doc.SetDemLegendFonts(title, items);
    }
  }
  if (Dm* dm = kind == LK_DM ? m_doc.GetDmSet() : nullptr) {
    if (m_st.key == WK_DM_DISP) ParseDmDispLine(*dm, m_st.value.Raw());
    if (m_st.key == WK_DM_DISP2) ParseDmDisp2Line(*dm, m_st.value.Raw());
    if (m_st.key == WK_DM_DISP3) ParseDmDisp3Line(*dm, m_st.value.Raw());
  }
  // Of the fundamental-geodata display keys only the current form is read; the older ones open the files.
  if (Kbn* set = raster ? nullptr : m_doc.GetKbnSet(kind);
      set && (m_st.key == WK_KBN_DISP || m_st.key == WK_KBN2500_DISP4 || m_st.key == WK_KBN25000_DISP4)) {
    ParseKbnDispLine(*set, m_st.value.Raw());
  }
}

bool WorkFileReader::OpenPendingDmFiles(const std::vector<std::string>& paths) {
  std::vector<std::pair<int, bool>> zones = std::move(m_st.pendingDmZones);
  m_st.pendingDmZones.clear();
  const Dm* dm = m_doc.GetDmSet();
  const std::size_t before = dm ? dm->GetFiles().size() : 0;
  // Consecutive lines of one zone and datum load as one batch.
  for (std::size_t i = 0; i < paths.size() && i < zones.size();) {
    std::size_t end = i + 1;
    while (end < paths.size() && end < zones.size() && zones[end] == zones[i]) ++end;
    m_doc.OpenDmFiles(std::vector<std::string>(paths.begin() + static_cast<std::ptrdiff_t>(i),
                                               paths.begin() + static_cast<std::ptrdiff_t>(end)),
                      zones[i].first, zones[i].second);
    i = end;
  }
  return dm && dm->GetFiles().size() > before;
}

void WorkFileReader::OpenPendingKindFiles(int kind, bool raster) {
  const auto slot = static_cast<std::size_t>(WorkFileReadState::PendingSlot(kind));
  std::vector<WorkFileKeptLine> lines = std::move(m_st.pendingKept[slot]);
  std::vector<std::string> paths = std::move(m_st.pendingPaths[slot]);
  m_st.pendingKept[slot].clear();
  m_st.pendingPaths[slot].clear();
  std::vector<std::string> caches;
  if (raster) {
    for (WorkFileKeptLine& line : m_st.pendingVneKept) lines.push_back(std::move(line));
    caches = std::move(m_st.pendingVnePaths);
    m_st.pendingVneKept.clear();
    m_st.pendingVnePaths.clear();
  }
  bool opened = false;
  if (CPuxDoc::HasBackgroundReader(kind)) {
    if (raster) {
      opened = m_doc.OpenDemFiles(paths, kind) > 0;
      opened = m_doc.OpenVneFiles(caches) > 0 || opened;
    } else if (kind == LK_DM) {
      opened = OpenPendingDmFiles(paths);
    } else {
      m_doc.OpenKbnFiles(paths, kind);
      opened = !m_doc.IsKbnEmpty(kind);
    }
  }
  m_st.kindKept[slot] = !opened;
  if (opened) {
    (raster ? m_st.rasterKept : m_st.vectorKept) = false;
    return;
  }
  // None opened: the lines go back where they stood, so the next save does not lose them.
  for (WorkFileKeptLine& line : lines) {
    if (raster) {
      KeepRasterLine(m_doc, m_st, std::move(line));
    } else {
      KeepVectorLine(m_doc, m_st, std::move(line));
    }
  }
}

// ---- Finishing -----------------------------------------------------------------------------------------------

void WorkFileReader::FinishWorkFileRead() {
  // Files whose display line never came (a hand-made or cut file) open with the default display settings.
  for (std::size_t slot = 0; slot < m_st.pendingKept.size(); ++slot) {
    if (m_st.pendingKept[slot].empty()) continue;
    const bool raster = slot < 13;
    const int kind = slot == WorkFileReadState::kDmPendingSlot ? LK_DM
                     : raster               ? LK_DEM_FIRST + static_cast<int>(slot)
                                            : LK_KBN + static_cast<int>(slot) - 13;
    OpenPendingKindFiles(kind, raster);
  }
  if (!m_st.pendingVneKept.empty()) OpenPendingKindFiles(LK_DEM_FIRST, true);
  // The shared sets' snap modes are no part of the file's record: they stay as the user set them.
  m_st.flags.SetSnapModeKkd(m_doc.DisplayFlags().GetSnapModeKkd());
  m_st.flags.SetSnapModeSal(m_doc.DisplayFlags().GetSnapModeSal());
  m_doc.SetInfoModeSettings(m_st.flags, false);
  for (int kind : {LK_IMG_JMC, LK_IMG_GSI, LK_IMG_GSI2, LK_IMG_KML}) {
    const RasterDispSettings& settings = *m_doc.ImageKindSettings(kind);
    for (PuxData* image : *m_doc.ImageLayers(kind)) static_cast<Ras*>(image)->SetDisplaySettings(settings);
  }

  m_doc.m_bBackgroundImageDirty = true;
  if (DocViewHooks* hooks = m_doc.GetViewHooks()) {
    MapRect area = m_st.viewArea;
    if (area.xmax - area.xmin > 0.0 && area.ymax - area.ymin > 0.0) {
      if (m_doc.Settings().mercator) LonLatRectToMercator(area);
      hooks->ZoomToRect(area);
    } else {
      hooks->RefitView(true);
    }
    hooks->ClearZoomHistory();
  }

  PuxData* chosen = nullptr;
  if (m_st.editLayer >= 0 && m_st.editLayer < static_cast<int>(m_doc.UserLayers().size())) {
    PuxData* layer = *std::next(m_doc.UserLayers().begin(), m_st.editLayer);
    if (!layer->IsGroup()) {
      m_doc.SetEditLayer(layer);
      chosen = layer;
    }
  }
  m_st.ApplyLayerFlags(m_doc);
  PlaceKeptUserLayers();

  const std::vector<PuxData*> placeholders = m_doc.Placeholders();
  for (PuxData* placeholder : placeholders) m_doc.CloseUserLayer(placeholder);
  m_doc.Placeholders().clear();
  // Closing a placeholder makes the topmost layer the edit layer; the file's choice stands.
  if (chosen && std::find(m_doc.UserLayers().begin(), m_doc.UserLayers().end(), chosen) != m_doc.UserLayers().end() &&
      m_doc.GetEditLayer() != chosen) {
    m_doc.SetEditLayer(chosen);
  }

  m_doc.UpdateFrameTitle();
  m_doc.RefreshLayerWindows(false);
  if (LayerWindow* window = m_doc.Windows().layerDisp.get()) {
    for (PuxData* group : m_doc.GroupsToExpand()) {
      if (CPuxDoc::IsUserGroupKind(group->GetKind())) window->ExpandUserLayerItem(group);
      if (CPuxDoc::IsVectorGroupKind(group->GetKind())) window->ExpandVectorItem(group);
      if (CPuxDoc::IsRasterGroupKind(group->GetKind())) window->ExpandRasterItem(group);
    }
  }
  m_doc.ReportFilesHeldByOthers();
}
