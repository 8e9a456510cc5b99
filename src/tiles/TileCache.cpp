/*
 * Turns a map scale and a view in degrees into a zoom and a block of tiles, and moves tile bytes
 * to disk. The zoom has to be chosen first, because the tile grid and the wrapped column are both
 * computed for a given zoom. No function here keeps state between calls: results come back as
 * return values or through reference arguments.
 */
#include "tiles/TileCache.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "geodesy/TileMath.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"

namespace {

// The index is the zoom and the entry is the largest denominator that zoom is drawn at. Entries
// must fall as the zoom grows, since ChooseTileZoom stops at the first one that fits.
constexpr ZoomScaleTable kSpeedTable = {600000000, 300000000, 160000000, 80000000, 40000000, 20000000,
                                        10000000,  5000000,   2500000,   1200000,  640000,   320000,
                                        160000,    80000,     40000,     20000,    10000,    5000,
                                        2500,      1250,      600,       300};
constexpr ZoomScaleTable kQualityTable = {800000000, 400000000, 200000000, 100000000, 50000000, 25000000,
                                          12800000,  6400000,   3200000,   1600000,   800000,   400000,
                                          200000,    100000,    50000,     25000,     12500,    6250,
                                          3200,      1600,      800,       400};

// Lowest zoom drawn in a latitude/longitude map.
constexpr int kMinZoomLatLon = 6;

constexpr COLORREF kNoDataColor = RGB(255, 255, 240);

// Makes every folder above the file; a folder that exists already is fine.
bool MakeParentFolders(const std::string& path) {
  // The search starts at 1 so that a leading "/" is not taken for an empty folder name. For
  // "/a/b/t.png" the folders tried are "/a" and "/a/b".
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (vn::IsDirectory(folder.c_str())) continue;
    // The second look covers a folder that someone else made between the check and the call.
    if (!vn::MakeDirectory(folder.c_str()) && !vn::IsDirectory(folder.c_str())) return false;
  }
  return true;
}

}  // namespace

const ZoomScaleTable& StandardScaleTable(int kind) { return kind == 0 ? kSpeedTable : kQualityTable; }

int ChooseTileZoom(const ZoomScaleTable& table, int minZoom, int maxZoom, bool mercator, double scaleDenominator) {
  if (!mercator && minZoom < kMinZoomLatLon) minZoom = kMinZoomLatLon;
  if (minZoom < 0) minZoom = 0;
  if (maxZoom >= kTileZoomLevels) maxZoom = kTileZoomLevels - 1;
  const double d = std::round(scaleDenominator);
  // With the speed table, zooms 0 to 18 and denominator 30000, the walk passes 18 (2500), 17, 16
  // and 15 (20000) and returns 14 (40000). An inverted range skips the loop and gives -1.
  int z = maxZoom;
  while (z >= minZoom && static_cast<double>(table[static_cast<std::size_t>(z)]) < d) --z;
  return z < minZoom ? -1 : z;
}

bool ComputeTileGrid(const GeoRect& view, int zoom, int maxCols, int maxRows, TileGrid& grid) {
  const int lastX = LonToTileX(view.xmax, zoom);
  const int lastY = LatToTileY(view.ymin, zoom);
  grid.firstX = LonToTileX(view.xmin, zoom);
  grid.firstY = LatToTileY(view.ymax, zoom);
  // Rows count from north to south, hence ymax for the first one. First column 5 and last column 8
  // make 4 columns, or 3 when column 8 starts exactly at xmax.
  long long cols = static_cast<long long>(lastX) - grid.firstX + 1;
  long long rows = static_cast<long long>(lastY) - grid.firstY + 1;
  if (TileXToLon(lastX, zoom) == view.xmax) --cols;
  if (TileYToLat(lastY, zoom) == view.ymin) --rows;
  if (cols > maxCols) cols = maxCols;
  if (rows > maxRows) rows = maxRows;
  grid.cols = static_cast<int>(cols);
  grid.rows = static_cast<int>(rows);
  return grid.cols > 0 && grid.rows > 0;
}

int WrapTileColumn(int x, int zoom) {
  const double west = TileXToLon(x, zoom);
  return west >= 180.0 ? LonToTileX(west - 360.0, zoom) : x;
}

bool IsTilePathInside(const std::string& folder, const std::string& path) {
  if (path.empty() || path.back() == '/') return false;
  if (!folder.empty() && path.compare(0, folder.size(), folder) != 0) return false;
  // Only whole steps after the folder are compared, so a name such as "a..b" passes.
  std::size_t start = folder.size();
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view step(path.data() + start, end - start);
    if (step == "." || step == "..") return false;
    start = end + 1;
  }
  return true;
}

FileResult WriteTileFile(const std::string& path, const std::uint8_t* bytes, std::size_t length) {
  if (path.empty() || !MakeParentFolders(path)) return FR_CANNOT_OPEN;
  vn::AtomicFileWriter writer(path.c_str());
  if (!writer.File()) return FR_CANNOT_OPEN;
  // A length of 0 never reads `bytes` and still commits an empty file.
  if (length > 0 && std::fwrite(bytes, 1, length, writer.File()) != length) return FR_WRITE_FAILED;
  return writer.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}

bool MakeNoDataTilePicture(CDib& dib) {
  constexpr int kSize = 32;
  DibHeader header;
  header.width = kSize;
  header.height = kSize;
  header.bitCount = 4;
  header.clrUsed = 16;
  const std::int64_t bytes = CDib::CalcPackedSize(header);
  void* block = CDib::AllocateBlock(static_cast<std::size_t>(bytes), true);
  if (!block) return false;
  // The block belongs to the picture only once Attach succeeds; until then it must be freed here.
  if (!dib.Attach(kSize, kSize, 4, block)) {
    std::free(block);
    return false;
  }
  // Every pixel is index 0, the ivory entry.
  dib.SetPaletteColor(0, kNoDataColor);
  return true;
}

int DecodeTileHeight(std::uint32_t rgb) {
  rgb &= 0xFFFFFFu;
  if (rgb == 0x800000u) return kNoElevation;
  // 0xFFFFFF gives 16777215 - 16777216 = -1, which is -0.01 m.
  if (rgb > 0x800000u) return static_cast<int>(rgb) - 0x1000000;
  return static_cast<int>(rgb);
}
