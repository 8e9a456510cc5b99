/*
 * Supplies the base behaviour of a map tool: events are ignored and state queries give a neutral
 * answer, so a derived tool overrides just those it reacts to.
 */
#include "view/track/VcTrackTool.h"

VcTrackTool::~VcTrackTool() = default;
void VcTrackTool::OnLButtonDown(unsigned, const POINT&) {}
void VcTrackTool::OnLButtonDblClk(unsigned, const POINT&) {}
void VcTrackTool::OnLButtonUp(unsigned, const POINT&) {}
void VcTrackTool::OnRButtonDown(unsigned, const POINT&) {}
void VcTrackTool::OnRButtonDblClk(unsigned, const POINT&) {}
void VcTrackTool::OnRButtonUp(unsigned, const POINT&) {}
void VcTrackTool::OnMouseMove(unsigned, const POINT&) {}
void VcTrackTool::Activate() {}
void VcTrackTool::Deactivate(int) {}
void VcTrackTool::Draw(CDC*) {}
void VcTrackTool::OnBackspace() {}
bool VcTrackTool::HasSourcePoint() const { return false; }
int VcTrackTool::HandleUnderCursor() const { return -1; }
void VcTrackTool::SetOrigin(const FPOINT&) {}
// The output point is left as it was, so read it only after true.
bool VcTrackTool::GetLastMapPos(FPOINT&) const { return false; }
