// Picture headers: the first byte picks the kind (BMP, JPEG, PNG, TIFF, ".vnr"), the rest are the file's
// bytes. Every input gives a result code; a size is reported only with success.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "raster/ImageProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  const int kind = data[0] % 5 + 1;
  ImageHeaderInfo info;
  const FileResult r = ProbeImageBytes(kind, data + 1, size - 1, info);
  if (r != FR_SUCCESS && (info.width != 0 || info.height != 0)) __builtin_trap();
  if (r == FR_SUCCESS && kind != IMG_VNR && (info.width <= 0 || info.height <= 0 || info.type != kind)) {
    __builtin_trap();
  }
  return 0;
}
