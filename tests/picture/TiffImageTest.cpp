/*
 * Tests reading TIFF pictures into a CDib and writing them back, with and without a georeference.
 * Readable fixtures are described by a TiFixture and written through libtiff by TiWrite, while
 * TiRaw builds small directories by hand whose claims their data cannot meet. Bitmaps to write
 * come from TiSolid and TiGradient, and the results are checked by reading them again, with the
 * header readers and, where it is installed, with gdalinfo. The failure tests also watch what must
 * stay untouched: the bitmap held before, the file already on disk, and the message boxes.
 */
#include <gtest/gtest.h>

#include <tiffio.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "picture/Dib.h"
#include "picture/TiffHeader.h"
#include "picture/TiffImage.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"

namespace {

// Writes a TIFF fixture with libtiff: tags set by the caller, then the rows (already packed as stored).
struct TiFixture {
  // The cases initialise the first five members by position, as in {9, 2, 1, 1,
  // PHOTOMETRIC_MINISWHITE}, so width, length, bits, samples and photometric must keep this order.
  std::uint32_t width = 0, length = 0;
  std::uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK;
  std::vector<std::uint16_t> red, green, blue;  // a colour map when not empty
  std::uint32_t tile = 0;                       // tile size when tiled
  std::uint16_t compression = COMPRESSION_NONE;
  std::vector<std::vector<std::uint8_t>> rows;  // one per row, top first (or the tiles, when tiled)
};

// The function returns void because the ASSERT macros leave it with a plain return. A failure here
// ends only this function; the calling test runs on and fails at its own read.
void TiWrite(const std::string& path, const TiFixture& f) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.length);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, f.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, f.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, f.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression);
  // libtiff reads 2 to the power of bits entries from each of the three arrays: 256 for 8 bits, 16
  // for 4. All three must be that long even if only red is tested for being empty.
  if (!f.red.empty()) TIFFSetField(tif, TIFFTAG_COLORMAP, f.red.data(), f.green.data(), f.blue.data());
  if (f.tile) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, f.tile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, f.tile);
    // Tiles are numbered from left to right and then downwards, and each element of rows is a
    // whole tile, full size even where it sticks out of the picture.
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
      ASSERT_GE(TIFFWriteEncodedTile(tif, static_cast<std::uint32_t>(i), const_cast<std::uint8_t*>(f.rows[i].data()),
                                     static_cast<tmsize_t>(f.rows[i].size())), 0);
    }
  } else {
    // One row per strip, so a picture of several rows also makes the reader go from strip to
    // strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    for (std::uint32_t y = 0; y < f.length; ++y) {
      ASSERT_GE(TIFFWriteScanline(tif, const_cast<std::uint8_t*>(f.rows[y].data()), y, 0), 0);
    }
  }
  TIFFClose(tif);
}

std::string TiRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void TiSolid(CDib& dib, int width, int height, int bits, std::uint8_t fill) {
  ASSERT_TRUE(vntest::AllocDib(dib, width, height, bits));
  // The fill covers whole strides, so the padding at the end of each row has a known value too.
  std::memset(dib.Bits(), fill, static_cast<std::size_t>(dib.Stride()) * height);
}

