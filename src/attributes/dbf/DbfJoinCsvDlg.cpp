// The CSV join of a DBF table and its release.
#include "attributes/dbf/DbfJoinCsvDlg.h"

#include <cstdio>

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "attributes/dbf/DbfFieldDlg.h"
#include "attributes/lists/TablePicker.h"
#include "formats/shapefile/Dbase.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/ListCtrl.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/GenEx.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

// The layer and the folder string are held by reference and must outlive the dialog. Both keys
// start at -1, which OnOK refuses, so each has to be chosen.
CDbfJoinCsvDlg::CDbfJoinCsvDlg(GenEx& layer, std::string& csvFolder, QWidget* parent)
    : vn::CDialog(IDD, parent), m_layer(layer), m_csvFolder(csvFolder) {}

CDbfJoinCsvDlg::~CDbfJoinCsvDlg() = default;

void CDbfJoinCsvDlg::CreateControls() {
  setWindowTitle(vn::ToQString("CSVファイルを結合"_sj));
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  // The edits are read-only displays. The chosen keys live in m_csvKey and m_dbfKey, and whoever
  // changes those must also update the text.
  auto addRow = [&](int row, const char* label, int editId, int buttonId, const char* buttonText) {
    grid->addWidget(new QLabel(vn::ToQString(label), this), row, 0);
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    RegisterControl(editId, edit);
    grid->addWidget(edit, row, 1);
    auto* button = new QPushButton(vn::ToQString(buttonText), this);
    button->setAutoDefault(false);
    RegisterControl(buttonId, button);
    grid->addWidget(button, row, 2);
  };
  addRow(0, "結合するCSVファイル"_sj, IDC_PATH, IDC_BROWSE, "参照"_sj);
  addRow(1, "CSVのキー"_sj, IDC_CSV_KEY_NAME, IDC_CSV_KEY, "CSV");
  addRow(2, "DBFのキー"_sj, IDC_DBF_KEY_NAME, IDC_DBF_KEY, "DBF");

  m_list = new vn::CListCtrl(this);
  m_list->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_HEADERDRAGDROP | vn::LVS_EX_CHECKBOXES |
                           vn::LVS_EX_GRIDLINES);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->InsertColumn(0, "CSVのフィールド名"_sj, vn::LVCFMT_LEFT, 110);
  m_list->InsertColumn(1, "DBFのフィールド名"_sj, vn::LVCFMT_LEFT, 100);
  m_list->InsertColumn(2, "データタイプ"_sj, vn::LVCFMT_LEFT, 70);
  m_list->InsertColumn(3, "長さ"_sj, vn::LVCFMT_LEFT, 40);
  m_list->InsertColumn(4, "小数点以下桁数"_sj, vn::LVCFMT_LEFT, 100);
  RegisterControl(IDC_LIST, m_list);
  top->addWidget(m_list, 1);
  auto* buttons = new QHBoxLayout;
  for (const auto& [id, text] : {std::pair{int{IDC_EDIT}, "変更"_sj}, std::pair{int{IDC_ALL_ON}, "全てON"_sj},
                                 std::pair{int{IDC_ALL_OFF}, "全てOFF"_sj}}) {
    auto* button = new QPushButton(vn::ToQString(text), this);
    button->setAutoDefault(false);
    RegisterControl(id, button);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  buttons->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  top->addLayout(buttons);

  connect(Item<QPushButton>(IDC_BROWSE), &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(Item<QPushButton>(IDC_CSV_KEY), &QPushButton::clicked, this, [this] { OnChooseCsvKey(); });
  connect(Item<QPushButton>(IDC_DBF_KEY), &QPushButton::clicked, this, [this] { OnChooseDbfKey(); });
  connect(Item<QPushButton>(IDC_EDIT), &QPushButton::clicked, this, [this] { OnEditColumn(); });
  connect(Item<QPushButton>(IDC_ALL_ON), &QPushButton::clicked, this, [this] { SetAllChecks(true); });
  connect(Item<QPushButton>(IDC_ALL_OFF), &QPushButton::clicked, this, [this] { SetAllChecks(false); });
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { OnEditColumn(); });
  // Keeps the edit button in step with the selection, since OnEditColumn does nothing without a
  // selected row.
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    EnableDlgItem(IDC_EDIT, m_list->GetNextItem(-1, vn::LVNI_SELECTED) >= 0);
  });
  InstallNavigationKeyFilter(this);
}

