/*
 * Turns a file dialog request into a modal QFileDialog and puts the chosen paths and filter number
 * into the result. RunQtFileDialog sets up the dialog, and CheckedFileDialog holds a save back
 * until the request's fileNameOk accepts the name. Both complete a save path with
 * ApplyDefaultExtension and the current filter number, so the check sees the name in the form in
 * which it is returned. Filter numbers count from 1, while the lists of filters count from 0.
 */
#include "platform/windows/FileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"
#include "platform/QtText.h"

namespace vn {
namespace {

// The description "Text" with the patterns "*.txt" and "*.csv" becomes "Text (*.txt *.csv)".
QString QtFilterOf(const FileFilterEntry& e) {
  // Qt takes the patterns from the last parentheses; the description keeps its own text.
  QStringList patterns;
  for (const std::string& p : e.patterns) patterns << ToQString(p);
  return ToQString(e.description) + " (" + patterns.join(' ') + ")";
}

std::string PathFromQt(const QString& s) { return FromNativePath(s.toStdString()); }

class CheckedFileDialog : public QFileDialog {
 public:
  // The request is held by reference and must outlive the dialog.
  CheckedFileDialog(QWidget* owner, const FileDialogRequest& request) : QFileDialog(owner), m_request(request) {}

  // With the filter details hidden, the selected filter comes back as the visible text (the description
  // alone), not as the filter that was set: both are matched.
  int FilterIndex() const {
    const QStringList names = nameFilters();
    const QString selected = selectedNameFilter();
    int i = static_cast<int>(names.indexOf(selected));
    const std::vector<FileFilterEntry> filters = ParseFileFilter(m_request.filter);
    // Runs only when the exact search failed and stops at the first match. simplified evens out
    // the white space on both sides before they are compared.
    for (int k = 0; i < 0 && k < static_cast<int>(filters.size()); ++k) {
      if (ToQString(filters[static_cast<std::size_t>(k)].description).simplified() == selected.simplified()) i = k;
    }
    // Position 2 in the list gives filter number 3; with no match the first filter is assumed.
    return i < 0 ? 1 : i + 1;
  }

 protected:
  void accept() override {
    if (m_request.mode == FileDialogRequest::kSave && m_request.fileNameOk) {
      const QStringList chosen = selectedFiles();
      if (!chosen.isEmpty()) {
        // The extension is added before the check, because a name typed without one would be saved
        // under the longer name.
        const std::string path = ApplyDefaultExtension(PathFromQt(chosen.first()), m_request, FilterIndex());
        // Returning without the base accept keeps the dialog open for another name.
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
  // A modal dialog already on screen comes first as owner, so that the file dialog opens above it
  // and not above a window it blocks.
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
      // Qt's option is the negative of the request's flag, hence the negation.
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
    // Number 1 needs no call, since Qt starts with the first filter, and a number outside the list
    // keeps that start too. Number 2 selects names[1].
    if (request.filterIndex > 1 && request.filterIndex <= names.size()) dlg.selectNameFilter(names[request.filterIndex - 1]);
  }
  if (request.mode == FileDialogRequest::kSave) {
    // The suffix follows the chosen filter, so that choosing "*.vnt" saves a ".vnt".
    auto suffixFor = [&request](int index) { return ToQString(SaveExtension(request, index)); };
    // filterSelected reports the user's later choices, so the suffix of the starting filter is set
    // here by hand.
    dlg.setDefaultSuffix(suffixFor(request.filterIndex));
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                     [&dlg, suffixFor](const QString&) { dlg.setDefaultSuffix(suffixFor(dlg.FilterIndex())); });
    if (!request.defaultName.empty()) dlg.selectFile(QString::fromStdString(ToNativePath(request.defaultName)));
  }
  // A cancelled dialog leaves the caller's result unchanged.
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

void InstallWindowFileDialogs() { SetFileDialogScreen(&RunQtFileDialog); }

}  // namespace vn
