// Writing a work file, and the three work-file commands. The lines go out in the order the reader relies
// on: frame and view, settings, floating windows, the layer lists, background data in the vector drawing
// order, images and tiles in the raster drawing order, then the user layers. Lines a work file held for
// kinds and windows the program cannot open yet are written back in their places. The file replaces the
// target only when every byte was written.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "document/DocViewHooks.h"
#include "document/FontInfo.h"
#include "document/windows/LayerListWindows.h"
#include "document/windows/LayerWindow.h"
#include "document/windows/CalloutWindow.h"
#include "document/PuxDoc.h"
#include "document/windows/SearchWindow.h"
#include "document/workfile/WorkFileKept.h"
#include "document/workfile/WorkFileKeys.h"
#include "document/workfile/WorkFileLines.h"
#include "document/workfile/WorkFileText.h"
#include "elevation/GsiDem.h"
#include "formats/dm/Dm.h"
#include "formats/kbn/Kbn.h"
#include "formats/kkd/KkdDraw.h"
#include "formats/sal/SalDraw.h"
#include "formats/shapefile/Bkl.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxData.h"
#include "platform/files/AtomicFile.h"
#include "platform/CommandRouter.h"
#include "platform/FileDialog.h"
#include "platform/files/FileSys.h"
#include "platform/MessageBox.h"
#include "platform/files/RecentFileList.h"
#include "platform/Sjis.h"
#include "raster/Ras.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "userlayer/draw/GenTableSearch.h"
#include "userlayer/table/JoinedCsv.h"
#include "util/text/Csv.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "view/AppSettings.h"
#include "view/marks/MarkLib.h"
#include "view/LegendWindows.h"
#include "view/PuxDraw.h"

namespace {

WorkFileLineBuilder WorkLine(int key) { return WorkFileLineBuilder(GetWorkFileKeyName(key)); }

// A path as the work file stores it: relative to the work file's folder, in the Windows form the format
// has ("..\data\x.gen"), so that the file opens where it was made too; an absolute path stays as it is.
std::string WorkPathText(const std::string& workFile, const std::string& path) {
  return MakeRelativeWindowsPath(workFile.c_str(), path.c_str());
}

// A window's rectangle (screen coordinates) relative to the main window's client origin.
void AddWindowRect(WorkFileLineBuilder& line, const RECT& r, const POINT& origin) {
  line.Int(r.left - origin.x).Int(r.top - origin.y).Int(r.right - origin.x).Int(r.bottom - origin.y);
}

// A user layer with no live feature is written as a new layer.
bool HasNoLiveFeature(const PuxData* layer) {
  if (const auto* gen = dynamic_cast<const Gen*>(layer)) return gen->CountAttributeRecords() == 0;
  return layer->GetFeatureCount() == 0;
}

bool IsWorkFileUserKind(int kind) {
  return kind == LK_VNT_V3 || kind == LK_VNT || (kind >= LK_GEN && kind <= LK_GENEX) || kind == LK_GEN_STAT_SHP;
}

int UserLayerFileKey(int kind) {
  switch (kind) {
    case LK_VNT_V3:
    case LK_VNT: return WK_VNT_FILE;
    case LK_GEN: return WK_GEN_FILE;
    case LK_GENEX: return WK_GENEX_FILE;
    case LK_GEN_SHP_LATLON: return WK_IMPORT_SHP_FILE;
    case LK_GEN_SHP_PLANE: return WK_IMPORT_SHPXY_FILE;
    case LK_GEN_SHP_UTM: return WK_IMPORT_SHPUTM_FILE;
    default: return WK_GIS_VASZO_FILE;
  }
}

// The position of a record among the layer's live features (1-based); 0 when it is no longer live.
int LiveFeaturePosition(const PuxData* layer, int record) {
  if (const auto* gen = dynamic_cast<const Gen*>(layer)) {
    if (!gen->IsLiveFeature(record)) return 0;
    int live = 0;
    for (int i = 1; i <= record; ++i) {
      if (gen->IsLiveFeature(i)) ++live;
    }
    return live;
  }
  return layer && layer->IsValidRecord(record) ? record : 0;
}

// The symbol page as the library writes it, ended by CR LF; empty for an empty page.
std::string MyPageLine(const MarkLib& marks) {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* f = ::open_memstream(&text, &size);
  if (!f) return std::string();
  const bool written = marks.WriteMyPage(f, GetWorkFileKeyName(WK_MY_PAGE));
  std::fclose(f);
  std::string line(text ? text : "", text ? size : 0);
  std::free(text);
  if (!written) return std::string();
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line.empty() ? line : line + "\r\n";
}

// A work file replaces an existing file of another kind only when the user says so: it would be lost.
bool MayOverwriteWithWorkFile(const std::string& path) {
  if (CPuxDoc::CheckWorkFile(path) != FR_UNSUPPORTED_FORMAT) return true;
  const std::string text = FormatMessageText(
      "%s はワークファイルではありません。\n上書きすると、このファイルの内容は失われます。上書きしますか？"_sj,
      path.c_str());
  return vn::AfxMessageBox(text, vn::MB_YESNO | vn::MB_ICONWARNING | vn::MB_DEFBUTTON2) == vn::IDYES;
}

}  // namespace

// ---- The file ------------------------------------------------------------------------------------------------

