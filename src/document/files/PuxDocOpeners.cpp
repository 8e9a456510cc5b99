// The openers of background data, one per format. Each takes the paths chosen in a file dialog (or named
// by the work file, or found by an area drag), skips what is open already and reads the rest through the
// format's reader. Readers of background formats that are not part of the program yet: until each lands,
// its opener refuses every file with the "unsupported format" file error.
#include <memory>

#include "document/CoordUi.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "formats/dxf/Dxf.h"
#include "formats/dxf/DxfDraw.h"
#include "formats/dm/Dm.h"
#include "formats/kkd/Kkd.h"
#include "formats/sal/Sal.h"
#include "formats/sal/SalDraw.h"
#include "formats/shapefile/Bkl.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpDraw.h"
#include "geodesy/GridSysTbl.h"
#include "geodesy/WebMercator.h"
#include "layer/LayerUi.h"
#include "layer/PuxData.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "raster/ImgNrm.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "view/PuxDraw.h"

namespace {

// The map view as an image loader sees it: the fitting of an image without a place, and the properties
// dialog that lets the user place it.
class DocImagePlacementHost final : public ImagePlacementHost {
 public:
  DocImagePlacementHost(DocViewHooks* hooks, bool mercator) : m_hooks(hooks), m_mercator(mercator) {}
  bool FitImageRectInView(MapRect& out, int imageWidth, int imageHeight) override {
    MapRect view;
    const std::optional<VcTransform> t = m_hooks ? m_hooks->GetTransform() : std::nullopt;
    if (!t || t->sx == 0.0 || t->sy == 0.0 || imageWidth <= 0 || imageHeight <= 0 || !m_hooks->GetVisibleMapRect(view)) {
      return false;
    }
    // The client area shrunk by 5% on each side, the image's shape centred in it.
    const int w = RoundHalfAwayFromZero((view.xmax - view.xmin) * t->sx);
    const int h = RoundHalfAwayFromZero((view.ymax - view.ymin) * t->sy);
    const int mx = RoundHalfAwayFromZero(w * 0.05), my = RoundHalfAwayFromZero(h * 0.05);
    const long long boxW = w - 2 * mx, boxH = h - 2 * my;
    if (boxW <= 0 || boxH <= 0) return false;
    long long fitW = boxW, fitH = boxW * imageHeight / imageWidth;
    if (boxH < fitH) {
      fitW = boxH * imageWidth / imageHeight;
      fitH = boxH;
    }
    const double left = mx + (boxW - fitW) / 2.0, top = my + (boxH - fitH) / 2.0;
    out.xmin = view.xmin + left / t->sx;
    out.xmax = view.xmin + (left + fitW) / t->sx;
    out.ymax = view.ymax - top / t->sy;
    out.ymin = view.ymax - (top + fitH) / t->sy;
    // The image is placed in degrees; the document converts it after loading.
    if (m_mercator) MercatorRectToLonLat(out);
    return true;
  }
  bool EditImageProperties(Ras& layer) override {
    LayerUi* ui = LayerUi::Get();
    return ui && ui->EditProperties(layer);
  }

 private:
  DocViewHooks* m_hooks;
  bool m_mercator;
};

// Kinds 51 and 52 are listed by ordering number, then north to south, then west to east.
bool CompareImageOrder(const PuxData* a, const PuxData* b) {
  const MapRect& ea = a->GetExtent();
  const MapRect& eb = b->GetExtent();
  if (ea.ymin != eb.ymin) return ea.ymin > eb.ymin;
  return ea.xmin < eb.xmin;
}

}  // namespace

int DxfUnitCode(int choice) {
  switch (choice) {
    case 0: return UNIT_METRE;
    case 1: return UNIT_CENTIMETRE;
    case 2: return UNIT_MILLIMETRE;
    default: return -1;
  }
}

int DxfUnitChoice(int unitCode) {
  switch (unitCode) {
    case UNIT_METRE: return 0;
    case UNIT_CENTIMETRE: return 1;
    case UNIT_MILLIMETRE: return 2;
    default: return -1;
  }
}

