/*
 * Carries out on a plain QWidget what the ToolDialog template forwards from its handle, so the
 * header needs only a forward declaration of QWidget. Rectangles cross this boundary with
 * exclusive right and bottom edges, built from position plus size. No state is kept between calls.
 */
#include "gui/windows/ToolDialog.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include "util/windows/ScreenFit.h"
#include "util/windows/WindowUtil.h"

void ActivateOrShowWindow(QWidget& window) { ActivateOrShow(window); }

bool WindowContainsScreenPoint(const QWidget& window, const POINT& screenPoint) {
  return IsPointInVisibleWindow(&window, QPoint(screenPoint.x, screenPoint.y));
}

// Measures the client area without the frame, which is also what setGeometry takes, so a top-level
// window's rectangle can be handed back to MoveWindowToScreenRect.
RECT WindowScreenRect(const QWidget& window) {
  const QPoint at = window.mapToGlobal(QPoint(0, 0));
  return RECT{at.x(), at.y(), at.x() + window.width(), at.y() + window.height()};
}

void MoveWindowToScreenRect(QWidget& window, const RECT& rect) {
  window.setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

bool GetMainWindowPlacementOf(const QWidget* main, bool& maximized, RECT& rect) {
  if (!main) return false;
  const QRect g = main->geometry();
  maximized = main->isMaximized();
  rect = RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
  return true;
}

void PlaceMainWindowOf(QWidget* main, bool maximized, const RECT& rect) {
  if (!main) return;
  if (maximized) {
    main->showMaximized();
    return;
  }
  // Leaves the maximised state first, so that the rectangle applies to the normal window.
  main->showNormal();
  MoveWindowToScreenRect(*main, rect);
}

POINT ClientOriginOf(const QWidget* window) {
  if (!window) return POINT{};
  const QPoint origin = window->mapToGlobal(QPoint(0, 0));
  return POINT{origin.x(), origin.y()};
}

void MoveToolWindowBy(QWidget& window, int dx, int dy) {
  if ((dx == 0 && dy == 0) || !window.isWindow() || !window.isVisible() || window.isMinimized()) return;
  const QRect g = window.frameGeometry().translated(dx, dy);
  RECT r{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  FitRectToVirtualScreen(r);
  const QRect client = window.geometry();
  // move() positions the frame but resize() sets the client size, so the frame's share is
  // subtracted: a frame 1000 high around a client of 961, cut to 900, gives a client of 861.
  const int frameW = g.width() - client.width(), frameH = g.height() - client.height();
  window.move(r.left, r.top);
  if (r.right - r.left < g.width() || r.bottom - r.top < g.height()) {
    window.resize(r.right - r.left - frameW, r.bottom - r.top - frameH);
  }
}
