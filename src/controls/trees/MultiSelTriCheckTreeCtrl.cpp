/*
 * Adds multiple selection and a rubber band to the tri-state check tree. The caret is the base
 * tree's one selected item, while the selection is the TVIS_SELECTED bit of each item.
 * SetItemStateEx changes both and notifies the parent, which may delete items meanwhile; bulk
 * changes are therefore planned with persistent indexes and carried out by ApplySelection. A press
 * starts a pending band, OnMouseMove may turn it into a drag, and OnButtonRelease ends it or
 * carries out the click. Whatever ends a band must release the capture and call EndBand. m_anchor
 * is the fixed end of Shift ranges.
 */
#include "controls/trees/MultiSelTriCheckTreeCtrl.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>

#include <algorithm>
#include <cstdlib>

#include "platform/draw/Dc.h"
#include "platform/windows/KeyState.h"
#include "view/DrawHelpers.h"

namespace {

using vn::HTREEITEM;
constexpr unsigned TVIS_SELECTED = vn::TVIS_SELECTED;

// A band dragged up or left has its corners reversed: a press at (50, 80) moved to (20, 30)
// becomes {20, 30, 50, 80}.
RECT Normalized(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Right and bottom are exclusive, so rectangles that merely share an edge do not intersect, and an
// empty one intersects nothing.
bool Intersects(const RECT& a, const RECT& b) {
  return !IsEmpty(a) && !IsEmpty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// An empty rectangle adds nothing; otherwise a band of no size would stretch the result to its
// point.
RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The menu highlight of the desktop, read once.
COLORREF BandFill() {
  static const COLORREF fill = GetMenuHighlightColor();
  return fill;
}

}  // namespace

CMultiSelTriCheckTreeCtrl::CMultiSelTriCheckTreeCtrl(QWidget* parent) : CTriCheckStateTreeCtrl(parent) {
  m_bandFill = BandFill();
  const QColor frame = palette().color(QPalette::Active, QPalette::Highlight);
  m_bandFrame = RGB(frame.red(), frame.green(), frame.blue());
}

// The tree may go while a band still holds the mouse.
CMultiSelTriCheckTreeCtrl::~CMultiSelTriCheckTreeCtrl() { ReleaseCapture(); }

// ---- Selection changes ------------------------------------------------------------------------------------------

int CMultiSelTriCheckTreeCtrl::SetItemStateEx(HTREEITEM item, unsigned state, unsigned mask) {
  if (!item) return 0;
  if (!m_multiSelect) return ApplyItemState(item, state, mask, true);
  HTREEITEM caret = GetSelectedItem();
  const bool caretSelected = caret && IsSelected(caret);
  const bool itemSelected = IsSelected(item);
  // The caret is no bit of an item but the tree's current item, so it is taken out of the state
  // and handled through SelectItem.
  unsigned s = state & ~kCaret;
  unsigned m = mask & ~kCaret;

  if ((mask & kCaret) && (state & kCaret)) {
    if (item != caret && caretSelected) {
      // The native caret takes its selection bit along; the old caret keeps being selected.
      SelectItem(nullptr);
      ApplyItemState(caret, TVIS_SELECTED, TVIS_SELECTED, true);
    }
    // When the caret cannot be moved, the call ends before the item's remaining bits are applied.
    if (!SelectItem(item)) return 0;
    // SelectItem has just given the item its selection bit, so the request is met and is dropped
    // to avoid a second round of notifications. An item that was already the caret but unselected
    // gained nothing from SelectItem and keeps the request.
    if ((m & TVIS_SELECTED) && (s & TVIS_SELECTED) && (item != caret || caretSelected)) {
      s &= ~TVIS_SELECTED;
      m &= ~TVIS_SELECTED;
    } else if (!(m & TVIS_SELECTED) && !itemSelected) {
      // The caret alone was asked for, but it brought the selection bit along. The bit is taken
      // off again, so moving the caret to an unselected item leaves it unselected.
      m |= TVIS_SELECTED;
      s &= ~TVIS_SELECTED;
    }
  } else if ((mask & kCaret) && item == caret) {
    // Giving up the caret takes the item's selection bit with it. If the item was selected and is
    // to remain so, the bit is put back directly, without notifying the parent.
    SelectItem(nullptr);
    if (!(m & TVIS_SELECTED)) {
      if (itemSelected) ApplyItemState(item, TVIS_SELECTED, TVIS_SELECTED, true);
    } else if ((s & TVIS_SELECTED) && itemSelected) {
      ApplyItemState(item, TVIS_SELECTED, TVIS_SELECTED, true);
      s &= ~TVIS_SELECTED;
      m &= ~TVIS_SELECTED;
    }
  }
  if (m == 0) return 1;
  // Changes that do not touch the selection bit need no notification.
  if (!(m & TVIS_SELECTED)) return ApplyItemState(item, s, m, true);

  vn::TreeNotify n;
  n.code = vn::TVN_SELCHANGING;
  if (s & TVIS_SELECTED) {
    n.itemNew = item;
    n.dataNew = GetItemData(item);
  } else {
    n.itemOld = item;
    n.dataOld = GetItemData(item);
  }
  // The parent may veto the change with a non-zero answer or delete the item while handling it;
  // the persistent index turns invalid in the second case, and the item must not be touched.
  const QPersistentModelIndex alive(indexFromItem(item));
  if (SendNotify(n) != 0 || !alive.isValid()) return 0;
  ApplyItemState(item, s, m, true);
  n.code = vn::TVN_SELCHANGED;
  SendNotify(n);
  return 1;
}

unsigned CMultiSelTriCheckTreeCtrl::GetItemStateEx(HTREEITEM item, unsigned mask) const {
  // The caret bit is never asked of the item; it is worked out by comparison with the tree's
  // current item.
  unsigned st = GetItemState(item, mask & ~kCaret);
  if ((mask & kCaret) && item && item == GetSelectedItem()) st |= kCaret;
  return st;
}

// ---- Queries and bulk changes -----------------------------------------------------------------------------------

void CMultiSelTriCheckTreeCtrl::SelectAll(bool select) { SelectAllExcept(select, nullptr); }

void CMultiSelTriCheckTreeCtrl::ApplySelection(const SelectionPlan& plan) {
  // The parent hears of each change and may delete items meanwhile.
  for (const auto& [index, select] : plan) {
    // A deleted item comes back as null. The state is compared again because an earlier
    // notification may already have changed it.
    HTREEITEM item = itemFromIndex(index);
    if (item && IsSelected(item) != select) SetItemStateEx(item, select ? TVIS_SELECTED : 0, TVIS_SELECTED);
  }
}

void CMultiSelTriCheckTreeCtrl::SelectAllExcept(bool select, HTREEITEM except) {
  // The changes are gathered first because a notification that deletes an item would break the
  // walk. Only the chain of visible items is covered.
  SelectionPlan plan;
  for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
    if (item != except && IsSelected(item) != select) plan.emplace_back(indexFromItem(item), select);
  }
  ApplySelection(plan);
}

void CMultiSelTriCheckTreeCtrl::SelectRange(HTREEITEM a, HTREEITEM b, bool clearOthers) {
  // A missing end is replaced by the other, giving a range of one item; without both nothing
  // happens.
  if (!a) a = b;
  if (!b) b = a;
  if (!a) return;
  // 0 before the range, 1 inside it, 2 after it.
  int phase = 0;
  HTREEITEM last = nullptr;
  SelectionPlan plan;
  for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
    if (phase == 0 && (item == a || item == b)) {
      phase = 1;
      // Whichever end comes first starts the range, so the order of the arguments does not matter:
      // with ends at rows 4 and 2, it starts at row 2 and `last` is the item of row 4.
      last = item == a ? b : a;
    }
    if (phase == 1) {
      if (!IsSelected(item)) plan.emplace_back(indexFromItem(item), true);
      // Tested after the item was handled, so the last item belongs to the range. With equal ends
      // the range closes on the item that opened it.
      if (item == last) phase = 2;
    } else if (clearOthers && IsSelected(item)) {
      plan.emplace_back(indexFromItem(item), false);
    }
  }
  ApplySelection(plan);
}

