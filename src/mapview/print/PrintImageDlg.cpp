/*
 * Builds and runs the two modal dialogs that gather the settings for a picture export. Each dialog
 * holds a reference to the caller's settings. CreateControls registers the widgets under their
 * ids, OnInitDialog copies the settings into them, and OnOK checks the input before writing it
 * back and closing through the base class, so cancelling or a refused check leaves the settings as
 * they were. The first dialog also recomputes the picture size while the user types, and its
 * public scale, width and height are what the caller renders with. File browsing, the name check
 * and the compression buttons are shared by both.
 */
#include "mapview/print/PrintImageDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "mapview/PuxView.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "platform/windows/FileDialog.h"
#include "util/Messages.h"
#include "util/text/TextUtil.h"
#include "view/print/MapOutput.h"

// The size must match the extern declaration in the header. OnInitDialog parses each text for the
// item data, so an entry has to stay readable by ParseNumberText, commas included.
const char* const kPrintScaleList[13] = {"1,000",   "2,500",     "5,000",     "10,000",   "25,000",
                                         "50,000",  "100,000",   "200,000",   "500,000",  "1,000,000",
                                         "2,000,000", "5,000,000", "10,000,000"};

namespace {
// Pairs of description and pattern, closed by a double bar. The order matters: GeoTIFF is the
// fourth pair, which the starting filter index 4 and the default extension "tif" both select.
constexpr const char* kExportFilter =
    "BMPファイル(*.bmp)|*.bmp|JPEGファイル(*.jpg)|*.jpg|PNGファイル(*.png)|*.png|GeoTIFFファイル(*.tif)|*.tif||";

// The save dialog of "参照"; each dialog remembers its filter for the run.
void BrowseExportPath(vn::CDialog& dialog, int pathId, int& filterIndex) {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kSave;
  request.filter = vn::Utf8ToSjis(kExportFilter);
  request.defaultExt = "tif";
  request.filterIndex = filterIndex;
  // This prompt covers names picked in the save dialog. A name typed straight into the box is
  // checked by CheckExportFileName when OK is pressed.
  request.overwritePrompt = true;
  request.defaultName = dialog.GetDlgItemText(pathId);
  vn::FileDialogResult result;
  // Cancelling leaves both the path box and the remembered filter as they were.
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  filterIndex = result.filterIndex;
  dialog.SetDlgItemText(pathId, result.paths.front());
}

// One index per dialog, handed to BrowseExportPath by reference, so a filter chosen in one dialog
// does not change the other.
int g_printImageFilter = 4;
int g_screenImageFilter = 4;

// The three buttons take the ids first, first + 1 and first + 2, so IDC_NONE, IDC_LZW and IDC_ZIP
// must stay consecutive and in this order. The offset from first is also the compression value
// kept in the settings.
void AddCompressionButtons(vn::CDialog& dialog, QGridLayout* grid, int row, int first) {
  auto* group = new QButtonGroup(&dialog);
  const char* texts[] = {"圧縮しない", "LZW", "ZIP"};
  auto* box = new QHBoxLayout;
  box->addWidget(new QLabel(vn::ToQString("GeoTIFF圧縮"_sj), &dialog));
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(vn::ToQString(vn::Utf8ToSjis(texts[i])), &dialog);
    group->addButton(radio);
    dialog.RegisterControl(first + i, radio);
    box->addWidget(radio);
  }
  grid->addLayout(box, row, 0, 1, 3);
}

// The saved path, world file, KML and compression into the controls.
void ShowExportSettings(vn::CDialog& dialog, const ImageExportSettings& s, int pathId, int worldId, int kmlId,
                        int firstCompressionId) {
  dialog.SetDlgItemText(pathId, s.path);
  dialog.CheckDlgButton(worldId, s.worldFile != 0);
  dialog.CheckDlgButton(kmlId, s.kml != 0);
  // A stored value outside 0 to 2 still selects an existing button: 7 checks first + 2, and -1
  // checks first.
  dialog.CheckDlgButton(firstCompressionId + std::clamp(s.compression, 0, 2), true);
}

