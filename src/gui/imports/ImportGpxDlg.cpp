/*
 * Runs the GPX import dialogs in two stages. The menu dialog offers the conversions for which the
 * file has records and writes the chosen kinds and layer names into the caller's GpxItemMap. The
 * attribute dialog then works on rows the caller owns: a Setup call names the columns and sets a
 * default mapping, the user changes it item by item, and OK turns the 1-based column numbers into
 * 0-based ones. The polygon dialog reuses all of the mapping and replaces the style controls
 * through three virtual methods. Setup has to come before the dialog runs.
 */
#include "gui/imports/ImportGpxDlg.h"

#include "gui/imports/ImportMapping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "controls/ColorButton.h"
#include "controls/combos/ComboBoxImageList.h"
#include "controls/combos/ComboBrush.h"
#include "controls/combos/ComboLinePol.h"
#include "controls/marks/MarkButton.h"
#include "exchange/GpxWriter.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "platform/MessageBox.h"
#include "util/PathUtil.h"
#include "view/marks/MarkLib.h"

namespace {

// Indexed by kind - 1 and appended to the file's base name: for the base name "walk", kind 3
// proposes "walk_rte.gen".
const char* const kGpxLayerSuffixes[CImportGpxMenuDlg::kKindCount] = {
    "_wpt.gen", "_rte_p.gen", "_rte.gen", "_rte_a.gen", "_trk_p.gen", "_trk.gen", "_trk_a.gen"};

// Which count of the file a kind draws on: 0 waypoints, 1 routes, 2 tracks.
int GpxKindSource(int kind) { return kind == 1 ? 0 : kind <= 4 ? 1 : 2; }

// The index must lie between 0 and kItemCount - 1; the order is that of the mapping entries.
const char* GpxAttributeItem(int i) {
  static const char* const kItems[CImportGpxDlg::kItemCount] = {
      "タイトル"_sj, "登録日"_sj, "登録者"_sj, "キーワード"_sj, "内容"_sj, "画像ファイル"_sj, "リンクファイル"_sj, "備考"_sj, "更新日"_sj};
  return kItems[i];
}

}  // namespace

// ---- Conversions of a file ----------------------------------------------------------------------------------

CImportGpxMenuDlg::CImportGpxMenuDlg(QWidget* parent) : vn::CDialog(IDD, parent) {}

CImportGpxMenuDlg::~CImportGpxMenuDlg() = default;

// The map is kept as a pointer and written in OnOK, so it has to outlive the run. It may be null,
// in which case OK stores nothing; a null path counts as empty.
void CImportGpxMenuDlg::Init(GpxItemMap* items, const char* path, int waypoints, int routes, int tracks) {
  m_items = items;
  m_path = path ? path : "";
  m_waypoints = waypoints;
  m_routes = routes;
  m_tracks = tracks;
}

// The range test comes first, so a kind outside 1 to 7 never reaches the array. With 0 waypoints,
// 2 routes and 0 tracks, kinds 2 to 4 are enabled and the others are not.
bool CImportGpxMenuDlg::KindEnabled(int kind) const {
  const int counts[] = {m_waypoints, m_routes, m_tracks};
  return kind >= 1 && kind <= kKindCount && counts[GpxKindSource(kind)] > 0;
}

void CImportGpxMenuDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // A local map that serves just to get the caption of each kind, so the texts match those in the
  // title of the attribute dialog.
  GpxItemMap captions;
  for (int k = 1; k <= kKindCount; ++k) {
    captions.kind = k;
    auto* check = new QCheckBox(vn::ToQString(captions.KindCaption()), this);
    // Control ids run in step with the kinds: kind 3 has check box 1023 and name field 1123. The
    // other methods rely on this to find the controls.
    RegisterControl(IDC_FIRST_KIND + k - 1, check);
    grid->addWidget(check, k - 1, 0);
    auto* name = new QLineEdit(this);
    name->setMinimumWidth(220);
    RegisterControl(IDC_FIRST_NAME + k - 1, name);
    grid->addWidget(name, k - 1, 1);
  }
  top->addLayout(grid);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

