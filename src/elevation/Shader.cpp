/*
 * Turns a tile's pixels into height codes, derives slope angles from them and paints the tile
 * again in tinted, shaded colours. Heights and angles are stored with the northern row first,
 * while pictures run bottom-up, so reading and painting both reverse the rows. UnpackHeights comes
 * first, then FillEdgesFromNeighbours on this tile and those around it, then ComputeShadeAngles
 * and Paint. Paint also works before the angles exist, using one fixed angle.
 */
#include "elevation/Shader.h"

#include <algorithm>

#include "elevation/DemShade.h"
#include "elevation/GsiDemMesh.h"
#include "geodesy/Distance.h"
#include "geodesy/WebMercator.h"
#include "styling/DemTintStyle.h"

namespace {

// A neighbouring code as the slope sees it: no data is sea level.
inline std::int32_t SlopeCode(std::int32_t code) {
  // Taken as a number the no-data code would be 8388608 hundredths, nearly 84 km, and would put a
  // cliff around every gap.
  if (code == Shader::kNoDataCode) return 0;
  return Shader::SignedHeight(code);
}

}  // namespace

Shader::Shader(bool mercator, const GeoRect& bounds, int x, int y)
    : m_mercator(mercator),
      m_bounds(bounds),
      m_x(x),
      m_y(y),
      m_heights(new std::int32_t[kCells]),
      m_angles(new std::int16_t[kCells]) {
  // Until a picture is unpacked every cell reads as no data. The angles stay uninitialised, which
  // m_anglesComputed guards in Paint.
  std::fill_n(m_heights.get(), kCells, kNoDataCode);
}

void Shader::UnpackHeights(const std::uint8_t* pixels) {
  if (!pixels) return;
  for (int r = 0; r < kSide; ++r) {
    const std::uint8_t* p = pixels + static_cast<std::size_t>(r) * kRowBytes;
    std::int32_t* out = m_heights.get() + static_cast<std::size_t>(kSide - 1 - r) * kSide;
    // The blue byte comes first and is the lowest. Bytes 9C FF FF make 0xFFFF9C, which
    // SignedHeight turns into -100, one metre below zero.
    for (int c = 0; c < kSide; ++c, p += 3) out[c] = (std::int32_t{p[2]} << 16) | (std::int32_t{p[1]} << 8) | p[0];
  }
  // Angles from the former heights no longer apply, so the next ComputeShadeAngles must not return
  // early.
  m_anglesComputed = false;
}

// The neighbours are held as plain pointers without ownership: call this again, before the angles
// are computed, when a tile around is loaded or removed. An empty finder just clears them.
void Shader::FillEdgesFromNeighbours(const NeighbourFinder& find) {
  for (const Shader*& n : m_neighbours) n = nullptr;
  if (!find) return;
  m_neighbours[kEast] = find(m_x + 1, m_y);
  m_neighbours[kNorth] = find(m_x, m_y - 1);
  m_neighbours[kWest] = find(m_x - 1, m_y);
  m_neighbours[kSouth] = find(m_x, m_y + 1);
  for (const Shader*& n : m_neighbours) {
    // A tile found as its own neighbour would supply its opposite edge; as a missing one it has
    // its own edge repeated instead.
    if (n == this) n = nullptr;
  }
}

// Row -1 is row 255 of the northern tile, or this tile's row 0 again when there is none. Corner
// cells are reached through the northern or southern tile's own neighbours, so those tiles need
// their edges filled too.
void Shader::GetRowWithEdges(int row, std::int32_t* buffer) const {
  const Shader* from = this;
  int r = row;
  if (row < 0) {
    if (m_neighbours[kNorth]) {
      from = m_neighbours[kNorth];
      r = kSide - 1;
    } else {
      r = 0;
    }
  } else if (row >= kSide) {
    if (m_neighbours[kSouth]) {
      from = m_neighbours[kSouth];
      r = 0;
    } else {
      r = kSide - 1;
    }
  }
  const std::int32_t* src = from->m_heights.get() + static_cast<std::size_t>(r) * kSide;
  std::copy(src, src + kSide, buffer + 1);
  // The edge columns come from the tiles beside the one the row was taken from.
  const Shader* w = from->m_neighbours[kWest];
  const Shader* e = from->m_neighbours[kEast];
  // Relies on the copy above: without a tile beside it, the edge repeats the nearest cell of the
  // row.
  buffer[0] = w ? w->CodeAt(r, kSide - 1) : buffer[1];
  buffer[kSide + 1] = e ? e->CodeAt(r, 0) : buffer[kSide];
}

// Cell j sits at index j + 1 of the edged rows, so j to j + 2 span its eight neighbours. The rows
// hold raw codes, and the exaggeration and cell sizes are those of the last ComputeShadeAngles.
int Shader::ShadeAngle(const std::int32_t* upper, const std::int32_t* middle, const std::int32_t* lower, int j) const {
  return DemSlopeAngle(SlopeCode(upper[j]), SlopeCode(upper[j + 1]), SlopeCode(upper[j + 2]), SlopeCode(middle[j]),
                       SlopeCode(middle[j + 2]), SlopeCode(lower[j]), SlopeCode(lower[j + 1]), SlopeCode(lower[j + 2]),
                       m_z, m_cellEast, m_cellNorth);
}

bool Shader::ComputeShadeAngles(const DemTintStyle& tint) {
  if (m_anglesComputed && !tint.anglesStale) return false;
  m_z = tint.shadeScale * 0.5;
  GeoRect b = m_bounds;
  if (m_mercator) MercatorRectToLonLat(b);
  const double mid = (b.ymin + b.ymax) / 2.0;
  // Cell sizes are in hundredths of a metre to match the height codes. A tile 0.1 degree wide has
  // 0.1 * 3600 / 256 = 1.40625 seconds per cell; the middle latitude stands for the whole tile.
  m_cellEast = MetresPerSecondLon(mid) * ((b.xmax - b.xmin) * 3600.0 / kSide) * 100.0;
  m_cellNorth = MetresPerSecondLat(mid) * ((b.ymax - b.ymin) * 3600.0 / kSide) * 100.0;

  constexpr std::size_t kWidth = kSide + 2;
  // One allocation holds three rows of 258 cells with edges and two rows of 256 sums.
  std::vector<std::int32_t> buffers(3 * kWidth + 2 * kSide);
  std::int32_t* upper = buffers.data();
  std::int32_t* middle = upper + kWidth;
  std::int32_t* lower = middle + kWidth;
  std::int32_t* eastWest = lower + kWidth;
  std::int32_t* northSouth = eastWest + kSide;
  std::int16_t rowAngles[kSide];
  const DemSlopeAngles slopes(m_z, m_cellEast, m_cellNorth);
  const auto fetch = [this](int row, std::int32_t* out) {
    GetRowWithEdges(row, out);
    // Converts the whole row at once, so each height is decoded one time although three windows
    // use it.
    for (std::size_t k = 0; k < kWidth; ++k) out[k] = SlopeCode(out[k]);
  };
  fetch(-1, upper);
  fetch(0, middle);
  for (int i = 0; i < kSide; ++i) {
    fetch(i + 1, lower);
    DemWindowSums(upper, middle, lower, kSide, eastWest, northSouth);
    slopes.Row(eastWest, northSouth, kSide, rowAngles);
    const std::int32_t* codes = m_heights.get() + static_cast<std::size_t>(i) * kSide;
    std::int16_t* angles = m_angles.get() + static_cast<std::size_t>(i) * kSide;
    // A cell without data is painted white whatever its angle.
    for (int j = 0; j < kSide; ++j) angles[j] = codes[j] != kNoDataCode ? rowAngles[j] : 4500;
    // Rotates the three rows: the middle becomes the upper, the lower becomes the middle, and the
    // old upper is overwritten by the next fetch.
    std::swap(upper, middle);
    std::swap(middle, lower);
  }
  m_anglesComputed = true;
  return true;
}

double Shader::ShadeBrightness(int angle, double component) const { return DemShadeBrightness(angle, component, m_factor); }

void Shader::Paint(const DemTintStyle& tint, std::uint8_t* pixels) const {
  Paint(tint, DemTintPainter(tint, DemValueRules{true, false, dem::kNoData}), pixels);
}

void Shader::Paint(const DemTintStyle& tint, const DemTintPainter& painter, std::uint8_t* pixels) const {
  if (!pixels) return;
  // Written even though the method is const: ShadeBrightness reads it afterwards, so its result
  // depends on the last paint of this tile.
  m_factor = tint.shadeFactor / 5.0;
  for (int i = 0; i < kSide; ++i) {
    std::uint8_t* p = pixels + static_cast<std::size_t>(kSide - 1 - i) * kRowBytes;
    const std::size_t at = static_cast<std::size_t>(i) * kSide;
    for (int j = 0; j < kSide; ++j, p += 3) {
      const std::int32_t code = m_heights[at + static_cast<std::size_t>(j)];
      COLORREF c = 0xFFFFFF;
      if (code != kNoDataCode) {
        // Tenths of a metre, truncated toward zero.
        const int tenths = SignedHeight(code) / 10;
        const int angle = m_anglesComputed ? m_angles[at + static_cast<std::size_t>(j)] : 4500;
        c = painter.ClassColor(DemTintClassOf(tenths, tint), angle);
      }
      // A COLORREF keeps red in its lowest byte, while the picture stores blue first.
      p[0] = static_cast<std::uint8_t>(c >> 16);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c);
    }
  }
}

// The exact inverse of UnpackHeights: codes are kept as raw 24-bit values, so negative heights and
// no data come back byte for byte.
void Shader::PaintCodes(std::uint8_t* pixels) const {
  if (!pixels) return;
  for (int r = 0; r < kSide; ++r) {
    std::uint8_t* p = pixels + static_cast<std::size_t>(r) * kRowBytes;
    const std::int32_t* codes = m_heights.get() + static_cast<std::size_t>(kSide - 1 - r) * kSide;
    for (int c = 0; c < kSide; ++c, p += 3) {
      p[0] = static_cast<std::uint8_t>(codes[c]);
      p[1] = static_cast<std::uint8_t>(codes[c] >> 8);
      p[2] = static_cast<std::uint8_t>(codes[c] >> 16);
    }
  }
}
