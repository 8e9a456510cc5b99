#pragma once
// The document's three modeless layer windows (layer display, read-only layers, snap layers) as it keeps
// them: created once, hidden by their close box, and refilled from the document's lists whenever they
// change. The windows live above the document (mapview/).
#include "document/windows/ToolWindow.h"

class PuxData;

class LayerWindow : public ToolWindow {
 public:
  // Refills the window from the document's lists.
  virtual void RefreshLists() = 0;
  // Opens the tree item of a group after the group was made or changed; windows without trees ignore it.
  virtual void ExpandUserLayerItem(PuxData* group) {}
  virtual void ExpandVectorItem(PuxData* group) {}
  virtual void ExpandRasterItem(PuxData* group) {}
  // Whether a group's tree item is open: 1 or 0, -1 when the window cannot tell.
  virtual int IsGroupItemExpanded(const PuxData* group) const { return -1; }
};
