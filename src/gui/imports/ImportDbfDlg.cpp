/*
 * Runs the two dialogs that ask which column of a layer's joined table fills which item of the new
 * user layer. DbfMappingLists holds the shared state, a 1-based column number per item with 0 for
 * none, and calls back into its dialog when that state changes so the dialog can show or hide its
 * own style controls. Create has to run before Init, because Init fills the lists that Create
 * makes. On OK the numbers are shifted to 0-based and stored together with the styles picked by
 * hand.
 */
#include "gui/imports/ImportDbfDlg.h"

#include "gui/imports/ImportMapping.h"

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

#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "controls/marks/MarkButton.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "platform/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"
#include "util/PathUtil.h"
#include "view/marks/MarkLib.h"

namespace {

// The nine attribute texts and the colour, the items both dialogs start with.
std::vector<std::string> DbfTextAndColourItems() {
  // The order is part of the contract: an item's position is its index in the column map. The
  // colour has to stay at position 9, which is kColourItem in both dialogs, and each dialog
  // appends its own styles from position 10 on.
  return {"タイトル"_sj, "登録日"_sj,       "登録者"_sj, "キーワード"_sj, "内容"_sj,
          "画像ファイル"_sj, "リンクファイル"_sj, "備考"_sj,   "更新日"_sj,     "表示色"_sj};
}

// Without a layer the caption ends after the fixed text, as there is no table to name.
std::string DbfCaption(const Gen* layer) {
  const std::string table = layer ? GetFileNameExt(layer->GetJoinedPath().c_str()) : std::string();
  return "VeldeNokaの属性情報へ転記  "_sj + table;
}

}  // namespace

// ---- The shared lists --------------------------------------------------------------------------------------

DbfMappingLists::DbfMappingLists(vn::CDialog& dialog, const Gen* layer, std::vector<std::string> items,
                                 std::function<void()> itemsChanged)
    : m_dialog(dialog), m_layer(layer), m_items(std::move(items)), m_numbers(m_items.size(), 0),
      m_itemsChanged(std::move(itemsChanged)) {}

// The column names count as a record of their own, so 5 rows give 6 records. Without a layer the
// count is 1, never 0, which StepRecord needs since it divides by the count.
int DbfMappingLists::RecordCount() const { return m_layer ? static_cast<int>(m_layer->JoinedRows().size()) + 1 : 1; }

void DbfMappingLists::Create(QBoxLayout* top) {
  const importmap::Lists lists = importmap::CreateLists(
      m_dialog, top,
      {"対応番号"_sj, 100, 60, "番号"_sj, 38, 156, true, false, true, "シェープファイルの項目一覧"_sj},
      {[this] { OnSet(); }, [this] { OnClear(); }, [this](int delta) { Step(delta); }});
  m_itemList = lists.items;
  m_fieldList = lists.fields;
}

// The selection signal is connected after the first fill, so filling does not run the callback
// while the lists are still being built. The single call at the end brings the dialog's style
// controls in line with the starting numbers.
void DbfMappingLists::Init() {
  m_dialog.setWindowTitle(vn::ToQString(DbfCaption(m_layer)));
  FillItems();
  FillRecord();
  if (m_itemList->selectionModel()) {
    QObject::connect(m_itemList->selectionModel(), &QItemSelectionModel::selectionChanged, &m_dialog,
                     [this] { m_itemsChanged(); });
  }
  m_itemsChanged();
}

// Column number 3 becomes 2, and 0 becomes -1, the mark for no column. Map entries beyond the item
// count keep the -1 from the fill, and the double bound lets the map and the item list differ in
// length.
void DbfMappingLists::TakeInto(DbfColumnMap& map) const {
  map.fill(-1);
  for (std::size_t i = 0; i < m_numbers.size() && i < map.size(); ++i) map[i] = m_numbers[i] - 1;
}

// Rebuilds the rows from m_numbers. Deleting the rows drops the selection, so it is read first and
// put back at the end; with nothing selected it is -1, which SelectRow ignores.
void DbfMappingLists::FillItems() {
  const int selected = importmap::SelectedRow(m_itemList);
  m_itemList->DeleteAllItems();
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const int row = static_cast<int>(i);
    m_itemList->InsertItem(row, m_items[i]);
    m_itemList->SetItemText(row, 1, m_numbers[i] > 0 ? importmap::TwoDigits(m_numbers[i]) : std::string());
  }
  importmap::SelectRow(m_itemList, selected);
}

