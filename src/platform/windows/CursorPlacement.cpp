/*
 * Places a window at an offset from the mouse's screen position; a null window is ignored.
 */
#include "platform/windows/CursorPlacement.h"

#include <QCursor>
#include <QWidget>

namespace vn {

void MoveWindowBesideCursor(QWidget* window, int dx, int dy) {
  if (!window) return;
  const QPoint cursor = QCursor::pos();
  window->move(cursor.x() + dx, cursor.y() + dy);
}

}  // namespace vn
