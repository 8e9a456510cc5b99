/*
 * Edits one user-defined tile layer: its name, image type, zoom range and where its images come
 * from or are kept. The shared base builds the rows, turns list positions into zooms and image
 * types and back, and writes the common values to the record's manager. One dialog adds a folder
 * of tiles already on disk; the two others go through a middle class that adds the cache options
 * and does all checks in TakeEntries. In each, OnOK stops at the first entry that fails, before
 * anything is written to the record or its manager, then stores the values and calls the base OnOK
 * last.
 */
#include "gui/tiles/AutoTileItemDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/tiles/AutoTileFolderDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "tiles/GsimapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/TileHosts.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// Counted in bytes, not characters: 20 two-byte characters just fit, while 21 make 42 bytes and
// are refused.
constexpr std::size_t kItemMaxNameBytes = 40;

// 3 png, 2 jpg in the extension box's order.
constexpr int kItemExtensionTypes[2] = {TILE_IMAGE_PNG, TILE_IMAGE_JPEG};

}  // namespace

// ---- The common part -------------------------------------------------------------------------------------

CAutoTileItemDlg::CAutoTileItemDlg(int templateId, const std::string& folder, TileSetRecord& record, int firstZoom,
                                   int lastZoom, QWidget* parent)
    : vn::CDialog(templateId, parent),
      m_folder(folder),
      m_record(record),
      m_nFirstZoom(firstZoom),
      m_nLastZoom(lastZoom) {}

void CAutoTileItemDlg::AddEdit(QVBoxLayout* layout, const char* label, int id) {
  layout->addWidget(new QLabel(vn::ToQString(label), this));
  auto* edit = new QLineEdit(this);
  RegisterControl(id, edit);
  layout->addWidget(edit);
}

// `tail` is the fixed part of the address shown before the extension. The list stays empty here;
// InitExtensionAndZoom fills it.
void CAutoTileItemDlg::AddExtension(QVBoxLayout* layout, const char* tail) {
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(vn::ToQString(tail), this));
  auto* ext = new QComboBox(this);
  RegisterControl(IDC_EXT, ext);
  row->addWidget(ext);
  row->addStretch(1);
  layout->addLayout(row);
}

// Both lists stay empty until InitExtensionAndZoom, and the mark between them goes in after the
// lower one only.
void CAutoTileItemDlg::AddZoomBoxes(QVBoxLayout* layout) {
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(vn::ToQString("ズームレベル"_sj), this));
  for (int id : {IDC_MIN_ZOOM, IDC_MAX_ZOOM}) {
    auto* box = new QComboBox(this);
    RegisterControl(id, box);
    row->addWidget(box);
    if (id == IDC_MIN_ZOOM) row->addWidget(new QLabel(vn::ToQString("～"_sj), this));
  }
  row->addStretch(1);
  layout->addLayout(row);
}

void CAutoTileItemDlg::AddCheck(QVBoxLayout* layout, int id, const char* text) {
  auto* box = new QCheckBox(vn::ToQString(text), this);
  RegisterControl(id, box);
  layout->addWidget(box);
}

// The title is captured by value because the button is clicked long after the caller's string may
// be gone. The label is kept so that a derived class can grey it out with the box.
void CAutoTileItemDlg::AddFolderRow(QVBoxLayout* layout, int folderId, int browseId, const char* label,
                                    const std::string& title) {
  m_folderLabel = AddTileFolderRow(*this, layout, label, folderId, browseId,
                                   [this, folderId, title] { BrowseTileFolder(*this, folderId, title); });
}

