/*
 * Runs the floating window that lists user, vector and raster layers in three trees, with buttons
 * and context menus to open settings, reorder, close and toggle legends. An item carries either a
 * layer pointer or a small kind code, and DataKind and DataLayer tell the two apart. Selecting in
 * one tree clears the others, so commands look for the tree that holds the selection. Refresh
 * fills the trees from the document, while checks and moves go from a tree to the document. The
 * moving, filling and refresh flags keep the two directions from setting each other off.
 */
#include "mapview/LayerDispDlg.h"

#include <QCloseEvent>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "gui/windows/LayerTrees.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/CommandRouter.h"
#include "styling/VectorDispInfo.h"
#include "util/windows/ProgressDlg.h"
#include "view/AppSettings.h"
#include "view/LegendHandle.h"
#include "gui/windows/LegendBaseDlg.h"
#include "gui/dxf/DispDxfDlg.h"
#include "gui/elevation/DispDemDlg.h"
#include "gui/dm/DispDmDlg.h"
#include "gui/kbn/DispKbnDlg.h"
#include "gui/kkd/DispKkdDlg.h"
#include "gui/layer/DispDenomiDlg.h"
#include "gui/raster/DispImgDlg.h"
#include "gui/sal/DispSalDlg.h"
#include "gui/tiles/DispImgDlg2.h"
#include "gui/tiles/DispVectileDlg.h"
#include "raster/Ras.h"
#include "gui/layer/DisplayView.h"
#include "gui/shapefile/DispShpDlg.h"
#include "gui/userlayer/DispGenDlg.h"
#include "view/PuxDraw.h"

namespace {

using vn::HTREEITEM;

// Item data is either a pointer or an integer from 1 to kMaxKindEntryCode stored in its place. The
// result 0 therefore means a layer pointer or no data at all, and a new kind code above the
// maximum would be taken for a pointer.
int DataKind(const void* data) {
  const auto v = reinterpret_cast<std::uintptr_t>(data);
  return v != 0 && v <= static_cast<std::uintptr_t>(kMaxKindEntryCode) ? static_cast<int>(v) : 0;
}

// Gives null for missing data and for a kind code, so callers can test one result. The cast from
// void* requires that the tree stored the address as a PuxData*, not as a pointer to a derived
// class.
PuxData* DataLayer(void* data) { return data && !DataKind(data) ? static_cast<PuxData*>(data) : nullptr; }

// Works as a range test, so it depends on the group kinds being numbered without foreign kinds
// between LK_GROUP_USER and LK_GROUP_IMGMAP.
bool IsGroupKind(int kind) { return kind >= LK_GROUP_USER && kind <= LK_GROUP_IMGMAP; }

// The map view as the display-settings dialogs repaint through it.
class ViewDisplay final : public DisplayView {
 public:
  // Holds the view without owning it. With a null view both repaint calls do nothing.
  explicit ViewDisplay(CPuxView* view) : m_view(view) {}
  void InvalidateLayerForSettings(PuxData* layer) override {
    if (m_view) m_view->InvalidateLayerForSettings(layer);
  }
  void InvalidateLayersInRect(const MapRect& rect) override {
    if (m_view) m_view->InvalidateLayersInRect(rect);
  }

 private:
  CPuxView* m_view;
};

// Counts the rows left by the present expansion state. The lower limit gives an empty tree a share
// of the height and keeps the divisor in Arrange at 3 or more; the upper limit stops a long tree
// from squeezing out the others.
int CountShown(const CMultiSelTriCheckTreeCtrl* tree) {
  int n = 0;
  for (HTREEITEM i = tree->GetFirstVisibleItem(); i; i = tree->GetNextVisibleItem(i)) ++n;
  return std::clamp(n, 1, 20);
}

int RoundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

std::vector<HTREEITEM> Selected(const CMultiSelTriCheckTreeCtrl* tree) {
  std::vector<HTREEITEM> items;
  tree->GetSelectedItems(items);
  return items;
}

// Shown: hide and forget the request; otherwise show on the map rectangle.
void ToggleLegendWindow(CLegendBaseDlg* window) {
  // Callers pass the result of a lookup or cast straight in, so null simply means there is no
  // legend to toggle.
  if (!window) return;
  if (window->IsShown()) {
    window->hide();
    window->SetHiddenOutOfView(false);
    window->SetShownOnRequest(false);
  } else {
    window->show();
    window->SetShownOnRequest(true);
    window->FollowMap();
  }
}

// Places one button in three layouts: two columns by three rows, three columns by two rows, or one
// row of six. Both arrays are indexed by the layout number that Arrange chooses, and fromBottom is
// the distance from the window's bottom edge to the button's top.
struct ButtonPlace {
  int id;
  int column[3];
  int fromBottom[3];  // narrow, medium, wide
};
constexpr ButtonPlace kButtons[] = {
    {IDC_DISP_DETAIL, {0, 0, 0}, {64, 44, 22}},  {IDC_DISP_PROPERTY, {1, 0, 1}, {64, 22, 22}},
    {IDC_MOVE_TOP, {0, 1, 2}, {44, 44, 22}},     {IDC_MOVE_UP, {1, 2, 3}, {44, 44, 22}},
    {IDC_MOVE_DOWN, {1, 2, 4}, {22, 22, 22}},    {IDC_MOVE_BOTTOM, {0, 1, 5}, {22, 22, 22}},
};
// The buttons are 58 pixels wide, 3 apart, unless a text needs more.
constexpr int kButtonWidth = 58;
constexpr int kButtonGap = 3;

}  // namespace

