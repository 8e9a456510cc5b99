/*
 * Splits, joins, compares and resolves CP932 paths, and searches, creates and deletes folders on
 * top of the platform's file functions. The text functions rest on one scan that finds separators
 * without mistaking half of a two-byte character for one; splitting, normalising and slash
 * conversion all use its offsets. Relative and absolute paths are worked out from component lists,
 * without asking the file system whether the target exists. Null paths are mostly taken as empty
 * text. The folder check talks to the user itself, while the other functions report through their
 * results.
 */
#include "util/PathUtil.h"

#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/files/FileSys.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "util/Messages.h"

namespace {

// Offsets of the separators of a path, found with the lead-byte rule so that a trail byte 0x5C is skipped.
std::vector<std::size_t> SeparatorOffsets(const std::string& s) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Steps over both bytes of a pair, such as 0x83 0x5C. A lead byte at the very end has no
    // partner and falls through as an ordinary byte, which keeps the scan inside the text.
    if (vn::IsLeadByte(c) && i + 1 < s.size()) {
      ++i;
    } else if (c == '/' || c == '\\') {
      offsets.push_back(i);
    }
  }
  return offsets;
}

bool EndsWithSeparator(const std::string& s) {
  // The last byte alone cannot tell a "\" from a trail byte, so the text is scanned from its
  // start.
  std::vector<std::size_t> seps = SeparatorOffsets(s);
  return !seps.empty() && seps.back() + 1 == s.size();
}

struct PathParts {
  std::string folder;  // up to and including the last separator
  std::string name;
  std::string ext;     // from the last dot of the last component, dot included
};

PathParts SplitPath(const std::string& s) {
  PathParts parts;
  std::vector<std::size_t> seps = SeparatorOffsets(s);
  // "/a/b.tar.gz" splits into "/a/", "b.tar" and ".gz". A name such as ".profile" has an empty
  // name part and is all extension. The three parts joined always give the input back.
  std::size_t nameStart = seps.empty() ? 0 : seps.back() + 1;
  parts.folder = s.substr(0, nameStart);
  std::string last = s.substr(nameStart);
  // A dot is never a trail byte, so a plain search finds the real one.
  std::size_t dot = last.rfind('.');
  if (dot == std::string::npos) {
    parts.name = last;
  } else {
    parts.name = last.substr(0, dot);
    parts.ext = last.substr(dot);
  }
  return parts;
}

// The components between separators, without empty and "." ones, ".." taking the one before it away
// (and staying at the root).
std::vector<std::string> NormalisedComponents(const std::string& s) {
  std::vector<std::string> comps;
  std::size_t start = 0;
  std::vector<std::size_t> seps = SeparatorOffsets(s);
  // The end of the text acts as a final separator, so the last component goes through the same
  // loop; after a trailing separator it is empty and gets skipped.
  seps.push_back(s.size());
  for (std::size_t sep : seps) {
    std::string c = s.substr(start, sep - start);
    start = sep + 1;
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!comps.empty()) comps.pop_back();
      continue;
    }
    comps.push_back(std::move(c));
  }
  return comps;
}

std::string JoinComponents(const std::vector<std::string>& comps, std::size_t from = 0) {
  std::string out;
  for (std::size_t i = from; i < comps.size(); ++i) {
    if (!out.empty()) out += '/';
    out += comps[i];
  }
  return out;
}

bool IsAbsolute(const std::string& s) { return !s.empty() && s[0] == '/'; }

// Lists `folder` (with its trailing separator) and its subfolders down to `depth`; stops at the first
// match when `list` is null. Returns whether a match was found.
bool SearchFolder(const std::string& folder, const char* ext, int depth, std::vector<std::string>* list) {
  std::vector<vn::DirEntry> entries;
  // A folder that cannot be listed counts as one without matches, so the search carries on with
  // its siblings.
  if (!vn::ListDirectory(folder.c_str(), entries)) return false;
  bool found = false;
  for (const vn::DirEntry& e : entries) {
    if (e.isDirectory) {
      // The falling depth bounds the recursion: with depth 1 the direct subfolders are searched,
      // but not theirs.
      if (depth > 0 && SearchFolder(folder + e.name + "/", ext, depth - 1, list)) {
        found = true;
        if (!list) return true;
      }
      continue;
    }
    // A null extension accepts every file, while an empty one matches only names without a dot.
    if (ext && !EqualNoCaseSjis(SplitPath(e.name).ext, ext)) continue;
    found = true;
    if (!list) return true;
    list->push_back(folder + e.name);
  }
  return found;
}

}  // namespace

bool EqualNoCaseSjis(const std::string& a, const std::string& b) {
  // Equal lengths are also what keeps b[i + 1] in range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (vn::IsLeadByte(ca) && i + 1 < a.size()) {
      // Both bytes must match exactly: a trail byte can have the value of a letter, and folding
      // its case would make two different characters equal.
      if (ca != cb || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (std::tolower(ca) != std::tolower(cb)) {
      return false;
    }
  }
  return true;
}

