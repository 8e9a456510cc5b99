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
};

const TileHosts& GetTileHosts();
// Takes effect for the next URL formed; returns the previous hosts.
TileHosts SetTileHosts(TileHosts hosts);
