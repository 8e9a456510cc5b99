#pragma once
// Base of the document's three modeless layer windows (layer display, read-only layers, snap layers):
// created once, hidden by their close box, and refilled from the document's lists whenever they change.
#include "platform/windows/Dialog.h"

class PuxData;

class LayerWindow : public vn::CDialog {
 public:
  using vn::CDialog::CDialog;

  // Refills the window from the document's lists.
  virtual void RefreshLists() = 0;
  // Opens the tree item of a group after the group was made or changed; windows without trees ignore it.
  virtual void ExpandUserLayerItem(PuxData* group) {}
  virtual void ExpandVectorItem(PuxData* group) {}
  virtual void ExpandRasterItem(PuxData* group) {}
  // Whether a group's tree item is open: 1 or 0, -1 when the window cannot tell.
  virtual int IsGroupItemExpanded(const PuxData* group) const { return -1; }
};
