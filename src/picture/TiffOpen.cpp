#include "picture/TiffOpen.h"

#include <algorithm>
#include <cstring>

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

}  // namespace

TiffHandle OpenTiffQuiet(const char* path) {
  QuietTiffOptions options;
  return TiffHandle(TIFFOpenExt(vn::ToNativePath(path ? path : "").c_str(), "r", options.opts));
}

TiffHandle OpenTiffMemoryQuiet(TiffMemory& memory) {
  QuietTiffOptions options;
  memory.pos = 0;
  return TiffHandle(TIFFClientOpenExt("memory", "r", &memory, &TiffMemoryRead, &TiffMemoryWrite, &TiffMemorySeek,
                                      &TiffMemoryClose, &TiffMemorySize, &TiffMemoryMap, &TiffMemoryUnmap,
                                      options.opts));
}
