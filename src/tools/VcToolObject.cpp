// The object tools' shared gestures; moving, rotating and scaling come with each tool.
#include "tools/VcToolObject.h"

// Passes the mouse events of the object tools to the shared gesture handlers of VcTool: a press
// may start a pan or zoom drag, moves feed it and the release ends it. The sets of four handlers
// are alike and touch no state of their own tool. The set of VcToolRotZoom also serves the scale
// and rotate tools that derive from it.
void VcToolRotZoom::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolRotZoom::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolRotZoom::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolRotZoom::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolMoveObj::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolMoveObj::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
// Shift zooms out; a plain right release selects no other tool, so this one stays current.
void VcToolMoveObj::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolMoveObj::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

// A true result means that the press began a pan or zoom drag, so a press action of the tool
// itself may start only on false.
void VcToolMoveCoord::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolMoveCoord::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolMoveCoord::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolMoveCoord::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolRotPnt::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
// Returns true when it has just ended a pan or zoom drag; that release must not also finish a
// rotation.
void VcToolRotPnt::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolRotPnt::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolRotPnt::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolRotTxt::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolRotTxt::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolRotTxt::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
// Moves during a pan or zoom drag belong to that drag, and GestureMove returns true for them.
void VcToolRotTxt::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }
