/*
 * Lets the user pair each import item with a CSV column while paging through the records as
 * samples. The constructor fixes the item list from kind and format, CreateControls builds the
 * widgets, and OnInitDialog fills them. Set and Clear edit m_map, which holds one-based columns
 * with 0 for none while the dialog is open. OnOK checks the coordinates, shifts the map to
 * zero-based and stores the style. The polygon dialog replaces only the three style hooks.
 */
#include "gui/imports/ImportCsvDlg.h"

#include "gui/imports/ImportMapping.h"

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
#include "document/CoordUi.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "controls/marks/MarkButton.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "platform/MessageBox.h"
#include "view/marks/MarkLib.h"

namespace {

// Point items: the id, the two coordinates, the nine attribute texts, colour and mark.
constexpr int kCsvLatItem = 1;  // point list; lines and polygons have the coordinates at 0 and 1
// Index 0 is the id, 1 and 2 the coordinates and 3 to 11 the texts, which puts colour at 12 and
// mark at 13. These must follow the order of m_items in the constructor.
constexpr int kCsvColourItem = 12;
constexpr int kCsvMarkItem = 13;

}  // namespace

CImportCsvDlg::CImportCsvDlg(const char* fileName, const Records& records, int kind, int format, QWidget* parent)
    : CImportCsvDlg(IDD, fileName, records, kind, format, parent) {}

CImportCsvDlg::CImportCsvDlg(int templateId, const char* fileName, const Records& records, int kind, int format,
                             QWidget* parent)
    : vn::CDialog(templateId, parent), m_format(format), m_fileName(fileName ? fileName : ""), m_records(records),
      m_kind(kind) {
  // A negative format stands for plane coordinates, which changes the captions here and the
  // missing-item message in OnOK.
  const bool plane = format < 0;
  const char* first = plane ? "X座標　（必須）"_sj : "緯度　（必須）"_sj;
  const char* second = plane ? "Y座標　（必須）"_sj : "経度　（必須）"_sj;
  // An item's position in this list is also its index in m_map, so reordering the captions changes
  // what the importer receives.
  if (kind == 1) {
    m_items = {"UserID", first, second, "タイトル"_sj, "登録日"_sj, "登録者"_sj, "キーワード"_sj, "内容"_sj,
               "画像ファイル"_sj, "リンクファイル"_sj, "備考"_sj, "更新日"_sj, "表示色"_sj, "記号"_sj};
  } else {
    m_items = {first, second};
  }
}

CImportCsvDlg::~CImportCsvDlg() = default;

void CImportCsvDlg::CreateControls() {
  setWindowTitle(vn::ToQString("CSVファイルのインポート"_sj));
  auto* top = new QVBoxLayout(this);
  // The lists report back through these callbacks. Both list pointers must be set before
  // OnInitDialog, which fills them.
  const importmap::Lists lists = importmap::CreateLists(
      *this, top, {"対応番号"_sj, 100, 60, "番号"_sj, 38, 156, false, false, false, nullptr},
      {[this] { OnSet(); }, [this] { OnClear(); }, [this](int delta) { Step(delta); }});
  m_itemList = lists.items;
  m_fieldList = lists.fields;

  auto* options = new QHBoxLayout;
  auto* skip = new QCheckBox(vn::ToQString("インポート時に最初のレコードを除く"_sj), this);
  RegisterControl(IDC_SKIP_FIRST, skip);
  options->addWidget(skip);
  auto* coordFormat = new QPushButton(vn::ToQString("座標形式"_sj), this);
  RegisterControl(IDC_COORD_FORMAT, coordFormat);
  options->addWidget(coordFormat);
  connect(coordFormat, &QPushButton::clicked, this, [this] { OnCoordFormat(); });
  top->addLayout(options);

  auto* grid = new QGridLayout;
  // Virtual call: the polygon dialog puts its fill controls into the same grid.
  CreateStyleControls(grid);
  top->addLayout(grid);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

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

// Only the value that fits the kind is read, so the mark of a line import, or the line style of a
// point import, keeps its earlier value.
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
  // Plane coordinates have no latitude and longitude notation to choose, so the button is hidden
  // for them.
  ShowDlgItem(IDC_COORD_FORMAT, m_format >= 0);
  InitStyleControls();
  FillItemList();
  FillRecordList();
  if (m_itemList->selectionModel()) {
    connect(m_itemList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnItemChanged(); });
  }
  // Called once by hand, because the style controls must match the map before any selection change
  // arrives.
  OnItemChanged();
  return true;
}

void CImportCsvDlg::FillItemList() {
  // Rebuilding the list loses the selection, so the row is remembered here and restored at the
  // end.
  const int selected = importmap::SelectedRow(m_itemList);
  m_itemList->DeleteAllItems();
  for (int i = 0; i < ItemCount(); ++i) {
    m_itemList->InsertItem(i, m_items[static_cast<std::size_t>(i)]);
    const int column = m_map[static_cast<std::size_t>(i)];
    m_itemList->SetItemText(i, 1, column > 0 ? importmap::TwoDigits(column) : std::string());
  }
  importmap::SelectRow(m_itemList, selected);
}

