/*
 * Runs two dialogs: one returns the group kind to work on, the other edits the groups of that
 * kind. In the second, the two list boxes are the working state: rows move between them without
 * touching the document until Apply passes the name, the member list and m_group to it. A null
 * m_group asks for a new group, and PickGroup sets it to an existing one. The candidate list is
 * derived from the document and the current member list, so the members must be filled first.
 */
#include "gui/layer/LayerGroupDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "document/PuxDoc.h"
#include "layer/DrawOrderEntry.h"
#include "layer/LayerKind.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "util/Messages.h"

namespace {

// Role of the layer pointer in list box items. The name combo keeps its pointers in Qt::UserRole,
// the default of addItem and itemData.
constexpr int kGroupLayerRole = Qt::UserRole + 1;

// The pointer travels as an integer and carries no ownership, so the layers must outlive the
// entries. An entry without a value reads back as null.
QVariant GroupLayerValue(PuxData* layer) { return QVariant::fromValue(reinterpret_cast<quintptr>(layer)); }
PuxData* GroupLayerOf(const QVariant& v) { return reinterpret_cast<PuxData*>(v.value<quintptr>()); }

// Whether a layer may join a group of the kind.
bool MayJoinGroup(int groupKind, const PuxData& layer) {
  // Groups do not nest, and a layer that already has a parent is not offered to another group.
  if (layer.GetParentGroup() || layer.IsGroup()) return false;
  const int k = layer.GetKind();
  switch (groupKind) {
    case LK_GROUP_USER:
      // Kinds 1, 2, 6 to 10 and 12 pass; 11, for instance, does not.
      return k == 1 || k == 2 || (k >= 6 && k <= 10) || k == 12;
    case LK_GROUP_SHP:
      return k >= LK_SHP_LATLON && k <= LK_SHP_UTM;
    case LK_GROUP_DXF:
      return k == LK_DXF;
    case LK_GROUP_IMGNRM:
      return k == LK_IMG_NRM;
    case LK_GROUP_IMGMAP:
      return k == LK_IMG_MAP;
    default:
      return false;
  }
}

// The layers of the family's list from its tail (the topmost first).
std::vector<PuxData*> GroupFamilyLayers(CPuxDoc& doc, int groupKind) {
  std::vector<PuxData*> layers;
  if (groupKind == LK_GROUP_USER) {
    for (auto it = doc.UserLayers().rbegin(); it != doc.UserLayers().rend(); ++it) layers.push_back(*it);
    return layers;
  }
  // Both order lists can mix several kinds and contain groups too, so callers filter the result by
  // kind.
  DrawOrderList& order = CPuxDoc::IsRasterGroupKind(groupKind) ? doc.RasterOrder() : doc.VectorOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    // Entries without a layer are skipped, so the result holds no null from these lists.
    if (PuxData* layer = it->GetLayer()) layers.push_back(layer);
  }
  return layers;
}

}  // namespace

// ---- Family choice -------------------------------------------------------------------------------------------

CLayerGroupMenuDlg::CLayerGroupMenuDlg(CPuxDoc& doc, QWidget* parent) : vn::CDialog(IDD, parent), m_doc(doc) {}