void DbfMappingLists::FillRecord() {
  const int selected = importmap::SelectedRow(m_fieldList);
  m_fieldList->DeleteAllItems();
  if (m_layer) {
    // Record 0 names the columns after the key column; record k holds the k-th row's values.
    const std::vector<std::string>& header = m_layer->JoinedHeader();
    // A pointer serves both cases: the names copied below, which live until the end of this block,
    // or the row's own values without a copy.
    const std::vector<std::string>* values = nullptr;
    std::vector<std::string> names;
    if (m_record == 0) {
      // The key column is left out here so that row i of the list means the same column for the
      // names as for the values. A header with nothing but the key gives an empty list.
      if (header.size() > 1) names.assign(header.begin() + 1, header.end());
      values = &names;
    } else {
      // Record 1 is row 0 of the table, as record 0 is taken by the names.
      values = &m_layer->JoinedRows()[static_cast<std::size_t>(m_record - 1)]->values;
    }
    for (std::size_t i = 0; i < values->size(); ++i) {
      const int row = static_cast<int>(i);
      m_fieldList->InsertItem(row, importmap::TwoDigits(row + 1));
      m_fieldList->SetItemText(row, 1, (*values)[i]);
    }
  }
  // The counter is 1-based and includes the names: with 5 rows it runs from 1/6 for the names to
  // 6/6 for the last row.
  m_dialog.SetDlgItemText(IDC_COUNTER, importmap::CounterText(m_record + 1, RecordCount()));
  // Keeps the same column selected while the user steps through the records.
  importmap::SelectRow(m_fieldList, selected);
}

void DbfMappingLists::Step(int delta) {
  const int count = RecordCount();
  m_record = importmap::StepRecord(m_record, delta, count);
  FillRecord();
}

// The numbers must be stored before this is called, because the refill reads them. The callback is
// then run directly, so the style controls follow the new number whatever the selection did.
void DbfMappingLists::SelectNextItem(int item) {
  FillItems();
  importmap::SelectNextItem(m_itemList, item);
  m_itemsChanged();
}

// Needs a selected row in both lists; ChosenItem and ChosenRow show the message themselves when
// one is missing. The stored number is the row plus 1, and moving on to the next item lets the
// user map several items in a row.
void DbfMappingLists::OnSet() {
  const int item = importmap::ChosenItem(m_itemList);
  if (item < 0) return;
  const int field = importmap::ChosenRow(m_fieldList, "シェープファイルの項目を選択して下さい。"_sj);
  if (field < 0) return;
  m_numbers[static_cast<std::size_t>(item)] = field + 1;
  SelectNextItem(item);
}

// Unlike OnSet it returns silently when no item is selected. The selection stays on the cleared
// item.
void DbfMappingLists::OnClear() {
  const int item = importmap::SelectedRow(m_itemList);
  if (item < 0) return;
  m_numbers[static_cast<std::size_t>(item)] = 0;
  FillItems();
  m_itemsChanged();
}

// ---- Points and lines --------------------------------------------------------------------------------------

CImportDbfMapDlg::CImportDbfMapDlg(Gen* layer, bool pointLayer, QWidget* parent)
    : vn::CDialog(CImportDbfDlg::IDD, parent), CImportDbfDlg(layer, pointLayer), m_point(pointLayer) {
  // Ten shared items come first, so the mark or line style lands at index 10, which is kStyleItem.
  std::vector<std::string> items = DbfTextAndColourItems();
  items.emplace_back(pointLayer ? "記号"_sj : "線種"_sj);
  m_lists = std::make_unique<DbfMappingLists>(*this, layer, std::move(items), [this] { OnItemsChanged(); });
}

CImportDbfMapDlg::~CImportDbfMapDlg() = default;

void CImportDbfMapDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  m_lists->Create(top);
  auto* grid = new QGridLayout;
  m_pointStyle.Create(grid, m_point ? "記号"_sj : "線種"_sj, true, true);
  top->addLayout(grid);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