TEST(TiffImage, ReadsPalettesGreysAndColours) {
  vntest::TempDir dir;
  std::vector<std::uint16_t> ramp16(256), ramp8(256), zero(256, 0);
  for (int i = 0; i < 256; ++i) {
    ramp8[i] = static_cast<std::uint16_t>(i);
    // 257 spreads 0 to 255 over the full 16 bits: 255 becomes 65535 and 7 becomes 0x0707. ramp8
    // leaves the same numbers unscaled, as some writers store them, and both maps must give the
    // same colours.
    ramp16[i] = static_cast<std::uint16_t>(i * 257);
  }
  struct Case {
    const char* name;
    TiFixture fixture;
    int bits;
    std::vector<COLORREF> top;  // the colours of the top row
  };
  std::vector<Case> cases;
  {
    TiFixture f{9, 2, 1, 1, PHOTOMETRIC_MINISWHITE};
    // Nine pixels need two bytes a row. Only the first pixel of the top row is set, while the
    // second row is set throughout, so reading the rows upside down would change the colour of
    // column 1.
    f.rows = {{0x80, 0x00}, {0xFF, 0x80}};
    cases.push_back({"one bit, zero is white", f, 1, {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255)}});
  }
  {
    TiFixture f{9, 2, 1, 1, PHOTOMETRIC_MINISBLACK};
    f.rows = {{0x80, 0x00}, {0xFF, 0x80}};
    cases.push_back({"one bit, zero is black", f, 1, {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0)}});
  }
  {
    TiFixture f{3, 1, 8, 1, PHOTOMETRIC_MINISWHITE};
    f.rows = {{0, 100, 255}};
    // Grey values come out inverted here: 100 becomes 255 - 100 = 155.
    cases.push_back({"8-bit grey, zero is white", f, 8, {RGB(255, 255, 255), RGB(155, 155, 155), RGB(0, 0, 0)}});
  }
  {
    TiFixture f{2, 1, 8, 1, PHOTOMETRIC_PALETTE};
    f.red = ramp8;
    f.green = zero;
    f.blue = ramp8;
    f.rows = {{7, 200}};
    cases.push_back({"8-bit map in 16-bit fields", f, 8, {RGB(7, 0, 7), RGB(200, 0, 200)}});
  }
  {
    TiFixture f{2, 1, 8, 1, PHOTOMETRIC_PALETTE};
    f.red = zero;
    f.green = ramp16;
    f.blue = zero;
    f.rows = {{7, 200}};
    cases.push_back({"16-bit map", f, 8, {RGB(0, 7, 0), RGB(0, 200, 0)}});
  }
  {
    TiFixture f{3, 1, 4, 1, PHOTOMETRIC_PALETTE};
    f.red = std::vector<std::uint16_t>(16, 0);
    f.green = f.red;
    f.blue = f.red;
    f.red[2] = 0xFFFF;
    f.blue[5] = 0x8000;
    // The nibbles are the indices 2, 5 and 2, followed by an unused one. Entry 2 has red 0xFFFF,
    // which becomes 255, and entry 5 has blue 0x8000, which becomes 128.
    f.rows = {{0x25, 0x20}};
    cases.push_back({"4-bit palette", f, 4, {RGB(255, 0, 0), RGB(0, 0, 128), RGB(255, 0, 0)}});
  }
  {
    TiFixture f{3, 2, 8, 3, PHOTOMETRIC_RGB};
    f.rows = {{10, 20, 30, 40, 50, 60, 70, 80, 90}, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    cases.push_back({"8-bit RGB", f, 24, {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90)}});
  }
  {
    TiFixture f{2, 1, 16, 3, PHOTOMETRIC_RGB};
    const std::uint16_t px[6] = {0xFFFF, 0x8080, 0x0101, 0x0000, 0xFFFF, 0x7F7F};
    // The samples are copied in the host's byte order, which is the order libtiff uses for a new
    // file opened with "w". Both bytes of each sample are equal, so 0x8080 is 128 whether the
    // reader scales or takes the high byte.
    f.rows = {std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(px),
                                        reinterpret_cast<const std::uint8_t*>(px) + 12)};
    cases.push_back({"16-bit RGB becomes 24-bit", f, 24, {RGB(255, 128, 1), RGB(0, 255, 127)}});
  }
  {
    // 32 x 20 in 16 x 16 tiles: columns 0-15 set on every row, 16-31 clear; the bottom tiles end early.
    TiFixture f{32, 20, 1, 1, PHOTOMETRIC_MINISBLACK};
    f.tile = 16;
    // A tile of 16 x 16 one-bit pixels is 16 rows of 2 bytes, so 32. Two tiles across and two down
    // make four, of which the lower two contribute only rows 16 to 19.
    f.rows = {std::vector<std::uint8_t>(32, 0xFF), std::vector<std::uint8_t>(32, 0x00),
              std::vector<std::uint8_t>(32, 0xFF), std::vector<std::uint8_t>(32, 0x00)};
    cases.push_back({"tiled one bit", f, 1, {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}});
  }
  {
    TiFixture f{16, 16, 8, 1, PHOTOMETRIC_MINISBLACK};
    f.tile = 16;
    // One tile of 16 x 16 bytes covers the whole picture. The depth expected is 24, not 8, because
    // this route delivers colours instead of indices; the 200 in the first pixel tells the top
    // left corner from the rest.
    std::vector<std::uint8_t> t(256, 9);
    t[0] = 200;
    f.rows = {t};
    cases.push_back({"tiled grey through the RGBA reader", f, 24, {RGB(200, 200, 200), RGB(9, 9, 9)}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Path() + "t.tif";
    TiWrite(path, c.fixture);
    CDib dib;
    ASSERT_EQ(ReadTiffImage(path.c_str(), dib), FR_SUCCESS);
    EXPECT_EQ(dib.Width(), static_cast<int>(c.fixture.width));
    EXPECT_EQ(dib.Height(), static_cast<int>(c.fixture.length));
    EXPECT_EQ(dib.BitCount(), c.bits);
    for (std::size_t x = 0; x < c.top.size(); ++x) {
      EXPECT_EQ(dib.GetPixelColor(static_cast<int>(x), 0), c.top[x]) << "column " << x;
    }
    // Of the cases above, only the 8-bit RGB one is both 24 bits deep and 3 wide. Its rows hold 9
    // bytes in a stride of 12, so byte 9 is the first byte of padding.
    if (c.bits == 24 && c.fixture.width == 3) {
      EXPECT_EQ(dib.GetPixelColor(2, 1), RGB(7, 8, 9)) << "the second file row is the second from the top";
      EXPECT_EQ(dib.RowFromTop(0)[9], 0) << "row padding is zero";
    }
    // The last row checks the lower tiles on both sides of the seam between columns 15 and 16.
    if (c.fixture.tile && c.bits == 1) {
      EXPECT_EQ(dib.GetPixelColor(15, 19), RGB(255, 255, 255));
      EXPECT_EQ(dib.GetPixelColor(16, 19), RGB(0, 0, 0));
    }
    // The same bytes from memory.
    const std::string bytes = TiRead(path);
    CDib mem;
    ASSERT_EQ(ReadTiffImageMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), mem), FR_SUCCESS);
    // Comparing the packed blocks takes in the header as well as the pixels, so the path and
    // memory readers must agree on more than the colours.
    EXPECT_EQ(std::memcmp(mem.Packed(), dib.Packed(), static_cast<std::size_t>(CDib::CalcPackedSize(*dib.Header()))), 0);
  }
}

