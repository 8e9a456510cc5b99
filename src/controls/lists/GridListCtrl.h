#pragma once
// A report-view list that works as a small spreadsheet. Besides the focused row it keeps a current
// column, highlights the current cell of the focused row and moves it with Tab, Shift+Tab, Left, Right,
// Enter and Shift+Enter; F2, Space and a second click on the current cell ask the parent for an editor
// (LVN_BEGINLABELEDIT), which the parent makes as an InPlaceEdit over the cell. A double click is a second
// click, and a character typed on the current cell opens the editor with that character in it. Column 0 is
// a row header: never a current cell, never edited.
#include <functional>

#include "platform/windows/ListCtrl.h"

// The grid's own notifications: Ctrl+Up and Ctrl+Down on a current cell.
enum : int { GLN_PREV_DIFFERENT = -200, GLN_NEXT_DIFFERENT = -201 };

class GridListCtrl : public vn::CListCtrl {
  Q_OBJECT
 public:
  explicit GridListCtrl(QWidget* parent = nullptr);
  ~GridListCtrl() override;

  // The cell rectangle in client coordinates; the column is scrolled into view first. Nothing for a
  // column outside the header.
  void GetCellRect(int column, int row, QRect* out);
  // The display position of a column index; -1 for none.
  int GetColumnPosition(int column) const { return IndexToOrder(column); }
  // Scrolls the current column into view and repaints the focused row.
  void ShowCurrentColumn();
  // Moves an editor onto a cell.
  void PlaceEditor(QWidget* editor, int row, int column);

  // The display position and the column index of the current column; the focused row (-1 for none).
  int GetCurrentPosition() const { return m_currentPosition; }
  int GetCurrentColumn() const { return OrderToIndex(m_currentPosition); }
  int GetFocusedRow() const { return GetNextItem(-1, vn::LVNI_FOCUSED); }
  bool IsCellHighlightOn() const { return m_cellHighlight; }

  // A key the grid did not take goes to this filter before the list's own handling; true swallows it.
  // A dialog sets it to keep keys from the list that it does not want there.
  using KeyFilter = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
  void SetUnhandledKeyFilter(KeyFilter filter) { m_keyFilter = std::move(filter); }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void DrawCellOverlay(QPainter* painter, const QRect& cell, int row, int column) override;

 private:
  // The grid's part of a key; true when it consumed the key.
  bool HandleGridKey(int key, Qt::KeyboardModifiers modifiers);
  void MoveCurrentPosition(int step, bool clampAtEnds);
  void MoveFocusedRow(bool up);
  // The parent's answer: 1 when it opened an editor.
  int RequestEdit(int row, int column);
  // A character typed on the current cell: the editor opens and takes it. False when no editor opened.
  bool EditByTyping(QKeyEvent* e);
  void TakeFocusBeforeScrolling();

  int m_currentPosition = 0;
  bool m_cellHighlight = true;
  // The press that started an edit: its release leaves the new editor open.
  bool m_pressStartedEdit = false;
  KeyFilter m_keyFilter;
};
