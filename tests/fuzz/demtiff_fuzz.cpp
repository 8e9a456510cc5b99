// The ASTER GDEM and GeoTIFF height readers over any bytes (the first byte chooses the reader): they give
// 1 or 0, a grid only on success, as many heights as cells, and no code that the reader maps away.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "elevation/DemTiffReader.h"
#include "elevation/GsiDem.h"
#include "picture/TiffHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  const bool aster = (data[0] & 1) != 0;
  ++data;
  --size;
  // Compressed samples can describe grids far larger than a run should allocate.
  GeoTiffInfo info;
  if (ReadGeoTiffInfoBytes(info, data, size) == FR_SUCCESS &&
      static_cast<std::uint64_t>(info.width) * info.length > 16u * 1024 * 1024)
    return 0;
  DemGrid grid;
  const int result = aster ? ReadAsterGridBytes(data, size, "/fuzz/in.tif", 0.0, 0.0, grid)
                           : ReadGeoTiffGridBytes(data, size, "/fuzz/in.tif", grid);
  if (result != 0 && result != 1) __builtin_trap();
  if (result == 0) {
    if (!grid.heights.empty() || grid.columns != 0) __builtin_trap();
    return 0;
  }
  if (grid.columns <= 0 || grid.rows <= 0 ||
      grid.heights.size() != static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows))
    __builtin_trap();
  if (aster) {
    // Sea level is water and -9999 is no data in a tile.
    if (grid.columns != 3600 || grid.rows != 3600 || grid.kind != 11) __builtin_trap();
    if (std::any_of(grid.heights.begin(), grid.heights.end(), [](std::int16_t h) { return h == 0; }))
      __builtin_trap();
  } else if (grid.kind != 12) {
    __builtin_trap();
  }
  GsiDem dem(grid.kind);
  if (GsiDemMesh* mesh = dem.AddGrid(std::move(grid))) {
    double metres = 0.0;
    const MapRect& e = mesh->GetExtent();
    dem.GetElevationAt((e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2, metres, true);
  }
  return 0;
}