void CMultiSelTriCheckTreeCtrl::ClearSelection() {
  for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
    // Set directly and not through SetItemStateEx, so its pair of selection notifications is not
    // sent.
    if (IsSelected(item)) SetItemState(item, 0, TVIS_SELECTED);
  }
}

vn::HTREEITEM CMultiSelTriCheckTreeCtrl::GetFirstSelectedItem() const {
  for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
    if (IsSelected(item)) return item;
  }
  return nullptr;
}

int CMultiSelTriCheckTreeCtrl::GetSelectedCount() const {
  int count = 0;
  for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) count += IsSelected(item);
  return count;
}

void CMultiSelTriCheckTreeCtrl::GetSelectedItems(std::vector<HTREEITEM>& out) const {
  out.clear();
  for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
    if (IsSelected(item)) out.push_back(item);
  }
}

// Unlike the raw pointers of GetSelectedItems, these indexes show whether an item still exists
// after the parent has been notified.
std::vector<QPersistentModelIndex> CMultiSelTriCheckTreeCtrl::SelectedIndexes() const {
  std::vector<QPersistentModelIndex> out;
  for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
    if (IsSelected(item)) out.emplace_back(indexFromItem(item));
  }
  return out;
}

void CMultiSelTriCheckTreeCtrl::SetCheckStateOfSelected(int state) {
  // The owner hears of each change and may delete items meanwhile. An item without a box keeps having
  // none, as it does when toggled alone.
  for (const QPersistentModelIndex& index : SelectedIndexes()) {
    HTREEITEM item = itemFromIndex(index);
    if (item && GetCheckState(item) != NoCheckBox) SetCheckState(item, state);
  }
}

