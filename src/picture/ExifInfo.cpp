/*
 * Reads the Exif segment of a JPEG into an ExifInfo record and writes an edited record back to a
 * photo. Reading finds the first APP1 segment, parses its directories and stores the values of
 * listed tags, along with the position and length of those that can be edited. Write overwrites
 * such values where they lie, so it depends on an earlier read of a picture with the same layout.
 * RegeneratePhoto instead rebuilds the segment from the old entries and the record, and
 * InsertApp1Bytes makes a new one from the record alone. Both lay out the directories and long
 * values first and write the entries last, once the offsets are known.
 */
#include "picture/ExifInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "picture/Dib.h"
#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"
#include "picture/TiffImage.h"
#include "platform/Sjis.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "util/FileBytes.h"

namespace {

// A table ends at the null name, not at tag 0, because 0 is a real tag in the GPS table. Listing a
// tag has two effects: its value must lie inside the segment or the whole read fails, and
// ReadEntry is called for it, so a new row usually needs a case there too.
const ExifTagRow kIfd0Tags[] = {
    {270, "ImageDescription", "タイトル"},
    {271, "Make", "メーカー"},
    {272, "Model", "機種"},
    {274, "Orientation", "画像方向"},
    {282, "XResolution", "画像の幅の解像度"},
    {283, "YResolution", "画像の高さの解像度"},
    {296, "ResolutionUnit", "画像の幅と高さの解像度の単位"},
    {306, "DateTime", "ファイル変更日時"},
    {531, "YCbCrPositioning", "YCCの画素構成(YとCの位置)"},
    {33432, "Copyright", "撮影著作権／編集著作権"},
    {34665, "ExifIFDPointer", "ExifIFDオフセット"},
    {34853, "GPSInfoIFDPointer", "GPS情報IFDオフセット"},
    {50341, "PrintIMPointer?", "PrintIMオフセット"},
    {0, nullptr, nullptr},
};
const ExifTagRow kExifTags[] = {
    {36864, "ExifVersion", "Exifバージョン"},
    {36867, "DateTimeOriginal", "原画像データの生成日時"},
    {36868, "DateTimeDigitized", "デジタルデータの作成日時"},
    {37500, "MakerNote", "メーカーノート"},
    {40961, "ColorSpace", "色空間情報"},
    {40962, "PixelXDimension", "画像幅"},
    {40963, "PixelYDimension", "画像高さ"},
    {0, nullptr, nullptr},
};
const ExifTagRow kGpsTags[] = {
    {0, "GPSVersionID", "GPSタグバージョン"},
    {1, "GPSLatitudeRef", "北緯(N)or南緯(S)"},
    {2, "GPSLatitude", "緯度"},
    {3, "GPSLongitudeRef", "東経(E)or西経(W)"},
    {4, "GPSLongitude", "経度"},
    {6, "GPSAltitude", "高度"},
    {7, "GPSTimeStamp", "GPS時間(UTC)"},
    {16, "GPSImgDirectionRef", "撮影方向の基準"},
    {17, "GPSImgDirection", "撮影方向"},
    {18, "GPSMapDatum", "測地系"},
    {29, "GPSDateStamp", "GPS日付(UTC)"},
    {0, nullptr, nullptr},
};
// ReadEntry treats a listed tag of this directory other than 513 as the thumbnail length, so a
// third row here would need a change there.
const ExifTagRow kIfd1Tags[] = {
    {513, "JPEGInterchangeFormat", "JPEGのSOIへのオフセット"},
    {514, "JPEGInterchangeFormatLength", "JPEGデータのバイト数"},
    {0, nullptr, nullptr},
};

// Bytes per unit, indexed by the entry's type number: a rational (5) takes 8. Types without a size
// have 0, which makes their values count as empty.
constexpr std::uint8_t kTypeSize[16] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0};
constexpr std::uint16_t kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kUndefined = 7;
constexpr std::size_t kMaxSegmentData = 65533;  // what a 16-bit length counting itself leaves
const char kProductName[] = "VeldeNoka";
const char kMakerName[] = "Orvane";

bool Listed(int dir, std::uint16_t tag) {
  for (const ExifTagRow* r = ExifTagTable[dir]; r->name; ++r)
    if (r->tag == tag) return true;
  return false;
}

// The mask keeps any 16-bit type inside the 16-element table. The product is 64 bits wide because
// a 32-bit count times 8 can exceed 32 bits; three rationals give 24.
std::uint64_t ValueSize(const ExifEntry& e) {
  return static_cast<std::uint64_t>(kTypeSize[e.type & 15]) * e.count;
}

// A view of a TIFF block in its own byte order. It holds a reference, so the vector must outlive
// it and stay unchanged meanwhile. U16 and U32 do no range check: callers establish the range with
// Has first.
struct Seg {
  const std::vector<std::uint8_t>& b;
  bool be;
  // Compares against the bytes left after `off` instead of adding the two, so a huge offset or
  // length cannot wrap around and pass.
  bool Has(std::uint64_t off, std::uint64_t n) const { return off <= b.size() && n <= b.size() - off; }
  std::uint16_t U16(std::size_t off) const {
    return be ? static_cast<std::uint16_t>(b[off] << 8 | b[off + 1])
              : static_cast<std::uint16_t>(b[off + 1] << 8 | b[off]);
  }
  std::uint32_t U32(std::size_t off) const {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[off + i]) << (be ? 8 * (3 - i) : 8 * i);
    return v;
  }
};

void Put16(std::uint8_t* p, std::uint16_t v, bool be) {
  p[be ? 0 : 1] = static_cast<std::uint8_t>(v >> 8);
  p[be ? 1 : 0] = static_cast<std::uint8_t>(v);
}
void Put32(std::uint8_t* p, std::uint32_t v, bool be) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (be ? 8 * (3 - i) : 8 * i));
}
void Append32(std::vector<std::uint8_t>& t, std::uint32_t v, bool be) {
  t.resize(t.size() + 4);
  Put32(&t[t.size() - 4], v, be);
}

// A directory as read: the entries and the word after them. False when it reaches outside the segment.
bool ParseDirectory(const Seg& s, std::uint32_t offset, std::map<std::uint16_t, ExifEntry>& entries,
                    std::uint32_t* next) {
  if (!s.Has(offset, 2)) return false;
  const std::uint16_t n = s.U16(offset);
  // The four bytes after the entries are demanded only when the caller asks for the next-directory
  // word, so a directory ending exactly at the segment's end is accepted without it.
  if (!s.Has(offset + 2ull, 12ull * n + (next ? 4 : 0))) return false;
  for (std::uint16_t i = 0; i < n; ++i) {
    const std::size_t p = offset + 2 + 12 * static_cast<std::size_t>(i);
    ExifEntry e{s.U16(p), s.U16(p + 2), s.U32(p + 4), s.U32(p + 8)};
    // When a tag occurs twice the later entry wins. The map also sorts by tag, which is the order
    // EmitEntries writes.
    entries.insert_or_assign(e.tag, e);
  }
  if (next) *next = s.U32(offset + 2 + 12 * static_cast<std::size_t>(n));
  return true;
}