int DemTypeToLayerKind(int type) {
  static const int kMeshKinds[13] = {LK_DEM_GML5,   LK_DEM_GML10,  LK_DEM_GML50,  LK_DEM_GML250, LK_DEM_NUM5,
                                     LK_DEM_NUM50,  LK_DEM_NUM250, LK_DEM_NUM1KM, LK_DEM_NUM2,   LK_DEM_LASER,
                                     LK_DEM_ASTER,  LK_DEM_TIFF,   LK_DEM_GML1};
  if (type >= 1 && type <= 13) return kMeshKinds[type - 1];
  if (type >= 40 && type <= 43) return LK_DEMTILE_FIRST + type - 40;
  return type;
}

// ---- Shared steps --------------------------------------------------------------------------------------------

void CPuxDoc::RefuseWithoutReader(const std::vector<std::string>& paths, int kind) {
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    const bool vector = kind == LK_BKL || kind == LK_KKD || kind == LK_SAL || kind == LK_DXF ||
                        (kind >= LK_SHP_LATLON && kind <= LK_SHP_UTM);
    if (vector && CheckBackgroundOpen(p, kind)) continue;
    if (kind >= LK_IMG_JMC && kind <= LK_CHOOSE_IMG_PLANE && CheckAlreadyOpen(p, kind)) continue;
    ShowFileError(FR_UNSUPPORTED_FORMAT, p);
  }
}

// False when the file is not of the wanted kind: silently when the kind test has reported already.
bool CPuxDoc::RefuseUnlessKind(const char* path, int wanted, const char* notKindText) {
  const int kind = DetectFileKind(path);
  if (kind == wanted) return false;
  if (kind != LK_NONE) ShowWarning("%s を開けませんでした。\n%s"_sj, path, notKindText);
  return true;
}

// ---- Shapefiles ----------------------------------------------------------------------------------------------

void CPuxDoc::OpenShpLatLonFiles(const std::vector<std::string>& paths) {
  const bool wasEmpty = IsDocumentEmpty();
  const std::size_t before = ShpLayers(LK_SHP_LATLON)->size();
  // The answers start at JGD2011 on every command.
  int datum = 0, same = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const char* p = paths[i].c_str();
    if (CheckBackgroundOpen(p, LK_SHP_LATLON)) continue;
    Shp probe;
    if (probe.ReadPrjFile(Shp::SiblingFile(p, ".prj").c_str()) != FR_SUCCESS && !same) {
      if (!CoordUi::Get().AskShpLatLon(GetFileNameExt(p).c_str(), datum, same, i + 1 == paths.size(), nullptr)) {
        continue;
      }
    }
    OpenShpLatLon(p, true, datum == 1, 0);
  }
  if (ShpLayers(LK_SHP_LATLON)->size() > before) OnBackgroundLayerOpened(wasEmpty, false);
}

void CPuxDoc::OpenShpPlaneFiles(const std::vector<std::string>& paths) {
  const bool wasEmpty = IsDocumentEmpty();
  const std::size_t before = ShpLayers(LK_SHP_PLANE)->size();
  // Datum, zone and zone-from-name are remembered for the program run; the tick for the following files
  // only for this command.
  int same = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const char* p = paths[i].c_str();
    if (CheckBackgroundOpen(p, LK_SHP_PLANE)) continue;
    Shp probe;
    if (probe.ReadPrjFile(Shp::SiblingFile(p, ".prj").c_str()) != FR_SUCCESS && !same) {
      if (!CoordUi::Get().AskShpPlane(GetFileNameExt(p).c_str(), m_nShpPlaneDatum, m_nShpPlaneZone,
                                      m_nShpPlaneZoneFromName, same, i + 1 == paths.size(), nullptr)) {
        continue;
      }
    }
    OpenShpPlane(p, true, m_nShpPlaneDatum == 1, m_nShpPlaneZone, m_nShpPlaneZoneFromName != 0, 0);
  }
  if (ShpLayers(LK_SHP_PLANE)->size() > before) OnBackgroundLayerOpened(wasEmpty, false);
}

