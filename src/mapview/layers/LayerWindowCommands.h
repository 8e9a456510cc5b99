#pragma once
// The commands that open the snap-layer and read-only layer windows and make the groups.
class CPuxView;
class LayerWindow;
namespace vn {
class CommandRouter;
}

// The window the document keeps, created on first use.
LayerWindow* EnsureSnapLayerWindow(CPuxView& view);
LayerWindow* EnsureReadOnlyLayerWindow(CPuxView& view);
// Hides the window when it shows; otherwise refills and shows it.
void ToggleLayerWindow(LayerWindow& window);

// The family choice, then the group dialog of the chosen family.
void OpenLayerGroupDialogs(CPuxView& view);

void RegisterLayerWindowCommands(CPuxView& view, vn::CommandRouter& router);
