#pragma once
// What the document asks of the view and the main frame. The frame's part is the frame's; the view's
// part goes to the map view where it offers it, and does nothing before the map view can.
#include "document/DocViewHooks.h"

class CMainFrame;
class CPuxDoc;

class FrameHooks : public DocViewHooks {
 public:
  FrameHooks(CMainFrame* frame, CPuxDoc* doc) : m_frame(frame), m_doc(doc) {}

  void UpdateAllViews() override;
  void InvalidateView() override;
  void InvalidateLayersInRects(const std::vector<MapRect>&) override {}
  void InvalidateBackgroundInRects(const std::vector<MapRect>&) override {}
  void InvalidateBackgroundInRect(const MapRect&) override {}
  void InvalidateLayerExtent(PuxData*) override {}
  void SelectBrowseTool() override {}
  void RefitView(bool zoomToFullExtent) override;
  double GetScaleDenominator() const override;
  bool GetImageOverlayRect(MapRect&) const override { return false; }
  void GetCoastlineExtent(MapRect& out) const override { out = MapRect{}; }
  std::optional<VcTransform> GetTransform() const override { return std::nullopt; }
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  std::string GetFrameTitle() const override;
  void SetWindowTitle(const std::string& title) override;
  void FillLayerCombo() override;
  bool GetMenuItemText(int position, std::string& text) const override;
  void SetMenuItemText(int position, const std::string& text) override;
  bool GetFocusedLayerComboSelection(PuxData*& layer) const override;
  void FocusLayerCombo() override;
  QWidget* GetMainWindow() const override;
  void ActivateMainWindow() override;
  bool GetMainWindowPlacement(bool& maximized, RECT& rect) const override;
  void PlaceMainWindow(bool maximized, const RECT& rect) override;
  POINT GetMainClientOrigin() const override;
  bool ReadEnvLine(const char* value) override;

 private:
  CMainFrame* m_frame;
  CPuxDoc* m_doc;
};
