// Copies between the attribute items and the joined CSV or the DBF.
#include "attributes/dbf/TableCopyDlg.h"

#include <array>

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "formats/shapefile/Dbase.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/ListCtrl.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenRecords.h"
#include "userlayer/table/JoinedCsv.h"
#include "view/track/GeomKind.h"

namespace {

constexpr int kCopyDialogIdd = 345;
constexpr int kAttrToDbfIdd = 351;

// The pairing as a copy into attributes takes it: 13 entries, -1 for none.
std::array<int, 13> AttributeMap(const std::vector<int>& sources) {
  // Each entry is a target's place in AttributeCopyTargets and holds the 0-based source for it. A
  // polygon layer offers 9 texts plus 4 style items and fills all 13; other layers offer 11, so
  // entries 11 and 12 stay -1.
  std::array<int, 13> map;
  map.fill(-1);
  for (std::size_t i = 0; i < map.size() && i < sources.size(); ++i) map[i] = sources[i];
  return map;
}

}  // namespace

// The order is a contract: a name's position here becomes its index in the pairing and then in the
// map given to the layer's copy. Index 9 is the display colour, and index 10 depends on the
// geometry: fill for polygons, line type for lines, symbol otherwise. Moving a name therefore
// changes which item gets written.
std::vector<std::string> AttributeCopyTargets(int geometry) {
  std::vector<std::string> out;
  for (int i = 0; i < kGenAttrTexts; ++i) out.emplace_back(GenStandardItemName(i));
  out.emplace_back("表示色"_sj);
  if (geometry == GEOM_POLYGON) {
    out.emplace_back("塗り"_sj);
    out.emplace_back("境界線色"_sj);
    out.emplace_back("境界線"_sj);
  } else {
    out.emplace_back(geometry == GEOM_LINE ? "線種"_sj : "記号"_sj);
  }
  return out;
}

// The chosen position goes to CopyAttributesToDbf as it stands. Positions 0 to 8 are the texts;
// position 9 is the length for a line but the area for a polygon, so a source number has a meaning
// only together with the geometry.
std::vector<std::string> AttributeCopySources(int geometry) {
  std::vector<std::string> out;
  for (int i = 0; i < kGenAttrTexts; ++i) out.emplace_back(GenStandardItemName(i));
  if (geometry == GEOM_LINE) {
    out.emplace_back("距離"_sj);
  } else if (geometry != GEOM_POINT) {
    out.emplace_back("面積(m2)"_sj);
    out.emplace_back("周長(m)"_sj);
  }
  return out;
}

// ---- The shared mapping dialog -------------------------------------------------------------------------------

CTableCopyDlg::CTableCopyDlg(const Texts& texts, QWidget* parent) : vn::CDialog(texts.idd, parent), m_texts(texts) {}

CTableCopyDlg::~CTableCopyDlg() = default;

void CTableCopyDlg::CreateControls() {
  auto* top = new QVBoxLayout(this);
  top->addWidget(new QLabel(vn::ToQString(m_texts.targetTitle), this));
  importmap::ListsLayout layout{};
  layout.itemTitle = "対応番号"_sj;
  layout.itemWidth = m_texts.browse ? 100 : 150;
  layout.itemTitleWidth = 60;
  layout.fieldTitle = "番号"_sj;
  layout.fieldWidth = 38;
  layout.valueWidth = m_texts.browse ? 156 : 100;
  layout.dragHeaders = true;
  layout.centreButtons = true;
  layout.fieldsLabel = true;
  layout.fieldsLabelText = m_texts.sourceTitle;
  m_lists = importmap::CreateLists(*this, top, layout,
                                   {[this] { OnSet(); }, [this] { OnClear(); }, [this](int d) { Step(d); }});
  // A pairing joins one target to one source, so neither list may hold several selected rows.
  for (vn::CListCtrl* list : {m_lists.items, m_lists.fields}) list->setSelectionMode(QAbstractItemView::SingleSelection);
  top->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
}

// The pairing must get its size before FillTargets runs, because that method reads one entry of it
// per target row.
bool CTableCopyDlg::OnInitDialog() {
  const std::string path = CaptionPath();
  setWindowTitle(vn::ToQString(path.empty() ? std::string(m_texts.caption) : m_texts.caption + ("  " + path)));
  m_pairing.assign(Targets().size(), 0);
  // With a single record there is nothing to step through, so the step buttons and the counter are
  // hidden and FillRecord leaves the counter text alone.
  if (!m_texts.browse) {
    for (int id : {int{IDC_PREV}, int{IDC_NEXT}, int{IDC_COUNTER}}) ShowDlgItem(id, false);
  }
  FillTargets();
  FillRecord();
  return true;
}

