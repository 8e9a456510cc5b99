/*
 * Provides a list with columns on QTreeView, addressed by row and column numbers. CListCtrl passes
 * its calls to ListCtrlModel, which stores texts, checks and data pointers per row or, for a
 * virtual list, asks a text source for each text. Changes to the model's size must lie between
 * Qt's matching begin and end calls, or the view's indexes and selection go out of step. Painting
 * runs from the delegate to PaintCell and DrawCellOverlay; a changed check runs from the model's
 * handler to SendNotify.
 */
#include "platform/windows/ListCtrl.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "platform/QtText.h"

namespace vn {

// Columns and, unless a text source serves them, the rows' texts.
class ListCtrlModel : public QAbstractTableModel {
 public:
  struct Column {
    std::string heading;
    int format = LVCFMT_LEFT;
  };

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // Qt asks for the children of a row in the same way; a flat table answers 0 for them.
    return parent.isValid() ? 0 : m_rowCount;
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return ToQString(Text(index.row(), index.column()));
    // Returning a value for this role is what makes the view draw a check box, so other columns
    // and lists without boxes get none.
    if (role == Qt::CheckStateRole && m_checkBoxes && index.column() == 0) {
      return Check(index.row()) ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::TextAlignmentRole) {
      const int format = m_columns[static_cast<std::size_t>(index.column())].format;
      const Qt::Alignment h = format == LVCFMT_RIGHT    ? Qt::AlignRight
                              : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
      return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // With this flag the view lets the user toggle the box, and the click arrives in setData.
    if (m_checkBoxes && index.isValid() && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::CheckStateRole || !m_checkBoxes || !index.isValid() || index.column() != 0) return false;
    SetCheck(index.row(), value.toInt() == Qt::Checked);
    return true;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_columns.size())) return {};
    if (role == Qt::DisplayRole) return ToQString(m_columns[static_cast<std::size_t>(section)].heading);
    return {};
  }

  // The range is tested before the source is asked, so a source is called only for cells that
  // exist. A stored row may be shorter than the column count, and its missing cells read as empty.
  std::string Text(int row, int column) const {
    if (row < 0 || row >= m_rowCount || column < 0 || column >= static_cast<int>(m_columns.size())) return {};
    if (m_source) return m_source(row, column);
    const auto& cells = m_rows[static_cast<std::size_t>(row)];
    return column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)] : std::string();
  }

  void SetCheckBoxes(bool on) {
    // A reset makes the view drop its selection and current row, so setting the same value again
    // must not cause one.
    if (on == m_checkBoxes) return;
    beginResetModel();
    m_checkBoxes = on;
    endResetModel();
  }
  bool Check(int row) const {
    return row >= 0 && row < static_cast<int>(m_checks.size()) && m_checks[static_cast<std::size_t>(row)];
  }
  bool SetCheck(int row, bool checked) {
    if (row < 0 || row >= static_cast<int>(m_checks.size())) return false;
    // An unchanged value succeeds silently, so the handler hears of real changes only.
    if (Check(row) == checked) return true;
    m_checks[static_cast<std::size_t>(row)] = checked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    // Called after the value is stored, so a handler that asks Check sees the new state.
    if (m_checkChanged) m_checkChanged(row);
    return true;
  }
  const void* Data(int row) const {
    return row >= 0 && row < static_cast<int>(m_data.size()) ? m_data[static_cast<std::size_t>(row)] : nullptr;
  }
  // The pointer is stored as given; the model neither follows nor frees it. A row outside the list
  // is ignored.
  void SetData(int row, const void* data) {
    if (row >= 0 && row < static_cast<int>(m_data.size())) m_data[static_cast<std::size_t>(row)] = data;
  }
  void OnCheckChanged(std::function<void(int)> handler) { m_checkChanged = std::move(handler); }

  void InsertColumn(int index, Column column) {
    index = std::clamp(index, 0, static_cast<int>(m_columns.size()));
    beginInsertColumns(QModelIndex(), index, index);
    m_columns.insert(m_columns.begin() + index, std::move(column));
    for (auto& cells : m_rows) {
      // Cells at and after the new column move one place right, so that texts stay under their
      // headings. A row too short to reach the column stays as it is: one with 1 cell is left
      // alone by an insertion at 2.
      if (index <= static_cast<int>(cells.size())) cells.insert(cells.begin() + index, std::string());
    }
    endInsertColumns();
  }
  void SetSource(CListCtrl::TextSource source) {
    // All texts can change at once, so the view is told to start afresh, which also clears its
    // selection.
    beginResetModel();
    m_source = std::move(source);
    m_rows.clear();
    endResetModel();
  }
  void SetCount(int count) {
    count = std::max(count, 0);
    if (count == m_rowCount) return;
    if (count > m_rowCount) {
      // Qt takes the first and last row inclusively: growing from 3 to 5 announces rows 3 to 4,
      // and shrinking from 5 to 3 announces the same two rows as removed.
      beginInsertRows(QModelIndex(), m_rowCount, count - 1);
      m_rowCount = count;
      // A virtual list has a row count but no stored texts.
      if (!m_source) m_rows.resize(static_cast<std::size_t>(count));
      ResizeRowValues();
      endInsertRows();
    } else {
      beginRemoveRows(QModelIndex(), count, m_rowCount - 1);
      m_rowCount = count;
      if (!m_source) m_rows.resize(static_cast<std::size_t>(count));
      ResizeRowValues();
      endRemoveRows();
    }
  }
  // Inserts by position, so m_rows, m_checks and m_data must each hold one entry per row
  // beforehand. A row past the end is appended, and the position really used is returned.
  int InsertRow(int row, const std::string& text) {
    row = std::clamp(row, 0, m_rowCount);
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(m_rows.begin() + row, std::vector<std::string>(m_columns.size()));
    // The text goes into the first column and the other cells start empty; with no columns there
    // is no place for it.
    if (!m_columns.empty()) m_rows[static_cast<std::size_t>(row)][0] = text;
    m_checks.insert(m_checks.begin() + row, false);
    m_data.insert(m_data.begin() + row, nullptr);
    ++m_rowCount;
    endInsertRows();
    return row;
  }
  bool SetText(int row, int column, const std::string& text) {
    // Texts served by a source belong to the source and cannot be set here.
    if (m_source || row < 0 || row >= m_rowCount || column < 0 || column >= static_cast<int>(m_columns.size()))
      return false;
    auto& cells = m_rows[static_cast<std::size_t>(row)];
    // Rows made by SetCount start without cells, so the row is first widened to the full column
    // count.
    if (cells.size() < m_columns.size()) cells.resize(m_columns.size());
    cells[static_cast<std::size_t>(column)] = text;
    emit dataChanged(index(row, column), index(row, column));
    return true;
  }
  // Removes the rows with their checks and data pointers; the columns and the text source stay.
  void Clear() {
    beginResetModel();
    m_rows.clear();
    m_rowCount = 0;
    ResizeRowValues();
    endResetModel();
  }
  void Changed(int first, int last) {
    // An empty list must leave here, since clamp needs an upper limit that is not below the lower
    // one.
    if (m_rowCount == 0 || m_columns.empty()) return;
    // With 10 rows, a request for 8 to 20 becomes 8 to 9, and a last row before the first becomes
    // the first. For a virtual list this signal is how the view learns that the source has new
    // texts.
    first = std::clamp(first, 0, m_rowCount - 1);
    last = std::clamp(last, first, m_rowCount - 1);
    emit dataChanged(index(first, 0), index(last, static_cast<int>(m_columns.size()) - 1));
  }
  // The pointer leads into m_columns, so it is good only until the next InsertColumn.
  const Column* ColumnAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_columns.size()) ? &m_columns[static_cast<std::size_t>(index)]
                                                                    : nullptr;
  }

 private:
  // A virtual list keeps no per-row values.
  void ResizeRowValues() {
    if (m_source) {
      m_checks.clear();
      m_data.clear();
      return;
    }
    // Rows that remain keep their values; added ones start unchecked and with a null pointer.
    m_checks.resize(static_cast<std::size_t>(m_rowCount), false);
    m_data.resize(static_cast<std::size_t>(m_rowCount), nullptr);
  }

  std::vector<Column> m_columns;
  std::vector<std::vector<std::string>> m_rows;
  // Stays in step with m_data; both are empty in a virtual list once its count changes.
  std::vector<char> m_checks;
  std::vector<const void*> m_data;
  bool m_checkBoxes = false;
  std::function<void(int)> m_checkChanged;
  // Kept apart from m_rows because a virtual list has rows without storing them.
  int m_rowCount = 0;
  CListCtrl::TextSource m_source;
};

