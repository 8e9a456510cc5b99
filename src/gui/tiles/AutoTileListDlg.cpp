/*
 * Keeps a table over a fixed set of record pointers and edits those records in place; none is
 * created or freed here. A row stands for a slot whose record is enabled: adding fills the first
 * free slot through an item dialog, removing clears the flag. Removing and changing turn rows into
 * slots through m_rowSlot, alter the record, note the slot's state and call FillList, which
 * rebuilds rows and map together. Changes reach the records at once, not when the list is closed
 * with OK. The derived lists supply the texts, the second column and the item dialog.
 */
#include "gui/tiles/AutoTileListDlg.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/tiles/AutoTileItemDlg.h"
#include "platform/QtText.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/ListCtrl.h"
#include "tiles/GsimapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/TileHosts.h"
#include "tiles/TileSettingsFile.h"
#include "util/Messages.h"

namespace {

constexpr const char* kSettingsFilter = "タイル設定ファイル (*.txt)|*.txt||";

// An image type other than PNG reads as jpg.
const char* TileExtension(const RasManager& m) { return m.GetImageType() == TILE_IMAGE_PNG ? "png" : "jpg"; }

// A vector of derived pointers does not convert to a vector of base pointers, so the range
// constructor converts them one by one. Order and null entries stay, which keeps slot numbers
// equal to the caller's indexes.
template <class Record>
std::vector<TileSetRecord*> AsTileRecords(const std::vector<Record*>& records) {
  return std::vector<TileSetRecord*>(records.begin(), records.end());
}

}  // namespace

// ---- The common list -------------------------------------------------------------------------------------

CAutoTileListDlg::CAutoTileListDlg(const std::string& folder, std::vector<TileSetRecord*> records, int first, int mode,
                                   QWidget* parent)
    : vn::CDialog(IDD, parent),
      m_folder(folder),
      m_records(std::move(records)),
      m_nFirst(std::clamp(first, 0, static_cast<int>(m_records.size()))),
      m_nMode(mode),
      m_states(m_records.size(), 0) {}

vn::CListCtrl* CAutoTileListDlg::List() const { return Item<vn::CListCtrl>(IDC_LIST); }

// The map is valid until the next FillList; a row outside it gives -1, which the callers skip.
int CAutoTileListDlg::RowSlot(int row) const {
  return row >= 0 && row < static_cast<int>(m_rowSlot.size()) ? m_rowSlot[static_cast<std::size_t>(row)] : -1;
}

void CAutoTileListDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* list = new vn::CListCtrl(this);
  list->SetControlId(IDC_LIST);
  // Several rows may be removed or exported together; changing needs exactly one.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  RegisterControl(IDC_LIST, list);
  layout->addWidget(list, 1);
  auto* buttons = new QHBoxLayout();
  const struct {
    int id;
    const char* text;
  } kButtons[] = {{IDC_ADD, "追加"_sj},
                  {IDC_REMOVE, "削除"_sj},
                  {IDC_CHANGE, "変更"_sj},
                  {IDC_IMPORT, "タイル設定の読込"_sj},
                  {IDC_EXPORT, "タイル設定の保存"_sj}};
  for (const auto& b : kButtons) {
    auto* button = new QPushButton(vn::ToQString(b.text), this);
    // Otherwise Qt could make one of these the dialog's default button, and Enter would press it.
    button->setAutoDefault(false);
    RegisterControl(b.id, button);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);
  layout->addWidget(CreateOkCancelButtons());
  connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(Item<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(Item<QPushButton>(IDC_CHANGE), &QPushButton::clicked, this, [this] { OnChange(); });
  connect(Item<QPushButton>(IDC_IMPORT), &QPushButton::clicked, this, [this] { ImportSettings(); });
  connect(Item<QPushButton>(IDC_EXPORT), &QPushButton::clicked, this, [this] { ExportSettings(); });
  // This binds to the selection model the list has now. Giving the list another model later would
  // replace it and lose the connection.
  connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!m_bFilling) OnSelChange();
  });
  connect(list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { OnDoubleClick(index.row()); });
}