CLayerDispDlg::CLayerDispDlg(CPuxView* view, CPuxDoc* doc, QWidget* parent)
    : ToolDialog(IDD_LAYER_DISP, parent), m_pView(view), m_pDoc(doc) {
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(vn::ToQString("表示項目の設定"_sj));
  setMinimumSize(140, 200);
  struct LabelDef {
    int id;
    const char* text;
  };
  const LabelDef labels[] = {{IDC_LABEL_USER, "ユーザレイヤ"_sj},
                             {IDC_LABEL_BACKGROUND, "背景地図"_sj},
                             {IDC_LABEL_VECTOR, "ベクタ"_sj},
                             {IDC_LABEL_RASTER, "ラスタ、タイル、標高メッシュ"_sj}};
  for (const LabelDef& def : labels) {
    auto* label = new QLabel(vn::ToQString(def.text), this);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(64, 64, 64));
    label->setPalette(palette);
    if (def.id == IDC_LABEL_USER || def.id == IDC_LABEL_BACKGROUND) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
    }
    // Lets a label take the keyboard focus, which the constructor uses at its end so that the
    // focus starts on neither a tree nor a button.
    label->setFocusPolicy(Qt::StrongFocus);
    RegisterControl(def.id, label);
    m_labels.push_back(label);
  }
  m_user = MakeTree(IDC_USER_TREE);
  m_vector = MakeTree(IDC_VECTOR_TREE);
  m_raster = MakeTree(IDC_RASTER_TREE);
  const std::pair<int, const char*> buttons[] = {
      {IDC_DISP_DETAIL, "詳細"_sj},     {IDC_DISP_PROPERTY, "プロパティ"_sj}, {IDC_MOVE_TOP, "最前面へ"_sj},
      {IDC_MOVE_UP, "前面へ"_sj},       {IDC_MOVE_DOWN, "背面へ"_sj},         {IDC_MOVE_BOTTOM, "最背面へ"_sj}};
  for (const auto& [id, text] : buttons) {
    auto* button = new QPushButton(vn::ToQString(text), this);
    // An auto-default button would react to Enter while it has the focus in a dialog.
    button->setAutoDefault(false);
    RegisterControl(id, button);
    // The copy id = id is needed because a structured binding cannot be captured by its plain name
    // before C++20.
    connect(button, &QPushButton::clicked, this, [this, id = id] {
      switch (id) {
        case IDC_DISP_DETAIL: OnDetail(); break;
        case IDC_DISP_PROPERTY: OnProperties(); break;
        case IDC_MOVE_TOP: MoveSelected(MoveTop); break;
        case IDC_MOVE_UP: MoveSelected(MoveUp); break;
        case IDC_MOVE_DOWN: MoveSelected(MoveDown); break;
        default: MoveSelected(MoveBottom); break;
      }
    });
  }
  // The trees get the same filter in MakeTree, so Delete and the forwarded keys are treated alike
  // whether the focus is on the window or in a tree.
  installEventFilter(this);
  // Comes before Refresh, which arranges the controls from the current width and height.
  resize(202, 500);
  Refresh();
  m_labels.front()->setFocus();
}

CLayerDispDlg::~CLayerDispDlg() {
  // The trees are Qt children and are destroyed after this body has run. Taking away the owner and
  // the handler keeps a late notification from calling into a window that is already partly
  // destroyed.
  for (CMultiSelTriCheckTreeCtrl* tree : {m_user, m_vector, m_raster}) {
    tree->SetOwner(nullptr);
    tree->SetNotifyHandler(nullptr);
  }
  CloseChildren();
}

// Sets up what the three trees share. The tree reports check changes, activation and menus to this
// window as its owner, while selection changes come through the notify handler, which captures the
// tree so that OnSelectionChanged knows the sender.
CMultiSelTriCheckTreeCtrl* CLayerDispDlg::MakeTree(int id) {
  auto* tree = new CMultiSelTriCheckTreeCtrl(this);
  tree->SetControlId(id);
  tree->SetItemHeight(18);
  tree->Init();
  tree->SetOwner(this);
  tree->SetNotifyHandler([this, tree](vn::TreeNotify& n) {
    if (n.code == vn::TVN_SELCHANGED) OnSelectionChanged(tree);
    return 0;
  });
  tree->installEventFilter(this);
  RegisterControl(id, tree);
  return tree;
}

QPushButton* CLayerDispDlg::Button(int id) const { return Item<QPushButton>(id); }

bool CLayerDispDlg::IsBusy() { return IsWaitDialogUp(); }

// The flags belong to the document. OnSelectionChanged asks for them so that selection changes
// during a refill are not taken for the user's. A tree that is neither the user nor the vector
// tree is treated as the raster tree.
bool CLayerDispDlg::IsFilling(const CMultiSelTriCheckTreeCtrl* tree) const {
  if (tree == m_user) return m_pDoc->m_bFillingUserTree;
  if (tree == m_vector) return m_pDoc->m_bFillingVectorTree;
  return m_pDoc->m_bFillingRasterTree;
}

// ---- Refresh, expansion, arrangement ---------------------------------------------------------------------------

void CLayerDispDlg::Refresh() {
  if (!m_bRefreshEnabled) return;
  // Painting is held back so that the three refills appear as one change.
  setUpdatesEnabled(false);
  FillLayerTree(*m_pDoc, LayerTree::User, m_user);
  FillLayerTree(*m_pDoc, LayerTree::Vector, m_vector);
  FillLayerTree(*m_pDoc, LayerTree::Raster, m_raster);
  setUpdatesEnabled(true);
  UpdateButtons();
  // Has to follow the fills, because the split of the height depends on the number of rows in each
  // tree.
  Arrange(width(), height());
  // The display windows remember the item data they were opened for, which may not match the
  // refilled raster tree.
  CloseChildren();
}

void CLayerDispDlg::ToggleShown() {
  if (isVisible()) {
    hide();
    return;
  }
  // Refills before showing, so changes made while the window was hidden are picked up.
  Refresh();
  // Placed near the cursor for the first showing only. showEvent sets m_bPlaced, and from then on
  // the window comes back where it was left.
  if (!m_bPlaced) move(QCursor::pos() - QPoint(80, 0));
  show();
}

void CLayerDispDlg::ExpandIn(CMultiSelTriCheckTreeCtrl* tree, const void* data) {
  if (HTREEITEM item = tree->FindItemByData(data)) tree->Expand(item, true);
  // Expanding changes the row count of the tree, so the heights are shared out again. This also
  // runs when no item was found.
  Arrange(width(), height());
}