// Fills the lists and selects the manager's present values. `shownFrom` is the lowest zoom that
// counts as set; it must not be below m_nFirstZoom, or the subtraction could give a negative
// position for a zoom that is not in the list.
void CAutoTileItemDlg::InitExtensionAndZoom(int shownFrom) {
  const RasManager* m = m_record.GetManager();
  // The order of the two entries must match kItemExtensionTypes, which turns the position back
  // into a type.
  AddString(IDC_EXT, "png");
  AddString(IDC_EXT, "jpg");
  const int type = m->GetImageType();
  // Any other image type leaves the box without a selection, and CheckExtensionAndZoom then asks
  // the user to choose.
  SetCurSel(IDC_EXT, type == TILE_IMAGE_PNG ? 0 : type == TILE_IMAGE_JPEG ? 1 : -1);
  for (int id : {IDC_MIN_ZOOM, IDC_MAX_ZOOM}) {
    for (int z = m_nFirstZoom; z <= m_nLastZoom; ++z) AddString(id, std::to_string(z));
    const int zoom = id == IDC_MIN_ZOOM ? m->GetMinZoom() : m->GetMaxZoom();
    // Position 0 stands for m_nFirstZoom. With zooms 1 to 18, zoom 5 selects position 4 and zoom
    // 18 position 17; zoom 0 or 19 selects nothing, so the user has to choose before OK succeeds.
    SetCurSel(id, zoom >= shownFrom && zoom <= m_nLastZoom ? zoom - m_nFirstZoom : -1);
  }
}

bool CAutoTileItemDlg::CheckName() const {
  const std::string name = GetDlgItemText(IDC_NAME);
  if (name.empty()) {
    ShowWarning("%s", "レイヤ名を入力して下さい。"_sj);
    return false;
  }
  if (name.size() > kItemMaxNameBytes) {
    ShowWarning("%s", "レイヤ名は半角40文字以下で指定して下さい。"_sj);
    return false;
  }
  return true;
}

// The three results are set only when everything passes, so the caller's values survive a refusal.
bool CAutoTileItemDlg::CheckExtensionAndZoom(int& imageType, int& minZoom, int& maxZoom) const {
  const int ext = GetCurSel(IDC_EXT);
  if (ext < 0 || ext > 1) {
    ShowWarning("%s", "ファイル拡張子を選択して下さい。"_sj);
    return false;
  }
  const int low = GetCurSel(IDC_MIN_ZOOM), high = GetCurSel(IDC_MAX_ZOOM);
  if (low < 0 || high < 0) {
    ShowWarning("ズームレベルは、%d～%dで指定して下さい。"_sj, m_nFirstZoom, m_nLastZoom);
    return false;
  }
  // Positions can be compared directly because both lists start at the same zoom. Equal positions
  // pass and give a range of a single zoom.
  if (high < low) {
    ShowWarning("%s", "ズームレベルの大小が逆です。"_sj);
    return false;
  }
  imageType = kItemExtensionTypes[ext];
  // Undoes the shift of InitExtensionAndZoom: with a first zoom of 1, positions 4 and 17 give
  // zooms 5 and 18.
  minZoom = low + m_nFirstZoom;
  maxZoom = high + m_nFirstZoom;
  return true;
}

// Const for the dialog only: it changes the manager behind the record. It checks nothing itself,
// so it must follow CheckName and CheckExtensionAndZoom.
void CAutoTileItemDlg::StoreSource(int imageType, int minZoom, int maxZoom) const {
  RasManager* m = m_record.GetManager();
  m->SetTitle(GetDlgItemText(IDC_NAME).c_str());
  m->SetZoomRange(minZoom, maxZoom);
  m->SetImageType(imageType);
}

// ---- A local tile folder ---------------------------------------------------------------------------------

CAutoIntraItemDlg::CAutoIntraItemDlg(const std::string& folder, OsmLayer& record, QWidget* parent)
    : CAutoTileItemDlg(IDD, folder, record, 0, 19, parent),
      m_osm(record),
      m_bShowZoom(record.showZoom),
      m_bNoData(record.showNoData) {}

// The folder box shows where the tiles are read from, so there are no save or offline boxes and no
// UpdateFolderControls here.
void CAutoIntraItemDlg::CreateControls() {
  setWindowTitle(vn::ToQString("「ローカルのタイル地図」の設定"_sj));
  auto* layout = new QVBoxLayout(this);
  AddEdit(layout, "レイヤ名"_sj, IDC_NAME);
  AddZoomBoxes(layout);
  AddCheck(layout, IDC_SHOW_ZOOM, "ズームレベルを表示する"_sj);
  AddCheck(layout, IDC_NO_DATA, "画像がない箇所に「No Data」と表示する"_sj);
  AddFolderRow(layout, IDC_FOLDER, IDC_BROWSE, "画像フォルダ"_sj,
               "タイル画像ファイル(*.jpg, *.png)があるフォルダーの選択"_sj);
  AddExtension(layout, "/{z}/{x}/{y}.");
  layout->addWidget(CreateOkCancelButtons());
}

