// A picture header may claim any size: the readers weigh the claim against the bytes there are (at the
// best ratio of the coding) before they allocate, and still open large pictures of one colour.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "picture/Dib.h"
#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"
#include "picture/TiffImage.h"

namespace {

void ScAppend(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

void ScNoFlush(png_structp) {}

// A PNG of one colour (every sample 0), compressed as hard as zlib can.
std::string ScPng(std::uint32_t width, std::uint32_t height, int depth, int colorType) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, ScAppend, ScNoFlush);
  png_set_compression_level(png, 9);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_IHDR(png, info, width, height, depth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[2] = {{10, 20, 30}, {200, 210, 220}};
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 2);
  png_write_info(png, info);
  std::vector<png_byte> row(png_get_rowbytes(png, info), 0);
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The PNG with its header's size replaced (and the header's CRC made good again).
std::string ScPngClaiming(std::string png, std::uint32_t width, std::uint32_t height) {
  auto put = [&png](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  put(29, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
  return png;
}

// A JPEG of one colour; grey with optimised Huffman tables is the smallest a Huffman coder makes.
std::string ScJpeg(int width, int height, int components, bool optimize, bool progressive) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  cinfo.optimize_coding = optimize ? TRUE : FALSE;
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * components, 128);
  JSAMPROW pointer = row.data();
  while (cinfo.next_scanline < cinfo.image_height) jpeg_write_scanlines(&cinfo, &pointer, 1);
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

// The JPEG with its frame header's size replaced.
std::string ScJpegClaiming(std::string jpeg, int width, int height) {
  const std::size_t sof = jpeg.find("\xFF\xC0");
  EXPECT_NE(sof, std::string::npos);
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width);
  return jpeg;
}

// A grey TIFF of one colour in strips of 64 rows, written by libtiff.
std::string ScTiff(const std::string& path, std::uint32_t width, std::uint32_t length, std::uint16_t compression) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  EXPECT_NE(tif, nullptr);
  if (!tif) return path;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, length);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_ADOBE_DEFLATE) TIFFSetField(tif, TIFFTAG_ZIPQUALITY, 9);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64);
  std::vector<std::uint8_t> row(width, 0x40);
  for (std::uint32_t y = 0; y < length; ++y) EXPECT_GE(TIFFWriteScanline(tif, row.data(), y, 0), 0);
  TIFFClose(tif);
  return path;
}

// The TIFF's width and length tags replaced (tags 256 and 257 as libtiff writes them: LONG or SHORT).
std::string ScTiffClaiming(std::string tiff, std::uint32_t width, std::uint32_t length) {
  auto u16 = [&tiff](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(tiff[at]) |
                                      (static_cast<unsigned char>(tiff[at + 1]) << 8));
  };
  auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  const std::uint32_t ifd = u32(4);
  const std::uint32_t count = u16(ifd);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = ifd + 2 + 12 * i;
    const std::uint32_t tag = u16(e);
    if (tag != 256 && tag != 257) continue;
    tiff[e + 2] = 4;  // LONG
    tiff[e + 3] = 0;
    const std::uint32_t v = tag == 256 ? width : length;
    for (int b = 0; b < 4; ++b) tiff[e + 8 + b] = static_cast<char>(v >> (8 * b));
  }
  return tiff;
}

const std::uint8_t* ScBytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

}  // namespace

