/*
 * Packs a folder into a ZIP archive and unpacks a KMZ archive into a temporary folder. The writer
 * builds the ZIP records itself and leaves only the compression to zlib: each file gets a local
 * header and its deflated data, then the header is completed, and the headers kept in memory
 * become the central directory behind the last file. The reader walks the entries with minizip,
 * refuses names that lead out of the folder, and hands back the path of the doc.kml. File paths
 * are handled in CP932, the names written into an archive in UTF-8.
 */
#include "exchange/KmzArchive.h"

#include <unzip.h>
#include <zlib.h>

#include <array>
#include <cctype>
#include <ctime>
#include <memory>

#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "util/text/TextUtil.h"

namespace {

constexpr std::uint32_t kZipLocalSignature = 0x04034B50;
constexpr std::uint32_t kZipCentralSignature = 0x02014B50;
constexpr std::uint32_t kZipEndSignature = 0x06054B50;
constexpr std::size_t kKmzBlock = 8192;

// Each entry is its index after eight steps of the bit-reflected CRC-32. Index 128 is shifted down
// to 1 in seven steps, and the eighth turns it into 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeKmzCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

constexpr std::array<std::uint32_t, 256> kKmzCrcTable = MakeKmzCrcTable();

// Little-endian fields into a record buffer.
void PutZip16(std::string& b, std::uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}

// Lowest byte first whatever the machine's byte order: 0x04034B50 comes out as 50 4B 03 04, the
// "PK" mark of a local header.
void PutZip32(std::string& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The fields a local header and its central entry share, from the version needed to the name length.
void PutZipSharedFields(std::string& b, const ZipLocalHeader& h) {
  PutZip16(b, h.version);
  PutZip16(b, h.flags);
  PutZip16(b, h.method);
  PutZip16(b, h.dosTime);
  PutZip16(b, h.dosDate);
  PutZip32(b, h.crc);
  PutZip32(b, h.compressedSize);
  PutZip32(b, h.size);
  // The cast fits because WriteZipFromFolder turns away names longer than 0xFFFF bytes before
  // anything is written.
  PutZip16(b, static_cast<std::uint16_t>(h.name.size()));
}

bool WriteZipBytes(FILE* f, const std::string& b) { return std::fwrite(b.data(), 1, b.size(), f) == b.size(); }

// The path and the name in the archive grow side by side through the recursion, so both folder and
// prefix must end in a separator or be empty. A folder that cannot be listed adds nothing.
bool ListZipFolderInto(const std::string& folder, const std::string& prefix, std::vector<ZipListEntry>& list) {
  std::vector<vn::DirEntry> entries;
  if (!vn::ListDirectory(folder.c_str(), entries)) return true;
  for (const vn::DirEntry& e : entries) {
    const std::string path = folder + e.name;
    if (e.isDirectory) {
      // Folders get no entry of their own; they show only in the names of their files, so an empty
      // folder is not archived.
      if (!ListZipFolderInto(path + "/", prefix + e.name + "/", list)) return false;
      continue;
    }
    ZipListEntry z;
    z.path = path;
    // One name without a UTF-8 form fails the whole listing rather than leaving that file out
    // silently.
    if (!SjisToUtf8((prefix + e.name).c_str(), z.name)) return false;
    z.size = GetFileSizeByName(path.c_str());
    GetFileModifiedTime(path.c_str(), z.time);
    list.push_back(std::move(z));
  }
  return true;
}

// Deflates one open file after its local header; fills the header's CRC and sizes. False with the result
// code when reading, compressing or writing fails.
bool DeflateZipEntry(z_stream& zs, FILE* in, FILE* out, ZipLocalHeader& h, FileResult& result) {
  std::vector<unsigned char> input(64 * 1024);
  std::vector<unsigned char> output(64 * 1024);
  // Counted in 64 bits, so that passing the 32-bit limit of the header fields can be seen below.
  std::uint64_t read = 0;
  std::uint64_t written = 0;
  std::uint32_t crc = 0;
  int flush = Z_NO_FLUSH;
  while (flush != Z_FINISH) {
    const std::size_t n = std::fread(input.data(), 1, input.size(), in);
    // A short read is either an error or the end of the file. A file of exactly 64 KB fills the
    // first read, and the next one returns 0 bytes and finishes the stream; an empty file does so
    // at once.
    if (n < input.size()) {
      if (std::ferror(in)) {
        result = FR_READ_FAILED;
        return false;
      }
      flush = Z_FINISH;
    }
    crc = Crc32(crc, input.data(), n);
    read += n;
    zs.next_in = input.data();
    zs.avail_in = static_cast<uInt>(n);
    int rc = Z_OK;
    do {
      zs.next_out = output.data();
      zs.avail_out = static_cast<uInt>(output.size());
      rc = deflate(&zs, flush);
      // The only fatal code inside the loop. Z_BUF_ERROR merely says that nothing was left to do,
      // which can happen when the previous call filled the output exactly.
      if (rc == Z_STREAM_ERROR) {
        result = FR_WRITE_FAILED;
        return false;
      }
      const std::size_t have = output.size() - zs.avail_out;
      if (have && std::fwrite(output.data(), 1, have, out) != have) {
        result = FR_WRITE_FAILED;
        return false;
      }
      written += have;
    } while (zs.avail_out == 0);
    // A full output buffer means deflate may hold more, so the loop above repeats until some room
    // is left over. After the last input the stream must also have reported its end.
    if (flush == Z_FINISH && rc != Z_STREAM_END) {
      result = FR_WRITE_FAILED;
      return false;
    }
  }
  if (read > 0xFFFFFFFFu || written > 0xFFFFFFFFu) {
    result = FR_UNSUPPORTED_FORMAT;
    return false;
  }
  h.crc = crc;
  h.size = static_cast<std::uint32_t>(read);
  h.compressedSize = static_cast<std::uint32_t>(written);
  return true;
}

// Holds one zlib stream for all entries; WriteZipFromFolder resets it between files. The window
// size of -15 asks for raw deflate data without the zlib header and checksum, which is what a ZIP
// entry contains. deflateEnd runs only if the initialization succeeded.
struct KmzDeflater {
  z_stream zs{};
  bool ready = false;
  KmzDeflater() { ready = deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~KmzDeflater() {
    if (ready) deflateEnd(&zs);
  }
};

struct UnzCloser {
  void operator()(void* z) const { unzClose(static_cast<unzFile>(z)); }
};

// Local time of a DOS date and time as seconds since the epoch; false when there is none.
bool KmzDosTimeToEpoch(unsigned long dosDateTime, std::int64_t& seconds) {
  const unsigned date = static_cast<unsigned>(dosDateTime >> 16) & 0xFFFF;
  const unsigned time = static_cast<unsigned>(dosDateTime) & 0xFFFF;
  // A zero date has month 0 and day 0 and stands for no time at all.
  if (date == 0) return false;
  std::tm tm{};
  // DOS years count from 1980 and tm years from 1900, hence the 80. The date 22705 splits into 44,
  // 5 and 17: tm_year is 124, tm_mon 4 and tm_mday 17, so 17 May 2024.
  tm.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
  tm.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  tm.tm_mday = static_cast<int>(date & 0x1F);
  tm.tm_hour = static_cast<int>((time >> 11) & 0x1F);
  tm.tm_min = static_cast<int>((time >> 5) & 0x3F);
  // Seconds are stored halved to fit five bits, so odd ones are lost.
  tm.tm_sec = static_cast<int>(time & 0x1F) * 2;
  // DOS times carry no summer-time mark; -1 lets mktime work it out for that date.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return false;
  seconds = static_cast<std::int64_t>(t);
  return true;
}

// Creates the folders of a relative CP932 path below `root` (which exists). Only real folders are
// entered: a name taken by a file or a link stops it.
bool MakeKmzFolders(const std::string& root, const std::string& relative) {
  std::string path = root;
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    start = end + 1;
    // Empty and "." parts are passed over, so "a//./b/" creates a and a/b only.
    if (part.empty() || part == ".") continue;
    path += part;
    // If the folder cannot be made, the name is still accepted when a real folder is there
    // already, as it is for the second file of the same folder.
    if (!vn::MakeDirectory(path.c_str()) && (vn::IsSymbolicLink(path.c_str()) || !vn::IsDirectory(path.c_str()))) {
      return false;
    }
    path += '/';
  }
  return true;
}

// Skipped lets the run go on with the next entry; Failed ends it, and UnzipKmz then removes the
// whole folder.
enum class KmzEntryOutcome { Done, Skipped, Failed };

// Writes the current (opened) entry into `path`; a file this run cannot create is reported and skipped.
KmzEntryOutcome UnpackKmzEntry(unzFile zip, const std::string& path, unsigned long dosDateTime) {
  // Creation is exclusive, so an entry whose file exists already, such as a second one of the same
  // name, is skipped and overwrites nothing.
  FILE* out = vn::CreateFileExclusive(path.c_str());
  if (!out) {
    ShowWarning("ファイル %s の作成に失敗しました。"_sj, path.c_str());
    return KmzEntryOutcome::Skipped;
  }
  std::vector<char> block(kKmzBlock);
  bool ok = true;
  for (;;) {
    const int n = unzReadCurrentFile(zip, block.data(), static_cast<unsigned>(block.size()));
    // A negative count is an error from minizip, 0 the end of the entry.
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (std::fwrite(block.data(), 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n)) {
      ok = false;
      break;
    }
  }
  // The calls stand before "&& ok" so that both run even after a failure. Buffered data may reach
  // the disk only here, so a full disk can first show at this point.
  ok = std::fflush(out) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    vn::DeleteFile(path.c_str());  // made by this run
    return KmzEntryOutcome::Failed;
  }
  std::int64_t seconds = 0;
  // Set after the file is closed, because a later write would change the time again.
  if (KmzDosTimeToEpoch(dosDateTime, seconds)) vn::SetFileModifiedTime(path.c_str(), seconds);
  return KmzEntryOutcome::Done;
}

}  // namespace

