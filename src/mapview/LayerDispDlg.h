#pragma once
// The "表示項目の設定" tool window: the user layers, the background vectors and the rasters in three check
// trees in drawing order. The document fills the trees and follows their checks; this window chooses the
// edit layer, moves items among their siblings, opens the display settings and properties of an item,
// toggles legend windows and closes layers. Created once and hidden by its close box.
#include <vector>

#include "controls/trees/MultiSelTriCheckTreeCtrl.h"
#include "document/windows/LayerWindow.h"
#include "gui/windows/ToolDialog.h"

class CPuxDoc;
class CPuxView;
class QLabel;
class QPushButton;
namespace vn {
struct PopupMenu;
}

// Control ids and commands of the window.
enum : int {
  IDD_LAYER_DISP = 302,
  IDC_USER_TREE = 1016,
  IDC_VECTOR_TREE = 1017,
  IDC_RASTER_TREE = 1018,
  IDC_DISP_DETAIL = 1071,
  IDC_DISP_PROPERTY = 1072,
  IDC_MOVE_TOP = 1074,
  IDC_MOVE_UP = 1075,
  IDC_MOVE_DOWN = 1076,
  IDC_MOVE_BOTTOM = 1077,
  IDC_LABEL_USER = 1171,
  IDC_LABEL_BACKGROUND = 1172,
  IDC_LABEL_VECTOR = 1173,
  IDC_LABEL_RASTER = 1174,
  ID_LAYERDISP_DETAIL = 33031,
  ID_LAYERDISP_PROPERTY = 33032,
  ID_LAYERDISP_CLOSE = 33033,
  ID_LAYERDISP_CLASS_LEGEND = 33034,
  ID_LAYERDISP_DEM_LEGEND = 33035,
  ID_LAYERDISP_CHART_LEGEND = 33036,
  ID_VIEW_LAYER_DISP = 32841,
};

class CLayerDispDlg : public ToolDialog<LayerWindow>, public LayerTreeOwner {
  Q_OBJECT
 public:
  // What "詳細" opens for the selection.
  enum class Detail {
    None,
    GenLayer,        // the display settings of one user layer
    GenGroup,        // the shared settings of several user layers (or one group)
    VectorGroupScale,
    SharedVectorSet, // Digital Map 2500/25000, DM, fundamental geodata
    LineLayer,       // a background-line layer
    VectorLayer,     // any other vector layer: its drawer's own dialog
    RasterGroup,
    TileWindow,
    DemTileWindow,
    LaserDemChoice,
    DemDisplay,
    VectorTileDates,
    ImageWindow,
  };
  enum MoveKind { MoveTop, MoveUp, MoveDown, MoveBottom };

  CLayerDispDlg(CPuxView* view, CPuxDoc* doc, QWidget* parent = nullptr);
  ~CLayerDispDlg() override;

  // Refills the trees (updates locked), recomputes the buttons and arranges the controls; nothing while
  // this window is making a layer the edit layer.
  void Refresh();
  void RefreshLists() override { Refresh(); }
  // Shows a hidden window after a refresh; hides a visible one.
  void ToggleShown();

  void ExpandUserLayerItem(PuxData* group) override;
  void ExpandVectorItem(PuxData* group) override;
  void ExpandRasterItem(PuxData* group) override;
  bool IsUserLayerItemExpanded(const void* data) const { return IsExpandedIn(m_user, data); }
  bool IsVectorItemExpanded(const void* data) const { return IsExpandedIn(m_vector, data); }
  bool IsRasterItemExpanded(const void* data) const { return IsExpandedIn(m_raster, data); }
  int IsGroupItemExpanded(const PuxData* group) const override;

  // The tree callbacks.
  void OnTreeCheckChanged(CTriCheckStateTreeCtrl* tree, vn::HTREEITEM item) override;
  void OnTreeItemActivate(CTriCheckStateTreeCtrl* tree, unsigned hitFlags) override;
  void ShowTreeContextMenu(CTriCheckStateTreeCtrl* tree) override;
  // After a tree's selection changed.
  void OnSelectionChanged(CMultiSelTriCheckTreeCtrl* tree);

  // The buttons and commands.
  void OnDetail();
  void OnProperties();
  void OnCloseItems();
  void MoveSelected(MoveKind how);
  void ToggleLegend(int command);
  // What "詳細" would open for the current selection, and for which tree.
  Detail ResolveDetail(CMultiSelTriCheckTreeCtrl** tree = nullptr) const;
  // The pop-up of menu 146 for a tree, with its checks and enabled states.
  void BuildContextMenu(CTriCheckStateTreeCtrl* tree, vn::PopupMenu& menu) const;
  // Places the controls for a client size.
  void Arrange(int width, int height);
  // The width a button needs to show its whole text.
  static int ButtonWidthFor(const QPushButton& button);
  void UpdateButtons();

  CMultiSelTriCheckTreeCtrl* UserTree() const { return m_user; }
  CMultiSelTriCheckTreeCtrl* VectorTree() const { return m_vector; }
  CMultiSelTriCheckTreeCtrl* RasterTree() const { return m_raster; }
  QPushButton* Button(int id) const;

  // The three display windows that stay open beside this one: images, tile sets, elevation tiles.
  enum ChildSlot { ChildImage, ChildTile, ChildDemTile, ChildCount };
  vn::CDialog* ChildWindow(ChildSlot slot) const { return m_children[slot].window; }
  void* ChildItemData(ChildSlot slot) const { return m_children[slot].data; }
  // Opens a slot's window for an item (kind code, the layer's own kind for a layer), replacing the one
  // open at the same place.
  void ReopenChild(ChildSlot slot, int kind, void* data);
  void CloseChildren();

 protected:
  // Makes a slot's window; null while that window does not exist in this program.
  virtual vn::CDialog* CreateChildWindow(ChildSlot slot, int kind, void* data);

  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  CMultiSelTriCheckTreeCtrl* MakeTree(int id);
  void ExpandIn(CMultiSelTriCheckTreeCtrl* tree, const void* data);
  static bool IsExpandedIn(const CMultiSelTriCheckTreeCtrl* tree, const void* data);
  // The first tree, in window order, with exactly one selected item; null when none has.
  CMultiSelTriCheckTreeCtrl* TreeWithOneSelected() const;
  void ChooseEditLayer(CMultiSelTriCheckTreeCtrl* tree);
  void CopyItem(CMultiSelTriCheckTreeCtrl* tree, vn::HTREEITEM from, vn::HTREEITEM to, bool bold);
  bool IsFilling(const CMultiSelTriCheckTreeCtrl* tree) const;
  // A long operation shows its progress and pumps events: nothing is closed, moved or regrouped then.
  static bool IsBusy();

  CPuxView* m_pView;
  CPuxDoc* m_pDoc;
  CMultiSelTriCheckTreeCtrl* m_user = nullptr;
  CMultiSelTriCheckTreeCtrl* m_vector = nullptr;
  CMultiSelTriCheckTreeCtrl* m_raster = nullptr;
  std::vector<QLabel*> m_labels;
  struct Child {
    vn::CDialog* window = nullptr;  // owned
    void* data = nullptr;
  };
  Child m_children[ChildCount];
  bool m_bRefreshEnabled = true;
  // Shown once (by the command or a work file): later showings keep the user's place.
  bool m_bPlaced = false;
  bool m_bMoving = false;
};

namespace vn {
class CommandRouter;
}
// Makes the view's layer display window (hidden; a work file may place and show it) and routes the
// "表示項目の設定" command to it.
void RegisterLayerDispCommand(CPuxView* view, vn::CommandRouter& router);
