/*
 * Shows a pop-up through the hook or else the installed screen, and optionally passes the chosen
 * id to the command router. With neither installed the choice is 0, which stands for nothing
 * chosen.
 */
#include "platform/PopupMenu.h"

#include <utility>

#include "platform/CommandRouter.h"

namespace vn {

PopupItem* PopupMenu::Find(int id) {
  for (PopupItem& item : items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

const PopupItem* PopupMenu::Find(int id) const {
  for (const PopupItem& item : items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

namespace {

PopupMenuHook& InstalledPopupHook() {
  static PopupMenuHook hook;
  return hook;
}

PopupMenuScreen g_popupScreen = nullptr;

}  // namespace

PopupMenuHook SetPopupMenuHook(PopupMenuHook hook) {
  PopupMenuHook old = std::move(InstalledPopupHook());
  InstalledPopupHook() = std::move(hook);
  return old;
}

PopupMenuScreen SetPopupMenuScreen(PopupMenuScreen screen) { return std::exchange(g_popupScreen, screen); }

int TrackPopupMenu(const PopupMenu& menu, bool route) {
  int chosen = 0;
  if (InstalledPopupHook()) {
    // A copy keeps the function alive if the hook replaces itself during the call.
    PopupMenuHook hook = InstalledPopupHook();
    chosen = hook(menu);
  } else {
    chosen = g_popupScreen ? g_popupScreen(menu) : 0;
  }
  if (chosen != 0 && route) {
    const PopupItem* item = menu.Find(chosen);
    // An id that is absent from the menu or greyed is not executed, yet it is still returned to
    // the caller.
    if (item && !item->grayed) Commands().Execute(chosen);
  }
  return chosen;
}

}  // namespace vn
