// "他形式で編集レイヤを書き出し": the edit layer written to another format, through the format menu, a save
// dialog and the format's option dialog.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/imports/ImportsUi.h"
#include "exchange/GpxWriter.h"
#include "layer/KmlExportOptions.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "platform/CommandRouter.h"
#include "platform/FileDialog.h"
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

// One row for each export code; a code without a row ends the command silently, so a new format
// needs a row here as well as a case in the switch of OnExportEditLayer.
const ExportFileKind kExportFileKinds[] = {
    {ExportFormats::kBackLine, "VeldeNoka用 背景ライン (*.vnb)|*.vnb||", "vnb"},
    {ExportFormats::kShpLatLon, "シェープファイル (*.shp)|*.shp||", "shp"},
    {ExportFormats::kShpPlane, "シェープファイル (*.shp)|*.shp||", "shp"},
    {ExportFormats::kGeoJson, "GeoJSON (*.geojson)|*.geojson|JSON (*.json)|*.json||", "geojson"},
    {ExportFormats::kKml, "KMLファイル (*.kml)|*.kml||", "kml"},
    {ExportFormats::kKmz, "KMZファイル (*.kmz)|*.kmz||", "kmz"},
    {ExportFormats::kGpx, "GPXファイル (*.gpx, *.tour)|*.gpx;*.tour||", "gpx"},
    {ExportFormats::kCsvLatLon, "カンマ区切りテキストファイル (*.csv, *.txt)|*.csv;*.txt||", "csv"},
    {ExportFormats::kCsvPlane, "カンマ区切りテキストファイル (*.csv, *.txt)|*.csv;*.txt||", "csv"},
};

}  // namespace

void CPuxDoc::RegisterExportCommands(vn::CommandRouter& router) {
  // The handler captures this, so the document must outlive the registration.
  router.OnCommand(vn::CmdTarget::Document, kExportEditLayer, [this](int) { OnExportEditLayer(); });
}

// Runs confirmation, format menu, file dialog and option dialog in that order, and calls a writer
// only after the last of them. Cancelling at any step returns with m_exportFolder unchanged.
void CPuxDoc::OnExportEditLayer() {
  // The cast also gives null when there is no edit layer, so one test covers both cases.
  auto* layer = dynamic_cast<Gen*>(EditLayerOrNull());
  if (!layer) return;
  const std::string question =
      FormatMessageText("他形式で書き出すレイヤは ［ %s ］です。\n\n続行しますか？"_sj, layer->GetName().c_str());
  if (vn::AfxMessageBox(question, vn::MB_YESNO | vn::MB_ICONWARNING) != vn::IDYES) return;
  QWidget* parent = m_pHooks ? m_pHooks->GetMainWindow() : nullptr;
  const int code = ImportsUi::Get().AskExportFormat(layer->GetGeomType(), parent);
  const ExportFileKind* kind = nullptr;
  for (const ExportFileKind& k : kExportFileKinds) {
    if (k.code == code) kind = &k;
  }
  // Also the way out of a cancelled menu, whose answer matches no row.
  if (!kind) return;
  const int geom = layer->GetGeomType();
  // The geometry is checked again here, whatever the menu offered: background lines need a line
  // layer, and the CSV formats a point layer.
  if (code == ExportFormats::kBackLine && geom != GEOM_LINE) return;
  if ((code == ExportFormats::kCsvLatLon || code == ExportFormats::kCsvPlane) && geom != GEOM_POINT) return;

  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  // The table holds UTF-8, while the dialog request takes its texts in Shift-JIS.
  request.filter = vn::InternSjis(kind->filter, std::strlen(kind->filter));
  request.defaultExt = kind->ext;
  request.initialFolder = m_exportFolder;
  request.overwritePrompt = true;
  const std::string base = GetFileBaseName(layer->GetPathName().c_str());
  const bool csv = code == ExportFormats::kCsvLatLon || code == ExportFormats::kCsvPlane;
  // A layer stored as rivers.gen is offered as export_rivers for CSV, because rivers.csv beside it
  // is the name of the layer's own attribute file. Other formats are offered plain rivers.
  request.defaultName = csv ? "export_" + base : base;
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return;
  const std::string path = chosen.paths.front();

  FileResult result = FR_SUCCESS;
  switch (code) {
    case ExportFormats::kBackLine: result = layer->ExportBackLine(path.c_str()); break;
    case ExportFormats::kShpLatLon:
    case ExportFormats::kShpPlane: result = layer->ExportShp(path.c_str(), code == ExportFormats::kShpPlane); break;
    case ExportFormats::kGeoJson: {
      // Both lists are members of the document, so the items chosen now are the ones checked at
      // the next GeoJSON export.
      if (!ImportsUi::Get().AskGeoJsonProperties(*layer, m_geoJsonItems, m_geoJsonTableFields, parent)) return;
      result = layer->ExportGeoJson(path.c_str(), m_geoJsonItems, m_geoJsonTableFields);
      break;
    }
    case ExportFormats::kKml:
    case ExportFormats::kKmz: {
      KmlExportOptions& options = KmlOptions();
      auto* shp = layer->GetKind() == LK_GENEX ? dynamic_cast<GenEx*>(layer) : nullptr;
      // Borrowed from the layer, and only for a Shapefile-backed one; other kinds export without a
      // DBF table. It has to be cleared again on both the answered and the cancelled path, which
      // is why the return waits until after the reset.
      options.dbfTable = shp ? &shp->Table() : nullptr;
      const Dbase* table = shp ? &shp->Table() : nullptr;
      const bool answered = ImportsUi::Get().AskKmlOptions(options, geom == GEOM_POINT, table, parent);
      if (answered) {
        // The document is named after the chosen file, not the layer: a path ending in town.kmz
        // gives town.
        options.documentName = GetFileBaseName(path.c_str());
        options.kmz = code == ExportFormats::kKmz ? 1 : 0;
        result = options.kmz ? layer->ExportKmz(path.c_str(), options) : layer->ExportKml(path.c_str(), options);
      }
      // The options outlive the layer.
      options.dbfTable = nullptr;
      if (!answered) return;
      break;
    }
    case ExportFormats::kGpx: {
      GpxItemMap items;
      std::vector<int> listed;
      const bool shown = PuxDraw::GetListedFeatures(*layer, listed);
      std::vector<int> rows;
      // A null list means that no attribute list is shown, which the dialog can tell apart from a
      // shown list with no rows.
      if (!ImportsUi::Get().AskGpxExport(items, *layer, shown ? &listed : nullptr, rows, parent)) return;
      result = layer->ExportGpx(path.c_str(), items, rows);
      break;
    }
    case ExportFormats::kCsvLatLon:
    case ExportFormats::kCsvPlane:
      // The CSV writer reports its own failures.
      if (layer->WriteAttributeCsv(path.c_str(), code == ExportFormats::kCsvLatLon ? 1 : 2, false) != 1) return;
      // The result still has its initial FR_SUCCESS here, so a written CSV updates the folder
      // below like the other formats.
      break;
    default: return;
  }
  if (result == FR_SUCCESS) {
    // Only a successful export moves the folder in which the next export dialog opens.
    m_exportFolder = GetFileFolder(path.c_str());
  } else {
    ShowFileError(result, path.c_str());
  }
}
