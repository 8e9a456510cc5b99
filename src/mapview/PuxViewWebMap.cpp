// A clicked map position opened in the external web map chosen with the web-map command.
#include <cstdio>
#include <string>

#include "view/track/EditCommandMode.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "platform/DesktopOpener.h"
#include "platform/files/Profile.h"

namespace {

// The page of a position, latitude first; the full-screen map has no page address. The hosts are settings
// beside the link pages' (profile section "WebLinks").
struct WebMapPage {
  int mode;
  const char* hostKey;
  const char* host;
  const char* path;
};

constexpr WebMapPage kWebMapPages[] = {
    {CM_WEB_MAP_GOOGLE, "GoogleMaps", "www.google.com", "/maps?q=%.8f,%.8f&hl=ja"},
    {CM_WEB_MAP_OSM, "OpenStreetMap", "www.openstreetmap.org", "/?lat=%.8f&lon=%.8f&zoom=16"},
    {CM_WEB_MAP_GSI, "GsiMaps", "maps.gsi.go.jp", "/?ll=%.6f,%.6f&z=17&base=std&ls=std"},
};

}  // namespace

void CPuxView::OpenWebMapAt(int mode, const MapPoint& p) {
  double lon = p.x;
  double lat = p.y;
  if (!IsLatLonDisplay()) MercatorXYToLonLat(p.x, p.y, lon, lat);
  for (const WebMapPage& page : kWebMapPages) {
    if (page.mode != mode) continue;
    char path[128];
    std::snprintf(path, sizeof path, page.path, lat, lon);
    std::string host = vn::GetProfileString("WebLinks", page.hostKey, page.host);
    if (host.empty()) host = page.host;
    vn::OpenUrlInDesktop("https://" + host + path);
    return;
  }
}
