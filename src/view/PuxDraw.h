#pragma once
// Base of the per-layer drawers. A drawer is owned by its layer, bound to the view's transform before it
// paints, and holds the layer's display settings (with the previous copy, to tell what changed), the
// attribute-tooltip settings and the drawing switches. The layer reaches its display settings and
// attribute windows only through here.
#include <memory>
#include <vector>

#include "styling/TooltipSettings.h"
#include "platform/Gdi.h"
#include "styling/FontRecord.h"
#include "styling/RankStyle.h"
#include "styling/VectorDispInfo.h"
#include "view/VcCoord.h"

class CPuxView;
class PuxData;
namespace vn {
class CDialog;
}

class PuxDraw : public VcCoord {
 public:
  PuxDraw(CPuxView* view, PuxData* layer);
  ~PuxDraw() override;
  PuxDraw(const PuxDraw&) = delete;
  PuxDraw& operator=(const PuxDraw&) = delete;

  CPuxView* GetView() const { return m_pView; }
  PuxData* GetLayer() const { return m_pLayer; }

  const VectorDispInfo& GetDisplaySettings() const { return m_disp; }
  const VectorDispInfo& GetPreviousDisplaySettings() const { return m_dispPrev; }
  // Stores the record when it differs, keeping the former one as the previous settings.
  bool SetDisplaySettings(const VectorDispInfo& disp);
  // Stores the label font when it differs, keeping the whole former record as the previous settings.
  bool SetLabelFont(const FontRecord& font);

  // The classification record: none until the layer is first classified.
  const RankStyle* GetRankSettings() const { return m_pRank.get(); }
  // Creates the record at its defaults when there is none.
  RankStyle& CreateRankSettings();

  const TooltipSettings& GetTooltipSettings() const { return m_tooltip; }
  void SetTooltipSettings(const TooltipSettings& settings) { m_tooltip = settings; }

  // After a selection change: refreshes the layer's windows other than `window` (and activates it), then
  // repaints the changed features.
  void Redraw(vn::CDialog* window);

  // Fills the label font defaults of the layer's geometry over a record already at FontRecord defaults.
  virtual void GetDefaultLabelFont(FontRecord& font) const;
  // Opens the attribute window that fits the layer's selection.
  virtual void ShowSelectionAttributes();
  // Refreshes every attribute window of the layer except `window`, then activates that one.
  virtual void RefreshLayerWindows(vn::CDialog* window);
  // Point layers: whether points are drawn with scaled map symbols.
  virtual bool UsesVectorSymbols() const;
  // Show or hide the class-legend and chart-legend windows when they exist and are enabled.
  virtual void ShowClassLegendWindow(bool show);
  virtual void ShowChartLegendWindow(bool show);
  // Whether a screen point lies over one of the visible windows the drawer keeps (attribute lists, cards,
  // search windows).
  virtual bool IsPointInWindows(const POINT& screenPoint) const;

 protected:
  CPuxView* m_pView = nullptr;    // not owned
  PuxData* m_pLayer = nullptr;    // not owned
  VectorDispInfo m_disp;
  VectorDispInfo m_dispPrev;
  TooltipSettings m_tooltip;
  std::unique_ptr<RankStyle> m_pRank;
  bool m_bSelectedOnly = false;   // draw only the selected features
  bool m_bOneColor = false;       // one colour for every mark
  COLORREF m_highlightColor = 0x80C080;
  std::vector<MapPoint> m_markers;
};
