// The document's side of the layer display window's three trees: the items they show, what a changed check
// box does, the lists rebuilt after a move, and when an item has properties.
#include "document/windows/LayerTreeModel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "elevation/GsiDem.h"
#include "formats/shapefile/Bkl.h"
#include "layer/PuxData.h"
#include "platform/Sjis.h"
#include "raster/Ras.h"
#include "styling/VectorDispInfo.h"
#include "tiles/GsimapLayer.h"
#include "tiles/RasManager.h"
#include "view/LegendHandle.h"
#include "view/PuxDraw.h"

namespace {

using Check = LayerTreeItem::Check;

// Stores a kind code in the pointer-sized item data: kind 5 becomes the pointer value 5. Such a
// pointer must never be dereferenced; ItemKind turns it back into the number.
void* KindData(int kind) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(kind)); }

// Item data at most 192 are kind codes; anything else is a layer.
int ItemKind(const void* data) {
  // Gives 0 for null and for a layer pointer. With the limit at 192, the value 192 comes back as
  // kind 192 while 193 gives 0. This relies on no layer object lying at so low an address.
  const auto v = reinterpret_cast<std::uintptr_t>(data);
  return v != 0 && v <= static_cast<std::uintptr_t>(kMaxKindEntryCode) ? static_cast<int>(v) : 0;
}

// Null both for empty item data and for a kind code, so callers need a single test before they use
// the layer.
PuxData* ItemLayer(void* data) { return data && ItemKind(data) == 0 ? static_cast<PuxData*>(data) : nullptr; }

// Null data ends up as a layer entry around a null pointer, which is why OrderFromRows asks
// IsValid before using the entry.
DrawOrderEntry DataEntry(void* data) {
  const int kind = ItemKind(data);
  return kind ? DrawOrderEntry::Kind(kind) : DrawOrderEntry::Layer(static_cast<PuxData*>(data));
}

bool VisibleFlag(const PuxData* layer) {
  return (layer->GetDisplaySettings().elementFlags[VDI_LAYER] & VDF_VISIBLE) != 0;
}

// Shows or hides through the layer word of the display record; true when it changed.
bool SetVisibleFlag(PuxData* layer, bool show) {
  // An unchanged layer is not written at all, and the false result lets callers leave out the
  // repaint and the legend windows.
  if (VisibleFlag(layer) == show) return false;
  // Works on a copy of the record and hands it back whole, so the change passes through the
  // layer's own setter.
  VectorDispInfo disp = layer->GetDisplaySettings();
  int& word = disp.elementFlags[VDI_LAYER];
  // Showing adds the visible bit and keeps the rest. Hiding keeps only VDF_SHAPE and the bits 2
  // and 4, so other bits of the word are cleared together with the visible one.
  word = show ? (word | VDF_VISIBLE) : (word & (VDF_SHAPE | 2 | 4));
  layer->SetDisplaySettings(disp);
  return true;
}

// Lets the class, check and chart legend windows follow their layer; a layer without a drawer is
// passed over.
void ShowLayerLegends(PuxData* layer, bool show) {
  PuxDraw* drawer = layer->GetDrawer();
  if (!drawer) return;
  drawer->ShowClassLegendWindow(show);
  drawer->ShowLegendCheckWindow(show);
  drawer->ShowChartLegendWindow(show);
}

Check CheckOf(bool on) { return on ? Check::On : Check::Off; }

// A group item with its members as children (member list from the tail); the group's box reads partly
// checked where the members differ.
LayerTreeItem GroupItem(PuxData* group, bool (*visible)(const PuxData*)) {
  // The box starts as Off and is settled after the loop, once the state of the members is known.
  LayerTreeItem item{group->GetName(), group, Check::Off, true, {}};
  bool anyOn = false;
  bool anyOff = false;
  const auto& members = group->GetMembers();
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    // The conditional assignment below raises one of the two flags per member, so both end up set
    // only in a mixed group.
    const bool on = visible(*it);
    (on ? anyOn : anyOff) = true;
    item.children.push_back(LayerTreeItem{(*it)->GetName(), *it, CheckOf(on), false, {}});
  }
  // Members on and off give Partly, on and on give On; off and off give Off, and so does an empty
  // group.
  item.check = anyOn && anyOff ? Check::Partly : CheckOf(anyOn);
  return item;
}