// Where an entry's value lies in the segment, or false when outside it.
bool ValueAt(const Seg& s, std::uint32_t dirOffset, std::size_t index, const ExifEntry& e, std::uint32_t& pos) {
  const std::uint64_t size = ValueSize(e);
  // A value of up to 4 bytes sits in the entry itself, 8 bytes into it; a longer one is pointed
  // to. For entry 1 of a directory at 8 the inline position is 8 + 2 + 12 + 8 = 30.
  pos = size > 4 ? e.value : static_cast<std::uint32_t>(dirOffset + 2 + 12 * index + 8);
  return s.Has(pos, size);
}

// Stops at the first zero byte or after `count` bytes, so text without a terminator is read too.
// The caller must have checked that the whole count lies in the segment; `limit` is in bytes.
std::string Text(const Seg& s, std::uint32_t pos, std::uint32_t count, std::size_t limit) {
  std::string t;
  for (std::uint32_t i = 0; i < count && s.b[pos + i]; ++i) t.push_back(static_cast<char>(s.b[pos + i]));
  if (t.size() > limit) t.resize(limit);
  return t;
}

// A zero denominator returns false and leaves v as it was, so a caller that ignores the result
// keeps the field's earlier value.
bool Rational(const Seg& s, std::uint32_t pos, double& v) {
  const std::uint32_t n = s.U32(pos), d = s.U32(pos + 4);
  if (d == 0) return false;
  v = static_cast<double>(n) / d;
  return true;
}

constexpr std::size_t kNpos = static_cast<std::size_t>(-1);

// Days since 1970-01-01. Years are counted from March, which puts the leap day last and gives the
// months a regular pattern. For 1970-01-01 the year becomes 1969, era 4, day 306 of that year, and
// 584388 + 135080 - 719468 = 0.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The reverse of DaysFromCivil, with the time of day added. A "-" separator also selects the "T"
// between date and time: 0 with "-" and "Z" gives 1970-01-01T00:00:00Z, while ":" gives the Exif
// form with a space.
std::string FormatInstant(std::int64_t t, const char* sep, const char* suffix) {
  std::int64_t days = t / 86400, secs = t % 86400;
  // Division truncates towards zero, so instants before 1970 need a borrowed day: -1 becomes day
  // -1 with 86399 seconds, which is 23:59:59.
  if (secs < 0) secs += 86400, --days;
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld%s%02u%s%02u%s%02lld:%02lld:%02lld%s", static_cast<long long>(y), sep, m, sep,
                d, sep[0] == '-' ? "T" : " ", static_cast<long long>(secs / 3600),
                static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60), suffix);
  return buf;
}

// The current Japan Standard Time as Exif writes a date, the same under any time zone of the machine.
std::string NowExifText() { return FormatInstant(static_cast<std::int64_t>(std::time(nullptr)) + 32400, ":", ""); }

// Accepts digits only, no sign or blank. The text must reach at least at + n characters, which
// MakeGpsInstants ensures by checking both lengths first.
bool ParseNumber(const std::string& t, std::size_t at, std::size_t n, int& v) {
  v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  return true;
}

// Combines the GPS date and time into a UTC instant and one nine hours later. 2020:01:31 with
// 20:00:00 gives 2020-01-31T20:00:00Z and 2020-02-01T05:00:00+09:00. If either text is missing or
// malformed, both results stay untouched; the separators themselves are not checked.
void MakeGpsInstants(ExifInfo& info) {
  const std::string& d = info.gpsDate;
  const std::string& t = info.gpsTime;
  if (d.size() != 10 || t.size() != 8) return;
  int y, mo, da, h, mi, se;
  if (!ParseNumber(d, 0, 4, y) || !ParseNumber(d, 5, 2, mo) || !ParseNumber(d, 8, 2, da) || !ParseNumber(t, 0, 2, h) ||
      !ParseNumber(t, 3, 2, mi) || !ParseNumber(t, 6, 2, se) || mo < 1 || mo > 12 || da < 1 || da > 31)
    return;
  const std::int64_t utc = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(da)) * 86400 +
                           h * 3600 + mi * 60 + se;
  info.gpsDateTimeUtc = FormatInstant(utc, "-", "Z");
  info.gpsDateTimeLocal = FormatInstant(utc + 32400, "-", "+09:00");
}