bool CAutoIntraItemDlg::OnInitDialog() {
  SetDlgItemText(IDC_NAME, m_record.GetManager()->GetTitle());
  SetDlgItemText(IDC_FOLDER, m_folder);
  CheckDlgButton(IDC_SHOW_ZOOM, m_bShowZoom != 0);
  CheckDlgButton(IDC_NO_DATA, m_bNoData != 0);
  InitExtensionAndZoom(0);
  return true;
}

// All the checks come before the first assignment, so a refused entry cannot leave the layer half
// changed.
void CAutoIntraItemDlg::OnOK() {
  if (!CheckName()) return;
  const std::string folder = GetDlgItemText(IDC_FOLDER);
  if (folder.empty()) {
    ShowWarning("%s", "画像フォルダを指定してください"_sj);
    return;
  }
  int type = 0, low = 0, high = 0;
  if (!CheckExtensionAndZoom(type, low, high)) return;
  m_osm.enabled = 1;
  // The tiles are there already: nothing is downloaded.
  m_osm.offline = 1;
  m_osm.showZoom = IsDlgButtonChecked(IDC_SHOW_ZOOM) ? 1 : 0;
  m_osm.showNoData = IsDlgButtonChecked(IDC_NO_DATA) ? 1 : 0;
  // The other two dialogs get their trailing separator from TakeTileFolder, which is not used
  // here, so it is added directly.
  m_osm.cacheFolder = AddBackslash(folder.c_str());
  StoreSource(type, low, high);
  CAutoTileItemDlg::OnOK();
}

// ---- Flags and saving folder -----------------------------------------------------------------------------

CAutoTileCacheItemDlg::CAutoTileCacheItemDlg(int templateId, const std::string& folder, TileSetRecord& record,
                                             int firstZoom, int lastZoom, int browseId, QWidget* parent)
    : CAutoTileItemDlg(templateId, folder, record, firstZoom, lastZoom, parent), m_nBrowseId(browseId) {}

// Called from the derived CreateControls at the place where the options should appear. The save
// and offline boxes must be added before the loop, which looks them up by id to connect them.
void CAutoTileCacheItemDlg::AddOptions(QVBoxLayout* layout, const std::string& pickerTitle) {
  AddCheck(layout, IDC_SAVE, "画像データを保存する"_sj);
  AddCheck(layout, IDC_OFFLINE, "オフラインで使用する （保存した画像データだけを表示します）"_sj);
  AddCheck(layout, IDC_SHOW_ZOOM, "ズームレベルを表示する"_sj);
  AddCheck(layout, IDC_NO_DATA, "画像がない箇所に「No Data」と表示する"_sj);
  for (int id : {IDC_SAVE, IDC_OFFLINE}) {
    connect(Item<QCheckBox>(id), &QCheckBox::clicked, this, [this] { UpdateFolderControls(); });
  }
  AddFolderRow(layout, IDC_FOLDER, m_nBrowseId, "保存先のフォルダ"_sj, pickerTitle);
  AddCheck(layout, IDC_ABSOLUTE, "ワークファイル保存時、絶対パスを使用する"_sj);
}

// A derived class fills its own fields first and then calls this. The last step sets the enabled
// states, since checking a box from code sends no clicked signal.
bool CAutoTileCacheItemDlg::OnInitDialog() {
  CheckDlgButton(IDC_SAVE, m_record.saveImages != 0);
  CheckDlgButton(IDC_OFFLINE, m_record.offline != 0);
  CheckDlgButton(IDC_SHOW_ZOOM, m_record.showZoom != 0);
  CheckDlgButton(IDC_NO_DATA, m_record.showNoData != 0);
  CheckDlgButton(IDC_ABSOLUTE, m_record.absolutePath != 0);
  SetDlgItemText(IDC_FOLDER, m_folder);
  UpdateFolderControls();
  return true;
}

