#pragma once
// The dialogs of gui/files behind the document's FilesUi.
#include "document/files/FilesUi.h"
#include "gui/ScopedUi.h"

class GuiFilesUi final : public FilesUi {
 public:
  bool AskNewLayer(CPuxDoc& doc, std::string& name, int& geometry, QWidget* parent) override;
  bool AskCopyLayerName(CPuxDoc& doc, const PuxData& source, std::string& name, QWidget* parent) override;
  void RunLayerDivision(CPuxDoc& doc, QWidget* parent) override;
  void RunLayerMove(CPuxDoc& doc, QWidget* parent) override;
  bool AskPolygonConversion(CPuxDoc& doc, const std::string& caption, PuxData*& input, std::string& name,
                            QWidget* parent) override;
  void RunDatumFileConversion(CPuxDoc& doc, std::string& folder, QWidget* parent) override;
  void RunCharCodeFileConversion(CPuxDoc& doc, std::string& folder, QWidget* parent) override;
};

using ScopedGuiFilesUi = ScopedUi<FilesUi, GuiFilesUi>;