// Stores one listed value in the record. ValueAt has already checked that the value lies in the
// segment. An unexpected type or count is not an error: the entry is passed over and the field
// keeps what it had.
void ReadEntry(ExifInfo& info, const Seg& s, int dir, const ExifEntry& e, std::uint32_t pos) {
  const std::uint16_t type = e.type;
  const std::uint32_t count = e.count;
  // Positions count from the start of the TIFF block; Write adds tiffFilePos to reach the byte in
  // the file. CanPatchInPlace reads 0 as "no such value".
  const auto keepPos = [&](ExifValue v) { info.valuePos[v] = static_cast<std::int32_t>(pos); };
  if (dir == kExifIfd0) {
    switch (e.tag) {
      case 270:
      case 272:
        if (type != kAscii) return;
        (e.tag == 270 ? info.description : info.model) = Text(s, pos, count, kNpos);
        // The position and the stored count together describe the room for a patch in place,
        // terminating zero included.
        keepPos(e.tag == 270 ? kExifDescription : kExifModel);
        (e.tag == 270 ? info.descriptionCount : info.modelCount) = count;
        return;
      case 271:
        if (type == kAscii) info.make = Text(s, pos, count, kNpos);
        return;
      case 274:
        if (type == kShort) info.orientation = s.U16(pos);
        return;
      case 306:
        if (type == kAscii && (count == 19 || count == 20)) info.dateTime = Text(s, pos, count, 27);
        return;
      case 33432: {
        if (type != kAscii) return;
        keepPos(kExifCopyright);
        info.copyrightCount = count;
        // A lone space followed by a zero stands for "no photographer, editor only", the form
        // JoinedCopyright produces. The space must not end up in the record as a name.
        if (count >= 4 && s.b[pos] == ' ' && s.b[pos + 1] == 0 && s.b[pos + count - 1] == 0) {
          info.photographerCopyright.clear();
          info.editorCopyright = Text(s, pos + 2, count - 2, kNpos);
          return;
        }
        info.photographerCopyright = Text(s, pos, count, kNpos);
        // The photographer's part ends at the first zero and the editor's begins right after it.
        // For "AB", 0, "CD", 0 the count is 6, `zero` is 2, and the editor is read from offset 3
        // as "CD".
        const std::uint32_t zero = static_cast<std::uint32_t>(info.photographerCopyright.size());
        if (zero + 1 < count) info.editorCopyright = Text(s, pos + zero + 1, count - zero - 1, kNpos);
        return;
      }
      case 34665:
      case 34853:
        // A single LONG fits in the entry, so its value word already is the number and nothing has
        // to be read at pos.
        if (type == kLong && count == 1) (e.tag == 34665 ? info.exifIfdOffset : info.gpsIfdOffset) = e.value;
        return;
      default:
        return;
    }
  }
  if (dir == kExifExif) {
    switch (e.tag) {
      case 36864:
        if (type == kUndefined && count == 4) info.exifVersion = Text(s, pos, 4, 4);
        return;
      case 36867:
        if (type == kAscii && (count == 19 || count == 20)) {
          info.dateTimeOriginal = Text(s, pos, count, 19);
          keepPos(kExifDateTimeOriginal);
        }
        return;
      case 37500:
        info.hasMakerNote = true;
        return;
      case 40962:
      case 40963:
        // A SHORT has to be read at pos, because in a big-endian block its two bytes are the upper
        // half of the value word: 0F A0 00 00 is 4000 as a SHORT but 0x0FA00000 as a word.
        if (count != 1 || (type != kShort && type != kLong)) return;
        (e.tag == 40962 ? info.pixelWidth : info.pixelHeight) = type == kShort ? s.U16(pos) : e.value;
        return;
      default:
        return;
    }
  }
  if (dir == kExifIfd1) {
    if (type == kLong && count == 1) (e.tag == 513 ? info.thumbnailOffset : info.thumbnailLength) = e.value;
    return;
  }
  switch (e.tag) {
    case 0:
      if (type == kByte && count == 4) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%X.%X.%X.%X", s.b[pos], s.b[pos + 1], s.b[pos + 2], s.b[pos + 3]);
        info.gpsVersion = std::string(buf).substr(0, 7);
      }
      return;
    case 1:
    case 3:
      if (type != kAscii || (count != 1 && count != 2)) return;
      (e.tag == 1 ? info.latitudeRef : info.longitudeRef) = Text(s, pos, count, e.tag == 1 ? 3 : 7);
      keepPos(e.tag == 1 ? kExifLatitudeRef : kExifLongitudeRef);
      return;
    case 2:
    case 4: {
      if (type != kRational || count != 3) return;
      // Noted before the rationals are checked, so a coordinate with a zero denominator still has
      // a place that can be patched.
      keepPos(e.tag == 2 ? kExifLatitude : kExifLongitude);
      double d, m, sec;
      // Degrees, minutes and seconds become decimal degrees: 35, 40 and 30 give 35 + 40/60 +
      // 30/3600 = 35.675. The result is unsigned; the reference letter tells the hemisphere.
      if (Rational(s, pos, d) && Rational(s, pos + 8, m) && Rational(s, pos + 16, sec))
        (e.tag == 2 ? info.latitude : info.longitude) = d + m / 60 + sec / 3600;
      return;
    }
    case 6:
      if (type == kRational && count == 1) {
        keepPos(kExifAltitude);
        Rational(s, pos, info.altitude);
      }
      return;
    case 7:
      if (type == kRational && count == 3) {
        double h, m, sec;
        if (!Rational(s, pos, h) || !Rational(s, pos + 8, m) || !Rational(s, pos + 16, sec)) return;
        char buf[128];
        std::snprintf(buf, sizeof buf, "%02.0f:%02.0f:%02.0f", h, m, sec);
        info.gpsTime = std::string(buf).substr(0, 11);
      }
      return;
    case 16:
      // Both forms are taken, a letter with its terminator or a single byte, and one character is
      // kept either way. A zero byte gives an empty text.
      if ((type == kAscii && count == 2) || (type == kByte && count == 1)) {
        info.directionRef = s.b[pos] ? std::string(1, static_cast<char>(s.b[pos])) : std::string();
        keepPos(kExifDirectionRef);
      }
      return;
    case 17:
      if (type == kRational && count == 1) {
        keepPos(kExifDirection);
        Rational(s, pos, info.direction);
      }
      return;
    case 18:
      if (type == kAscii) info.mapDatum = Text(s, pos, count, kNpos);
      return;
    case 29:
      if (type == kAscii && (count == 10 || count == 11)) info.gpsDate = Text(s, pos, count, 11);
      return;
    default:
      return;
  }
}

// Reads one directory into the record and its entry map; false when it or a value of a listed tag lies
// outside the segment.
bool ReadDirectory(ExifInfo& info, const Seg& s, int dir, std::uint32_t offset, std::uint32_t* next) {
  // Indexed by directory number in the same order as ExifTagTable; the two have to be changed
  // together.
  static std::map<std::uint16_t, ExifEntry> ExifInfo::*const kMaps[4] = {
      &ExifInfo::ifd0Entries, &ExifInfo::exifEntries, &ExifInfo::gpsEntries, &ExifInfo::ifd1Entries};
  auto& entries = info.*kMaps[dir];
  entries.clear();
  if (!ParseDirectory(s, offset, entries, next)) return false;
  const std::uint16_t n = s.U16(offset);
  // The entries are walked a second time because the map has lost their index, which ValueAt needs
  // to locate an inline value.
  for (std::uint16_t i = 0; i < n; ++i) {
    const std::size_t p = offset + 2 + 12 * static_cast<std::size_t>(i);
    const ExifEntry e{s.U16(p), s.U16(p + 2), s.U32(p + 4), s.U32(p + 8)};
    if (dir == kExifExif && e.tag == 40965 && e.type == kLong && e.count == 1) {
      // The Interoperability directory is copied whole by a rewrite.
      std::map<std::uint16_t, ExifEntry> interop;
      // The block is 2 bytes of count, 12 for each entry and a 4-byte closing word. ParseDirectory
      // does not require that last word when `next` is null, so it is checked here;
      // RegeneratePhoto copies it too.
      if (!ParseDirectory(s, e.value, interop, nullptr) || !s.Has(e.value, 12ull * s.U16(e.value) + 6)) return false;
    }
    // Unlisted entries stay in the map, but their values are not checked, so one that points
    // outside the segment does not make the read fail.
    if (!Listed(dir, e.tag)) continue;
    std::uint32_t pos;
    if (!ValueAt(s, offset, i, e, pos)) return false;
    ReadEntry(info, s, dir, e, pos);
  }
  return true;
}

// Returns the extension in lower case with its dot. A dot before the last slash belongs to a
// folder name, so "a.b/photo" has no extension.
std::string Ext(const char* path) {
  std::string p(path);
  const auto dot = p.find_last_of('.');
  const auto slash = p.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string e = p.substr(dot);
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

FileResult SaveBytes(const char* path, const std::vector<std::uint8_t>& bytes) {
  // Renaming over a file would replace a photo the user made read-only.
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(vn::ToNativePath(path), ec);
  // Refuses only an existing file with no write permission for owner, group or others. A
  // destination that does not exist yet goes on to the writer.
  if (!ec && fs::exists(status) &&
      (status.permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
          fs::perms::none)
    return FR_WRITE_FAILED;
  vn::AtomicFileWriter writer(path);
  if (!writer.File()) return FR_CANNOT_OPEN;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), writer.File()) != bytes.size())
    return FR_WRITE_FAILED;
  return writer.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}

