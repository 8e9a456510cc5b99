/*
 * Reads just the few header bytes each format needs through ImageByteSource::ReadAt, checks them
 * and fills ImageHeaderInfo only once they all pass. ProbeImageHeader clears the info and picks
 * the prober by kind; ProbeImageBytes takes the same path over a memory block wrapped in a
 * MemoryImageSource. ImageKindOfPath goes by the extension alone, so it is the prober's own check
 * of the leading bytes that tells whether the contents match. The probers share no state and may
 * be called in any order.
 */
#include "raster/ImageProbe.h"

#include <cstring>
#include <vector>

#include "util/PathUtil.h"

namespace {

std::uint16_t ProbeLe16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Built byte by byte, so the result depends neither on the host's byte order nor on the alignment
// of p. Each byte is widened before its shift, because a byte shifted by 24 as a plain int could
// run into the sign bit.
std::uint32_t ProbeLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ProbeBe16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t ProbeBe32(const unsigned char* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// Accepts only the uncompressed layout with a 40-byte info header. The 54 bytes are the 14-byte
// file header plus that info header, so offset 14 holds the info header's size and offset 30 its
// compression.
FileResult ProbeBmpHeader(ImageByteSource& src, ImageHeaderInfo& info) {
  unsigned char h[54];
  if (!src.ReadAt(0, h, sizeof h)) return FR_READ_FAILED;
  if (h[0] != 'B' || h[1] != 'M' || ProbeLe32(h + 14) != 40 || ProbeLe32(h + 30) != 0) {
    return FR_UNSUPPORTED_FORMAT;
  }
  const std::int32_t width = static_cast<std::int32_t>(ProbeLe32(h + 18));
  const std::int32_t height = static_cast<std::int32_t>(ProbeLe32(h + 22));
  // A negative height stores the rows top-down.
  if (width <= 0 || height == 0 || height == INT32_MIN) return FR_UNSUPPORTED_FORMAT;
  info.type = IMG_BMP;
  info.width = width;
  // The stored -600 becomes 600. INT32_MIN was refused above because its negation does not fit in
  // 32 bits.
  info.height = height < 0 ? -height : height;
  info.bits = ProbeLe16(h + 28);
  return FR_SUCCESS;
}

// Walks the marker segments from the start of the file until a frame header gives the size.
// Segments before it, such as embedded metadata, are stepped over by their length and not read.
// Reaching the scan data or the end marker first answers FR_NONE, while running out of bytes
// answers FR_READ_FAILED.
FileResult ProbeJpegHeader(ImageByteSource& src, ImageHeaderInfo& info) {
  unsigned char b[8];
  if (!src.ReadAt(0, b, 2)) return FR_READ_FAILED;
  if (b[0] != 0xFF || b[1] != 0xD8) return FR_UNSUPPORTED_FORMAT;
  std::uint64_t pos = 2;
  for (;;) {
    if (!src.ReadAt(pos, b, 2)) return FR_READ_FAILED;
    if (b[0] != 0xFF) return FR_NONE;
    if (b[1] == 0xFF) {  // fill byte
      // Advances by one byte only, since the second 0xFF may itself begin the marker: in FF FF C0
      // the next pass reads FF C0.
      ++pos;
      continue;
    }
    const unsigned marker = b[1];
    pos += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return FR_NONE;              // no frame before the data
    if (!src.ReadAt(pos, b, 2)) return FR_READ_FAILED;
    const unsigned length = ProbeBe16(b);
    if (length < 2) return FR_NONE;
    // The three codes left out lie in the frame range but are not frames: C4 carries Huffman
    // tables, C8 is reserved and CC carries arithmetic coding conditions.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // The length counts its own two bytes, so 8 covers them plus precision (1), height (2),
      // width (2) and component count (1). The six bytes read next therefore start with the
      // precision, and height comes before width.
      if (length < 8) return FR_NONE;
      if (!src.ReadAt(pos + 2, b, 6)) return FR_READ_FAILED;
      const int height = ProbeBe16(b + 1);
      const int width = ProbeBe16(b + 3);
      const int components = b[5];
      if (width == 0 || height == 0 || (components != 1 && components != 3)) return FR_NONE;
      info.type = IMG_JPEG;
      info.width = width;
      info.height = height;
      info.bits = components * 8;
      return FR_SUCCESS;
    }
    // pos stands on the length field, which the length includes, so this lands on the next marker.
    pos += length;
  }
}

FileResult ProbePngHeader(ImageByteSource& src, ImageHeaderInfo& info) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  unsigned char h[8 + 8 + 13];
  if (!src.ReadAt(0, h, 8)) return FR_READ_FAILED;
  // The signature is tested on its own before the longer read, so a short file that is no PNG
  // answers FR_UNSUPPORTED_FORMAT and only a truncated PNG answers FR_READ_FAILED.
  if (std::memcmp(h, kSignature, 8) != 0) return FR_UNSUPPORTED_FORMAT;
  if (!src.ReadAt(0, h, sizeof h)) return FR_READ_FAILED;
  if (ProbeBe32(h + 8) != 13 || std::memcmp(h + 12, "IHDR", 4) != 0) return FR_READ_FAILED;
  const std::uint32_t width = ProbeBe32(h + 16);
  const std::uint32_t height = ProbeBe32(h + 20);
  const int depth = h[24];
  int channels = 0;
  switch (h[25]) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return FR_READ_FAILED;
  }
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return FR_READ_FAILED;
  info.type = IMG_PNG;
  info.width = static_cast<int>(width);
  info.height = static_cast<int>(height);
  // Palette pictures count one channel, the index. RGB at depth 16 gives 3 * 16 = 48, RGBA at
  // depth 8 gives 32.
  info.bits = channels * depth;
  return FR_SUCCESS;
}

// Reads the first image directory only. The byte order mark decides how every later number is
// read, through u16 and u32. Every failure, a short read included, answers FR_NONE.
FileResult ProbeTiffHeader(ImageByteSource& src, ImageHeaderInfo& info) {
  unsigned char h[8];
  if (!src.ReadAt(0, h, sizeof h)) return FR_NONE;
  const bool little = h[0] == 'I' && h[1] == 'I' && h[2] == 42 && h[3] == 0;
  const bool big = h[0] == 'M' && h[1] == 'M' && h[2] == 0 && h[3] == 42;
  if (!little && !big) return FR_NONE;
  auto u16 = [little](const unsigned char* p) { return little ? ProbeLe16(p) : ProbeBe16(p); };
  auto u32 = [little](const unsigned char* p) { return little ? ProbeLe32(p) : ProbeBe32(p); };
  const std::uint64_t ifd = u32(h + 4);
  unsigned char c[2];
  if (!src.ReadAt(ifd, c, 2)) return FR_NONE;
  const unsigned count = u16(c);
  std::vector<unsigned char> entries(static_cast<std::size_t>(count) * 12);
  if (count == 0 || !src.ReadAt(ifd + 2, entries.data(), entries.size())) return FR_NONE;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitsPerSample = 0;
  std::uint32_t samples = 1;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* e = entries.data() + static_cast<std::size_t>(i) * 12;
    const unsigned tag = u16(e);
    const unsigned type = u16(e + 2);
    const std::uint32_t n = u32(e + 4);
    // A SHORT or LONG value; several SHORTs beyond four bytes lie at the offset the entry gives.
    std::uint32_t value = 0;
    // Type 3 is SHORT and type 4 LONG. A SHORT stored in the entry fills the first two bytes of
    // the value field in either byte order, so it is read as 16 bits. For a longer list only the
    // first value is taken: bits per sample 8, 8, 8 yields 8, which the sample count multiplies
    // later.
    if (type == 3) {
      if (n <= 2) {
        value = u16(e + 8);
      } else {
        unsigned char v[2];
        if (!src.ReadAt(u32(e + 8), v, 2)) return FR_NONE;
        value = u16(v);
      }
    } else if (type == 4) {
      value = u32(e + 8);
    } else {
      continue;
    }
    if (n == 0) continue;
    if (tag == 256) width = value;
    else if (tag == 257) height = value;
    else if (tag == 258) bitsPerSample = value;
    else if (tag == 277) samples = value;
  }
  // Multiplied in 64 bits, because two 32-bit values from the file could wrap to a small,
  // plausible number. 8 bits by 3 samples gives 24.
  const std::uint64_t bits = static_cast<std::uint64_t>(bitsPerSample) * samples;
  if (width == 0 || height == 0 || bits == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || bits > 0xFFFF) {
    return FR_NONE;
  }
  info.type = IMG_TIFF;
  info.width = static_cast<int>(width);
  info.height = static_cast<int>(height);
  info.bits = static_cast<int>(bits);
  return FR_SUCCESS;
}

