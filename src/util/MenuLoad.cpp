/*
 * Turns the flat entry list of a menu resource into the items of one top-level pop-up, in a single
 * pass that tracks nesting depth.
 */
#include "util/MenuLoad.h"

#include "platform/Sjis.h"
#include "resources/MenuTable.h"

vn::PopupMenu LoadPopupMenu(int menuId, int subMenu) {
  vn::PopupMenu menu;
  const res::MenuResource* resource = res::FindMenuResource(menuId);
  if (!resource || subMenu < 0) return menu;
  int depth = 0;
  int popupIndex = -1;
  for (std::size_t i = 0; i < resource->count; ++i) {
    const res::MenuEntry& e = resource->entries[i];
    if (e.kind == res::MenuEntryKind::Popup) {
      // Counts only pop-ups opened at depth 0; starting from -1 makes the first one index 0.
      if (depth == 0) ++popupIndex;
      ++depth;
      continue;
    }
    if (e.kind == res::MenuEntryKind::End) {
      --depth;
      continue;
    }
    // Items of nested pop-ups are not part of this pop-up's own items.
    if (depth != 1 || popupIndex != subMenu) continue;
    vn::PopupItem item;
    if (e.kind == res::MenuEntryKind::Item) {
      item.id = e.id;
      item.text = vn::Utf8ToSjis(e.text);
    }
    // Entries of other kinds are appended too, as a default item.
    menu.items.push_back(std::move(item));
  }
  return menu;
}
