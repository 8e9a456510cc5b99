/*
 * Shifts the rectangle by the screen position of the window's client origin before fitting it;
 * with a null window the coordinates are taken as screen coordinates already.
 */
#include "util/windows/ScreenFit.h"

#include <QPoint>
#include <QWidget>

void ClientRectToVisibleScreen(const QWidget* window, RECT& rect) {
  if (window) {
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    rect.left += origin.x();
    rect.right += origin.x();
    rect.top += origin.y();
    rect.bottom += origin.y();
  }
  FitRectToVirtualScreen(rect);
}
