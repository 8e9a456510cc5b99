// Decoration anchoring: the map rectangles under the decoration windows, the lookups from a window to its
// decoration, and the tool windows that move with the main frame.
#include <QWidget>

#include "document/PuxDoc.h"
#include "document/windows/LayerWindow.h"
#include "document/windows/LegendBaseDlg.h"
#include "document/windows/LegendWindow.h"
#include "document/windows/OverlayRectContext.h"
#include "document/windows/SearchWindow.h"
#include "document/decorations/DecorationBehaviour.h"
#include "elevation/GsiDem.h"
#include "layer/PuxData.h"
#include "platform/draw/Dc.h"
#include "styling/VectorDispInfo.h"
#include "tiles/GsimapLayer.h"
#include "tiles/RasManager.h"
#include "util/windows/ScreenFit.h"
#include "view/AppSettings.h"
#include "view/PuxDraw.h"
#include "view/VcCoord.h"

namespace {

// A decoration the user closed keeps its object but has no window.
bool HasDecorationWindow(const QWidget* window) {
  const auto* life = dynamic_cast<const DecorationLife*>(window);
  return !life || life->HasWindow();
}

CLegendBaseDlg* Floating(const QWidget* window) {
  return dynamic_cast<CLegendBaseDlg*>(const_cast<QWidget*>(window));
}

CLegendBaseDlg* MatchOne(const DialogPtr& held, const QWidget* window) {
  if (!window || held.get() != window || !HasDecorationWindow(window)) return nullptr;
  return Floating(window);
}

CLegendBaseDlg* MatchList(const std::vector<DialogPtr>& held, const QWidget* window) {
  for (const DialogPtr& w : held) {
    if (CLegendBaseDlg* found = MatchOne(w, window)) return found;
  }
  return nullptr;
}

CLegendBaseDlg* MatchLegend(FloatingLegend* legend, const QWidget* window) {
  CLegendBaseDlg* dialog = LegendDialogOf(legend);
  return window && dialog == window ? dialog : nullptr;
}

}  // namespace

// ---- OverlayRectContext ----------------------------------------------------------------------------------------

OverlayRectContext::OverlayRectContext(const CDC& context, const RECT& client, const VcTransform& t, bool pin)
    : dc(context), originX(client.left), originY(client.top), sx(t.sx), sy(t.sy), ox(t.ox), oy(t.oy),
      pinned(pin) {}

void OverlayRectContext::WindowToMapRect(const QWidget& window) {
  const QRect g = window.geometry();
  // Device points of the client area, then logical ones as the DC's DPtoLP gives them (the view's DC
  // carries the scroll position in its viewport origin).
  const POINT viewport = dc.GetViewportOrg();
  const double left = g.left() - originX - viewport.x, top = g.top() - originY - viewport.y;
  const double right = g.left() + g.width() - originX - viewport.x;
  const double bottom = g.top() + g.height() - originY - viewport.y;
  xmin = (left - ox) / sx;
  xmax = (right - ox) / sx;
  ymin = -(bottom - oy) / sy;
  ymax = -(top - oy) / sy;
}

void OverlayRectContext::StoreWindowRect(CLegendBaseDlg* window) {
  if (!window || !HasDecorationWindow(window)) return;
  if (window->IsPinned() && window->IsHiddenOutOfView()) {
    // Kept flagged, so the next repaint hides it again while its rectangle is still out of view.
    window->MoveToPinnedRect();
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
  }
  if (window->isHidden() || window->isMinimized() || sx == 0.0 || sy == 0.0) return;
  WindowToMapRect(*window);
  window->SetMapRect(pinned ? 1 : 0, MapRect{xmin, ymin, xmax, ymax});
}

// ---- The document's side ---------------------------------------------------------------------------------------

void CPuxDoc::StoreOverlayMapRects(const CDC& dc, const RECT& client, const VcTransform& t, bool pinned) {
  OverlayRectContext context(dc, client, t, pinned);
  context.StoreWindowRect(Floating(m_windows.azimuth.get()));
  context.StoreWindowRect(Floating(m_windows.scaleBar.get()));
  for (const DialogPtr& w : m_windows.legends) context.StoreWindowRect(Floating(w.get()));
  for (const DialogPtr& w : m_windows.titles) context.StoreWindowRect(Floating(w.get()));
  for (const DialogPtr& w : m_windows.callouts) context.StoreWindowRect(Floating(w.get()));
  for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
    const PuxData* layer = *it;
    const PuxDraw* drawer = layer->IsGroup() ? nullptr : layer->GetDrawer();
    if (!drawer) continue;
    const int flags = drawer->GetDisplaySettings().displayFlags;
    if (flags & VDD_RANK) context.StoreWindowRect(LegendDialogOf(drawer->GetClassLegendWindow()));
    if (flags & VDD_CHART) context.StoreWindowRect(LegendDialogOf(drawer->GetChartLegendWindow()));
  }
  for (const auto& handler : m_demHandlers) {
    if (handler) context.StoreWindowRect(Floating(LegendDialog(handler->GetLegendWindow())));
  }
  for (int i = 40; i < kGsimapRecords; ++i) {
    const GsimapLayer* record = m_gsimap[static_cast<std::size_t>(i)].get();
    if (record && record->GetManager()) {
      context.StoreWindowRect(Floating(LegendDialog(record->GetManager()->GetLegendWindow())));
    }
  }
}

