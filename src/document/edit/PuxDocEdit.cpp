// The commit every edit of the edit layer shares, the callouts of edited features, and the edits of whole
// features: add, move, copy, scale, rotate and delete.
#include <algorithm>

#include "document/windows/CalloutWindow.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "view/AppSettings.h"

// ---- Commit steps ---------------------------------------------------------------------------------------------

// The edit layer when it may be changed.
PuxData* CPuxDoc::WritableEditLayer() const {
  PuxData* edit = EditLayerOrNull();
  return edit && !edit->IsReadOnly() ? edit : nullptr;
}

void CPuxDoc::CountEdit(PuxData* layer, bool updateExtent) {
  layer->SetModifiedCount(layer->GetModifiedCount() + 1);
  layer->RefreshAttributeWindows(nullptr);
  if (updateExtent) layer->UpdateExtent();
}

void CPuxDoc::RepaintEditRects(PuxData* layer, const std::vector<MapRect>& rects, bool updateNow) {
  if (!m_pHooks) return;
  if (layer->NeedsFullRedraw()) {
    // Symbols, charts and labels of such a layer reach beyond any feature's rectangle.
    m_bLayerImageDirty = true;
    m_pHooks->InvalidateView();
  } else {
    m_pHooks->InvalidateLayersInRects(rects);
  }
  if (updateNow) m_pHooks->UpdateViewNow();
}

void CPuxDoc::RepaintAll() {
  m_bLayerImageDirty = true;
  if (m_pHooks) m_pHooks->UpdateAllViews();
}

// Line ids to the polygons that use them as rings on a polygon layer (0 for none), else unchanged.
std::vector<int> CPuxDoc::CalloutIdsForLines(const PuxData* layer, const std::vector<int>& lines) const {
  if (layer->GetGeomType() != GEOM_POLYGON) return lines;
  std::vector<int> ids;
  ids.reserve(lines.size());
  for (int line : lines) ids.push_back(layer->IsLineInPolygon(line));
  return ids;
}

void CPuxDoc::RefreshCallouts(const PuxData* layer, const std::vector<int>& ids) {
  RecalcMeasureWindowsForIds(layer, ids);
  DrawLeaderLinesForIds(layer, ids);
}

// ---- Adding ---------------------------------------------------------------------------------------------------

void CPuxDoc::AddPointAt(const MapPoint& p) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return;
  if (edit->AddPoint(p, nullptr) > 0) {
    CountEdit(edit, true);
    UpdateFrameTitle();
  }
  // Also after a refusal: the tool's own mark at the point is cleared away.
  RepaintEditRects(edit, {MapRect{p.x, p.y, p.x, p.y}}, false);
}

int CPuxDoc::AddLine(const std::vector<MapPoint>& points) {
  PuxData* edit = WritableEditLayer();
  if (!edit || points.size() < 2) return 0;
  const int id = edit->AddLine(points);
  if (id > 0) {
    CountEdit(edit, true);
    UpdateFrameTitle();
  }
  return id;
}

void CPuxDoc::AddPolygon(const std::vector<MapPoint>& ring) {
  PuxData* edit = WritableEditLayer();
  if (!edit || edit->AddPolygon(ring) <= 0) return;
  CountEdit(edit, true);
  UpdateFrameTitle();
}

void CPuxDoc::AddText(const MapPoint& p) {
  PuxData* edit = WritableEditLayer();
  if (!edit || edit->AddText(p) <= 0) return;
  CountEdit(edit, true);
  UpdateFrameTitle();
}

// ---- Moving, copying, scaling, rotating -----------------------------------------------------------------------

// The commit of a move, scale or rotation of the selection: the whole map repainted, the callouts of the
// features (of annotations only when asked) brought up to date.
void CPuxDoc::CommitSelectionTransform(PuxData* layer, const std::vector<int>& ids, bool calloutsOfText) {
  layer->SetModifiedCount(layer->GetModifiedCount() + 1);
  layer->UpdateExtent();
  // Moved, scaled and rotated features stay selected only when the settings say so.
  if (GetAppSettings().notDeselect != 1) layer->ResetSelection();
  layer->RefreshAttributeWindows(nullptr);
  UpdateFrameTitle();
  RepaintAll();
  if (calloutsOfText || layer->GetGeomType() != GEOM_TEXT) RefreshCallouts(layer, ids);
}

void CPuxDoc::MoveSelection(double dx, double dy) {
  PuxData* edit = WritableEditLayer();
  std::vector<int> ids;
  if (!edit || edit->GetSelectedIds(ids) == 0) return;
  edit->MoveSelected(dx, dy);
  CommitSelectionTransform(edit, ids, false);
}

void CPuxDoc::CopySelection(double dx, double dy) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return;
  std::vector<MapRect> rects;
  edit->GetGeometryByStatus(rects, ST_SELECTED);
  if (rects.empty()) return;
  edit->CopySelected(dx, dy);
  // The copies are the features selected now.
  edit->GetGeometryByStatus(rects, ST_SELECTED);
  edit->SetModifiedCount(edit->GetModifiedCount() + 1);
  edit->UpdateExtent();
  edit->ResetSelection();
  edit->RefreshAttributeWindows(nullptr);
  UpdateFrameTitle();
  RepaintEditRects(edit, rects, false);
}

void CPuxDoc::ScaleSelection(const MapPoint& origin, double fx, double fy) {
  PuxData* edit = WritableEditLayer();
  std::vector<int> ids;
  if (!edit || edit->GetSelectedIds(ids) == 0 || !edit->ScaleSelected(origin, fx, fy)) return;
  CommitSelectionTransform(edit, ids, true);
}

void CPuxDoc::RotateSelection(const MapPoint& origin, double angle) {
  PuxData* edit = WritableEditLayer();
  std::vector<int> ids;
  if (!edit || edit->GetSelectedIds(ids) == 0 || !edit->RotateSelected(origin, angle)) return;
  CommitSelectionTransform(edit, ids, false);
}

// ---- Deleting -------------------------------------------------------------------------------------------------

bool CPuxDoc::DeleteSelection() {
  if (!EditLayerHasSelection()) return false;
  PuxData* edit = WritableEditLayer();
  std::vector<int> ids;
  if (!edit || edit->GetSelectedIds(ids) == 0) return false;
  std::vector<MapRect> rects;
  edit->GetGeometryByStatus(rects, ST_SELECTED);
  edit->DeleteSelected(1);
  // A layer emptied by the deletion is still changed from its file and must be offered for saving; only
  // its extent is kept, as an empty layer has none to compute.
  CountEdit(edit, edit->GetFeatureCount() != 0);
  UpdateFrameTitle();
  if (!edit->NeedsFullRedraw()) InvalidateLeaderLinesForIds(edit, ids);
  RepaintEditRects(edit, rects, false);
  return true;
}
