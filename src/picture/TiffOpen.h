#pragma once
// TIFF files and TIFF bytes in memory opened for reading with libtiff's own complaints kept quiet: each
// reader reports its result in its own words.
#include <tiffio.h>

#include <cstdint>
#include <memory>

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Bytes in memory read as a file; they and this record must outlive the handle opened on them.
struct TiffMemory {
  const std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
  std::uint64_t pos = 0;
};

// The file at a CP932 path; null when libtiff cannot open it. Unmapped, the file is read as its strips are
// asked for, rather than mapped whole (whose pages then count as the reader's memory).
TiffHandle OpenTiffQuiet(const char* path, bool mapped = true);
// The bytes of `memory`, read from the start; null when they are no TIFF.
TiffHandle OpenTiffMemoryQuiet(TiffMemory& memory);
// Whether the bytes of the open file can hold the samples its current image claims at the best ratio of its
// compression (any size for a coding without a known bound). Readers ask before they allocate.
bool TiffDataCanHold(TIFF* tif);
