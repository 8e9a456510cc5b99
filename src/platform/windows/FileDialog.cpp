#include "platform/windows/FileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"

namespace vn {
namespace {

FileDialogHook& InstalledFileDialogHook() {
  static FileDialogHook hook;
  return hook;
}

// A hook that keeps answering a refused name would never let the dialog close.
constexpr int kMaxRefusedAnswers = 100;

std::string::size_type FileNameStart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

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

QString QtFilterOf(const FileFilterEntry& e) {
  // Qt takes the patterns from the last parentheses; the description keeps its own text.
  QStringList patterns;
  for (const std::string& p : e.patterns) patterns << ToQString(p);
  return ToQString(e.description) + " (" + patterns.join(' ') + ")";
}

std::string PathFromQt(const QString& s) { return FromNativePath(s.toStdString()); }

class CheckedFileDialog : public QFileDialog {
 public:
  CheckedFileDialog(QWidget* owner, const FileDialogRequest& request) : QFileDialog(owner), m_request(request) {}

  // With the filter details hidden, the selected filter comes back as the visible text (the description
  // alone), not as the filter that was set: both are matched.
  int FilterIndex() const {
    const QStringList names = nameFilters();
    const QString selected = selectedNameFilter();
    int i = static_cast<int>(names.indexOf(selected));
    const std::vector<FileFilterEntry> filters = ParseFileFilter(m_request.filter);
    for (int k = 0; i < 0 && k < static_cast<int>(filters.size()); ++k) {
      if (ToQString(filters[static_cast<std::size_t>(k)].description).simplified() == selected.simplified()) i = k;
    }
    return i < 0 ? 1 : i + 1;
  }

 protected:
  void accept() override {
    if (m_request.mode == FileDialogRequest::kSave && m_request.fileNameOk) {
      const QStringList chosen = selectedFiles();
      if (!chosen.isEmpty()) {
        const std::string path = ApplyDefaultExtension(PathFromQt(chosen.first()), m_request, FilterIndex());
        if (!m_request.fileNameOk(path)) return;
      }
    }
    QFileDialog::accept();
  }

 private:
  const FileDialogRequest& m_request;
};

int RunQtFileDialog(const FileDialogRequest& request, FileDialogResult& result) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return IDCANCEL;
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = QApplication::activeWindow();
  const std::vector<FileFilterEntry> filters = ParseFileFilter(request.filter);
  CheckedFileDialog dlg(owner, request);
  if (!request.title.empty()) dlg.setWindowTitle(ToQString(request.title));
  if (!request.initialFolder.empty()) dlg.setDirectory(QString::fromStdString(ToNativePath(request.initialFolder)));
  dlg.setOption(QFileDialog::HideNameFilterDetails, true);
  switch (request.mode) {
    case FileDialogRequest::kOpen:
      dlg.setAcceptMode(QFileDialog::AcceptOpen);
      dlg.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
      break;
    case FileDialogRequest::kSave:
      dlg.setAcceptMode(QFileDialog::AcceptSave);
      dlg.setFileMode(QFileDialog::AnyFile);
      dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
      break;
    case FileDialogRequest::kFolder:
      dlg.setAcceptMode(QFileDialog::AcceptOpen);
      dlg.setFileMode(QFileDialog::Directory);
      dlg.setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  if (request.mode != FileDialogRequest::kFolder && !filters.empty()) {
    QStringList names;
    for (const FileFilterEntry& e : filters) names << QtFilterOf(e);
    dlg.setNameFilters(names);
    if (request.filterIndex > 1 && request.filterIndex <= names.size()) dlg.selectNameFilter(names[request.filterIndex - 1]);
  }
  if (request.mode == FileDialogRequest::kSave) {
    // The suffix follows the chosen filter, so that choosing "*.vnt" saves a ".vnt".
    auto suffixFor = [&](int index) {
      std::string ext;
      if (index >= 1 && index <= static_cast<int>(filters.size()) && !filters[index - 1].patterns.empty()) {
        ext = PatternExtension(filters[index - 1].patterns.front());
      }
      return ToQString(ext.empty() ? request.defaultExt : ext);
    };
    dlg.setDefaultSuffix(suffixFor(request.filterIndex));
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [&dlg, suffixFor](const QString&) { dlg.setDefaultSuffix(suffixFor(dlg.FilterIndex())); });
    if (!request.defaultName.empty()) dlg.selectFile(QString::fromStdString(ToNativePath(request.defaultName)));
  }
  if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
  result.paths.clear();
  result.filterIndex = dlg.FilterIndex();
  for (const QString& s : dlg.selectedFiles()) {
    std::string path = PathFromQt(s);
    if (request.mode == FileDialogRequest::kSave) path = ApplyDefaultExtension(path, request, result.filterIndex);
    result.paths.push_back(path);
  }
  return result.paths.empty() ? IDCANCEL : IDOK;
}

}  // namespace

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

std::string ApplyDefaultExtension(const std::string& path, const FileDialogRequest& request, int filterIndex) {
  if (request.mode != FileDialogRequest::kSave || path.empty() || HasExtension(path)) return path;
  const std::vector<FileFilterEntry> filters = ParseFileFilter(request.filter);
  std::string ext;
  if (filterIndex >= 1 && filterIndex <= static_cast<int>(filters.size()) &&
      !filters[filterIndex - 1].patterns.empty()) {
    ext = PatternExtension(filters[filterIndex - 1].patterns.front());
  }
  if (ext.empty()) ext = request.defaultExt;
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  return ext.empty() ? path : path + "." + ext;
}

FileDialogHook SetFileDialogHook(FileDialogHook hook) {
  FileDialogHook old = std::move(InstalledFileDialogHook());
  InstalledFileDialogHook() = std::move(hook);
  return old;
}

int RunFileDialog(const FileDialogRequest& request, FileDialogResult& result) {
  result = FileDialogResult{};
  if (!InstalledFileDialogHook()) return RunQtFileDialog(request, result);
  FileDialogHook hook = InstalledFileDialogHook();
  for (int attempt = 0; attempt < kMaxRefusedAnswers; ++attempt) {
    FileDialogResult answer;
    if (hook(request, answer) != IDOK || answer.paths.empty()) return IDCANCEL;
    if (!request.multiSelect && answer.paths.size() > 1) answer.paths.resize(1);
    if (request.mode == FileDialogRequest::kSave) {
      answer.paths[0] = ApplyDefaultExtension(answer.paths[0], request, answer.filterIndex);
      if (request.fileNameOk && !request.fileNameOk(answer.paths[0])) continue;
    }
    result = std::move(answer);
    return IDOK;
  }
  return IDCANCEL;
}

}  // namespace vn
