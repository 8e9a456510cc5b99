#pragma once
// The public download sites the link pages point to. Their hosts are settings (profile section "WebLinks")
// with public defaults; the scheme and the path are fixed.
#include <string>

enum class WebSite : int {
  Gsi,           // the national survey agency's web site
  AsterGdem,     // the ASTER GDEM distributor
  BiodicGis,     // the biodiversity centre's GIS site (plain http)
  Biodic,        // the biodiversity centre's web site
  LandInfo,      // the national land-information download site
  Geocoding,     // the university's geocoding service
  Statistics,    // the statistics portal
};

// The address of a page (CP932): scheme, the site's host, the path.
std::string WebLinkUrl(WebSite site, const char* path);

// One link label of a page: its control id, its label (UTF-8) and its target.
struct WebLinkRow {
  int id;
  const char* label;
  WebSite site;
  const char* path;
};

// The link colours of the pages' labels (COLORREF order: 0x00BBGGRR).
inline constexpr unsigned kWebLinkColour = 0x803214;
inline constexpr unsigned kWebLinkHoverColour = 0xE00000;
