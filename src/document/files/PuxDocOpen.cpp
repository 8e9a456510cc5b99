// Opening data files: the file-kind test, the user-layer opener shared by every source of file names, the
// file dialogs of the data types, the folder-based public geodata, the already-open tests and the closing
// steps every opener ends with.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "document/imports/DataImporter.h"
#include "document/DocViewHooks.h"
#include "document/DocWaitCursor.h"
#include "document/files/FileKind.h"
#include "document/PuxDoc.h"
#include "formats/dxf/Dxf.h"
#include "formats/dxf/DxfOpen.h"
#include "formats/kkd/Kkd.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpOpen.h"
#include "document/UserLayerFactory.h"
#include "geodesy/MeasureSettings.h"
#include "layer/FormatOpenHost.h"
#include "layer/LayerDisplayConversion.h"
#include "layer/PuxData.h"
#include "platform/CommandRouter.h"
#include "platform/FileDialog.h"
#include "platform/files/FileSys.h"
#include "platform/MessageBox.h"
#include "platform/files/RecentFileList.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"
#include "util/PathPrompts.h"
#include "util/PathUtil.h"

namespace {

// The image filter of the image file dialogs.
constexpr const char* kImageFilterUtf8 =
    "画像ファイル(*.bmp, *.jpg, *.png, *.tif)|*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff||";
// Filters are pairs of caption and patterns parted by "|" and closed by "||". They are kept in
// UTF-8 here and turned into Shift_JIS in OpenFilesOfType, just before the dialog runs.
constexpr const char* kShpFilterUtf8 = "シェープファイル (*.shp)|*.shp||";
constexpr const char* kDxfFilterUtf8 = "AutoCAD DXF (*.dxf)|*.dxf||";
constexpr const char* kKmlFilterUtf8 = "KMLファイル (*.kml)|*.kml||";
constexpr const char* kCsvFilterUtf8 = "カンマ区切りテキストファイル (*.csv, *.txt)|*.csv;*.txt||";

using Paths = std::vector<std::string>;

// "他形式を編集レイヤに読み込み".
constexpr int kImportOtherFormatsCommand = 32774;

// Opens the files chosen for a data type (or the list files of a folder kind); type is the entry's own.
using TypeOpener = void (*)(CPuxDoc& doc, const Paths& paths, int type);

// These lambdas capture nothing, so they convert to plain function pointers and can stand in
// constexpr tables. Openers that serve a single type leave the third argument unnamed.
constexpr TypeOpener kOpenVne = [](CPuxDoc& d, const Paths& p, int) { d.OpenVneFiles(p); };
constexpr TypeOpener kOpenVnk = [](CPuxDoc& d, const Paths& p, int) { d.OpenVnkFiles(p); };
constexpr TypeOpener kOpenVnb = [](CPuxDoc& d, const Paths& p, int) { d.OpenVnbFiles(p, 0); };
constexpr TypeOpener kOpenShpLatLon = [](CPuxDoc& d, const Paths& p, int) { d.OpenShpLatLonFiles(p); };
constexpr TypeOpener kOpenShpPlane = [](CPuxDoc& d, const Paths& p, int) { d.OpenShpPlaneFiles(p); };
constexpr TypeOpener kOpenShpUtm = [](CPuxDoc& d, const Paths& p, int) { d.OpenShpUtmFiles(p); };
constexpr TypeOpener kOpenDm = [](CPuxDoc& d, const Paths& p, int) { d.OpenDmFiles(p, 0, false); };
constexpr TypeOpener kOpenDxf = [](CPuxDoc& d, const Paths& p, int) { d.OpenDxfFiles(p); };
// The type is passed on because one opener serves both elevation rows of the dialog table and has
// to tell them apart.
constexpr TypeOpener kOpenDem = [](CPuxDoc& d, const Paths& p, int type) { d.OpenDemFiles(p, type); };
constexpr TypeOpener kOpenImageJmc = [](CPuxDoc& d, const Paths& p, int) { d.OpenImageJmc(p); };
constexpr TypeOpener kOpenImageNrm = [](CPuxDoc& d, const Paths& p, int) { d.OpenImageNrm(p); };
// The type goes through as the kind, which is how OpenImageMaps recognises LK_CHOOSE_IMG_PLANE.
// The zone 0 makes it ask the user for the zone of a plane image.
constexpr TypeOpener kOpenImageMaps = [](CPuxDoc& d, const Paths& p, int type) { d.OpenImageMaps(p, type, 0); };
constexpr TypeOpener kImportKml = [](CPuxDoc& d, const Paths& p, int) { d.ImportKml(p); };
constexpr TypeOpener kImportKmz = [](CPuxDoc& d, const Paths& p, int) { d.ImportKmz(p); };
constexpr TypeOpener kImportGpx = [](CPuxDoc& d, const Paths& p, int) { d.ImportGpx(p); };
constexpr TypeOpener kOpenKmlOverlays = [](CPuxDoc& d, const Paths& p, int) { d.OpenKmlOverlays(p); };
constexpr TypeOpener kOpenKkd = [](CPuxDoc& d, const Paths& p, int) { d.OpenKkdFolders(p); };
constexpr TypeOpener kOpenSal = [](CPuxDoc& d, const Paths& p, int) { d.OpenSalFolders(p); };
// Three folder kinds share this opener; the kind selects the set in the document that the files
// are read into.
constexpr TypeOpener kOpenKbn = [](CPuxDoc& d, const Paths& p, int kind) { d.OpenKbnFiles(p, kind); };
constexpr TypeOpener kImportGeoJson = [](CPuxDoc& d, const Paths& p, int) { d.ImportGeoJson(p); };
constexpr TypeOpener kImportCsvLatLon = [](CPuxDoc& d, const Paths& p, int) { d.ImportCsvLatLon(p); };
constexpr TypeOpener kImportCsvPlane = [](CPuxDoc& d, const Paths& p, int) { d.ImportCsvPlane(p, 0); };
constexpr TypeOpener kImportShpLatLon = [](CPuxDoc& d, const Paths& p, int) { d.ImportShpLatLon(p); };
constexpr TypeOpener kImportShpPlane = [](CPuxDoc& d, const Paths& p, int) { d.ImportShpPlane(p, 0); };
constexpr TypeOpener kImportShpUtm = [](CPuxDoc& d, const Paths& p, int) { d.ImportShpUtm(p); };
constexpr TypeOpener kImportStatShp = [](CPuxDoc& d, const Paths& p, int) { d.ImportStatShp(p); };
constexpr TypeOpener kImportDxf = [](CPuxDoc& d, const Paths& p, int) { d.ImportDxf(p, 0); };
constexpr TypeOpener kImportSima = [](CPuxDoc& d, const Paths& p, int) { d.ImportSima(p); };
constexpr TypeOpener kImportMapXml = [](CPuxDoc& d, const Paths& p, int) { d.ImportMapXml(p); };

// A data type of the file dialogs: title, filter, start folder and what opens the chosen files.
struct OpenTypeDialog {
  int type;
  const char* titleUtf8;
  const char* filterUtf8;
  // The data folder the dialog starts in, looked up with GetDataFolder. Rows that share a value,
  // such as the registered image types, share the remembered folder.
  int folder;
  TypeOpener open;
};

// OpenFilesOfType looks up its row here by type. The LK_GEN_SHP_* and LK_SHP_* rows show the same
// titles and filter but differ in their opener and start folder: the first go to the Import
// methods, the second to the Open methods. A new type needs a row here, or choosing it does
// nothing.
constexpr OpenTypeDialog kOpenTypeDialogs[] = {
    {LK_CHOOSE_VNE, "VeldeNoka用 標高メッシュファイルの選択", "VeldeNoka用 標高メッシュ (*.vne)|*.vne||", DF_VNE,
     kOpenVne},
    {LK_CHOOSE_VNK, "VeldeNoka用 基盤地図情報ファイルの選択", "VeldeNoka用 基盤地図情報 (*.vnk)|*.vnk||", DF_VNK,
     kOpenVnk},
    {LK_BKL, "VeldeNoka用 背景ラインファイルの選択", "VeldeNoka用 背景ライン (*.vnb)|*.vnb||", DF_VNB, kOpenVnb},
    {LK_GEN_SHP_LATLON, "シェープファイル（経緯度座標系）の選択", kShpFilterUtf8, DF_GENSHP, kImportShpLatLon},
    {LK_GEN_SHP_PLANE, "シェープファイル（平面直角座標系）の選択", kShpFilterUtf8, DF_GENSHP, kImportShpPlane},
    {LK_GEN_SHP_UTM, "シェープファイル（UTM座標系）の選択", kShpFilterUtf8, DF_GENSHP, kImportShpUtm},
    {LK_CHOOSE_DXF_IMPORT, "DXFファイルの選択", kDxfFilterUtf8, DF_DXF, kImportDxf},
    {LK_GEN_STAT_SHP, "統計地理情報システムからダウンロードしたシェープファイルの選択", kShpFilterUtf8, DF_VASZO,
     kImportStatShp},
    {LK_SHP_LATLON, "シェープファイル（経緯度座標系）の選択", kShpFilterUtf8, DF_SHP, kOpenShpLatLon},
    {LK_SHP_PLANE, "シェープファイル（平面直角座標系）の選択", kShpFilterUtf8, DF_SHP, kOpenShpPlane},
    {LK_SHP_UTM, "シェープファイル（UTM座標系）の選択", kShpFilterUtf8, DF_SHP, kOpenShpUtm},
    {LK_DM, "DM（デジタルマッピング）の選択", "DM（デジタルマッピング） (*.dm)|*.dm||", DF_DM, kOpenDm},
    {LK_DXF, "DXFファイルの選択", kDxfFilterUtf8, DF_DXF, kOpenDxf},
    {LK_CHOOSE_GEOJSON, "GeoJSONファイルの選択", "GeoJSON (*.geojson)|*.geojson|JSON (*.json)|*.json||", DF_GEOJSON,
     kImportGeoJson},
    {LK_CHOOSE_KML, "Google Earth KMLファイルの選択", kKmlFilterUtf8, DF_KML, kImportKml},
    {LK_CHOOSE_KMZ, "Google Earth KMZファイルの選択", "KMZファイル (*.kmz)|*.kmz||", DF_KML, kImportKmz},
    {LK_CHOOSE_GPX, "GPXファイルの選択", "GPXファイル (*.gpx, *.tour)|*.gpx;*.tour||", DF_GPX, kImportGpx},
    {LK_CHOOSE_SIMA, "SIMAファイルの選択", "SIMA (*.sim)|*.sim||", DF_SIM, kImportSima},
    {LK_CHOOSE_MAPXML, "法務省 地図XMLファイルの選択", "法務省 地図XML (*.xml)|*.xml||", DF_ZMN, kImportMapXml},
    {LK_CHOOSE_CSV_LATLON, "Csvファイル（経緯度座標系）の選択", kCsvFilterUtf8, DF_IMPORT, kImportCsvLatLon},
    {LK_CHOOSE_CSV_PLANE, "Csvファイル（平面直角座標系）の選択", kCsvFilterUtf8, DF_IMPORT, kImportCsvPlane},
    {LK_DEM_ASTER, "ASTER GDEMファイルの選択", "ASTER GDEMファイル(*.tif)|*.tif||", DF_DEMASTER, kOpenDem},
    {LK_DEM_TIFF, "GeoTIFF（標高）ファイルの選択", "GeoTIFF（標高）ファイル(*.tif)|*.tif||", DF_DEMTIFF, kOpenDem},
    {LK_IMG_JMC, "25000段彩・陰影画像（日本地図センター）ファイルの選択", kImageFilterUtf8, DF_IMG_JMC, kOpenImageJmc},
    {LK_IMG_NRM, "画像（正規化処理済）ファイルの選択", kImageFilterUtf8, DF_IMG_NRM, kOpenImageNrm},
    {LK_IMG_MAP, "画像（画像位置合せが必要）ファイルの選択", kImageFilterUtf8, DF_IMG_MAP, kOpenImageMaps},
    {LK_CHOOSE_IMG_IMW, "画像（画像位置合せ済）ファイルの選択", "画像位置合せ (*.imw)|*.imw||", DF_IMG_MAP, kOpenImageMaps},
    {LK_CHOOSE_IMG_REG, "画像（画像位置合せが必要）ファイルの選択", kImageFilterUtf8, DF_IMG_MAP, kOpenImageMaps},
    {LK_CHOOSE_IMG_PLANE, "画像（平面直角座標系）ファイルの選択", kImageFilterUtf8, DF_IMG_MAP, kOpenImageMaps},
    {LK_IMG_KML, "Google Earth KMLファイルの選択", kKmlFilterUtf8, DF_KML, kOpenKmlOverlays},
};

// ---- Background formats read from one file ----------------------------------------------------------------

// The document's wait cursor, lent to a format's open step.
class DocFormatOpenHost final : public FormatOpenHost {
 public:
  // The hooks are borrowed and may be null, in which case both wait calls do nothing.
  explicit DocFormatOpenHost(DocViewHooks* hooks) : m_hooks(hooks) {}
  void BeginWait() override {
    if (m_hooks) m_hooks->BeginWaitCursor();
  }
  void EndWait() override {
    if (m_hooks) m_hooks->EndWaitCursor();
  }