void CPuxDoc::OpenShpUtmFiles(const std::vector<std::string>& paths) {
  const bool wasEmpty = IsDocumentEmpty();
  const std::size_t before = ShpLayers(LK_SHP_UTM)->size();
  for (const std::string& path : paths) {
    if (CheckBackgroundOpen(path.c_str(), LK_SHP_UTM)) continue;
    OpenShpUtm(path.c_str(), true, 0);
  }
  if (ShpLayers(LK_SHP_UTM)->size() > before) OnBackgroundLayerOpened(wasEmpty, false);
}

bool CPuxDoc::OpenShpLatLon(const char* path, bool showSettings, bool tokyo, int snapFlags) {
  return OpenBackgroundFile(LK_SHP_LATLON,
                            {.path = path, .showSettings = showSettings, .tokyo = tokyo, .snapFlags = snapFlags});
}

bool CPuxDoc::OpenShpPlane(const char* path, bool showSettings, bool tokyo, int zone, bool zoneFromName,
                           int snapFlags) {
  return OpenBackgroundFile(LK_SHP_PLANE, {.path = path,
                                           .showSettings = showSettings,
                                           .tokyo = tokyo,
                                           .zone = zone,
                                           .zoneFromName = zoneFromName,
                                           .snapFlags = snapFlags});
}

bool CPuxDoc::OpenShpUtm(const char* path, bool showSettings, int snapFlags) {
  return OpenBackgroundFile(LK_SHP_UTM, {.path = path, .showSettings = showSettings, .snapFlags = snapFlags});
}

bool CPuxDoc::ConvertShpCoordinates(PuxData& layer, int kind, const ShpPlacement& placement) {
  const char* path = placement.path ? placement.path : layer.GetPathName().c_str();
  // A datum stated by the file's ".prj" decides; the prompt's Tokyo choice serves only files that state
  // none, so a JGD2011 file is never shifted as if it were in the Tokyo datum.
  if (kind != LK_SHP_UTM && layer.GetDatum() == DATUM_NONE) {
    layer.SetDatum(placement.tokyo ? DATUM_TOKYO : DATUM_JGD2011);
  }
  switch (kind) {
    case LK_SHP_LATLON:
      layer.SetCoordSystem(COORD_LATLON);
      layer.SetCoordUnit(UNIT_DEGREE);
      break;
    case LK_SHP_PLANE: {
      int zone = placement.zone;
      if (placement.zoneFromName) {
        const int named = ParseZoneNumber(GetFileBaseName(path).c_str());
        if (named >= 1 && named <= 19) zone = named;
      }
      if (layer.GetPlaneZone() == 0) layer.SetPlaneZone(zone);
      layer.SetCoordSystem(COORD_PLANE);
      if (!layer.PlaneToLatLon()) return false;
      break;
    }
    case LK_SHP_UTM:
      if (layer.GetDatum() == DATUM_NONE || layer.GetCoordSystem() != COORD_UTM || layer.GetUtmZone() == 0) {
        ShowWarning("\"%s\" の読み込みを中止しました。\n\nUTMの投影情報がありません。"_sj, path);
        return false;
      }
      if (!layer.UtmToLatLon()) return false;
      break;
    default:
      return false;
  }
  if (layer.GetDatum() == DATUM_TOKYO) layer.TokyoToJgd2011();
  return true;
}

bool CPuxDoc::SetupShpLayer(PuxData* layer, LayerKind kind, bool showSettings) {
  if (!layer) return false;
  if (!layer->GetDrawer()) {
    if (auto* shp = dynamic_cast<Shp*>(layer)) {
      layer->SetDrawer(std::make_unique<ShpDraw>(m_pView, shp));
    } else if (auto* dxf = dynamic_cast<Dxf*>(layer)) {
      layer->SetDrawer(std::make_unique<DxfDraw>(m_pView, dxf));
    } else {
      layer->SetDrawer(std::make_unique<PuxDraw>(m_pView, layer));
    }
  }
  layer->SetKind(kind);
  if (m_settings.mercator) layer->LatLonToMercator();
  if (!showSettings) return true;
  // Without a window system there is nobody to ask, and the layer stays.
  LayerUi* ui = LayerUi::Get();
  return !ui || ui->ConfirmShpDisplay(*layer);
}

