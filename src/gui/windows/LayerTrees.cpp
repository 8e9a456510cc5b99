/*
 * Copies the document's layer lists into tree controls and hands check and order changes back. A
 * fill fetches the items first, then rebuilds the whole tree within the lifetime of a TreeFill,
 * which saves and restores the view around it. Tree items are destroyed by a refill, so layers and
 * groups are recognised by the data pointer stored in each item. A guard flag obtained from the
 * document is up during the fill, and check changes arriving meanwhile are ignored.
 */
#include "gui/windows/LayerTrees.h"

#include <set>
#include <vector>

#include "controls/trees/MultiSelTriCheckTreeCtrl.h"
#include "document/PuxDoc.h"
#include "platform/windows/Dialog.h"

namespace {

using vn::HTREEITEM;

int StateOf(LayerTreeItem::Check check) {
  switch (check) {
    case LayerTreeItem::Check::On: return CTriCheckStateTreeCtrl::Checked;
    case LayerTreeItem::Check::Partly: return CTriCheckStateTreeCtrl::PartlyChecked;
    default: return CTriCheckStateTreeCtrl::Unchecked;
  }
}

HTREEITEM InsertItem(CMultiSelTriCheckTreeCtrl* tree, const LayerTreeItem& entry, HTREEITEM parent) {
  HTREEITEM item = tree->InsertItem(entry.text, parent);
  tree->SetItemData(item, entry.data);
  for (const LayerTreeItem& child : entry.children) InsertItem(tree, child, item);
  // Set after the children are inserted, so the state from the document is the last one written to
  // this item.
  tree->SetItemState(item, vn::INDEXTOSTATEIMAGEMASK(StateOf(entry.check)), vn::TVIS_STATEIMAGEMASK);
  return item;
}

// The common frame of the three fills: the first shown item and the expanded groups kept, the guard set
// around the filling itself.
class TreeFill {
 public:
  TreeFill(CMultiSelTriCheckTreeCtrl* tree, bool& guard, bool keepExpanded) : m_tree(tree), m_guard(guard) {
    // Data pointers are saved rather than items, because the items do not survive DeleteAllItems.
    if (HTREEITEM top = FirstShownItem()) m_top = tree->GetItemData(top);
    if (keepExpanded) {
      for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item)) {
        if (tree->GetItemState(item, vn::TVIS_EXPANDED)) m_expanded.insert(tree->GetItemData(item));
      }
    }
    // Raised only after the old tree has been read, and lowered as the last step of the
    // destructor.
    m_guard = true;
    tree->setUpdatesEnabled(false);
  }
  ~TreeFill() {
    if (m_groups) {
      m_tree->ModifyStyle(0, vn::TVS_LINESATROOT);
      for (void* data : m_expanded) {
        // Only top-level items are expanded again; data that is no longer in the tree, or now sits
        // inside a group, is skipped.
        if (HTREEITEM item = m_tree->FindItemByData(data); item && !m_tree->GetParentItem(item)) {
          m_tree->Expand(item, true);
        }
      }
    } else {
      m_tree->ModifyStyle(vn::TVS_LINESATROOT, 0);
    }
    m_tree->setUpdatesEnabled(true);
    if (m_top) {
      // Runs after MarkEditLayer has selected its item, so the saved scroll position is the one
      // that remains.
      if (HTREEITEM item = m_tree->FindItemByData(m_top)) m_tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
    m_guard = false;
  }
  void GroupInserted() { m_groups = true; }

 private:
  HTREEITEM FirstShownItem() const {
    const QModelIndex index = m_tree->indexAt(QPoint(1, 1));
    // An empty spot at the top left gives the first root item, or null for an empty tree.
    return index.isValid() ? m_tree->itemFromIndex(index) : m_tree->GetRootItem();
  }

  CMultiSelTriCheckTreeCtrl* m_tree;
  bool& m_guard;
  void* m_top = nullptr;
  std::set<void*> m_expanded;
  bool m_groups = false;
};

void MarkEditLayer(CPuxDoc& doc, CMultiSelTriCheckTreeCtrl* tree) {
  PuxData* edit = LayerTreeEditItem(doc);
  HTREEITEM item = edit ? tree->FindItemByData(edit) : nullptr;
  if (!item) return;
  tree->SetItemState(item, vn::TVIS_BOLD, vn::TVIS_BOLD);
  tree->SelectItem(item);
  if (HTREEITEM parent = tree->GetParentItem(item)) {
    tree->SetItemState(parent, vn::TVIS_BOLD, vn::TVIS_BOLD);
    if (LayerTreeClosesEditGroup(doc)) tree->Expand(parent, false);
  }
}

// Reads two levels, groups and their members, and fills in only the data pointers; text and check
// state keep their defaults.
std::vector<LayerTreeItem> RowsOf(const CMultiSelTriCheckTreeCtrl* tree) {
  std::vector<LayerTreeItem> rows;
  for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item)) {
    LayerTreeItem row;
    row.data = tree->GetItemData(item);
    for (HTREEITEM child = tree->GetChildItem(item); child; child = tree->GetNextSiblingItem(child)) {
      LayerTreeItem member;
      member.data = tree->GetItemData(child);
      row.children.push_back(member);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

void FillLayerTree(CPuxDoc& doc, LayerTree which, CMultiSelTriCheckTreeCtrl* tree) {
  if (!tree) return;
  const std::vector<LayerTreeItem> items = LayerTreeItems(doc, which);
  // The tree is restored when `fill` goes out of scope, after the insertions and the marking
  // below.
  TreeFill fill(tree, LayerTreeFillGuard(doc, which), !doc.m_bReadingWorkFile);
  tree->DeleteAllItems();
  for (const LayerTreeItem& entry : items) {
    InsertItem(tree, entry, nullptr);
    if (entry.group) fill.GroupInserted();
  }
  if (which == LayerTree::User) MarkEditLayer(doc, tree);
}

void OnLayerTreeCheckChanged(CPuxDoc& doc, LayerTree which, CTriCheckStateTreeCtrl* tree, QTreeWidgetItem* item) {
  if (LayerTreeFillGuard(doc, which) || !tree || !item) return;
  // Only a fully checked item counts as shown; a partly checked one is passed on as hidden.
  ShowLayerTreeItem(doc, which, tree->GetItemData(item), tree->GetCheckState(item) == CTriCheckStateTreeCtrl::Checked);
}

void ReorderFromLayerTree(CPuxDoc& doc, LayerTree which, CMultiSelTriCheckTreeCtrl* tree) {
  if (!tree) return;
  ReorderLayerTree(doc, which, RowsOf(tree));
}

bool HasPropertiesForSelection(const CMultiSelTriCheckTreeCtrl* tree) {
  if (!tree || tree->GetSelectedCount() != 1) return false;
  return LayerTreeItemHasProperties(tree->GetItemData(tree->GetFirstSelectedItem()));
}
