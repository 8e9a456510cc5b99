// A shooting-period tile from any bytes: the result is one of the reader's codes, a read tile holds
// polygons with either no periods or one per polygon, and binding a view and asking every polygon's
// corner is safe.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "tiles/VecTileData.h"

namespace {

[[noreturn]] void VecTileFail(int line) {
  std::fprintf(stderr, "vectile: check at line %d failed\n", line);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size > kVecTileMaxBytes) return 0;
  VecTileData tile(0, size % 2 == 1);
  const int r = tile.ReadBytes(reinterpret_cast<const char*>(data), size);
  if (r != 0 && r != 1 && r != 14 && r != 18) VecTileFail(__LINE__);
  if (r != 1) {
    if (tile.Polygons().Count() != 0 && r != 18) VecTileFail(__LINE__);
    return 0;
  }
  const int n = tile.Polygons().Count();
  if (n < 1) VecTileFail(__LINE__);
  if (!tile.GetPeriods().empty() && tile.GetPeriods().size() != static_cast<std::size_t>(n)) VecTileFail(__LINE__);
  tile.SetTilePosition("t", 0, 0, -180, -85, 180, 85);
  VcTransform t;
  t.sx = 1.0;
  t.sy = 1.0;
  t.ox = 200;
  t.oy = 100;
  t.scaleDenominator = 100000;
  const RECT client{0, 0, 400, 200};
  tile.Draw(nullptr, t, client, client);
  std::string text;
  for (int i = 1; i <= n && i <= 64; ++i) {
    const MapRect& e = tile.Polygons()[i].extent;
    tile.HitTest(MapPoint{(e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2}, text);
  }
  return 0;
}
