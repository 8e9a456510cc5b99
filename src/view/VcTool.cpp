/*
 * Supplies the base tool's defaults, which do nothing and report no state.
 */
#include "view/VcTool.h"

VcTool::~VcTool() = default;
void VcTool::Activate() {}
void VcTool::Deactivate(int) {}
bool VcTool::HasSourcePoint() const { return false; }
int VcTool::HandleUnderCursor() const { return -1; }
void VcTool::Draw(CDC*) {}
