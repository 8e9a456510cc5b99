// The document's side of the layer display window's three trees: filling them from the lists, what a
// changed check box does, the lists rebuilt after a move, and when an item has properties.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "controls/trees/MultiSelTriCheckTreeCtrl.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "elevation/GsiDem.h"
#include "formats/shapefile/Bkl.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"
#include "raster/Ras.h"
#include "styling/VectorDispInfo.h"
#include "tiles/GsimapLayer.h"
#include "tiles/RasManager.h"
#include "view/LegendHandle.h"
#include "view/PuxDraw.h"

namespace {

using vn::HTREEITEM;

void* KindData(int kind) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(kind)); }

// Item data at most 192 are kind codes; anything else is a layer.
int ItemKind(const void* data) {
  const auto v = reinterpret_cast<std::uintptr_t>(data);
  return v != 0 && v <= static_cast<std::uintptr_t>(kMaxKindEntryCode) ? static_cast<int>(v) : 0;
}

PuxData* ItemLayer(void* data) { return data && ItemKind(data) == 0 ? static_cast<PuxData*>(data) : nullptr; }

DrawOrderEntry DataEntry(void* data) {
  const int kind = ItemKind(data);
  return kind ? DrawOrderEntry::Kind(kind) : DrawOrderEntry::Layer(static_cast<PuxData*>(data));
}

bool VisibleFlag(const PuxData* layer) {
  return (layer->GetDisplaySettings().elementFlags[VDI_LAYER] & VDF_VISIBLE) != 0;
}

// Shows or hides through the layer word of the display record; true when it changed.
bool SetVisibleFlag(PuxData* layer, bool show) {
  if (VisibleFlag(layer) == show) return false;
  VectorDispInfo disp = layer->GetDisplaySettings();
  int& word = disp.elementFlags[VDI_LAYER];
  word = show ? (word | VDF_VISIBLE) : (word & (VDF_SHAPE | 2 | 4));
  layer->SetDisplaySettings(disp);
  return true;
}

void ShowLayerLegends(PuxData* layer, bool show) {
  PuxDraw* drawer = layer->GetDrawer();
  if (!drawer) return;
  drawer->ShowClassLegendWindow(show);
  drawer->ShowLegendCheckWindow(show);
  drawer->ShowChartLegendWindow(show);
}

int StateOf(bool checked) { return checked ? CTriCheckStateTreeCtrl::Checked : CTriCheckStateTreeCtrl::Unchecked; }

void SetImage(CMultiSelTriCheckTreeCtrl* tree, HTREEITEM item, int state) {
  tree->SetItemState(item, vn::INDEXTOSTATEIMAGEMASK(state), vn::TVIS_STATEIMAGEMASK);
}

HTREEITEM InsertWithData(CMultiSelTriCheckTreeCtrl* tree, const std::string& text, void* data, HTREEITEM parent) {
  HTREEITEM item = tree->InsertItem(text, parent);
  tree->SetItemData(item, data);
  return item;
}

// A group item with its members as children (member list from the tail); the group's box reads partly
// checked where the members differ.
HTREEITEM InsertGroup(CMultiSelTriCheckTreeCtrl* tree, PuxData* group, bool (*visible)(const PuxData*)) {
  HTREEITEM item = InsertWithData(tree, group->GetName(), group, nullptr);
  bool anyOn = false;
  bool anyOff = false;
  const auto& members = group->GetMembers();
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    const bool on = visible(*it);
    (on ? anyOn : anyOff) = true;
    SetImage(tree, InsertWithData(tree, (*it)->GetName(), *it, item), StateOf(on));
  }
  SetImage(tree, item, anyOn && anyOff ? CTriCheckStateTreeCtrl::PartlyChecked : StateOf(anyOn));
  return item;
}

bool VisibleByFlag(const PuxData* layer) { return VisibleFlag(layer); }
bool VisibleVirtual(const PuxData* layer) { return layer->IsVisible(); }
bool VisibleVector(const PuxData* layer) {
  if (layer->GetKind() == LK_BKL) return static_cast<const Bkl*>(layer)->GetLineStyle().visible != 0;
  return VisibleFlag(layer);
}

