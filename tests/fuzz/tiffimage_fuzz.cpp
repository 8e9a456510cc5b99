// The TIFF picture reader over the file's bytes (through libtiff), pictures of at most 16 megapixels. A
// bitmap comes only with success.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "TiffFuzzLimit.h"
#include "picture/Dib.h"
#include "picture/TiffImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (vnfuzz::TiffTooLarge(data, size)) return 0;
  CDib dib;
  const FileResult r = ReadTiffImageMemory(data, size, dib);
  if ((r == FR_SUCCESS) == dib.IsEmpty()) __builtin_trap();
  if (r == FR_SUCCESS && dib.Stride() * static_cast<std::int64_t>(dib.Height()) <= 0) __builtin_trap();
  return 0;
}