void CAutoTileCacheItemDlg::UpdateFolderControls() {
  // The picker button's id comes from the constructor, so it is passed as a member rather than a
  // constant.
  UpdateTileFolderControls(*this, IDC_SAVE, IDC_OFFLINE, {IDC_FOLDER, m_nBrowseId, IDC_ABSOLUTE});
  // The label has no id in this dialog, so it copies the state the folder box has just been given.
  if (m_folderLabel) m_folderLabel->setEnabled(IsDlgItemEnabled(IDC_FOLDER));
}

bool CAutoTileCacheItemDlg::TakeFolder(std::string& folder) const {
  folder = GetDlgItemText(IDC_FOLDER);
  return TakeTileFolder(IsDlgButtonChecked(IDC_SAVE), IsDlgButtonChecked(IDC_OFFLINE), folder);
}

// Checks every entry and then writes the common ones to the record. `sourceId` is the box with the
// URL or layer id, `valid` its test and `invalid` the message when that fails. The source text
// itself is not stored: the caller does that after true, and must have nothing left to refuse by
// then, as the record has already changed.
bool CAutoTileCacheItemDlg::TakeEntries(int sourceId, bool (*valid)(const std::string&), const char* invalid) {
  if (!CheckName()) return false;
  const std::string source = GetDlgItemText(sourceId);
  if (source.empty()) {
    ShowWarning("%s", "URLを入力して下さい。"_sj);
    return false;
  }
  if (!valid(source)) {
    ShowWarning("%s", invalid);
    return false;
  }
  int type = 0, low = 0, high = 0;
  if (!CheckExtensionAndZoom(type, low, high)) return false;
  std::string folder;
  // The folder comes last because TakeTileFolder may create it on disk; a wrong name or zoom range
  // is thus found before a folder is made.
  if (!TakeFolder(folder)) return false;
  m_record.enabled = 1;
  m_record.saveImages = IsDlgButtonChecked(IDC_SAVE) ? 1 : 0;
  m_record.offline = IsDlgButtonChecked(IDC_OFFLINE) ? 1 : 0;
  m_record.showZoom = IsDlgButtonChecked(IDC_SHOW_ZOOM) ? 1 : 0;
  m_record.showNoData = IsDlgButtonChecked(IDC_NO_DATA) ? 1 : 0;
  m_record.absolutePath = IsDlgButtonChecked(IDC_ABSOLUTE) ? 1 : 0;
  m_record.cacheFolder = folder;
  StoreSource(type, low, high);
  return true;
}

// ---- A tile URL ------------------------------------------------------------------------------------------

CAutoEtcItemDlg::CAutoEtcItemDlg(const std::string& folder, OsmLayer& record, QWidget* parent)
    : CAutoTileCacheItemDlg(IDD, folder, record, 0, 19, IDC_BROWSE, parent), m_osm(record) {}

void CAutoEtcItemDlg::CreateControls() {
  setWindowTitle(vn::ToQString("「その他のタイル地図」の設定"_sj));
  auto* layout = new QVBoxLayout(this);
  AddEdit(layout, "レイヤ名"_sj, IDC_NAME);
  AddEdit(layout, "URL", IDC_URL);
  auto* axis = new QComboBox(this);
  RegisterControl(IDC_AXIS, axis);
  layout->addWidget(axis);
  AddExtension(layout, ".");
  AddZoomBoxes(layout);
  auto* origin = new QHBoxLayout();
  origin->addWidget(new QLabel(vn::ToQString("タイルの原点"_sj), this));
  auto* originBox = new QComboBox(this);
  RegisterControl(IDC_ORIGIN, originBox);
  origin->addWidget(originBox);
  origin->addStretch(1);
  layout->addLayout(origin);
  AddOptions(layout, "「その他のタイル地図」を保存するフォルダーの選択"_sj);
  layout->addWidget(CreateOkCancelButtons());
}