void CLayerDispDlg::ExpandUserLayerItem(PuxData* group) { ExpandIn(m_user, group); }
void CLayerDispDlg::ExpandVectorItem(PuxData* group) { ExpandIn(m_vector, group); }
void CLayerDispDlg::ExpandRasterItem(PuxData* group) { ExpandIn(m_raster, group); }

bool CLayerDispDlg::IsExpandedIn(const CMultiSelTriCheckTreeCtrl* tree, const void* data) {
  HTREEITEM item = tree->FindItemByData(data);
  return item && tree->GetItemState(item, vn::TVIS_EXPANDED) != 0;
}

int CLayerDispDlg::IsGroupItemExpanded(const PuxData* group) const {
  const int kind = group->GetKind();
  // Kinds that are neither user nor vector groups are looked up in the raster tree; a group that
  // is not found there counts as not expanded.
  const CMultiSelTriCheckTreeCtrl* tree = CPuxDoc::IsUserGroupKind(kind)     ? m_user
                                          : CPuxDoc::IsVectorGroupKind(kind) ? m_vector
                                                                              : m_raster;
  return IsExpandedIn(tree, group) ? 1 : 0;
}

void CLayerDispDlg::Arrange(int w, int h) {
  // A resize can arrive before the constructor has made the trees. The raster tree is made last,
  // so its presence stands for all three.
  if (!m_raster) return;
  const int nU = CountShown(m_user);
  const int nV = CountShown(m_vector);
  const int nR = CountShown(m_raster);
  int buttonWidth = kButtonWidth;
  for (const ButtonPlace& b : kButtons) {
    // The widest text sets the width of all six buttons, which keeps the columns even.
    if (const auto* button = Item<QPushButton>(b.id)) buttonWidth = std::max(buttonWidth, ButtonWidthFor(*button));
  }
  const int pitch = buttonWidth + kButtonGap;
  // With 58-pixel buttons the pitch is 61, so widths below 186 give the narrow layout, widths
  // below 368 the medium one and the rest the wide one. The starting width of 202 gives medium.
  const int row = w < 3 * pitch + kButtonGap ? 0 : w < 6 * pitch + 2 ? 1 : 2;
  const int reserved = row == 0 ? 70 : row == 1 ? 48 : 26;
  // 138 is the 78 pixels of labels and gaps above the raster tree plus the 20 added to each tree.
  // With height 500, the medium layout and 2, 3 and 5 rows, 314 pixels are shared at 31.4 a row,
  // giving heights 83, 114 and 177. The raster tree then ends at 452, just above the 48 reserved
  // pixels. At the minimum height of 200 in the narrow layout the shared amount is -8, and the
  // added 20 still leaves each tree at least 12 pixels.
  const double g = static_cast<double>(h - reserved - 138) / (nU + nV + nR);
  const int hU = RoundHalfAway(nU * g) + 20;
  const int hV = RoundHalfAway(nV * g) + 20;
  const int hR = RoundHalfAway(nR * g) + 20;
  GetDlgItem(IDC_LABEL_USER)->setGeometry(5, 6, w - 10, 16);
  m_user->setGeometry(3, 22, w - 6, hU);
  GetDlgItem(IDC_LABEL_BACKGROUND)->setGeometry(5, hU + 29, w - 10, 16);
  GetDlgItem(IDC_LABEL_VECTOR)->setGeometry(6, hU + 45, w - 10, 14);
  m_vector->setGeometry(3, hU + 60, w - 6, hV);
  GetDlgItem(IDC_LABEL_RASTER)->setGeometry(6, hU + hV + 64, w - 10, 14);
  m_raster->setGeometry(3, hU + hV + 78, w - 6, hR);
  for (const ButtonPlace& b : kButtons) {
    if (QWidget* button = GetDlgItem(b.id)) {
      button->setGeometry(kButtonGap + b.column[row] * pitch, h - b.fromBottom[row], buttonWidth, 20);
    }
  }
  update();
}

int CLayerDispDlg::ButtonWidthFor(const QPushButton& button) {
  // The text and the style's margins on both sides; a wider text would be cut at the button's edges.
  const int margin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
  return button.fontMetrics().horizontalAdvance(button.text()) + 2 * margin;
}

void CLayerDispDlg::resizeEvent(QResizeEvent* event) {
  vn::CDialog::resizeEvent(event);
  Arrange(event->size().width(), event->size().height());
}

// ---- Buttons and selection --------------------------------------------------------------------------------------

void CLayerDispDlg::UpdateButtons() {
  // The user tree offers details for several selected items at once, while the vector and raster
  // trees need exactly one.
  bool detail = m_user->GetSelectedCount() > 0;
  bool property = false;
  bool move = false;
  for (CMultiSelTriCheckTreeCtrl* tree : {m_user, m_vector, m_raster}) {
    const bool one = tree->GetSelectedCount() == 1;
    if (one) detail = true;
    if (HasPropertiesForSelection(tree)) property = true;
    // A move needs one selected item and more than one item in its tree. An enabled button can
    // still have nowhere to move to; MoveSelected then returns without a change.
    if (one && tree->GetItemCount() > 1) move = true;
  }
  EnableDlgItem(IDC_DISP_DETAIL, detail);
  EnableDlgItem(IDC_DISP_PROPERTY, property);
  for (int id : {IDC_MOVE_TOP, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_MOVE_BOTTOM}) EnableDlgItem(id, move);
}

