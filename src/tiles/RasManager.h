#pragma once
// Base of the tile sources that a tile-layer record owns: it chooses the zoom for the view's scale,
// computes the grid of XYZ tiles covering the view, keeps the tiles it made in a most-recently-used list,
// takes missing tiles from the disk cache (offline) or downloads them in one parallel batch, writes
// downloaded tiles into the disk cache, and draws the tiles of the view. A source supplies the cache path
// and URL of a tile and its zoom range.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "raster/RasterDispSettings.h"
#include "tiles/TileCache.h"
#include "view/VcCoord.h"

class CDC;
class LegendHandle;
class ImgAuto;

// Source kinds of tile managers.
enum : int {
  TILE_SOURCE_OSM = 0,
  TILE_SOURCE_GSI = 1,
  TILE_SOURCE_LUMO50 = 2,
  TILE_SOURCE_KJMAP = 3,
  TILE_SOURCE_LOCAL = 4,
  TILE_SOURCE_URL = 5,
};

// Image types of tiles: 0 unknown (PNG tried first, then JPEG), 2 JPEG, 3 PNG.
enum : int { TILE_IMAGE_UNKNOWN = 0, TILE_IMAGE_JPEG = 2, TILE_IMAGE_PNG = 3 };

// FetchViewTiles results besides 1.
enum : int { TILE_FETCH_OFFLINE = 13, TILE_FETCH_NO_MEMORY = 17 };

// One answer of a batch download. Outcome 1: status 200 with the body; 3: host or proxy not reached;
// 2: another transfer failure; 0: another status or a local failure.
struct TileBody {
  int outcome = 0;
  std::string bytes;
};
// Downloads every URL at once; `results` gets one entry per URL in the same order. A body larger than
// `maxBodyBytes` fails.
using TileBatchFetcher =
    std::function<void(const std::vector<std::string>& urls, std::size_t maxBodyBytes, std::vector<TileBody>& results)>;
// The fetcher of managers that have none of their own; returns the previous one.
TileBatchFetcher SetDefaultTileFetcher(TileBatchFetcher fetcher);
const TileBatchFetcher& GetDefaultTileFetcher();

// Tiles are fetched while the map is painted, where no box may open: their warnings go to the poster,
// which shows them once the paint has ended. Without one they are shown at once. Returns the previous one.
using TileMessagePoster = std::function<void(const std::string& text)>;
TileMessagePoster SetTileMessagePoster(TileMessagePoster poster);
// Through the poster when one is installed, else at once.
void PostTileWarning(const char* text);

class RasManager {
 public:
  explicit RasManager(int layerIndex = 0, int sourceKind = TILE_SOURCE_OSM);
  virtual ~RasManager();
  RasManager(const RasManager&) = delete;
  RasManager& operator=(const RasManager&) = delete;

  // The cache path (CP932, "/" separators) and the URL of a tile; a source without either gives an empty
  // text, and its tiles are neither cached nor fetched.
  virtual std::string getCachePath(int zoom, int x, int y);
  virtual std::string getUrl(int zoom, int x, int y);

  // ---- Settings ------------------------------------------------------------------------------------------
  const std::string& GetTitle() const { return m_title; }
  // At most 43 bytes, never ending in half a two-byte character.
  void SetTitle(const char* title);
  int GetImageType() const { return m_nImageType; }
  void SetImageType(int type) { m_nImageType = type; }
  int GetLayerIndex() const { return m_nLayerIndex; }
  int GetSourceKind() const { return m_nSourceKind; }
  const std::string& GetCacheFolder() const { return m_cacheFolder; }
  // The root of the disk cache; a "/" is added at the end when missing.
  void SetCacheFolder(const char* folder);
  // Tiles are fetched and placed in Web-Mercator metres.
  bool IsMercator() const { return m_bMercator; }
  void SetMercator(bool on) { m_bMercator = on; }
  bool IsCaching() const { return m_bCaching; }
  void SetCaching(bool on) { m_bCaching = on; }
  bool IsOffline() const { return m_bOffline; }
  void SetOffline(bool on) { m_bOffline = on; }
  bool DrawsNoDataTiles() const { return m_bDrawNoData; }
  void SetDrawNoDataTiles(bool on) { m_bDrawNoData = on; }
  // Rows numbered from the south (TMS order).
  bool IsOriginSouthWest() const { return m_bOriginSouthWest; }
  void SetOriginSouthWest(bool on) { m_bOriginSouthWest = on; }
  int GetMinZoom() const { return m_nMinZoom; }
  int GetMaxZoom() const { return m_nMaxZoom; }
  void SetZoomRange(int minZoom, int maxZoom);
  // Minimum and maximum zoom unset (-1).
  void ClearZoomRange() { SetZoomRange(-1, -1); }
  // The zoom range SetView works in; unset ends are 0 and 21.
  virtual void GetZoomRange(int& minZoom, int& maxZoom) const;
  // Sources 1, 3, 4 and 5 keep tiles without data so that the areas without data are not asked again.
  bool KeepsNoDataTiles() const;

  const RasterDispSettings& GetDisplaySettings() const { return m_disp; }
  // Copies the record and applies it to every tile.
  void SetDisplaySettings(const RasterDispSettings& settings);

  // The zoom-to-scale table: entry z is the largest scale denominator at which zoom z is used. Setting it
  // also sets the saved copy.
  const ZoomScaleTable& GetScaleTable() const { return m_scaleTable; }
  const ZoomScaleTable& GetSavedScaleTable() const { return m_savedScaleTable; }
  void SetScaleTable(const ZoomScaleTable& table);
  void UseStandardScaleTable(int kind) { SetScaleTable(StandardScaleTable(kind)); }
  // The current table alone; the saved copy stays.
  void SetCurrentScaleTable(const ZoomScaleTable& table) { m_scaleTable = table; }
  // 0 or 1 when the table is that standard table, else 2.
  int GetScaleTableKind() const;

