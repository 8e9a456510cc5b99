#pragma once
// A modeless dialog the document keeps through a window-free handle (a ToolWindow such as LayerWindow or
// SearchWindow): the dialog class and the handle in one.
#include "document/windows/ToolWindow.h"
#include "platform/windows/Dialog.h"

class QWidget;

// What the handle asks, done on the widget.
void ActivateOrShowWindow(QWidget& window);
bool WindowContainsScreenPoint(const QWidget& window, const POINT& screenPoint);
RECT WindowScreenRect(const QWidget& window);
void MoveWindowToScreenRect(QWidget& window, const RECT& rect);
// The placement of a main window as the work file keeps it (DocViewHooks): maximised and its inner rectangle
// in screen coordinates; false for null. Placing shows it maximised, or normal with the rectangle.
bool GetMainWindowPlacementOf(const QWidget* main, bool& maximized, RECT& rect);
void PlaceMainWindowOf(QWidget* main, bool maximized, const RECT& rect);
// The screen position of a window's client origin; (0, 0) for null.
POINT ClientOriginOf(const QWidget* window);
// A shown top-level window moved by an offset and kept on the screens (a window larger than the screens is
// cut to them); nothing for a hidden, minimised or child window.
void MoveToolWindowBy(QWidget& window, int dx, int dy);

template <class Handle>
class ToolDialog : public vn::CDialog, public Handle {
 public:
  using vn::CDialog::CDialog;
  void SetShown(bool show) override { setVisible(show); }
  bool IsVisible() const override { return isVisible(); }
  void ActivateOrShow() override { ActivateOrShowWindow(*this); }
  bool ContainsScreenPoint(const POINT& screenPoint) const override {
    return WindowContainsScreenPoint(*this, screenPoint);
  }
  RECT ScreenRect() const override { return WindowScreenRect(*this); }
  void MoveToScreenRect(const RECT& rect) override { MoveWindowToScreenRect(*this, rect); }
  void RepaintNow() override { repaint(); }
  void MoveBy(int dx, int dy) override { MoveToolWindowBy(*this, dx, dy); }
};