// ---- Check boxes and keys ---------------------------------------------------------------------------------------

void CMultiSelTriCheckTreeCtrl::ToggleItemCheck(HTREEITEM item) {
  // With Ctrl, only the clicked item is toggled, even inside a selection. While a press is being
  // handled, the Ctrl state of that press counts as well as the current key state.
  const bool ctrl = vn::IsKeyDown(vn::VK_CONTROL) || (m_inPress && m_ctrlAtPress);
  if (!m_multiSelect || !IsSelected(item) || ctrl) {
    CTriCheckStateTreeCtrl::ToggleItemCheck(item);
    return;
  }
  const int s = GetCheckState(item);
  // The clicked item sets the direction for the whole selection: Checked unchecks the selected
  // items, any other state with a box checks them.
  if (s != NoCheckBox) SetCheckStateOfSelected(s == Checked ? Unchecked : Checked);
}

void CMultiSelTriCheckTreeCtrl::ToggleCaretCheck() {
  if (!m_multiSelect) {
    CTriCheckStateTreeCtrl::ToggleCaretCheck();
    return;
  }
  // One checked item is enough to uncheck the selection: with one of three checked, the first
  // press unchecks them all and the next one checks all three.
  bool anyChecked = false;
  for (HTREEITEM item = GetFirstVisibleItem(); item && !anyChecked; item = GetNextVisibleItem(item)) {
    anyChecked = IsSelected(item) && IsChecked(item);
  }
  SetCheckStateOfSelected(anyChecked ? Unchecked : Checked);
}

void CMultiSelTriCheckTreeCtrl::DeleteCaretItem() {
  if (!m_multiSelect) {
    CTriCheckStateTreeCtrl::DeleteCaretItem();
    return;
  }
  // An item gone with a deleted ancestor has an invalid index by then.
  for (const QPersistentModelIndex& index : SelectedIndexes()) {
    if (HTREEITEM item = itemFromIndex(index)) DeleteItem(item);
  }
}

