#pragma once
// The single-line editor a grid's parent opens over a cell (GridListCtrl). It takes the grid's font and
// the focus, grows with its text, and when it loses the focus sends LVN_ENDLABELEDIT to the grid's parent
// with its text, or without a text after Esc. Tab moves the edit on to the next cell (Shift+Tab the
// previous one). The parent deletes it (deleteLater) in its LVN_ENDLABELEDIT handler.
#include <QLineEdit>
#include <QPointer>

#include <string>

class GridListCtrl;

class InPlaceEdit : public QLineEdit {
  Q_OBJECT
 public:
  enum : int { kControlId = 103 };

  InPlaceEdit(int row, int column, const std::string& text);
  ~InPlaceEdit() override;

  // Makes the editor a child of the grid's client area with a 1 x 1 rectangle, takes the grid's font, the
  // text and the focus, fits the text and selects it all.
  void Create(GridListCtrl* grid);
  // Grows the editor to its text, up to 2 pixels before the grid's right edge.
  void FitToText();

  int Row() const { return m_row; }
  int Column() const { return m_column; }
  bool IsCancelled() const { return m_cancelled != 0; }
  // The parent's handler calls this before deleting the editor, so that losing the focus on the way out
  // reports nothing more.
  void Detach() { m_reported = true; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void ReturnFocusToGrid();

  int m_row;
  int m_column;
  std::string m_initialText;
  int m_cancelled = 0;
  GridListCtrl* m_grid = nullptr;
  bool m_reported = false;
};

// Opens an editor over a grid cell with the cell's text, placed on the cell and fitted to the text; an
// editor still in `slot` is closed first.
InPlaceEdit* OpenCellEditor(GridListCtrl* grid, QPointer<InPlaceEdit>& slot, int row, int column,
                            const std::string& text);
// Hides and deletes the editor in `slot`, if any, without its end report; the slot is emptied.
void CloseCellEditor(QPointer<InPlaceEdit>& slot);
