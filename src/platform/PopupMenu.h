#pragma once
// Pop-up menus built by the program, without the window system; the chosen command goes through the router
// (platform/CommandRouter.h). The application installs the screen that shows them as Qt menus
// (platform/windows/CommandRouter.h); tests see them through a hook.
#include <functional>
#include <string>
#include <vector>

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

// Shows the pop-up at the mouse cursor (through the installed screen) and returns the chosen command id (0 when nothing was chosen).
// With `route` the chosen command also goes through the router as a menu command.
int TrackPopupMenu(const PopupMenu& menu, bool route);

// Tests see pop-ups instead of the screen: the hook gets the menu and returns the id "chosen".
using PopupMenuHook = std::function<int(const PopupMenu&)>;
PopupMenuHook SetPopupMenuHook(PopupMenuHook hook);

// What shows a pop-up on the screen and returns the chosen id; the windows library installs it. Returns the
// previous one; null leaves every pop-up unanswered (0).
using PopupMenuScreen = int (*)(const PopupMenu& menu);
PopupMenuScreen SetPopupMenuScreen(PopupMenuScreen screen);

}  // namespace vn
