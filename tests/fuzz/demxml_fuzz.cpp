// Elevation XML: any document is read or refused without reading outside the grid; a grid read holds one
// height per cell and joins a set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "elevation/DemXmlReader.h"
#include "elevation/GsiDem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  // The kind by the input's length: tenths and metres both run.
  const int kinds[] = {1, 2, 3, 4, 13};
  const int kind = kinds[size % 5];
  DemGrid grid;
  // Small grids only, so that a declared size cannot make every run slow.
  const int result = ReadDemXmlText(xml, "/fuzz/in.xml", kind, grid, std::size_t{1} << 18);
  if (result != 0 && result != FR_SUCCESS && result != FR_NO_DATA) __builtin_trap();
  if (result != FR_SUCCESS) return 0;
  if (grid.columns < 1 || grid.rows < 1) __builtin_trap();
  if (grid.heights.size() != static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows))
    __builtin_trap();
  GsiDem dem(kind);
  if (GsiDemMesh* m = dem.AddGrid(std::move(grid))) {
    const MapRect& e = m->GetExtent();
    m->HeightAt((e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2);
  }
  return 0;
}
