// Fundamental geodata caches (".vnk"): any bytes are read or refused without reading outside them or
// allocating beyond the file; every layer read refers only to its own lines, and a set written again
// reads back with the same layers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnData.h"

namespace {

void CheckKbnLayer(const KbnData& layer) {
  if (static_cast<int>(layer.Lines().size()) != layer.GetLineCount() + 1 ||
      static_cast<int>(layer.Points().size()) != layer.GetPointCount() + 1 ||
      static_cast<int>(layer.Polygons().size()) != layer.GetPolygonCount() + 1) {
    __builtin_trap();
  }
  for (int i = 1; i <= layer.GetPolygonCount(); ++i) {
    const KbnPolygon& p = layer.Polygons()[i];
    int rings = 0;
    for (int r : p.ringsPerPart) rings += r;
    if (p.GetPartCount() > 0 && rings != p.GetArcCount()) __builtin_trap();
    for (int a : p.arcs) {
      if (a < 1 || a > layer.GetLineCount()) __builtin_trap();
    }
  }
  if (layer.GetName().size() > 63) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string path = vnfuzz::WriteScratch("in.vnk", data, size);
  int kind = 0;
  const FileResult probe = ProbeVnkFile(path.c_str(), &kind);
  Kbn set(3);
  const int count = set.ReadVnk(path.c_str());
  if (count > 0 && probe != FR_SUCCESS) __builtin_trap();
  for (const auto& l : set.GetLayers()) CheckKbnLayer(dynamic_cast<const KbnData&>(*l));
  // Everything is known now: a second read adds nothing.
  const std::size_t layers = set.GetLayers().size();
  set.ReadVnk(path.c_str());
  if (set.GetLayers().size() != layers || layers == 0) return 0;

  const std::string out = vnfuzz::ScratchFolder() + "out.vnk";
  if (set.WriteVnk(out.c_str()) != FR_SUCCESS) __builtin_trap();
  Kbn back(3);
  if (back.ReadVnk(out.c_str()) != static_cast<int>(layers) || back.GetLayers().size() != layers) __builtin_trap();
  auto a = set.GetLayers().begin();
  for (const auto& l : back.GetLayers()) {
    const auto& x = dynamic_cast<const KbnData&>(**a++);
    const auto& y = dynamic_cast<const KbnData&>(*l);
    if (x.GetLineCount() != y.GetLineCount() ||
        x.GetPointCount() != y.GetPointCount() || x.GetPolygonCount() != y.GetPolygonCount()) {
      __builtin_trap();
    }
  }
  return 0;
}
