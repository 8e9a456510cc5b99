#pragma once
// Tiles of the historical maps: 59 areas, each with its periods. Rows are numbered from the south and the
// tiles are never cached.
#include <string>

#include "tiles/RasManager.h"

inline constexpr int kKjmapAreaCount = 59;

// One period of an area; texts in CP932.
struct KjmapPeriod {
  const char* title;         // "今昔マップ（<area> <years>）"
  const char* label;         // the years as the server names them
  const char* areaFolder;    // path element of the area
  const char* periodFolder;  // path element of the period
};
struct KjmapArea {
  const KjmapPeriod* periods;
  int count;
};

// The periods of an area; null after a warning for an area outside 0-58.
const KjmapArea* GetKjmapTbl(int area);

class KjmapManager : public RasManager {
 public:
  // Source kind 3, area 0, origin south-west, zoom 8.
  explicit KjmapManager(int periodIndex);

  std::string getCachePath(int zoom, int x, int y) override;
  // "https://<host>/kjmapw/kjtilemap/<area>/<period>/z/x/y.png"; empty (after a warning) without a table.
  std::string getUrl(int zoom, int x, int y) override;
  // 8 to 15 or 16 by area and period.
  void GetZoomRange(int& minZoom, int& maxZoom) const override;
  // The base's view with rows counted from the south; false also while the period has no table entry.
  bool SetView(double scaleDenominator, const GeoRect& view) override;

  int GetArea() const { return m_nArea; }
  void SetArea(int area) { m_nArea = area; }
  int GetPeriodIndex() const { return GetLayerIndex(); }

 private:
  const KjmapPeriod* Period() const;
  int m_nArea = 0;
};

// Stores the area and takes the title of the manager's period from the table; a warning when the area has
// no table. False when the title could not be set (no table, or a period beyond the area's).
bool setKjmapManager(KjmapManager& manager, int area);

// Rows of the grid counted from the south for the base's grid counted from the north: the row of a
// latitude is taken at -latitude, and a north edge on a tile border does not take the tile beyond it.
bool ComputeSouthOriginGrid(const GeoRect& view, int zoom, int maxCols, int maxRows, TileGrid& grid);
