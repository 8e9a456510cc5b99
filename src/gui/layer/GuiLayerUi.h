#pragma once
// The dialogs behind LayerUi: the zone picker, each kind's property dialog and the scanned map's scale.
#include "layer/LayerUi.h"

class QWidget;

class GuiLayerUi final : public LayerUi {
 public:
  // The dialogs sit over the parent (the main window; none in tests).
  explicit GuiLayerUi(QWidget* parent = nullptr) : m_parent(parent) {}

  int AskPlaneZone(const char* caption) override;
  bool EditProperties(PuxData& layer) override;
  bool AskImageScale(int& scale, int& dpi, int& plane, int& zone) override;
  bool ConfirmShpDisplay(PuxData& layer) override;
  bool AskSimaPolygonStyle(VectorDispInfo& disp) override;
  bool ConfirmBackLineStyle(PuxData& lines) override;

 private:
  QWidget* m_parent;
};

// Installs a GuiLayerUi for the life of the object and takes it away after.
class ScopedGuiLayerUi {
 public:
  explicit ScopedGuiLayerUi(QWidget* parent = nullptr) : m_ui(parent) { LayerUi::Install(&m_ui); }
  ~ScopedGuiLayerUi() { LayerUi::Install(nullptr); }
  ScopedGuiLayerUi(const ScopedGuiLayerUi&) = delete;
  ScopedGuiLayerUi& operator=(const ScopedGuiLayerUi&) = delete;

 private:
  GuiLayerUi m_ui;
};
