// Elevation XML, as the open menu reads it: the file goes through the set's file loader with the XML
// reader, at any grid size the reader accepts (fuzz runs bound the time and memory, not the grid). The
// reader answers 0, 1 or 18 without reading outside the grid; a grid read holds one height per cell; every
// mesh of the set holds as many heights as cells and answers a height at its centre.
//
// The elevation kind follows the input's length (tenths and metres both run), and so does whether the set
// paints its pictures at once, as the menu does, or defers them, as the work file does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "elevation/DemXmlReader.h"
#include "elevation/GsiDem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const int kinds[] = {1, 2, 3, 4, 13};
  const int kind = kinds[size % 5];
  const bool deferPainting = (size / 5) % 2 != 0;
  const std::string path = vnfuzz::WriteScratch("in.xml", data, size);
  GsiDem dem(kind);
  const int added = dem.LoadFiles({path}, deferPainting, [](const std::string& p, int k, DemGrid& grid) {
    const int result = ReadDemXml(p, k, grid);
    if (result != 0 && result != FR_SUCCESS && result != FR_NO_DATA) __builtin_trap();
    if (result == FR_SUCCESS &&
        (grid.columns < 1 || grid.rows < 1 ||
         grid.heights.size() != static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows)))
      __builtin_trap();
    return result;
  });
  if (added != static_cast<int>(dem.GetMeshes().size())) __builtin_trap();
  for (const auto& m : dem.GetMeshes()) {
    if (m->Heights().size() != static_cast<std::size_t>(m->GetColumns()) * static_cast<std::size_t>(m->GetRows()))
      __builtin_trap();
    const MapRect& e = m->GetExtent();
    m->HeightAt((e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2);
  }
  return 0;
}
