// The order rules of the drawing orders, the edit layer, new user layers, and what shows the lists: the
// main-window title, the edit-layer selector and the layer windows.
#include <algorithm>
#include <string>

#include "document/DocViewHooks.h"
#include "document/windows/LayerWindow.h"
#include "layer/PuxData.h"
#include "document/PuxDoc.h"
#include "document/windows/SearchWindow.h"
#include "document/UserLayerFactory.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "styling/VectorDispInfo.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"
#include "view/PuxDraw.h"

namespace {

// Top-level position of the data menu and its two titles.
constexpr int kDataMenuPosition = 6;
// The menu text is read into a buffer of this size.
constexpr std::size_t kMenuTextBytes = 100;

// An entry is appended at the end only when no equal one is present, so adding a kind twice leaves
// the order as it was and a kind already listed keeps its place.
void AddKindEntry(DrawOrderList& order, int kind) {
  const DrawOrderEntry e = DrawOrderEntry::Kind(kind);
  if (std::find(order.begin(), order.end(), e) == order.end()) order.push_back(e);
}

std::string TitlePart(const std::string& path, bool fullPath) { return fullPath ? path : GetFileNameExt(path.c_str()); }

}  // namespace

// ---- Kind entries and removal --------------------------------------------------------------------------------

void CPuxDoc::AddVectorKindToDrawOrder(int kind) {
  AddKindEntry(m_vectorOrder, kind);
  RefreshLayerWindows(false);
}

void CPuxDoc::AddRasterKindToDrawOrder(int kind) {
  AddKindEntry(m_rasterOrder, kind);
  RefreshLayerWindows(false);
}

// A layer leaves its group as well as the order, so no member list goes on naming a layer that has
// been taken out. An entry that gives no layer goes straight to the erase, and a layer missing
// from the order is still detached from its group.
void CPuxDoc::RemoveFromDrawOrder(DrawOrderList& order, const DrawOrderEntry& entry) {
  if (PuxData* layer = entry.GetLayer()) {
    if (PuxData* group = layer->GetParentGroup()) {
      group->GetMembers().remove(layer);
      layer->SetParentGroup(nullptr);
      // A group is destroyed together with its last membership; one with members left stays where
      // it is.
      if (group->GetMembers().empty()) DestroyLayer(group);
    }
  }
  // Searched for after the group step on purpose: DestroyLayer may change the order, and an
  // iterator taken before it could then be stale.
  auto it = std::find(order.begin(), order.end(), entry);
  if (it != order.end()) order.erase(it);
}

void CPuxDoc::RemoveFromVectorDrawOrder(const DrawOrderEntry& entry) {
  RemoveFromDrawOrder(m_vectorOrder, entry);
  RefreshLayerWindows(false);
}

void CPuxDoc::RemoveFromRasterDrawOrder(const DrawOrderEntry& entry) {
  RemoveFromDrawOrder(m_rasterOrder, entry);
  RefreshLayerWindows(false);
}

// ---- Edit layer ----------------------------------------------------------------------------------------------

void CPuxDoc::SetEditLayer(PuxData* layer) {
  std::string current;
  // The menu title follows the table type of the edit layer: DBF for LK_GENEX, CSV for the other
  // kinds and also for null, because IsDbfBackedLayer answers false without a layer.
  if (m_pHooks && m_pHooks->GetMenuItemText(kDataMenuPosition, current)) {
    const std::string wanted = IsDbfBackedLayer(layer) ? "DBFデータ(&D)"_sj : "CSVデータ(&C)"_sj;
    // The present text is cut to 99 bytes before the comparison, and the menu is written only when
    // the title really changes.
    if (TruncatedMbcs(current.c_str(), kMenuTextBytes - 1) != wanted) {
      m_pHooks->SetMenuItemText(kDataMenuPosition, wanted);
    }
  }
  // Stores the pointer and nothing more; deselecting, the frame title and the layer windows are
  // left to the caller, as in SwitchEditLayer and NewUserLayer.
  m_pEditLayer = layer;
}

// The layer being left is dealt with first (save question, selection, tool), then the new one is
// stored and made visible, and the title and windows come last because they read the new state.
void CPuxDoc::SwitchEditLayer(PuxData* layer) {
  if (layer == m_pEditLayer) return;
  // Null when the user-layer list is empty, so a pointer kept from before the list emptied is not
  // followed here.
  PuxData* current = EditLayerOrNull();
  if (m_settings.askSaveLayer && current && current->GetModifiedCount() != 0) {
    const std::string text = current->GetName() + " は変更されています。保存しますか？"_sj;
    // The switch goes on whatever the save gives; the save reports its own failures and the edits stay.
    if (vn::AfxMessageBox(text, vn::MB_YESNO) == vn::IDYES) SaveLayer(current);
  }
  if (m_settings.deselectAllData) DeselectAllUserLayers();
  if (m_pHooks) m_pHooks->SelectBrowseTool();
  SetEditLayer(layer);
  if (layer) {
    // Works on a copy of the settings and writes it back only for a hidden layer. The OR keeps the
    // other flag bits, and a layer that is already visible costs no repaint.
    VectorDispInfo disp = layer->GetDisplaySettings();
    if (!(disp.elementFlags[VDI_LAYER] & VDF_VISIBLE)) {
      disp.elementFlags[VDI_LAYER] |= VDF_VISIBLE;
      layer->SetDisplaySettings(disp);
      m_bLayerImageDirty = true;
      if (m_pHooks) m_pHooks->UpdateAllViews();
      // The legend windows are brought back only together with a layer that was hidden until now.
      if (PuxDraw* draw = layer->GetDrawer()) {
        draw->ShowClassLegendWindow(true);
        draw->ShowChartLegendWindow(true);
      }
    }
  }
  UpdateFrameTitle();
  RefreshLayerWindows(false);
}

