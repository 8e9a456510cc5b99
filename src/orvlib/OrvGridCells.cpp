/*
 * Lays n cells per axis over the enlarged extent: width 100 with n = 10 gives cells 10.1 wide. A
 * non-finite cell size also falls back to one cell.
 */
#include "orvlib/OrvGridCells.h"

#include <cmath>

namespace orvlib {

bool OrvGridCells::Setup(const OrvBBox& extent, std::int32_t n) {
  if (n <= 0) return false;
  OrvBBox box = extent;
  box.Scale(1.01);
  originX = box.x;
  originY = box.y;
  const double w = box.width / n, h = box.height / n;
  const bool wideX = w > 0.0 && std::isfinite(w);
  const bool wideY = h > 0.0 && std::isfinite(h);
  cellWidth = wideX ? w : 0.0;
  cellHeight = wideY ? h : 0.0;
  columns = wideX ? n : 1;
  rows = wideY ? n : 1;
  return true;
}

}  // namespace orvlib
