/*
 * Gives a report list a current cell that is moved and edited like a grid's. The row is the list's
 * focused row; the column is kept in m_currentPosition as a position in the order shown, so it has
 * to be converted wherever a column index is needed. Keys and clicks change this cell, and the
 * grid sends notifications to the owner to begin or end an edit; it creates no editor itself.
 * Column 0 can be current but is neither edited nor highlighted.
 */
#include "controls/lists/GridListCtrl.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "controls/lists/InPlaceEdit.h"
#include "platform/QtText.h"

GridListCtrl::GridListCtrl(QWidget* parent) : vn::CListCtrl(parent) {
  // The signal arrives before the bar's new value takes effect, so an open edit ends before its
  // cell moves away.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { TakeFocusBeforeScrolling(); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { TakeFocusBeforeScrolling(); });
}

GridListCtrl::~GridListCtrl() = default;

// Scrolls sideways when needed and can then give the cell's rectangle; a null out asks for the
// scroll alone. For a bad column or a row without bounds, out is left untouched.
void GridListCtrl::GetCellRect(int column, int row, QRect* out) {
  if (column < 0 || column >= GetColumnCount()) return;
  int s = 0;
  const int position = IndexToOrder(column);
  for (int p = 0; p < position; ++p) s += GetColumnWidth(OrderToIndex(p));
  const int w = GetColumnWidth(column);
  QRect bounds;
  if (!GetItemBounds(row, bounds)) return;
  const QRect client = ClientRect();
  const int left = bounds.left() + s;
  // Right edges here are exclusive, as the framework's rectangles.
  if (left < 0 || left + w > client.left() + client.width()) {
    // Moves the column's start to the left of the client area: at 300 in an area 250 wide it
    // scrolls by 300, and a negative start scrolls back. The bounds are read again because the
    // scroll shifted them.
    Scroll(left);
    GetItemBounds(row, bounds);
  }
  if (!out) return;
  // The rectangle starts one pixel inside the column: with the row at 0, a column offset of 100
  // and a width of 60, it starts at 101 and is 59 wide.
  const int cellLeft = bounds.left() + s + 1;
  const int cellRight = std::min(bounds.left() + s + w, client.left() + client.width());
  *out = QRect(cellLeft, bounds.top(), std::max(cellRight - cellLeft, 0), bounds.height());
}

void GridListCtrl::ShowCurrentColumn() {
  // Row 0 will do for any focused row, because only the sideways position of the column matters
  // here.
  GetCellRect(GetCurrentColumn(), 0, nullptr);
  QRect bounds;
  if (GetItemBounds(GetFocusedRow(), bounds)) viewport()->update(bounds);
}

void GridListCtrl::PlaceEditor(QWidget* editor, int row, int column) {
  QRect cell;
  GetCellRect(column, row, &cell);
  // The rectangle is still null when GetCellRect found no such cell; the editor then stays where
  // it is.
  if (!editor || cell.isNull()) return;
  editor->setGeometry(cell);
  editor->update();
}

void GridListCtrl::MoveCurrentPosition(int step, bool clampAtEnds) {
  const int last = GetColumnCount() - 1;
  const int wanted = m_currentPosition + step;
  if (wanted < 0 || wanted > last) {
    // With 4 columns, a step of 1 from position 3 wants 4 and is held at 3. Without columns last
    // is -1, and the inner max keeps the clamp's bounds in order.
    if (clampAtEnds) m_currentPosition = std::clamp(wanted, 0, std::max(last, 0));
    return;
  }
  m_currentPosition = wanted;
  ShowCurrentColumn();
}

// The caller must have checked that there is a row in that direction, as next is used untested.
// The old row is cleared first so that one row stays selected, and the click notification lets the
// owner react as to a mouse click.
void GridListCtrl::MoveFocusedRow(bool up) {
  const int row = GetFocusedRow();
  const int next = GetNextItem(row, up ? vn::LVNI_ABOVE : vn::LVNI_BELOW);
  SetItemState(row, 0, vn::LVIS_FOCUSED | vn::LVIS_SELECTED);
  SetItemState(next, vn::LVIS_FOCUSED | vn::LVIS_SELECTED, vn::LVIS_FOCUSED | vn::LVIS_SELECTED);
  scrollTo(model()->index(next, 0));
  vn::ListNotify n;
  n.code = vn::NM_CLICK;
  n.idFrom = GetControlId();
  SendNotify(n);
}