bool CImportGpxMenuDlg::OnInitDialog() {
  const std::string fileName = GetFileNameExt(m_path.c_str());
  char title[1024];
  std::snprintf(title, sizeof title, "GPXファイル %s の読み込み"_sj, fileName.c_str());
  setWindowTitle(vn::ToQString(title));
  const std::string base = GetFileBaseName(m_path.c_str());
  for (int k = 1; k <= kKindCount; ++k) {
    const bool enabled = KindEnabled(k);
    // Every run starts with nothing checked, so the user has to pick at least one conversion. A
    // kind without records is disabled and gets an empty name.
    CheckDlgButton(IDC_FIRST_KIND + k - 1, false);
    EnableDlgItem(IDC_FIRST_KIND + k - 1, enabled);
    EnableDlgItem(IDC_FIRST_NAME + k - 1, enabled);
    SetDlgItemText(IDC_FIRST_NAME + k - 1, enabled ? base + kGpxLayerSuffixes[k - 1] : std::string());
  }
  return true;
}

// Both checks are finished before anything is written, so a refused OK leaves the caller's map as
// it was.
void CImportGpxMenuDlg::OnOK() {
  bool any = false;
  for (int k = 1; k <= kKindCount; ++k) any = any || (KindEnabled(k) && IsDlgButtonChecked(IDC_FIRST_KIND + k - 1));
  if (!any) {
    vn::AfxMessageBox("読み込むデータ形式にチェックを入れて下さい。"_sj);
    return;
  }
  for (int k = 1; k <= kKindCount; ++k) {
    if (!KindEnabled(k) || !IsDlgButtonChecked(IDC_FIRST_KIND + k - 1)) continue;
    // An empty name and one made of spaces alone are both refused. Names of unchecked kinds are
    // not tested.
    if (GetDlgItemText(IDC_FIRST_NAME + k - 1).find_first_not_of(' ') == std::string::npos) {
      vn::AfxMessageBox("レイヤの名称を入力して下さい。"_sj);
      SetFocusTo(IDC_FIRST_NAME + k - 1);
      return;
    }
  }
  if (m_items) {
    for (int k = 1; k <= kKindCount; ++k) {
      // Entries of disabled kinds are left as the caller set them. An enabled but unchecked kind
      // is stored with 0, and its name is stored too.
      if (!KindEnabled(k)) continue;
      const auto i = static_cast<std::size_t>(k - 1);
      m_items->importKinds[i] = IsDlgButtonChecked(IDC_FIRST_KIND + k - 1) ? 1 : 0;
      m_items->layerNames[i] = GetDlgItemText(IDC_FIRST_NAME + k - 1);
    }
  }
  vn::CDialog::OnOK();
}

// ---- Attribute mapping --------------------------------------------------------------------------------------

CImportGpxDlg::CImportGpxDlg(const Rows& rows, QWidget* parent) : CImportGpxDlg(IDD, rows, parent) {}

CImportGpxDlg::CImportGpxDlg(int templateId, const Rows& rows, QWidget* parent)
    : vn::CDialog(templateId, parent), m_rows(rows) {}

CImportGpxDlg::~CImportGpxDlg() = default;

// Entry i takes the 1-based position in m_columns of the i-th name. A null name, or one the
// columns do not contain, leaves 0 for none. m_columns must be set first, as the search runs over
// it.
void CImportGpxDlg::SetDefaults(const std::vector<const char*>& itemColumns) {
  m_map.fill(0);
  for (std::size_t i = 0; i < itemColumns.size() && i < m_map.size(); ++i) {
    if (!itemColumns[i]) continue;
    const auto found = std::find(m_columns.begin(), m_columns.end(), itemColumns[i]);
    if (found != m_columns.end()) m_map[i] = static_cast<int>(found - m_columns.begin()) + 1;
  }
}

void CImportGpxDlg::SetupGpxColumns(const GpxItemMap* items, const std::vector<std::string>& columns) {
  m_items = items;
  m_columns = columns;
  const int kind = items ? items->kind : 0;
  // Kinds 3 and 6, routes and tracks as lines, take the line style; the rest start as points, and
  // the polygon dialog overrides that afterwards.
  m_styleType = kind == 3 || kind == 6 ? 2 : 1;
  if (m_styleType == 2) m_colour = 4227327;
  const char* date = "日付"_sj;
  const char* time = "時刻"_sj;
  // Extension columns are only there when the file has such values; a missing column maps to nothing.
  if (kind == 5) {
    // Track points have elevation and speed among their defaults, and no description, image or
    // link.
    SetDefaults({"name", date, nullptr, "ele", "speed", nullptr, nullptr, "time", time});
  } else if (kind == 1 || kind == 2) {
    SetDefaults({"name", date, "sym", "ele", "desc", "vnx:ImageSrc", "vnx:Url", "time", time});
  } else {
    // Whole routes and tracks, as lines or polygons, take their type and number where single
    // points have symbol and elevation.
    SetDefaults({"name", date, "type", "number", "desc", "vnx:ImageSrc", "vnx:Url", "time", time});
  }
}