// These three share one signature so that GroupItem and BackgroundItems can take the visibility
// test as a function pointer.
bool VisibleByFlag(const PuxData* layer) { return VisibleFlag(layer); }
bool VisibleVirtual(const PuxData* layer) { return layer->IsVisible(); }
bool VisibleVector(const PuxData* layer) {
  // A layer of kind LK_BKL keeps its visibility in its line style, where ShowVectorItem also
  // writes it, and not in the display record. The cast relies on that kind belonging to Bkl
  // objects alone.
  if (layer->GetKind() == LK_BKL) return static_cast<const Bkl*>(layer)->GetLineStyle().visible != 0;
  return VisibleFlag(layer);
}

// The vector and raster trees: shared-set kinds and layers of the drawing order, groups with their members.
std::vector<LayerTreeItem> BackgroundItems(CPuxDoc& doc, const DrawOrderList& order, bool (*isGroupKind)(int),
                                           bool (*groupMemberVisible)(const PuxData*),
                                           bool (*visible)(const PuxData*)) {
  std::vector<LayerTreeItem> items;
  // Walked from tail to head because the tree's top row is the last entry of the order;
  // OrderFromRows does the reverse.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (it->IsKind()) {
      const int kind = it->GetKind();
      // A kind has no layer to ask, so its box mirrors the document's display switch; a kind
      // without a switch has a negative index and reads as off.
      const int sw = CPuxDoc::DisplaySwitchIndex(kind);
      items.push_back(LayerTreeItem{doc.TreeKindCaption(kind), KindData(kind),
                                    CheckOf(sw >= 0 && doc.DisplayFlags().place[sw] != 0), false, {}});
      continue;
    }
    PuxData* layer = it->GetLayer();
    // Group members stand in the order as entries of their own, but GroupItem already lists them
    // under their group; without this test they would appear twice.
    if (!layer || layer->GetParentGroup()) continue;
    if (isGroupKind(layer->GetKind())) {
      items.push_back(GroupItem(layer, groupMemberVisible));
    } else {
      items.push_back(LayerTreeItem{layer->GetName(), layer, CheckOf(visible(layer)), false, {}});
    }
  }
  return items;
}

// The children of a group row, top to bottom, each put at the head of the list and of the member list.
template <class List, class Make>
void TakeChildren(const LayerTreeItem& row, PuxData* group, List& list, Make make) {
  // The member list is emptied and refilled from the row, so a layer dragged out of the group
  // leaves it and one dragged in joins it. Parent pointers are not touched here.
  group->GetMembers().clear();
  for (const LayerTreeItem& child : row.children) {
    PuxData* member = ItemLayer(child.data);
    // A child that is a kind code or has no data cannot be a group member and is left out.
    if (!member) continue;
    // The list and the member list are filled from the same end, so both keep the same relative
    // order. Children a, b make the member list b, a, and GroupItem, reading from the tail, shows
    // a, b again.
    list.push_front(make(member));
    group->GetMembers().push_front(member);
  }
}

// A drawing order from a tree: the top item last, each group's members directly before it.
void OrderFromRows(const std::vector<LayerTreeItem>& rows, DrawOrderList& order, bool (*isGroupKind)(int)) {
  // The order is rebuilt from the rows alone, so an entry that has no row drops out of it.
  order.clear();
  for (const LayerTreeItem& row : rows) {
    const DrawOrderEntry entry = DataEntry(row.data);
    if (!entry.IsValid()) continue;
    // Rows X and G with children a, b build up as X; G X; a G X; b a G X. Read from the tail this
    // is X, G, a, b, the tree from top to bottom.
    order.push_front(entry);
    if (entry.IsLayer() && isGroupKind(entry.GetLayer()->GetKind())) {
      TakeChildren(row, entry.GetLayer(), order, DrawOrderEntry::Layer);
    }
  }
}

