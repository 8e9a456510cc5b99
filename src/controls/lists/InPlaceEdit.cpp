/*
 * Runs one edit of a grid cell, from opening a line editor to a single LVN_ENDLABELEDIT sent
 * through the grid. Enter, Esc and Tab don't report by themselves: they hand the focus back and
 * the loss of focus reports, with m_cancelled deciding whether the text goes along. m_reported
 * stops a second report.
 */
#include "controls/lists/InPlaceEdit.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>

#include "controls/lists/GridListCtrl.h"
#include "platform/QtText.h"

InPlaceEdit::InPlaceEdit(int row, int column, const std::string& text)
    : m_row(row), m_column(column), m_initialText(text) {}

InPlaceEdit::~InPlaceEdit() = default;

void InPlaceEdit::Create(GridListCtrl* grid) {
  m_grid = grid;
  setParent(grid->viewport());
  setFrame(true);
  setGeometry(0, 0, 1, 1);
  setFont(grid->font());
  setText(vn::ToQString(m_initialText));
  show();
  setFocus(Qt::OtherFocusReason);
  FitToText();
  selectAll();
}

// Only a size too small for the text changes. With a text 60 pixels wide, a font 14 high and the
// editor at x 100 in a client area ending at 300, the width becomes 65 (198 at most) and the
// height 18.
void InPlaceEdit::FitToText() {
  if (!m_grid) return;
  const QFontMetrics metrics(m_grid->font());
  const int cx = metrics.horizontalAdvance(text());
  const int cy = metrics.height();
  QRect r = geometry();
  bool changed = false;
  if (r.width() < cx + 5) {
    const int clientRight = m_grid->ClientRect().left() + m_grid->ClientRect().width();
    r.setWidth(std::min(cx + 5, clientRight - 2 - r.left()));
    changed = true;
  }
  if (r.height() < cy + 4) {
    const int top = r.top();
    r.setTop(top - 1);
    r.setHeight(cy + 4);
    changed = true;
  }
  if (changed) setGeometry(r);
}

void InPlaceEdit::ReturnFocusToGrid() {
  if (!m_grid) return;
  m_grid->setFocus(Qt::OtherFocusReason);
  // A window that is not active moves no focus; the edit ends all the same.
  if (hasFocus() || !isActiveWindow()) {
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    focusOutEvent(&out);
  }
}

bool InPlaceEdit::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // QWidget::event would use Tab to move the focus between widgets, so it is caught before
    // keyPressEvent.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      GridListCtrl* grid = m_grid;
      const Qt::KeyboardModifiers modifiers =
          k->key() == Qt::Key_Backtab ? (k->modifiers() | Qt::ShiftModifier) : k->modifiers();
      ReturnFocusToGrid();
      if (grid) {
        // The grid moves to the next (previous) column and asks for an editor there.
        QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, modifiers));
        // Posted events wait for the event loop and keep their order: this edit's report is over
        // before the move, and the move before F2.
        QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier));
      }
      return true;
    }
  }
  return QLineEdit::event(e);
}

void InPlaceEdit::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      m_cancelled = 1;
      ReturnFocusToGrid();
      e->accept();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ReturnFocusToGrid();
      e->accept();
      return;
    default:
      QLineEdit::keyPressEvent(e);
      FitToText();
      return;
  }
}

void InPlaceEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (m_reported || !m_grid) return;
  // Set before the notification, since the handler may hide the editor and cause another loss of
  // focus.
  m_reported = true;
  vn::ListNotify n;
  n.code = vn::LVN_ENDLABELEDIT;
  n.from = m_grid;
  n.idFrom = kControlId;
  n.item = m_row;
  n.subItem = m_column;
  if (!m_cancelled) {
    n.hasText = true;
    n.text = vn::FromQString(text());
  }
  m_grid->SendNotify(n);
}

InPlaceEdit* OpenCellEditor(GridListCtrl* grid, QPointer<InPlaceEdit>& slot, int row, int column,
                            const std::string& text) {
  CloseCellEditor(slot);
  auto* editor = new InPlaceEdit(row, column, text);
  slot = editor;
  editor->Create(grid);
  grid->PlaceEditor(editor, row, column);
  // Create fitted the text at the area's corner; the width limit depends on the left edge, so the
  // cell needs a new fit.
  editor->FitToText();
  return editor;
}

void CloseCellEditor(QPointer<InPlaceEdit>& slot) {
  if (!slot) return;
  InPlaceEdit* editor = slot;
  slot = nullptr;
  // Hiding a focused editor takes its focus away, so reporting is switched off first.
  editor->Detach();
  editor->hide();
  editor->deleteLater();
}
