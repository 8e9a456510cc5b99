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

// A group the document opens for the layer's vertex operations, which record into it; forgotten again when
// the layer changed nothing in it.
class DocVertexGroup {
 public:
  DocVertexGroup(PuxData& layer, const char* name) : m_undo(layer.GetUndoLog()) {
    if (!m_undo) return;
    m_length = m_undo->GetLength();
    m_groups = m_undo->GetGroupCount();
    m_undo->BeginGroup(name, true);
  }
  void DropIfEmpty() {
    if (!m_undo || m_undo->GetGroupCount() <= m_groups) return;
    m_undo->PopGroup();
    m_undo->TruncateTo(m_length);
  }

 private:
  PuxUndo* m_undo;
  int m_length = 0;
  int m_groups = 0;
};

}  // namespace

// The commit of an edit whose changed rectangles are repainted at once: the count, the attribute windows,
// the extent when asked, the title, then the leader lines of some features invalidated before the repaint
// and the callouts of others brought up to date after it.
void CPuxDoc::CommitEdit(PuxData* layer, const std::vector<MapRect>& rects, const std::vector<int>& leaderIds,
                         const std::vector<int>& measureIds, bool updateExtent) {
  CountEdit(layer, updateExtent);
  UpdateFrameTitle();
  InvalidateLeaderLinesForIds(layer, leaderIds);
  RepaintEditRects(layer, rects, true);
  RefreshCallouts(layer, measureIds);
}

// The same for edits of lines, whose callouts are those of the lines (of their polygons on a polygon layer).
void CPuxDoc::CommitLineEdit(PuxData* layer, const std::vector<MapRect>& rects, const std::vector<int>& lines,
                             bool updateExtent) {
  const std::vector<int> ids = CalloutIdsForLines(layer, lines);
  CommitEdit(layer, rects, ids, ids, updateExtent);
}

// ---- Interpolation points -------------------------------------------------------------------------------------

void CPuxDoc::InsertInterpolationPoint(const MapPoint& p, int line, int position) {
  PuxData* edit = WritableEditLayer();
  MapPoint at;
  // A vertex that is not there changes nothing, and opening a step would empty the redo log.
  if (!edit || position < 0 || !edit->GetLineVertex(line, position, at)) return;
  DocVertexGroup group(*edit, "補間点の追加"_sj);
  std::vector<MapRect> rects;
  edit->InsertVertex(p, line, position, rects);
  if (rects.empty()) {
    group.DropIfEmpty();
    return;
  }
  CommitLineEdit(edit, rects, {line}, true);
}

void CPuxDoc::MoveInterpolationPoint(int /*flags*/, const MapPoint& p, int line, int vertex) {
  PuxData* edit = WritableEditLayer();
  MapPoint at;
  // A vertex that is not there changes nothing, and opening a step would empty the redo log.
  if (!edit || vertex < 0 || !edit->GetLineVertex(line, vertex, at)) return;
  DocVertexGroup group(*edit, "補間点の移動"_sj);
  std::vector<MapRect> rects;
  edit->MoveVertex(p, line, vertex, rects);
  if (rects.empty()) {
    group.DropIfEmpty();
    return;
  }
  CommitLineEdit(edit, rects, {line}, true);
}

void CPuxDoc::ReshapePolygonRings(int /*flags*/, const MapPoint& p, const std::vector<int>& lines,
                                  const std::vector<int>& positions, const std::vector<int>& kinds) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return;
  const std::size_t n = std::min({lines.size(), positions.size(), kinds.size()});
  if (n == 0) return;
  DocVertexGroup group(*edit, "面の形状変更"_sj);
  std::vector<MapRect> rects;
  std::vector<int> changed;
  for (std::size_t i = 0; i < n; ++i) {
    if (kinds[i] == 4) {
      edit->InsertVertex(p, lines[i], positions[i], rects);
    } else {
      edit->MoveVertex(p, lines[i], positions[i], rects);
    }
    edit->RemoveDuplicateVertices(lines[i]);
    changed.push_back(lines[i]);
  }
  if (rects.empty()) {
    group.DropIfEmpty();
    return;
  }
  CommitLineEdit(edit, rects, changed, true);
}

void CPuxDoc::MoveInterpolationPoints(double dx, double dy, const std::vector<int>& lines,
                                      const std::vector<std::vector<int>>& vertices) {
  PuxData* edit = WritableEditLayer();
  if (!edit || lines.empty()) return;
  std::vector<MapRect> rects;
  edit->MoveVertices(dx, dy, lines, vertices, rects);
  if (!rects.empty()) CommitLineEdit(edit, rects, lines, true);
}

bool CPuxDoc::DeleteInterpolationPoint(const MapPoint& p, int flags) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return false;
  std::vector<int> lines;
  std::vector<MapRect> rects;
  // The polygon tools pass a flag: the vertex goes from every ring that meets there, as shared borders
  // stay shared.
  if (edit->DeleteVertex(p, lines, rects, flags != 0) <= 0) return false;
  CommitLineEdit(edit, rects, lines, true);
  return true;
}

void CPuxDoc::DeleteInterpolationPointsInArea(const std::vector<int>& lines,
                                              const std::vector<std::vector<int>>& vertices) {
  PuxData* edit = WritableEditLayer();
  if (!edit) return;
  std::vector<MapRect> rects;
  if (edit->DeleteVerticesInArea(lines, vertices, rects) > 0) CommitLineEdit(edit, rects, lines, true);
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
  if (line <= 0) return false;
  // Both parts together cover what the line covered: the extent stays.
  CommitLineEdit(edit, {rect}, {line}, false);
  return true;
}

bool CPuxDoc::ExtendTrimLine(int /*flags*/, const std::vector<int>& lines, const std::vector<int>& ends,
                             const MapPoint& p) {
  PuxData* edit = WritableEditLayer();
  auto* gen = dynamic_cast<Gen*>(edit);
  if (!gen || lines.empty()) return false;
  int boundary = 0;
  int index = 0;
  if (gen->PickLinePosition(p, boundary, index) == 0 || boundary <= 0) return false;
  if (std::find(lines.begin(), lines.end(), boundary) != lines.end()) return false;
  RefreshEditLayerDisplay();
  std::vector<MapRect> rects;
  if (!gen->ExtendTrimLine(lines, std::vector<int>(lines.size(), boundary), ends, p, rects)) return true;
  // Extended or trimmed ends move the layer's bounds.
  CommitLineEdit(gen, rects, lines, true);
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
  edit->GetSelectedIds(ids);
  edit->ReverseLine();
  edit->ResetSelection();
  CommitEdit(edit, rects, ids, ids, false);
  return true;
}

void CPuxDoc::JoinSelectedLines() {
  PuxData* edit = WritableEditLayer();
  if (!edit) return;
  const int lines = edit->CountSelected(edit->GetGeomType());
  if (lines > 2) {
    ShowWarning("%d 本の線が選択されました。\n2 本だけ選択して下さい。"_sj, lines);
    return;
  }
  if (lines < 2) return;
  const int nodes = edit->CountSelected(GEOM_NODE);
  if (nodes < 1 || nodes > 2) {
    ShowWarning("%d 個の端点が選択されています。"_sj, nodes);
    return;
  }
  std::vector<MapRect> rects;
  int kept = 0;
  int removed = 0;
  if (!edit->JoinLines(rects, &kept, &removed)) return;
  edit->ResetSelection();
  CommitEdit(edit, rects, CalloutIdsForLines(edit, {kept, removed}), CalloutIdsForLines(edit, {kept}), false);
}
