#pragma once
// The files named on the command line: splitting one command-line text into arguments, and what the
// arguments open. Texts are CP932.
//
// On Linux the program receives its arguments already split (argv): each element after the program name
// and the options is one argument, exactly as SplitCommandLineText would have cut it from a Windows command
// line, so a path holding blanks or quotes arrives whole and is never split again.
#include <cstddef>
#include <string>
#include <vector>

// Arguments longer than this are refused (dropped).
inline constexpr std::size_t kMaxCommandLineArgument = 4096;

// An argument that starts with a double quote runs to the next double quote (without the quotes);
// otherwise it ends at the next blank or line feed. Two blanks in a row give an empty argument.
std::vector<std::string> SplitCommandLineText(const std::string& text);

struct CommandLineOpen {
  std::string workFile;
  std::vector<std::string> userLayerFiles;
};
// A first argument naming a work file (".wrk" in any case) opens alone; otherwise every non-empty argument
// opens as a user-layer file.
CommandLineOpen ChooseCommandLineFiles(const std::vector<std::string>& args);