std::string AddBackslash(const char* path) {
  std::string s = path ? path : "";
  // Empty text stays empty; adding "/" would turn it into the root folder.
  if (s.empty() || EndsWithSeparator(s)) return s;
  return s + "/";
}

std::string GetFileFolder(const char* path) { return SplitPath(path ? path : "").folder; }

std::string GetFileNameExt(const char* path) {
  PathParts p = SplitPath(path ? path : "");
  return p.name + p.ext;
}

std::string GetFileBaseName(const char* path) { return SplitPath(path ? path : "").name; }

std::string GetFileExt(const char* path) { return SplitPath(path ? path : "").ext; }

std::string ChangeFileExt(const char* path, const char* newExt) {
  PathParts p = SplitPath(path ? path : "");
  // Only the last extension is replaced: "/a/b.tar.gz" with "zip" gives "/a/b.tar.zip".
  std::string out = p.folder + p.name;
  if (newExt && *newExt) {
    if (newExt[0] != '.') out += '.';
    out += newExt;
  }
  return out;
}

std::string MakeRelativePath(const char* base, const char* path) {
  std::string target = path ? path : "";
  std::string b = base ? base : "";
  if (!IsAbsolute(b) || !IsAbsolute(target)) return target;
  PathParts bp = SplitPath(b);
  // A folder with a dot in its name needs a trailing separator to count as a folder: "/a/v1.2"
  // starts from "/a/", but "/a/v1.2/" starts from itself.
  std::string startFolder = bp.ext.empty() ? b : bp.folder;
  std::vector<std::string> from = NormalisedComponents(startFolder);
  std::vector<std::string> to = NormalisedComponents(target);
  std::size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  std::string rel;
  // One step up for each base component that is not shared. From "/a/b/x.gen" to "/a/c/y.csv" the
  // lists are a, b and a, c, y.csv; one is common, giving "../c/y.csv".
  for (std::size_t i = common; i < from.size(); ++i) rel += "../";
  rel += JoinComponents(to, common);
  if (rel.empty()) return ".";
  // Ends in "/" only when the target is an ancestor of the base, so "../" becomes "..". Otherwise
  // a trailing separator of the target is carried over.
  if (rel.back() == '/') {
    rel.pop_back();
  } else if (EndsWithSeparator(target)) {
    rel += '/';
  }
  return rel;
}