// Small files whose headers claim 8000 x 8000 pixels: refused with 11 before any bitmap is allocated,
// from files and from memory alike, and the bitmap held before stays.
TEST(SizeClaim, HeadersClaimingMoreThanTheDataHoldAreRefusedBeforeAllocating) {
  vntest::TempDir dir;
  const std::string png = ScPngClaiming(ScPng(16, 16, 8, PNG_COLOR_TYPE_RGB), 8000, 8000);
  const std::string jpeg = ScJpegClaiming(ScJpeg(16, 16, 3, false, false), 8000, 8000);
  const std::string tiff = ScTiffClaiming(vntest::ReadFileBytes(ScTiff(dir.Path() + "t.tif", 16, 16, 1)), 8000, 8000);
  const std::string lzw =
      ScTiffClaiming(vntest::ReadFileBytes(ScTiff(dir.Path() + "l.tif", 16, 16, COMPRESSION_LZW)), 8000, 8000);
  struct Case {
    const char* name;
    std::string bytes;
    std::string file;
  };
  const Case cases[] = {
      {"PNG", png, dir.Write("claim.png", png)},
      {"JPEG", jpeg, dir.Write("claim.jpg", jpeg)},
      {"TIFF", tiff, dir.Write("claim.tif", tiff)},
      {"LZW TIFF", lzw, dir.Write("claim-lzw.tif", lzw)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool memory : {false, true}) {
      SCOPED_TRACE(memory ? "memory" : "file");
      CDib dib;
      ASSERT_TRUE(dib.Attach(2, 2, 24, CDib::AllocateBlock(static_cast<std::size_t>(40 + 8 * 2), true)));
      CDib::TakeLargestBlockRequest();
      FileResult r = FR_NONE;
      if (c.bytes[0] == '\x89') {
        r = memory ? ReadPngMemory(dib, ScBytes(c.bytes), c.bytes.size()) : ReadPngFile(dib, c.file.c_str());
      } else if (c.bytes[0] == '\xFF') {
        r = memory ? ReadJpegMemory(dib, ScBytes(c.bytes), c.bytes.size()) : ReadJpegFile(dib, c.file.c_str());
      } else {
        r = memory ? ReadTiffImageMemory(ScBytes(c.bytes), c.bytes.size(), dib) : ReadTiffImage(c.file.c_str(), dib);
      }
      EXPECT_EQ(r, FR_READ_FAILED);
      EXPECT_EQ(CDib::TakeLargestBlockRequest(), 0u) << "nothing was allocated for the claimed pixels";
      EXPECT_EQ(dib.Width(), 2);
    }
  }
}

// Pictures of one colour compress close to their codings' limits, and still open: 10000 x 10000 pixels,
// and a progressive JPEG (one bit a block, the Huffman floor) of 4000 x 4000.
TEST(SizeClaim, LargePicturesOfOneColourStillOpen) {
  vntest::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    int size;
    int bits;
  };
  const Case cases[] = {
      {"1-bit palette PNG", ScPng(10000, 10000, 1, PNG_COLOR_TYPE_PALETTE), 10000, 1},
      {"grey JPEG, optimised tables", ScJpeg(10000, 10000, 1, true, false), 10000, 8},
      {"grey progressive JPEG", ScJpeg(4000, 4000, 1, true, true), 4000, 8},
      {"deflate TIFF", vntest::ReadFileBytes(ScTiff(dir.Path() + "d.tif", 10000, 10000, COMPRESSION_ADOBE_DEFLATE)),
       10000, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDib dib;
    FileResult r = FR_NONE;
    if (c.bytes[0] == '\x89') r = ReadPngMemory(dib, ScBytes(c.bytes), c.bytes.size());
    else if (c.bytes[0] == '\xFF') r = ReadJpegMemory(dib, ScBytes(c.bytes), c.bytes.size());
    else r = ReadTiffImageMemory(ScBytes(c.bytes), c.bytes.size(), dib);
    ASSERT_EQ(r, FR_SUCCESS) << c.bytes.size() << " bytes";
    EXPECT_EQ(dib.Width(), c.size);
    EXPECT_EQ(dib.Height(), c.size);
    EXPECT_EQ(dib.BitCount(), c.bits);
  }
}

// The bound itself: data of n bytes holds at most n x ratio bytes of samples; a coding without a bound
// holds any.
TEST(SizeClaim, ClaimsAreWeighedAtTheCodingsBestRatio) {
  EXPECT_TRUE(CDib::CanHoldClaim(1032 * 100, 100, 1032));
  EXPECT_FALSE(CDib::CanHoldClaim(1032 * 101, 100, 1032));
  EXPECT_TRUE(CDib::CanHoldClaim(5000, 5000, 1));
  EXPECT_FALSE(CDib::CanHoldClaim(5001, 5000, 1));
  EXPECT_TRUE(CDib::CanHoldClaim(UINT64_MAX, 0, 0));
  EXPECT_TRUE(CDib::FitsMemory(1 << 20));
  EXPECT_FALSE(CDib::FitsMemory(CDib::kMaxImageBytes + 1));
  EXPECT_FALSE(CDib::FitsMemory(-1));
}
