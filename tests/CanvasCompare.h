#pragma once
// Two pictures of the same size compared pixel by pixel, for drawings that may differ in their
// anti-aliasing only.
#include <cstdlib>

#include "TestSupport.h"

namespace vntest {

// Pixels where a colour channel of the two differs by more than `tolerance`.
inline int CountDifferent(const Canvas& a, const Canvas& b, int tolerance) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const COLORREF p = a.Pixel(x, y), q = b.Pixel(x, y);
      n += std::abs(GetRValue(p) - GetRValue(q)) > tolerance || std::abs(GetGValue(p) - GetGValue(q)) > tolerance ||
           std::abs(GetBValue(p) - GetBValue(q)) > tolerance;
    }
  }
  return n;
}

}  // namespace vntest
