// Edits of vertices, nodes and lines of the edit layer: interpolation points, ring reshaping, node moves,
// splitting, extending and trimming, reversing and joining lines.
#include <algorithm>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"

namespace {

// Opens a group of the document's own; the layer's vertex operations record into it.
void BeginVertexGroup(PuxData& layer, const char* name) {
  // A layer with no undo log is still edited; its change is just not grouped.
  if (PuxUndo* undo = layer.GetUndoLog()) undo->BeginGroup(name, true);
}

// Forgets a group the document opened when the layer changed nothing in it.
void DropEmptyVertexGroup(PuxData& layer, int lengthBefore, int groupsBefore) {
  // Takes back only the group BeginVertexGroup opened. With 3 groups before and 4 now, the newest
  // is popped and the log is cut to its earlier length. When the count has not grown, nothing was
  // opened, and popping would throw away the group of an earlier edit.
  PuxUndo* undo = layer.GetUndoLog();
  if (!undo || undo->GetGroupCount() <= groupsBefore) return;
  undo->PopGroup();
  undo->TruncateTo(lengthBefore);
}

}  // namespace

// ---- Interpolation points -------------------------------------------------------------------------------------

void CPuxDoc::InsertInterpolationPoint(const MapPoint& p, int line, int position) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return;
  PuxUndo* undo = edit->GetUndoLog();
  // Both marks must be read before the group opens, because DropEmptyVertexGroup compares against
  // them. Without a log they stay 0 and are never used.
  const int length = undo ? undo->GetLength() : 0;
  const int groups = undo ? undo->GetGroupCount() : 0;
  BeginVertexGroup(*edit, "補間点の追加"_sj);
  std::vector<MapRect> rects;
  edit->InsertVertex(p, line, position, rects);
  // The rectangles filled in by the layer are the sign that something changed. None means no edit
  // to count, so the group is taken back and the document is not marked as changed.
  if (rects.empty()) {
    DropEmptyVertexGroup(*edit, length, groups);
    return;
  }
  // The true says that the layer's extent may have changed, as a new point can lie outside the old
  // one.
  CountEdit(edit, true);
  UpdateFrameTitle();
  const std::vector<int> ids = CalloutIdsForLines(edit, {line});
  InvalidateLeaderLinesForIds(edit, ids);
  RepaintEditRects(edit, rects, true);
  RefreshCallouts(edit, ids);
}

// Follows the same course as InsertInterpolationPoint: open a group, edit, then either drop the
// group or count the edit and repaint. The flags have no effect here.
void CPuxDoc::MoveInterpolationPoint(int /*flags*/, const MapPoint& p, int line, int vertex) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return;
  PuxUndo* undo = edit->GetUndoLog();
  const int length = undo ? undo->GetLength() : 0;
  const int groups = undo ? undo->GetGroupCount() : 0;
  BeginVertexGroup(*edit, "補間点の移動"_sj);
  std::vector<MapRect> rects;
  edit->MoveVertex(p, line, vertex, rects);
  if (rects.empty()) {
    DropEmptyVertexGroup(*edit, length, groups);
    return;
  }
  CountEdit(edit, true);
  UpdateFrameTitle();
  const std::vector<int> ids = CalloutIdsForLines(edit, {line});
  InvalidateLeaderLinesForIds(edit, ids);
  RepaintEditRects(edit, rects, true);
  RefreshCallouts(edit, ids);
}

