// The TIFF reader that decodes rows on demand, over a file of the bytes: a few rows first, then all of them.
// Wherever the whole decoding of the same bytes succeeds, both give the same picture, row for row.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "TiffFuzzLimit.h"
#include "picture/Dib.h"
#include "picture/TiffImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (vnfuzz::TiffTooLarge(data, size)) return 0;
  const std::string path = vnfuzz::WriteScratch("ondemand.tif", data, size);
  CDib lazy;
  const FileResult r = ReadTiffImageOnDemand(path.c_str(), lazy);
  if ((r == FR_SUCCESS) == lazy.IsEmpty()) __builtin_trap();
  if (r != FR_SUCCESS) return 0;
  const int rows[] = {lazy.Height() - 1, 0, lazy.Height() / 2, lazy.Height() / 2};
  lazy.DecodeRowsFromTop(rows, 4);
  (void)lazy.GetPixelColor(0, lazy.Height() / 3);
  CDib whole;
  if (ReadTiffImageMemory(data, size, whole) != FR_SUCCESS) {
    (void)lazy.Bits();
    if (lazy.HasPendingRows()) __builtin_trap();
    return 0;
  }
  if (whole.Width() != lazy.Width() || whole.Height() != lazy.Height() || whole.BitCount() != lazy.BitCount()) {
    __builtin_trap();
  }
  const std::size_t bytes = static_cast<std::size_t>(whole.Stride()) * static_cast<std::size_t>(whole.Height());
  if (std::memcmp(whole.Bits(), lazy.Bits(), bytes) != 0) __builtin_trap();
  if (lazy.HasPendingRows()) __builtin_trap();
  return 0;
}
