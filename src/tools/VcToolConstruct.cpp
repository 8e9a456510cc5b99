// The construction tools' shared gestures; the shapes they build come with each tool.
#include "tools/VcToolConstruct.h"

// Connects the construction tools to the inherited gesture code. The right-angle tools and the two
// tools that override Activate send their four mouse events straight to the gesture methods.
// VcToolCircle and VcToolDistArc instead send moves through CircleMove and right releases to the
// default handling. Events carry their flags and point through unchanged.
void VcToolSquareArc::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolSquareArc::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolSquareArc::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolSquareArc::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolSquarePol::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolSquarePol::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolSquarePol::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolSquarePol::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

// Works on the tool it is given and reads no VcToolCircle member, which is why unrelated VcTool
// classes can pass themselves in. The gesture state that changes is that of the passed tool.
void VcToolCircle::CircleMove(VcTool& tool, unsigned flags, const POINT& point) { tool.GestureMove(flags, point); }

void VcToolCircle::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolCircle::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
// The default path replaces GestureRightRelease here, as it does in VcToolDistArc and
// VcToolFindArea.
void VcToolCircle::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }
void VcToolCircle::OnMouseMove(unsigned flags, const POINT& point) { CircleMove(*this, flags, point); }

void VcToolCircle2::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolCircle2::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolCircle2::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolCircle2::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }
// Activation does nothing here beyond the inherited snap tip call; VcToolDistArc2 does the same,
// while the other tools here keep the inherited Activate.
void VcToolCircle2::Activate() { ActivateSnapTip(); }

void VcToolDistArc::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolDistArc::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolDistArc::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }
void VcToolDistArc::OnMouseMove(unsigned flags, const POINT& point) {
  // Shares the circle's move so that both tools follow the pointer by the same code; special
  // handling for one of them must not go into CircleMove.
  VcToolCircle::CircleMove(*this, flags, point);
}

void VcToolDistArc2::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolDistArc2::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolDistArc2::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolDistArc2::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }
void VcToolDistArc2::Activate() { ActivateSnapTip(); }
