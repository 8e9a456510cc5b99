// Map tiles from the network and from the disk cache: a tile's downloaded bytes and its cache file decoded
// by the set's image type (unknown: PNG, then JPEG), and the tile manager's load of a cached tile, which
// keeps a tile without data for the sources that remember them. A tile that loads has a picture; every
// height read from a tile, and every pixel value decoded as a height, is the no-height mark or within the
// 24-bit range.
//
// Input layout: a function byte (bits 0-1: 0 bytes, 1 cache file, 2 and 3 the manager's cached tile; bits
// 2-3: image type 0, 2 JPEG, 3 PNG, 1), a source byte (bit 4: the OpenStreetMap standard map, else the
// survey agency's set byte % 16, 12-15 being the elevation sets 40-43), then the tile's bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "tiles/GsimapManager.h"
#include "tiles/ImgAuto.h"
#include "tiles/OsmManager.h"
#include "tiles/TileCache.h"

namespace {

void TileCheckHeight(int h) {
  if (h != kNoElevation && (h < -(1 << 23) || h >= (1 << 23))) __builtin_trap();
}

// Heights at the tile's corners and centre.
void TileCheckTile(const ImgAuto& tile) {
  if (tile.GetDib().Width() <= 0 || tile.GetDib().Height() <= 0) __builtin_trap();
  const MapRect& e = tile.GetExtent();
  const double xs[] = {e.xmin, (e.xmin + e.xmax) / 2, e.xmax};
  const double ys[] = {e.ymin, (e.ymin + e.ymax) / 2, e.ymax};
  for (double x : xs)
    for (double y : ys) TileCheckHeight(tile.GetElevation(MapPoint{x, y}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 2) return 0;
  const int function = data[0] & 3;
  const int types[] = {0, 2, 3, 1};
  const int type = types[(data[0] >> 2) & 3];
  const std::uint8_t* bytes = data + 2;
  const std::size_t length = size - 2;
  if (length >= 3) {
    const std::uint32_t rgb = static_cast<std::uint32_t>(bytes[0]) << 16 | bytes[1] << 8 | bytes[2];
    TileCheckHeight(DecodeTileHeight(rgb));
    if (DecodeTileHeight(0x800000) != kNoElevation) __builtin_trap();
  }

  if (function < 2) {
    ImgAuto tile(0, 15, false, type);
    tile.SetTile("15/29100/12900", 29100, 12900, GeoRect{139.7, 35.6, 139.71, 35.61}, nullptr);
    FileResult r = FR_NONE;
    if (function == 0) {
      r = tile.LoadTileBytes(bytes, length);
    } else {
      r = tile.LoadTileFile(vnfuzz::WriteScratch("tile.png", bytes, length).c_str());
    }
    if (r == FR_SUCCESS) TileCheckTile(tile);
    return 0;
  }

  std::unique_ptr<RasManager> manager;
  if (data[1] & 16) {
    manager = std::make_unique<OsmManager>(0, TILE_SOURCE_OSM);
  } else {
    const int set = data[1] % 16;
    manager = std::make_unique<GsimapManager>(set < 12 ? set : kGsiFirstDemLayer + set - 12);
  }
  manager->SetImageType(type);
  const std::string cache = vnfuzz::ScratchFolder() + "tilecache/";
  std::error_code ec;
  std::filesystem::remove_all(cache, ec);
  manager->SetCacheFolder(cache.c_str());
  manager->SetZoom(15);
  const std::string path = manager->getCachePath(15, 29100, 12900);
  if (path.empty()) return 0;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  vnfuzz::WriteScratch(path.substr(vnfuzz::ScratchFolder().size()).c_str(), bytes, length);
  const int r = manager->LoadCachedTile(29100, 12900);
  const ImgAuto* tile = manager->FindTile(29100, 12900);
  if ((r == FR_SUCCESS) != (tile != nullptr)) __builtin_trap();
  if (tile) {
    TileCheckTile(*tile);
    double h = 0.0;
    const MapRect& e = tile->GetExtent();
    manager->GetElevationAt(MapPoint{(e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2}, h);
  }
  return 0;
}
