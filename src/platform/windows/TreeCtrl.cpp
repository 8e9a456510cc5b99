/*
 * Builds a tree control with native-style handles, states and notifications on QTreeWidget. Qt
 * keeps the items, their expansion, the current item and the scroll positions, while this code
 * stores state bits, paints the rows and routes mouse and key events to its own handlers.
 * SelectItem asks the notification handler before the caret moves, and OnCurrentChanged reports
 * the move afterwards. Each item caches its label width, which layout, hit tests and painting
 * share, so a change of text, font or boldness must reset it and schedule a new layout.
 */
#include "platform/windows/TreeCtrl.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

#include "platform/QtText.h"
#include "platform/draw/Dc.h"
#include "platform/draw/ImageList.h"

namespace vn {

namespace {

// What the tree keeps per item beside its text. Held outside the item's model data: a change of state
// must not make the view measure every row again.
// The widget's own hidden root item is of the first user type.
constexpr int kTreeItemType = QTreeWidgetItem::UserType + 1;

// The member named data hides QTreeWidgetItem::data(), so through a TreeItem pointer the name
// means the caller's pointer. That pointer is only stored and handed back; destroying the item
// does not free it.
class TreeItem : public QTreeWidgetItem {
 public:
  TreeItem() : QTreeWidgetItem(kTreeItemType) {}
  void* data = nullptr;
  // SetItemState strips TVIS_EXPANDED before storing, because the Qt item itself holds the
  // expansion.
  unsigned state = 0;
  // The label's width for its text and font; -1 when it must be measured again.
  mutable int labelWidth = -1;
};

// The type check is what makes the static cast valid. Null and items of another type give null,
// which callers treat as an item without data or state.
TreeItem* Of(QTreeWidgetItem* item) {
  return item && item->type() == kTreeItemType ? static_cast<TreeItem*>(item) : nullptr;
}
// Room left of the label that a state image takes beyond its own width.
constexpr int kStateImageGap = 3;
// Room between the label's edges and its text.
constexpr int kLabelMargin = 3;

COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// QRect's corner constructor takes an inclusive bottom right, hence the -1: edges 0 and 10 give a
// width of 10. ToRect goes back through width and height to the exclusive edges.
QRect ToQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Keys without a mapping, Home and End among them, give 0. keyPressEvent then skips
// PreTranslateKeyDown but still calls OnKeyDown.
int VirtualKeyOf(int key) {
  switch (key) {
    case Qt::Key_Space: return vk::SPACE;
    case Qt::Key_Escape: return vk::ESCAPE;
    case Qt::Key_Up: return vk::UP;
    case Qt::Key_Down: return vk::DOWN;
    case Qt::Key_Left: return vk::LEFT;
    case Qt::Key_Right: return vk::RIGHT;
    case Qt::Key_Delete: return vk::DELETE;
    default: return 0;
  }
}

}  // namespace

// Rows of the tree's item height, as wide as their state image and label; the tree paints them itself.
class TreeItemDelegate : public QStyledItemDelegate {
 public:
  explicit TreeItemDelegate(CTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    // The widget's model keeps the item pointer in the index, so no lookup is needed. The
    // indentation is not part of this width, as the view adds it.
    auto* item = static_cast<QTreeWidgetItem*>(index.internalPointer());
    return QSize(item ? m_tree->LabelWidth(item) + m_tree->StateSlotWidth(item) : 0, m_tree->GetItemHeight());
  }
  // Left empty because PrintClient and the functions it calls draw the rows.
  void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}

 private:
  CTreeCtrl* m_tree;
};

CTreeCtrl::CTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderHidden(true);
  // Qt's own selection stays off. What counts as selected is the TVIS_SELECTED bit in the item's
  // state, which OnCurrentChanged moves along with the current item.
  setSelectionMode(QAbstractItemView::NoSelection);
  // Lets the view measure one row for all; it holds because the delegate gives every item the same
  // height.
  setUniformRowHeights(true);
  setIndentation(19);
  // Makes the vertical scroll bar count rows, which ScrollLines relies on when it adds dy to its
  // value.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new TreeItemDelegate(this));
  header()->setStretchLastSection(false);
  // The section keeps the width that updateGeometries gives it.
  header()->setSectionResizeMode(0, QHeaderView::Fixed);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  // Qt no longer clears the background, so the painting has to cover every pixel of the area it is
  // asked for.
  setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  ModifyStyle(0, TVS_LINESATROOT);
  connect(this, &QTreeWidget::currentItemChanged, this, &CTreeCtrl::OnCurrentChanged);
}

