/*
 * Lets the user assign a column of the imported photo data to each of the nine attribute texts.
 * OnSet and OnClear change m_map and redraw the item list, while Step moves m_record through the
 * column names and the photos' values as a preview. The numbers in m_map count from 1 until OnOK
 * lowers them to count from 0, so AttributeMap gives the form for the user layer after OK.
 */
#include "gui/imports/ExifToAtrDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"

namespace {

// The index is the same as in m_map, so the order here and the order of the default mapping must
// agree.
const char* ExifAttributeItem(int i) {
  static const char* const kItems[CExifToAtrDlg::kItemCount] = {
      "タイトル"_sj, "登録日"_sj, "登録者"_sj, "キーワード"_sj, "内容"_sj, "画像ファイル"_sj, "リンクファイル"_sj, "備考"_sj, "更新日"_sj};
  return kItems[i];
}

}  // namespace

// A default number n stands for m_columns[n], as "UserID" holds position 0. The keyword item
// starts at 25, thus m_columns[25], which is text 24 of a photo's row.
CExifToAtrDlg::CExifToAtrDlg(const std::vector<std::string>& columns, const Rows& rows, QWidget* parent)
    : vn::CDialog(IDD, parent), m_columns(columns), m_rows(rows) {
  // タイトル, 登録日, 登録者, キーワード, 内容, 画像ファイル, リンクファイル, 備考, 更新日.
  m_map = {1, 10, 5, 25, 3, 2, 0, 21, 6};
}

CExifToAtrDlg::~CExifToAtrDlg() = default;

// The last four places stay -1, as m_map covers just the first nine.
std::array<int, 13> CExifToAtrDlg::AttributeMap() const {
  std::array<int, 13> map;
  map.fill(-1);
  std::copy(m_map.begin(), m_map.end(), map.begin());
  return map;
}

void CExifToAtrDlg::CreateControls() {
  setWindowTitle(vn::ToQString("VeldeNokaの属性情報へ転記"_sj));
  auto* top = new QVBoxLayout(this);
  const importmap::Lists lists = importmap::CreateLists(
      *this, top, {"対応番号"_sj, 100, 60, "番号"_sj, 38, 156, false, false, false, nullptr},
      {[this] { OnSet(); }, [this] { OnClear(); }, [this](int delta) { Step(delta); }});
  m_itemList = lists.items;
  m_recordList = lists.fields;
  auto* grid = new QGridLayout;
  m_style.Create(grid, "記号"_sj, true, false);
  top->addLayout(grid);
  auto* arrows = new QCheckBox(vn::ToQString("撮影方向のある写真は方向記号にする"_sj), this);
  RegisterControl(IDC_ARROWS, arrows);
  top->addWidget(arrows);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CExifToAtrDlg::OnInitDialog() {
  m_record = 0;
  CheckDlgButton(IDC_ARROWS, m_arrows);
  m_style.InitColour(m_colour);
  m_style.InitMark(m_mark);
  m_style.OnMarkChanged(m_mark);
  FillItemList();
  FillRecordList();
  return true;
}

void CExifToAtrDlg::FillItemList() {
  // Deleting the rows drops the selection, so it is read first and restored after the refill.
  const int selected = importmap::SelectedRow(m_itemList);
  m_itemList->DeleteAllItems();
  for (int i = 0; i < kItemCount; ++i) {
    m_itemList->InsertItem(i, ExifAttributeItem(i));
    const int number = m_map[static_cast<std::size_t>(i)];
    m_itemList->SetItemText(i, 1, number > 0 ? importmap::TwoDigits(number) : std::string());
  }
  importmap::SelectRow(m_itemList, selected, true);
}

void CExifToAtrDlg::FillRecordList() {
  const int selected = importmap::SelectedRow(m_recordList);
  m_recordList->DeleteAllItems();
  // Record 0 lists the item names (the columns after "UserID"); record k the k-th photo's texts.
  std::vector<std::string> shown;
  if (m_record == 0) {
    // The size check keeps begin() + 1 within the vector when there are no columns at all.
    if (m_columns.size() > 1) shown.assign(m_columns.begin() + 1, m_columns.end());
  } else if (m_record <= static_cast<int>(m_rows.size())) {
    // Photo records count from 1, so record 1 reads m_rows[0].
    shown = m_rows[static_cast<std::size_t>(m_record - 1)];
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int row = static_cast<int>(i);
    m_recordList->InsertItem(row, importmap::TwoDigits(row + 1));
    m_recordList->SetItemText(row, 1, shown[i]);
  }
  // The record of item names counts too: five photos make six records, and the counter starts at
  // the first of six.
  const int count = static_cast<int>(m_rows.size()) + 1;
  SetDlgItemText(IDC_COUNTER, importmap::CounterText(m_record + 1, count));
  importmap::SelectRow(m_recordList, selected, true);
}

void CExifToAtrDlg::Step(int delta) {
  m_record = importmap::StepRecord(m_record, delta, static_cast<int>(m_rows.size()) + 1);
  FillRecordList();
}

void CExifToAtrDlg::OnSet() {
  const int item = importmap::ChosenItem(m_itemList);
  if (item < 0) return;
  const int row = importmap::ChosenRow(m_recordList, "Exifファイルの項目を選択して下さい。"_sj);
  if (row < 0) return;
  // List rows count from 0 and the running map from 1, where 0 is kept for "none".
  m_map[static_cast<std::size_t>(item)] = row + 1;
  FillItemList();
  importmap::SelectNextItem(m_itemList, item);
}

void CExifToAtrDlg::OnClear() {
  const int item = importmap::ChosenItem(m_itemList);
  if (item < 0) return;
  m_map[static_cast<std::size_t>(item)] = 0;
  FillItemList();
  importmap::SelectNextItem(m_itemList, item);
}

void CExifToAtrDlg::OnOK() {
  // Shifts to the form used after OK: 25 becomes 24 and an unassigned 0 becomes -1.
  for (int& number : m_map) number -= 1;
  m_colour = m_style.Colour();
  m_mark = m_style.Mark();
  m_arrows = IsDlgButtonChecked(IDC_ARROWS);
  vn::CDialog::OnOK();
}
