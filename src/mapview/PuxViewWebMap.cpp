// A clicked map position opened in the external web map chosen with the web-map command.
#include <cstdio>

#include "view/track/EditCommandMode.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "platform/DesktopOpener.h"

namespace {

// The page of a position, latitude first; the full-screen map has no page address.
struct WebMapPage {
  int mode;
  const char* format;
};

constexpr WebMapPage kWebMapPages[] = {
    {CM_WEB_MAP_GOOGLE, "https://www.google.com/maps?q=%.8f,%.8f&hl=ja"},
    {CM_WEB_MAP_OSM, "https://www.openstreetmap.org/?lat=%.8f&lon=%.8f&zoom=16"},
    {CM_WEB_MAP_GSI, "https://maps.gsi.go.jp/?ll=%.6f,%.6f&z=17&base=std&ls=std"},
};

}  // namespace

void CPuxView::OpenWebMapAt(int mode, const MapPoint& p) {
  double lon = p.x;
  double lat = p.y;
  if (!IsLatLonDisplay()) MercatorXYToLonLat(p.x, p.y, lon, lat);
  for (const WebMapPage& page : kWebMapPages) {
    if (page.mode != mode) continue;
    char url[256];
    std::snprintf(url, sizeof url, page.format, lat, lon);
    vn::OpenUrlInDesktop(url);
    return;
  }
}
