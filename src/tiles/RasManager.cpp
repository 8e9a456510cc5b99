/*
 * Keeps the tiles of a map view in memory, filling gaps from the disk cache or by a batch
 * download. The calls go in order: SetView picks zoom and grid, FetchViewTiles makes the grid's
 * tiles present and flags them inView, and DrawTiles paints the flagged ones. Tiles live in a list
 * ordered by recent use, with a hash index of list iterators beside it; the two must change
 * together. The default fetcher and the warning poster are shared by all managers.
 */
#include "tiles/RasManager.h"

#include <algorithm>
#include <utility>

#include "geodesy/TileMath.h"
#include "platform/Sjis.h"
#include "tiles/ImgAuto.h"
#include "util/net/HttpClient.h"
#include "util/text/TextUtil.h"
#include "view/LegendHandle.h"

namespace {

constexpr std::size_t kMaxTitleBytes = 43;

// The program's HTTP client.
void FetchOverHttp(const std::vector<std::string>& urls, std::size_t maxBodyBytes, std::vector<TileBody>& results) {
  // The client's own body limit and the tile limit must agree, or the client could cut off or
  // refuse bodies that a tile may still have.
  static_assert(kHttpBatchMaxBody == kMaxTileBodyBytes);
  std::vector<HttpBatchResult> answers = HttpGetBatch(urls);
  results.clear();
  results.reserve(answers.size());
  for (HttpBatchResult& a : answers) {
    TileBody body{a.outcome, std::move(a.body)};
    // An oversized body becomes a failed entry instead of being left out, because the caller
    // matches results to URLs by position.
    if (body.bytes.size() > maxBodyBytes) body = TileBody{HTTP_OTHER, {}};
    results.push_back(std::move(body));
  }
}

TileBatchFetcher& DefaultFetcher() {
  // Built on first use, so it is ready even when called during another file's static
  // initialisation.
  static TileBatchFetcher fetcher = FetchOverHttp;
  return fetcher;
}

TileMessagePoster& Poster() {
  static TileMessagePoster poster;
  return poster;
}

}  // namespace

TileBatchFetcher SetDefaultTileFetcher(TileBatchFetcher fetcher) {
  TileBatchFetcher old = std::move(DefaultFetcher());
  DefaultFetcher() = std::move(fetcher);
  return old;
}

const TileBatchFetcher& GetDefaultTileFetcher() { return DefaultFetcher(); }

void PostTileWarning(const char* text) {
  if (Poster())
    Poster()(text);
  else
    ShowWarning("%s", text);
}

TileMessagePoster SetTileMessagePoster(TileMessagePoster poster) {
  TileMessagePoster old = std::move(Poster());
  Poster() = std::move(poster);
  return old;
}

// The casts to unsigned give negative cells a defined value. Different keys may collide, for
// example zoom 1 layer 0 and zoom 0 layer 64, which both give 64 in the last step; that costs only
// time, since equality compares all four fields.
std::size_t RasManager::TileKeyHash::operator()(const TileKey& k) const {
  std::size_t h = static_cast<std::size_t>(static_cast<unsigned>(k.x)) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<std::size_t>(static_cast<unsigned>(k.y)) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
  h ^= static_cast<std::size_t>(static_cast<unsigned>(k.zoom * 64 + k.layer)) + (h << 6) + (h >> 2);
  return h;
}

RasManager::RasManager(int layerIndex, int sourceKind) : m_nSourceKind(sourceKind), m_nLayerIndex(layerIndex) {
  // Fills the current and the saved table alike; both are all zero until then.
  UseStandardScaleTable(1);
}

RasManager::~RasManager() {
  ClearTiles();
  delete std::exchange(m_pLegend, nullptr);
}

std::string RasManager::getCachePath(int, int, int) { return std::string(); }

std::string RasManager::getUrl(int, int, int) { return std::string(); }

void RasManager::SetLegendWindow(LegendHandle* window) {
  // Passing the window already owned must do nothing, or it would be deleted and then kept as a
  // dangling pointer.
  if (window == m_pLegend) return;
  delete std::exchange(m_pLegend, nullptr);
  m_pLegend = window;
}