  // Largest grid (columns and rows); the recent-tile list holds one full grid.
  void SetGridLimits(int maxCols, int maxRows);
  int GetMaxCols() const { return m_nMaxCols; }
  int GetMaxRows() const { return m_nMaxRows; }
  std::size_t GetTileCapacity() const { return m_capacity; }

  // The downloader of this manager; none: the default one.
  void SetFetcher(TileBatchFetcher fetcher) { m_fetcher = std::move(fetcher); }

  // ---- View, fetching, drawing ---------------------------------------------------------------------------
  // Chooses the zoom and the grid for the scale 1:denominator and the view rectangle in degrees; false
  // when nothing is to be drawn.
  virtual bool SetView(double scaleDenominator, const GeoRect& view);
  // Target pixels per view pixel (a high-density screen's ratio, 1 on paper): the zoom is chosen for the
  // scale of those pixels, so a view at ratio 2 takes the next zoom's tiles, at the same scale denominator.
  void SetPixelRatio(double ratio) { m_pixelRatio = ratio >= 1.0 && ratio <= 16.0 ? ratio : 1.0; }
  double GetPixelRatio() const { return m_pixelRatio; }
  int GetZoom() const { return m_nZoom; }
  void SetZoom(int zoom) { m_nZoom = zoom; }
  const TileGrid& GetGrid() const { return m_grid; }
  const GeoRect& GetViewRect() const { return m_view; }

  // Makes every tile of the grid present: 1, or 13 after "インターネットに接続できません。", or 17 after
  // "メモリの確保に失敗しました。".
  int FetchViewTiles();
  // Draws the tiles in view into the drawing rectangle `draw` (device coordinates of the view, its
  // top-left corner the DC's origin) of the view rectangle `view`.
  void DrawTiles(CDC* dc, const VcTransform& t, const RECT& draw, const RECT& view);

  // One tile from downloaded bytes (none: a tile without data) or from the disk cache: 1, or the file
  // result of the failure.
  int StoreTile(int x, int y, const std::uint8_t* bytes, std::size_t length);
  int LoadCachedTile(int x, int y);
  // Looks a tile of this layer and the current zoom up among those not yet in view; when found it is
  // marked in view and becomes the most recent. TakeTile tells whether it was found.
  void PromoteTile(int x, int y) { TakeTile(x, y); }
  bool TakeTile(int x, int y);
  // The tile of the current zoom, in view or not; null when there is none.
  ImgAuto* FindTile(int x, int y) const;
  // Deletes every tile.
  void ClearTiles();
  std::size_t GetTileCount() const { return m_tiles.size(); }
  // The tiles, most recent first.
  std::vector<const ImgAuto*> GetTiles() const;

  // The height at a map point from the first tile with data that holds it (west and south inclusive):
  // metres and true; false with -10000 where the tile has no height there, false alone without a tile.
  bool GetElevationAt(const MapPoint& p, double& height) const;

  // The tint legend window of an elevation-tile source, owned; none until it is shown.
  LegendHandle* GetLegendWindow() const { return m_pLegend; }
  void SetLegendWindow(LegendHandle* window);

 protected:
  // For sources that number rows their own way.
  void SetGrid(const TileGrid& grid) { m_grid = grid; }
  // Shows the text once the paint has ended.
  static void PostWarning(const char* text);
  // A tile has just been made from bytes or the cache, before it joins the list.
  virtual void OnTileLoaded(ImgAuto&) {}
  // The tiles, most recent first, to change.
  std::vector<ImgAuto*> GetMutableTiles();

 private:
  struct TileKey {
    int layer;
    int zoom;
    int x;
    int y;
    friend bool operator==(const TileKey&, const TileKey&) = default;
  };
  struct TileKeyHash {
    std::size_t operator()(const TileKey& k) const;
  };
  using TileList = std::list<std::unique_ptr<ImgAuto>>;

  GeoRect TileBounds(int x, int y) const;
  // The display record as the tiles take it.
  RasterDispSettings TileSettings() const;
  void InsertTile(std::unique_ptr<ImgAuto> tile);
  TileList::iterator Lookup(int x, int y) const;

  std::string m_title;
  int m_nImageType = TILE_IMAGE_UNKNOWN;
  int m_nMinZoom = -1;
  int m_nMaxZoom = -1;
  std::string m_cacheFolder;
  GeoRect m_view;
  TileGrid m_grid;
  int m_nMaxCols = 30;
  int m_nMaxRows = 20;
  bool m_bOriginSouthWest = false;
  bool m_bMercator = false;
  int m_nSourceKind;
  int m_nLayerIndex;
  RasterDispSettings m_disp;
  // Most recent first; the index finds a tile by layer, zoom and cell.
  mutable TileList m_tiles;
  std::unordered_map<TileKey, TileList::iterator, TileKeyHash> m_index;
  std::size_t m_capacity = 600;
  bool m_bCaching = true;
  bool m_bOffline = false;
  bool m_bDrawNoData = false;
  int m_nZoom = 0;
  double m_pixelRatio = 1.0;
  ZoomScaleTable m_scaleTable{};
  ZoomScaleTable m_savedScaleTable{};
  TileBatchFetcher m_fetcher;
  LegendHandle* m_pLegend = nullptr;
};
