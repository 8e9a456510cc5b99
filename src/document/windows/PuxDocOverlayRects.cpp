// Decoration anchoring: the map rectangles under the decoration windows, the lookups from a window to its
// decoration, and the tool windows that move with the main frame.
#include "document/PuxDoc.h"
#include "document/windows/LayerWindow.h"
#include "document/windows/DecorationWindows.h"
#include "document/windows/OverlayRectContext.h"
#include "document/windows/SearchWindow.h"
#include "elevation/GsiDem.h"
#include "layer/PuxData.h"
#include "platform/draw/Dc.h"
#include "styling/VectorDispInfo.h"
#include "tiles/GsimapLayer.h"
#include "tiles/RasManager.h"
#include "view/AppSettings.h"
#include "view/LegendHandle.h"
#include "view/LegendWindows.h"
#include "view/PuxDraw.h"
#include "view/VcCoord.h"

namespace {

// A decoration the user closed keeps its object but has no window.
bool HasDecorationWindow(const FloatingLegend* window) {
  const auto* life = dynamic_cast<const DecorationWindow*>(window);
  return !life || life->HasWindow();
}

template <class Handle>
FloatingLegend* MatchOne(Handle* held, const QWidget* window) {
  FloatingLegend* floating = held ? FloatingOf(held) : nullptr;
  if (!window || !floating || floating->Widget() != window || !HasDecorationWindow(floating)) return nullptr;
  return floating;
}

template <class List>
FloatingLegend* MatchList(const List& held, const QWidget* window) {
  for (const auto& w : held) {
    if (FloatingLegend* found = MatchOne(w.get(), window)) return found;
  }
  return nullptr;
}

FloatingLegend* MatchLegend(FloatingLegend* legend, const QWidget* window) {
  return window && legend && legend->Widget() == window ? legend : nullptr;
}

}  // namespace

// ---- OverlayRectContext ----------------------------------------------------------------------------------------

OverlayRectContext::OverlayRectContext(const CDC& context, const RECT& client, const VcTransform& t, bool pin)
    : dc(context), originX(client.left), originY(client.top), sx(t.sx), sy(t.sy), ox(t.ox), oy(t.oy),
      pinned(pin) {}

void OverlayRectContext::WindowToMapRect(const RECT& window) {
  // Device points of the client area, then logical ones as the DC's DPtoLP gives them (the view's DC
  // carries the scroll position in its viewport origin).
  const POINT viewport = dc.GetViewportOrg();
  const double left = window.left - originX - viewport.x, top = window.top - originY - viewport.y;
  const double right = window.right - originX - viewport.x;
  const double bottom = window.bottom - originY - viewport.y;
  xmin = (left - ox) / sx;
  xmax = (right - ox) / sx;
  ymin = -(bottom - oy) / sy;
  ymax = -(top - oy) / sy;
}

void OverlayRectContext::StoreWindowRect(FloatingLegend* window) {
  if (!window || !HasDecorationWindow(window)) return;
  if (window->IsPinned() && window->IsHiddenOutOfView()) {
    // Kept flagged, so the next repaint hides it again while its rectangle is still out of view.
    window->MoveToPinnedRect();
    window->ShowWithoutActivating();
  }
  if (window->IsHiddenWindow() || window->IsMinimizedWindow() || sx == 0.0 || sy == 0.0) return;
  WindowToMapRect(window->GetWindowRect());
  window->SetMapRect(pinned ? 1 : 0, MapRect{xmin, ymin, xmax, ymax});
}

// ---- The document's side ---------------------------------------------------------------------------------------

