/*
 * Forwards each path request to a function installed at run time, which keeps this code free of
 * dialogs. The three pointers are shared by the whole process, and installing one hands back the
 * previous, so a caller can restore it afterwards.
 */
#include "util/PathPrompts.h"

#include <utility>

#include "platform/MessageBox.h"

namespace vn {
namespace {

FolderNamePrompt g_folderPrompt = nullptr;
FileListPrompt g_fileListPrompt = nullptr;
FileNamePrompt g_fileNamePrompt = nullptr;

}  // namespace

int AskFolderName(const std::string& itemName, const std::string& initialFolder, std::string& folder,
                  QWidget* parent) {
  return g_folderPrompt ? g_folderPrompt(itemName, initialFolder, folder, parent) : IDCANCEL;
}

int ChooseFromFileList(const std::string& caption, const std::vector<std::string>& names, std::vector<int>& chosen) {
  // Cleared even when no prompt is installed, so old indexes do not survive a cancelled request.
  chosen.clear();
  return g_fileListPrompt ? g_fileListPrompt(caption, names, chosen) : IDCANCEL;
}

int AskFileName(const std::string& initialPath, int kind, std::string& path) {
  return g_fileNamePrompt ? g_fileNamePrompt(initialPath, kind, path) : IDCANCEL;
}

FolderNamePrompt SetFolderNamePrompt(FolderNamePrompt prompt) { return std::exchange(g_folderPrompt, prompt); }
FileListPrompt SetFileListPrompt(FileListPrompt prompt) { return std::exchange(g_fileListPrompt, prompt); }
FileNamePrompt SetFileNamePrompt(FileNamePrompt prompt) { return std::exchange(g_fileNamePrompt, prompt); }

}  // namespace vn
