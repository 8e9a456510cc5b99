/*
 * Turns tile coordinates into disk cache paths and download URLs for the OpenStreetMap-type
 * sources, branching on the source kind fixed at construction. The base class drives it: SetView
 * settles zoom and grid, then fetching asks getCachePath and getUrl for each cell it needs. An
 * unknown kind or style, or a missing host or template, gives an empty string. The only state
 * shared between managers is the subdomain counter.
 */
#include "tiles/OsmManager.h"

#include <cstdio>

#include "tiles/KjmapManager.h"
#include "tiles/TileHosts.h"

namespace {

// Shared by every OpenStreetMap manager, so that the load spreads over the three servers.
int& SubdomainIndex() {
  // Stays within 0 to 2, since NextSubdomain steps it modulo 3 and ResetSubdomain sets 0.
  static int index = 0;
  return index;
}

constexpr double kLumo50MinDenominator = 25000.0;

const char* Lumo50Folder(int style) {
  static constexpr const char* kFolders[] = {"ct", "cn", "gt", "gn"};
  return style >= 0 && style < 4 ? kFolders[style] : nullptr;
}

const char* Lumo50UrlStyle(int style) {
  static constexpr const char* kStyles[] = {"CT", "CN", "GT", "GN"};
  return style >= 0 && style < 4 ? kStyles[style] : nullptr;
}

// Three ints of at most 11 characters, the separators and a three-letter extension come to 39
// characters, so 80 bytes never cut the text.
std::string ZxyTail(int zoom, int a, int b, const char* ext) {
  char text[80];
  std::snprintf(text, sizeof text, "%d/%d/%d.%s", zoom, a, b, ext);
  return text;
}

}  // namespace

char OsmManager::NextSubdomain() {
  int& index = SubdomainIndex();
  const char letter = static_cast<char>('a' + index);
  index = (index + 1) % 3;
  return letter;
}

void OsmManager::ResetSubdomain() { SubdomainIndex() = 0; }

OsmManager::OsmManager(int layerIndex, int sourceKind) : RasManager(layerIndex, sourceKind), m_nStyle(layerIndex) {
  if (sourceKind == TILE_SOURCE_LOCAL) {
    // The limits also set the size of the recent-tile list: 96 * 49 = 4704 tiles here against 30 *
    // 20 = 600 for the other kinds.
    SetGridLimits(96, 49);
    SetOffline(true);
  } else {
    SetGridLimits(30, 20);
  }
  SetZoom(0);
  if (sourceKind == TILE_SOURCE_LUMO50) SetTitle("ORV500K");
}

std::string OsmManager::getCachePath(int zoom, int x, int y) {
  const std::string& folder = GetCacheFolder();
  switch (GetSourceKind()) {
    case TILE_SOURCE_OSM:
      return folder + "standard/" + ZxyTail(zoom, x, y, "png");
    case TILE_SOURCE_LUMO50: {
      const char* style = Lumo50Folder(m_nStyle);
      return style ? folder + style + "/" + ZxyTail(zoom, x, y, "png") : std::string();
    }
    case TILE_SOURCE_LOCAL:
    case TILE_SOURCE_URL:
      // The cache order is zoom/x/y whatever the axis order of the URL; only getUrl looks at
      // m_nAxisOrder.
      return folder + ZxyTail(zoom, x, y, GetImageType() == TILE_IMAGE_PNG ? "png" : "jpg");
    default:
      return std::string();
  }
}

std::string OsmManager::getUrl(int zoom, int x, int y) {
  const TileHosts& hosts = GetTileHosts();
  switch (GetSourceKind()) {
    case TILE_SOURCE_OSM:
      if (hosts.osm.empty()) return std::string();
      // Each URL built moves the shared counter on, so asking twice for the same tile gives two
      // different hosts.
      return std::string("https://") + NextSubdomain() + "." + hosts.osm + "/" + ZxyTail(zoom, x, y, "png");
    case TILE_SOURCE_LUMO50: {
      const char* style = Lumo50UrlStyle(m_nStyle);
      if (!style || hosts.lumo50.empty()) return std::string();
      return "http://" + hosts.lumo50 + "/orv500k/WM_" + style + "/tiles/" + ZxyTail(zoom, x, y, "png");
    }
    case TILE_SOURCE_URL: {
      if (m_urlTemplate.empty()) return std::string();
      const char* ext = GetImageType() == TILE_IMAGE_PNG ? "png" : "jpg";
      // With zoom 5, x 28, y 12 and PNG tiles, axis order 1 ends the URL in "/5/12/28.png" and any
      // other value in "/5/28/12.png".
      return m_urlTemplate + "/" + (m_nAxisOrder == 1 ? ZxyTail(zoom, y, x, ext) : ZxyTail(zoom, x, y, ext));
    }
    default:
      // A local folder is read, never downloaded.
      return std::string();
  }
}

// Kinds 0 and 2 have fixed ranges that ignore SetZoomRange; the other kinds use the range set on
// the record.
void OsmManager::GetZoomRange(int& minZoom, int& maxZoom) const {
  switch (GetSourceKind()) {
    case TILE_SOURCE_OSM:
      minZoom = 0;
      maxZoom = 19;
      return;
    case TILE_SOURCE_LUMO50:
      minZoom = 0;
      maxZoom = 12;
      return;
    default:
      RasManager::GetZoomRange(minZoom, maxZoom);
  }
}

bool OsmManager::SetView(double scaleDenominator, const GeoRect& view) {
  if (GetSourceKind() == TILE_SOURCE_LUMO50 &&
      (scaleDenominator < kLumo50MinDenominator || GetTileHosts().lumo50.empty())) {
    // The base's SetView, which would clear the grid, is not reached on this path, so the previous
    // view's grid must be dropped here or a later fetch would still load it.
    SetGrid(TileGrid{});
    return false;
  }
  if (!RasManager::SetView(scaleDenominator, view)) return false;
  if (!IsOriginSouthWest()) return true;
  TileGrid grid;
  // The base has just stored the normalised view and the zoom, so this must run after it; its
  // north-origin grid is then replaced by one with rows counted from the south.
  const bool any = ComputeSouthOriginGrid(GetViewRect(), GetZoom(), GetMaxCols(), GetMaxRows(), grid);
  SetGrid(any ? grid : TileGrid{});
  return any;
}