CTreeCtrl::~CTreeCtrl() {
  // Qt tells of the caret's last move while the items go; nothing is to be drawn or notified then.
  disconnect(this, &QTreeWidget::currentItemChanged, this, &CTreeCtrl::OnCurrentChanged);
  m_notify = nullptr;
}

// Bits are removed before others are added, so a bit named in both ends up set. The Qt settings
// are applied again on each call, but OnStyleChanged runs only when the value really differs.
void CTreeCtrl::ModifyStyle(unsigned remove, unsigned add) {
  const unsigned old = m_style;
  m_style = (m_style & ~remove) | add;
  setRootIsDecorated((m_style & TVS_LINESATROOT) != 0);
  setHorizontalScrollBarPolicy((m_style & TVS_NOHSCROLL) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  scheduleDelayedItemsLayout();
  viewport()->update();
  if (old != m_style) OnStyleChanged(old, m_style);
}

// ---- Items --------------------------------------------------------------------------------------------------

HTREEITEM CTreeCtrl::InsertItem(const std::string& text, HTREEITEM parent, HTREEITEM after) {
  auto* item = new TreeItem;
  item->setText(0, ToQString(text));
  // Enabled and nothing more: without the other flags Qt offers no selecting, editing, dragging or
  // check box of its own.
  item->setFlags(Qt::ItemIsEnabled);
  if (parent) {
    // `after` counts only when it is a child of the same parent; otherwise the item goes last.
    // With children A and B, after A means position 1.
    const int at = after && after->parent() == parent ? parent->indexOfChild(after) + 1 : parent->childCount();
    parent->insertChild(at, item);
  } else {
    const int at = after && !after->parent() ? indexOfTopLevelItem(after) + 1 : topLevelItemCount();
    insertTopLevelItem(at, item);
  }
  return item;
}

HTREEITEM CTreeCtrl::InsertItemAt(const std::string& text, HTREEITEM parent, int index) {
  auto* item = new TreeItem;
  item->setText(0, ToQString(text));
  item->setFlags(Qt::ItemIsEnabled);
  const int count = parent ? parent->childCount() : topLevelItemCount();
  // An index out of range is pulled to the nearest end: with three children, -1 inserts at 0 and
  // 99 at 3.
  const int at = std::clamp(index, 0, count);
  if (parent) parent->insertChild(at, item);
  else insertTopLevelItem(at, item);
  return item;
}

bool CTreeCtrl::DeleteItem(HTREEITEM item) {
  if (!item || item->treeWidget() != this) return false;
  // Taken out whole first: the view lets go of it (caret, rows, handlers) while it is still intact.
  if (QTreeWidgetItem* parent = item->parent()) parent->removeChild(item);
  else takeTopLevelItem(indexOfTopLevelItem(item));
  // The item's destructor deletes its children too. OnDeleteItem has already run for the whole
  // subtree, from rowsAboutToBeRemoved when the item was taken out.
  delete item;
  viewport()->update();
  return true;
}

// Items are taken out one by one, from the end, because each removal passes through
// rowsAboutToBeRemoved and so reaches OnDeleteItem. QTreeWidget::clear() resets the model instead
// and would skip that.
void CTreeCtrl::DeleteAllItems() {
  while (topLevelItemCount() > 0) delete takeTopLevelItem(topLevelItemCount() - 1);
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const { return item ? FromQString(item->text(0)) : std::string(); }

bool CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text) {
  if (!item) return false;
  item->setText(0, ToQString(text));
  // The new text has another width; without the reset LabelWidth would go on returning the old
  // one.
  if (const TreeItem* t = Of(item)) t->labelWidth = -1;
  scheduleDelayedItemsLayout();
  return true;
}

void* CTreeCtrl::GetItemData(HTREEITEM item) const {
  const TreeItem* t = Of(item);
  return t ? t->data : nullptr;
}

bool CTreeCtrl::SetItemData(HTREEITEM item, void* data) {
  TreeItem* t = Of(item);
  if (!t) return false;
  t->data = data;
  return true;
}

unsigned CTreeCtrl::GetItemState(HTREEITEM item, unsigned mask) const {
  const TreeItem* t = Of(item);
  if (!t) return 0;
  // The expansion is read from the Qt item each time, so it is right even when something other
  // than SetItemState expanded the item.
  unsigned state = t->state & ~TVIS_EXPANDED;
  if (item->isExpanded()) state |= TVIS_EXPANDED;
  return state & mask;
}

bool CTreeCtrl::SetItemState(HTREEITEM item, unsigned state, unsigned mask) {
  TreeItem* t = Of(item);
  if (!t) return false;
  const unsigned old = t->state;
  // Bits outside the mask keep their value: a selected, bold item given state 0 with mask
  // TVIS_SELECTED stays bold. Expansion is left out here and passed to Expand at the end.
  const unsigned now = ((old & ~mask) | (state & mask)) & ~TVIS_EXPANDED;
  if (now != old) {
    t->state = now;
    // The label moves when the item gains or loses its box, and widens in bold.
    const bool boxChanged = ((old & TVIS_STATEIMAGEMASK) == 0) != ((now & TVIS_STATEIMAGEMASK) == 0);
    if (boxChanged || ((now ^ old) & TVIS_BOLD)) {
      t->labelWidth = -1;
      scheduleDelayedItemsLayout();
    }
    RECT row;
    // An item below a collapsed ancestor has no rectangle and needs no repaint.
    if (GetItemRect(item, &row, false)) InvalidateRect(row);
  }
  if (mask & TVIS_EXPANDED) Expand(item, (state & TVIS_EXPANDED) != 0);
  return true;
}

// Walks the whole tree on each call, items below collapsed parents included. The const_cast is
// needed because the iterator takes a non-const widget; nothing is changed.
int CTreeCtrl::GetItemCount() const {
  int count = 0;
  for (QTreeWidgetItemIterator it(const_cast<CTreeCtrl*>(this)); *it; ++it) ++count;
  return count;
}

// ---- Walking ------------------------------------------------------------------------------------------------

HTREEITEM CTreeCtrl::GetRootItem() const { return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr; }

// Null stands for the level above the top items, so it yields the first of those. Children are
// returned whether or not the item is expanded.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  if (!item) return GetRootItem();
  return item->childCount() > 0 ? item->child(0) : nullptr;
}