// The common frame of the three fills: the first shown item and the expanded groups kept, the guard set
// around the filling itself.
class TreeFill {
 public:
  TreeFill(CMultiSelTriCheckTreeCtrl* tree, bool& guard, bool keepExpanded) : m_tree(tree), m_guard(guard) {
    if (HTREEITEM top = FirstShownItem()) m_top = tree->GetItemData(top);
    if (keepExpanded) {
      for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item)) {
        if (tree->GetItemState(item, vn::TVIS_EXPANDED)) m_expanded.insert(tree->GetItemData(item));
      }
    }
    m_guard = true;
    tree->setUpdatesEnabled(false);
  }
  ~TreeFill() {
    if (m_groups) {
      m_tree->ModifyStyle(0, vn::TVS_LINESATROOT);
      for (void* data : m_expanded) {
        if (HTREEITEM item = m_tree->FindItemByData(data); item && !m_tree->GetParentItem(item)) {
          m_tree->Expand(item, true);
        }
      }
    } else {
      m_tree->ModifyStyle(vn::TVS_LINESATROOT, 0);
    }
    m_tree->setUpdatesEnabled(true);
    if (m_top) {
      if (HTREEITEM item = m_tree->FindItemByData(m_top)) m_tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
    m_guard = false;
  }
  void GroupInserted() { m_groups = true; }

 private:
  HTREEITEM FirstShownItem() const {
    const QModelIndex index = m_tree->indexAt(QPoint(1, 1));
    return index.isValid() ? m_tree->itemFromIndex(index) : m_tree->GetRootItem();
  }

  CMultiSelTriCheckTreeCtrl* m_tree;
  bool& m_guard;
  void* m_top = nullptr;
  std::set<void*> m_expanded;
  bool m_groups = false;
};

// The children of a group item, top to bottom, each put at the head of the list and of the member list.
template <class List, class Make>
void TakeChildren(CMultiSelTriCheckTreeCtrl* tree, HTREEITEM item, PuxData* group, List& list, Make make) {
  group->GetMembers().clear();
  for (HTREEITEM child = tree->GetChildItem(item); child; child = tree->GetNextSiblingItem(child)) {
    PuxData* member = ItemLayer(tree->GetItemData(child));
    if (!member) continue;
    list.push_front(make(member));
    group->GetMembers().push_front(member);
  }
}

// A drawing order from a tree: the top item last, each group's members directly before it.
void OrderFromTree(CMultiSelTriCheckTreeCtrl* tree, DrawOrderList& order, bool (*isGroupKind)(int)) {
  order.clear();
  for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item)) {
    const DrawOrderEntry entry = DataEntry(tree->GetItemData(item));
    if (!entry.IsValid()) continue;
    order.push_front(entry);
    if (entry.IsLayer() && isGroupKind(entry.GetLayer()->GetKind())) {
      TakeChildren(tree, item, entry.GetLayer(), order, DrawOrderEntry::Layer);
    }
  }
}

}  // namespace

// ---- Filling --------------------------------------------------------------------------------------------------

// Refill a tree from the user-layer list, the vector or the raster drawing order: top item = tail of the
// list, group members as children; expanded groups and the first shown item are kept (expansion not
// while a work file is read). Item data are layers or kind codes (at most 192).
void CPuxDoc::FillUserLayerTree(CMultiSelTriCheckTreeCtrl* tree) {
  if (!tree) return;
  std::vector<void*> groupsKept;
  {
    TreeFill fill(tree, m_bFillingUserTree, !m_bReadingWorkFile);
    tree->DeleteAllItems();
    for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
      PuxData* layer = *it;
      if (layer->GetParentGroup()) continue;
      if (IsUserGroupKind(layer->GetKind())) {
        InsertGroup(tree, layer, VisibleByFlag);
        fill.GroupInserted();
      } else {
        SetImage(tree, InsertWithData(tree, layer->GetName(), layer, nullptr), StateOf(VisibleFlag(layer)));
      }
    }
    if (PuxData* edit = EditLayerOrNull()) {
      if (HTREEITEM item = tree->FindItemByData(edit)) {
        tree->SetItemState(item, vn::TVIS_BOLD, vn::TVIS_BOLD);
        tree->SelectItem(item);
        if (HTREEITEM parent = tree->GetParentItem(item)) {
          tree->SetItemState(parent, vn::TVIS_BOLD, vn::TVIS_BOLD);
          PuxData* group = edit->GetParentGroup();
          if (m_bReadingWorkFile &&
              std::find(m_groupsToExpand.begin(), m_groupsToExpand.end(), group) == m_groupsToExpand.end()) {
            tree->Expand(parent, false);
          }
        }
      }
    }
  }
}