namespace {

// Paints each cell through the list so that a list class can paint over it.
class ListCtrlCellDelegate : public QStyledItemDelegate {
 public:
  explicit ListCtrlCellDelegate(CListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The grid lines take the cell's last pixel row and column, as on the desktop the lists come from;
    // painted over the text they would hide an underscore.
    QStyleOptionViewItem inner(option);
    // A cell of 100 by 20 pixels leaves 99 by 19 for its text.
    if (HasGridLines()) inner.rect.adjust(0, 0, -1, -1);
    QStyledItemDelegate::paint(painter, inner, index);
    // Gets the uncut option, so that the grid lines fall on the pixels left free above.
    m_list->PaintCell(painter, option, index.row(), index.column());
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Gives back the pixel that paint takes away, so the text keeps its full room.
    if (HasGridLines()) size += QSize(1, 1);
    return size;
  }

 private:
  bool HasGridLines() const { return (m_list->GetExtendedStyle() & LVS_EX_GRIDLINES) != 0; }
  CListCtrl* m_list;
};

}  // namespace

CListCtrl::CListCtrl(QWidget* parent) : QTreeView(parent), m_model(new ListCtrlModel) {
  // As the list's child, the model is deleted together with it.
  m_model->setParent(this);
  setModel(m_model);
  setItemDelegate(new ListCtrlCellDelegate(this));
  // The tree view serves as a flat list, so the branch marks, the indentation and expanding are
  // turned off.
  setRootIsDecorated(false);
  setIndentation(0);
  setItemsExpandable(false);
  // Lets the view take one row's height for all rows and not measure each, which matters for long
  // virtual lists.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A stretched last column would not keep the width given to SetColumnWidth.
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  // Runs for the user's clicks and for SetCheck alike, since both end in the model's SetCheck.
  m_model->OnCheckChanged([this](int row) {
    ListNotify n;
    n.code = LVN_ITEMCHANGED;
    n.idFrom = m_controlId;
    n.item = row;
    SendNotify(n);
  });
}

