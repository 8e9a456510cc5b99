#pragma once
// The keys of the work file: a fixed table of 272 rows {name, id}, ids 0-270, looked up without regard to
// letter case. One name stands twice (FontDemLegend, id 126); the earlier row wins both ways.
#include <cstddef>

// Key ids (WorkFileKey). Numbered runs are given by their first id.
enum WorkFileKey : int {
  WK_NONE = -1,
  WK_MAIN_WND = 0,
  WK_VIEW_AREA = 1,
  WK_EDIT_LAYER = 2,
  WK_SNAP_LAYER = 3,
  WK_READONLY_LAYER = 4,
  WK_GEN_NEW = 5,
  WK_GEN_FILE = 6,
  WK_GENEX_FILE = 7,
  WK_CSV_FILE = 8,
  WK_VNB_FILE = 9,
  WK_VNE_FILE = 10,
  WK_VNK_FILE = 11,
  WK_VNT_FILE = 12,
  WK_DM_FILE = 13,
  WK_DXF_FILE = 14,
  WK_KKD_FILE = 15,
  WK_SAL_FILE = 16,
  WK_SHP_FILE = 17,
  WK_SHPXY_FILE = 18,
  WK_SHPUTM_FILE = 19,
  WK_IMPORT_SHP_FILE = 20,
  WK_IMPORT_SHPXY_FILE = 21,
  WK_IMPORT_SHPUTM_FILE = 22,
  WK_GIS_VASZO_FILE = 23,
  WK_IMAGE_GSI_FILE = 24,
  WK_IMAGE_GSI_FILE2 = 25,
  WK_IMAGE_JMC_FILE = 26,
  WK_IMAGE_MAP_FILE = 27,
  WK_IMAGE_MAPXY_FILE = 28,
  WK_IMAGE_NRM_FILE = 29,
  WK_IMAGE_KML_FILE = 30,
  WK_DEM_FILE_FIRST = 31,  // Dem2File .. DemTiffFile
  WK_DEM_FILE_LAST = 43,
  WK_KBN_FILE = 44,
  WK_KBN2500_FILE = 45,
  WK_KBN25000_FILE = 46,
  WK_GEN_GROUP = 47,
  WK_SHP_GROUP = 48,
  WK_DXF_GROUP = 49,
  WK_IMAGE_MAP_GROUP = 50,
  WK_IMAGE_NRM_GROUP = 51,
  WK_BAK_DISP = 52,
  WK_BAK_DISP2 = 53,
  WK_VNB_DISP = 54,
  WK_DM_DISP = 55,
  WK_DM_DISP2 = 56,
  WK_DM_DISP3 = 57,
  WK_DXF_DISP = 58,
  WK_GEN_DISP = 59,
  WK_KKD_DISP = 60,
  WK_SAL_DISP = 61,
  WK_SAL_DEM_DISP = 62,
  WK_SHP_DISP = 63,
  WK_SHP_DISP1 = 64,
  WK_SHPXY_DISP = 65,
  WK_SHPXY_DISP1 = 66,
  WK_SHPUTM_DISP = 67,
  WK_MESH_DISP = 68,
  WK_MESH_DISP1 = 69,
  WK_GYO_DISP = 70,
  WK_BL_DISP = 71,
  WK_IMAGE_GSI_DISP = 72,
  WK_IMAGE_GSI_DISP2 = 73,
  WK_IMAGE_JMC_DISP = 74,
  WK_IMAGE_MAP_DISP = 75,
  WK_IMAGE_NRM_DISP = 76,
  WK_IMAGE_KML_DISP = 77,
  WK_DEM_DISP_FIRST = 78,  // Dem5Disp .. DemTiffDisp2
  WK_DEM50CM_DISP4 = 96,
  WK_DEM50CM_TYPE = 97,
  WK_DEM_DISP_LAST = 112,
  WK_KBN_DISP = 113,
  WK_KBN2500_DISP = 114,   // Kbn2500Disp .. Kbn2500Disp4
  WK_KBN2500_DISP4 = 118,
  WK_KBN25000_DISP = 119,  // Kbn25000Disp .. Kbn25000Disp4
  WK_KBN25000_DISP4 = 123,
  WK_FONT_INFO = 124,
  WK_FONT_INFO2 = 125,
  WK_FONT_DEM_LEGEND = 126,
  WK_SYS_ENV_MODE = 127,
  WK_MY_PAGE = 128,
  WK_GRAPH = 129,
  WK_GRAPH1 = 130,
  WK_GRAPH2 = 131,
  WK_GRAPH3 = 132,
  WK_RANK = 133,
  WK_RANK2 = 134,
  WK_RANK3 = 135,
  WK_RANK_LEGEND_CHK = 136,
  WK_LEGEND = 137,
  WK_LEGEND1 = 138,
  WK_LEGEND2 = 139,
  WK_LINK_MENU = 140,
  WK_LINK_BTN_MENU = 141,
  WK_TITLE = 142,
  WK_AZIMUTH = 143,
  WK_SCALE_WND = 144,
  WK_INFO_WND = 145,
  WK_POINT_WND = 146,
  WK_DIST_WND = 147,
  WK_AREA_WND = 148,
  WK_PROF_WND = 149,
  WK_LAYER_WND = 150,
  WK_SNAP_WND = 151,
  WK_READONLY_WND = 152,
  WK_ATR_LIST_WND = 153,
  WK_ATR_CARD_WND = 154,
  WK_COORD_LIST_WND = 155,
  WK_CSV_LIST_WND = 156,
  WK_CSV_CARD_WND = 157,
  WK_FIND_ATR_WND = 158,
  WK_FIND_ATR_NUM_WND = 159,
  WK_FIND_CSV_WND = 160,
  WK_FIND_CSV_NUM_WND = 161,
  WK_INFO_TOOLTIP = 162,
  WK_INFO_TOOLTIP2 = 163,
  WK_PRINT_ENV = 164,
  WK_OPEN_STREET_MAP2 = 165,
  WK_LUMO50_IMAGE2 = 166,
  WK_SPACE_IMAGING = 167,
  WK_AUTO_ETC1 = 168,      // AutoEtc1 .. AutoEtc20
  WK_AUTO_KJMAP1 = 188,    // AutoKjmap1 .. AutoKjmap10
  WK_AUTO_INTRA1 = 198,    // AutoIntra1 .. AutoIntra20
  WK_AUTO_JINSOKU = 218,
  WK_AUTO_TOKYO_MJ = 219,
  WK_GEOSPACE_ROAD = 220,
  WK_GEOSPACE_AERI = 221,
  WK_DEM_TILE1 = 222,      // DemTile1 .. DemTile4
  WK_DEM_TILE_SHADE1 = 226,
  WK_VEC_TILE1 = 230,
  WK_GSIMAP0 = 231,        // Gsimap0 .. Gsimap39
  WK_GSIMAP39 = 270,
};

