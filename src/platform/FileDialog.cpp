/*
 * Runs open, save and folder requests and applies the save rules to what a test hook answers.
 * RunFileDialog prefers an installed hook to the screen function; without either it answers
 * IDCANCEL. A hook's save answer goes through ApplyDefaultExtension, which reads the chosen filter
 * through SaveExtension and ParseFileFilter, and then through the request's own name check. Hook
 * and screen are process-wide slots whose setters return the previous value, so a caller can put
 * it back.
 */
#include "platform/FileDialog.h"

#include "platform/MessageBox.h"

namespace vn {
namespace {

FileDialogHook& InstalledFileDialogHook() {
  static FileDialogHook hook;
  return hook;
}

FileDialogScreen g_fileDialogScreen = nullptr;

// A hook that keeps answering a refused name would never let the dialog close.
constexpr int kMaxRefusedAnswers = 100;

std::string::size_type FileNameStart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// A dot counts only inside the file name and past its first character: "/a.b/map" and "/a/.map"
// have no extension, while "/a/map." has one. Searching by byte works in CP932 because '/' and '.'
// lie below 0x40, where trail bytes start.
bool HasExtension(const std::string& path) {
  const auto start = FileNameStart(path);
  const auto dot = path.rfind('.');
  return dot != std::string::npos && dot > start;
}

// The extension of a pattern such as "*.gen"; empty for "*.*" and other wildcards.
std::string PatternExtension(const std::string& pattern) {
  if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return std::string();
  std::string ext = pattern.substr(2);
  if (ext.find_first_of("*?") != std::string::npos) return std::string();
  return ext;
}

}  // namespace

// Cuts at each bar, then reads the parts in pairs: "Maps|*.a;*.b|All|*.*||" gives Maps with two
// patterns and All with one. A last part without a partner is dropped, and empty patterns between
// semicolons are skipped.
std::vector<FileFilterEntry> ParseFileFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start < filter.size()) {
    const auto bar = filter.find('|', start);
    const auto end = bar == std::string::npos ? filter.size() : bar;
    parts.push_back(filter.substr(start, end - start));
    start = end + 1;
  }
  std::vector<FileFilterEntry> out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;  // the closing "||"
    FileFilterEntry e;
    e.description = parts[i];
    std::string::size_type p = 0;
    const std::string& list = parts[i + 1];
    while (p <= list.size()) {
      const auto semi = list.find(';', p);
      const auto end = semi == std::string::npos ? list.size() : semi;
      if (end > p) e.patterns.push_back(list.substr(p, end - p));
      p = end + 1;
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::string SaveExtension(const FileDialogRequest& request, int filterIndex) {
  const std::vector<FileFilterEntry> filters = ParseFileFilter(request.filter);
  std::string ext;
  // The index is 1-based and may come from a hook, so an index outside the list falls through to
  // the default extension, as does a front pattern like "*.*".
  if (filterIndex >= 1 && filterIndex <= static_cast<int>(filters.size()) &&
      !filters[filterIndex - 1].patterns.empty()) {
    ext = PatternExtension(filters[filterIndex - 1].patterns.front());
  }
  if (ext.empty()) ext = request.defaultExt;
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  return ext;
}

std::string ApplyDefaultExtension(const std::string& path, const FileDialogRequest& request, int filterIndex) {
  if (request.mode != FileDialogRequest::kSave || path.empty() || HasExtension(path)) return path;
  const std::string ext = SaveExtension(request, filterIndex);
  return ext.empty() ? path : path + "." + ext;
}

FileDialogScreen SetFileDialogScreen(FileDialogScreen screen) {
  FileDialogScreen old = g_fileDialogScreen;
  g_fileDialogScreen = screen;
  return old;
}

FileDialogHook SetFileDialogHook(FileDialogHook hook) {
  FileDialogHook old = std::move(InstalledFileDialogHook());
  InstalledFileDialogHook() = std::move(hook);
  return old;
}

int RunFileDialog(const FileDialogRequest& request, FileDialogResult& result) {
  result = FileDialogResult{};
  if (!InstalledFileDialogHook()) return g_fileDialogScreen ? g_fileDialogScreen(request, result) : IDCANCEL;
  // Calls a copy, so a hook that installs another one while it runs does not destroy the function
  // being executed.
  FileDialogHook hook = InstalledFileDialogHook();
  for (int attempt = 0; attempt < kMaxRefusedAnswers; ++attempt) {
    FileDialogResult answer;
    if (hook(request, answer) != IDOK || answer.paths.empty()) return IDCANCEL;
    if (!request.multiSelect && answer.paths.size() > 1) answer.paths.resize(1);
    if (request.mode == FileDialogRequest::kSave) {
      answer.paths[0] = ApplyDefaultExtension(answer.paths[0], request, answer.filterIndex);
      // The check sees the name with its extension already added, the same path the caller would
      // receive.
      if (request.fileNameOk && !request.fileNameOk(answer.paths[0])) continue;
    }
    result = std::move(answer);
    return IDOK;
  }
  return IDCANCEL;
}

}  // namespace vn
