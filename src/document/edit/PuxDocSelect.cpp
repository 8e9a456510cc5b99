// Picking features with the mouse: the nearest features across the user layers, the select tool's click,
// rectangle and drawn area, the lasso over callouts, the line-join tool's node picks, the report when
// nothing was found, and the select and lock commands of the search menu.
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
int CPuxDoc::FindNearestFeatures(int kind, const MapPoint& p, std::vector<NearestFeatures>& found) {
  const std::size_t start = found.size();
  // One running best over every layer: a layer finds only what lies as near as the best so far, or nearer.
  double best = -1.0;
  double bestFound = 0.0;
  bool any = false;
  for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
    PuxData* layer = *it;
    if (layer->IsGroup() || !HoldsPickKind(*layer, kind) || !layer->IsVisible()) continue;
    // Every layer searches its own pick square; the first one's half-diagonal starts the running best.
    const double halfDiagonal = layer->SetPickRect(p, 16.0);
    if (best < 0.0) best = halfDiagonal;
    NearestFeatures entry;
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

int CPuxDoc::SelectNearestOfKind(int kind, const MapPoint& p, std::vector<NearestFeatures>& found, int flags) {
  if (!(flags & MKF_CONTROL)) {
    for (PuxData* layer : m_userLayers) {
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
  for (PuxData* layer : m_userLayers) {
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

void CPuxDoc::SelectAt(int flags, const MapPoint& p) {
  PuxData* edit = EditLayerOrNull();
  if (!edit) return;
  const int mode = m_pHooks ? m_pHooks->GetCommandMode() : CM_NONE;
  if (mode != CM_SELECT && mode != CM_SELECT_MULTI) {
    edit->PickAndSelect(flags, p, edit->GetGeomType());
    DeselectOtherUserLayers(*this, edit);
    return;
  }
  if (m_pHooks && m_pHooks->GetSelectionTarget() == 1) {
    for (int kind : kSelectKindOrder) {
      std::vector<NearestFeatures> found;
      if (SelectNearestOfKind(kind, p, found, flags) == 0) continue;
      for (const NearestFeatures& record : found) record.layer->ShowSelectionAttributes();
      return;
    }
    ReportNothingFound(1);
    return;
  }
  ShowEditLayerSelectionOrReport(*this, edit, edit->SelectAllAt(flags, p));
  DeselectOtherUserLayers(*this, edit);
}

void CPuxDoc::SelectInRect(int flags, const MapPoint& p1, const MapPoint& p2) {
  PuxData* edit = EditLayerOrNull();
  if (!edit) return;
  const MapRect r = OrderedSelectRect(p1, p2);
  const int mode = m_pHooks ? m_pHooks->GetCommandMode() : CM_NONE;
  if (mode != CM_SELECT) {
    edit->SelectInRect(flags, r, edit->GetGeomType());
    DeselectOtherUserLayers(*this, edit);
    return;
  }
  if (m_pHooks && m_pHooks->GetSelectionTarget() == 1) {
    bool any = false;
    for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
      PuxData* layer = *it;
      if (layer->IsGroup() || layer->SelectInRect(flags, r, 0) == 0) continue;
      layer->ShowSelectionAttributes();
      any = true;
    }
    if (!any) ReportNothingFound(1);
    return;
  }
  ShowEditLayerSelectionOrReport(*this, edit, edit->SelectInRect(flags, r, 0));
  DeselectOtherUserLayers(*this, edit);
}

void CPuxDoc::SelectInPolygon(int flags, const std::vector<MapPoint>& polygon) {
  PuxData* edit = EditLayerOrNull();
  if (!edit) return;
  if (m_pHooks && m_pHooks->GetSelectionTarget() == 1) {
    bool any = false;
    for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
      PuxData* layer = *it;
      if (layer->IsGroup() || layer->SelectInPolygon(flags, polygon) == 0) continue;
      layer->ShowSelectionAttributes();
      any = true;
    }
    if (!any) ReportNothingFound(1);
    return;
  }
  ShowEditLayerSelectionOrReport(*this, edit, edit->SelectInPolygon(flags, polygon));
  DeselectOtherUserLayers(*this, edit);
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

void CPuxDoc::SelectByCalloutsInPolygon(int flags, const std::vector<MapPoint>& polygon) {
  if (m_userLayers.empty()) return;
  if (!(flags & MKF_CONTROL)) {
    for (PuxData* layer : m_userLayers) layer->DeselectAllAndRedraw();
  }
  if (polygon.size() < 3) return;
  if (m_pHooks) m_pHooks->UpdateOverlayMapRects();
  std::vector<std::pair<PuxData*, int>> hits;
  std::set<std::pair<const PuxData*, int>> seen;
  for (const CalloutPtr& callout : m_windows.callouts) {
    MapRect r;
    if (!callout || !callout->IsShownOnMap() || !callout->GetMapRect(r)) continue;
    PuxData* layer = callout->GetLayer();
    const int id = callout->GetFeatureId();
    // Only features of the open user layers can be selected.
    if (!layer || std::find(m_userLayers.begin(), m_userLayers.end(), layer) == m_userLayers.end()) continue;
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
int CPuxDoc::SelectWithinRadius(int flags, const MapPoint& centre, double metres, bool allLayers, bool includeHidden,
                                std::vector<MapPoint>& circle) {
  if (m_userLayers.empty()) return -1;
  constexpr int kCircleSegments = 120;
  circle.assign(kCircleSegments + 1, MapPoint{});
  const int n = ProjDistance(centre).MakeCircle(metres, kCircleSegments, circle.data());
  if (n <= 0) {
    circle.clear();
    vn::AfxMessageBox("この基点に対してサポート外の半径です。"_sj, vn::MB_OK);
    return -1;
  }
  circle.resize(static_cast<std::size_t>(n));
  if (m_settings.mercator) {
    for (MapPoint& q : circle) LonLatToMercator(q);
  }
  int total = 0;
  for (PuxData* layer : m_userLayers) {
    if (layer->IsGroup()) continue;
    if (!(flags & MKF_CONTROL)) layer->DeselectAllAndRedraw();
    if (!includeHidden && !layer->IsVisible()) continue;
    if (!allLayers && layer != m_pEditLayer) continue;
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

void CPuxDoc::PickJoinNodeAt(int flags, const MapPoint& p) {
  PuxData* edit = EditLayerOrNull();
  if (!edit) return;
  edit->PickAndSelect(flags, p, GEOM_NODE);
  DeselectOtherUserLayers(*this, edit);
}

void CPuxDoc::PickJoinNodesInRect(int flags, const MapPoint& p1, const MapPoint& p2) {
  PuxData* edit = EditLayerOrNull();
  if (!edit) return;
  edit->SelectInRect(flags, OrderedSelectRect(p1, p2), GEOM_NODE);
  DeselectOtherUserLayers(*this, edit);
}

// ---- Clearing and reporting -----------------------------------------------------------------------------------

void CPuxDoc::RefreshEditLayerDisplay() {
  if (PuxData* edit = EditLayerOrNull()) edit->DeselectAllAndRedraw();
}

void CPuxDoc::RefreshUserLayersDisplay() {
  for (PuxData* layer : m_userLayers) layer->DeselectAllAndRedraw();
}

void CPuxDoc::ReportNothingFound(int hint) {
  if (m_pHooks) m_pHooks->ActivateMainWindow();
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

void CPuxDoc::OnSelectAll() {
  PuxData* edit = EditLayerOrNull();
  if (!edit || edit->SelectAll() <= 0) return;
  edit->RefreshAttributeWindows(nullptr);
  if (m_pHooks) m_pHooks->InvalidateLayerExtent(edit);
}

void CPuxDoc::OnInvertSelection() {
  PuxData* edit = EditLayerOrNull();
  if (!edit) return;
  edit->InvertSelection();
  edit->RefreshAttributeWindows(nullptr);
  if (m_pHooks) m_pHooks->InvalidateLayerExtent(edit);
}

void CPuxDoc::OnDeselectAll() { DeselectAllUserLayers(); }

void CPuxDoc::OnLockSelection() {
  if (PuxData* edit = EditLayerOrNull()) edit->LockSelection();
}

void CPuxDoc::OnUnlockAll() {
  for (auto it = m_userLayers.rbegin(); it != m_userLayers.rend(); ++it) {
    if (!(*it)->IsGroup()) (*it)->UnlockAll();
  }
}

void CPuxDoc::RegisterSelectionCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  struct Entry {
    int id;
    void (CPuxDoc::*command)();
  };
  static constexpr Entry kEntries[] = {
      {res::ID_EDIT_SELECT_ALL, &CPuxDoc::OnSelectAll},   {res::ID_INVERT_SELECTION, &CPuxDoc::OnInvertSelection},
      {res::ID_DESELECT_ALL, &CPuxDoc::OnDeselectAll},    {res::ID_LOCK_SELECTION, &CPuxDoc::OnLockSelection},
      {res::ID_UNLOCK_ALL, &CPuxDoc::OnUnlockAll},
  };
  for (const Entry& e : kEntries) {
    router.OnCommand(CmdTarget::Document, e.id, [this, e](int) { (this->*e.command)(); });
    RegisterCommandUpdate(router, e.id);
  }
}