// The position among the siblings, not the row on screen.
int CTreeCtrl::RowOf(HTREEITEM item) const {
  // The model remembers where it last found an item, so a walk along siblings stays linear.
  return indexFromItem(item).row();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  if (!item || item->treeWidget() != this) return nullptr;
  const int at = RowOf(item) + 1;
  // A null parent marks a top-level item, whose siblings must be asked of the widget.
  if (QTreeWidgetItem* parent = item->parent()) return at < parent->childCount() ? parent->child(at) : nullptr;
  return at < topLevelItemCount() ? topLevelItem(at) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
  if (!item || item->treeWidget() != this) return nullptr;
  const int at = RowOf(item) - 1;
  if (at < 0) return nullptr;
  if (QTreeWidgetItem* parent = item->parent()) return parent->child(at);
  return topLevelItem(at);
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return item ? item->parent() : nullptr; }

HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const {
  if (!item) return nullptr;
  // Into an expanded item, else to the next sibling of the item or of the nearest ancestor that has one.
  if (item->isExpanded() && item->childCount() > 0) return item->child(0);
  // Say A is expanded with A2 as its last child, and B follows A. From A2 there is no sibling, so
  // the loop climbs to A and returns B. From B it runs out of ancestors and the result is null.
  for (HTREEITEM at = item; at; at = at->parent()) {
    if (HTREEITEM next = GetNextSiblingItem(at)) return next;
  }
  return nullptr;
}

HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const {
  if (!item) return nullptr;
  HTREEITEM prev = GetPrevSiblingItem(item);
  // A first child is preceded by its parent. Otherwise the row above is the last one shown below
  // the previous sibling, so with A expanded and ending in A2, B leads back to A2.
  if (!prev) return item->parent();
  while (prev->isExpanded() && prev->childCount() > 0) prev = prev->child(prev->childCount() - 1);
  return prev;
}

// Visible means that every ancestor is expanded; the row may still be scrolled out of the client
// area.
bool CTreeCtrl::IsItemVisible(HTREEITEM item) const {
  if (!item) return false;
  for (HTREEITEM p = item->parent(); p; p = p->parent()) {
    if (!p->isExpanded()) return false;
  }
  return true;
}

bool CTreeCtrl::Expand(HTREEITEM item, bool expand) {
  if (!item) return false;
  item->setExpanded(expand);
  return true;
}

// ---- Caret ----------------------------------------------------------------------------------------------------

HTREEITEM CTreeCtrl::GetSelectedItem() const { return currentItem(); }

