/*
 * Lets the user pair the target items of a CSV import (the coordinates, and for points also texts,
 * colour and mark) with columns of the file. One list shows the items with their column numbers,
 * the other the fields of one sample record, and the buttons between them write the pairing into
 * m_map. While the dialog is open m_map counts columns from 1, with 0 for none; OnOK turns that
 * into indices from 0, with -1 for none, once both coordinates are paired. The style controls go
 * through create, init and take hooks, which the polygon dialog replaces with fill and border
 * settings.
 */
#include "document/exchange/ImportCsvDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "controls/ColorButton.h"
#include "controls/ComboBoxImageList.h"
#include "controls/ComboBrush.h"
#include "controls/ComboLinePol.h"
#include "controls/MarkButton.h"
#include "geodesy/CoordFormDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "platform/windows/MessageBox.h"
#include "view/marks/MarkLib.h"

namespace {

// Point items: the id, the two coordinates, the nine attribute texts, colour and mark.
constexpr int kCsvLatItem = 1;  // point list; lines and polygons have the coordinates at 0 and 1
// Both constants must match the order of m_items for points: the id is row 0, the coordinates are
// rows 1 and 2 and the nine texts rows 3 to 11, which puts the colour at 12 and the mark at 13.
constexpr int kCsvColourItem = 12;
constexpr int kCsvMarkItem = 13;

// Two digits is only the minimum width: 7 gives "07", while 123 keeps all its digits.
std::string CsvTwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Gives -1 both for a null list and for one without a selection, so callers need a single test.
int CsvSelectedRow(const vn::CListCtrl* list) { return list ? list->GetNextItem(-1, vn::LVNI_SELECTED) : -1; }

// A row outside the list is ignored, so the fill methods can hand back whatever they read before
// clearing: -1 when nothing was selected, or a row that the new content no longer has.
void CsvSelectRow(vn::CListCtrl* list, int row) {
  if (!list || row < 0 || row >= list->GetItemCount()) return;
  list->SetItemState(row, vn::LVIS_SELECTED | vn::LVIS_FOCUSED, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
}

}  // namespace

CImportCsvDlg::CImportCsvDlg(const char* fileName, const Records& records, int kind, int format, QWidget* parent)
    : CImportCsvDlg(IDD, fileName, records, kind, format, parent) {}

CImportCsvDlg::CImportCsvDlg(int templateId, const char* fileName, const Records& records, int kind, int format,
                             QWidget* parent)
    : vn::CDialog(templateId, parent), m_format(format), m_fileName(fileName ? fileName : ""), m_records(records),
      m_kind(kind) {
  // A negative format stands for plane X and Y coordinates, any other for latitude and longitude.
  // The labels are chosen once here; the same sign test later decides on the format button and on
  // the wording of the message about missing items.
  const bool plane = format < 0;
  const char* first = plane ? "X座標　（必須）"_sj : "緯度　（必須）"_sj;
  const char* second = plane ? "Y座標　（必須）"_sj : "経度　（必須）"_sj;
  if (kind == 1) {
    m_items = {"UserID", first, second, "タイトル"_sj, "登録日"_sj, "登録者"_sj, "キーワード"_sj, "内容"_sj,
               "画像ファイル"_sj, "リンクファイル"_sj, "備考"_sj, "更新日"_sj, "表示色"_sj, "記号"_sj};
  } else {
    // Without the id in front the coordinates move up to rows 0 and 1, so OnOK starts its check at
    // 0 here instead of at kCsvLatItem.
    m_items = {first, second};
  }
}

CImportCsvDlg::~CImportCsvDlg() = default;

// Only builds and registers the widgets. The lists stay empty until OnInitDialog fills them, and
// the title set here is replaced there by one with the file name.
void CImportCsvDlg::CreateControls() {
  setWindowTitle(vn::ToQString("CSVファイルのインポート"_sj));
  auto* top = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  m_itemList = new vn::CListCtrl(this);
  m_itemList->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_GRIDLINES);
  m_itemList->InsertColumn(0, "項目名"_sj, vn::LVCFMT_LEFT, 100);
  m_itemList->InsertColumn(1, "対応番号"_sj, vn::LVCFMT_LEFT, 60);
  RegisterControl(IDC_ITEMS, m_itemList);
  lists->addWidget(m_itemList);

  auto* middle = new QVBoxLayout;
  // The lambda captures by reference and is used only within this method, but the handlers given
  // to it live on in the connections, so they may capture this and no locals.
  auto addButton = [&](QBoxLayout* layout, int id, const char* text, std::function<void()> handler) {
    auto* b = new QPushButton(vn::ToQString(text), this);
    RegisterControl(id, b);
    layout->addWidget(b);
    connect(b, &QPushButton::clicked, this, std::move(handler));
  };
  addButton(middle, IDC_SET, "<<  設定"_sj, [this] { OnSet(); });
  addButton(middle, IDC_CLEAR, "解除"_sj, [this] { OnClear(); });
  middle->addStretch();
  lists->addLayout(middle);