std::string MakeRelativeWindowsPath(const char* base, const char* path) {
  std::string text = MakeRelativePath(base, path);
  // Both inputs must be absolute to get a relative form, and that form never starts with "/", so
  // equal text means nothing was converted and its slashes must stay.
  if (text == (path ? path : "")) return text;
  // A "/" is never the second byte of a two-byte character.
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

std::string MakeAbsolutePath(const char* baseFolder, const char* relPath) {
  std::string rel = relPath ? relPath : "";
  if (rel.empty() || !baseFolder || !*baseFolder || !vn::IsDirectory(baseFolder)) return rel;
  std::string r = BackslashToSlash(rel.c_str());
  if (IsAbsolute(r)) return rel;
  std::string b = BackslashToSlash(baseFolder);
  if (!IsAbsolute(b)) {
    // A relative base is anchored at the current directory, so the result depends on it at the
    // time of the call.
    std::string cwd = vn::CurrentDirectory();
    if (cwd.empty()) return rel;
    b = cwd + "/" + b;
  }
  // Normalising drops the leading "/", so it is put back. Base "/home/u" with "..\data\x.gen"
  // gives "/home/data/x.gen".
  std::string out = "/" + JoinComponents(NormalisedComponents(b + "/" + r));
  // Keeps the mark of a folder path; the second test avoids "//" when everything resolved to the
  // root.
  if (r.back() == '/' && out.back() != '/') out += '/';
  return out;
}

std::string GetExeFolder() { return GetFileFolder(vn::ExecutablePath().c_str()); }

std::string FindImageWithSameName(const char* path) {
  if (!path || !*path) return std::string();
  static const char* const kExts[] = {".bmp", ".jpg", ".jpeg", ".png", ".tif", ".tiff"};
  for (const char* ext : kExts) {
    std::string found = vn::FindFileNoCase(ChangeFileExt(path, ext).c_str());
    if (!found.empty()) return found;
  }
  return std::string();
}

bool IsSameDrive(const char* a, const char* b) { return a && b && a[0] == '/' && b[0] == '/'; }

std::string BackslashToSlash(const char* path) {
  std::string s = path ? path : "";
  // One byte replaces one byte, so the offsets stay valid while the text changes.
  for (std::size_t i : SeparatorOffsets(s)) s[i] = '/';
  return s;
}

std::string MakeTempFileName() { return vn::MakeTempFile("veldenoka"); }

bool FolderHasFileWithExt(const char* folder, const char* ext, int depth) {
  if (!folder || !*folder) return false;
  return SearchFolder(AddBackslash(folder), ext, depth, nullptr);
}

void ListFilesWithExt(const char* folder, const char* ext, std::vector<std::string>& list, int depth) {
  if (!folder || !*folder) return;
  SearchFolder(AddBackslash(folder), ext, depth, &list);
}

bool DeleteFolderTree(const char* folder) {
  std::string f = folder ? folder : "";
  // Never strips "/" down to nothing: an empty text cannot be listed, so nothing is deleted.
  while (EndsWithSeparator(f)) f.pop_back();
  // A link to a folder is removed itself; the folder it points to is not the one asked for.
  if (vn::IsSymbolicLink(f.c_str())) return vn::DeleteFile(f.c_str());
  std::vector<vn::DirEntry> entries;
  if (!vn::ListDirectory(f.c_str(), entries)) return false;
  for (const vn::DirEntry& e : entries) {
    std::string child = f + "/" + e.name;
    // A linked folder goes to DeleteFile instead of the recursion, which would empty the folder it
    // points to.
    if (e.isDirectory && !vn::IsSymbolicLink(child.c_str())) {
      // Results for single children are not looked at: the loop goes on with the rest, and the
      // final RemoveDirectory decides the answer.
      DeleteFolderTree(child.c_str());
    } else {
      vn::DeleteFile(child.c_str());
    }
  }
  return vn::RemoveDirectory(f.c_str());
}

bool CheckOrCreateFolder(const char* folder) {
  if (!folder || !*folder) {
    ShowWarning("%s", "フォルダ名を指定して下さい。"_sj);
    return false;
  }
  std::string text = folder;
  // Must come before the absolute-path test, which would accept "//server" and give "\\server" the
  // wrong message.
  if (text.size() >= 2 && ((text[0] == '/' && text[1] == '/') || (text[0] == '\\' && text[1] == '\\'))) {
    ShowWarning("%s", "ネットワークパスは指定できません。"_sj);
    return false;
  }
  if (!IsAbsolute(text)) {
    ShowWarning("%s", "フォルダ名は絶対パスで指定して下さい。"_sj);
    return false;
  }
  std::string path = BackslashToSlash(folder);
  if (vn::IsDirectory(path.c_str())) return true;
  if (vn::PathExists(path.c_str())) {
    ShowWarning("%s\nこのフォルダ名は、ファイルとして存在します。"_sj, folder);
    return false;
  }
  std::string question = FormatMessageText("%s\nこのフォルダは存在しません。\n\n新しく作成しますか？"_sj, folder);
  if (vn::AfxMessageBox(question, vn::MB_YESNO) != vn::IDYES) return false;
  // Creates parents before children: for "/a/b/c" the ends 0, 2, 4 and 6 give the prefixes "/a",
  // "/a/b" and "/a/b/c".
  std::vector<std::size_t> ends = SeparatorOffsets(path);
  ends.push_back(path.size());
  std::size_t start = 0;
  for (std::size_t end : ends) {
    // The leading, doubled or trailing separators give empty components, which name no folder of
    // their own.
    bool emptyComponent = end == start;
    start = end + 1;
    if (emptyComponent) continue;
    std::string prefix = path.substr(0, end);
    if (vn::IsDirectory(prefix.c_str())) continue;
    if (!vn::MakeDirectory(prefix.c_str())) {
      ShowWarning("フォルダ[%s]の作成に失敗しました。"_sj, prefix.c_str());
      // Parents created before the failure are left in place.
      return false;
    }
  }
  return true;
}

bool GetFileModifiedTime(const char* path, LocalTimeFields& time) {
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  if (!path || !vn::FileModifiedTime(path, seconds, nanoseconds)) return false;
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return false;
  // std::tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
  time.year = tm.tm_year + 1900;
  time.month = tm.tm_mon + 1;
  time.dayOfWeek = tm.tm_wday;
  time.day = tm.tm_mday;
  time.hour = tm.tm_hour;
  time.minute = tm.tm_min;
  time.second = tm.tm_sec;
  time.milliseconds = static_cast<int>(nanoseconds / 1000000);
  return true;
}

std::int64_t GetFileSizeByName(const char* path) {
  if (!path) return 0;
  std::int64_t size = vn::FileSize(path);
  // A result of 0 therefore does not tell an empty file from one that could not be examined.
  return size < 0 ? 0 : size;
}

std::int64_t GetStreamSize(FILE* stream) {
  if (!stream) return 0;
  // A stream that cannot seek, such as a pipe, ends here with 0.
  if (::fseeko(stream, 0, SEEK_END) != 0) return 0;
  off_t end = ::ftello(stream);
  ::fseeko(stream, 0, SEEK_SET);
  return end < 0 ? 0 : static_cast<std::int64_t>(end);
}
