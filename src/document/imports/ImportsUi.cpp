#include "document/imports/ImportsUi.h"

#include <algorithm>

#include "userlayer/io/ImportDbfDlg.h"

// The result's size of 13 bounds the copy, so entries 13 to 19 of m_map are left out.
std::array<int, 13> ImportColumns::AttributeMap() const {
  std::array<int, 13> map{};
  std::copy_n(m_map.begin(), map.size(), map.begin());
  return map;
}

namespace {

// Stands in while no window system answers.
class CancellingImportsUi final : public ImportsUi {
 public:
  int AskImportFormat(QWidget*) override { return 0; }
  bool AskCsvColumns(const char*, const CsvRecordTable&, int, int, ImportColumns&, QWidget*) override { return false; }
  bool AskGpxConversions(GpxItemMap&, const char*, int, int, int, QWidget*) override { return false; }
  bool AskGpxColumns(const GpxItemMap&, const Rows&, const std::vector<std::string>&, bool, ImportColumns&,
                     QWidget*) override {
    return false;
  }
  bool AskGpsTrackColumns(const Rows&, int, ImportColumns&, QWidget*) override { return false; }
  bool AskPhotoColumns(const std::vector<std::string>&, const Rows&, ImportColumns&, QWidget*) override {
    return false;
  }
  // Without dialogs the user layer's table questions count as cancelled too.
  void InstallShpTableDialogs() override {
    CImportDbfDlg::SetFactory(nullptr);
    CImportDbfPolDlg::SetFactory(nullptr);
  }
  // No export format has the code 0, so the export command finds no table row and stops.
  int AskExportFormat(int, QWidget*) override { return 0; }
  bool AskGeoJsonProperties(Gen&, std::vector<int>&, std::vector<int>&, QWidget*) override { return false; }
  bool AskKmlOptions(KmlExportOptions&, bool, const Dbase*, QWidget*) override { return false; }
  bool AskGpxExport(GpxItemMap&, Gen&, const std::vector<int>*, std::vector<int>&, QWidget*) override { return false; }
};

CancellingImportsUi g_cancellingImportsUi;
ImportsUi* g_importsUi = nullptr;

}  // namespace

ImportsUi& ImportsUi::Get() { return g_importsUi ? *g_importsUi : g_cancellingImportsUi; }

// The pointer is borrowed: the object must stay alive until another one or null is installed.
void ImportsUi::Install(ImportsUi* ui) { g_importsUi = ui; }
