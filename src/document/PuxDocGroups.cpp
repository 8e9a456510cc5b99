// Group layers in the user-layer list and the two drawing orders.
#include <algorithm>
#include <memory>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/windows/LayerWindow.h"
#include "layer/PuxData.h"
#include "document/PuxDoc.h"
#include "raster/Ras.h"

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

std::unique_ptr<PuxData> MakePlainGroup() { return std::make_unique<PuxData>(); }
std::unique_ptr<PuxData> MakeImageGroup() { return std::make_unique<Ras>(); }

}  // namespace

// ---- Groups --------------------------------------------------------------------------------------------------

// The group setters: `groups` owns the group, whose members stand in `order`, or in `groups` itself (the
// user-layer list, whose groups are named like files) when it is null; `make` makes a new group.
PuxData* CPuxDoc::SetLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members,
                                LayerKind kind, LayerList& groups, DrawOrderList* order,
                                std::unique_ptr<PuxData> (*make)()) {
  PuxData* created = nullptr;
  if (!group) {
    group = created = AddLayer(make(), groups);
    group->SetKind(kind);
    if (order) order->push_back(DrawOrderEntry::Layer(group));
  } else {
    ReleaseMembers(group);
  }
  if (members.empty()) {
    DestroyLayer(group);
    return nullptr;
  }
  if (order) {
    group->SetName(name);
    MoveMembersBeforeGroup(*order, group, members, [](PuxData* m) { return DrawOrderEntry::Layer(m); });
  } else {
    group->SetPathName(name);
    MoveMembersBeforeGroup(groups, group, members, [](PuxData* m) { return m; });
  }
  return created;
}

PuxData* CPuxDoc::SetUserLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members,
                                    LayerKind kind) {
  return SetLayerGroup(group, name, members, kind, m_userLayers, nullptr, MakePlainGroup);
}

PuxData* CPuxDoc::SetVectorLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members,
                                      LayerKind kind) {
  return SetLayerGroup(group, name, members, kind, m_vectorGroups, &m_vectorOrder, MakePlainGroup);
}

PuxData* CPuxDoc::SetRasterLayerGroup(PuxData* group, const char* name, const std::vector<PuxData*>& members,
                                      LayerKind kind) {
  return SetLayerGroup(group, name, members, kind, m_rasterGroups, &m_rasterOrder, MakeImageGroup);
}

void CPuxDoc::OnGroupChanged(PuxData* group, int kind) {
  if (IsRasterGroupKind(kind)) {
    m_bBackgroundImageDirty = true;
  } else {
    m_bLayerImageDirty = true;
  }
  if (m_pHooks) m_pHooks->UpdateAllViews();
  RefreshLayerWindows(false);
  LayerWindow* disp = m_windows.layerDisp.get();
  if (!group || !disp) return;
  if (IsUserGroupKind(kind)) {
    disp->ExpandUserLayerItem(group);
  } else if (IsVectorGroupKind(kind)) {
    disp->ExpandVectorItem(group);
  } else if (IsRasterGroupKind(kind)) {
    disp->ExpandRasterItem(group);
  }
}