void CMultiSelTriCheckTreeCtrl::OnKeyDown(int vk, QKeyEvent* event) {
  if (!m_multiSelect) {
    CTriCheckStateTreeCtrl::OnKeyDown(vk, event);
    return;
  }
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool upDown = vk == vn::vk::UP || vk == vn::vk::DOWN;
  HTREEITEM caret = nullptr;
  if (upDown) {
    // Read before the default key handling, which may move the caret; the target row below is
    // counted from this old position.
    caret = GetSelectedItem();
    if (!m_anchor) m_anchor = caret;
    if (!ctrl && !shift) {
      // A plain arrow key starts afresh: the anchor is forgotten and the selection cleared before
      // the default handling moves on.
      m_anchor = nullptr;
      SelectAll(false);
    }
  }
  if (vk == vn::vk::SPACE) {
    ToggleCaretCheck();
  } else if (vk == vn::vk::DELETE) {
    DeleteCaretItem();
    caret = nullptr;
  } else {
    DefaultKeyDown(event);
  }
  if (upDown && (ctrl || shift)) {
    HTREEITEM target = nullptr;
    if (caret) target = vk == vn::vk::UP ? GetPrevVisibleItem(caret) : GetNextVisibleItem(caret);
    // At the first or last row there is no neighbour, so the caret's own row is the target.
    if (!target) target = caret;
    if (!target) return;
    // The range is rebuilt from the fixed anchor each time, so it shrinks when the direction is
    // reversed. Ctrl alone moves the caret and leaves the target's selection as it was.
    if (shift) SelectRange(m_anchor, target, true);
    else SetItemStateEx(target, kCaret, kCaret);
  }
}

bool CMultiSelTriCheckTreeCtrl::PreTranslateKeyDown(int vk) {
  // Escape is taken only while a band is pending; otherwise false leaves the key to normal
  // handling.
  if (!m_multiSelect || vk != vn::vk::ESCAPE || !m_bandPending) return false;
  ReleaseCapture();
  SelectAll(false);
  EndBand();
  return true;
}

// ---- Mouse ----------------------------------------------------------------------------------------------------

void CMultiSelTriCheckTreeCtrl::OnLButtonDown(unsigned flags, POINT point) { OnButtonPress(true, flags, point); }
void CMultiSelTriCheckTreeCtrl::OnRButtonDown(unsigned flags, POINT point) { OnButtonPress(false, flags, point); }

void CMultiSelTriCheckTreeCtrl::OnButtonPress(bool left, unsigned flags, POINT point) {
  if (!m_multiSelect) {
    // Without multiple selection a right press does nothing here; its menu comes at the release.
    if (left) CTriCheckStateTreeCtrl::OnLButtonDown(flags, point);
    return;
  }
  m_ctrlAtPress = (flags & vn::mk::CONTROL) != 0;
  m_shiftAtPress = (flags & vn::mk::SHIFT) != 0;
  unsigned hit = 0;
  HTREEITEM item = HitTest(point, &hit);
  // A further press during a band ends that band. It clears the selection only if there was no
  // drag and neither Ctrl nor Shift is held.
  if (m_bandPending) {
    ReleaseCapture();
    if (!m_bandDragging && !m_ctrlAtPress && !m_shiftAtPress) SelectAll(false);
    EndBand();
  } else if (!item || !(hit & (vn::TVHT_ONITEMBUTTON | vn::TVHT_ONITEMSTATEICON))) {
    // The click is decided at the release.
    m_bandPending = true;
    m_bandDragging = false;
    // Left and top stay the press point, while right and bottom follow the mouse, so the rectangle
    // may be reversed until GetBandRect orders it.
    m_band = RECT{point.x, point.y, point.x, point.y};
    m_bandLeft = left;
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    SetCapture();
    return;
  }
  // From here on only left presses matter, such as those on an expand button or a check box.
  if (!left) return;
  m_pressedOnButton = (hit & vn::TVHT_ONITEMBUTTON) != 0;
  // The native tree's own press handling takes the release with it.
  m_releaseTaken = true;
  // Set just around the base call, so that a ToggleItemCheck made from within it looks at the Ctrl
  // state of this press.
  m_inPress = true;
  CTriCheckStateTreeCtrl::OnLButtonDown(flags, point);
  m_inPress = false;
}