struct WorkFileKeyRow {
  const char* name;
  int id;
};

inline constexpr std::size_t kWorkFileKeyRows = 272;

// The table in its own row order.
const WorkFileKeyRow* WorkFileKeyTable();
// The id of the first row whose name equals the key without regard to ASCII letter case; -1 for a key
// that is not in the table.
int FindWorkFileKey(const char* name);
// The name of the first row with the id; an id that is not in the table shows "wrkFile %d\n" and gives
// the empty name.
const char* GetWorkFileKeyName(int id);
// A key that names a file: its name, as written, holds "File" in exactly this capitalisation.
bool IsWorkFileFileKey(const char* keyAsWritten);

// The LayerKind of an elevation file key (31-43) or of an elevation display key (78-112); 0 otherwise.
int ElevationKindOfKey(int id);
// The content of a measuring callout line (PointWnd 1 a point, DistWnd 2 a line, AreaWnd 3 a polygon), and
// the key of a content; 0 for another key or content.
int MeasureCalloutContent(int id);
int MeasureCalloutKey(int content);
// The tile keys: the LayerKind a tile-set key stands for (Gsimap, DemTile, AutoIntra, AutoEtc, AutoKjmap,
// VecTile1, Lumo50Image2, OpenStreetMap2); 0 for another key (DemTileShade has none).
int TileKindOfKey(int id);
// Whether the key belongs to a tile set (the keys above and DemTileShade1-4).
bool IsTileSetKey(int id);
// The GSI map record a Gsimap line of an older file belongs to: record 4 with the layer id "ort" became
// record 0, record 9 with "airphoto" record 4; any other line stays with its record. Only lines of 38
// values or more carry a layer id.
int MapOldImageType(int record, int valueCount, const char* layerId);