 private:
  DocViewHooks* m_hooks;
};

// What a format's open step gets from the document.
struct BackgroundRead {
  // Held by reference: the host lives on the stack of OpenBackgroundFile, so an open step must not
  // keep this struct after it returns.
  FormatOpenHost& host;
  DxfReader* dxfReader;  // tests read drawings their own way
  int unitCode;
};

// A format's open step: the layer in the file's own coordinates, null after the format's message.
using BackgroundOpen = std::unique_ptr<PuxData> (*)(const char* path, const BackgroundRead& how);

// Differs from OpenShpInMetres in the flag alone. Plane and UTM files share the metre version,
// since what separates them is applied later, when PlaceShpLayer converts the coordinates.
std::unique_ptr<PuxData> OpenShpInDegrees(const char* path, const BackgroundRead& how) {
  return OpenShp(path, true, how.host);
}

std::unique_ptr<PuxData> OpenShpInMetres(const char* path, const BackgroundRead& how) {
  return OpenShp(path, false, how.host);
}

// A reader set on the document takes precedence over the built-in one. Both receive the same unit
// code, so the caller's choice of unit holds either way.
std::unique_ptr<PuxData> OpenDxfFile(const char* path, const BackgroundRead& how) {
  return how.dxfReader ? how.dxfReader->ReadDxf(path, how.unitCode) : OpenDxfDrawing(path, how.unitCode);
}

// A background format read from one file into one layer: the kind the layer takes; the kind the file must
// be told as before it is read (LK_NONE: the open step tells) with the text of the refusal; the format's
// open step; the kind whose coordinates the file holds; the data folder the file's folder is kept in.
struct BackgroundFileOpener {
  LayerKind kind;
  int identifyAs;
  const char* notKindUtf8;
  BackgroundOpen open;
  // Passed to ConvertShpCoordinates in place of kind. It differs from kind for a DXF drawing,
  // which is converted as LK_SHP_PLANE but stored and listed as LK_DXF.
  LayerKind coordinatesOf;
  int folder;
};

// Serves both halves of opening: OpenBackgroundFile takes the test and the open step from a row,
// PlaceShpLayer the coordinates and the folder. A format added here also needs a layer list that
// PlaceShpLayer can find for its kind.
constexpr BackgroundFileOpener kBackgroundFileOpeners[] = {
    {LK_SHP_LATLON, LK_NONE, nullptr, OpenShpInDegrees, LK_SHP_LATLON, DF_SHP},
    {LK_SHP_PLANE, LK_NONE, nullptr, OpenShpInMetres, LK_SHP_PLANE, DF_SHP},
    {LK_SHP_UTM, LK_NONE, nullptr, OpenShpInMetres, LK_SHP_UTM, DF_SHP},
    // A drawing holds plane rectangular coordinates and is placed as a plane Shapefile is.
    {LK_DXF, LK_DXF, "DXFファイル ではありません。\n", OpenDxfFile, LK_SHP_PLANE, DF_DXF},
};

// Returns a pointer into the constant table, which stays valid for the whole run, or null for a
// kind without a row. Both callers turn null into a false result.
const BackgroundFileOpener* FindBackgroundFileOpener(int kind) {
  for (const BackgroundFileOpener& row : kBackgroundFileOpeners) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

bool SamePathNoCase(const std::string& a, const std::string& b) { return EqualNoCaseSjis(a, b); }

// Compares whole path names without regard to case, by Shift_JIS rules. The same file reached
// through a differently written path therefore does not match.
bool ListHoldsPath(const LayerList& list, const std::string& path) {
  return std::any_of(list.begin(), list.end(),
                     [&path](const PuxData* l) { return SamePathNoCase(l->GetPathName(), path); });
}

// The folder-based kinds: data folder, extension of the files listed and what opens the files picked.
struct FolderKind {
  int kind;
  int folder;
  const char* ext;
  TypeOpener open;
};

// The extension picks the files offered in the folder, and the opener then receives the picked
// ones together with the kind. OpenFrameworkFolders ignores a kind that has no row here.
constexpr FolderKind kFolderKinds[] = {
    {LK_KKD, DF_KKD, ".txt", kOpenKkd},           {LK_SAL, DF_SAL, ".slm", kOpenSal},
    {LK_KBN, DF_KBN, ".xml", kOpenKbn},           {LK_KBN2500, DF_KBN2500, ".xml", kOpenKbn},
    {LK_KBN25000, DF_KBN25000, ".xml", kOpenKbn},
};

}  // namespace

// The _sj literals give Shift_JIS text, ready for the dialogs and message boxes. A kind without a
// caption gives an empty string, not an error, so a new kind shown to the user needs a case here.
std::string GetLayerKindCaption(int kind) {
  switch (kind) {
    case LK_BKL: return "背景ラインファイル"_sj;
    case LK_KKD: return "数値地図2500（空間データ基盤）"_sj;
    case LK_SAL: return "数値地図25000（空間データ基盤）"_sj;
    case LK_SHP_LATLON: return "シェープファイル（経緯度座標系）"_sj;
    case LK_SHP_PLANE: return "シェープファイル（平面直角座標系）"_sj;
    case LK_SHP_UTM: return "シェープファイル（UTM座標系）"_sj;
    case LK_DM: return "DM（デジタルマッピング）"_sj;
    case LK_DXF: return "DXFファイル"_sj;
    case LK_KBN: return "基盤地図情報 基本項目"_sj;
    case LK_KBN2500: return "基盤地図情報（縮尺レベル2500）"_sj;
    case LK_KBN25000: return "基盤地図情報（縮尺レベル25000）"_sj;
    case LK_CHOOSE_CSV_LATLON: return "CSVファイル（経緯度座標系）"_sj;
    case LK_CHOOSE_CSV_PLANE: return "CSVファイル（平面直角座標系）"_sj;
    case LK_DEM_GML1: return "基盤地図情報 1mメッシュ"_sj;
    case LK_DEM_GML5: return "基盤地図情報 5mメッシュ"_sj;
    case LK_DEM_GML10: return "基盤地図情報 10mメッシュ"_sj;
    case LK_DEM_GML50: return "基盤地図情報 50mメッシュ"_sj;
    case LK_DEM_GML250: return "基盤地図情報 250mメッシュ"_sj;
    case LK_DEM_NUM2: return "数値地図 2mメッシュ"_sj;
    case LK_DEM_NUM5: return "数値地図 5mメッシュ"_sj;
    case LK_DEM_NUM50: return "数値地図 50mメッシュ"_sj;
    case LK_DEM_NUM250: return "数値地図 250mメッシュ"_sj;
    case LK_DEM_NUM1KM: return "数値地図 1kmメッシュ"_sj;
    case LK_DEM_LASER: return "航空レーザ 0.5mメッシュ"_sj;
    case LK_DEM_ASTER: return "ASTER GDEM（標高）"_sj;
    case LK_DEM_TIFF: return "GeoTIFF（標高）"_sj;
    case LK_IMG_JMC: return "段彩・陰影画像（日本地図センター）"_sj;
    case LK_IMG_GSI: return "ウォッちず（国土地理院）"_sj;
    case LK_IMG_GSI2: return "地理院地図（手動で読み込み）"_sj;
    case LK_IMG_NRM: return "画像（正規化処理済）"_sj;
    case LK_IMG_MAP: return "画像（画像位置合せ）"_sj;
    case LK_CHOOSE_IMG_PLANE: return "画像（平面直角座標系）"_sj;
    case LK_IMG_KML: return "Google Earth イメージ オーバーレイ"_sj;
    default: return std::string();
  }
}

// ---- Background files of the opener table ---------------------------------------------------------------------

bool CPuxDoc::OpenBackgroundFile(LayerKind kind, const ShpPlacement& placement) {
  // The row is found before the file is touched. A kind without a row, or a null path, gives false
  // with no message.
  const BackgroundFileOpener* row = FindBackgroundFileOpener(kind);
  const char* path = placement.path;
  if (!row || !path) return false;
  // Identification runs before the open step, so a file of the wrong kind is refused without being
  // parsed. Rows with LK_NONE skip this and leave the refusal to their open step.
  if (row->identifyAs != LK_NONE && RefuseUnlessKind(path, row->identifyAs, vn::Utf8ToSjis(row->notKindUtf8).c_str())) {
    return false;
  }
  DocFormatOpenHost host(m_pHooks);
  std::unique_ptr<PuxData> layer = row->open(path, {host, m_pDxfReader, placement.unitCode});
  // A null layer means the open step has already told the user why, so this adds no second
  // message.
  return layer && PlaceShpLayer(std::move(layer), kind, placement);
}

// Takes over a layer still in file coordinates, then converts it, sets it up, and files it in its
// list and in the drawing order. If a step fails before AddLayer, the layer is destroyed on return
// and the document's lists are unchanged.
bool CPuxDoc::PlaceShpLayer(std::unique_ptr<PuxData> layer, LayerKind kind, const ShpPlacement& placement) {
  const BackgroundFileOpener* row = FindBackgroundFileOpener(kind);
  // Drawings have a list of their own; the other kinds get theirs from ShpLayers. A null list
  // stops the placement before the layer is altered.
  LayerList* list = kind == LK_DXF ? &m_dxfLayers : ShpLayers(kind);
  if (!layer || !row || !list) return false;
  if (!ConvertShpCoordinates(*layer, row->coordinatesOf, placement)) return false;
  if (!SetupShpLayer(layer.get(), kind, placement.showSettings)) return false;
  layer->SetSnapFlags(placement.snapFlags);
  PuxData* added = AddLayer(std::move(layer), *list);
  // The drawing order holds a bare pointer while the list owns the layer, so whoever removes a
  // layer must clear it from both.
  m_vectorOrder.push_back(DrawOrderEntry::Layer(added));
  // The placement may carry no path when this is called apart from OpenBackgroundFile; the folder
  // then comes from the layer's own path name.
  SetDataFolder(row->folder, GetFileFolder(placement.path ? placement.path : added->GetPathName().c_str()));
  return true;
}

// ---- File kind -----------------------------------------------------------------------------------------------

int CPuxDoc::DetectFileKind(const char* path) {
  // Returns 0 after showing a message, both when the file cannot be opened and when it classifies
  // as empty. Callers can take 0 as "already reported".
  std::FILE* f = vn::OpenFile(path, "rb");
  if (!f) {
    ShowWarning("%s を開くことができません。"_sj, path ? path : "");
    return 0;
  }
  const int kind = ClassifyFileStart(f, path);
  // The file is closed before the warning below, so it is not held open while the message box
  // waits for the user.
  std::fclose(f);
  if (kind == kFileKindEmpty) {
    ShowWarning("%s サポートしていない形式です。"_sj, path);
    return 0;
  }
  return kind;
}

// ---- User-layer files ----------------------------------------------------------------------------------------

PuxData* CPuxDoc::ReadUserLayerFile(const std::string& path, bool shapefileEditable) {
  const char* p = path.c_str();
  int kind = DetectFileKind(p);
  // A Shapefile is accepted here only if the caller wants it editable. It then changes kind to
  // LK_GENEX, which selects the extended user layer below; otherwise the user is pointed to the
  // import menu.
  if (kind == LK_SHP_LATLON) {
    if (!shapefileEditable) {
      ShowWarning("%s は シェープファイル です。\nインポートメニューから開いてください。"_sj, p);
      return nullptr;
    }
    kind = LK_GENEX;
  }
  // A kind of 0 from DetectFileKind also ends here, its message already shown. Other kinds that
  // are not user layers return null without a message.
  if (kind != LK_VNT_V3 && kind != LK_VNT && kind != LK_GEN && kind != LK_GENEX) return nullptr;
  std::unique_ptr<PuxData> layer = m_pLayerFactory->CreateUserLayer(kind == LK_GENEX, m_pView);
  if (!layer) return nullptr;
  // Starts as a failure so that a VNT file whose new layer is not a Gen, and so is never read, is
  // reported as unsupported instead of being added empty.
  FileResult read = FR_UNSUPPORTED_FORMAT;
  if (kind == LK_GEN || kind == LK_GENEX) {
    read = layer->Read(p);
  } else if (auto* gen = dynamic_cast<Gen*>(layer.get())) {
    read = gen->LoadVnt(p);
  }
  if (read != FR_SUCCESS) {
    ShowFileError(read, p);
    return nullptr;
  }
  // Must come before AddUserLayer, which marks the layer as latitude and longitude in degrees
  // without converting anything itself. A false result drops the layer, and the user is told that
  // reading stopped.
  if (!ConvertLayerForDisplay(*layer, false)) {
    ShowWarning("\"%s\" の読み込みを中止しました。"_sj, p);
    return nullptr;
  }
  PuxData* added = AddUserLayer(std::move(layer), static_cast<LayerKind>(kind));
  // The lock test comes first, so a file that is both locked and write-protected is listed once,
  // as held by another program. Either case makes the layer read-only; otherwise the document
  // holds the file open itself.
  if (added->IsFileLockedByOther(p)) {
    added->SetReadOnly(true);
    // Records that the file's state, not the user, made the layer read-only. IsReadOnlyForHolder
    // looks this up, and TakeReadOnlyAsChosen removes the record.
    m_readOnlyForHolder.push_back(added);
    m_heldPathsToReport.push_back(path);
  } else if (vn::IsWriteDenied(p)) {
    added->SetReadOnly(true);
    m_readOnlyForHolder.push_back(added);
    m_deniedPathsToReport.push_back(path);
  } else {
    added->HoldFileOpen(p);
  }
  return added;
}

bool CPuxDoc::OpenUserLayerFiles(const std::vector<std::string>& paths, bool shapefilesEditable) {
  DocWaitCursor wait(m_pHooks);
  // Success is judged by growth of the list. With three paths of which one fails, the result is
  // still true; it is false when no layer was added.
  const std::size_t before = m_userLayers.size();
  for (const std::string& path : paths) {
    // True means skip: the path is already open and the user declined to open it again.
    if (CheckAlreadyOpen(path.c_str(), LK_GEN)) continue;
    if (!ReadUserLayerFile(path, shapefilesEditable)) continue;
    if (!m_bReadingWorkFile) vn::AddToRecentFileList(path);
    SetDataFolder(DF_GEN, GetFileFolder(path.c_str()));
  }
  // While the lines of a work file are being read the held paths just pile up in the two lists, so
  // that they can be reported together later instead of in a box per line.
  if (!m_bReadingWorkFileLines) ReportFilesHeldByOthers();
  if (m_userLayers.size() == before) return false;
  // The count from before the loop tells whether these are the first user layers, which is handed
  // on to RefitView.
  OnUserLayersOpened(before == 0);
  return true;
}

namespace {

// The paths for a box: a few name the case, a long list would not fit.
std::string ListedPaths(std::vector<std::string>& paths) {
  // With 8 paths, five are listed and the last line says 3 more; with exactly 5 there is no such
  // line. The caller's list is emptied as well, so the same paths are not reported twice.
  constexpr std::size_t kListed = 5;
  std::string list;
  for (std::size_t i = 0; i < paths.size() && i < kListed; ++i) list += paths[i] + "\n";
  if (paths.size() > kListed) list += FormatMessageText("ほか %d ファイル\n"_sj, static_cast<int>(paths.size() - kListed));
  paths.clear();
  return list;
}

}  // namespace

void CPuxDoc::ReportFilesHeldByOthers() {
  // The two causes get separate boxes, and an empty list shows none. Calling this again with
  // nothing new collected is therefore silent.
  if (!m_heldPathsToReport.empty()) {
    ShowWarning("他のプログラムによって上書き禁止でファイルが開かれています。\n\n%s\n読み取り専用レイヤとして開きました。"_sj,
                ListedPaths(m_heldPathsToReport).c_str());
  }
  if (!m_deniedPathsToReport.empty()) {
    ShowWarning("書き込みが許可されていないファイルです。\n\n%s\n読み取り専用レイヤとして開きました。"_sj,
                ListedPaths(m_deniedPathsToReport).c_str());
  }
}

bool CPuxDoc::IsReadOnlyForHolder(const PuxData* layer) const {
  return std::find(m_readOnlyForHolder.begin(), m_readOnlyForHolder.end(), layer) != m_readOnlyForHolder.end();
}

// Drops the record but leaves the layer's read-only flag alone, so from then on it counts as the
// user's own choice. A layer without a record is no error.
void CPuxDoc::TakeReadOnlyAsChosen(const PuxData* layer) { std::erase(m_readOnlyForHolder, layer); }

// Expects coordinates in degrees. The order matters: kind and units are stamped, measures taken,
// then the layer goes to Mercator if the display needs it, nodes are built, and the list takes
// ownership. Null in gives null out.
PuxData* CPuxDoc::AddUserLayer(std::unique_ptr<PuxData> layer, LayerKind kind) {
  if (!layer) return nullptr;
  // A layer that arrives with its own drawer keeps it.
  if (!layer->GetDrawer()) m_pLayerFactory->AttachDrawer(*layer, m_pView);
  layer->SetKind(kind);
  layer->SetCoordSystem(COORD_LATLON);
  layer->SetCoordUnit(UNIT_DEGREE);
  // Fills in JGD2011 only where the layer names no datum; one that was read or set earlier is
  // kept.
  if (layer->GetDatum() == DATUM_NONE) layer->SetDatum(DATUM_JGD2011);
  // Lengths and areas are always taken in degrees, also in Web-Mercator mode.
  if (auto* gen = dynamic_cast<Gen*>(layer.get())) {
    // The measure settings are shared by the whole program, so they are switched for this
    // calculation and put back straight after. A return placed between the two would leave
    // Mercator measuring off.
    const MeasureSettings saved = GetMeasureSettings();
    MeasureSettings degrees = saved;
    degrees.mercatorMode = false;
    SetMeasureSettings(degrees);
    // Taken when first asked for: a large import need not measure lines nobody looks at.
    if (!gen->DeferMeasures()) gen->RecomputeMeasures();
    SetMeasureSettings(saved);
  }
  if (m_settings.mercator) layer->LatLonToMercator();
  // Follows the Mercator conversion so that the nodes are built from the coordinates the layer
  // will be shown in.
  layer->BuildNodes();
  return AddLayer(std::move(layer), m_userLayers);
}

void CPuxDoc::OnUserLayersOpened(bool noUserLayerBefore) {
  // The search runs from the end, so the last layer that is not a group becomes the edit layer:
  // with A, B and then a group, B is chosen. If all are groups, the first layer is taken; with no
  // layers, the edit layer is set to null.
  PuxData* edit = nullptr;
  for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
    if (!(*it)->IsGroup()) {
      edit = *it;
      break;
    }
  }
  if (!edit && !m_userLayers.empty()) edit = m_userLayers.front();
  SetEditLayer(edit);
  // During a work file the edit layer is still set, but selection, tool, refit and window updates
  // are left out, so they do not run for every file it names.
  if (m_bReadingWorkFile) return;
  DeselectAllUserLayers();
  if (m_pHooks) m_pHooks->SelectBrowseTool();
  m_bLayerImageDirty = true;
  if (m_pHooks) m_pHooks->RefitView(noUserLayerBefore);
  UpdateFrameTitle();
  RefreshLayerWindows(false);
}

