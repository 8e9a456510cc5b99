#pragma once
// The tri-state tree with many items selected at once: Ctrl and Shift clicks, Ctrl and Shift with Up and
// Down, and a translucent rubber band that scrolls the tree when it leaves it. The selection is the
// control's own bit on every item, apart from the caret; every change of an item's selection asks the
// parent first (TVN_SELCHANGING, which may refuse it) and tells it after (TVN_SELCHANGED). Space, Delete
// and a click on the box of a selected item act on all selected items.
#include <unordered_set>
#include <utility>
#include <vector>

#include "controls/trees/TriCheckStateTreeCtrl.h"

class CMultiSelTriCheckTreeCtrl : public CTriCheckStateTreeCtrl {
  Q_OBJECT
 public:
  // In SetItemStateEx and GetItemStateEx, being the caret.
  static constexpr unsigned kCaret = 0x1;

  explicit CMultiSelTriCheckTreeCtrl(QWidget* parent = nullptr);
  ~CMultiSelTriCheckTreeCtrl() override;

  bool IsMultiSelect() const { return m_multiSelect; }
  void SetMultiSelect(bool on) { m_multiSelect = on; }

  // The only way selection and caret change: kCaret and TVIS_SELECTED in state and mask, with any other
  // item-state bits. 1 done, 0 refused by the parent or the caret could not move.
  int SetItemStateEx(HTREEITEM item, unsigned state, unsigned mask);
  unsigned GetItemStateEx(HTREEITEM item, unsigned mask) const;
  bool IsSelected(HTREEITEM item) const { return GetItemState(item, vn::TVIS_SELECTED) != 0; }

  // All of these walk the items shown (none inside a collapsed parent).
  void SelectAll(bool select);
  void SelectAllExcept(bool select, HTREEITEM except);
  // Selects a..b (either order, inclusive); with `clearOthers` every other item is deselected. The caret
  // stays.
  void SelectRange(HTREEITEM a, HTREEITEM b, bool clearOthers);
  // Clears every selection bit without notifications.
  void ClearSelection();
  HTREEITEM GetFirstSelectedItem() const;
  int GetSelectedCount() const;
  void GetSelectedItems(std::vector<HTREEITEM>& out) const;
  void SetCheckStateOfSelected(int state);

  void ToggleItemCheck(HTREEITEM item) override;
  void ToggleCaretCheck() override;
  void DeleteCaretItem() override;
  void InvalidateSelection() override;

  // Selection by the band in the area it swept (key flags of the move).
  void SelectInBand(unsigned keyFlags, const RECT& band, const RECT& area);
  // Repaints what a band move changed; returns the areas.
  std::vector<RECT> DrawBandChange(const RECT& oldBand, const RECT& newBand, const RECT& area);
  // The release of either button.
  void OnButtonRelease(bool left, unsigned keyFlags, POINT point);

  bool IsBandPending() const { return m_bandPending; }
  bool IsBandDragging() const { return m_bandDragging; }
  // The band, normalised.
  RECT GetBandRect() const;
  HTREEITEM GetAnchorItem() const { return m_anchor; }
  bool WasCtrlAtPress() const { return m_ctrlAtPress; }
  bool WasShiftAtPress() const { return m_shiftAtPress; }
  COLORREF BandFillColor() const { return m_bandFill; }
  COLORREF BandFrameColor() const { return m_bandFrame; }

 protected:
  void OnLButtonDown(unsigned flags, POINT point) override;
  void OnRButtonDown(unsigned flags, POINT point) override;
  void OnLButtonUp(unsigned flags, POINT point) override { OnButtonRelease(true, flags, point); }
  void OnRButtonUp(unsigned flags, POINT point) override { OnButtonRelease(false, flags, point); }
  void OnMouseMove(unsigned flags, POINT point) override;
  void OnKeyDown(int vk, QKeyEvent* event) override;
  bool PreTranslateKeyDown(int vk) override;
  void OnSetFocus() override;
  void OnKillFocus() override;
  void OnDeleteItem(HTREEITEM item) override;
  void OnPaint(CDC& dc, const RECT& area) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Items and the selection each should have, applied in order to those still there and different.
  using SelectionPlan = std::vector<std::pair<QPersistentModelIndex, bool>>;
  void ApplySelection(const SelectionPlan& plan);
  void OnButtonPress(bool left, unsigned flags, POINT point);
  void EndBand();
  // The visible selected items, top to bottom, as handles that survive deletions of other items.
  std::vector<QPersistentModelIndex> SelectedIndexes() const;
  void InvalidateSelectedItems();

  bool m_multiSelect = true;
  COLORREF m_bandFill = 0;
  COLORREF m_bandFrame = 0;
  bool m_bandPending = false;
  bool m_bandDragging = false;
  bool m_bandLeft = true;
  // The press point (left, top) and the moving corner (right, bottom), not normalised.
  RECT m_band{};
  HTREEITEM m_anchor = nullptr;
  std::unordered_set<HTREEITEM> m_bandItems;
  bool m_pressedOnButton = false;
  bool m_ctrlAtPress = false;
  bool m_shiftAtPress = false;
  // A left press went to the native handling, which swallows its release.
  bool m_releaseTaken = false;
  // Inside a press: ToggleItemCheck reads Ctrl from it.
  bool m_inPress = false;
};
