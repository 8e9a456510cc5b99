/*
 * Translates between the key names of a work file, their numeric ids and the layer kinds some of
 * them stand for. Reading goes from a name through FindWorkFileKey to an id, which the range
 * functions then sort into elevation, tile or callout keys; writing goes back through
 * GetWorkFileKeyName. Names are found through a lower-case index built from the table, while ids
 * are found by walking the table itself. The kind functions work by arithmetic on ids, so the
 * numbering of the keys, the order of the kind tables and the values of the layer kinds have to
 * change together.
 */
#include "document/workfile/WorkFileKeys.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "layer/LayerKind.h"
#include "util/Messages.h"

namespace {

// A row's position is not its id: the extra FontDemLegend row stands before KbnDisp, so KbnDisp
// has id 113 at index 114 and the last row has id 270 at index 271. Search by id instead of
// indexing with it. The row count has to follow the table: too small a count does not compile,
// while too large a one adds rows with a null name, which LowerAscii cannot take.
constexpr WorkFileKeyRow kWorkFileKeys[kWorkFileKeyRows] = {
    {"MainWndKey", 0}, {"ViewArea", 1}, {"EditLayer", 2}, {"SnapLayer", 3}, {"ReadonlyLayer", 4}, {"GenNew", 5},
    {"GenFile", 6}, {"GenExFile", 7}, {"CsvFile", 8}, {"VnbFile", 9}, {"VneFile", 10}, {"VnkFile", 11},
    {"VntFile", 12}, {"DmFile", 13}, {"DxfFile", 14}, {"KkdFile", 15}, {"SalFile", 16}, {"ShpFile", 17},
    {"ShpxyFile", 18}, {"ShputmFile", 19}, {"ImportShpFile", 20}, {"ImportShpXyFile", 21}, {"ImportShpUtmFile", 22},
    {"GisVaszoFile", 23}, {"ImageGsiFile", 24}, {"ImageGsiFile2", 25}, {"ImageJmcFile", 26}, {"ImageMapFile", 27},
    {"ImageMapXyFile", 28}, {"ImageNrmFile", 29}, {"ImageKmlFile", 30}, {"Dem2File", 31}, {"Dem5File", 32},
    {"Dem50File", 33}, {"Dem250File", 34}, {"Dem1kmFile", 35}, {"DemGml1File", 36}, {"DemGml5File", 37},
    {"DemGml10File", 38}, {"DemGml50File", 39}, {"DemGml250File", 40}, {"Dem50cmFile", 41}, {"DemAsterFile", 42},
    {"DemTiffFile", 43}, {"KbnFile", 44}, {"Kbn2500File", 45}, {"Kbn25000File", 46}, {"GenGroup", 47},
    {"ShpGroup", 48}, {"dxfGroup", 49}, {"ImageMapGroup", 50}, {"ImageNrmGroup", 51}, {"BakDisp", 52},
    {"BakDisp2", 53}, {"VnbDisp", 54}, {"DmDisp", 55}, {"DmDisp2", 56}, {"DmDisp3", 57}, {"DxfDisp", 58},
    {"GenDisp", 59}, {"KkdDisp", 60}, {"SalDisp", 61}, {"SalDemDisp", 62}, {"ShpDisp", 63}, {"ShpDisp1", 64},
    {"ShpxyDisp", 65}, {"ShpxyDisp1", 66}, {"ShputmDisp", 67}, {"MeshDisp", 68}, {"MeshDisp1", 69}, {"GyoDisp", 70},
    {"BlDisp", 71}, {"ImageGsiDisp", 72}, {"ImageGsiDisp2", 73}, {"ImageJmcDisp", 74}, {"ImageMapDisp", 75},
    {"ImageNrmDisp", 76}, {"ImageKmlDisp", 77}, {"Dem5Disp", 78}, {"Dem50Disp", 79}, {"Dem250Disp", 80},
    {"Dem1kmDisp", 81}, {"DemGml5Disp", 82}, {"DemGml10Disp", 83}, {"DemGml50Disp", 84}, {"DemGml250Disp", 85},
    {"Dem2Disp1", 86}, {"Dem5Disp1", 87}, {"Dem50Disp1", 88}, {"Dem250Disp1", 89}, {"Dem1kmDisp1", 90},
    {"DemGml5Disp1", 91}, {"DemGml10Disp1", 92}, {"DemGml50Disp1", 93}, {"DemGml250Disp1", 94}, {"Dem50cmDisp", 95},
    {"Dem50cmDisp4", 96}, {"Dem50cmType", 97}, {"DemAsterDisp", 98}, {"DemTiffDisp", 99}, {"Dem2Disp2", 100},
    {"Dem5Disp2", 101}, {"Dem50Disp2", 102}, {"Dem250Disp2", 103}, {"Dem1kmDisp2", 104}, {"DemGml1Disp2", 105},
    {"DemGml5Disp2", 106}, {"DemGml10Disp2", 107}, {"DemGml50Disp2", 108}, {"DemGml250Disp2", 109},
    {"Dem50cmDisp2", 110}, {"DemAsterDisp2", 111}, {"DemTiffDisp2", 112}, {"FontDemLegend", 126}, {"KbnDisp", 113},
    {"Kbn2500Disp", 114}, {"Kbn2500Disp1", 115}, {"Kbn2500Disp2", 116}, {"Kbn2500Disp3", 117}, {"Kbn2500Disp4", 118},
    {"Kbn25000Disp", 119}, {"Kbn25000Disp1", 120}, {"Kbn25000Disp2", 121}, {"Kbn25000Disp3", 122},
    {"Kbn25000Disp4", 123}, {"FontInfo", 124}, {"FontInfo2", 125}, {"FontDemLegend", 126}, {"SysEnvModeKey", 127},
    {"MyPage", 128}, {"Graph", 129}, {"Graph1", 130}, {"Graph2", 131}, {"Graph3", 132}, {"Rank", 133},
    {"Rank2", 134}, {"Rank3", 135}, {"RankLegendChk", 136}, {"Legend", 137}, {"Legend1", 138}, {"Legend2", 139},
    {"LinkMenu", 140}, {"LinkBtnMenu", 141}, {"Title", 142}, {"Azimuth", 143}, {"ScaleWnd", 144}, {"InfoWnd", 145},
    {"PointWnd", 146}, {"DistWnd", 147}, {"AreaWnd", 148}, {"ProfWnd", 149}, {"LayerWnd", 150}, {"SnapWnd", 151},
    {"ReadonlyWnd", 152}, {"AtrListWnd", 153}, {"AtrCardWnd", 154}, {"CoordListWnd", 155}, {"CsvListWnd", 156},
    {"CsvCardWnd", 157}, {"FindAtrWndKey", 158}, {"FindAtrNumWndKey", 159}, {"FindCsvWndKey", 160},
    {"FindCsvNumWndKey", 161}, {"InfoToolTip", 162}, {"InfoToolTip2", 163}, {"PrintEnv", 164},
    {"OpenStreetMap2", 165}, {"Lumo50Image2", 166}, {"SpaceImaging", 167}, {"AutoEtc1", 168}, {"AutoEtc2", 169},
    {"AutoEtc3", 170}, {"AutoEtc4", 171}, {"AutoEtc5", 172}, {"AutoEtc6", 173}, {"AutoEtc7", 174}, {"AutoEtc8", 175},
    {"AutoEtc9", 176}, {"AutoEtc10", 177}, {"AutoEtc11", 178}, {"AutoEtc12", 179}, {"AutoEtc13", 180},
    {"AutoEtc14", 181}, {"AutoEtc15", 182}, {"AutoEtc16", 183}, {"AutoEtc17", 184}, {"AutoEtc18", 185},
    {"AutoEtc19", 186}, {"AutoEtc20", 187}, {"AutoKjmap1", 188}, {"AutoKjmap2", 189}, {"AutoKjmap3", 190},
    {"AutoKjmap4", 191}, {"AutoKjmap5", 192}, {"AutoKjmap6", 193}, {"AutoKjmap7", 194}, {"AutoKjmap8", 195},
    {"AutoKjmap9", 196}, {"AutoKjmap10", 197}, {"AutoIntra1", 198}, {"AutoIntra2", 199}, {"AutoIntra3", 200},
    {"AutoIntra4", 201}, {"AutoIntra5", 202}, {"AutoIntra6", 203}, {"AutoIntra7", 204}, {"AutoIntra8", 205},
    {"AutoIntra9", 206}, {"AutoIntra10", 207}, {"AutoIntra11", 208}, {"AutoIntra12", 209}, {"AutoIntra13", 210},
    {"AutoIntra14", 211}, {"AutoIntra15", 212}, {"AutoIntra16", 213}, {"AutoIntra17", 214}, {"AutoIntra18", 215},
    {"AutoIntra19", 216}, {"AutoIntra20", 217}, {"AutoJinsoku", 218}, {"AutoTokyoMj", 219}, {"GeospaceRoad", 220},
    {"GeospaceAeri", 221}, {"DemTile1", 222}, {"DemTile2", 223}, {"DemTile3", 224}, {"DemTile4", 225},
    {"DemTileShade1", 226}, {"DemTileShade2", 227}, {"DemTileShade3", 228}, {"DemTileShade4", 229},
    {"VecTile1", 230}, {"Gsimap0", 231}, {"Gsimap1", 232}, {"Gsimap2", 233}, {"Gsimap3", 234}, {"Gsimap4", 235},
    {"Gsimap5", 236}, {"Gsimap6", 237}, {"Gsimap7", 238}, {"Gsimap8", 239}, {"Gsimap9", 240}, {"Gsimap10", 241},
    {"Gsimap11", 242}, {"Gsimap12", 243}, {"Gsimap13", 244}, {"Gsimap14", 245}, {"Gsimap15", 246}, {"Gsimap16", 247},
    {"Gsimap17", 248}, {"Gsimap18", 249}, {"Gsimap19", 250}, {"Gsimap20", 251}, {"Gsimap21", 252}, {"Gsimap22", 253},
    {"Gsimap23", 254}, {"Gsimap24", 255}, {"Gsimap25", 256}, {"Gsimap26", 257}, {"Gsimap27", 258}, {"Gsimap28", 259},
    {"Gsimap29", 260}, {"Gsimap30", 261}, {"Gsimap31", 262}, {"Gsimap32", 263}, {"Gsimap33", 264}, {"Gsimap34", 265},
    {"Gsimap35", 266}, {"Gsimap36", 267}, {"Gsimap37", 268}, {"Gsimap38", 269}, {"Gsimap39", 270},
};

// Works on plain ASCII whatever the locale, so bytes of multi-byte text pass through unchanged.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Needs a non-null string; FindWorkFileKey checks for null before it calls this.
std::string LowerAscii(const char* s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// Lower-case name to id, filled in row order so that the first row of a name wins.
const std::unordered_map<std::string, int>& KeyIndexByLowerName() {
  // Built once, on the first lookup, and only read afterwards; the language makes that first
  // initialisation safe between threads.
  static const std::unordered_map<std::string, int> index = [] {
    std::unordered_map<std::string, int> m;
    // emplace leaves an entry that already exists alone, which is what keeps the first row;
    // assigning with [] would keep the last.
    for (const WorkFileKeyRow& row : kWorkFileKeys) m.emplace(LowerAscii(row.name), row.id);
    return m;
  }();
  return index;
}

// Elevation kinds of the file keys 31-43 and of the display keys 78-112, in id order.
constexpr int kDemFileKinds[] = {LK_DEM_NUM2,  LK_DEM_NUM5,  LK_DEM_NUM50,  LK_DEM_NUM250,  LK_DEM_NUM1KM,
                                 LK_DEM_GML1,  LK_DEM_GML5,  LK_DEM_GML10,  LK_DEM_GML50,   LK_DEM_GML250,
                                 LK_DEM_LASER, LK_DEM_ASTER, LK_DEM_TIFF};
// Indexed by id minus 78, so the order matters and kinds repeat. Id 86 (Dem2Disp1) takes index 8,
// LK_DEM_NUM2, and ids 95 to 97 take indexes 17 to 19, all LK_DEM_LASER.
constexpr int kDemDispKinds[] = {
    LK_DEM_NUM5,   LK_DEM_NUM50,  LK_DEM_NUM250, LK_DEM_NUM1KM, LK_DEM_GML5,   LK_DEM_GML10,  LK_DEM_GML50,
    LK_DEM_GML250, LK_DEM_NUM2,   LK_DEM_NUM5,   LK_DEM_NUM50,  LK_DEM_NUM250, LK_DEM_NUM1KM, LK_DEM_GML5,
    LK_DEM_GML10,  LK_DEM_GML50,  LK_DEM_GML250, LK_DEM_LASER,  LK_DEM_LASER,  LK_DEM_LASER,  LK_DEM_ASTER,
    LK_DEM_TIFF,   LK_DEM_NUM2,   LK_DEM_NUM5,   LK_DEM_NUM50,  LK_DEM_NUM250, LK_DEM_NUM1KM, LK_DEM_GML1,
    LK_DEM_GML5,   LK_DEM_GML10,  LK_DEM_GML50,  LK_DEM_GML250, LK_DEM_LASER,  LK_DEM_ASTER,  LK_DEM_TIFF};
// Checks the count only (112 - 78 + 1 = 35), not the order. The file-key table above has no such
// check, so its 13 entries must be kept in step with ids 31 to 43 by hand.
static_assert(sizeof kDemDispKinds / sizeof kDemDispKinds[0] == WK_DEM_DISP_LAST - WK_DEM_DISP_FIRST + 1);

}  // namespace

const WorkFileKeyRow* WorkFileKeyTable() { return kWorkFileKeys; }

// The whole name has to match apart from letter case: "GENFILE" gives 6, but a name with a leading
// blank gives WK_NONE, as does null.
int FindWorkFileKey(const char* name) {
  if (!name) return WK_NONE;
  const auto& index = KeyIndexByLowerName();
  auto it = index.find(LowerAscii(name));
  return it == index.end() ? WK_NONE : it->second;
}

// The result points into the table's string literals, so it stays valid for the whole run and must
// not be freed. WK_NONE is in no row either, so passing on a failed lookup shows the warning too.
const char* GetWorkFileKeyName(int id) {
  for (const WorkFileKeyRow& row : kWorkFileKeys) {
    if (row.id == id) return row.name;
  }
  ShowWarning("wrkFile %d\n", id);
  return "";
}

// Takes the key as it stands in the file, not the table's name. "csvfile" is therefore found by
// FindWorkFileKey but is no file key here, while "ImageGsiFile2" is one, since "File" may stand
// anywhere in the name.
bool IsWorkFileFileKey(const char* keyAsWritten) { return keyAsWritten && std::strstr(keyAsWritten, "File"); }

// Relies on the three ids being consecutive: 147 gives 147 - 146 + 1 = 2. InfoWnd (145) and
// ProfWnd (149), on either side of the run, give 0.
int MeasureCalloutContent(int id) { return id >= WK_POINT_WND && id <= WK_AREA_WND ? id - WK_POINT_WND + 1 : 0; }

// The inverse of MeasureCalloutContent: 3 gives 146 + 3 - 1 = 148. A result of 0 means no key
// here, although 0 is also the id of WK_MAIN_WND, so test for it before using the result as an id.
int MeasureCalloutKey(int content) { return content >= 1 && content <= 3 ? WK_POINT_WND + content - 1 : 0; }

int ElevationKindOfKey(int id) {
  // The range test keeps the index inside the table; id 38 (DemGml10File) reads index 7,
  // LK_DEM_GML10.
  if (id >= WK_DEM_FILE_FIRST && id <= WK_DEM_FILE_LAST) return kDemFileKinds[id - WK_DEM_FILE_FIRST];
  if (id >= WK_DEM_DISP_FIRST && id <= WK_DEM_DISP_LAST) return kDemDispKinds[id - WK_DEM_DISP_FIRST];
  return 0;
}

int TileKindOfKey(int id) {
  // Each run of keys maps to a run of kinds by a fixed offset: Gsimap 231-270 to 68-107, DemTile
  // 222-225 to 108-111, AutoIntra 198-217 to 112-131, AutoEtc 168-187 to 132-151 and AutoKjmap
  // 188-197 to 152-161. The offsets are plain numbers, so renumbering either the keys or the layer
  // kinds breaks them without a compile error.
  if (id >= WK_GSIMAP0 && id <= WK_GSIMAP39) return id - 163;
  if (id >= WK_DEM_TILE1 && id < WK_DEM_TILE1 + 4) return id - 114;
  if (id >= WK_AUTO_INTRA1 && id < WK_AUTO_INTRA1 + 20) return id - 86;
  if (id >= WK_AUTO_ETC1 && id < WK_AUTO_ETC1 + 20) return id - 36;
  if (id >= WK_AUTO_KJMAP1 && id < WK_AUTO_KJMAP1 + 10) return id - 36;
  switch (id) {
    case WK_VEC_TILE1: return LK_VECTILE;
    case WK_LUMO50_IMAGE2: return LK_TILE_LUMO50;
    case WK_OPEN_STREET_MAP2: return LK_TILE_OSM;
    default: return 0;
  }
}

bool IsTileSetKey(int id) {
  // The shade keys 226-229 need their own test because the DemTile run ends at 225 and
  // TileKindOfKey gives 0 for them.
  return TileKindOfKey(id) != 0 || (id >= WK_DEM_TILE_SHADE1 && id < WK_DEM_TILE_SHADE1 + 4);
}

int MapOldImageType(int record, int valueCount, const char* layerId) {
  // Checked first, so a short line or a null layer id keeps its record and strcmp never sees null.
  if (valueCount < 38 || !layerId) return record;
  if (record == 4 && std::strcmp(layerId, "ort") == 0) return 0;
  // The result is not mapped again: record 9 with "airphoto" ends as 4 and does not go on to 0.
  // The layer id is compared with its letter case.
  if (record == 9 && std::strcmp(layerId, "airphoto") == 0) return 4;
  return record;
}
