#include "gui/files/LayerDivisionDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "gui/files/LayerDivisionItemDlg.h"
#include "document/PuxDoc.h"
#include "layer/LayerKind.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "platform/MessageBox.h"
#include "platform/windows/RadioChoiceDlg.h"
#include "styling/UniqueValue.h"
#include "userlayer/Gen.h"
#include "util/Messages.h"
#include "util/text/TextUtil.h"

namespace {

CLayerDivisionDlg::FieldPicker& DivisionFieldPicker() {
  static CLayerDivisionDlg::FieldPicker picker;
  return picker;
}

// The field names of one table of the layer in a list; OK or a double-click takes the current row.
class DivisionFieldNameDlg : public vn::CDialog {
 public:
  enum : int { IDD = 531, IDC_FIELDS = 1011 };
  DivisionFieldNameDlg(const PuxData& layer, int tableSource, QWidget* parent)
      : vn::CDialog(IDD, parent), m_layer(layer), m_source(tableSource) {}
  int m_nField = -1;

 protected:
  void CreateControls() override {
    auto* layout = new QVBoxLayout(this);
    auto* list = new QListWidget(this);
    list->setMinimumSize(300, 200);
    RegisterControl(IDC_FIELDS, list);
    layout->addWidget(list, 1);
    layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
  }
  bool OnInitDialog() override {
    setWindowTitle(vn::ToQString(FormatMessageText("%s  項目名をクリックして下さい。"_sj, m_layer.GetName().c_str())));
    // Tables end at the first index without a name; the bound only guards a layer that never says so.
    for (int i = 0; i < 4096; ++i) {
      const char* name = m_layer.GetFieldName(m_source, i);
      if (!name) break;
      AddString(IDC_FIELDS, name);
    }
    if (GetCount(IDC_FIELDS) > 0) SetCurSel(IDC_FIELDS, 0);
    return true;
  }
  void OnOK() override {
    const int row = GetCurSel(IDC_FIELDS);
    if (row < 0) return;
    m_nField = row;
    vn::CDialog::OnOK();
  }

 private:
  const PuxData& m_layer;
  int m_source;
};

bool IsEntryNumeric(const std::vector<CLayerDivisionDlg::Entry>& entries) {
  bool any = false;
  for (const CLayerDivisionDlg::Entry& e : entries) {
    const int kind = IsNumericText(e.value.c_str());
    if (kind == 0) return false;
    if (kind == 1) any = true;
  }
  return any;
}

}  // namespace

CLayerDivisionDlg::FieldPicker CLayerDivisionDlg::SetFieldPicker(FieldPicker picker) {
  return std::exchange(DivisionFieldPicker(), std::move(picker));
}

CLayerDivisionDlg::CLayerDivisionDlg(CPuxDoc* doc, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pDoc(doc), m_pLayer(doc ? doc->GetEditLayer() : nullptr) {}

CLayerDivisionDlg::~CLayerDivisionDlg() = default;

void CLayerDivisionDlg::SortEntries(int tableSource, std::vector<Entry>& entries) {
  // Attribute fields are texts; only a joined table's column may hold numbers.
  if (tableSource != 0 && IsEntryNumeric(entries)) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      const double x = std::strtod(a.value.c_str(), nullptr);
      const double y = std::strtod(b.value.c_str(), nullptr);
      if (x != y) return x < y;
      return std::tie(a.value, a.layerName) < std::tie(b.value, b.layerName);
    });
    return;
  }
  // std::string compares its bytes unsigned: Shift-JIS code order, a prefix first.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.value, a.layerName) < std::tie(b.value, b.layerName);
  });
}

void CLayerDivisionDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* fieldRow = new QHBoxLayout;
  auto* item = new QPushButton(vn::ToQString("項目"_sj), this);
  item->setAutoDefault(false);
  RegisterControl(IDC_ITEM, item);
  fieldRow->addWidget(item);
  auto* fieldName = new QLineEdit(this);
  fieldName->setReadOnly(true);
  RegisterControl(IDC_FIELD_NAME, fieldName);
  fieldRow->addWidget(fieldName, 1);
  layout->addLayout(fieldRow);
  m_pList = new vn::CListCtrl(this);
  m_pList->SetControlId(IDC_LIST);
  m_pList->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_GRIDLINES);
  m_pList->InsertColumn(0, "属性値"_sj, vn::LVCFMT_LEFT, 200);
  m_pList->InsertColumn(1, "レイヤ名"_sj, vn::LVCFMT_LEFT, 200);
  m_pList->setMinimumSize(420, 240);
  RegisterControl(IDC_LIST, m_pList);
  layout->addWidget(m_pList, 1);
  auto* buttons = new QHBoxLayout;
  auto* remove = new QPushButton(vn::ToQString("削除"_sj), this);
  auto* change = new QPushButton(vn::ToQString("変更"_sj), this);
  for (QPushButton* b : {remove, change}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  RegisterControl(IDC_DELETE, remove);
  RegisterControl(IDC_CHANGE, change);
  buttons->addStretch(1);
  buttons->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  layout->addLayout(buttons);
  connect(item, &QPushButton::clicked, this, [this] { OnChooseField(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(change, &QPushButton::clicked, this, [this] { OnChange(); });
  connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { OnListSelectionChanged(); });
  connect(m_pList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) EditRow(index.row());
  });
}

bool CLayerDivisionDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("属性別にレイヤ振り分け"_sj));
  RefreshList(-1);
  return true;
}

