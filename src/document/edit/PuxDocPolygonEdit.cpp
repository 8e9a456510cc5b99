// Polygon edits of the edit layer (split, merge, multipart, holes and their release) and the dispatchers
// that turn the end of a selection or of a drawn shape into the command the view's mode asks for.
#include "document/DocViewHooks.h"
#include "view/track/EditCommandMode.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"
#include "view/PuxDraw.h"

namespace {

// The crossing points that refused an edit, as markers on the map.
void ShowCrossingMarkers(PuxData& layer, const std::vector<MapPoint>& crossings) {
  // A layer without a drawer gets no markers; the caller's warning has been shown by then.
  if (PuxDraw* draw = layer.GetDrawer()) draw->ShowMarkers(crossings);
}

// Asks the question of a polygon command on the selected polygons; false when it is not to run.
bool ConfirmPolygonCommand(CPuxDoc& doc, PuxData* layer, const char* question) {
  if (DocViewHooks* hooks = doc.GetViewHooks()) hooks->ActivateMainWindow();
  // At least two polygons are needed. Too few leaves the selection as it is, so the user can add
  // to it, whereas answering no clears it.
  if (layer->CountSelected(layer->GetGeomType()) <= 1) {
    ShowWarning("%s", "複数の面データを選択して下さい。"_sj);
    return false;
  }
  if (vn::AfxMessageBox(question, vn::MB_YESNO) != vn::IDYES) {
    layer->DeselectAllAndRedraw();
    return false;
  }
  return true;
}

}  // namespace

void CPuxDoc::SplitPolygon(const std::vector<MapPoint>& drawn) {
  // A cast of null gives null, so the one test below covers a missing edit layer, a read-only one
  // and one that is not a Gen.
  auto* gen = dynamic_cast<Gen*>(WritableEditLayer());
  if (!gen) return;
  std::vector<MapRect> rects;
  std::vector<MapPoint> crossings;
  std::vector<int> ids;
  const bool done = gen->SplitPolygon(drawn, rects, crossings, ids);
  if (!done) {
    // Only crossings are explained to the user; any other refusal ends without a message.
    if (!crossings.empty()) ShowWarning("%s", "分割線が交差しています。"_sj);
    // The drawn line's extent is repainted either way, clearing the tool's line.
    RepaintEditRects(gen, rects, false);
    return;
  }
  // The split yields a single id list, which fills both places where MakeSelectedHoles passes
  // merged and result ids.
  CommitEdit(gen, rects, ids, ids, true);
}

void CPuxDoc::MergeSelectedPolygons() {
  auto* gen = dynamic_cast<Gen*>(WritableEditLayer());
  if (!gen || !ConfirmPolygonCommand(*this, gen, "面データを結合しますか？"_sj)) return;
  std::vector<MapRect> rects;
  std::vector<int> ids;
  std::vector<int> newIds;
  // A refused merge ends silently, with no edit counted and the selection not cleared here.
  if (!gen->MergePolygons(rects, ids, newIds)) return;
  gen->DeselectAllAndRedraw();
  CountEdit(gen, true);
  UpdateFrameTitle();
  RepaintEditRects(gen, rects, true);
  // The polygons that went into the merge have their leader lines invalidated, while the measure
  // windows are recalculated for the ids that came out of it.
  InvalidateLeaderLinesForIds(gen, ids);
  RecalcMeasureWindowsForIds(gen, newIds);
}

void CPuxDoc::MakeSelectedMultipart() {
  auto* gen = dynamic_cast<Gen*>(WritableEditLayer());
  if (!gen || !ConfirmPolygonCommand(*this, gen, "面データをマルチパート化しますか？"_sj)) return;
  MapRect rect;
  std::vector<MapPoint> crossings;
  std::vector<int> ids;
  int result = 0;
  if (!gen->MakeMultipart(rect, crossings, ids, result)) {
    if (!crossings.empty()) {
      ShowWarning("%s", "線が交差しています。"_sj);
      ShowCrossingMarkers(*gen, crossings);
    }
    return;
  }
  gen->DeselectAllAndRedraw();
  // One rectangle and one resulting id come back here, so each is wrapped as a list of one for the
  // shared commit.
  CommitEdit(gen, {rect}, ids, {result}, true);
}

