#pragma once
// Base of the document's three modeless layer windows (layer display, read-only layers, snap layers):
// created once, hidden by their close box, and refilled from the document's lists whenever they change.
#include "platform/Dialog.h"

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
};
