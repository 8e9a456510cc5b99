// The document's floating and modeless windows: their deletion, the closers, and what the document asks of
// them (the scale bar, the elevation legends, the callouts, whether a point lies over one).
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/windows/LayerWindow.h"
#include "view/LegendWindows.h"
#include "view/LegendHandle.h"
#include "document/windows/SearchWindow.h"
#include "elevation/GsiDem.h"
#include "layer/PuxData.h"
#include "tiles/GsimapLayer.h"
#include "view/PuxDraw.h"

// Deletion stands here, where the window headers are included: deleting through an incomplete type
// would not run the destructor.
void WindowDeleter::operator()(ToolWindow* window) const { delete window; }
void WindowDeleter::operator()(LayerWindow* window) const { delete window; }
void WindowDeleter::operator()(SearchWindow* window) const { delete window; }

// ---- Closing -------------------------------------------------------------------------------------------------

void CPuxDoc::DestroyWindows() {
  // Resetting an empty slot does nothing, so this may run repeatedly. The callouts are not among
  // these slots, and the layer display window is: a caller that wants to keep it must move it out
  // first.
  DocWindows& w = m_windows;
  w.layerDisp.reset();
  w.layerSnap.reset();
  w.layerSet.reset();
  w.findAttr.reset();
  w.findAttr2.reset();
  w.findAttrTxt.reset();
  w.findAttrNum.reset();
  w.findDate.reset();
  w.azimuth.reset();
  w.scaleBar.reset();
  w.webDownload.reset();
  w.titleList.reset();
  w.legendList.reset();
  w.linkMenuList.reset();
}

// The windows of the closed layers; the layer display window only forgets them.
void CPuxDoc::CloseLayerWindows() {
  // Callouts need this call of their own, as DestroyWindows leaves w.callouts alone.
  CloseAllCallouts();
  CloseAllLegendWindows();
  CloseAllLinkMenus();
  CloseAllTitleWindows();
  // The layer display window lives as long as the program: it only forgets the closed layers.
  WindowPtr<LayerWindow> disp = std::move(m_windows.layerDisp);
  // The layerDisp slot is empty after the move, so its reset in here does not touch the window,
  // which is put back next.
  DestroyWindows();
  m_windows.layerDisp = std::move(disp);
  if (m_windows.layerDisp) m_windows.layerDisp->RefreshLists();
}

// ---- Queries -------------------------------------------------------------------------------------------------

template <class Doc>
LegendHandle* DocWindowQueries<Doc>::GetElevationLegendWindow(int kind) const {
  const Doc& doc = Self();
  if (kind >= LK_DEM_FIRST && kind <= LK_DEM_LAST) {
    const GsiDem* handler = doc.GetDemHandler(kind);
    // The null test must come first, as IsEmpty is called on the handler. A kind that is switched
    // off or has no data yields null even if its legend window exists.
    if (!handler || !doc.m_displayFlags.place[CPuxDoc::DisplaySwitchIndex(kind)] || handler->IsEmpty()) return nullptr;
    return handler->GetLegendWindow();
  }
  if (CPuxDoc::IsDemTileKind(kind)) {
    const GsimapLayer* record = doc.GetGsimapRecord(CPuxDoc::TileRecordIndex(kind));
    if (!record || !doc.m_displayFlags.place[CPuxDoc::DisplaySwitchIndex(kind)]) return nullptr;
    return record->GetManager()->GetLegendWindow();
  }
  return nullptr;
}

// Stops at the first window hit and returns true only when every group of windows misses the
// point. A hidden tool window does not count, since ContainsScreenPoint requires visibility.
template <class Doc>
bool DocWindowQueries<Doc>::IsPointClearOfWindows(const POINT& screenPoint) const {
  const DocWindows& w = Self().m_windows;
  const ToolWindow* tools[] = {w.layerDisp.get(), w.layerSnap.get(),   w.findAttr.get(), w.findAttr2.get(),
                                   w.findAttrTxt.get(), w.findAttrNum.get(), w.findDate.get()};
  for (const ToolWindow* window : tools) {
    if (window && window->ContainsScreenPoint(screenPoint)) return false;
  }
  for (const CalloutPtr& callout : w.callouts) {
    // FloatingOf can give null, for which the callout is passed over.
    const FloatingLegend* floating = FloatingOf(callout.get());
    if (floating && floating->HitsVisible(screenPoint)) return false;
  }
  if (IsPointOverDecoration(screenPoint)) return false;
  for (const PuxData* layer : Self().m_userLayers) {
    // Groups are skipped and a layer may have no drawer, so both are tested before the drawer is
    // asked.
    if (!layer->IsGroup() && layer->GetDrawer() && layer->GetDrawer()->IsPointInWindows(screenPoint)) return false;
  }
  return true;
}

// Goes by kind alone: a hidden LEAD_INFO callout counts too.
template <class Doc>
bool DocWindowQueries<Doc>::HasInfoWindow() const {
  for (const CalloutPtr& callout : Self().m_windows.callouts) {
    if (callout && callout->GetKind() == LEAD_INFO) return true;
  }
  return false;
}

// The template bodies are in this source file, so other sources link only to what is instantiated
// here; a new member needs its own line.
template LegendHandle* DocWindowQueries<CPuxDoc>::GetElevationLegendWindow(int kind) const;
template bool DocWindowQueries<CPuxDoc>::IsPointClearOfWindows(const POINT& screenPoint) const;
template bool DocWindowQueries<CPuxDoc>::HasInfoWindow() const;
