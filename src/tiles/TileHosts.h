#pragma once
// The host names the tile sources download from. They are program settings: the public servers by
// default, except the 1:500,000 map images, whose server has no public counterpart; that source draws
// nothing until a host is set.
#include <string>

struct TileHosts {
  std::string gsi = "cyberjapandata.gsi.go.jp";
  std::string osm = "tile.openstreetmap.org";
  std::string kjmap = "ktgis.net";
  std::string lumo50;
  // The agency's map web site, where its list of tile sets is published.
  std::string gsiMaps = "maps.gsi.go.jp";
};

const TileHosts& GetTileHosts();
// The hosts kept in the user's profile (section "TileHosts": "Gsi", "Osm", "Kjmap", "Orv500k", "GsiMaps"); an entry
// that is missing keeps its default.
TileHosts LoadTileHostsFromProfile();

// Takes effect for the next URL formed; returns the previous hosts.
TileHosts SetTileHosts(TileHosts hosts);

// "https://<gsi host>/xyz/": what a GSI layer id is appended to.
std::string GsiTileBaseAddress();
// The agency's page listing its tile sets; empty while no site host is set.
std::string GsiTileListPageAddress();
// Opens that page in the browser; false when there is none or it could not be opened.
bool OpenGsiTileListPage();