// ---- Settings -------------------------------------------------------------------------------------------

void RasManager::SetTitle(const char* title) { m_title = TruncatedMbcs(title ? title : "", kMaxTitleBytes); }

void RasManager::SetCacheFolder(const char* folder) {
  m_cacheFolder = folder ? folder : "";
  // An empty folder stays empty, because adding "/" would turn it into the root of the file
  // system.
  if (!m_cacheFolder.empty() && m_cacheFolder.back() != '/') m_cacheFolder += '/';
}

void RasManager::SetZoomRange(int minZoom, int maxZoom) {
  m_nMinZoom = minZoom;
  m_nMaxZoom = maxZoom;
}

void RasManager::GetZoomRange(int& minZoom, int& maxZoom) const {
  minZoom = m_nMinZoom < 0 ? 0 : m_nMinZoom;
  maxZoom = m_nMaxZoom < 0 ? kTileZoomLevels - 1 : m_nMaxZoom;
}

bool RasManager::KeepsNoDataTiles() const {
  return m_nSourceKind == TILE_SOURCE_GSI || m_nSourceKind == TILE_SOURCE_KJMAP || m_nSourceKind == TILE_SOURCE_LOCAL ||
         m_nSourceKind == TILE_SOURCE_URL;
}

RasterDispSettings RasManager::TileSettings() const {
  RasterDispSettings s = m_disp;
  // A tile's outline belongs to the tile coordinates: drawn with them, never as a grid over the map.
  s.drawBoundary = s.drawBoundary && s.showTileCoords;
  return s;
}

void RasManager::SetDisplaySettings(const RasterDispSettings& settings) {
  // Stored before the loop, since TileSettings derives each tile's record from m_disp.
  m_disp = settings;
  for (auto& tile : m_tiles) tile->SetDisplaySettings(TileSettings());
}

void RasManager::SetScaleTable(const ZoomScaleTable& table) {
  m_scaleTable = table;
  m_savedScaleTable = table;
}

int RasManager::GetScaleTableKind() const {
  if (m_scaleTable == StandardScaleTable(0)) return 0;
  if (m_scaleTable == StandardScaleTable(1)) return 1;
  return 2;
}

void RasManager::SetGridLimits(int maxCols, int maxRows) {
  // At least one column and one row, so the capacity never falls to 0.
  m_nMaxCols = std::max(1, maxCols);
  m_nMaxRows = std::max(1, maxRows);
  m_capacity = static_cast<std::size_t>(m_nMaxCols) * static_cast<std::size_t>(m_nMaxRows);
  while (m_tiles.size() > m_capacity) {
    const ImgAuto& last = *m_tiles.back();
    // The index entry goes first, because its key is read from the tile that pop_back destroys.
    m_index.erase(TileKey{last.GetLayerIndex(), last.GetZoom(), last.GetX(), last.GetY()});
    m_tiles.pop_back();
  }
}

// ---- View -----------------------------------------------------------------------------------------------

bool RasManager::SetView(double scaleDenominator, const GeoRect& view) {
  // A view that draws nothing leaves no grid behind for a fetch to take.
  m_grid = TileGrid{};
  int minZoom = 0;
  int maxZoom = 0;
  GetZoomRange(minZoom, maxZoom);
  // Whether the set is drawn at all follows the view's scale; the zoom, the scale of the target's pixels.
  if (ChooseTileZoom(m_scaleTable, minZoom, maxZoom, m_bMercator, scaleDenominator) < 0) return false;
  // With pixel ratio 2 and a view at 1:50,000, the check above uses 50,000 and this choice 25,000.
  // The previous zoom and view rectangle stay when either check fails.
  const int zoom = ChooseTileZoom(m_scaleTable, minZoom, maxZoom, m_bMercator, scaleDenominator / m_pixelRatio);
  if (zoom < 0) return false;
  m_nZoom = zoom;
  m_view = GeoRect{std::min(view.xmin, view.xmax), std::min(view.ymin, view.ymax), std::max(view.xmin, view.xmax),
                   std::max(view.ymin, view.ymax)};
  return ComputeTileGrid(m_view, m_nZoom, m_nMaxCols, m_nMaxRows, m_grid);
}