void CImportGpxDlg::SetupGpsColumns(int kind) {
  // No map marks the GPS form; OnInitDialog and OnSet choose their texts by it.
  m_items = nullptr;
  m_styleType = kind == 2 ? 2 : 1;
  m_colour = m_styleType == 2 ? 4227327 : 255;
  const char* amount = m_styleType == 2 ? "点数"_sj : "標高"_sj;
  m_columns = {"日付"_sj, "時刻"_sj, "time", amount};
  // With the four columns above, the mapping becomes 2, 1, 0, 4, 0, 0, 0, 3, 0: the time is column
  // 2, the date column 1, the amount column 4 and "time" column 3.
  SetDefaults({"時刻"_sj, "日付"_sj, nullptr, amount, nullptr, nullptr, nullptr, "time", nullptr});
}

// Meant for use after OK, when the entries are 0-based. The list shows nine items, so entries 9 to
// 12, which the defaults leave at 0, come out as -1.
std::array<int, 13> CImportGpxDlg::AttributeMap() const {
  std::array<int, 13> map;
  std::copy_n(m_map.begin(), map.size(), map.begin());
  return map;
}

void CImportGpxDlg::CreateControls() {
  // A provisional title; OnInitDialog replaces it in both forms.
  setWindowTitle(vn::ToQString("GPXファイルのインポート"_sj));
  auto* top = new QVBoxLayout(this);
  const importmap::Lists lists = importmap::CreateLists(
      *this, top, {"対応項目"_sj, 90, 67, "項目名"_sj, 48, 155, true, true, true, nullptr},
      {[this] { OnSet(); }, [this] { OnClear(); }, [this](int delta) { Step(delta); }});
  m_itemList = lists.items;
  m_columnList = lists.fields;

  // These literals carry no _sj and are decoded as UTF-8, unlike the captions that go through
  // vn::ToQString.
  for (const char* note : {"time（GPXタグ）： 協定世界時（UTC）の日時", "日付： time から作成した日本時間の日付",
                           "時刻： time から作成した日本時間の時刻"}) {
    top->addWidget(new QLabel(QString::fromUtf8(note), this));
  }

  auto* grid = new QGridLayout;
  CreateStyleControls(grid);
  top->addLayout(grid);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

void CImportGpxDlg::CreateStyleControls(QGridLayout* grid) {
  // Both style controls exist; the style type shows one of them.
  m_pointStyle.Create(grid, nullptr, true, true);
}

// Both style controls were created, so the one that does not fit has to be hidden here. The
// handler for a changed mark is run once by hand, so the starting mark is treated like one the
// user picked.
void CImportGpxDlg::InitStyleControls() {
  const bool points = m_styleType != 2;
  SetDlgItemText(IDC_STYLE_LABEL, points ? "記号"_sj : "線種"_sj);
  ShowDlgItem(IDC_MARK, points);
  ShowDlgItem(IDC_LINE_STYLE, !points);
  m_pointStyle.InitColour(m_colour);
  m_pointStyle.SetMarkLocksColour(points);
  if (points) {
    m_pointStyle.InitMark(m_mark);
    m_pointStyle.OnMarkChanged(m_mark);
  } else {
    m_pointStyle.InitLineStyles(std::make_unique<ComboLineStd>(), 2);
  }
}

// Writes the member of the visible control; the other style keeps its earlier value.
void CImportGpxDlg::TakeStyle() {
  m_colour = m_pointStyle.Colour();
  if (m_styleType != 2) {
    m_mark = m_pointStyle.Mark();
  } else {
    m_lineStyle = m_pointStyle.LineStyle(0);
  }
}

bool CImportGpxDlg::OnInitDialog() {
  if (m_items) {
    char title[1024];
    // The kind is tested before it indexes the layer names; outside 1 to 7 the name is left empty.
    // A title too long for the buffer is cut, not overrun.
    std::snprintf(title, sizeof title, "%s %s に読み込み"_sj, m_items->KindCaption().c_str(),
                  m_items->kind >= 1 && m_items->kind <= 7
                      ? m_items->layerNames[static_cast<std::size_t>(m_items->kind - 1)].c_str()
                      : "");
    setWindowTitle(vn::ToQString(title));
    SetDlgItemText(IDC_COLUMNS_LABEL, "GPXファイルの項目一覧"_sj);
  } else {
    setWindowTitle(vn::ToQString("VeldeNokaの属性情報へ転記"_sj));
    SetDlgItemText(IDC_COLUMNS_LABEL, "GPSデータの項目一覧"_sj);
  }
  // Starts at the first record again, so an index from an earlier run cannot point past the rows.
  m_record = 0;
  InitStyleControls();
  FillItemList();
  FillRecordList();
  return true;
}

// The mapping is stored as numbers and shown as column names. A number that is 0 or beyond the
// columns shows as blank.
void CImportGpxDlg::FillItemList() {
  const int selected = importmap::SelectedRow(m_itemList);
  m_itemList->DeleteAllItems();
  for (int i = 0; i < kItemCount; ++i) {
    m_itemList->InsertItem(i, GpxAttributeItem(i));
    const int column = m_map[static_cast<std::size_t>(i)];
    const bool named = column > 0 && column <= static_cast<int>(m_columns.size());
    m_itemList->SetItemText(i, 1, named ? m_columns[static_cast<std::size_t>(column - 1)] : std::string());
  }
  importmap::SelectRow(m_itemList, selected, true);
}

// The columns are listed even when there are no rows; the values are then blank and the counter
// reads 0/0. A record shorter than the column list gives blanks at its end.
void CImportGpxDlg::FillRecordList() {
  const int selected = importmap::SelectedRow(m_columnList);
  m_columnList->DeleteAllItems();
  const int count = static_cast<int>(m_rows.size());
  const std::vector<std::string>* record = count > 0 ? &m_rows[static_cast<std::size_t>(m_record)] : nullptr;
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    const int row = static_cast<int>(i);
    m_columnList->InsertItem(row, m_columns[i]);
    m_columnList->SetItemText(row, 1, record && i < record->size() ? (*record)[i] : std::string());
  }
  SetDlgItemText(IDC_COUNTER, importmap::CounterText(count > 0 ? m_record + 1 : 0, count));
  importmap::SelectRow(m_columnList, selected, true);
}