CListCtrl::~CListCtrl() = default;

void CListCtrl::SetExtendedStyle(unsigned style) {
  m_exStyle = style;
  header()->setSectionsMovable((style & LVS_EX_HEADERDRAGDROP) != 0);
  // A tree view keeps its first column fixed even when sections are movable, so it needs this
  // separate permission.
  header()->setFirstSectionMovable((style & LVS_EX_HEADERDRAGDROP) != 0);
  m_model->SetCheckBoxes((style & LVS_EX_CHECKBOXES) != 0);
  // A change of the grid lines alters no data, so the repaint has to be asked for.
  viewport()->update();
}

int CListCtrl::InsertColumn(int index, const std::string& heading, int format, int width) {
  index = std::clamp(index, 0, GetColumnCount());
  m_model->InsertColumn(index, {heading, format});
  // The header has a section for the column only after the model has announced it, so the width
  // comes second.
  header()->resizeSection(index, width);
  return index;
}

int CListCtrl::GetColumnCount() const { return m_model->columnCount(); }

int CListCtrl::GetColumnWidth(int index) const {
  return index >= 0 && index < GetColumnCount() ? header()->sectionSize(index) : 0;
}

void CListCtrl::SetColumnWidth(int index, int width) {
  if (index >= 0 && index < GetColumnCount()) header()->resizeSection(index, width);
}

