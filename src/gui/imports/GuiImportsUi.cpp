/*
 * Runs one modal dialog per question and turns its result into plain values for the import and
 * export code. Each Ask method builds its dialog on the stack or in a unique_ptr, runs DoModal,
 * and copies results out before the dialog is destroyed. The export dialogs and the GPX conversion
 * menu instead get the addresses of the caller's objects. The bool methods return true only for
 * IDOK, and the column answers are left untouched otherwise.
 */
#include "gui/imports/GuiImportsUi.h"

#include <algorithm>
#include <memory>

#include "gui/imports/ExifToAtrDlg.h"
#include "gui/imports/ExportGeoJsonDlg.h"
#include "gui/imports/ExportMenuDlg.h"
#include "gui/imports/ExportOptionDlgs.h"
#include "gui/imports/ImportCsvDlg.h"
#include "gui/imports/ImportDbfDlg.h"
#include "gui/imports/ImportGpxDlg.h"
#include "gui/imports/ImportMenuDlg.h"

namespace {

// The mapping and the point or line style a mapping dialog ends with.
template <class Dialog>
void TakePointLineAnswer(const Dialog& dialog, ImportColumns& answer) {
  // The answer's map must be at least as long as the dialog's; entries past the copied range keep
  // what the caller had there. The CSV dialog has already made its columns zero-based by now, with
  // -1 for an item without a column.
  std::copy(dialog.m_map.begin(), dialog.m_map.end(), answer.m_map.begin());
  answer.m_colour = dialog.m_colour;
  answer.m_mark = dialog.m_mark;
  answer.m_lineStyle = dialog.m_lineStyle;
}

}  // namespace

// A result that is not a format code, such as a cancelled menu, becomes 0, so callers need to test
// only for zero.
int GuiImportsUi::AskImportFormat(QWidget* parent) {
  CImportMenuDlg menu(parent);
  const int code = menu.DoModal();
  return CImportMenuDlg::IsFormatCode(code) ? code : 0;
}

bool GuiImportsUi::AskCsvColumns(const char* fileName, const CsvRecordTable& records, int kind, int format,
                                 ImportColumns& answer, QWidget* parent) {
  std::unique_ptr<CImportCsvDlg> dialog;
  // Kind 3 needs the polygon dialog for its fill controls. The base pointer lets both kinds share
  // the code below.
  if (kind == 3) {
    dialog = std::make_unique<CImportCsvPolDlg>(fileName, records, kind, format, parent);
  } else {
    dialog = std::make_unique<CImportCsvDlg>(fileName, records, kind, format, parent);
  }
  if (dialog->DoModal() != vn::IDOK) return false;
  TakePointLineAnswer(*dialog, answer);
  answer.m_format = dialog->m_format;
  answer.m_skipFirst = dialog->m_skipFirst;
  // The downcast is valid because the same kind test chose the class above. Only the
  // PolygonStyleValues part is assigned, so the map and format already in the answer survive.
  if (kind == 3) static_cast<PolygonStyleValues&>(answer) = static_cast<const CImportCsvPolDlg&>(*dialog);
  return true;
}

bool GuiImportsUi::AskGpxConversions(GpxItemMap& items, const char* path, int waypoints, int routes, int tracks,
                                     QWidget* parent) {
  CImportGpxMenuDlg menu(parent);
  // Init has to come before DoModal. It passes the map by address, so there is nothing to copy
  // back afterwards.
  menu.Init(&items, path, waypoints, routes, tracks);
  return menu.DoModal() == vn::IDOK;
}

bool GuiImportsUi::AskGpxColumns(const GpxItemMap& items, const Rows& rows, const std::vector<std::string>& columns,
                                 bool polygons, ImportColumns& answer, QWidget* parent) {
  std::unique_ptr<CImportGpxDlg> dialog;
  if (polygons) {
    auto pol = std::make_unique<CImportGpxPolDlg>(rows, parent);
    // Setup is done through pol because the move below leaves that pointer null.
    pol->SetupGpxColumns(&items, columns);
    dialog = std::move(pol);
  } else {
    dialog = std::make_unique<CImportGpxDlg>(rows, parent);
    dialog->SetupGpxColumns(&items, columns);
  }
  if (dialog->DoModal() != vn::IDOK) return false;
  TakePointLineAnswer(*dialog, answer);
  if (polygons) static_cast<PolygonStyleValues&>(answer) = static_cast<const CImportGpxPolDlg&>(*dialog);
  return true;
}

bool GuiImportsUi::AskGpsTrackColumns(const Rows& rows, int kind, ImportColumns& answer, QWidget* parent) {
  // The plain dialog serves every kind here, so the polygon style values of the answer stay as the
  // caller set them.
  CImportGpxDlg dialog(rows, parent);
  dialog.SetupGpsColumns(kind);
  if (dialog.DoModal() != vn::IDOK) return false;
  TakePointLineAnswer(dialog, answer);
  return true;
}

bool GuiImportsUi::AskPhotoColumns(const std::vector<std::string>& columns, const Rows& rows, ImportColumns& answer,
                                   QWidget* parent) {
  CExifToAtrDlg dialog(columns, rows, parent);
  if (dialog.DoModal() != vn::IDOK) return false;
  // Clearing first makes items beyond the photo dialog's own map read as unmapped instead of
  // keeping old columns.
  answer.m_map.fill(-1);
  std::copy(dialog.m_map.begin(), dialog.m_map.end(), answer.m_map.begin());
  answer.m_colour = dialog.m_colour;
  answer.m_mark = dialog.m_mark;
  answer.m_arrows = dialog.m_arrows;
  return true;
}

void GuiImportsUi::InstallShpTableDialogs() { InstallImportDbfDialogs(); }

int GuiImportsUi::AskExportFormat(int geomType, QWidget* parent) {
  CExportMenuDlg menu(geomType, parent);
  // The dialog code is passed on unfiltered, unlike in AskImportFormat, so the caller has to tell
  // a format from a cancel.
  return menu.DoModal();
}

bool GuiImportsUi::AskGeoJsonProperties(Gen& layer, std::vector<int>& attributes, std::vector<int>& tableFields,
                                        QWidget* parent) {
  CExportGeoJsonDlg dialog(&layer, &attributes, &tableFields, parent);
  return dialog.DoModal() == vn::IDOK;
}

bool GuiImportsUi::AskKmlOptions(KmlExportOptions& options, bool pointLayer, const Dbase* table, QWidget* parent) {
  std::unique_ptr<CExportKmlDlg> dialog;
  // A layer without a table has no dBase fields to offer, so a null table selects the plain
  // dialog.
  if (table) {
    dialog = std::make_unique<CExportKmlDlg2>(&options, pointLayer, table, parent);
  } else {
    dialog = std::make_unique<CExportKmlDlg>(&options, pointLayer, parent);
  }
  return dialog->DoModal() == vn::IDOK;
}

bool GuiImportsUi::AskGpxExport(GpxItemMap& items, Gen& layer, const std::vector<int>* listed, std::vector<int>& rows,
                                QWidget* parent) {
  CExportGpxDlg dialog(&items, &layer, parent);
  // A null list leaves the list-order choice disabled, while an empty but non-null list still
  // counts as one. SetListRows takes its argument by value, so the caller's vector is not
  // consumed.
  if (listed) dialog.SetListRows(*listed);
  if (dialog.DoModal() != vn::IDOK) return false;
  // Rows returns a reference into the dialog, so it is copied while the dialog is still alive.
  rows = dialog.Rows();
  return true;
}
