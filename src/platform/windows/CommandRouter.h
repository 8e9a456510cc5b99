#pragma once
// The screen of the pop-up menus of platform/PopupMenu.h: Qt menus at the mouse cursor.
#include "platform/CommandRouter.h"
#include "platform/PopupMenu.h"

namespace vn {

// Installs the Qt menus as the pop-up screen (SetPopupMenuScreen).
void InstallWindowPopupMenus();

}  // namespace vn
