// A TIFF read on demand decodes rows only as drawing samples them, yet every frame, pixel query and the
// rows themselves equal those of the picture decoded whole.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "picture/Dib.h"
#include "picture/TiffImage.h"

namespace {

// One row of the table: how a picture is written to disk, and whether drawing it shrunk may leave
// some of its rows undecoded.
struct OnDemandCase {
  const char* name;
  std::uint16_t samples;      // 3: RGB, 1: 8-bit grey
  std::uint16_t bits;
  std::uint16_t compression;
  std::uint32_t rowsPerStrip;
  bool shrunkFramePartial;  // whether a frame of a tenth leaves rows undecoded (not with one compressed strip)
};

// A picture of 41 x 67 whose every row and column differs, in strips of the case's height.
std::string WriteOnDemandTiff(const vntest::TempDir& dir, const OnDemandCase& c) {
  // 41 pixels are not a multiple of four and 67 rows are not a multiple of the strip heights 3, 5
  // and 8, so the last strip comes out short: with 8 rows per strip there are nine strips and the
  // ninth holds 3 rows.
  const std::uint32_t width = 41, length = 67;
  const std::string path = dir.Path() + "/" + c.name + ".tif";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return "";
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, length);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, c.compression);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, c.rowsPerStrip);
  // Bytes of one packed row, rounded up to a whole byte: 41 RGB pixels of 8 bits give (984 + 7) /
  // 8 = 123, grey gives 41.
  const std::size_t line = (static_cast<std::size_t>(width) * c.samples * c.bits + 7) / 8;
  std::vector<std::uint8_t> row(line);
  for (std::uint32_t y = 0; y < length; ++y) {
    // The sum wraps at 256 through the cast. For y = 2 and i = 3 it is 74 + 33 + 6 = 113. A row or
    // column taken from the wrong place therefore shows up as a different colour.
    for (std::size_t i = 0; i < line; ++i) row[i] = static_cast<std::uint8_t>(y * 37 + i * 11 + (i * y) % 13);
    // libtiff reports a failed row as a negative result; the empty path returned then stops the
    // test at its first assertion for the case.
    if (TIFFWriteScanline(tif, row.data(), y, 0) < 0) {
      TIFFClose(tif);
      return "";
    }
  }
  // Closing writes out what libtiff still holds, including the directory, so it has to come before
  // the path is handed to a reader.
  TIFFClose(tif);
  return path;
}

struct Frame {
  const char* name;
  RECT dest;
  RECT source;  // rows counted from the bottom
};

// Draws one frame on a fresh canvas at full opacity and returns every canvas pixel, row by row.
// The area outside the destination is included, so drawing beyond the frame also makes two results
// differ.
std::vector<COLORREF> Paint(const CDib& dib, const Frame& f) {
  vntest::Canvas canvas(200, 200, RGB(1, 2, 3));
  dib.DrawPartAlpha(&canvas.dc, f.dest, f.source, 255);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) pixels.push_back(canvas.Pixel(x, y));
  }
  return pixels;
}

