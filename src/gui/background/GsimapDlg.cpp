/*
 * Asks for a folder, one of three map kinds and a zoom level. OnInitDialog carries the members
 * into the controls, and OnOK reads the controls back, checks the folder and then the kind, and
 * only then stores all three. The texts come from virtual functions, so a derived dialog can reuse
 * the layout and the checks under other captions.
 */
#include "gui/background/GsimapDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/FileDialog.h"
#include "platform/MessageBox.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// Both tables are indexed by the kind, 0 to 2, so they must keep the same order as each other and
// as the kind numbers given to callers.
constexpr int kGsimapKindIds[] = {CGsimapDlg::IDC_KIND_STD, CGsimapDlg::IDC_KIND_PALE, CGsimapDlg::IDC_KIND_PHOTO};
constexpr const char* kGsimapKindLabels[] = {"標準地図", "淡色地図", "シームレス空中写真"};

}  // namespace

CGsimapDlg::CGsimapDlg(const std::string& folder, int kind, int zoom, QWidget* parent)
    : CGsimapDlg(IDD, folder, kind, zoom, parent) {}

CGsimapDlg::CGsimapDlg(int idd, const std::string& folder, int kind, int zoom, QWidget* parent)
    : vn::CDialog(idd, parent), m_folder(folder), m_nKind(kind), m_nZoom(zoom) {}

CGsimapDlg::~CGsimapDlg() = default;

const char* CGsimapDlg::Caption() const { return "地理院地図のダウンロード"; }
const char* CGsimapDlg::FolderLabel() const { return "保存するフォルダー"; }
const char* CGsimapDlg::PickerTitle() const { return "保存するフォルダーの選択"; }

void CGsimapDlg::CreateControls() {
  // The virtual texts are asked for here and not in the constructor, where a derived class's
  // versions could not be reached yet.
  setWindowTitle(QString::fromUtf8(Caption()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8(FolderLabel()), this));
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
  // Makes the three radios exclude one another on their own, whatever other radio buttons a
  // derived dialog puts on the same parent.
  auto* group = new QButtonGroup(this);
  for (int k = 0; k < 3; ++k) {
    auto* radio = new QRadioButton(QString::fromUtf8(kGsimapKindLabels[k]), this);
    group->addButton(radio);
    RegisterControl(kGsimapKindIds[k], radio);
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

bool CGsimapDlg::OnInitDialog() {
  SetDlgItemText(IDC_FOLDER, m_folder);
  // Entry i stands for zoom kMinZoom + i, so entry 0 is 2 and entry 16 is 18; TakeZoom counts on
  // this. A stored 25 is clamped to 18 and selects entry 16.
  for (int z = kMinZoom; z <= kMaxZoom; ++z) AddString(IDC_ZOOM, std::to_string(z));
  // A stored zoom outside the list selects the nearest entry.
  SetCurSel(IDC_ZOOM, std::clamp(m_nZoom, kMinZoom, kMaxZoom) - kMinZoom);
  // Any other kind ticks nothing, and TakeKind then refuses OK until the user picks one.
  if (m_nKind >= 0 && m_nKind <= 2) CheckDlgButton(kGsimapKindIds[m_nKind], true);
  return true;
}

void CGsimapDlg::OnBrowse() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kFolder;
  request.title = vn::Utf8ToSjis(PickerTitle());
  request.initialFolder = GetDlgItemText(IDC_FOLDER);
  vn::FileDialogResult result;
  // A cancelled picker leaves the edit field as it was. Even a picked folder goes only to the
  // field; m_folder waits for OK.
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  SetDlgItemText(IDC_FOLDER, AddBackslash(result.paths.front().c_str()));
}

int CGsimapDlg::TakeKind() {
  for (int k = 0; k < 3; ++k) {
    if (IsDlgButtonChecked(kGsimapKindIds[k])) return k;
  }
  ShowWarning("%s", "地理院地図の種類を指定してください"_sj);
  return -1;
}

void CGsimapDlg::Store(const std::string& folder, int kind, int zoom) {
  m_folder = AddBackslash(folder.c_str());
  m_nKind = kind;
  m_nZoom = zoom;
}

// Each early return keeps the dialog open with the members unchanged, so the getters give the
// opening values until every check has passed.
void CGsimapDlg::OnOK() {
  const std::string folder = GetDlgItemText(IDC_FOLDER);
  if (!CheckOrCreateFolder(folder.c_str())) return;
  const int kind = TakeKind();
  if (kind < 0) return;
  Store(folder, kind, TakeZoom());
  vn::CDialog::OnOK();
}
