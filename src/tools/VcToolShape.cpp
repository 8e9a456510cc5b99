// The reshaping tools' shared gestures; the reshaping comes with each tool.
#include "tools/VcToolShape.h"

// Hands the mouse events of the reshaping tools to the shared pan and zoom gestures of VcTool. The
// three sets of handlers are alike but independent, so a change to one tool does not reach the
// others.
void VcToolShape::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolShape::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolShape::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolShape::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolMoveBend::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolMoveBend::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
// A plain right release leaves the tool current, as GestureRightRelease never selects another one.
void VcToolMoveBend::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolMoveBend::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolMoveNode::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
// Ends a pan or zoom drag if one is running and returns true for it; node work on release belongs
// after a false.
void VcToolMoveNode::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolMoveNode::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolMoveNode::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }
