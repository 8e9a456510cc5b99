// ".vnr" files: the header check and the whole read give only their documented codes; a decoded picture
// has pixels.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "raster/Ras.h"
#include "raster/RasVnr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  VnrHeader header;
  const FileResult h = CheckVnrHeader(size >= kVnrHeaderBytes ? data : nullptr, size, header);
  if (h != FR_SUCCESS && h != FR_UNSUPPORTED_FORMAT) __builtin_trap();
  const std::string path = vnfuzz::WriteScratch("image.vnr", data, size);
  Ras layer;
  const FileResult r = layer.ReadVnr(path.c_str());
  if (r == FR_SUCCESS && (h != FR_SUCCESS || layer.GetDib().IsEmpty())) __builtin_trap();
  if (h != FR_SUCCESS && r != FR_UNSUPPORTED_FORMAT) __builtin_trap();
  return 0;
}