void CLayerDispDlg::OnSelectionChanged(CMultiSelTriCheckTreeCtrl* tree) {
  // MoveSelected clears and sets the selection on its own, and a refill changes it too. Reacting
  // to either would clear the other trees or switch the edit layer without the user asking.
  if (m_bMoving || IsFilling(tree)) return;
  for (CMultiSelTriCheckTreeCtrl* other : {m_user, m_vector, m_raster}) {
    // Keeps the selection in one tree, which ResolveDetail, OnProperties and OnCloseItems count on
    // when they take the first tree that has one.
    if (other != tree && other->GetSelectedCount() > 0) other->ClearSelection();
  }
  const int selected = tree->GetSelectedCount();
  const bool move = tree->GetItemCount() > 1 && selected == 1;
  for (int id : {IDC_MOVE_TOP, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_MOVE_BOTTOM}) EnableDlgItem(id, move);
  EnableDlgItem(IDC_DISP_DETAIL, tree == m_user ? selected > 0 : selected == 1);
  EnableDlgItem(IDC_DISP_PROPERTY, HasPropertiesForSelection(tree));
  // The edit layer follows the selection only if the setting is on and one item was picked without
  // Ctrl or Shift, so building up a multiple selection does not switch it.
  if (tree == m_user && GetAppSettings().setCurLayer && !tree->WasCtrlAtPress() && !tree->WasShiftAtPress() &&
      selected == 1) {
    ChooseEditLayer(tree);
  }
}

void CLayerDispDlg::ChooseEditLayer(CMultiSelTriCheckTreeCtrl* tree) {
  HTREEITEM item = tree->GetFirstSelectedItem();
  PuxData* layer = DataLayer(tree->GetItemData(item));
  if (!layer) return;
  // Bold marks the edit layer and its parent group. The old marks are removed before the switch,
  // while GetEditLayer still names the old layer.
  if (PuxData* edit = m_pDoc->GetEditLayer()) {
    if (HTREEITEM old = tree->FindItemByData(edit)) {
      tree->SetItemState(old, 0, vn::TVIS_BOLD);
      if (HTREEITEM parent = tree->GetParentItem(old)) tree->SetItemState(parent, 0, vn::TVIS_BOLD);
    }
  }
  if (CPuxDoc::IsUserGroupKind(layer->GetKind())) return;
  // Keeps Refresh from running while the document switches. A refill at this point could replace
  // the item that is still used below, so the tree is updated by hand instead.
  m_bRefreshEnabled = false;
  m_pDoc->SwitchEditLayer(layer);
  m_bRefreshEnabled = true;
  // The switch may have been refused (a save cancelled): the tree then still tells the truth.
  if (m_pDoc->GetEditLayer() != layer) {
    if (PuxData* edit = m_pDoc->GetEditLayer()) {
      if (HTREEITEM kept = tree->FindItemByData(edit)) tree->SetItemState(kept, vn::TVIS_BOLD, vn::TVIS_BOLD);
    }
    return;
  }
  tree->SetItemState(item, vn::TVIS_BOLD, vn::TVIS_BOLD);
  tree->SetCheck(item, true);
  if (HTREEITEM parent = tree->GetParentItem(item)) tree->SetItemState(parent, vn::TVIS_BOLD, vn::TVIS_BOLD);
}

// MoveSelected acts on this tree. The result is null when nothing or more than one item is
// selected, and the move is then dropped.
CMultiSelTriCheckTreeCtrl* CLayerDispDlg::TreeWithOneSelected() const {
  for (CMultiSelTriCheckTreeCtrl* tree : {m_user, m_vector, m_raster}) {
    if (tree->GetSelectedCount() == 1) return tree;
  }
  return nullptr;
}

// ---- Tree callbacks ---------------------------------------------------------------------------------------------

void CLayerDispDlg::OnTreeCheckChanged(CTriCheckStateTreeCtrl* tree, HTREEITEM item) {
  if (tree == m_user) {
    OnLayerTreeCheckChanged(*m_pDoc, LayerTree::User, tree, item);
    return;
  }
  if (tree == m_vector) {
    OnLayerTreeCheckChanged(*m_pDoc, LayerTree::Vector, tree, item);
    return;
  }
  OnLayerTreeCheckChanged(*m_pDoc, LayerTree::Raster, tree, item);
  // A display window whose item is no longer fully shown goes.
  for (int slot = 0; slot < ChildCount; ++slot) {
    Child& child = m_children[slot];
    if (!child.window) continue;
    // Only the raster tree has display windows. One whose item can no longer be found stays open
    // here, and so does one whose item is fully checked.
    HTREEITEM owner = m_raster->FindItemByData(child.data);
    if (!owner || m_raster->GetCheckState(owner) == CTriCheckStateTreeCtrl::Checked) continue;
    const int kind = DataKind(child.data);
    // The stored data must also fit its slot. A raster layer has kind 0 and belongs to the image
    // slot, together with the listed image kinds.
    const bool matches = slot == ChildImage     ? !kind || kind == LK_IMG_JMC || kind == LK_IMG_GSI ||
                                                    kind == LK_IMG_GSI2 || kind == LK_IMG_KML ||
                                                    CPuxDoc::IsReservedKindRange(kind)
                         : slot == ChildTile    ? CPuxDoc::IsTileKind(kind)
                                                : CPuxDoc::IsDemTileKind(kind);
    if (!matches) continue;
    delete child.window;
    // Emptying the slot keeps a later ReopenChild or CloseChildren from deleting the same window
    // again.
    child = Child{};
  }
}

void CLayerDispDlg::OnTreeItemActivate(CTriCheckStateTreeCtrl* tree, unsigned hitFlags) {
  auto* multi = static_cast<CMultiSelTriCheckTreeCtrl*>(tree);
  // A hit to the right of the text opens the details for whatever is selected. A hit elsewhere
  // does so just for a single item without children, so activating a group is left to the tree
  // itself.
  bool run = (hitFlags & vn::TVHT_ONITEMRIGHT) != 0;
  if (!run && multi->GetSelectedCount() == 1) run = !multi->ItemHasChildren(multi->GetFirstSelectedItem());
  if (run) OnDetail();
}

