#pragma once
// What the tile manager computes without a server or a screen: the zoom-to-scale tables, the zoom and
// the tile grid of a view, wrapped columns, tile files in the disk cache, the no-data picture and the
// heights packed into elevation tiles.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "picture/Dib.h"
#include "geodesy/GeoTypes.h"
#include "util/Geometry.h"
#include "util/Messages.h"

inline constexpr int kTileZoomLevels = 22;
using ZoomScaleTable = std::array<std::int32_t, kTileZoomLevels>;

// A tile body larger than this is refused, whatever the server sends.
inline constexpr std::size_t kMaxTileBodyBytes = 16u * 1024u * 1024u;
// A tile whose picture claims more pixels a side than this is refused before it is decoded.
inline constexpr int kMaxTileSide = 4096;
// Heights of elevation tiles in 0.01 m; this is the value of a cell without data.
inline constexpr int kNoElevation = -10000;

// Standard table 0 ("スピード優先") or 1 ("画質優先", every manager's default); other kinds give table 1.
const ZoomScaleTable& StandardScaleTable(int kind);

// The deepest zoom of [minZoom, maxZoom] whose table entry is at least the denominator (rounded half away
// from zero); a minimum below 6 counts as 6 outside Web Mercator. -1 when even the minimum's entry is
// smaller, so nothing is drawn.
int ChooseTileZoom(const ZoomScaleTable& table, int minZoom, int maxZoom, bool mercator, double scaleDenominator);

struct TileGrid {
  int firstX = 0;
  int firstY = 0;
  int cols = 0;
  int rows = 0;
};

// The tiles of zoom z that cover a rectangle in degrees (west <= east, south <= north). An east or south
// edge lying exactly on a tile border does not take the tile beyond it; the counts are cut to the limits
// keeping the western columns and northern rows. False when nothing is left.
bool ComputeTileGrid(const GeoRect& view, int zoom, int maxCols, int maxRows, TileGrid& grid);

// The column a server knows a tile by: columns whose west edge lies at 180 degrees or beyond wrap to the
// western hemisphere.
int WrapTileColumn(int x, int zoom);

// Whether a tile's cache path stays inside the cache folder: below it (when one is set) and without "."
// or ".." steps, so that a layer id or template read from a file cannot reach elsewhere.
bool IsTilePathInside(const std::string& folder, const std::string& path);

// The bytes of a tile into the cache file at `path` (CP932, "/" separators), creating its folders. The
// file appears only complete: written under a temporary name, then renamed. 1, or 10 when the folder or
// file cannot be made, 12 when a write fails.
FileResult WriteTileFile(const std::string& path, const std::uint8_t* bytes, std::size_t length);

// The picture shown for a tile without data: 32 by 32, 4 bits per pixel, every pixel ivory
// (RGB 255, 255, 240). False when memory runs out.
bool MakeNoDataTilePicture(CDib& dib);

// The height of one elevation-tile pixel (R * 65536 + G * 256 + B) in 0.01 m: kNoElevation for 0x800000,
// the two's complement for values above it.
int DecodeTileHeight(std::uint32_t rgb);