bool CTreeCtrl::SelectItem(HTREEITEM item) {
  if (item && item->treeWidget() != this) return false;
  HTREEITEM old = currentItem();
  // Choosing the current item again succeeds without any notification.
  if (item == old) return true;
  TreeNotify n;
  n.code = TVN_SELCHANGING;
  n.itemOld = old;
  n.dataOld = GetItemData(old);
  n.itemNew = item;
  n.dataNew = GetItemData(item);
  n.caretMove = true;
  // A non-zero answer refuses the move: the caret stays and the caller gets false.
  if (SendNotify(n) != 0) return false;
  if (item) {
    // Ancestors are opened first, so that the item has a row to scroll to.
    for (HTREEITEM p = item->parent(); p; p = p->parent()) p->setExpanded(true);
  }
  // Qt emits currentItemChanged from within this call, so OnCurrentChanged has moved the selection
  // bit and sent TVN_SELCHANGED before scrolling starts. Null leaves the tree without a caret.
  setCurrentItem(item);
  if (item) scrollToItem(item);
  return true;
}

// Runs for each change of the current item, also when Qt picks another because the current one is
// being removed. A TVN_SELCHANGED can therefore arrive without a TVN_SELCHANGING before it.
void CTreeCtrl::OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  // The native tree moves the selection bit with its caret.
  if (previous) SetItemState(previous, 0, TVIS_SELECTED);
  if (current) SetItemState(current, TVIS_SELECTED, TVIS_SELECTED);
  // Sent after both state bits have moved, so a handler that asks for states sees the new ones.
  TreeNotify n;
  n.code = TVN_SELCHANGED;
  n.itemOld = previous;
  n.dataOld = GetItemData(previous);
  n.itemNew = current;
  n.dataNew = GetItemData(current);
  n.caretMove = true;
  SendNotify(n);
}

// ---- Geometry -------------------------------------------------------------------------------------------------

int CTreeCtrl::StateSlotWidth(HTREEITEM item) const {
  // Image index 0 means no state image, so the label then starts at the row's left edge. With
  // images 16 pixels wide the slot is 19.
  if (!m_stateImages || m_stateImages->GetImageCount() == 0 || GetItemStateImage(item) == 0) return 0;
  return m_stateImages->Width() + kStateImageGap;
}

int CTreeCtrl::LabelWidth(HTREEITEM item) const {
  const TreeItem* t = Of(item);
  if (t && t->labelWidth >= 0) return t->labelWidth;
  // Measured in the item's own font, since bold text is wider. A text of 40 pixels gives a label
  // of 46, with a margin on both sides.
  const int width = QFontMetrics(ItemFont(item)).horizontalAdvance(item->text(0)) + 2 * kLabelMargin;
  if (t) t->labelWidth = width;
  return width;
}

// Finds the widest row among the expanded ones. With decorated roots, a child of a top-level item
// has depth 2: at an indentation of 19, a slot of 19 and a label of 46 its row needs 38 + 19 + 46
// = 103 pixels. It visits all those rows each time, which the cached label widths keep cheap.
int CTreeCtrl::ContentWidth() const {
  int width = 0;
  for (HTREEITEM item = GetRootItem(); item; item = GetNextVisibleItem(item)) {
    int depth = 0;
    for (HTREEITEM p = item->parent(); p; p = p->parent()) ++depth;
    if (rootIsDecorated()) ++depth;
    width = std::max(width, depth * indentation() + StateSlotWidth(item) + LabelWidth(item));
  }
  return width;
}

void CTreeCtrl::updateGeometries() {
  // The one column is as wide as the widest row shown, at least the client; the view measures nothing.
  const int content = (m_style & TVS_NOHSCROLL) ? 0 : ContentWidth();
  // Has to precede the base call, which works out the horizontal scroll range from the column's
  // width.
  header()->resizeSection(0, std::max(content, viewport()->width()));
  QTreeWidget::updateGeometries();
}

void CTreeCtrl::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    // Every cached width belongs to the old font, including those of rows not shown at present.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
      if (const TreeItem* t = Of(*it)) t->labelWidth = -1;
    }
    scheduleDelayedItemsLayout();
  }
  QTreeWidget::changeEvent(event);
}

QFont CTreeCtrl::ItemFont(HTREEITEM item) const {
  QFont f = font();
  if (GetItemState(item, TVIS_BOLD)) f.setBold(true);
  return f;
}

