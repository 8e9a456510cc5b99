#pragma once
// Base of the tile sources that a tile-layer record owns. Only the Web-Mercator flag and the tint legend
// window of elevation tiles are here so far; fetching, caching and drawing come with the tile sources.
#include <string>

#include "raster/RasterDispSettings.h"

namespace vn {
class CDialog;
}

class RasManager {
 public:
  RasManager() = default;
  virtual ~RasManager();
  RasManager(const RasManager&) = delete;
  RasManager& operator=(const RasManager&) = delete;

  // Tiles are fetched and placed in Web-Mercator metres.
  bool IsMercator() const { return m_bMercator; }
  void SetMercator(bool on) { m_bMercator = on; }

  const std::string& GetCacheFolder() const { return m_cacheFolder; }
  // The root of the disk cache; a "/" is added at the end when missing.
  void SetCacheFolder(const char* folder);
  const RasterDispSettings& GetDisplaySettings() const { return m_disp; }
  void SetDisplaySettings(const RasterDispSettings& settings) { m_disp = settings; }
  // The zoom-to-scale table: standard table 0 or 1; 2 for a table of the user's.
  void UseStandardScaleTable(int kind) { m_nScaleTableKind = kind; }
  int GetScaleTableKind() const { return m_nScaleTableKind; }

  // The tint legend window of an elevation-tile source, owned; none until it is shown.
  vn::CDialog* GetLegendWindow() const { return m_pLegend; }
  void SetLegendWindow(vn::CDialog* window);

 private:
  bool m_bMercator = false;
  std::string m_cacheFolder;
  RasterDispSettings m_disp;
  int m_nScaleTableKind = 2;
  vn::CDialog* m_pLegend = nullptr;
};
