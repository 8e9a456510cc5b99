/*
 * Lets document code ask the user through an abstract interface, without including any dialog
 * header. The class adds no state of its own.
 */
#pragma once
// The dialogs of gui/background behind the document's BackgroundUi.
#include "document/background/BackgroundUi.h"
#include "gui/ScopedUi.h"

class GuiBackgroundUi final : public BackgroundUi {
 public:
  int RunChooser(Chooser chooser, CPuxDoc& doc, QWidget* parent) override;
  int AskDxfChoice(QWidget* parent) override;
  void RunCloseList(CPuxDoc& doc, int kind, QWidget* parent) override;
  bool AskGsiDownload(std::string& folder, int& kind, int& zoom) override;
};

using ScopedGuiBackgroundUi = ScopedUi<BackgroundUi, GuiBackgroundUi>;
