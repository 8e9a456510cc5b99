/*
 * Lets the user set how one tile source keeps its images on disk. A constructor copies the save
 * and offline flags out of the caller's record or manager, CreateControls builds the boxes and
 * asks the derived class through virtual methods which extras it has, and OnInitDialog fills them.
 * OnOK takes the checked folder first and writes the settings back only when that succeeds, so a
 * refused folder leaves the source as it was. The record or manager is held by reference and must
 * outlive the dialog. The free functions work on control ids alone, so other tile dialogs use them
 * too.
 */
#include "gui/tiles/AutoTileFolderDlg.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "platform/windows/FileDialog.h"
#include "tiles/GsimapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/RasManager.h"
#include "tiles/VecTileManager.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

// ---- The common part -----------------------------------------------------------------------------------

void UpdateTileFolderControls(vn::CDialog& dialog, int saveId, int offlineId, std::initializer_list<int> folderIds) {
  // Offline is read first because it decides the save box, and both decide the folder controls.
  // With both checked, save is cleared and disabled while the folder stays enabled. Unchecking
  // offline then enables save but does not check it again, so the folder controls go off until
  // save is clicked.
  const bool offline = dialog.IsDlgButtonChecked(offlineId);
  if (offline) dialog.CheckDlgButton(saveId, false);
  dialog.EnableDlgItem(saveId, !offline);
  const bool folder = offline || dialog.IsDlgButtonChecked(saveId);
  for (int id : folderIds) dialog.EnableDlgItem(id, folder);
}

void BrowseTileFolder(vn::CDialog& dialog, int folderId, const std::string& title) {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kFolder;
  request.title = title;
  request.initialFolder = dialog.GetDlgItemText(folderId);
  vn::FileDialogResult result;
  // A cancelled picker or an empty result leaves the text in the folder box as it was.
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  dialog.SetDlgItemText(folderId, AddBackslash(result.paths.front().c_str()));
}

// The label is returned without being registered under an id, so the caller decides how it is
// enabled later: by registering it or by keeping the pointer.
QLabel* AddTileFolderRow(vn::CDialog& dialog, QVBoxLayout* layout, const char* label, int folderId, int browseId,
                         std::function<void()> browse) {
  auto* text = new QLabel(vn::ToQString(label), &dialog);
  layout->addWidget(text);
  auto* row = new QHBoxLayout();
  auto* folder = new QLineEdit(&dialog);
  dialog.RegisterControl(folderId, folder);
  auto* button = new QPushButton(vn::ToQString("参照"_sj), &dialog);
  // Qt makes push buttons in a dialog auto-default, so Enter could open the picker instead of
  // confirming the dialog.
  button->setAutoDefault(false);
  dialog.RegisterControl(browseId, button);
  QObject::connect(button, &QPushButton::clicked, &dialog, std::move(browse));
  row->addWidget(folder, 1);
  row->addWidget(button);
  layout->addLayout(row);
  return text;
}

// `folder` comes in as the text of the box and changes only on success. With neither save nor
// offline checked, no check applies, and even an empty text is accepted.
bool TakeTileFolder(bool save, bool offline, std::string& folder) {
  if ((save || offline) && folder.empty()) {
    ShowWarning("%s", "保存先のフォルダーを指定してください。"_sj);
    return false;
  }
  // This may create the folder on disk, so callers should run their other checks before this
  // function.
  if (save && !CheckOrCreateFolder(folder.c_str())) return false;
  if (offline && !vn::IsDirectory(folder.c_str())) {
    ShowWarning("%s", "保存先のフォルダーが存在しません。"_sj);
    return false;
  }
  folder = AddBackslash(folder.c_str());
  return true;
}

// Only the pointers to the texts are kept, so the strings must stay valid until CreateControls has
// used them. A derived constructor can still replace them in its body, since no control exists
// yet.
CAutoTileFolderDlg::CAutoTileFolderDlg(int templateId, const std::string& folder, QWidget* parent)
    : vn::CDialog(templateId, parent),
      m_folder(folder),
      m_saveText("画像データを保存する"_sj),
      m_offlineText("オフラインで使用する （保存した画像データだけを表示します）"_sj),
      m_folderLabel("保存先のフォルダ （大容量で高速なドライブを設定してください）"_sj) {}