FileResult LoadBytes(const char* path, std::vector<std::uint8_t>& bytes) {
  std::string raw;
  const FileResult r = ReadWholeFile(path, raw);
  // A read failure is reported as "cannot open", so users of this helper see one result for both.
  if (r != FR_SUCCESS) return r == FR_READ_FAILED ? FR_CANNOT_OPEN : r;
  bytes.assign(raw.begin(), raw.end());
  return FR_SUCCESS;
}

// The segments after SOI, from `from`, appended to `out` up to and with SOS and the rest; `skip` says which
// to drop (by marker code and data start). False when the data ends before SOS.
template <class Skip>
bool CopySegments(const std::vector<std::uint8_t>& src, std::vector<std::uint8_t>& out, Skip skip) {
  // Starts behind the two SOI bytes, since the output already has its own from App1Header.
  std::size_t p = 2;
  while (p + 4 <= src.size()) {
    if (src[p] != 0xFF) return false;
    const std::uint8_t code = src[p + 1];
    // After SOS comes the compressed image data, which is not divided into segments with lengths,
    // so everything from here is copied in one piece.
    if (code == 0xDA) {
      out.insert(out.end(), src.begin() + static_cast<std::ptrdiff_t>(p), src.end());
      return true;
    }
    // The length is big-endian and counts its own two bytes. A length of 16 means 14 data bytes
    // starting at p + 4, and the next marker at p + 18.
    const std::size_t len = static_cast<std::size_t>(src[p + 2]) << 8 | src[p + 3];
    if (len < 2 || p + 2 + len > src.size()) return false;
    if (!skip(code, p + 4, len - 2))
      out.insert(out.end(), src.begin() + static_cast<std::ptrdiff_t>(p),
                 src.begin() + static_cast<std::ptrdiff_t>(p + 2 + len));
    p += 2 + len;
  }
  return false;
}

bool IsExifApp1(const std::vector<std::uint8_t>& src, std::uint8_t code, std::size_t data, std::size_t len) {
  return code == 0xE1 && len >= 6 && std::memcmp(&src[data], "Exif", 4) == 0;
}

// A directory being written: the entries with the new bytes of the values that change.
struct NewDir {
  std::map<std::uint16_t, ExifEntry> entries;
  std::map<std::uint16_t, std::vector<std::uint8_t>> data;
  std::uint32_t offset = 0;

  // `count` is in units of the type, not bytes: three rationals go with 24 bytes. The entry's
  // value stays 0 until LayDirectory either packs the bytes into it or gives it an offset.
  void SetBytes(std::uint16_t tag, std::uint16_t type, std::vector<std::uint8_t> bytes, std::uint32_t count) {
    entries[tag] = ExifEntry{tag, type, count, 0};
    data[tag] = std::move(bytes);
  }
  // Empty text removes the tag instead of writing an empty one. The count includes the terminating
  // zero, so "AB" is stored with count 3.
  void SetText(std::uint16_t tag, const std::string& text) {
    if (text.empty()) {
      Remove(tag);
      return;
    }
    std::vector<std::uint8_t> b(text.begin(), text.end());
    b.push_back(0);
    SetBytes(tag, kAscii, b, static_cast<std::uint32_t>(b.size()));
  }
  void Remove(std::uint16_t tag) {
    entries.erase(tag);
    data.erase(tag);
  }
};

// Writes the words one after another in the given byte order. Two words make a rational; NewApp1
// also passes a single word to get the four bytes of a LONG.
std::vector<std::uint8_t> RationalBytes(const std::vector<std::uint32_t>& words, bool be) {
  std::vector<std::uint8_t> b;
  for (std::uint32_t w : words) Append32(b, w, be);
  return b;
}

// Tenths of a metre where they fit; whole metres for heights beyond that (any a photo can hold); without a
// sign, since the segment keeps none.
std::vector<std::uint8_t> AltitudeBytes(double metres, bool be) {
  constexpr double kMax = 4294967295.0;
  // Written as a negation so that NaN also takes this branch and never reaches the integer casts.
  // Further down, 12.34 metres becomes 123/10.
  if (!(metres > 0)) return RationalBytes({0, 10}, be);
  if (metres * 10 + 0.5 < kMax) return RationalBytes({static_cast<std::uint32_t>(metres * 10 + 0.5), 10}, be);
  return RationalBytes({static_cast<std::uint32_t>(std::min(metres + 0.5, kMax)), 1}, be);
}

// Three rationals, 24 bytes, with the seconds in ten-thousandths: 35.675 gives 35/1, 40/1 and
// 300000/10000. Write relies on this size matching the three rationals ReadEntry demanded.
std::vector<std::uint8_t> DmsBytes(double value, bool be) {
  std::uint32_t d, m, s;
  ExifDmsRationals(value, d, m, s);
  return RationalBytes({d, 1, m, 1, s, 10000}, be);
}

// Fills the space LayDirectory reserved at dir.offset. No entry may be added or removed between
// the two calls, or the table would no longer fit its space; changing values is fine, and is how
// pointers are set.
void EmitEntries(std::vector<std::uint8_t>& t, const NewDir& dir, std::uint32_t next, bool be) {
  std::size_t p = dir.offset;
  Put16(&t[p], static_cast<std::uint16_t>(dir.entries.size()), be);
  p += 2;
  for (const auto& [tag, e] : dir.entries) {
    Put16(&t[p], e.tag, be);
    Put16(&t[p + 2], e.type, be);
    Put32(&t[p + 4], e.count, be);
    Put32(&t[p + 8], e.value, be);
    p += 12;
  }
  Put32(&t[p], next, be);
}

// Lays a directory and its long values at the end of `t`. Values come from `data` or from the old segment;
// false when an old value lies outside it.
bool LayDirectory(std::vector<std::uint8_t>& t, NewDir& dir, const Seg* old, bool be) {
  // `t` begins with the TIFF header, so its size is already the offset to store. Reserved are the
  // count, 12 bytes per entry and the closing word: 30 bytes for two entries.
  dir.offset = static_cast<std::uint32_t>(t.size());
  t.resize(t.size() + 2 + 12 * dir.entries.size() + 4);
  for (auto& [tag, e] : dir.entries) {
    const auto it = dir.data.find(tag);
    const std::uint64_t size = it != dir.data.end() ? it->second.size() : ValueSize(e);
    if (it != dir.data.end() && size <= 4) {
      std::uint8_t inl[4] = {};
      if (size) std::memcpy(inl, it->second.data(), it->second.size());
      e.value = 0;
      // Packs the bytes so that Put32 with the same byte order later writes them back in their
      // original sequence, padded with zeros at the end.
      for (int i = 0; i < 4; ++i) e.value |= static_cast<std::uint32_t>(inl[i]) << (be ? 8 * (3 - i) : 8 * i);
      continue;
    }
    // A short value taken from the old segment is already in the entry's value word, and writing
    // it in the same byte order reproduces its bytes.
    if (size <= 4) continue;
    const auto at = static_cast<std::uint32_t>(t.size());
    if (it != dir.data.end()) {
      t.insert(t.end(), it->second.begin(), it->second.end());
    } else {
      // Long old values move to new positions, so their bytes are copied and the entry gets the
      // new offset. Without an old segment a long value must have an item in `data`.
      if (!old || !old->Has(e.value, size)) return false;
      t.insert(t.end(), old->b.begin() + e.value, old->b.begin() + static_cast<std::ptrdiff_t>(e.value + size));
    }
    e.value = at;
  }
  return true;
}