// Outside the client area the flags combine, such as above and to the left, and no item is
// returned. Inside, exactly one flag is set, and a point on a row returns its item even when it
// lies in the indent or right of the label.
HTREEITEM CTreeCtrl::HitTest(POINT point, unsigned* flags) const {
  unsigned f = 0;
  HTREEITEM item = nullptr;
  const QRect client = viewport()->rect();
  if (point.y < 0) f |= TVHT_ABOVE;
  if (point.y >= client.height()) f |= TVHT_BELOW;
  if (point.x < 0) f |= TVHT_TOLEFT;
  if (point.x >= client.width()) f |= TVHT_TORIGHT;
  if (f == 0) {
    // The row is found by height alone. The x used lies inside the column in every scroll
    // position: its left edge, or 0 once that edge has been scrolled out to the left.
    const QModelIndex index = indexAt(QPoint(std::max(columnViewportPosition(0), 0), point.y));
    item = itemFromIndex(index);
    if (!item) {
      f = TVHT_NOWHERE;
    } else {
      const QRect r = visualItemRect(item);
      const int stateRight = r.left() + StateSlotWidth(item);
      // The same condition under which PaintItemFrame draws the box, so a place without a box
      // never counts as a button.
      const bool hasButton = (m_style & TVS_HASBUTTONS) && item->childCount() > 0 &&
                             (item->parent() || (m_style & TVS_LINESATROOT));
      // With the row's content starting at 38 and an indentation of 19, x below 19 is indent, and
      // 19 to 37 is the button, or indent again for an item without one. The tests that follow go
      // on from left to right and rely on this order.
      if (point.x < r.left() - indentation() || (point.x < r.left() && !hasButton)) {
        f = TVHT_ONITEMINDENT;
      } else if (point.x < r.left()) {
        f = TVHT_ONITEMBUTTON;
      } else if (point.x < stateRight) {
        f = TVHT_ONITEMSTATEICON;
      } else if (point.x < stateRight + LabelWidth(item)) {
        f = TVHT_ONITEMLABEL;
      } else {
        f = TVHT_ONITEMRIGHT;
      }
    }
  }
  if (flags) *flags = f;
  return item;
}

bool CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, bool textOnly) const {
  // Refused for null, for an item of another tree and for one below a collapsed ancestor; the
  // rectangle is then left untouched.
  if (!item || !rect || item->treeWidget() != this || !IsItemVisible(item)) return false;
  const QRect r = visualItemRect(item);
  if (!r.isValid()) return false;
  if (textOnly) {
    const int left = r.left() + StateSlotWidth(item);
    *rect = RECT{left, r.top(), left + LabelWidth(item), r.top() + r.height()};
  } else {
    *rect = RECT{0, r.top(), viewport()->width(), r.top() + r.height()};
  }
  return true;
}

RECT CTreeCtrl::ClientRect() const { return RECT{0, 0, viewport()->width(), viewport()->height()}; }

int CTreeCtrl::GetContentRight() const {
  const QScrollBar* h = horizontalScrollBar();
  // Maximum plus page step is the full content width. With 200 and 300, scrolled by 50, the
  // content ends at 500 - 50 = 450 in client coordinates.
  return std::max(h->maximum() + h->pageStep(), viewport()->width()) - h->value();
}

void CTreeCtrl::SetItemHeight(int height) {
  // A row is at least one pixel high. The layout is redone at once, so rectangles asked for right
  // afterwards already use the new height.
  m_itemHeight = std::max(height, 1);
  doItemsLayout();
  viewport()->update();
}

int CTreeCtrl::GetScrollPosV() const { return verticalScrollBar()->value(); }
int CTreeCtrl::GetScrollPosH() const { return horizontalScrollBar()->value(); }

// dy counts rows, while dx counts single steps of the horizontal bar; the bars themselves clamp
// the result to their range.
void CTreeCtrl::ScrollLines(int dx, int dy) {
  if (dy) verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
  if (dx) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx * horizontalScrollBar()->singleStep());
}

// ---- Painting -------------------------------------------------------------------------------------------------

void CTreeCtrl::SetStateImageList(const CImageList* images) {
  // Only the pointer is kept, so the list must outlive its use here or be replaced by null first.
  // The layout follows because state slots appear, vanish or change width.
  m_stateImages = images;
  doItemsLayout();
  viewport()->update();
}

void CTreeCtrl::InvalidateRect(const RECT& r) {
  if (r.right > r.left && r.bottom > r.top) viewport()->update(ToQRect(r));
}

void CTreeCtrl::Invalidate() { viewport()->update(); }

void CTreeCtrl::paintEvent(QPaintEvent* event) {
  const QRect r = event->rect() & viewport()->rect();
  if (r.isEmpty()) return;
  // Drawn off screen first, then shown in one piece.
  CBitmap picture;
  // When no bitmap or DC can be made, this paint event draws nothing.
  if (!picture.CreateColor(r.width(), r.height())) return;
  {
    CDC mem;
    if (!mem.CreateCompatibleDC()) return;
    mem.SelectObject(&picture);
    // Shifts the origin so that OnPaint can work in client coordinates: for an update area at
    // (100, 40), that point lands on pixel (0, 0) of the picture.
    mem.SetViewportOrg(-r.left(), -r.top());
    OnPaint(mem, ToRect(r));
  }
  // The inner block has ended, so the DC is gone before the picture is read.
  QPainter painter(viewport());
  painter.drawImage(r.topLeft(), picture.Image());
}