  auto* right = new QVBoxLayout;
  m_fieldList = new vn::CListCtrl(this);
  m_fieldList->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_GRIDLINES);
  m_fieldList->InsertColumn(0, "番号"_sj, vn::LVCFMT_LEFT, 38);
  m_fieldList->InsertColumn(1, "内容"_sj, vn::LVCFMT_LEFT, 156);
  RegisterControl(IDC_FIELDS, m_fieldList);
  right->addWidget(m_fieldList);
  auto* nav = new QHBoxLayout;
  auto* counter = new QLineEdit(this);
  counter->setReadOnly(true);
  RegisterControl(IDC_COUNTER, counter);
  nav->addWidget(counter);
  addButton(nav, IDC_PREV, "前へ"_sj, [this] { Step(-1); });
  addButton(nav, IDC_NEXT, "次へ"_sj, [this] { Step(1); });
  right->addLayout(nav);
  lists->addLayout(right);
  top->addLayout(lists);

  auto* options = new QHBoxLayout;
  auto* skip = new QCheckBox(vn::ToQString("インポート時に最初のレコードを除く"_sj), this);
  RegisterControl(IDC_SKIP_FIRST, skip);
  options->addWidget(skip);
  addButton(options, IDC_COORD_FORMAT, "座標形式"_sj, [this] { OnCoordFormat(); });
  top->addLayout(options);

  auto* grid = new QGridLayout;
  CreateStyleControls(grid);
  top->addLayout(grid);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

// Points get a mark, the other kinds a line style. The init and take hooks test the same m_kind,
// so that they touch only the control built here.
void CImportCsvDlg::CreateStyleControls(QGridLayout* grid) {
  const bool points = m_kind == 1;
  m_pointStyle.Create(grid, points ? "記号"_sj : "線種"_sj, points, !points);
}

void CImportCsvDlg::InitStyleControls() {
  m_pointStyle.InitColour(m_colour);
  if (m_kind == 1) {
    m_pointStyle.InitMark(m_mark);
  } else {
    m_pointStyle.InitLineStyles(std::make_unique<ComboLine>(), 2);
  }
}

// OnOK calls this only after its check has passed, so a cancelled dialog leaves the colour, mark
// and line style as they were.
void CImportCsvDlg::TakeStyle() {
  m_colour = m_pointStyle.Colour();
  if (m_kind == 1) {
    m_mark = m_pointStyle.Mark();
  } else {
    m_lineStyle = m_pointStyle.LineStyle(m_lineStyle);
  }
}

bool CImportCsvDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("CSVファイルのインポート  "_sj + m_fileName));
  CheckDlgButton(IDC_SKIP_FIRST, m_skipFirst);
  ShowDlgItem(IDC_COORD_FORMAT, m_format >= 0);
  InitStyleControls();
  FillItemList();
  FillRecordList();
  // Connected after both lists are filled, so that the first fill does not run the handler; the
  // direct call below sets the starting state instead.
  if (m_itemList->selectionModel()) {
    connect(m_itemList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnItemChanged(); });
  }
  OnItemChanged();
  return true;
}

// Rebuilds the rows from m_items and m_map, so a change to m_map has to come before the call. The
// selection is read before the rows are deleted, since it goes with them.
void CImportCsvDlg::FillItemList() {
  const int selected = CsvSelectedRow(m_itemList);
  m_itemList->DeleteAllItems();
  for (int i = 0; i < ItemCount(); ++i) {
    m_itemList->InsertItem(i, m_items[static_cast<std::size_t>(i)]);
    const int column = m_map[static_cast<std::size_t>(i)];
    m_itemList->SetItemText(i, 1, column > 0 ? CsvTwoDigits(column) : std::string());
  }
  CsvSelectRow(m_itemList, selected);
}

// Records may differ in length. When the new one is too short for the row that was selected, no
// row is selected afterwards and OnSet asks for a field again.
void CImportCsvDlg::FillRecordList() {
  const int selected = CsvSelectedRow(m_fieldList);
  m_fieldList->DeleteAllItems();
  const int count = static_cast<int>(m_records.size());
  if (count > 0) {
    const std::vector<std::string>& record = m_records[static_cast<std::size_t>(m_record)];
    for (std::size_t i = 0; i < record.size(); ++i) {
      const int row = static_cast<int>(i);
      m_fieldList->InsertItem(row, CsvTwoDigits(row + 1));
      m_fieldList->SetItemText(row, 1, record[i]);
    }
  }
  char counter[48];
  // m_record counts from 0 but is shown from 1: the first of 25 records reads "1/25", and an empty
  // file "0/0".
  std::snprintf(counter, sizeof counter, "%d/%d", count > 0 ? m_record + 1 : 0, count);
  SetDlgItemText(IDC_COUNTER, counter);
  CsvSelectRow(m_fieldList, selected);
}

