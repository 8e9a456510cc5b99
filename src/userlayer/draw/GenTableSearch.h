#pragma once
// A window-free handle on a table search of one user layer, which the layer's drawer keeps; the search
// itself is a dialog above the document.
#include "platform/draw/Gdi.h"

class GenTableSearch {
 public:
  virtual ~GenTableSearch() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  // Moved by screen pixels with the main window.
  virtual void MoveBy(int dx, int dy) = 0;
  // Whether the screen point lies in the shown window.
  virtual bool HitsVisible(const POINT& screenPoint) const = 0;
  // Shown, or raised and activated when it already shows.
  virtual void Activate() = 0;
  // The window's inner rectangle in screen coordinates, and its placing there (the work file's line).
  virtual RECT ScreenRect() const = 0;
  virtual void MoveToScreenRect(const RECT& rect) = 0;
};
