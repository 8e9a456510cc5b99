// Elevation caches (".vne"): any bytes are read or refused without reading outside them; every mesh read
// holds as many heights and angles as its grid has cells, answers heights anywhere, and a set written
// again reads back whole.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "elevation/GsiDem.h"

namespace {

void CheckMeshes(const GsiDem& dem) {
  for (const auto& m : dem.GetMeshes()) {
    const std::size_t cells = static_cast<std::size_t>(m->GetColumns()) * static_cast<std::size_t>(m->GetRows());
    if (m->Heights().size() != cells || m->Angles().size() != cells) __builtin_trap();
    const MapRect& e = m->GetExtent();
    const double xs[] = {e.xmin, (e.xmin + e.xmax) / 2, e.xmax, std::nextafter(e.xmax, e.xmin)};
    const double ys[] = {e.ymin, (e.ymin + e.ymax) / 2, e.ymax};
    for (double x : xs) {
      for (double y : ys) {
        m->HeightAt(x, y);
        m->HeightAtPlane(x, y);
        double h = 0.0;
        dem.GetElevationAt(x, y, h, true);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  int kind = 1;
  if (size >= 28) {
    kind = static_cast<int>(data[24] | (data[25] << 8) | (data[26] << 16) | (static_cast<unsigned>(data[27]) << 24));
  }
  if (kind < 1 || kind > 13) kind = 1;
  GsiDem dem(kind);
  const int added = dem.ReadVneBytes(data, size, "/fuzz/in.vne", true);
  // Duplicate tiles of one mesh code may have merged.
  if (added < static_cast<int>(dem.GetMeshes().size())) __builtin_trap();
  CheckMeshes(dem);
  // Read again, nothing is new, unless merged meshes left the list.
  const bool merged = added != static_cast<int>(dem.GetMeshes().size());
  if (dem.ReadVneBytes(data, size, "/fuzz/in.vne", true) != 0 && !merged) __builtin_trap();
  if (added == 0) return 0;

  // Written and read again, the set comes back mesh for mesh.
  const std::string path = vnfuzz::ScratchFolder() + "out.vne";
  if (dem.WriteVne(path.c_str()) == FR_SUCCESS) {
    GsiDem back(kind);
    if (back.ReadVne(path.c_str(), true) != static_cast<int>(dem.GetMeshes().size())) __builtin_trap();
    auto a = dem.GetMeshes().begin();
    for (const auto& b : back.GetMeshes()) {
      if ((*a)->Heights() != b->Heights() || (*a)->Angles() != b->Angles() || (*a)->GetName() != b->GetName())
        __builtin_trap();
      ++a;
    }
  }
  const MapRect e = dem.GetExtent();
  dem.RemoveMeshesInRect({e.xmin, e.ymin, (e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2});
  CheckMeshes(dem);
  return 0;
}
