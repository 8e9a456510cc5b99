/*
 * Checks CDib from its memory layout up to drawing and BMP files. MakeDib and Solid build small
 * pictures with known pixels, which the tests then draw onto a canvas, rotate, or write and read
 * back, comparing single pixels. BMP input is assembled byte by byte by BmpBytes from a BmpLayout,
 * so a case can break one property of an otherwise valid file. Rows are counted from the top in
 * most helpers, while DrawPart and the BMP pixel data count from the bottom.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "picture/Dib.h"
#include "platform/files/FileSys.h"

namespace {

// A bitmap of the given depth whose pixel (x, y from the top) has the colour `at(x, y)` (24 and 32 bits)
// or palette index (8 bits and less).
template <class At>
void MakeDib(CDib& dib, int width, int height, int bits, At at) {
  // A failed ASSERT leaves only this helper, not the calling test. The depths below 8 bits OR
  // their pixels into the row, so they rely on the block starting zeroed.
  ASSERT_TRUE(vntest::AllocDib(dib, width, height, bits));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = at(x, y);
      if (bits >= 24) {
        // Bytes are stored blue, green, red; at 32 bits the fourth byte is not written.
        const int n = bits / 8;
        row[n * x] = GetBValue(v);
        row[n * x + 1] = GetGValue(v);
        row[n * x + 2] = GetRValue(v);
      } else if (bits == 8) {
        row[x] = static_cast<std::uint8_t>(v);
      } else if (bits == 4) {
        // The left pixel of a pair takes the high half of the byte: index 5 adds 0x50 at x = 0 and
        // 0x05 at x = 1.
        row[x >> 1] |= static_cast<std::uint8_t>(v << ((x & 1) ? 0 : 4));
      } else if (v) {
        // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
        row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
      }
    }
  }
}

void Solid(CDib& dib, int width, int height, COLORREF c) {
  MakeDib(dib, width, height, 24, [c](int, int) { return c; });
}

TEST(DibTest, AttachTakesOnlyTheFiveDepthsAndKeepsTheBlockOtherwise) {
  CDib dib;
  Solid(dib, 3, 2, RGB(1, 2, 3));
  const std::uint8_t* before = dib.Packed();
  // Comparing the block's address as well as a pixel shows that a refused Attach neither replaces
  // nor changes the picture already held.
  for (int bits : {0, 2, 16, 48}) {
    std::vector<std::uint8_t> caller(4096, 0xAB);
    EXPECT_FALSE(dib.Attach(3, 2, bits, caller.data())) << bits;
    EXPECT_EQ(dib.Packed(), before);
    EXPECT_EQ(caller[0], 0xAB) << "the caller's block is left alone";
  }
  EXPECT_EQ(dib.GetPixelColor(2, 1), RGB(1, 2, 3));
  struct Case {
    int bits, width, stride;
    std::uint32_t colors;
  };
  // Rows are padded to a multiple of 4 bytes: 33 pixels at 1 bit need 5 bytes and take 8, and 3
  // pixels at 24 bits need 9 and take 12. Depths above 8 bits have no palette.
  for (const Case& c : {Case{1, 33, 8, 2}, Case{4, 9, 8, 16}, Case{8, 5, 8, 256}, Case{24, 3, 12, 0},
                        Case{32, 3, 12, 0}}) {
    CDib other;
    MakeDib(other, c.width, 2, c.bits, [](int, int) { return 0u; });
    EXPECT_EQ(other.Stride(), c.stride) << c.bits;
    EXPECT_EQ(other.ColorCount(), c.colors) << c.bits;
    EXPECT_EQ(other.Header()->sizeImage, static_cast<std::uint32_t>(2 * c.stride)) << c.bits;
  }
}

TEST(DibTest, BlankLikeFillsWithTheWhitestEntryAndTurns32BitsInto24) {
  CDib tmpl;
  MakeDib(tmpl, 2, 2, 8, [](int, int) { return 0u; });
  tmpl.SetPaletteColor(0, RGB(10, 10, 10));
  tmpl.SetPaletteColor(1, RGB(200, 200, 200));
  tmpl.SetPaletteColor(2, RGB(255, 255, 255));
  // The remaining entries are made black so that entry 2 is the only candidate for the whitest,
  // also after it is lowered to 255, 255, 254.
  for (std::uint32_t i = 3; i < 256; ++i) tmpl.SetPaletteColor(i, RGB(0, 0, 0));
  CDib blank;
  ASSERT_TRUE(blank.CreateBlankLike(4, 3, tmpl));
  EXPECT_EQ(blank.RowFromTop(2)[3], 2);
  tmpl.SetPaletteColor(2, RGB(255, 255, 254));
  ASSERT_TRUE(blank.CreateBlankLike(4, 3, tmpl));
  EXPECT_EQ(blank.RowFromTop(0)[0], 2) << "no pure white: the largest sum";

  CDib mono;
  MakeDib(mono, 8, 1, 1, [](int, int) { return 0u; });
  mono.SetPaletteColor(0, RGB(0, 0, 0));
  mono.SetPaletteColor(1, RGB(255, 255, 255));
  ASSERT_TRUE(blank.CreateBlankLike(8, 1, mono));
  // White is index 1, so the eight pixels of the row are eight set bits, 255.
  EXPECT_EQ(blank.RowFromTop(0)[0], 255);

  CDib deep;
  MakeDib(deep, 2, 2, 32, [](int, int) { return 0u; });
  ASSERT_TRUE(blank.CreateBlankLike(5, 5, deep));
  EXPECT_EQ(blank.BitCount(), 24);
  EXPECT_EQ(blank.GetPixelColor(4, 4), RGB(255, 255, 255));
}

TEST(DibTest, ReplacePaletteColorChangesOnlyTheFirstMatch) {
  CDib dib;
  MakeDib(dib, 2, 1, 1, [](int, int) { return 0u; });
  dib.SetPaletteColor(0, RGB(0, 0, 0));
  dib.SetPaletteColor(1, RGB(0, 0, 0));
  // The new colour comes first, the colour to look for second. Both entries are black, and only
  // entry 0 may turn red.
  dib.ReplacePaletteColor(RGB(255, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(dib.GetPaletteColor(0), RGB(255, 0, 0));
  EXPECT_EQ(dib.GetPaletteColor(1), RGB(0, 0, 0));
}

TEST(DibTest, Rotate90MovesTheTopLeftPixel) {
  for (bool ccw : {true, false}) {
    CDib dib;
    // 3 wide, 2 high: the top-left pixel red, everything else blue.
    MakeDib(dib, 3, 2, 24, [](int x, int y) { return x == 0 && y == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    dib.Rotate90(ccw);
    // The sides swap, 3 x 2 becoming 2 x 3; the test stops here if they do not, before it reads
    // pixels by the new size.
    ASSERT_EQ(dib.Width(), 2);
    ASSERT_EQ(dib.Height(), 3);
    // Counter-clockwise the top-left corner goes to the bottom left, clockwise to the top right.
    EXPECT_EQ(ccw ? dib.GetPixelColor(0, 2) : dib.GetPixelColor(1, 0), RGB(255, 0, 0)) << ccw;
  }
}

// ---- drawing ----

struct DrawCase {
  const char* name;
  // COLORONCOLOR takes the nearest source pixel, HALFTONE interpolates or averages.
  int stretchMode;
  COLORREF image;
  COLORREF destination;
  // From 0, which leaves the destination as it was, to 255, which applies the mode in full.
  int opacity;
  int mode;  // 0 alpha, 1 white transparent, 2 multiply, 3 masked (mask all 0), 4 masked with white, 5 masked multiply
  COLORREF expected;
};

// Every mode draws to the same rectangle, units 2 to 5 in both directions, so the callers can
// share their probe points. The mask matters only from mode 3 on.
void DrawIn(const CDib& dib, CDC* dc, int mode, int opacity, const CDib& mask) {
  switch (mode) {
    case 0:
      dib.DrawAlpha(dc, 2, 2, 4, 4, opacity);
      break;
    case 1:
      dib.DrawWhiteTransparent(dc, 2, 2, 4, 4, opacity);
      break;
    case 2:
      dib.DrawMultiply(dc, 2, 2, 4, 4, opacity);
      break;
    case 3:
      dib.DrawMasked(dc, 2, 2, 4, 4, opacity, mask, false);
      break;
    case 4:
      dib.DrawMasked(dc, 2, 2, 4, 4, opacity, mask, true);
      break;
    default:
      dib.DrawMaskedMultiply(dc, 2, 2, 4, 4, opacity, mask);
      break;
  }
}

TEST(DibTest, DrawModesComposeEachPixel) {
  const COLORREF grey128 = RGB(128, 128, 128), grey200 = RGB(200, 200, 200);
  // Half opacity over 200 leaves 200 * 127 / 255, rounded to 100; multiplying gives 128 * 200 /
  // 255, also 100. Only exact white is transparent, so 255, 255, 254 is drawn. DrawMasked keeps
  // the destination under white when its flag is set, but also without the flag once the opacity
  // is below 255, as the case at opacity 200 shows.
  const DrawCase cases[] = {
      {"alpha opaque", COLORONCOLOR, RGB(10, 20, 30), grey200, 255, 0, RGB(10, 20, 30)},
      {"alpha half", COLORONCOLOR, RGB(0, 0, 0), grey200, 128, 0, RGB(100, 100, 100)},
      {"alpha zero", COLORONCOLOR, RGB(0, 0, 0), grey200, 0, 0, grey200},
      {"white opaque keeps", COLORONCOLOR, RGB(255, 255, 255), RGB(1, 2, 3), 255, 1, RGB(1, 2, 3)},
      {"near white shows", COLORONCOLOR, RGB(255, 255, 254), RGB(1, 2, 3), 255, 1, RGB(255, 255, 254)},
      {"white transparency half", COLORONCOLOR, RGB(0, 0, 0), grey200, 128, 1, RGB(100, 100, 100)},
      {"white transparency zero", COLORONCOLOR, RGB(0, 0, 0), grey200, 0, 1, grey200},
      {"multiply opaque", COLORONCOLOR, grey128, grey200, 255, 2, RGB(100, 100, 100)},
      {"multiply zero", COLORONCOLOR, RGB(0, 0, 0), grey200, 0, 2, grey200},
      {"multiply white", COLORONCOLOR, RGB(255, 255, 255), grey200, 255, 2, grey200},
      {"multiply half black", COLORONCOLOR, RGB(0, 0, 0), grey200, 128, 2, RGB(100, 100, 100)},
      {"masked through", COLORONCOLOR, RGB(9, 9, 9), grey200, 255, 3, RGB(9, 9, 9)},
      {"masked white shows without the flag", COLORONCOLOR, RGB(255, 255, 255), grey200, 255, 3,
       RGB(255, 255, 255)},
      {"masked white kept with the flag", COLORONCOLOR, RGB(255, 255, 255), grey200, 255, 4, grey200},
      {"masked white kept below full opacity", COLORONCOLOR, RGB(255, 255, 255), grey200, 200, 3, grey200},
      {"masked zero", COLORONCOLOR, RGB(0, 0, 0), grey200, 0, 3, grey200},
      {"masked multiply", COLORONCOLOR, grey128, grey200, 255, 5, RGB(100, 100, 100)},
      {"masked multiply zero", COLORONCOLOR, grey128, grey200, 0, 5, grey200},
      {"halftone alpha", HALFTONE, RGB(0, 0, 0), grey200, 128, 0, RGB(100, 100, 100)},
      {"halftone multiply", HALFTONE, grey128, grey200, 255, 2, RGB(100, 100, 100)},
  };
  CDib emptyMask;
  // The mask has the size of the destination rectangle, 4 x 4, not that of the 2 x 2 source.
  MakeDib(emptyMask, 4, 4, 1, [](int, int) { return 0u; });
  for (const DrawCase& c : cases) {
    // A fresh canvas for each case, since the modes blend with what is already there.
    vntest::Canvas canvas(8, 8, c.destination);
    CDib dib;
    Solid(dib, 2, 2, c.image);
    dib.SetStretchMode(c.stretchMode);
    DrawIn(dib, &canvas.dc, c.mode, c.opacity, emptyMask);
    EXPECT_EQ(canvas.Pixel(3, 3), c.expected) << c.name;
    EXPECT_EQ(canvas.Pixel(1, 1), c.destination) << c.name << ": outside the destination";
    EXPECT_EQ(canvas.Pixel(6, 6), c.destination) << c.name << ": right and bottom are exclusive";
  }
}

TEST(DibTest, MaskBitOneKeepsTheDestination) {
  CDib mask;
  // Left half of the destination masked.
  MakeDib(mask, 4, 4, 1, [](int x, int) { return x < 2 ? 1u : 0u; });
  for (int mode : {3, 5}) {
    vntest::Canvas canvas(8, 8, RGB(200, 200, 200));
    CDib dib;
    Solid(dib, 2, 2, RGB(0, 0, 0));
    DrawIn(dib, &canvas.dc, mode, 255, mask);
    // The destination covers columns 2 to 5. Mask columns 0 and 1 block columns 2 and 3, so black
    // appears only in 4 and 5.
    EXPECT_EQ(canvas.Row(3), "....##..") << mode;
  }
}

TEST(DibTest, NearestPixelAndHalftoneStretch) {
  // 2 x 1: black, white; stretched to 4 x 1.
  CDib dib;
  MakeDib(dib, 2, 1, 24, [](int x, int) { return x == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
  vntest::Canvas nearest(4, 1, RGB(1, 1, 1));
  dib.Draw(&nearest.dc, 0, 0, 4, 1);
  EXPECT_EQ(nearest.Pixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(nearest.Pixel(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(nearest.Pixel(2, 0), RGB(255, 255, 255));
  EXPECT_EQ(nearest.Pixel(3, 0), RGB(255, 255, 255));

  dib.SetStretchMode(HALFTONE);
  vntest::Canvas smooth(4, 1, RGB(1, 1, 1));
  dib.Draw(&smooth.dc, 0, 0, 4, 1);
  // Pixel centres map back to source positions -0.25, 0.25, 0.75 and 1.25. The outer two clamp to
  // the edge pixels; the inner two mix a quarter and three quarters of white, 63.75 and 191.25,
  // rounded to 64 and 191.
  EXPECT_EQ(smooth.Pixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(smooth.Pixel(1, 0), RGB(64, 64, 64));
  EXPECT_EQ(smooth.Pixel(2, 0), RGB(191, 191, 191));
  EXPECT_EQ(smooth.Pixel(3, 0), RGB(255, 255, 255));

  // Shrinking 4 x 1 (0, 100, 200, 255) to 2 x 1 averages pairs.
  CDib wide;
  const int greys[] = {0, 100, 200, 250};
  // Each pixel is its own palette index, so the averaging has to work on the colours looked up,
  // not on the indices: 0 and 100 give 50, 200 and 250 give 225.
  MakeDib(wide, 4, 1, 8, [](int x, int) { return static_cast<std::uint32_t>(x); });
  for (int i = 0; i < 4; ++i) wide.SetPaletteColor(i, RGB(greys[i], greys[i], greys[i]));
  wide.SetStretchMode(HALFTONE);
  vntest::Canvas half(2, 1);
  wide.Draw(&half.dc, 0, 0, 2, 1);
  EXPECT_EQ(half.Pixel(0, 0), RGB(50, 50, 50));
  EXPECT_EQ(half.Pixel(1, 0), RGB(225, 225, 225));
}

TEST(DibTest, DrawPartCountsSourceRowsFromTheBottom) {
  // Rows from the top: red, green, blue.
  CDib dib;
  const COLORREF rows[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  MakeDib(dib, 1, 3, 24, [&](int, int y) { return rows[y]; });
  vntest::Canvas canvas(1, 2);
  // Source rows 0 and 1 from the bottom: green above blue.
  dib.DrawPart(&canvas.dc, RECT{0, 0, 1, 2}, RECT{0, 0, 1, 2});
  // Counted from the top, the same source rectangle would have shown red above green.
  EXPECT_EQ(canvas.Pixel(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(canvas.Pixel(0, 1), RGB(0, 0, 255));
}

TEST(DibTest, HugeDestinationDrawsOnlyWhatIsVisible) {
  CDib dib;
  MakeDib(dib, 2, 2, 24, [](int x, int y) { return (x + y) % 2 ? RGB(0, 0, 0) : RGB(255, 0, 0); });
  vntest::Canvas canvas(10, 10);
  // Each source pixel covers 500,000 destination pixels a side; the canvas sees the top-left one.
  dib.Draw(&canvas.dc, -5, -5, 1000000, 1000000);
  // The canvas sees destination offsets 5 to 14, all within the first source pixel, so its 100
  // pixels are red. The full destination has 10^12 pixels, so the work has to be limited to the
  // visible part.
  EXPECT_EQ(canvas.Count(RGB(255, 0, 0)), 100);
}

// ---- BMP files ----

std::string Le32(std::uint32_t v) {
  std::string s(4, '\0');
  // Lowest byte first, as BMP files store numbers: 40 becomes 28 00 00 00 in hex.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

std::string Le16(std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// The fields of a BMP file, by default an uncompressed 2 x 2 picture at 24 bits with the 40-byte
// header. Tests copy a valid layout and change what they are about; the bytes of table and pixels
// must be supplied to match.
struct BmpLayout {
  std::uint32_t headerSize = 40;
  std::int32_t width = 2;
  // A negative height marks a file whose first row is the top one.
  std::int32_t height = 2;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  // 0 leaves the number of palette entries to the depth, for example 256 at 8 bits.
  std::uint32_t colors = 0;
  std::string table;
  std::string pixels;
  // Writes 0 as the offset of the pixels, although they still follow the table.
  bool zeroOffset = false;
};

std::string BmpBytes(const BmpLayout& s) {
  std::string info = Le32(s.headerSize) + Le32(static_cast<std::uint32_t>(s.width)) +
                     Le32(static_cast<std::uint32_t>(s.height)) + Le16(1) + Le16(s.bits) + Le32(s.compression) +
                     Le32(0) + Le32(0) + Le32(0) + Le32(s.colors) + Le32(0);
  // A longer header is filled up with zeros to the size it claims, so the table and pixels still
  // start where the offset says.
  if (s.headerSize > 40) info.append(s.headerSize - 40, '\0');
  // The file header takes 14 bytes, so a plain picture without a table has its pixels at 14 + 40 =
  // 54.
  const std::uint32_t offset = s.zeroOffset ? 0 : static_cast<std::uint32_t>(14 + info.size() + s.table.size());
  const std::string file = "BM" + Le32(static_cast<std::uint32_t>(offset + s.pixels.size())) + Le32(0) + Le32(offset);
  return file + info + s.table + s.pixels;
}

// Two rows of a 2-pixel 24-bit picture: bottom row first in the file.
std::string TwoByTwo() {
  // Each row is two blue-green-red triples and 2 bytes of padding, 8 in all: red and green at the
  // bottom, blue and white at the top. The explicit lengths are needed because a literal with zero
  // bytes would otherwise end early.
  std::string bottom = std::string("\x00\x00\xFF", 3) + std::string("\x00\xFF\x00", 3) + std::string(2, '\0');
  std::string top = std::string("\xFF\x00\x00", 3) + std::string("\xFF\xFF\xFF", 3) + std::string(2, '\0');
  return bottom + top;
}

TEST(DibTest, BmpReadResults) {
  vntest::TempDir dir;
  struct Case {
    const char* name;
    BmpLayout layout;
    int cut;  // bytes dropped from the end
    FileResult expected;
  };
  BmpLayout plain;
  plain.pixels = TwoByTwo();
  BmpLayout v4 = plain;
  v4.headerSize = 108;
  BmpLayout v5 = plain;
  v5.headerSize = 124;
  BmpLayout rle = plain;
  rle.bits = 8;
  rle.compression = 1;
  BmpLayout fields = plain;
  fields.compression = 3;
  BmpLayout sixteen = plain;
  sixteen.bits = 16;
  BmpLayout manyColours = plain;
  manyColours.bits = 1;
  // One bit can address only two entries. Table and pixels are supplied in full, 3 * 4 and 2 * 4
  // bytes, so the count is the reason for the refusal and not a short file.
  manyColours.colors = 3;
  manyColours.table = std::string(12, '\0');
  manyColours.pixels = std::string(8, '\0');
  const Case cases[] = {
      {"plain", plain, 0, FR_SUCCESS},
      {"108-byte header", v4, 0, FR_UNSUPPORTED_FORMAT},
      {"124-byte header", v5, 0, FR_UNSUPPORTED_FORMAT},
      {"RLE", rle, 0, FR_UNSUPPORTED_FORMAT},
      {"bit fields", fields, 0, FR_UNSUPPORTED_FORMAT},
      {"16 bits", sixteen, 0, FR_UNSUPPORTED_FORMAT},
      {"3 colours at 1 bit", manyColours, 0, FR_UNSUPPORTED_FORMAT},
      {"short pixels", plain, 1, FR_READ_FAILED},
      {"short header", plain, 30, FR_READ_FAILED},
  };
  for (const Case& c : cases) {
    std::string bytes = BmpBytes(c.layout);
    // The plain file has 70 bytes: without the last one its pixels are short, and without 30 it
    // ends at byte 40, inside the 54 bytes of headers.
    bytes.resize(bytes.size() - c.cut);
    const std::string path = dir.Write(std::string(c.name) + ".bmp", bytes);
    CDib dib;
    // A marker picture, to show that a failed read leaves the object's content alone.
    Solid(dib, 1, 1, RGB(7, 7, 7));
    EXPECT_EQ(dib.ReadBmp(path.c_str()), c.expected) << c.name;
    if (c.expected != FR_SUCCESS) {
      EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(7, 7, 7)) << c.name << ": the old picture stays";
    }
    // The probe is compared with the full read only for whole files, leaving out the 16-bit case
    // and the one with its own colour count.
    if (c.cut == 0 && c.layout.bits != 16 && c.layout.colors == 0) {
      const FileResult probe = CDib::ProbeBmpFile(path.c_str());
      EXPECT_EQ(probe, c.expected) << c.name << ": probe";
    }
  }
  CDib dib;
  EXPECT_EQ(dib.ReadBmp((dir.Path() + "missing.bmp").c_str()), FR_CANNOT_OPEN);
}

TEST(DibTest, BmpReadsTopDownZeroOffsetAndDefaultColourCount) {
  vntest::TempDir dir;
  CDib dib;
  BmpLayout plain;
  plain.pixels = TwoByTwo();
  ASSERT_EQ(dib.ReadBmp(dir.Write("a.bmp", BmpBytes(plain)).c_str()), FR_SUCCESS);
  EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dib.GetPixelColor(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(dib.GetPixelColor(0, 1), RGB(255, 0, 0));

  BmpLayout topDown = plain;
  // The same bytes as before, so the two rows must come out exchanged while Height stays positive.
  topDown.height = -2;
  ASSERT_EQ(dib.ReadBmp(dir.Write("b.bmp", BmpBytes(topDown)).c_str()), FR_SUCCESS);
  EXPECT_EQ(dib.Height(), 2);
  EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(255, 0, 0)) << "the file's first row is the top";
  EXPECT_EQ(dib.GetPixelColor(1, 1), RGB(255, 255, 255));

  // 8 bits with no colour count: 256 entries; the rows right after them when the offset is 0.
  BmpLayout grey;
  grey.bits = 8;
  grey.width = 1;
  grey.height = 1;
  // Entry i is grey i, so the pixel byte 0x40 must read as 64. With the offset given as 0 the
  // reader has to work out 14 + 40 + 1024 = 1078 itself; a wrong start would hit the table or run
  // past the end.
  for (int i = 0; i < 256; ++i) grey.table += std::string{static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), 0};
  grey.pixels = std::string("\x40\0\0\0", 4);
  grey.zeroOffset = true;
  ASSERT_EQ(dib.ReadBmp(dir.Write("c.bmp", BmpBytes(grey)).c_str()), FR_SUCCESS);
  EXPECT_EQ(dib.ColorCount(), 256u);
  EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(64, 64, 64));
}

TEST(DibTest, BmpTooLargeIsRefusedAfterAMessage) {
  vntest::TempDir dir;
  BmpLayout huge;
  // The claim is 40000 * 3 * 20000 = 2,400,000,000 bytes, more than a signed 32-bit number holds,
  // with only 16 bytes of pixels behind it.
  huge.width = 40000;
  huge.height = 20000;
  huge.pixels = std::string(16, '\0');
  vntest::ScopedMessageBoxes boxes;
  CDib dib;
  EXPECT_EQ(dib.ReadBmp(dir.Write("huge.bmp", BmpBytes(huge)).c_str()), FR_CANCELLED);
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(dib.IsEmpty());
  // Reading from memory reports the same picture with a different result than reading the file.
  // The temporary string behind the pointer lives until the call has returned.
  EXPECT_EQ(dib.ReadBmpMemory(reinterpret_cast<const std::uint8_t*>(BmpBytes(huge).data()), BmpBytes(huge).size()),
            FR_OUT_OF_MEMORY);
}

TEST(DibTest, BmpRoundTripsEveryDepth) {
  vntest::TempDir dir;
  for (int bits : {1, 4, 8, 24, 32}) {
    CDib dib;
    // A width of 7 leaves padding in the rows at every depth but 32 bits. The products stay within
    // a byte, at most 180 and 160, and the palette depths use only indices 0 and 1, whose colours
    // are set below.
    MakeDib(dib, 7, 3, bits, [bits](int x, int y) {
      return bits >= 24 ? RGB(x * 30, y * 80, 5) : static_cast<std::uint32_t>((x + y) % 2);
    });
    if (bits <= 8) {
      dib.SetPaletteColor(0, RGB(1, 2, 3));
      dib.SetPaletteColor(1, RGB(250, 240, 230));
    }
    const std::string path = dir.Path() + "r" + std::to_string(bits) + ".bmp";
    ASSERT_EQ(dib.WriteBmp(path.c_str()), FR_SUCCESS) << bits;
    // Writing again replaces the file.
    ASSERT_EQ(dib.WriteBmp(path.c_str()), FR_SUCCESS) << bits;
    CDib back;
    ASSERT_EQ(back.ReadBmp(path.c_str()), FR_SUCCESS) << bits;
    ASSERT_EQ(back.BitCount(), bits);
    for (int y = 0; y < 3; ++y) {
      // Comparing colours and not stored bytes checks the palette and the pixels together.
      for (int x = 0; x < 7; ++x) EXPECT_EQ(back.GetPixelColor(x, y), dib.GetPixelColor(x, y)) << bits;
    }
    int w = 0, h = 0, b = 0;
    std::uint32_t offset = 0;
    EXPECT_EQ(CDib::ProbeBmpFile(path.c_str(), &w, &h, &b, &offset), FR_SUCCESS);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(b, bits);
    // The two headers take 54 bytes and each palette entry 4: 62 at 1 bit, 1078 at 8 bits and 54
    // without a palette.
    EXPECT_EQ(offset, 54u + 4u * dib.ColorCount());
  }
  CDib empty;
  const std::string path = dir.Path() + "empty.bmp";
  EXPECT_EQ(empty.WriteBmp(path.c_str()), FR_WRITE_FAILED);
  // Writing an empty picture must fail without leaving a file behind.
  EXPECT_FALSE(vn::PathExists(path.c_str()));
  CDib dib;
  Solid(dib, 1, 1, 0);
  EXPECT_EQ(dib.WriteBmp((dir.Path() + "no/such/folder.bmp").c_str()), FR_CANNOT_OPEN);
}

}  // namespace

// A claimed size is weighed against the data at the coding's best ratio (none: any size), and a block
// against the limit and the machine's memory.
TEST(DibTest, ClaimsAreWeighedAtTheCodingsBestRatio) {
  // 100 bytes at a ratio of 1032 can yield exactly 103,200, which is still accepted; a claim of
  // 1032 more is refused.
  EXPECT_TRUE(CDib::CanHoldClaim(1032 * 100, 100, 1032));
  EXPECT_FALSE(CDib::CanHoldClaim(1032 * 101, 100, 1032));
  EXPECT_TRUE(CDib::CanHoldClaim(5000, 5000, 1));
  EXPECT_FALSE(CDib::CanHoldClaim(5001, 5000, 1));
  // A ratio of 0 switches the check off, even for the largest claim with no data at all.
  EXPECT_TRUE(CDib::CanHoldClaim(UINT64_MAX, 0, 0));
  EXPECT_TRUE(CDib::FitsMemory(1 << 20));
  EXPECT_FALSE(CDib::FitsMemory(CDib::kMaxImageBytes + 1));
  // A negative size is refused, not taken as small enough.
  EXPECT_FALSE(CDib::FitsMemory(-1));
}