// The inverse of the last step of ShowExportSettings: the offset of the checked button becomes the
// stored value. With no button checked the result is 0, no compression.
int CheckedCompression(const vn::CDialog& dialog, int first) {
  for (int i = 0; i < 3; ++i) {
    if (dialog.IsDlgButtonChecked(first + i)) return i;
  }
  return 0;
}
}  // namespace

bool CheckExportFileName(const std::string& path) {
  if (path.empty()) {
    ShowWarning("%s", "作成するファイル名を入力して下さい。"_sj);
    return false;
  }
  if (vn::PathExists(path.c_str())) {
    std::string message = "%s は既に存在します。\n上書きしますか？"_sj;
    // The path goes in as plain text, so a percent sign in a file name is not taken for a format
    // specifier here. The message must keep its "%s": without it find returns npos and replace
    // throws std::out_of_range.
    message.replace(message.find("%s"), 2, path);
    // Any answer other than Yes counts as a refusal, and the calling dialog stays open.
    if (vn::AfxMessageBox(message, vn::MB_YESNO | vn::MB_ICONWARNING) != vn::IDYES) return false;
  }
  if (!IsExportPictureExtension(path)) {
    ShowWarning("%s", "拡張子（.bmp .png .jpg .tif）を入力して下さい。"_sj);
    return false;
  }
  return true;
}

// ---- CPrintImageDlg ------------------------------------------------------------------------------------------

CPrintImageDlg::CPrintImageDlg(CPuxView& view, ImageExportSettings& settings, QWidget* parent)
    : vn::CDialog(IDD, parent), m_view(view), m_settings(settings) {
  m_scale = view.GetScaleDenominator();
  view.GetImageSizeForScale(m_scale, settings.dpi, m_width, m_height);
}

void CPrintImageDlg::CreateControls() {
  setWindowTitle(vn::ToQString("印刷イメージの作成"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(vn::ToQString("縮尺  1 ："_sj), this), 0, 0);
  auto* scale = new QComboBox(this);
  scale->setEditable(true);
  // A typed scale is used as it stands and is not added to the list when Enter is pressed.
  scale->setInsertPolicy(QComboBox::NoInsert);
  RegisterControl(IDC_SCALE, scale);
  grid->addWidget(scale, 0, 1);
  grid->addWidget(new QLabel(vn::ToQString("解像度"_sj), this), 1, 0);
  auto* dpi = new QLineEdit(this);
  RegisterControl(IDC_DPI, dpi);
  grid->addWidget(dpi, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("dpi"), this), 1, 2);
  const struct {
    int id;
    const char* label;
  } readOnly[] = {{IDC_SIZE, "データサイズ"}, {IDC_WIDTH, "幅"}, {IDC_HEIGHT, "高さ"}};
  int row = 2;
  for (const auto& item : readOnly) {
    grid->addWidget(new QLabel(vn::ToQString(vn::Utf8ToSjis(item.label)), this), row, 0);
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    RegisterControl(item.id, edit);
    grid->addWidget(edit, row++, 1);
  }
  grid->addWidget(new QLabel(vn::ToQString("ファイル名"_sj), this), row, 0);
  auto* path = new QLineEdit(this);
  RegisterControl(IDC_PATH, path);
  grid->addWidget(path, row, 1);
  auto* browse = new QPushButton(vn::ToQString("参照"_sj), this);
  RegisterControl(IDC_BROWSE, browse);
  grid->addWidget(browse, row++, 2);
  auto* world = new QCheckBox(vn::ToQString("ESRI ワールドファイルも作成"_sj), this);
  RegisterControl(IDC_WORLD, world);
  grid->addWidget(world, row++, 0, 1, 3);
  auto* kml = new QCheckBox(vn::ToQString("Google Earth KML ファイルも作成"_sj), this);
  RegisterControl(IDC_KML, kml);
  grid->addWidget(kml, row++, 0, 1, 3);
  AddCompressionButtons(*this, grid, row, IDC_NONE);
  layout->addLayout(grid);
  layout->addWidget(CreateOkCancelButtons());
  // Connected after every control is registered, because UpdateSize reads and writes several of
  // them. It runs on each keystroke, so it has to cope with half-typed numbers.
  connect(scale, &QComboBox::editTextChanged, this, [this] { UpdateSize(); });
  connect(dpi, &QLineEdit::textChanged, this, [this] { UpdateSize(); });
  connect(browse, &QPushButton::clicked, this, [this] { BrowseExportPath(*this, IDC_PATH, g_printImageFilter); });
}

