#pragma once
// The document's last-used data folders and its fonts, by number.

// The 48 last-used data folders, in the order of their keys in the profile section "DataDirectory".
enum DataFolder : int {
  DF_GEN, DF_WRK, DF_CSV, DF_VNB, DF_VNE, DF_VNK, DF_DM, DF_DXF, DF_GPX, DF_KKD, DF_KML, DF_SAL, DF_SHP,
  DF_SIM, DF_ZMN, DF_GEOJSON, DF_GENSHP, DF_VASZO, DF_CAMERA, DF_IMPORT, DF_EXPORT, DF_IMG_GSI, DF_IMG_GSI2,
  DF_IMG_JMC, DF_IMG_NRM, DF_IMG_MAP, DF_DEM50CM, DF_DEM2, DF_DEM5, DF_DEM50, DF_DEM250, DF_DEM1KM,
  DF_DEMGML1, DF_DEMGML5, DF_DEMGML10, DF_DEMGML50, DF_DEMGML250, DF_DEMASTER, DF_DEMTIFF, DF_KBN,
  DF_KBN2500, DF_KBN25000, DF_SOKUCHI, DF_LUMO50, DF_OSM, DF_INTRATILE, DF_AUTOETC, DF_GSIMAP,
  DF_COUNT
};

// The nine document fonts.
enum : int {
  FONT_INFO = 0,       // profile "fontInfo": new information windows
  FONT_INFO2 = 1,      // profile "fontInfo2": maximised information windows
  FONT_TITLE = 2,      // map-title window
  FONT_CHART_TITLE = 3,
  FONT_CHART_ITEMS = 4,
  FONT_RANK_TITLE = 5,
  FONT_RANK_ITEMS = 6,
  FONT_DEM_TITLE = 7,
  FONT_DEM_ITEMS = 8,
  FONT_COUNT = 9,
};
