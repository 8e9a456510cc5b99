#include "picture/TiffOpen.h"

#include <algorithm>
#include <cstring>

#include "picture/Dib.h"
#include "platform/files/FileSys.h"

namespace {

int QuietTiffHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Handlers are copied into the TIFF at open, so the options may go right after.
struct QuietTiffOptions {
  QuietTiffOptions() : opts(TIFFOpenOptionsAlloc()) {
    TIFFOpenOptionsSetErrorHandlerExtR(opts, &QuietTiffHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, &QuietTiffHandler, nullptr);
  }
  ~QuietTiffOptions() { TIFFOpenOptionsFree(opts); }
  QuietTiffOptions(const QuietTiffOptions&) = delete;
  QuietTiffOptions& operator=(const QuietTiffOptions&) = delete;
  TIFFOpenOptions* opts;
};

tmsize_t TiffMemoryRead(thandle_t h, void* buffer, tmsize_t n) {
  auto* m = static_cast<TiffMemory*>(h);
  if (n <= 0 || m->pos >= m->size) return 0;
  const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), m->size - m->pos);
  std::memcpy(buffer, m->data + m->pos, static_cast<std::size_t>(count));
  m->pos += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t TiffMemoryWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t TiffMemorySeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<TiffMemory*>(h);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = m->pos;
  if (whence == SEEK_END) base = m->size;
  m->pos = base + offset;
  return m->pos;
}

int TiffMemoryClose(thandle_t) { return 0; }
toff_t TiffMemorySize(thandle_t h) { return static_cast<TiffMemory*>(h)->size; }
// The bytes are mapped as a file would be: libtiff's read path without a mapping mishandles some tiled files.
int TiffMemoryMap(thandle_t h, void** base, toff_t* size) {
  auto* m = static_cast<TiffMemory*>(h);
  *base = const_cast<std::uint8_t*>(m->data);
  *size = m->size;
  return m->data != nullptr;
}
void TiffMemoryUnmap(thandle_t, void*, toff_t) {}

// The most a strip or tile of this compression can shrink its samples (raw bytes per byte stored), 0 for
// codings without a known bound: none stores them as they are; PackBits repeats a byte 128 times in two;
// LZW gives at most 4096 bytes for a code of at least 9 bits; deflate 258 bytes in two bits; the fax
// codings spend at least a bit on a row; JPEG at least a bit on an 8 x 8 block of a sample.
std::uint64_t TiffMaxRatio(TIFF* tif, std::uint64_t rowBytes, std::uint64_t pixelBytes) {
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 4096 * 8 / 9;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return 8 * std::max<std::uint64_t>(rowBytes, 1);
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG: return 8 * 64 * std::max<std::uint64_t>(pixelBytes, 1);
    default: return 0;
  }
}

}  // namespace

bool TiffDataCanHold(TIFF* tif) {
  std::uint32_t width = 0, length = 0;
  std::uint16_t bits = 0, samples = 1;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  const TIFFSizeProc sizeOf = TIFFGetSizeProc(tif);
  const std::uint64_t fileBytes = sizeOf ? static_cast<std::uint64_t>(sizeOf(TIFFClientdata(tif))) : 0;
  const std::uint64_t pixelBits = static_cast<std::uint64_t>(bits) * samples;
  const std::uint64_t rowBytes = (width * pixelBits + 7) / 8;
  return CDib::CanHoldClaim(rowBytes * length, fileBytes, TiffMaxRatio(tif, rowBytes, (pixelBits + 7) / 8));
}

TiffHandle OpenTiffQuiet(const char* path, bool mapped) {
  QuietTiffOptions options;
  return TiffHandle(TIFFOpenExt(vn::ToNativePath(path ? path : "").c_str(), mapped ? "r" : "rm", options.opts));
}

TiffHandle OpenTiffMemoryQuiet(TiffMemory& memory) {
  QuietTiffOptions options;
  memory.pos = 0;
  return TiffHandle(TIFFClientOpenExt("memory", "r", &memory, &TiffMemoryRead, &TiffMemoryWrite, &TiffMemorySeek,
                                      &TiffMemoryClose, &TiffMemorySize, &TiffMemoryMap, &TiffMemoryUnmap,
                                      options.opts));
}
