#include "mapview/GsimapReadDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

struct GsimapKindRow {
  int id;
  const char* name;
  const char* ext;
  const char* label;  // UTF-8
};

constexpr GsimapKindRow kGsimapKinds[] = {
    {CGsimapReadDlg::IDC_KIND_STD, "std", ".png", "標準地図"},
    {CGsimapReadDlg::IDC_KIND_PALE, "pale", ".png", "淡色地図"},
    {CGsimapReadDlg::IDC_KIND_PHOTO, "seamlessphoto", ".jpg", "写真"},
};

}  // namespace

const char* GsimapKindName(int kind) { return kind >= 0 && kind <= 2 ? kGsimapKinds[kind].name : nullptr; }

const char* GsimapKindExt(int kind) { return kind >= 0 && kind <= 2 ? kGsimapKinds[kind].ext : nullptr; }

CGsimapReadDlg::CGsimapReadDlg(const std::string& folder, int kind, int zoom, QWidget* parent)
    : vn::CDialog(IDD, parent), m_folder(folder), m_nKind(kind), m_nZoom(zoom) {}

CGsimapReadDlg::~CGsimapReadDlg() = default;

void CGsimapReadDlg::CreateControls() {
  setWindowTitle(QString::fromUtf8("地理院地図の読み込み"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8("地理院地図のタイル画像がある親フォルダー"), this));
  auto* row = new QHBoxLayout;
  auto* folder = new QLineEdit(this);
  folder->setMinimumWidth(320);
  RegisterControl(IDC_FOLDER, folder);
  row->addWidget(folder, 1);
  auto* browse = new QPushButton(QString::fromUtf8("参照"), this);
  RegisterControl(IDC_BROWSE, browse);
  row->addWidget(browse);
  layout->addLayout(row);
  auto* kinds = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  for (const GsimapKindRow& k : kGsimapKinds) {
    auto* radio = new QRadioButton(QString::fromUtf8(k.label), this);
    group->addButton(radio);
    RegisterControl(k.id, radio);
    kinds->addWidget(radio);
  }
  layout->addLayout(kinds);
  auto* zoomRow = new QHBoxLayout;
  zoomRow->addWidget(new QLabel(QString::fromUtf8("ズームレベル"), this));
  auto* zoom = new QComboBox(this);
  RegisterControl(IDC_ZOOM, zoom);
  zoomRow->addWidget(zoom);
  zoomRow->addStretch(1);
  layout->addLayout(zoomRow);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

bool CGsimapReadDlg::OnInitDialog() {
  SetDlgItemText(IDC_FOLDER, m_folder);
  for (int z = kMinZoom; z <= kMaxZoom; ++z) AddString(IDC_ZOOM, std::to_string(z));
  SetCurSel(IDC_ZOOM, m_nZoom - kMinZoom);
  if (m_nKind >= 0 && m_nKind <= 2) CheckDlgButton(kGsimapKinds[m_nKind].id, true);
  return true;
}

void CGsimapReadDlg::OnBrowse() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kFolder;
  request.title = "地理院地図のタイル画像がある親フォルダーの選択"_sj;
  request.initialFolder = GetDlgItemText(IDC_FOLDER);
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  SetDlgItemText(IDC_FOLDER, AddBackslash(result.paths.front().c_str()));
}

void CGsimapReadDlg::OnOK() {
  int kind = -1;
  for (int k = 0; k <= 2; ++k) {
    if (IsDlgButtonChecked(kGsimapKinds[k].id)) kind = k;
  }
  if (kind < 0) {
    ShowWarning("%s", "地理院地図の種類を指定してください"_sj);
    return;
  }
  const int zoom = GetCurSel(IDC_ZOOM) + kMinZoom;
  const std::string folder = GetDlgItemText(IDC_FOLDER);
  const std::string tiles = AddBackslash(folder.c_str()) + GsimapKindName(kind) + "/" + std::to_string(zoom) + "/";
  // Tiles lie below the zoom's folder, one folder per column.
  constexpr int kAnyDepth = 64;
  if (!FolderHasFileWithExt(tiles.c_str(), GsimapKindExt(kind), kAnyDepth)) {
    ShowWarning("%s に地理院地図がありません"_sj, folder.c_str());
    return;
  }
  m_folder = AddBackslash(folder.c_str());
  m_nKind = kind;
  m_nZoom = zoom;
  vn::CDialog::OnOK();
}
