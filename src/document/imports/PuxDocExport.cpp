// "他形式で編集レイヤを書き出し": the edit layer written to another format, through the format menu, a save
// dialog and the format's option dialog.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/imports/ExportGeoJsonDlg.h"
#include "document/imports/ExportMenuDlg.h"
#include "document/imports/ExportOptionDlgs.h"
#include "exchange/GpxWriter.h"
#include "layer/KmlExportOptions.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "platform/CommandRouter.h"
#include "platform/windows/FileDialog.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "view/PuxDraw.h"

namespace {

constexpr int kExportEditLayer = 32775;

struct ExportFileKind {
  int code;
  const char* filter;  // UTF-8
  const char* ext;
};

const ExportFileKind kExportFileKinds[] = {
    {CExportMenuDlg::kBackLine, "VeldeNoka用 背景ライン (*.vnb)|*.vnb||", "vnb"},
    {CExportMenuDlg::kShpLatLon, "シェープファイル (*.shp)|*.shp||", "shp"},
    {CExportMenuDlg::kShpPlane, "シェープファイル (*.shp)|*.shp||", "shp"},
    {CExportMenuDlg::kGeoJson, "GeoJSON (*.geojson)|*.geojson|JSON (*.json)|*.json||", "geojson"},
    {CExportMenuDlg::kKml, "KMLファイル (*.kml)|*.kml||", "kml"},
    {CExportMenuDlg::kKmz, "KMZファイル (*.kmz)|*.kmz||", "kmz"},
    {CExportMenuDlg::kGpx, "GPXファイル (*.gpx, *.tour)|*.gpx;*.tour||", "gpx"},
    {CExportMenuDlg::kCsvLatLon, "カンマ区切りテキストファイル (*.csv, *.txt)|*.csv;*.txt||", "csv"},
    {CExportMenuDlg::kCsvPlane, "カンマ区切りテキストファイル (*.csv, *.txt)|*.csv;*.txt||", "csv"},
};

}  // namespace

void CPuxDoc::RegisterExportCommands(vn::CommandRouter& router) {
  router.OnCommand(vn::CmdTarget::Document, kExportEditLayer, [this](int) { OnExportEditLayer(); });
}

void CPuxDoc::OnExportEditLayer() {
  auto* layer = dynamic_cast<Gen*>(EditLayerOrNull());
  if (!layer) return;
  const std::string question =
      FormatMessageText("他形式で書き出すレイヤは ［ %s ］です。\n\n続行しますか？"_sj, layer->GetName().c_str());
  if (vn::AfxMessageBox(question, vn::MB_YESNO | vn::MB_ICONWARNING) != vn::IDYES) return;
  QWidget* parent = m_pHooks ? m_pHooks->GetMainWindow() : nullptr;
  CExportMenuDlg menu(layer->GetGeomType(), parent);
  const int code = menu.DoModal();
  const ExportFileKind* kind = nullptr;
  for (const ExportFileKind& k : kExportFileKinds) {
    if (k.code == code) kind = &k;
  }
  if (!kind) return;
  const int geom = layer->GetGeomType();
  if (code == CExportMenuDlg::kBackLine && geom != GEOM_LINE) return;
  if ((code == CExportMenuDlg::kCsvLatLon || code == CExportMenuDlg::kCsvPlane) && geom != GEOM_POINT) return;

  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.filter = vn::InternSjis(kind->filter, std::strlen(kind->filter));
  request.defaultExt = kind->ext;
  request.initialFolder = m_exportFolder;
  request.overwritePrompt = true;
  const std::string base = GetFileBaseName(layer->GetPathName().c_str());
  const bool csv = code == CExportMenuDlg::kCsvLatLon || code == CExportMenuDlg::kCsvPlane;
  request.defaultName = csv ? "export_" + base : base;
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return;
  const std::string path = chosen.paths.front();

  FileResult result = FR_SUCCESS;
  switch (code) {
    case CExportMenuDlg::kBackLine: result = layer->ExportBackLine(path.c_str()); break;
    case CExportMenuDlg::kShpLatLon:
    case CExportMenuDlg::kShpPlane: result = layer->ExportShp(path.c_str(), code == CExportMenuDlg::kShpPlane); break;
    case CExportMenuDlg::kGeoJson: {
      CExportGeoJsonDlg dlg(layer, &m_geoJsonItems, &m_geoJsonTableFields, parent);
      if (dlg.DoModal() != vn::IDOK) return;
      result = layer->ExportGeoJson(path.c_str(), m_geoJsonItems, m_geoJsonTableFields);
      break;
    }
    case CExportMenuDlg::kKml:
    case CExportMenuDlg::kKmz: {
      KmlExportOptions& options = KmlOptions();
      auto* shp = layer->GetKind() == LK_GENEX ? dynamic_cast<GenEx*>(layer) : nullptr;
      options.dbfTable = shp ? &shp->Table() : nullptr;
      std::unique_ptr<CExportKmlDlg> dlg;
      if (shp) {
        dlg = std::make_unique<CExportKmlDlg2>(&options, geom == GEOM_POINT, &shp->Table(), parent);
      } else {
        dlg = std::make_unique<CExportKmlDlg>(&options, geom == GEOM_POINT, parent);
      }
      const int answer = dlg->DoModal();
      if (answer == vn::IDOK) {
        options.documentName = GetFileBaseName(path.c_str());
        options.kmz = code == CExportMenuDlg::kKmz ? 1 : 0;
        result = options.kmz ? layer->ExportKmz(path.c_str(), options) : layer->ExportKml(path.c_str(), options);
      }
      // The options outlive the layer.
      options.dbfTable = nullptr;
      if (answer != vn::IDOK) return;
      break;
    }
    case CExportMenuDlg::kGpx: {
      GpxItemMap items;
      CExportGpxDlg dlg(&items, layer, parent);
      std::vector<int> listed;
      if (PuxDraw::GetListedFeatures(*layer, listed)) dlg.SetListRows(std::move(listed));
      if (dlg.DoModal() != vn::IDOK) return;
      result = layer->ExportGpx(path.c_str(), items, dlg.Rows());
      break;
    }
    case CExportMenuDlg::kCsvLatLon:
    case CExportMenuDlg::kCsvPlane:
      // The CSV writer reports its own failures.
      if (layer->WriteAttributeCsv(path.c_str(), code == CExportMenuDlg::kCsvLatLon ? 1 : 2, false) != 1) return;
      break;
    default: return;
  }
  if (result == FR_SUCCESS) {
    m_exportFolder = GetFileFolder(path.c_str());
  } else {
    ShowFileError(result, path.c_str());
  }
}
