/*
 * Sorts a text into a program with arguments, a URL, a program file or an ordinary file or folder,
 * and hands it to the matching platform call. OpenUrlOrFile chooses in a fixed order: the ".exe "
 * form first, then URLs, then existing paths. Both ways of starting a program go through
 * RunProgramAfterAsking, which asks the user before it starts anything. Texts stay in CP932 while
 * they are examined and are converted for the calls that open or start something. The clipboard
 * functions are thin wrappers that keep no state.
 */
#include "util/ShellUtil.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "platform/Clipboard.h"
#include "platform/DesktopOpener.h"
#include "platform/files/FileSys.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// Splits at blanks; a double-quoted part is one argument (its quotes removed). Neither a quote nor a
// blank can be the trail byte of a two-byte character, so no lead-byte rule is needed here.
std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> args;
  std::string current;
  bool inQuote = false;
  // Tells an empty quoted argument from no argument: "" yields one empty string, while a run of
  // blanks yields nothing.
  bool started = false;
  for (char c : text) {
    if (c == '"') {
      inQuote = !inQuote;
      started = true;
    } else if (!inQuote && (c == ' ' || c == '\t')) {
      if (started) args.push_back(vn::SjisToUtf8(current));
      current.clear();
      started = false;
    } else {
      current += c;
      started = true;
    }
  }
  if (started) args.push_back(vn::SjisToUtf8(current));
  return args;
}

bool IsScriptOrProgramFile(const std::string& path) {
  // A folder can carry the execute permission too, so anything but a regular file is ruled out
  // first.
  if (!vn::IsRegularFile(path.c_str())) return false;
  if (vn::IsExecutableFile(path.c_str())) return true;
  static const char* const kExts[] = {".sh", ".bash", ".py", ".pl", ".rb", ".desktop", ".exe", ".bat", ".cmd", ".com"};
  std::string ext = GetFileExt(path.c_str());
  for (const char* e : kExts) {
    if (::strcasecmp(ext.c_str(), e) == 0) return true;
  }
  return false;
}

// Data can name a program: it runs only when the user says so, with the arguments as a vector.
int RunProgramAfterAsking(const std::string& program, const std::string& arguments) {
  // Only a name with a slash is checked here; a bare name is left to StartProgram.
  if (program.find('/') != std::string::npos && !vn::IsRegularFile(program.c_str())) return SHELL_ERR_NOT_FOUND;
  std::string shown = arguments.empty() ? program : program + " " + arguments;
  std::string question = FormatMessageText("次のプログラムを実行しますか？\n\n%s"_sj, shown.c_str());
  if (vn::AfxMessageBox(question, vn::MB_YESNO | vn::MB_DEFBUTTON2) != vn::IDYES) return SHELL_ERR_DECLINED;
  if (vn::StartProgram(vn::ToNativePath(program), SplitArguments(arguments))) return SHELL_OPEN_OK;
  vn::AfxMessageBox(FormatMessageText("プログラムを起動できません。\n\n%s"_sj, shown.c_str()),
                    vn::MB_OK | vn::MB_ICONEXCLAMATION);
  return SHELL_ERR_OPEN_FAILED;
}

}  // namespace

bool IsHttpUrl(const char* text) {
  if (!text) return false;
  std::string s = text;
  std::size_t schemeEnd;
  if (StartsWith(s, "http://")) {
    schemeEnd = 7;
  } else if (StartsWith(s, "https://")) {
    schemeEnd = 8;
  } else {
    return false;
  }
  if (s.size() == schemeEnd) return false;
  for (unsigned char c : s) {
    // The byte is unsigned, so CP932 bytes from 0x80 up pass; as negative values they would
    // compare below a blank.
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

int OpenUrlOrFile(const char* text) {
  if (!text || !*text) return SHELL_ERR_EMPTY;
  std::string s = text;
  // Keeps a web address that contains ".exe " from being taken for a program.
  if (::strncasecmp(s.c_str(), "http", 4) != 0) {
    std::size_t exe = s.find(".exe ");
    // In "tool.exe -a b" the match is at 4, so the program is the first 8 bytes and the arguments
    // start at 9.
    if (exe != std::string::npos) return RunProgramAfterAsking(s.substr(0, exe + 4), s.substr(exe + 5));
  }
  if (IsHttpUrl(text)) return vn::OpenUrlInDesktop(vn::SjisToUtf8(s)) ? SHELL_OPEN_OK : SHELL_ERR_OPEN_FAILED;
  if (!vn::PathExists(text)) return SHELL_ERR_NOT_FOUND;
  // Has to precede the desktop call, or a script could be launched without the question.
  if (IsScriptOrProgramFile(s)) return RunProgramAfterAsking(s, std::string());
  return vn::OpenFileInDesktop(vn::ToNativePath(s)) ? SHELL_OPEN_OK : SHELL_ERR_OPEN_FAILED;
}

bool SetClipboardBytes(unsigned format, std::size_t count, const void* bytes) {
  if (format == 0 || count == 0 || !bytes) return false;
  return vn::SetClipboardBlock(format, bytes, count);
}

std::vector<std::uint8_t> GetClipboardBytes(unsigned format) { return vn::GetClipboardBlock(format); }

std::size_t GetClipboardBytes(unsigned format, std::vector<std::uint8_t>& out) {
  out = vn::GetClipboardBlock(format);
  return out.size();
}