void CImportGpxDlg::Step(int delta) {
  const int count = static_cast<int>(m_rows.size());
  // StepRecord divides by the count, so an empty table has to stop here.
  if (count == 0) return;
  m_record = importmap::StepRecord(m_record, delta, count);
  FillRecordList();
}

// Stores the chosen row plus 1 and moves on to the next item; on the last item, index 8, the
// selection stays. The list is refilled first, because that restores the old selection.
void CImportGpxDlg::OnSet() {
  const int item = importmap::ChosenItem(m_itemList);
  if (item < 0) return;
  const int column = importmap::ChosenRow(
      m_columnList, m_items ? "GPXファイルの項目を選択して下さい。"_sj : "GPSデータの項目を選択して下さい。"_sj);
  if (column < 0) return;
  m_map[static_cast<std::size_t>(item)] = column + 1;
  FillItemList();
  importmap::SelectRow(m_itemList, item + 1 < kItemCount ? item + 1 : item, true);
}

// With no item selected the user is asked to choose one, unlike in the Shapefile dialogs, where
// clearing is then silent.
void CImportGpxDlg::OnClear() {
  const int item = importmap::ChosenItem(m_itemList);
  if (item < 0) return;
  m_map[static_cast<std::size_t>(item)] = 0;
  FillItemList();
}

// Shifts the whole map in place: 1 becomes 0 and 0 becomes -1. From here on the numbers no longer
// suit FillItemList, so a Setup call has to refill the map before another run. TakeStyle is
// virtual and also collects the polygon styles.
void CImportGpxDlg::OnOK() {
  for (int& column : m_map) column -= 1;
  TakeStyle();
  vn::CDialog::OnOK();
}

// ---- Polygons -----------------------------------------------------------------------------------------------

CImportGpxPolDlg::CImportGpxPolDlg(const Rows& rows, QWidget* parent) : CImportGpxDlg(IDD, rows, parent) {}

CImportGpxPolDlg::~CImportGpxPolDlg() = default;

// Not virtual, so it has to be called on the polygon type itself. The base sets the style type to
// 1 for kinds 4 and 7, which is why 3 is assigned after it.
void CImportGpxPolDlg::SetupGpxColumns(const GpxItemMap* items, const std::vector<std::string>& columns) {
  CImportGpxDlg::SetupGpxColumns(items, columns);
  m_styleType = 3;
}

// The point and line controls are not created here, so the two methods below must not fall back on
// the base versions, which use them.
void CImportGpxPolDlg::CreateStyleControls(QGridLayout* grid) { m_polygonStyle.Create(grid, "塗り"_sj, true); }

// The dialog passes itself because it is also the PolygonStyleValues that holds the styles.
void CImportGpxPolDlg::InitStyleControls() { m_polygonStyle.Init(*this); }

void CImportGpxPolDlg::TakeStyle() { m_polygonStyle.Take(*this); }