void CImportCsvDlg::FillRecordList() {
  const int selected = importmap::SelectedRow(m_fieldList);
  m_fieldList->DeleteAllItems();
  const int count = static_cast<int>(m_records.size());
  // With no records there is nothing to read at m_record, so the list stays empty and the counter
  // gets 0 and 0. With five records and m_record 0 it gets 1 and 5.
  if (count > 0) {
    std::vector<const char*> record;
    m_records.Fields(static_cast<std::size_t>(m_record), record);
    for (std::size_t i = 0; i < record.size(); ++i) {
      const int row = static_cast<int>(i);
      m_fieldList->InsertItem(row, importmap::TwoDigits(row + 1));
      m_fieldList->SetItemText(row, 1, record[i]);
    }
  }
  SetDlgItemText(IDC_COUNTER, importmap::CounterText(count > 0 ? m_record + 1 : 0, count));
  importmap::SelectRow(m_fieldList, selected);
}

void CImportCsvDlg::Step(int delta) {
  const int count = static_cast<int>(m_records.size());
  // An empty table has no record to step to. Stepping otherwise changes only the sample shown; the
  // mapping is by column and applies to all records.
  if (count == 0) return;
  m_record = importmap::StepRecord(m_record, delta, count);
  FillRecordList();
}

void CImportCsvDlg::OnSet() {
  const int item = importmap::ChosenItem(m_itemList);
  if (item < 0) return;
  const int field = importmap::ChosenRow(m_fieldList, "CSVデータの項目を選択して下さい。"_sj);
  if (field < 0) return;
  // Stored one-based to match the numbers in the list: choosing the fifth row stores 5, which OnOK
  // turns into 4. Nothing stops one column from feeding several items.
  m_map[static_cast<std::size_t>(item)] = field + 1;
  FillItemList();
  importmap::SelectNextItem(m_itemList, item);
  // The style controls depend on the map as well as the selection, so they are updated even if the
  // selected row did not move.
  OnItemChanged();
}

void CImportCsvDlg::OnClear() {
  const int item = importmap::ChosenItem(m_itemList);
  if (item < 0) return;
  m_map[static_cast<std::size_t>(item)] = 0;
  FillItemList();
  importmap::SelectNextItem(m_itemList, item);
  OnItemChanged();
}

void CImportCsvDlg::OnCoordFormat() {
  CoordUi::Get().AskCoordForm(m_format, this);
}

// For points, a fixed colour or mark can be picked only while no column supplies it. The tests
// against 0 rely on the one-based map, so this is valid only before OnOK shifts it.
void CImportCsvDlg::OnItemChanged() {
  if (m_kind != 1) return;
  ShowDlgItem(IDC_COLOR, m_map[kCsvColourItem] == 0);
  ShowDlgItem(IDC_MARK, m_map[kCsvMarkItem] == 0);
  ShowDlgItem(IDC_STYLE_LABEL, m_map[kCsvMarkItem] == 0);
}

void CImportCsvDlg::OnOK() {
  // Points have the id at 0, so their coordinates are items 1 and 2; for other kinds they are 0
  // and 1.
  const int first = m_kind == 1 ? kCsvLatItem : 0;
  const bool plane = m_format < 0;
  std::string missing;
  if (m_map[static_cast<std::size_t>(first)] == 0) missing += plane ? "X座標"_sj : "緯度"_sj;
  if (m_map[static_cast<std::size_t>(first + 1)] == 0) missing += plane ? "Y座標"_sj : "経度"_sj;
  if (!missing.empty()) {
    vn::AfxMessageBox(missing + "に対応する番号を設定して下さい。"_sj);
    // The dialog stays open with its map still one-based, so the user can correct it and press OK
    // again.
    return;
  }
  // Runs after the last early return, so the shift happens once: column 1 becomes 0 and an unset 0
  // becomes -1.
  for (int& column : m_map) column -= 1;
  m_skipFirst = IsDlgButtonChecked(IDC_SKIP_FIRST);
  // Reads the controls before the base class closes the dialog.
  TakeStyle();
  vn::CDialog::OnOK();
}

// ---- Polygons -----------------------------------------------------------------------------------------------

CImportCsvPolDlg::CImportCsvPolDlg(const char* fileName, const Records& records, int kind, int format,
                                   QWidget* parent)
    : CImportCsvDlg(IDD, fileName, records, kind, format, parent) {}

CImportCsvPolDlg::~CImportCsvPolDlg() = default;

void CImportCsvPolDlg::CreateStyleControls(QGridLayout* grid) { m_polygonStyle.Create(grid, "塗りつぶし"_sj, false); }

// The dialog is itself the PolygonStyleValues that Init and Take work on, which is why
// AskCsvColumns can copy that part out afterwards.
void CImportCsvPolDlg::InitStyleControls() { m_polygonStyle.Init(*this); }

void CImportCsvPolDlg::TakeStyle() { m_polygonStyle.Take(*this); }
