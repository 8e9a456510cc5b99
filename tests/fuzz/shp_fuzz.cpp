// Shapefile reader: any ".shp", ".shx", ".dbf", ".prj" and ".cpg" read or are refused cleanly, and a layer
// that reads can be counted, drawn (point labels from the ".dbf" included), have its rings oriented and be
// converted without trouble.
//
// Input layout: a flags byte (bit 0: read the ".dbf" for every geometry, as the user-layer import does;
// bits 1-2: the table column that labels the points, 3 for none), a 4-byte little-endian ".shx" length, a
// 2-byte ".prj" length, a 4-byte ".dbf" length, a 1-byte ".cpg" length, then the ".shx", ".prj", ".dbf"
// and ".cpg" bytes and last the ".shp" bytes (lengths beyond the input are cut). A length of 0 leaves that
// file out.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzDraw.h"
#include "FuzzSupport.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpDraw.h"
#include "platform/draw/Dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  constexpr std::size_t kHead = 12;
  if (size < kHead) return 0;
  const int flags = data[0];
  const struct {
    const char* name;
    std::size_t length;
  } sidecars[] = {{"in.shx", vnfuzz::LittleEndian(data + 1, 4)},
                  {"in.prj", vnfuzz::LittleEndian(data + 5, 2)},
                  {"in.dbf", vnfuzz::LittleEndian(data + 7, 4)},
                  {"in.cpg", data[11]}};
  std::size_t at = kHead;
  for (const auto& file : sidecars) {
    const std::size_t length = std::min(file.length, size - at);
    std::error_code ec;
    std::filesystem::remove(vnfuzz::ScratchFolder() + file.name, ec);
    if (length) vnfuzz::WriteScratch(file.name, data + at, length);
    at += length;
  }
  const std::string path = vnfuzz::WriteScratch("in.shp", data + at, size - at);

  Shp shp;
  if (shp.Read(path.c_str(), (flags & 1) != 0) != FR_SUCCESS) return 0;
  const int counted = shp.GetLineCount() + shp.GetPolygonCount() + shp.GetPointCount();
  shp.UpdateExtent();
  std::vector<int> rows;
  if (shp.ListRecordIndexes(rows) > counted) __builtin_trap();
  for (int i = 1; i <= shp.PolygonCount(); ++i) {
    if (shp.CountRecordPoints(i) < 0) __builtin_trap();
  }

  // Drawn at its full extent, with the label column the flags choose.
  ShpDraw draw(nullptr, &shp);
  VectorDispInfo disp = draw.GetDisplaySettings();
  disp.fillPattern = 0;
  disp.borderStyle = 1;
  disp.pointTableColumn = (flags >> 1 & 3) == 3 ? -1 : flags >> 1 & 3;
  draw.SetDisplaySettings(disp);
  vnfuzz::DrawAtFullExtent(draw, shp.GetExtent());
  shp.CleanPolygonRings();
  if (shp.GetCoordSystem() == COORD_LATLON) shp.LatLonToMercator();
  return 0;
}