// Runs from the derived constructors, before there are boxes to fill; OnInitDialog passes the
// members on to the controls.
void CAutoTileFolderDlg::LoadRecord(const TileSetRecord& record) {
  m_bSave = record.saveImages;
  m_bOffline = record.offline;
  m_bShowZoom = record.showZoom;
}

// Reads the boxes, not the members, which still hold the values from opening. The "No Data" and
// absolute-path flags are left to the derived class, since not every dialog has those boxes.
void CAutoTileFolderDlg::StoreRecord(TileSetRecord& record, const std::string& folder) const {
  record.saveImages = IsDlgButtonChecked(IDC_SAVE) ? 1 : 0;
  record.offline = IsDlgButtonChecked(IDC_OFFLINE) ? 1 : 0;
  record.showZoom = IsDlgButtonChecked(IDC_SHOW_ZOOM) ? 1 : 0;
  record.cacheFolder = folder;
}

// Relies on virtual methods of the derived class, so it must not be called from a constructor. The
// order of the calls is the order on screen.
void CAutoTileFolderDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  CreateStyleControls(layout);
  const auto addCheck = [this, layout](int id, const char* text) {
    auto* box = new QCheckBox(vn::ToQString(text), this);
    RegisterControl(id, box);
    layout->addWidget(box);
    return box;
  };
  QCheckBox* save = addCheck(IDC_SAVE, m_saveText);
  QCheckBox* offline = addCheck(IDC_OFFLINE, m_offlineText);
  if (HasShowZoom()) addCheck(IDC_SHOW_ZOOM, "ズームレベルを表示する"_sj);
  // A text from NoDataText brings two boxes, this one and the absolute-path box below the folder;
  // a null brings neither.
  if (NoDataText()) addCheck(IDC_NO_DATA, NoDataText());
  // The clicked signal comes from the user only, not from CheckDlgButton, so UpdateFolderControls
  // can uncheck save without calling itself again.
  connect(save, &QCheckBox::clicked, this, [this] { UpdateFolderControls(); });
  connect(offline, &QCheckBox::clicked, this, [this] { UpdateFolderControls(); });

  QLabel* label = AddTileFolderRow(*this, layout, m_folderLabel, IDC_FOLDER, IDC_BROWSE, [this] { OnBrowse(); });
  // Registered so that UpdateFolderControls can enable the label by id together with its box.
  RegisterControl(IDC_FOLDER_LABEL, label);
  if (NoDataText()) addCheck(IDC_ABSOLUTE, "ワークファイル保存時、絶対パスを使用する"_sj);
  layout->addWidget(CreateOkCancelButtons());
}

bool CAutoTileFolderDlg::OnInitDialog() {
  CheckDlgButton(IDC_SAVE, m_bSave != 0);
  CheckDlgButton(IDC_OFFLINE, m_bOffline != 0);
  CheckDlgButton(IDC_SHOW_ZOOM, m_bShowZoom != 0);
  SetDlgItemText(IDC_FOLDER, m_folder);
  // Setting the boxes above sends no clicked signal, so the enabled states are worked out here
  // once.
  UpdateFolderControls();
  return true;
}

void CAutoTileFolderDlg::UpdateFolderControls() {
  // The absolute-path box exists only where NoDataText gives a text, so its id is listed only
  // then.
  if (NoDataText()) {
    UpdateTileFolderControls(*this, IDC_SAVE, IDC_OFFLINE, {IDC_FOLDER_LABEL, IDC_FOLDER, IDC_BROWSE, IDC_ABSOLUTE});
  } else {
    UpdateTileFolderControls(*this, IDC_SAVE, IDC_OFFLINE, {IDC_FOLDER_LABEL, IDC_FOLDER, IDC_BROWSE});
  }
}

void CAutoTileFolderDlg::OnBrowse() { BrowseTileFolder(*this, IDC_FOLDER, PickerTitle()); }

bool CAutoTileFolderDlg::TakeFolder(std::string& folder) const {
  folder = GetDlgItemText(IDC_FOLDER);
  return TakeTileFolder(IsDlgButtonChecked(IDC_SAVE), IsDlgButtonChecked(IDC_OFFLINE), folder);
}

// ---- OpenStreetMap -------------------------------------------------------------------------------------

