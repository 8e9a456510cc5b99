/*
 * Keeps the one installed set of dialogs and hands it out through Get, or else a fallback that
 * answers false and leaves its arguments untouched, so callers need no null check.
 */
#include "document/files/FilesUi.h"

namespace {

// Stands in while no window system answers.
class CancellingFilesUi final : public FilesUi {
 public:
  bool AskNewLayer(CPuxDoc&, std::string&, int&, QWidget*) override { return false; }
  bool AskCopyLayerName(CPuxDoc&, const PuxData&, std::string&, QWidget*) override { return false; }
  void RunLayerDivision(CPuxDoc&, QWidget*) override {}
  void RunLayerMove(CPuxDoc&, QWidget*) override {}
  bool AskPolygonConversion(CPuxDoc&, const std::string&, PuxData*&, std::string&, QWidget*) override { return false; }
  void RunDatumFileConversion(CPuxDoc&, std::string&, QWidget*) override {}
  void RunCharCodeFileConversion(CPuxDoc&, std::string&, QWidget*) override {}
};

CancellingFilesUi g_cancellingFilesUi;
FilesUi* g_filesUi = nullptr;

}  // namespace

FilesUi& FilesUi::Get() { return g_filesUi ? *g_filesUi : g_cancellingFilesUi; }

// Only the pointer is kept: the installer owns the object and must call Install(nullptr) before
// destroying it.
void FilesUi::Install(FilesUi* ui) { g_filesUi = ui; }
