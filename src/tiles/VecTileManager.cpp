/*
 * Draws a layer of vector tiles at one fixed zoom level. Draw turns the clip rectangle into
 * degrees, ComputeTileRange stores the cells it covers in m_grid, FetchTiles loads the cells not
 * yet listed from the cache folder or the network, and DrawTiles paints them. The tiles sit in
 * m_tiles, most recently used first, and FetchTiles marks those of the current grid inUse;
 * DrawTiles and HitTest go by these marks, so both depend on the last fetch. Cells without usable
 * data are listed too, flagged noData.
 */
#include "tiles/VecTileManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "tiles/TileHosts.h"
#include "tiles/TileSetRecord.h"
#include "tiles/VecTileData.h"
#include "util/Messages.h"
#include "util/text/Csv.h"

namespace {

constexpr double kVecViewLatLimit = 85.051128;
constexpr const char* kVecTileName = "シームレス空中写真撮影期間";

// Characters of a CP932 text.
std::size_t CharCount(const std::string& sjis) {
  const std::string utf8 = vn::SjisToUtf8(sjis);
  // Counts the bytes that do not continue a UTF-8 sequence, one per character: あ is E3 81 82 and
  // counts once, though it takes two bytes in CP932.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::unique_ptr<VecTileManager> CreateVecTileManager(int kindId) { return std::make_unique<VecTileManager>(kindId); }

VecTileManager::VecTileManager(int kindId) : name(vn::Utf8ToSjis(kVecTileName)), m_nKindId(kindId) {
  // 60 columns by 40 rows make 2400, so the capacity holds a full grid and the list does not
  // reallocate while it fills.
  m_tiles.reserve(kVecTileCapacity);
}

VecTileManager::~VecTileManager() = default;

void VecTileManager::Reset() {
  enabled = 0;
  saveTiles = 0;
  offline = 0;
  absolutePath = 0;
  showNoData = 1;
  scaleLimit = kVecTileScaleLimit;
  cacheFolder.clear();
  ClearTiles();
}

void VecTileManager::ClearTiles() { m_tiles.clear(); }

bool VecTileManager::SetDisplaySettings(const RasterDispSettings& settings) {
  if (settings == m_disp) return false;
  m_disp = settings;
  for (auto& tile : m_tiles) tile->SetDisplaySettings(m_disp);
  return true;
}

// ---- Drawing ---------------------------------------------------------------------------------------------

bool VecTileManager::Draw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip) {
  if (!enabled || t.sx == 0.0 || t.sy == 0.0) return false;
  // Written as a negated <= so that NaN is refused as well as values too large for a 32-bit int.
  if (!(t.scaleDenominator <= 2147483647.0)) return false;
  if (RoundHalfAwayFromZero(t.scaleDenominator) > scaleLimit) return false;
  // Device y grows downward and map y upward, so the clip's bottom gives ymin: with oy 100 and sy
  // 2, bottom 300 becomes -100 and top 0 becomes 50.
  GeoRect r{(clip.left - t.ox) / t.sx, -(clip.bottom - t.oy) / t.sy, (clip.right - t.ox) / t.sx,
            -(clip.top - t.oy) / t.sy};
  if (m_bMercator) MercatorRectToLonLat(r);
  r.xmin = std::max(r.xmin, -180.0);
  r.ymin = std::max(r.ymin, -kVecViewLatLimit);
  // East runs to 360, not 180, so a view across the 180th meridian keeps its far side; TilePath
  // and TileUrl wrap the column.
  r.xmax = std::min(r.xmax, 360.0);
  r.ymax = std::min(r.ymax, kVecViewLatLimit);
  if (!ComputeTileRange(r.xmin, r.ymin, r.xmax, r.ymax)) return false;
  FetchTiles();
  DrawTiles(dc, t, client, clip);
  return true;
}

bool VecTileManager::ComputeTileRange(double west, double south, double east, double north) {
  m_nZoom = kVecTileZoom;
  if (west > east) std::swap(west, east);
  if (south > north) std::swap(south, north);
  m_grid = TileGrid{};
  return ComputeTileGrid(GeoRect{west, south, east, north}, m_nZoom, kVecTileMaxCols, kVecTileMaxRows, m_grid);
}

// m_nZoom is 1 until ComputeTileRange sets it to 11, so that has to run first. An empty result
// means no cache folder, and callers then neither read nor write.
std::string VecTileManager::TilePath(int x, int y) const {
  if (cacheFolder.empty()) return std::string();
  char tail[96];
  std::snprintf(tail, sizeof tail, "seamlessphoto_spec/%d/%d/%d.geojson", m_nZoom, WrapTileColumn(x, m_nZoom), y);
  std::string path = cacheFolder;
  if (path.back() != '/') path += '/';
  return path + tail;
}

std::string VecTileManager::TileUrl(int x, int y) const {
  const std::string& host = GetTileHosts().gsi;
  if (host.empty()) return std::string();
  char tail[96];
  std::snprintf(tail, sizeof tail, "/xyz/seamlessphoto_spec/%d/%d/%d.geojson", m_nZoom, WrapTileColumn(x, m_nZoom), y);
  return "https://" + host + tail;
}

// Unlike TouchTile, leaves order and marks alone and also finds tiles already in use.
const VecTileData* VecTileManager::FindListedTile(int x, int y) const {
  for (const auto& tile : m_tiles) {
    if (tile->IsTile(m_nKindId, m_nZoom, x, y)) return tile.get();
  }
  return nullptr;
}

bool VecTileManager::TouchTile(int x, int y) {
  for (std::size_t i = 0; i < m_tiles.size(); ++i) {
    VecTileData& tile = *m_tiles[i];
    if (tile.inUse || !tile.IsTile(m_nKindId, m_nZoom, x, y)) continue;
    tile.inUse = true;
    // Moves entry i to the front and shifts those before it by one: A B C D with i = 2 becomes C A
    // B D.
    std::rotate(m_tiles.begin(), m_tiles.begin() + static_cast<std::ptrdiff_t>(i),
                m_tiles.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return true;
  }
  return false;
}

void VecTileManager::InsertTile(std::unique_ptr<VecTileData> tile) {
  if (m_tiles.size() >= kVecTileCapacity) m_tiles.pop_back();
  tile->SetDisplaySettings(m_disp);
  tile->inUse = true;
  DebugPrint("read %d, %d, %s\n", static_cast<int>(m_tiles.size() + 1), m_nZoom, tile->GetPathName().c_str());
  m_tiles.insert(m_tiles.begin(), std::move(tile));
}

void VecTileManager::PlaceTile(VecTileData& tile, int x, int y) const {
  // Tile rows count from the north, so row y + 1 gives the southern edge. The column stays
  // unwrapped here, which keeps a cell beyond 180 degrees at its place in the view.
  tile.SetTilePosition(TilePath(x, y), x, y, TileXToLon(x, m_nZoom), TileYToLat(y + 1, m_nZoom),
                       TileXToLon(x + 1, m_nZoom), TileYToLat(y, m_nZoom));
}

void VecTileManager::LoadTileFromCache(int x, int y) {
  if (TouchTile(x, y)) return;
  auto tile = std::make_unique<VecTileData>(m_nKindId, m_bMercator);
  const std::string path = TilePath(x, y);
  const bool inside = !path.empty() && IsTilePathInside(cacheFolder, path);
  // A failed read is listed as noData, so the cell can get its label and later draws do not try
  // the file again while it is listed.
  if (!inside || tile->ReadFile(path.c_str()) != 1) tile->noData = true;
  // Placed after reading: the tile's name, path and extent are those of its cell.
  PlaceTile(*tile, x, y);
  InsertTile(std::move(tile));
}

int VecTileManager::AddTileFromBytes(int x, int y, const char* bytes, std::size_t length) {
  auto tile = std::make_unique<VecTileData>(m_nKindId, m_bMercator);
  const bool usable = bytes && length > 0 && length <= kVecTileMaxBytes;
  if (!usable || tile->ReadBytes(bytes, length) != 1) tile->noData = true;
  PlaceTile(*tile, x, y);
  // Needs the path PlaceTile has just set. A failed write returns before InsertTile, so the cell
  // stays unlisted and a later FetchTiles asks for it again.
  if (saveTiles && usable) {
    const std::string& path = tile->GetPathName();
    if (path.empty() || !IsTilePathInside(cacheFolder, path) ||
        WriteTileFile(path, reinterpret_cast<const std::uint8_t*>(bytes), length) != FR_SUCCESS) {
      return FR_CANNOT_OPEN;
    }
  }
  InsertTile(std::move(tile));
  return 1;
}

int VecTileManager::FetchTiles() {
  // A first pass moves the listed tiles of the grid to the front, so that InsertTile, which drops
  // the last entry of a full list, evicts others.
  for (auto& tile : m_tiles) tile->inUse = false;
  for (int i = 0; i < m_grid.cols; ++i) {
    for (int j = 0; j < m_grid.rows; ++j) TouchTile(m_grid.firstX + i, m_grid.firstY + j);
  }
  // Cleared again because TouchTile passes over marked tiles: without this the next pass would
  // miss them and load them twice.
  for (auto& tile : m_tiles) tile->inUse = false;

  if (offline) {
    for (int i = 0; i < m_grid.cols; ++i) {
      for (int j = 0; j < m_grid.rows; ++j) LoadTileFromCache(m_grid.firstX + i, m_grid.firstY + j);
    }
    return 1;
  }
  std::vector<std::pair<int, int>> missing;
  std::vector<std::string> urls;
  for (int i = 0; i < m_grid.cols; ++i) {
    for (int j = 0; j < m_grid.rows; ++j) {
      const int x = m_grid.firstX + i;
      const int y = m_grid.firstY + j;
      if (TouchTile(x, y)) continue;
      missing.emplace_back(x, y);
      // Pushed even when empty, as missing, urls and results are matched by index.
      urls.push_back(TileUrl(x, y));
    }
  }
  if (missing.empty()) return 1;
  std::vector<TileBody> results;
  const TileBatchFetcher& fetch = m_fetcher ? m_fetcher : GetDefaultTileFetcher();
  if (fetch) fetch(urls, kVecTileMaxBytes, results);
  // Fills up a short answer: 0 marks a single failed tile, 3 (no fetcher at all) ends in the
  // offline warning below.
  results.resize(urls.size(), TileBody{fetch ? 0 : 3, {}});
  for (std::size_t k = 0; k < missing.size(); ++k) {
    const auto [x, y] = missing[k];
    TileBody& body = results[k];
    // One lost connection ends the batch, so the warning comes once; tiles added so far stay.
    if (body.outcome == 3) {
      PostTileWarning("インターネットに接続できません。"_sj);
      return TILE_FETCH_OFFLINE;
    }
    const bool ok = body.outcome == 1 && !body.bytes.empty() && body.bytes.size() <= kVecTileMaxBytes;
    if (ok) {
      if (AddTileFromBytes(x, y, body.bytes.data(), body.bytes.size()) != 1) break;
    } else {
      AddTileFromBytes(x, y, nullptr, 0);
    }
    std::string().swap(body.bytes);
  }
  return 1;
}

void VecTileManager::DrawTiles(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip) {
  for (auto& tile : m_tiles) {
    if (!tile->inUse) continue;
    if (!tile->noData) {
      tile->Draw(dc, t, client, clip);
    } else if (showNoData) {
      tile->DrawNoDataLabel(dc, t, client, clip);
    }
  }
}

bool VecTileManager::HitTest(const MapPoint& p, std::string& text) const {
  for (const auto& tile : m_tiles) {
    if (!tile->inUse || tile->noData) continue;
    if (tile->HitTest(p, text)) return true;
  }
  return false;
}

// ---- Work file -------------------------------------------------------------------------------------------

std::string VecTileManager::WriteWorkFileLine(const char* baseFolder, const char* key) const {
  TileLineWriter w;
  w.Int(enabled).Int(saveTiles).Int(offline).Int(0).Int(showNoData).Int(absolutePath).Int(m_nKindId);
  w.Int(m_disp.drawBoundary).Int(m_disp.showTileCoords);
  // Zeros for fields 9 to 14, so that the folder lands at index 15 and the name at 16, where
  // ParseWorkFileLine reads them.
  for (int i = 9; i <= 14; ++i) w.Int(0);
  w.Text(TileFolderForLine(cacheFolder, baseFolder, absolutePath != 0));
  const std::string nameField = name.empty() ? std::string("\"\"") : CsvFieldText(name.c_str());
  return std::string(key) + "=" + w.Finish() + "," + nameField + "\n";
}

bool VecTileManager::ParseWorkFileLine(const char* value, const char* baseFolder) {
  const TileLineFields f(value, 20);
  if (f.Count() < 17) return false;
  const std::string& lineName = f.Text(16);
  const std::string& lineFolder = f.Text(15);
  // The folder as kept, with its closing "/", fits the 260 characters.
  std::string folder = TileFolderFromLine(lineFolder, baseFolder, f.Int(5) != 0);
  // Added before measuring: 260 characters without a closing slash become 261 and are refused.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (lineName.size() > kVecTileMaxNameBytes || CharCount(folder) > kVecTileMaxFolderChars) return false;
  RasterDispSettings d;
  d.drawBoundary = f.Int(7);
  d.showTileCoords = f.Int(8);
  // Assignments start only after the checks. The setter, unlike a plain store, also updates the
  // listed tiles.
  SetDisplaySettings(d);
  enabled = f.Int(0);
  saveTiles = f.Int(1);
  offline = f.Int(2);
  showNoData = f.Int(4);
  absolutePath = f.Int(5);
  m_nKindId = f.Int(6);
  cacheFolder = folder;
  name = lineName;
  return true;
}