void CMultiSelTriCheckTreeCtrl::OnMouseMove(unsigned flags, POINT point) {
  if (!m_multiSelect || !m_bandPending) {
    CTriCheckStateTreeCtrl::OnMouseMove(flags, point);
    return;
  }
  // A band whose release will never come (the grab went to another window, or the button came up
  // elsewhere) ends here with what it selected; grabbing the mouse again would keep it from everyone.
  if (!HasCapture() || !(flags & (m_bandLeft ? vn::mk::LBUTTON : vn::mk::RBUTTON))) {
    ReleaseCapture();
    EndBand();
    CTriCheckStateTreeCtrl::OnMouseMove(flags, point);
    return;
  }
  if (!m_bandDragging) {
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    // Reaching the distance along either axis starts the drag; less than that on both is still a
    // click.
    if (std::abs(point.x - m_band.left) < distance && std::abs(point.y - m_band.top) < distance) {
      CTriCheckStateTreeCtrl::OnMouseMove(flags, point);
      return;
    }
    m_bandDragging = true;
    // Without Ctrl or Shift the band replaces the earlier selection.
    if (!(flags & (vn::mk::CONTROL | vn::mk::SHIFT))) SelectAll(false);
  }
  // Taken before scrolling and before the corner moves, as the area to repaint includes the old
  // band.
  const RECT before = GetBandRect();
  const RECT client = ClientRect();
  const int oldV = GetScrollPosV();
  const int oldH = GetScrollPosH();
  if (point.y < client.top) ScrollLines(0, -1);
  else if (point.y >= client.bottom) ScrollLines(0, 1);
  if (point.x < client.left) ScrollLines(-1, 0);
  else if (point.x >= client.right) ScrollLines(1, 0);
  const int dx = oldH - GetScrollPosH();
  // The vertical position counts rows, so it is turned into pixels: scrolling from row 4 to 5 with
  // 18-pixel items gives -18, and the press corner moves up with its content.
  const int dy = (oldV - GetScrollPosV()) * GetItemHeight();
  m_band.left += dx;
  m_band.right += dx;
  m_band.top += dy;
  m_band.bottom += dy;
  // The moving corner stays inside the client area. The inner max keeps the upper bound from
  // falling below the lower one in an empty client area, which std::clamp does not allow.
  m_band.right = std::clamp<int>(point.x, client.left, std::max(client.left, client.right - 1));
  m_band.bottom = std::clamp<int>(point.y, client.top, std::max(client.top, client.bottom - 1));
  const RECT now = GetBandRect();
  if (dx != 0 || dy != 0) {
    // The picture moved under the band: everything it covered is repainted.
    SelectInBand(flags, now, Union(before, now));
    Invalidate();
    return;
  }
  if (SameRect(before, now)) return;
  const RECT area = Union(before, now);
  SelectInBand(flags, now, area);
  DrawBandChange(before, now, area);
}