CAutoOsmDlg::CAutoOsmDlg(const std::string& folder, OsmLayer& record, int mode, QWidget* parent)
    : CAutoTileFolderDlg(IDD, folder, parent), m_record(record), m_nMode(mode) {
  LoadRecord(record);
}

void CAutoOsmDlg::CreateStyleControls(QVBoxLayout* layout) {
  setWindowTitle(vn::ToQString("OpenStreetMapの設定"_sj));
  layout->addWidget(new QLabel(vn::ToQString("地図の種類"_sj), this));
  auto* style = new QComboBox(this);
  RegisterControl(IDC_STYLE, style);
  layout->addWidget(style);
}

bool CAutoOsmDlg::OnInitDialog() {
  // The list is filled for mode 0 only; in any other mode it stays empty.
  if (m_nMode == 0) {
    AddString(IDC_STYLE, "Standard （標準）"_sj);
    SetCurSel(IDC_STYLE, 0);
  }
  return CAutoTileFolderDlg::OnInitDialog();
}

std::string CAutoOsmDlg::PickerTitle() const {
  return FormatMessageText("%s画像を保存するフォルダーの選択"_sj, m_nMode == 0 ? "OpenStreetMap" : "");
}

void CAutoOsmDlg::OnOK() {
  std::string folder;
  if (!TakeFolder(folder)) return;
  StoreRecord(m_record, folder);
  // An empty list has no selection, and the negative index is then stored as 0.
  m_record.SetLayerIndex(std::max(GetCurSel(IDC_STYLE), 0));
  CAutoTileFolderDlg::OnOK();
}

// ---- 1:500,000 map images ------------------------------------------------------------------------------

CAutoLumo50Dlg::CAutoLumo50Dlg(const std::string& folder, OsmLayer& record, QWidget* parent)
    : CAutoTileFolderDlg(IDD, folder, parent), m_record(record) {
  LoadRecord(record);
}

void CAutoLumo50Dlg::CreateStyleControls(QVBoxLayout* layout) {
  setWindowTitle(vn::ToQString("1/50万地図画像の設定"_sj));
  auto* group = new QGroupBox(vn::ToQString("地図の種類"_sj), this);
  auto* inner = new QVBoxLayout(group);
  const char* const texts[TYPES] = {
      "Aタイプ　（ 段彩、 陰影、 地名 ）"_sj,
      "Bタイプ　（ 段彩、 陰影　　　　　）"_sj,
      "Cタイプ　（　　　　　陰影、 地名 ）"_sj,
      "Dタイプ　（　　　　　陰影　　　　　）"_sj,
  };
  for (int i = 0; i < TYPES; ++i) {
    auto* radio = new QRadioButton(vn::ToQString(texts[i]), group);
    // The ids run on from IDC_TYPE_A in the order of `texts`, 1301 to 1304, and the layer index is
    // the offset. OnInitDialog and OnOK depend on this, so a new type needs a text, a higher TYPES
    // and a free id.
    RegisterControl(IDC_TYPE_A + i, radio);
    inner->addWidget(radio);
  }
  layout->addWidget(group);
}

bool CAutoLumo50Dlg::OnInitDialog() {
  const int type = m_record.GetLayerIndex();
  // Index 2 checks button 1303; an index outside 0 to 3, such as -1 or 4, falls back to the first
  // type, 1301.
  CheckDlgButton(IDC_TYPE_A + (type >= 0 && type < TYPES ? type : 0), true);
  return CAutoTileFolderDlg::OnInitDialog();
}

std::string CAutoLumo50Dlg::PickerTitle() const { return "1/50万地図画像を保存するフォルダーの選択"_sj; }

void CAutoLumo50Dlg::OnOK() {
  std::string folder;
  if (!TakeFolder(folder)) return;
  int type = 0;
  // Radio buttons with the same parent exclude each other in Qt, so at most one is found; with
  // none checked, type 0 stands.
  for (int i = 0; i < TYPES; ++i) {
    if (IsDlgButtonChecked(IDC_TYPE_A + i)) type = i;
  }
  StoreRecord(m_record, folder);
  m_record.SetLayerIndex(type);
  CAutoTileFolderDlg::OnOK();
}

// ---- Aerial-photo shooting periods ---------------------------------------------------------------------

