// The quick TIFF probe over the file's bytes: every input gives a result; a size only with success.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "picture/TiffHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  TiffProbeInfo info;
  const FileResult r = ProbeTiffBytes(data, size, info);
  if (r != FR_SUCCESS && (info.width != 0 || info.height != 0 || info.bits != 0)) __builtin_trap();
  if (r == FR_SUCCESS && (info.width <= 0 || info.height <= 0 || info.bits <= 0)) __builtin_trap();
  return 0;
}