void CMultiSelTriCheckTreeCtrl::SelectInBand(unsigned keyFlags, const RECT& band, const RECT& area) {
  const bool ctrl = (keyFlags & vn::mk::CONTROL) != 0;
  const bool additive = ctrl || (keyFlags & vn::mk::SHIFT);
  unsigned hit = 0;
  // The walk starts at the top of the changed area, limited to the client area because nothing can
  // be hit above or left of it.
  HTREEITEM item = HitTest(POINT{std::max<int>(area.left, 0), std::max<int>(area.top, 0)}, &hit);
  // Once the band has scrolled the tree, its press point lies above the client area: the items up there
  // are still the band's.
  while (item && area.top < 0) {
    HTREEITEM prev = GetPrevVisibleItem(item);
    if (!prev || GetHighlightRect(prev).bottom <= area.top) break;
    item = prev;
  }
  bool reached = false;
  SelectionPlan plan;
  for (; item; item = GetNextVisibleItem(item)) {
    const RECT h = GetHighlightRect(item);
    if (h.top >= area.bottom || h.bottom <= area.top) {
      // Items before the area are skipped; the first one past it ends the walk.
      if (reached) break;
      continue;
    }
    reached = true;
    // `area` also covers the old band, so items the band has just left are visited too and come
    // out as not in it.
    const bool inBand = Intersects(h, band);
    if (!additive) {
      if (IsSelected(item) != inBand) plan.emplace_back(indexFromItem(item), inBand);
      continue;
    }
    const bool touched = m_bandItems.count(item) != 0;
    // m_bandItems records what the band already covers, so an item is changed once on entering and
    // once on leaving, not at every mouse move.
    if (inBand == touched) continue;
    // Ctrl flips the item both times: a selected one is deselected on entering and selected again
    // on leaving. Shift selects on entering and deselects on leaving.
    const bool select = ctrl ? !IsSelected(item) : inBand;
    if (IsSelected(item) != select) plan.emplace_back(indexFromItem(item), select);
    // Recorded before ApplySelection runs, so that OnDeleteItem can still remove an item deleted
    // during a notification.
    if (inBand) m_bandItems.insert(item);
    else m_bandItems.erase(item);
  }
  ApplySelection(plan);
}

std::vector<RECT> CMultiSelTriCheckTreeCtrl::DrawBandChange(const RECT& oldBand, const RECT& newBand,
                                                            const RECT& area) {
  std::vector<RECT> areas;
  const POINT press{m_band.left, m_band.top};
  // The moving edges lie away from the press point; a direction is +1 right or down of it, -1 left or up.
  auto dirX = [&](const RECT& r) { return r.left < press.x ? -1 : 1; };
  auto dirY = [&](const RECT& r) { return r.top < press.y ? -1 : 1; };
  // While both bands lie on the same side of the press point, only the strips between their old
  // and new moving edges need repainting.
  if (!IsEmpty(oldBand) && !IsEmpty(newBand) && dirX(oldBand) == dirX(newBand) && dirY(oldBand) == dirY(newBand)) {
    const int oldX = dirX(oldBand) > 0 ? oldBand.right : oldBand.left;
    const int newX = dirX(newBand) > 0 ? newBand.right : newBand.left;
    const int oldY = dirY(oldBand) > 0 ? oldBand.bottom : oldBand.top;
    const int newY = dirY(newBand) > 0 ? newBand.bottom : newBand.top;
    // Each strip reaches one pixel into the part that stayed, where the frame was or now is.
    if (oldX != newX) {
      // With the press point at the left and the right edge going from 50 to 70, the strip is 49
      // to 70, and the widening below makes it 71.
      const int lo = std::min(oldX, newX);
      const int hi = std::max(oldX, newX);
      areas.push_back(dirX(newBand) > 0 ? RECT{lo - 1, area.top, hi, area.bottom} : RECT{lo, area.top, hi + 1, area.bottom});
    }
    if (oldY != newY) {
      const int lo = std::min(oldY, newY);
      const int hi = std::max(oldY, newY);
      areas.push_back(dirY(newBand) > 0 ? RECT{area.left, lo - 1, area.right, hi} : RECT{area.left, lo, area.right, hi + 1});
    }
  } else if (!IsEmpty(oldBand) && !IsEmpty(newBand) && dirX(oldBand) != dirX(newBand) &&
             dirY(oldBand) != dirY(newBand)) {
    // The band has flipped on both axes, so old and new meet only around the press point; two
    // separate areas leave out the untouched corners of their union.
    areas.push_back(oldBand);
    areas.push_back(newBand);
  } else {
    areas.push_back(area);
  }
  for (RECT& r : areas) {
    // The frame is drawn on the band's last row and column.
    r.right += 1;
    r.bottom += 1;
    InvalidateRect(r);
  }
  return areas;
}

