// The DBF field definition: the list of fields and the editor of one field.
#include "attributes/dbf/DbfFieldDlg.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "formats/shapefile/Dbase.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "platform/windows/MessageBox.h"
#include "util/Messages.h"
#include "util/windows/WindowUtil.h"

namespace {

// These values are the rows of the type combo, the index into kTypeMaximum and the `type` of
// CheckDbfFieldInput all at once. OnInitDialog adds the combo's strings in this order, so they
// must change together.
enum : int { kTypeText = 0, kTypeInteger = 1, kTypeReal = 2 };
constexpr int kTypeMaximum[3] = {254, 9, 20};

class NavigationKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt offers a key as ShortcutOverride ahead of the KeyPress, so both are tested. Key releases
    // and other events go to the base class.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
      return QObject::eventFilter(watched, event);
    }
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown: return false;
      // True ends the delivery here and the watched widget never gets the key; false lets it go
      // on.
      default: return true;
    }
  }
};

// The leading decimal number of a text, 0 when there is none.
int LeadingNumber(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

std::string Decimal(int n) { return std::to_string(n); }

// The two char arrays are compared over their full size, bytes behind the terminator included. The
// offset counts too, so equal means the same field in the same place of the record.
bool SameDefinition(const DbfFieldDef& a, const DbfFieldDef& b) {
  return std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.type == b.type && a.length == b.length &&
         a.decimals == b.decimals && a.kind == b.kind && a.width == b.width && a.offset == b.offset &&
         std::memcmp(a.joinedFile, b.joinedFile, sizeof a.joinedFile) == 0;
}

}  // namespace

const char* DbfKindName(int kind) {
  if (kind == DBF_INTEGER) return "整数"_sj;
  if (kind == DBF_REAL) return "実数"_sj;
  return "文字列"_sj;
}

// The list is a child of the dialog, which deletes it; callers keep a plain pointer. It comes back
// without rows.
vn::CListCtrl* CreateDbfFieldList(vn::CDialog& dialog, int id) {
  auto* list = new vn::CListCtrl(&dialog);
  list->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_GRIDLINES);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->InsertColumn(0, "フィールド名"_sj, vn::LVCFMT_LEFT, 90);
  list->InsertColumn(1, "データタイプ"_sj, vn::LVCFMT_LEFT, 70);
  list->InsertColumn(2, "長さ"_sj, vn::LVCFMT_LEFT, 40);
  list->InsertColumn(3, "小数点以下桁数"_sj, vn::LVCFMT_LEFT, 100);
  dialog.RegisterControl(id, list);
  return list;
}

// Rebuilds all the rows, so any selection is lost. Row i is fields[i], which lets callers use a
// row number as an index into their vector.
void FillDbfFieldList(vn::CListCtrl* list, const std::vector<DbfFieldDef>& fields) {
  list->DeleteAllItems();
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
    const DbfFieldDef& f = fields[static_cast<std::size_t>(i)];
    list->InsertItem(i, f.name);
    list->SetItemText(i, 1, DbfKindName(f.kind));
    list->SetItemText(i, 2, Decimal(f.length));
    list->SetItemText(i, 3, Decimal(f.decimals));
  }
}

// The dialog owns the filter. findChildren goes through nested widgets but finds only those that
// exist now, so call this after the last control is made.
void InstallNavigationKeyFilter(QWidget* dialog) {
  auto* filter = new NavigationKeyFilter(dialog);
  dialog->installEventFilter(filter);
  for (QWidget* child : dialog->findChildren<QWidget*>()) child->installEventFilter(filter);
}

std::string CheckDbfFieldInput(const std::string& name, const std::string& length, const std::string& decimals,
                               int type, bool decimalsGapForAll) {
  if (name.empty()) return "フィールド名を入力して下さい。"_sj;
  // size() counts bytes: a double-byte Shift_JIS character uses two of the ten, so five of them
  // fit and six do not.
  if (name.size() > 10) return "フィールド名は半角10文字以下で指定して下さい。"_sj;
  // A type outside 0 to 2, such as -1, gets the text limit of 254 and never indexes past the
  // table.
  const int maximum = kTypeMaximum[type >= 0 && type <= 2 ? type : 0];
  // Only the leading digits count: "12abc" is taken as 12, while "abc" or an empty text gives 0
  // and fails the range check below.
  const int n = LeadingNumber(length);
  if (n < 1 || n > maximum) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "長さは、1～%dで指定して下さい。"_sj, maximum);
    return buf;
  }
  const int d = LeadingNumber(decimals);
  if (d < 0 || d > 17) return "小数点以下桁数は、0～17で指定して下さい。"_sj;
  // The gap leaves room for the point and a digit before it. With 9 decimals, length 10 leaves 1
  // and is refused; length 11 leaves 2 and passes.
  if ((type == kTypeReal || decimalsGapForAll) && n - d < 2) {
    return "長さは、小数点以下桁数より 2 以上大きくして下さい。"_sj;
  }
  return std::string();
}

