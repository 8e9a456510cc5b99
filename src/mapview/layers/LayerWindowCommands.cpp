/*
 * Connects menu commands to the layer windows and creates those windows on demand. The snap and
 * read-only windows are made once, kept in the document's window record and then toggled, while
 * the group dialogs are built afresh for each command and run modally. Restoring by work file key
 * uses the same creating functions as the commands, so both paths share one window.
 */
#include "mapview/layers/LayerWindowCommands.h"

#include "document/PuxDoc.h"
#include "gui/layer/LayerGroupDlg.h"
#include "document/workfile/WorkFileKeys.h"
#include "layer/LayerKind.h"
#include "mapview/PuxView.h"
#include "mapview/layers/LayerSetDlg.h"
#include "mapview/layers/LayerSnapDlg.h"
#include "platform/windows/CommandRouter.h"

namespace {

enum : int { ID_SNAP_LAYERS = 33024, ID_LAYER_GROUPS = 33026, ID_READONLY_LAYERS = 33027 };

// Falls back to the view's own top-level window when there is no main window.
QWidget* LayerWindowOwner(CPuxView& view) {
  QWidget* main = view.GetMainWindow();
  return main ? main : view.window();
}

}  // namespace

LayerDialog* EnsureSnapLayerWindow(CPuxView& view) {
  DocWindows& windows = view.GetDocument().Windows();
  // Only the first call creates the window; later calls find it in the record, even while it is
  // hidden.
  if (!windows.layerSnap) windows.layerSnap.reset(new CLayerSnapDlg(view, LayerWindowOwner(view)));
  return dynamic_cast<LayerDialog*>(windows.layerSnap.get());
}

LayerDialog* EnsureReadOnlyLayerWindow(CPuxView& view) {
  DocWindows& windows = view.GetDocument().Windows();
  if (!windows.layerSet) windows.layerSet.reset(new CLayerSetDlg(view, LayerWindowOwner(view)));
  return dynamic_cast<LayerDialog*>(windows.layerSet.get());
}

void ToggleLayerWindow(LayerDialog& window) {
  if (window.isVisible()) {
    window.hide();
    return;
  }
  // The layers may have changed while the window was hidden, so the lists are refilled before it
  // appears.
  window.RefreshLists();
  window.show();
  window.raise();
}

// Creates the window without showing it; a key other than these two gives false.
bool CPuxView::CreateLayerWindow(int workFileKey) {
  if (workFileKey == WK_SNAP_WND) return EnsureSnapLayerWindow(*this) != nullptr;
  if (workFileKey == WK_READONLY_WND) return EnsureReadOnlyLayerWindow(*this) != nullptr;
  return false;
}

void OpenLayerGroupDialogs(CPuxView& view) {
  CLayerGroupMenuDlg menu(view.GetDocument(), LayerWindowOwner(view));
  const int kind = menu.DoModal();
  // The menu's result serves as the group kind, and a value outside the range opens no second
  // dialog.
  if (kind < LK_GROUP_USER || kind > LK_GROUP_IMGMAP) return;
  CLayerGroupDlg groups(view.GetDocument(), kind, LayerWindowOwner(view));
  groups.DoModal();
}

void RegisterLayerWindowCommands(CPuxView& view, vn::CommandRouter& router) {
  using vn::CmdTarget;
  // The handlers capture the view by reference, so it must live as long as the router can call
  // them.
  router.OnCommand(CmdTarget::View, ID_LAYER_GROUPS, [&view](int) { OpenLayerGroupDialogs(view); });
  router.OnCommand(CmdTarget::View, ID_SNAP_LAYERS, [&view](int) { ToggleLayerWindow(*EnsureSnapLayerWindow(view)); });
  router.OnCommand(CmdTarget::View, ID_READONLY_LAYERS,
                   [&view](int) { ToggleLayerWindow(*EnsureReadOnlyLayerWindow(view)); });
}
