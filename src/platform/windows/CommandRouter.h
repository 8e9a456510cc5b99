#pragma once
// Pop-up menus whose chosen command goes through the router (platform/CommandRouter.h), shown as Qt menus.
#include <functional>
#include <string>
#include <vector>

#include "platform/CommandRouter.h"

namespace vn {

// ---- Pop-up menus --------------------------------------------------------------------------------------------
// A pop-up built by the program (from a menu resource, with its checks and greyed items set by code).
struct PopupItem {
  int id = 0;             // 0 with no text: separator
  std::string text;       // CP932, with mnemonic and tab-separated key text
  bool checked = false;
  bool grayed = false;
};

struct PopupMenu {
  std::vector<PopupItem> items;
  // The first item of a command id; null when absent.
  PopupItem* Find(int id);
  const PopupItem* Find(int id) const;
};

// Shows the pop-up at the mouse cursor and returns the chosen command id (0 when nothing was chosen).
// With `route` the chosen command also goes through the router as a menu command.
int TrackPopupMenu(const PopupMenu& menu, bool route);

// Tests see pop-ups instead of the screen: the hook gets the menu and returns the id "chosen".
using PopupMenuHook = std::function<int(const PopupMenu&)>;
PopupMenuHook SetPopupMenuHook(PopupMenuHook hook);

}  // namespace vn
