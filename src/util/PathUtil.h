#pragma once
// Path, folder and file functions. Paths are CP932 texts in POSIX form: "/" separates and "absolute" means
// a leading "/". A single-byte "\" (paths written on Windows) also separates; the trail byte 0x5C of a
// two-byte character never does.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The path with a trailing "/" unless it is empty or already ends in a separator; a final 0x5C that is the
// trail byte of a two-byte character is no separator, so such a path gets "/".
std::string AddBackslash(const char* path);
// Folder part, with its trailing separator.
std::string GetFileFolder(const char* path);
// File name and extension.
std::string GetFileNameExt(const char* path);
// File name without extension.
std::string GetFileBaseName(const char* path);
// Equal texts when the letter case of single-byte characters is ignored (never inside a two-byte
// character).
bool EqualNoCaseSjis(const std::string& a, const std::string& b);
// Extension with its dot; empty when there is none.
std::string GetFileExt(const char* path);
// Folder and file name followed by the new extension ("csv" and ".csv" alike); an empty or null extension
// removes the extension.
std::string ChangeFileExt(const char* path, const char* newExt);

// The path relative to a base (a file when it has an extension, else a folder), with "../" parts where
// needed, using "/". Both must be absolute; otherwise the path comes back unchanged.
std::string MakeRelativePath(const char* base, const char* path);
// The same in the Windows form of the files that travel back to Windows ("..\data\x.gen"); a path that has
// no relative form stays as it is.
std::string MakeRelativeWindowsPath(const char* base, const char* path);
// The relative path resolved against an existing base folder, "." and ".." removed; a "\" separator of a
// path stored on Windows counts as "/". The text comes back unchanged when the base folder does not exist,
// when it is empty or when it is already absolute.
std::string MakeAbsolutePath(const char* baseFolder, const char* relPath);

// Folder of the running program, with a trailing "/".
std::string GetExeFolder();
// The existing image of the same name with extension ".bmp", ".jpg", ".jpeg", ".png", ".tif" or ".tiff"
// (tried in this order, found without regard to letter case); empty when there is none.
std::string FindImageWithSameName(const char* path);
// True when both paths are absolute (there are no drives).
bool IsSameDrive(const char* a, const char* b);
// Copy with every single-byte "\" turned into "/".
std::string BackslashToSlash(const char* path);
// A new empty file in the private temporary folder whose name begins with "veldenoka"; empty on failure.
std::string MakeTempFileName();

// Whether the folder, or a subfolder down to `depth` levels (0: the folder alone), holds a file with the
// extension `ext` (with its dot), compared without regard to letter case.
bool FolderHasFileWithExt(const char* folder, const char* ext, int depth);
// Appends the full path of every file with that extension (every file when `ext` is null) in the folder
// and its subfolders down to `depth`, in listing order, each subfolder searched where it is met.
void ListFilesWithExt(const char* folder, const char* ext, std::vector<std::string>& list, int depth);
// Deletes everything below the folder, then the folder; the result is that of removing the folder itself.
// False without deleting anything when the folder cannot be listed. Symbolic links are removed, never
// followed, the folder path itself included.
bool DeleteFolderTree(const char* folder);
// Checks an output folder and offers to create it when missing; reports every refusal itself.
bool CheckOrCreateFolder(const char* folder);

// A local calendar time (in place of the system time record). dayOfWeek: 0 Sunday .. 6 Saturday.
struct LocalTimeFields {
  int year = 0;
  int month = 0;
  int dayOfWeek = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
};
// Local time of the last write; false for a null path or a file that cannot be examined.
bool GetFileModifiedTime(const char* path, LocalTimeFields& time);
// Size in bytes; 0 for a null path or a file that cannot be examined.
std::int64_t GetFileSizeByName(const char* path);
// Size of an open stream, whose position is left at the start; 0 for a null stream.
std::int64_t GetStreamSize(FILE* stream);