// ---- The list -------------------------------------------------------------------------------------------

RasManager::TileList::iterator RasManager::Lookup(int x, int y) const {
  // The key takes the current zoom, so tiles of other zooms stay in the list but are not found
  // until that zoom returns.
  const auto it = m_index.find(TileKey{m_nLayerIndex, m_nZoom, x, y});
  return it == m_index.end() ? m_tiles.end() : it->second;
}

bool RasManager::TakeTile(int x, int y) {
  const auto it = Lookup(x, y);
  if (it == m_tiles.end() || (*it)->inView) return false;
  (*it)->inView = true;
  // Splicing relinks the node without invalidating iterators, so the index entry stays right and
  // needs no update.
  m_tiles.splice(m_tiles.begin(), m_tiles, it);
  return true;
}

ImgAuto* RasManager::FindTile(int x, int y) const {
  const auto it = Lookup(x, y);
  return it == m_tiles.end() ? nullptr : it->get();
}

// Pointers handed out earlier by FindTile or GetTiles dangle after this.
void RasManager::ClearTiles() {
  m_index.clear();
  m_tiles.clear();
}

std::vector<const ImgAuto*> RasManager::GetTiles() const {
  std::vector<const ImgAuto*> out;
  out.reserve(m_tiles.size());
  for (const auto& tile : m_tiles) out.push_back(tile.get());
  return out;
}

std::vector<ImgAuto*> RasManager::GetMutableTiles() {
  std::vector<ImgAuto*> out;
  out.reserve(m_tiles.size());
  for (const auto& tile : m_tiles) out.push_back(tile.get());
  return out;
}

void RasManager::InsertTile(std::unique_ptr<ImgAuto> tile) {
  const TileKey key{tile->GetLayerIndex(), tile->GetZoom(), tile->GetX(), tile->GetY()};
  // A tile for the same cell replaces the old one, keeping one list node per index entry.
  if (const auto old = m_index.find(key); old != m_index.end()) {
    m_tiles.erase(old->second);
    m_index.erase(old);
  }
  // Evicts from the least recent end before adding, so the list never exceeds the capacity.
  while (!m_tiles.empty() && m_tiles.size() >= m_capacity) {
    const ImgAuto& last = *m_tiles.back();
    m_index.erase(TileKey{last.GetLayerIndex(), last.GetZoom(), last.GetX(), last.GetY()});
    m_tiles.pop_back();
  }
  m_tiles.push_front(std::move(tile));
  m_index[key] = m_tiles.begin();
}

// ---- Making tiles ---------------------------------------------------------------------------------------

GeoRect RasManager::TileBounds(int x, int y) const {
  GeoRect r;
  r.xmin = TileXToLon(x, m_nZoom);
  r.xmax = TileXToLon(x + 1, m_nZoom);
  // Rows from the south mirror the northern ones, hence the negated latitudes. At zoom 1, row 0
  // reaches from about -85.05 to 0 degrees, the southern half.
  if (m_bOriginSouthWest) {
    r.ymax = -TileYToLat(y + 1, m_nZoom);
    r.ymin = -TileYToLat(y, m_nZoom);
  } else {
    r.ymax = TileYToLat(y, m_nZoom);
    r.ymin = TileYToLat(y + 1, m_nZoom);
  }
  return r;
}