// SOI, the APP1 marker, two length bytes left at 0 for PatchApp1Length, then "Exif" and two zeros.
// The TIFF block appended next therefore starts at byte 12.
std::vector<std::uint8_t> App1Header() { return {0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0}; }

// Closes the segment begun by App1Header: false when it is too long for its 16-bit length.
bool PatchApp1Length(std::vector<std::uint8_t>& out) {
  // The 6 bytes left out are SOI, marker and length field. The stored length adds its own 2 bytes,
  // so 100 data bytes are written as 102, and 65533 is the most that fits.
  const std::size_t data = out.size() - 6;
  if (data + 2 > kMaxSegmentData + 2) return false;
  out[4] = static_cast<std::uint8_t>((data + 2) >> 8);
  out[5] = static_cast<std::uint8_t>(data + 2);
  return true;
}

}  // namespace

const ExifTagRow* const ExifTagTable[4] = {kIfd0Tags, kExifTags, kGpsTags, kIfd1Tags};

void ExifDmsRationals(double value, std::uint32_t& degrees, std::uint32_t& minutes, std::uint32_t& seconds10k) {
  // The sign is dropped, as the reference letter carries it. The tiny addition keeps a value that
  // rounding left a hair under a whole degree from falling to the degree below.
  const double a = std::fabs(value) + 1e-12;
  double deg = std::floor(a);
  const double m = (a - deg) * 60;
  double min = std::floor(m);
  const double sec = std::max(0.0, (m - min) * 60);
  double s = std::floor(sec * 10000 + 0.5);
  // Rounding can reach 60 full seconds, so the carry runs on into minutes and degrees:
  // 34.99999999999 first gives 34, 59 and 600000, then 35, 0, 0.
  if (s > 599999) {
    s = 0;
    min += 1;
  }
  if (min >= 60) {
    min = 0;
    deg += 1;
  }
  degrees = static_cast<std::uint32_t>(deg);
  minutes = static_cast<std::uint32_t>(min);
  seconds10k = static_cast<std::uint32_t>(s);
}

// Walks the segments from SOI and decides on the first APP1 it meets: if that one is not Exif, the
// answer is false and later ones are not tried. On success it sets the file position, a copy of
// the TIFF block and the byte order, leaving the other fields alone.
bool FindExifApp1(ExifInfo& info, const std::uint8_t* data, std::size_t size) {
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return false;
  std::size_t p = 2;
  while (p + 4 <= size) {
    const std::uint8_t code = data[p + 1];
    const std::size_t len = static_cast<std::size_t>(data[p + 2]) << 8 | data[p + 3];
    if (data[p] != 0xFF || code == 0xDA) return false;
    if (code == 0xE1) {
      if (p + 10 > size || std::memcmp(data + p + 4, "Exif", 4) != 0 || len == 22 || len < 8 ||
          p + 2 + len > size)
        return false;
      const std::uint8_t* tiff = data + p + 10;
      // The length covers its own 2 bytes and the 6 of "Exif" with two zeros; the rest is the TIFF
      // block. At least 8 bytes are required, so callers can read the first directory's offset at
      // 4.
      const std::size_t n = len - 8;
      if (n < 8 || !((tiff[0] == 'I' && tiff[1] == 'I') || (tiff[0] == 'M' && tiff[1] == 'M'))) return false;
      // An absolute position in the data. For an APP1 right after SOI, p is 2 and the TIFF block
      // starts at 12.
      info.tiffFilePos = static_cast<std::int32_t>(p + 10);
      info.segment.assign(tiff, tiff + n);
      info.bigEndian = tiff[0] == 'M';
      return true;
    }
    if (len < 2) return false;
    p += 2 + len;
  }
  return false;
}

// Reads from the file's current position to its end, so tiffFilePos counts from that position. The
// file stays open and belongs to the caller.
bool FindExifApp1(ExifInfo& info, FILE* file) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  return FindExifApp1(info, bytes.data(), bytes.size());
}

FileResult ExifInfo::Read(const char* filePath) {
  std::vector<std::uint8_t> bytes;
  const FileResult r = LoadBytes(filePath, bytes);
  if (r != FR_SUCCESS) return r;
  return ReadBytes(bytes.data(), bytes.size(), filePath);
}

// Results differ in what they leave behind: with FR_NO_GPS or FR_NO_LATLON the directories have
// been read and the other fields are usable, but the path is not set. A directory outside the
// segment gives FR_UNSUPPORTED_FORMAT.
FileResult ExifInfo::ReadBytes(const std::uint8_t* data, std::size_t size, const char* filePath) {
  if (!FindExifApp1(*this, data, size)) return FR_NO_EXIF;
  const Seg s{segment, bigEndian};
  FileResult result = FR_SUCCESS;
  ifd0Offset = s.U32(4);
  // This directory has to come first: reading it supplies the offsets of the Exif and GPS
  // directories, and the word after it that of IFD1. An offset of 0 means the directory is absent,
  // which is no error.
  if (!ReadDirectory(*this, s, kExifIfd0, ifd0Offset, &ifd1Offset)) result = FR_UNSUPPORTED_FORMAT;
  if (result == FR_SUCCESS && exifIfdOffset && !ReadDirectory(*this, s, kExifExif, exifIfdOffset, nullptr))
    result = FR_UNSUPPORTED_FORMAT;
  if (result == FR_SUCCESS && gpsIfdOffset && !ReadDirectory(*this, s, kExifGps, gpsIfdOffset, nullptr))
    result = FR_UNSUPPORTED_FORMAT;
  if (result == FR_SUCCESS && ifd1Offset && !ReadDirectory(*this, s, kExifIfd1, ifd1Offset, nullptr))
    result = FR_UNSUPPORTED_FORMAT;
  if (result == FR_SUCCESS && (thumbnailOffset || thumbnailLength) && !s.Has(thumbnailOffset, thumbnailLength))
    result = FR_UNSUPPORTED_FORMAT;
  // `s` refers to this vector, so it is released only after the last check that uses it.
  segment.clear();
  segment.shrink_to_fit();
  if (result != FR_SUCCESS) return result;
  MakeGpsInstants(*this);
  if (gpsIfdOffset == 0) return FR_NO_GPS;
  // A coordinate counts as missing when its entry was not found or when the field still holds -1,
  // as after a zero denominator.
  if (!valuePos[kExifLatitude] || !valuePos[kExifLongitude] || latitude == -1.0 || longitude == -1.0)
    return FR_NO_LATLON;
  path = filePath;
  return FR_SUCCESS;
}

// Each part ends with a zero, and a missing photographer becomes a space so that the editor is
// still recognised. "A" alone gives A, 0, 0 (3 bytes); editor "B" alone gives space, 0, B, 0 (4
// bytes).
std::string ExifInfo::JoinedCopyright() const {
  if (photographerCopyright.empty() && editorCopyright.empty()) return {};
  std::string joined = photographerCopyright.empty() ? std::string(" ") : photographerCopyright;
  joined.push_back('\0');
  joined += editorCopyright;
  joined.push_back('\0');
  return joined;
}