bool HasRepeatedFieldName(const std::vector<const char*>& names) {
  auto same = [](const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
      // The casts matter: tolower is undefined for negative values, which bytes above 127 would be
      // where char is signed.
      if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    }
    // One of the names has ended here, and they match only if both have: "AREA" against "area2"
    // compares the terminator with '2' and fails.
    return *a == *b;
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      if (same(names[i], names[j])) return true;
    }
  }
  return false;
}

// ---- One field ---------------------------------------------------------------------------------------------

CDbfFieldItemDlg::CDbfFieldItemDlg(DbfFieldDef& def, QWidget* parent)
    : vn::CDialog(IDD, parent), m_def(def), m_csvName(nullptr) {}

// A non-null csvName is what switches the dialog to the join's behaviour. def is held by
// reference, so the caller's object receives the result and must outlive the dialog.
CDbfFieldItemDlg::CDbfFieldItemDlg(int idd, DbfFieldDef& def, const std::string* csvName, QWidget* parent)
    : vn::CDialog(idd, parent), m_def(def), m_csvName(csvName) {}

CDbfFieldItemDlg::~CDbfFieldItemDlg() = default;

CDbfJoinCsvItemDlg::CDbfJoinCsvItemDlg(const std::string& csvName, DbfFieldDef& def, QWidget* parent)
    : CDbfFieldItemDlg(IDD, def, &csvName, parent) {}

void CDbfFieldItemDlg::CreateControls() {
  setWindowTitle(vn::ToQString(m_csvName ? "結合するフィールドの定義"_sj : "フィールド定義"_sj));
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  top->addLayout(grid);
  int row = 0;
  // Each call takes the next grid row through the captured counter, so the order of the calls is
  // the order on screen.
  auto addEdit = [&](int id, const char* label) {
    grid->addWidget(new QLabel(vn::ToQString(label), this), row, 0);
    auto* edit = new QLineEdit(this);
    RegisterControl(id, edit);
    grid->addWidget(edit, row++, 1);
    return edit;
  };
  if (m_csvName) addEdit(IDC_CSV_NAME, "CSVのフィールド名"_sj)->setReadOnly(true);
  addEdit(IDC_NAME, m_csvName ? "DBFのフィールド名"_sj : "フィールド名"_sj);
  grid->addWidget(new QLabel(vn::ToQString("データタイプ"_sj), this), row, 0);
  auto* type = new QComboBox(this);
  RegisterControl(IDC_TYPE, type);
  grid->addWidget(type, row++, 1);
  // Numbers only: the input method stays closed in these two.
  SetImeOpen(addEdit(IDC_LENGTH, "長さ"_sj), false);
  SetImeOpen(addEdit(IDC_DECIMALS, "小数点以下桁数"_sj), false);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  // `activated` fires on the user's choice and not when code sets the index, so the initial
  // selection does not wipe the decimals.
  connect(type, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnTypeChange(); });
}

bool CDbfFieldItemDlg::OnInitDialog() {
  for (const char* t : {"文字列"_sj, "整数（9桁以下）"_sj, "実数"_sj}) AddString(IDC_TYPE, t);
  SetCurSel(IDC_TYPE, m_def.kind == DBF_INTEGER ? kTypeInteger : m_def.kind == DBF_REAL ? kTypeReal : kTypeText);
  if (m_csvName) SetDlgItemText(IDC_CSV_NAME, *m_csvName);
  SetDlgItemText(IDC_NAME, m_def.name);
  SetDlgItemText(IDC_LENGTH, Decimal(m_def.length));
  SetDlgItemText(IDC_DECIMALS, Decimal(m_def.decimals));
  // An existing field keeps its type; a joined column's is always free.
  if (!m_csvName && m_def.kind != 0) EnableDlgItem(IDC_TYPE, false);
  // A new field, with kind 0, comes through here as well. The blank text reads back as 0 in OnOK.
  if (m_def.kind != DBF_REAL) {
    SetDlgItemText(IDC_DECIMALS, "");
    EnableDlgItem(IDC_DECIMALS, false);
  }
  return true;
}

