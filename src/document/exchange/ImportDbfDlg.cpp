/*
 * Lets the user pair a layer's attributes with the columns of its joined table, to prepare copying
 * the one from the other. DbfMappingLists keeps the two lists, the stepping through records and
 * the pairing; one dialog for points and lines and one for polygons each own such an object and
 * add their style controls. When a pairing or the selection changes, it calls back into the
 * dialog, which hides or disables the controls whose value a column now supplies. OK stores the
 * pairing as column indices together with the chosen style; no attribute is changed here.
 */
#include "document/exchange/ImportDbfDlg.h"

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
#include "controls/ComboBoxImageList.h"
#include "controls/ComboBrush.h"
#include "controls/ComboLinePol.h"
#include "controls/MarkButton.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "util/PathUtil.h"
#include "view/marks/MarkLib.h"

namespace {

std::string DbfTwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// The -1 for no selection can go straight back into DbfSelectRow, which ignores rows outside the
// list.
int DbfSelectedRow(const vn::CListCtrl* list) { return list ? list->GetNextItem(-1, vn::LVNI_SELECTED) : -1; }

void DbfSelectRow(vn::CListCtrl* list, int row) {
  if (!list || row < 0 || row >= list->GetItemCount()) return;
  list->SetItemState(row, vn::LVIS_SELECTED | vn::LVIS_FOCUSED, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
}

// The nine attribute texts and the colour, the items both dialogs start with.
std::vector<std::string> DbfTextAndColourItems() {
  // The order matters: a row's position is its index in m_numbers and in the column map. The
  // colour therefore sits at 9, and whatever a dialog appends starts at 10; the item constants the
  // dialogs use have to agree.
  return {"タイトル"_sj, "登録日"_sj,       "登録者"_sj, "キーワード"_sj, "内容"_sj,
          "画像ファイル"_sj, "リンクファイル"_sj, "備考"_sj,   "更新日"_sj,     "表示色"_sj};
}

// Without a layer the table name is empty and only the fixed text remains.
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

// One more than the table has rows, because record 0 is the list of column names. Without a layer
// the count is still 1, so Step can take a remainder by it.
int DbfMappingLists::RecordCount() const { return m_layer ? static_cast<int>(m_layer->JoinedRows().size()) + 1 : 1; }

// The widgets are children of the dialog and registered there under their ids, while this object
// keeps pointers to them. Init and the button handlers use those pointers, so this has to run
// first.
void DbfMappingLists::Create(QBoxLayout* top) {
  auto* lists = new QHBoxLayout;
  m_itemList = new vn::CListCtrl(&m_dialog);
  m_itemList->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_HEADERDRAGDROP | vn::LVS_EX_GRIDLINES);
  m_itemList->InsertColumn(0, "項目名"_sj, vn::LVCFMT_LEFT, 100);
  m_itemList->InsertColumn(1, "対応番号"_sj, vn::LVCFMT_LEFT, 60);
  m_dialog.RegisterControl(IDC_ITEMS, m_itemList);
  lists->addWidget(m_itemList);

  // The dialog is the receiver of the connection, but the handlers hold this object's address, so
  // the dialog must keep the object alive as long as its buttons can be clicked.
  auto addButton = [this](QBoxLayout* layout, int id, const char* text, std::function<void()> handler) {
    auto* b = new QPushButton(vn::ToQString(text), &m_dialog);
    m_dialog.RegisterControl(id, b);
    layout->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, &m_dialog, std::move(handler));
  };
  auto* middle = new QVBoxLayout;
  addButton(middle, IDC_SET, "<<  設定"_sj, [this] { OnSet(); });
  addButton(middle, IDC_CLEAR, "解除"_sj, [this] { OnClear(); });
  middle->addStretch();
  lists->addLayout(middle);

  auto* right = new QVBoxLayout;
  auto* label = new QLabel(vn::ToQString("シェープファイルの項目一覧"_sj), &m_dialog);
  m_dialog.RegisterControl(IDC_FIELDS_LABEL, label);
  right->addWidget(label);
  m_fieldList = new vn::CListCtrl(&m_dialog);
  m_fieldList->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_HEADERDRAGDROP | vn::LVS_EX_GRIDLINES);
  m_fieldList->InsertColumn(0, "番号"_sj, vn::LVCFMT_LEFT, 38);
  m_fieldList->InsertColumn(1, "内容"_sj, vn::LVCFMT_LEFT, 156);
  m_dialog.RegisterControl(IDC_FIELDS, m_fieldList);
  right->addWidget(m_fieldList);
  auto* nav = new QHBoxLayout;
  auto* counter = new QLineEdit(&m_dialog);
  counter->setReadOnly(true);
  m_dialog.RegisterControl(IDC_COUNTER, counter);
  nav->addWidget(counter);
  addButton(nav, IDC_PREV, "前へ"_sj, [this] { Step(-1); });
  addButton(nav, IDC_NEXT, "次へ"_sj, [this] { Step(1); });
  right->addLayout(nav);
  lists->addLayout(right);
  top->addLayout(lists);
}