// The style control that does not fit the layer's geometry is hidden for good, since
// OnItemsChanged touches just the other one. Filling the lists comes last because it ends in
// OnItemsChanged.
bool CImportDbfMapDlg::OnInitDialog() {
  m_pointStyle.InitColour(m_color);
  if (m_point) {
    m_pointStyle.InitMark(m_style);
    ShowDlgItem(IDC_LINE_STYLE, false);
  } else {
    ShowDlgItem(IDC_MARK, false);
    m_pointStyle.InitLineStyles(std::make_unique<ComboLineStd>(), 0);
  }
  m_lists->Init();
  return true;
}

// A style picked by hand counts for features whose style no column gives, so its control gives way
// as soon as a column is set and returns when the column is cleared.
void CImportDbfMapDlg::OnItemsChanged() {
  ShowDlgItem(IDC_COLOR, m_lists->Number(kColourItem) == 0);
  const bool styleFree = m_lists->Number(kStyleItem) == 0;
  if (m_point) {
    ShowDlgItem(IDC_MARK, styleFree);
  } else {
    EnableDlgItem(IDC_LINE_STYLE, styleFree);
  }
}

// The choices are copied into the members before the base OnOK, so that they are in place when Run
// returns true.
void CImportDbfMapDlg::OnOK() {
  m_lists->TakeInto(m_map);
  m_color = m_pointStyle.Colour();
  m_style = m_point ? m_pointStyle.Mark() : m_pointStyle.LineStyle(m_style);
  vn::CDialog::OnOK();
}

// ---- Polygons ----------------------------------------------------------------------------------------------

CImportDbfPolMapDlg::CImportDbfPolMapDlg(Gen* layer, QWidget* parent)
    : vn::CDialog(CImportDbfPolDlg::IDD, parent), CImportDbfPolDlg(layer) {
  std::vector<std::string> items = DbfTextAndColourItems();
  // The order has to match kFillItem, kBorderColourItem and kBorderLineItem, 10 to 12.
  items.insert(items.end(), {"塗り"_sj, "境界線色"_sj, "境界線"_sj});
  m_lists = std::make_unique<DbfMappingLists>(*this, layer, std::move(items), [this] { OnItemsChanged(); });
}

CImportDbfPolMapDlg::~CImportDbfPolMapDlg() = default;

void CImportDbfPolMapDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  m_lists->Create(top);
  auto* grid = new QGridLayout;
  m_polygonStyle.Create(grid, "塗り"_sj, false);
  top->addLayout(grid);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CImportDbfPolMapDlg::OnInitDialog() {
  m_polygonStyle.Init(m_fillColor, m_fillPattern, m_borderColor, m_borderLine);
  m_lists->Init();
  return true;
}

// The shared colour item at index 9 stands for the fill colour here. Colour buttons are hidden and
// the two style boxes disabled while a column supplies their value.
void CImportDbfPolMapDlg::OnItemsChanged() {
  ShowDlgItem(IDC_FILL_COLOR, m_lists->Number(kColourItem) == 0);
  ShowDlgItem(IDC_BORDER_COLOR, m_lists->Number(kBorderColourItem) == 0);
  EnableDlgItem(IDC_FILL_PATTERN, m_lists->Number(kFillItem) == 0);
  EnableDlgItem(IDC_BORDER_LINE, m_lists->Number(kBorderLineItem) == 0);
}

void CImportDbfPolMapDlg::OnOK() {
  m_lists->TakeInto(m_map);
  m_polygonStyle.Take(m_fillColor, m_fillPattern, m_borderColor, m_borderLine);
  vn::CDialog::OnOK();
}

// Has to run before a dialog is asked for through the factories. The dialogs are made without a
// parent widget and belong to the caller through the unique_ptr.
void InstallImportDbfDialogs() {
  CImportDbfDlg::SetFactory([](Gen* layer, bool pointLayer) -> std::unique_ptr<CImportDbfDlg> {
    return std::make_unique<CImportDbfMapDlg>(layer, pointLayer);
  });
  CImportDbfPolDlg::SetFactory([](Gen* layer) -> std::unique_ptr<CImportDbfPolDlg> {
    return std::make_unique<CImportDbfPolMapDlg>(layer);
  });
}