// The vector and raster trees: shared-set kinds and layers of the drawing order, groups with their members.
void CPuxDoc::FillBackgroundTree(CMultiSelTriCheckTreeCtrl* tree, const DrawOrderList& order, bool& guard,
                                 bool (*isGroupKind)(int), bool (*groupMemberVisible)(const PuxData*),
                                 bool (*visible)(const PuxData*)) {
  TreeFill fill(tree, guard, !m_bReadingWorkFile);
  tree->DeleteAllItems();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (it->IsKind()) {
      const int kind = it->GetKind();
      const int sw = DisplaySwitchIndex(kind);
      HTREEITEM item = InsertWithData(tree, TreeKindCaption(kind), KindData(kind), nullptr);
      SetImage(tree, item, StateOf(sw >= 0 && m_displayFlags.place[sw] != 0));
      continue;
    }
    PuxData* layer = it->GetLayer();
    if (!layer || layer->GetParentGroup()) continue;
    if (isGroupKind(layer->GetKind())) {
      InsertGroup(tree, layer, groupMemberVisible);
      fill.GroupInserted();
    } else {
      SetImage(tree, InsertWithData(tree, layer->GetName(), layer, nullptr), StateOf(visible(layer)));
    }
  }
}

void CPuxDoc::FillVectorLayerTree(CMultiSelTriCheckTreeCtrl* tree) {
  if (!tree) return;
  FillBackgroundTree(tree, m_vectorOrder, m_bFillingVectorTree, IsVectorGroupKind, VisibleByFlag, VisibleVector);
}

void CPuxDoc::FillRasterLayerTree(CMultiSelTriCheckTreeCtrl* tree) {
  if (!tree) return;
  FillBackgroundTree(tree, m_rasterOrder, m_bFillingRasterTree, IsRasterGroupKind, VisibleVirtual, VisibleVirtual);
}

std::string CPuxDoc::TreeKindCaption(int kind) const {
  switch (kind) {
    case LK_KKD: return "数値地図2500（空間データ基盤）"_sj;
    case LK_SAL: return "数値地図25000（空間データ基盤）"_sj;
    case LK_DM: return "DM（デジタルマッピング）"_sj;
    case LK_KBN: return "基盤地図情報 基本項目"_sj;
    case LK_KBN2500: return "基盤地図情報 2500"_sj;
    case LK_KBN25000: return "基盤地図情報 25000"_sj;
    case LK_DEM_GML1: return "基盤地図情報1mメッシュ（標高）"_sj;
    case LK_DEM_GML5: return "基盤地図情報5mメッシュ（標高）"_sj;
    case LK_DEM_GML10: return "基盤地図情報10mメッシュ（標高）"_sj;
    case LK_DEM_GML50: return "基盤地図情報50mメッシュ（標高）"_sj;
    case LK_DEM_GML250: return "基盤地図情報250mメッシュ（標高）"_sj;
    case LK_DEM_NUM2: return "数値地図2mメッシュ（標高）"_sj;
    case LK_DEM_NUM5: return "数値地図5mメッシュ（標高）"_sj;
    case LK_DEM_NUM50: return "数値地図50mメッシュ（標高）"_sj;
    case LK_DEM_NUM250: return "数値地図250mメッシュ（標高）"_sj;
    case LK_DEM_NUM1KM: return "数値地図1kmメッシュ（標高）/（平均標高）"_sj;
    case LK_DEM_LASER: return "航空レーザ0.5mメッシュ（標高）"_sj;
    case LK_DEM_ASTER: return "ASTER GDEM（標高）"_sj;
    case LK_DEM_TIFF: return "GeoTIFF（標高）"_sj;
    case LK_IMG_JMC: return "段彩・陰影画像（日本地図センター）"_sj;
    case LK_IMG_GSI: return "ウォッちず（国土地理院）"_sj;
    case LK_IMG_GSI2: return "地理院地図（手動で読み込み）"_sj;
    case LK_IMG_KML: return "Google Earth イメージ オーバーレイ"_sj;
    case LK_VECTILE: return "シームレス空中写真撮影期間"_sj;
    case LK_TILE_LUMO50: return "1/50万地図画像"_sj;
    case LK_TILE_OSM: return "OpenStreetMap"_sj;
    default: break;
  }
  // The tile sets' own titles come with their settings; until then each is named by its family and number.
  auto numbered = [](const char* family, int n) { return std::string(family) + " " + std::to_string(n); };
  if (IsGsimapKind(kind)) return numbered("地理院タイル"_sj, kind - LK_GSIMAP_FIRST + 1);
  if (IsDemTileKind(kind)) return numbered("標高タイル"_sj, kind - LK_DEMTILE_FIRST + 1);
  if (IsAutoIntraKind(kind)) return numbered("ローカルタイル"_sj, kind - LK_INTRA_FIRST + 1);
  if (IsAutoEtcKind(kind)) return numbered("その他のタイル"_sj, kind - LK_AUTOETC_FIRST + 1);
  if (IsAutoKjmapKind(kind)) return numbered("今昔マップ"_sj, kind - LK_KJMAP_FIRST + 1);
  return GetLayerKindCaption(kind);
}

