#include "document/background/BackgroundUi.h"

#include "platform/MessageBox.h"

namespace {

// Stands in while no window system answers.
class CancellingBackgroundUi final : public BackgroundUi {
 public:
  int RunChooser(Chooser, CPuxDoc&, QWidget*) override { return vn::IDCANCEL; }
  int AskDxfChoice(QWidget*) override { return DXF_ON_MAP; }
  void RunCloseList(CPuxDoc&, int, QWidget*) override {}
  bool AskGsiDownload(std::string&, int&, int&) override { return false; }
};

CancellingBackgroundUi g_cancellingBackgroundUi;
BackgroundUi* g_backgroundUi = nullptr;

}  // namespace

BackgroundUi& BackgroundUi::Get() { return g_backgroundUi ? *g_backgroundUi : g_cancellingBackgroundUi; }

// The pointer is only borrowed: the installer must keep its object alive until it installs another
// or null.
void BackgroundUi::Install(BackgroundUi* ui) { g_backgroundUi = ui; }
