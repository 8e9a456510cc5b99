#pragma once
// A tree that paints its items itself: a light gradient highlight behind selected and hovered items,
// reaching from the label to the right edge of the content (or over the whole row in full-row mode), and
// the label drawn over it. It follows the item under the mouse.
#include "platform/windows/TreeCtrl.h"

class CCustomDrawTreeCtrl : public vn::CTreeCtrl {
  Q_OBJECT
 public:
  using HTREEITEM = vn::HTREEITEM;

  // 0 the label only, 1 from the label to the right edge of the content, 2 the whole row height from the
  // label on (full-row select without lines).
  enum HighlightMode : int { HighlightLabel = 0, HighlightToRight = 1, HighlightFullRow = 2 };

  explicit CCustomDrawTreeCtrl(QWidget* parent = nullptr);
  ~CCustomDrawTreeCtrl() override;

  // One-time set-up; runs by itself before the tree is first shown when nobody called it earlier.
  virtual void Init();

  // Paints one item: its highlight and its label.
  virtual void DrawItem(CDC& dc, HTREEITEM item, unsigned cdState);
  virtual void DrawItemBackground(CDC& dc, const RECT& rect, HTREEITEM item, unsigned cdState);
  // Width of the rectangle and height of the text drawn (or only measured).
  virtual SIZE DrawItemText(CDC& dc, const RECT& rect, HTREEITEM item, unsigned cdState, bool measureOnly);
  // The item's highlight rectangle, client coordinates; empty for an item that is not shown.
  virtual void CalcHighlightRect(RECT& out, HTREEITEM item) const;
  RECT GetHighlightRect(HTREEITEM item) const;
  // Repaints the highlight of the caret.
  virtual void InvalidateSelection();
  // Whether a hit on the item lands on its highlight (label, picture, state image, or right of the label
  // when the highlight reaches there).
  virtual bool IsHitOnItem(HTREEITEM item, unsigned hitFlags) const;

  bool IsCustomDraw() const { return m_customDraw; }
  void SetCustomDraw(bool on);
  bool IsHotTracking() const { return m_hotTracking; }
  void SetHotTracking(bool on);
  int GetHighlightMode() const { return m_highlightMode; }
  HTREEITEM GetHoverItem() const { return m_hoverItem; }

 protected:
  void OnLButtonDown(unsigned flags, POINT point) override;
  void OnMouseMove(unsigned flags, POINT point) override;
  void OnMouseLeave() override;
  void OnDeleteItem(HTREEITEM item) override;
  void OnHScroll() override;
  void OnStyleChanged(unsigned oldStyle, unsigned newStyle) override;
  void OnItemPrePaint(CDC& dc, HTREEITEM item, unsigned cdState) override;
  void OnItemPostPaint(CDC& dc, HTREEITEM item, unsigned cdState) override;
  bool event(QEvent* event) override;

  bool m_initialised = false;

 private:
  bool m_customDraw = true;
  HTREEITEM m_hoverItem = nullptr;
  bool m_hotTracking = true;
  int m_highlightMode = HighlightToRight;
};