// Writes the document's state through a temporary file that replaces the target only when complete:
// 1 written (the path enters the recent-file list), 10 the file cannot be created, 12 a write failed.
int CPuxDoc::WriteWorkFile(const std::string& given) {
  // The stored paths are relative to the work file's real folder.
  const std::string path = AbsoluteWorkFilePath(given);
  if (path.empty() || vn::IsDirectory(path.c_str())) return FR_CANNOT_OPEN;
  // A file the user may not write keeps its contents, as it would where it could not be opened for writing.
  if (vn::PathExists(path.c_str()) && ::access(vn::ToNativePath(path).c_str(), W_OK) != 0) return FR_CANNOT_OPEN;

  std::string out;
  WriteWorkFileSettings(out, path);
  const std::vector<WorkFileUserEntry> entries = UserLayerEntriesForWorkFile();
  // The lists count only the entries the reader will make again, so a user layer left out shifts nothing.
  std::vector<const WorkFileUserEntry*> counted;
  for (const WorkFileUserEntry& e : entries) {
    if (e.counted) counted.push_back(&e);
  }
  const auto edit = std::find_if(counted.begin(), counted.end(),
                                 [this](const WorkFileUserEntry* e) { return e->layer && e->layer == m_pEditLayer; });
  if (edit != counted.end()) out += WorkLine(WK_EDIT_LAYER).Int(edit - counted.begin()).Line();
  if (!counted.empty()) {
    WorkFileLineBuilder snap = WorkLine(WK_SNAP_LAYER);
    WorkFileLineBuilder readOnly = WorkLine(WK_READONLY_LAYER);
    for (const WorkFileUserEntry* e : counted) {
      if (e->layer) {
        // The stored mode: 無変換 held during the save only pauses snapping.
        snap.Int(e->layer->GetSnapFlags());
        // Only the user's choice: a layer read-only because another program held its file opens writable
        // once that file is free.
        readOnly.Int(e->layer->IsReadOnly() && !IsReadOnlyForHolder(e->layer) ? 1 : 0);
      } else {
        snap.Int(e->kept->snap);
        readOnly.Int(e->kept->readOnly);
      }
    }
    out += snap.Line();
    out += readOnly.Line();
  }
  WriteBackgroundLines(out, path);
  WriteRasterLines(out, path);
  WriteUserLayerLines(out, path, entries);

  vn::AtomicFileWriter file(path.c_str());
  if (!file.File()) return FR_CANNOT_OPEN;
  if (std::fwrite(out.data(), 1, out.size(), file.File()) != out.size()) return FR_WRITE_FAILED;
  if (!file.Commit()) return FR_WRITE_FAILED;
  vn::AddToRecentFileList(path);
  return FR_SUCCESS;
}

void CPuxDoc::WriteKeptLine(std::string& out, const WorkFileKeptLine& line, const std::string& path,
                            PuxData* layer) {
  const bool sameFolder = GetFileFolder(path.c_str()) == m_pKept->folder;
  std::string value;
  std::size_t at = 0;
  for (const WorkFileKeptSpan& span : line.spans) {
    value.append(line.value, at, span.begin - at);
    switch (span.kind) {
      case WorkFileKeptSpan::kPath:
        if (sameFolder) {
          value.append(line.value, span.begin, span.end - span.begin);
        } else {
          value += CsvFieldText(WorkPathText(path, span.absolutePath).c_str());
        }
        break;
      case WorkFileKeptSpan::kFeature: {
        const int position = LiveFeaturePosition(layer, span.record);
        // A callout whose feature was deleted goes with it.
        if (position == 0) return;
        value += std::to_string(position);
        break;
      }
      case WorkFileKeptSpan::kLegendFonts: {
        FontRecord title;
        FontRecord items;
        GetFontPair(span.fontPair, &title, &items);
        value += FormatShortFontFields(title) + "," + FormatShortFontFields(items);
        break;
      }
    }
    at = span.end;
  }
  value.append(line.value, at, std::string::npos);
  // A quote left open (the damaged last record of a file, whose field ran to the end) is closed, so that
  // the field ends where it did and does not take the lines after it when read again.
  if (std::count(value.begin(), value.end(), '"') % 2 != 0) value += '"';
  out += GetWorkFileKeyName(line.key);
  out += '=';
  out += value;
  out += "\r\n";
}

// Kept background lines go out by their anchor: those anchored at `index` or before, from `next` on.
void CPuxDoc::WriteKeptAnchored(std::string& out, const std::vector<std::pair<std::size_t, WorkFileKeptLine>>& kept,
                                std::size_t& next, std::size_t index, const std::string& path) {
  while (next < kept.size() && kept[next].first <= index) WriteKeptLine(out, kept[next++].second, path, nullptr);
}

// ---- Frame, view, settings and floating windows --------------------------------------------------------------

