#pragma once
// One zoom-11 tile of the aerial-photo shooting periods: a GeoJSON FeatureCollection of polygons read into a
// polygon user layer, drawn hatched in the colour each feature names, and asked for the shooting year and
// month of the polygon under a point. Never listed among the layers, never saved.
#include <cstddef>
#include <string>
#include <vector>

#include "raster/RasterDispSettings.h"
#include "userlayer/Gen.h"

// Cache files and downloaded bodies above this are not tiles.
inline constexpr std::size_t kVecTileMaxBytes = 1000000;

// A "#RRGGBB" text as a COLORREF; any other length gives grey.
COLORREF ParseHexColor(const std::string& text);

class VecTileData : public Gen {
 public:
  VecTileData(int kindId, bool mercator);
  ~VecTileData() override;

  // 1 read; 10 the file cannot be opened; 0 empty, too long or not a FeatureCollection; else as ReadGeoJson.
  int ReadFile(const char* path);
  int ReadBytes(const char* bytes, std::size_t length);
  // 1; 14 an HTML page ("<!"); 0 not a FeatureCollection; 18 no polygon.
  int ReadGeoJson(const std::string& text);

  void SetTilePosition(const std::string& path, int x, int y, double west, double south, double east, double north);
  bool IsTile(int kindId, int zoom, int x, int y) const {
    return kindId == m_nKindId && zoom == m_nZoom && x == m_nX && y == m_nY;
  }
  int GetX() const { return m_nX; }
  int GetY() const { return m_nY; }

  const RasterDispSettings& GetDisplaySettings() const { return m_disp; }
  bool SetDisplaySettings(const RasterDispSettings& settings);

  // Binds the transform and the clip rectangle; false when the tile lies outside the view or (with a DC)
  // its shape flag is off.
  bool Draw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);
  // The "No Data" label centred in the tile, when it meets the clip rectangle.
  void DrawNoDataLabel(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);
  // The period of the last polygon in data order that contains the point (at the last drawn scale).
  bool HitTest(const MapPoint& p, std::string& text);

  // The period texts, one per polygon, when the data has that property; else empty.
  const std::vector<std::string>& GetPeriods() const { return m_periods; }

  bool inUse = false;
  bool noData = false;

 private:
  void DrawPolygon(CDC* dc, int i, COLORREF color);

  RasterDispSettings m_disp;
  bool m_bMercator;
  int m_nZoom = 11;
  int m_nX = 0;
  int m_nY = 0;
  int m_nKindId;
  std::vector<std::string> m_periods;
};
