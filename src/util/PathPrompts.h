#pragma once
// The small path prompts, without the window system: the folder prompt, the list of files to open and the
// file prompt. Texts and paths are CP932. The application and the test programs install the dialogs that
// answer them (util/windows/PathPromptDialogs.h, controls/PuxFileNameDlg.h); a prompt nobody installed is
// cancelled. `parent` is passed through to the dialog untouched.
#include <string>
#include <vector>

class QWidget;

namespace vn {

// Dialog 504 "フォルダーの指定": IDOK with the folder as entered (not checked), or IDCANCEL. `itemName`
// names what the folder holds.
int AskFolderName(const std::string& itemName, const std::string& initialFolder, std::string& folder,
                  QWidget* parent = nullptr);
// Dialog 505 "ファイルを開く": IDOK with the indexes of the names to open, ascending, or IDCANCEL.
int ChooseFromFileList(const std::string& caption, const std::vector<std::string>& names, std::vector<int>& chosen);
// Dialog 504 "ファイルの指定" of a kind: IDOK with the path entered, or IDCANCEL.
enum FileNamePromptKind : int { kFileNameExe32 = 0, kFileNameExe64 = 1, kFileNameCsv = 2, kFileNameLookupTable = 3 };
int AskFileName(const std::string& initialPath, int kind, std::string& path);

using FolderNamePrompt = int (*)(const std::string& itemName, const std::string& initialFolder, std::string& folder,
                                 QWidget* parent);
using FileListPrompt = int (*)(const std::string& caption, const std::vector<std::string>& names,
                               std::vector<int>& chosen);
using FileNamePrompt = int (*)(const std::string& initialPath, int kind, std::string& path);
// Each returns the previous prompt; null cancels every request.
FolderNamePrompt SetFolderNamePrompt(FolderNamePrompt prompt);
FileListPrompt SetFileListPrompt(FileListPrompt prompt);
FileNamePrompt SetFileNamePrompt(FileNamePrompt prompt);

}  // namespace vn