namespace {
// Plain UTF-8, unlike the texts marked _sj, so PickerTitle converts it before putting it into a
// Shift_JIS message.
constexpr const char* kVecTileName = "シームレス空中写真撮影期間";
}  // namespace

CAutoVecDlg::CAutoVecDlg(const std::string& folder, VecTileManager& manager, QWidget* parent)
    : CAutoTileFolderDlg(IDD, folder, parent), m_manager(manager) {
  // Replaces the base class's wording about images, in time for CreateControls to read it.
  m_saveText = "撮影期間データを保存する"_sj;
  m_offlineText = "オフラインで使用する （保存した撮影期間データだけを表示します）"_sj;
  m_folderLabel = "保存先のフォルダ"_sj;
  m_bSave = manager.saveTiles;
  m_bOffline = manager.offline;
  m_bNoData = manager.showNoData;
  m_bAbsolute = manager.absolutePath;
}

bool CAutoVecDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("シームレス空中写真撮影期間の設定"_sj));
  CheckDlgButton(IDC_NO_DATA, m_bNoData != 0);
  CheckDlgButton(IDC_ABSOLUTE, m_bAbsolute != 0);
  return CAutoTileFolderDlg::OnInitDialog();
}

const char* CAutoVecDlg::NoDataText() const { return "撮影期間データがない箇所に「No Data」と表示する"_sj; }
std::string CAutoVecDlg::PickerTitle() const {
  return FormatMessageText("%sを保存するフォルダーの選択"_sj, vn::Utf8ToSjis(kVecTileName).c_str());
}

void CAutoVecDlg::OnOK() {
  std::string folder;
  if (!TakeFolder(folder)) return;
  // The members are updated as well as the manager, because the caller can read the choices
  // through GetSave, GetOffline, GetNoData and GetAbsolute after the dialog has closed.
  m_bSave = IsDlgButtonChecked(IDC_SAVE) ? 1 : 0;
  m_bOffline = IsDlgButtonChecked(IDC_OFFLINE) ? 1 : 0;
  m_bNoData = IsDlgButtonChecked(IDC_NO_DATA) ? 1 : 0;
  m_bAbsolute = IsDlgButtonChecked(IDC_ABSOLUTE) ? 1 : 0;
  m_manager.cacheFolder = folder;
  // An empty folder stays empty here; adding the separator would turn it into "/", the root.
  if (!folder.empty() && folder.back() != '/') m_manager.cacheFolder += '/';
  m_manager.saveTiles = m_bSave;
  m_manager.offline = m_bOffline;
  m_manager.showNoData = m_bNoData;
  m_manager.absolutePath = m_bAbsolute;
  CAutoTileFolderDlg::OnOK();
}

// ---- One built-in GSI layer ----------------------------------------------------------------------------

CAutoGsiDlg::CAutoGsiDlg(const std::string& folder, GsimapLayer& record, QWidget* parent)
    : CAutoTileFolderDlg(IDD, folder, parent), m_record(record) {
  m_folderLabel = "保存先のフォルダ"_sj;
  LoadRecord(record);
}

bool CAutoGsiDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString(FormatMessageText("%sの設定"_sj, m_record.GetManager()->GetTitle().c_str())));
  // These two flags come straight from the record, as LoadRecord does not copy them.
  CheckDlgButton(IDC_NO_DATA, m_record.showNoData != 0);
  CheckDlgButton(IDC_ABSOLUTE, m_record.absolutePath != 0);
  return CAutoTileFolderDlg::OnInitDialog();
}

const char* CAutoGsiDlg::NoDataText() const { return "画像がない箇所に「No Data」と表示する"_sj; }
std::string CAutoGsiDlg::PickerTitle() const {
  return FormatMessageText("%sを保存するフォルダーの選択"_sj, m_record.GetManager()->GetTitle().c_str());
}

void CAutoGsiDlg::OnOK() {
  std::string folder;
  if (!TakeFolder(folder)) return;
  StoreRecord(m_record, folder);
  // StoreRecord leaves these two flags alone, so they are written here.
  m_record.showNoData = IsDlgButtonChecked(IDC_NO_DATA) ? 1 : 0;
  m_record.absolutePath = IsDlgButtonChecked(IDC_ABSOLUTE) ? 1 : 0;
  CAutoTileFolderDlg::OnOK();
}
