#pragma once
// The framework's common file dialogs: open (one or several files), save and folder choice, without the
// window system. Texts and paths are CP932; filters keep the framework's form "desc|*.a;*.b|desc2|*.c||". A
// test hook receives every request instead of the screen and answers it with paths; the application installs
// the screen that shows real dialogs (platform/windows/FileDialog.h).
#include <functional>
#include <string>
#include <vector>

namespace vn {

struct FileDialogRequest {
  enum Mode { kOpen, kSave, kFolder };
  Mode mode = kOpen;
  std::string title;          // empty: the dialog's own
  std::string filter;         // the framework's form; empty: every file
  std::string initialFolder;
  std::string defaultName;    // proposed file name (a save dialog's entry)
  std::string defaultExt;     // without the dot; given to a typed name without extension
  int filterIndex = 1;        // the filter chosen first, 1-based
  bool multiSelect = false;   // open dialogs only
  bool overwritePrompt = false;
  // Called with the chosen path before the dialog closes; false keeps the dialog open (the check has told
  // the user why). Save dialogs only.
  std::function<bool(const std::string&)> fileNameOk;
};

struct FileDialogResult {
  std::vector<std::string> paths;  // in the order chosen
  int filterIndex = 1;             // 1-based, as the framework counts
};

// IDOK with the result filled, or IDCANCEL.
int RunFileDialog(const FileDialogRequest& request, FileDialogResult& result);

// One entry of a filter: its description and its patterns ("*.gen").
struct FileFilterEntry {
  std::string description;
  std::vector<std::string> patterns;
};
std::vector<FileFilterEntry> ParseFileFilter(const std::string& filter);

// The extension a save path takes with the filter chosen (1-based): that of the filter's first concrete pattern,
// else the default extension; without the dot, empty for none.
std::string SaveExtension(const FileDialogRequest& request, int filterIndex);

// A chosen save path without extension takes the extension of the chosen filter's first concrete pattern,
// else the default extension; other paths come back unchanged.
std::string ApplyDefaultExtension(const std::string& path, const FileDialogRequest& request, int filterIndex);

// The test hook: answers every request (IDOK with paths and filter index, or IDCANCEL) instead of showing
// a dialog. Returns the previous one; an empty function restores the real dialogs. A save request whose
// answer the file-name check refuses is asked again, as the dialog stays open.
using FileDialogHook = std::function<int(const FileDialogRequest&, FileDialogResult&)>;
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// What shows a file dialog on the screen (IDOK with the result filled, or IDCANCEL); the windows library
// installs it. Returns the previous one; null leaves every request unanswered (IDCANCEL).
using FileDialogScreen = int (*)(const FileDialogRequest& request, FileDialogResult& result);
FileDialogScreen SetFileDialogScreen(FileDialogScreen screen);

}  // namespace vn
