#pragma once
// Opening URLs and files with the user's desktop applications, and starting a program. Both take an
// argument vector; nothing ever passes through a shell.
#include <functional>
#include <string>
#include <vector>

namespace vn {

struct OpenRequest {
  enum Kind { Url, File, Program } kind = Url;
  std::string target;             // UTF-8: a URL, a file path or a program path
  std::vector<std::string> args;  // UTF-8, for Program only
};

// Tests install a sink to see what would be opened; its answer stands for the desktop's (false: nothing
// could open it). Returns the previous sink.
using OpenSink = std::function<bool(const OpenRequest&)>;
OpenSink SetOpenSink(OpenSink sink);

// Opens an http/https URL in the user's browser. When no browser can be started the user is told in a
// message box that shows the address; false then, and for a text that is no http/https URL (not told).
bool OpenUrlInDesktop(const std::string& urlUtf8);
// Opens an existing file with the application the desktop associates with it; when none can be started
// the user is told in a message box that shows the path, and the result is false.
bool OpenFileInDesktop(const std::string& pathUtf8);
// Starts a program detached, with its arguments as a vector; false when it cannot be started (the caller
// tells the user where it should).
bool StartProgram(const std::string& programUtf8, const std::vector<std::string>& argsUtf8);

}  // namespace vn
