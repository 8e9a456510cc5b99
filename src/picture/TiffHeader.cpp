/*
 * Reads the size, depth, resolution and map placement of a TIFF from its first directory, without
 * decoding pixels. The public functions wrap a file or a memory block in a TiffSource, which
 * checks each read against the size. The byte order is settled from the first bytes and then
 * carried in a TiffOrder; the directory is loaded whole and walked entry by entry, fetching values
 * stored elsewhere by their offsets. One reader collects the plain properties, the other the
 * strips and the four corners of the raster in map coordinates.
 */
#include "picture/TiffHeader.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files/FileSys.h"
#include "picture/ByteOrder.h"

namespace {

enum : unsigned { kTiffShort = 3, kTiffLong = 4, kTiffRational = 5 };

// The bytes of a TIFF by offset, from a file or from memory. Reads that reach past the end are format
// errors (14), failed reads of bytes that are there read errors (11).
class TiffSource {
 public:
  // Null data gets size 0 whatever the caller passed, so Read refuses every non-empty request and
  // never falls through to the null m_file.
  TiffSource(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(data ? size : 0) {}
  TiffSource(FILE* f, std::uint64_t size) : m_file(f), m_size(size) {}

  std::uint64_t Size() const { return m_size; }

  FileResult Read(std::uint64_t offset, void* buffer, std::uint64_t n) const {
    // Testing the offset first keeps the subtraction from wrapping, and offset + n is never
    // formed. With 100 bytes, reading 8 at offset 96 is refused because only 4 are left.
    if (offset > m_size || n > m_size - offset) return FR_UNSUPPORTED_FORMAT;
    // An empty directory passes the data pointer of an empty vector, which may be null; it must
    // not reach memcpy or fread.
    if (n == 0) return FR_SUCCESS;
    if (m_data) {
      std::memcpy(buffer, m_data + offset, static_cast<std::size_t>(n));
      return FR_SUCCESS;
    }
    // Each read seeks to an absolute offset, so reads may come in any order and the position the
    // file was left at does not matter.
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) return FR_READ_FAILED;
    return std::fread(buffer, 1, static_cast<std::size_t>(n), m_file) == n ? FR_SUCCESS : FR_READ_FAILED;
  }

