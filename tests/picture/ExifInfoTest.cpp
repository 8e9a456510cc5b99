/*
 * Builds small JPEGs byte by byte in memory and checks what ExifInfo reads from them, patches in
 * place, regenerates, inserts or refuses. A Photo lists the directory entries, Segment lays them
 * out as a TIFF block and patches the offsets between them, and Jpeg wraps that block in an APP1
 * segment between SOI and a fixed tail. Many tests take the Geotagged photo, alter one thing and
 * either parse the buffer directly or go through a file in a temporary directory. Tests that
 * damage single bytes depend on this layout: entries sorted by tag, the TIFF header at file byte
 * 12 when no XMP comes first, and the thumbnail last in the segment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "picture/Dib.h"
#include "picture/DibTestUtil.h"
#include "picture/ExifInfo.h"
#include "picture/JpegCodec.h"
#include "platform/files/AtomicFileSet.h"

namespace exiftest {

using namespace vntest;
using Bytes = std::vector<std::uint8_t>;

// One directory entry as it will be written. The count is stored apart from the data and nothing
// checks one against the other, so a test can declare more than it supplies.
struct Tag {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  Bytes data;  // already in the segment's byte order
};

// Contents of a test photo. Data built with W16, W32s or Dms must use the same byte order as be,
// because Segment copies it unchanged. Empty gps, interop and makerNote lists leave out their
// entries altogether, and IFD1 appears when it has entries or there is a thumbnail.
struct Photo {
  bool be = false;
  std::vector<Tag> ifd0, exif, gps, ifd1, interop;
  Bytes thumbnail;
  Bytes makerNote;
  bool xmpFirst = false;
  bool xmpAfter = false;
};

// Overwrites n bytes that must already exist; it never grows the vector. For v = 0x1234 and n = 2
// the big-endian shifts are 8 then 0, giving 12 34, and the little-endian ones 0 then 8, giving 34
// 12.
void Put(Bytes& b, std::size_t at, std::uint32_t v, int n, bool be) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (be ? 8 * (n - 1 - i) : 8 * i));
}
Bytes W16(std::uint16_t v, bool be) {
  Bytes b(2);
  Put(b, 0, v, 2, be);
  return b;
}
// Packs 32-bit values back to back. A rational is passed as numerator then denominator, so {125,
// 10} becomes the 8 bytes of 12.5.
Bytes W32s(std::initializer_list<std::uint32_t> vs, bool be) {
  Bytes b;
  for (auto v : vs) {
    b.resize(b.size() + 4);
    Put(b, b.size() - 4, v, 4, be);
  }
  return b;
}
Bytes Ascii(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}
// Type 2 is ASCII, whose count includes the NUL: "Bridge" is stored with count 7.
Tag Text(std::uint16_t tag, const std::string& s) {
  return {tag, 2, static_cast<std::uint32_t>(s.size() + 1), Ascii(s)};
}

// Lays directories one after the other, each followed by its long values; pointer entries (34665, 34853,
// 40965, 513) are patched to where their targets land.
Bytes Segment(const Photo& p) {
  // TIFF header: the byte order mark, the number 42 and the offset of IFD0. That offset is 8
  // because IFD0 is laid directly after these 8 bytes.
  Bytes t = {static_cast<std::uint8_t>(p.be ? 'M' : 'I'), static_cast<std::uint8_t>(p.be ? 'M' : 'I'), 0, 0, 0, 0, 0, 0};
  Put(t, 2, 42, 2, p.be);
  Put(t, 4, 8, 4, p.be);
  std::map<std::uint16_t, std::size_t> pointerAt;
  // Appends one directory and its long values to t and returns the directory's offset from the
  // TIFF header. The tags come by value, so sorting them does not disturb the caller's list. If
  // nextAt is given, it receives the position of the next-directory link.
  auto lay = [&](std::vector<Tag> tags, std::size_t* nextAt) {
    const std::size_t at = t.size();
    // TIFF wants entries in ascending tag order. The tests also count on it when they compute an
    // entry's position from its rank.
    std::sort(tags.begin(), tags.end(), [](const Tag& a, const Tag& b) { return a.tag < b.tag; });
    // Reserves a 2-byte entry count, 12 bytes per entry and a 4-byte link to the next directory.
    // The new bytes are zero, so the link means "no further directory" unless it is patched later.
    t.resize(at + 2 + 12 * tags.size() + 4);
    Put(t, at, static_cast<std::uint32_t>(tags.size()), 2, p.be);
    for (std::size_t i = 0; i < tags.size(); ++i) {
      const std::size_t e = at + 2 + 12 * i;
      Put(t, e, tags[i].tag, 2, p.be);
      Put(t, e + 2, tags[i].type, 2, p.be);
      Put(t, e + 4, tags[i].count, 4, p.be);
      // A value of up to 4 bytes sits in the entry itself, starting at its first byte in both byte
      // orders; the rest of the field stays zero. A longer one goes after the directory and the
      // field holds its offset.
      if (tags[i].data.size() <= 4) {
        std::copy(tags[i].data.begin(), tags[i].data.end(), t.begin() + static_cast<std::ptrdiff_t>(e + 8));
      } else {
        // The offset must be taken before the insert, while t.size() is still the place where the
        // value will start.
        Put(t, e + 8, static_cast<std::uint32_t>(t.size()), 4, p.be);
        t.insert(t.end(), tags[i].data.begin(), tags[i].data.end());
      }
      // Remembers where the offset field of a pointer entry is, since its target has not been laid
      // yet. Tag 514 is not among them because it holds a length, known from the start.
      if (tags[i].tag == 34665 || tags[i].tag == 34853 || tags[i].tag == 40965 || tags[i].tag == 513)
        pointerAt[tags[i].tag] = e + 8;
    }
    if (nextAt) *nextAt = at + 2 + 12 * tags.size();
    return at;
  };
  std::size_t ifd0Next = 0;
  auto ifd0 = p.ifd0;
  // The pointer entries go in with value 0 before the directory is laid, so that they are counted
  // and sorted with the others. Patching later changes only their 4 value bytes.
  ifd0.push_back({34665, 4, 1, W32s({0}, p.be)});
  if (!p.gps.empty()) ifd0.push_back({34853, 4, 1, W32s({0}, p.be)});
  lay(ifd0, &ifd0Next);
  auto exif = p.exif;
  if (!p.interop.empty()) exif.push_back({40965, 4, 1, W32s({0}, p.be)});
  if (!p.makerNote.empty())
    exif.push_back({37500, 7, static_cast<std::uint32_t>(p.makerNote.size()), p.makerNote});
  // Laying the Exif directory also records where its 40965 entry sits, so this has to come before
  // the Interoperability directory is patched in below.
  Put(t, pointerAt[34665], static_cast<std::uint32_t>(lay(exif, nullptr)), 4, p.be);
  if (!p.gps.empty()) Put(t, pointerAt[34853], static_cast<std::uint32_t>(lay(p.gps, nullptr)), 4, p.be);
  if (!p.interop.empty()) Put(t, pointerAt[40965], static_cast<std::uint32_t>(lay(p.interop, nullptr)), 4, p.be);
  if (!p.ifd1.empty() || !p.thumbnail.empty()) {
    auto ifd1 = p.ifd1;
    if (!p.thumbnail.empty()) {
      ifd1.push_back({513, 4, 1, W32s({0}, p.be)});
      ifd1.push_back({514, 4, 1, W32s({static_cast<std::uint32_t>(p.thumbnail.size())}, p.be)});
    }
    // IFD1 has no pointer entry; it is reached through the link that ends IFD0.
    Put(t, ifd0Next, static_cast<std::uint32_t>(lay(ifd1, nullptr)), 4, p.be);
    if (!p.thumbnail.empty()) {
      // The thumbnail is appended last, so its offset is the current size of t. Shortening the
      // segment therefore cuts into the thumbnail first.
      Put(t, pointerAt[513], static_cast<std::uint32_t>(t.size()), 4, p.be);
      t.insert(t.end(), p.thumbnail.begin(), p.thumbnail.end());
    }
  }
  return t;
}

// The length is big-endian whatever the byte order of the Exif data, and counts its own two bytes
// but not the marker: 14 bytes of data give 00 10. It has 16 bits, so data may be at most 65533
// bytes long.
void AddSegment(Bytes& jpeg, std::uint8_t code, const Bytes& data) {
  jpeg.push_back(0xFF);
  jpeg.push_back(code);
  jpeg.push_back(static_cast<std::uint8_t>((data.size() + 2) >> 8));
  jpeg.push_back(static_cast<std::uint8_t>(data.size() + 2));
  jpeg.insert(jpeg.end(), data.begin(), data.end());
}

// The NUL after the namespace is added as a character because a plain C string would end there.
const Bytes kXmp = [] {
  const std::string s = std::string("http://ns.adobe.com/xap/1.0/") + '\0' + "<x:xmpmeta/>";
  return Bytes(s.begin(), s.end());
}();
// What follows the segments: a quantisation table stand-in, SOS and "image data" with an EOI.
const Bytes kTail = {0xFF, 0xDB, 0x00, 0x04, 0x11, 0x22, 0xFF, 0xDA, 0x00, 0x04, 0x01, 0x02, 0x33, 0x44, 0xFF, 0xD9};

// Without a leading XMP segment the TIFF header starts at byte 12: SOI 2, marker 2, length 2 and
// the "Exif" identifier 6. Tests that patch fixed positions rely on this.
Bytes Jpeg(const Photo& p) {
  Bytes j = {0xFF, 0xD8};
  if (p.xmpFirst) AddSegment(j, 0xE1, kXmp);
  Bytes app1 = {'E', 'x', 'i', 'f', 0, 0};
  const Bytes seg = Segment(p);
  app1.insert(app1.end(), seg.begin(), seg.end());
  AddSegment(j, 0xE1, app1);
  if (p.xmpAfter) AddSegment(j, 0xE1, kXmp);
  j.insert(j.end(), kTail.begin(), kTail.end());
  return j;
}

// Degrees and minutes are whole numbers over 1, seconds are in ten-thousandths: 523200 stands for
// 52.32 seconds.
Bytes Dms(std::uint32_t d, std::uint32_t m, std::uint32_t s10k, bool be) { return W32s({d, 1, m, 1, s10k, 10000}, be); }

// The common starting photo, with every value in the requested byte order. Tests reach into its
// lists by index, such as ifd0[0] for the title, gps[2] for the latitude and gps[6] for the time,
// so inserting or reordering entries here changes what they damage.
Photo Geotagged(bool be) {
  Photo p;
  p.be = be;
  p.ifd0 = {Text(270, "Bridge"), Text(271, "Maker"), Text(272, "Cam-1"), {274, 3, 1, W16(6, be)},
            Text(306, "2021:05:06 07:08:09"), {33432, 2, 9, Ascii(std::string("Ann") + '\0' + "Bob")}};
  p.exif = {{36864, 7, 4, {'0', '2', '3', '0'}}, Text(36867, "2021:05:06 07:08:00"), {40962, 3, 1, W16(640, be)},
            {40963, 4, 1, W32s({480}, be)}};
  p.gps = {{0, 1, 4, {2, 3, 0, 0}},
           {1, 2, 2, {'N', 0}},
           {2, 5, 3, Dms(35, 40, 523200, be)},
           {3, 2, 2, {'E', 0}},
           {4, 5, 3, Dms(139, 45, 0, be)},
           {6, 5, 1, W32s({125, 10}, be)},
           {7, 5, 3, W32s({20, 1, 0, 1, 0, 1}, be)},
           {16, 2, 2, {'T', 0}},
           {17, 5, 1, W32s({90, 1}, be)},
           {18, 2, 7, Ascii("TOKYO ")},
           {29, 2, 11, Ascii("2020:01:01")}};
  return p;
}

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

FileResult ReadOf(const Bytes& jpeg, ExifInfo& info) { return info.ReadBytes(jpeg.data(), jpeg.size(), "x.jpg"); }

TEST(ExifInfoTest, ReadsTheFieldsInEitherByteOrder) {
  for (bool be : {false, true}) {
    SCOPED_TRACE(be ? "MM" : "II");
    ExifInfo info;
    ASSERT_EQ(ReadOf(Jpeg(Geotagged(be)), info), FR_SUCCESS);
    EXPECT_EQ(info.description, "Bridge");
    EXPECT_EQ(info.make, "Maker");
    EXPECT_EQ(info.model, "Cam-1");
    EXPECT_EQ(info.orientation, 6u);
    EXPECT_EQ(info.dateTime, "2021:05:06 07:08:09");
    EXPECT_EQ(info.photographerCopyright, "Ann");
    EXPECT_EQ(info.editorCopyright, "Bob");
    EXPECT_EQ(info.exifVersion, "0230");
    EXPECT_EQ(info.dateTimeOriginal, "2021:05:06 07:08:00");
    EXPECT_EQ(info.pixelWidth, 640u);
    EXPECT_EQ(info.pixelHeight, 480u);
    EXPECT_EQ(info.gpsVersion, "2.3.0.0");
    EXPECT_EQ(info.latitudeRef, "N");
    // 35 + 40/60 + 52.32/3600 = 35.6812. The longitude is 139 + 45/60 = 139.75.
    EXPECT_NEAR(info.latitude, 35.6812, 1e-9);
    EXPECT_EQ(info.longitudeRef, "E");
    EXPECT_NEAR(info.longitude, 139.75, 1e-9);
    EXPECT_DOUBLE_EQ(info.altitude, 12.5);
    EXPECT_EQ(info.gpsTime, "20:00:00");
    EXPECT_EQ(info.directionRef, "T");
    EXPECT_DOUBLE_EQ(info.direction, 90);
    EXPECT_EQ(info.mapDatum, "TOKYO ");
    // 20:00 UTC on 1 January is 05:00 on the 2nd at +09:00, so the date has to roll over as well.
    EXPECT_EQ(info.gpsDateTimeLocal, "2020-01-02T05:00:00+09:00");
    EXPECT_EQ(info.gpsDateTimeUtc, "2020-01-01T20:00:00Z");
    EXPECT_EQ(info.bigEndian, be);
    EXPECT_EQ(info.path, "x.jpg");
  }
}

// Expects the same two strings as the test above while the process runs in another time zone, so a
// conversion through the machine's local time would show up.
TEST(ExifInfoTest, GpsInstantsDoNotDependOnTheMachinesZone) {
  ScopedTimeZone zone("America/New_York");
  ExifInfo info;
  ASSERT_EQ(ReadOf(Jpeg(Geotagged(false)), info), FR_SUCCESS);
  EXPECT_EQ(info.gpsDateTimeLocal, "2020-01-02T05:00:00+09:00");
  EXPECT_EQ(info.gpsDateTimeUtc, "2020-01-01T20:00:00Z");
}

TEST(ExifInfoTest, ResultsOfOddPhotos) {
  struct Case {
    const char* name;
    Bytes jpeg;
    FileResult result;
  };
  Photo xmpFirst = Geotagged(false);
  xmpFirst.xmpFirst = true;
  Photo noGps = Geotagged(false);
  noGps.gps.clear();
  Photo zeroDen = Geotagged(false);
  // Gives the degrees a denominator of 0, which must yield a result code and not a division by
  // zero.
  zeroDen.gps[2].data = W32s({35, 0, 40, 1, 0, 1}, false);
  // 20 bytes of data plus the 2 length bytes make 22: the identifier, a TIFF header and a
  // directory with no entries.
  Bytes len22 = {0xFF, 0xD8};
  AddSegment(len22, 0xE1, {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  len22.insert(len22.end(), kTail.begin(), kTail.end());
  Bytes badOffset = Jpeg(Geotagged(false));
  // IFD0's offset beyond the segment.
  badOffset[16] = 0xF0;
  // Only the declared count grows; the title still has its 7 bytes. The reader must check the
  // count against the segment before using it.
  Photo hugeCount = Geotagged(false);
  hugeCount.ifd0[0].count = 0x40000000;
  Photo badThumb = Geotagged(false);
  badThumb.thumbnail = {0xFF, 0xD8, 0xFF, 0xD9};
  Bytes badThumbJpeg = Jpeg(badThumb);
  {
    // The thumbnail length entry (last in IFD1) claims more than there is.
    ExifInfo probe;
    ASSERT_EQ(ReadOf(badThumbJpeg, probe), FR_SUCCESS);
    // IFD1 holds just 513 and 514, so this skips the entry count (2), the first entry (12) and the
    // tag, type and count of the second (8). Setting the two low bytes turns the little-endian
    // length 4 into 65535.
    const std::size_t at = static_cast<std::size_t>(probe.tiffFilePos) + probe.ifd1Offset + 2 + 12 + 8;
    badThumbJpeg[at] = 0xFF;
    badThumbJpeg[at + 1] = 0xFF;
  }
  Photo badInterop = Geotagged(false);
  badInterop.interop = {{1, 2, 4, {'R', '9', '8', 0}}};
  Bytes badInteropJpeg = Jpeg(badInterop);
  {
    ExifInfo probe;
    ASSERT_EQ(ReadOf(badInteropJpeg, probe), FR_SUCCESS);
    // The Interoperability pointer, the last entry of the Exif IFD, sent past the end.
    const std::size_t at = static_cast<std::size_t>(probe.tiffFilePos) + probe.exifIfdOffset + 2 + 12 * 4 + 8;
    badInteropJpeg[at] = 0xF0;
    badInteropJpeg[at + 1] = 0xFF;
  }
  const std::vector<Case> cases = {
      {"Exif after an XMP APP1", Jpeg(xmpFirst), FR_NO_EXIF},
      {"length 22", len22, FR_NO_EXIF},
      {"not a JPEG", {'P', 'N', 'G'}, FR_NO_EXIF},
      {"no GPS IFD", Jpeg(noGps), FR_NO_GPS},
      {"zero denominator", Jpeg(zeroDen), FR_NO_LATLON},
      {"IFD0 outside", badOffset, FR_UNSUPPORTED_FORMAT},
      {"count beyond the segment", Jpeg(hugeCount), FR_UNSUPPORTED_FORMAT},
      {"thumbnail beyond the segment", badThumbJpeg, FR_UNSUPPORTED_FORMAT},
      {"Interoperability IFD outside", badInteropJpeg, FR_UNSUPPORTED_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExifInfo info;
    EXPECT_EQ(ReadOf(c.jpeg, info), c.result);
  }
}

TEST(ExifInfoTest, OverlongTextsAreCutToTheirFields) {
  Photo p = Geotagged(false);
  // An hour of 123456 would print as "123456:00:00", 12 characters, one more than the 11 that are
  // kept. No date and time can be made from it, so the local text must stay empty.
  p.gps[6].data = W32s({123456, 1, 0, 1, 0, 1}, false);
  ExifInfo info;
  ASSERT_EQ(ReadOf(Jpeg(p), info), FR_SUCCESS);
  EXPECT_EQ(info.gpsTime.size(), 11u);
  EXPECT_TRUE(info.gpsDateTimeLocal.empty());
}

// The sign is dropped, as the N/S or E/W reference carries it. Seconds are rounded to
// ten-thousandths first: 59.99999999 becomes 600000, a full minute, which carries into the minutes
// and, when they are at 59, on into the degrees.
TEST(ExifInfoTest, DmsRationalsRoundAndCarry) {
  struct Case {
    double value;
    std::uint32_t d, m, s;
  };
  const Case cases[] = {
      {35.6812, 35, 40, 523200},
      {-35.6812, 35, 40, 523200},
      {10 + 20 / 60.0 + 59.99999999 / 3600, 10, 21, 0},
      {10 + 59 / 60.0 + 59.99999999 / 3600, 11, 0, 0},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::uint32_t d, m, s;
    ExifDmsRationals(c.value, d, m, s);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(s, c.s);
  }
}

TEST(ExifInfoTest, PatchInPlaceKeepsByteOrderAndEverythingElse) {
  for (bool be : {false, true}) {
    SCOPED_TRACE(be ? "MM" : "II");
    TempDir dir;
    const Bytes original = Jpeg(Geotagged(be));
    const std::string path = dir.Write("p.jpg", Str(original));
    ExifInfo info;
    ASSERT_EQ(info.Read(path.c_str()), FR_SUCCESS);
    info.latitudeRef = "S";
    info.latitude = 12.5;
    info.longitude = 100.25;
    info.description = "Pier";
    // Write is told through these flags which values to store.
    for (ExifValue v : {kExifLatitudeRef, kExifLatitude, kExifLongitude, kExifDescription}) info.changed[v] = true;
    ASSERT_EQ(info.Write(path.c_str(), path.c_str()), FR_SUCCESS);
    const std::string after = ReadFileBytes(path);
    // An in-place patch may not move anything, so the file keeps its exact size.
    ASSERT_EQ(after.size(), original.size());
    ExifInfo again;
    ASSERT_EQ(again.Read(path.c_str()), FR_SUCCESS);
    EXPECT_EQ(again.latitudeRef, "S");
    EXPECT_NEAR(again.latitude, 12.5, 1e-7);
    EXPECT_NEAR(again.longitude, 100.25, 1e-7);
    EXPECT_EQ(again.description, "Pier");
    EXPECT_EQ(again.model, "Cam-1");
    EXPECT_EQ(again.bigEndian, be);
    // valuePos counts from the TIFF header, so tiffFilePos is added to get a file position. The 24
    // bytes compared are three rationals of 8 bytes each.
    const std::size_t at = static_cast<std::size_t>(info.tiffFilePos + info.valuePos[kExifLatitude]);
    const Bytes expect = Dms(12, 30, 0, be);
    EXPECT_EQ(after.substr(at, 24), Str(expect));
  }
}

// A new text must fit the space of the old one. "Abc" and "Def" joined need 3+1+3+1 = 8 bytes
// against a count of 9, while "Abcde" and "Def" need 10. The title has 7 bytes, so "Bridge!" with
// its NUL is one too long.
TEST(ExifInfoTest, APatchThatDoesNotFitLeavesThePhotoAlone) {
  TempDir dir;
  const Bytes original = Jpeg(Geotagged(false));
  const std::string path = dir.Write("p.jpg", Str(original));
  struct Case {
    const char* name;
    std::string photographer, editor, description;
    bool fits;
  };
  // The copyright value as read is "Ann\0Bob\0" (9 bytes counted).
  const Case cases[] = {
      {"same joined length", "Abc", "Def", "Bridge", true},
      {"one-part value as long as the count", "Abcdefgh", "", "Bridge", false},
      {"one byte longer joined", "Abcde", "Def", "Bridge", false},
      {"blank photographer", "", "Abcdef", "Bridge", true},
      {"longer title", "Ann", "Bob", "Bridge!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExifInfo info;
    ASSERT_EQ(info.Read(path.c_str()), FR_SUCCESS);
    info.photographerCopyright = c.photographer;
    info.editorCopyright = c.editor;
    info.description = c.description;
    info.changed[kExifCopyright] = info.changed[kExifDescription] = true;
    // The forecast has to agree with what Write then does. The output goes to a second file, so
    // the source must stay the same in both outcomes.
    EXPECT_EQ(info.CanPatchInPlace(), c.fits);
    const std::string out = dir.Path() + "out.jpg";
    const FileResult r = info.Write(out.c_str(), path.c_str());
    EXPECT_EQ(r, c.fits ? FR_SUCCESS : FR_WRITE_FAILED);
    EXPECT_EQ(ReadFileBytes(path), Str(original));
    if (!c.fits) continue;
    ExifInfo again;
    ASSERT_EQ(again.Read(out.c_str()), FR_SUCCESS);
    EXPECT_EQ(again.photographerCopyright, c.photographer);
    EXPECT_EQ(again.editorCopyright, c.editor);
    EXPECT_EQ(again.dateTime, "2021:05:06 07:08:09");  // the following value is untouched
  }
}

TEST(ExifInfoTest, RegenerationKeepsWhatItDoesNotWrite) {
  for (bool be : {false, true}) {
    SCOPED_TRACE(be ? "MM" : "II");
    Photo p = Geotagged(be);
    p.thumbnail = {0xFF, 0xD8, 1, 2, 3, 4, 5, 0xFF, 0xD9};
    p.makerNote = {'M', 'K', 'N', 'T', 9, 8, 7, 6, 5};
    p.interop = {{1, 2, 4, {'R', '9', '8', 0}}, {2, 7, 4, {'0', '1', '0', '0'}}};
    p.xmpAfter = true;
    TempDir dir;
    const std::string path = dir.Write("p.jpg", Str(Jpeg(p)));
    ExifInfo info;
    ASSERT_EQ(info.Read(path.c_str()), FR_SUCCESS);
    // No changed flags are set here, yet the new values must come back: UpdateFile is expected to
    // write from the fields themselves.
    info.latitude = 35.6812;
    info.longitudeRef = "W";
    info.longitude = 170;
    info.description = "A much longer title than before";
    info.altitude = -1.0;
    ASSERT_EQ(info.UpdateFile(path.c_str(), path.c_str()), FR_SUCCESS);
    const std::string after = ReadFileBytes(path);
    ExifInfo again;
    ASSERT_EQ(again.Read(path.c_str()), FR_SUCCESS);
    EXPECT_EQ(again.bigEndian, be);
    EXPECT_EQ(again.description, "A much longer title than before");
    EXPECT_EQ(again.longitudeRef, "W");
    EXPECT_NEAR(again.longitude, 170, 1e-7);
    EXPECT_NEAR(again.latitude, 35.6812, 1e-7);
    EXPECT_DOUBLE_EQ(again.altitude, -1.0);
    // The datum is rewritten: the photo came in with "TOKYO ".
    EXPECT_EQ(again.mapDatum, "WGS-84");
    EXPECT_EQ(again.gpsTime, "20:00:00");
    EXPECT_EQ(again.gpsDate, "2020:01:01");
    EXPECT_EQ(again.photographerCopyright, "Ann");
    EXPECT_EQ(again.editorCopyright, "Bob");
    EXPECT_TRUE(again.hasMakerNote);
    EXPECT_NE(after.find("VeldeNoka"), std::string::npos);
    EXPECT_NE(after.find("MKNT\x09\x08\x07\x06\x05"), std::string::npos);
    EXPECT_NE(after.find("R98"), std::string::npos);
    EXPECT_NE(after.find(Str(kXmp)), std::string::npos);
    EXPECT_EQ(after.substr(after.size() - kTail.size()), Str(kTail));
    ASSERT_EQ(again.thumbnailLength, p.thumbnail.size());
    // The regenerated directories may put the thumbnail elsewhere, so it is looked up through the
    // offset just read, which counts from the TIFF header.
    EXPECT_EQ(after.substr(static_cast<std::size_t>(again.tiffFilePos) + again.thumbnailOffset, p.thumbnail.size()),
              Str(p.thumbnail));
    // Segment length big-endian in both orders.
    const std::size_t len = static_cast<std::uint8_t>(after[4]) << 8 | static_cast<std::uint8_t>(after[5]);
    // The length field is at byte 4 and counts itself, so the next segment starts at 4 + len.
    // Skipping its marker and length (4 bytes) leads to the XMP data, which must follow the Exif
    // segment directly.
    EXPECT_EQ(after.substr(4 + len, kXmp.size() + 4).substr(4), Str(kXmp));
    // Heights beyond what tenths of a metre hold in 32 bits are written in whole metres.
    again.altitude = 4294967295.0;
    ASSERT_EQ(again.UpdateFile(path.c_str(), path.c_str()), FR_SUCCESS);
    ExifInfo high;
    ASSERT_EQ(high.Read(path.c_str()), FR_SUCCESS);
    EXPECT_DOUBLE_EQ(high.altitude, 4294967295.0);
  }
}

TEST(ExifInfoTest, RefusedRegenerationLeavesThePhotoUnchanged) {
  TempDir dir;
  const std::string original = Str(Jpeg(Geotagged(false)));
  const std::string path = dir.Write("p.jpg", original);
  {
    ExifInfo info;
    ASSERT_EQ(info.Read(path.c_str()), FR_SUCCESS);
    // A segment's length has 16 bits, at most 65535, so a title of 70000 bytes cannot be stored.
    info.description = std::string(70000, 'x');
    EXPECT_EQ(info.UpdateFile(path.c_str(), path.c_str()), FR_WRITE_FAILED);
    EXPECT_EQ(ReadFileBytes(path), original);
  }
  {
    ExifInfo info;
    ASSERT_EQ(info.Read(path.c_str()), FR_SUCCESS);
    info.latitude = 1;
    // The predicate accepts every path, so both ways of saving below must fail and leave the file
    // as it was.
    ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_NE(info.UpdateFile(path.c_str(), path.c_str()), FR_SUCCESS);
    info.changed[kExifLatitude] = true;
    EXPECT_NE(info.Write(path.c_str(), path.c_str()), FR_SUCCESS);
    EXPECT_EQ(ReadFileBytes(path), original);
  }
  {
    // A photo cut before its image data.
    const std::string cut = original.substr(0, original.size() - kTail.size());
    const std::string cutPath = dir.Write("cut.jpg", cut);
    ExifInfo info;
    ASSERT_EQ(info.Read(cutPath.c_str()), FR_SUCCESS);
    EXPECT_EQ(info.UpdateFile(cutPath.c_str(), cutPath.c_str()), FR_NONE);
    EXPECT_EQ(ReadFileBytes(cutPath), cut);
  }
}

TEST(ExifInfoTest, FreshSegmentForAPhotoWithoutExif) {
  TempDir dir;
  Bytes plain = {0xFF, 0xD8};
  AddSegment(plain, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  AddSegment(plain, 0xE1, kXmp);
  plain.insert(plain.end(), kTail.begin(), kTail.end());
  const std::string path = dir.Write("plain.jpg", Str(plain));
  ExifInfo info;
  // The object is used further after this result: InsertApp1 needs no Exif data to have been read.
  EXPECT_EQ(info.Read(path.c_str()), FR_NO_EXIF);
  info.pixelWidth = 4;
  info.pixelHeight = 3;
  info.latitudeRef = "S";
  // Zero is a real coordinate here, and the "S" has to survive although the value has no sign to
  // show it.
  info.latitude = 0;
  info.longitudeRef = "E";
  info.longitude = 0;
  ASSERT_EQ(info.InsertApp1(path.c_str(), path.c_str()), FR_SUCCESS);
  const std::string after = ReadFileBytes(path);
  ExifInfo again;
  ASSERT_EQ(again.Read(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(again.latitudeRef, "S");
  EXPECT_DOUBLE_EQ(again.latitude, 0);
  EXPECT_EQ(again.make, "Orvane");
  EXPECT_EQ(again.exifVersion, "0210");
  EXPECT_EQ(again.pixelWidth, 4u);
  EXPECT_EQ(again.mapDatum, "WGS-84");
  // 12 means the new segment comes right after SOI. The JFIF segment is gone afterwards, while the
  // XMP one is kept.
  EXPECT_EQ(again.tiffFilePos, 12);
  EXPECT_EQ(after.find("JFIF"), std::string::npos);
  EXPECT_NE(after.find(Str(kXmp)), std::string::npos);
}

TEST(ExifInfoTest, ItemNamesAndSameFile) {
  std::vector<std::string> names;
  GetExifItemNames(names);
  ASSERT_EQ(names.size(), 21u);
  EXPECT_EQ(names[0], Sj("タイトル"));
  EXPECT_EQ(names[9], Sj("画像高さ"));
  EXPECT_EQ(names[10], Sj("GPSタグバージョン"));
  EXPECT_EQ(names[20], Sj("GPS日付(UTC)"));
  TempDir dir;
  const std::string a = dir.Write("a.jpg", "1");
  // Names differing only in case must be two files, which takes a case-sensitive file system. The
  // last check is the reverse: two spellings of one path count as the same file.
  const std::string b = dir.Write("A.JPG", "2");
  EXPECT_FALSE(SameExistingFile(a.c_str(), b.c_str()));
  EXPECT_TRUE(SameExistingFile(a.c_str(), (dir.Path() + "./a.jpg").c_str()));
}

TEST(ExifInfoTest, ThumbnailLoadsFromTheSegment) {
  CDib small;
  ASSERT_TRUE(AllocDib(small, 8, 6, 24));
  std::memset(small.Bits(), 0x40, static_cast<std::size_t>(small.Stride()) * 6);
  Bytes jpeg(4096);
  // The buffer is larger than needed and is then cut to the size the encoder returns; a size of 0
  // leaves it empty and stops the test at the next line.
  jpeg.resize(WriteJpegToMemory(small, jpeg.data(), jpeg.size(), 80));
  ASSERT_FALSE(jpeg.empty());
  struct Case {
    const char* name;
    bool be;
    bool thumbnail;
    int cut;  // bytes taken off the thumbnail's length entry's end of the segment (0 none)
    FileResult result;
  };
  const Case cases[] = {
      {"little-endian thumbnail", false, true, 0, FR_SUCCESS},
      {"big-endian thumbnail", true, true, 0, FR_SUCCESS},
      {"no thumbnail", false, false, 0, FR_UNSUPPORTED_FORMAT},
      {"thumbnail running past the segment", false, true, 10, FR_UNSUPPORTED_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Photo p = Geotagged(c.be);
    if (c.thumbnail) p.thumbnail = jpeg;
    Bytes bytes = Jpeg(p);
    // Only the length field changes and the bytes stay in the file, so the loader must respect the
    // segment's end and not just the file's.
    if (c.cut) {
      // The APP1 length shrinks so that the thumbnail's last bytes fall outside the segment.
      const std::size_t len = (static_cast<std::size_t>(bytes[4]) << 8 | bytes[5]) - c.cut;
      bytes[4] = static_cast<std::uint8_t>(len >> 8);
      bytes[5] = static_cast<std::uint8_t>(len);
    }
    TempDir dir;
    const std::string path = dir.Write("t.jpg", Str(bytes));
    CDib out;
    EXPECT_EQ(LoadExifThumbnail(out, path.c_str()), c.result);
    if (c.result == FR_SUCCESS) {
      EXPECT_EQ(out.Width(), 8);
      EXPECT_EQ(out.Height(), 6);
    }
  }
  TempDir dir;
  CDib out;
  // The bare thumbnail is itself a JPEG without Exif data, which must give a different result from
  // a file that does not exist.
  EXPECT_EQ(LoadExifThumbnail(out, dir.Write("plain.jpg", Str(jpeg)).c_str()), FR_NO_EXIF);
  EXPECT_EQ(LoadExifThumbnail(out, (dir.Path() + "none.jpg").c_str()), FR_CANNOT_OPEN);
}

}  // namespace exiftest
