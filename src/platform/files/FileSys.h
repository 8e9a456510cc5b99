#pragma once
// File-system access on CP932 paths (the files on disk are named in UTF-8). POSIX paths: "/" separates,
// "absolute" means a leading "/".
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vn {

// The on-disk (UTF-8) form of a CP932 path and back.
std::string ToNativePath(std::string_view sjisPath);
std::string FromNativePath(std::string_view nativePath);

FILE* OpenFile(const char* sjisPath, const char* mode);

bool PathExists(const char* sjisPath);
bool IsDirectory(const char* sjisPath);
bool IsRegularFile(const char* sjisPath);
bool IsExecutableFile(const char* sjisPath);
// True when the system's permissions (or a read-only file system) forbid writing the file: the file when
// it exists, and its folder, where a save makes its temporary file. False for any other reason.
bool IsWriteDenied(const char* sjisPath);
// True when the path itself (not what it points to) is a symbolic link; a folder walk that deletes must
// remove such links instead of following them.
bool IsSymbolicLink(const char* sjisPath);
bool MakeDirectory(const char* sjisPath);
bool RemoveDirectory(const char* sjisPath);
bool DeleteFile(const char* sjisPath);
bool RenameFile(const char* fromSjis, const char* toSjis);
// Size in bytes, -1 when the file cannot be examined.
std::int64_t FileSize(const char* sjisPath);
// Last-write time as seconds and nanoseconds since the epoch.
bool FileModifiedTime(const char* sjisPath, std::int64_t& seconds, std::int64_t& nanoseconds);

struct DirEntry {
  std::string name;  // CP932
  bool isDirectory = false;
};
// Lists the entries of a folder (without "." and ".."), in the order the system gives them.
bool ListDirectory(const char* sjisPath, std::vector<DirEntry>& entries);

// The existing file whose name matches `sjisPath` without regard to letter case in its last component;
// the path itself when it exists, empty when no such file exists.
std::string FindFileNoCase(const char* sjisPath);

// Current working folder (CP932, without a trailing "/"), empty on failure.
std::string CurrentDirectory();

// Full path of the running executable (CP932).
std::string ExecutablePath();

// This process's private temporary folder (CP932, with a trailing "/"), made on first use and removed
// with everything in it when the process exits normally.
const std::string& PrivateTempFolder();
// A new empty file in the private temporary folder whose name begins with `prefix`; returns its path
// (CP932) or an empty text on failure.
std::string MakeTempFile(const char* prefix, const char* extension = "");
// Removes the private temporary folder now (also done at exit).
void RemovePrivateTempFolder();
// A new empty folder in the private temporary folder whose name begins with `prefix`; its path (CP932,
// with a trailing "/") or an empty text on failure. Only this process can enter it.
std::string MakeTempFolder(const char* prefix);

// Creates a new file for writing ("wb"); null when the name exists already (also as a symbolic link,
// which is never followed) or the file cannot be made.
FILE* CreateFileExclusive(const char* sjisPath);
// Sets the last-access and last-write times of a file (seconds since the epoch); a symbolic link is not
// followed.
bool SetFileModifiedTime(const char* sjisPath, std::int64_t seconds);

}  // namespace vn
