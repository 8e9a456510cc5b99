// SIMA files: any bytes read or fail with the reader's codes; a file read has parcels whose shapes it
// holds, each with at least one point.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "formats/sima/Sim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string path = vnfuzz::WriteScratch("survey.sim", data, size);
  Sim sim;
  const FileResult r = sim.Read(path.c_str());
  if (r != FR_SUCCESS) {
    if (r != FR_NONE && r != FR_CANCELLED && r != FR_CANNOT_OPEN && r != FR_READ_FAILED && r != FR_OUT_OF_MEMORY) {
      __builtin_trap();
    }
    return 0;
  }
  for (std::size_t i = 1; i < sim.Parcels().size(); ++i) {
    const int shape = sim.Parcels()[i].shape;
    if (shape < 1 || static_cast<std::size_t>(shape) >= sim.Shapes().size()) __builtin_trap();
    if (sim.Shapes()[static_cast<std::size_t>(shape)].points.empty()) __builtin_trap();
  }
  return 0;
}