void CPuxDoc::OnBackgroundLayerOpened(bool documentWasEmpty, bool raster) {
  // Openers call this unconditionally at their end; the check here keeps a work file from
  // refitting the view after each of its layers.
  if (m_bReadingWorkFile) return;
  if (m_pHooks) m_pHooks->SelectBrowseTool();
  // Raster and vector backgrounds are drawn into separate images. Marking the wrong one would
  // leave the new layer out of the next redraw.
  if (raster) {
    m_bBackgroundImageDirty = true;
  } else {
    m_bLayerImageDirty = true;
  }
  if (m_pHooks) m_pHooks->RefitView(documentWasEmpty);
  RefreshLayerWindows(false);
}

void CPuxDoc::RegisterLayerFileCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  // This handler keeps a reference to the router, as OnNewUserLayer sends a follow-up command
  // through it. The router must therefore outlive its handlers.
  router.OnCommand(CmdTarget::Document, res::ID_FILE_NEW, [this, &router](int) { OnNewUserLayer(router); });
  router.OnCommand(CmdTarget::Document, res::ID_FILE_OPEN, [this](int) { OnOpenUserLayer(); });
  router.OnCommand(CmdTarget::Document, res::ID_FILE_CLOSE, [this](int) { OnCloseEditLayer(); });
  router.OnCommand(CmdTarget::Document, res::ID_FILE_SAVE, [this](int) { OnSaveEditLayer(); });
  router.OnCommand(CmdTarget::Document, res::ID_FILE_SAVE_AS, [this](int) { OnSaveEditLayerAs(); });
  router.OnCommand(CmdTarget::Document, kImportOtherFormatsCommand, [this](int) { OnImportOtherFormats(); });
  // A command added above must be listed here too, or its menu state is not registered for
  // updating.
  for (int id : {res::ID_FILE_NEW, res::ID_FILE_OPEN, res::ID_FILE_CLOSE, res::ID_FILE_SAVE, res::ID_FILE_SAVE_AS,
                 kImportOtherFormatsCommand}) {
    RegisterCommandUpdate(router, id);
  }
}

