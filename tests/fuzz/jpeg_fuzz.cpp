// JPEG bytes into a bitmap: every input gives a result code; a picture read is 8 or 24 bits and whole, and
// the old one stays on failure.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "picture/JpegCodec.h"

namespace {

// Pixels the first frame header claims (0 without one). Pictures of any size up to the limit are read,
// but decoding hundreds of megapixels of missing data takes the fuzzer seconds an input; those sizes are
// left to the tests.
std::uint64_t JpegFuzzClaimedPixels(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 2; i + 9 <= size; ++i) {
    const std::uint8_t m = data[i + 1];
    if (data[i] == 0xFF && m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      const std::uint64_t height = (data[i + 5] << 8) | data[i + 6];
      const std::uint64_t width = (data[i + 7] << 8) | data[i + 8];
      return width * height;
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (JpegFuzzClaimedPixels(data, size) > (1u << 22)) return 0;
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