std::vector<int> CLayerDivisionDlg::SelectedRows() const {
  std::vector<int> rows;
  for (int row = m_pList->GetNextItem(-1, vn::LVNI_SELECTED); row >= 0;
       row = m_pList->GetNextItem(row, vn::LVNI_SELECTED)) {
    rows.push_back(row);
  }
  return rows;
}

void CLayerDivisionDlg::RefreshList(int select) {
  m_bRefreshing = true;
  const QModelIndex topIndex = m_pList->indexAt(QPoint(0, 0));
  const int top = topIndex.isValid() ? topIndex.row() : 0;
  m_pList->DeleteAllItems();
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const int row = m_pList->InsertItem(static_cast<int>(i), m_entries[i].value);
    m_pList->SetItemText(row, 1, m_entries[i].layerName);
  }
  const bool selected = select >= 0 && select < m_pList->GetItemCount();
  if (selected) {
    m_pList->SetItemState(select, vn::LVIS_SELECTED | vn::LVIS_FOCUSED, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
  }
  // A refill would jump back to the first row; the user stays where the list was scrolled to.
  if (top > 0 && top < m_pList->GetItemCount()) {
    m_pList->scrollTo(m_pList->model()->index(top, 0), QAbstractItemView::PositionAtTop);
  }
  EnableDlgItem(IDC_DELETE, selected);
  EnableDlgItem(IDC_CHANGE, selected);
  m_bRefreshing = false;
}

void CLayerDivisionDlg::OnListSelectionChanged() {
  if (m_bRefreshing) return;
  const std::size_t n = SelectedRows().size();
  EnableDlgItem(IDC_DELETE, n >= 1);
  EnableDlgItem(IDC_CHANGE, n == 1);
}

void CLayerDivisionDlg::OnChooseField() {
  if (!m_pLayer) return;
  int source = m_nTableSource;
  if (m_pLayer->GetJoinedRecordCount() > 0) {
    const bool dbf = m_pLayer->GetKind() == LK_GENEX;
    vn::CRadioChoiceDlg::Texts texts;
    texts.caption = "表データの選択"_sj;
    texts.choices = {"属性情報"_sj, dbf ? "DBFデータ"_sj : "結合しているCSVデータ"_sj};
    vn::CRadioChoiceDlg ask(523, std::move(texts), source == 0 ? 0 : 1, this);
    if (ask.DoModal() != vn::IDOK) return;
    source = ask.m_nChoice;
  } else {
    source = 0;
  }
  int field = m_nField;
  if (const FieldPicker& picker = DivisionFieldPicker()) {
    if (!picker(*m_pLayer, source, field, this)) return;
  } else {
    DivisionFieldNameDlg pick(*m_pLayer, source, this);
    if (pick.DoModal() != vn::IDOK) return;
    field = pick.m_nField;
  }
  // The table and the field change together: a cancelled field choice keeps the pair the list was made of.
  m_nTableSource = source;
  m_nField = field;

  m_entries.clear();
  std::vector<UniqueValue> values;
  if (const auto* gen = dynamic_cast<const Gen*>(m_pLayer)) gen->CollectUniqueValues(source, field, values);
  if (values.size() > kMaxValues) {
    vn::AfxMessageBox("1000 種類を越える「レイヤ振り分け」はサポートしていません。"_sj, vn::MB_OK);
    RefreshList(-1);
    return;
  }
  m_entries.reserve(values.size());
  for (UniqueValue& v : values) m_entries.push_back(Entry{v.value, v.value, 1});
  const char* name = m_pLayer->GetFieldName(source, field);
  SetDlgItemText(IDC_FIELD_NAME, name ? name : "");
  SetFocusTo(IDC_FIELD_NAME);
  if (auto* edit = Item<QLineEdit>(IDC_FIELD_NAME)) edit->selectAll();
  SortEntries(source, m_entries);
  RefreshList(-1);
}

void CLayerDivisionDlg::OnDelete() {
  std::vector<int> rows = SelectedRows();
  std::sort(rows.rbegin(), rows.rend());
  for (int row : rows) {
    if (row < static_cast<int>(m_entries.size())) m_entries.erase(m_entries.begin() + row);
  }
  RefreshList(-1);
}

void CLayerDivisionDlg::OnChange() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() == 1) EditRow(rows[0]);
}

void CLayerDivisionDlg::EditRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_entries.size())) return;
  Entry& entry = m_entries[static_cast<std::size_t>(row)];
  CLayerDivisionItemDlg dlg(entry.layerName, this);
  if (dlg.DoModal() != vn::IDOK) return;
  entry.layerName = dlg.m_name;
  RefreshList(row);
}

void CLayerDivisionDlg::OnOK() {
  if (m_nField < 0) {
    ShowWarning("%s", "項目を選択して下さい。"_sj);
    return;
  }
  if (m_entries.empty()) {
    ShowWarning("%s", "属性値がありません。"_sj);
    return;
  }
  // "/" never occurs inside a Shift-JIS character, so a byte search is safe.
  for (const Entry& e : m_entries) {
    if (e.layerName.find('/') != std::string::npos) {
      ShowWarning("%s", "レイヤ名に”/”が入っています。\n”/”は使用できません。"_sj);
      return;
    }
  }
  std::vector<CPuxDoc::SplitEntry> split;
  split.reserve(m_entries.size());
  for (const Entry& e : m_entries) split.push_back(CPuxDoc::SplitEntry{e.value, e.layerName});
  if (m_pDoc) m_pDoc->SplitEditLayerByAttribute(m_nTableSource, m_nField, split);
  vn::CDialog::OnOK();
}
