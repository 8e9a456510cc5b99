// The editing aids of the user layers switched with the tool: vertex marks, end-point marks, direction
// arrows and annotation anchors. Only these bits of the display records are touched; the others belong to
// the user's display settings.
#include "view/track/EditCommandMode.h"
#include "document/PuxDoc.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "styling/VectorDispInfo.h"
#include "view/track/ToolIds.h"

namespace {

enum EditMarks : unsigned {
  MARK_NONE = 0,
  MARK_VERTICES = 1,
  MARK_END_POINTS = 2,
  MARK_DIRECTION = 4,
};

bool IsPlainLineOrPolygonLayer(const PuxData* layer) {
  return !layer->IsGroup() && (layer->GetGeomType() == GEOM_LINE || layer->GetGeomType() == GEOM_POLYGON);
}

// Stores the layer's editing bits; repaints the layer when its record changed.
void ApplyEditMarks(CPuxView& view, PuxData* layer, unsigned marks) {
  VectorDispInfo disp = layer->GetDisplaySettings();
  int& line = disp.elementFlags[VDI_LINE];
  int& node = disp.elementFlags[VDI_NODE];
  line &= ~(VDF_VERTEX_MARKS | VDF_DIRECTION_ARROWS);
  node &= ~VDF_END_POINT_MARKS;
  if (marks & MARK_VERTICES) line |= VDF_VERTEX_MARKS;
  if (marks & MARK_DIRECTION) line |= VDF_DIRECTION_ARROWS;
  if (marks & MARK_END_POINTS) node |= VDF_END_POINT_MARKS;
  if (layer->SetDisplaySettings(disp)) view.InvalidateLayerRect(layer, layer->GetExtent());
}

// The marks the edit layer shows for a tool in a mode (other than the attribute tool of CM_EDIT_ATTRIBUTES).
unsigned EditLayerMarksForTool(int tool, int mode) {
  if ((tool == TOOL_STANDARD && mode == CM_SPLIT_LINE) || tool == TOOL_SPLIT_POLYGON) {
    return MARK_VERTICES | MARK_END_POINTS;
  }
  if (tool == TOOL_SELECT && mode == CM_REVERSE_LINES) return MARK_DIRECTION | MARK_END_POINTS;
  if ((tool == TOOL_SELECT && (mode == CM_DELETE || mode == CM_MOVE_OR_COPY)) ||
      (tool == TOOL_JOIN_LINES && mode == CM_JOIN_LINES) || tool == TOOL_EXTEND_TRIM) {
    return MARK_END_POINTS;
  }
  return MARK_NONE;
}

}  // namespace

void CPuxView::UpdateVertexDisplay() {
  if (!m_pTrack) return;
  const int tool = m_pTrack->GetToolId();
  if (!m_pTrack->IsAddToolOfLayerKind() && tool != TOOL_RESHAPE && tool != TOOL_RESHAPE_POLYGON &&
      !IsMoveToolOnPointLayer()) {
    return;
  }
  const PuxData* edit = m_doc.UserLayers().empty() ? nullptr : m_doc.GetEditLayer();
  for (PuxData* layer : m_doc.UserLayers()) {
    if (!IsPlainLineOrPolygonLayer(layer)) continue;
    // The edit layer and the layers it snaps to show where a new vertex can land.
    const bool shown = layer == edit || layer->GetEditModeFlags() != 0;
    ApplyEditMarks(*this, layer, shown ? MARK_VERTICES | MARK_END_POINTS : MARK_NONE);
  }
}

void CPuxView::UpdateEditMarksForTool() {
  if (!m_pTrack) return;
  const int tool = m_pTrack->GetToolId();
  const int mode = m_nCommandMode;
  const bool attributeTool = tool == TOOL_STANDARD && mode == CM_EDIT_ATTRIBUTES;
  const PuxData* edit = m_doc.UserLayers().empty() ? nullptr : m_doc.GetEditLayer();
  const unsigned editMarks = EditLayerMarksForTool(tool, mode);
  for (PuxData* layer : m_doc.UserLayers()) {
    if (!IsPlainLineOrPolygonLayer(layer)) continue;
    unsigned marks = MARK_NONE;
    if (attributeTool) {
      marks = MARK_END_POINTS;
    } else if (layer == edit) {
      marks = editMarks;
    }
    ApplyEditMarks(*this, layer, marks);
  }
}

void CPuxView::UpdateAnnotationMarks() {
  if (!m_pTrack) return;
  const int tool = m_pTrack->GetToolId();
  const int mode = m_nCommandMode;
  const bool anchors =
      (tool == TOOL_STANDARD && mode == CM_EDIT_ATTRIBUTES) ||
      (tool == TOOL_SELECT && (mode == CM_SELECT || mode == CM_DELETE || mode == CM_MOVE_OR_COPY ||
                               mode == CM_ROTATE || mode == CM_MOVE || mode == CM_COPY)) ||
      tool == TOOL_MOVE_OBJECT || tool == TOOL_ROTATE_TEXT || tool == TOOL_ADD_TEXT;
  const PuxData* edit = m_doc.UserLayers().empty() ? nullptr : m_doc.GetEditLayer();
  for (PuxData* layer : m_doc.UserLayers()) {
    if (layer->IsGroup() || layer->GetGeomType() != GEOM_TEXT) continue;
    VectorDispInfo disp = layer->GetDisplaySettings();
    int& text = disp.elementFlags[VDI_TEXT];
    text &= ~VDF_ANCHOR_MARKS;
    if (anchors && layer == edit) text |= VDF_ANCHOR_MARKS;
    if (layer->SetDisplaySettings(disp)) InvalidateLayerRect(layer, layer->GetExtent());
  }
}