// Applies a changed box in the user tree. For a group the members are switched and the group's own
// flag stays as it is, since its box is worked out from the members.
void ShowUserItem(CPuxDoc& doc, void* data, bool show) {
  PuxData* layer = ItemLayer(data);
  if (!layer) return;
  DocViewHooks* hooks = doc.GetViewHooks();
  if (CPuxDoc::IsUserGroupKind(layer->GetKind()) && layer->IsGroup()) {
    for (PuxData* member : layer->GetMembers()) {
      // A member already in the wanted state is skipped, and its legend windows are left as they
      // are.
      if (!SetVisibleFlag(member, show)) continue;
      ShowLayerLegends(member, show);
    }
    // Marked before the views are told, so that the repaint finds the layer image out of date. The
    // group branch does this even when no member changed.
    doc.m_bLayerImageDirty = true;
    if (hooks) hooks->UpdateAllViews();
  } else if (SetVisibleFlag(layer, show)) {
    doc.m_bLayerImageDirty = true;
    if (hooks) hooks->UpdateAllViews();
    ShowLayerLegends(layer, show);
  }
  // Reached for each valid layer, changed or not; data that is no layer has returned above.
  doc.RefreshSnapLayerWindow();
}

// Handles three sorts of row: a kind through its display switch, a group through its members, and
// a single layer through its line style or display record.
void ShowVectorItem(CPuxDoc& doc, void* data, bool show) {
  DocViewHooks* hooks = doc.GetViewHooks();
  if (const int kind = ItemKind(data)) {
    const int sw = CPuxDoc::DisplaySwitchIndex(kind);
    if (sw >= 0) {
      // A copy with one switch altered goes back through SetInfoModeSettings, so the other
      // switches keep their values.
      BackgroundDisplayFlags flags = doc.DisplayFlags();
      flags.place[sw] = show ? 1 : 0;
      doc.SetInfoModeSettings(flags, true);
    }
  } else if (PuxData* layer = ItemLayer(data)) {
    if (CPuxDoc::IsVectorGroupKind(layer->GetKind()) && layer->IsGroup()) {
      // Members are written through the display record, the same flag VisibleByFlag reads for
      // their boxes in this tree.
      for (PuxData* member : layer->GetMembers()) SetVisibleFlag(member, show);
      doc.m_bLayerImageDirty = true;
      if (hooks) hooks->UpdateAllViews();
    } else if (layer->GetKind() == LK_BKL) {
      auto* bkl = static_cast<Bkl*>(layer);
      BklLineStyle style = bkl->GetLineStyle();
      style.visible = show ? 1 : 0;
      // SetLineStyle stands first in the condition so that the style is set even without view
      // hooks. Only the layer's extent is invalidated, and only when the setter reports true.
      if (bkl->SetLineStyle(style) && hooks) hooks->InvalidateLayersInRects({layer->GetExtent()});
    } else if (SetVisibleFlag(layer, show) && hooks) {
      hooks->InvalidateLayerExtent(layer);
    }
  }
  doc.RefreshSnapLayerWindow();
}