void CPuxDoc::WriteWorkFileSettings(std::string& out, const std::string& path) {
  const POINT origin = m_pHooks ? m_pHooks->GetMainClientOrigin() : POINT{};
  const auto kept = [&](int slot) {
    for (const WorkFileKeptLine& line : m_pKept->settings) {
      if (KeptSettingsSlot(line.key) == slot) WriteKeptLine(out, line, path, nullptr);
    }
  };

  bool maximized = false;
  RECT frame;
  if (m_pHooks && m_pHooks->GetMainWindowPlacement(maximized, frame)) {
    WorkFileLineBuilder line = WorkLine(WK_MAIN_WND);
    line.Int(maximized ? 1 : 0).Int(frame.left).Int(frame.top).Int(frame.right).Int(frame.bottom);
    out += line.Line();
  } else {
    kept(KeptSettingsSlot(WK_MAIN_WND));
  }
  MapRect area;
  bool haveArea = m_pHooks && m_pHooks->GetVisibleMapRect(area);
  if (haveArea && m_settings.mercator) MercatorRectToLonLat(area);
  if (!haveArea && m_bHasWorkViewArea) {
    area = m_workViewArea;
    haveArea = true;
  }
  if (haveArea) {
    out += WorkLine(WK_VIEW_AREA)
               .Real("%.8f", area.xmin)
               .Real("%.8f", area.ymin)
               .Real("%.8f", area.xmax)
               .Real("%.8f", area.ymax)
               .Line();
  }

  DecorationSettings decorations;
  if (m_pHooks && m_pHooks->GetDecorationSettings(decorations)) {
    out += WorkLine(WK_GYO_DISP).Raw(FormatGyoDispValue(decorations.coastline)).Line();
    out += WorkLine(WK_MESH_DISP1).Raw(FormatMeshDisp1Value(decorations.mesh)).Line();
    out += WorkLine(WK_BL_DISP).Raw(FormatBlDispValue(decorations.graticule)).Line();
  } else {
    for (int key : {WK_GYO_DISP, WK_MESH_DISP1, WK_BL_DISP}) kept(KeptSettingsSlot(key));
  }
  if (const std::string print = m_pHooks ? m_pHooks->FormatPrintEnvLine() : std::string(); !print.empty()) {
    out += WorkLine(WK_PRINT_ENV).Raw(print).Line();
  } else {
    kept(KeptSettingsSlot(WK_PRINT_ENV));
  }
  std::string env = GetAppSettings().FormatEnvLine(GetWorkFileKeyName(WK_SYS_ENV_MODE));
  while (!env.empty() && (env.back() == '\n' || env.back() == '\r')) env.pop_back();
  out += env + "\r\n";
  if (const MarkLib* marks = GetMarkLib()) {
    out += MyPageLine(*marks);
  } else {
    kept(KeptSettingsSlot(WK_MY_PAGE));
  }
  out += WorkLine(WK_FONT_INFO).Raw(FormatFontInfo(m_fonts[FONT_INFO])).Line();
  out += WorkLine(WK_FONT_INFO2).Raw(FormatFontInfo(m_fonts[FONT_INFO2])).Line();
  out += WorkLine(WK_FONT_DEM_LEGEND)
             .Raw(FormatFontDemLegendValue(m_fonts[FONT_DEM_TITLE], m_fonts[FONT_DEM_ITEMS]))
             .Line();
  out += WorkLine(WK_BAK_DISP2).Raw(FormatBakDisp2Value(m_displayFlags)).Line();

  // The decorations write their own lines; what a reading without a map view kept goes back as it was.
  for (int key : {WK_TITLE, WK_LEGEND2, WK_AZIMUTH, WK_SCALE_WND}) {
    out += FormatDecorationLines(key, path);
    kept(KeptSettingsSlot(key));
  }
  for (int key : {WK_FIND_ATR_WND, WK_FIND_ATR_NUM_WND}) {
    const SearchWindow* window = key == WK_FIND_ATR_WND ? m_windows.findAttr.get() : m_windows.findAttrNum.get();
    if (!window) {
      kept(KeptSettingsSlot(key));
    } else if (window->IsVisible()) {
      WorkFileLineBuilder line = WorkLine(key);
      AddWindowRect(line, window->ScreenRect(), origin);
      out += line.Line();
    }
  }
  for (int key : {WK_LINK_MENU, WK_LINK_BTN_MENU}) {
    out += FormatDecorationLines(key, path);
    kept(KeptSettingsSlot(key));
  }
  for (int key : {WK_LAYER_WND, WK_SNAP_WND, WK_READONLY_WND}) {
    const LayerWindow* window = key == WK_LAYER_WND  ? m_windows.layerDisp.get()
                                : key == WK_SNAP_WND ? m_windows.layerSnap.get()
                                                     : m_windows.layerSet.get();
    if (!window) {
      kept(KeptSettingsSlot(key));
      continue;
    }
    WorkFileLineBuilder line = WorkLine(key);
    line.Int(window->IsVisible() ? 1 : 0);
    AddWindowRect(line, window->ScreenRect(), origin);
    out += line.Line();
  }
}

// ---- Background vector data ----------------------------------------------------------------------------------

void CPuxDoc::WriteSalLines(std::string& out, const std::string& path) {
  // One line per data set, named by its ".slm" file, then the drawer's switches and tint.
  std::vector<std::string> paths;
  for (const PuxData* layer : m_salLayers) {
    const std::string& p = layer->GetPathName();
    if (std::none_of(paths.begin(), paths.end(), [&](const std::string& q) { return EqualNoCaseSjis(p, q); })) {
      paths.push_back(p);
    }
  }
  for (const std::string& p : paths) out += WorkLine(WK_SAL_FILE).Text(WorkPathText(path, p + ".slm")).Line();
  out += WorkLine(WK_SAL_DISP).Raw(FormatSalDispValue(GetSalDisplaySettings())).Line();
  out += GetSalDisplaySettings().tint.PrintShort(GetWorkFileKeyName(WK_SAL_DEM_DISP));
}