// Sends the owner the cell and its present text and returns the answer; EditByTyping takes 0 to
// mean that no edit was begun.
int GridListCtrl::RequestEdit(int row, int column) {
  vn::ListNotify n;
  n.code = vn::LVN_BEGINLABELEDIT;
  n.idFrom = GetControlId();
  n.item = row;
  n.subItem = column;
  n.hasText = true;
  n.text = GetItemText(row, column);
  return SendNotify(n);
}

bool GridListCtrl::EditByTyping(QKeyEvent* e) {
  // Shift and the keypad flag are allowed, so capitals and keypad digits start an edit, while Ctrl
  // or Alt combinations are left to others.
  const Qt::KeyboardModifiers held = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (held != Qt::NoModifier || e->text().isEmpty() || !e->text().at(0).isPrint()) return false;
  const int row = GetFocusedRow();
  const int column = GetCurrentColumn();
  if (row < 0 || column <= 0 || RequestEdit(row, column) == 0) return false;
  // The editor has taken the focus with its text selected: the character replaces it.
  auto* editor = qobject_cast<InPlaceEdit*>(QApplication::focusWidget());
  // The edit has been accepted by now, so the key counts as used even when the focus is not in an
  // editor of this list.
  if (!editor || editor->parentWidget() != viewport()) return true;
  QKeyEvent typed(QEvent::KeyPress, e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                  e->nativeModifiers(), e->text(), e->isAutoRepeat(), e->count());
  // sendEvent delivers at once, so the event can live on the stack.
  QApplication::sendEvent(editor, &typed);
  return true;
}

// True means the key is used up; false lets keyPressEvent offer it to typing, the key filter and
// the base list in turn.
bool GridListCtrl::HandleGridKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Shift+Tab may arrive as Backtab or as Tab with Shift, so both are taken as a step back.
      MoveCurrentPosition(shift || key == Qt::Key_Backtab ? -1 : 1, true);
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      MoveCurrentPosition(key == Qt::Key_Left ? -1 : 1, false);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const int row = GetFocusedRow();
      // On the last row, or on the first with Shift, the key is passed on instead of being used
      // up.
      if (row < 0 || GetNextItem(row, shift ? vn::LVNI_ABOVE : vn::LVNI_BELOW) < 0) return false;
      MoveFocusedRow(shift);
      return true;
    }
    case Qt::Key_Space:
    case Qt::Key_F2: {
      const int row = GetFocusedRow();
      const int column = GetCurrentColumn();
      if (row >= 0 && column > 0) RequestEdit(row, column);
      // F2 asks for the edit but is still passed on to the key filter and the base list.
      if (key == Qt::Key_F2) return false;
      // The list's own answer to Space: the focused row is selected; the view would search its texts.
      if (row >= 0) SetItemState(row, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
      return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // Plain Up and Down are left to the list, which moves the row itself.
      if (!(modifiers & Qt::ControlModifier)) return false;
      const int row = GetFocusedRow();
      const int column = GetCurrentColumn();
      if (row < 0 || column <= 0) return false;
      vn::ListNotify n;
      // The owner receives the starting cell and does the search; the grid moves nothing here.
      n.code = key == Qt::Key_Up ? GLN_PREV_DIFFERENT : GLN_NEXT_DIFFERENT;
      n.idFrom = GetControlId();
      n.item = row;
      n.subItem = column;
      SendNotify(n);
      return true;
    }
    default:
      return false;
  }
}

bool GridListCtrl::event(QEvent* e) {
  // Tab and Shift+Tab move the current column instead of the focus.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Caught here because QWidget::event would use Tab to change the focus before keyPressEvent
    // saw it.
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
      HandleGridKey(k->key(), k->modifiers());
      return true;
    }
  }
  return vn::CListCtrl::event(e);
}

