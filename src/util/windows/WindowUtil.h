#pragma once
// Small operations on windows (widgets).
class QPoint;
class QWidget;

// A constant opacity for the whole window, alpha 0 (clear) to 255 (opaque).
void SetWindowAlpha(QWidget* window, int alpha);
// Opens or closes the input method for the widget. Qt has no per-window open switch: a closed input
// method is a widget that does not accept input-method text.
void SetImeOpen(QWidget* window, bool open);
bool IsImeOpen(const QWidget* window);
// False for a null or hidden window; else whether the global (screen) point lies in its rectangle (frame
// included for a top-level window).
bool IsPointInVisibleWindow(const QWidget* window, const QPoint& screenPoint);
// The window exists and is visible.
bool IsWindowOpenAndVisible(const QWidget* window);
// A visible window is raised and activated, a hidden one shown.
void ActivateOrShow(QWidget& window);

// Destroys and deletes a heap-allocated modeless window and clears the pointer; nothing for null.
template <class Window>
void DestroyAndDeleteWindow(Window*& window) {
  if (!window) return;
  Window* doomed = window;
  window = nullptr;
  delete doomed;
}