void CPuxDoc::WriteBackgroundLines(std::string& out, const std::string& path) {
  const auto& kept = m_pKept->vector;
  std::size_t next = 0;
  std::size_t index = 0;
  for (const DrawOrderEntry& entry : m_vectorOrder) {
    WriteKeptAnchored(out, kept, next, index++, path);
    if (entry.IsKind()) {
      if (Kbn* set = GetKbnSet(entry.GetKind()); set && !set->IsEmpty()) {
        // Several GML files may go into one cache first; the lines then name the cache.
        if (set->AskSaveAsVnk()) SaveKbnCache(entry.GetKind());
        set->WriteWorkFileLines(out, path);
        continue;
      }
      if (entry.GetKind() == LK_DM) {
        if (m_pDm && !m_pDm->IsEmpty()) m_pDm->WriteWorkFileLines(out, path);
        continue;
      }
      if (entry.GetKind() == LK_SAL) {
        WriteSalLines(out, path);
        continue;
      }
      if (entry.GetKind() != LK_KKD) continue;
      // One line per folder of the Digital Map 2500 layers, then the drawer's switches.
      std::vector<std::string> paths;
      for (const PuxData* layer : m_kkdLayers) {
        const std::string& p = layer->GetPathName();
        if (std::none_of(paths.begin(), paths.end(), [&](const std::string& q) { return EqualNoCaseSjis(p, q); })) {
          paths.push_back(p);
        }
      }
      for (const std::string& p : paths) out += WorkLine(WK_KKD_FILE).Text(WorkPathText(path, p)).Line();
      out += WorkLine(WK_KKD_DISP).Raw(FormatKkdDispValue(GetKkdDisplaySettings())).Line();
      continue;
    }
    PuxData* layer = entry.GetLayer();
    const std::string file = WorkPathText(path, layer->GetPathName());
    const int snap = layer->GetSnapFlags();
    const int tokyo = layer->IsGridCorrected() ? 1 : 0;
    switch (layer->GetKind()) {
      case LK_GROUP_SHP:
      case LK_GROUP_DXF:
        if (layer->IsGroup()) {
          const int key = layer->GetKind() == LK_GROUP_SHP ? WK_SHP_GROUP : WK_DXF_GROUP;
          out += GroupLine(key, layer->GetName(), layer, static_cast<int>(layer->GetMembers().size()));
        }
        break;
      case LK_BKL:
        if (const auto* bkl = dynamic_cast<const Bkl*>(layer)) {
          out += WorkLine(WK_VNB_FILE).Text(file).Int(snap).Line();
          out += WorkLine(WK_VNB_DISP).Raw(FormatVnbDispValue(bkl->GetLineStyle())).Line();
        }
        break;
      case LK_SHP_LATLON:
        out += WorkLine(WK_SHP_FILE).Text(file).Int(tokyo).Int(snap).Line();
        out += WorkLine(WK_SHP_DISP1).Raw(FormatShpDisp1Value(layer->GetDisplaySettings())).Line();
        break;
      case LK_SHP_PLANE:
        out += WorkLine(WK_SHPXY_FILE).Text(file).Int(layer->GetPlaneZone()).Int(tokyo).Int(snap).Line();
        out += WorkLine(WK_SHPXY_DISP1).Raw(FormatShpDisp1Value(layer->GetDisplaySettings())).Line();
        break;
      case LK_SHP_UTM:
        out += WorkLine(WK_SHPUTM_FILE).Text(file).Int(snap).Line();
        out += WorkLine(WK_SHPUTM_DISP).Raw(FormatShpDisp1Value(layer->GetDisplaySettings())).Line();
        break;
      case LK_DXF:
        out += WorkLine(WK_DXF_FILE)
                   .Text(file)
                   .Int(layer->GetPlaneZone())
                   .Int(tokyo)
                   .Int(DxfUnitChoice(layer->GetSourceUnit()))
                   .Int(snap)
                   .Line();
        out += WorkLine(WK_DXF_DISP).Raw(FormatDxfDispValue(layer->GetDisplaySettings())).Line();
        break;
      default:
        break;
    }
  }
  WriteKeptAnchored(out, kept, next, static_cast<std::size_t>(-1), path);
}

// ---- Images, elevation and tiles -----------------------------------------------------------------------------

void CPuxDoc::WriteDemSetLines(std::string& out, const GsiDem& dem, int kind, const std::string& path) {
  int fileKey = 0;
  for (int id = WK_DEM_FILE_FIRST; id <= WK_DEM_FILE_LAST && !fileKey; ++id) {
    if (ElevationKindOfKey(id) == kind) fileKey = id;
  }
  if (!fileKey) return;
  const std::string fileName = GetWorkFileKeyName(fileKey);
  const std::string dispName = fileName.substr(0, fileName.size() - 4) + "Disp2";
  out += dem.WorkFileLines(path, fileName.c_str(), dispName.c_str());
  if (kind == LK_DEM_LASER) out += dem.SettingsLines("Dem50cmType", "Dem50cmDisp4");
}

