// Shapefile reader: any ".shp", ".shx" and ".prj" read or are refused cleanly, and a layer that reads can be
// counted, drawn, have its rings oriented and be converted without trouble.
//
// Input layout: a 4-byte little-endian ".shx" length, a 2-byte ".prj" length, the ".shx" bytes, the ".prj"
// bytes, then the ".shp" bytes (lengths beyond the input are cut). A ".shx" length of 0 leaves no index.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpDraw.h"
#include "platform/Dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 6) return 0;
  std::size_t shxLen = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8 |
                       static_cast<std::size_t>(data[2]) << 16 | static_cast<std::size_t>(data[3]) << 24;
  std::size_t prjLen = static_cast<std::size_t>(data[4]) | static_cast<std::size_t>(data[5]) << 8;
  std::size_t at = 6;
  shxLen = std::min(shxLen, size - at);
  const std::uint8_t* shx = data + at;
  at += shxLen;
  prjLen = std::min(prjLen, size - at);
  const std::uint8_t* prj = data + at;
  at += prjLen;

  const std::string path = vnfuzz::WriteScratch("in.shp", data + at, size - at);
  std::error_code ec;
  std::filesystem::remove(vnfuzz::ScratchFolder() + "in.shx", ec);
  std::filesystem::remove(vnfuzz::ScratchFolder() + "in.prj", ec);
  if (shxLen) vnfuzz::WriteScratch("in.shx", shx, shxLen);
  if (prjLen) vnfuzz::WriteScratch("in.prj", prj, prjLen);

  Shp shp;
  if (shp.Read(path.c_str(), false) != FR_SUCCESS) return 0;
  const int counted = shp.GetLineCount() + shp.GetPolygonCount() + shp.GetPointCount();
  shp.UpdateExtent();
  std::vector<int> rows;
  if (shp.ListRecordIndexes(rows) > counted) __builtin_trap();
  for (int i = 1; i <= shp.PolygonCount(); ++i) {
    if (shp.CountRecordPoints(i) < 0) __builtin_trap();
  }

  // Drawn at its full extent as the view repaints a part of itself: a 64 x 64 client, of which the middle
  // 48 x 48 is painted into a picture of that size, device points shifted by the clip origin.
  const MapRect e = shp.GetExtent();
  const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
  if (w > 0 && h > 0 && w < 1e300 && h < 1e300) {
    CBitmap bitmap;
    bitmap.CreateColor(48, 48);
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&bitmap);
    ShpDraw draw(nullptr, &shp);
    VectorDispInfo disp = draw.GetDisplaySettings();
    disp.fillPattern = 0;
    disp.borderStyle = 1;
    draw.SetDisplaySettings(disp);
    VcTransform t;
    t.sx = 64.0 / w;
    t.sy = 64.0 / h;
    t.ox = -e.xmin * t.sx;
    t.oy = 64.0 + e.ymin * t.sy;
    t.outputDpi = 96;
    draw.BeginDraw(&dc, t, RECT{0, 0, 64, 64}, RECT{8, 8, 56, 56});
    draw.Draw();
  }
  shp.CleanPolygonRings();
  if (shp.GetCoordSystem() == COORD_LATLON) shp.LatLonToMercator();
  return 0;
}