void CPuxDoc::ReshapePolygonRings(int /*flags*/, const MapPoint& p, const std::vector<int>& lines,
                                  const std::vector<int>& positions, const std::vector<int>& kinds) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return;
  // The three lists are read side by side, one entry per ring, so the shortest sets the count: 3
  // lines, 3 positions and 2 kinds give two steps. Leaving on 0 before the group opens means there
  // is none to drop.
  const std::size_t n = std::min({lines.size(), positions.size(), kinds.size()});
  if (n == 0) return;
  PuxUndo* undo = edit->GetUndoLog();
  const int length = undo ? undo->GetLength() : 0;
  const int groups = undo ? undo->GetGroupCount() : 0;
  BeginVertexGroup(*edit, "面の形状変更"_sj);
  std::vector<MapRect> rects;
  std::vector<int> changed;
  for (std::size_t i = 0; i < n; ++i) {
    // Kind 4 adds p to the ring, so the position is a place to insert at; with every other kind
    // the position is the vertex that moves to p.
    if (kinds[i] == 4) {
      edit->InsertVertex(p, lines[i], positions[i], rects);
    } else {
      edit->MoveVertex(p, lines[i], positions[i], rects);
    }
    // A vertex put where another already lies would leave a double point. As this runs inside the
    // loop, a line listed twice has its second position applied to the ring as the first step left
    // it.
    edit->RemoveDuplicateVertices(lines[i]);
    changed.push_back(lines[i]);
  }
  // All rings share one group and one verdict: a single changed ring is enough to keep the group
  // and count one edit.
  if (rects.empty()) {
    DropEmptyVertexGroup(*edit, length, groups);
    return;
  }
  CountEdit(edit, true);
  UpdateFrameTitle();
  const std::vector<int> ids = CalloutIdsForLines(edit, changed);
  InvalidateLeaderLinesForIds(edit, ids);
  RepaintEditRects(edit, rects, true);
  RefreshCallouts(edit, ids);
}

void CPuxDoc::MoveInterpolationPoints(double dx, double dy, const std::vector<int>& lines,
                                      const std::vector<std::vector<int>>& vertices) {
  PuxData* edit = WritableEditLayer();
  if (!edit || lines.empty()) return;
  std::vector<MapRect> rects;
  // No group is opened here, unlike in the single-point move, so an empty result can simply
  // return.
  edit->MoveVertices(dx, dy, lines, vertices, rects);
  if (rects.empty()) return;
  CountEdit(edit, true);
  UpdateFrameTitle();
  const std::vector<int> ids = CalloutIdsForLines(edit, lines);
  InvalidateLeaderLinesForIds(edit, ids);
  RepaintEditRects(edit, rects, true);
  RefreshCallouts(edit, ids);
}

bool CPuxDoc::DeleteInterpolationPoint(const MapPoint& p, int flags) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return false;
  std::vector<int> lines;
  std::vector<MapRect> rects;
  // The polygon tools pass a flag: the vertex goes from every ring that meets there, as shared borders
  // stay shared.
  if (edit->DeleteVertex(p, lines, rects, flags != 0) <= 0) return false;
  CountEdit(edit, true);
  UpdateFrameTitle();
  const std::vector<int> ids = CalloutIdsForLines(edit, lines);
  InvalidateLeaderLinesForIds(edit, ids);
  RepaintEditRects(edit, rects, true);
  RefreshCallouts(edit, ids);
  return true;
}

void CPuxDoc::DeleteInterpolationPointsInArea(const std::vector<int>& lines,
                                              const std::vector<std::vector<int>>& vertices) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return;
  std::vector<MapRect> rects;
  // A count of zero or less means nothing was deleted, and the document is left uncounted and
  // unpainted. The callouts are looked up from the caller's own lines.
  if (edit->DeleteVerticesInArea(lines, vertices, rects) <= 0) return;
  CountEdit(edit, true);
  UpdateFrameTitle();
  const std::vector<int> ids = CalloutIdsForLines(edit, lines);
  InvalidateLeaderLinesForIds(edit, ids);
  RepaintEditRects(edit, rects, true);
  RefreshCallouts(edit, ids);
}

// ---- Nodes ----------------------------------------------------------------------------------------------------

void CPuxDoc::MoveNode(int flags, const MapPoint& p, int node) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return;
  std::vector<MapRect> rects;
  // A layer that moved nothing is not changed and must not be offered for saving.
  if (!edit->MoveNode(flags, p, node, rects)) return;
  CountEdit(edit, true);
  UpdateFrameTitle();
  RepaintEditRects(edit, rects, false);
}

// ---- Lines ----------------------------------------------------------------------------------------------------

bool CPuxDoc::SplitLineAt(const MapPoint& p) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return false;
  MapRect rect;
  const int line = edit->SplitLine(p, rect);
  // Only a positive line number stands for a split; otherwise the layer is unchanged and the
  // caller gets false.
  if (line <= 0) return false;
  // Both parts together cover what the line covered: the extent stays.
  CountEdit(edit, false);
  UpdateFrameTitle();
  const std::vector<int> ids = CalloutIdsForLines(edit, {line});
  InvalidateLeaderLinesForIds(edit, ids);
  RepaintEditRects(edit, {rect}, true);
  RefreshCallouts(edit, ids);
  return true;
}

