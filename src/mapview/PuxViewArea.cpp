// Reading and closing files by an area dragged on the map: the folder and the candidate files are chosen
// first, each candidate is framed over the map, and the rectangle tool then hands the dragged rectangle to
// the document, which picks the files whose frames it meets.
#include <string>
#include <vector>

#include "document/PuxDoc.h"
#include "gui/background/WatchizuReadDlg.h"
#include "elevation/GsiDem.h"
#include "layer/LayerKind.h"
#include "mapview/GsimapReadDlg.h"
#include "mapview/PuxView.h"
#include "mapview/overlays/MeshDraw.h"
#include "mapview/overlays/WtzDraw.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "view/track/ToolIds.h"

namespace {

// Frame types of the candidate-file drawer.
enum : int {
  kFrameAny = 0,
  kFrameImage = 1,
  kFrameGsiTile = 2,
  kFrameFgGml = 3,
  kFrameQuarterSheet = 4,
  kFrameSheet2m = 5,
  kFrameSheet5m = 6,
  kFrameDemText = 7,
  kFrameDxf = 8,
};

struct AreaDemFiles {
  const char* ext;  // null: every file
  int frameType;
};

AreaDemFiles DemFilesOfKind(int kind) {
  if (kind >= LK_DEM_GML1 && kind <= LK_DEM_GML250) return {".xml", kFrameFgGml};
  switch (kind) {
    case LK_DEM_NUM2: return {".lem", kFrameSheet2m};
    case LK_DEM_NUM5: return {".lem", kFrameSheet5m};
    case LK_DEM_NUM50: return {".mem", kFrameDemText};
    case LK_DEM_NUM250: return {".sem", kFrameDemText};
    case LK_DEM_NUM1KM: return {".tem", kFrameDemText};
    case LK_DEM_LASER: return {".lem", kFrameQuarterSheet};
    default: return {nullptr, kFrameAny};
  }
}

// The modes whose rectangle picks framed files, and 63-68, whose tools keep the frames shown; the frames
// stay while one of them is set.
bool KeepsFileFrames(int mode) {
  return mode == CM_FRAMED_IMAGES_52 || mode == CM_FRAMED_IMAGES_51 || mode == CM_FRAMED_DEM ||
         mode == CM_CLOSE_DEM_IN_RECT || mode == CM_OPEN_DXF_IN_RECT || mode == CM_CLOSE_FILES_IN_RECT ||
         (mode >= 63 && mode <= 68);
}

}  // namespace

namespace {

// An empty map is shown at 1:500,000 before a download area is dragged.
constexpr double kGsiDownloadOverviewScale = 500000.0;

// The common end of a start: the mode, the rectangle tool, the prompt and the whole view repainted.
void EnterAreaMode(CPuxView& view, int mode, const char* promptSjis) {
  view.SetCommandMode(mode);
  view.GetTrack()->SetTool(TOOL_AREA_RECT);
  view.ShowPrompt(promptSjis);
  view.InvalidateView();
}

}  // namespace

void CPuxView::StartGsimapReadArea(std::string& folder) {
  if (!m_pTrack) return;
  CGsimapReadDlg dlg(folder, m_nGsimapReadKind, m_nGsimapReadZoom, this);
  if (dlg.DoModal() != vn::IDOK) return;
  folder = dlg.GetFolder();
  m_nGsimapReadKind = dlg.GetKind();
  m_nGsimapReadZoom = dlg.GetZoom();
  const std::string tiles = AddBackslash(folder.c_str()) + GsimapKindName(m_nGsimapReadKind) + "/" +
                            std::to_string(m_nGsimapReadZoom) + "/";
  std::vector<std::string> files;
  ListFilesWithExt(tiles.c_str(), GsimapKindExt(m_nGsimapReadKind), files, 1);
  if (files.empty()) {
    ShowWarning("%s", "地理院地図ファイルがありません。"_sj);
    return;
  }
  if (!m_pWtz->SetFramesFromFolderFiles(files, 0, kFrameGsiTile)) return;
  EnterAreaMode(*this, CM_FRAMED_IMAGES_52, "マウスドラッグで、地理院地図を読み込む範囲を指定します。"_sj);
}

void CPuxView::StartWatchizuReadArea(std::string& folder) {
  if (!m_pTrack) return;
  CWatchizuReadDlg dlg(folder, LK_IMG_GSI, this);
  if (dlg.DoModal() != vn::IDOK) return;
  folder = AddBackslash(dlg.GetFolder().c_str());
  std::vector<std::string> files;
  ListFilesWithExt(folder.c_str(), ".png", files, 0);
  ListFilesWithExt(folder.c_str(), ".vnr", files, 0);
  if (files.empty()) {
    ShowWarning("%s", "ウォッちず画像ファイルがありません。"_sj);
    return;
  }
  if (!m_pWtz->SetFramesFromFolderFiles(files, 0, kFrameImage)) return;
  EnterAreaMode(*this, CM_FRAMED_IMAGES_51, "マウスドラッグで、ウォッちず画像を読み込む範囲を指定します。"_sj);
  ShowMeshForAreaSelection();
}

