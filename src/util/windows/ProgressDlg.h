#pragma once
// Modeless wait windows for long operations on the user-interface thread: a progress bar with Cancel
// (CProgressDlg), one without (CProgressDlg2) and a message line only (CMessageDlg). While one is up its
// owner window is disabled; the operation calls SetPos or CheckCancel between steps, which pump pending
// events so that windows repaint. During the pump, input meant for any other window is dropped, so nothing
// re-enters the program through a click or a key, and a nested pump does nothing.
#include <QPointer>

#include "platform/windows/Dialog.h"
#include "util/WaitWindow.h"

class QCloseEvent;
class QProgressBar;

// Control ids of the wait windows.
enum : int {
  IDC_WAIT_PROGRESS = 1378,
  IDC_WAIT_MESSAGE = 1379,
};

// Dialog templates.
enum : int {
  IDD_PROGRESS = 102,
  IDD_PROGRESS2 = 103,
  IDD_MESSAGE = 104,
};

// True while a wait window is up: a long operation is running and pumps events itself. Timer and idle
// handlers that would start work of their own test this and leave it for later.
bool IsWaitDialogUp();
// True while a wait window is pumping events (inside SetPos or CheckCancel).
bool IsPumpingEvents();

// Handles every pending event of this thread. Input (mouse, keys, wheel, shortcuts, close requests) goes
// only to the given dialog and to wait windows that are up; input for other windows is dropped. Does
// nothing when called from inside a pump.
void PumpMessages(QWidget* dialog);

// What the three windows share: owner handling, caption and message line.
class CWaitDlg : public vn::CDialog {
 public:
  ~CWaitDlg() override;

  // Disables the owner (the parent's top-level window, or the active window for none) when it is
  // enabled, then shows the window. False when the window already exists.
  bool Create(QWidget* parent);
  // Enables the owner again when this window disabled it and takes the window down. False when there
  // was no window.
  virtual bool DestroyWindow();
  bool HasWindow() const { return m_hasWindow; }
  QWidget* Owner() const { return m_owner; }

  void SetTitle(const char* text);
  void SetMessage(const char* text);

 protected:
  CWaitDlg(int templateId, int widthDlu, int heightDlu);

  // Enter and Esc would end a dialog; a wait window stays until the operation takes it down.
  void OnOK() override {}
  void OnCancel() override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  void TakeDown();

  int m_widthDlu;
  int m_heightDlu;
  QPointer<QWidget> m_owner;
  int m_ownerDisabled = 0;
  bool m_hasWindow = false;
  bool m_controlsMade = false;
};

// The progress-bar windows.
class CProgressDlgBase : public CWaitDlg {
 public:
  // Stores the range and applies it to a bar that exists; a window made later applies it at start.
  void SetRange(int minimum, int maximum);
  // Pumps pending events, then moves the bar (limited to the range).
  void SetPos(int pos);

  int RangeMin() const { return m_min; }
  int RangeMax() const { return m_max; }
  int Step() const { return m_step; }

 protected:
  CProgressDlgBase(int templateId, int widthDlu, int heightDlu) : CWaitDlg(templateId, widthDlu, heightDlu) {}
  bool OnInitDialog() override;
  // Makes the bar and the message line; the caller adds its own controls to the layout.
  void CreateBarControls(bool withCancel);

 private:
  void ApplyRange();

  QProgressBar* m_bar = nullptr;
  int m_min = 0;
  int m_max = 100;
  int m_step = 1;
};

// Progress with a Cancel button ("ｷｬﾝｾﾙ", id IDCANCEL); Esc and the close box count as Cancel.
class CProgressDlg : public CProgressDlgBase {
 public:
  CProgressDlg();
  ~CProgressDlg() override;

  // Pumps pending events, then returns 1 once for any number of Cancel presses since the last call.
  int CheckCancel();

 protected:
  void CreateControls() override;
  void OnCancel() override { m_cancel = 1; }

 private:
  int m_cancel = 0;
};

// Progress without Cancel.
class CProgressDlg2 : public CProgressDlgBase {
 public:
  CProgressDlg2();
  ~CProgressDlg2() override;

 protected:
  void CreateControls() override;
};

// A message line only, for waits without measurable progress.
class CMessageDlg : public CWaitDlg {
 public:
  CMessageDlg();
  ~CMessageDlg() override;

 protected:
  void CreateControls() override;
};

namespace vn {
// Installs these windows as the wait windows of util/WaitWindow.h.
void InstallWaitWindows();
}  // namespace vn
