// Elevation-tile shading: the first three bytes set the exaggeration, the shade level and the lightness
// switch, the rest (repeated) fills a 256 x 256 tile picture and, from its middle, the picture of the tile
// to the north. The heights go back to the very bytes they came from; angles lie between 0 and 180 degrees.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "elevation/DemShade.h"
#include "elevation/Shader.h"
#include "styling/DemTintStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 4) return 0;
  const std::size_t bytes = static_cast<std::size_t>(Shader::kRowBytes) * Shader::kSide;
  std::vector<std::uint8_t> own(bytes), north(bytes);
  for (std::size_t i = 0; i < bytes; ++i) {
    own[i] = data[3 + i % (size - 3)];
    north[i] = data[3 + (i + (size - 3) / 2) % (size - 3)];
  }
  DemTintStyle tint(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  tint.shadeScale = data[0] % (kDemShadeMax + 1);
  tint.shadeFactor = data[1] % (kDemShadeMax + 1);
  tint.shadeLight = data[2] & 1;
  tint.boundaries[0] = 38000;
  for (int i = 1; i <= tint.count; ++i) tint.boundaries[i] = 38000 - i * 4000;
  Shader a(data[2] & 2, GeoRect{139.0, 35.0, 139.02, 35.02}, 5, 5);
  Shader b(data[2] & 2, GeoRect{139.0, 35.02, 139.02, 35.04}, 5, 4);
  a.UnpackHeights(own.data());
  b.UnpackHeights(north.data());
  a.FillEdgesFromNeighbours([&b](int x, int y) -> Shader* { return x == 5 && y == 4 ? &b : nullptr; });
  a.ComputeShadeAngles(tint);
  for (int r = 0; r < Shader::kSide; ++r) {
    for (int c = 0; c < Shader::kSide; ++c) {
      if (a.AngleAt(r, c) < 0 || a.AngleAt(r, c) > 18000) __builtin_trap();
    }
  }
  std::vector<std::uint8_t> painted(bytes);
  a.Paint(tint, painted.data());
  a.PaintCodes(painted.data());
  if (painted != own) __builtin_trap();
  return 0;
}
