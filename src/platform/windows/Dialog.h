#pragma once
// Dialogs in the framework's manner on QDialog: controls registered under resource ids, DoModal returning
// IDOK/IDCANCEL, OnInitDialog before the dialog shows, OnOK validation that may keep it open. A test hook
// receives every modal dialog after OnInitDialog, may set controls and press OK or Cancel.
#include <QDialog>

#include <functional>
#include <map>
#include <string>

class QAbstractButton;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QListWidget;

namespace vn {

class CDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CDialog(int templateId = 0, QWidget* parent = nullptr);
  ~CDialog() override;

  int TemplateId() const { return m_templateId; }

  // Builds the controls (once), runs OnInitDialog, then shows the dialog modally or hands it to the
  // test hook. Returns IDOK or IDCANCEL (or the value given to EndDialog).
  virtual int DoModal();

  // Ends a modal dialog with a result.
  void EndDialog(int result);
  bool IsEnded() const { return m_ended; }

  // Control registry.
  void RegisterControl(int id, QWidget* control);
  QWidget* GetDlgItem(int id) const;
  template <class T>
  T* Item(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }

  // Control values. Texts are CP932. These work on line edits, text edits, labels, buttons, combo boxes
  // (current text), spin boxes and group boxes.
  std::string GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const std::string& text);
  int GetDlgItemInt(int id, bool* ok = nullptr) const;
  void SetDlgItemInt(int id, int value);
  bool IsDlgButtonChecked(int id) const;
  void CheckDlgButton(int id, bool checked);
  void EnableDlgItem(int id, bool enable);
  bool IsDlgItemEnabled(int id) const;
  void ShowDlgItem(int id, bool show);
  // Combo boxes and list boxes: the selected index, -1 for none.
  int GetCurSel(int id) const;
  void SetCurSel(int id, int index);
  int GetCount(int id) const;
  void AddString(int id, const std::string& text);
  std::string GetItemText(int id, int index) const;
  void SetFocusTo(int id);

  // Presses the button with that id as a user would (clicked signal, so handlers run).
  void ClickButton(int id);
  // Shortcuts for tests and callers: run the OK or Cancel handler.
  void PressOK() { OnOK(); }
  void PressCancel() { OnCancel(); }

  // The modal test hook; returns the previous one. When installed, DoModal never shows a window: the hook
  // gets the dialog after OnInitDialog, and a dialog the hook did not end is cancelled.
  using ModalHook = std::function<void(CDialog&)>;
  static ModalHook SetModalHook(ModalHook hook);

 protected:
  // Lays out and registers the controls; called once before OnInitDialog.
  virtual void CreateControls() {}
  // Fills the controls; return value kept for the framework's manner (true: default focus).
  virtual bool OnInitDialog() { return true; }
  // Default OK ends the dialog with IDOK; validating overrides return without calling it to stay open.
  virtual void OnOK();
  virtual void OnCancel();

  // Adds the usual OK and Cancel buttons (ids IDOK and IDCANCEL) with the given CP932 texts.
  QDialogButtonBox* CreateOkCancelButtons(const char* okText = "OK", const char* cancelText = nullptr);

  void accept() override;
  void reject() override;

 private:
  void EnsureControls();

  int m_templateId;
  bool m_controlsCreated = false;
  bool m_ended = false;
  bool m_modalRunning = false;
  int m_result = 0;
  std::map<int, QWidget*> m_controls;
};

}  // namespace vn
