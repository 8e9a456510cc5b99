#pragma once
// The aerial-photo shooting-period vector tiles (the document's kind 59): the layer's settings, its cache
// folder, the loaded tiles most recently used first, the download of missing tiles and its work-file line.
// The document owns one, made when the view first updates.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "raster/RasterDispSettings.h"
#include "tiles/RasManager.h"
#include "view/VcCoord.h"

class CDC;
class VecTileData;

inline constexpr int kVecTileZoom = 11;
inline constexpr int kVecTileScaleLimit = 500000;
inline constexpr std::size_t kVecTileCapacity = 2400;
inline constexpr int kVecTileMaxCols = 60;
inline constexpr int kVecTileMaxRows = 40;
inline constexpr std::size_t kVecTileMaxNameBytes = 43;
inline constexpr std::size_t kVecTileMaxFolderChars = 260;

class VecTileManager {
 public:
  explicit VecTileManager(int kindId = 0);
  ~VecTileManager();
  VecTileManager(const VecTileManager&) = delete;
  VecTileManager& operator=(const VecTileManager&) = delete;

  std::string name;
  int enabled = 0;
  int saveTiles = 0;
  int offline = 0;
  int showNoData = 1;
  int absolutePath = 0;
  std::string cacheFolder;  // "/" at the end when set
  int scaleLimit = kVecTileScaleLimit;

  // Switched off, options at their defaults, no folder, no tiles; name, display record and kind id stay.
  void Reset();
  void ClearTiles();
  // Stored and copied into every tile when it differs; true when it did.
  bool SetDisplaySettings(const RasterDispSettings& settings);
  const RasterDispSettings& GetDisplaySettings() const { return m_disp; }
  void SetMercatorMode() { m_bMercator = true; }
  bool IsMercator() const { return m_bMercator; }

  // Fetches the tiles of the clip rectangle (device units of the view, its top-left the DC's origin) and
  // draws them; false when nothing is drawn (switched off, smaller scale than 1:500,000, no tile).
  bool Draw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);
  // The period under a map point from the tiles of the last drawing; the text stays when none is found.
  bool HitTest(const MapPoint& p, std::string& text) const;

  // "key=...\n"; the folder relative to `baseFolder` (none: absolute) unless the absolute flag is set.
  std::string WriteWorkFileLine(const char* baseFolder, const char* key) const;
  // False (nothing changed) for fewer than 17 fields, a name above 43 bytes or a folder above 260 characters.
  bool ParseWorkFileLine(const char* value, const char* baseFolder);

  // ---- Parts of the drawing, open for tests ------------------------------------------------------------
  // The tile grid of a rectangle in degrees at zoom 11; false when no tile is needed.
  bool ComputeTileRange(double west, double south, double east, double north);
  const TileGrid& GetGrid() const { return m_grid; }
  int GetZoom() const { return m_nZoom; }
  // 1, or 13 after "インターネットに接続できません。".
  int FetchTiles();
  void DrawTiles(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);
  // 1, or 10 when the cache file cannot be written (the tile is dropped).
  int AddTileFromBytes(int x, int y, const char* bytes, std::size_t length);
  void LoadTileFromCache(int x, int y);
  std::string TilePath(int x, int y) const;
  std::string TileUrl(int x, int y) const;

  std::size_t GetTileCount() const { return m_tiles.size(); }
  // Position 0 is the most recently used.
  const VecTileData* GetTile(std::size_t i) const { return m_tiles[i].get(); }
  const VecTileData* FindListedTile(int x, int y) const;
  void SetFetcher(TileBatchFetcher fetcher) { m_fetcher = std::move(fetcher); }

 private:
  // Path, name and bounds of the cell.
  void PlaceTile(VecTileData& tile, int x, int y) const;
  // Moves a listed tile not yet in use to the front and marks it; false when there is none.
  bool TouchTile(int x, int y);
  void InsertTile(std::unique_ptr<VecTileData> tile);

  int m_nKindId;
  RasterDispSettings m_disp;
  bool m_bMercator = false;
  int m_nZoom = 1;
  TileGrid m_grid;
  std::vector<std::unique_ptr<VecTileData>> m_tiles;
  TileBatchFetcher m_fetcher;
};

std::unique_ptr<VecTileManager> CreateVecTileManager(int kindId);