void CPuxDoc::OnOpenUserLayer() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.multiSelect = true;
  request.title = "ユーザレイヤファイルの選択"_sj;
  request.filter = "VeldeNokaデータ (*.gen, *.vnt)|*.gen;*.vnt|シェープファイル (*.shp)|*.shp||"_sj;
  request.initialFolder = GetDataFolder(DF_GEN);
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK) return;
  // A Shapefile chosen here is to be edited: it opens as a user layer that keeps its DBF table.
  OpenUserLayerFiles(result.paths, true);
}

// ---- Already-open tests --------------------------------------------------------------------------------------

bool CPuxDoc::CheckAlreadyOpen(const char* path, int kind) {
  // True tells the caller to skip the path. The list stays null for kinds this test does not
  // cover, and those give false. Image kinds are matched as a range, so the order of the LK_
  // constants from LK_IMG_JMC to LK_CHOOSE_IMG_PLANE matters.
  const LayerList* list = nullptr;
  if (kind == LK_GEN) {
    list = &m_userLayers;
  } else if (kind >= LK_IMG_JMC && kind <= LK_CHOOSE_IMG_PLANE) {
    list = ImageLayers(kind);
  }
  if (!list || !path || !ListHoldsPath(*list, path)) return false;
  // These three kinds are skipped silently when already open; the user is not offered a second
  // copy.
  if (kind == LK_IMG_JMC || kind == LK_IMG_GSI || kind == LK_IMG_GSI2) return true;
  const int answer =
      vn::AfxMessageBox(FormatMessageText("%s は既に開いてます。\nさらに開きますか？"_sj, path), vn::MB_YESNO | vn::MB_DEFBUTTON2);
  // No is the default button, and closing the box without Yes also counts as "do not open again".
  return answer != vn::IDYES;
}

