#pragma once
// A legend window as a layer kind keeps it: the dialog class and the window-free handle in one.
#include "platform/windows/Dialog.h"
#include "view/LegendHandle.h"

template <class Dialog>
class LegendWindow : public Dialog, public LegendHandle {
 public:
  using Dialog::Dialog;
  void SetShown(bool show) override { Dialog::setVisible(show); }
  bool IsVisible() const override { return Dialog::isVisible(); }
};

// The dialog behind a handle a layer kind keeps; null when there is none.
inline vn::CDialog* LegendDialog(LegendHandle* legend) { return dynamic_cast<vn::CDialog*>(legend); }
