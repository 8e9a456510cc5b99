#pragma once
// A window-free handle on a legend window that a layer kind keeps and deletes; the window itself is a
// dialog above the document.
class LegendHandle {
 public:
  virtual ~LegendHandle() = default;
  virtual void SetShown(bool show) = 0;
  virtual bool IsVisible() const = 0;
};