// ---- Check boxes --------------------------------------------------------------------------------------------

void CPuxDoc::OnUserTreeCheckChanged(CTriCheckStateTreeCtrl* tree, QTreeWidgetItem* item) {
  if (m_bFillingUserTree || !tree || !item) return;
  const bool show = tree->GetCheckState(item) == CTriCheckStateTreeCtrl::Checked;
  PuxData* layer = ItemLayer(tree->GetItemData(item));
  if (!layer) return;
  if (IsUserGroupKind(layer->GetKind()) && layer->IsGroup()) {
    for (PuxData* member : layer->GetMembers()) {
      if (!SetVisibleFlag(member, show)) continue;
      ShowLayerLegends(member, show);
    }
    m_bLayerImageDirty = true;
    if (m_pHooks) m_pHooks->UpdateAllViews();
  } else if (SetVisibleFlag(layer, show)) {
    m_bLayerImageDirty = true;
    if (m_pHooks) m_pHooks->UpdateAllViews();
    ShowLayerLegends(layer, show);
  }
  RefreshSnapLayerWindow();
}

void CPuxDoc::OnVectorTreeCheckChanged(CTriCheckStateTreeCtrl* tree, QTreeWidgetItem* item) {
  if (m_bFillingVectorTree || !tree || !item) return;
  const bool show = tree->GetCheckState(item) == CTriCheckStateTreeCtrl::Checked;
  void* data = tree->GetItemData(item);
  if (const int kind = ItemKind(data)) {
    const int sw = DisplaySwitchIndex(kind);
    if (sw >= 0) {
      BackgroundDisplayFlags flags = m_displayFlags;
      flags.place[sw] = show ? 1 : 0;
      SetInfoModeSettings(flags, true);
    }
  } else if (PuxData* layer = ItemLayer(data)) {
    if (IsVectorGroupKind(layer->GetKind()) && layer->IsGroup()) {
      for (PuxData* member : layer->GetMembers()) SetVisibleFlag(member, show);
      m_bLayerImageDirty = true;
      if (m_pHooks) m_pHooks->UpdateAllViews();
    } else if (layer->GetKind() == LK_BKL) {
      auto* bkl = static_cast<Bkl*>(layer);
      BklLineStyle style = bkl->GetLineStyle();
      style.visible = show ? 1 : 0;
      if (bkl->SetLineStyle(style) && m_pHooks) m_pHooks->InvalidateLayersInRects({layer->GetExtent()});
    } else if (SetVisibleFlag(layer, show) && m_pHooks) {
      m_pHooks->InvalidateLayerExtent(layer);
    }
  }
  RefreshSnapLayerWindow();
}

