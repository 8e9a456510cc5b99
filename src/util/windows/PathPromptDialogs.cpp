/*
 * Wraps two modal dialogs in plain functions and registers these as the prompts, so that code
 * asking for a path needs no dialog class.
 */
#include "util/windows/PathPromptDialogs.h"

#include "platform/MessageBox.h"
#include "util/windows/FileListDlg.h"
#include "util/windows/PuxFolderNameDlg.h"

namespace vn {
namespace {

int RunFolderNameDlg(const std::string& itemName, const std::string& initialFolder, std::string& folder,
                     QWidget* parent) {
  CPuxFolderNameDlg dlg(itemName, initialFolder, parent);
  // Every result other than IDOK becomes IDCANCEL and leaves the caller's folder as it was.
  if (dlg.DoModal() != IDOK) return IDCANCEL;
  folder = dlg.m_folder;
  return IDOK;
}

int RunFileListDlg(const std::string& caption, const std::vector<std::string>& names, std::vector<int>& chosen) {
  CFileListDlg dlg(caption, names);
  if (dlg.DoModal() != IDOK) return IDCANCEL;
  chosen = dlg.m_result;
  return IDOK;
}

}  // namespace

void InstallPathPromptDialogs() {
  SetFolderNamePrompt(&RunFolderNameDlg);
  SetFileListPrompt(&RunFileListDlg);
}

}  // namespace vn
