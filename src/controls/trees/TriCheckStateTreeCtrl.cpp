/*
 * Draws the check box images of a tree and keeps the boxes of parents and children in step. A
 * change made through SetCheckState is first put to CanChangeCheckState, then stored in the item's
 * state-image bits, carried down to all descendants and up through the ancestors, and finally
 * reported to the owner. Items without a box keep none, but the walks pass through them. Mouse and
 * key handlers end in the same toggle and delete methods, which a derived class can override to
 * act on more than one item. Init has to run before any box can show, since it builds the image
 * list.
 */
#include "controls/trees/TriCheckStateTreeCtrl.h"

#include <QKeyEvent>

#include <vector>

#include "platform/draw/Dc.h"
#include "platform/windows/Themes.h"
#include "view/DrawHelpers.h"

namespace {

constexpr int kBoxSize = 13;
// The strip is opaque; no pixel of a box has this colour.
constexpr COLORREF kNoMask = RGB(255, 0, 254);

// Draws a one-pixel frame inside r, whose right and bottom edges are exclusive: for a cell from 0
// to 13 the last column painted is 12.
void FrameCell(CDC& dc, const RECT& r, COLORREF color) {
  dc.FillSolidRect(RECT{r.left, r.top, r.right, r.top + 1}, color);
  dc.FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
  dc.FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom}, color);
  dc.FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, color);
}

}  // namespace

CTriCheckStateTreeCtrl::CTriCheckStateTreeCtrl(QWidget* parent) : CCustomDrawTreeCtrl(parent) {}

CTriCheckStateTreeCtrl::~CTriCheckStateTreeCtrl() {
  // The list goes before the base class paints or lays out again.
  SetStateImageList(nullptr);
}

void CTriCheckStateTreeCtrl::Init() {
  CCustomDrawTreeCtrl::Init();
  // If the strip cannot be built, the tree gets no state images at all rather than a half-filled
  // list.
  SetStateImageList(CreateStateImages() ? &m_stateImageList : nullptr);
}

bool CTriCheckStateTreeCtrl::CreateStateImages() {
  CMemBitmap strip;
  if (!strip.Create(4 * kBoxSize, kBoxSize)) return false;
  CDC& dc = *strip.GetDC();
  ThemeHandle theme = ThemeOpen(this, "BUTTON");
  if (theme) {
    const int states[] = {CBS_UNCHECKEDNORMAL, CBS_MIXEDNORMAL, CBS_CHECKEDNORMAL};
    // The cell index is the state image index, so the themed boxes start at cell 1, at x 13 to 26,
    // and cell 0 is left unpainted.
    for (int cell = 1; cell <= 3; ++cell) {
      const RECT r{cell * kBoxSize, 0, (cell + 1) * kBoxSize, kBoxSize};
      ThemeDrawBackground(theme.get(), &dc, BP_CHECKBOX, states[cell - 1], r);
    }
    ThemeClose(theme);
  } else {
    for (int cell = 0; cell < 4; ++cell) {
      const RECT r{cell * kBoxSize, 0, (cell + 1) * kBoxSize, kBoxSize};
      FillGradient(&dc, r, RGB(223, 222, 215), RGB(255, 255, 255), GRADIENT_DIAGONAL_DOWN, 255);
      FrameCell(dc, r, RGB(28, 81, 128));
      // The inset of 3 on each side leaves a 7 by 7 square in the 13-pixel cell.
      if (cell == PartlyChecked) dc.FillSolidRect(RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, RGB(115, 193, 114));
      if (cell == Checked) {
        CPen pen(PS_SOLID, 3, RGB(33, 161, 33));
        CPen* old = dc.SelectObject(&pen);
        const POINT mark[] = {{r.left + 3, 6}, {r.left + 5, 8}, {r.left + 9, 4}};
        dc.Polyline(mark, 3);
        // The old pen goes back before the local one is destroyed at the end of this block.
        dc.SelectObject(old);
      }
    }
  }
  strip.ReleaseBitmap();
  // Starting from an empty list keeps a repeated Init from adding cells behind the old ones, which
  // would leave the old images in use.
  m_stateImageList = CImageList();
  if (!m_stateImageList.Create(kBoxSize, kBoxSize, 1, kNoMask)) return false;
  return m_stateImageList.Add(strip.GetBitmap(), kNoMask) >= 0;
}