// Any decimals typed earlier are dropped: leaving real blanks them and coming back starts at 0.
void CDbfFieldItemDlg::OnTypeChange() {
  const bool real = GetCurSel(IDC_TYPE) == kTypeReal;
  SetDlgItemText(IDC_DECIMALS, real ? "0" : "");
  EnableDlgItem(IDC_DECIMALS, real);
}

// The definition is written only after every check has passed. A refused input leaves it untouched
// and the dialog open for correction.
void CDbfFieldItemDlg::OnOK() {
  const std::string name = GetDlgItemText(IDC_NAME);
  const std::string length = GetDlgItemText(IDC_LENGTH);
  const std::string decimals = GetDlgItemText(IDC_DECIMALS);
  const int type = GetCurSel(IDC_TYPE);
  const std::string failure = CheckDbfFieldInput(name, length, decimals, type, m_csvName != nullptr);
  if (!failure.empty()) {
    ShowWarning("%s", failure.c_str());
    return;
  }
  m_def.SetName(name.c_str());
  m_def.length = LeadingNumber(length);
  m_def.decimals = LeadingNumber(decimals);
  // Integer and real are both 'N' in the table; only the kind tells them apart.
  switch (type) {
    case kTypeInteger: m_def.type = 'N'; m_def.kind = DBF_INTEGER; break;
    case kTypeReal: m_def.type = 'N'; m_def.kind = DBF_REAL; break;
    default: m_def.type = 'C'; m_def.kind = DBF_TEXT; break;
  }
  m_def.SetWidthFromKind();
  EndDialog(vn::IDOK);
}

// ---- The field list ---------------------------------------------------------------------------------------

CDbfFieldDlg::CDbfFieldDlg(Dbase& table, QWidget* parent)
    : vn::CDialog(IDD, parent), m_table(table), m_fields(table.Fields()) {
  // m_sources runs parallel to m_fields, so whatever adds, removes or swaps an entry in one must
  // do so in the other. With three fields, deleting the middle one and adding another gives {0, 2,
  // -1}.
  for (int i = 0; i < static_cast<int>(m_fields.size()); ++i) m_sources.push_back(i);
}

CDbfFieldDlg::~CDbfFieldDlg() = default;

void CDbfFieldDlg::CreateControls() {
  setWindowTitle(vn::ToQString("DBFのフィールド定義"_sj));
  auto* top = new QHBoxLayout(this);
  m_list = CreateDbfFieldList(*this, IDC_LIST);
  top->addWidget(m_list, 1);
  auto* side = new QVBoxLayout;
  const struct {
    int id;
    const char* text;
  } buttons[] = {{IDC_ADD, "追加"_sj}, {IDC_DELETE, "削除"_sj}, {IDC_EDIT, "変更"_sj},
                 {IDC_UP, "上へ"_sj}, {IDC_DOWN, "下へ"_sj}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(vn::ToQString(b.text), this);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could press one.
    button->setAutoDefault(false);
    RegisterControl(b.id, button);
    side->addWidget(button);
  }
  side->addStretch(1);
  side->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  top->addLayout(side);
  connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(Item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(Item<QPushButton>(IDC_EDIT), &QPushButton::clicked, this, [this] { OnEdit(); });
  connect(Item<QPushButton>(IDC_UP), &QPushButton::clicked, this, [this] { OnMove(-1); });
  connect(Item<QPushButton>(IDC_DOWN), &QPushButton::clicked, this, [this] { OnMove(1); });
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { OnEdit(); });
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { EnableRowButtons(Selected() >= 0); });
  InstallNavigationKeyFilter(this);
}

bool CDbfFieldDlg::OnInitDialog() {
  FillList(-1);
  return true;
}

int CDbfFieldDlg::Selected() const { return m_list->GetNextItem(-1, vn::LVNI_SELECTED); }