// ---- DXF and background lines --------------------------------------------------------------------------------

void CPuxDoc::OpenDxfFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  // One prompt for the whole selection, starting from its previous answers.
  if (!CoordUi::Get().AskDxfPlane(m_nDxfUnit, m_nDxfDatum, m_nDxfZone, m_nDxfZoneFromName,
                                  m_pHooks ? m_pHooks->GetMainWindow() : nullptr)) {
    return;
  }
  const bool wasEmpty = IsDocumentEmpty();
  const std::size_t before = m_dxfLayers.size();
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    if (CheckBackgroundOpen(p, LK_DXF)) continue;
    OpenDxf(p, DxfUnitCode(m_nDxfUnit), m_nDxfDatum == 1, m_nDxfZone, m_nDxfZoneFromName != 0, 0);
  }
  if (m_dxfLayers.size() > before) OnBackgroundLayerOpened(wasEmpty, false);
}

bool CPuxDoc::OpenDxf(const char* path, int unitCode, bool tokyo, int zone, bool zoneFromName, int snapFlags) {
  return OpenBackgroundFile(LK_DXF, {.path = path,
                                     .tokyo = tokyo,
                                     .zone = zone,
                                     .zoneFromName = zoneFromName,
                                     .snapFlags = snapFlags,
                                     .unitCode = unitCode});
}

void CPuxDoc::OpenVnbFiles(const std::vector<std::string>& paths, int snapFlags) {
  const bool wasEmpty = IsDocumentEmpty();
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    if (CheckBackgroundOpen(p, LK_BKL)) continue;
    auto layer = std::make_unique<Bkl>();
    const FileResult result = layer->Read(p);
    if (result != FR_SUCCESS) {
      ShowFileError(result, p);
      continue;
    }
    // Lines saved from a layer in plane, UTM or Tokyo-datum coordinates are placed as the other
    // background layers are: in JGD2011 degrees.
    if (layer->GetCoordSystem() == COORD_PLANE && !layer->PlaneToLatLon()) continue;
    if (layer->GetCoordSystem() == COORD_UTM && !layer->UtmToLatLon()) continue;
    if (layer->GetDatum() == DATUM_TOKYO) layer->TokyoToJgd2011();
    if (m_settings.mercator) layer->LatLonToMercator();
    layer->SetKind(LK_BKL);
    layer->SetSnapFlags(snapFlags);
    PuxData* added = AddLayer(std::move(layer), m_bklLayers);
    m_vectorOrder.push_back(DrawOrderEntry::Layer(added));
    SetDataFolder(DF_VNB, GetFileFolder(p));
  }
  OnBackgroundLayerOpened(wasEmpty, false);
}

// ---- Public geodata ------------------------------------------------------------------------------------------

void CPuxDoc::OpenKkdFolders(const std::vector<std::string>& listFiles) {
  const bool wasEmpty = IsDocumentEmpty();
  const std::size_t before = m_kkdLayers.size();
  for (const std::string& path : listFiles) {
    const char* p = path.c_str();
    if (CheckBackgroundOpen(p, LK_KKD)) continue;
    std::vector<int> themes;
    if (!ReadKkdThemeList(p, themes)) continue;
    for (int theme : themes) {
      auto layer = std::make_unique<Kkd>();
      const int result = layer->LoadTheme(p, theme);
      if (result != 1) {
        // The themes read so far stay open; the rest of this sheet is skipped.
        ShowFileError(static_cast<FileResult>(result), p);
        break;
      }
      if (!layer->PlaneToLatLon()) break;
      if (m_settings.mercator) layer->LatLonToMercator();
      layer->SetKind(LK_KKD);
      layer->SetReadOnly(true);
      AddLayer(std::move(layer), m_kkdLayers);
    }
    SetDataFolder(DF_KKD, GetFileFolder(p));
  }
  if (m_kkdLayers.size() == before) return;
  // A work file brings its own display switches.
  if (!m_bReadingWorkFile) m_displayFlags.place[DisplaySwitchIndex(LK_KKD)] = 1;
  AddVectorKindToDrawOrder(LK_KKD);
  OnBackgroundLayerOpened(wasEmpty, false);
}

