/*
 * Shows a PopupMenu as a Qt menu at the mouse cursor, waits for the choice and returns the chosen
 * item's id. The result is 0 when the menu is dismissed or no QApplication exists.
 */
#include "platform/windows/CommandRouter.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

#include "platform/QtText.h"

namespace vn {
namespace {

int ShowPopupAtCursor(const PopupMenu& menu) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  QMenu popup(QApplication::activeWindow());
  for (const PopupItem& item : menu.items) {
    // Id 0 together with an empty text marks a separator.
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

void InstallWindowPopupMenus() { SetPopupMenuScreen(&ShowPopupAtCursor); }

}  // namespace vn