void CLayerDispDlg::BuildContextMenu(CTriCheckStateTreeCtrl* tree, vn::PopupMenu& menu) const {
  auto add = [&menu](int id, const char* text, bool grayed, bool checked = false) {
    menu.items.push_back(vn::PopupItem{id, id ? text : "", checked, grayed});
  };
  auto* multi = static_cast<CMultiSelTriCheckTreeCtrl*>(tree);
  const int selected = multi->GetSelectedCount();
  const bool properties = HasPropertiesForSelection(multi);
  if (tree == m_user) {
    const bool none = m_pDoc->UserLayers().empty();
    PuxData* layer = selected == 1 ? DataLayer(multi->GetItemData(multi->GetFirstSelectedItem())) : nullptr;
    // Groups and kind entries have no drawer here, which leaves both legend pointers null and
    // their menu items grey.
    PuxDraw* drawer = layer && !IsGroupKind(layer->GetKind()) ? layer->GetDrawer() : nullptr;
    const int flags = drawer ? drawer->GetDisplaySettings().displayFlags : 0;
    CLegendBaseDlg* chart = drawer && (flags & VDD_CHART) ? LegendDialogOf(drawer->GetChartLegendWindow()) : nullptr;
    // The class legend counts if VDD_RANK is set and rank settings exist, or if bit 16 is set by
    // itself. A legend that applies but has no window still gives null and a grey item.
    CLegendBaseDlg* rank = drawer && (((flags & VDD_RANK) && drawer->GetRankSettings()) || (flags & 16))
                               ? LegendDialogOf(drawer->GetClassLegendWindow())
                               : nullptr;
    add(ID_LAYERDISP_DETAIL, "詳細"_sj, none);
    add(ID_LAYERDISP_PROPERTY, "プロパティ"_sj, none || !properties);
    add(ID_LAYERDISP_CHART_LEGEND, "凡例（グラフ）"_sj, none || !chart, chart && chart->IsShown());
    add(ID_LAYERDISP_CLASS_LEGEND, "凡例（色分け）"_sj, none || !rank, rank && rank->IsShown());
    add(0, "", false);
    add(ID_LAYERDISP_CLOSE, "閉じる"_sj, none);
  } else if (tree == m_vector) {
    const bool none = m_pDoc->VectorOrder().empty();
    add(ID_LAYERDISP_DETAIL, "詳細"_sj, none || selected != 1);
    add(0, "", false);
    add(ID_LAYERDISP_CLOSE, "閉じる"_sj, none);
  } else {
    const bool none = m_pDoc->RasterOrder().empty();
    const int kind = selected == 1 ? DataKind(multi->GetItemData(multi->GetFirstSelectedItem())) : 0;
    // Elevation legends are looked up by kind code, so a layer item has none. The cast gives null
    // for a window of another type, which greys the item just as a missing window does.
    auto* legend = kind ? dynamic_cast<CLegendBaseDlg*>(m_pDoc->GetElevationLegendWindow(kind)) : nullptr;
    add(ID_LAYERDISP_DETAIL, "詳細"_sj, none || selected != 1);
    add(ID_LAYERDISP_PROPERTY, "プロパティ"_sj, none || !properties);
    add(ID_LAYERDISP_DEM_LEGEND, "凡例（標高）"_sj, none || !legend, legend && legend->IsShown());
    add(0, "", false);
    add(ID_LAYERDISP_CLOSE, "閉じる"_sj, none);
  }
}

void CLayerDispDlg::ShowTreeContextMenu(CTriCheckStateTreeCtrl* tree) {
  vn::PopupMenu menu;
  BuildContextMenu(tree, menu);
  const int chosen = vn::TrackPopupMenu(menu, false);
  switch (chosen) {
    case ID_LAYERDISP_DETAIL: OnDetail(); break;
    case ID_LAYERDISP_PROPERTY: OnProperties(); break;
    case ID_LAYERDISP_CLOSE: OnCloseItems(); break;
    // The three legend commands share one handler, which needs the command id to choose the tree
    // and the window.
    case ID_LAYERDISP_CLASS_LEGEND:
    case ID_LAYERDISP_DEM_LEGEND:
    case ID_LAYERDISP_CHART_LEGEND: ToggleLegend(chosen); break;
    default: break;
  }
}

// ---- Details and properties -------------------------------------------------------------------------------------

CLayerDispDlg::Detail CLayerDispDlg::ResolveDetail(CMultiSelTriCheckTreeCtrl** served) const {
  // served names the tree that holds the selection even when the result is Detail::None, and stays
  // null when no tree qualifies. OnDetail uses that difference to stop early.
  if (served) *served = nullptr;
  if (m_user->GetSelectedCount() > 0) {
    if (served) *served = m_user;
    int layers = 0;
    bool group = false;
    int classes = 0;
    for (HTREEITEM item : Selected(m_user)) {
      PuxData* layer = DataLayer(m_user->GetItemData(item));
      if (!layer) continue;
      const int kind = layer->GetKind();
      if (CPuxDoc::IsUserGroupKind(kind)) {
        group = true;
        // A group counts as its members, so a group of three plus a single layer makes four.
        layers += static_cast<int>(layer->GetMembers().size());
      } else {
        ++layers;
      }
      // Collects the kinds as bits: 1 for the program's own user layers, 2 for shapefiles, 4 for
      // the rest. Two LK_GEN layers give 1 and open the common dialog, while LK_GEN with
      // LK_SHP_LATLON gives 3 and opens nothing.
      classes |= kind == LK_VNT_V3 || kind == LK_GEN || kind == LK_GENEX || kind == LK_GROUP_USER ? 1
                 : kind == LK_SHP_LATLON || kind == LK_GROUP_SHP                                  ? 2
                                                                                                  : 4;
    }
    // One layer gets its own dialog whatever its class. A group with a single member does not pass
    // this test and goes by the class bits, because the group flag is set.
    if (layers == 1 && !group) return Detail::GenLayer;
    return classes == 1 ? Detail::GenGroup : Detail::None;
  }
  if (m_vector->GetSelectedCount() == 1) {
    if (served) *served = m_vector;
    void* data = m_vector->GetItemData(m_vector->GetFirstSelectedItem());
    // An item with a kind code stands for a whole set of data. Only the listed kinds have
    // settings; other codes give None, and data without a code is handled below as a layer.
    if (const int kind = DataKind(data)) {
      return kind == LK_KKD || kind == LK_SAL || kind == LK_DM || (kind >= LK_KBN && kind <= LK_KBN25000)
                 ? Detail::SharedVectorSet
                 : Detail::None;
    }
    const int kind = DataLayer(data)->GetKind();
    if (CPuxDoc::IsVectorGroupKind(kind)) return Detail::VectorGroupScale;
    return kind == LK_BKL ? Detail::LineLayer : Detail::VectorLayer;
  }
  if (m_raster->GetSelectedCount() == 1) {
    if (served) *served = m_raster;
    void* data = m_raster->GetItemData(m_raster->GetFirstSelectedItem());
    const int kind = DataKind(data);
    if (!kind && CPuxDoc::IsRasterGroupKind(DataLayer(data)->GetKind())) return Detail::RasterGroup;
    if (CPuxDoc::IsTileKind(kind)) return Detail::TileWindow;
    if (CPuxDoc::IsDemTileKind(kind)) return Detail::DemTileWindow;
    // Tested before the elevation range, so laser data gets its choice dialog even if the range
    // includes that kind. What matches none of the tests ends as ImageWindow.
    if (kind == LK_DEM_LASER) return Detail::LaserDemChoice;
    if (kind >= LK_DEM_FIRST && kind <= LK_DEM_LAST) return Detail::DemDisplay;
    if (kind == LK_VECTILE) return Detail::VectorTileDates;
    return Detail::ImageWindow;
  }
  return Detail::None;
}

