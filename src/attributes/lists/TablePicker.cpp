// The table choice and the table column pickers.
#include "attributes/lists/TablePicker.h"

#include <algorithm>
#include <cstdio>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "attributes/lists/ListWindowLine.h"
#include "formats/shapefile/Dbase.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"

// ---- Table choice -------------------------------------------------------------------------------------------

CCsvSrcDlg::CCsvSrcDlg(int choice, bool dbf, QWidget* parent)
    : vn::CDialog(IDD, parent), m_nChoice(choice == 1 ? 1 : 0), m_bDbf(dbf) {}

void CCsvSrcDlg::CreateControls() {
  setWindowTitle(vn::ToQString("表データの選択"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QButtonGroup(this);
  const struct {
    int id;
    const char* text;
  } radios[] = {{IDC_ATTRIBUTES, "属性情報"_sj}, {IDC_TABLE, "結合しているCSVデータ"_sj}};
  // Each button is registered under its id, which is how OnInitDialog and OnOK reach it. The
  // shared group keeps the two exclusive.
  for (const auto& r : radios) {
    auto* radio = new QRadioButton(vn::ToQString(r.text), this);
    group->addButton(radio);
    layout->addWidget(radio);
    RegisterControl(r.id, radio);
  }
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CCsvSrcDlg::OnInitDialog() {
  // The button is created with the CSV wording, so only a DBF table needs its text replaced.
  if (m_bDbf) SetDlgItemText(IDC_TABLE, "DBFデータ"_sj);
  CheckDlgButton(m_nChoice == 1 ? IDC_TABLE : IDC_ATTRIBUTES, true);
  return true;
}

void CCsvSrcDlg::OnOK() {
  // Stored before the base handler runs, while the button state can still be read.
  m_nChoice = IsDlgButtonChecked(IDC_TABLE) ? 1 : 0;
  vn::CDialog::OnOK();
}

// ---- Pickers ------------------------------------------------------------------------------------------------

CTableColumnPicker::CTableColumnPicker(int* result, QWidget* parent) : vn::CDialog(IDD, parent), m_pResult(result) {}

// The model holds no rows: it asks for the count and for each cell through these callbacks, and
// the derived picker supplies the text from its own data.
void CTableColumnPicker::CreateControls() {
  m_pModel = new CsvListModel([this] { return m_nRows; }, [this](int row, int column) { return Cell(row, column); },
                              this);
  m_pView = new QTableView(this);
  m_pView->setModel(m_pModel);
  // No sort arrow, since a header click here picks a column instead of ordering the rows.
  SetUpListView(*m_pView, false);
  RegisterControl(IDC_LIST, m_pView);
  connect(m_pView->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int logical) { OnColumnClick(logical); });
}

bool CTableColumnPicker::OnInitDialog() {
  char caption[640];
  std::snprintf(caption, sizeof caption, "%s  項目名をクリックして下さい。"_sj, TablePath().c_str());
  setWindowTitle(vn::ToQString(caption));
  setMinimumSize(400, 200);
  // This size stands when the table has no columns; otherwise it is replaced below.
  resize(400, 200);
  std::vector<TableListColumn> columns = LoadColumns();
  // Rows are not loaded without columns. CDbfListDlg2 depends on this: without a usable layer it
  // reports no columns, and its LoadRows would use the null pointer.
  if (columns.empty()) return true;
  // The count changes inside the reset, so the view does not combine the old number of rows with
  // the new data.
  m_pModel->BeginReset();
  m_nRows = LoadRows();
  m_pModel->EndReset();
  m_pModel->SetColumns(std::move(columns));
  QHeaderView* header = m_pView->horizontalHeader();
  // Starts with 50 pixels beyond the columns. Header hints of 60, 15 and 90 give columns of 60, 20
  // and 90, and a width of 220 before the minimum and the limit apply.
  int width = 50;
  for (int c = 0; c < m_pModel->columnCount(); ++c) {
    header->resizeSection(c, std::max(header->sectionSizeHint(c), 20));
    width += header->sectionSize(c);
  }
  width = std::max(width, MinimumWidth());
  const int limit = ListWindowWidthLimit(parentWidget());
  if (limit > 0) {
    // The minimum has to drop with the limit, because Qt does not resize a window below its
    // minimum: with a limit of 300, both the minimum and the width become 300.
    setMinimumSize(std::min(400, limit), 200);
    width = std::min(width, limit);
  }
  resize(width, 200);
  return true;
}

// The caller's value is written just before the dialog ends with IDOK, so closing the picker
// without choosing leaves it as it was. A null result pointer is allowed.
void CTableColumnPicker::Answer(int value) {
  if (m_pResult) *m_pResult = value;
  EndDialog(vn::IDOK);
}

void CTableColumnPicker::OnColumnClick(int column) {
  if (column >= 0) Answer(column);
}

void CTableColumnPicker::resizeEvent(QResizeEvent* event) {
  vn::CDialog::resizeEvent(event);
  // A resize can arrive before CreateControls has made the view. The view keeps a margin of 4
  // pixels on each side, and its size stops at 0 in a very small window.
  if (m_pView) m_pView->setGeometry(4, 4, std::max(width() - 8, 0), std::max(height() - 8, 0));
}

// The cast gives null for a layer that is not a GenEx. TablePath and LoadColumns check for that;
// LoadRows and Cell rely on OnInitDialog stopping when there are no columns.
CDbfListDlg2::CDbfListDlg2(Gen* layer, int* result, QWidget* parent)
    : CTableColumnPicker(result, parent), m_pLayer(dynamic_cast<GenEx*>(layer)) {}

std::string CDbfListDlg2::TablePath() const { return m_pLayer ? m_pLayer->GetJoinedPath() : std::string(); }

std::vector<TableListColumn> CDbfListDlg2::LoadColumns() {
  return m_pLayer ? DbfListColumns(m_pLayer->Table(), false) : std::vector<TableListColumn>();
}

int CDbfListDlg2::LoadRows() {
  m_pLayer->CollectDbfRecordIds(m_rows, false);
  return static_cast<int>(m_rows.size());
}

// The list row is translated to its record through `position`, while the column goes to the table
// unshifted, so the column number answered by a click is the one used to read its cells. A missing
// value shows as empty text.
std::string CDbfListDlg2::Cell(int row, int column) const {
  return m_pLayer->Table().GetText(m_rows[static_cast<std::size_t>(row)].position, column).value_or(std::string());
}

CCsvListDlg2::CCsvListDlg2(Gen* layer, int* result, QWidget* parent)
    : CTableColumnPicker(result, parent), m_pLayer(layer) {}

// Column 0 holds the join key and cannot be chosen. The answer counts the values after it, so a
// click on column 3 answers 2.
void CCsvListDlg2::OnColumnClick(int column) {
  if (column >= 1) Answer(column - 1);
}

std::string CCsvListDlg2::TablePath() const { return m_pLayer->GetJoinedPath(); }

std::vector<TableListColumn> CCsvListDlg2::LoadColumns() { return JoinedListColumns(*m_pLayer); }

int CCsvListDlg2::LoadRows() {
  m_pLayer->ListJoinedRows(m_rows, false, false);
  return static_cast<int>(m_rows.size());
}

std::string CCsvListDlg2::Cell(int row, int column) const {
  return JoinedListCellText(*m_pLayer, m_rows[static_cast<std::size_t>(row)], column);
}

CCsvListDlg3::CCsvListDlg3(const std::string& path, const std::vector<std::string>& header,
                           const std::vector<std::vector<std::string>>& rows, int* result, QWidget* parent)
    : CTableColumnPicker(result, parent), m_path(path), m_header(header), m_rows(rows) {}

// One column per header name; an empty header gives none, and the picker then opens without rows.
std::vector<TableListColumn> CCsvListDlg3::LoadColumns() {
  std::vector<TableListColumn> columns;
  for (const std::string& name : m_header) columns.push_back({name, false});
  return columns;
}

std::string CCsvListDlg3::Cell(int row, int column) const {
  const std::vector<std::string>& cells = m_rows[static_cast<std::size_t>(row)];
  // A row may have fewer cells than the header has names: with 5 names and 3 cells, columns 3 and
  // 4 show empty.
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : std::string();
}
