/*
 * Picks the server folders, title and zoom limits of a historical map set by area and period, and
 * lays out its grid with rows counted from the south. The texts are converted once into a static
 * table that the lookups share. SetView lets the base choose view and zoom first, then replaces
 * the base's grid with a southern one.
 */
#include "tiles/KjmapManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "geodesy/TileMath.h"
#include "platform/Sjis.h"
#include "tiles/KjmapTable.h"
#include "tiles/TileHosts.h"
#include "util/Messages.h"

namespace {

// The table in CP932, converted once.
struct KjmapTables {
  std::vector<std::vector<KjmapPeriod>> periods;
  // Each entry points into the matching vector in `periods`, so those vectors must not change once
  // the areas are filled.
  std::vector<KjmapArea> areas;
  KjmapTables() {
    periods.resize(kKjmapAreaCount);
    areas.resize(kKjmapAreaCount);
    const auto sj = [](const char* s) { return vn::InternSjis(s, std::char_traits<char>::length(s)); };
    for (int a = 0; a < kKjmapAreaCount; ++a) {
      const KjmapAreaText& src = kKjmapAreaTexts[a];
      for (int i = 0; i < src.count; ++i) {
        const KjmapPeriodText& p = src.periods[i];
        periods[a].push_back(KjmapPeriod{sj(p.title), sj(p.label), p.areaFolder, p.periodFolder});
      }
      // The address is taken only after the last push_back, since a growing vector moves its
      // elements.
      areas[a] = KjmapArea{periods[a].data(), src.count};
    }
  }
};

const KjmapArea* KjmapAreaTable(int area) {
  // Built on the first call and kept until the program ends, so pointers handed out stay valid.
  static const KjmapTables tables;
  if (area < 0 || area >= kKjmapAreaCount) return nullptr;
  return &tables.areas[area];
}

}  // namespace

const KjmapArea* GetKjmapTbl(int area) {
  const KjmapArea* table = KjmapAreaTable(area);
  if (!table) ShowWarning("GetKjmapTbl area=%d", area);
  return table;
}

bool setKjmapManager(KjmapManager& manager, int area) {
  // Stored before the checks, so the manager keeps the new area even when false is returned.
  manager.SetArea(area);
  const KjmapArea* table = KjmapAreaTable(area);
  if (!table) {
    ShowWarning("setKjmapManager %d", area);
    return false;
  }
  const int period = manager.GetPeriodIndex();
  if (period < 0 || period >= table->count) return false;
  manager.SetTitle(table->periods[period].title);
  return true;
}

bool ComputeSouthOriginGrid(const GeoRect& view, int zoom, int maxCols, int maxRows, TileGrid& grid) {
  const int lastX = LonToTileX(view.xmax, zoom);
  grid.firstX = LonToTileX(view.xmin, zoom);
  // Negating the latitude mirrors the rows: at zoom 8, latitude 35 is row 101 from the north and
  // row 154 from the south, adding up to 255. The southern edge therefore gives the first row.
  grid.firstY = LatToTileY(-view.ymin, zoom);
  const int lastY = LatToTileY(-view.ymax, zoom);
  long long cols = static_cast<long long>(lastX) - grid.firstX + 1;
  long long rows = static_cast<long long>(lastY) - grid.firstY + 1;
  // When the east edge falls exactly on the border where tile lastX begins, nothing of that tile
  // is in view. The next line does the same for the north edge.
  if (TileXToLon(lastX, zoom) == view.xmax) --cols;
  if (TileYToLat(lastY, zoom) == -view.ymax) --rows;
  // The first tile stays put, so a capped grid loses tiles in the east and north.
  grid.cols = static_cast<int>(std::min<long long>(cols, maxCols));
  grid.rows = static_cast<int>(std::min<long long>(rows, maxRows));
  return grid.cols > 0 && grid.rows > 0;
}

KjmapManager::KjmapManager(int periodIndex) : RasManager(periodIndex, TILE_SOURCE_KJMAP) {
  SetOriginSouthWest(true);
  SetZoom(8);
  SetCaching(false);
}

const KjmapPeriod* KjmapManager::Period() const {
  const KjmapArea* table = KjmapAreaTable(m_nArea);
  const int period = GetPeriodIndex();
  if (!table || period < 0 || period >= table->count) return nullptr;
  return &table->periods[period];
}

std::string KjmapManager::getCachePath(int, int, int) { return std::string(); }

std::string KjmapManager::getUrl(int zoom, int x, int y) {
  if (!KjmapAreaTable(m_nArea)) {
    ShowWarning("getUrl %d", m_nArea);
    return std::string();
  }
  const KjmapPeriod* p = Period();
  const std::string& host = GetTileHosts().kjmap;
  // A period the area does not have gives no URL and no warning, unlike an unknown area.
  if (!p || host.empty()) return std::string();
  char tail[96];
  std::snprintf(tail, sizeof tail, "/%d/%d/%d.png", zoom, x, y);
  return "https://" + host + "/kjmapw/kjtilemap/" + p->areaFolder + "/" + p->periodFolder + tail;
}

void KjmapManager::GetZoomRange(int& minZoom, int& maxZoom) const {
  minZoom = 8;
  const int period = GetPeriodIndex();
  // Areas 3 and 4 stop at zoom 15 in every period, area 46 only in period 0. The list below
  // applies to periods 0 and 1: area 7 gets 15 in period 1 but 16 in period 2.
  bool shallow = m_nArea == 3 || m_nArea == 4 || (m_nArea == 46 && period == 0);
  if (!shallow && (period == 0 || period == 1)) {
    static constexpr int kEarlyShallow[] = {7, 8, 9, 17, 37, 49, 55, 56, 57, 58};
    shallow = std::find(std::begin(kEarlyShallow), std::end(kEarlyShallow), m_nArea) != std::end(kEarlyShallow);
  }
  maxZoom = shallow ? 15 : 16;
}

bool KjmapManager::SetView(double scaleDenominator, const GeoRect& view) {
  if (!RasManager::SetView(scaleDenominator, view)) {
    // The base found no zoom or no tile; its grid is already empty.
    return false;
  }
  TileGrid grid;
  const bool any = ComputeSouthOriginGrid(GetViewRect(), GetZoom(), GetMaxCols(), GetMaxRows(), grid);
  // An empty grid is stored on failure, so the base's north-counted rows do not stay behind.
  SetGrid(any ? grid : TileGrid{});
  return any;
}
