/*
 * Takes a folder from the user and checks on OK that it holds a file with an extension belonging
 * to the kind. OnInitDialog looks up the kind's caption first, because the title, the step texts,
 * the picker title and the warnings are all built from it. OnBrowse and OnOK both begin by copying
 * the edit field into m_folder, so typed text counts as much as a picked folder.
 */
#include "gui/background/WatchizuReadDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/PuxDoc.h"
#include "layer/LayerKind.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "platform/windows/FileDialog.h"
#include "platform/MessageBox.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

CWatchizuReadDlg::CWatchizuReadDlg(const std::string& folder, int kind, QWidget* parent)
    : vn::CDialog(IDD, parent), m_folder(folder), m_nKind(kind) {}

CWatchizuReadDlg::~CWatchizuReadDlg() = default;

void CWatchizuReadDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  auto* step1 = new QLabel(this);
  RegisterControl(IDC_STEP1, step1);
  layout->addWidget(step1);
  auto* row = new QHBoxLayout;
  auto* folder = new QLineEdit(this);
  folder->setMinimumWidth(320);
  RegisterControl(IDC_FOLDER, folder);
  row->addWidget(folder, 1);
  auto* browse = new QPushButton(vn::ToQString("参照"_sj), this);
  RegisterControl(IDC_BROWSE, browse);
  row->addWidget(browse);
  layout->addLayout(row);
  auto* step2 = new QLabel(this);
  RegisterControl(IDC_STEP2, step2);
  layout->addWidget(step2);
  auto* step3 = new QLabel(this);
  RegisterControl(IDC_STEP3, step3);
  layout->addWidget(step3);
  layout->addWidget(CreateOkCancelButtons("OK", "キャンセル"_sj));
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

bool CWatchizuReadDlg::OnInitDialog() {
  m_caption = GetLayerKindCaption(m_nKind);
  // Points into m_caption, so it stays valid only while that string is not assigned again.
  const char* k = m_caption.c_str();
  setWindowTitle(vn::ToQString(FormatMessageText("%sの読み込み"_sj, k)));
  SetDlgItemText(IDC_STEP1, FormatMessageText("１． %sがあるフォルダを指定します。"_sj, k));
  SetDlgItemText(IDC_STEP2, FormatMessageText("２． フォルダに存在する%sの範囲が表示されます。"_sj, k));
  SetDlgItemText(IDC_STEP3, FormatMessageText("３． マウスドラッグで、%sを読み込む範囲を指定します。"_sj, k));
  SetDlgItemText(IDC_FOLDER, m_folder);
  return true;
}

void CWatchizuReadDlg::OnBrowse() {
  // Taken over first so that the picker starts from what was typed. If the picker is cancelled,
  // the field and m_folder both keep that text.
  m_folder = GetDlgItemText(IDC_FOLDER);
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kFolder;
  request.title = FormatMessageText("%sがあるフォルダーの選択"_sj, m_caption.c_str());
  request.initialFolder = m_folder;
  vn::FileDialogResult result;
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  m_folder = AddBackslash(result.paths.front().c_str());
  SetDlgItemText(IDC_FOLDER, m_folder);
}

void CWatchizuReadDlg::OnOK() {
  m_folder = GetDlgItemText(IDC_FOLDER);
  const char* folder = m_folder.c_str();
  const char* k = m_caption.c_str();
  const int kind = m_nKind;
  // A kind that matches no branch below leaves this true and is accepted without a look at the
  // folder.
  bool found = true;
  std::string message;
  // Sets the result and, on failure, the message together. The format must take the folder first
  // and the caption second. Depth 0 searches the folder itself, depth 1 also its direct
  // subfolders: LK_DEM_NUM50, for one, looks for .mem files at depth 1.
  auto require = [&](const char* ext, int depth, const char* format) {
    found = FolderHasFileWithExt(folder, ext, depth);
    if (!found) message = FormatMessageText(format, folder, k);
  };
  if (kind == LK_DXF) {
    require(".dxf", 0, "%s に%s (*.dxf) がありません"_sj);
  } else if (kind >= LK_DEM_GML1 && kind <= LK_DEM_GML250) {
    // Chosen by a range test, so every kind numbered from LK_DEM_GML1 to LK_DEM_GML250 is taken as
    // one with .xml files.
    require(".xml", 1, "%s に%s (*.xml) がありません"_sj);
  } else if (kind == LK_DEM_NUM2 || kind == LK_DEM_NUM5 || kind == LK_DEM_LASER) {
    require(".lem", 1, "%s に%s (*.lem) がありません"_sj);
  } else if (kind == LK_DEM_NUM50) {
    require(".mem", 1, "%s に%s (*.mem) がありません"_sj);
  } else if (kind == LK_DEM_NUM250) {
    require(".sem", 1, "%s に%s (*.sem) がありません"_sj);
  } else if (kind == LK_DEM_NUM1KM) {
    require(".tem", 1, "%s に%s (*.tem) がありません"_sj);
  } else if (kind == LK_IMG_GSI) {
    // Either extension is enough, which one require call cannot express. The text already names
    // the kind, so its format takes the folder alone.
    found = FolderHasFileWithExt(folder, ".vnr", 0) || FolderHasFileWithExt(folder, ".png", 0);
    if (!found) message = FormatMessageText("%s にウォッちず画像 (*.vnr) がありません"_sj, folder);
  }
  if (!found) {
    // The message goes in as an argument and not as the format, since a folder name may contain
    // percent signs.
    ShowWarning("%s", message.c_str());
    return;
  }
  vn::CDialog::OnOK();
}