void CPuxDoc::OpenSalFolders(const std::vector<std::string>& slmFiles) {
  const bool wasEmpty = IsDocumentEmpty();
  const std::size_t before = m_salLayers.size();
  const DemTintStyle& tint = m_pSalDraw ? m_pSalDraw->GetTint() : DemTintStyle();
  for (const std::string& path : slmFiles) {
    const char* p = path.c_str();
    if (CheckBackgroundOpen(p, LK_SAL)) continue;
    for (const int kind : ListSalLayerKinds()) {
      auto layer = std::make_unique<Sal>();
      const int result = layer->LoadLayer(p, kind);
      if (result != 1) {
        // The kinds read so far stay open; the rest of this data set is skipped.
        ShowFileError(static_cast<FileResult>(result), p);
        break;
      }
      layer->ShadeElevationGrid(tint);
      if (m_settings.mercator) layer->LatLonToMercator();
      layer->SetKind(LK_SAL);
      layer->SetReadOnly(true);
      AddLayer(std::move(layer), m_salLayers);
    }
    SetDataFolder(DF_SAL, GetFileFolder(p));
  }
  if (m_salLayers.size() == before) return;
  // A work file brings its own display switches.
  if (!m_bReadingWorkFile) m_displayFlags.place[DisplaySwitchIndex(LK_SAL)] = 1;
  AddVectorKindToDrawOrder(LK_SAL);
  UpdateSalShading();
  OnBackgroundLayerOpened(wasEmpty, false);
}

void CPuxDoc::OpenDmFiles(const std::vector<std::string>& paths, int zone, bool tokyo) {
  if (paths.empty() || !m_pDm) return;
  int fromName = 0;
  if (zone == 0) {
    // One prompt for all the files; Cancel opens none.
    int datum = tokyo ? 1 : 0;
    if (!CoordUi::Get().AskDmPlane(datum, zone, fromName, m_pHooks ? m_pHooks->GetMainWindow() : nullptr)) return;
    tokyo = datum == 1;
  }
  const bool wasEmpty = IsDocumentEmpty();
  // A file of a work file that did not open (a drive merely absent) keeps its line without a box.
  if (m_pDm->LoadFiles(paths, zone, fromName != 0, tokyo, !m_bReadingWorkFile) == 0) return;
  // A work file brings its own display switches.
  if (!m_bReadingWorkFile) m_displayFlags.place[DisplaySwitchIndex(LK_DM)] = 1;
  SetDataFolder(DF_DM, GetFileFolder(paths.front().c_str()));
  AddVectorKindToDrawOrder(LK_DM);
  OnBackgroundLayerOpened(wasEmpty, false);
}

// ---- Images --------------------------------------------------------------------------------------------------

void CPuxDoc::InstallImagePropertiesHooks() {
  DocViewHooks* hooks = m_pHooks;
  ImgNrm::PropertiesHooks h;
  h.repaint = [hooks](const MapRect& before, const MapRect& after) {
    if (hooks) hooks->InvalidateBackgroundInRects({before, after});
  };
  ImgNrm::SetPropertiesHooks(std::move(h));
}