// True when each changed value exists in the file and its new text fits the old count. The
// terminator needs a byte too, so a description with count 6 can take 5 characters. Unchanged
// values are not examined.
bool ExifInfo::CanPatchInPlace() const {
  if (changed[kExifDescription] && description.size() + 1 > descriptionCount) return false;
  if (changed[kExifModel] && model.size() + 1 > modelCount) return false;
  if (changed[kExifCopyright] && JoinedCopyright().size() > copyrightCount) return false;
  if (changed[kExifDateTimeOriginal] && dateTimeOriginal.size() > 19) return false;
  for (int v = 0; v < kExifValueCount; ++v)
    if (changed[v] && valuePos[v] == 0) return false;
  return true;
}

FileResult ExifInfo::Write(const char* destination, const char* source) {
  std::vector<std::uint8_t> bytes;
  const FileResult r = LoadBytes(source, bytes);
  if (r != FR_SUCCESS) return r;
  if (!CanPatchInPlace()) return FR_WRITE_FAILED;
  ExifInfo probe;
  // The recorded positions apply only if the source has its Exif block where the earlier read
  // found it; otherwise patching would hit unrelated bytes.
  if (!FindExifApp1(probe, bytes.data(), bytes.size()) || probe.tiffFilePos != tiffFilePos) return FR_NO_EXIF;
  const bool be = probe.bigEndian;
  const auto patch = [&](ExifValue v, const std::vector<std::uint8_t>& value) {
    const std::size_t at = static_cast<std::size_t>(tiffFilePos) + static_cast<std::size_t>(valuePos[v]);
    if (at + value.size() > bytes.size()) return false;
    std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
  };
  // Fills up to the old count with zeros, so a shorter text leaves nothing of the longer one
  // behind. It would also cut a text that is too long, which CanPatchInPlace has ruled out.
  const auto padded = [](const std::string& text, std::size_t size) {
    std::vector<std::uint8_t> b(text.begin(), text.end());
    b.resize(size, 0);
    return b;
  };
  // Just the letter is replaced, not its terminator, so the same patch fits entries with a count
  // of 1 or 2.
  const auto one = [](const std::string& text) {
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(text.empty() ? 0 : text[0])};
  };
  bool ok = true;
  for (int v = 0; v < kExifValueCount && ok; ++v) {
    if (!changed[v]) continue;
    switch (v) {
      case kExifDescription: ok = patch(kExifDescription, padded(description, descriptionCount)); break;
      case kExifModel: ok = patch(kExifModel, padded(model, modelCount)); break;
      case kExifCopyright: ok = patch(kExifCopyright, padded(JoinedCopyright(), copyrightCount)); break;
      case kExifDateTimeOriginal: ok = patch(kExifDateTimeOriginal, padded(dateTimeOriginal, 20)); break;
      case kExifLatitudeRef: ok = patch(kExifLatitudeRef, one(latitudeRef)); break;
      case kExifLongitudeRef: ok = patch(kExifLongitudeRef, one(longitudeRef)); break;
      case kExifDirectionRef: ok = patch(kExifDirectionRef, one(directionRef)); break;
      case kExifLatitude: ok = patch(kExifLatitude, DmsBytes(latitude, be)); break;
      case kExifLongitude: ok = patch(kExifLongitude, DmsBytes(longitude, be)); break;
      case kExifAltitude:
        ok = patch(kExifAltitude, AltitudeBytes(altitude, be));
        break;
      case kExifDirection:
        ok = patch(kExifDirection, RationalBytes({static_cast<std::uint32_t>(direction + 0.5), 1}, be));
        break;
      default: break;
    }
  }
  if (!ok) return FR_UNSUPPORTED_FORMAT;
  // The patched copy must still read as the same Exif block before it replaces anything.
  ExifInfo check;
  const FileResult c = check.ReadBytes(bytes.data(), bytes.size());
  // The two results about missing GPS data are accepted here, because they still mean that the
  // directories could be read.
  if (c == FR_NO_EXIF || c == FR_UNSUPPORTED_FORMAT) return FR_UNSUPPORTED_FORMAT;
  return SaveBytes(destination, bytes);
}

