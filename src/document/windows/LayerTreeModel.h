#pragma once
// The layer display window's three trees as the document sees them, without the window system: the items to
// show, what a changed check box does, the lists rebuilt from the order the user made, and which items have
// properties. The top item is the tail of the list, group members are children; item data are layers or kind
// codes (at most 192). The tree controls are filled from these in gui/windows/LayerTrees.
#include <string>
#include <vector>

class CPuxDoc;
class PuxData;

enum class LayerTree { User, Vector, Raster };

struct LayerTreeItem {
  enum class Check { Off, On, Partly };
  std::string text;
  void* data = nullptr;
  Check check = Check::Off;
  bool group = false;
  std::vector<LayerTreeItem> children;  // a group's members, top to bottom
};

// The items of a tree, top to bottom.
std::vector<LayerTreeItem> LayerTreeItems(CPuxDoc& doc, LayerTree tree);
// Set while a tree is being filled: its check boxes then change nothing.
bool& LayerTreeFillGuard(CPuxDoc& doc, LayerTree tree);
// The item's check box changed: the layer, group or kind is shown or hidden.
void ShowLayerTreeItem(CPuxDoc& doc, LayerTree tree, void* data, bool show);
// The tree's order (top to bottom, group members as children) made the order of its list.
void ReorderLayerTree(CPuxDoc& doc, LayerTree tree, const std::vector<LayerTreeItem>& rows);
// The item has a properties dialog.
bool LayerTreeItemHasProperties(void* data);
// The user tree's item drawn bold and selected (the edit layer); null without one.
PuxData* LayerTreeEditItem(CPuxDoc& doc);
// While a work file is read, the edit layer's group is shown closed unless the file opens it.
bool LayerTreeClosesEditGroup(CPuxDoc& doc);
