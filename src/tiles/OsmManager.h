#pragma once
// Tiles of the OpenStreetMap-type sources: kind 0 the OpenStreetMap standard map, 2 the 1:500,000 map
// images (styles 0-3), 4 a local folder of z/x/y tiles, 5 a user URL template.
#include <string>

#include "tiles/RasManager.h"

class OsmManager : public RasManager {
 public:
  // Grid limit 30 by 20 (96 by 49 for a local folder); kind 2 is titled "ORV500K".
  OsmManager(int layerIndex, int sourceKind);

  std::string getCachePath(int zoom, int x, int y) override;
  std::string getUrl(int zoom, int x, int y) override;
  void GetZoomRange(int& minZoom, int& maxZoom) const override;
  // The base's view, rows from the south when the origin is south-west. The 1:500,000 images draw nothing
  // below 1:25,000 or while no host is set for them.
  bool SetView(double scaleDenominator, const GeoRect& view) override;

  // The map style of kinds 0 and 2 (kind 0 knows only style 0).
  void SetLayerIndex(int index) { m_nStyle = index; }
  int GetStyle() const { return m_nStyle; }

  // Kind 5: the URL before "/z/x/y.ext"; kept as given (user and password included).
  const std::string& GetUrlTemplate() const { return m_urlTemplate; }
  void SetUrlTemplate(const std::string& text) { m_urlTemplate = text; }
  // Text carried through the settings lines only.
  const std::string& GetExtraText() const { return m_extraText; }
  void SetExtraText(const std::string& text) { m_extraText = text; }
  // 0: the URL ends in zoom, x, y; 1: in zoom, y, x.
  int GetAxisOrder() const { return m_nAxisOrder; }
  void SetAxisOrder(int order) { m_nAxisOrder = order; }

  // The subdomain letter ('a', 'b' or 'c') the next OpenStreetMap URL takes; shared by all managers.
  static char NextSubdomain();
  static void ResetSubdomain();

 private:
  int m_nStyle;
  std::string m_urlTemplate;
  std::string m_extraText;
  int m_nAxisOrder = 0;
};
