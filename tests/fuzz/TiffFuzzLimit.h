#pragma once
// Pictures beyond 16 megapixels are left out of the TIFF targets: their allocation, not their parsing,
// would be what is measured.
#include <cstddef>
#include <cstdint>

#include "picture/TiffHeader.h"

namespace vnfuzz {

inline bool TiffTooLarge(const std::uint8_t* data, std::size_t size) {
  TiffProbeInfo probe;
  return ProbeTiffBytes(data, size, probe) == FR_SUCCESS &&
         static_cast<std::int64_t>(probe.width) * probe.height > (1 << 24);
}

}  // namespace vnfuzz