bool CPrintImageDlg::OnInitDialog() {
  auto* scale = Item<QComboBox>(IDC_SCALE);
  for (const char* text : kPrintScaleList) scale->addItem(QString::fromLatin1(text), ParseNumberText(text));
  char number[64];
  std::snprintf(number, sizeof number, "%.0f", m_scale);
  SetDlgItemText(IDC_DPI, std::to_string(m_settings.dpi));
  SetDlgItemText(IDC_SCALE, FormatThousands(number));
  ShowExportSettings(*this, m_settings, IDC_PATH, IDC_WORLD, IDC_KML, IDC_NONE);
  UpdateSize();
  return true;
}

void CPrintImageDlg::UpdateSize() {
  // The size box does not exist until CreateControls has registered it; before that there is
  // nothing to read or show.
  if (!GetDlgItem(IDC_SIZE)) return;
  // The edit text is read rather than the item data, so a listed scale and a typed one take the
  // same path.
  m_scale = ParseNumberText(GetDlgItemText(IDC_SCALE).c_str());
  const int dpi = GetDlgItemInt(IDC_DPI);
  // Cleared first, so a scale or resolution of zero or less shows 0 by 0 instead of the size from
  // the previous input.
  m_width = m_height = 0;
  if (m_scale > 0.0 && dpi > 0) m_view.GetImageSizeForScale(m_scale, dpi, m_width, m_height);
  SetDlgItemText(IDC_SIZE, FormatDataSize(m_width, m_height));
  SetDlgItemText(IDC_WIDTH, std::to_string(m_width));
  SetDlgItemText(IDC_HEIGHT, std::to_string(m_height));
}

void CPrintImageDlg::OnOK() {
  // Brings m_scale, m_width and m_height in line with the controls once more, since the caller
  // sizes its bitmap from these members after the dialog closes.
  UpdateSize();
  switch (PrintImageSizeRefusal(m_scale, m_width, m_height)) {
    case 1: vn::AfxMessageBox("縮尺は、10以上で指定して下さい。"_sj); return;
    case 2: ShowWarning("%s", "幅は 32767 ピクセル以下で設定して下さい。"_sj); return;
    case 3: ShowWarning("%s", "高さは 32767 ピクセル以下で設定して下さい。"_sj); return;
    // The pixel limits alone do not bound the file: 32767 by 32767 is 1,073,676,289 pixels, which
    // at three bytes each is over 3 GB.
    case 4: ShowWarning("%s", "ファイルサイズが、1GBより小さくなるように設定して下さい。"_sj); return;
    default: break;
  }
  const std::string path = GetDlgItemText(IDC_PATH);
  if (!CheckExportFileName(path)) return;
  // Nothing is stored until all checks have passed. Each refusal above returns without reaching
  // the base OnOK, so the dialog stays open with the user's input.
  m_settings.path = path;
  m_settings.dpi = GetDlgItemInt(IDC_DPI);
  m_settings.worldFile = IsDlgButtonChecked(IDC_WORLD) ? 1 : 0;
  m_settings.kml = IsDlgButtonChecked(IDC_KML) ? 1 : 0;
  m_settings.compression = CheckedCompression(*this, IDC_NONE);
  vn::CDialog::OnOK();
}

