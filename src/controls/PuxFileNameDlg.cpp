/*
 * Asks for a file path in a small dialog and hands it to whoever called the installed prompt. The
 * kind given at construction selects one set of texts, which the prompt line and the browse dialog
 * share. Browsing only fills the entry; m_path changes when OK accepts that entry, so after a
 * cancel it still holds the initial path.
 */
#include "controls/PuxFileNameDlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/files/FileSys.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "util/windows/PuxFolderNameDlg.h"
#include "util/PathUtil.h"

namespace {

struct FileKindTexts {
  const char* prompt;
  const char* filter;
  const char* title;
  const char* ext;
};

// Programs here carry no extension: any file is offered, and OK takes only an executable one.
const char* const kExecutableFilter = "実行ファイル (*)|*||"_sj;

FileKindTexts TextsOfKind(int kind) {
  switch (kind) {
    case CPuxFileNameDlg::kExe32:
      return {"32bit用の Pescoria32.exe を指定して下さい。"_sj, kExecutableFilter, "実行ファイルの選択"_sj, ""};
    case CPuxFileNameDlg::kExe64:
      return {"64bit用の Pescoria64.exe を指定して下さい。"_sj, kExecutableFilter, "実行ファイルの選択"_sj, ""};
    case CPuxFileNameDlg::kCsv:
      return {"CSVファイル名を入力して下さい。"_sj, "CSVファイル(*.csv)|*.csv||"_sj, "CSVファイルの選択"_sj, "csv"};
    case CPuxFileNameDlg::kLookupTable:
      return {"表引きファイル名を入力して下さい。"_sj, "表引きファイル (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*||"_sj,
              "表引きファイルの選択"_sj, "txt"};
    // An unknown kind gets empty texts, not null ones, because m_prompt is a std::string and
    // cannot be assigned from a null pointer.
    default:
      return {"", "", "", ""};
  }
}

}  // namespace

// The prompt callback passes its kind through as a plain int, so both sets of numbers have to
// agree; renumbering one side alone stops the build here.
static_assert(CPuxFileNameDlg::kExe32 == vn::kFileNameExe32 && CPuxFileNameDlg::kExe64 == vn::kFileNameExe64 &&
              CPuxFileNameDlg::kCsv == vn::kFileNameCsv && CPuxFileNameDlg::kLookupTable == vn::kFileNameLookupTable);

// The dialog lives only as long as the callback and has no parent. The path is written on OK
// alone, so a cancel leaves the caller's string as it was.
void InstallFileNamePromptDialog() {
  vn::SetFileNamePrompt([](const std::string& initialPath, int kind, std::string& path) {
    CPuxFileNameDlg dialog(initialPath, kind);
    if (dialog.DoModal() != vn::IDOK) return static_cast<int>(vn::IDCANCEL);
    path = dialog.m_path;
    return static_cast<int>(vn::IDOK);
  });
}

std::string CPuxFileNameDlg::NotExecutableMessage(const std::string& path) {
  return path + "\n実行できるファイルではありません。"_sj;
}

CPuxFileNameDlg::CPuxFileNameDlg(const std::string& initialPath, int kind, QWidget* parent)
    : vn::CDialog(IDD, parent), m_path(initialPath), m_kind(kind) {}

CPuxFileNameDlg::~CPuxFileNameDlg() = default;

void CPuxFileNameDlg::CreateControls() {
  setWindowTitle(vn::ToQString("ファイルの指定"_sj));
  auto* layout = new QVBoxLayout(this);
  QPushButton* browse = AddPromptAndPathRow(*this, layout, IDC_PROMPT, IDC_PATH, IDC_BROWSE);
  // The prompt has to accept the focus, since OnInitDialog gives it the first one.
  GetDlgItem(IDC_PROMPT)->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(CreateOkCancelButtons());
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

bool CPuxFileNameDlg::OnInitDialog() {
  m_prompt = TextsOfKind(m_kind).prompt;
  SetDlgItemText(IDC_PROMPT, m_prompt);
  SetDlgItemText(IDC_PATH, m_path);
  // The prompt, not the edit, has the focus, so the entry is not selected for overtyping.
  SetFocusTo(IDC_PROMPT);
  return false;
}

void CPuxFileNameDlg::OnBrowse() {
  const FileKindTexts texts = TextsOfKind(m_kind);
  const std::string current = GetDlgItemText(IDC_PATH);
  vn::FileDialogRequest request;
  request.mode = vn::FileDialogRequest::kOpen;
  request.title = texts.title;
  request.filter = texts.filter;
  request.defaultExt = texts.ext;
  // The entry as it stands, even if typed and not yet accepted, supplies both the proposed name
  // and the starting folder.
  request.defaultName = current;
  request.initialFolder = GetFileFolder(current.c_str());
  vn::FileDialogResult result;
  // An OK that brings no path counts as a cancel and leaves the entry unchanged.
  if (vn::RunFileDialog(request, result) != vn::IDOK || result.paths.empty()) return;
  SetDlgItemText(IDC_PATH, result.paths.front());
}

void CPuxFileNameDlg::OnOK() {
  const std::string path = GetDlgItemText(IDC_PATH);
  // The navigation program is started later: it must be a program that exists.
  if ((m_kind == kExe32 || m_kind == kExe64) && !vn::IsExecutableFile(path.c_str())) {
    // A refusal returns before the base OnOK, so the dialog stays open for a correction and m_path
    // keeps its old value.
    vn::AfxMessageBox(NotExecutableMessage(path));
    SetFocusTo(IDC_PATH);
    return;
  }
  m_path = path;
  vn::CDialog::OnOK();
}
