// JPEG bytes into a bitmap: every input gives a result code; a picture read is 8 or 24 bits and whole, and
// the old one stays on failure.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "picture/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  CDib dib;
  const FileResult r = ReadJpegMemory(dib, data, size);
  if (r != FR_SUCCESS) {
    if (!dib.IsEmpty()) __builtin_trap();
    return 0;
  }
  if (dib.Width() <= 0 || dib.Height() <= 0 || (dib.BitCount() != 8 && dib.BitCount() != 24)) __builtin_trap();
  volatile std::uint8_t last = dib.Bits()[static_cast<std::size_t>(dib.Stride()) * dib.Height() - 1];
  (void)last;
  return 0;
}