// Kinds go through the background switches and take their legend window along; layers get their
// raster flags rewritten, with one repaint at the end for a whole group.
void ShowRasterItem(CPuxDoc& doc, void* data, bool show) {
  DocViewHooks* hooks = doc.GetViewHooks();
  if (const int kind = ItemKind(data)) {
    const int sw = CPuxDoc::DisplaySwitchIndex(kind);
    if (sw >= 0) {
      BackgroundDisplayFlags flags = doc.DisplayFlags();
      flags.place[sw] = show ? 1 : 0;
      doc.SetBackgroundSwitches(flags);
    }
    // The legend of a tile elevation kind hangs on its tile record's manager, that of other kinds
    // on their elevation handler. Where neither gives one, legend stays null and only the switch
    // has changed.
    LegendHandle* legend = nullptr;
    if (CPuxDoc::IsDemTileKind(kind)) {
      if (const GsimapLayer* record = doc.GetGsimapRecord(CPuxDoc::TileRecordIndex(kind))) {
        legend = record->GetManager()->GetLegendWindow();
      }
    } else if (const GsiDem* handler = doc.GetDemHandler(kind)) {
      legend = handler->GetLegendWindow();
    }
    if (legend) legend->SetShown(show);
    return;
  }
  PuxData* layer = ItemLayer(data);
  if (!layer) return;
  // The flags word is replaced as a whole, not bit by bit, so it ends as either RDS_SHOWN or 0 and
  // can be compared as a whole below.
  const int wanted = show ? RDS_SHOWN : 0;
  bool changed = false;
  auto apply = [&](PuxData* target) {
    auto* image = dynamic_cast<Ras*>(target);
    // Targets that are not Ras images, or already carry the wanted flags, leave changed alone and
    // so cause no repaint of their own.
    if (!image || image->GetRasterSettings().flags == wanted) return;
    RasterDispSettings settings = image->GetRasterSettings();
    settings.flags = wanted;
    image->SetDisplaySettings(settings);
    changed = true;
    // Hiding the image the document currently works on restarts the image tool; showing it, or
    // hiding another image, does not.
    if (!show && target == doc.GetCurrentImage() && hooks) hooks->RestartImageTool();
  };
  if (CPuxDoc::IsRasterGroupKind(layer->GetKind()) && layer->IsGroup()) {
    for (PuxData* member : layer->GetMembers()) apply(member);
  } else {
    apply(layer);
  }
  // With nothing changed, neither the background image nor the views are touched.
  if (!changed) return;
  doc.m_bBackgroundImageDirty = true;
  if (hooks) hooks->UpdateAllViews();
}

}  // namespace

// ---- Items ----------------------------------------------------------------------------------------------------

std::vector<LayerTreeItem> LayerTreeItems(CPuxDoc& doc, LayerTree tree) {
  if (tree == LayerTree::Vector) {
    // Group members and single layers get different tests here: only VisibleVector looks at the
    // line style of LK_BKL layers.
    return BackgroundItems(doc, doc.VectorOrder(), CPuxDoc::IsVectorGroupKind, VisibleByFlag, VisibleVector);
  }
  if (tree == LayerTree::Raster) {
    return BackgroundItems(doc, doc.RasterOrder(), CPuxDoc::IsRasterGroupKind, VisibleVirtual, VisibleVirtual);
  }
  // The user tree holds layers only, no kind codes, and is read from the tail like the other two.
  std::vector<LayerTreeItem> items;
  const LayerList& layers = doc.UserLayers();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    PuxData* layer = *it;
    if (layer->GetParentGroup()) continue;
    if (CPuxDoc::IsUserGroupKind(layer->GetKind())) {
      items.push_back(GroupItem(layer, VisibleByFlag));
    } else {
      items.push_back(LayerTreeItem{layer->GetName(), layer, CheckOf(VisibleFlag(layer)), false, {}});
    }
  }
  return items;
}

// Returned by reference so that the code filling a tree can raise and lower the flag. While it is
// true, ShowLayerTreeItem ignores changes to that tree's boxes.
bool& LayerTreeFillGuard(CPuxDoc& doc, LayerTree tree) {
  switch (tree) {
    case LayerTree::Vector: return doc.m_bFillingVectorTree;
    case LayerTree::Raster: return doc.m_bFillingRasterTree;
    default: return doc.m_bFillingUserTree;
  }
}

// An empty user layer list gives null without asking the document for its edit layer.
PuxData* LayerTreeEditItem(CPuxDoc& doc) { return doc.UserLayers().empty() ? nullptr : doc.GetEditLayer(); }

// True only while a work file is being read, there is an edit layer, and its parent group is not
// among the groups to expand.
bool LayerTreeClosesEditGroup(CPuxDoc& doc) {
  PuxData* edit = LayerTreeEditItem(doc);
  if (!doc.m_bReadingWorkFile || !edit) return false;
  const std::vector<PuxData*>& open = doc.GroupsToExpand();
  return std::find(open.begin(), open.end(), edit->GetParentGroup()) == open.end();
}

// ---- Check boxes --------------------------------------------------------------------------------------------

