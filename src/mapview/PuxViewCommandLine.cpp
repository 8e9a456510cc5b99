// The files named on the command line, opened by the view once the event loop runs.
#include <cstddef>
#include <cstring>

#include "document/PuxDoc.h"
#include "mapview/CommandLineText.h"
#include "mapview/PuxView.h"
#include "util/text/Csv.h"

// NextToken gets the text on the first call and null afterwards, so the cursor carries the
// position from token to token. It works on a writable copy, which leaves the caller's string as
// it was.
std::vector<std::string> SplitCommandLineText(const std::string& text) {
  std::vector<std::string> args;
  std::string copy = text;
  CsvCursor cursor;
  for (char* arg = NextToken(cursor, copy.data(), ' '); arg; arg = NextToken(cursor, nullptr, ' ')) {
    const std::size_t length = std::strlen(arg);
    // An overlong argument is dropped whole, not cut, and reading goes on with the next one.
    if (length <= kMaxCommandLineArgument) args.emplace_back(arg, length);
  }
  return args;
}

// The first argument decides. If it names a work file, the rest are ignored; otherwise the
// non-empty arguments become user layers in their given order.
CommandLineOpen ChooseCommandLineFiles(const std::vector<std::string>& args) {
  CommandLineOpen open;
  if (args.empty()) return open;
  if (CPuxDoc::IsWorkFileName(args.front().c_str())) {
    open.workFile = args.front();
    return open;
  }
  for (const std::string& arg : args) {
    if (!arg.empty()) open.userLayerFiles.push_back(arg);
  }
  return open;
}

void CPuxView::OnOpenCommandLineFiles(const std::string& commandLine) {
  OpenCommandLineFiles(SplitCommandLineText(commandLine));
}

void CPuxView::OpenCommandLineFiles(const std::vector<std::string>& args) {
  const CommandLineOpen open = ChooseCommandLineFiles(args);
  if (!open.workFile.empty()) {
    // A connected link takes precedence over opening through the document directly.
    if (m_links.openWorkFile) {
      m_links.openWorkFile(open.workFile);
    } else {
      m_doc.OpenWorkFile(open.workFile);
    }
  } else if (!open.userLayerFiles.empty()) {
    if (m_links.openUserLayerFiles) {
      m_links.openUserLayerFiles(open.userLayerFiles);
    } else {
      m_doc.OpenUserLayerFiles(open.userLayerFiles);
    }
  }
}