void CPuxDoc::WriteRasterLines(std::string& out, const std::string& path) {
  const auto& kept = m_pKept->raster;
  std::size_t next = 0;
  std::size_t index = 0;
  for (const DrawOrderEntry& entry : m_rasterOrder) {
    WriteKeptAnchored(out, kept, next, index++, path);
    if (entry.IsKind()) {
      const int kind = entry.GetKind();
      int fileKey = 0;
      int dispKey = 0;
      switch (kind) {
        case LK_IMG_JMC: fileKey = WK_IMAGE_JMC_FILE; dispKey = WK_IMAGE_JMC_DISP; break;
        case LK_IMG_GSI: fileKey = WK_IMAGE_GSI_FILE; dispKey = WK_IMAGE_GSI_DISP; break;
        case LK_IMG_GSI2: fileKey = WK_IMAGE_GSI_FILE2; dispKey = WK_IMAGE_GSI_DISP2; break;
        case LK_IMG_KML: fileKey = WK_IMAGE_KML_FILE; dispKey = WK_IMAGE_KML_DISP; break;
        default:
          if (IsTileKind(kind) || IsDemTileKind(kind) || kind == LK_VECTILE) WriteTileSetLines(out, kind, path);
          if (GsiDem* dem = GetDemHandler(kind); dem && !dem->IsEmpty()) {
            // Meshes of several files may go into one cache first; the lines then name the cache.
            if (dem->AskSaveAsVne()) SaveDemCache(kind);
            WriteDemSetLines(out, *dem, kind, path);
          }
          continue;
      }
      std::vector<std::string> paths;
      for (const PuxData* image : *ImageLayers(kind)) {
        const std::string& p = image->GetPathName();
        // The overlays of one KML file share it: one line per file.
        if (kind == LK_IMG_KML &&
            std::any_of(paths.begin(), paths.end(), [&](const std::string& q) { return EqualNoCaseSjis(p, q); })) {
          continue;
        }
        paths.push_back(p);
      }
      for (const std::string& p : paths) out += WorkLine(fileKey).Text(WorkPathText(path, p)).Line();
      out += WorkLine(dispKey).Raw(FormatImageKindDispValue(*ImageKindSettings(kind))).Line();
      continue;
    }
    PuxData* layer = entry.GetLayer();
    const std::string file = WorkPathText(path, layer->GetPathName());
    switch (layer->GetKind()) {
      case LK_GROUP_IMGNRM:
      case LK_GROUP_IMGMAP:
        if (layer->IsGroup()) {
          const int key = layer->GetKind() == LK_GROUP_IMGNRM ? WK_IMAGE_NRM_GROUP : WK_IMAGE_MAP_GROUP;
          out += GroupLine(key, layer->GetName(), layer, static_cast<int>(layer->GetMembers().size()));
        }
        break;
      case LK_IMG_NRM:
        if (const auto* image = dynamic_cast<const Ras*>(layer)) {
          out += WorkLine(WK_IMAGE_NRM_FILE).Text(file).Line();
          out += WorkLine(WK_IMAGE_NRM_DISP).Raw(FormatImageLayerDispValue(image->GetRasterSettings(), false)).Line();
        }
        break;
      case LK_IMG_MAP:
        if (const auto* image = dynamic_cast<const Ras*>(layer)) {
          if (layer->GetPlaneZone() != 0) {
            out += WorkLine(WK_IMAGE_MAPXY_FILE).Text(file).Int(layer->GetPlaneZone()).Line();
          } else {
            out += WorkLine(WK_IMAGE_MAP_FILE).Text(file).Line();
          }
          const bool locked = layer->HasLockedFeatures();
          out += WorkLine(WK_IMAGE_MAP_DISP).Raw(FormatImageLayerDispValue(image->GetRasterSettings(), locked)).Line();
        }
        break;
      default:
        break;
    }
  }
  WriteKeptAnchored(out, kept, next, static_cast<std::size_t>(-1), path);
}

// ---- User layers ---------------------------------------------------------------------------------------------

std::vector<WorkFileUserEntry> CPuxDoc::UserLayerEntriesForWorkFile() const {
  const std::vector<WorkFileKeptUserLayer>& kept = m_pKept->userLayers;
  std::vector<bool> placed(kept.size(), false);
  std::vector<WorkFileUserEntry> entries;
  // The reader takes group lines only after a file line (GenNew is none).
  bool fileLineBefore = false;
  const auto placeKeptAfter = [&](const PuxData* after) {
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (placed[i] || kept[i].after != after) continue;
      placed[i] = true;
      entries.push_back(WorkFileUserEntry{nullptr, &kept[i], true});
      fileLineBefore = true;
    }
  };
  std::unordered_set<const PuxData*> counted;
  placeKeptAfter(nullptr);
  for (PuxData* layer : m_userLayers) {
    bool counts = false;
    if (layer->IsGroup()) {
      const auto& members = layer->GetMembers();
      const auto isCounted = [&](const PuxData* m) { return counted.count(m) != 0; };
      const auto keptInGroup = [layer](const WorkFileKeptUserLayer& k) { return k.group == layer; };
      counts = fileLineBefore && (std::any_of(members.begin(), members.end(), isCounted) ||
                                  std::any_of(kept.begin(), kept.end(), keptInGroup));
    } else if (HasNoLiveFeature(layer)) {
      // The reader makes new point, line and polygon layers again, but no annotation layer.
      counts = layer->GetGeomType() >= GEOM_POINT && layer->GetGeomType() <= GEOM_POLYGON;
    } else {
      counts = IsWorkFileUserKind(layer->GetKind()) && vn::PathExists(layer->GetPathName().c_str());
      fileLineBefore = fileLineBefore || counts;
    }
    if (counts) counted.insert(layer);
    entries.push_back(WorkFileUserEntry{layer, nullptr, counts});
    placeKeptAfter(layer);
  }
  // A kept layer whose entry went some other way still goes out, last.
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (!placed[i]) entries.push_back(WorkFileUserEntry{nullptr, &kept[i], true});
  }
  return entries;
}