void CMultiSelTriCheckTreeCtrl::OnButtonRelease(bool left, unsigned keyFlags, POINT point) {
  if (!m_multiSelect) {
    // With single selection the release has just one task, the context menu of the right button.
    if (!left && GetOwner()) GetOwner()->ShowTreeContextMenu(this);
    return;
  }
  // The base class has already dealt with a press on a check box, so its release is dropped.
  // Releases after an expand button or a double-click go on to the next block.
  if (left && m_releaseTaken && !(m_pressedOnButton || m_doubleClicked)) {
    m_releaseTaken = false;
    return;
  }
  m_releaseTaken = false;
  if (m_pressedOnButton || m_doubleClicked) {
    // Qt sends the second press of a double-click too; the band it began is no click of its own.
    if (m_bandPending) {
      ReleaseCapture();
      EndBand();
    }
    if (m_doubleClickedOnLabel && GetOwner()) GetOwner()->OnTreeItemActivate(this, m_lastHitFlags);
    m_pressedOnButton = false;
    m_doubleClicked = false;
    m_doubleClickedOnLabel = false;
    if (!left && GetOwner()) GetOwner()->ShowTreeContextMenu(this);
    return;
  }
  unsigned hit = 0;
  HTREEITEM item = HitTest(point, &hit);
  if (m_bandPending) {
    ReleaseCapture();
    if (item) {
      vn::TreeNotify n;
      // The notification follows the button that began the band, as remembered at the press.
      n.code = m_bandLeft ? int(vn::NM_CLICK) : int(vn::NM_RCLICK);
      n.itemNew = item;
      n.dataNew = GetItemData(item);
      const QPersistentModelIndex alive(indexFromItem(item));
      SendNotify(n);
      // The parent may have deleted it.
      item = itemFromIndex(alive);
      if (item) HitTest(point, &hit);
    }
  }
  // A drag has already made its selection, and a right click leaves the selection alone; just a
  // plain left click goes on here.
  if (!m_bandDragging && left && item) {
    const bool onItem = Contains(GetHighlightRect(item), point);
    const bool ctrl = (keyFlags & vn::mk::CONTROL) != 0;
    const bool shift = (keyFlags & vn::mk::SHIFT) != 0;
    const QPersistentModelIndex clicked(indexFromItem(item));
    if (!ctrl && !shift) {
      // A click in the item's row but outside its highlight deselects the others and leaves the
      // item itself as it is.
      SelectAllExcept(false, item);
      // The parent may have deleted the clicked item while hearing of the others.
      item = itemFromIndex(clicked);
      if (item && onItem) {
        SetItemStateEx(item, kCaret | TVIS_SELECTED, kCaret | TVIS_SELECTED);
        m_anchor = item;
      }
    } else if (shift && onItem && !(hit & (vn::TVHT_ONITEMBUTTON | vn::TVHT_ONITEMSTATEICON))) {
      if (!m_anchor) m_anchor = GetSelectedItem();
      // Ctrl together with Shift adds the range to the selection; Shift alone replaces the
      // selection with it.
      SelectRange(m_anchor, item, !ctrl);
      item = itemFromIndex(clicked);
      // SelectRange has selected the item, so only the caret remains to be moved; asking for the
      // caret alone keeps that selection.
      if (item) SetItemStateEx(item, kCaret, kCaret);
      // A deleted anchor was forgotten on the way.
      if (m_anchor && m_anchor != item && !IsSelected(m_anchor)) SetItemStateEx(m_anchor, TVIS_SELECTED, TVIS_SELECTED);
    } else if (ctrl && !shift && onItem) {
      const std::vector<QPersistentModelIndex> before = SelectedIndexes();
      // Selects an unselected item and deselects a selected one; the caret moves to it in both
      // cases.
      SetItemStateEx(item, kCaret | (IsSelected(item) ? 0 : TVIS_SELECTED), kCaret | TVIS_SELECTED);
      if (clicked.isValid()) m_anchor = item;
      SelectionPlan again;
      for (const QPersistentModelIndex& other : before) {
        // The clicked item is left out, or a deselection just made would be undone. The others are
        // selected again in case the caret's move cost them their bit.
        if (other != clicked) again.emplace_back(other, true);
      }
      ApplySelection(again);
    }
  }
  EndBand();
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  if (!left && GetOwner()) GetOwner()->ShowTreeContextMenu(this);
}

