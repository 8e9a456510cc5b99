#pragma once
// A modeless window above the document that the document places and keeps (the layer and search windows,
// the download links): what the document asks of it, without the window system. The window derives from it
// beside its dialog class (gui/windows/ToolDialog.h).
#include "platform/draw/Gdi.h"
#include "view/WindowHandle.h"

class ToolWindow : public WindowHandle {
 public:
  // A visible window is raised and activated, a hidden one shown.
  virtual void ActivateOrShow() = 0;
  // Visible and holding the screen point (its frame included).
  virtual bool ContainsScreenPoint(const POINT& screenPoint) const = 0;
  // The window's inner rectangle in screen coordinates.
  virtual RECT ScreenRect() const = 0;
  // Placed with its inner rectangle at a rectangle in screen coordinates.
  virtual void MoveToScreenRect(const RECT& rect) = 0;
  // Paints at once what changed.
  virtual void RepaintNow() = 0;
  // Moved with the map by an offset in pixels, kept on the screens.
  virtual void MoveBy(int dx, int dy) = 0;
};

// The window exists and is shown.
inline bool IsWindowShown(const WindowHandle* window) { return window && window->IsVisible(); }