void CPuxDoc::DeselectAllUserLayers() {
  for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) (*it)->DeselectAllAndRedraw();
}

// ---- New user layers -----------------------------------------------------------------------------------------

PuxData* CPuxDoc::NewUserLayer(const char* name, LayerKind kind, int geomType, int attrLayout) {
  if (kind != LK_GEN && kind != LK_GENEX) return nullptr;
  if (!m_pLayerFactory) return nullptr;
  MapRect full;
  // Taken before the new layer joins m_userLayers, so the layer starts with the extent of what the
  // document already shows.
  GetFullExtent(full);
  std::unique_ptr<PuxData> made = m_pLayerFactory->CreateUserLayer(kind == LK_GENEX, m_pView);
  if (!made) return nullptr;
  // Needed after the move below, when `made` no longer holds the layer.
  PuxData* layer = made.get();
  layer->SetKind(kind);
  layer->SetGeomType(geomType);
  layer->SetAttrLayout(attrLayout);
  layer->SetNewLayer(true);
  layer->SetPathName(name);
  layer->SetExtent(full);
  if (m_pHooks) {
    // Without hooks or a transform the layer keeps the one it was created with.
    if (auto t = m_pHooks->GetTransform()) layer->SetTransform(*t);
  }
  layer->SetDatum(DATUM_JGD2011);
  layer->SetCoordSystem(m_settings.mercator ? COORD_MERCATOR : COORD_LATLON);
  layer->SetCoordUnit(m_settings.mercator ? UNIT_NONE : UNIT_DEGREE);
  AddLayer(std::move(made), m_userLayers);
  // Goes past SwitchEditLayer, so no question is asked about saving the previous edit layer, and
  // the selections are cleared whatever deselectAllData says.
  SetEditLayer(layer);
  DeselectAllUserLayers();
  UpdateFrameTitle();
  RefreshLayerWindows(false);
  return layer;
}

// Takes kind, geometry type and attribute layout from the source. Unlike NewUserLayer it leaves
// the edit layer and the selections of the other layers alone.
PuxData* CPuxDoc::CopyToNewUserLayer(PuxData* source, const char* name) {
  if (!source || !m_pLayerFactory) return nullptr;
  std::unique_ptr<PuxData> made = m_pLayerFactory->CreateUserLayer(source->GetKind() == LK_GENEX, m_pView);
  if (!made) return nullptr;
  PuxData* layer = made.get();
  layer->SetKind(source->GetKind());
  layer->SetGeomType(source->GetGeomType());
  layer->SetAttrLayout(source->GetAttrLayout());
  layer->SetNewLayer(true);
  layer->SetPathName(name);
  if (m_pHooks) {
    if (auto t = m_pHooks->GetTransform()) layer->SetTransform(*t);
  }
  layer->SetDatum(DATUM_JGD2011);
  layer->SetCoordSystem(m_settings.mercator ? COORD_MERCATOR : COORD_LATLON);
  layer->SetCoordUnit(m_settings.mercator ? UNIT_NONE : UNIT_DEGREE);
  m_pLayerFactory->CopySelectedFeatures(*layer, *source, nullptr);
  // Raises the count so that the unsaved copy is treated as modified: the title marks it and
  // SwitchEditLayer can offer to save it once it is the edit layer.
  layer->SetModifiedCount(layer->GetModifiedCount() + 1);
  // The extent comes from the copied features, and has to be current before InvalidateLayerExtent
  // is called for the layer.
  layer->UpdateExtent();
  layer->ResetSelection();
  AddLayer(std::move(made), m_userLayers);
  if (m_pHooks) m_pHooks->InvalidateLayerExtent(layer);
  UpdateFrameTitle();
  RefreshLayerWindows(false);
  return layer;
}

// ---- What shows the lists ------------------------------------------------------------------------------------

void CPuxDoc::UpdateFrameTitle() {
  // With titleFullpath 0, a modified edit layer roads.csv and a work file city.wrk, the title
  // reads "* roads.csv - city.wrk - " followed by the frame's own title. A part that is absent
  // drops out with its separator.
  if (!m_pHooks) return;
  const bool fullPath = m_settings.titleFullpath != 0;
  std::string title;
  if (const PuxData* edit = EditLayerOrNull()) {
    if (edit->GetModifiedCount() != 0) title += "* ";
    title += TitlePart(edit->GetPathName(), fullPath) + " - ";
  }
  if (!m_workFilePath.empty()) title += TitlePart(m_workFilePath, fullPath) + " - ";
  title += m_pHooks->GetFrameTitle();
  m_pHooks->SetWindowTitle(title);
  // The selector is refilled here, so a caller that updates the title need not do it separately.
  m_pHooks->FillLayerCombo();
}

void CPuxDoc::RefreshLayerWindows(bool updateNow) {
  for (LayerWindow* w : {m_windows.layerDisp.get(), m_windows.layerSet.get(), m_windows.layerSnap.get()}) {
    if (!w) continue;
    w->RefreshLists();
    if (updateNow) w->RepaintNow();
  }
  // The search windows' titles are refreshed only while at least one user layer exists; the layer
  // windows above are refreshed in either case.
  if (m_userLayers.empty()) return;
  if (m_windows.findAttr) m_windows.findAttr->RefreshTitle();
  if (m_windows.findAttrTxt) m_windows.findAttrTxt->RefreshTitle();
  if (m_windows.findAttrNum) m_windows.findAttrNum->RefreshTitle();
  if (m_windows.findDate) m_windows.findDate->RefreshTitle();
}

void CPuxDoc::RefreshSnapLayerWindow() {
  if (m_windows.layerSnap) m_windows.layerSnap->RefreshLists();
}
