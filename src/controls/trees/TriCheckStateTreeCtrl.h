#pragma once
// A custom-drawn tree with check boxes of three states (unchecked, partly checked, checked): a change
// runs down to every descendant that has a box and up through the ancestors, which read partly checked
// where their children disagree. A hook may refuse any single change; the owner hears of every change made
// through SetCheckState. Item data are the owner's pointers, never read here.
#include "controls/trees/CustomDrawTreeCtrl.h"
#include "platform/draw/ImageList.h"

class CTriCheckStateTreeCtrl;

// The window that owns a layer tree and hears what the user did to it.
class LayerTreeOwner {
 public:
  virtual ~LayerTreeOwner() = default;
  // After every SetCheckState, whether or not the change was allowed.
  virtual void OnTreeCheckChanged(CTriCheckStateTreeCtrl* tree, vn::HTREEITEM item) = 0;
  // The release after a double-click on a label, with the hit flags of that double-click.
  virtual void OnTreeItemActivate(CTriCheckStateTreeCtrl* tree, unsigned hitFlags) {}
  // After every right-button release.
  virtual void ShowTreeContextMenu(CTriCheckStateTreeCtrl* tree) {}
};

class CTriCheckStateTreeCtrl : public CCustomDrawTreeCtrl {
  Q_OBJECT
 public:
  // State images: no box, and the three states of a box.
  enum CheckState : int { NoCheckBox = 0, Unchecked = 1, PartlyChecked = 2, Checked = 3 };

  explicit CTriCheckStateTreeCtrl(QWidget* parent = nullptr);
  ~CTriCheckStateTreeCtrl() override;

  void Init() override;

  // Not owned; null tells nobody.
  void SetOwner(LayerTreeOwner* owner) { m_owner = owner; }
  LayerTreeOwner* GetOwner() const { return m_owner; }

  int GetCheckState(HTREEITEM item) const { return GetItemStateImage(item); }
  // Checked or partly checked.
  bool IsChecked(HTREEITEM item) const;
  // Nonzero when the item was changed; the owner is told either way.
  int SetCheckState(HTREEITEM item, int state);
  int SetCheck(HTREEITEM item, bool checked) { return SetCheckState(item, checked ? Checked : Unchecked); }
  // Any state bits; a state image goes through the hook and the check rules (down only with `down`). The
  // owner is not told. Zero when the hook refused.
  int ApplyItemState(HTREEITEM item, unsigned state, unsigned mask, bool down);
  void PropagateToChildren(HTREEITEM item, int state);
  void PropagateToParents(HTREEITEM item, int state);

  virtual void ToggleItemCheck(HTREEITEM item);
  virtual void ToggleCaretCheck();
  virtual void DeleteCaretItem();
  // The item with its subtree; a partly checked parent then takes the state its remaining children give.
  bool DeleteItem(HTREEITEM item);
  // Among the root items and their direct children, the first holding the pointer.
  HTREEITEM FindItemByData(const void* data) const;
  bool CreateStateImages();
  const CImageList& StateImages() const { return m_stateImageList; }

  // Whether the item's state may become `state` (the state bits of `mask`); asked before every change of
  // a state image, also during propagation.
  virtual bool CanChangeCheckState(HTREEITEM item, unsigned state, unsigned mask) { return true; }
  // A double-click on a label or right of it.
  virtual void OnItemDoubleClicked(HTREEITEM item) {}
  // Tells the owner of a check change.
  virtual void NotifyCheckChanged(HTREEITEM item);

  unsigned GetLastHitFlags() const { return m_lastHitFlags; }

 protected:
  void OnLButtonDown(unsigned flags, POINT point) override;
  void OnLButtonDblClk(unsigned flags, POINT point) override;
  void OnKeyDown(int vk, QKeyEvent* event) override;
  // The base press handling, past the check box toggle.
  void BasePress(unsigned flags, POINT point) { CCustomDrawTreeCtrl::OnLButtonDown(flags, point); }

  unsigned m_lastHitFlags = 0;
  bool m_doubleClicked = false;
  bool m_doubleClickedOnLabel = false;

 private:
  // Sets the state image when the hook allows; true when set.
  bool TrySetImage(HTREEITEM item, int state);

  CImageList m_stateImageList;
  LayerTreeOwner* m_owner = nullptr;
};