bool CPuxDoc::CheckBackgroundOpen(const char* path, int kind) {
  if (!path) return false;
  // Unlike CheckAlreadyOpen, this offers no choice: a background file found in its list gets a
  // warning and the result is true. Kinds without a case give false.
  bool found = false;
  switch (kind) {
    case LK_BKL: found = ListHoldsPath(m_bklLayers, path); break;
    case LK_KKD: found = ListHoldsPath(m_kkdLayers, path); break;
    // These layers are looked up by the path without its extension, so the name of the picked .slm
    // file has to be changed before comparing.
    case LK_SAL: found = ListHoldsPath(m_salLayers, ChangeFileExt(path, nullptr)); break;
    case LK_SHP_LATLON:
    case LK_SHP_PLANE:
    case LK_SHP_UTM: found = ListHoldsPath(*ShpLayers(kind), path); break;
    case LK_DXF: found = ListHoldsPath(m_dxfLayers, path); break;
    default: break;
  }
  if (found) ShowWarning("%s は既に開いてます。"_sj, path);
  return found;
}

// ---- File dialogs of the data types --------------------------------------------------------------------------

void CPuxDoc::OpenFilesOfType(int type) {
  const OpenTypeDialog* entry = nullptr;
  for (const OpenTypeDialog& d : kOpenTypeDialogs) {
    if (d.type == type) entry = &d;
  }
  // A type without a row is ignored before any dialog appears.
  if (!entry) return;
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.multiSelect = true;
  request.title = vn::Utf8ToSjis(entry->titleUtf8);
  request.filter = vn::Utf8ToSjis(entry->filterUtf8);
  request.initialFolder = GetDataFolder(entry->folder);
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK) return;

  std::vector<std::string> paths;
  for (const std::string& chosen : result.paths) {
    if (type == LK_CHOOSE_IMG_IMW) {
      // A corner file stands for the image of the same name; without one it is dropped.
      std::string image = FindImageWithSameName(chosen.c_str());
      if (!image.empty()) paths.push_back(std::move(image));
    } else {
      paths.push_back(chosen);
    }
  }
  // Can be empty although files were chosen, when none of the corner files has an image beside it.
  if (paths.empty()) return;

  if (entry->open) {
    // The type travels with the paths, because rows may share an opener that behaves differently
    // by type.
    entry->open(*this, paths, type);
  } else if (m_pImporter) {
    m_pImporter->ImportFiles(type, paths);
  } else {
    RefuseWithoutReader(paths, type);
  }
}