void CMultiSelTriCheckTreeCtrl::EndBand() {
  const bool wasDragging = m_bandDragging;
  // Read before m_band is reset. Only a dragged band has been painted, so a mere click repaints
  // nothing here.
  RECT shown = GetBandRect();
  m_bandPending = false;
  m_bandDragging = false;
  if (wasDragging) {
    shown.right += 1;
    shown.bottom += 1;
    InvalidateRect(shown);
  }
  m_band = RECT{};
  m_bandItems.clear();
}

RECT CMultiSelTriCheckTreeCtrl::GetBandRect() const { return Normalized(m_band); }

// ---- Focus, deletion and painting ---------------------------------------------------------------------------------

void CMultiSelTriCheckTreeCtrl::InvalidateSelectedItems() {
  for (HTREEITEM item = GetFirstVisibleItem(); item; item = GetNextVisibleItem(item)) {
    if (IsSelected(item)) InvalidateRect(GetHighlightRect(item));
  }
}

void CMultiSelTriCheckTreeCtrl::InvalidateSelection() {
  if (m_multiSelect) InvalidateSelectedItems();
  CTriCheckStateTreeCtrl::InvalidateSelection();
}

void CMultiSelTriCheckTreeCtrl::OnSetFocus() {
  CTriCheckStateTreeCtrl::OnSetFocus();
  // The highlight is drawn according to whether the tree has focus, so all selected items are
  // repainted, not just the caret.
  if (m_multiSelect) InvalidateSelectedItems();
}

void CMultiSelTriCheckTreeCtrl::OnKillFocus() {
  CTriCheckStateTreeCtrl::OnKillFocus();
  if (!m_multiSelect) return;
  InvalidateSelectedItems();
  // A band cannot go on without focus; what it has selected so far remains.
  if (m_bandPending) {
    ReleaseCapture();
    EndBand();
  }
}

void CMultiSelTriCheckTreeCtrl::hideEvent(QHideEvent* event) {
  // A hidden tree must not keep the mouse grabbed.
  if (m_bandPending) {
    ReleaseCapture();
    EndBand();
  }
  CTriCheckStateTreeCtrl::hideEvent(event);
}

void CMultiSelTriCheckTreeCtrl::OnDeleteItem(HTREEITEM item) {
  CTriCheckStateTreeCtrl::OnDeleteItem(item);
  // The anchor and the band's items are raw pointers, so both forget the item here; a later item
  // at the same address could otherwise be taken for it.
  if (item == m_anchor) m_anchor = nullptr;
  m_bandItems.erase(item);
}

void CMultiSelTriCheckTreeCtrl::OnPaint(CDC& dc, const RECT& area) {
  PrintClient(dc, area);
  // The band is translucent and goes on last, over the finished items, and only once a drag has
  // begun.
  if (m_multiSelect && m_bandDragging) FillTranslucentRect(dc, area, GetBandRect(), m_bandFill, m_bandFrame);
}
