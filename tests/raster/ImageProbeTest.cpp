#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "raster/Ras.h"

namespace {

std::string Le32(unsigned v) {
  std::string b;
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

std::string Be32(unsigned v) {
  std::string b;
  for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xFF);
  return b;
}

std::string Bmp(int width, int height, int compression = 0) {
  std::string b = "BM" + Le32(0) + Le32(0) + Le32(54) + Le32(40) + Le32(static_cast<unsigned>(width)) +
                  Le32(static_cast<unsigned>(height));
  b += std::string("\x01\x00\x18\x00", 4);
  b += Le32(static_cast<unsigned>(compression)) + std::string(20, '\0');
  return b;
}

std::string Png(unsigned width, unsigned height, char colourType = 2) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + "IHDR" + Be32(width) + Be32(height) + "\x08" + colourType +
         std::string("\0\0\0", 3) + Be32(0);
}

// A JPEG whose frame header follows an application segment and a few fill bytes.
std::string Jpeg(unsigned width, unsigned height, int components) {
  std::string b("\xFF\xD8\xFF\xE1\x00\x06" "Exif\xFF\xFF\xFF\xC2\x00\x11\x08", 17);
  b += static_cast<char>(height >> 8);
  b += static_cast<char>(height & 0xFF);
  b += static_cast<char>(width >> 8);
  b += static_cast<char>(width & 0xFF);
  b += static_cast<char>(components);
  b += std::string(9, '\x01');
  return b;
}

// A big-endian TIFF: width and length as LONG and SHORT, three samples of 8 bits (values at an offset).
std::string Tiff(unsigned width, unsigned height) {
  std::string b = std::string("MM\0*", 4) + Be32(8);
  auto entry = [&b](unsigned tag, unsigned type, unsigned count, unsigned value) {
    b += static_cast<char>(tag >> 8);
    b += static_cast<char>(tag & 0xFF);
    b += static_cast<char>(0);
    b += static_cast<char>(type);
    b += Be32(count) + Be32(value);
  };
  b += std::string("\x00\x04", 2);
  entry(256, 4, 1, width);
  entry(257, 3, 1, height << 16);
  entry(258, 3, 3, 8 + 2 + 4 * 12 + 4);
  entry(277, 3, 1, 3u << 16);
  b += Be32(0);
  b += std::string("\x00\x08\x00\x08\x00\x08", 6);
  return b;
}

std::string Vnr(char version, unsigned total, unsigned type) {
  std::string b = "VeldeNoka Image v";
  b += version;
  b += std::string(2, '\0') + Le32(total) + Le32(type) + Le32(7) + Le32(0) + Le32(640) + Le32(480) + Le32(24);
  b += std::string(32, '\0');
  return b;
}

}  // namespace

TEST(ImageProbe, HeadersByKind) {
  struct Case {
    const char* name;
    std::string bytes;
    FileResult result;
    int type, width, height, bits;
  };
  std::string vnr = Vnr('2', 0, 3);
  vnr += "payload";
  vnr.replace(20, 4, Le32(static_cast<unsigned>(vnr.size())));
  const Case cases[] = {
      {"a.bmp", Bmp(640, -480), FR_SUCCESS, 1, 640, 480, 24},
      {"b.BMP", Bmp(640, 480, 1), FR_UNSUPPORTED_FORMAT, 0, 0, 0, 0},
      {"c.bmp", "BM", FR_READ_FAILED, 0, 0, 0, 0},
      {"d.png", Png(1000, 500), FR_SUCCESS, 3, 1000, 500, 24},
      {"e.png", Png(1000, 500, 6), FR_SUCCESS, 3, 1000, 500, 32},
      {"f.png", "GIF89a" + std::string(40, '\0'), FR_UNSUPPORTED_FORMAT, 0, 0, 0, 0},
      {"g.JPEG", Jpeg(300, 600, 3), FR_SUCCESS, 2, 300, 600, 24},
      {"h.jpg", Jpeg(300, 600, 4), FR_NONE, 0, 0, 0, 0},
      {"i.jpg", Jpeg(300, 600, 1).substr(0, 20), FR_READ_FAILED, 0, 0, 0, 0},
      {"j.tif", Tiff(300, 200), FR_SUCCESS, 4, 300, 200, 24},
      {"k.tiff", "II*\0", FR_NONE, 0, 0, 0, 0},
      {"l.vnr", vnr, FR_SUCCESS, 3, 640, 480, 24},
      {"m.vnr", Vnr('3', 80, 3), FR_UNSUPPORTED_FORMAT, 0, 0, 0, 0},
      {"n.vnr", Vnr('1', 81, 3), FR_UNSUPPORTED_FORMAT, 0, 0, 0, 0},
      {"o.vnr", std::string(79, 'V'), FR_UNSUPPORTED_FORMAT, 0, 0, 0, 0},
      {"p.gif", "GIF89a", FR_UNSUPPORTED_EXT, 0, 0, 0, 0},
  };
  vntest::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write(c.name, c.bytes);
    ImageHeaderInfo info;
    EXPECT_EQ(Ras::ProbeImageFile(path.c_str(), info), c.result) << c.name;
    EXPECT_EQ(info.type, c.type) << c.name;
    EXPECT_EQ(info.width, c.width) << c.name;
    EXPECT_EQ(info.height, c.height) << c.name;
    EXPECT_EQ(info.bits, c.bits) << c.name;
  }
  ImageHeaderInfo info;
  EXPECT_EQ(Ras::ProbeImageFile((dir.Path() + "missing.png").c_str(), info), FR_CANNOT_OPEN);
  const std::string png = Png(3, 4);
  EXPECT_EQ(ProbeImageBytes(IMG_PNG, reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), info), FR_SUCCESS);
  EXPECT_EQ(info.width, 3);
}