int RasManager::StoreTile(int x, int y, const std::uint8_t* bytes, std::size_t length) {
  if (length > kMaxTileBodyBytes) return FR_UNSUPPORTED_FORMAT;
  const GeoRect bounds = TileBounds(x, y);
  // The wrapped column names the file, while the bounds and the list key keep x as given. At zoom
  // 3, columns 0 and 8 thus share one file but are placed a full turn apart.
  const std::string path = getCachePath(m_nZoom, WrapTileColumn(x, m_nZoom), y);
  auto tile = std::make_unique<ImgAuto>(m_nLayerIndex, m_nZoom, m_bMercator, m_nImageType);
  const bool hasBytes = bytes && length > 0;
  const FileResult decoded = hasBytes ? tile->LoadTileBytes(bytes, length) : FR_NO_DATA;
  if (decoded != FR_SUCCESS) {
    // Sources that keep tiles without data get a placeholder for missing or undecodable bytes.
    // Running out of memory is reported for every source, so that the fetch can stop and warn.
    if (!KeepsNoDataTiles() || decoded == FR_OUT_OF_MEMORY) return decoded;
    if (!tile->SetNoDataPicture()) return FR_OUT_OF_MEMORY;
  }
  // Only a body that decodes goes to the cache, so a broken download never hides the tile offline.
  if (m_bCaching && decoded == FR_SUCCESS &&
      (!IsTilePathInside(m_cacheFolder, path) || WriteTileFile(path, bytes, length) != FR_SUCCESS)) {
    return FR_CANNOT_OPEN;
  }
  tile->SetTile(path, x, y, bounds, this);
  tile->SetDisplaySettings(TileSettings());
  // Set here because a new tile does not pass through TakeTile, and DrawTiles skips tiles without
  // the flag.
  tile->inView = true;
  OnTileLoaded(*tile);
  InsertTile(std::move(tile));
  return FR_SUCCESS;
}

int RasManager::LoadCachedTile(int x, int y) {
  if (TakeTile(x, y)) return FR_SUCCESS;
  // TakeTile also refuses a tile that is already in view; this lookup catches that case, so the
  // file is not read again.
  if (FindTile(x, y)) return FR_SUCCESS;
  const GeoRect bounds = TileBounds(x, y);
  const std::string path = getCachePath(m_nZoom, WrapTileColumn(x, m_nZoom), y);
  auto tile = std::make_unique<ImgAuto>(m_nLayerIndex, m_nZoom, m_bMercator, m_nImageType);
  const FileResult r = IsTilePathInside(m_cacheFolder, path) ? tile->LoadTileFile(path.c_str()) : FR_CANNOT_OPEN;
  if (r != FR_SUCCESS) {
    // A file that cannot be loaded becomes a placeholder for these sources, so the disk is not
    // tried again while that tile stays in the list.
    if (!KeepsNoDataTiles() || r == FR_OUT_OF_MEMORY) return r;
    if (!tile->SetNoDataPicture()) return FR_OUT_OF_MEMORY;
  }
  tile->SetTile(path, x, y, bounds, this);
  tile->SetDisplaySettings(TileSettings());
  tile->inView = true;
  OnTileLoaded(*tile);
  InsertTile(std::move(tile));
  return FR_SUCCESS;
}

// ---- Fetching -------------------------------------------------------------------------------------------

void RasManager::PostWarning(const char* text) { PostTileWarning(text); }

