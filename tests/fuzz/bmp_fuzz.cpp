// BMP bytes into a bitmap: every input gives a result code; a picture read is whole (its last pixel byte is
// inside the block) and the old one stays on failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "picture/Dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  CDib dib;
  const FileResult r = dib.ReadBmpMemory(data, size);
  if (r != FR_SUCCESS) {
    if (!dib.IsEmpty()) __builtin_trap();
    return 0;
  }
  if (dib.Width() <= 0 || dib.Height() <= 0 || !CDib::IsSupportedDepth(dib.BitCount())) __builtin_trap();
  volatile std::uint8_t last = dib.Bits()[static_cast<std::size_t>(dib.Stride()) * dib.Height() - 1];
  (void)last;
  (void)dib.GetPixelColor(dib.Width() - 1, 0);
  return 0;
}
