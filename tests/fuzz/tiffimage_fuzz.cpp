// The TIFF picture reader over the file's bytes (through libtiff). Pictures beyond 16 megapixels are left
// out: their allocation, not their parsing, would be what is measured. A bitmap comes only with success.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "picture/Dib.h"
#include "picture/TiffHeader.h"
#include "picture/TiffImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  TiffProbeInfo probe;
  if (ProbeTiffBytes(data, size, probe) == FR_SUCCESS &&
      static_cast<std::int64_t>(probe.width) * probe.height > (1 << 24)) {
    return 0;
  }
  CDib dib;
  const FileResult r = ReadTiffImageMemory(data, size, dib);
  if ((r == FR_SUCCESS) == dib.IsEmpty()) __builtin_trap();
  if (r == FR_SUCCESS && dib.Stride() * static_cast<std::int64_t>(dib.Height()) <= 0) __builtin_trap();
  return 0;
}