// Rebuilds the whole list from the target names and the pairing. The selected row is read first
// and put back last, since deleting the items loses it.
void CTableCopyDlg::FillTargets() {
  const int selected = importmap::SelectedRow(m_lists.items);
  const std::vector<std::string> targets = Targets();
  m_lists.items->DeleteAllItems();
  for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
    m_lists.items->InsertItem(i, targets[static_cast<std::size_t>(i)]);
    const int n = m_pairing[static_cast<std::size_t>(i)];
    m_lists.items->SetItemText(i, 1, n > 0 ? importmap::TwoDigits(n) : std::string());
  }
  importmap::SelectRow(m_lists.items, selected);
}

// Shows the sources of the current record. Pairings refer to a source's row number and not to its
// text, so stepping to another record changes the sample values on view but no pairing.
void CTableCopyDlg::FillRecord() {
  const int selected = importmap::SelectedRow(m_lists.fields);
  // Record is not asked for anything when there are no records; the list is then simply empty.
  const std::vector<std::string> values = RecordCount() > 0 ? Record(m_record) : std::vector<std::string>();
  m_lists.fields->DeleteAllItems();
  for (int i = 0; i < static_cast<int>(values.size()); ++i) {
    m_lists.fields->InsertItem(i, importmap::TwoDigits(i + 1));
    m_lists.fields->SetItemText(i, 1, values[static_cast<std::size_t>(i)]);
  }
  importmap::SelectRow(m_lists.fields, selected);
  if (m_texts.browse) SetDlgItemText(IDC_COUNTER, importmap::CounterText(m_record + 1, RecordCount()));
}

void CTableCopyDlg::Step(int delta) {
  if (RecordCount() <= 0) return;
  m_record = importmap::StepRecord(m_record, delta, RecordCount());
  FillRecord();
}

// Both lists need a selected row, and the target is checked first. A new choice replaces the
// target's earlier one, and one source may serve several targets, as no check for repeats is made.
void CTableCopyDlg::OnSet() {
  const int target = importmap::ChosenRow(m_lists.items, m_texts.noTarget);
  if (target < 0) return;
  const int source = importmap::ChosenRow(m_lists.fields, m_texts.noSource);
  if (source < 0) return;
  // Stored 1-based so that 0 can mean no source: list row 0 becomes 1, the number also shown
  // beside that source.
  m_pairing[static_cast<std::size_t>(target)] = source + 1;
  FillTargets();
  // Moving on comes after FillTargets, which rebuilds the list and selects the old row again.
  importmap::SelectNextItem(m_lists.items, target);
  m_lists.items->scrollTo(m_lists.items->currentIndex());
}

// Only a target row is needed here; the selection in the source list plays no part.
void CTableCopyDlg::OnClear() {
  const int target = importmap::ChosenRow(m_lists.items, m_texts.noTarget);
  if (target < 0) return;
  m_pairing[static_cast<std::size_t>(target)] = 0;
  FillTargets();
  importmap::SelectNextItem(m_lists.items, target);
}

// At least one target must have a source, otherwise the message appears and the dialog stays open.
// The copy runs before the dialog closes.
void CTableCopyDlg::OnOK() {
  bool any = false;
  for (int n : m_pairing) any = any || n > 0;
  if (!any) {
    vn::AfxMessageBox(m_texts.noPairing);
    return;
  }
  std::vector<int> sources;
  // Changes from 1-based with 0 for none to 0-based with -1 for none: a pairing of 3, 0, 1 is
  // handed over as 2, -1, 0.
  for (int n : m_pairing) sources.push_back(n - 1);
  Copy(sources);
  EndDialog(vn::IDOK);
}

// ---- Joined CSV into attributes ----------------------------------------------------------------------------------

CCsvToAtrDlg::CCsvToAtrDlg(Gen& layer, QWidget* parent)
    : CTableCopyDlg({kCopyDialogIdd, "VeldeNokaの属性情報へ転記"_sj, "VeldeNokaの項目一覧"_sj, "CSVデータの項目一覧"_sj,
                     "VeldeNokaの項目を選択して下さい。"_sj, "CSVデータの項目を選択して下さい。"_sj,
                     "属性情報へ転記する項目を設定して下さい。"_sj, true},
                    parent),
      m_layer(layer) {}

std::vector<std::string> CCsvToAtrDlg::Targets() const { return AttributeCopyTargets(m_layer.GetGeomType()); }

// A header line that came from the file counts as a record of its own, so 5 rows make 6 records.
// Record must apply the same offset.
int CCsvToAtrDlg::RecordCount() const {
  return static_cast<int>(m_layer.JoinedRows().size()) + (m_layer.IsJoinedHeaderFromFile() ? 1 : 0);
}