// To be called once the dialog has set up its style controls, because the callback at the end
// already shows, hides or enables them according to the pairing.
void DbfMappingLists::Init() {
  m_dialog.setWindowTitle(vn::ToQString(DbfCaption(m_layer)));
  FillItems();
  FillRecord();
  // Connected after the lists are filled, so the first fill does not reach the callback row by
  // row.
  if (m_itemList->selectionModel()) {
    QObject::connect(m_itemList->selectionModel(), &QItemSelectionModel::selectionChanged, &m_dialog,
                     [this] { m_itemsChanged(); });
  }
  m_itemsChanged();
}

// Hands out the pairing as indices from 0: number 4 becomes 3, and 0 for none becomes -1. Map
// entries beyond this dialog's items keep the -1 filled in first. m_numbers itself stays counted
// from 1, so the lists remain valid after the call.
void DbfMappingLists::TakeInto(DbfColumnMap& map) const {
  map.fill(-1);
  for (std::size_t i = 0; i < m_numbers.size() && i < map.size(); ++i) map[i] = m_numbers[i] - 1;
}

// The rows only display m_numbers, so a number has to be stored before this is called. A 0 leaves
// the second column blank.
void DbfMappingLists::FillItems() {
  const int selected = DbfSelectedRow(m_itemList);
  m_itemList->DeleteAllItems();
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const int row = static_cast<int>(i);
    m_itemList->InsertItem(row, m_items[i]);
    m_itemList->SetItemText(row, 1, m_numbers[i] > 0 ? DbfTwoDigits(m_numbers[i]) : std::string());
  }
  DbfSelectRow(m_itemList, selected);
}

void DbfMappingLists::FillRecord() {
  const int selected = DbfSelectedRow(m_fieldList);
  m_fieldList->DeleteAllItems();
  if (m_layer) {
    // Record 0 names the columns after the key column; record k holds the k-th row's values.
    const std::vector<std::string>& header = m_layer->JoinedHeader();
    // The names need a copy because the header still has the key column in front, while a row's
    // values are used in place. The copy is declared outside the branch so that the pointer to it
    // still holds in the loop below.
    const std::vector<std::string>* values = nullptr;
    std::vector<std::string> names;
    if (m_record == 0) {
      // A header of key, A and B lists A as 01 and B as 02. The size test keeps begin() + 1 from
      // passing the end of an empty header.
      if (header.size() > 1) names.assign(header.begin() + 1, header.end());
      values = &names;
    } else {
      // Record 1 shows row 0 of the table, hence the -1; Step keeps m_record below RecordCount, so
      // the index stays within the rows.
      values = &m_layer->JoinedRows()[static_cast<std::size_t>(m_record - 1)]->values;
    }
    for (std::size_t i = 0; i < values->size(); ++i) {
      const int row = static_cast<int>(i);
      m_fieldList->InsertItem(row, DbfTwoDigits(row + 1));
      m_fieldList->SetItemText(row, 1, (*values)[i]);
    }
  }
  char counter[48];
  // With 4 rows the column names read "1/5" and the last row "5/5".
  std::snprintf(counter, sizeof counter, "%d/%d", m_record + 1, RecordCount());
  m_dialog.SetDlgItemText(IDC_COUNTER, counter);
  DbfSelectRow(m_fieldList, selected);
}

void DbfMappingLists::Step(int delta) {
  const int count = RecordCount();
  // Wraps at both ends: with 4 rows the count is 5, and stepping back from record 0 gives (-1 % 5
  // + 5) % 5 = 4, the last row.
  m_record = ((m_record + delta) % count + count) % count;
  FillRecord();
}

