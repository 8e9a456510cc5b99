#pragma once
// A table search dialog as the layer's drawer keeps it: the dialog class and the window-free handle in one.
#include <QPoint>

#include "gui/windows/LegendBaseDlg.h"
#include "gui/windows/ToolDialog.h"
#include "platform/windows/Dialog.h"
#include "util/windows/WindowUtil.h"
#include "userlayer/draw/GenTableSearch.h"

template <class Dialog>
class TableSearchWindow : public Dialog, public GenTableSearch {
 public:
  using Dialog::Dialog;
  void Show() override { Dialog::show(); }
  void Hide() override { Dialog::hide(); }
  bool IsVisible() const override { return Dialog::isVisible(); }
  void MoveBy(int dx, int dy) override { MoveOverlayWindowBy(this, dx, dy); }
  bool HitsVisible(const POINT& screenPoint) const override {
    return IsPointInVisibleWindow(this, QPoint(screenPoint.x, screenPoint.y));
  }
  void Activate() override { ActivateOrShow(*this); }
  RECT ScreenRect() const override { return WindowScreenRect(*this); }
  void MoveToScreenRect(const RECT& rect) override { MoveWindowToScreenRect(*this, rect); }
};

// The dialog behind a handle the drawer keeps; null when there is none.
inline vn::CDialog* TableSearchDialog(GenTableSearch* search) { return dynamic_cast<vn::CDialog*>(search); }