// ---- CPrintImageDlg2 -----------------------------------------------------------------------------------------

CPrintImageDlg2::CPrintImageDlg2(ImageExportSettings& settings, QWidget* parent)
    : vn::CDialog(IDD, parent), m_settings(settings) {}

void CPrintImageDlg2::CreateControls() {
  setWindowTitle(vn::ToQString("画面イメージの作成"_sj));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(vn::ToQString("ファイル名"_sj), this), 0, 0);
  auto* path = new QLineEdit(this);
  RegisterControl(IDC_PATH, path);
  grid->addWidget(path, 0, 1);
  auto* browse = new QPushButton(vn::ToQString("参照"_sj), this);
  RegisterControl(IDC_BROWSE, browse);
  grid->addWidget(browse, 0, 2);
  auto* decorations = new QCheckBox(vn::ToQString("スケールバー、図郭線、四隅経緯度あり"_sj), this);
  RegisterControl(IDC_DECORATIONS, decorations);
  grid->addWidget(decorations, 1, 0, 1, 3);
  auto* world = new QCheckBox(vn::ToQString("ESRI ワールドファイルも作成"_sj), this);
  RegisterControl(IDC_WORLD, world);
  grid->addWidget(world, 2, 0, 1, 3);
  auto* kml = new QCheckBox(vn::ToQString("Google Earth KML ファイルも作成"_sj), this);
  RegisterControl(IDC_KML, kml);
  grid->addWidget(kml, 3, 0, 1, 3);
  AddCompressionButtons(*this, grid, 4, IDC_NONE);
  layout->addLayout(grid);
  layout->addWidget(CreateOkCancelButtons());
  // toggled fires for changes made by code as well as by clicks, so setting the box in
  // OnInitDialog can also run UpdateOptionStates.
  connect(decorations, &QCheckBox::toggled, this, [this] { UpdateOptionStates(); });
  connect(browse, &QPushButton::clicked, this, [this] { BrowseExportPath(*this, IDC_PATH, g_screenImageFilter); });
}

bool CPrintImageDlg2::OnInitDialog() {
  ShowExportSettings(*this, m_settings, IDC_PATH, IDC_WORLD, IDC_KML, IDC_NONE);
  CheckDlgButton(IDC_DECORATIONS, m_settings.decorations != 0);
  // toggled is not emitted when the box already has the requested state, so this direct call sets
  // the dependent boxes in that case too.
  UpdateOptionStates();
  return true;
}

// A decorated picture is exported with an empty extent, for which WriteExportPicture writes
// neither a world file nor a KML file. The ticks cleared here are not remembered: switching the
// decorations off enables both boxes again but leaves them unchecked.
void CPrintImageDlg2::UpdateOptionStates() {
  const bool decorated = IsDlgButtonChecked(IDC_DECORATIONS);
  if (decorated) {
    CheckDlgButton(IDC_WORLD, false);
    CheckDlgButton(IDC_KML, false);
  }
  EnableDlgItem(IDC_WORLD, !decorated);
  EnableDlgItem(IDC_KML, !decorated);
}

// There is no size check as in the first dialog, because the picture takes its size from the view
// and not from typed input.
void CPrintImageDlg2::OnOK() {
  const std::string path = GetDlgItemText(IDC_PATH);
  if (!CheckExportFileName(path)) return;
  m_settings.path = path;
  m_settings.worldFile = IsDlgButtonChecked(IDC_WORLD) ? 1 : 0;
  m_settings.kml = IsDlgButtonChecked(IDC_KML) ? 1 : 0;
  m_settings.decorations = IsDlgButtonChecked(IDC_DECORATIONS) ? 1 : 0;
  m_settings.compression = CheckedCompression(*this, IDC_NONE);
  vn::CDialog::OnOK();
}