bool CPuxDoc::ExtendTrimLine(int /*flags*/, const std::vector<int>& lines, const std::vector<int>& ends,
                             const MapPoint& p) {
  PuxData* edit = WritableEditLayer();
  // A cast of a null pointer gives null, so the test below covers both a missing writable layer
  // and one that is not a Gen.
  auto* gen = dynamic_cast<Gen*>(edit);
  if (!gen || lines.empty()) return false;
  int boundary = 0;
  int index = 0;
  // The line picked at p becomes the boundary that the given lines are extended or trimmed to.
  // Without one under the point there is nothing to do.
  if (gen->PickLinePosition(p, boundary, index) == 0 || boundary <= 0) return false;
  // A line cannot serve as its own boundary.
  if (std::find(lines.begin(), lines.end(), boundary) != lines.end()) return false;
  RefreshEditLayerDisplay();
  std::vector<MapRect> rects;
  if (!gen->ExtendTrimLine(lines, std::vector<int>(lines.size(), boundary), ends, p, rects)) return true;
  // Extended or trimmed ends move the layer's bounds.
  CountEdit(gen, true);
  UpdateFrameTitle();
  const std::vector<int> ids = CalloutIdsForLines(gen, lines);
  InvalidateLeaderLinesForIds(gen, ids);
  RepaintEditRects(gen, rects, true);
  RefreshCallouts(gen, ids);
  return true;
}

bool CPuxDoc::ReverseSelectedLines() {
  if (!EditLayerHasSelection()) return false;
  PuxData* edit = WritableEditLayer();
  if (!edit) return false;
  std::vector<MapRect> rects;
  edit->GetGeometryByStatus(rects, ST_SELECTED);
  if (rects.empty()) return false;
  std::vector<int> ids;
  // The ids and the rectangles must be collected while the lines are still selected, because
  // ResetSelection below clears what both are read from.
  edit->GetSelectedIds(ids);
  edit->ReverseLine();
  edit->SetModifiedCount(edit->GetModifiedCount() + 1);
  edit->ResetSelection();
  edit->RefreshAttributeWindows(nullptr);
  UpdateFrameTitle();
  // These are ids already, so they go to the callout calls without the CalloutIdsForLines step
  // that line numbers need.
  InvalidateLeaderLinesForIds(edit, ids);
  RepaintEditRects(edit, rects, true);
  RefreshCallouts(edit, ids);
  return true;
}

void CPuxDoc::JoinSelectedLines() {
  PuxData* edit = WritableEditLayer();
  if (!edit) return;
  // Exactly two lines can be joined. Three or more bring a warning, while none or one ends
  // silently.
  const int lines = edit->CountSelected(edit->GetGeomType());
  if (lines > 2) {
    ShowWarning("%d 本の線が選択されました。\n2 本だけ選択して下さい。"_sj, lines);
    return;
  }
  if (lines < 2) return;
  // One or two end nodes must be selected along with the lines; 0 or 3 bring the warning.
  const int nodes = edit->CountSelected(GEOM_NODE);
  if (nodes < 1 || nodes > 2) {
    ShowWarning("%d 個の端点が選択されています。"_sj, nodes);
    return;
  }
  std::vector<MapRect> rects;
  int kept = 0;
  int removed = 0;
  if (!edit->JoinLines(rects, &kept, &removed)) return;
  // JoinLines is given no lines and works from the selection, so this may only be cleared after
  // it.
  edit->ResetSelection();
  edit->SetModifiedCount(edit->GetModifiedCount() + 1);
  edit->RefreshAttributeWindows(nullptr);
  UpdateFrameTitle();
  // Leader lines of both joined lines are invalidated, but only the callouts of the kept line are
  // refreshed, as the other has been merged into it.
  InvalidateLeaderLinesForIds(edit, CalloutIdsForLines(edit, {kept, removed}));
  RepaintEditRects(edit, rects, true);
  RefreshCallouts(edit, CalloutIdsForLines(edit, {kept}));
}
