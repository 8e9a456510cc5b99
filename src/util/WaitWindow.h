#pragma once
// Wait windows for long operations, as the operation sees them: a progress bar with Cancel, one without, or
// a message line only. The application installs the windows that show them (util/windows/ProgressDlg.h);
// without them an operation runs with no window and is never cancelled.
#include <memory>

class QWidget;

namespace vn {

enum class WaitWindowKind { kProgress, kProgressNoCancel, kMessage };

// One shown wait window; the windows library implements it.
class WaitWindowUi {
 public:
  virtual ~WaitWindowUi() = default;
  virtual bool Create(QWidget* parent) = 0;
  virtual bool DestroyWindow() = 0;
  virtual void SetTitle(const char* text) = 0;
  virtual void SetMessage(const char* text) = 0;
  virtual void SetRange(int minimum, int maximum) = 0;
  virtual void SetPos(int pos) = 0;
  virtual int CheckCancel() = 0;
};

using WaitWindowFactory = std::unique_ptr<WaitWindowUi> (*)(WaitWindowKind kind);
// Returns the previous factory; null leaves operations without windows.
WaitWindowFactory SetWaitWindowFactory(WaitWindowFactory factory);

// A wait window of one kind; its calls mean what they mean on CProgressDlg. Destroying it takes the
// window down.
class WaitWindow {
 public:
  explicit WaitWindow(WaitWindowKind kind);
  ~WaitWindow();
  WaitWindow(const WaitWindow&) = delete;
  WaitWindow& operator=(const WaitWindow&) = delete;

  // Shows the window, its owner disabled (the parent's window, or the active one for null).
  bool Create(QWidget* parent = nullptr);
  bool DestroyWindow();
  void SetTitle(const char* text);
  void SetMessage(const char* text);
  void SetRange(int minimum, int maximum);
  // Pumps pending events, then moves the bar.
  void SetPos(int pos);
  // Pumps pending events; 1 once after Cancel was pressed (never for the kinds without Cancel).
  int CheckCancel();

 private:
  std::unique_ptr<WaitWindowUi> m_ui;
};

}  // namespace vn
