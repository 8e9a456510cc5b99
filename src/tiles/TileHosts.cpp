/*
 * Holds one set of server names for the whole process and forms the GSI addresses from it at each
 * call. Loading from the profile only returns a set; it is used once it is passed to SetTileHosts.
 */
#include "tiles/TileHosts.h"

#include <utility>

#include "platform/files/Profile.h"
#include "util/ShellUtil.h"

namespace {
TileHosts& Hosts() {
  static TileHosts hosts;
  return hosts;
}
}  // namespace

const TileHosts& GetTileHosts() { return Hosts(); }

TileHosts SetTileHosts(TileHosts hosts) {
  // After the swap the parameter holds the previous set, which is what the caller gets back.
  std::swap(Hosts(), hosts);
  return hosts;
}

TileHosts LoadTileHostsFromProfile() {
  TileHosts hosts;
  const auto read = [](const char* entry, std::string& host) {
    host = vn::GetProfileString("TileHosts", entry, host.c_str());
  };
  read("Gsi", hosts.gsi);
  read("Osm", hosts.osm);
  read("Kjmap", hosts.kjmap);
  read("Orv500k", hosts.lumo50);
  read("GsiMaps", hosts.gsiMaps);
  return hosts;
}

std::string GsiTileBaseAddress() { return "https://" + Hosts().gsi + "/xyz/"; }

std::string GsiTileListPageAddress() {
  if (Hosts().gsiMaps.empty()) return std::string();
  return "https://" + Hosts().gsiMaps + "/development/ichiran.html";
}

bool OpenGsiTileListPage() {
  const std::string page = GsiTileListPageAddress();
  return !page.empty() && OpenUrlOrFile(page.c_str()) >= 32;
}