void CPuxDoc::OnRasterTreeCheckChanged(CTriCheckStateTreeCtrl* tree, QTreeWidgetItem* item) {
  if (m_bFillingRasterTree || !tree || !item) return;
  const bool show = tree->GetCheckState(item) == CTriCheckStateTreeCtrl::Checked;
  void* data = tree->GetItemData(item);
  if (const int kind = ItemKind(data)) {
    const int sw = DisplaySwitchIndex(kind);
    if (sw >= 0) {
      BackgroundDisplayFlags flags = m_displayFlags;
      flags.place[sw] = show ? 1 : 0;
      SetBackgroundSwitches(flags);
    }
    LegendHandle* legend = nullptr;
    if (IsDemTileKind(kind)) {
      if (const GsimapLayer* record = GetGsimapRecord(TileRecordIndex(kind))) legend = record->GetManager()->GetLegendWindow();
    } else if (const GsiDem* handler = GetDemHandler(kind)) {
      legend = handler->GetLegendWindow();
    }
    if (legend) legend->SetShown(show);
    return;
  }
  PuxData* layer = ItemLayer(data);
  if (!layer) return;
  const int wanted = show ? RDS_SHOWN : 0;
  bool changed = false;
  auto apply = [&](PuxData* target) {
    auto* image = dynamic_cast<Ras*>(target);
    if (!image || image->GetRasterSettings().flags == wanted) return;
    RasterDispSettings settings = image->GetRasterSettings();
    settings.flags = wanted;
    image->SetDisplaySettings(settings);
    changed = true;
    if (!show && target == m_pCurrentImage && m_pHooks) m_pHooks->RestartImageTool();
  };
  if (IsRasterGroupKind(layer->GetKind()) && layer->IsGroup()) {
    for (PuxData* member : layer->GetMembers()) apply(member);
  } else {
    apply(layer);
  }
  if (!changed) return;
  m_bBackgroundImageDirty = true;
  if (m_pHooks) m_pHooks->UpdateAllViews();
}

// ---- Rebuilding the lists after a move ----------------------------------------------------------------------

// Rebuild the list from the tree after an item moved: the list read from tail to head is the tree from
// top to bottom, each group's members directly before it.
void CPuxDoc::ReorderUserLayersFromTree(CMultiSelTriCheckTreeCtrl* tree) {
  if (!tree) return;
  m_userLayers.clear();
  for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item)) {
    PuxData* layer = ItemLayer(tree->GetItemData(item));
    if (!layer) continue;
    m_userLayers.push_front(layer);
    if (IsUserGroupKind(layer->GetKind())) {
      TakeChildren(tree, item, layer, m_userLayers, [](PuxData* p) { return p; });
    }
  }
  UpdateFrameTitle();
  RefreshSnapLayerWindow();
  m_bLayerImageDirty = true;
  if (m_pHooks) m_pHooks->UpdateAllViews();
}

void CPuxDoc::ReorderVectorLayersFromTree(CMultiSelTriCheckTreeCtrl* tree) {
  if (!tree) return;
  OrderFromTree(tree, m_vectorOrder, IsVectorGroupKind);
  RefreshSnapLayerWindow();
  m_bLayerImageDirty = true;
  if (m_pHooks) m_pHooks->UpdateAllViews();
}

void CPuxDoc::ReorderRasterLayersFromTree(CMultiSelTriCheckTreeCtrl* tree) {
  if (!tree) return;
  OrderFromTree(tree, m_rasterOrder, IsRasterGroupKind);
  m_bBackgroundImageDirty = true;
  if (m_pHooks) m_pHooks->InvalidateView();
}

bool CPuxDoc::HasPropertiesForSelection(const CMultiSelTriCheckTreeCtrl* tree) const {
  if (!tree || tree->GetSelectedCount() != 1) return false;
  void* data = tree->GetItemData(tree->GetFirstSelectedItem());
  if (const int kind = ItemKind(data)) return kind == LK_DEM_ASTER;
  const PuxData* layer = ItemLayer(data);
  if (!layer) return false;
  const int kind = layer->GetKind();
  return kind < LK_GROUP_USER || kind > LK_GROUP_IMGMAP;
}
