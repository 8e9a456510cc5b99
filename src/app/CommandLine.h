#pragma once
// The program's command line: the arguments after the program name are files to open; the one option of
// the framework, "--no-splash", only switches the splash window off. Paths are CP932.
#include <string>
#include <vector>

struct CommandLineInfo {
  bool showSplash = true;
  std::vector<std::string> files;
};

// `args` are the UTF-8 arguments after the program name (Qt has removed its own options). An argument
// longer than 4,096 bytes is dropped.
CommandLineInfo ParseCommandLine(const std::vector<std::string>& args);

// What the command-line files open: a first work file alone (the rest is ignored), else every argument as
// a user-layer file.
struct CommandLineOpen {
  std::string workFile;
  std::vector<std::string> userLayerFiles;
};
CommandLineOpen SplitCommandLineFiles(const std::vector<std::string>& files);