// Expects the new number to be stored already. FillItems selects the old row again, so that row is
// cleared before the next one is selected; on the last item the selection stays. The closing call
// tells the dialog about the changed number.
void DbfMappingLists::SelectNextItem(int item) {
  FillItems();
  m_itemList->SetItemState(item, 0, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
  DbfSelectRow(m_itemList, item + 1 < static_cast<int>(m_items.size()) ? item + 1 : item);
  m_itemsChanged();
}

void DbfMappingLists::OnSet() {
  const int item = DbfSelectedRow(m_itemList);
  if (item < 0) {
    vn::AfxMessageBox("VeldeNokaの項目を選択して下さい。"_sj);
    return;
  }
  const int field = DbfSelectedRow(m_fieldList);
  if (field < 0) {
    vn::AfxMessageBox("シェープファイルの項目を選択して下さい。"_sj);
    return;
  }
  // The row gives the column number whichever record is shown, since names and values are both
  // listed from the first column after the key. The user can therefore pair while looking at
  // either.
  m_numbers[static_cast<std::size_t>(item)] = field + 1;
  SelectNextItem(item);
}

// Unlike OnSet this stays on the same item, and it does nothing when none is selected. The
// callback is needed to bring back the style control if the item's column had been supplying its
// value.
void DbfMappingLists::OnClear() {
  const int item = DbfSelectedRow(m_itemList);
  if (item < 0) return;
  m_numbers[static_cast<std::size_t>(item)] = 0;
  FillItems();
  m_itemsChanged();
}

// ---- Points and lines --------------------------------------------------------------------------------------

CImportDbfMapDlg::CImportDbfMapDlg(Gen* layer, bool pointLayer, QWidget* parent)
    : CImportDbfDlg(layer, pointLayer, parent), m_point(pointLayer) {
  std::vector<std::string> items = DbfTextAndColourItems();
  // Lands at index 10, right after the ten shared items; kStyleItem has to name that row.
  items.emplace_back(pointLayer ? "記号"_sj : "線種"_sj);
  // The list object only stores the dialog and the callback at this point. The callback first runs
  // in Init, when the controls it works on exist.
  m_lists = std::make_unique<DbfMappingLists>(*this, layer, std::move(items), [this] { OnItemsChanged(); });
}

CImportDbfMapDlg::~CImportDbfMapDlg() = default;

void CImportDbfMapDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  m_lists->Create(top);
  auto* grid = new QGridLayout;
  // The mark button and the line style list are both built whatever the layer; OnInitDialog then
  // hides the one that does not apply.
  m_pointStyle.Create(grid, m_point ? "記号"_sj : "線種"_sj, true, true);
  top->addLayout(grid);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CImportDbfMapDlg::OnInitDialog() {
  m_pointStyle.InitColour(m_color);
  if (m_point) {
    // m_style holds a mark on a point layer and a line style on a line layer. OnOK writes it back
    // by the same test of m_point.
    m_pointStyle.InitMark(m_style);
    ShowDlgItem(IDC_LINE_STYLE, false);
  } else {
    ShowDlgItem(IDC_MARK, false);
    m_pointStyle.InitLineStyles(std::make_unique<ComboLineStd>(), 0);
  }
  m_lists->Init();
  return true;
}

// On a line layer the mark button must be left alone, since showing it would bring back the
// control that OnInitDialog hid. The line style list is disabled rather than hidden.
void CImportDbfMapDlg::OnItemsChanged() {
  ShowDlgItem(IDC_COLOR, m_lists->Number(kColourItem) == 0);
  const bool styleFree = m_lists->Number(kStyleItem) == 0;
  if (m_point) {
    ShowDlgItem(IDC_MARK, styleFree);
  } else {
    EnableDlgItem(IDC_LINE_STYLE, styleFree);
  }
}

// Every item is optional, so nothing is checked: one without a column goes out as -1, with the
// colour and style from the controls stored beside the map.
void CImportDbfMapDlg::OnOK() {
  m_lists->TakeInto(m_map);
  m_color = m_pointStyle.Colour();
  m_style = m_point ? m_pointStyle.Mark() : m_pointStyle.LineStyle(m_style);
  vn::CDialog::OnOK();
}

// ---- Polygons ----------------------------------------------------------------------------------------------

CImportDbfPolMapDlg::CImportDbfPolMapDlg(Gen* layer, QWidget* parent) : CImportDbfPolDlg(layer, parent) {
  std::vector<std::string> items = DbfTextAndColourItems();
  // These take the indices 10, 11 and 12, in the order that kFillItem, kBorderColourItem and
  // kBorderLineItem have to follow.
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

// The shared colour item governs the fill colour here, while the border has an item of its own.
// Colour buttons disappear while a column supplies their value; the pattern and border line lists
// are only disabled.
void CImportDbfPolMapDlg::OnItemsChanged() {
  ShowDlgItem(IDC_FILL_COLOR, m_lists->Number(kColourItem) == 0);
  ShowDlgItem(IDC_BORDER_COLOR, m_lists->Number(kBorderColourItem) == 0);
  EnableDlgItem(IDC_FILL_PATTERN, m_lists->Number(kFillItem) == 0);
  EnableDlgItem(IDC_BORDER_LINE, m_lists->Number(kBorderLineItem) == 0);
}

// The map and the four style members change only here, so cancelling leaves them as they were.
void CImportDbfPolMapDlg::OnOK() {
  m_lists->TakeInto(m_map);
  m_polygonStyle.Take(m_fillColor, m_fillPattern, m_borderColor, m_borderLine);
  vn::CDialog::OnOK();
}

// Registers factories with the two base dialog classes, so that code knowing only those gets the
// mapping dialogs. Each factory leaves the parent at its default and passes ownership to the
// caller through the unique_ptr.
void InstallImportDbfDialogs() {
  CImportDbfDlg::SetFactory([](Gen* layer, bool pointLayer) -> std::unique_ptr<CImportDbfDlg> {
    return std::make_unique<CImportDbfMapDlg>(layer, pointLayer);
  });
  CImportDbfPolDlg::SetFactory([](Gen* layer) -> std::unique_ptr<CImportDbfPolDlg> {
    return std::make_unique<CImportDbfPolMapDlg>(layer);
  });
}
