// The regional mesh tables (data/mesh.dat): any bytes parse or are refused; parsed tables build the mesh
// drawer, which draws every level with codes over their cells, nominal and Tokyo-datum, and looks codes up.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "mapview/overlays/MeshDraw.h"
#include "geodesy/MeshTables.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  auto tables = std::make_shared<MeshTables>();
  if (ParseMeshTables(std::string_view(reinterpret_cast<const char*>(data), size), *tables) != FR_SUCCESS) {
    return 0;
  }
  SetBuiltInMeshTables(tables);
  for (const auto* set : {&tables->first, &tables->second}) {
    for (const MeshTableRecord& r : *set) {
      FindPrimaryMesh(r.v[MESH_CODE]);
      FindSecondaryMesh(r.v[MESH_CODE]);
    }
  }
  MeshDraw draw;
  CBitmap bitmap;
  bitmap.CreateColor(64, 64);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  // Tokyo at 1:50,000-like resolution, then all of Japan.
  VcTransform near;
  near.sx = near.sy = 3000.0;
  near.ox = -139.6 * 3000.0;
  near.oy = 35.76 * 3000.0;
  near.scaleDenominator = 50000.0;
  VcTransform far = near;
  far.sx = far.sy = 2.0;
  far.ox = -122.0 * 2.0;
  far.oy = 46.0 * 2.0;
  far.scaleDenominator = 1000000.0;
  const RECT client{0, 0, 64, 64};
  for (int tokyo = 0; tokyo < 2; ++tokyo) {
    MeshDispSettings s;
    s.tokyoDatum = tokyo;
    s.lines1 = s.lines2 = s.lines3 = s.lines50 = 1;
    s.codes1 = s.codes2 = s.codes3 = s.codes50 = 1;
    draw.SetSettings(s);
    draw.Draw(&dc, near, client, client);
    draw.Draw(&dc, far, client, client);
  }
  draw.SetWebMercator();
  SetBuiltInMeshTables(nullptr);
  return 0;
}