int CPuxDoc::OpenImageSeries(const std::vector<std::string>& paths, int kind) {
  LayerList* list = ImageLayers(kind);
  if (!list) return 0;
  InstallImagePropertiesHooks();
  int added = 0;
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    if (CheckAlreadyOpen(p, kind)) continue;
    auto layer = std::make_unique<ImgNrm>();
    FileResult r = FR_NONE;
    switch (kind) {
      case LK_IMG_JMC: r = layer->LoadReliefSheet(p); break;
      case LK_IMG_GSI: r = layer->LoadWatchizu(p); break;
      default: r = layer->LoadGsiTile(p); break;
    }
    if (r != FR_SUCCESS) {
      ShowFileError(r, p);
      continue;
    }
    layer->SetKind(static_cast<LayerKind>(kind));
    if (m_settings.mercator) layer->LatLonToMercator();
    if (const RasterDispSettings* settings = ImageKindSettings(kind)) layer->SetDisplaySettings(*settings);
    AddLayer(std::move(layer), *list);
    AddRasterKindToDrawOrder(kind);
    if (kind == LK_IMG_JMC) SetDataFolder(DF_IMG_JMC, GetFileFolder(p));
    if (kind == LK_IMG_GSI) SetDataFolder(DF_IMG_GSI, GetFileFolder(p));
    ++added;
  }
  if (added && kind != LK_IMG_JMC) list->sort(CompareImageOrder);
  return added;
}

void CPuxDoc::OpenImageJmc(const std::vector<std::string>& paths) {
  const bool wasEmpty = IsDocumentEmpty();
  if (OpenImageSeries(paths, LK_IMG_JMC) == 0) return;
  if (!m_bReadingWorkFile) m_displayFlags.place[DisplaySwitchIndex(LK_IMG_JMC)] = 1;
  OnBackgroundLayerOpened(wasEmpty, true);
}

void CPuxDoc::OpenImageGsi(const std::vector<std::string>& paths) {
  const bool wasEmpty = IsDocumentEmpty();
  OpenImageSeries(paths, LK_IMG_GSI);
  if (!paths.empty() && !m_bReadingWorkFile) m_displayFlags.place[DisplaySwitchIndex(LK_IMG_GSI)] = 1;
  OnBackgroundLayerOpened(wasEmpty, true);
}

void CPuxDoc::OpenImageGsi2(const std::vector<std::string>& paths) {
  const bool wasEmpty = IsDocumentEmpty();
  OpenImageSeries(paths, LK_IMG_GSI2);
  if (!paths.empty() && !m_bReadingWorkFile) m_displayFlags.place[DisplaySwitchIndex(LK_IMG_GSI2)] = 1;
  if (m_imgGsi2.empty()) RemoveFromRasterDrawOrder(DrawOrderEntry::Kind(LK_IMG_GSI2));
  OnBackgroundLayerOpened(wasEmpty, true);
}

void CPuxDoc::OpenImageNrm(const std::vector<std::string>& paths) {
  const bool wasEmpty = IsDocumentEmpty();
  InstallImagePropertiesHooks();
  // Placing an image by hand needs the view; a work file's images have their place or are dropped.
  DocImagePlacementHost view(m_pHooks, m_settings.mercator);
  const bool withView = m_pHooks && !m_bReadingWorkFile;
  int added = 0;
  for (const std::string& path : paths) {
    const char* p = path.c_str();
    if (CheckAlreadyOpen(p, LK_IMG_NRM)) continue;
    auto layer = std::make_unique<ImgNrm>();
    const FileResult r = layer->LoadMeshImage(p, withView ? &view : nullptr);
    if (r != FR_SUCCESS) {
      ShowFileError(r, p);
      continue;
    }
    if (m_settings.mercator) layer->LatLonToMercator();
    layer->SetKind(LK_IMG_NRM);
    PuxData* placed = AddLayer(std::move(layer), m_imgNrm);
    m_rasterOrder.push_back(DrawOrderEntry::Layer(placed));
    SetDataFolder(DF_IMG_NRM, GetFileFolder(p));
    ++added;
  }
  if (added) OnBackgroundLayerOpened(wasEmpty, true);
}

void CPuxDoc::OpenKmlOverlays(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (RefuseUnlessKind(path.c_str(), LK_CHOOSE_KML, "Google Earth KMLファイル ではありません。"_sj)) continue;
    ShowFileError(FR_UNSUPPORTED_FORMAT, path.c_str());
  }
}