void CTreeCtrl::PrintClient(CDC& dc, const RECT& area) {
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
  dc.FillSolidRect(area, ToColorRef(palette().color(group, isEnabled() ? QPalette::Base : QPalette::Button)));
  // Starts with the row at the top of the area instead of the first item. Below the last row no
  // item is found and only the background is filled.
  const QModelIndex first = indexAt(QPoint(std::max(columnViewportPosition(0), 0), std::max(area.top, 0)));
  const bool focused = hasFocus();
  for (HTREEITEM item = itemFromIndex(first); item; item = GetNextVisibleItem(item)) {
    const QRect r = visualItemRect(item);
    // Rows run downwards, so the first one starting at or past the bottom edge ends the loop.
    if (!r.isValid() || r.top() >= area.bottom) break;
    PaintItemFrame(dc, item, QRect(0, r.top(), viewport()->width(), r.height()));
    unsigned cdState = 0;
    if (GetItemState(item, TVIS_SELECTED)) cdState |= CDIS_SELECTED;
    if (focused && item == currentItem()) cdState |= CDIS_FOCUS;
    if (!isEnabled()) cdState |= CDIS_DISABLED;
    // The frame is drawn before both calls, so they paint over it. They get the same state bits,
    // whatever the first one did.
    OnItemPrePaint(dc, item, cdState);
    OnItemPostPaint(dc, item, cdState);
  }
}

// Draws what lies left of the label: the connecting lines, the expand box and the state image. The
// order matters, because the box is filled over the lines that cross it.
void CTreeCtrl::PaintItemFrame(CDC& dc, HTREEITEM item, const QRect& row) {
  const QRect r = visualItemRect(item);
  const int midY = row.top() + row.height() / 2;
  const COLORREF lineColor = RGB(160, 160, 160);
  const bool decorated = item->parent() || (m_style & TVS_LINESATROOT);
  // Dotted lines: the item's own elbow, and the trunks of the ancestors that have siblings below.
  if (m_style & TVS_HASLINES) {
    auto vline = [&](int x, int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        // Tying the dots to x + y keeps the pattern unbroken from one row to the next and where
        // lines meet.
        if (((x + y) & 1) == 0) dc.SetPixel(x, y, lineColor);
      }
    };
    if (decorated) {
      const int x = r.left() - indentation() / 2 - 1;
      // The line starts at the row's top unless this is the first top-level item, and stops at
      // mid-height when no sibling follows, which gives the elbow.
      vline(x, item->parent() || GetPrevSiblingItem(item) ? row.top() : midY,
            GetNextSiblingItem(item) ? row.top() + row.height() : midY + 1);
      for (int xx = x; xx < r.left() - 2; ++xx) {
        if (((xx + midY) & 1) == 0) dc.SetPixel(xx, midY, lineColor);
      }
      int level = 1;
      // Each ancestor's line stands one indentation further left: with x at 28 and steps of 19,
      // the parent's is at 9. It is drawn only where that ancestor has a later sibling to lead to.
      for (HTREEITEM p = item->parent(); p; p = p->parent(), ++level) {
        // Without lines at the root, top-level items have no line column of their own.
        if (!p->parent() && !(m_style & TVS_LINESATROOT)) break;
        if (GetNextSiblingItem(p)) vline(x - level * indentation(), row.top(), row.top() + row.height());
      }
    }
  }
  if ((m_style & TVS_HASBUTTONS) && decorated && item->childCount() > 0) {
    const int cx = r.left() - indentation() / 2 - 1;
    // Nine pixels each way, centred on the point where the item's lines meet; right and bottom are
    // exclusive.
    const RECT box{cx - 4, midY - 4, cx + 5, midY + 5};
    dc.FillSolidRect(box, ToColorRef(palette().color(QPalette::Base)));
    const COLORREF frame = RGB(120, 120, 120);
    for (int i = box.left; i < box.right; ++i) {
      dc.SetPixel(i, box.top, frame);
      dc.SetPixel(i, box.bottom - 1, frame);
    }
    for (int i = box.top; i < box.bottom; ++i) {
      dc.SetPixel(box.left, i, frame);
      dc.SetPixel(box.right - 1, i, frame);
    }
    const COLORREF ink = ToColorRef(palette().color(QPalette::Text));
    for (int i = cx - 2; i <= cx + 2; ++i) dc.SetPixel(i, midY, ink);
    // The horizontal stroke alone is the minus of an expanded item; the vertical one makes it the
    // plus of a collapsed one.
    if (!item->isExpanded()) {
      for (int i = midY - 2; i <= midY + 2; ++i) dc.SetPixel(cx, i, ink);
    }
  }
  const int image = GetItemStateImage(item);
  // Index 0 stands for no image, so the list's first picture is never drawn. The others are
  // centred in the row: 16 pixels high in a row of 20 start 2 below its top.
  if (image > 0 && m_stateImages && image < m_stateImages->GetImageCount()) {
    m_stateImages->Draw(&dc, image, POINT{r.left(), row.top() + (row.height() - m_stateImages->Height()) / 2});
  }
}