// Builds the photo again with this record's texts, capture date and GPS values, while entries it
// does not set are carried over from the source. Unlike Write it does not depend on recorded
// positions, so values may grow or appear for the first time.
FileResult ExifInfo::RegeneratePhoto(const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& out) {
  if (!FindExifApp1(*this, source.data(), source.size())) return FR_NO_EXIF;
  // FindExifApp1 has just filled the segment from `source`. It moves to a local that `s` refers
  // to, so it must stay alive until the last old value has been copied.
  const std::vector<std::uint8_t> oldSegment = std::move(segment);
  segment.clear();
  const bool be = bigEndian;
  const Seg s{oldSegment, be};
  NewDir ifd0, exif, gps, ifd1;
  std::uint32_t oldIfd1 = 0;
  // Parsed into separate maps and not through ReadDirectory, which would overwrite the edited
  // fields of this record with the old values.
  if (!ParseDirectory(s, s.U32(4), ifd0.entries, &oldIfd1)) return FR_UNSUPPORTED_FORMAT;
  const auto dirOf = [&](const NewDir& d, std::uint16_t tag) {
    const auto it = d.entries.find(tag);
    return it != d.entries.end() && it->second.type == kLong && it->second.count == 1 ? it->second.value : 0u;
  };
  const std::uint32_t oldExif = dirOf(ifd0, 34665), oldGps = dirOf(ifd0, 34853);
  if (oldExif && !ParseDirectory(s, oldExif, exif.entries, nullptr)) return FR_UNSUPPORTED_FORMAT;
  if (oldGps && !ParseDirectory(s, oldGps, gps.entries, nullptr)) return FR_UNSUPPORTED_FORMAT;
  if (oldIfd1 && !ParseDirectory(s, oldIfd1, ifd1.entries, nullptr)) return FR_UNSUPPORTED_FORMAT;

  ifd0.SetText(270, description);
  ifd0.SetText(271, make);
  ifd0.SetText(272, model);
  ifd0.SetText(305, kProductName);
  ifd0.SetText(306, NowExifText());
  const std::string copyright = JoinedCopyright();
  if (copyright.empty())
    ifd0.Remove(33432);
  else
    ifd0.SetBytes(33432, kAscii, std::vector<std::uint8_t>(copyright.begin(), copyright.end()),
                  static_cast<std::uint32_t>(copyright.size()));
  // Both pointers are entered with 0 so that LayDirectory counts their space. The offsets follow
  // once the two directories have been laid.
  for (std::uint16_t tag : {std::uint16_t{34665}, std::uint16_t{34853}}) ifd0.entries[tag] = ExifEntry{tag, kLong, 1, 0};

  exif.SetText(36867, dateTimeOriginal);
  const auto interop = exif.entries.find(40965);
  if (interop != exif.entries.end() && interop->second.type == kLong && interop->second.count == 1) {
    const std::uint32_t at = interop->second.value;
    if (!s.Has(at, 2) || !s.Has(at, 12ull * s.U16(at) + 6)) return FR_UNSUPPORTED_FORMAT;
    // The entry stays a single LONG, but its data is the whole directory. Being longer than 4
    // bytes, it is appended by LayDirectory, and the entry's value becomes its new offset.
    exif.data[40965] = std::vector<std::uint8_t>(oldSegment.begin() + at, oldSegment.begin() + at + 12 * s.U16(at) + 6);
  }

  if (!gps.entries.count(0)) gps.SetBytes(0, kByte, {2, 0, 0, 0}, 4);
  const auto ref = [&](std::uint16_t tag, const std::string& text) {
    const auto it = gps.entries.find(tag);
    const bool keep = it != gps.entries.end() && it->second.type == kAscii && it->second.count >= 1 &&
                      it->second.count <= 2;
    // An existing count of 1 or 2 is kept; otherwise the letter gets a terminating zero and count
    // 2.
    const std::uint32_t count = keep ? it->second.count : 2;
    std::vector<std::uint8_t> b{static_cast<std::uint8_t>(text.empty() ? 0 : text[0]), 0};
    b.resize(count);
    gps.SetBytes(tag, kAscii, b, count);
  };
  ref(1, latitudeRef);
  gps.SetBytes(2, kRational, DmsBytes(latitude, be), 3);
  ref(3, longitudeRef);
  gps.SetBytes(4, kRational, DmsBytes(longitude, be), 3);
  // -1 means "no altitude", so the tag is removed instead of keeping the source's old one. The
  // direction below follows the same rule.
  if (altitude == -1.0)
    gps.Remove(6);
  else
    gps.SetBytes(6, kRational, AltitudeBytes(altitude, be), 1);
  if (directionRef.empty())
    gps.Remove(16);
  else
    gps.SetBytes(16, kAscii, {static_cast<std::uint8_t>(directionRef[0]), 0}, 2);
  if (direction == -1.0)
    gps.Remove(17);
  else
    gps.SetBytes(17, kRational, RationalBytes({static_cast<std::uint32_t>(direction + 0.5), 1}, be), 1);
  gps.SetBytes(18, kAscii, {'W', 'G', 'S', '-', '8', '4', 0}, 7);

  // The first four bytes, byte order mark and TIFF number, are kept; the first directory then
  // follows directly at offset 8.
  std::vector<std::uint8_t> t(oldSegment.begin(), oldSegment.begin() + 4);
  Append32(t, 8, be);
  if (!LayDirectory(t, ifd0, &s, be) || !LayDirectory(t, exif, &s, be) || !LayDirectory(t, gps, &s, be))
    return FR_UNSUPPORTED_FORMAT;
  ifd0.entries[34665].value = exif.offset;
  ifd0.entries[34853].value = gps.offset;
  std::uint32_t newIfd1 = 0;
  if (oldIfd1) {
    const auto thumbOffset = dirOf(ifd1, 513), thumbLength = dirOf(ifd1, 514);
    const bool thumb = thumbOffset && thumbLength;
    if (thumb && !s.Has(thumbOffset, thumbLength)) return FR_UNSUPPORTED_FORMAT;
    if (thumb) {
      // The 0 is a placeholder: the thumbnail goes behind this directory and its long values, so
      // its offset is known only after LayDirectory.
      ifd1.entries[513] = ExifEntry{513, kLong, 1, 0};
    } else {
      // Half a thumbnail pointer cannot be moved with its bytes; kept, it would point into the new segment's data.
      ifd1.entries.erase(513);
      ifd1.entries.erase(514);
    }
    if (!LayDirectory(t, ifd1, &s, be)) return FR_UNSUPPORTED_FORMAT;
    newIfd1 = ifd1.offset;
    if (thumb) {
      ifd1.entries[513].value = static_cast<std::uint32_t>(t.size());
      t.insert(t.end(), oldSegment.begin() + thumbOffset, oldSegment.begin() + thumbOffset + thumbLength);
    }
  }
  // Entries are written last because the offsets of the directories and the thumbnail are known
  // only now. IFD0 closes with the offset of IFD1, or 0 when there is none; the others close with
  // 0.
  EmitEntries(t, ifd0, newIfd1, be);
  EmitEntries(t, exif, 0, be);
  EmitEntries(t, gps, 0, be);
  if (oldIfd1) EmitEntries(t, ifd1, 0, be);

  out = App1Header();
  out.insert(out.end(), t.begin(), t.end());
  if (!PatchApp1Length(out)) return FR_WRITE_FAILED;
  // CopySegments reports where a segment's data begins, 6 bytes before the TIFF block. Comparing
  // positions drops exactly the segment that was replaced and keeps other APP1 segments. FR_NONE
  // means no SOS was reached, and `out` is then incomplete.
  const std::size_t oldExifData = static_cast<std::size_t>(tiffFilePos) - 6;
  const bool copied = CopySegments(source, out, [&](std::uint8_t code, std::size_t data, std::size_t) {
    return code == 0xE1 && data == oldExifData;
  });
  return copied ? FR_SUCCESS : FR_NONE;
}

// The source is read completely before anything is saved, so both paths may name the same file.
// Any failure before SaveBytes leaves the destination untouched.
FileResult ExifInfo::UpdateFile(const char* destination, const char* source) {
  std::vector<std::uint8_t> bytes, out;
  FileResult r = LoadBytes(source, bytes);
  if (r != FR_SUCCESS) return r;
  r = RegeneratePhoto(bytes, out);
  if (r != FR_SUCCESS) return r;
  return SaveBytes(destination, out);
}