bool CAutoTileListDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString(Caption()));
  const bool closing = m_nMode == MODE_CLOSE;
  if (closing) {
    // Close mode reuses the add button under another label; OnAdd then passes the press on to
    // OnRemove.
    SetDlgItemText(IDC_ADD, "閉じる"_sj);
    ShowDlgItem(IDC_REMOVE, false);
    ShowDlgItem(IDC_CHANGE, false);
  }
  if (closing || !HasSettingsFile()) {
    ShowDlgItem(IDC_IMPORT, false);
    ShowDlgItem(IDC_EXPORT, false);
  }
  vn::CListCtrl* list = List();
  list->SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_GRIDLINES);
  // ColumnWidths must return at least three values, as they are indexed without a check.
  const std::vector<int> widths = ColumnWidths();
  list->InsertColumn(0, "レイヤ名"_sj, vn::LVCFMT_LEFT, widths[0]);
  list->InsertColumn(1, SecondHeading(), vn::LVCFMT_LEFT, widths[1]);
  list->InsertColumn(2, "ズームレベル"_sj, vn::LVCFMT_LEFT, widths[2]);
  FillList(-1);
  return true;
}

// Row n always shows slot m_rowSlot[n], because both grow in step. With m_nFirst 12 and slots 12
// and 14 enabled but 13 not, row 0 maps to 12 and row 1 to 14. Rows therefore stay in slot order,
// whatever the order of adding.
void CAutoTileListDlg::FillList(int select) {
  vn::CListCtrl* list = List();
  // Clearing and selecting below change the selection; the flag keeps OnSelChange from setting the
  // buttons from a half-built list.
  m_bFilling = true;
  list->DeleteAllItems();
  m_rowSlot.clear();
  // The constructor clamps m_nFirst to the record count, so too short a set gives an empty list.
  for (int slot = m_nFirst; slot < static_cast<int>(m_records.size()); ++slot) {
    const TileSetRecord* record = m_records[static_cast<std::size_t>(slot)];
    if (!record || !record->enabled) continue;
    const RasManager* m = record->GetManager();
    const int row = static_cast<int>(m_rowSlot.size());
    list->InsertItem(row, m->GetTitle());
    list->SetItemText(row, 1, SecondColumn(*record));
    list->SetItemText(row, 2, FormatMessageText("%d ～ %d"_sj, m->GetMinZoom(), m->GetMaxZoom()));
    m_rowSlot.push_back(slot);
  }
  const int rows = static_cast<int>(m_rowSlot.size());
  // A row number from before the refill may now lie past the end; it then counts as no selection.
  if (select >= rows) select = -1;
  if (select >= 0) {
    list->SetItemState(select, vn::LVIS_SELECTED | vn::LVIS_FOCUSED, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
    list->scrollTo(list->model()->index(select, 0));
  }
  m_bFilling = false;
  const bool selected = select >= 0;
  if (m_nMode == MODE_CLOSE) {
    // The GSI list keeps its close button enabled without a selection; OnRemove then finds no rows
    // and returns.
    EnableDlgItem(IDC_ADD, selected || IsGsi());
    return;
  }
  // With 40 records and a first slot of 12, MaxRows is 28, so the 28th row disables adding and
  // importing.
  EnableDlgItem(IDC_ADD, rows < MaxRows());
  EnableDlgItem(IDC_IMPORT, rows < MaxRows());
  // At most one row is selected after a refill, so one flag serves the change button too.
  for (int id : {IDC_REMOVE, IDC_CHANGE, IDC_EXPORT}) EnableDlgItem(id, selected);
}

std::vector<int> CAutoTileListDlg::SelectedRows() const {
  std::vector<int> rows;
  const vn::CListCtrl* list = List();
  // The search resumes after the row last found and ends at a negative result.
  for (int row = list->GetNextItem(-1, vn::LVNI_SELECTED); row >= 0; row = list->GetNextItem(row, vn::LVNI_SELECTED)) {
    rows.push_back(row);
  }
  return rows;
}

void CAutoTileListDlg::OnSelChange() {
  const std::size_t n = SelectedRows().size();
  // The GSI list in close mode passes this test, but the buttons set below are hidden there, so
  // its close button stays as FillList left it.
  if (m_nMode == MODE_CLOSE && !IsGsi()) {
    EnableDlgItem(IDC_ADD, n > 0);
    return;
  }
  EnableDlgItem(IDC_REMOVE, n > 0);
  EnableDlgItem(IDC_EXPORT, n > 0);
  EnableDlgItem(IDC_CHANGE, n == 1);
}

void CAutoTileListDlg::OnAdd() {
  if (m_nMode == MODE_CLOSE) {
    OnRemove();
    return;
  }
  // Takes the lowest free slot and returns after one dialog, accepted or not. A slot removed
  // earlier in the same session can be taken again, and its state then goes from 2 to 1.
  for (int slot = m_nFirst; slot < static_cast<int>(m_records.size()); ++slot) {
    const TileSetRecord* record = m_records[static_cast<std::size_t>(slot)];
    if (!record || record->enabled) continue;
    if (EditSlot(slot, true)) {
      m_states[static_cast<std::size_t>(slot)] = 1;
      FillList(-1);
    }
    return;
  }
}

// The rows are collected first and the map stays unchanged until FillList, so clearing flags
// inside the loop does not shift the rows still to come.
void CAutoTileListDlg::OnRemove() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  for (int row : rows) {
    const int slot = RowSlot(row);
    if (slot < 0) continue;
    // A state holds the last action only: a slot added and then removed here ends as 2.
    m_states[static_cast<std::size_t>(slot)] = 2;
    m_records[static_cast<std::size_t>(slot)]->enabled = 0;
  }
  FillList(-1);
}