void CTreeCtrl::OnItemPostPaint(CDC& dc, HTREEITEM item, unsigned cdState) {
  RECT label;
  if (!GetItemRect(item, &label, true)) return;
  // A selected item loses its highlight while the tree lacks the focus, unless TVS_SHOWSELALWAYS
  // is set.
  const bool selected = (cdState & CDIS_SELECTED) && (hasFocus() || (m_style & TVS_SHOWSELALWAYS));
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
  if (selected) dc.FillSolidRect(label, ToColorRef(palette().color(group, QPalette::Highlight)));
  QPainter* p = dc.Painter();
  if (!p) return;
  p->save();
  const POINT org = dc.GetViewportOrg();
  // Leaves only the DC's viewport origin in force, because the label rectangle is in client
  // coordinates. The restore below gives the painter its former transform, font and pen back.
  p->resetTransform();
  p->translate(org.x, org.y);
  p->setFont(ItemFont(item));
  p->setBackgroundMode(Qt::TransparentMode);
  p->setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  // The left margin is the one LabelWidth counted in, so the text ends one margin before the
  // label's right edge.
  p->drawText(ToQRect(label).adjusted(kLabelMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
              item->text(0));
  p->restore();
}

// ---- Capture ----------------------------------------------------------------------------------------------------

void CTreeCtrl::SetCapture() { viewport()->grabMouse(); }

void CTreeCtrl::ReleaseCapture() {
  // A grab held by another widget is left alone.
  if (HasCapture()) viewport()->releaseMouse();
}

bool CTreeCtrl::HasCapture() const { return QWidget::mouseGrabber() == viewport(); }

// ---- Notifications ------------------------------------------------------------------------------------------------

int CTreeCtrl::SendNotify(TreeNotify& n) {
  // The sender's fields are filled in here, so callers set only the code and the items. The 0
  // given without a handler counts as consent in SelectItem.
  n.from = this;
  n.idFrom = m_controlId;
  return m_notify ? m_notify(n) : 0;
}

unsigned CTreeCtrl::KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned f = 0;
  if (buttons & Qt::LeftButton) f |= mk::LBUTTON;
  if (buttons & Qt::RightButton) f |= mk::RBUTTON;
  if (modifiers & Qt::ShiftModifier) f |= mk::SHIFT;
  if (modifiers & Qt::ControlModifier) f |= mk::CONTROL;
  return f;
}

// ---- Events -------------------------------------------------------------------------------------------------------

void CTreeCtrl::DefaultButtonDown(POINT point) {
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  unsigned flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (!item) return;
  // A click on the box opens or closes the item and leaves the caret where it is. Clicks on the
  // indent or the state image do nothing here.
  if (flags & TVHT_ONITEMBUTTON) {
    Expand(item, !item->isExpanded());
  } else if ((flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) ||
             ((flags & TVHT_ONITEMRIGHT) && (m_style & TVS_FULLROWSELECT))) {
    SelectItem(item);
  }
}

void CTreeCtrl::DefaultDoubleClick(POINT point) {
  unsigned flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  // Only the label counts: a double click on the box has no effect here.
  if (item && (flags & TVHT_ONITEMLABEL) && item->childCount() > 0) Expand(item, !item->isExpanded());
}

