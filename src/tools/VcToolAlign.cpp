// The alignment and image tools' shared gestures; the alignments come with each tool.
#include "tools/VcToolAlign.h"

// Routes the mouse events of the alignment and image tools into the gesture code they inherit. The
// handlers pass flags and point on unchanged and keep no state of their own, so what a drag does
// is settled in the gesture methods. Of the right button only the release is handled here.
void VcToolHelmert::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolHelmert::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolHelmert::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolHelmert::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

// The direct base here is VcToolClipBase, so these overrides take precedence over handlers it may
// have for the same four events.
void VcToolImageMove::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolImageMove::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolImageMove::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolImageMove::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

void VcToolImageSel::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolImageSel::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolImageSel::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolImageSel::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }

// VcToolImageRot and VcToolImageZoom derive from this class without overriding anything, so a
// change here alters both.
void VcToolImage::OnLButtonDown(unsigned flags, const POINT& point) { GesturePress(flags, point); }
void VcToolImage::OnLButtonUp(unsigned flags, const POINT& point) { GestureRelease(flags, point); }
void VcToolImage::OnRButtonUp(unsigned flags, const POINT& point) { GestureRightRelease(flags, point); }
void VcToolImage::OnMouseMove(unsigned flags, const POINT& point) { GestureMove(flags, point); }
