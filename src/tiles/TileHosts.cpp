#include "tiles/TileHosts.h"

#include <utility>

namespace {
TileHosts& Hosts() {
  static TileHosts hosts;
  return hosts;
}
}  // namespace

const TileHosts& GetTileHosts() { return Hosts(); }

TileHosts SetTileHosts(TileHosts hosts) {
  std::swap(Hosts(), hosts);
  return hosts;
}