void CTreeCtrl::DefaultKeyDown(QKeyEvent* event) {
  HTREEITEM caret = currentItem();
  HTREEITEM target = nullptr;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  if (ctrl && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    // Ctrl with an arrow scrolls and leaves the caret.
    ScrollLines(0, event->key() == Qt::Key_Up ? -1 : 1);
    event->accept();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up: target = caret ? GetPrevVisibleItem(caret) : GetRootItem(); break;
    case Qt::Key_Down: target = caret ? GetNextVisibleItem(caret) : GetRootItem(); break;
    case Qt::Key_Home: target = GetRootItem(); break;
    case Qt::Key_End:
      // Walks all shown rows, so that the last one reached is the bottom row of the tree.
      for (HTREEITEM at = GetRootItem(); at; at = GetNextVisibleItem(at)) target = at;
      break;
    case Qt::Key_Left:
      // Left first closes an open item and only on the next press goes to the parent. Right
      // mirrors this: it opens the item, then enters its first child.
      if (caret && caret->isExpanded() && caret->childCount() > 0) Expand(caret, false);
      else if (caret) target = caret->parent();
      break;
    case Qt::Key_Right:
      if (caret && caret->childCount() > 0) {
        if (!caret->isExpanded()) Expand(caret, true);
        else target = caret->child(0);
      }
      break;
    // An ignored key event is offered to the parent widget by Qt.
    default: event->ignore(); return;
  }
  // At the top or bottom row there is no target: the caret stays, yet the key counts as handled.
  if (target) SelectItem(target);
  event->accept();
}

// QTreeWidget's own handler is not called, so Qt neither moves the caret nor expands anything on a
// click by itself.
void CTreeCtrl::mousePressEvent(QMouseEvent* event) {
  const POINT p{event->position().toPoint().x(), event->position().toPoint().y()};
  const unsigned f = KeyFlags(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) OnLButtonDown(f, p);
  else if (event->button() == Qt::RightButton) OnRButtonDown(f, p);
  event->accept();
}

void CTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const POINT p{event->position().toPoint().x(), event->position().toPoint().y()};
  // On a release Qt's buttons() no longer holds the button let go, so its flag is missing here.
  const unsigned f = KeyFlags(event->buttons(), event->modifiers());
  if (event->button() == Qt::LeftButton) OnLButtonUp(f, p);
  else if (event->button() == Qt::RightButton) OnRButtonUp(f, p);
  event->accept();
}

void CTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  const POINT p{event->position().toPoint().x(), event->position().toPoint().y()};
  const unsigned f = KeyFlags(event->buttons(), event->modifiers());
  // Qt sends a double-click event in place of the second press. The right button has no
  // double-click handler here, so its event is passed on as a press and none is lost.
  if (event->button() == Qt::LeftButton) OnLButtonDblClk(f, p);
  else if (event->button() == Qt::RightButton) OnRButtonDown(f, p);
  event->accept();
}

void CTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
  const POINT p{event->position().toPoint().x(), event->position().toPoint().y()};
  OnMouseMove(KeyFlags(event->buttons(), event->modifiers()), p);
  event->accept();
}

void CTreeCtrl::keyPressEvent(QKeyEvent* event) {
  const int vkey = VirtualKeyOf(event->key());
  // PreTranslateKeyDown comes first and can keep a mapped key from reaching OnKeyDown.
  if (vkey && PreTranslateKeyDown(vkey)) {
    event->accept();
    return;
  }
  OnKeyDown(vkey, event);
}

void CTreeCtrl::focusInEvent(QFocusEvent* event) {
  // Not the item view's own: it would make the first item the caret, and select it.
  QAbstractScrollArea::focusInEvent(event);
  // The highlight and the focus state given to the item painting depend on the focus, so all rows
  // are drawn again.
  viewport()->update();
  OnSetFocus();
}

void CTreeCtrl::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
  OnKillFocus();
}

bool CTreeCtrl::viewportEvent(QEvent* event) {
  // The viewport receives the mouse, so its leave event shows up here; it still goes on to the
  // base class.
  if (event->type() == QEvent::Leave) OnMouseLeave();
  return QTreeWidget::viewportEvent(event);
}

// Calls OnDeleteItem for each item about to go, descendants included, a parent before its
// children. This comes before the base call, while the items are still in the tree and their data
// can be read.
void CTreeCtrl::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  std::vector<QTreeWidgetItem*> stack;
  for (int row = start; row <= end; ++row) {
    if (QTreeWidgetItem* top = itemFromIndex(model()->index(row, 0, parent))) stack.push_back(top);
  }
  while (!stack.empty()) {
    QTreeWidgetItem* item = stack.back();
    stack.pop_back();
    OnDeleteItem(item);
    for (int i = 0; i < item->childCount(); ++i) stack.push_back(item->child(i));
  }
  QTreeWidget::rowsAboutToBeRemoved(parent, start, end);
}

void CTreeCtrl::scrollContentsBy(int dx, int dy) {
  QTreeWidget::scrollContentsBy(dx, dy);
  // Called after the view has moved, so OnHScroll sees the new position; vertical scrolling alone
  // does not trigger it.
  if (dx != 0) OnHScroll();
}

}  // namespace vn