CLegendBaseDlg* CPuxDoc::FindNorthArrowWindow(const QWidget* window) const {
  return MatchOne(m_windows.azimuth, window);
}

CLegendBaseDlg* CPuxDoc::FindScaleBarWindow(const QWidget* window) const {
  return MatchOne(m_windows.scaleBar, window);
}

CLegendBaseDlg* CPuxDoc::FindTitleWindow(const QWidget* window) const { return MatchList(m_windows.titles, window); }

CLegendBaseDlg* CPuxDoc::FindLegendWindow(const QWidget* window) const {
  return MatchList(m_windows.legends, window);
}

CLegendBaseDlg* CPuxDoc::FindCalloutWindow(const QWidget* window) const {
  return MatchList(m_windows.callouts, window);
}

CLegendBaseDlg* CPuxDoc::FindClassLegendWindow(const QWidget* window) const {
  for (const PuxData* layer : m_userLayers) {
    const PuxDraw* drawer = layer->IsGroup() ? nullptr : layer->GetDrawer();
    if (!drawer || !(drawer->GetDisplaySettings().displayFlags & VDD_RANK)) continue;
    if (CLegendBaseDlg* found = MatchLegend(drawer->GetClassLegendWindow(), window)) return found;
  }
  return nullptr;
}

CLegendBaseDlg* CPuxDoc::FindChartLegendWindow(const QWidget* window) const {
  for (const PuxData* layer : m_userLayers) {
    const PuxDraw* drawer = layer->IsGroup() ? nullptr : layer->GetDrawer();
    if (!drawer || !(drawer->GetDisplaySettings().displayFlags & VDD_CHART)) continue;
    if (CLegendBaseDlg* found = MatchLegend(drawer->GetChartLegendWindow(), window)) return found;
  }
  return nullptr;
}

CLegendBaseDlg* CPuxDoc::FindElevationLegendWindow(const QWidget* window) const {
  if (!window) return nullptr;
  for (const auto& handler : m_demHandlers) {
    if (handler && LegendDialog(handler->GetLegendWindow()) == window) return Floating(window);
  }
  for (int i = 40; i < kGsimapRecords; ++i) {
    const GsimapLayer* record = m_gsimap[static_cast<std::size_t>(i)].get();
    if (record && record->GetManager() && LegendDialog(record->GetManager()->GetLegendWindow()) == window) {
      return Floating(window);
    }
  }
  return nullptr;
}

CLegendBaseDlg* CPuxDoc::FindOutputWindow(const QWidget* window) const {
  using Lookup = CLegendBaseDlg* (CPuxDoc::*)(const QWidget*) const;
  static constexpr Lookup kOrder[] = {
      &CPuxDoc::FindScaleBarWindow,    &CPuxDoc::FindLegendWindow,    &CPuxDoc::FindChartLegendWindow,
      &CPuxDoc::FindClassLegendWindow, &CPuxDoc::FindElevationLegendWindow, &CPuxDoc::FindTitleWindow,
      &CPuxDoc::FindNorthArrowWindow,  &CPuxDoc::FindCalloutWindow,
  };
  for (const Lookup lookup : kOrder) {
    if (CLegendBaseDlg* found = (this->*lookup)(window)) return found;
  }
  return nullptr;
}

// ---- Moving with the main frame ----------------------------------------------------------------------------------

void CPuxDoc::MoveOverlayWindows(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  if (GetAppSettings().moveDialog != 0) {
    ToolWindow* const tools[] = {m_windows.layerDisp.get(), m_windows.layerSnap.get(),   m_windows.findAttr.get(),
                                     m_windows.findAttr2.get(), m_windows.findAttrTxt.get(), m_windows.findAttrNum.get(),
                                     m_windows.findDate.get(),  m_windows.webDownload.get()};
    for (ToolWindow* window : tools) {
      if (window) window->MoveBy(dx, dy);
    }
  }
  DrawLeaderLines(nullptr);
  if (GetAppSettings().moveDialog == 0) return;
  for (PuxData* layer : m_userLayers) {
    if (!layer->IsGroup() && layer->GetDrawer()) layer->GetDrawer()->MoveWindowsBy(dx, dy);
  }
}