// ---- Folder-based public geodata -----------------------------------------------------------------------------

void CPuxDoc::OpenFrameworkFolders(int kind) {
  const FolderKind* entry = nullptr;
  for (const FolderKind& k : kFolderKinds) {
    if (k.kind == kind) entry = &k;
  }
  if (!entry) return;
  const std::string caption = GetLayerKindCaption(kind);
  // For LK_KKD the title asks for the parent folder, the one above the data folders, since the
  // list files are found there.
  const std::string title =
      FormatMessageText("%s がある%sフォルダー"_sj, caption.c_str(), kind == LK_KKD ? "親"_sj : "");
  std::string chosenFolder;
  if (vn::AskFolderName(title, GetDataFolder(entry->folder), chosenFolder) != vn::IDOK) return;
  const std::string folder = AddBackslash(chosenFolder.c_str());

  // Digital Map 2500 keeps only the list files that name a theme.
  std::vector<std::string> files;
  ListFilesWithExt(folder.c_str(), entry->ext, files, 1);
  if (kind == LK_KKD) {
    std::erase_if(files, [](const std::string& f) {
      // A list file that cannot be read, or that names no theme, is taken out before the user sees
      // the choice.
      std::vector<int> themes;
      return !ReadKkdThemeList(f.c_str(), themes) || themes.empty();
    });
  }
  if (files.empty()) {
    ShowWarning("%sがありません。"_sj, caption.c_str());
    return;
  }
  std::vector<std::string> names;
  names.reserve(files.size());
  // Names are added in the order of files, so an index chosen in the dialog is also the index of
  // the full path. Sorting or filtering one list alone would open the wrong files.
  for (const std::string& f : files) names.push_back(GetFileBaseName(f.c_str()));
  std::vector<int> chosen;
  if (vn::ChooseFromFileList(caption, names, chosen) != vn::IDOK) return;
  std::vector<std::string> picked;
  for (int i : chosen) {
    // Indexes outside the list are dropped rather than used.
    if (i >= 0 && i < static_cast<int>(files.size())) picked.push_back(files[static_cast<std::size_t>(i)]);
  }
  // Starts after the last dialog, so the wait cursor covers just the reading and ends when the
  // function returns.
  DocWaitCursor wait(m_pHooks);
  entry->open(*this, picked, kind);
  SetDataFolder(entry->folder, folder);
}