void CPuxDoc::MakeSelectedHoles() {
  auto* gen = dynamic_cast<Gen*>(WritableEditLayer());
  if (!gen || !ConfirmPolygonCommand(*this, gen, "面データを中抜きしますか？"_sj)) return;
  std::vector<MapRect> rects;
  std::vector<MapPoint> crossings;
  std::vector<int> mergedIds;
  std::vector<int> resultIds;
  if (!gen->MakeHoles(rects, crossings, mergedIds, resultIds)) {
    // Without crossings the failure means that no selected polygon could become a hole; with them,
    // the points are marked on the map.
    if (crossings.empty()) {
      ShowWarning("%s", "中抜きできる面データがありませんでした。"_sj);
    } else {
      ShowWarning("%s", "線が交差しています。"_sj);
      ShowCrossingMarkers(*gen, crossings);
    }
    return;
  }
  gen->DeselectAllAndRedraw();
  CommitEdit(gen, rects, mergedIds, resultIds, true);
}

bool CPuxDoc::ReleaseSelectedHolesAndMultipart() {
  auto* gen = dynamic_cast<Gen*>(WritableEditLayer());
  if (!gen) return false;
  std::vector<MapRect> rects;
  std::vector<int> ids;
  int multiparts = 0;
  int holed = 0;
  // No question is asked beforehand, and a single selected polygon is not turned away. Finding
  // nothing to release also clears the selection, unlike a failed merge.
  if (!gen->ReleaseHolesAndMultipart(rects, ids, multiparts, holed)) {
    ShowWarning("%s", "解除する中抜けポリゴン、マルチパートがありませんでした。"_sj);
    gen->DeselectAllAndRedraw();
    return false;
  }
  CountEdit(gen, true);
  UpdateFrameTitle();
  // The view is updated at once, before the report of the counts below.
  RepaintEditRects(gen, rects, true);
  RecalcMeasureWindowsForIds(gen, ids);
  // The text names holes first and multiparts second, the reverse of the order in which the counts
  // are received.
  ShowWarning("%d 個の中抜けと、%d 個のマルチパートを解除しました。"_sj, holed, multiparts);
  gen->DeselectAllAndRedraw();
  return true;
}

// ---- Dispatchers ----------------------------------------------------------------------------------------------

bool CPuxDoc::FinishPolygonSelection() {
  // True means that the mode's command was started, not that it changed anything: declining the
  // question also gives true. Without a view the mode is CM_NONE and the answer is false.
  if (!EditLayerHasSelection()) return false;
  const int mode = m_pHooks ? m_pHooks->GetCommandMode() : CM_NONE;
  if (mode == CM_MAKE_MULTIPART) {
    MakeSelectedMultipart();
    return true;
  }
  if (mode == CM_MAKE_HOLES) {
    MakeSelectedHoles();
    return true;
  }
  return false;
}

void CPuxDoc::RunSelectionCommand() {
  if (!EditLayerHasSelection()) return;
  // Multipart and holes are absent here because FinishPolygonSelection handles those modes. The
  // results of the delete and release commands are dropped.
  switch (m_pHooks ? m_pHooks->GetCommandMode() : CM_NONE) {
    case CM_DELETE: DeleteSelection(); break;
    case CM_JOIN_LINES: JoinSelectedLines(); break;
    case CM_REVERSE_LINES: ReverseSelectedLines(); break;
    case CM_MERGE_POLYGONS: MergeSelectedPolygons(); break;
    case CM_RELEASE_HOLES: ReleaseSelectedHolesAndMultipart(); break;
    default: break;
  }
}

void CPuxDoc::FinishDrawnShape(int flags, const std::vector<MapPoint>& points) {
  // The flags matter only to the area selection. In a mode not listed, or without a view, the
  // drawn points are discarded.
  switch (m_pHooks ? m_pHooks->GetCommandMode() : CM_NONE) {
    case CM_ADD_LINE: AddLine(points); break;
    case CM_ADD_POLYGON: AddPolygon(points); break;
    case CM_SELECT_IN_AREA: SelectInPolygon(flags, points); break;
    default: break;
  }
}