std::vector<std::string> CCsvToAtrDlg::Record(int r) const {
  if (m_layer.IsJoinedHeaderFromFile()) {
    // The header line first, without the key column.
    if (r == 0) {
      const std::vector<std::string>& header = m_layer.JoinedHeader();
      // A header with no column besides the key gives an empty list; the size test also keeps
      // begin() + 1 valid when the header is empty.
      return header.size() > 1 ? std::vector<std::string>(header.begin() + 1, header.end()) : std::vector<std::string>();
    }
    // The header took number 0, so record 1 is rows[0].
    --r;
  }
  const auto& rows = m_layer.JoinedRows();
  // A null row yields an empty list instead of being skipped, which keeps record numbers in step
  // with row positions.
  if (r < 0 || r >= static_cast<int>(rows.size()) || !rows[static_cast<std::size_t>(r)]) return {};
  return rows[static_cast<std::size_t>(r)]->values;
}

std::string CCsvToAtrDlg::CaptionPath() const { return m_layer.GetJoinedPath(); }

void CCsvToAtrDlg::Copy(const std::vector<int>& sources) {
  m_layer.CopyJoinedToAttributes(AttributeMap(sources));
  m_layer.RefreshAttributeWindows(nullptr);
  // Raised by one for the whole copy, however many features it touched.
  m_layer.SetModifiedCount(m_layer.GetModifiedCount() + 1);
}

// ---- DBF into attributes -----------------------------------------------------------------------------------------

CDbfToAtrDlg::CDbfToAtrDlg(GenEx& layer, QWidget* parent)
    : CTableCopyDlg({kCopyDialogIdd, "VeldeNokaの属性情報へ転記"_sj, "VeldeNokaの項目一覧"_sj,
                     "シェープファイルの項目一覧"_sj, "VeldeNokaの項目を選択して下さい。"_sj,
                     "DBFの項目を選択して下さい。"_sj, "属性情報へ転記する項目を設定して下さい。"_sj, true},
                    parent),
      m_layer(layer) {}

std::vector<std::string> CDbfToAtrDlg::Targets() const { return AttributeCopyTargets(m_layer.GetGeomType()); }

// The extra record is number 0, the field names; a table of 200 records is browsed as 201.
int CDbfToAtrDlg::RecordCount() const { return m_layer.Table().GetRecordCount() + 1; }

std::vector<std::string> CDbfToAtrDlg::Record(int r) const {
  std::vector<std::string> out;
  const Dbase& table = m_layer.Table();
  if (r == 0) {
    table.GetFieldNames(out);
    return out;
  }
  // The record number is passed on unchanged, so the table's first record is asked for as 1, not
  // 0. A missing text becomes an empty string and not a gap, because the row number in the list
  // has to remain the field number.
  for (int f = 0; f < table.GetFieldCount(); ++f) out.push_back(table.GetText(r, f).value_or(std::string()));
  return out;
}

std::string CDbfToAtrDlg::CaptionPath() const { return m_layer.GetPathName(); }

void CDbfToAtrDlg::Copy(const std::vector<int>& sources) {
  m_layer.CopyDbfToAttributes(AttributeMap(sources));
  m_layer.RefreshAttributeWindows(nullptr);
}

// ---- Attributes into the DBF ---------------------------------------------------------------------------------------

CAtrToDbfDlg::CAtrToDbfDlg(GenEx& layer, QWidget* parent)
    : CTableCopyDlg({kAttrToDbfIdd, "VeldeNokaの属性情報をDBFデータへ転記"_sj, "DBFデータの項目一覧"_sj,
                     "VeldeNokaの項目一覧"_sj, "DBFの項目を選択して下さい。"_sj,
                     "VeldeNokaの項目を選択して下さい。"_sj, "DBFへ転記する項目を設定して下さい。"_sj, false},
                    parent),
      m_layer(layer) {}

// One target per DBF field in table order, so the pairing is as long as the table is wide.
std::vector<std::string> CAtrToDbfDlg::Targets() const {
  std::vector<std::string> names;
  m_layer.Table().GetFieldNames(names);
  return names;
}

// The record number is ignored: the list shows the names of the sources, not the values of a
// feature.
std::vector<std::string> CAtrToDbfDlg::Record(int) const { return AttributeCopySources(m_layer.GetGeomType()); }

void CAtrToDbfDlg::Copy(const std::vector<int>& sources) {
  // The sources go over without the 13-entry map, since here their number follows the DBF fields
  // and not the attribute items.
  m_layer.CopyAttributesToDbf(sources);
  m_layer.RefreshAttributeWindows(nullptr);
}
