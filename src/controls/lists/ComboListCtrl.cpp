/*
 * Turns a left click on a cell of a combo column into an edit with the shared drop-down list. The
 * press is first mapped to a row and column, then handled by the base list, and only then is the
 * owner asked for the choices and the combo opened over the cell. EndComboEdit brings the text
 * back and reports the row. The combo is placed from the scroll position at opening, so an open
 * edit is ended before a scroll bar moves the cells.
 */
#include "controls/lists/ComboListCtrl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

#include "controls/lists/InPlaceCombo.h"

CComboListCtrl::CComboListCtrl(QWidget* parent) : vn::CListCtrl(parent) {
  // Columns may be narrower than the header's usual minimum: such a column shows but is not edited.
  header()->setMinimumSectionSize(0);
  // actionTriggered comes from user actions on the bar, before the new value takes effect, so the
  // edit ends while its cell is still in place.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { TakeFocusBeforeScrolling(); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { TakeFocusBeforeScrolling(); });
}

CComboListCtrl::~CComboListCtrl() { CInPlaceCombo::ReleaseInPlaceCombo(); }

void CComboListCtrl::SetComboColumn(int column, bool combo) {
  const auto at = std::find(m_comboColumns.begin(), m_comboColumns.end(), column);
  if (combo && at == m_comboColumns.end()) m_comboColumns.push_back(column);
  if (!combo && at != m_comboColumns.end()) m_comboColumns.erase(at);
}

bool CComboListCtrl::IsComboColumn(int column) const {
  return std::find(m_comboColumns.begin(), m_comboColumns.end(), column) != m_comboColumns.end();
}

bool CComboListCtrl::CellHitTest(const QPoint& point, int* row, int* column) const {
  const QModelIndex index = indexAt(point);
  QRect bounds;
  if (!index.isValid() || !GetItemBounds(index.row(), bounds) || !bounds.contains(point)) return false;
  // The columns side by side as shown, each owning its right edge.
  int left = bounds.left();
  for (int position = 0; position < GetColumnCount(); ++position) {
    const int c = OrderToIndex(position);
    const int right = left + GetColumnWidth(c);
    // A point on a shared edge goes to the column on its left, which is tested first: with widths
    // 50 and 30 starting at 0, x = 50 belongs to the first column.
    if (point.x() >= left && point.x() <= right) {
      if (row) *row = index.row();
      if (column) *column = c;
      return true;
    }
    left = right;
  }
  return false;
}

void CComboListCtrl::ScrollToColumn(int column, QRect& rect) {
  int x = rect.left();
  const int position = IndexToOrder(column);
  for (int p = 0; p < position; ++p) x += GetColumnWidth(OrderToIndex(p));
  const int w = GetColumnWidth(column);
  const QRect client = ClientRect();
  const int clientRight = client.left() + client.width();
  int dx = 0;
  // A column starting outside the client area is brought to its left side; one cut off at the
  // right moves just far enough. In a client area 200 wide, a column at 180 with width 60 scrolls
  // by 40 and lands at 140.
  if (x < client.left() || x > clientRight) {
    dx = x;
  } else if (x + w > clientRight) {
    dx = x + w - clientRight;
  }
  // The list stops at its ends: the column lands where the scroll really took it.
  const int before = horizontalScrollBar()->value();
  Scroll(dx);
  dx = horizontalScrollBar()->value() - before;
  // The width is set after the left edge because setLeft keeps the old right edge.
  rect.setLeft(x - dx);
  rect.setWidth(w);
}

CInPlaceCombo* CComboListCtrl::ShowCombo(int row, int column, const std::vector<std::string>& choices,
                                         const std::string& text, int selection) {
  if (row < 0 || row >= GetItemCount()) return nullptr;
  // The row is scrolled into view before its bounds are read, since scrolling changes them. This
  // happens even when the column is then refused.
  scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
  if (column < 0 || column >= GetColumnCount() || GetColumnWidth(column) < 10) return nullptr;
  QRect rect;
  if (!GetItemBounds(row, rect)) return nullptr;
  const QRect client = ClientRect();
  if (rect.right() > client.right()) rect.setRight(client.right());
  ScrollToColumn(column, rect);
  const int rowHeight = rect.height();
  const int dropped = std::min(static_cast<int>(choices.size()) + 1, 11);
  // The rectangle covers the cell and the drop-down together: 3 choices in rows of 20 pixels give
  // 20 + 4 * 20 = 100.
  rect.setHeight(rowHeight + rowHeight * dropped);
  CInPlaceCombo* combo = CInPlaceCombo::GetInPlaceCombo();
  return combo->Open(rect, this, row, column, choices, text, selection) ? combo : nullptr;
}

void CComboListCtrl::EndComboEdit(int row, int column, const std::string& text) {
  SetItemText(row, column, text);
  emit CellChanged(row, m_identifier);
}

void CComboListCtrl::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    vn::CListCtrl::mousePressEvent(e);
    return;
  }
  int row = -1, column = -1;
  if (!CellHitTest(e->position().toPoint(), &row, &column)) {
    // Outside every cell the press does not even select.
    e->accept();
    return;
  }
  // The list takes the focus with the press, which ends an edit still open elsewhere in it.
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  vn::CListCtrl::mousePressEvent(e);
  if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return;
  const std::string text = GetItemText(row, column);
  // Tested after the base class has handled the press, so the click that moves the focus to a row
  // can open the combo as well.
  if (row != GetNextItem(-1, vn::LVNI_FOCUSED) || !IsComboColumn(column)) return;
  std::vector<std::string> choices;
  // The owner must fill the vector during the signal, through a direct connection: it is a local
  // variable and is used on the next line.
  emit ChoicesRequested(m_identifier, column, row, &choices);
  if (CInPlaceCombo* combo = ShowCombo(row, column, choices, text, -1)) combo->SelectString(text);
}

void CComboListCtrl::TakeFocusBeforeScrolling() {
  // Taking the focus ends an open edit with its text.
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
}