bool CDbfJoinCsvDlg::OnInitDialog() {
  EnableFileButtons(false);
  EnableDlgItem(IDC_EDIT, false);
  return true;
}

// These three work on a loaded CSV. The browse and DBF key buttons are not among them, because
// they need only the layer or nothing at all.
void CDbfJoinCsvDlg::EnableFileButtons(bool on) {
  for (int id : {int{IDC_CSV_KEY}, int{IDC_ALL_ON}, int{IDC_ALL_OFF}}) EnableDlgItem(id, on);
}

void CDbfJoinCsvDlg::OnBrowse() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.title = "CSVファイルの選択"_sj;
  request.filter = "CSVファイル(*.csv, *.txt)|*.csv;*.txt||"_sj;
  request.initialFolder = m_csvFolder;
  vn::FileDialogResult chosen;
  // A cancelled dialog or an empty answer leaves the present file and keys as they are.
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return;
  LoadCsv(chosen.paths.front());
}

bool CDbfJoinCsvDlg::LoadCsv(const std::string& path) {
  // The loader shows its own message and fills m_csv only on success. After a failure the path,
  // folder and list are therefore still those of the previous load.
  if (!LoadJoinCsvFile(path.c_str(), m_csv)) {
    EnableFileButtons(false);
    return false;
  }
  // A key column the new file does not have is no key any more.
  if (m_csvKey >= static_cast<int>(m_csv.header.size())) {
    m_csvKey = -1;
    SetDlgItemText(IDC_CSV_KEY_NAME, "");
  } else if (m_csvKey >= 0) {
    // The key is kept by position and only its name is read again. Key 2 shows the third header of
    // a five-column file, but is dropped for a file with two columns.
    SetDlgItemText(IDC_CSV_KEY_NAME, m_csv.header[static_cast<std::size_t>(m_csvKey)]);
  }
  m_csvFolder = GetFileFolder(path.c_str());
  SetDlgItemText(IDC_PATH, path);
  FillList();
  EnableFileButtons(true);
  return true;
}

void CDbfJoinCsvDlg::FillList() {
  std::vector<bool> checks;
  // The ticks exist only in the list control, so they must be read before the rows are deleted.
  for (int r = 0; r < m_list->GetItemCount(); ++r) checks.push_back(m_list->GetCheck(r));
  m_list->DeleteAllItems();
  for (std::size_t c = 0; c < m_csv.header.size(); ++c) {
    const DbfFieldDef& f = m_csv.fields[c];
    const int row = static_cast<int>(c);
    m_list->InsertItem(row, m_csv.header[c]);
    m_list->SetItemText(row, 1, f.name);
    m_list->SetItemText(row, 2, DbfKindName(f.kind));
    m_list->SetItemText(row, 3, std::to_string(f.length));
    m_list->SetItemText(row, 4, std::to_string(f.decimals));
    // Ticks carry over by position and columns beyond the old count start ticked. Old ticks on,
    // off, on with a five-column file give on, off, on, on, on.
    m_list->SetCheck(row, c < checks.size() ? checks[c] : true);
  }
  // The refill has dropped the selection that the edit button depends on.
  EnableDlgItem(IDC_EDIT, false);
}

// A column outside the header is ignored and the earlier key stays. This also covers an empty
// header, before the first load.
void CDbfJoinCsvDlg::SetCsvKey(int column) {
  if (column < 0 || column >= static_cast<int>(m_csv.header.size())) return;
  m_csvKey = column;
  SetDlgItemText(IDC_CSV_KEY_NAME, m_csv.header[static_cast<std::size_t>(column)]);
}