int CListCtrl::GetColumnFormat(int index) const {
  const ListCtrlModel::Column* c = m_model->ColumnAt(index);
  return c ? c->format : LVCFMT_LEFT;
}

// An order is a place on the screen from the left, and an index is the column's number in the
// model. Dragging a header changes the first and leaves the second, so stored texts never move.
int CListCtrl::OrderToIndex(int order) const {
  return order >= 0 && order < GetColumnCount() ? header()->logicalIndex(order) : -1;
}

int CListCtrl::IndexToOrder(int index) const {
  return index >= 0 && index < GetColumnCount() ? header()->visualIndex(index) : -1;
}

// Places are filled from the left, and each column's place is looked up again because earlier
// moves shift the rest. Columns 0, 1, 2 with the order {2, 0, 1}: moving column 2 to the front
// already gives 2, 0, 1, and the later steps find nothing to do. Unknown columns are skipped.
void CListCtrl::SetColumnOrder(const std::vector<int>& order) {
  for (int position = 0; position < static_cast<int>(order.size()); ++position) {
    const int from = IndexToOrder(order[static_cast<std::size_t>(position)]);
    if (from >= 0 && from != position) header()->moveSection(from, position);
  }
}

void CListCtrl::SetTextSource(TextSource source) { m_model->SetSource(std::move(source)); }

void CListCtrl::SetItemCount(int count) { m_model->SetCount(count); }

int CListCtrl::InsertItem(int row, const std::string& text) { return m_model->InsertRow(row, text); }

bool CListCtrl::SetItemText(int row, int column, const std::string& text) {
  return m_model->SetText(row, column, text);
}

void CListCtrl::DeleteAllItems() { m_model->Clear(); }

std::string CListCtrl::GetItemText(int row, int column) const { return m_model->Text(row, column); }

int CListCtrl::GetItemCount() const { return m_model->rowCount(); }

bool CListCtrl::SetCheck(int row, bool checked) { return m_model->SetCheck(row, checked); }

bool CListCtrl::GetCheck(int row) const { return m_model->Check(row); }

void CListCtrl::SetItemData(int row, const void* data) { m_model->SetData(row, data); }

const void* CListCtrl::GetItemData(int row) const { return m_model->Data(row); }

void CListCtrl::RedrawItems(int first, int last) { m_model->Changed(first, last); }

int CListCtrl::GetNextItem(int start, int flags) const {
  const int count = GetItemCount();
  // Above and below give the plain neighbour, whatever its focus or selection, and -1 at the
  // list's ends.
  if (flags & LVNI_ABOVE) return start > 0 && start < count ? start - 1 : -1;
  if (flags & LVNI_BELOW) return start >= 0 && start + 1 < count ? start + 1 : -1;
  const int wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED);
  // The search starts after the given row, so -1 begins at row 0 and passing the last result walks
  // through all matches.
  for (int row = std::max(start + 1, 0); row < count; ++row) {
    // With both flags a row must be focused and selected. With neither, the test is true for every
    // row, so the next row is returned.
    if ((GetItemState(row, wanted) & wanted) == wanted) return row;
  }
  return -1;
}

