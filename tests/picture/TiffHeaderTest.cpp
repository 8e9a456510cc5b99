/*
 * Runs the TIFF header readers, for probing and for georeferences, over files assembled byte by
 * byte in memory. ThTiff gathers directory entries through chained calls, Bytes() lays them out as
 * one file, and ThProbe and ThGeo hand that string to the readers that take bytes. No TIFF library
 * is involved, so an entry can carry a count or an offset that contradicts its value, which the
 * refusal tests depend on. The tests are mostly tables of named cases, and two more go through
 * real files to cover opening by path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "picture/TiffHeader.h"

namespace {

// A TIFF built in memory: the header, one directory at offset 8 (or later), and the values that do not fit
// in an entry placed after it. An entry's count or offset can be forced to make a damaged file.
class ThTiff {
 public:
  // The byte order has to be known from the start, because Shorts, Longs, Doubles and Rational
  // encode their values when they are called, not in Bytes().
  explicit ThTiff(bool big = false) : m_big(big) {}

  // Entries are stored in the order of the calls, neither sorted nor checked for duplicates. The
  // tests use both: strip tags 273 and 279 are added after 34735, and a second 33550 entry is
  // added with a bad offset. The count is in values of the given type, not in bytes.
  ThTiff& Add(unsigned tag, unsigned type, std::uint32_t count, std::string value) {
    m_entries.push_back({tag, type, count, std::move(value), std::nullopt});
    return *this;
  }
  // Type 3 is SHORT, two bytes a value. One or two values fit in the entry itself; {8, 8, 8} needs
  // six bytes, so Bytes() places it after the directory.
  ThTiff& Shorts(unsigned tag, const std::vector<unsigned>& v) {
    std::string b;
    for (unsigned x : v) b += U16(x);
    return Add(tag, 3, static_cast<std::uint32_t>(v.size()), b);
  }
  ThTiff& Longs(unsigned tag, const std::vector<unsigned>& v) {
    std::string b;
    for (unsigned x : v) b += U32(x);
    return Add(tag, 4, static_cast<std::uint32_t>(v.size()), b);
  }
  ThTiff& Doubles(unsigned tag, const std::vector<double>& v) {
    std::string b;
    for (double x : v) {
      std::uint64_t bits;
      // Copying the bits into an integer makes the result independent of the host's byte order:
      // byte 0 comes from bits 56 to 63 in a big-endian file and from bits 0 to 7 in a
      // little-endian one.
      std::memcpy(&bits, &x, 8);
      for (int i = 0; i < 8; ++i) b += static_cast<char>((bits >> (8 * (m_big ? 7 - i : i))) & 0xFF);
    }
    return Add(tag, 12, static_cast<std::uint32_t>(v.size()), b);
  }
  ThTiff& Rational(unsigned tag, unsigned numerator, unsigned denominator) {
    // A RATIONAL is two LONGs, numerator first. It counts as one value although it takes eight
    // bytes, so it is stored outside the entry.
    return Add(tag, 5, 1, U32(numerator) + U32(denominator));
  }
  // The last entry's count or value offset as stored, whatever its value is.
  ThTiff& ForceCount(std::uint32_t count) {
    // Only the stored count changes; the value keeps its real length. An entry must have been
    // added before, since back() needs a vector that is not empty.
    m_entries.back().count = count;
    return *this;
  }
  ThTiff& ForceOffset(std::uint32_t offset) {
    // A forced offset also drives a value of four bytes or fewer out of the entry. Its bytes are
    // still appended to the data, so the computed offsets of the entries after it stay right.
    m_entries.back().offset = offset;
    return *this;
  }
  ThTiff& DirectoryAt(std::uint32_t offset) {
    m_directory = offset;
    return *this;
  }

  // The layout is header, padding if the directory is moved, directory, then the long values. With
  // three entries at offset 8 the directory takes 2 + 36 + 4 bytes, so the first long value lands
  // at offset 50.
  std::string Bytes() const {
    const std::uint32_t at = m_directory.value_or(8);
    // The explicit length keeps the zero byte of the signature, at which a plain C string would
    // end.
    std::string b = m_big ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    b += U32(at);
    // Only offsets from 9 to 4095 are padded: 40 adds 32 zero bytes. An offset such as 0x7FFFFFF0
    // goes into the header without padding, so the file stays small and the offset points past its
    // end.
    b.resize(std::max<std::size_t>(b.size(), 8 + (at > 8 && at < 4096 ? at - 8 : 0)), '\0');
    std::string data;
    const std::size_t dataStart = (m_directory && *m_directory != 8 ? b.size() : 8) + 2 + 12 * m_entries.size() + 4;
    std::string dir = U16(static_cast<unsigned>(m_entries.size()));
    for (const ThEntry& e : m_entries) {
      dir += U16(e.tag) + U16(e.type) + U32(e.count);
      // A short value sits at the start of the four-byte field with zeros after it, in both byte
      // orders, as TIFF lays it down.
      if (e.value.size() <= 4 && !e.offset) {
        dir += e.value + std::string(4 - e.value.size(), '\0');
      } else {
        dir += U32(e.offset.value_or(static_cast<std::uint32_t>(dataStart + data.size())));
        data += e.value;
      }
    }
    dir += U32(0);
    return b + dir + data;
  }

 private:
  struct ThEntry {
    unsigned tag;
    unsigned type;
    std::uint32_t count;
    std::string value;
    std::optional<std::uint32_t> offset;
  };
  std::string U16(unsigned v) const {
    const char lo = static_cast<char>(v & 0xFF), hi = static_cast<char>((v >> 8) & 0xFF);
    return m_big ? std::string{hi, lo} : std::string{lo, hi};
  }
  std::string U32(std::uint32_t v) const {
    std::string b;
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * (m_big ? 3 - i : i))) & 0xFF);
    return b;
  }

  bool m_big;
  std::vector<ThEntry> m_entries;
  std::optional<std::uint32_t> m_directory;
};

FileResult ThProbe(const std::string& bytes, TiffProbeInfo& info) {
  return ProbeTiffBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), info);
}

FileResult ThGeo(const std::string& bytes, GeoTiffInfo& info) {
  return ReadGeoTiffInfoBytes(info, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The Y resolution is half the X resolution, so an expected "350dpi" also proves that X is the one
// reported when both are present.
ThTiff ThRgb(bool big, unsigned numerator, unsigned denominator, unsigned unit) {
  ThTiff t(big);
  t.Longs(256, {300}).Shorts(257, {200}).Shorts(258, {8, 8, 8}).Shorts(277, {3});
  t.Rational(282, numerator, denominator).Rational(283, numerator / 2, denominator).Shorts(296, {unit});
  return t;
}

TEST(TiffProbe, SizeDepthAndResolution) {
  struct Case {
    const char* name;
    std::string bytes;
    FileResult result;
    int width, height, bits;
    const char* resolution;
  };
  // The depth is the sum over the samples: {8, 8, 8} gives 24 and {8, 8} gives 16. A resolution
  // that is not whole is shown with three decimals (11811 / 100 as 118.110), a whole one with
  // none. Where only tag 283 is present, the Y resolution is used. A file lacking width or depth
  // reports nothing at all, even though its length tag says 3.
  const Case cases[] = {
      {"RGB at 350 dpi", ThRgb(false, 350, 1, 2).Bytes(), FR_SUCCESS, 300, 200, 24, "350dpi"},
      {"big-endian, 118.11 dots/cm", ThRgb(true, 11811, 100, 3).Bytes(), FR_SUCCESS, 300, 200, 24, "118.110dots/cm"},
      {"no unit given: inches", ThTiff().Shorts(256, {5}).Shorts(257, {7}).Shorts(258, {1}).Rational(283, 72, 1).Bytes(),
       FR_SUCCESS, 5, 7, 1, "72dpi"},
      {"unit 1 has no suffix", ThRgb(false, 96, 1, 1).Bytes(), FR_SUCCESS, 300, 200, 24, "96"},
      {"two samples in the entry", ThTiff(true).Shorts(256, {9}).Longs(257, {4}).Shorts(258, {8, 8}).Bytes(), FR_SUCCESS,
       9, 4, 16, ""},
      {"directory after the image data", ThTiff().DirectoryAt(40).Shorts(256, {2}).Shorts(257, {3}).Shorts(258, {4}).Bytes(),
       FR_SUCCESS, 2, 3, 4, ""},
      {"no width", ThTiff().Shorts(257, {3}).Shorts(258, {8}).Bytes(), FR_NONE, 0, 0, 0, ""},
      {"no depth", ThTiff().Shorts(256, {3}).Shorts(257, {3}).Bytes(), FR_NONE, 0, 0, 0, ""},
      {"not a TIFF", std::string("II+\0\x08\0\0\0\0\0", 10), FR_NONE, 0, 0, 0, ""},
      {"shorter than a header", std::string("II*\0", 4), FR_NONE, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffProbeInfo info;
    EXPECT_EQ(ThProbe(c.bytes, info), c.result);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
    EXPECT_EQ(info.bits, c.bits);
    EXPECT_EQ(info.resolution, c.resolution);
  }
}

// Every count and offset that reaches past the end of the file refuses it instead of reading beyond.
TEST(TiffProbe, CountsAndOffsetsPastTheEndAreRefused) {
  auto base = [] { return ThTiff().Shorts(256, {3}).Shorts(257, {3}); };
  const std::string whole = base().Shorts(258, {8, 8, 8}).Bytes();
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Some of these sums wrap in 32 bits: offset 0xFFFFFFFC plus the 8 bytes of a RATIONAL gives 4,
  // and 0x7FFFFFFF LONGs come to 0xFFFFFFFC bytes. A bounds check done in 32 bits could therefore
  // pass them. The shortened file ends at 39 bytes, 5 bytes into the third of its three entries.
  const Case cases[] = {
      {"directory past the end", ThTiff().DirectoryAt(0x7FFFFFF0).Shorts(256, {1}).Bytes()},
      {"entries past the end", whole.substr(0, 8 + 2 + 12 * 2 + 5)},
      {"bits at an offset past the end", base().Shorts(258, {8, 8, 8}).ForceOffset(0xFFFFFFF0).Bytes()},
      {"bits count past the end", base().Shorts(258, {8, 8, 8}).ForceCount(0x40000000).Bytes()},
      {"width list past the end", ThTiff().Longs(256, {3}).ForceCount(0x7FFFFFFF).Shorts(257, {3}).Bytes()},
      {"resolution past the end", base().Shorts(258, {8}).Rational(282, 1, 1).ForceOffset(0xFFFFFFFC).Bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TiffProbeInfo info;
    EXPECT_EQ(ThProbe(c.bytes, info), FR_UNSUPPORTED_FORMAT);
    EXPECT_EQ(info.width, 0);
  }
}

TEST(TiffProbe, ReadsFiles) {
  vntest::TempDir dir;
  TiffProbeInfo info;
  EXPECT_EQ(ProbeTiff((dir.Path() + "missing.tif").c_str(), info), FR_CANNOT_OPEN);
  const std::string path = dir.Write("a.tif", ThRgb(false, 350, 1, 2).Bytes());
  ASSERT_EQ(ProbeTiff(path.c_str(), info), FR_SUCCESS);
  EXPECT_EQ(info.width, 300);
  EXPECT_EQ(info.bits, 24);
  EXPECT_EQ(info.resolution, "350dpi");
}

// The order is that of GeoTiffInfo::corners: lower left, upper left, upper right, lower right. The
// cases fill it by position, so the fields must not be reordered.
struct ThCorners {
  double llx, lly, ulx, uly, urx, ury, lrx, lry;
};

void ThExpectCorners(const GeoTiffInfo& info, const ThCorners& c) {
  const double tol = 1e-9;
  EXPECT_NEAR(info.corners[0].x, c.llx, tol);
  EXPECT_NEAR(info.corners[0].y, c.lly, tol);
  EXPECT_NEAR(info.corners[1].x, c.ulx, tol);
  EXPECT_NEAR(info.corners[1].y, c.uly, tol);
  EXPECT_NEAR(info.corners[2].x, c.urx, tol);
  EXPECT_NEAR(info.corners[2].y, c.ury, tol);
  EXPECT_NEAR(info.corners[3].x, c.lrx, tol);
  EXPECT_NEAR(info.corners[3].y, c.lry, tol);
}

// A 1000 x 1000 raster over 139-140 E, 35-36 N, its tie point and scale given by the caller.
ThTiff ThGeoBase(bool big, std::vector<double> tie, double scale, unsigned rasterType = 1) {
  ThTiff t(big);
  t.Shorts(256, {1000}).Longs(257, {1000});
  t.Doubles(33550, {scale, scale, 0}).Doubles(33922, std::move(tie));
  // The first four numbers are the header of the GeoTIFF key directory, the last of them the
  // number of keys; each key then takes four numbers. Key 1025 is the raster type: 1 means a pixel
  // is an area, 2 that it is a point.
  t.Shorts(34735, {1, 1, 0, 2, 1024, 0, 1, 2, 1025, 0, 1, rasterType});
  return t;
}

TEST(GeoTiffInfo, CornersFromTiePointScaleAndTransformation) {
  const double h = 1.0 / 7200;  // half of 1/3600
  struct Case {
    const char* name;
    std::string bytes;
    ThCorners corners;
  };
  // A tie point at (0.5, 0.5), or at (0, 0) with raster type 2, names the centre of the first
  // pixel, so the outer corner lies half a pixel further north-west: 139 - h and 36 + h. The
  // transformation gives x = 2c + 0.5r + 100 and y = 0.25c - 3r + 200 for column c and row r; the
  // lower left corner, c = 0 and r = 20, is therefore (110, 140).
  const Case cases[] = {
      {"tie point at the corner", ThGeoBase(false, {0, 0, 0, 139, 36, 0}, 0.001).Bytes(),
       {139, 35, 139, 36, 140, 36, 140, 35}},
      {"big-endian", ThGeoBase(true, {0, 0, 0, 139, 36, 0}, 0.001).Bytes(), {139, 35, 139, 36, 140, 36, 140, 35}},
      {"tie point at the centre of a pixel", ThGeoBase(false, {0.5, 0.5, 0, 139, 36, 0}, 1.0 / 3600).Bytes(),
       {139 - h, 36 + h - 1000.0 / 3600, 139 - h, 36 + h, 139 - h + 1000.0 / 3600, 36 + h, 139 - h + 1000.0 / 3600,
        36 + h - 1000.0 / 3600}},
      {"pixel is point", ThGeoBase(false, {0, 0, 0, 139, 36, 0}, 1.0 / 3600, 2).Bytes(),
       {139 - h, 36 + h - 1000.0 / 3600, 139 - h, 36 + h, 139 - h + 1000.0 / 3600, 36 + h, 139 - h + 1000.0 / 3600,
        36 + h - 1000.0 / 3600}},
      {"transformation",
       ThTiff().Shorts(256, {10}).Shorts(257, {20})
           .Doubles(34264, {2, 0.5, 0, 100, 0.25, -3, 0, 200, 0, 0, 0, 0, 0, 0, 0, 1}).Bytes(),
       {100 + 10, 200 - 60, 100, 200, 100 + 20, 200 + 2.5, 100 + 20 + 10, 200 + 2.5 - 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeoTiffInfo info;
    ASSERT_EQ(ThGeo(c.bytes, info), FR_SUCCESS);
    // The expected width hangs on the case's name: only "transformation" starts with "tr" and is
    // 10 wide. A new or renamed case must respect that.
    EXPECT_EQ(info.width, c.name[0] == 't' && c.name[1] == 'r' ? 10u : 1000u);
    ThExpectCorners(info, c.corners);
  }
}

TEST(GeoTiffInfo, KeepsTagsAndStripLists) {
  ThTiff t = ThGeoBase(false, {0, 0, 0, 139, 36, 0}, 0.001, 2);
  // Offsets are given as LONG and byte counts as SHORT; the reader must widen both to 32 bits.
  t.Longs(273, {100, 200, 300}).Shorts(279, {10, 20, 30});
  GeoTiffInfo info;
  ASSERT_EQ(ThGeo(t.Bytes(), info), FR_SUCCESS);
  EXPECT_EQ(info.length, 1000u);
  EXPECT_EQ(info.rasterType, 2);
  EXPECT_TRUE(info.hasTiePoint);
  EXPECT_FALSE(info.hasTransform);
  EXPECT_DOUBLE_EQ(info.tiePoint[3], 139);
  EXPECT_DOUBLE_EQ(info.tiePoint[4], 36);
  EXPECT_DOUBLE_EQ(info.scaleX, 0.001);
  EXPECT_EQ(info.stripOffsets, (std::vector<std::uint32_t>{100, 200, 300}));
  EXPECT_EQ(info.stripByteCounts, (std::vector<std::uint32_t>{10, 20, 30}));

  // The same info is read into again, so lists of one element also show that the earlier three
  // were replaced, not added to. A single big-endian SHORT occupies the first half of its field:
  // read as a LONG, the 7 would become 458752.
  ThTiff one = ThGeoBase(true, {0, 0, 0, 139, 36, 0}, 0.001);
  one.Longs(273, {8}).Shorts(279, {7});
  ASSERT_EQ(ThGeo(one.Bytes(), info), FR_SUCCESS);
  EXPECT_EQ(info.stripOffsets, (std::vector<std::uint32_t>{8}));
  EXPECT_EQ(info.stripByteCounts, (std::vector<std::uint32_t>{7}));
}

TEST(GeoTiffInfo, RefusesUnusableAndDamagedFiles) {
  // A tie point is usable at pixel (0, 0) or (0.5, 0.5) in the cases above; these cases pin down
  // that other positions, and K or Z values other than zero, are refused.
  auto tie = [](std::vector<double> t) { return ThGeoBase(false, std::move(t), 0.001).Bytes(); };
  auto grid = [] { return ThGeoBase(false, {0, 0, 0, 139, 36, 0}, 0.001); };
  const std::string whole = grid().Bytes();
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Several cases append a second entry with a tag that ThGeoBase already wrote, and the damaged
  // duplicate alone must refuse the file. The transformation case starts inside its file of 154
  // bytes, but 40 + 128 = 168 runs past the end. The tie point's offset 0xFFFFFFF8 plus 48 bytes
  // wraps to 40 in 32 bits.
  const Case cases[] = {
      {"tie point at pixel (10, 10)", tie({10, 10, 0, 139, 36, 0})},
      {"tie point at (0, 0.5)", tie({0, 0.5, 0, 139, 36, 0})},
      {"non-zero K", tie({0, 0, 1, 139, 36, 0})},
      {"non-zero Z", tie({0, 0, 0, 139, 36, 5})},
      {"zero scale", ThGeoBase(false, {0, 0, 0, 139, 36, 0}, 0).Bytes()},
      {"tie point without scale", ThTiff().Shorts(256, {4}).Shorts(257, {4}).Doubles(33922, {0, 0, 0, 1, 2, 0}).Bytes()},
      {"no georeference", ThTiff().Shorts(256, {4}).Shorts(257, {4}).Bytes()},
      {"strip lists of different lengths", grid().Longs(273, {1, 2}).Longs(279, {1}).Bytes()},
      {"not a TIFF", "XX*\0" + whole.substr(4)},
      {"shorter than a header", whole.substr(0, 6)},
      {"directory past the end", grid().DirectoryAt(0xFFFFFFF0).Bytes()},
      {"entries past the end", whole.substr(0, 8 + 2 + 12 * 3)},
      {"scale past the end", grid().Doubles(33550, {1, 1, 0}).ForceOffset(0xFFFFFFE0).Bytes()},
      {"tie point past the end", ThTiff().Doubles(33550, {1, 1, 0}).Doubles(33922, {0, 0, 0, 1, 2, 0})
                                     .ForceOffset(0xFFFFFFF8).Bytes()},
      {"transformation past the end", ThTiff().Doubles(34264, std::vector<double>(16, 1.0)).ForceOffset(40).Bytes()},
      {"strip offsets past the end", grid().Longs(273, {1, 2}).ForceCount(0x3FFFFFFF).Longs(279, {1, 2}).Bytes()},
      {"strip counts at a bad offset", grid().Longs(273, {1, 2}).Longs(279, {1, 2}).ForceOffset(0xFFFFFFFF).Bytes()},
      {"key directory past the end", ThGeoBase(false, {0, 0, 0, 139, 36, 0}, 0.001).Shorts(34735, {1, 1, 0, 0})
                                         .ForceCount(0x7FFFFFFF).Bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeoTiffInfo info;
    EXPECT_EQ(ThGeo(c.bytes, info), FR_UNSUPPORTED_FORMAT);
  }
}

TEST(GeoTiffInfo, ReadsFiles) {
  vntest::TempDir dir;
  GeoTiffInfo info;
  EXPECT_EQ(ReadGeoTiffInfo(info, (dir.Path() + "missing.tif").c_str()), FR_CANNOT_OPEN);
  const std::string path = dir.Write("g.tif", ThGeoBase(true, {0, 0, 0, 139, 36, 0}, 0.001).Bytes());
  ASSERT_EQ(ReadGeoTiffInfo(info, path.c_str()), FR_SUCCESS);
  ThExpectCorners(info, {139, 35, 139, 36, 140, 36, 140, 35});
}

}  // namespace