namespace {

// The fresh little-endian segment of a picture without Exif, SOI included.
std::vector<std::uint8_t> NewApp1(const ExifInfo& info) {
  // Uses the record's description, pixel size, coordinates and reference letters; the other values
  // are fixed. The pixel size must be set beforehand, as WriteToPhoto does.
  NewDir ifd0, exif, gps;
  std::vector<std::uint8_t> desc(info.description.begin(), info.description.end());
  if (!desc.empty()) desc.push_back(0);
  ifd0.SetBytes(270, kAscii, desc, static_cast<std::uint32_t>(desc.size()));
  ifd0.SetText(271, kMakerName);
  ifd0.SetBytes(282, kRational, RationalBytes({72, 1}, false), 1);
  ifd0.SetBytes(283, kRational, RationalBytes({72, 1}, false), 1);
  ifd0.SetBytes(296, kShort, {2, 0}, 1);
  ifd0.SetText(305, kProductName);
  ifd0.SetText(306, NowExifText());
  ifd0.SetBytes(531, kShort, {1, 0}, 1);
  ifd0.entries[34665] = ExifEntry{34665, kLong, 1, 0};
  ifd0.entries[34853] = ExifEntry{34853, kLong, 1, 0};
  exif.SetBytes(36864, kUndefined, {'0', '2', '1', '0'}, 4);
  exif.SetBytes(37121, kUndefined, {1, 2, 3, 0}, 4);
  exif.SetBytes(40961, kShort, {1, 0}, 1);
  exif.SetBytes(40962, kLong, RationalBytes({info.pixelWidth}, false), 1);
  exif.SetBytes(40963, kLong, RationalBytes({info.pixelHeight}, false), 1);
  gps.SetBytes(0, kByte, {2, 0, 0, 0}, 4);
  const auto ref = [](const std::string& r) {
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(r.empty() ? 0 : r[0]), 0};
  };
  gps.SetBytes(1, kAscii, ref(info.latitudeRef), 2);
  gps.SetBytes(2, kRational, DmsBytes(info.latitude, false), 3);
  gps.SetBytes(3, kAscii, ref(info.longitudeRef), 2);
  gps.SetBytes(4, kRational, DmsBytes(info.longitude, false), 3);
  gps.SetBytes(18, kAscii, {'W', 'G', 'S', '-', '8', '4', 0}, 7);
  // The TIFF header: little-endian mark, the number 42, and the first directory at offset 8, right
  // behind these eight bytes.
  std::vector<std::uint8_t> t = {'I', 'I', 42, 0, 8, 0, 0, 0};
  // The results of these calls can be ignored: every value longer than 4 bytes has its bytes in
  // `data`, so the branch that fails for want of an old segment is not reached.
  LayDirectory(t, ifd0, nullptr, false);
  LayDirectory(t, exif, nullptr, false);
  // The GPS values follow the GPS directory, after the Exif one.
  LayDirectory(t, gps, nullptr, false);
  ifd0.entries[34665].value = exif.offset;
  ifd0.entries[34853].value = gps.offset;
  EmitEntries(t, ifd0, 0, false);
  EmitEntries(t, exif, 0, false);
  EmitEntries(t, gps, 0, false);
  std::vector<std::uint8_t> out = App1Header();
  out.insert(out.end(), t.begin(), t.end());
  return out;
}

}  // namespace

FileResult ExifInfo::InsertApp1Bytes(const std::vector<std::uint8_t>& source, std::vector<std::uint8_t>& out) const {
  if (source.size() < 2 || source[0] != 0xFF || source[1] != 0xD8) return FR_UNSUPPORTED_FORMAT;
  out = NewApp1(*this);
  if (!PatchApp1Length(out)) return FR_WRITE_FAILED;
  const bool copied = CopySegments(source, out, [&](std::uint8_t code, std::size_t data, std::size_t len) {
    // The new segment comes directly after SOI, so APP0 and any earlier Exif segment are dropped.
    // An APP1 of another kind is kept.
    return code == 0xE0 || IsExifApp1(source, code, data, len);
  });
  return copied ? FR_SUCCESS : FR_NONE;
}

FileResult ExifInfo::InsertApp1(const char* destination, const char* source) {
  std::vector<std::uint8_t> bytes, out;
  FileResult r = LoadBytes(source, bytes);
  if (r != FR_SUCCESS) return r;
  r = InsertApp1Bytes(bytes, out);
  if (r != FR_SUCCESS) return r;
  return SaveBytes(destination, out);
}

// Chooses by the source's extension. A JPEG keeps its compressed image data and gets a new
// segment; BMP, PNG and TIFF are decoded and encoded as JPEG, so the destination is a JPEG in each
// case.
FileResult ExifInfo::WriteToPhoto(const char* destination, const char* source) {
  bigEndian = false;
  const std::string ext = Ext(source);
  if (ext == ".jpg" || ext == ".jpeg") {
    int w = 0, h = 0;
    if (GetJpegInfo(source, &w, &h, nullptr, nullptr) != FR_SUCCESS) return FR_UNSUPPORTED_FORMAT;
    pixelWidth = static_cast<std::uint32_t>(w);
    pixelHeight = static_cast<std::uint32_t>(h);
    return InsertApp1(destination, source);
  }
  CDib dib;
  FileResult r = FR_UNSUPPORTED_FORMAT;
  if (ext == ".bmp")
    r = dib.ReadBmp(source);
  else if (ext == ".png")
    r = ReadPngFile(dib, source);
  else if (ext == ".tif" || ext == ".tiff")
    r = ReadTiffImage(source, dib);
  // Covers an unknown extension as well as any failure to read, so the caller sees one result for
  // both.
  if (r != FR_SUCCESS || dib.Width() <= 0 || dib.Height() <= 0) return FR_UNSUPPORTED_FORMAT;
  pixelWidth = static_cast<std::uint32_t>(dib.Width());
  pixelHeight = static_cast<std::uint32_t>(dib.Height());
  // Room for 3 bytes per pixel plus 64 KB: a 100 x 100 picture gets 30000 + 65536 = 95536 bytes.
  // The buffer is cut to the encoded size afterwards.
  const std::size_t capacity = static_cast<std::size_t>(dib.Width()) * dib.Height() * 3 + 65536;
  std::vector<std::uint8_t> jpeg;
  try {
    jpeg.resize(capacity);
  } catch (const std::bad_alloc&) {
    return FR_OUT_OF_MEMORY;
  }
  const std::size_t n = WriteJpegToMemory(dib, jpeg.data(), jpeg.size(), 90);
  if (n == 0) return FR_WRITE_FAILED;
  jpeg.resize(n);
  std::vector<std::uint8_t> out;
  r = InsertApp1Bytes(jpeg, out);
  // FR_NONE would say that the JPEG has no SOS, but here the JPEG was just encoded by this method,
  // so it is reported as a failed write.
  if (r != FR_SUCCESS) return r == FR_NONE ? FR_WRITE_FAILED : r;
  return SaveBytes(destination, out);
}

void GetExifItemNames(std::vector<std::string>& names) {
  for (const char* n : {"タイトル", "メーカー", "機種", "ファイル変更日時", "撮影著作権", "編集著作権", "Exifバージョン",
                        "撮影日時", "画像幅", "画像高さ"})
    names.push_back(vn::Utf8ToSjis(n));
  for (const ExifTagRow* r = kGpsTags; r->name; ++r) names.push_back(vn::Utf8ToSjis(r->caption));
}

FileResult ReadExifLonLat(const char* path, double& lon, double& lat) {
  ExifInfo exif;
  const FileResult r = exif.Read(path);
  if (r != FR_SUCCESS) return r;
  // West and south become negative: latitude 9.5 with "S" gives -9.5. Any other letter, or none,
  // leaves the value positive.
  lon = exif.longitudeRef == "W" ? -exif.longitude : exif.longitude;
  lat = exif.latitudeRef == "S" ? -exif.latitude : exif.latitude;
  return FR_SUCCESS;
}

bool SameExistingFile(const char* a, const char* b) {
  std::error_code ec;
  // Compares the files themselves and not the spelling of the paths, so a link and its target
  // count as the same. If the comparison fails, as when neither file exists, the answer is false.
  return std::filesystem::equivalent(vn::ToNativePath(a), vn::ToNativePath(b), ec) && !ec;
}
