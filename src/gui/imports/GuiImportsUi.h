/*
 * Implements the document's ImportsUi with real dialogs, so that import and export code can ask
 * the user without depending on dialog classes. The object has no data members: everything a call
 * learns goes back through its return value or reference arguments. ScopedGuiImportsUi ties this
 * implementation to the interface through ScopedUi.
 */
#pragma once
// The dialogs of gui/imports behind the document's ImportsUi.
#include "document/imports/ImportsUi.h"
#include "gui/ScopedUi.h"

class GuiImportsUi final : public ImportsUi {
 public:
  int AskImportFormat(QWidget* parent) override;
  // Kind 1 means points and kind 3 polygons. A negative format means plane X and Y coordinates
  // instead of latitude and longitude.
  bool AskCsvColumns(const char* fileName, const CsvRecordTable& records, int kind, int format,
                     ImportColumns& answer, QWidget* parent) override;
  bool AskGpxConversions(GpxItemMap& items, const char* path, int waypoints, int routes, int tracks,
                         QWidget* parent) override;
  bool AskGpxColumns(const GpxItemMap& items, const Rows& rows, const std::vector<std::string>& columns, bool polygons,
                     ImportColumns& answer, QWidget* parent) override;
  bool AskGpsTrackColumns(const Rows& rows, int kind, ImportColumns& answer, QWidget* parent) override;
  bool AskPhotoColumns(const std::vector<std::string>& columns, const Rows& rows, ImportColumns& answer,
                       QWidget* parent) override;
  // Shows nothing itself and returns no answer, unlike the Ask methods.
  void InstallShpTableDialogs() override;
  int AskExportFormat(int geomType, QWidget* parent) override;
  bool AskGeoJsonProperties(Gen& layer, std::vector<int>& attributes, std::vector<int>& tableFields,
                            QWidget* parent) override;
  bool AskKmlOptions(KmlExportOptions& options, bool pointLayer, const Dbase* table, QWidget* parent) override;
  bool AskGpxExport(GpxItemMap& items, Gen& layer, const std::vector<int>* listed, std::vector<int>& rows,
                    QWidget* parent) override;
};

using ScopedGuiImportsUi = ScopedUi<ImportsUi, GuiImportsUi>;
