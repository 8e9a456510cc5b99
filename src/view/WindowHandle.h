#pragma once
// A window above the document as the floors below the windows keep it: shown, hidden and deleted through
// this base. Each such window class derives from it beside its dialog class.
class WindowHandle {
 public:
  virtual ~WindowHandle() = default;
  virtual void SetShown(bool show) = 0;
  virtual bool IsVisible() const = 0;
};
