// DocSelection: picking features with the mouse (the nearest features across the user layers, the select
// tool's click, rectangle and drawn area, the lasso over callouts, the line-join tool's node picks, the report
// when nothing was found) and the select and lock commands of the search menu.
#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "document/windows/CalloutWindow.h"
#include "document/DocViewHooks.h"
#include "view/track/EditCommandMode.h"
#include "document/PuxDoc.h"
#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxData.h"
#include "platform/CommandRouter.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"

namespace {

// The corners in any order as a rectangle.
MapRect OrderedSelectRect(const MapPoint& p1, const MapPoint& p2) {
  return MapRect{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
}

bool HoldsPickKind(const PuxData& layer, int kind) {
  const int geom = layer.GetGeomType();
  return kind == GEOM_NODE ? (geom == GEOM_LINE || geom == GEOM_POLYGON) : geom == kind;
}

// The order in which a click over every layer tries the kinds: the smallest targets first.
constexpr int kSelectKindOrder[] = {GEOM_POINT, GEOM_TEXT, GEOM_LINE, GEOM_POLYGON};

}  // namespace

// ---- Nearest features -----------------------------------------------------------------------------------------

// The features of a geometry kind (1 point, 2 line, 3 polygon, 4 node, 5 annotation) nearest the map
// point within the pick square among the shown user layers holding that kind, every feature at the
// smallest distance (within 1e-12) kept, one record per layer, the newest layer first. Appends to
// `found`; the number of records.
template <class Doc>
int DocSelection<Doc>::FindNearestFeatures(int kind, const MapPoint& p,
                                           std::vector<DocNearestFeatures>& found) {
  const std::size_t start = found.size();
  // One running best over every layer: a layer finds only what lies as near as the best so far, or nearer.
  double best = -1.0;
  double bestFound = 0.0;
  bool any = false;
  for (auto it = Self().m_userLayers.rbegin(); it != Self().m_userLayers.rend(); ++it) {
    PuxData* layer = *it;
    if (layer->IsGroup() || !HoldsPickKind(*layer, kind) || !layer->IsVisible()) continue;
    // Every layer searches its own pick square; the first one's half-diagonal starts the running best.
    const double halfDiagonal = layer->SetPickRect(p, 16.0);
    if (best < 0.0) best = halfDiagonal;
    DocNearestFeatures entry;
    entry.layer = layer;
    layer->SelectByType(kind, p, best, entry.ids);
    if (entry.ids.empty()) continue;
    if (!any || !IsNearlyEqual(best, bestFound)) {
      // Strictly nearer than every earlier layer (the search finds nothing farther).
      found.resize(start);
    }
    found.push_back(std::move(entry));
    bestFound = best;
    any = true;
  }
  return static_cast<int>(found.size() - start);
}

template <class Doc>
int DocSelection<Doc>::SelectNearestOfKind(int kind, const MapPoint& p, std::vector<DocNearestFeatures>& found,
                                           int flags) {
  if (!(flags & MKF_CONTROL)) {
    for (PuxData* layer : Self().m_userLayers) {
      if (!layer->IsGroup()) layer->DeselectAll();
    }
  }
  const std::size_t start = found.size();
  FindNearestFeatures(kind, p, found);
  int total = 0;
  for (std::size_t i = start; i < found.size(); ++i) {
    found[i].layer->SelectFeatures(kind, found[i].ids);
    total += static_cast<int>(found[i].ids.size());
  }
  for (PuxData* layer : Self().m_userLayers) {
    if (!layer->IsGroup()) layer->RedrawSelection();
  }
  return total;
}

// ---- The select tool ------------------------------------------------------------------------------------------

namespace {

// Every plain user layer but one deselected and redrawn.
void DeselectOtherUserLayers(CPuxDoc& doc, const PuxData* keep) {
  for (PuxData* layer : doc.UserLayers()) {
    if (layer != keep && !layer->IsGroup()) layer->DeselectAllAndRedraw();
  }
}

// The selection's attribute window, or the nothing-found report with hint 1 or 2.
void ShowEditLayerSelectionOrReport(CPuxDoc& doc, PuxData* edit, int selected) {
  if (selected > 0) {
    edit->ShowSelectionAttributes();
  } else {
    // With several layers the user may have picked the wrong one as the target.
    doc.ReportNothingFound(doc.CountPlainUserLayers() == 1 ? 1 : 2);
  }
}

}  // namespace

template <class Doc>
void DocSelection<Doc>::SelectAt(int flags, const MapPoint& p) {
  Doc& doc = Self();
  PuxData* edit = doc.EditLayerOrNull();
  if (!edit) return;
  const int mode = doc.m_pHooks ? doc.m_pHooks->GetCommandMode() : CM_NONE;
  if (mode != CM_SELECT && mode != CM_SELECT_MULTI) {
    edit->PickAndSelect(flags, p, edit->GetGeomType());
    DeselectOtherUserLayers(doc, edit);
    return;
  }
  if (doc.m_pHooks && doc.m_pHooks->GetSelectionTarget() == 1) {
    for (int kind : kSelectKindOrder) {
      std::vector<DocNearestFeatures> found;
      if (SelectNearestOfKind(kind, p, found, flags) == 0) continue;
      for (const DocNearestFeatures& record : found) record.layer->ShowSelectionAttributes();
      return;
    }
    ReportNothingFound(1);
    return;
  }
  ShowEditLayerSelectionOrReport(doc, edit, edit->SelectAllAt(flags, p));
  DeselectOtherUserLayers(doc, edit);
}

template <class Doc>
void DocSelection<Doc>::SelectInRect(int flags, const MapPoint& p1, const MapPoint& p2) {
  Doc& doc = Self();
  PuxData* edit = doc.EditLayerOrNull();
  if (!edit) return;
  const MapRect r = OrderedSelectRect(p1, p2);
  const int mode = doc.m_pHooks ? doc.m_pHooks->GetCommandMode() : CM_NONE;
  if (mode != CM_SELECT) {
    edit->SelectInRect(flags, r, edit->GetGeomType());
    DeselectOtherUserLayers(doc, edit);
    return;
  }
  if (doc.m_pHooks && doc.m_pHooks->GetSelectionTarget() == 1) {
    bool any = false;
    for (auto it = doc.m_userLayers.rbegin(); it != doc.m_userLayers.rend(); ++it) {
      PuxData* layer = *it;
      if (layer->IsGroup() || layer->SelectInRect(flags, r, 0) == 0) continue;
      layer->ShowSelectionAttributes();
      any = true;
    }
    if (!any) ReportNothingFound(1);
    return;
  }
  ShowEditLayerSelectionOrReport(doc, edit, edit->SelectInRect(flags, r, 0));
  DeselectOtherUserLayers(doc, edit);
}

template <class Doc>
void DocSelection<Doc>::SelectInPolygon(int flags, const std::vector<MapPoint>& polygon) {
  Doc& doc = Self();
  PuxData* edit = doc.EditLayerOrNull();
  if (!edit) return;
  if (doc.m_pHooks && doc.m_pHooks->GetSelectionTarget() == 1) {
    bool any = false;
    for (auto it = doc.m_userLayers.rbegin(); it != doc.m_userLayers.rend(); ++it) {
      PuxData* layer = *it;
      if (layer->IsGroup() || layer->SelectInPolygon(flags, polygon) == 0) continue;
      layer->ShowSelectionAttributes();
      any = true;
    }
    if (!any) ReportNothingFound(1);
    return;
  }
  ShowEditLayerSelectionOrReport(doc, edit, edit->SelectInPolygon(flags, polygon));
  DeselectOtherUserLayers(doc, edit);
}

// ---- The lasso ------------------------------------------------------------------------------------------------

namespace {

// Whether a callout's map rectangle meets the lasso: a corner inside it or an edge across its line.
bool CalloutRectMeetsLasso(const MapRect& r, const std::vector<MapPoint>& lasso) {
  const MapPoint corners[4] = {{r.xmin, r.ymin}, {r.xmax, r.ymin}, {r.xmax, r.ymax}, {r.xmin, r.ymax}};
  const int n = static_cast<int>(lasso.size());
  for (const MapPoint& c : corners) {
    if (PointInPolygon(c, n, lasso.data())) return true;
  }
  // The lasso's line closes back to its start.
  std::vector<MapPoint> closed = lasso;
  if (!closed.empty() && !(closed.front() == closed.back())) closed.push_back(closed.front());
  for (int k = 0; k < 4; ++k) {
    if (SegmentCrossesPolyline(corners[k], corners[(k + 1) % 4], static_cast<int>(closed.size()), closed.data())) {
      return true;
    }
  }
  return false;
}

}  // namespace

template <class Doc>
void DocSelection<Doc>::SelectByCalloutsInPolygon(int flags, const std::vector<MapPoint>& polygon) {
  Doc& doc = Self();
  if (doc.m_userLayers.empty()) return;
  if (!(flags & MKF_CONTROL)) {
    for (PuxData* layer : doc.m_userLayers) layer->DeselectAllAndRedraw();
  }
  if (polygon.size() < 3) return;
  if (doc.m_pHooks) doc.m_pHooks->UpdateOverlayMapRects();
  std::vector<std::pair<PuxData*, int>> hits;
  std::set<std::pair<const PuxData*, int>> seen;
  for (const CalloutPtr& callout : doc.m_windows.callouts) {
    MapRect r;
    if (!callout || !callout->IsShownOnMap() || !callout->GetMapRect(r)) continue;
    PuxData* layer = callout->GetLayer();
    const int id = callout->GetFeatureId();
    // Only features of the open user layers can be selected.
    const LayerList& users = doc.m_userLayers;
    if (!layer || std::find(users.begin(), users.end(), layer) == users.end()) continue;
    if (!CalloutRectMeetsLasso(r, polygon)) continue;
    if (seen.insert({layer, id}).second) hits.emplace_back(layer, id);
  }
  for (const auto& [layer, id] : hits) {
    // Marked, not toggled: a feature kept selected under Ctrl stays selected.
    layer->MarkSelected(layer->GetGeomType(), {id});
    layer->RedrawSelection();
    layer->ShowSelectionAttributes();
  }
}

// ---- The radius search ----------------------------------------------------------------------------------------

// The radius search: the features within the distance (metres) of the centre, in the edit layer or every
// user layer, hidden ones too when asked; `circle` receives the searched circle in map coordinates. The
// number selected; -1 without user layers or for a radius the centre does not support.
template <class Doc>
int DocSelection<Doc>::SelectWithinRadius(int flags, const MapPoint& centre, double metres, bool allLayers,
                                          bool includeHidden, std::vector<MapPoint>& circle) {
  Doc& doc = Self();
  if (doc.m_userLayers.empty()) return -1;
  constexpr int kCircleSegments = 120;
  circle.assign(kCircleSegments + 1, MapPoint{});
  const int n = ProjDistance(centre).MakeCircle(metres, kCircleSegments, circle.data());
  if (n <= 0) {
    circle.clear();
    vn::AfxMessageBox("この基点に対してサポート外の半径です。"_sj, vn::MB_OK);
    return -1;
  }
  circle.resize(static_cast<std::size_t>(n));
  if (doc.m_settings.mercator) {
    for (MapPoint& q : circle) LonLatToMercator(q);
  }
  int total = 0;
  for (PuxData* layer : doc.m_userLayers) {
    if (layer->IsGroup()) continue;
    if (!(flags & MKF_CONTROL)) layer->DeselectAllAndRedraw();
    if (!includeHidden && !layer->IsVisible()) continue;
    if (!allLayers && layer != doc.m_pEditLayer) continue;
    auto* gen = dynamic_cast<Gen*>(layer);
    const int found = gen ? gen->SelectNear(centre, metres) : 0;
    if (found <= 0) continue;
    layer->RedrawSelection();
    layer->ShowSelectionAttributes();
    total += found;
  }
  return total;
}

// ---- The line-join tool ---------------------------------------------------------------------------------------

template <class Doc>
void DocSelection<Doc>::PickJoinNodeAt(int flags, const MapPoint& p) {
  Doc& doc = Self();
  PuxData* edit = doc.EditLayerOrNull();
  if (!edit) return;
  edit->PickAndSelect(flags, p, GEOM_NODE);
  DeselectOtherUserLayers(doc, edit);
}

template <class Doc>
void DocSelection<Doc>::PickJoinNodesInRect(int flags, const MapPoint& p1, const MapPoint& p2) {
  Doc& doc = Self();
  PuxData* edit = doc.EditLayerOrNull();
  if (!edit) return;
  edit->SelectInRect(flags, OrderedSelectRect(p1, p2), GEOM_NODE);
  DeselectOtherUserLayers(doc, edit);
}

// ---- Clearing and reporting -----------------------------------------------------------------------------------

template <class Doc>
void DocSelection<Doc>::RefreshEditLayerDisplay() {
  if (PuxData* edit = Self().EditLayerOrNull()) edit->DeselectAllAndRedraw();
}

template <class Doc>
void DocSelection<Doc>::RefreshUserLayersDisplay() {
  for (PuxData* layer : Self().m_userLayers) layer->DeselectAllAndRedraw();
}

template <class Doc>
void DocSelection<Doc>::ReportNothingFound(int hint) {
  if (Self().m_pHooks) Self().m_pHooks->ActivateMainWindow();
  std::string text = "データが見つかりません。\n"_sj;
  if (hint == 0) {
    text += "図形の中心付近をクリックして下さい。"_sj;
  } else if (hint == 1) {
    text += "図形の中心付近をクリックするか、ドラッグして囲んで下さい。"_sj;
  } else {
    text += "図形の中心付近をクリックするか、ドラッグして囲んで下さい。\n"_sj;
    text += "あるいは選択対象のレイヤが正しく選ばれているか確認して下さい。"_sj;
  }
  vn::AfxMessageBox(text, vn::MB_OK);
}

// ---- Commands of the search menu -----------------------------------------------------------------------------

template <class Doc>
void DocSelection<Doc>::OnSelectAll() {
  Doc& doc = Self();
  PuxData* edit = doc.EditLayerOrNull();
  if (!edit || edit->SelectAll() <= 0) return;
  edit->RefreshAttributeWindows(nullptr);
  if (doc.m_pHooks) doc.m_pHooks->InvalidateLayerExtent(edit);
}

template <class Doc>
void DocSelection<Doc>::OnInvertSelection() {
  Doc& doc = Self();
  PuxData* edit = doc.EditLayerOrNull();
  if (!edit) return;
  edit->InvertSelection();
  edit->RefreshAttributeWindows(nullptr);
  if (doc.m_pHooks) doc.m_pHooks->InvalidateLayerExtent(edit);
}

template <class Doc>
void DocSelection<Doc>::OnDeselectAll() { Self().DeselectAllUserLayers(); }

template <class Doc>
void DocSelection<Doc>::OnLockSelection() {
  if (PuxData* edit = Self().EditLayerOrNull()) edit->LockSelection();
}

template <class Doc>
void DocSelection<Doc>::OnUnlockAll() {
  for (auto it = Self().m_userLayers.rbegin(); it != Self().m_userLayers.rend(); ++it) {
    if (!(*it)->IsGroup()) (*it)->UnlockAll();
  }
}

template <class Doc>
void DocSelection<Doc>::RegisterSelectionCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  struct Entry {
    int id;
    void (DocSelection::*command)();
  };
  static constexpr Entry kEntries[] = {
      {res::ID_EDIT_SELECT_ALL, &DocSelection::OnSelectAll},
      {res::ID_INVERT_SELECTION, &DocSelection::OnInvertSelection},
      {res::ID_DESELECT_ALL, &DocSelection::OnDeselectAll},
      {res::ID_LOCK_SELECTION, &DocSelection::OnLockSelection},
      {res::ID_UNLOCK_ALL, &DocSelection::OnUnlockAll},
  };
  for (const Entry& e : kEntries) {
    router.OnCommand(CmdTarget::Document, e.id, [this, e](int) { (this->*e.command)(); });
    Self().RegisterCommandUpdate(router, e.id);
  }
}

template class DocSelection<CPuxDoc>;