// The layer's display record as the user set it: an annotation layer's anchor marks as its work-file line
// gave them (else as a new layer has them), whatever the view's current tool switched.
VectorDispInfo CPuxDoc::StoredDisplaySettings(const PuxData* layer) const {
  VectorDispInfo disp = layer->GetDisplaySettings();
  if (layer->GetGeomType() != GEOM_TEXT) return disp;
  const auto stored = m_storedAnchorMarks.find(layer);
  const int anchors = stored != m_storedAnchorMarks.end() ? stored->second
                                                          : VectorDispInfo().elementFlags[VDI_TEXT] & VDF_ANCHOR_MARKS;
  int& text = disp.elementFlags[VDI_TEXT];
  text = (text & ~VDF_ANCHOR_MARKS) | anchors;
  return disp;
}

// A group line: its name, member count and whether its item in the layer window is open.
std::string CPuxDoc::GroupLine(int key, const std::string& name, const PuxData* group, int members) const {
  return WorkLine(key).Text(name).Int(members).Int(GroupExpandedFlag(group)).Line();
}

int CPuxDoc::GroupExpandedFlag(const PuxData* group) const {
  if (m_windows.layerDisp) {
    const int open = m_windows.layerDisp->IsGroupItemExpanded(group);
    if (open >= 0) return open;
  }
  // Without a layer window that can tell, the state the work file gave stays.
  return std::find(m_groupsToExpand.begin(), m_groupsToExpand.end(), group) != m_groupsToExpand.end() ? 1 : 0;
}

