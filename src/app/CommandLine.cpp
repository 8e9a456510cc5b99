#include "app/CommandLine.h"

#include "document/PuxDoc.h"
#include "platform/FileSys.h"

namespace {
constexpr std::size_t kMaxArgumentBytes = 4096;
}

CommandLineInfo ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineInfo info;
  for (const std::string& arg : args) {
    if (arg == "--no-splash") {
      info.showSplash = false;
      continue;
    }
    if (arg.empty() || arg.size() > kMaxArgumentBytes) continue;
    info.files.push_back(vn::FromNativePath(arg));
  }
  return info;
}

CommandLineOpen SplitCommandLineFiles(const std::vector<std::string>& files) {
  CommandLineOpen open;
  if (files.empty()) return open;
  if (CPuxDoc::IsWorkFileName(files.front().c_str())) {
    open.workFile = files.front();
  } else {
    open.userLayerFiles = files;
  }
  return open;
}