void CLayerDispDlg::OnDetail() {
  CMultiSelTriCheckTreeCtrl* tree = nullptr;
  const Detail detail = ResolveDetail(&tree);
  if (!tree) return;
  if (tree == m_raster) {
    void* data = m_raster->GetItemData(m_raster->GetFirstSelectedItem());
    // A kind entry is its own kind, while a layer item has to be asked for its kind.
    const int kind = DataKind(data) ? DataKind(data) : DataLayer(data)->GetKind();
    if (detail == Detail::TileWindow) ReopenChild(ChildTile, kind, data);
    if (detail == Detail::DemTileWindow) ReopenChild(ChildDemTile, kind, data);
    if (detail == Detail::ImageWindow) ReopenChild(ChildImage, kind, data);
    if (detail == Detail::DemDisplay) m_pDoc->ShowElevationDisplayDialog(kind, 0, this);
    if (detail == Detail::RasterGroup) {
      PuxData* group = DataLayer(data);
      CDispImggrpDlg dlg(group, this);
      // The group is changed only after OK; any other way out drops what was entered.
      if (dlg.DoModal() == vn::IDOK) ApplyRasterGroupResult(m_pDoc, group, dlg);
    }
    if (detail == Detail::VectorTileDates) CDispVectileDlg(m_pDoc, kind, this).DoModal();
    if (detail == Detail::LaserDemChoice) {
      const int choice = CDispDemSelDlg(m_pDoc, kind, this).DoModal();
      // ID_INTERVAL passes 1 and ID_SHADED passes 0 to the elevation dialog. Another result, such
      // as a cancelled choice, opens nothing.
      if (choice == CDispDemSelDlg::ID_SHADED || choice == CDispDemSelDlg::ID_INTERVAL) {
        m_pDoc->ShowElevationDisplayDialog(kind, choice == CDispDemSelDlg::ID_INTERVAL ? 1 : 0, this);
      }
    }
    // The raster branch ends here, so the snap window refresh at the end runs for the user and
    // vector trees.
    return;
  }
  // Lives on the stack, so a dialog that receives its address must not keep it beyond this call.
  ViewDisplay view(m_pView);
  if (tree == m_user) {
    // Members of a selected group in member order, other layers as they are, in tree order.
    std::vector<PuxData*> layers;
    const std::vector<HTREEITEM> items = Selected(m_user);
    PuxData* group = nullptr;
    for (HTREEITEM item : items) {
      PuxData* layer = DataLayer(m_user->GetItemData(item));
      if (!layer) continue;
      if (CPuxDoc::IsUserGroupKind(layer->GetKind())) {
        group = layer;
        layers.insert(layers.end(), layer->GetMembers().begin(), layer->GetMembers().end());
      } else {
        layers.push_back(layer);
      }
    }
    if (detail == Detail::GenLayer && layers.size() == 1) {
      CDispGenDlg(&view, layers.front(), this).DoModal();
    } else if (detail == Detail::GenGroup && !layers.empty()) {
      // The dialog gets a group name only when that group is the sole selected item. For mixed or
      // multiple selections the name is null.
      const bool oneGroup = group && items.size() == 1;
      CDispGenGrpDlg(&view, layers, oneGroup ? group->GetName().c_str() : nullptr, this).DoModal();
    }
  }
  if (tree == m_vector && (detail == Detail::LineLayer || detail == Detail::VectorLayer)) {
    PuxData* layer = DataLayer(m_vector->GetItemData(m_vector->GetFirstSelectedItem()));
    // DXF layers have a dialog of their own; line layers and the remaining vector layers share the
    // shapefile one.
    if (layer && layer->GetKind() == LK_DXF) {
      ShowDxfDisplayDialog(&view, layer, this);
    } else {
      ShowShpDisplayDialog(&view, layer, this);
    }
  }
  if (tree == m_vector && detail == Detail::VectorGroupScale) {
    PuxData* group = DataLayer(m_vector->GetItemData(m_vector->GetFirstSelectedItem()));
    CDispDenomiDlg dlg(group, this);
    if (dlg.DoModal() == vn::IDOK) ApplyDenomiResult(&view, group, dlg);
  }
  if (tree == m_vector && detail == Detail::SharedVectorSet) {
    const int kind = DataKind(m_vector->GetItemData(m_vector->GetFirstSelectedItem()));
    if (kind >= LK_KBN && kind <= LK_KBN25000) CDispKbnDlg(m_pDoc, kind, this).DoModal();
    if (kind == LK_KKD) CDispKkdDlg(m_pDoc, this).DoModal();
    if (kind == LK_SAL) CDispSalDlg(m_pDoc, this).DoModal();
    if (kind == LK_DM) CDispDmDlg(m_pDoc, this).DoModal();
  }
  // The snap window follows whatever the dialogs changed.
  m_pDoc->RefreshSnapLayerWindow();
}

