#include "platform/windows/CommandRouter.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

#include "platform/QtText.h"

namespace vn {

// ---- Pop-up menus --------------------------------------------------------------------------------------------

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

int ShowPopupAtCursor(const PopupMenu& menu) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  QMenu popup(QApplication::activeWindow());
  for (const PopupItem& item : menu.items) {
    if (item.id == 0 && item.text.empty()) {
      popup.addSeparator();
      continue;
    }
    QAction* action = popup.addAction(ToQString(item.text));
    action->setData(item.id);
    action->setEnabled(!item.grayed);
    if (item.checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
  QAction* chosen = popup.exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : 0;
}

}  // namespace

PopupMenuHook SetPopupMenuHook(PopupMenuHook hook) {
  PopupMenuHook old = std::move(InstalledPopupHook());
  InstalledPopupHook() = std::move(hook);
  return old;
}

int TrackPopupMenu(const PopupMenu& menu, bool route) {
  int chosen = 0;
  if (InstalledPopupHook()) {
    PopupMenuHook hook = InstalledPopupHook();
    chosen = hook(menu);
  } else {
    chosen = ShowPopupAtCursor(menu);
  }
  if (chosen != 0 && route) {
    const PopupItem* item = menu.Find(chosen);
    if (item && !item->grayed) Commands().Execute(chosen);
  }
  return chosen;
}

}  // namespace vn
