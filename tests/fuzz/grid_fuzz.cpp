// Datum-shift grid files: any bytes parse or are refused; a loaded grid converts points of every kind
// (inside its meshes, on their edges, far outside, west of Greenwich, not numbers) without reading outside
// the grid.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "FuzzSupport.h"
#include "geodesy/GSConv.h"

namespace {

// South-west corner of a second-level mesh in degrees.
GeoPoint MeshCorner(int mesh) {
  const double lat = (mesh / 10000) / 1.5 + (mesh / 10 % 10) / 12.0;
  const double lon = (mesh / 100 % 100) + 100.0 + (mesh % 10) / 8.0;
  return GeoPoint{lon, lat};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  GSGrid grid;
  const FileResult r = GSConv::ParseGridText(text, grid);
  if (r != FR_SUCCESS) return 0;
  if (grid.nodes.size() != grid.meshCodes.size() * 242) __builtin_trap();
  GSConv::LoadMainGridFromText(text);
  GSConv::LoadRegionalGridFromText(text);
  {
    GSConv conv;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const GeoPoint fixed[] = {{-73.55, 28.085}, {-61.51, 37.11}, {139.7, -35.68}, {1e300, 35.0}, {nan, 35.0},
                              {139.0, nan},     {100.0, 0.0},    {199.999, 66.6}, {0.0, 0.0}};
    for (const GeoPoint& p : fixed) conv.TokyoToJgd2011(p.x, p.y);
    std::size_t k = 0;
    for (int mesh : grid.meshCodes) {
      if (++k > 16) break;
      const GeoPoint c = MeshCorner(mesh);
      for (double fx : {0.0, 0.05, 0.125 - 1e-12, 0.125}) {
        for (double fy : {0.0, 0.04, 1.0 / 12.0 - 1e-12, 1.0 / 12.0}) conv.TokyoToJgd2011(c.x + fx, c.y + fy);
      }
    }
    // Points taken from the input's last bytes.
    if (size >= 16) {
      double xy[2];
      std::memcpy(xy, data + size - 16, 16);
      GeoRect rect{xy[0], xy[1], xy[0] + 0.01, xy[1] + 0.01};
      conv.ConvertRect(rect);
    }
  }
  GSConv::UnloadGrids();
  return 0;
}