// The mask says which states to change and the state gives their new values: the mask
// LVIS_SELECTED with state 0 deselects the row and leaves the focus alone.
void CListCtrl::SetItemState(int row, int state, int mask) {
  if (row < 0 || row >= GetItemCount()) return;
  const QModelIndex index = m_model->index(row, 0);
  if (mask & LVIS_FOCUSED) {
    if (state & LVIS_FOCUSED) {
      // NoUpdate moves the focus without touching the selection, which has its own bit. The
      // current column is kept, or 0 is used when there is none.
      selectionModel()->setCurrentIndex(m_model->index(row, std::max(currentIndex().column(), 0)),
                                        QItemSelectionModel::NoUpdate);
    } else if (currentIndex().row() == row) {
      selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
  }
  if (mask & LVIS_SELECTED) {
    // Qt selects single cells, so the Rows flag extends the change to the whole row.
    selectionModel()->select(index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                              : QItemSelectionModel::Deselect) |
                                         QItemSelectionModel::Rows);
  }
  viewport()->update();
}

int CListCtrl::GetItemState(int row, int mask) const {
  if (row < 0 || row >= GetItemCount()) return 0;
  int state = 0;
  if ((mask & LVIS_FOCUSED) && currentIndex().isValid() && currentIndex().row() == row) state |= LVIS_FOCUSED;
  if ((mask & LVIS_SELECTED) && selectionModel()->isRowSelected(row, QModelIndex())) state |= LVIS_SELECTED;
  return state;
}

bool CListCtrl::GetItemBounds(int row, QRect& out) const {
  if (row < 0 || row >= GetItemCount() || GetColumnCount() == 0) return false;
  const QRect first = visualRect(m_model->index(row, 0));
  if (first.height() <= 0) {
    // A row scrolled out of sight still has its place above or below the shown rows.
    const int height = sizeHintForRow(0) > 0 ? sizeHintForRow(0) : fontMetrics().height() + 4;
    const QModelIndex top = indexAt(QPoint(0, 0));
    const int topRow = top.isValid() ? top.row() : 0;
    // With row 10 on top and a height of 20, row 7 starts at -60 and row 15 at 100.
    out = QRect(-horizontalOffset(), (row - topRow) * height, header()->length(), height);
    return true;
  }
  // The bounds cover all columns, not just the visible part: scrolled right by 30 pixels, the left
  // edge is at -30.
  out = QRect(-horizontalOffset(), first.top(), header()->length(), first.height());
  return true;
}

QRect CListCtrl::ClientRect() const { return viewport()->rect(); }

void CListCtrl::Scroll(int dx) {
  QScrollBar* bar = horizontalScrollBar();
  // The unit is pixels, as set in the constructor, and the scroll bar itself limits the value to
  // its range.
  bar->setValue(bar->value() + dx);
}

CListCtrl::HitTestInfo CListCtrl::SubItemHitTest(const QPoint& client) const {
  HitTestInfo info;
  const QModelIndex index = indexAt(client);
  // Outside the rows the info is returned with its default values.
  if (!index.isValid()) return info;
  info.item = index.row();
  // Gives the column's index in the model, which stays right after columns were dragged.
  info.subItem = header()->logicalIndexAt(client.x());
  return info;
}

int CListCtrl::SendNotify(ListNotify& n) {
  // A sender already filled in is kept. Without a notify function the answer is 0.
  if (!n.from) n.from = this;
  return m_notify ? m_notify(n) : 0;
}

void CListCtrl::PaintCell(QPainter* painter, const QStyleOptionViewItem& option, int row, int column) {
  if (m_exStyle & LVS_EX_GRIDLINES) {
    // save and restore keep the grid pen from reaching the overlay and the cells painted next.
    painter->save();
    painter->setPen(QColor(0xF0, 0xF0, 0xF0));
    const QRect& r = option.rect;
    // Only the right and bottom edges are drawn, since the cells to the left and above supply the
    // other two.
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
  }
  // Comes last and gets the full cell, so an overlay can paint over the text and the grid lines.
  DrawCellOverlay(painter, option.rect, row, column);
}

}  // namespace vn