void CPuxDoc::WriteUserLayerLines(std::string& out, const std::string& path,
                                  const std::vector<WorkFileUserEntry>& entries) {
  std::unordered_set<const PuxData*> counted;
  for (const WorkFileUserEntry& e : entries) {
    if (e.layer && e.counted) counted.insert(e.layer);
  }
  for (const WorkFileUserEntry& entry : entries) {
    if (entry.kept) {
      for (const WorkFileKeptLine& line : entry.kept->lines) WriteKeptLine(out, line, path, nullptr);
      continue;
    }
    PuxData* layer = entry.layer;
    if (layer->IsGroup()) {
      if (!entry.counted) continue;
      const auto& members = layer->GetMembers();
      const auto& kept = m_pKept->userLayers;
      const auto count =
          std::count_if(members.begin(), members.end(), [&](const PuxData* m) { return counted.count(m) != 0; }) +
          std::count_if(kept.begin(), kept.end(), [layer](const WorkFileKeptUserLayer& k) { return k.group == layer; });
      // A user group keeps its name as its path.
      out += GroupLine(WK_GEN_GROUP, layer->GetPathName(), layer, static_cast<int>(count));
      continue;
    }
    if (HasNoLiveFeature(layer)) {
      // An empty name is written as two quotes, so that the line keeps its second value.
      const std::string name = WorkPathText(path, layer->GetPathName());
      out += WorkLine(WK_GEN_NEW).Int(layer->GetGeomType()).TextOrEmpty(name).Line();
      continue;
    }
    if (!counted.count(layer)) continue;
    const int kind = layer->GetKind();
    WorkFileLineBuilder fileLine = WorkLine(UserLayerFileKey(kind));
    fileLine.Text(WorkPathText(path, layer->GetPathName()));
    if (kind == LK_GEN_SHP_PLANE) fileLine.Int(layer->GetPlaneZone());
    out += fileLine.Line();
    if (!layer->GetJoinedPath().empty() && kind != LK_GENEX && layer->GetJoinedKey() != JOIN_BY_DBF) {
      out += WorkLine(WK_CSV_FILE).Text(WorkPathText(path, layer->GetJoinedPath())).Int(static_cast<int>(layer->GetJoinedKey())).Line();
    }
    out += WorkLine(WK_GEN_DISP).Raw(FormatGenDispValue(StoredDisplaySettings(layer))).Line();
    out += WorkLine(WK_INFO_TOOLTIP).Raw(FormatInfoToolTipValue(layer->GetTooltipSettings())).Line();

    const POINT origin = m_pHooks ? m_pHooks->GetMainClientOrigin() : POINT{};
    // The layer's table searches that are shown, in the places of their lines.
    auto* genDraw = dynamic_cast<GenDraw*>(layer->GetDrawer());
    const auto tableSearchLine = [&](int slot) {
      const bool numeric = slot == KeptLayerSlot(WK_FIND_CSV_NUM_WND);
      if (!genDraw || (!numeric && slot != KeptLayerSlot(WK_FIND_CSV_WND))) return;
      GenTableSearch* search = genDraw->TableSearchWindow(numeric).get();
      if (!search || !search->IsVisible()) return;
      WorkFileLineBuilder line = WorkLine(numeric ? WK_FIND_CSV_NUM_WND : WK_FIND_CSV_WND);
      AddWindowRect(line, search->ScreenRect(), origin);
      out += line.Line();
    };
    // The layer's list windows, one line each, in the places of their lines.
    const auto listWindowRect = [&](int key, RECT& r) {
      return m_pListWindows && m_pListWindows->ReadsLine(key) && m_pListWindows->LineWindowRect(*layer, key, r);
    };
    const auto listWindowLine = [&](int slot) {
      for (int key : {WK_ATR_LIST_WND, WK_ATR_CARD_WND, WK_CSV_LIST_WND, WK_CSV_CARD_WND}) {
        RECT r;
        if (slot != KeptLayerSlot(key) || !listWindowRect(key, r)) continue;
        r = RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
        out += WorkLine(key).Raw(m_pListWindows->LineValue(*layer, key, r)).Line();
      }
    };
    static const std::vector<WorkFileKeptLine> kNoLines;
    const std::vector<WorkFileKeptLine>* kept = m_pKept->FindLayerLines(layer);
    if (!kept) kept = &kNoLines;
    const int flags = layer->GetDisplaySettings().displayFlags;
    const PuxDraw* draw = layer->GetDrawer();
    const bool charts = (flags & VDD_CHART) != 0;
    const bool classes = (flags & VDD_RANK) != 0 && draw && draw->GetRankSettings();
    bool classesWritten = false;
    for (int slot = 0; slot <= KeptLayerSlot(WK_INFO_WND); ++slot) {
      if (slot == KeptLayerSlot(WK_GRAPH3) && !charts) continue;
      if (slot == KeptLayerSlot(WK_RANK3) && !classes) continue;
      if (slot == KeptLayerSlot(WK_RANK_LEGEND_CHK) && !classesWritten) continue;
      if (slot == KeptLayerSlot(WK_RANK3)) {
        // Written from the classification the layer shows now; a line read for it gives only the legend's
        // state when there is no legend window to ask.
        const WorkFileKeptLine* read = nullptr;
        for (const WorkFileKeptLine& line : *kept) {
          if (line.key == WK_RANK3) read = &line;
        }
        out += ClassLineOf(*draw, read ? &read->value : nullptr);
        classesWritten = true;
        continue;
      }
      if (slot == KeptLayerSlot(WK_GRAPH3) && draw) {
        // Written from the chart settings the layer shows now.
        out += ChartLineOf(*draw);
        continue;
      }
      if (slot == KeptLayerSlot(WK_RANK_LEGEND_CHK)) {
        if (const LegendCheckWindow* check = draw->GetLegendCheckWindow()) {
          out += check->WriteState(GetWorkFileKeyName(WK_RANK_LEGEND_CHK),
                                   m_pHooks ? m_pHooks->GetMainWindow() : nullptr);
          continue;
        }
      }
      for (const WorkFileKeptLine& line : *kept) {
        if (KeptLayerSlot(line.key) != slot) continue;
        RECT ignored;
        // A window that writes its own line replaces one kept from before it was there.
        if ((line.key == WK_ATR_LIST_WND || line.key == WK_CSV_LIST_WND || line.key == WK_ATR_CARD_WND ||
             line.key == WK_CSV_CARD_WND) &&
            listWindowRect(line.key, ignored)) {
          continue;
        }
        WriteKeptLine(out, line, path, layer);
      }
      listWindowLine(slot);
      tableSearchLine(slot);
      if (slot == KeptLayerSlot(WK_POINT_WND)) out += MeasureCalloutLines(*layer);
    }
  }
}

// The PointWnd, DistWnd and AreaWnd lines of the layer's measuring callouts, the InfoWnd lines of its
// information windows and the ProfWnd lines of its terrain-profile windows (while elevation or SAL data is
// open), for the features that are live.
std::string CPuxDoc::MeasureCalloutLines(const PuxData& layer) const {
  std::string out;
  const bool heights = !AreDemHandlersEmpty() || !m_salLayers.empty();
  for (const CalloutPtr& callout : m_windows.callouts) {
    const FloatingLegend* window = FloatingOf(callout.get());
    if (!window || callout->GetLayer() != &layer) continue;
    // A callout whose feature was deleted goes with it.
    const int position = LiveFeaturePosition(&layer, callout->GetFeatureId());
    if (callout->GetKind() == LEAD_INFO) {
      if (position != 0) out += WorkLine(WK_INFO_WND).Int(position).Raw(callout->FormatInfoFields()).Line();
      continue;
    }
    const RECT r = window->GetWindowRect();
    if (ProfileCalloutState profile; callout->GetProfileState(profile)) {
      if (!heights || position == 0) continue;
      ProfWndLine line;
      line.feature = position;
      line.leader = callout->IsLeaderShown();
      line.mode = profile.mode;
      line.rect = r;
      line.interval = profile.interval;
      line.vertices = profile.vertices;
      out += WorkLine(WK_PROF_WND)
                 .Raw(FormatProfWndValue(line))
                 .Raw(window->FormatPinState().substr(1))
                 .Raw(profile.designSize.substr(1))
                 .Line();
      continue;
    }
    const int key = MeasureCalloutKey(callout->GetMeasureContent());
    if (key == 0 || position == 0) continue;
    out += WorkLine(key)
               .Int(position)
               .Int(callout->IsLeaderShown() ? 1 : 0)
               .Int(r.left)
               .Int(r.top)
               .Int(r.right)
               .Int(r.bottom)
               .Int(callout->GetMeasureForm())
               .Raw(window->FormatPinState().substr(1))
               .Line();
  }
  return out;
}