// ---- Check states ---------------------------------------------------------------------------------------------

bool CTriCheckStateTreeCtrl::IsChecked(HTREEITEM item) const {
  const int s = GetCheckState(item);
  return s == PartlyChecked || s == Checked;
}

// Changes one item only, with no propagation and no notice to the owner. Both propagation walks
// use it, so each item they reach can be refused on its own without stopping the walk.
bool CTriCheckStateTreeCtrl::TrySetImage(HTREEITEM item, int state) {
  const unsigned bits = vn::INDEXTOSTATEIMAGEMASK(state);
  if (!CanChangeCheckState(item, bits, vn::TVIS_STATEIMAGEMASK)) return false;
  SetItemState(item, bits, vn::TVIS_STATEIMAGEMASK);
  return true;
}

// The result speaks for the item itself: it is 1 even if some descendants or ancestors refused.
// The owner is told once, after the propagation, so it sees the final states; the other items
// changed get no notice of their own.
int CTriCheckStateTreeCtrl::SetCheckState(HTREEITEM item, int state) {
  if (!item) return 0;
  int changed = 0;
  if (TrySetImage(item, state)) {
    changed = 1;
    if (state != NoCheckBox) {
      PropagateToChildren(item, state);
      PropagateToParents(item, state);
    }
  }
  NotifyCheckChanged(item);
  return changed;
}

void CTriCheckStateTreeCtrl::NotifyCheckChanged(HTREEITEM item) {
  if (m_owner) m_owner->OnTreeCheckChanged(this, item);
}

// Sets any item-state bits, and propagates when the mask covers the state image. A refused image
// change drops the other bits of the call too. With down false the children keep their states
// while the ancestors are still updated. Unlike SetCheckState, it does not notify the owner.
int CTriCheckStateTreeCtrl::ApplyItemState(HTREEITEM item, unsigned state, unsigned mask, bool down) {
  if (!item) return 0;
  const bool image = (mask & vn::TVIS_STATEIMAGEMASK) != 0;
  if (image && !CanChangeCheckState(item, state, mask)) return 0;
  SetItemState(item, state, mask);
  const int s = vn::STATEIMAGEMASKTOINDEX(state);
  if (image && s != NoCheckBox) {
    if (down) PropagateToChildren(item, s);
    PropagateToParents(item, s);
  }
  return 1;
}

void CTriCheckStateTreeCtrl::PropagateToChildren(HTREEITEM item, int state) {
  if (!item) return;
  // Depth first in item order; a refused or boxless child is still walked into.
  std::vector<HTREEITEM> stack;
  // Children are pushed last to first so that the first is popped first, and its own children come
  // before its next sibling.
  for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
  while (!stack.empty()) {
    HTREEITEM child = stack.back();
    stack.pop_back();
    if (GetCheckState(child) != NoCheckBox) TrySetImage(child, state);
    for (int i = child->childCount() - 1; i >= 0; --i) stack.push_back(child->child(i));
  }
}

// Expects the item to have its new state already, because each parent is judged by reading its
// children. As long as all boxed children match, the parent takes the state and the walk climbs
// on.
void CTriCheckStateTreeCtrl::PropagateToParents(HTREEITEM item, int state) {
  if (!item) return;
  for (HTREEITEM parent = GetParentItem(item); parent; parent = GetParentItem(parent)) {
    bool agree = true;
    for (int i = 0; i < parent->childCount() && agree; ++i) {
      const int s = GetCheckState(parent->child(i));
      if (s != NoCheckBox && s != state) agree = false;
    }
    if (!agree) {
      // One mixed level makes every level above it mixed, so no more siblings need comparing. With
      // children Checked, Checked and Unchecked, the parent and all boxed ancestors are set to
      // PartlyChecked.
      for (HTREEITEM p = parent; p; p = GetParentItem(p)) {
        if (GetCheckState(p) != NoCheckBox) TrySetImage(p, PartlyChecked);
      }
      return;
    }
    if (GetCheckState(parent) != NoCheckBox) TrySetImage(parent, state);
  }
}

