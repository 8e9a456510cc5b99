#pragma once
// The layer display window's three tree controls over the document's layer lists (document/windows/
// LayerTreeModel.h): filled from the lists, their check boxes and moves handed back to the document.
#include "document/windows/LayerTreeModel.h"

class CMultiSelTriCheckTreeCtrl;
class CTriCheckStateTreeCtrl;
class QTreeWidgetItem;

// Refills the tree; expanded groups and the first shown item are kept (expansion not while a work file is
// read). In the user tree the edit layer (and its group) is bold and selected.
void FillLayerTree(CPuxDoc& doc, LayerTree which, CMultiSelTriCheckTreeCtrl* tree);
// An item's check box changed.
void OnLayerTreeCheckChanged(CPuxDoc& doc, LayerTree which, CTriCheckStateTreeCtrl* tree, QTreeWidgetItem* item);
// The tree's order, after an item moved, made the order of its list.
void ReorderFromLayerTree(CPuxDoc& doc, LayerTree which, CMultiSelTriCheckTreeCtrl* tree);
// One item is selected and it has properties.
bool HasPropertiesForSelection(const CMultiSelTriCheckTreeCtrl* tree);
