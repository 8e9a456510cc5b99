/*
 * Builds .vnr files byte by byte and checks how the header and the embedded PNG or JPEG are judged
 * apart from each other. VrPayload encodes a small picture, VrFile puts a header before it as
 * VrSpec directs, and each case breaks at most one rule. The last test sends such a file through
 * the general Load, which treats placement differently from ReadVnr.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"
#include "raster/Ras.h"
#include "raster/RasVnr.h"

namespace {

// Appends the low byte first by shifting, so the result does not depend on the machine's byte
// order.
std::string VrLe32(std::uint32_t v) {
  std::string b;
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

std::string VrLeDouble(double d) {
  // memcpy takes the bit pattern without converting the number; the loop then writes it with the
  // low byte first.
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof d);
  std::string b;
  for (int i = 0; i < 8; ++i) b += static_cast<char>((bits >> (8 * i)) & 0xFF);
  return b;
}

// The bytes of a 6 x 4 picture as PNG or JPEG.
std::string VrPayload(const vntest::TempDir& dir, bool png) {
  CDib dib;
  EXPECT_TRUE(vntest::AllocDib(dib, 6, 4, 24));
  std::memset(dib.Bits(), 0x80, static_cast<std::size_t>(dib.Stride()) * 4);
  const std::string path = dir.Path() + (png ? "payload.png" : "payload.jpg");
  EXPECT_EQ(png ? WritePngFile(dib, path.c_str(), 6) : WriteJpegFile(dib, path.c_str(), 80), FR_SUCCESS);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A value is both the recipe for a header and a way to break it. In these cases type 3 goes with a
// PNG and type 2 with a JPEG, and version 1 reads its payload from 80, version 2 from 128.
struct VrSpec {
  char version = '1';
  std::uint32_t type = 3;
  std::size_t payloadAt = 80;  // where the payload is put
  int sizeDelta = 0;           // added to the stored size
};

// The fields are packed without gaps: 17 letters of magic, the version at 17, two zeros, the size
// at 20, six 32-bit values from 24 and four doubles from 48, which ends at 80. A payloadAt under
// 80 would therefore cut the header.
std::string VrFile(const std::string& payload, const VrSpec& s) {
  std::string b = "VeldeNoka Image v";
  b += s.version;
  b += std::string(2, '\0');
  b += VrLe32(0);  // size, filled below
  b += VrLe32(s.type) + VrLe32(77) + VrLe32(0) + VrLe32(6) + VrLe32(4) + VrLe32(24);
  b += VrLeDouble(139.5) + VrLeDouble(35.25) + VrLeDouble(139.75) + VrLeDouble(35.5);
  // Fills up to the payload with zeros: nothing for 80, 48 bytes for 128.
  b.resize(s.payloadAt, '\0');
  b += payload;
  // The stored size counts the whole file, header included, so it can be set only once the payload
  // is in; a delta of 1 either way makes the header invalid.
  const std::string size = VrLe32(static_cast<std::uint32_t>(static_cast<int>(b.size()) + s.sizeDelta));
  b.replace(20, 4, size);
  return b;
}

TEST(RasVnr, HeaderAndPayload) {
  vntest::TempDir dir;
  const std::string png = VrPayload(dir, true);
  const std::string jpg = VrPayload(dir, false);
  struct Case {
    const char* name;
    std::string bytes;
    FileResult header;  // ReadVnrHeader
    FileResult read;    // Ras::ReadVnr
    int type;
  };
  // The header result looks only at magic, version and size, so a wrong payload place or type
  // still gives a good header and fails in ReadVnr. The 100-byte file is such a case: its size is
  // right, but it ends before 128.
  const Case cases[] = {
      {"version 1, PNG from 80", VrFile(png, {'1', 3, 80, 0}), FR_SUCCESS, FR_SUCCESS, IMG_PNG},
      {"version 2, PNG from 128", VrFile(png, {'2', 3, 128, 0}), FR_SUCCESS, FR_SUCCESS, IMG_PNG},
      {"version 2, JPEG from 128", VrFile(jpg, {'2', 2, 128, 0}), FR_SUCCESS, FR_SUCCESS, IMG_JPEG},
      {"version 1 does not read from 128", VrFile(png, {'1', 3, 128, 0}), FR_SUCCESS, FR_UNSUPPORTED_FORMAT, 0},
      {"version 2 does not read from 80", VrFile(png, {'2', 3, 80, 0}), FR_SUCCESS, FR_UNSUPPORTED_FORMAT, 0},
      {"version 3", VrFile(png, {'3', 3, 80, 0}), FR_UNSUPPORTED_FORMAT, FR_UNSUPPORTED_FORMAT, 0},
      {"payload type 4", VrFile(png, {'1', 4, 80, 0}), FR_SUCCESS, FR_UNSUPPORTED_FORMAT, 0},
      {"size one byte short", VrFile(png, {'1', 3, 80, -1}), FR_UNSUPPORTED_FORMAT, FR_UNSUPPORTED_FORMAT, 0},
      {"size one byte long", VrFile(png, {'1', 3, 80, 1}), FR_UNSUPPORTED_FORMAT, FR_UNSUPPORTED_FORMAT, 0},
      {"version 2 header cut at 100 bytes", VrFile("", {'2', 3, 100, 0}), FR_SUCCESS, FR_UNSUPPORTED_FORMAT, 0},
      {"79 bytes", VrFile("", {'1', 3, 80, 0}).substr(0, 79), FR_UNSUPPORTED_FORMAT, FR_UNSUPPORTED_FORMAT, 0},
      {"other magic", "VeldeNoka Image w" + VrFile(png, {'1', 3, 80, 0}).substr(17), FR_UNSUPPORTED_FORMAT,
       FR_UNSUPPORTED_FORMAT, 0},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("map.vnr", c.bytes);
    VnrHeader header;
    EXPECT_EQ(ReadVnrHeader(path.c_str(), header), c.header) << c.name;
    if (c.header == FR_SUCCESS) {
      EXPECT_EQ(header.width, 6) << c.name;
      EXPECT_EQ(header.keptValue, 77) << c.name;
      // The extent is known from the header alone.
      EXPECT_EQ(header.xmin, 139.5) << c.name;
      EXPECT_EQ(header.ymax, 35.5) << c.name;
      Ras probe;
      // Probing takes null for outputs that are not wanted and succeeds even for files whose
      // payload cannot be read.
      EXPECT_EQ(probe.ProbeImageFile(path.c_str(), nullptr, nullptr, nullptr, nullptr), FR_SUCCESS) << c.name;
    }
    Ras layer;
    EXPECT_EQ(layer.ReadVnr(path.c_str()), c.read) << c.name;
    EXPECT_EQ(layer.GetImageType(), c.type) << c.name;
    if (c.read != FR_SUCCESS) {
      // A good header is not enough to leave anything behind: when the payload fails, the layer
      // stays empty with type 0.
      EXPECT_TRUE(layer.GetDib().IsEmpty()) << c.name;
      continue;
    }
    EXPECT_EQ(layer.GetDib().Width(), 6) << c.name;
    EXPECT_EQ(layer.GetVnrValue(), 77) << c.name;
    EXPECT_EQ(layer.GetExtent(), (MapRect{139.5, 35.25, 139.75, 35.5})) << c.name;
  }
  VnrHeader header;
  EXPECT_EQ(ReadVnrHeader((dir.Path() + "none.vnr").c_str(), header), FR_CANNOT_OPEN);
}

TEST(RasVnr, LoadsLikeAnyPicture) {
  vntest::TempDir dir;
  const std::string path = dir.Write("Map.VNR", VrFile(VrPayload(dir, false), {'2', 2, 128, 0}));
  Ras layer;
  ASSERT_EQ(layer.Load(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(layer.GetImageType(), IMG_JPEG);
  EXPECT_EQ(layer.GetDib().Height(), 4);
  // Load gives the pixel grid, 6 by 4, and not the degrees in the header, which only ReadVnr
  // applies. The type is that of the payload, not of the .vnr wrapper.
  EXPECT_EQ(layer.GetExtent(), (MapRect{0, 0, 6, 4}));
}

}  // namespace
