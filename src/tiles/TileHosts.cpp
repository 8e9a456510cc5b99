#include "tiles/TileHosts.h"

namespace {
TileHosts& Hosts() {
  static TileHosts hosts;
  return hosts;
}
}  // namespace

const TileHosts& GetTileHosts() { return Hosts(); }

void SetTileHosts(const TileHosts& hosts) { Hosts() = hosts; }
