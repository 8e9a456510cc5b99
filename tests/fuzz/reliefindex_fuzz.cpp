// The relief-sheet index (a CSV whose second line of 35 fields names the sheet and its corners): any bytes
// are read or refused, in memory and through the layer's own file reading, and an index read gives a
// sheet name and four numbers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "raster/ImgNrm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  std::string name;
  MapRect extent{};
  const char* text = reinterpret_cast<const char*>(data);
  if (ParseReliefSheetIndex(text, size, name, extent) == FR_SUCCESS && name.size() > size) __builtin_trap();
  const std::string path = vnfuzz::WriteScratch("533946.csv", data, size);
  {
    ImgNrm layer;
    layer.SetPathName(path.c_str());
    if (layer.ReadReliefSheetIndex() == FR_SUCCESS) {
      const MapRect& e = layer.GetExtent();
      volatile double sum = e.xmin + e.ymin + e.xmax + e.ymax;
      (void)sum;
    }
  }
  return 0;
}