FileResult ProbeVnrHeader(ImageByteSource& src, ImageHeaderInfo& info) {
  unsigned char h[80];
  if (src.Size() < sizeof h) return FR_UNSUPPORTED_FORMAT;
  if (!src.ReadAt(0, h, sizeof h)) return FR_READ_FAILED;
  // The size stored at offset 20 must equal the whole source, so a file cut short or with bytes
  // appended is refused even when its leading text matches.
  if (std::memcmp(h, "VeldeNoka Image v", 17) != 0 || h[17] > '2' || ProbeLe32(h + 20) != src.Size()) {
    return FR_UNSUPPORTED_FORMAT;
  }
  info.type = static_cast<int>(ProbeLe32(h + 24));
  info.width = static_cast<int>(ProbeLe32(h + 36));
  info.height = static_cast<int>(ProbeLe32(h + 40));
  info.bits = static_cast<int>(ProbeLe32(h + 44));
  return FR_SUCCESS;
}

// Borrows the bytes without copying them; they must outlive the source.
class MemoryImageSource : public ImageByteSource {
 public:
  MemoryImageSource(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t n) override {
    // Compares n with what is left after the offset instead of adding the two, since offset + n
    // could wrap for a huge offset taken from a file.
    if (offset > m_size || n > m_size - offset) return false;
    if (n) std::memcpy(buffer, m_data + offset, n);
    return true;
  }
  std::uint64_t Size() const override { return m_size; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
};

}  // namespace

FileResult ProbeImageHeader(int kind, ImageByteSource& source, ImageHeaderInfo& info) {
  // Cleared first, so a failed probe leaves IMG_NONE and zeros, not the values of an earlier
  // picture.
  info = ImageHeaderInfo();
  switch (kind) {
    case IMG_BMP: return ProbeBmpHeader(source, info);
    case IMG_JPEG: return ProbeJpegHeader(source, info);
    case IMG_PNG: return ProbePngHeader(source, info);
    case IMG_TIFF: return ProbeTiffHeader(source, info);
    case IMG_VNR: return ProbeVnrHeader(source, info);
    default: return FR_UNSUPPORTED_EXT;
  }
}

FileResult ProbeImageBytes(int kind, const std::uint8_t* data, std::size_t size, ImageHeaderInfo& info) {
  // Null data counts as empty whatever size says, so each read fails and nothing is dereferenced.
  MemoryImageSource source(data, data ? size : 0);
  return ProbeImageHeader(kind, source, info);
}

int ImageKindOfPath(const char* path) {
  const std::string ext = GetFileExt(path ? path : "");
  if (EqualNoCaseSjis(ext, ".bmp")) return IMG_BMP;
  if (EqualNoCaseSjis(ext, ".jpg") || EqualNoCaseSjis(ext, ".jpeg")) return IMG_JPEG;
  if (EqualNoCaseSjis(ext, ".png")) return IMG_PNG;
  if (EqualNoCaseSjis(ext, ".tif") || EqualNoCaseSjis(ext, ".tiff")) return IMG_TIFF;
  if (EqualNoCaseSjis(ext, ".vnr")) return IMG_VNR;
  return IMG_NONE;
}
