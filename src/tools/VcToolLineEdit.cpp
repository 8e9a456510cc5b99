// The line-edit tools' shared gestures; the picks and edits come with each tool.
#include "tools/VcToolLineEdit.h"

#include "tools/VcToolSelect.h"

// Routes the mouse events of the line-edit tools into the pan and zoom gestures of VcTool. Some
// handlers go through a static helper of another tool, which takes the tool as a VcTool reference
// because the classes are not derived from each other. A change to JoinPress, RectPress or
// SelectMove therefore reaches each tool that calls it. The true or false returned by the gesture
// calls is dropped here.
void VcToolJoinArc::JoinPress(VcTool& tool, unsigned flags, const POINT& point) { tool.GesturePress(flags, point); }

void VcToolJoinArc::OnLButtonDown(unsigned flags, const POINT& point) { JoinPress(*this, flags, point); }
void VcToolJoinArc::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
// GestureRightRelease does not select another tool, so this one stays current after a plain right
// release; DefaultRightRelease would go to the browse tool.
void VcToolJoinArc::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolJoinArc::OnMouseMove(unsigned flags, const POINT& point) {
  VcToolSelect::SelectMove(*this, flags, point);
}

void VcToolBkcross::OnLButtonDown(unsigned flags, const POINT& point) {
  VcToolJoinArc::JoinPress(*this, flags, point);
}
void VcToolBkcross::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
// Unlike the other tools here, a plain right release goes back to the browse tool, and nothing
// happens while a rectangle is being dragged.
void VcToolBkcross::OnRButtonUp(unsigned flags, const POINT& point) { RectangleRightRelease(flags, point); }
void VcToolBkcross::OnMouseMove(unsigned flags, const POINT& point) {
  VcToolSelect::SelectMove(*this, flags, point);
}

void VcToolExtrim::OnLButtonDown(unsigned flags, const POINT& point) {
  VcToolSetRect::RectPress(*this, flags, point);
}
// The press comes from the rectangle tool but the release does not, so a change to RectRelease has
// no effect here.
void VcToolExtrim::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolExtrim::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolExtrim::OnMouseMove(unsigned flags, const POINT& point) {
  VcToolSelect::SelectMove(*this, flags, point);
}

void VcToolExtrimArea::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolExtrimArea::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolExtrimArea::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
// Calls GestureMove directly, so a change to SelectMove does not reach this tool.
void VcToolExtrimArea::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolChokko::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolChokko::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolChokko::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolChokko::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }
