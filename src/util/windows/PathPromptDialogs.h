#pragma once
// The dialogs that answer the folder prompt and the file list of util/PathPrompts.h.
#include "util/PathPrompts.h"

namespace vn {

// Installs CPuxFolderNameDlg and CFileListDlg as the folder prompt and the file list.
void InstallPathPromptDialogs();

}  // namespace vn