void CTriCheckStateTreeCtrl::ToggleItemCheck(HTREEITEM item) {
  const int s = GetCheckState(item);
  if (s == NoCheckBox) return;
  // A mixed box is cleared, not filled; toggling never produces PartlyChecked on the item itself.
  SetCheckState(item, s == Checked || s == PartlyChecked ? Unchecked : Checked);
}

void CTriCheckStateTreeCtrl::ToggleCaretCheck() {
  // The qualified call bypasses overrides of ToggleItemCheck, so only the caret item and its
  // relatives change.
  if (HTREEITEM caret = GetSelectedItem()) CTriCheckStateTreeCtrl::ToggleItemCheck(caret);
}

bool CTriCheckStateTreeCtrl::DeleteItem(HTREEITEM item) {
  if (!item) return false;
  // Read before the deletion, after which the item can no longer be asked for its parent.
  HTREEITEM parent = GetParentItem(item);
  const bool done = CCustomDrawTreeCtrl::DeleteItem(item);
  // Only a mixed parent can need a new state, as removing one of several matching children leaves
  // the rest matching. With children Checked and Unchecked, deleting the second makes the parent
  // Checked.
  if (done && parent && GetCheckState(parent) == PartlyChecked) {
    // The first remaining child with a box speaks for the others; boxless children do not count.
    for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child)) {
      if (GetCheckState(child) != NoCheckBox) {
        PropagateToParents(child, GetCheckState(child));
        break;
      }
    }
  }
  return done;
}

void CTriCheckStateTreeCtrl::DeleteCaretItem() {
  if (HTREEITEM caret = GetSelectedItem()) DeleteItem(caret);
}

// Compares the pointers themselves, and searches only the roots and their direct children; deeper
// items are not found.
vn::HTREEITEM CTriCheckStateTreeCtrl::FindItemByData(const void* data) const {
  for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root)) {
    if (GetItemData(root) == data) return root;
    for (HTREEITEM child = GetChildItem(root); child; child = GetNextSiblingItem(child)) {
      if (GetItemData(child) == data) return child;
    }
  }
  return nullptr;
}

// ---- Mouse and keys -------------------------------------------------------------------------------------------

void CTriCheckStateTreeCtrl::OnLButtonDown(unsigned flags, POINT point) {
  HTREEITEM item = HitTest(point, &m_lastHitFlags);
  // The toggle comes before the base press handling, and m_lastHitFlags keeps where the press
  // landed.
  if (item && (m_lastHitFlags & vn::TVHT_ONITEMSTATEICON)) ToggleItemCheck(item);
  BasePress(flags, point);
}

void CTriCheckStateTreeCtrl::OnLButtonDblClk(unsigned flags, POINT point) {
  HTREEITEM item = HitTest(point, &m_lastHitFlags);
  // A double click on the box or the expand button is not reported as one on the item.
  if (item && (m_lastHitFlags & (vn::TVHT_ONITEMLABEL | vn::TVHT_ONITEMRIGHT))) {
    m_doubleClickedOnLabel = true;
    OnItemDoubleClicked(item);
  }
  m_doubleClicked = true;
  DefaultDoubleClick(point);
}

void CTriCheckStateTreeCtrl::OnKeyDown(int vk, QKeyEvent* event) {
  if (vk == vn::vk::SPACE) {
    // Space and Delete stop here and do not reach the base class. Both calls are virtual, so a
    // derived tree can apply them to its whole selection.
    ToggleCaretCheck();
  } else if (vk == vn::vk::DELETE) {
    DeleteCaretItem();
  } else {
    CCustomDrawTreeCtrl::OnKeyDown(vk, event);
  }
}
