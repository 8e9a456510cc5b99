// DocWindowAnchoring: the map rectangles under the decoration windows, the floating windows following the map
// and the tool windows moving with the main frame; and the lookups from a window to its decoration.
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
  // Legends that are not DecorationWindow objects have no closed state and count as having a
  // window. Null gives true as well, so callers test for null themselves.
  const auto* life = dynamic_cast<const DecorationWindow*>(window);
  return !life || life->HasWindow();
}

// Matches by the widget's address. A null window matches nothing, even a decoration whose own
// widget is null, and a closed decoration is not found.
template <class Handle>
FloatingLegend* MatchOne(Handle* held, const QWidget* window) {
  FloatingLegend* floating = held ? FloatingOf(held) : nullptr;
  if (!window || !floating || floating->Widget() != window || !HasDecorationWindow(floating)) return nullptr;
  return floating;
}

// For the lists of owning pointers; the first match ends the search.
template <class List>
FloatingLegend* MatchList(const List& held, const QWidget* window) {
  for (const auto& w : held) {
    if (FloatingLegend* found = MatchOne(w.get(), window)) return found;
  }
  return nullptr;
}

// Handles without a floating side give null from FloatingOf and stay where they are.
template <class Handle>
void FollowMapIfFloating(Handle* window) {
  if (FloatingLegend* floating = FloatingOf(window)) floating->FollowMap();
}

// For legends reached through a drawer, an elevation handler or a tile manager. Unlike MatchOne it
// does not ask for a closed state.
FloatingLegend* MatchLegend(FloatingLegend* legend, const QWidget* window) {
  return window && legend && legend->Widget() == window ? legend : nullptr;
}

}  // namespace

// ---- OverlayRectContext ----------------------------------------------------------------------------------------

OverlayRectContext::OverlayRectContext(const CDC& context, const RECT& client, const VcTransform& t, bool pin)
    : dc(context), originX(client.left), originY(client.top), sx(t.sx), sy(t.sy), ox(t.ox), oy(t.oy),
      pinned(pin) {}

// Writes the result into the members, where it stays until the next call. The scales sx and sy
// must not be zero; StoreWindowRect checks that beforehand.
void OverlayRectContext::WindowToMapRect(const RECT& window) {
  // Device points of the client area, then logical ones as the DC's DPtoLP gives them (the view's DC
  // carries the scroll position in its viewport origin).
  const POINT viewport = dc.GetViewportOrg();
  // With window.left 60, originX 10 and a viewport origin of -100 on a scrolled view, left becomes
  // 60 - 10 + 100 = 150.
  const double left = window.left - originX - viewport.x, top = window.top - originY - viewport.y;
  const double right = window.right - originX - viewport.x;
  const double bottom = window.bottom - originY - viewport.y;
  // This undoes x * sx + ox: with ox 50 and sx 2, left 150 gives xmin 50 and right 250 gives xmax
  // 100.
  xmin = (left - ox) / sx;
  xmax = (right - ox) / sx;
  // Device y grows downwards and map y upwards, hence the minus sign and the swap: with oy 0 and
  // sy 2, bottom 200 gives ymin -100 and top 100 gives ymax -50.
  ymin = -(bottom - oy) / sy;
  ymax = -(top - oy) / sy;
}

void OverlayRectContext::StoreWindowRect(FloatingLegend* window) {
  // Null has to be tested first, as HasDecorationWindow answers true for it.
  if (!window || !HasDecorationWindow(window)) return;
  if (window->IsPinned() && window->IsHiddenOutOfView()) {
    // Kept flagged, so the next repaint hides it again while its rectangle is still out of view.
    window->MoveToPinnedRect();
    window->ShowWithoutActivating();
  }
  // Tested only after the window may have been put back, so a window just shown can pass. The zero
  // test protects the divisions in WindowToMapRect.
  if (window->IsHiddenWindow() || window->IsMinimizedWindow() || sx == 0.0 || sy == 0.0) return;
  // The rectangle is read after the move above; read earlier, it would be the place the window had
  // while hidden.
  WindowToMapRect(window->GetWindowRect());
  // Slot 1 is the pinned rectangle and slot 0 the snapshot one, chosen by the context's flag and
  // not by the window's own pinned state.
  window->SetMapRect(pinned ? 1 : 0, MapRect{xmin, ymin, xmax, ymax});
}

// ---- The document's side ---------------------------------------------------------------------------------------