void CDbfJoinCsvDlg::SetDbfKey(int field) {
  const char* name = m_layer.GetFieldName(1, field);
  // No name means no such field for the layer, so the earlier key and its text stay.
  if (!name) return;
  m_dbfKey = field;
  SetDlgItemText(IDC_DBF_KEY_NAME, name);
}

void CDbfJoinCsvDlg::OnChooseCsvKey() {
  int chosen = -1;
  CCsvListDlg3 picker(m_csv.path, m_csv.header, m_csv.rows, &chosen, this);
  // The picker writes its answer through the pointer. SetCsvKey checks the range again, so a
  // chosen still at -1 changes nothing.
  if (picker.DoModal() == vn::IDOK) SetCsvKey(chosen);
}

void CDbfJoinCsvDlg::OnChooseDbfKey() {
  int chosen = -1;
  CDbfListDlg2 picker(&m_layer, &chosen, this);
  if (picker.DoModal() == vn::IDOK) SetDbfKey(chosen);
}

void CDbfJoinCsvDlg::OnEditColumn() {
  const int row = m_list->GetNextItem(-1, vn::LVNI_SELECTED);
  if (row < 0 || row >= static_cast<int>(m_csv.fields.size())) return;
  // The item dialog writes straight into m_csv.fields, the definitions OnOK later hands to the
  // join. FillList then shows the new values and keeps the ticks.
  CDbfJoinCsvItemDlg item(m_csv.header[static_cast<std::size_t>(row)], m_csv.fields[static_cast<std::size_t>(row)], this);
  if (item.DoModal() == vn::IDOK) FillList();
}

void CDbfJoinCsvDlg::SetAllChecks(bool on) {
  for (int r = 0; r < m_list->GetItemCount(); ++r) m_list->SetCheck(r, on);
}

// The checks run from the keys through the ticked columns to the limits of the joined table. The
// first failure is shown and the dialog stays open; the table is not changed before JoinCsv.
void CDbfJoinCsvDlg::OnOK() {
  if (m_csvKey < 0 || m_dbfKey < 0) {
    ShowWarning("%s", "結合するキーを選択して下さい。"_sj);
    return;
  }
  std::vector<int> columns;
  // FillList adds the rows in header order, so row r is CSV column r and the same index into
  // m_csv.fields. The resulting list is ascending.
  for (int r = 0; r < m_list->GetItemCount() && r < static_cast<int>(m_csv.fields.size()); ++r) {
    if (m_list->GetCheck(r)) columns.push_back(r);
  }
  if (columns.empty()) {
    ShowWarning("%s", "結合するフィールドを選択して下さい。"_sj);
    return;
  }
  // Each checked column as its editor would take it, and no name twice in the joined table.
  const Dbase& table = m_layer.Table();
  // The pointers lead into the table's and the CSV's own definitions, which stay unchanged while
  // the names are compared.
  std::vector<const char*> names;
  // Starting with the table's names makes the later test catch a CSV column that clashes with an
  // existing field, as well as two ticked columns with one name.
  for (const DbfFieldDef& f : table.Fields()) names.push_back(f.name);
  for (int c : columns) {
    const DbfFieldDef& f = m_csv.fields[static_cast<std::size_t>(c)];
    // The numbers are the type codes of CheckDbfFieldInput. The check is needed here because a
    // column never opened in its editor still has the loader's definition, whose name can be
    // empty.
    const int type = f.kind == DBF_INTEGER ? 1 : f.kind == DBF_REAL ? 2 : 0;
    const std::string failure = CheckDbfFieldInput(f.name, std::to_string(f.length), std::to_string(f.decimals),
                                                   type, false);
    if (!failure.empty()) {
      ShowWarning("%s", failure.c_str());
      return;
    }
    names.push_back(f.name);
  }
  if (HasRepeatedFieldName(names)) {
    ShowWarning("%s", "フィールド名が重複しています。"_sj);
    return;
  }
  // Only ticked columns count. A table of 250 fields takes 5 more, which makes 255; a sixth is
  // refused.
  const int count = static_cast<int>(columns.size()) + table.GetFieldCount();
  if (count > kMaxFields) {
    ShowWarning("結合後のフィールド数が %d になります。\n255 以下となるようにして下さい。"_sj, count);
    return;
  }
  // Adds up the lengths of the present fields and the ticked columns. With 3900 in the table, 99
  // more passes and 100 more reaches the limit and is refused.
  int sum = 0;
  for (const DbfFieldDef& f : table.Fields()) sum += f.length;
  for (int c : columns) sum += m_csv.fields[static_cast<std::size_t>(c)].length;
  if (sum >= kLengthLimit) {
    ShowWarning("結合後の「長さ」の合計が %d になります。\n4,000未満となるようにして下さい。"_sj, sum);
    return;
  }
  // The definitions and rows go over complete; `columns` picks the ones to join. Both keys are
  // zero-based indices, checked above to be set.
  m_layer.Table().JoinCsv(m_csv.path.c_str(), columns, m_csv.fields, m_dbfKey, m_csv.rows, m_csvKey);
  EndDialog(vn::IDOK);
}

