/*
 * Sorts the arguments into the splash switch and the files to open, which keep their order and
 * duplicates, and converts each path.
 */
#include "app/CommandLine.h"

#include "mapview/CommandLineText.h"
#include "platform/files/FileSys.h"

CommandLineInfo ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineInfo info;
  for (const std::string& arg : args) {
    if (arg == "--no-splash") {
      info.showSplash = false;
      continue;
    }
    if (arg.size() > kMaxCommandLineArgument) continue;
    info.files.push_back(vn::FromNativePath(arg));
  }
  return info;
}
