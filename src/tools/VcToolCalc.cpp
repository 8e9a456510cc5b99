// The measuring tools' shared gestures; the measurements come with each tool.
#include "tools/VcToolCalc.h"

#include "tools/VcToolConstruct.h"

// Connects the measuring tools to the inherited gesture code, which receives the mouse events with
// unchanged arguments. Distance, area, right-angled area and angle use the same four gesture
// methods. The radius search departs from them twice: its right release takes the default path,
// and its moves go through the circle tool's static helper.
void VcToolCalcDist::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolCalcDist::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolCalcDist::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolCalcDist::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolCalcArea::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolCalcArea::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolCalcArea::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolCalcArea::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolCalcAreaSquare::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolCalcAreaSquare::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolCalcAreaSquare::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolCalcAreaSquare::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolCalcAngle::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolCalcAngle::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolCalcAngle::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolCalcAngle::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolFindArea::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolFindArea::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
// Calls DefaultRightRelease where the other measuring tools call GestureRightRelease, matching
// VcToolCircle and VcToolDistArc.
void VcToolFindArea::OnRButtonUp(unsigned flags, const POINT& point) { DefaultRightRelease(flags, point); }
void VcToolFindArea::OnMouseMove(unsigned flags, const POINT& point) {
  // Passing itself as a VcTool lets this tool use the circle's move without deriving from
  // VcToolCircle. A change to CircleMove therefore also changes the radius search.
  VcToolCircle::CircleMove(*this, flags, point);
}