// The header is copied, so this must be called after its CRC and sizes are filled in.
ZipCentralEntry ZipCentralEntry::FromLocal(const ZipLocalHeader& header, std::uint32_t offset) {
  ZipCentralEntry e;
  e.local = header;
  e.offset = offset;
  return e;
}

// The year has seven bits counted from 1980. Earlier years become 1 January 1980, and years after
// 2107 are held at 2107 with month and day kept.
std::uint16_t ZipDosDate(const LocalTimeFields& t) {
  if (t.year < 1980) return static_cast<std::uint16_t>((1 << 5) | 1);
  const int year = t.year > 2107 ? 127 : t.year - 1980;
  return static_cast<std::uint16_t>((year << 9) | (t.month << 5) | t.day);
}

// 13:45:31 packs to 26624 + 1440 + 15 = 28079 and reads back as 13:45:30. Before 1980 the time is
// midnight, to go with the date ZipDosDate gives.
std::uint16_t ZipDosTime(const LocalTimeFields& t) {
  if (t.year < 1980) return 0;
  return static_cast<std::uint16_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
}

// Inverting on entry and on exit lets a CRC be built in pieces: start with 0 and pass each result
// back in with the next block, as DeflateZipEntry does.
std::uint32_t Crc32(std::uint32_t crc, const unsigned char* data, std::size_t n) {
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = kKmzCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

bool ListFolderFiles(const char* folder, std::vector<ZipListEntry>& list) {
  return ListZipFolderInto(AddBackslash(folder), std::string(), list);
}

bool WriteZipLocalHeader(FILE* f, const ZipLocalHeader& h) {
  std::string b;
  PutZip32(b, kZipLocalSignature);
  PutZipSharedFields(b, h);
  PutZip16(b, 0);  // extra field
  b += h.name;
  return WriteZipBytes(f, b);
}

bool WriteZipCentralEntry(FILE* f, const ZipCentralEntry& e) {
  const ZipLocalHeader& h = e.local;
  std::string b;
  PutZip32(b, kZipCentralSignature);
  PutZip16(b, 20);  // made by
  PutZipSharedFields(b, h);
  PutZip16(b, 0);  // extra field
  PutZip16(b, 0);  // comment
  PutZip16(b, 0);  // disk number start
  PutZip16(b, 0);  // internal attributes
  PutZip32(b, 0);  // external attributes
  PutZip32(b, e.offset);
  b += h.name;
  return WriteZipBytes(f, b);
}

// The count appears twice, for this disk and for the whole archive, which are the same in a single
// file. The zeros are the two disk numbers and the length of the comment.
bool WriteZipEndRecord(FILE* f, std::uint16_t entries, std::uint32_t directorySize, std::uint32_t directoryOffset) {
  std::string b;
  PutZip32(b, kZipEndSignature);
  PutZip16(b, 0);
  PutZip16(b, 0);
  PutZip16(b, entries);
  PutZip16(b, entries);
  PutZip32(b, directorySize);
  PutZip32(b, directoryOffset);
  PutZip16(b, 0);
  return WriteZipBytes(f, b);
}

// Returns FR_CANCELLED where a message has been shown here already; the other failures come back
// as codes without one. Every return before Commit leaves the new archive uncommitted.
FileResult WriteZipFromFolder(const char* folder, const char* zipPath) {
  std::vector<ZipListEntry> list;
  if (!ListFolderFiles(folder, list)) return FR_UNSUPPORTED_FORMAT;
  if (list.empty()) return FR_NO_DATA;
  // The end record counts the entries in 16 bits.
  if (list.size() > 0xFFFF) return FR_UNSUPPORTED_FORMAT;
  for (const ZipListEntry& e : list) {
    if (e.name.size() > 0xFFFF) return FR_UNSUPPORTED_FORMAT;
  }

  vn::AtomicFileWriter writer(zipPath);
  FILE* out = writer.File();
  if (!out) {
    ShowWarning("ファイルを開けませんでした。\n%s"_sj, zipPath ? zipPath : "");
    return FR_CANCELLED;
  }
  KmzDeflater deflater;
  if (!deflater.ready) return FR_OUT_OF_MEMORY;

  std::vector<ZipCentralEntry> central;
  central.reserve(list.size());
  for (const ZipListEntry& e : list) {
    // Needed twice: to go back to this header once the data are written, and as the place the
    // central entry points to.
    const long offset = std::ftell(out);
    if (offset < 0) return FR_WRITE_FAILED;
    if (offset > 0xFFFFFFFFL) return FR_UNSUPPORTED_FORMAT;
    ZipLocalHeader h;
    h.dosDate = ZipDosDate(e.time);
    h.dosTime = ZipDosTime(e.time);
    // Only provisional; DeflateZipEntry replaces it with the number of bytes it really read.
    h.size = static_cast<std::uint32_t>(e.size);
    h.name = e.name;
    if (!WriteZipLocalHeader(out, h)) return FR_WRITE_FAILED;

    std::unique_ptr<FILE, int (*)(FILE*)> in(vn::OpenFile(e.path.c_str(), "rb"), &std::fclose);
    if (!in) {
      ShowFileError(FR_CANNOT_OPEN, e.path.c_str());
      return FR_CANCELLED;
    }
    // Each entry must be a deflate stream of its own, or it could not be unpacked without the ones
    // before it.
    if (deflateReset(&deflater.zs) != Z_OK) return FR_WRITE_FAILED;
    FileResult failure = FR_SUCCESS;
    if (!DeflateZipEntry(deflater.zs, in.get(), out, h, failure)) {
      if (failure == FR_READ_FAILED) {
        ShowFileError(FR_READ_FAILED, e.path.c_str());
        return FR_CANCELLED;
      }
      return failure;
    }
    // The header goes out before the data; its CRC and sizes are known only now.
    std::string fields;
    PutZip32(fields, h.crc);
    PutZip32(fields, h.compressedSize);
    PutZip32(fields, h.size);
    const long end = std::ftell(out);
    // The CRC stands 14 bytes into the header, after the signature (4) and five 16-bit fields
    // (10), and the two sizes follow it. The position must then return to the end, or the next
    // header would overwrite this entry's data.
    if (end < 0 || std::fseek(out, offset + 14, SEEK_SET) != 0 || !WriteZipBytes(out, fields) ||
        std::fseek(out, end, SEEK_SET) != 0) {
      return FR_WRITE_FAILED;
    }
    central.push_back(ZipCentralEntry::FromLocal(h, static_cast<std::uint32_t>(offset)));
  }

  // The central directory starts right behind the last entry's data; its size is the distance to
  // the position after its last entry.
  const long directoryOffset = std::ftell(out);
  if (directoryOffset < 0) return FR_WRITE_FAILED;
  for (const ZipCentralEntry& c : central) {
    if (!WriteZipCentralEntry(out, c)) return FR_WRITE_FAILED;
  }
  const long directoryEnd = std::ftell(out);
  if (directoryEnd < 0) return FR_WRITE_FAILED;
  if (directoryEnd > 0xFFFFFFFFL) return FR_UNSUPPORTED_FORMAT;
  if (!WriteZipEndRecord(out, static_cast<std::uint16_t>(central.size()),
                         static_cast<std::uint32_t>(directoryEnd - directoryOffset),
                         static_cast<std::uint32_t>(directoryOffset))) {
    return FR_WRITE_FAILED;
  }
  return writer.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}

// Expects the UTF-8 form, since in CP932 a backslash byte can be the second half of a character.
// Refused are empty names, a leading slash, a backslash, a drive such as "C:", and ".." as a whole
// part: "a/../b" is refused, "a..b" passes.
bool IsSafeZipEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  if (name.find('\\') != std::string::npos) return false;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Returns whether the archive was read to its end, not whether a KML file was found: an archive
// without doc.kml gives true and an empty path, so callers have to check both. With a path the
// temporary folder stays, as the path points into it.
bool UnzipKmz(const char* kmzPath, std::string& kmlPathOut) {
  kmlPathOut.clear();
  std::unique_ptr<void, UnzCloser> zip(unzOpen64(vn::ToNativePath(kmzPath ? kmzPath : "").c_str()));
  if (!zip) {
    ShowWarning("%s を開くことができません。"_sj, kmzPath ? kmzPath : "");
    return false;
  }
  const std::string folder = vn::MakeTempFolder("kmz");
  if (folder.empty()) {
    ShowWarning("%s を開くことができません。"_sj, kmzPath ? kmzPath : "");
    return false;
  }
  unzFile z = static_cast<unzFile>(zip.get());
  int rc = unzGoToFirstFile(z);
  while (rc == UNZ_OK) {
    unz_file_info64 info{};
    // One byte more than is passed as the buffer size, so the name stays terminated even when it
    // fills the buffer.
    char rawName[513] = {};
    rc = unzGetCurrentFileInfo64(z, &info, rawName, sizeof rawName - 1, nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK) break;
    // Names are UTF-8 when flag bit 11 says so, else CP932 as Japanese zip tools write them.
    std::string utf8;
    std::string sjis;
    bool named = false;
    if (info.flag & kZipUtf8NameFlag) {
      utf8 = rawName;
      named = Utf8ToSjis(rawName, sjis);
    } else {
      sjis = rawName;
      named = SjisToUtf8(rawName, utf8);
    }
    // An entry whose name cannot be converted or is refused is passed over without a message, and
    // the run goes on.
    if (named && IsSafeZipEntryName(utf8)) {
      if (utf8.size() > 1 && utf8.back() == '/') {
        MakeKmzFolders(folder, sjis);
      } else {
        rc = unzOpenCurrentFile(z);
        if (rc != UNZ_OK) break;
        const std::string path = folder + sjis;
        const std::size_t slash = sjis.rfind('/');
        KmzEntryOutcome outcome = KmzEntryOutcome::Skipped;
        if (slash == std::string::npos || MakeKmzFolders(folder, sjis.substr(0, slash))) {
          outcome = UnpackKmzEntry(z, path, info.dosDate);
        } else {
          ShowWarning("ファイル %s の作成に失敗しました。"_sj, path.c_str());
        }
        const int closed = unzCloseCurrentFile(z);
        // minizip compares the CRC only when the entry is closed, so a file that seemed complete
        // can still turn out bad here.
        if (outcome == KmzEntryOutcome::Done && closed != UNZ_OK) {
          vn::DeleteFile(path.c_str());  // a CRC error: the data are wrong
          outcome = KmzEntryOutcome::Failed;
        }
        if (outcome == KmzEntryOutcome::Failed) {
          // Any code other than the end of the list makes the run count as incomplete below.
          rc = UNZ_ERRNO;
          break;
        }
        // The whole relative name is compared, so "DOC.KML" at the top of the archive matches and
        // "files/doc.kml" does not. The first match that was really written is kept.
        if (outcome == KmzEntryOutcome::Done && kmlPathOut.empty() && EqualNoCaseSjis(sjis, "doc.kml")) {
          kmlPathOut = path;
        }
      }
    }
    rc = unzGoToNextFile(z);
  }
  const bool complete = rc == UNZ_END_OF_LIST_OF_FILE;
  // Without a usable doc.kml the unpacked files have no use, so the folder goes even after a
  // complete run.
  if (!complete || kmlPathOut.empty()) {
    kmlPathOut.clear();
    DeleteFolderTree(folder.c_str());
  }
  return complete;
}