template <class Doc>
void DocWindowAnchoring<Doc>::StoreOverlayMapRects(const CDC& dc, const RECT& client, const VcTransform& t,
                                                   bool pinned) {
  // One context serves all the windows of a pass, so they are converted with the same origin,
  // scroll position and transform.
  Doc& doc = Self();
  OverlayRectContext context(dc, client, t, pinned);
  context.StoreWindowRect(FloatingOf(doc.m_windows.azimuth.get()));
  context.StoreWindowRect(FloatingOf(doc.m_windows.scaleBar.get()));
  for (const auto& w : doc.m_windows.legends) context.StoreWindowRect(FloatingOf(w.get()));
  for (const auto& w : doc.m_windows.titles) context.StoreWindowRect(FloatingOf(w.get()));
  for (const CalloutPtr& w : doc.m_windows.callouts) context.StoreWindowRect(FloatingOf(w.get()));
  for (auto it = doc.m_userLayers.rbegin(); it != doc.m_userLayers.rend(); ++it) {
    const PuxData* layer = *it;
    // Groups are passed over; their members stand in the user layer list themselves and are
    // reached there.
    const PuxDraw* drawer = layer->IsGroup() ? nullptr : layer->GetDrawer();
    if (!drawer) continue;
    const int flags = drawer->GetDisplaySettings().displayFlags;
    // A legend whose display flag is off is not stored and keeps the rectangle it had.
    if (flags & VDD_RANK) context.StoreWindowRect(drawer->GetClassLegendWindow());
    if (flags & VDD_CHART) context.StoreWindowRect(drawer->GetChartLegendWindow());
  }
  for (const auto& handler : doc.m_demHandlers) {
    if (handler) context.StoreWindowRect(FloatingOf(handler->GetLegendWindow()));
  }
  // Only the records from index 40 on are asked for a legend window. FindElevationLegendWindow and
  // UpdateFloatingWindows use the same range, so the three loops have to change together.
  for (int i = 40; i < kGsimapRecords; ++i) {
    const GsimapLayer* record = doc.m_gsimap[static_cast<std::size_t>(i)].get();
    if (record && record->GetManager()) {
      context.StoreWindowRect(FloatingOf(record->GetManager()->GetLegendWindow()));
    }
  }
}

// This lookup and the four after it return null for a null window, for a foreign one and for a
// decoration that has been closed.
template <class Doc>
FloatingLegend* DocWindowQueries<Doc>::FindNorthArrowWindow(const QWidget* window) const {
  return MatchOne(Self().m_windows.azimuth.get(), window);
}

template <class Doc>
FloatingLegend* DocWindowQueries<Doc>::FindScaleBarWindow(const QWidget* window) const {
  return MatchOne(Self().m_windows.scaleBar.get(), window);
}

template <class Doc>
FloatingLegend* DocWindowQueries<Doc>::FindTitleWindow(const QWidget* window) const {
  return MatchList(Self().m_windows.titles, window);
}

template <class Doc>
FloatingLegend* DocWindowQueries<Doc>::FindLegendWindow(const QWidget* window) const {
  return MatchList(Self().m_windows.legends, window);
}

template <class Doc>
FloatingLegend* DocWindowQueries<Doc>::FindCalloutWindow(const QWidget* window) const {
  return MatchList(Self().m_windows.callouts, window);
}

// Searches the user layers from the head, going through the drawer of each layer that is not a
// group.
template <class Doc>
FloatingLegend* DocWindowQueries<Doc>::FindClassLegendWindow(const QWidget* window) const {
  for (const PuxData* layer : Self().m_userLayers) {
    const PuxDraw* drawer = layer->IsGroup() ? nullptr : layer->GetDrawer();
    // With the rank display off the layer's class legend is not looked at, even if its window
    // still exists; StoreOverlayMapRects applies the same condition.
    if (!drawer || !(drawer->GetDisplaySettings().displayFlags & VDD_RANK)) continue;
    if (FloatingLegend* found = MatchLegend(drawer->GetClassLegendWindow(), window)) return found;
  }
  return nullptr;
}

template <class Doc>
FloatingLegend* DocWindowQueries<Doc>::FindChartLegendWindow(const QWidget* window) const {
  for (const PuxData* layer : Self().m_userLayers) {
    const PuxDraw* drawer = layer->IsGroup() ? nullptr : layer->GetDrawer();
    // The same rule for charts: only layers with the chart display on are considered.
    if (!drawer || !(drawer->GetDisplaySettings().displayFlags & VDD_CHART)) continue;
    if (FloatingLegend* found = MatchLegend(drawer->GetChartLegendWindow(), window)) return found;
  }
  return nullptr;
}