void CAutoTileListDlg::OnChange() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  const int slot = RowSlot(rows.front());
  if (slot < 0 || !EditSlot(slot, false)) return;
  m_states[static_cast<std::size_t>(slot)] = 3;
  // The record keeps its slot, so the same row number selects it again after the refill.
  FillList(rows.front());
}

void CAutoTileListDlg::OnDoubleClick(int row) {
  // Closing changes nothing but what it closes.
  if (m_nMode == MODE_CLOSE || RowSlot(row) < 0) return;
  vn::CListCtrl* list = List();
  // OnChange acts on exactly one selected row, so other selected rows must be dropped first.
  list->clearSelection();
  list->SetItemState(row, vn::LVIS_SELECTED | vn::LVIS_FOCUSED, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
  OnChange();
}

// The loader gets the records, the first usable slot and the states, so it works on the same slots
// as the list. A cancelled picker or a read error returns before the refill.
void CAutoTileListDlg::ImportSettings() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.title = SettingsFileTitle(false);
  request.filter = kSettingsFilter;
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return;
  const std::string& path = chosen.paths.front();
  const TileSettingsKind kind = IsGsi() ? TileSettingsKind::Gsi : TileSettingsKind::Url;
  TileSettingsImport result;
  const FileResult read = LoadTileSettingsFile(path.c_str(), kind, m_records, m_nFirst, m_states, result);
  if (read != FR_SUCCESS) {
    ShowFileError(read, path.c_str());
    return;
  }
  // A full list is no failure: the warning tells how many were added, and the refill still
  // follows. FullMessage must hold one %d for that count.
  if (result.full) ShowWarning(FullMessage(), result.added);
  FillList(-1);
}

// Records are collected before the picker opens, so an empty selection ends without asking for a
// file.
void CAutoTileListDlg::ExportSettings() {
  std::vector<const TileSetRecord*> records;
  for (int row : SelectedRows()) {
    const int slot = RowSlot(row);
    if (slot >= 0) records.push_back(m_records[static_cast<std::size_t>(slot)]);
  }
  if (records.empty()) return;
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.title = SettingsFileTitle(true);
  request.filter = kSettingsFilter;
  request.defaultExt = "txt";
  request.overwritePrompt = true;
  vn::FileDialogResult chosen;
  if (vn::RunFileDialog(request, chosen) != vn::IDOK || chosen.paths.empty()) return;
  const std::string& path = chosen.paths.front();
  const TileSettingsKind kind = IsGsi() ? TileSettingsKind::Gsi : TileSettingsKind::Url;
  const FileResult saved = SaveTileSettingsFile(path.c_str(), kind, records);
  // Failing to open the file has its own message; the other failures are told as errors of saving.
  if (saved == FR_CANNOT_OPEN) {
    ShowFileError(saved, path.c_str());
  } else if (saved != FR_SUCCESS) {
    ShowSaveError(saved, path.c_str());
  } else {
    ShowWarning("%d 個のタイル設定を保存しました。"_sj, static_cast<int>(records.size()));
  }
}

// ---- Local tile folders ----------------------------------------------------------------------------------

CAutoIntraDlg::CAutoIntraDlg(const std::string& folder, const std::vector<OsmLayer*>& records, int mode,
                             QWidget* parent)
    : CAutoTileListDlg(folder, AsTileRecords(records), 0, mode, parent) {}