 private:
  const std::uint8_t* m_data = nullptr;
  // Borrowed, not closed here; WithTiffFile owns it for as long as the source lives.
  FILE* m_file = nullptr;
  std::uint64_t m_size = 0;
};

// Decides how multi-byte values are read: big for files marked MM, the native readers for those
// marked II.
struct TiffOrder {
  bool big = false;
  std::uint16_t U16(const unsigned char* p) const { return big ? ReadU16Be(p) : ReadU16Native(p); }
  std::uint32_t U32(const unsigned char* p) const { return big ? ReadU32Be(p) : ReadU32Native(p); }
  double Double(const unsigned char* p) const { return big ? ReadDoubleBe(p) : ReadDoubleNative(p); }
};

// One decoded directory entry. field points into the loaded directory bytes, so an entry must not
// outlive that vector.
struct TiffEntry {
  unsigned tag = 0;
  unsigned type = 0;
  std::uint32_t count = 0;
  const unsigned char* field = nullptr;  // the 4-byte value or offset
};

// An entry is 12 bytes: tag at 0, type at 2, count at 4, value or offset at 8. The caller
// guarantees that all 12 are there.
TiffEntry EntryAt(const TiffOrder& order, const unsigned char* e) {
  return TiffEntry{order.U16(e), order.U16(e + 2), order.U32(e + 4), e + 8};
}

// A SHORT or LONG list, from the entry itself when it fits in four bytes, else from its offset.
FileResult ReadTiffIntegers(const TiffSource& src, const TiffOrder& order, const TiffEntry& e,
                            std::vector<std::uint32_t>& values) {
  values.clear();
  // Callers admit only SHORT and LONG, so whatever is not SHORT is four bytes wide here.
  const unsigned width = e.type == kTiffShort ? 2 : 4;
  const std::uint64_t bytes = static_cast<std::uint64_t>(e.count) * width;
  const unsigned char* p = e.field;
  std::vector<unsigned char> stored;
  // Two SHORTs (4 bytes) still sit in the entry; three (6 bytes) are stored at the offset in its
  // place.
  if (bytes > 4) {
    // Refused before the resize, so a damaged count cannot ask for gigabytes that the file does
    // not hold.
    if (bytes > src.Size()) return FR_UNSUPPORTED_FORMAT;
    stored.resize(static_cast<std::size_t>(bytes));
    const FileResult r = src.Read(order.U32(e.field), stored.data(), bytes);
    if (r != FR_SUCCESS) return r;
    p = stored.data();
  }
  values.resize(e.count);
  for (std::uint32_t i = 0; i < e.count; ++i) {
    values[i] = width == 2 ? order.U16(p + 2 * static_cast<std::size_t>(i)) : order.U32(p + 4 * static_cast<std::size_t>(i));
  }
  return FR_SUCCESS;
}

FileResult ReadTiffDoubles(const TiffSource& src, const TiffOrder& order, const TiffEntry& e, double* out,
                           unsigned n) {
  // Room for 16 doubles, so n must not exceed 16. Even one double is too big for the entry's four
  // bytes, hence the read always goes through the offset.
  unsigned char b[16 * 8];
  const FileResult r = src.Read(order.U32(e.field), b, 8ull * n);
  if (r != FR_SUCCESS) return r;
  for (unsigned i = 0; i < n; ++i) out[i] = order.Double(b + 8 * i);
  return FR_SUCCESS;
}

// The byte order from the 8-byte header and the first directory's entries.
FileResult ReadTiffDirectory(const TiffSource& src, const TiffOrder& order, std::uint32_t offset,
                             std::vector<unsigned char>& entries, unsigned& count) {
  // The directory starts with a 2-byte entry count, followed by 12 bytes for each entry. The count
  // is at most 65535, which limits the buffer to 786420 bytes even in a damaged file.
  unsigned char c[2];
  FileResult r = src.Read(offset, c, 2);
  if (r != FR_SUCCESS) return r;
  count = order.U16(c);
  entries.resize(static_cast<std::size_t>(count) * 12);
  return src.Read(static_cast<std::uint64_t>(offset) + 2, entries.data(), entries.size());
}

FileResult ProbeTiffFrom(const TiffSource& src, TiffProbeInfo& info) {
  info = TiffProbeInfo();
  unsigned char h[8];
  // Data too short for a header or without the TIFF mark yields FR_NONE, while a TIFF whose
  // offsets lead past its end yields FR_UNSUPPORTED_FORMAT.
  if (src.Size() < sizeof h) return FR_NONE;
  FileResult r = src.Read(0, h, sizeof h);
  if (r != FR_SUCCESS) return r;
  TiffOrder order;
  if (h[0] == 'I' && h[1] == 'I' && ReadU16Native(h + 2) == 42) {
    order.big = false;
  } else if (h[0] == 'M' && h[1] == 'M' && ReadU16Be(h + 2) == 42) {
    order.big = true;
  } else {
    return FR_NONE;
  }
  std::vector<unsigned char> entries;
  unsigned count = 0;
  r = ReadTiffDirectory(src, order, order.U32(h + 4), entries, count);
  if (r != FR_SUCCESS) return r;

  std::uint64_t width = 0;
  std::uint64_t length = 0;
  std::uint64_t bits = 0;
  double resolution[2] = {0, 0};
  unsigned unit = 2;  // inch, the TIFF default
  std::vector<std::uint32_t> values;
  for (unsigned i = 0; i < count; ++i) {
    const TiffEntry e = EntryAt(order, entries.data() + static_cast<std::size_t>(i) * 12);
    switch (e.tag) {
      case 256:
      case 257:
      case 258:
      case 296: {
        // An entry of another type is skipped and the default stays. For width, length or bits
        // that default is 0, which ends in FR_NONE below.
        if (e.type != kTiffShort && e.type != kTiffLong) break;
        r = ReadTiffIntegers(src, order, e, values);
        if (r != FR_SUCCESS) return r;
        if (values.empty()) break;
        if (e.tag == 256) width = values[0];
        if (e.tag == 257) length = values[0];
        if (e.tag == 296) unit = values[0];
        if (e.tag == 258) {
          // BitsPerSample has one value per channel, so 8, 8, 8 adds up to 24. Starting from 0
          // lets a repeated tag replace the earlier sum instead of adding to it.
          bits = 0;
          for (std::uint32_t v : values) bits += v;
        }
        break;
      }
      case 282:
      case 283: {
        if (e.type != kTiffRational) break;
        unsigned char b[8];
        r = src.Read(order.U32(e.field), b, sizeof b);
        if (r != FR_SUCCESS) return r;
        // A RATIONAL is a numerator followed by a denominator, four bytes each. A zero denominator
        // counts as no resolution.
        const std::uint32_t denominator = order.U32(b + 4);
        // Tag 282 fills element 0 and tag 283 element 1.
        resolution[e.tag - 282] = denominator ? static_cast<double>(order.U32(b)) / denominator : 0.0;
        break;
      }
      default: break;
    }
  }
  // The upper bounds keep the casts to int below from overflowing.
  if (width == 0 || length == 0 || bits == 0 || width > INT_MAX || length > INT_MAX || bits > INT_MAX) {
    return FR_NONE;
  }
  info.width = static_cast<int>(width);
  info.height = static_cast<int>(length);
  info.bits = static_cast<int>(bits);
  const double best = std::max(resolution[0], resolution[1]);
  if (best > 0) {
    char text[64];
    // Whole values lose their decimals: 300 / 1 in inches gives "300dpi", 11811 / 100 in
    // centimetres gives "118.110dots/cm". Any other unit leaves the bare number.
    std::snprintf(text, sizeof text, best == std::floor(best) ? "%.0f" : "%.3f", best);
    info.resolution = text;
    if (unit == 2) info.resolution += "dpi";
    if (unit == 3) info.resolution += "dots/cm";
  }
  return FR_SUCCESS;
}

// Corners come from a tie point with a pixel scale or, when there is no tie point, from a
// transformation matrix; a file with neither is refused. On failure info may be partly filled, so
// it counts only after FR_SUCCESS.
FileResult ReadGeoTiffFrom(const TiffSource& src, GeoTiffInfo& info) {
  info = GeoTiffInfo();
  unsigned char h[8];
  FileResult r = src.Read(0, h, sizeof h);
  if (r != FR_SUCCESS) return r;
  TiffOrder order;
  if (h[0] == 'I') {
    order.big = false;
  } else if (h[0] == 'M') {
    order.big = true;
  } else {
    return FR_UNSUPPORTED_FORMAT;
  }
  std::vector<unsigned char> entries;
  unsigned count = 0;
  r = ReadTiffDirectory(src, order, order.U32(h + 4), entries, count);
  if (r != FR_SUCCESS) return r;

  bool hasScale = false;
  for (unsigned i = 0; i < count; ++i) {
    const TiffEntry e = EntryAt(order, entries.data() + static_cast<std::size_t>(i) * 12);
    switch (e.tag) {
      case 256:
      case 257: {
        std::uint32_t v = 0;
        // Only values held in the entry itself are taken, the first one if there are two SHORTs.
        // Anything else gives 0.
        if (e.type == kTiffShort && e.count <= 2) v = order.U16(e.field);
        else if (e.type == kTiffLong && e.count < 2) v = order.U32(e.field);
        (e.tag == 256 ? info.width : info.length) = v;
        break;
      }
      case 273:
      case 279:
        if (e.type != kTiffShort && e.type != kTiffLong) break;
        r = ReadTiffIntegers(src, order, e, e.tag == 273 ? info.stripOffsets : info.stripByteCounts);
        if (r != FR_SUCCESS) return r;
        break;
      case 33550:
        // The three scales are read together, but only the X and Y ones are kept.
        if (e.count == 3) {
          double scale[3];
          r = ReadTiffDoubles(src, order, e, scale, 3);
          if (r != FR_SUCCESS) return r;
          info.scaleX = scale[0];
          info.scaleY = scale[1];
          hasScale = true;
        }
        break;
      case 33922:
        if (e.count == 6) {
          r = ReadTiffDoubles(src, order, e, info.tiePoint, 6);
          if (r != FR_SUCCESS) return r;
          info.hasTiePoint = true;
        }
        break;
      case 34264:
        if (e.count == 16) {
          r = ReadTiffDoubles(src, order, e, info.transform, 16);
          if (r != FR_SUCCESS) return r;
          info.hasTransform = true;
        }
        break;
      case 34735: {
        if (e.count < 4 || e.type != kTiffShort) break;
        std::vector<std::uint32_t> keys;
        r = ReadTiffIntegers(src, order, e, keys);
        if (r != FR_SUCCESS) return r;
        // The list comes in groups of four, with the key first and its value last: 1025, 0, 1, 2
        // sets the raster type to 2. An incomplete group at the end is ignored.
        for (std::size_t k = 0; k + 4 <= keys.size(); k += 4) {
          if (keys[k] == 1025) info.rasterType = static_cast<int>(keys[k + 3]);
        }
        break;
      }
      default: break;
    }
  }
  // Offsets and byte counts are paired by index, so the two lists must be equally long. Both being
  // absent passes as well.
  if (info.stripOffsets.size() != info.stripByteCounts.size()) return FR_UNSUPPORTED_FORMAT;

  const double w = info.width;
  const double l = info.length;
  if (info.hasTiePoint) {
    const double* t = info.tiePoint;
    const bool corner = t[0] == 0 && t[1] == 0;
    const bool centre = t[0] == 0.5 && t[1] == 0.5;
    // Only a tie point at the raster's origin, or at the middle of its first pixel, is accepted,
    // and both heights must be 0.
    if ((!corner && !centre) || t[2] != 0 || t[5] != 0) return FR_UNSUPPORTED_FORMAT;
    if (!hasScale || info.scaleX == 0 || info.scaleY == 0) return FR_UNSUPPORTED_FORMAT;
    double x0 = t[3];
    double y0 = t[4];
    // The tie point names a pixel's centre: the raster's edge lies half a pixel further out.
    if (centre || info.rasterType == 2) {
      // With a scale of 10, a centre at (1000, 2000) puts the raster's edge at (995, 2005). Y
      // moves up because map Y grows against the row direction.
      x0 -= info.scaleX / 2;
      y0 += info.scaleY / 2;
    }
    // Continuing with 200 columns and 100 rows, x1 = 995 + 2000 = 2995 and y1 = 2005 - 1000 =
    // 1005.
    const double x1 = x0 + w * info.scaleX;
    const double y1 = y0 - l * info.scaleY;
    // With positive scales the order is lower left, upper left, upper right, lower right; the
    // matrix branch below fills the same raster corners in the same order.
    info.corners[0] = {x0, y1};
    info.corners[1] = {x0, y0};
    info.corners[2] = {x1, y0};
    info.corners[3] = {x1, y1};
    return FR_SUCCESS;
  }
  if (info.hasTransform) {
    const double* m = info.transform;
    // Maps column i and row j through the first two rows of a 4 x 4 matrix stored row by row;
    // elements 3 and 7 are the shifts. The height terms are not used.
    auto at = [m](double i, double j) { return TiffPoint{m[0] * i + m[1] * j + m[3], m[4] * i + m[5] * j + m[7]}; };
    info.corners[0] = at(0, l);
    info.corners[1] = at(0, 0);
    info.corners[2] = at(w, 0);
    info.corners[3] = at(w, l);
    return FR_SUCCESS;
  }
  return FR_UNSUPPORTED_FORMAT;
}

// Runs a reader over a file opened by its CP932 path.
template <typename Reader>
FileResult WithTiffFile(const char* path, Reader read) {
  // The smart pointer closes the file on every return below, after the reader has finished with
  // it.
  std::unique_ptr<FILE, int (*)(FILE*)> f(vn::OpenFile(path, "rb"), &std::fclose);
  if (!f) return FR_CANNOT_OPEN;
  // The size is taken once from the end of the file and then bounds every read of the source.
  if (fseeko(f.get(), 0, SEEK_END) != 0) return FR_READ_FAILED;
  const off_t size = ftello(f.get());
  if (size < 0) return FR_READ_FAILED;
  const TiffSource src(f.get(), static_cast<std::uint64_t>(size));
  return read(src);
}

}  // namespace

FileResult ProbeTiff(const char* path, TiffProbeInfo& info) {
  // Cleared here as well, because a file that cannot be opened never reaches the reader, and old
  // values would survive.
  info = TiffProbeInfo();
  return WithTiffFile(path, [&info](const TiffSource& src) { return ProbeTiffFrom(src, info); });
}

FileResult ProbeTiffBytes(const std::uint8_t* data, std::size_t size, TiffProbeInfo& info) {
  return ProbeTiffFrom(TiffSource(data, size), info);
}

FileResult ReadGeoTiffInfo(GeoTiffInfo& info, const char* path) {
  info = GeoTiffInfo();
  return WithTiffFile(path, [&info](const TiffSource& src) { return ReadGeoTiffFrom(src, info); });
}

// Null data or fewer than 8 bytes gives FR_UNSUPPORTED_FORMAT here, whereas ProbeTiffBytes answers
// FR_NONE.
FileResult ReadGeoTiffInfoBytes(GeoTiffInfo& info, const std::uint8_t* data, std::size_t size) {
  return ReadGeoTiffFrom(TiffSource(data, size), info);
}
