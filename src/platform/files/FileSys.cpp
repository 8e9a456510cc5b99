/*
 * Wraps POSIX file calls so that callers pass and receive CP932 paths, converting to UTF-8 just
 * before each system call and back for returned names. Functions taking a path answer null or
 * empty input with their failure value before reaching the system. The temporary-file functions
 * share one process-wide TempFolder, created by PrivateTempFolder when first needed and deleted by
 * its destructor or RemovePrivateTempFolder.
 */
#include "platform/files/FileSys.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Sjis.h"

namespace vn {

std::string ToNativePath(std::string_view sjisPath) {
  if (sjisPath.empty()) return std::string();
  return SjisToUtf8(sjisPath);
}

std::string FromNativePath(std::string_view nativePath) {
  if (nativePath.empty()) return std::string();
  return Utf8ToSjis(nativePath);
}

FILE* OpenFile(const char* sjisPath, const char* mode) {
  if (!sjisPath || !*sjisPath) return nullptr;
  return std::fopen(ToNativePath(sjisPath).c_str(), mode);
}

namespace {
// Follows symbolic links, so the queries built on it describe the link's target, and a dangling
// link counts as not existing.
bool Stat(const char* sjisPath, struct stat& st) {
  if (!sjisPath || !*sjisPath) return false;
  return ::stat(ToNativePath(sjisPath).c_str(), &st) == 0;
}
}  // namespace

bool PathExists(const char* sjisPath) {
  struct stat st;
  return Stat(sjisPath, st);
}

bool IsDirectory(const char* sjisPath) {
  struct stat st;
  return Stat(sjisPath, st) && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const char* sjisPath) {
  struct stat st;
  return Stat(sjisPath, st) && S_ISREG(st.st_mode);
}

// Any one of the three execute bits is enough; this does not tell whether the current user may run
// the file.
bool IsExecutableFile(const char* sjisPath) {
  struct stat st;
  return Stat(sjisPath, st) && S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool IsWriteDenied(const char* sjisPath) {
  if (!sjisPath || !*sjisPath) return false;
  // AT_EACCESS checks the effective user and group, as a real open would. A missing file gives
  // ENOENT, which is not a denial, so the folder decides then.
  const auto denied = [](const std::string& native, int mode) {
    return ::faccessat(AT_FDCWD, native.c_str(), mode, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EPERM || errno == EROFS);
  };
  const std::string native = ToNativePath(sjisPath);
  if (denied(native, W_OK)) return true;
  const std::size_t slash = native.rfind('/');
  // "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
  // Creating a file in a folder needs search permission as well as write permission.
  return denied(folder, W_OK | X_OK);
}

bool IsSymbolicLink(const char* sjisPath) {
  if (!sjisPath || !*sjisPath) return false;
  struct stat st;
  return ::lstat(ToNativePath(sjisPath).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool MakeDirectory(const char* sjisPath) {
  if (!sjisPath || !*sjisPath) return false;
  // Only the last component is created; a missing parent or an existing name makes this fail. The
  // umask narrows 0777.
  return ::mkdir(ToNativePath(sjisPath).c_str(), 0777) == 0;
}

// rmdir refuses a folder that still has entries.
bool RemoveDirectory(const char* sjisPath) {
  if (!sjisPath || !*sjisPath) return false;
  return ::rmdir(ToNativePath(sjisPath).c_str()) == 0;
}

bool DeleteFile(const char* sjisPath) {
  if (!sjisPath || !*sjisPath) return false;
  return ::unlink(ToNativePath(sjisPath).c_str()) == 0;
}

// An existing file at the destination is replaced, as POSIX rename does.
bool RenameFile(const char* fromSjis, const char* toSjis) {
  if (!fromSjis || !toSjis || !*fromSjis || !*toSjis) return false;
  return std::rename(ToNativePath(fromSjis).c_str(), ToNativePath(toSjis).c_str()) == 0;
}

std::int64_t FileSize(const char* sjisPath) {
  struct stat st;
  if (!Stat(sjisPath, st)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

// Both outputs stay unchanged when the file cannot be examined.
bool FileModifiedTime(const char* sjisPath, std::int64_t& seconds, std::int64_t& nanoseconds) {
  struct stat st;
  if (!Stat(sjisPath, st)) return false;
  seconds = st.st_mtim.tv_sec;
  nanoseconds = st.st_mtim.tv_nsec;
  return true;
}

// Entries are appended, so a caller reusing a vector must clear it first.
bool ListDirectory(const char* sjisPath, std::vector<DirEntry>& entries) {
  if (!sjisPath || !*sjisPath) return false;
  std::string native = ToNativePath(sjisPath);
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return false;
  if (native.back() != '/') native += '/';
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    DirEntry entry;
    entry.name = FromNativePath(e->d_name);
    if (e->d_type == DT_DIR) {
      entry.isDirectory = true;
    } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st;
      entry.isDirectory = ::stat((native + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return true;
}

std::string FindFileNoCase(const char* sjisPath) {
  if (!sjisPath || !*sjisPath) return std::string();
  // An exact match wins over names differing only in case.
  if (PathExists(sjisPath)) return sjisPath;
  std::string native = ToNativePath(sjisPath);
  std::size_t slash = native.rfind('/');
  // The folder keeps its slash, so "dir/A.TXT" splits into "dir/" and "A.TXT" and joins again by
  // plain concatenation.
  std::string folder = slash == std::string::npos ? "." : native.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  if (name.empty()) return std::string();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::string();
  std::string found;
  while (dirent* e = ::readdir(dir)) {
    // With several matches, the first in directory order is taken.
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = (slash == std::string::npos ? std::string() : folder) + e->d_name;
      break;
    }
  }
  ::closedir(dir);
  return FromNativePath(found);
}

std::string CurrentDirectory() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return std::string();
  return FromNativePath(buf);
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so one byte is held back for it.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  buf[n] = '\0';
  return FromNativePath(buf);
}

namespace {

// Deletes depth first, because rmdir needs an empty folder. Failures are ignored, and whatever
// could not be deleted stays with its parent folders.
void RemoveTree(const std::string& native) {
  DIR* dir = ::opendir(native.c_str());
  if (dir) {
    while (dirent* e = ::readdir(dir)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      std::string child = native + "/" + e->d_name;
      struct stat st;
      // lstat keeps a link to a folder from being entered; the link itself is unlinked.
      if (::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) RemoveTree(child);
      else ::unlink(child.c_str());
    }
    ::closedir(dir);
  }
  ::rmdir(native.c_str());
}

// Both strings are empty while no folder exists; `owner` is the process that made it.
struct TempFolder {
  std::string native;  // without trailing "/"
  std::string sjis;    // with trailing "/"
  pid_t owner = 0;
  ~TempFolder() { Remove(); }
  void Remove() {
    // A forked child must not remove its parent's folder.
    if (!native.empty() && owner == ::getpid()) RemoveTree(native);
    native.clear();
    sjis.clear();
  }
};

// As a function-local static it is built on first use and destroyed at normal exit, which deletes
// the folder.
TempFolder& Temp() {
  static TempFolder folder;
  return folder;
}

}  // namespace

// Returns a reference to the shared string, which becomes empty when the folder is removed. A
// failed creation also leaves it empty, and the next call tries again.
const std::string& PrivateTempFolder() {
  TempFolder& t = Temp();
  if (t.native.empty()) {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp");
    // "/tmp/" and "/tmp" both lead to "/tmp/veldenoka-XXXXXX".
    if (tmpl.back() == '/') tmpl.pop_back();
    tmpl += "/veldenoka-XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable, terminated buffer.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) {
      t.native = buf.data();
      t.sjis = FromNativePath(t.native) + "/";
      t.owner = ::getpid();
    }
  }
  return t.sjis;
}

std::string MakeTempFile(const char* prefix, const char* extension) {
  const std::string& folder = PrivateTempFolder();
  if (folder.empty()) return std::string();
  std::string ext = extension ? extension : "";
  std::string tmpl = ToNativePath(folder) + (prefix ? prefix : "") + "XXXXXX" + ext;
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  // The suffix length tells mkstemps where the six X characters end: 4 for ".csv".
  int fd = ::mkstemps(buf.data(), static_cast<int>(ext.size()));
  if (fd < 0) return std::string();
  ::close(fd);
  return FromNativePath(buf.data());
}

// A later PrivateTempFolder call makes a new folder; paths handed out before are gone.
void RemovePrivateTempFolder() { Temp().Remove(); }

std::string MakeTempFolder(const char* prefix) {
  const std::string& folder = PrivateTempFolder();
  if (folder.empty()) return std::string();
  std::string tmpl = ToNativePath(folder) + (prefix ? prefix : "") + "XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return std::string();
  return FromNativePath(buf.data()) + "/";
}

FILE* CreateFileExclusive(const char* sjisPath) {
  if (!sjisPath || !*sjisPath) return nullptr;
  // O_EXCL makes the existence check and the creation one step, so no other process can slip in
  // between.
  const int fd = ::open(ToNativePath(sjisPath).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* f = ::fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
}

bool SetFileModifiedTime(const char* sjisPath, std::int64_t seconds) {
  if (!sjisPath || !*sjisPath) return false;
  struct timespec times[2];
  times[0].tv_sec = static_cast<time_t>(seconds);
  times[0].tv_nsec = 0;
  // Index 0 is the access time and index 1 the modification time; both get the same whole second.
  times[1] = times[0];
  return ::utimensat(AT_FDCWD, ToNativePath(sjisPath).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace vn
