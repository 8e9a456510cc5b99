/*
 * Builds JPEG pictures in memory with libjpeg, hands them to the codec as bytes or as files in a
 * temporary folder, and checks the resulting bitmap, the result code and the header facts. Some
 * inputs are patched or cut after encoding, to give headers that claim too much and data that
 * stops early. In the other direction bitmaps filled here are written by the codec and read back,
 * and gdalinfo, where installed, serves as a second reader. JPEG loses detail, so decoded colours
 * are compared within a tolerance, while sizes, strides and result codes must match exactly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "picture/JpegCodec.h"

namespace {

// The settings MakeJpeg encodes with. `components` and `space` must agree (1 with grey, 3 with
// RGB, 4 with CMYK), because `components` also sets how many samples go into each row.
struct JpegFixture {
  int width = 2;
  int height = 2;
  int components = 3;
  J_COLOR_SPACE space = JCS_RGB;
  // Written to the JFIF header as it stands: 0 means no unit, 1 dots per inch, 2 dots per
  // centimetre.
  int densityUnit = 0;
  int xDensity = 1;
  int yDensity = 1;
  bool optimize = false;  // Huffman tables fitted to the picture
  bool progressive = false;
};

// A JPEG made with libjpeg itself; every sample of row y is `rowValue(y, component)`.
template <class RowValue>
std::string MakeJpeg(const JpegFixture& f, RowValue rowValue) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // A null buffer of size 0 makes jpeg_mem_dest allocate and grow the output itself. That memory
  // comes from malloc and libjpeg leaves it to the caller, hence the std::free at the end.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = f.width;
  c.image_height = f.height;
  c.input_components = f.components;
  c.in_color_space = f.space;
  // Picks the file's colour space from in_color_space, so that must be set first. It also resets
  // density, quality and coding options, so those follow; set earlier they would be lost.
  jpeg_set_defaults(&c);
  c.density_unit = static_cast<UINT8>(f.densityUnit);
  c.X_density = static_cast<UINT16>(f.xDensity);
  c.Y_density = static_cast<UINT16>(f.yDensity);
  jpeg_set_quality(&c, 95, TRUE);
  c.optimize_coding = f.optimize ? TRUE : FALSE;
  if (f.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(f.width) * f.components);
  // jpeg_write_scanlines advances next_scanline, which both ends the loop and tells rowValue the
  // row, counted from the top of the picture.
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < f.width; ++x) {
      for (int k = 0; k < f.components; ++k) row[x * f.components + k] = rowValue(static_cast<int>(c.next_scanline), k);
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  // Flushes the last bytes and only then stores the final `out` and `size`, so the copy into
  // `bytes` has to come after it.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

// The default tolerance of 6 levels leaves room for quantisation and colour conversion: 200 may
// come back as 194 to 206.
bool Near(int a, int b, int tolerance = 6) { return std::abs(a - b) <= tolerance; }

bool NearColor(COLORREF a, COLORREF b, int tolerance = 6) {
  return Near(GetRValue(a), GetRValue(b), tolerance) && Near(GetGValue(a), GetGValue(b), tolerance) &&
         Near(GetBValue(a), GetBValue(b), tolerance);
}

const std::uint8_t* JpegBytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Gives the bitmap content that a refused read must not disturb: one 24-bit pixel whose blue byte
// is 77. The block is a 40-byte header plus one row, 3 bytes padded to 4. It has no colour table.
void Keep(CDib& dib) {
  void* block = std::calloc(static_cast<std::size_t>(40 + 4), 1);
  ASSERT_TRUE(dib.Attach(1, 1, 24, block));
  dib.RowFromTop(0)[0] = 77;
}

TEST(JpegCodecTest, GreyAndColourLayout) {
  vntest::TempDir dir;
  // Grey, width 5: 8 bits, stride 8, a 256-entry ramp.
  JpegFixture grey;
  grey.width = 5;
  grey.components = 1;
  grey.space = JCS_GRAYSCALE;
  const std::string greyPath = dir.Write("grey.jpg", MakeJpeg(grey, [](int, int) { return 200; }));
  CDib dib;
  ASSERT_EQ(ReadJpegFile(dib, greyPath.c_str()), FR_SUCCESS);
  EXPECT_EQ(dib.BitCount(), 8);
  EXPECT_EQ(dib.Stride(), 8);
  EXPECT_EQ(dib.ColorCount(), 256u);
  EXPECT_EQ(dib.GetPaletteColor(200), RGB(200, 200, 200));
  // Row 1, column 4 is the last pixel of the last row; the byte after it is the first of three
  // padding bytes, as 5 pixels fill a stride of 8.
  EXPECT_TRUE(Near(dib.RowFromTop(1)[4], 200));
  EXPECT_EQ(dib.RowFromTop(1)[5], 0) << "padding is zeroed";

  // Colour, width 3: 24 bits, stride 12; the file's first row (red) is the bitmap's last row.
  JpegFixture colour;
  // Three pixels of 3 bytes make 9, padded to the stride of 12.
  colour.width = 3;
  colour.height = 16;
  // Rows 0 to 7 are pure red and rows 8 to 15 pure blue. The checks use rows 0 and 15, the ones
  // farthest from the colour edge, where the loss is greatest.
  const std::string colourBytes = MakeJpeg(colour, [](int y, int k) {
    return y < 8 ? (k == 0 ? 255 : 0) : (k == 2 ? 255 : 0);
  });
  ASSERT_EQ(ReadJpegMemory(dib, JpegBytes(colourBytes), colourBytes.size()), FR_SUCCESS);
  EXPECT_EQ(dib.BitCount(), 24);
  EXPECT_EQ(dib.Stride(), 12);
  EXPECT_EQ(dib.ColorCount(), 0u);
  // Memory holds the bottom row first, so the picture's top row starts 15 strides in.
  const std::uint8_t* last = dib.Bits() + 15 * 12;
  EXPECT_TRUE(Near(last[2], 255) && Near(last[0], 0)) << "red stored blue, green, red in the last row";
  EXPECT_TRUE(NearColor(dib.GetPixelColor(0, 15), RGB(0, 0, 255)));

  int w = 0, h = 0, bits = 0;
  std::string res;
  EXPECT_EQ(GetJpegInfo(greyPath.c_str(), &w, &h, &bits, &res), FR_SUCCESS);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(bits, 8);
}

// Refused input must give its particular result code and leave the target bitmap as it was, from
// memory and from a file alike.
TEST(JpegCodecTest, RefusalsLeaveTheBitmap) {
  vntest::TempDir dir;
  JpegFixture cmyk;
  cmyk.components = 4;
  cmyk.space = JCS_CMYK;
  const std::string cmykBytes = MakeJpeg(cmyk, [](int, int) { return 100; });
  // A colour JPEG claiming 60,000 x 60,000 pixels: 10.8 GB of rows, refused before any allocation.
  std::string huge = MakeJpeg(JpegFixture{}, [](int, int) { return 1; });
  // FF C0 starts the baseline frame header. Two length bytes and one precision byte follow, so the
  // height lies at offsets 5 and 6 and the width at 7 and 8, high byte first: 0xEA60 is 60,000.
  const std::size_t sof = huge.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  huge[sof + 5] = huge[sof + 7] = static_cast<char>(0xEA);
  huge[sof + 6] = huge[sof + 8] = static_cast<char>(0x60);
  // 8000 x 8000 pixels (0x1F40) need a bit for each of a million blocks: far more than the file holds.
  std::string claim = huge;
  claim[sof + 5] = claim[sof + 7] = static_cast<char>(0x1F);
  claim[sof + 6] = claim[sof + 8] = static_cast<char>(0x40);
  struct Case {
    const char* name;
    std::string bytes;
    FileResult expected;
  };
  // The expected codes keep the causes apart. A CMYK picture and a bare two-byte start marker both
  // give FR_NONE, while bytes with another signature give FR_UNSUPPORTED_FORMAT.
  const Case cases[] = {
      {"cmyk", cmykBytes, FR_NONE},
      {"huge", huge, FR_OUT_OF_MEMORY},
      {"size beyond the data", claim, FR_READ_FAILED},
      {"not a jpeg", std::string("\x89PNG\r\n\x1a\n", 8), FR_UNSUPPORTED_FORMAT},
      {"header only", cmykBytes.substr(0, 2), FR_NONE},
  };
  for (const Case& c : cases) {
    CDib dib;
    Keep(dib);
    // This result is dropped so that the check after the two reads concerns the block requests of
    // those reads. Keep attaches a block of its own and needs no large one.
    CDib::TakeLargestBlockRequest();
    EXPECT_EQ(ReadJpegMemory(dib, JpegBytes(c.bytes), c.bytes.size()), c.expected) << c.name;
    const std::string path = dir.Write(std::string(c.name) + ".jpg", c.bytes);
    EXPECT_EQ(ReadJpegFile(dib, path.c_str()), c.expected) << c.name;
    EXPECT_LT(CDib::TakeLargestBlockRequest(), 1u << 20) << c.name << ": refused before the pixels were allocated";
    EXPECT_EQ(dib.Width(), 1) << c.name;
    EXPECT_EQ(dib.RowFromTop(0)[0], 77) << c.name;
  }
  CDib dib;
  // One byte is too short even for the two-byte start marker and counts as a failed read, unlike
  // the two-byte case above.
  EXPECT_EQ(ReadJpegFile(dib, dir.Write("one.jpg", "\xFF").c_str()), FR_READ_FAILED);
  EXPECT_EQ(ReadJpegFile(dib, (dir.Path() + "missing.jpg").c_str()), FR_CANNOT_OPEN);
}

// One colour costs a Huffman coder one or two bits a block, and such pictures still open: grey pixels with
// fitted tables, and a progressive picture (a bit a block in its first scan). The bound is a ratio, so
// 5000 pixels a side stand for any size.
TEST(JpegCodecTest, LargePicturesOfOneColourOpen) {
  struct Case {
    const char* name;
    int side;
    bool progressive;
  };
  // 5000 pixels a side are 625 x 625 = 390,625 blocks of 8 x 8, so at two bits a block about 98 kB
  // stand for 25 million pixels. A stricter size check against the data would turn such files
  // away.
  for (const Case& c : {Case{"fitted tables", 5000, false}, Case{"progressive", 4000, true}}) {
    SCOPED_TRACE(c.name);
    JpegFixture f;
    f.width = f.height = c.side;
    f.components = 1;
    f.space = JCS_GRAYSCALE;
    f.optimize = true;
    f.progressive = c.progressive;
    const std::string bytes = MakeJpeg(f, [](int, int) { return 128; });
    CDib dib;
    ASSERT_EQ(ReadJpegMemory(dib, JpegBytes(bytes), bytes.size()), FR_SUCCESS) << bytes.size() << " bytes";
    EXPECT_EQ(dib.Width(), c.side);
    EXPECT_EQ(dib.Height(), c.side);
    EXPECT_TRUE(NearColor(dib.GetPixelColor(c.side - 1, 0), RGB(128, 128, 128)));
  }
}

// A picture whose data stops early still opens at its full size: the frame header comes before the
// scan data and survives the cut. Just the size is checked, not what the lost rows show.
TEST(JpegCodecTest, TruncatedDataEndsTheImage) {
  vntest::TempDir dir;
  JpegFixture f;
  f.width = 64;
  f.height = 64;
  const std::string whole = MakeJpeg(f, [](int y, int k) { return (y * 7 + k * 50) % 256; });
  const std::string cut = whole.substr(0, whole.size() * 2 / 3);
  CDib dib;
  EXPECT_EQ(ReadJpegMemory(dib, JpegBytes(cut), cut.size()), FR_SUCCESS);
  EXPECT_EQ(dib.Height(), 64);
  CDib fromFile;
  EXPECT_EQ(ReadJpegFile(fromFile, dir.Write("cut.jpg", cut).c_str()), FR_SUCCESS);
  EXPECT_EQ(fromFile.Width(), 64);
}

// The text is built from the vertical density: 72 across and 96 down gives 96 with the suffix of
// the unit, or the bare number without one. The null arguments show that callers may ask for the
// text alone.
TEST(JpegCodecTest, ResolutionText) {
  vntest::TempDir dir;
  struct Case {
    int unit;
    const char* expected;
  };
  for (const Case& c : {Case{1, "96dpi"}, Case{2, "96dots/cm"}, Case{0, "96"}}) {
    JpegFixture f;
    f.densityUnit = c.unit;
    f.xDensity = 72;
    f.yDensity = 96;
    const std::string path = dir.Write("d.jpg", MakeJpeg(f, [](int, int) { return 0; }));
    std::string text;
    ASSERT_EQ(GetJpegInfo(path.c_str(), nullptr, nullptr, nullptr, &text), FR_SUCCESS);
    EXPECT_EQ(text, c.expected);
  }
}

// Only blue and red are written. The checks for pure red and blue therefore count on AllocDib
// handing out zeroed pixels.
void ColourBitmap(CDib& dib, int width, int height) {
  ASSERT_TRUE(vntest::AllocDib(dib, width, height, 24));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = dib.RowFromTop(y) + 3 * x;
      // Top half red, bottom half blue.
      p[0] = y < height / 2 ? 0 : 255;
      p[2] = y < height / 2 ? 255 : 0;
    }
  }
}

TEST(JpegCodecTest, WritesRoundTripAndMemoryThatDoesNotFitGivesZero) {
  vntest::TempDir dir;
  CDib dib;
  ColourBitmap(dib, 32, 32);
  const std::string path = dir.Path() + "out.jpg";
  ASSERT_EQ(WriteJpegFile(dib, path.c_str(), 90), FR_SUCCESS);
  CDib back;
  ASSERT_EQ(ReadJpegFile(back, path.c_str()), FR_SUCCESS);
  EXPECT_TRUE(NearColor(back.GetPixelColor(3, 3), RGB(255, 0, 0)));
  EXPECT_TRUE(NearColor(back.GetPixelColor(3, 28), RGB(0, 0, 255)));

  // The uncompressed size plus 4096 bytes for headers and tables leaves ample room for the first
  // write.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(CDib::CalcPackedSize(*dib.Header())) + 4096);
  const std::size_t n = WriteJpegToMemory(dib, buffer.data(), buffer.size(), 90);
  ASSERT_GT(n, 100u);
  // FF D9 is the end-of-image marker, so the returned count covers the complete file and nothing
  // after it.
  EXPECT_EQ(buffer[n - 2], 0xFF);
  EXPECT_EQ(buffer[n - 1], 0xD9);
  ASSERT_EQ(ReadJpegMemory(back, buffer.data(), n), FR_SUCCESS);
  EXPECT_TRUE(NearColor(back.GetPixelColor(31, 0), RGB(255, 0, 0)));
  // One byte less than the same picture needs must yield 0 instead of a shortened count.
  std::vector<std::uint8_t> small(n - 1);
  EXPECT_EQ(WriteJpegToMemory(dib, small.data(), small.size(), 90), 0u) << "no truncated picture";

  CDib empty;
  // An empty bitmap and an unreachable folder give different codes: there is nothing to write in
  // the first, no file to create in the second.
  EXPECT_EQ(WriteJpegFile(empty, path.c_str(), 90), FR_WRITE_FAILED);
  EXPECT_EQ(WriteJpegFile(dib, (dir.Path() + "no/such/folder.jpg").c_str(), 90), FR_CANNOT_OPEN);
}

// Palette pictures go through their colour table: red stays red and blue stays blue, to a file and to
// memory alike.
TEST(JpegCodecTest, PalettePicturesKeepRedAndBlue) {
  vntest::TempDir dir;
  for (const int bits : {1, 4, 8}) {
    SCOPED_TRACE(bits);
    CDib dib;
    ASSERT_TRUE(vntest::AllocDib(dib, 32, 32, bits));
    // Index 0 (every pixel of the left half) a strong red, index 1 (the right half) a strong blue.
    dib.SetPaletteColor(0, RGB(220, 30, 10));
    dib.SetPaletteColor(1, RGB(20, 40, 230));
    // Sets index 1 in columns 16 to 31 by OR-ing into zeroed rows. The leftmost pixel takes the
    // highest bits: x = 16 is 0x80 of byte 2 at one bit and 0x10 of byte 8 at four bits.
    for (int y = 0; y < 32; ++y) {
      std::uint8_t* row = dib.RowFromTop(y);
      for (int x = 16; x < 32; ++x) {
        if (bits == 1) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        else if (bits == 4) row[x / 2] |= static_cast<std::uint8_t>(x % 2 ? 0x01 : 0x10);
        else row[x] = 1;
      }
    }
    // Proves the bitmap itself right first, so that a wrong colour later points at the codec and
    // not at this setup.
    ASSERT_EQ(dib.GetPixelColor(20, 5), RGB(20, 40, 230));
    const std::string path = dir.Path() + "palette.jpg";
    ASSERT_EQ(WriteJpegFile(dib, path.c_str(), 95), FR_SUCCESS);
    CDib back;
    ASSERT_EQ(ReadJpegFile(back, path.c_str()), FR_SUCCESS);
    // Columns 4 and 27 lie well away from the edge at column 16, where JPEG lets the two colours
    // run into each other.
    EXPECT_TRUE(NearColor(back.GetPixelColor(4, 4), RGB(220, 30, 10))) << std::hex << back.GetPixelColor(4, 4);
    EXPECT_TRUE(NearColor(back.GetPixelColor(27, 27), RGB(20, 40, 230))) << std::hex << back.GetPixelColor(27, 27);

    std::vector<std::uint8_t> buffer(65536);
    const std::size_t n = WriteJpegToMemory(dib, buffer.data(), buffer.size(), 95);
    ASSERT_GT(n, 0u);
    ASSERT_EQ(ReadJpegMemory(back, buffer.data(), n), FR_SUCCESS);
    EXPECT_TRUE(NearColor(back.GetPixelColor(4, 27), RGB(220, 30, 10))) << std::hex << back.GetPixelColor(4, 27);
    EXPECT_TRUE(NearColor(back.GetPixelColor(27, 4), RGB(20, 40, 230))) << std::hex << back.GetPixelColor(27, 4);
  }
}

// A reader independent of the codec must recognise the format, the size and three colour bands.
// Without gdalinfo the test is skipped, not failed.
TEST(JpegCodecTest, GdalReadsWhatWeWrite) {
  if (std::system("command -v gdalinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "gdalinfo is not installed";
  vntest::TempDir dir;
  CDib dib;
  ColourBitmap(dib, 40, 24);
  const std::string path = dir.Path() + "gdal.jpg";
  ASSERT_EQ(WriteJpegFile(dib, path.c_str(), 80), FR_SUCCESS);
  // Error output is merged in, so that a failed expectation prints what the tool complained about.
  const std::string command = "gdalinfo '" + path + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char chunk[512];
  while (std::size_t got = std::fread(chunk, 1, sizeof chunk, p)) out.append(chunk, got);
  pclose(p);
  EXPECT_NE(out.find("Driver: JPEG/"), std::string::npos) << out;
  EXPECT_NE(out.find("Size is 40, 24"), std::string::npos) << out;
  EXPECT_NE(out.find("Band 3 "), std::string::npos) << out;
}

}  // namespace