int RasManager::FetchViewTiles() {
  // The first pass only reorders: it moves the grid's tiles already in memory to the front, so
  // that inserting new ones evicts tiles outside the view first. TakeTile skips flagged tiles,
  // hence the flags are cleared before this pass and again after it.
  for (auto& tile : m_tiles) tile->inView = false;
  std::vector<std::pair<int, int>> cells;
  // Negative counts are raised to 0, as they would become huge once cast to size_t.
  cells.reserve(static_cast<std::size_t>(std::max(0, m_grid.cols)) * static_cast<std::size_t>(std::max(0, m_grid.rows)));
  for (int i = 0; i < m_grid.cols; ++i) {
    for (int j = 0; j < m_grid.rows; ++j) {
      const int x = m_grid.firstX + i;
      const int y = m_grid.firstY + j;
      cells.emplace_back(x, y);
      PromoteTile(x, y);
    }
  }
  for (auto& tile : m_tiles) tile->inView = false;

  if (m_bOffline) {
    for (const auto& [x, y] : cells) {
      // Only lack of memory ends the loop; any other failure leaves that cell empty and goes on
      // with the next.
      if (LoadCachedTile(x, y) == FR_OUT_OF_MEMORY) {
        PostWarning("メモリの確保に失敗しました。"_sj);
        return TILE_FETCH_NO_MEMORY;
      }
    }
    return 1;
  }

  std::vector<std::pair<int, int>> missing;
  std::vector<std::string> urls;
  for (const auto& [x, y] : cells) {
    if (TakeTile(x, y)) continue;
    // missing and urls grow in step, so index i means the same cell in both and in the results
    // below.
    missing.emplace_back(x, y);
    urls.push_back(getUrl(m_nZoom, WrapTileColumn(x, m_nZoom), y));
  }
  if (missing.empty()) return 1;

  std::vector<TileBody> results;
  // The manager's own fetcher wins over the shared default, and either may be empty.
  const TileBatchFetcher& fetch = m_fetcher ? m_fetcher : DefaultFetcher();
  if (fetch) fetch(urls, kMaxTileBodyBytes, results);
  // Without a downloader the machine is as good as offline; URLs it did not answer failed.
  results.resize(urls.size(), TileBody{fetch ? 0 : 3, {}});

  for (std::size_t i = 0; i < missing.size(); ++i) {
    const auto [x, y] = missing[i];
    TileBody& body = results[i];
    // One unreachable host ends the whole batch with a single warning instead of one per tile;
    // tiles stored earlier in this loop stay.
    if (body.outcome == 3) {
      PostWarning("インターネットに接続できません。"_sj);
      return TILE_FETCH_OFFLINE;
    }
    if (body.outcome == 1 && !body.bytes.empty()) {
      const int r = StoreTile(x, y, reinterpret_cast<const std::uint8_t*>(body.bytes.data()), body.bytes.size());
      if (r == FR_OUT_OF_MEMORY) {
        PostWarning("メモリの確保に失敗しました。"_sj);
        return TILE_FETCH_NO_MEMORY;
      }
      if (r != FR_SUCCESS) break;
    } else if (KeepsNoDataTiles()) {
      // Failed transfers, other statuses and empty bodies all end up here. The placeholder is
      // found by TakeTile in later fetches, so the cell is not requested again until the tile
      // leaves the list.
      const int r = StoreTile(x, y, nullptr, 0);
      if (r == FR_OUT_OF_MEMORY) {
        PostWarning("メモリの確保に失敗しました。"_sj);
        return TILE_FETCH_NO_MEMORY;
      }
    }
    // Swapping with an empty string frees the buffer at once, which clear() need not do, so raw
    // bodies do not pile up beside the decoded tiles.
    std::string().swap(body.bytes);
  }
  return 1;
}

// ---- Drawing and heights --------------------------------------------------------------------------------

void RasManager::DrawTiles(CDC* dc, const VcTransform& t, const RECT& draw, const RECT& view) {
  if (!dc) return;
  for (const auto& tile : m_tiles) {
    // The flags are those left by the last fetch; tiles kept only for reuse are passed over.
    if (!tile->inView) continue;
    if (!tile->noData) {
      tile->DrawImage(dc, t, draw, view);
    } else if (m_bDrawNoData && tile->DrawImage(dc, t, draw, view)) {
      // The label is drawn only when the placeholder picture itself was.
      tile->DrawNoDataLabel(dc, t, draw);
    }
  }
}

bool RasManager::GetElevationAt(const MapPoint& p, double& height) const {
  // Searches every tile in memory, whatever its zoom and in view or not, so the most recently used
  // tile holding the point decides.
  for (const auto& tile : m_tiles) {
    if (tile->noData || !tile->Contains(p)) continue;
    const int value = tile->GetElevation(p);
    if (value == kNoElevation) {
      // The marker is passed on unscaled, so callers can compare height with kNoElevation.
      height = kNoElevation;
      return false;
    }
    // Tiles hold whole hundredths of a metre: 123456 becomes 1234.56.
    height = value * 0.01;
    return true;
  }
  // No tile with data holds the point, and height keeps whatever the caller had in it.
  return false;
}