void CLayerDispDlg::ReopenChild(ChildSlot slot, int kind, void* data) {
  Child& child = m_children[slot];
  QRect place;
  // The replacement takes over the position and size of a window that is still showing. Otherwise
  // place keeps its initial width of 0 and the new window chooses its own position.
  if (child.window && child.window->isVisible()) place = child.window->geometry();
  delete child.window;
  // The slot is emptied before the new window is made, so it holds no deleted pointer if
  // CreateChildWindow returns null.
  child = Child{};
  vn::CDialog* window = CreateChildWindow(slot, kind, data);
  if (!window) return;
  if (place.width() > 0) window->setGeometry(place);
  window->show();
  child.window = window;
  child.data = data;
}

vn::CDialog* CLayerDispDlg::CreateChildWindow(ChildSlot slot, int kind, void* data) {
  switch (slot) {
    case ChildImage: {
      // For a kind entry DataLayer gives null, and the cast keeps it null, so the dialog then has
      // just the kind to go by. A layer item passes its Ras object, or null if it is of another
      // class.
      auto* window = new CDispImgDlg(m_pDoc, kind, dynamic_cast<Ras*>(DataLayer(data)), this);
      window->Create();
      return window;
    }
    case ChildTile: {
      auto* window = new CDispImgDlg2(m_pDoc, kind, this);
      window->Create();
      return window;
    }
    case ChildDemTile: {
      auto* window = new CDispImgdemDlg(m_pDoc, kind, this);
      window->Create();
      return window;
    }
    default: return nullptr;
  }
}

void CLayerDispDlg::CloseChildren() {
  for (Child& child : m_children) {
    delete child.window;
    child = Child{};
  }
}

void CLayerDispDlg::OnProperties() {
  for (CMultiSelTriCheckTreeCtrl* tree : {m_user, m_vector, m_raster}) {
    if (!HasPropertiesForSelection(tree)) continue;
    // An item with a kind code has no layer, so nothing opens for it even though the tree reported
    // properties.
    if (PuxData* layer = DataLayer(tree->GetItemData(tree->GetFirstSelectedItem()))) layer->ShowProperties();
    // The ASTER offset dialog comes with the elevation settings.
    return;
  }
}

// ---- Closing ----------------------------------------------------------------------------------------------------

void CLayerDispDlg::OnCloseItems() {
  // While the wait dialog is up some work is still running, and closing layers could take away
  // data it uses.
  if (IsBusy()) return;
  if (m_user->GetSelectedCount() > 0) {
    std::vector<PuxData*> layers;
    std::vector<PuxData*> groups;
    for (HTREEITEM item : Selected(m_user)) {
      PuxData* layer = DataLayer(m_user->GetItemData(item));
      if (!layer) continue;
      if (CPuxDoc::IsUserGroupKind(layer->GetKind())) groups.push_back(layer);
      else layers.push_back(layer);
    }
    for (PuxData* group : groups) {
      for (PuxData* member : group->GetMembers()) {
        // The members are gathered before anything is closed, so the loop does not walk a group
        // that is changing. Selecting group {A, B} together with A gives the list A, B, and A is
        // closed once.
        if (std::find(layers.begin(), layers.end(), member) == layers.end()) layers.push_back(member);
      }
    }
    for (PuxData* layer : layers) {
      // Asked right before each close, so a layer the document no longer holds after an earlier
      // close is passed over.
      if (m_pDoc->OwnsLayer(layer)) m_pDoc->CloseUserLayer(layer);
    }
    // Marked before the views update, so that their repaint finds the layer image out of date.
    m_pDoc->m_bLayerImageDirty = true;
    if (DocViewHooks* hooks = m_pDoc->GetViewHooks()) hooks->UpdateAllViews();
    return;
  }
  for (CMultiSelTriCheckTreeCtrl* tree : {m_vector, m_raster}) {
    if (tree->GetSelectedCount() == 0) continue;
    // The whole selection is turned into entries first, because closing can change the tree that
    // is being read.
    std::vector<DrawOrderEntry> entries;
    for (HTREEITEM item : Selected(tree)) {
      void* data = tree->GetItemData(item);
      entries.push_back(DataKind(data) ? DrawOrderEntry::Kind(DataKind(data)) : DrawOrderEntry::Layer(DataLayer(data)));
    }
    if (tree == m_vector) m_pDoc->CloseVectorTreeItems(entries);
    else m_pDoc->CloseRasterTreeItems(entries);
    return;
  }
}

// ---- Moves ------------------------------------------------------------------------------------------------------

void CLayerDispDlg::CopyItem(CMultiSelTriCheckTreeCtrl* tree, HTREEITEM from, HTREEITEM to, bool bold) {
  tree->SetItemData(to, tree->GetItemData(from));
  // Bold is carried over just for the user tree, where it marks the edit layer and its group.
  if (bold) tree->SetItemState(to, tree->GetItemState(from, vn::TVIS_BOLD), vn::TVIS_BOLD);
  tree->SetCheck(to, tree->IsChecked(from));
}

