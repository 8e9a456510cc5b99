/*
 * Builds the address of a page on one of the download sites from a fixed table, letting the
 * profile replace the host.
 */
#include "links/WebLinks.h"

#include "platform/files/Profile.h"

namespace {

struct WebSiteRow {
  const char* key;
  const char* scheme;
  const char* host;
};

constexpr WebSiteRow kWebSites[] = {
    {"Gsi", "https://", "www.gsi.go.jp"},
    {"AsterGdem", "https://", "www.jspacesystems.or.jp"},
    {"BiodicGis", "http://", "gis.biodic.go.jp"},
    {"Biodic", "https://", "www.biodic.go.jp"},
    {"LandInfo", "https://", "nlftp.mlit.go.jp"},
    {"Geocoding", "https://", "newspat.csis.u-tokyo.ac.jp"},
    {"Statistics", "https://", "www.e-stat.go.jp"},
};

}  // namespace

std::string WebLinkUrl(WebSite site, const char* path) {
  // The enum value is the row index, so the table must keep the order of WebSite: LandInfo, value
  // 4, takes the fifth row.
  const WebSiteRow& row = kWebSites[static_cast<int>(site)];
  const std::string host = vn::GetProfileString("WebLinks", row.key, row.host);
  return std::string(row.scheme) + host + (path ? path : "");
}
