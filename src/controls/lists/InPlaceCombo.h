#pragma once
// The drop-down list that edits a cell of a combo list (CComboListCtrl). One object serves every combo list
// of the program; its window lives from Open to the end of the edit: losing the focus (Enter, Esc, the
// drop-down closing, a click elsewhere) hands the text to the list, Esc the cell's earlier text, and the
// window goes while the object stays.
#include <QComboBox>
#include <QPointer>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

class CComboListCtrl;
class CInPlaceCombo;

// The window of one edit.
class InPlaceComboWindow : public QComboBox {
 public:
  InPlaceComboWindow(CInPlaceCombo* owner, QWidget* parent);
  ~InPlaceComboWindow() override;
  // Reports nothing more.
  void Detach() { m_owner = nullptr; }
  void hidePopup() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  CInPlaceCombo* m_owner;
};

class CInPlaceCombo {
 public:
  enum : int { CB_ERR = -1 };

  // The shared object, made at the first call.
  static CInPlaceCombo* GetInPlaceCombo();
  // Deletes the shared object (an open window goes with it, reporting nothing).
  static void ReleaseInPlaceCombo();

  ~CInPlaceCombo();
  CInPlaceCombo(const CInPlaceCombo&) = delete;
  CInPlaceCombo& operator=(const CInPlaceCombo&) = delete;

  // Starts editing the cell: keeps row, column, a copy of the choices and the text. When no window is open
  // one is made over `rect` (client coordinates of the list; its height includes the drop-down) with the
  // list's font and the focus, filled with the choices; an open window is neither moved nor refilled. Then
  // `selection` is selected (-1: none). Nonzero on success.
  int Open(const QRect& rect, CComboListCtrl* parent, int row, int column, const std::vector<std::string>& choices,
           const std::string& text, int selection);
  // Selects the first choice beginning with `prefix` (letters of either case); CB_ERR, the selection kept,
  // when none does.
  int SelectString(const std::string& prefix);

  // Null between edits.
  QComboBox* GetWindow() const { return m_window.data(); }
  int Row() const { return m_row; }
  int Column() const { return m_column; }
  bool IsCancelled() const { return m_cancelled != 0; }
  const std::string& InitialText() const { return m_initialText; }
  const std::vector<std::string>& Choices() const { return m_choices; }
  // The rectangle the window was opened over, the drop-down included.
  const QRect& DropRect() const { return m_dropRect; }

 private:
  friend class InPlaceComboWindow;
  CInPlaceCombo() = default;

  // Esc: the edit ends with the earlier text.
  void Cancel() { m_cancelled = 1; }
  // Ends the edit by giving the focus back to the list.
  void ReturnFocusToList();
  // The window lost the focus: the list takes the text, the window goes.
  void EndEdit();

  int m_row = -1;
  int m_column = 0;
  int m_cancelled = 0;
  std::string m_initialText;
  std::vector<std::string> m_choices;
  QRect m_dropRect;
  QPointer<CComboListCtrl> m_list;
  QPointer<InPlaceComboWindow> m_window;
};