void CLayerDispDlg::MoveSelected(MoveKind how) {
  if (IsBusy()) return;
  CMultiSelTriCheckTreeCtrl* tree = TreeWithOneSelected();
  if (!tree) return;
  HTREEITEM item = tree->GetFirstSelectedItem();
  HTREEITEM parent = tree->GetParentItem(item);
  const int index = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
  const int count = parent ? parent->childCount() : tree->topLevelItemCount();
  int at = -1;
  // The position counts with the old item still in place. Moving down from index 2 inserts at 4,
  // behind the neighbour at 3, and once the old item is deleted the copy is at 3. The value -1
  // means there is no room in that direction.
  switch (how) {
    case MoveTop: at = index > 0 ? 0 : -1; break;
    case MoveUp: at = index > 0 ? index - 1 : -1; break;
    case MoveDown: at = index < count - 1 ? index + 2 : -1; break;
    case MoveBottom: at = index < count - 1 ? count : -1; break;
  }
  if (at < 0) return;
  // Silences OnSelectionChanged, since the steps below clear the selection, set it on the copy and
  // delete the old item.
  m_bMoving = true;
  setUpdatesEnabled(false);
  const bool bold = tree == m_user;
  HTREEITEM moved = tree->InsertItemAt(tree->GetItemText(item), parent, at);
  CopyItem(tree, item, moved, bold);
  // Copies one level of children, enough for groups with members; a deeper level would be lost
  // when the old item is deleted.
  for (HTREEITEM child = tree->GetChildItem(item); child; child = tree->GetNextSiblingItem(child)) {
    CopyItem(tree, child, tree->InsertItem(tree->GetItemText(child), moved), bold);
  }
  // Done after the children are added, because an item without children has nothing to expand.
  if (tree->GetItemState(item, vn::TVIS_EXPANDED)) tree->Expand(moved, true);
  tree->ClearSelection();
  // The copy takes the selection and the caret before the old item goes, so the tree does not
  // choose a neighbour and the next click on a move button acts on the same layer.
  tree->SetItemStateEx(moved, vn::TVIS_SELECTED | CMultiSelTriCheckTreeCtrl::kCaret,
                       vn::TVIS_SELECTED | CMultiSelTriCheckTreeCtrl::kCaret);
  tree->DeleteItem(item);
  setUpdatesEnabled(true);
  m_bMoving = false;
  // Runs after the old item is gone, or the document would read the same entry twice from the
  // tree.
  ReorderFromLayerTree(*m_pDoc, tree == m_user ? LayerTree::User : tree == m_vector ? LayerTree::Vector : LayerTree::Raster,
                       tree);
}

// ---- Legends ----------------------------------------------------------------------------------------------------

void CLayerDispDlg::ToggleLegend(int command) {
  // The elevation legend belongs to the raster tree, the chart and class legends to the user tree.
  // The command is dropped unless that tree has exactly one item selected.
  CMultiSelTriCheckTreeCtrl* tree = command == ID_LAYERDISP_DEM_LEGEND ? m_raster : m_user;
  if (tree->GetSelectedCount() != 1) return;
  void* data = tree->GetItemData(tree->GetFirstSelectedItem());
  if (command == ID_LAYERDISP_DEM_LEGEND) {
    if (const int kind = DataKind(data)) {
      ToggleLegendWindow(dynamic_cast<CLegendBaseDlg*>(m_pDoc->GetElevationLegendWindow(kind)));
    }
    return;
  }
  PuxData* layer = DataLayer(data);
  PuxDraw* drawer = layer ? layer->GetDrawer() : nullptr;
  if (!drawer) return;
  ToggleLegendWindow(LegendDialogOf(command == ID_LAYERDISP_CHART_LEGEND ? drawer->GetChartLegendWindow()
                                                                        : drawer->GetClassLegendWindow()));
}

// ---- Window -----------------------------------------------------------------------------------------------------

void CLayerDispDlg::closeEvent(QCloseEvent* event) {
  // Refusing the close keeps the window object, which the document's window list holds, so
  // ToggleShown can bring it back.
  event->ignore();
  hide();
}

void CLayerDispDlg::showEvent(QShowEvent* event) {
  // Set on every showing, not just through ToggleShown, so a window shown in another way also
  // keeps its position.
  m_bPlaced = true;
  vn::CDialog::showEvent(event);
}

void CLayerDispDlg::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape would end the dialog; a tool window stays.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  vn::CDialog::keyPressEvent(event);
}

bool CLayerDispDlg::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Swallowed in all three event types: accepting the override stops a Delete shortcut from
      // firing, and returning true keeps the key from the trees.
      if (key->key() == Qt::Key_Delete) {
        event->accept();
        return true;
      }
      // Qt sends ShortcutOverride ahead of the key press itself, so forwarding both would give the
      // view the same press twice.
      if (event->type() != QEvent::ShortcutOverride && ForwardToolModifierKeys(m_pView, *key)) return true;
      break;
    }
    case QEvent::InputMethod: {
      // A Space the input method took while composing still pans the map.
      auto* im = static_cast<QInputMethodEvent*>(event);
      // Accepts the ordinary space and the full-width one, U+3000, which Japanese input commits.
      // Either is turned into a plain Space press for the view.
      if (im->commitString() == QStringLiteral(" ") || im->commitString() == QString(QChar(0x3000))) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        if (ForwardToolModifierKeys(m_pView, press)) return true;
      }
      break;
    }
    default: break;
  }
  return vn::CDialog::eventFilter(watched, event);
}

void RegisterLayerDispCommand(CPuxView* view, vn::CommandRouter& router) {
  CPuxDoc& doc = view->GetDocument();
  // Makes the window on demand and stores it in the document's window list, which owns it. The
  // handler keeps the view pointer and a reference to the document, so both must outlive the
  // registered command.
  auto ensure = [view, &doc]() -> CLayerDispDlg* {
    if (!doc.Windows().layerDisp) {
      auto* window = new CLayerDispDlg(view, &doc, view->window());
      window->hide();
      doc.Windows().layerDisp.reset(window);
    }
    return dynamic_cast<CLayerDispDlg*>(doc.Windows().layerDisp.get());
  };
  // Makes the window right away, hidden, so it exists before the first command. The handler calls
  // ensure again and makes a new one if the list has been emptied since.
  ensure();
  router.OnCommand(vn::CmdTarget::View, ID_VIEW_LAYER_DISP, [ensure](int) {
    if (CLayerDispDlg* window = ensure()) window->ToggleShown();
  });
}
