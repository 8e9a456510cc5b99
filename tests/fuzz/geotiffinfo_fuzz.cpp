// The GeoTIFF georeference reader over the file's bytes: every input gives 1 or 14, and success has equal
// strip lists.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "picture/TiffHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  GeoTiffInfo info;
  const FileResult r = ReadGeoTiffInfoBytes(info, data, size);
  if (r != FR_SUCCESS && r != FR_UNSUPPORTED_FORMAT) __builtin_trap();
  if (r == FR_SUCCESS && info.stripOffsets.size() != info.stripByteCounts.size()) __builtin_trap();
  if (r == FR_SUCCESS && !info.hasTiePoint && !info.hasTransform) __builtin_trap();
  return 0;
}
