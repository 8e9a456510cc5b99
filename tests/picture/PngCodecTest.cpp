/*
 * Builds PNG files in memory with libpng, reads them through the codec from memory and from disk,
 * and checks the depth, palette and pixels of the bitmap that results. Damaged or oversized files
 * must be refused with the right code while the target keeps its content. Bitmaps are also written
 * and read back, and since PNG is lossless those pixels must match exactly; just the blending of
 * transparent pixels is given a tolerance of one level. The fixtures store rows top first as
 * packed samples, whereas the bitmaps hold the bottom row first and colours as blue, green, red.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "picture/PngCodec.h"
#include "platform/files/FileSys.h"

namespace {

// What MakePng writes; the defaults describe one 8-bit RGB pixel. Each string in `rows` must hold
// a whole packed row, since libpng reads as many bytes as width, depth and colour type call for.
struct PngFixture {
  int width = 1;
  int height = 1;
  int colorType = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  std::vector<png_color> palette;
  // Transparency: palette alphas, or the grey level that is transparent (-1: none).
  std::vector<png_byte> paletteAlpha;
  int transparentGrey = -1;
  // Pixels per metre. With xPpm at 0 no resolution chunk is written, whatever yPpm holds.
  int xPpm = 0;
  int yPpm = 0;
  // Whole rows, top first, as the PNG stores them; none for a header and an empty image-data chunk.
  std::vector<std::string> rows;
};

// libpng's write callback: the I/O pointer is the output string that MakePng registered.
void PngAppend(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

// Has to exist although it does nothing: given a null flush callback libpng falls back on its own,
// which treats the I/O pointer as a FILE.
void PngNoFlush(png_structp) {}

// A PNG made with libpng itself.
std::string MakePng(const PngFixture& f) {
  std::string out;
  // No error handlers and no setjmp are set up, so a fixture that libpng rejects aborts the test
  // program. Fixtures must be valid; damage is done to the bytes afterwards.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngAppend, PngNoFlush);
  png_set_IHDR(png, info, f.width, f.height, f.depth, f.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!f.palette.empty()) png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
  if (!f.paletteAlpha.empty()) {
    png_set_tRNS(png, info, f.paletteAlpha.data(), static_cast<int>(f.paletteAlpha.size()), nullptr);
  }
  if (f.transparentGrey >= 0) {
    png_color_16 grey{};
    grey.gray = static_cast<png_uint_16>(f.transparentGrey);
    png_set_tRNS(png, info, nullptr, 0, &grey);
  }
  if (f.xPpm) png_set_pHYs(png, info, f.xPpm, f.yPpm, PNG_RESOLUTION_METER);
  // Writes the signature and the chunks set so far, so palette, transparency and resolution all
  // have to be set before it.
  png_write_info(png, info);
  if (!f.rows.empty()) {
    for (const std::string& r : f.rows) png_write_row(png, reinterpret_cast<png_const_bytep>(r.data()));
    png_write_end(png, nullptr);
  } else {
    // An empty image-data chunk, so that readers reach the end of the header.
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), nullptr, 0);
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

const std::uint8_t* PngBytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Takes ints because values above 127 would be narrowing errors in a list of char. Zero bytes are
// kept, which a C string literal would cut off.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// One bitmap takes all the reads in turn, so each successful read must replace the depth, palette
// and pixels of the one before.
TEST(PngCodecTest, PixelFormats) {
  CDib dib;
  // Half-transparent red over white.
  PngFixture rgba;
  rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  // Alpha 128 of 255 leaves 127/255 of the white: green and blue become 255 * 127 / 255 = 127, and
  // red stays 255.
  rgba.rows = {Bytes({255, 0, 0, 128})};
  std::string bytes = MakePng(rgba);
  ASSERT_EQ(ReadPngMemory(dib, PngBytes(bytes), bytes.size()), FR_SUCCESS);
  EXPECT_EQ(dib.BitCount(), 24);
  const COLORREF c = dib.GetPixelColor(0, 0);
  EXPECT_EQ(GetRValue(c), 255);
  EXPECT_NEAR(GetGValue(c), 127, 1);
  EXPECT_NEAR(GetBValue(c), 127, 1);

  // 2-bit grey, width 5: 4 bits with the samples as nibbles and a ramp 0, 85, 170, 255.
  PngFixture grey2;
  grey2.width = 5;
  grey2.colorType = PNG_COLOR_TYPE_GRAY;
  grey2.depth = 2;
  grey2.rows = {Bytes({0b00011011, 0b01000000})};  // 0 1 2 3 1
  bytes = MakePng(grey2);
  ASSERT_EQ(ReadPngMemory(dib, PngBytes(bytes), bytes.size()), FR_SUCCESS);
  EXPECT_EQ(dib.BitCount(), 4);
  EXPECT_EQ(dib.ColorCount(), 16u);
  // The samples 0 1 2 3 1 widen from two bits to four, two to a byte: 0x01, 0x23, then 0x10 with
  // an unused low nibble.
  EXPECT_EQ(dib.RowFromTop(0)[0], 0x01);
  EXPECT_EQ(dib.RowFromTop(0)[1], 0x23);
  EXPECT_EQ(dib.RowFromTop(0)[2], 0x10);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dib.GetPaletteColor(i), RGB(85 * i, 85 * i, 85 * i));

  // A 3-entry palette at 2 bits: 16 entries, the last 13 black.
  PngFixture pal2;
  pal2.width = 4;
  pal2.colorType = PNG_COLOR_TYPE_PALETTE;
  pal2.depth = 2;
  pal2.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  // The packed indices are 0, 1, 2, 0.
  pal2.rows = {Bytes({0b00011000})};
  bytes = MakePng(pal2);
  ASSERT_EQ(ReadPngMemory(dib, PngBytes(bytes), bytes.size()), FR_SUCCESS);
  EXPECT_EQ(dib.BitCount(), 4);
  ASSERT_EQ(dib.ColorCount(), 16u);
  EXPECT_EQ(dib.GetPaletteColor(2), RGB(70, 80, 90));
  for (int i = 3; i < 16; ++i) EXPECT_EQ(dib.GetPaletteColor(i), RGB(0, 0, 0)) << i;
  EXPECT_EQ(dib.GetPixelColor(1, 0), RGB(40, 50, 60));
  EXPECT_EQ(dib.GetPixelColor(2, 0), RGB(70, 80, 90));

  // 16-bit grey: 8 bits with a 256-entry ramp.
  PngFixture grey16;
  grey16.width = 2;
  grey16.colorType = PNG_COLOR_TYPE_GRAY;
  grey16.depth = 16;
  // The high byte of each sample is kept: 0xC800 gives 0xC8. Scaling by 255/65535 would give 199,
  // or 0xC7, and fail the check.
  grey16.rows = {Bytes({0xC8, 0x00, 0x10, 0x00})};
  bytes = MakePng(grey16);
  ASSERT_EQ(ReadPngMemory(dib, PngBytes(bytes), bytes.size()), FR_SUCCESS);
  EXPECT_EQ(dib.BitCount(), 8);
  EXPECT_EQ(dib.ColorCount(), 256u);
  EXPECT_EQ(dib.GetPaletteColor(77), RGB(77, 77, 77));
  EXPECT_EQ(dib.RowFromTop(0)[0], 0xC8);
  EXPECT_EQ(dib.RowFromTop(0)[1], 0x10);

  // Transparency without a background colour shows white: a half-transparent palette entry mixes with it,
  // a transparent grey level of a one-bit picture becomes the white level.
  PngFixture palAlpha;
  palAlpha.width = 2;
  palAlpha.colorType = PNG_COLOR_TYPE_PALETTE;
  palAlpha.palette = {{255, 0, 0}, {0, 0, 255}};
  // One alpha for two palette entries: PNG treats the entries left out as opaque, so blue must
  // stay pure.
  palAlpha.paletteAlpha = {128};
  palAlpha.rows = {Bytes({0, 1})};
  bytes = MakePng(palAlpha);
  ASSERT_EQ(ReadPngMemory(dib, PngBytes(bytes), bytes.size()), FR_SUCCESS);
  // The blend goes into the colour table, so the picture stays at 8 bits and is not widened to 24.
  EXPECT_EQ(dib.BitCount(), 8);
  EXPECT_EQ(GetRValue(dib.GetPixelColor(0, 0)), 255);
  EXPECT_NEAR(GetGValue(dib.GetPixelColor(0, 0)), 127, 1);
  EXPECT_EQ(dib.GetPixelColor(1, 0), RGB(0, 0, 255));
  PngFixture monoAlpha;
  monoAlpha.width = 2;
  monoAlpha.colorType = PNG_COLOR_TYPE_GRAY;
  monoAlpha.depth = 1;
  // Level 0 is the transparent one. Pixel 0 would be black and shows white instead; pixel 1 is
  // white to begin with, so both must read as white.
  monoAlpha.transparentGrey = 0;
  monoAlpha.rows = {Bytes({0b01000000})};
  bytes = MakePng(monoAlpha);
  ASSERT_EQ(ReadPngMemory(dib, PngBytes(bytes), bytes.size()), FR_SUCCESS);
  EXPECT_EQ(dib.BitCount(), 1);
  EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dib.GetPixelColor(1, 0), RGB(255, 255, 255));

  // RGB rows, top first: the first row is the bitmap's last in memory.
  PngFixture rgb;
  rgb.height = 2;
  rgb.rows = {Bytes({255, 0, 0}), Bytes({0, 0, 255})};
  bytes = MakePng(rgb);
  ASSERT_EQ(ReadPngMemory(dib, PngBytes(bytes), bytes.size()), FR_SUCCESS);
  EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dib.Bits()[0], 255) << "bottom row first, blue byte first";
}

// One 24-bit pixel marked with 77 in its blue byte, to show whether a refused read touched the
// target. The 44 bytes are a 40-byte header and one row of 3 bytes padded to 4.
void KeepPng(CDib& dib) {
  ASSERT_TRUE(dib.Attach(1, 1, 24, std::calloc(44, 1)));
  dib.RowFromTop(0)[0] = 77;
}

// Refused files must report their cause and leave the bitmap alone, from memory and from disk.
TEST(PngCodecTest, RefusalsLeaveTheTarget) {
  vntest::TempDir dir;
  PngFixture rgb;
  rgb.width = 64;
  rgb.height = 64;
  for (int y = 0; y < 64; ++y) {
    std::string row;
    for (int x = 0; x < 64 * 3; ++x) row.push_back(static_cast<char>((x * 31 + y * 17) % 256));
    rgb.rows.push_back(row);
  }
  const std::string whole = MakePng(rgb);
  PngFixture huge;
  // 100,000 x 100,000 pixels of 3 bytes would be 30 GB, which has to be turned down from the
  // header alone.
  huge.width = 100000;
  huge.height = 100000;
  // 8000 x 8000 colour pixels are 192 MB, far more than an empty image-data chunk can hold.
  PngFixture claim;
  claim.width = 8000;
  claim.height = 8000;
  struct Case {
    const char* name;
    std::string bytes;
    FileResult expected;
  };
  // A file cut in mid-image is an error here, and so is one that ends after its 8-byte signature.
  // A wrong signature has a code of its own.
  const Case cases[] = {
      {"mid-image", whole.substr(0, whole.size() / 2), FR_READ_FAILED},
      {"huge header", MakePng(huge), FR_OUT_OF_MEMORY},
      {"size beyond the data", MakePng(claim), FR_READ_FAILED},
      {"not a png", std::string("\xFF\xD8\xFF\xE0xxxxxxxx", 12), FR_UNSUPPORTED_FORMAT},
      {"signature only", whole.substr(0, 8), FR_READ_FAILED},
  };
  for (const Case& c : cases) {
    CDib dib;
    KeepPng(dib);
    // Dropped, so that the bound below applies to the two reads that follow and not to earlier
    // work.
    CDib::TakeLargestBlockRequest();
    EXPECT_EQ(ReadPngMemory(dib, PngBytes(c.bytes), c.bytes.size()), c.expected) << c.name;
    const std::string path = dir.Write(std::string(c.name) + ".png", c.bytes);
    EXPECT_EQ(ReadPngFile(dib, path.c_str()), c.expected) << c.name;
    EXPECT_LT(CDib::TakeLargestBlockRequest(), 1u << 20) << c.name << ": refused before the pixels were allocated";
    EXPECT_EQ(dib.Width(), 1) << c.name;
    EXPECT_EQ(dib.RowFromTop(0)[0], 77) << c.name;
  }
  CDib dib;
  // Four bytes that match the start of the signature are still a failed read, not an unsupported
  // format.
  EXPECT_EQ(ReadPngFile(dib, dir.Write("short.png", "\x89PNG").c_str()), FR_READ_FAILED);
  EXPECT_EQ(ReadPngFile(dib, (dir.Path() + "missing.png").c_str()), FR_CANNOT_OPEN);
  // The uncut file opens, so the mid-image refusal above is due to the cut and not to the picture.
  EXPECT_EQ(ReadPngFile(dib, dir.Write("whole.png", whole).c_str()), FR_SUCCESS);
}

// One colour compresses close to deflate's limit of 1032 to 1, and such pictures still open: 10000 x 10000
// pixels of one bit.
TEST(PngCodecTest, LargePictureOfOneColourOpens) {
  PngFixture f;
  f.width = 10000;
  f.height = 10000;
  f.colorType = PNG_COLOR_TYPE_PALETTE;
  f.depth = 1;
  f.palette = {{10, 20, 30}, {200, 210, 220}};
  // A row of 10,000 one-bit pixels is 1250 bytes. The 12.5 MB of zeros shrink to somewhat over 12
  // kB at that ratio, so a tighter limit on size against data would refuse the file. Index 0
  // throughout means the first palette colour.
  f.rows.assign(10000, std::string(1250, '\0'));
  const std::string bytes = MakePng(f);
  CDib dib;
  ASSERT_EQ(ReadPngMemory(dib, PngBytes(bytes), bytes.size()), FR_SUCCESS) << bytes.size() << " bytes";
  EXPECT_EQ(dib.Width(), 10000);
  EXPECT_EQ(dib.Height(), 10000);
  EXPECT_EQ(dib.GetPixelColor(9999, 9999), RGB(10, 20, 30));
}

// The fixtures have no rows, so the files hold just a header and an empty image-data chunk: the
// facts must come without decoding pixels.
TEST(PngCodecTest, InfoAndResolution) {
  vntest::TempDir dir;
  struct Case {
    int colorType, depth, x, y;
    int bits;
    const char* resolution;
  };
  // The bits are channels times depth, such as 4 x 16 = 64 for RGB with alpha. 3780 pixels per
  // metre times 0.0254 is 96.01, shown as 96dpi; unequal densities, or none, give an empty text.
  const Case cases[] = {
      {PNG_COLOR_TYPE_RGB, 8, 3780, 3780, 24, "96dpi"},
      {PNG_COLOR_TYPE_RGB_ALPHA, 16, 3780, 3781, 64, ""},
      {PNG_COLOR_TYPE_GRAY, 1, 0, 0, 1, ""},
  };
  for (const Case& c : cases) {
    PngFixture f;
    f.width = 7;
    f.height = 3;
    f.colorType = c.colorType;
    f.depth = c.depth;
    f.xPpm = c.x;
    f.yPpm = c.y;
    const std::string path = dir.Write("i.png", MakePng(f));
    int w = 0, h = 0, bits = 0;
    std::string res;
    ASSERT_EQ(GetPngInfo(path.c_str(), &w, &h, &bits, &res), FR_SUCCESS);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(res, c.resolution);
  }
}

// Gives the three channels of a palette entry different values, such as (10, 245, 5) for entry 10,
// so swapped channels show up. At 24 bits there is no colour table and that loop does nothing.
void PaletteBitmap(CDib& dib, int width, int height, int bits) {
  ASSERT_TRUE(vntest::AllocDib(dib, width, height, bits));
  for (std::uint32_t i = 0; i < dib.ColorCount(); ++i) dib.SetPaletteColor(i, RGB(i, 255 - i, i / 2));
  for (int y = 0; y < height; ++y) {
    // Fills the whole stride, so the padding holds noise too, and values wrap at 256. Comparisons
    // must therefore go by pixel and not by raw rows.
    for (int x = 0; x < dib.Stride(); ++x) dib.RowFromTop(y)[x] = static_cast<std::uint8_t>(x * 13 + y);
  }
}

TEST(PngCodecTest, WritesRoundTrip) {
  vntest::TempDir dir;
  for (int bits : {1, 4, 8, 24}) {
    CDib dib;
    // Nine pixels leave the last byte of a row partly used at 1 and 4 bits, which tests the row
    // ends.
    PaletteBitmap(dib, 9, 5, bits);
    const std::string path = dir.Path() + "w" + std::to_string(bits) + ".png";
    ASSERT_EQ(WritePngFile(dib, path.c_str(), 6), FR_SUCCESS) << bits;
    CDib back;
    ASSERT_EQ(ReadPngFile(back, path.c_str()), FR_SUCCESS) << bits;
    ASSERT_EQ(back.BitCount(), bits);
    EXPECT_EQ(back.ColorCount(), dib.ColorCount());
    for (std::uint32_t i = 0; i < dib.ColorCount(); ++i) EXPECT_EQ(back.GetPaletteColor(i), dib.GetPaletteColor(i));
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 9; ++x) EXPECT_EQ(back.GetPixelColor(x, y), dib.GetPixelColor(x, y)) << bits;
    }
  }
  CDib deep;
  // 32-bit bitmaps are refused by the writer, which makes them a handy way to force a failed
  // write.
  ASSERT_TRUE(vntest::AllocDib(deep, 2, 2, 32));
  const std::string deepPath = dir.Path() + "deep.png";
  EXPECT_EQ(WritePngFile(deep, deepPath.c_str(), 6), FR_WRITE_FAILED);
  EXPECT_FALSE(vn::PathExists(deepPath.c_str())) << "no half-written file stays";
  // A failed write leaves the file it would have replaced.
  const std::string kept = dir.Path() + "w8.png";
  EXPECT_EQ(WritePngFile(deep, kept.c_str(), 6), FR_WRITE_FAILED);
  CDib old;
  EXPECT_EQ(ReadPngFile(old, kept.c_str()), FR_SUCCESS);
  EXPECT_EQ(old.BitCount(), 8);
  CDib empty;
  EXPECT_EQ(WritePngFile(empty, deepPath.c_str(), 6), FR_WRITE_FAILED);
  // The same 32-bit bitmap now gives FR_CANNOT_OPEN: a path that cannot be opened is reported
  // ahead of the depth.
  EXPECT_EQ(WritePngFile(deep, (dir.Path() + "no/such/dir.png").c_str(), 6), FR_CANNOT_OPEN);
}

TEST(PngCodecTest, GdalReadsWhatWeWrite) {
  if (std::system("command -v gdalinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "gdalinfo is not installed";
  vntest::TempDir dir;
  struct Case {
    int bits;
    const char* band;
  };
  // The 24-bit file must show a third band, and the 8-bit one a colour table, which proves that
  // the palette was stored and not expanded to RGB.
  for (const Case& c : {Case{24, "Band 3 "}, Case{8, "Color Table"}}) {
    CDib dib;
    PaletteBitmap(dib, 33, 17, c.bits);
    const std::string path = dir.Path() + "gdal" + std::to_string(c.bits) + ".png";
    ASSERT_EQ(WritePngFile(dib, path.c_str(), 6), FR_SUCCESS);
    // The path is quoted for the shell, and error output is merged so that it appears in the
    // failure messages.
    const std::string command = "gdalinfo '" + path + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char chunk[512];
    while (std::size_t got = std::fread(chunk, 1, sizeof chunk, p)) out.append(chunk, got);
    pclose(p);
    EXPECT_NE(out.find("Driver: PNG/"), std::string::npos) << out;
    EXPECT_NE(out.find("Size is 33, 17"), std::string::npos) << out;
    EXPECT_NE(out.find(c.band), std::string::npos) << out;
  }
}

}  // namespace
