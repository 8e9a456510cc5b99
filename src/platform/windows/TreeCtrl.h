#pragma once
// The framework's tree control on a Qt tree widget: items with a CP932 label, an owner's pointer, item-state
// bits (selected, bold, the state image in bits 12-15) and a caret (the Qt current item), hit tests and item
// rectangles in client coordinates (the viewport's), the notifications a tree sends its parent, and the
// mouse, key and paint handlers of a window, each with the native tree's default behaviour, for derived
// controls to override.
//
// The selection bit belongs to the control, not to Qt: the widget selects nothing itself. As in the native
// tree, moving the caret clears the bit on the old caret and sets it on the new one.
#include <QTreeWidget>

#include <functional>
#include <string>

#include "platform/draw/Gdi.h"
#include "platform/windows/ListCtrl.h"

class CDC;
class CImageList;

namespace vn {

using HTREEITEM = QTreeWidgetItem*;

// Item states.
enum : unsigned {
  TVIS_SELECTED = 0x2,
  TVIS_BOLD = 0x10,
  TVIS_EXPANDED = 0x20,
  TVIS_STATEIMAGEMASK = 0xF000,
};
constexpr unsigned INDEXTOSTATEIMAGEMASK(int index) { return static_cast<unsigned>(index) << 12; }
constexpr int STATEIMAGEMASKTOINDEX(unsigned state) { return static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12); }

// Hit-test flags.
enum : unsigned {
  TVHT_NOWHERE = 0x1,
  TVHT_ONITEMICON = 0x2,
  TVHT_ONITEMLABEL = 0x4,
  TVHT_ONITEMINDENT = 0x8,
  TVHT_ONITEMBUTTON = 0x10,
  TVHT_ONITEMRIGHT = 0x20,
  TVHT_ONITEMSTATEICON = 0x40,
  TVHT_ABOVE = 0x100,
  TVHT_BELOW = 0x200,
  TVHT_TORIGHT = 0x400,
  TVHT_TOLEFT = 0x800,
};

// Window styles.
enum : unsigned {
  TVS_HASBUTTONS = 0x1,
  TVS_HASLINES = 0x2,
  TVS_LINESATROOT = 0x4,
  TVS_SHOWSELALWAYS = 0x20,
  TVS_NOTOOLTIPS = 0x80,
  TVS_CHECKBOXES = 0x100,
  TVS_FULLROWSELECT = 0x1000,
  TVS_NOHSCROLL = 0x8000,
};

// States of an item being drawn.
enum : unsigned { CDIS_SELECTED = 0x1, CDIS_DISABLED = 0x4, CDIS_FOCUS = 0x10, CDIS_HOT = 0x40 };

// Notification codes (NM_CLICK comes with the list control).
enum : int { NM_RCLICK = -5, TVN_SELCHANGING = -401, TVN_SELCHANGED = -402 };

// Key and button flags of mouse handlers.
namespace mk {
enum : unsigned { LBUTTON = 0x1, RBUTTON = 0x2, SHIFT = 0x4, CONTROL = 0x8 };
}

// Virtual-key codes a tree handles besides those of KeyState.h.
namespace vk {
enum : int { SPACE = 0x20, ESCAPE = 0x1B, UP = 0x26, DOWN = 0x28, LEFT = 0x25, RIGHT = 0x27, DELETE = 0x2E };
}

// The framework's NMTREEVIEW: the item gaining something in itemNew, the one losing it in itemOld, each with
// its item data.
struct TreeNotify {
  int code = 0;
  QWidget* from = nullptr;
  int idFrom = 0;
  HTREEITEM itemOld = nullptr;
  void* dataOld = nullptr;
  HTREEITEM itemNew = nullptr;
  void* dataNew = nullptr;
  // The caret moved from itemOld to itemNew (rather than one item's selection bit changing).
  bool caretMove = false;
};

class TreeItemDelegate;

class CTreeCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CTreeCtrl(QWidget* parent = nullptr);
  ~CTreeCtrl() override;

  void SetControlId(int id) { m_controlId = id; }
  int GetControlId() const { return m_controlId; }
  unsigned GetStyle() const { return m_style; }
  // Calls OnStyleChanged when the style changed.
  void ModifyStyle(unsigned remove, unsigned add);

  // ---- Items --------------------------------------------------------------------------------------------
  // Appended under `parent` (null: a root item), after `after` when it is a child of `parent`.
  HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = nullptr, HTREEITEM after = nullptr);
  // At a place among the siblings (0 first; past the end appends).
  HTREEITEM InsertItemAt(const std::string& text, HTREEITEM parent, int index);
  // The item with its subtree; false for null.
  bool DeleteItem(HTREEITEM item);
  void DeleteAllItems();
  std::string GetItemText(HTREEITEM item) const;
  bool SetItemText(HTREEITEM item, const std::string& text);
  void* GetItemData(HTREEITEM item) const;
  bool SetItemData(HTREEITEM item, void* data);
  unsigned GetItemState(HTREEITEM item, unsigned mask) const;
  // The state bits of `mask` set to those of `state` (TVIS_EXPANDED expands or collapses).
  bool SetItemState(HTREEITEM item, unsigned state, unsigned mask);
  int GetItemStateImage(HTREEITEM item) const { return STATEIMAGEMASKTOINDEX(GetItemState(item, TVIS_STATEIMAGEMASK)); }
  int GetItemCount() const;

  // ---- Walking ------------------------------------------------------------------------------------------
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  bool ItemHasChildren(HTREEITEM item) const { return item && item->childCount() > 0; }
  // The items not inside a collapsed parent, top to bottom, from the first root item.
  HTREEITEM GetFirstVisibleItem() const { return GetRootItem(); }
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
  bool IsItemVisible(HTREEITEM item) const;
  bool Expand(HTREEITEM item, bool expand);

  // ---- Caret ----------------------------------------------------------------------------------------------
  HTREEITEM GetSelectedItem() const;
  // Makes the item the caret (null: no caret), asking the parent first (TVN_SELCHANGING, then
  // TVN_SELCHANGED); false when the parent refused or the item is not in this tree.
  bool SelectItem(HTREEITEM item);

  // ---- Geometry (client coordinates) ----------------------------------------------------------------------
  // The item under the point and the TVHT_ flags saying where on it the point lies.
  HTREEITEM HitTest(POINT point, unsigned* flags = nullptr) const;
  // The label (textOnly) or the whole row; false for an item that is not shown.
  bool GetItemRect(HTREEITEM item, RECT* rect, bool textOnly) const;
  RECT ClientRect() const;
  // The right edge of the scrollable content, in client coordinates.
  int GetContentRight() const;
  int GetItemHeight() const { return m_itemHeight; }
  void SetItemHeight(int height);
  // Vertical and horizontal scroll positions (items and pixels) and a scroll by lines.
  int GetScrollPosV() const;
  int GetScrollPosH() const;
  void ScrollLines(int dx, int dy);

  // ---- Pictures and painting ----------------------------------------------------------------------------
  // Not owned; null shows no check boxes.
  void SetStateImageList(const CImageList* images);
  const CImageList* GetStateImageList() const { return m_stateImages; }
  void InvalidateRect(const RECT& r);
  void Invalidate();
  // Paints the client area within `area` into the DC (the tree's WM_PRINTCLIENT).
  void PrintClient(CDC& dc, const RECT& area);
  // The label font of an item (bold for TVIS_BOLD).
  QFont ItemFont(HTREEITEM item) const;

  // ---- Mouse capture ----------------------------------------------------------------------------------------
  void SetCapture();
  void ReleaseCapture();
  // Whether this tree holds the mouse grab.
  bool HasCapture() const;

  // ---- Notifications ----------------------------------------------------------------------------------------
  using NotifyHandler = std::function<int(TreeNotify&)>;
  void SetNotifyHandler(NotifyHandler handler) { m_notify = std::move(handler); }
  // The parent's answer; without a handler 0.
  int SendNotify(TreeNotify& n);

  // Qt mouse buttons and modifiers as key flags.
  static unsigned KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

 protected:
  // ---- Handlers; each default is the native tree's own processing ------------------------------------------
  virtual void OnLButtonDown(unsigned flags, POINT point) { DefaultButtonDown(point); }
  virtual void OnLButtonUp(unsigned flags, POINT point) {}
  virtual void OnLButtonDblClk(unsigned flags, POINT point) { DefaultDoubleClick(point); }
  virtual void OnRButtonDown(unsigned flags, POINT point) {}
  virtual void OnRButtonUp(unsigned flags, POINT point) {}
  virtual void OnMouseMove(unsigned flags, POINT point) {}
  virtual void OnMouseLeave() {}
  virtual void OnKeyDown(int vk, QKeyEvent* event) { DefaultKeyDown(event); }
  // Before the key reaches OnKeyDown; true consumes it.
  virtual bool PreTranslateKeyDown(int vk) { return false; }
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  virtual void OnHScroll() {}
  virtual void OnStyleChanged(unsigned oldStyle, unsigned newStyle) {}
  // Each item of a subtree about to be deleted, while it still stands in the tree.
  virtual void OnDeleteItem(HTREEITEM item) {}
  // WM_PAINT: the update area painted into an off-screen DC, then shown.
  virtual void OnPaint(CDC& dc, const RECT& area) { PrintClient(dc, area); }
  // Painting of one item after its lines, button and state image: before (pre) and after (post) the
  // label; the default post paint draws the label natively.
  virtual void OnItemPrePaint(CDC& dc, HTREEITEM item, unsigned cdState) {}
  virtual void OnItemPostPaint(CDC& dc, HTREEITEM item, unsigned cdState);

  void DefaultButtonDown(POINT point);
  void DefaultDoubleClick(POINT point);
  // Up, Down, Home, End, Left and Right move the caret or fold as the native tree does.
  void DefaultKeyDown(QKeyEvent* event);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void updateGeometries() override;
  void changeEvent(QEvent* event) override;

 private:
  void OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void PaintItemFrame(CDC& dc, HTREEITEM item, const QRect& row);
  int LabelWidth(HTREEITEM item) const;
  int RowOf(HTREEITEM item) const;
  // The widest row shown: indent, state image and label.
  int ContentWidth() const;
  // The room a state image takes left of the label (0 without one).
  int StateSlotWidth(HTREEITEM item) const;
  friend class TreeItemDelegate;

  int m_controlId = 0;
  unsigned m_style = TVS_HASBUTTONS | TVS_HASLINES;
  int m_itemHeight = 18;
  const CImageList* m_stateImages = nullptr;
  NotifyHandler m_notify;
};

}  // namespace vn