TEST(TiffOnDemand, FramesPixelsAndRowsEqualTheWholeDecode) {
  // A single uncompressed strip still allows separate rows to be read, while a single deflate
  // strip has to be unpacked from its start, hence the one false. With nine LZW strips, the seven
  // rows of the shrunk frame can touch seven strips at most, so some stay pending.
  const OnDemandCase cases[] = {
      {"rgb-none-1", 3, 8, COMPRESSION_NONE, 1, true},
      {"rgb-none-whole", 3, 8, COMPRESSION_NONE, 67, true},
      {"rgb-lzw-1", 3, 8, COMPRESSION_LZW, 1, true},
      {"rgb-lzw-8", 3, 8, COMPRESSION_LZW, 8, true},
      {"rgb-deflate-whole", 3, 8, COMPRESSION_ADOBE_DEFLATE, 67, false},
      {"grey-lzw-5", 1, 8, COMPRESSION_LZW, 5, true},
      {"grey-none-3", 1, 8, COMPRESSION_NONE, 3, true},
  };
  // Shrunk to a tenth, one to one, enlarged three times, and a window of the middle, each in both modes.
  const Frame frames[] = {
      {"tenth", {5, 5, 9, 12}, {0, 0, 41, 67}},
      {"one to one", {0, 0, 41, 67}, {0, 0, 41, 67}},
      {"enlarged", {0, 0, 123, 201}, {0, 0, 41, 67}},
      {"window", {10, 10, 190, 190}, {12, 20, 30, 45}},
  };
  vntest::TempDir dir;
  for (const OnDemandCase& c : cases) {
    const std::string path = WriteOnDemandTiff(dir, c);
    ASSERT_FALSE(path.empty()) << c.name;
    CDib whole;
    ASSERT_EQ(ReadTiffImage(path.c_str(), whole), FR_SUCCESS) << c.name;
    // The reference must have nothing pending, otherwise two pictures decoded on demand would be
    // compared with each other.
    ASSERT_FALSE(whole.HasPendingRows());
    // Each mode opens its own on-demand picture, because rows decoded while drawing in one mode
    // would no longer be pending in the next.
    for (int mode : {COLORONCOLOR, HALFTONE}) {
      whole.SetStretchMode(mode);
      CDib lazy;
      ASSERT_EQ(ReadTiffImageOnDemand(path.c_str(), lazy), FR_SUCCESS) << c.name;
      lazy.SetStretchMode(mode);
      ASSERT_EQ(lazy.Width(), whole.Width());
      ASSERT_EQ(lazy.Height(), whole.Height());
      ASSERT_EQ(lazy.BitCount(), whole.BitCount());
      for (const Frame& f : frames) {
        EXPECT_EQ(Paint(lazy, f), Paint(whole, f)) << c.name << ", " << f.name << ", mode " << mode;
        // This check relies on the shrunk frame being first in the table, since the one to one
        // frame after it samples all 67 rows. HALFTONE is left out because it averages source
        // pixels and so may need rows that COLORONCOLOR skips.
        if (mode == COLORONCOLOR && std::strcmp(f.name, "tenth") == 0) {
          EXPECT_EQ(lazy.HasPendingRows(), c.shrunkFramePartial) << c.name << ": a shrunk frame decodes only the rows it samples";
        }
      }
      for (int y = 0; y < whole.Height(); y += 5) {
        for (int x = 0; x < whole.Width(); x += 3) {
          ASSERT_EQ(lazy.GetPixelColor(x, y), whole.GetPixelColor(x, y)) << c.name << " at " << x << ", " << y;
        }
      }
      // The stride counts the padding at the end of each row, so those bytes have to match too.
      const std::size_t bytes = static_cast<std::size_t>(whole.Stride()) * whole.Height();
      EXPECT_EQ(std::memcmp(lazy.Bits(), whole.Bits(), bytes), 0) << c.name << ": the rows, every one decoded";
      EXPECT_FALSE(lazy.HasPendingRows());
    }
  }
}

// Four tiles of 16 x 16 make up the 32 x 32 picture. The on-demand reader must still succeed on
// it, but return with no rows left pending.
TEST(TiffOnDemand, TiledPicturesAreDecodedWhole) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "/tiled.tif";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 32);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 32);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
  TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
  std::vector<std::uint8_t> tile(16 * 16 * 3, 200);
  // Tiles are numbered from 0 row by row, and each takes 16 * 16 * 3 = 768 bytes.
  for (std::uint32_t t = 0; t < 4; ++t) ASSERT_GE(TIFFWriteEncodedTile(tif, t, tile.data(), tile.size()), 0);
  TIFFClose(tif);
  CDib dib;
  ASSERT_EQ(ReadTiffImageOnDemand(path.c_str(), dib), FR_SUCCESS);
  EXPECT_FALSE(dib.HasPendingRows());
  // The far corner lies in the last tile, so this pixel is right only if the decode went beyond
  // the first one.
  EXPECT_EQ(dib.GetPixelColor(31, 31), RGB(200, 200, 200));
}

}  // namespace
