#pragma once
// Pop-up menus built from the menu resources, ready for their checks and greyed items.
#include "platform/PopupMenu.h"

// The items of sub-menu `subMenu` (counted from 0) of menu resource `menuId`, texts in CP932; empty when
// there is no such menu.
vn::PopupMenu LoadPopupMenu(int menuId, int subMenu);