void CDbfFieldDlg::EnableRowButtons(bool on) {
  // Add is left out because it needs no selected row.
  for (int id : {int{IDC_DELETE}, int{IDC_EDIT}, int{IDC_UP}, int{IDC_DOWN}}) EnableDlgItem(id, on);
}

void CDbfFieldDlg::SelectRow(int row) {
  // Clears the old selection first; each search starts behind the row just cleared, so the loop
  // ends.
  for (int r = Selected(); r >= 0; r = m_list->GetNextItem(r, vn::LVNI_SELECTED)) {
    m_list->SetItemState(r, 0, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
  }
  if (row >= 0 && row < m_list->GetItemCount()) {
    m_list->SetItemState(row, vn::LVIS_SELECTED | vn::LVIS_FOCUSED, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
  }
  // Set directly as well as by the selection signal: on the first fill nothing was selected before
  // or after, so there may be no signal, yet the buttons must be off.
  EnableRowButtons(Selected() >= 0);
}

void CDbfFieldDlg::FillList(int select) {
  FillDbfFieldList(m_list, m_fields);
  SelectRow(select);
  if (select >= 0) m_list->scrollTo(m_list->model()->index(select, 0));
}

void CDbfFieldDlg::OnAdd() {
  if (static_cast<int>(m_fields.size()) >= kMaxFields) {
    ShowWarning("%s", "フィールドの最大数は 255 です\n"_sj);
    return;
  }
  DbfFieldDef def;
  // Type and kind 0 mark a new field, which leaves the item dialog's type combo enabled.
  def.type = 0;
  def.kind = 0;
  CDbfFieldItemDlg item(def, this);
  if (item.DoModal() != vn::IDOK) return;
  m_fields.push_back(def);
  m_sources.push_back(-1);
  FillList(-1);
}

void CDbfFieldDlg::OnDelete() {
  const int row = Selected();
  if (row < 0) return;
  m_fields.erase(m_fields.begin() + row);
  m_sources.erase(m_sources.begin() + row);
  const int count = static_cast<int>(m_fields.size());
  // Selects the row that moved up into the gap, or the new last one. Deleting row 4 of five
  // selects row 3; deleting the only row gives -1, no selection.
  FillList(row < count ? row : count - 1);
}

void CDbfFieldDlg::OnEdit() {
  const int row = Selected();
  if (row < 0) return;
  // The item dialog edits the working entry in place. Its source index stays, so the field still
  // counts as the same table field after a new name or length.
  CDbfFieldItemDlg item(m_fields[static_cast<std::size_t>(row)], this);
  if (item.DoModal() == vn::IDOK) FillList(-1);
}

void CDbfFieldDlg::OnMove(int step) {
  const int row = Selected();
  const int other = row + step;
  // Both ends are tested: with no selection row is -1, and a step of 1 would make other a valid 0.
  if (row < 0 || other < 0 || other >= static_cast<int>(m_fields.size())) return;
  std::swap(m_fields[static_cast<std::size_t>(row)], m_fields[static_cast<std::size_t>(other)]);
  std::swap(m_sources[static_cast<std::size_t>(row)], m_sources[static_cast<std::size_t>(other)]);
  FillList(other);
}

void CDbfFieldDlg::OnOK() {
  const std::vector<DbfFieldDef>& old = m_table.Fields();
  bool same = old.size() == m_fields.size();
  for (std::size_t i = 0; same && i < old.size(); ++i) same = SameDefinition(old[i], m_fields[i]);
  if (same) {
    // Nothing changed, so the caller gets the answer of a cancel and the table is not rebuilt.
    EndDialog(vn::IDCANCEL);
    return;
  }
  int sum = 0;
  for (const DbfFieldDef& f : m_fields) sum += f.length;
  // The limit itself is refused: a sum of 3999 passes, 4000 does not.
  if (sum >= kLengthLimit) {
    ShowWarning("「長さ」の合計が %d になります。\n4,000未満となるようにして下さい。"_sj, sum);
    return;
  }
  std::vector<const char*> names;
  for (const DbfFieldDef& f : m_fields) names.push_back(f.name);
  if (HasRepeatedFieldName(names)) {
    ShowWarning("%s", "フィールド名が重複しています。"_sj);
    return;
  }
  // The table is first touched here, after all checks. Both vectors have one entry per new field.
  m_table.RedefineFields(m_fields, m_sources);
  EndDialog(vn::IDOK);
}
