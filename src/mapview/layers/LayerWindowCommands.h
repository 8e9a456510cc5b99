#pragma once
// The commands that open the snap-layer and read-only layer windows and make the groups.
#include "document/windows/LayerWindow.h"
#include "gui/windows/ToolDialog.h"

class CPuxView;
namespace vn {
class CommandRouter;
}

using LayerDialog = ToolDialog<LayerWindow>;

// The window the document keeps, created on first use.
LayerDialog* EnsureSnapLayerWindow(CPuxView& view);
LayerDialog* EnsureReadOnlyLayerWindow(CPuxView& view);
// Hides the window when it shows; otherwise refills and shows it.
void ToggleLayerWindow(LayerDialog& window);

// The family choice, then the group dialog of the chosen family.
void OpenLayerGroupDialogs(CPuxView& view);

void RegisterLayerWindowCommands(CPuxView& view, vn::CommandRouter& router);
