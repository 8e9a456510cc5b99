#pragma once
// Menu resources as flat tables in the order of a resource script: a pop-up opens a level, its items
// follow, an end entry closes it. Item texts are UTF-8 and carry their mnemonic ("&F") and, after a tab,
// the text of their key ("\tCtrl+N"), as the menus show them.
#include <cstddef>

namespace res {

enum class MenuEntryKind : unsigned char { Item, Separator, Popup, End };

struct MenuEntry {
  MenuEntryKind kind;
  int id;            // command id of an item; 0 otherwise
  const char* text;  // item and pop-up text; null for separators and ends
};

struct MenuResource {
  int id;
  const MenuEntry* entries;
  std::size_t count;
};

// The menu of a resource id (128 main menu, 141 to 143 pop-ups); null for an unknown id.
const MenuResource* FindMenuResource(int id);

// The item text of a command id in a menu, the first where it appears; null when it is not there.
const char* FindMenuItemText(int menuId, int commandId);

}  // namespace res
