#pragma once
// LayerKind: the code that names the kind of every layer, list, chooser entry and drawing-order kind
// entry, the same number in the work file and the display-settings lookups. Codes marked "chooser" name a
// file type of the open and import dialogs only; no layer keeps them. A kind read from a file is converted
// where it is read; the ranges below stand for numbered sets, so values between named codes occur.

enum LayerKind : int {
  LK_NONE = 0,              // no kind yet
  LK_VNT_V3 = 1,            // binary user layer ".vnt" (version 3, or the header flag set)
  LK_VNT = 2,               // binary user layer ".vnt" (version 4 and later)
  LK_CHOOSE_VNE = 3,        // chooser: elevation cache
  LK_CHOOSE_VNK = 4,        // chooser: fundamental-geodata cache
  LK_BKL = 5,               // background lines ".vnb"
  LK_GEN = 6,               // text user layer ".gen"; also imports and layers saved from other kinds
  LK_GEN_SHP_LATLON = 7,    // user layers imported from Shapefiles: geographic, plane, UTM
  LK_GEN_SHP_PLANE = 8,
  LK_GEN_SHP_UTM = 9,
  LK_GENEX = 10,            // user layer kept as Shapefile with DBF
  LK_CHOOSE_DXF_IMPORT = 11,
  LK_GEN_STAT_SHP = 12,     // statistical-GIS Shapefile
  LK_KKD = 13,              // Digital Map 2500
  LK_SAL = 15,              // Digital Map 25000 (SAL)
  LK_SHP_LATLON = 16,       // background Shapefiles: geographic, plane, UTM
  LK_SHP_PLANE = 17,
  LK_SHP_UTM = 18,
  LK_DM = 19,
  LK_DXF = 20,
  LK_CHOOSE_GEOJSON = 21,   // choosers 21-26: GeoJSON, KML, KMZ, GPX, SIMA, cadastral map XML
  LK_CHOOSE_KML = 22,
  LK_CHOOSE_KMZ = 23,
  LK_CHOOSE_GPX = 24,
  LK_CHOOSE_SIMA = 25,
  LK_CHOOSE_MAPXML = 26,
  LK_KBN = 27,              // fundamental geospatial data: basic items, 2500 level, 25000 level
  LK_KBN2500 = 28,
  LK_KBN25000 = 29,
  LK_CHOOSE_CSV_LATLON = 30,
  LK_CHOOSE_CSV_PLANE = 31,
  LK_GROUP_USER = 32,       // group kinds
  LK_GROUP_SHP = 33,
  LK_GROUP_DXF = 34,
  LK_GROUP_IMGNRM = 35,
  LK_GROUP_IMGMAP = 36,
  LK_DEM_FIRST = 37,        // elevation kinds 37-49
  LK_DEM_GML1 = 37,         // fundamental geospatial data meshes 1 m, 5 m, 10 m, 50 m, 250 m
  LK_DEM_GML5 = 38,
  LK_DEM_GML10 = 39,
  LK_DEM_GML50 = 40,
  LK_DEM_GML250 = 41,
  LK_DEM_NUM2 = 42,         // numeric-map meshes 2 m, 5 m, 50 m, 250 m, 1 km
  LK_DEM_NUM5 = 43,
  LK_DEM_NUM50 = 44,
  LK_DEM_NUM250 = 45,
  LK_DEM_NUM1KM = 46,
  LK_DEM_LASER = 47,        // airborne-laser 0.5 m mesh
  LK_DEM_ASTER = 48,
  LK_DEM_TIFF = 49,         // GeoTIFF elevation
  LK_DEM_LAST = 49,
  LK_IMG_JMC = 50,          // colour-relief and shaded images
  LK_IMG_GSI = 51,          // Watchizu images
  LK_IMG_GSI2 = 52,         // GSI map images loaded by hand
  LK_IMG_NRM = 53,          // normalised image
  LK_IMG_MAP = 54,          // registered image
  LK_CHOOSE_IMG_IMW = 55,   // choosers that open registered images: with a corner file, to register,
  LK_CHOOSE_IMG_REG = 56,   // in plane-rectangular coordinates
  LK_CHOOSE_IMG_PLANE = 57,
  LK_IMG_KML = 58,          // KML image overlay
  LK_VECTILE = 59,
  LK_TILE_LUMO50 = 60,      // 1:500,000 map images
  LK_TILE_OSM = 61,
  LK_HISTORIC_FIRST = 66,   // two historical maps with a display switch and no record of their own
  LK_HISTORIC_LAST = 67,
  LK_GSIMAP_FIRST = 68,     // GSI map tile sets 0-39
  LK_GSIMAP_LAST = 107,
  LK_DEMTILE_FIRST = 108,   // GSI elevation tiles 0-3
  LK_DEMTILE_LAST = 111,
  LK_INTRA_FIRST = 112,     // local tile folders 0-19
  LK_INTRA_LAST = 131,
  LK_AUTOETC_FIRST = 132,   // other tile sources by URL template 0-19
  LK_AUTOETC_LAST = 151,
  LK_KJMAP_FIRST = 152,     // historical map tile sets 0-9
  LK_KJMAP_LAST = 161,
  LK_TILE_LAST = 171,       // the tile-kind test accepts up to here
  LK_RESERVED_FIRST = 172,  // a further range the layer window treats like the image series
  LK_RESERVED_LAST = 191,
};

// A drawing-order value of at most this is a kind entry, never a layer.
inline constexpr int kMaxKindEntryCode = 192;
