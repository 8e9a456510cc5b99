// World files: any text gives 1 or 0 (fewer than six numbers), never a crash.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "raster/Ras.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  vnfuzz::WriteScratch("world.tfw", data, size);
  const std::string image = vnfuzz::ScratchFolder() + "world.tif";
  Ras layer;
  const FileResult r = layer.ReadWorldFile(image.c_str(), 640, 480);
  if (r != FR_SUCCESS && r != FR_NONE) __builtin_trap();
  return 0;
}
