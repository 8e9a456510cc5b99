#pragma once
// What the document asks of the view and the main frame. Until the map view exists, the map requests do
// nothing; the window title and the frame's base title are the frame's own.
#include "document/DocViewHooks.h"

class CMainFrame;

class FrameHooks : public DocViewHooks {
 public:
  explicit FrameHooks(CMainFrame* frame) : m_frame(frame) {}

  void UpdateAllViews() override {}
  void InvalidateView() override {}
  void InvalidateLayersInRects(const std::vector<MapRect>&) override {}
  void InvalidateBackgroundInRects(const std::vector<MapRect>&) override {}
  void InvalidateBackgroundInRect(const MapRect&) override {}
  void InvalidateLayerExtent(PuxData*) override {}
  void SelectBrowseTool() override {}
  void RefitView(bool) override {}
  double GetScaleDenominator() const override { return 1.0; }
  bool GetImageOverlayRect(MapRect&) const override { return false; }
  void GetCoastlineExtent(MapRect& out) const override { out = MapRect{}; }
  std::optional<VcTransform> GetTransform() const override { return std::nullopt; }
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  std::string GetFrameTitle() const override;
  void SetWindowTitle(const std::string& title) override;
  void FillLayerCombo() override {}
  bool GetMenuItemText(int, std::string&) const override { return false; }
  void SetMenuItemText(int, const std::string&) override {}

 private:
  CMainFrame* m_frame;
};