void CPuxDoc::StoreOverlayMapRects(const CDC& dc, const RECT& client, const VcTransform& t, bool pinned) {
  OverlayRectContext context(dc, client, t, pinned);
  context.StoreWindowRect(FloatingOf(m_windows.azimuth.get()));
  context.StoreWindowRect(FloatingOf(m_windows.scaleBar.get()));
  for (const auto& w : m_windows.legends) context.StoreWindowRect(FloatingOf(w.get()));
  for (const auto& w : m_windows.titles) context.StoreWindowRect(FloatingOf(w.get()));
  for (const CalloutPtr& w : m_windows.callouts) context.StoreWindowRect(FloatingOf(w.get()));
  for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
    const PuxData* layer = *it;
    const PuxDraw* drawer = layer->IsGroup() ? nullptr : layer->GetDrawer();
    if (!drawer) continue;
    const int flags = drawer->GetDisplaySettings().displayFlags;
    if (flags & VDD_RANK) context.StoreWindowRect(drawer->GetClassLegendWindow());
    if (flags & VDD_CHART) context.StoreWindowRect(drawer->GetChartLegendWindow());
  }
  for (const auto& handler : m_demHandlers) {
    if (handler) context.StoreWindowRect(FloatingOf(handler->GetLegendWindow()));
  }
  for (int i = 40; i < kGsimapRecords; ++i) {
    const GsimapLayer* record = m_gsimap[static_cast<std::size_t>(i)].get();
    if (record && record->GetManager()) {
      context.StoreWindowRect(FloatingOf(record->GetManager()->GetLegendWindow()));
    }
  }
}

FloatingLegend* DocWindowQueries::FindNorthArrowWindow(const QWidget* window) const {
  return MatchOne(Doc().m_windows.azimuth.get(), window);
}

FloatingLegend* DocWindowQueries::FindScaleBarWindow(const QWidget* window) const {
  return MatchOne(Doc().m_windows.scaleBar.get(), window);
}

FloatingLegend* DocWindowQueries::FindTitleWindow(const QWidget* window) const {
  return MatchList(Doc().m_windows.titles, window);
}

FloatingLegend* DocWindowQueries::FindLegendWindow(const QWidget* window) const {
  return MatchList(Doc().m_windows.legends, window);
}

FloatingLegend* DocWindowQueries::FindCalloutWindow(const QWidget* window) const {
  return MatchList(Doc().m_windows.callouts, window);
}

FloatingLegend* DocWindowQueries::FindClassLegendWindow(const QWidget* window) const {
  for (const PuxData* layer : Doc().m_userLayers) {
    const PuxDraw* drawer = layer->IsGroup() ? nullptr : layer->GetDrawer();
    if (!drawer || !(drawer->GetDisplaySettings().displayFlags & VDD_RANK)) continue;
    if (FloatingLegend* found = MatchLegend(drawer->GetClassLegendWindow(), window)) return found;
  }
  return nullptr;
}

FloatingLegend* DocWindowQueries::FindChartLegendWindow(const QWidget* window) const {
  for (const PuxData* layer : Doc().m_userLayers) {
    const PuxDraw* drawer = layer->IsGroup() ? nullptr : layer->GetDrawer();
    if (!drawer || !(drawer->GetDisplaySettings().displayFlags & VDD_CHART)) continue;
    if (FloatingLegend* found = MatchLegend(drawer->GetChartLegendWindow(), window)) return found;
  }
  return nullptr;
}

FloatingLegend* DocWindowQueries::FindElevationLegendWindow(const QWidget* window) const {
  if (!window) return nullptr;
  const CPuxDoc& doc = Doc();
  for (const auto& handler : doc.m_demHandlers) {
    if (FloatingLegend* found = handler ? MatchLegend(FloatingOf(handler->GetLegendWindow()), window) : nullptr) {
      return found;
    }
  }
  for (int i = 40; i < kGsimapRecords; ++i) {
    const GsimapLayer* record = doc.m_gsimap[static_cast<std::size_t>(i)].get();
    if (!record || !record->GetManager()) continue;
    if (FloatingLegend* found = MatchLegend(FloatingOf(record->GetManager()->GetLegendWindow()), window)) {
      return found;
    }
  }
  return nullptr;
}

FloatingLegend* DocWindowQueries::FindOutputWindow(const QWidget* window) const {
  using Lookup = FloatingLegend* (DocWindowQueries::*)(const QWidget*) const;
  static constexpr Lookup kOrder[] = {
      &DocWindowQueries::FindScaleBarWindow,    &DocWindowQueries::FindLegendWindow,
      &DocWindowQueries::FindChartLegendWindow, &DocWindowQueries::FindClassLegendWindow,
      &DocWindowQueries::FindElevationLegendWindow, &DocWindowQueries::FindTitleWindow,
      &DocWindowQueries::FindNorthArrowWindow,  &DocWindowQueries::FindCalloutWindow,
  };
  for (const Lookup lookup : kOrder) {
    if (FloatingLegend* found = (this->*lookup)(window)) return found;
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