void CLayerGroupMenuDlg::CreateControls() {
  setWindowTitle(vn::ToQString("グループレイヤ"_sj));
  auto* layout = new QVBoxLayout(this);
  const struct {
    int id;
    const char* text;
    int kind;
  } buttons[] = {
      {IDC_USER, "　ユーザレイヤ"_sj, LK_GROUP_USER},
      {IDC_SHP, "　背景ベクタ（シェープファイル）"_sj, LK_GROUP_SHP},
      {IDC_DXF, "　背景ベクタ（DXFファイル）"_sj, LK_GROUP_DXF},
      {IDC_IMG_NRM, "　背景ラスタ（正規化処理済）"_sj, LK_GROUP_IMGNRM},
      {IDC_IMG_MAP, "　背景ラスタ（傾きや歪みのある画像）"_sj, LK_GROUP_IMGMAP},
  };
  for (const auto& b : buttons) {
    auto* button = new QPushButton(vn::ToQString(b.text), this);
    button->setStyleSheet("text-align: left; padding: 4px 8px;");
    // Keeps Qt from making one of these the default button that Enter would press.
    button->setAutoDefault(false);
    layout->addWidget(button);
    RegisterControl(b.id, button);
    const int kind = b.kind;
    // The kind doubles as the dialog result, so the caller can pass it straight to CLayerGroupDlg.
    connect(button, &QPushButton::clicked, this, [this, kind] { EndDialog(kind); });
  }
  auto* box = new QDialogButtonBox(this);
  QPushButton* cancel = box->addButton(vn::ToQString("キャンセル"_sj), QDialogButtonBox::RejectRole);
  RegisterControl(vn::IDCANCEL, cancel);
  connect(box, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
  layout->addWidget(box);
}

bool CLayerGroupMenuDlg::OnInitDialog() {
  // A family is offered only when the document has layers for it. They may all be grouped already,
  // since existing groups can still be edited.
  EnableDlgItem(IDC_USER, !m_doc.UserLayers().empty());
  bool anyShp = false;
  for (int kind = LK_SHP_LATLON; kind <= LK_SHP_UTM; ++kind) anyShp |= !m_doc.ShpLayers(kind)->empty();
  EnableDlgItem(IDC_SHP, anyShp);
  EnableDlgItem(IDC_DXF, !m_doc.DxfLayers().empty());
  EnableDlgItem(IDC_IMG_NRM, !m_doc.ImageLayers(LK_IMG_NRM)->empty());
  EnableDlgItem(IDC_IMG_MAP, !m_doc.ImageLayers(LK_IMG_MAP)->empty());
  return true;
}

// ---- Group members -------------------------------------------------------------------------------------------

CLayerGroupDlg::CLayerGroupDlg(CPuxDoc& doc, int kind, QWidget* parent)
    : vn::CDialog(IDD, parent), m_doc(doc), m_kind(kind) {}

void CLayerGroupDlg::CreateControls() {
  setWindowTitle(vn::ToQString("グループレイヤの設定"_sj));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(vn::ToQString("グループの名称"_sj), this), 0, 0);
  m_name = new QComboBox(this);
  m_name->setEditable(true);
  // Typed text must not become a list entry, because the entries stand for existing groups and
  // carry their pointers.
  m_name->setInsertPolicy(QComboBox::NoInsert);
  RegisterControl(IDC_NAME, m_name);
  grid->addWidget(m_name, 1, 0);
  grid->addWidget(new QLabel(vn::ToQString("グループのメンバー"_sj), this), 2, 0);
  m_members = new QListWidget(this);
  m_candidates = new QListWidget(this);
  for (QListWidget* list : {m_members, m_candidates}) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  RegisterControl(IDC_MEMBERS, m_members);
  RegisterControl(IDC_CANDIDATES, m_candidates);
  grid->addWidget(m_members, 3, 0);
  grid->addWidget(m_candidates, 3, 2);
  auto* buttons = new QVBoxLayout;
  const struct {
    int id;
    const char* text;
  } moves[] = {{IDC_ADD, "<<  追加"_sj}, {IDC_ADD_ALL, "<< 全て追加"_sj}, {IDC_REMOVE, "解除  >>"_sj},
               {IDC_REMOVE_ALL, "全て解除 >>"_sj}};
  for (const auto& m : moves) {
    auto* button = new QPushButton(vn::ToQString(m.text), this);
    button->setAutoDefault(false);
    RegisterControl(m.id, button);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  grid->addLayout(buttons, 3, 1);
  connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(false); });
  connect(Item<QPushButton>(IDC_ADD_ALL), &QPushButton::clicked, this, [this] { OnAdd(true); });
  connect(Item<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this, [this] { OnRemove(false); });
  connect(Item<QPushButton>(IDC_REMOVE_ALL), &QPushButton::clicked, this, [this] { OnRemove(true); });
  // activated comes from the user's choice and not from setCurrentIndex, so PickGroup can set the
  // index without being called again.
  connect(m_name, &QComboBox::activated, this, [this](int index) { PickGroup(index); });

  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton("OK", QDialogButtonBox::AcceptRole);
  QPushButton* cancel = box->addButton(vn::ToQString("ｷｬﾝｾﾙ"_sj), QDialogButtonBox::RejectRole);
  QPushButton* apply = box->addButton(vn::ToQString("適用"_sj), QDialogButtonBox::ApplyRole);
  RegisterControl(vn::IDOK, ok);
  RegisterControl(vn::IDCANCEL, cancel);
  RegisterControl(IDC_APPLY, apply);
  // An ApplyRole button triggers neither accepted nor rejected of the box, so the three buttons
  // are wired through their own clicked signals.
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  grid->addWidget(box, 4, 0, 1, 3);
}

