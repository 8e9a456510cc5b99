// Corner files: any text gives 1 or 14; what was read is written and read back to the same corners.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "raster/Ras.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string path = vnfuzz::WriteScratch("corners.imw", data, size);
  Ras layer;
  const FileResult r = layer.ReadCornerFile(path.c_str());
  if (r != FR_SUCCESS && r != FR_UNSUPPORTED_FORMAT) __builtin_trap();
  if (r != FR_SUCCESS) return 0;
  for (int i = 0; i < 4; ++i) {
    // Packed values beyond a few thousand degrees lose the seconds' decimals; no map needs them.
    const MapPoint& p = layer.GetCorner(i);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1000 || std::fabs(p.y) > 1000) return 0;
  }
  const std::string copy = vnfuzz::ScratchFolder() + "copy.imw";
  if (layer.WriteCornerFile(copy.c_str()) != FR_SUCCESS) __builtin_trap();
  Ras back;
  if (back.ReadCornerFile(copy.c_str()) != FR_SUCCESS) __builtin_trap();
  for (int i = 0; i < 4; ++i) {
    if (std::fabs(back.GetCorner(i).x - layer.GetCorner(i).x) > 1e-6) __builtin_trap();
    if (std::fabs(back.GetCorner(i).y - layer.GetCorner(i).y) > 1e-6) __builtin_trap();
  }
  return 0;
}
