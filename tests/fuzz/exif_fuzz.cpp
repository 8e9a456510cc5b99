// The Exif reader and the segment regenerator over a photo's bytes: reading gives one of its results, and a
// readable segment regenerates into a photo that reads back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "picture/ExifInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  ExifInfo info;
  const FileResult r = info.ReadBytes(data, size);
  if (r != FR_SUCCESS && r != FR_UNSUPPORTED_FORMAT && r != FR_NO_EXIF && r != FR_NO_GPS && r != FR_NO_LATLON)
    __builtin_trap();
  if (r == FR_SUCCESS || r == FR_NO_GPS || r == FR_NO_LATLON) {
    ExifInfo writer = info;
    writer.latitude = 35.5;
    writer.longitude = 139.5;
    std::vector<std::uint8_t> out;
    if (writer.RegeneratePhoto(std::vector<std::uint8_t>(data, data + size), out) == FR_SUCCESS) {
      ExifInfo again;
      const FileResult back = again.ReadBytes(out.data(), out.size());
      if (back != FR_SUCCESS) __builtin_trap();
    }
  }
  return 0;
}
