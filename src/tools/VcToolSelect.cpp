// The selection and area tools' shared gestures; what each selects comes with the tool itself.
#include "tools/VcToolSelect.h"

// Connects the mouse events of the selection and area tools to the pan and zoom gestures of
// VcTool. Handlers that several tools share are static and take the tool as a VcTool reference, so
// tools outside the class can call them: SelectMove, LassoRightRelease, RectPress and RectRelease.
// The tools differ mainly in the right release, which either keeps the tool current or goes back
// to the browse tool. The results of the gesture calls are dropped.
void VcToolSelect::SelectMove(VcTool& tool, unsigned flags, const POINT& point) { tool.GestureMove(flags, point); }

void VcToolSelect::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolSelect::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolSelect::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolSelect::OnMouseMove(unsigned flags, const POINT& point) { SelectMove(*this, flags, point); }

// Keeps the tool current: Shift zooms out, and a plain right release selects no other tool.
// VcToolFreehand follows any change made here.
void VcToolLasso::LassoRightRelease(VcTool& tool, unsigned flags, const POINT& point) {
  tool.GestureRightRelease(flags, point);
}

void VcToolLasso::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolLasso::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolLasso::OnRButtonUp(unsigned flags, const POINT& point) { LassoRightRelease(*this, flags, point); }
void VcToolLasso::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolFreehand::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolFreehand::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolFreehand::OnRButtonUp(unsigned flags, const POINT& point) {
  VcToolLasso::LassoRightRelease(*this, flags, point);
}
void VcToolFreehand::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }
// The tip is created on the first activation and kept for later ones, so activating the tool again
// is harmless.
void VcToolFreehand::Activate() { ActivateSnapTip(); }

// Also the press of VcToolJsiRect and of VcToolExtrim; work added here must suit all three, and
// can use only what VcTool offers.
void VcToolSetRect::RectPress(VcTool& tool, unsigned flags, const POINT& point) { tool.GesturePress(flags, point); }
// Shared with VcToolJsiRect but not with VcToolExtrim, which calls GestureRelease itself.
void VcToolSetRect::RectRelease(VcTool& tool, unsigned flags, const POINT& point) {
  tool.GestureRelease(flags, point);
}

void VcToolSetRect::OnLButtonDown(unsigned flags, const POINT& point) { RectPress(*this, flags, point); }
void VcToolSetRect::OnLButtonUp(unsigned flags, const POINT& point) { RectRelease(*this, flags, point); }
// Does nothing during a rectangle drag; otherwise Shift zooms out and a plain right release goes
// back to the browse tool.
void VcToolSetRect::OnRButtonUp(unsigned flags, const POINT& point) { RectangleRightRelease(flags, point); }
void VcToolSetRect::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolJsiRect::OnLButtonDown(unsigned flags, const POINT& point) {
  VcToolSetRect::RectPress(*this, flags, point);
}
void VcToolJsiRect::OnLButtonUp(unsigned flags, const POINT& point) {
  VcToolSetRect::RectRelease(*this, flags, point);
}
// Right release and move are not routed through VcToolSetRect, so changes to its versions have to
// be repeated here.
void VcToolJsiRect::OnRButtonUp(unsigned flags, const POINT& point) { RectangleRightRelease(flags, point); }
void VcToolJsiRect::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolPrintMove::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolPrintMove::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
// Goes back to the browse tool unless Shift or a running pan or zoom drag takes the release.
// Unlike the rectangle tools, it does not check for a rectangle drag first.
void VcToolPrintMove::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }
void VcToolPrintMove::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }
