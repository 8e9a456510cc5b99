#pragma once
// Hill shading of one elevation tile (256 x 256 pixels whose colours encode heights in hundredths of a
// metre): the heights taken back from the picture, the slope angles worked out with the tiles around it, and
// the picture painted again in the tint's classes with the shade. The tile source makes one per loaded tile.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "geodesy/GeoTypes.h"

struct DemTintStyle;
class DemTintPainter;

class Shader {
 public:
  static constexpr int kSide = 256;
  static constexpr int kRowBytes = kSide * 3;
  // The code of a pixel without data; codes above it are negative heights.
  static constexpr std::int32_t kNoDataCode = 0x800000;

  // Bounds in degrees, or in Web-Mercator metres when `mercator`; x and y the tile's cell at its zoom.
  Shader(bool mercator, const GeoRect& bounds, int x, int y);

  // A picture as the tile decoder leaves it: 24 bits, rows bottom-up, kRowBytes a row.
  void UnpackHeights(const std::uint8_t* pixels);
  // The shaders of the four tiles around, looked up by cell at the same zoom (null where none is loaded).
  using NeighbourFinder = std::function<Shader*(int x, int y)>;
  void FillEdgesFromNeighbours(const NeighbourFinder& find);
  // True when it computed the angles: not yet done, or the tint's exaggeration changed.
  bool ComputeShadeAngles(const DemTintStyle& tint);
  // Writes the tinted, shaded picture (same form as UnpackHeights reads) with the painter of the tint.
  void Paint(const DemTintStyle& tint, std::uint8_t* pixels) const;
  // The same with a painter made once for many tiles from the same tint.
  void Paint(const DemTintStyle& tint, const DemTintPainter& painter, std::uint8_t* pixels) const;
  // Writes the height codes back as colours: the picture as it was decoded.
  void PaintCodes(std::uint8_t* pixels) const;

  // Row `row` of codes (-1 the row above, kSide the row below, from the neighbours or this tile's own edge
  // rows) with the neighbours' edge columns at 0 and kSide + 1: kSide + 2 values.
  void GetRowWithEdges(int row, std::int32_t* buffer) const;
  // The angle of cell j of the middle row (hundredths of a degree) from three rows with edges.
  int ShadeAngle(const std::int32_t* upper, const std::int32_t* middle, const std::int32_t* lower, int j) const;
  // A colour component lightened or darkened for a slope angle with the brightness factor of the last paint.
  double ShadeBrightness(int angle, double component) const;

  // A code as a signed height in hundredths of a metre (no data: kNoDataCode stays).
  static int SignedHeight(std::int32_t code) { return code > kNoDataCode ? code - 0x1000000 : code; }
  std::int32_t CodeAt(int row, int column) const {
    return m_heights[static_cast<std::size_t>(row) * kSide + static_cast<std::size_t>(column)];
  }
  std::span<const std::int32_t> Codes() const { return {m_heights.get(), kCells}; }
  int AngleAt(int row, int column) const {
    return m_angles[static_cast<std::size_t>(row) * kSide + static_cast<std::size_t>(column)];
  }
  bool AnglesComputed() const { return m_anglesComputed; }
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  double CellEast() const { return m_cellEast; }
  double CellNorth() const { return m_cellNorth; }

 private:
  enum { kEast = 0, kNorth, kWest, kSouth };
  static constexpr std::size_t kCells = static_cast<std::size_t>(kSide) * kSide;

  bool m_mercator;
  GeoRect m_bounds;
  int m_x;
  int m_y;
  double m_z = 3.0;
  mutable double m_factor = 1.0;
  double m_cellEast = 0.0;
  double m_cellNorth = 0.0;
  bool m_anglesComputed = false;
  // Left unset until unpacked and computed: every cell is written then.
  std::unique_ptr<std::int32_t[]> m_heights;
  std::unique_ptr<std::int16_t[]> m_angles;
  const Shader* m_neighbours[4] = {};
};
