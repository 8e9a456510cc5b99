#pragma once
// The cell arithmetic of the library's uniform grids: n x n cells over an extent enlarged by 1% about its
// centre. An axis on which the extent has no size (all features on one vertical or horizontal line) gets
// a single cell instead of a division by zero.
#include <cstdint>

#include "orvlib/OrvBBox.h"

namespace orvlib {

struct OrvGridCells {
  double originX = 0.0;
  double originY = 0.0;
  double cellWidth = 0.0;   // 0 on an axis with a single cell
  double cellHeight = 0.0;
  std::int32_t columns = 0;  // 0 until Setup
  std::int32_t rows = 0;

  // False (nothing set) for n <= 0.
  bool Setup(const OrvBBox& extent, std::int32_t n);

  // The cells touched by [x, x + w] run from first up to, not including, end (clamped to the grid).
  void ColumnRange(double x, double w, std::int32_t& first, std::int32_t& end) const {
    AxisRange(x, w, originX, cellWidth, columns, first, end);
  }
  void RowRange(double y, double h, std::int32_t& first, std::int32_t& end) const {
    AxisRange(y, h, originY, cellHeight, rows, first, end);
  }
  // The cell of a coordinate, the nearest border cell when outside.
  std::int32_t Column(double x) const { return AxisCell(x, originX, cellWidth, columns); }
  std::int32_t Row(double y) const { return AxisCell(y, originY, cellHeight, rows); }

  std::int64_t CellCount() const { return static_cast<std::int64_t>(columns) * rows; }
  std::int64_t CellIndex(std::int32_t column, std::int32_t row) const {
    return static_cast<std::int64_t>(column) * rows + row;
  }

 private:
  // Truncated towards zero and clamped to [0, count] in double, so NaN and huge quotients stay defined.
  static std::int32_t ClampIndex(double v, std::int32_t count) {
    if (!(v > 0.0)) return 0;
    if (v >= count) return count;
    return static_cast<std::int32_t>(v);
  }
  static void AxisRange(double v, double size, double origin, double cell, std::int32_t count,
                        std::int32_t& first, std::int32_t& end) {
    if (!(cell > 0.0)) {
      first = 0;
      end = count > 0 ? 1 : 0;
      return;
    }
    first = ClampIndex(std::trunc((v - origin) / cell), count);
    end = ClampIndex(std::trunc((v + size - origin) / cell) + 1.0, count);
  }
  static std::int32_t AxisCell(double v, double origin, double cell, std::int32_t count) {
    if (count <= 0) return 0;
    if (!(cell > 0.0)) return 0;
    const std::int32_t c = ClampIndex(std::trunc((v - origin) / cell), count);
    return c >= count ? count - 1 : c;
  }
};

}  // namespace orvlib