bool CLayerGroupDlg::OnInitDialog() {
  FillGroups();
  FillCandidates();
  UpdateExtents();
  return true;
}

QListWidget* CLayerGroupDlg::ListBox(int id) const {
  return id == IDC_MEMBERS ? m_members : id == IDC_CANDIDATES ? m_candidates : nullptr;
}

// An id that is neither list box gives an empty vector.
std::vector<PuxData*> CLayerGroupDlg::ListLayers(int id) const {
  std::vector<PuxData*> layers;
  if (QListWidget* list = ListBox(id)) {
    for (int i = 0; i < list->count(); ++i) layers.push_back(GroupLayerOf(list->item(i)->data(kGroupLayerRole)));
  }
  return layers;
}

std::vector<PuxData*> CLayerGroupDlg::GroupEntries() const {
  std::vector<PuxData*> groups;
  for (int i = 0; i < m_name->count(); ++i) groups.push_back(GroupLayerOf(m_name->itemData(i)));
  return groups;
}

void CLayerGroupDlg::SelectRows(int id, const std::vector<int>& rows) {
  QListWidget* list = ListBox(id);
  if (!list) return;
  list->clearSelection();
  for (int row : rows) {
    // Row numbers outside the list yield a null item and are ignored.
    if (QListWidgetItem* item = list->item(row)) item->setSelected(true);
  }
}

int CLayerGroupDlg::HorizontalExtent(int id) const { return m_extents[id == IDC_MEMBERS ? 0 : 1]; }

// The existing groups of the kind, kept sorted by name as the list shows them.
void CLayerGroupDlg::FillGroups() {
  // Clearing and refilling the combo changes its edit text, so the user's text is saved here and
  // put back at the end.
  const QString typed = m_name->currentText();
  m_name->clear();
  std::vector<PuxData*> groups;
  for (PuxData* layer : GroupFamilyLayers(m_doc, m_kind)) {
    if (layer->GetKind() == m_kind) groups.push_back(layer);
  }
  // The stable sort leaves groups of equal name in the order of the family list.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const PuxData* a, const PuxData* b) { return a->GetName() < b->GetName(); });
  for (PuxData* group : groups) m_name->addItem(vn::ToQString(group->GetName()), GroupLayerValue(group));
  // Adding the first item to an empty combo makes it current; -1 undoes that so no group appears
  // picked.
  m_name->setCurrentIndex(-1);
  m_name->setEditText(typed);
}

void CLayerGroupDlg::FillCandidates() {
  m_candidates->clear();
  const std::vector<PuxData*> members = ListLayers(IDC_MEMBERS);
  for (PuxData* layer : GroupFamilyLayers(m_doc, m_kind)) {
    if (!MayJoinGroup(m_kind, *layer)) continue;
    // Layers just added have no parent in the document until Apply, so MayJoinGroup alone would
    // list them on both sides.
    if (std::find(members.begin(), members.end(), layer) != members.end()) continue;
    auto* item = new QListWidgetItem(vn::ToQString(layer->GetName()), m_candidates);
    item->setData(kGroupLayerRole, GroupLayerValue(layer));
  }
  UpdateExtents();
}

// Loads a group's stored members and replaces whatever the list held, so moves not yet applied are
// dropped. An index outside the list changes nothing.
void CLayerGroupDlg::PickGroup(int index) {
  PuxData* group = index >= 0 && index < m_name->count() ? GroupLayerOf(m_name->itemData(index)) : nullptr;
  if (!group) return;
  m_name->setCurrentIndex(index);
  m_members->clear();
  for (PuxData* member : group->GetMembers()) {
    auto* item = new QListWidgetItem(vn::ToQString(member->GetName()), m_members);
    item->setData(kGroupLayerRole, GroupLayerValue(member));
  }
  m_group = group;
  // Must come after the member list is filled, because the candidates leave out what it holds.
  FillCandidates();
}