bool CAutoEtcItemDlg::OnInitDialog() {
  const OsmManager* m = m_osm.GetOsmManager();
  SetDlgItemText(IDC_NAME, m->GetTitle());
  SetDlgItemText(IDC_URL, m->GetUrlTemplate());
  AddString(IDC_AXIS, "/{z}/{x}/{y}");
  AddString(IDC_AXIS, "/{z}/{y}/{x}");
  // The position in the list is the stored axis order, 0 for x before y and 1 for y before x. An
  // unknown value selects nothing, and OnOK stores 0 if that is left so.
  SetCurSel(IDC_AXIS, m->GetAxisOrder() >= 0 && m->GetAxisOrder() <= 1 ? m->GetAxisOrder() : -1);
  AddString(IDC_ORIGIN, "北西"_sj);
  AddString(IDC_ORIGIN, "南西"_sj);
  // Position 1 is the south-west origin; OnOK compares with the same position, so the order of the
  // two entries matters.
  SetCurSel(IDC_ORIGIN, m->IsOriginSouthWest() ? 1 : 0);
  InitExtensionAndZoom(0);
  return CAutoTileCacheItemDlg::OnInitDialog();
}

void CAutoEtcItemDlg::OnOK() {
  // The template is fetched later: only the web's own schemes.
  if (!TakeEntries(IDC_URL, IsHttpTileTemplate, "URLはhttp://またはhttps://で始めて下さい。"_sj)) return;
  OsmManager* m = m_osm.GetOsmManager();
  // TakeEntries returns only true or false, so the text it has tested is read from the box again.
  m->SetUrlTemplate(GetDlgItemText(IDC_URL));
  m->SetAxisOrder(GetCurSel(IDC_AXIS) == 1 ? 1 : 0);
  m->SetOriginSouthWest(GetCurSel(IDC_ORIGIN) == 1);
  CAutoTileCacheItemDlg::OnOK();
}

// ---- A user GSI layer ------------------------------------------------------------------------------------

CAutoGsiItemDlg::CAutoGsiItemDlg(const std::string& folder, GsimapLayer& record, QWidget* parent)
    : CAutoTileCacheItemDlg(IDD, folder, record, 1, 18, IDC_BROWSE, parent), m_gsi(record) {}

void CAutoGsiItemDlg::CreateControls() {
  setWindowTitle(vn::ToQString("「その他の地理院地図」の設定"_sj));
  auto* layout = new QVBoxLayout(this);
  AddEdit(layout, "レイヤ名"_sj, IDC_NAME);
  auto* list = new QPushButton(vn::ToQString("地理院タイル一覧"_sj), this);
  // Keeps Enter in one of the edit boxes from opening the tile list page, as Qt would otherwise
  // treat this button as auto-default.
  list->setAutoDefault(false);
  RegisterControl(IDC_TILE_LIST, list);
  connect(list, &QPushButton::clicked, this, [] { OpenGsiTileListPage(); });
  layout->addWidget(list);
  auto* row = new QHBoxLayout();
  // The fixed start of the address stands before the box and the path pattern follows below, so
  // the user types the layer id alone.
  row->addWidget(new QLabel(vn::ToQString(GsiTileBaseAddress()), this));
  auto* id = new QLineEdit(this);
  RegisterControl(IDC_LAYER_ID, id);
  row->addWidget(id, 1);
  layout->addLayout(row);
  AddExtension(layout, "/{z}/{x}/{y}.");
  AddZoomBoxes(layout);
  AddOptions(layout, "地理院地図を保存するフォルダーの選択"_sj);
  layout->addWidget(CreateOkCancelButtons());
}

bool CAutoGsiItemDlg::OnInitDialog() {
  SetDlgItemText(IDC_NAME, m_gsi.GetManager()->GetTitle());
  SetDlgItemText(IDC_LAYER_ID, m_gsi.GetLayerId());
  // Passes 1 because this dialog's lists start at zoom 1; a stored zoom of 0 therefore shows as
  // not chosen.
  InitExtensionAndZoom(1);
  return CAutoTileCacheItemDlg::OnInitDialog();
}

void CAutoGsiItemDlg::OnOK() {
  // The id becomes a folder of the cache and a path on the server.
  if (!TakeEntries(IDC_LAYER_ID, IsValidGsiLayerId,
                   "レイヤIDは半角英数字と「_」「.」「-」で指定して下さい（「..」は使えません）。"_sj)) {
    return;
  }
  // Reached only once the id has passed IsValidGsiLayerId and the common values are stored, so the
  // manager never takes an id from this dialog that failed the test.
  m_gsi.GetGsimapManager()->SetLayerId(GetDlgItemText(IDC_LAYER_ID).c_str());
  CAutoTileCacheItemDlg::OnOK();
}