void ShowLayerTreeItem(CPuxDoc& doc, LayerTree tree, void* data, bool show) {
  // Boxes set while the tree is being filled would otherwise be taken for clicks and written back
  // to the layers.
  if (LayerTreeFillGuard(doc, tree)) return;
  switch (tree) {
    case LayerTree::User: ShowUserItem(doc, data, show); break;
    case LayerTree::Vector: ShowVectorItem(doc, data, show); break;
    case LayerTree::Raster: ShowRasterItem(doc, data, show); break;
  }
}

// ---- Rebuilding the lists after a move ----------------------------------------------------------------------

// The list read from tail to head is the tree from top to bottom, each group's members directly before it.
void ReorderLayerTree(CPuxDoc& doc, LayerTree tree, const std::vector<LayerTreeItem>& rows) {
  // Rebuilds the order or layer list behind one tree from its rows, then marks the affected image
  // and repaints. The rows must be complete, since the old list is cleared first.
  DocViewHooks* hooks = doc.GetViewHooks();
  if (tree == LayerTree::Raster) {
    OrderFromRows(rows, doc.RasterOrder(), CPuxDoc::IsRasterGroupKind);
    // Raster layers lie in the background image, so this branch marks that one and returns before
    // the snap window and the layer image are dealt with.
    doc.m_bBackgroundImageDirty = true;
    if (hooks) hooks->InvalidateView();
    return;
  }
  if (tree == LayerTree::Vector) {
    OrderFromRows(rows, doc.VectorOrder(), CPuxDoc::IsVectorGroupKind);
  } else {
    LayerList& layers = doc.UserLayers();
    // The list holds plain pointers, so clearing it destroys no layer; the rows still carry them.
    layers.clear();
    for (const LayerTreeItem& row : rows) {
      PuxData* layer = ItemLayer(row.data);
      if (!layer) continue;
      layers.push_front(layer);
      if (CPuxDoc::IsUserGroupKind(layer->GetKind())) {
        // TakeChildren is shared with the drawing orders, which wrap each member in a
        // DrawOrderEntry; this list takes the pointer itself, hence the function that returns its
        // argument.
        TakeChildren(row, layer, layers, [](PuxData* p) { return p; });
      }
    }
    // Updated only for the user tree, after its list is complete.
    doc.UpdateFrameTitle();
  }
  doc.RefreshSnapLayerWindow();
  doc.m_bLayerImageDirty = true;
  if (hooks) hooks->UpdateAllViews();
}

bool LayerTreeItemHasProperties(void* data) {
  // Among the kind rows only LK_DEM_ASTER has properties.
  if (const int kind = ItemKind(data)) return kind == LK_DEM_ASTER;
  const PuxData* layer = ItemLayer(data);
  if (!layer) return false;
  const int kind = layer->GetKind();
  // The kinds from LK_GROUP_USER to LK_GROUP_IMGMAP, both ends included, have no properties; this
  // relies on the group kinds being numbered without a gap for others.
  return kind < LK_GROUP_USER || kind > LK_GROUP_IMGMAP;
}

// ---- Captions ------------------------------------------------------------------------------------------------

std::string CPuxDoc::TreeKindCaption(int kind) const {
  // Fixed captions come first, then the numbered tile families, and what is left gets the general
  // layer kind caption.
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
  // Numbers count from 1 within each family: LK_GSIMAP_FIRST gives 1 and LK_GSIMAP_FIRST + 2 gives
  // 3.
  if (IsGsimapKind(kind)) return numbered("地理院タイル"_sj, kind - LK_GSIMAP_FIRST + 1);
  if (IsDemTileKind(kind)) return numbered("標高タイル"_sj, kind - LK_DEMTILE_FIRST + 1);
  if (IsAutoIntraKind(kind)) return numbered("ローカルタイル"_sj, kind - LK_INTRA_FIRST + 1);
  if (IsAutoEtcKind(kind)) return numbered("その他のタイル"_sj, kind - LK_AUTOETC_FIRST + 1);
  if (IsAutoKjmapKind(kind)) return numbered("今昔マップ"_sj, kind - LK_KJMAP_FIRST + 1);
  return GetLayerKindCaption(kind);
}