void CLayerGroupDlg::MoveRows(QListWidget* from, QListWidget* to, bool all) {
  // The items are collected before the first is taken, since taking one shifts the rows below:
  // with rows 1 and 3 selected, row 3 becomes row 2 once row 1 is gone.
  std::vector<QListWidgetItem*> moving;
  for (int i = 0; i < from->count(); ++i) {
    if (all || from->item(i)->isSelected()) moving.push_back(from->item(i));
  }
  for (QListWidgetItem* item : moving) {
    // takeItem hands the item over without deleting it, and addItem gives it to the other list.
    // The row is looked up afresh each time.
    from->takeItem(from->row(item));
    item->setSelected(false);
    // Appends at the end, so the moved rows keep their relative order, and that order is what
    // Apply passes on.
    to->addItem(item);
  }
}

void CLayerGroupDlg::OnAdd(bool all) {
  // The warning is for a missing selection only; moving all from an empty list does nothing.
  if (!all && m_candidates->selectedItems().isEmpty()) {
    ShowWarning("%s", "グループに追加するレイヤを選択して下さい。"_sj);
    return;
  }
  MoveRows(m_candidates, m_members, all);
  UpdateExtents();
}

void CLayerGroupDlg::OnRemove(bool all) {
  if (!all && m_members->selectedItems().isEmpty()) {
    ShowWarning("%s", "グループから解除するレイヤを選択して下さい。"_sj);
    return;
  }
  MoveRows(m_members, m_candidates, all);
  UpdateExtents();
}

void CLayerGroupDlg::UpdateExtents() {
  QListWidget* lists[2] = {m_members, m_candidates};
  for (int i = 0; i < 2; ++i) {
    const QFontMetrics metrics(lists[i]->font());
    int widest = 0;
    for (int row = 0; row < lists[i]->count(); ++row) {
      widest = std::max(widest, metrics.horizontalAdvance(lists[i]->item(row)->text()));
    }
    // At least 102 wide: a longest text of 60 gives 102, one of 250 gives 252.
    m_extents[i] = std::max(widest, 100) + 2;
  }
}

// Checks the input, asks where needed and then hands the group to the document. Returning false
// leaves the lists and m_group as they were, so the user can go on editing.
bool CLayerGroupDlg::Apply() {
  const std::string name = vn::FromQString(m_name->currentText());
  if (name.empty()) {
    ShowWarning("%s", "グループの名称を入力して下さい。"_sj);
    return false;
  }
  const std::vector<PuxData*> members = ListLayers(IDC_MEMBERS);
  // An empty list means deletion for an existing group, which needs a Yes with No as the default
  // button. For a new group it is refused.
  if (members.empty()) {
    if (!m_group) {
      ShowWarning("%s", "グループにメンバーを追加して下さい。"_sj);
      return false;
    }
    char question[1024];
    std::snprintf(question, sizeof question, "グループ %s を削除しますか？"_sj, name.c_str());
    if (vn::AfxMessageBox(question, vn::MB_YESNO | vn::MB_DEFBUTTON2 | vn::MB_ICONQUESTION) != vn::IDYES) {
      return false;
    }
  }
  const auto kind = static_cast<LayerKind>(m_kind);
  if (CPuxDoc::IsUserGroupKind(m_kind)) {
    // The name goes separately from m_group, so editing the text after a pick passes the picked
    // group with its new name.
    m_result = m_doc.SetUserLayerGroup(m_group, name.c_str(), members, kind);
  } else if (CPuxDoc::IsVectorGroupKind(m_kind)) {
    m_result = m_doc.SetVectorLayerGroup(m_group, name.c_str(), members, kind);
  } else {
    m_result = m_doc.SetRasterLayerGroup(m_group, name.c_str(), members, kind);
  }
  m_doc.OnGroupChanged(m_result, m_kind);
  return true;
}

// Applies and resets the dialog for another new group. The members and the name are cleared before
// the refills, because FillCandidates excludes the listed members and FillGroups restores the
// current text.
void CLayerGroupDlg::OnApply() {
  if (!Apply()) return;
  m_members->clear();
  m_group = nullptr;
  m_result = nullptr;
  m_name->setEditText(QString());
  FillGroups();
  FillCandidates();
}

void CLayerGroupDlg::OnOK() {
  // A refusal or a No to the deletion question keeps the dialog open.
  if (Apply()) EndDialog(vn::IDOK);
}
