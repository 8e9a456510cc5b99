#pragma once
// A zeroed picture of the size and depth for tests to fill.
#include <cstdint>
#include <cstdlib>

#include "picture/Dib.h"

namespace vntest {

inline bool AllocDib(CDib& dib, int width, int height, int bits) {
  DibHeader h;
  h.width = width;
  h.height = height;
  h.bitCount = static_cast<std::uint16_t>(bits);
  return dib.Attach(width, height, bits, std::calloc(static_cast<std::size_t>(CDib::CalcPackedSize(h)), 1));
}

}  // namespace vntest