// The "Rank3" line of a layer showing a classification, from its drawer and class legend (without one, the
// legend state of the line read for it, if any).
std::string CPuxDoc::ClassLineOf(const PuxDraw& draw, const std::string* readValue) const {
  const FloatingLegend* legend = draw.GetClassLegendWindow();
  int state = 0;
  RECT r{};
  if (legend) {
    state = legend->IsHiddenWindow() ? 2 : 1;
    r = legend->GetWindowRect();
  } else if (readValue) {
    int f[5] = {};
    if (std::sscanf(readValue->c_str(), "%d,%d,%d,%d,%d", &f[0], &f[1], &f[2], &f[3], &f[4]) == 5) {
      state = f[0];
      r = RECT{f[1], f[2], f[3], f[4]};
    }
  }
  char head[96];
  std::snprintf(head, sizeof head, "=%d,%d,%d,%d,%d,", state, static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right), static_cast<int>(r.bottom));
  FontRecord title;
  FontRecord items;
  GetFontPair(FONT_RANK_TITLE, &title, &items);
  std::string line = GetWorkFileKeyName(WK_RANK3);
  line += head;
  line += draw.GetRankSettings()->PrintFields();
  line += FormatShortFontFields(title) + "," + FormatShortFontFields(items);
  line += legend ? legend->FormatPinState() : ",0,0,0,0,0";
  line += "\r\n";
  return line;
}

std::string CPuxDoc::ChartLineOf(const PuxDraw& draw) const {
  const FloatingLegend* legend = draw.GetChartLegendWindow();
  int state = 0;
  RECT r{};
  if (legend) {
    state = legend->IsHiddenWindow() ? 2 : 1;
    r = legend->GetWindowRect();
  }
  char head[96];
  std::snprintf(head, sizeof head, "=%d,%d,%d,%d,%d,", state, static_cast<int>(r.left), static_cast<int>(r.top),
                static_cast<int>(r.right), static_cast<int>(r.bottom));
  FontRecord title;
  FontRecord items;
  GetFontPair(FONT_CHART_TITLE, &title, &items);
  std::string line = GetWorkFileKeyName(WK_GRAPH3);
  line += head;
  draw.GetChartSettings().PrintFields(line);
  line += FormatShortFontFields(title) + "," + FormatShortFontFields(items);
  line += legend ? legend->FormatPinState() : ",0,0,0,0,0";
  line += "\r\n";
  return line;
}

// ---- Commands ------------------------------------------------------------------------------------------------

void CPuxDoc::OnSaveWorkFileAs() {
  if (!QuerySaveModified()) return;
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.overwritePrompt = true;
  request.filter = vn::Utf8ToSjis(kWorkFileFilterUtf8);
  request.defaultExt = "wrk";
  request.initialFolder = GetDataFolder(DF_WRK);
  if (!m_workFilePath.empty()) {
    request.defaultName = GetFileNameExt(m_workFilePath.c_str());
  } else if (!m_userLayers.empty() && m_pEditLayer) {
    request.defaultName = GetFileBaseName(m_pEditLayer->GetPathName().c_str());
  }
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  const std::string path = AbsoluteWorkFilePath(result.paths.front());
  if (!MayOverwriteWithWorkFile(path)) return;
  const int written = WriteWorkFile(path);
  if (written != FR_SUCCESS) {
    ShowSaveError(static_cast<FileResult>(written), path.c_str());
    return;
  }
  m_workFilePath = path;
  SetDataFolder(DF_WRK, GetFileFolder(path.c_str()));
  UpdateFrameTitle();
}

void CPuxDoc::OnSaveWorkFile() {
  if (m_workFilePath.empty()) {
    OnSaveWorkFileAs();
    return;
  }
  if (!MayOverwriteWithWorkFile(m_workFilePath) || !QuerySaveModified()) return;
  const int written = WriteWorkFile(m_workFilePath);
  if (written != FR_SUCCESS) {
    ShowSaveError(static_cast<FileResult>(written), m_workFilePath.c_str());
    return;
  }
  UpdateFrameTitle();
}

void CPuxDoc::RegisterWorkFileCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  router.OnCommand(CmdTarget::Document, res::ID_WORKFILE_OPEN, [this](int) { OnOpenWorkFileCommand(); });
  router.OnCommand(CmdTarget::Document, res::ID_WORKFILE_SAVE, [this](int) { OnSaveWorkFile(); });
  router.OnCommand(CmdTarget::Document, res::ID_WORKFILE_SAVE_AS, [this](int) { OnSaveWorkFileAs(); });
  for (int id : {res::ID_WORKFILE_OPEN, res::ID_WORKFILE_SAVE, res::ID_WORKFILE_SAVE_AS}) RegisterCommandUpdate(router, id);
}
