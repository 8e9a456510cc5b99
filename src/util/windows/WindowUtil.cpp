/*
 * Thin helpers over QWidget; those that take a window pointer accept null and then do nothing or
 * answer false.
 */
#include "util/windows/WindowUtil.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <algorithm>

void SetWindowAlpha(QWidget* window, int alpha) {
  if (!window) return;
  // Clamping comes first, so 300 gives 1.0 and -5 gives 0.0.
  window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

void SetImeOpen(QWidget* window, bool open) {
  if (!window) return;
  window->setAttribute(Qt::WA_InputMethodEnabled, open);
  // Only the focused widget is in use by the input method, which must be told to ask for the
  // changed state.
  if (window->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

bool IsImeOpen(const QWidget* window) { return window && window->testAttribute(Qt::WA_InputMethodEnabled); }

bool IsPointInVisibleWindow(const QWidget* window, const QPoint& screenPoint) {
  if (!window || !window->isVisible()) return false;
  // For a child widget frameGeometry is relative to the parent, so its screen rectangle is built
  // from the mapped origin.
  QRect rect = window->isWindow() ? window->frameGeometry() : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
  return rect.contains(screenPoint);
}

bool IsWindowOpenAndVisible(const QWidget* window) { return window && window->isVisible(); }

void ActivateOrShow(QWidget& window) {
  if (window.isVisible()) {
    window.activateWindow();
    window.raise();
  } else {
    window.show();
  }
}