// A little-endian TIFF of one directory whose entries the test gives (tag, type, count, inline value).
std::string TiRaw(const std::vector<std::array<std::uint32_t, 4>>& entries, std::size_t pixelBytes) {
  auto u16 = [](std::string& b, unsigned v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  };
  auto u32 = [](std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string b("II*\0", 4);
  u32(b, 8);
  u16(b, static_cast<unsigned>(entries.size()));
  for (const auto& e : entries) {
    u16(b, e[0]);
    u16(b, e[1]);
    u32(b, e[2]);
    // The value is written as four bytes whatever the type. In a little-endian file this still
    // puts a SHORT into the first two bytes of the field, where it belongs.
    u32(b, e[3]);
  }
  u32(b, 0);
  return b + std::string(pixelBytes, '\x55');
}

TEST(TiffImage, FailuresLeaveTheBitmap) {
  vntest::TempDir dir;
  // The pixels start after the header, the count, ten entries of 12 bytes and the next-directory
  // offset: 134. The 10 is fixed, so a case with more or fewer entries needs another offset.
  const std::uint32_t data = 8 + 2 + 10 * 12 + 4;
  struct Case {
    const char* name;
    std::string bytes;
    FileResult result;
    bool message;
  };
  // The strip cut short claims 32 bytes and has 16. The one too large needs 50000 x 50000 =
  // 2,500,000,000 bytes, more than a signed 32-bit number holds, and is the only case that must
  // tell the user. The LZW case differs from the one before it only in tag 259, 5 instead of 1.
  const Case cases[] = {
      // Two rows of 16 grey pixels in one strip of which the file holds only the first row.
      {"strip cut short",
       TiRaw({{{256, 3, 1, 16}}, {{257, 3, 1, 2}}, {{258, 3, 1, 8}}, {{259, 3, 1, 1}}, {{262, 3, 1, 1}},
              {{273, 4, 1, data}}, {{277, 3, 1, 1}}, {{278, 3, 1, 2}}, {{279, 4, 1, 32}}, {{284, 3, 1, 1}}},
             16),
       FR_READ_FAILED, false},
      {"too large",
       TiRaw({{{256, 4, 1, 50000}}, {{257, 4, 1, 50000}}, {{258, 3, 1, 8}}, {{259, 3, 1, 1}}, {{262, 3, 1, 1}},
              {{273, 4, 1, data}}, {{277, 3, 1, 1}}, {{278, 4, 1, 50000}}, {{279, 4, 1, 2500000000u}},
              {{284, 3, 1, 1}}},
             64),
       FR_CANCELLED, true},
      // 8000 x 8000 grey pixels are 64 MB: neither stored as they are nor LZW-coded can 64 bytes hold them.
      {"size beyond the data",
       TiRaw({{{256, 4, 1, 8000}}, {{257, 4, 1, 8000}}, {{258, 3, 1, 8}}, {{259, 3, 1, 1}}, {{262, 3, 1, 1}},
              {{273, 4, 1, data}}, {{277, 3, 1, 1}}, {{278, 4, 1, 8000}}, {{279, 4, 1, 64}}, {{284, 3, 1, 1}}},
             64),
       FR_READ_FAILED, false},
      {"LZW size beyond the data",
       TiRaw({{{256, 4, 1, 8000}}, {{257, 4, 1, 8000}}, {{258, 3, 1, 8}}, {{259, 3, 1, 5}}, {{262, 3, 1, 1}},
              {{273, 4, 1, data}}, {{277, 3, 1, 1}}, {{278, 4, 1, 8000}}, {{279, 4, 1, 64}}, {{284, 3, 1, 1}}},
             64),
       FR_READ_FAILED, false},
      {"two samples of RGB",
       TiRaw({{{256, 3, 1, 2}}, {{257, 3, 1, 2}}, {{258, 3, 1, 8}}, {{259, 3, 1, 1}}, {{262, 3, 1, 2}},
              {{273, 4, 1, data}}, {{277, 3, 1, 2}}, {{278, 3, 1, 2}}, {{279, 4, 1, 8}}, {{284, 3, 1, 1}}},
             8),
       FR_UNSUPPORTED_FORMAT, false},
      {"not a TIFF", "II*\0garbage", FR_CANNOT_OPEN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("bad.tif", c.bytes);
    CDib dib;
    TiSolid(dib, 2, 2, 24, 0x11);
    // Keeping the pointer, and not just the contents, shows that the old block was neither
    // released nor replaced.
    const std::uint8_t* before = dib.Packed();
    vntest::ScopedMessageBoxes boxes;
    // Taking the figure here discards the requests made so far, including the one for the 2 x 2
    // bitmap, so the next call reports only what the reader asked for.
    CDib::TakeLargestBlockRequest();
    EXPECT_EQ(ReadTiffImage(path.c_str(), dib), c.result);
    // The limit is 1 MiB and not zero because a small picture, like the strip cut short, may get
    // its bitmap before its data runs out. The 8000 x 8000 claims would need 64 MB.
    EXPECT_LT(CDib::TakeLargestBlockRequest(), 1u << 20) << "refused before the pixels were allocated";
    EXPECT_EQ(dib.Packed(), before);
    EXPECT_EQ(dib.Width(), 2);
    if (c.message) EXPECT_EQ(boxes.OnlyText(), vntest::Sj("データが大きくて処理できませんでした。"));
    else EXPECT_TRUE(boxes.Boxes().empty());
  }
  CDib dib;
  EXPECT_EQ(ReadTiffImage((dir.Path() + "missing.tif").c_str(), dib), FR_CANNOT_OPEN);
}

// One colour compresses close to deflate's limit, and such pictures still open (the bound is a ratio, so
// 5000 pixels a side stand for any size).
TEST(TiffImage, LargePictureOfOneColourOpens) {
  vntest::TempDir dir;
  TiFixture f;
  f.width = f.length = 5000;
  f.compression = COMPRESSION_ADOBE_DEFLATE;
  f.rows.assign(5000, std::vector<std::uint8_t>(5000, 0x40));
  const std::string path = dir.Path() + "one-colour.tif";
  TiWrite(path, f);
  CDib dib;
  ASSERT_EQ(ReadTiffImage(path.c_str(), dib), FR_SUCCESS) << TiRead(path).size() << " bytes";
  EXPECT_EQ(dib.Width(), 5000);
  EXPECT_EQ(dib.Height(), 5000);
  // The last pixel is reached only if all 5000 strips were decoded.
  EXPECT_EQ(dib.GetPixelColor(4999, 4999), RGB(0x40, 0x40, 0x40));
}

void TiGradient(CDib& dib, int width, int height) {
  // Clearing first sets the row padding to zero. The comparison after reading back covers whole
  // strides, so stray padding bytes would make it fail.
  TiSolid(dib, width, height, 24, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels are stored blue, green, red, and each channel has its own formula in x and y, so
      // swapped channels or flipped rows show up.
      std::uint8_t* p = dib.RowFromTop(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(x * 7);       // blue
      p[1] = static_cast<std::uint8_t>(y * 3);       // green
      p[2] = static_cast<std::uint8_t>(x + y + 100);  // red
    }
  }
}

bool TiHasGeoKey(const std::string& bytes, unsigned key, unsigned value) {
  // A key is four little-endian SHORTs: the key, 0 for a value held in place, a count of 1 and the
  // value. Key 2048 with 6668 is the bytes 00 08 00 00 01 00 0C 1A, searched for anywhere in the
  // file.
  const char k[8] = {static_cast<char>(key & 0xFF), static_cast<char>(key >> 8), 0, 0, 1, 0,
                     static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
  return bytes.find(std::string(k, 8)) != std::string::npos;
}

TEST(TiffImage, WritesAndReadsBack) {
  vntest::TempDir dir;
  CDib dib;
  TiGradient(dib, 5, 3);
  for (int compression : {TIFF_WRITE_NONE, TIFF_WRITE_LZW, TIFF_WRITE_DEFLATE}) {
    SCOPED_TRACE(compression);
    const std::string path = dir.Path() + "w.tif";
    // Only the LZW pass gives a resolution, so the other two also cover 0, for which no resolution
    // may be reported.
    ASSERT_EQ(WriteTiffImage(path.c_str(), dib, compression, compression == TIFF_WRITE_LZW ? 300 : 0, nullptr),
              FR_SUCCESS);
    CDib back;
    ASSERT_EQ(ReadTiffImage(path.c_str(), back), FR_SUCCESS);
    ASSERT_EQ(back.BitCount(), 24);
    // The 40 bytes of the header are left out of the comparison. Five pixels make 15 bytes in a
    // stride of 16, so 48 bytes are compared.
    EXPECT_EQ(std::memcmp(back.Packed() + 40, dib.Packed() + 40, static_cast<std::size_t>(dib.Stride()) * 3), 0);
    TiffProbeInfo probe;
    ASSERT_EQ(ProbeTiff(path.c_str(), probe), FR_SUCCESS);
    EXPECT_EQ(probe.bits, 24);
    EXPECT_EQ(probe.resolution, compression == TIFF_WRITE_LZW ? "300dpi" : "");
    GeoTiffInfo geo;
    EXPECT_EQ(ReadGeoTiffInfo(geo, path.c_str()), FR_UNSUPPORTED_FORMAT) << "no georeference without an extent";
    EXPECT_EQ(TiRead(path).find("VeldeNoka") != std::string::npos, true);
  }
}

TEST(TiffImage, GeoKeysForAnExtentInDegrees) {
  vntest::TempDir dir;
  CDib dib;
  TiSolid(dib, 1000, 1000, 24, 0x80);
  const std::string path = dir.Path() + "geo.tif";
  // The order is west, south, east, north. One degree over 1000 pixels gives the scale of 0.001,
  // and the tie point joins pixel (0, 0) to the north-west corner (139, 36).
  const TiffDegreeExtent extent{139, 35, 140, 36};
  ASSERT_EQ(WriteTiffImage(path.c_str(), dib, TIFF_WRITE_LZW, 0, &extent), FR_SUCCESS);
  GeoTiffInfo info;
  ASSERT_EQ(ReadGeoTiffInfo(info, path.c_str()), FR_SUCCESS);
  const double tie[6] = {0, 0, 0, 139, 36, 0};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(info.tiePoint[i], tie[i]) << i;
  EXPECT_DOUBLE_EQ(info.scaleX, 0.001);
  EXPECT_DOUBLE_EQ(info.scaleY, 0.001);
  EXPECT_EQ(info.rasterType, 1);
  EXPECT_NEAR(info.corners[0].x, 139, 1e-9);
  EXPECT_NEAR(info.corners[0].y, 35, 1e-9);
  EXPECT_NEAR(info.corners[2].x, 140, 1e-9);
  EXPECT_NEAR(info.corners[2].y, 36, 1e-9);
  const std::string bytes = TiRead(path);
  EXPECT_TRUE(TiHasGeoKey(bytes, 1024, 2)) << "geographic model";
  EXPECT_TRUE(TiHasGeoKey(bytes, 2048, 6668)) << "JGD2011";
  EXPECT_TRUE(TiHasGeoKey(bytes, 2054, 9102)) << "degrees";
  EXPECT_NE(bytes.find("JGD2011"), std::string::npos);

  // An empty extent writes a plain TIFF.
  const TiffDegreeExtent none{0, 0, 0, 0};
  ASSERT_EQ(WriteTiffImage(path.c_str(), dib, TIFF_WRITE_NONE, 0, &none), FR_SUCCESS);
  EXPECT_EQ(ReadGeoTiffInfo(info, path.c_str()), FR_UNSUPPORTED_FORMAT);
  // The path still held a georeferenced file before this write, so finding no key also shows that
  // the old contents were replaced.
  EXPECT_FALSE(TiHasGeoKey(TiRead(path), 2048, 6668));
}

// A second opinion on what we write: GDAL's gdalinfo reads the same corners and datum.
TEST(TiffImage, GdalReadsOurGeoTiff) {
  if (std::system("command -v gdalinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "gdalinfo is not installed";
  vntest::TempDir dir;
  CDib dib;
  TiSolid(dib, 1000, 1000, 24, 0x80);
  const std::string path = dir.Path() + "gdal.tif";
  const TiffDegreeExtent extent{139, 35, 140, 36};
  ASSERT_EQ(WriteTiffImage(path.c_str(), dib, TIFF_WRITE_DEFLATE, 0, &extent), FR_SUCCESS);
  // Error output is merged into the pipe, so that out explains a failure in the messages below.
  FILE* p = popen(("gdalinfo '" + path + "' 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << out;
  // These strings follow gdalinfo's own layout, down to the blanks and the number of decimals. The
  // pixel height is negative because rows run southwards.
  EXPECT_NE(out.find("Size is 1000, 1000"), std::string::npos) << out;
  EXPECT_NE(out.find("Upper Left  ( 139.0000000,  36.0000000)"), std::string::npos) << out;
  EXPECT_NE(out.find("Lower Right ( 140.0000000,  35.0000000)"), std::string::npos) << out;
  EXPECT_NE(out.find("Pixel Size = (0.001000000000000,-0.001000000000000)"), std::string::npos) << out;
  EXPECT_NE(out.find("JGD2011"), std::string::npos) << out;
}

TEST(TiffImage, WriteFailures) {
  vntest::TempDir dir;
  CDib dib;
  TiGradient(dib, 4, 4);
  const std::string kept = dir.Write("kept.tif", "previous");
  {
    // The fault applies to any path and ends with this block, so the writes below fail, if they
    // do, for their own reasons.
    vntest::ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_EQ(WriteTiffImage(kept.c_str(), dib, TIFF_WRITE_LZW, 0, nullptr), FR_WRITE_FAILED);
  }
  // A failed save must leave the earlier file whole, so the writer may not empty the target before
  // the new contents are complete.
  EXPECT_EQ(TiRead(kept), "previous");
  // A plain file used as a folder makes a path that cannot be created.
  const std::string notAFolder = dir.Write("file", "x");
  EXPECT_EQ(WriteTiffImage((notAFolder + "/a.tif").c_str(), dib, TIFF_WRITE_NONE, 0, nullptr), FR_WRITE_FAILED);

  CDib grey;
  TiSolid(grey, 4, 4, 8, 0);
  vntest::ScopedMessageBoxes boxes;
  // The depth is refused with a message that names it, and before any file appears at the path.
  EXPECT_EQ(WriteTiffImage((dir.Path() + "g.tif").c_str(), grey, TIFF_WRITE_NONE, 0, nullptr), FR_CANCELLED);
  EXPECT_EQ(boxes.OnlyText(), vntest::Sj("TIFF形式は、RGBカラー以外はサポートしていません。（8 ビット）"));
  EXPECT_FALSE(vn::PathExists((dir.Path() + "g.tif").c_str()));
}

}  // namespace
