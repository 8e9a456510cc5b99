#pragma once
// The dialogs of gui/background behind the document's BackgroundUi.
#include "document/background/BackgroundUi.h"

class GuiBackgroundUi final : public BackgroundUi {
 public:
  int RunChooser(Chooser chooser, CPuxDoc& doc, QWidget* parent) override;
  int AskDxfChoice(QWidget* parent) override;
  void RunCloseList(CPuxDoc& doc, int kind, QWidget* parent) override;
  bool AskGsiDownload(std::string& folder, int& kind, int& zoom) override;
};

// Installs a GuiBackgroundUi for the life of the object and takes it away after.
class ScopedGuiBackgroundUi {
 public:
  ScopedGuiBackgroundUi() { BackgroundUi::Install(&m_ui); }
  ~ScopedGuiBackgroundUi() { BackgroundUi::Install(nullptr); }
  ScopedGuiBackgroundUi(const ScopedGuiBackgroundUi&) = delete;
  ScopedGuiBackgroundUi& operator=(const ScopedGuiBackgroundUi&) = delete;

 private:
  GuiBackgroundUi m_ui;
};
