#pragma once
// The program's command line: the arguments after the program name are files to open; the one option of
// the framework, "--no-splash", only switches the splash window off. Paths are CP932.
#include <string>
#include <vector>

struct CommandLineInfo {
  bool showSplash = true;
  std::vector<std::string> files;
};

// `args` are the UTF-8 arguments after the program name (Qt has removed its own options); each is one
// argument of the command line, empty ones included. An argument longer than 4,096 bytes is dropped.
CommandLineInfo ParseCommandLine(const std::vector<std::string>& args);
