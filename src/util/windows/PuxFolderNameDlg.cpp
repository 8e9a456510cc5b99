/*
 * Asks for a folder in an edit line that the user fills by typing or through the folder chooser.
 * The edit holds the working value: OnBrowse reads its start folder from there and writes the
 * choice back, and OnOK copies the text to m_folder. Both ways pass through WithOneTrailingSlash,
 * so the caller gets the same form of path from either.
 */
#include "util/windows/PuxFolderNameDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

// Callers append file names to the folder: it ends in exactly one separator, the root stays "/".
std::string WithOneTrailingSlash(std::string folder) {
  // An empty entry stays empty and does not reach AddBackslash.
  if (folder.empty()) return folder;
  while (folder.size() > 1 && folder.back() == '/' && folder[folder.size() - 2] == '/') folder.pop_back();
  // The loop has cut "/data//" to "/data/" and "//" to "/"; doubled separators inside the path are
  // left alone.
  return AddBackslash(folder.c_str());
}

}  // namespace

CPuxFolderNameDlg::CPuxFolderNameDlg(const std::string& itemName, const std::string& initialFolder, QWidget* parent)
    : vn::CDialog(IDD, parent), m_folder(initialFolder), m_itemName(itemName) {}

CPuxFolderNameDlg::~CPuxFolderNameDlg() = default;

// The widgets are children of the dialog, which deletes them. The edit has the stretch factor, so
// it takes the extra width when the dialog grows.
QPushButton* AddPromptAndPathRow(vn::CDialog& dialog, QVBoxLayout* layout, int promptId, int pathId, int browseId) {
  auto* prompt = new QLabel(&dialog);
  dialog.RegisterControl(promptId, prompt);
  layout->addWidget(prompt);
  auto* row = new QHBoxLayout;
  auto* edit = new QLineEdit(&dialog);
  edit->setMinimumWidth(320);
  dialog.RegisterControl(pathId, edit);
  auto* browse = new QPushButton(vn::ToQString("参照"_sj), &dialog);
  dialog.RegisterControl(browseId, browse);
  row->addWidget(edit, 1);
  row->addWidget(browse);
  layout->addLayout(row);
  return browse;
}

void CPuxFolderNameDlg::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  QPushButton* browse = AddPromptAndPathRow(*this, layout, IDC_PROMPT, IDC_FOLDER, IDC_BROWSE);
  layout->addWidget(CreateOkCancelButtons());
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

bool CPuxFolderNameDlg::OnInitDialog() {
  setWindowTitle(vn::ToQString("フォルダーの指定"_sj));
  SetDlgItemText(IDC_PROMPT, FormatMessageText("%s を入力して下さい。"_sj, m_itemName.c_str()));
  SetDlgItemText(IDC_FOLDER, m_folder);
  SetFocusTo(IDC_PROMPT);
  return false;
}

void CPuxFolderNameDlg::OnBrowse() {
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kFolder;
  request.title = FormatMessageText("%s の選択"_sj, m_itemName.c_str());
  request.initialFolder = GetDlgItemText(IDC_FOLDER);
  vn::FileDialogResult result;
  // A cancelled chooser leaves the typed text in the edit.
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  SetDlgItemText(IDC_FOLDER, WithOneTrailingSlash(result.paths.front()));
}

void CPuxFolderNameDlg::OnOK() {
  // m_folder changes only here, so after Cancel it still holds the initial folder.
  m_folder = WithOneTrailingSlash(GetDlgItemText(IDC_FOLDER));
  vn::CDialog::OnOK();
}