void CImportCsvDlg::Step(int delta) {
  const int count = static_cast<int>(m_records.size());
  if (count == 0) return;
  // Wraps at both ends. The extra + count is needed because % keeps the sign in C++: with 5
  // records, stepping back from 0 gives -1 % 5 = -1, then 4, the last record.
  m_record = ((m_record + delta) % count + count) % count;
  FillRecordList();
}

void CImportCsvDlg::OnSet() {
  const int item = CsvSelectedRow(m_itemList);
  if (item < 0) {
    vn::AfxMessageBox("VeldeNokaの項目を選択して下さい。"_sj);
    return;
  }
  const int field = CsvSelectedRow(m_fieldList);
  if (field < 0) {
    vn::AfxMessageBox("CSVデータの項目を選択して下さい。"_sj);
    return;
  }
  // With the third field selected (row 2) the entry becomes 3, the list shows "03" and OnOK later
  // makes it index 2. Setting an item again replaces its column, and two items may share one.
  m_map[static_cast<std::size_t>(item)] = field + 1;
  FillItemList();
  // FillItemList has just selected this item again, so it is cleared before the next one is
  // selected. After the last item the selection stays where it is.
  m_itemList->SetItemState(item, 0, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
  CsvSelectRow(m_itemList, item + 1 < ItemCount() ? item + 1 : item);
  OnItemChanged();
}

void CImportCsvDlg::OnClear() {
  const int item = CsvSelectedRow(m_itemList);
  if (item < 0) {
    vn::AfxMessageBox("VeldeNokaの項目を選択して下さい。"_sj);
    return;
  }
  m_map[static_cast<std::size_t>(item)] = 0;
  FillItemList();
  m_itemList->SetItemState(item, 0, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
  CsvSelectRow(m_itemList, item + 1 < ItemCount() ? item + 1 : item);
  OnItemChanged();
}

// The button for this is shown only while the format is 0 or more, as plane coordinates have no
// such choice; cancelling keeps the old format.
void CImportCsvDlg::OnCoordFormat() {
  CCoordFormDlg dlg(m_format, this);
  if (dlg.DoModal() == vn::IDOK) m_format = dlg.m_format;
}

// A colour or mark read from a column leaves nothing to choose, so each control shows only while
// its item has no column. Only the point list has rows 12 and 13, hence the early return for the
// other kinds.
void CImportCsvDlg::OnItemChanged() {
  if (m_kind != 1) return;
  ShowDlgItem(IDC_COLOR, m_map[kCsvColourItem] == 0);
  ShowDlgItem(IDC_MARK, m_map[kCsvMarkItem] == 0);
  ShowDlgItem(IDC_STYLE_LABEL, m_map[kCsvMarkItem] == 0);
}

void CImportCsvDlg::OnOK() {
  const int first = m_kind == 1 ? kCsvLatItem : 0;
  const bool plane = m_format < 0;
  std::string missing;
  if (m_map[static_cast<std::size_t>(first)] == 0) missing += plane ? "X座標"_sj : "緯度"_sj;
  if (m_map[static_cast<std::size_t>(first + 1)] == 0) missing += plane ? "Y座標"_sj : "経度"_sj;
  if (!missing.empty()) {
    vn::AfxMessageBox(missing + "に対応する番号を設定して下さい。"_sj);
    return;
  }
  // Shifts the numbers to indices in place: 3 becomes 2, and 0 for none becomes -1. This must stay
  // behind the check above, because a return with the map already shifted would leave the open
  // dialog working with numbers one too low.
  for (int& column : m_map) column -= 1;
  m_skipFirst = IsDlgButtonChecked(IDC_SKIP_FIRST);
  TakeStyle();
  vn::CDialog::OnOK();
}

// ---- Polygons -----------------------------------------------------------------------------------------------

CImportCsvPolDlg::CImportCsvPolDlg(const char* fileName, const Records& records, int kind, int format,
                                   QWidget* parent)
    : CImportCsvDlg(IDD, fileName, records, kind, format, parent) {}

CImportCsvPolDlg::~CImportCsvPolDlg() = default;

void CImportCsvPolDlg::CreateStyleControls(QGridLayout* grid) { m_polygonStyle.Create(grid, "塗りつぶし"_sj, false); }

void CImportCsvPolDlg::InitStyleControls() { m_polygonStyle.Init(m_fillColour, m_fillPattern, m_borderColour, m_borderStyle); }

// Writes back into the same four members that were passed to Init, so they carry the style into
// the dialog and out again.
void CImportCsvPolDlg::TakeStyle() { m_polygonStyle.Take(m_fillColour, m_fillPattern, m_borderColour, m_borderStyle); }
