#pragma once
// KMZ archives: a zip holding the KML document "doc.kml" and the files it refers to. Unpacking reads any
// zip through minizip into a private temporary folder of this run; packing writes a zip of raw-deflate
// entries with UTF-8 names (general-purpose flag bit 11) and no extra fields.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "util/Messages.h"
#include "util/PathUtil.h"

// General-purpose flag of an entry whose name is UTF-8; without it names are read as CP932.
inline constexpr std::uint16_t kZipUtf8NameFlag = 0x0800;

// One file to pack, in listing order.
struct ZipListEntry {
  std::string path;   // full path, CP932
  std::string name;   // path below the packed folder with "/", UTF-8
  std::int64_t size = 0;
  LocalTimeFields time;
};

// The fields of a local file header; its central entry repeats them.
struct ZipLocalHeader {
  std::uint16_t version = 20;  // needed to extract
  std::uint16_t flags = kZipUtf8NameFlag;
  std::uint16_t method = 8;    // deflate
  std::uint16_t dosTime = 0;
  std::uint16_t dosDate = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t size = 0;
  std::string name;            // UTF-8
};

struct ZipCentralEntry {
  ZipLocalHeader local;
  std::uint32_t offset = 0;  // of the local header from the start of the archive
  static ZipCentralEntry FromLocal(const ZipLocalHeader& header, std::uint32_t offset);
};

// ((year - 1980) << 9) | (month << 5) | day, and (hour << 11) | (minute << 5) | (second / 2). Times before
// 1980 cannot be stored and become 1980-01-01 00:00:00.
std::uint16_t ZipDosDate(const LocalTimeFields& t);
std::uint16_t ZipDosTime(const LocalTimeFields& t);

// The reflected CRC-32 of zip (polynomial 0xEDB88320), continued from `crc` (0 to start).
std::uint32_t Crc32(std::uint32_t crc, const unsigned char* data, std::size_t n);

// Every file below the folder, a subfolder listed where it is met, in the order the file system gives;
// false when a name has no UTF-8 form.
bool ListFolderFiles(const char* folder, std::vector<ZipListEntry>& list);

// Record writers; false when a write fails.
bool WriteZipLocalHeader(FILE* f, const ZipLocalHeader& h);
bool WriteZipCentralEntry(FILE* f, const ZipCentralEntry& e);
bool WriteZipEndRecord(FILE* f, std::uint16_t entries, std::uint32_t directorySize, std::uint32_t directoryOffset);

// Packs every file below `folder` into `zipPath`, written to a temporary file that replaces the target
// only when complete. 1; 18 when the folder holds no file (nothing is created); 12 when a write fails; 14
// when the archive would need zip64 or a name has no UTF-8 form; 19 after its own message when the archive
// cannot be created or a listed file cannot be read.
FileResult WriteZipFromFolder(const char* folder, const char* zipPath);

// Unpacks a KMZ into a new private temporary folder and gives the path of its "doc.kml" (any case) in
// kmlPathOut, empty when the archive has none. Entry names that are absolute, hold a ".." component, a
// backslash or a drive prefix are skipped; every file is created anew (an entry whose file exists already,
// also as a link, is skipped after "%s cannot open..."). True when every entry was processed. On false, or
// without a "doc.kml", the folder and everything unpacked are removed again.
bool UnzipKmz(const char* kmzPath, std::string& kmlPathOut);

// Whether an archive entry name (UTF-8) may be unpacked below a folder.
bool IsSafeZipEntryName(const std::string& utf8Name);