// ---- Release ----------------------------------------------------------------------------------------------

CDbfRelCsvDlg::CDbfRelCsvDlg(const std::vector<std::string>& paths, QWidget* parent)
    : vn::CDialog(IDD, parent), m_paths(paths) {}

CDbfRelCsvDlg::~CDbfRelCsvDlg() = default;

void CDbfRelCsvDlg::CreateControls() {
  setWindowTitle(vn::ToQString("CSVファイルの結合解除"_sj));
  auto* top = new QVBoxLayout(this);
  auto* list = new QListWidget(this);
  // In this mode a click toggles one row and leaves the others, so several files can be picked
  // without a modifier key.
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RegisterControl(IDC_LIST, list);
  top->addWidget(list, 1);
  auto* buttons = new QHBoxLayout;
  auto* release = new QPushButton(vn::ToQString("解除"_sj), this);
  RegisterControl(IDC_RELEASE, release);
  auto* all = new QPushButton(vn::ToQString("全て解除"_sj), this);
  RegisterControl(IDC_RELEASE_ALL, all);
  auto* cancel = new QPushButton(vn::ToQString("キャンセル"_sj), this);
  RegisterControl(vn::IDCANCEL, cancel);
  for (QPushButton* b : {release, all, cancel}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  top->addLayout(buttons);
  connect(release, &QPushButton::clicked, this, [this] { OnRelease(); });
  connect(all, &QPushButton::clicked, this, [this] { OnReleaseAll(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  // This only ever enables the button. If the last row is deselected again it stays enabled, and
  // OnRelease handles the empty choice.
  connect(list, &QListWidget::itemSelectionChanged, this, [this] { EnableDlgItem(IDC_RELEASE, true); });
}

bool CDbfRelCsvDlg::OnInitDialog() {
  setMinimumSize(200, 100);
  resize(400, 200);
  // The rows are added in the order of m_paths, so a row number can be returned as an index into
  // the caller's vector, which must outlive the dialog.
  for (const std::string& p : m_paths) AddString(IDC_LIST, p);
  EnableDlgItem(IDC_RELEASE, false);
  return true;
}

void CDbfRelCsvDlg::OnRelease() {
  auto* list = Item<QListWidget>(IDC_LIST);
  // Collected afresh in ascending order.
  m_chosen.clear();
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->isSelected()) m_chosen.push_back(i);
  }
  // With nothing selected the dialog stays open, so after this route an IDOK comes with at least
  // one index.
  if (m_chosen.empty()) return;
  EndDialog(vn::IDOK);
}

// Ignores the selection and returns every index: three paths give {0, 1, 2}.
void CDbfRelCsvDlg::OnReleaseAll() {
  m_chosen.clear();
  for (int i = 0; i < static_cast<int>(m_paths.size()); ++i) m_chosen.push_back(i);
  EndDialog(vn::IDOK);
}