void GridListCtrl::keyPressEvent(QKeyEvent* e) {
  if (HandleGridKey(e->key(), e->modifiers()) || EditByTyping(e)) {
    e->accept();
    return;
  }
  // The filter sees only the keys that neither the grid nor typing has used, and comes before the
  // list's own handling.
  if (m_keyFilter && m_keyFilter(e->key(), e->modifiers())) {
    e->accept();
    return;
  }
  vn::CListCtrl::keyPressEvent(e);
}

void GridListCtrl::mousePressEvent(QMouseEvent* e) {
  m_pressStartedEdit = false;
  if (e->button() != Qt::LeftButton) {
    vn::CListCtrl::mousePressEvent(e);
    return;
  }
  const QPoint point = e->position().toPoint();
  const HitTestInfo hit = SubItemHitTest(point);
  if (hit.item < 0) {
    vn::CListCtrl::mousePressEvent(e);
    m_currentPosition = 0;
    m_cellHighlight = false;
    viewport()->update();
    return;
  }
  // Read before the position is overwritten; the row's focus is likewise read below, before the
  // base class moves it.
  const bool wasCurrentColumn = hit.subItem == GetCurrentColumn();
  m_currentPosition = std::max(IndexToOrder(hit.subItem), 0);
  // Brings a partly hidden column into view; the rectangle is not needed.
  GetCellRect(hit.subItem, hit.item, nullptr);
  const bool hadFocus = GetFocusedRow() == hit.item;
  vn::CListCtrl::mousePressEvent(e);
  // The list's own press focuses and selects the row only; keep the one row focused and selected.
  if (GetFocusedRow() != hit.item) {
    SetItemState(hit.item, vn::LVIS_FOCUSED | vn::LVIS_SELECTED, vn::LVIS_FOCUSED | vn::LVIS_SELECTED);
  }
  // Only a press on the cell that was already current starts an edit: the first click on row 2,
  // column 3 selects it, the next one edits it. The flag is set first so that the release of this
  // press does not end the edit.
  if (hadFocus && wasCurrentColumn && hit.subItem > 0) {
    m_pressStartedEdit = true;
    RequestEdit(hit.item, hit.subItem);
  }
}

void GridListCtrl::mouseDoubleClickEvent(QMouseEvent* e) {
  // The window system makes the second press of a quick pair a double click; it is the second click that
  // starts editing the current cell.
  if (e->button() == Qt::LeftButton) {
    mousePressEvent(e);
    return;
  }
  vn::CListCtrl::mouseDoubleClickEvent(e);
}

void GridListCtrl::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && !m_pressStartedEdit) {
    // Closes an editor still open without taking its text over.
    vn::ListNotify n;
    n.code = vn::LVN_ENDLABELEDIT;
    n.idFrom = GetControlId();
    SendNotify(n);
  }
  m_pressStartedEdit = false;
  vn::CListCtrl::mouseReleaseEvent(e);
}

void GridListCtrl::TakeFocusBeforeScrolling() {
  // Taking the focus ends an open edit with its text.
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
}

// Paints over the current cell after the list has drawn it, filling the full row height and
// writing the text again in bold.
void GridListCtrl::DrawCellOverlay(QPainter* painter, const QRect& cell, int row, int column) {
  const int current = GetCurrentColumn();
  if (m_cellHighlight && row == GetFocusedRow() && column == current && current != 0) {
    QRect bounds;
    GetItemBounds(row, bounds);
    const QRect r(cell.left(), bounds.top(), cell.width(), bounds.height());
    painter->save();
    painter->fillRect(r, QColor(255, 192, 0));
    QFont bold = font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(Qt::black);
    // The text keeps one bold space free on both sides.
    const int blank = QFontMetrics(bold).horizontalAdvance(QLatin1Char(' '));
    const QRect textRect = r.adjusted(blank, 0, -blank, 0);
    // Columns that are not right-aligned are all drawn from the left.
    const Qt::Alignment align =
        (GetColumnFormat(column) == vn::LVCFMT_RIGHT ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // Shortened with the bold font's metrics, since that is the font it is drawn in.
    const QString text = QFontMetrics(bold).elidedText(vn::ToQString(GetItemText(row, column)), Qt::ElideRight,
                                                       textRect.width());
    painter->drawText(textRect, static_cast<int>(align) | Qt::TextSingleLine, text);
    painter->restore();
  }
  m_cellHighlight = true;
}