void CPuxView::StartDxfReadArea(std::string& folder) {
  if (!m_pTrack) return;
  CWatchizuReadDlg dlg(folder, LK_DXF, this);
  if (dlg.DoModal() != vn::IDOK) return;
  folder = AddBackslash(dlg.GetFolder().c_str());
  std::vector<std::string> files;
  ListFilesWithExt(folder.c_str(), ".dxf", files, 0);
  if (files.empty()) {
    ShowWarning("%s", "DXFファイル(*.dxf)がありません。"_sj);
    return;
  }
  if (!m_pWtz->SetFramesFromFolderFiles(files, 0, kFrameDxf)) {
    ShowWarning("%s", "図上で選択できるファイルがありませんでした。"_sj);
    return;
  }
  EnterAreaMode(*this, CM_OPEN_DXF_IN_RECT, "マウスドラッグで、DXFファイルを読み込む範囲を指定します。"_sj);
  ShowMeshForAreaSelection();
}

void CPuxView::StartDemReadArea(std::string& folder, int demKind) {
  if (!m_pTrack) return;
  CWatchizuReadDlg dlg(folder, demKind, this);
  if (dlg.DoModal() != vn::IDOK) return;
  folder = AddBackslash(dlg.GetFolder().c_str());
  const AreaDemFiles kind = DemFilesOfKind(demKind);
  std::vector<std::string> files;
  ListFilesWithExt(folder.c_str(), kind.ext, files, 1);
  if (files.empty()) {
    ShowWarning("標高メッシュ(*%s)がありません。"_sj, kind.ext ? kind.ext : "");
    return;
  }
  if (!m_pWtz->SetFramesFromFolderFiles(files, demKind, kind.frameType)) return;
  EnterAreaMode(*this, CM_FRAMED_DEM, "マウスドラッグで、標高メッシュを読み込む範囲を指定します。"_sj);
  ShowMeshForAreaSelection();
}

void CPuxView::StartDxfCloseArea(const std::vector<std::string>& paths) {
  if (!m_pTrack) return;
  if (!m_pWtz->SetFramesFromPaths(paths)) {
    ShowWarning("%s", "図上で選択できるファイルがありませんでした。"_sj);
    return;
  }
  EnterAreaMode(*this, CM_CLOSE_FILES_IN_RECT, "マウスドラッグで、DXFファイルを閉じる範囲を指定します。"_sj);
}

void CPuxView::StartDemCloseArea(GsiDem* handler) {
  if (!m_pTrack || !handler || !m_pWtz->SetFramesFromDem(*handler)) return;
  EnterAreaMode(*this, CM_CLOSE_DEM_IN_RECT, "マウスドラッグで、標高メッシュを閉じる範囲を指定します。"_sj);
}

void CPuxView::StartGsimapDownloadArea(bool overviewScale) {
  if (!m_pTrack) return;
  if (overviewScale) SetScaleDenominator(kGsiDownloadOverviewScale);
  EnterAreaMode(*this, CM_DOWNLOAD_TILES, "マウスドラッグで、地理院地図をダウンロードする範囲を指定します。"_sj);
  ShowMeshForAreaSelection();
}

void CPuxView::DownloadTilesInRect(const MapPoint& p1, const MapPoint& p2) { m_doc.DownloadGsiTiles(p1, p2); }

void CPuxView::ShowMeshForAreaSelection() {
  // A second start before any tool change must not take the area record for the user's own.
  if (!m_bRestoreMesh) m_savedMesh = m_pMesh->GetSettings();
  MeshDispSettings area = m_savedMesh;
  area.tokyoDatum = 0;
  area.lines2 = 1;
  area.codes2 = 1;
  if (m_pMesh->SetSettings(area)) InvalidateView();
  m_bRestoreMesh = true;
}

void CPuxView::RefreshFileFrames() {
  const int mode = m_nCommandMode;
  if (KeepsFileFrames(mode)) return;
  if (!m_pWtz->GetFrames().empty()) {
    m_pWtz->ClearFrames();
    InvalidateView();
  }
  if (mode == CM_DOWNLOAD_TILES || !m_bRestoreMesh) return;
  if (m_pMesh->SetSettings(m_savedMesh)) InvalidateView();
  m_bRestoreMesh = false;
}
