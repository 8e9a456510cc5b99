// Group layers in the user-layer list and the two drawing orders, and the document's floating and
// modeless windows.
#include <QPoint>
#include <QWidget>
#include <algorithm>

#include "document/DocViewHooks.h"
#include "document/windows/LayerWindow.h"
#include "layer/PuxData.h"
#include "document/PuxDoc.h"
#include "document/windows/SearchWindow.h"
#include "elevation/GsiDem.h"
#include "raster/Ras.h"
#include "tiles/GsimapLayer.h"
#include "util/WindowUtil.h"
#include "view/PuxDraw.h"

namespace {

PuxData* LayerOf(PuxData* p) { return p; }
PuxData* LayerOf(const DrawOrderEntry& e) { return e.GetLayer(); }

template <class List>
auto FindLayer(List& list, const PuxData* layer) {
  return std::find_if(list.begin(), list.end(), [layer](const auto& item) { return LayerOf(item) == layer; });
}

// The members join the group's member list one by one at its head, leave the list, and come back
// directly before the group in member-list order (at the head of the list when the group is not in it).
template <class List, class Wrap>
void MoveMembersBeforeGroup(List& list, PuxData* group, const std::vector<PuxData*>& members, Wrap wrap) {
  auto groupNode = FindLayer(list, group);
  for (PuxData* m : members) {
    group->GetMembers().push_front(m);
    m->SetParentGroup(group);
  }
  for (PuxData* m : members) {
    auto it = FindLayer(list, m);
    if (it != list.end()) list.erase(it);
  }
  for (PuxData* m : group->GetMembers()) {
    if (groupNode != list.end()) {
      list.insert(groupNode, wrap(m));
    } else {
      list.push_front(wrap(m));
    }
  }
}

void ReleaseMembers(PuxData* group) {
  for (PuxData* m : group->GetMembers()) m->SetParentGroup(nullptr);
  group->GetMembers().clear();
}

QPoint ToQPoint(const POINT& p) { return QPoint(p.x, p.y); }

void DeleteWindows(std::vector<vn::CDialog*>& windows, bool* anyHadWindow = nullptr) {
  for (vn::CDialog*& w : windows) {
    if (w && anyHadWindow) *anyHadWindow = true;
    DestroyAndDeleteWindow(w);
  }
  windows.clear();
}

}  // namespace

// ---- Groups --------------------------------------------------------------------------------------------------

PuxData* CPuxDoc::SetUserLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members, LayerKind kind) {
  PuxData* created = nullptr;
  if (!group) {
    group = created = AddLayer(std::make_unique<PuxData>(), m_userLayers);
    group->SetKind(kind);
  } else {
    ReleaseMembers(group);
  }
  if (members.empty()) {
    DestroyLayer(group);
    return nullptr;
  }
  group->SetPathName(name);
  MoveMembersBeforeGroup(m_userLayers, group, members, [](PuxData* m) { return m; });
  return created;
}

PuxData* CPuxDoc::SetVectorLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members,
                                      LayerKind kind) {
  PuxData* created = nullptr;
  if (!group) {
    group = created = AddLayer(std::make_unique<PuxData>(), m_vectorGroups);
    group->SetKind(kind);
    m_vectorOrder.push_back(DrawOrderEntry::Layer(group));
  } else {
    ReleaseMembers(group);
  }
  if (members.empty()) {
    DestroyLayer(group);
    return nullptr;
  }
  group->SetName(name);
  MoveMembersBeforeGroup(m_vectorOrder, group, members, [](PuxData* m) { return DrawOrderEntry::Layer(m); });
  return created;
}

PuxData* CPuxDoc::SetRasterLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members,
                                      LayerKind kind) {
  PuxData* created = nullptr;
  if (!group) {
    group = created = AddLayer(std::make_unique<Ras>(), m_rasterGroups);
    group->SetKind(kind);
    m_rasterOrder.push_back(DrawOrderEntry::Layer(group));
  } else {
    ReleaseMembers(group);
  }
  if (members.empty()) {
    DestroyLayer(group);
    return nullptr;
  }
  group->SetName(name);
  MoveMembersBeforeGroup(m_rasterOrder, group, members, [](PuxData* m) { return DrawOrderEntry::Layer(m); });
  return created;
}

void CPuxDoc::OnGroupChanged(PuxData* group, int kind) {
  if (IsRasterGroupKind(kind)) {
    m_bBackgroundImageDirty = true;
  } else {
    m_bLayerImageDirty = true;
  }
  if (m_pHooks) m_pHooks->UpdateAllViews();
  RefreshLayerWindows(false);
  LayerWindow* disp = m_windows.layerDisp;
  if (!group || !disp) return;
  if (IsUserGroupKind(kind)) {
    disp->ExpandUserLayerItem(group);
  } else if (IsVectorGroupKind(kind)) {
    disp->ExpandVectorItem(group);
  } else if (IsRasterGroupKind(kind)) {
    disp->ExpandRasterItem(group);
  }
}

// ---- Windows -------------------------------------------------------------------------------------------------

void CPuxDoc::CloseAllCallouts() {
  bool any = false;
  DeleteWindows(m_windows.callouts, &any);
  if (any && m_pHooks) m_pHooks->UpdateAllViews();
}

void CPuxDoc::CloseAllTitleWindows() { DeleteWindows(m_windows.titles); }

void CPuxDoc::CloseAllLegendWindows() { DeleteWindows(m_windows.legends); }

void CPuxDoc::CloseAllLinkMenus() {
  DeleteWindows(m_windows.linkMenus);
  DeleteWindows(m_windows.linkButtons);
}

bool CPuxDoc::IsScaleBarShown() const { return IsWindowOpenAndVisible(m_windows.scaleBar); }

vn::CDialog* CPuxDoc::HideScaleBarWindow() {
  if (!IsScaleBarShown()) return nullptr;
  m_windows.scaleBar->hide();
  return m_windows.scaleBar;
}

vn::CDialog* CPuxDoc::GetElevationLegendWindow(int kind) const {
  if (kind >= LK_DEM_FIRST && kind <= LK_DEM_LAST) {
    const GsiDem* handler = GetDemHandler(kind);
    if (!handler || !m_displayFlags.place[DisplaySwitchIndex(kind)] || handler->IsEmpty()) return nullptr;
    return handler->GetLegendWindow();
  }
  if (IsDemTileKind(kind)) {
    const GsimapLayer* record = GetGsimapRecord(TileRecordIndex(kind));
    if (!record || !m_displayFlags.place[DisplaySwitchIndex(kind)]) return nullptr;
    return record->GetManager()->GetLegendWindow();
  }
  return nullptr;
}

bool CPuxDoc::IsPointClearOfWindows(const POINT& screenPoint) const {
  const QPoint p = ToQPoint(screenPoint);
  const DocWindows& w = m_windows;
  const QWidget* single[] = {w.layerDisp,   w.layerSnap, w.findAttr, w.findAttr2, w.findAttrTxt,
                             w.findAttrNum, w.findDate,  w.azimuth,  w.scaleBar};
  for (const QWidget* window : single) {
    if (IsPointInVisibleWindow(window, p)) return false;
  }
  for (const std::vector<vn::CDialog*>* list : {&w.callouts, &w.titles, &w.legends, &w.linkMenus, &w.linkButtons}) {
    for (const vn::CDialog* window : *list) {
      if (IsPointInVisibleWindow(window, p)) return false;
    }
  }
  for (const PuxData* layer : m_userLayers) {
    if (!layer->IsGroup() && layer->GetDrawer() && layer->GetDrawer()->IsPointInWindows(screenPoint)) return false;
  }
  return true;
}
