#pragma once
// Base of the tile sources that a tile-layer record owns. Only the Web-Mercator flag and the tint legend
// window of elevation tiles are here so far; fetching, caching and drawing come with the tile sources.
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

  // The tint legend window of an elevation-tile source, owned; none until it is shown.
  vn::CDialog* GetLegendWindow() const { return m_pLegend; }
  void SetLegendWindow(vn::CDialog* window);

 private:
  bool m_bMercator = false;
  vn::CDialog* m_pLegend = nullptr;
};