const char* CAutoIntraDlg::Caption() const { return "ローカルのタイル地図"_sj; }
const char* CAutoIntraDlg::SecondHeading() const { return "フォルダ"_sj; }
std::string CAutoIntraDlg::SecondColumn(const TileSetRecord& record) const { return record.cacheFolder; }

// A new layer starts from the family's folder, a changed one from the folder in its record. The
// cast holds because the constructor accepts OsmLayer pointers only.
bool CAutoIntraDlg::EditSlot(int slot, bool adding) {
  auto* record = static_cast<OsmLayer*>(m_records[static_cast<std::size_t>(slot)]);
  CAutoIntraItemDlg dlg(adding ? m_folder : record->cacheFolder, *record, this);
  return dlg.DoModal() == vn::IDOK;
}

// ---- Tile URLs -------------------------------------------------------------------------------------------

CAutoEtcDlg::CAutoEtcDlg(const std::string& folder, const std::vector<OsmLayer*>& records, int mode, QWidget* parent)
    : CAutoTileListDlg(folder, AsTileRecords(records), 0, mode, parent) {}

const char* CAutoEtcDlg::Caption() const { return "その他のタイル地図"_sj; }

// Axis order 1 puts y before x. A template T with that order and PNG tiles reads
// T/{z}/{y}/{x}.png; any other order gives T/{z}/{x}/{y}.png.
std::string CAutoEtcDlg::SecondColumn(const TileSetRecord& record) const {
  const auto* m = static_cast<const OsmManager*>(record.GetManager());
  // The login stays off the screen.
  return UrlTemplateWithoutLogin(m->GetUrlTemplate()) + "/{z}" + (m->GetAxisOrder() == 1 ? "/{y}/{x}" : "/{x}/{y}") +
         "." + TileExtension(*m);
}

// Unlike the local folder list, this hands in the family's folder for a change as well.
bool CAutoEtcDlg::EditSlot(int slot, bool) {
  auto* record = static_cast<OsmLayer*>(m_records[static_cast<std::size_t>(slot)]);
  CAutoEtcItemDlg dlg(m_folder, *record, this);
  return dlg.DoModal() == vn::IDOK;
}

std::string CAutoEtcDlg::SettingsFileTitle(bool saving) const {
  return saving ? "「その他のタイル地図」設定ファイルの保存"_sj : "「その他のタイル地図」設定ファイルの選択"_sj;
}

// The 20 is plain text, while the limit in force is the number of records handed in; the two must
// be kept equal.
const char* CAutoEtcDlg::FullMessage() const {
  return "「その他のタイル地図」に設定できる数は最大20です。\n %d個の設定を追加しました。"_sj;
}

// ---- User GSI layers -------------------------------------------------------------------------------------

CAutoGsiEtcDlg::CAutoGsiEtcDlg(const std::string& folder, const std::vector<GsimapLayer*>& records, int mode,
                               QWidget* parent)
    : CAutoTileListDlg(folder, AsTileRecords(records), kGsiFirstUserLayer, mode, parent) {}

const char* CAutoGsiEtcDlg::Caption() const { return "その他の地理院地図"_sj; }

// The axis order is fixed here: layer id abc with JPEG tiles gives the base address followed by
// abc/{z}/{x}/{y}.jpg.
std::string CAutoGsiEtcDlg::SecondColumn(const TileSetRecord& record) const {
  const auto& gsi = static_cast<const GsimapLayer&>(record);
  return GsiTileBaseAddress() + gsi.GetLayerId() + "/{z}/{x}/{y}." + TileExtension(*gsi.GetManager());
}

bool CAutoGsiEtcDlg::EditSlot(int slot, bool) {
  auto* record = static_cast<GsimapLayer*>(m_records[static_cast<std::size_t>(slot)]);
  CAutoGsiItemDlg dlg(m_folder, *record, this);
  return dlg.DoModal() == vn::IDOK;
}

std::string CAutoGsiEtcDlg::SettingsFileTitle(bool saving) const {
  return saving ? "地理院タイル設定ファイルの保存"_sj : "地理院タイル設定ファイルの選択"_sj;
}

// The 28 must match the record count less kGsiFirstUserLayer, 40 - 12 with the full set.
const char* CAutoGsiEtcDlg::FullMessage() const {
  return "「その他の地理院地図」に設定できる数は最大28です。\n %d個の設定を追加しました。"_sj;
}