template <class Doc>
FloatingLegend* DocWindowQueries<Doc>::FindElevationLegendWindow(const QWidget* window) const {
  // MatchLegend would refuse null as well; returning here spares the walk through handlers and
  // records.
  if (!window) return nullptr;
  const Doc& doc = Self();
  for (const auto& handler : doc.m_demHandlers) {
    // Slots without a handler are skipped; the handlers are searched before the tile records.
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

template <class Doc>
FloatingLegend* DocWindowQueries<Doc>::FindOutputWindow(const QWidget* window) const {
  using Lookup = FloatingLegend* (DocWindowQueries<Doc>::*)(const QWidget*) const;
  // The lookups run in this order and the first hit wins. A new kind of decoration that should be
  // found as an output window needs its lookup added here.
  static constexpr Lookup kOrder[] = {
      &DocWindowQueries<Doc>::FindScaleBarWindow,    &DocWindowQueries<Doc>::FindLegendWindow,
      &DocWindowQueries<Doc>::FindChartLegendWindow, &DocWindowQueries<Doc>::FindClassLegendWindow,
      &DocWindowQueries<Doc>::FindElevationLegendWindow, &DocWindowQueries<Doc>::FindTitleWindow,
      &DocWindowQueries<Doc>::FindNorthArrowWindow,  &DocWindowQueries<Doc>::FindCalloutWindow,
  };
  for (const Lookup lookup : kOrder) {
    if (FloatingLegend* found = (this->*lookup)(window)) return found;
  }
  return nullptr;
}

// ---- Following the map -------------------------------------------------------------------------------------------

template <class Doc>
void DocWindowAnchoring<Doc>::UpdateFloatingWindows() {
  // Covers the same sets of windows as StoreOverlayMapRects, so a new kind of floating window
  // belongs in both.
  Doc& doc = Self();
  FollowMapIfFloating(doc.m_windows.azimuth.get());
  FollowMapIfFloating(doc.m_windows.scaleBar.get());
  for (const auto& w : doc.m_windows.titles) FollowMapIfFloating(w.get());
  for (const auto& w : doc.m_windows.legends) FollowMapIfFloating(w.get());
  for (PuxData* layer : doc.m_userLayers) {
    // The rank and chart flags are not tested here; the drawer is left to deal with its own legend
    // windows.
    if (!layer->IsGroup() && layer->GetDrawer()) layer->GetDrawer()->FollowMapLegendWindows();
  }
  for (const auto& handler : doc.m_demHandlers) {
    if (handler) FollowMapIfFloating(handler->GetLegendWindow());
  }
  for (int i = 40; i < kGsimapRecords; ++i) {
    const GsimapLayer* record = doc.m_gsimap[static_cast<std::size_t>(i)].get();
    if (record && record->GetManager()) FollowMapIfFloating(record->GetManager()->GetLegendWindow());
  }
  for (const CalloutPtr& w : doc.m_windows.callouts) FollowMapIfFloating(w.get());
}


// ---- Moving with the main frame ----------------------------------------------------------------------------------

template <class Doc>
void DocWindowAnchoring<Doc>::MoveOverlayWindows(int dx, int dy) {
  Doc& doc = Self();
  // Without a real shift nothing is moved and the leader lines are not redrawn either.
  if (dx == 0 && dy == 0) return;
  // The moveDialog setting decides whether the windows go along with the frame; it is tested again
  // below because the leader lines come in between.
  if (GetAppSettings().moveDialog != 0) {
    const DocWindows& w = doc.m_windows;
    ToolWindow* const tools[] = {w.layerDisp.get(),   w.layerSnap.get(),   w.findAttr.get(), w.findAttr2.get(),
                                 w.findAttrTxt.get(), w.findAttrNum.get(), w.findDate.get(), w.webDownload.get()};
    for (ToolWindow* window : tools) {
      // Tool windows that have not been opened are null in the array.
      if (window) window->MoveBy(dx, dy);
    }
  }
  // Done whatever the setting says, after the tool windows have moved and before the layers' own
  // windows do.
  doc.DrawLeaderLines(nullptr);
  if (GetAppSettings().moveDialog == 0) return;
  for (PuxData* layer : doc.m_userLayers) {
    if (!layer->IsGroup() && layer->GetDrawer()) layer->GetDrawer()->MoveWindowsBy(dx, dy);
  }
}

// The queries are instantiated one by one for the members defined here; a new one needs its own
// line.
template FloatingLegend* DocWindowQueries<CPuxDoc>::FindNorthArrowWindow(const QWidget* window) const;
template FloatingLegend* DocWindowQueries<CPuxDoc>::FindScaleBarWindow(const QWidget* window) const;
template FloatingLegend* DocWindowQueries<CPuxDoc>::FindTitleWindow(const QWidget* window) const;
template FloatingLegend* DocWindowQueries<CPuxDoc>::FindLegendWindow(const QWidget* window) const;
template FloatingLegend* DocWindowQueries<CPuxDoc>::FindCalloutWindow(const QWidget* window) const;
template FloatingLegend* DocWindowQueries<CPuxDoc>::FindClassLegendWindow(const QWidget* window) const;
template FloatingLegend* DocWindowQueries<CPuxDoc>::FindChartLegendWindow(const QWidget* window) const;
template FloatingLegend* DocWindowQueries<CPuxDoc>::FindElevationLegendWindow(const QWidget* window) const;
template FloatingLegend* DocWindowQueries<CPuxDoc>::FindOutputWindow(const QWidget* window) const;

// Instantiating the whole class covers each member whose body stands above, so a new one defined
// there needs no extra line.
template class DocWindowAnchoring<CPuxDoc>;
