/*
 * Loads one theme of a map sheet from comma-separated text files into tables of arcs, polygons,
 * points and attribute records, then answers look-up, drawing, conversion and snapping requests on
 * them. LoadTheme finds the sheet folder and LoadThemeFiles runs the readers for the theme, each
 * taking its plane zone, extent and origin from its own file's header. Arcs must be read and
 * sorted before polygons, which refer to them by signed table index. Item names and attribute
 * links come last, because they depend on the finished attribute tables.
 */
#include "formats/kkd/Kkd.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "layer/LineSnap.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "util/Geometry.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/text/Csv.h"
#include "util/text/TextUtil.h"
#include "util/text/TFile.h"

namespace {

constexpr std::size_t kKkdLineBytes = 1000;  // 999 characters and the terminator
constexpr int kKkdMaxFields = 40;
// Lines of the list file beyond the first 100 are not looked at.
constexpr int kKkdMaxListLines = 100;
constexpr int kKkdMaxPolygonArcs = 100000;

// The name in the list file and the folder are kept apart because they can differ: both si_tyo and
// tyome have their files in gyousei.
struct KkdThemeRow {
  int theme;
  const char* listName;
  const char* folder;
};

// The themes a list file can select, in the order their codes are reported.
constexpr KkdThemeRow kKkdThemes[] = {
    {KKD_THEME_ROAD, "road", "road"},     {KKD_THEME_BUILDING, "tatemono", "tatemono"},
    {KKD_THEME_CITY, "si_tyo", "gyousei"}, {KKD_THEME_TOWN, "tyome", "gyousei"},
    {KKD_THEME_BLOCK, "gaiku", "gaiku"},   {KKD_THEME_OTHERS, "others", "others"},
    {KKD_THEME_WATER, "mizu", "mizu"},
};

const char* KkdThemeSuffix(int theme) {
  switch (theme) {
    case KKD_THEME_CITY: return "（市区町村）"_sj;
    case KKD_THEME_TOWN: return "（町丁目）"_sj;
    case KKD_THEME_BLOCK: return "（街区）"_sj;
    case KKD_THEME_ROAD: return "（道路）"_sj;
    case KKD_THEME_OTHERS: return "（その他）"_sj;
    case KKD_THEME_WATER: return "（内水面）"_sj;
    case KKD_THEME_CONTROL: return "（基準点）"_sj;
    default: return "（公共建物）"_sj;
  }
}

// KKD_THEME_CONTROL has no row and would get an empty name; LoadTheme does not ask for it, since
// the files of that theme lie directly in the sheet folder.
const char* KkdThemeFolder(int theme) {
  for (const KkdThemeRow& row : kKkdThemes) {
    if (row.theme == theme) return row.folder;
  }
  return "";
}

// Reads the leading number and ignores what follows, so "12abc" gives 12 and text without a number
// gives 0. The clamp matters where long is wider than int: a larger value becomes INT_MAX instead
// of being cut to its low bits.
int KkdToInt(const char* text) {
  const long v = std::strtol(text, nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

double KkdToReal(const char* text) { return std::strtod(text, nullptr); }

// The line cut into at most 40 comma-separated fields (in place); the field count.
int KkdSplitFields(char* line, char** fields) {
  CsvCursor cursor;
  // The field pointers lead into the line buffer, so they hold only until the next line is read
  // into it.
  return SplitCsvLine(cursor, line, kKkdMaxFields, fields);
}

// Sorts from the given slot on, so that the unused slot 0 of the 1-based tables stays in front.
// The sort is stable: records with equal ids keep their file order, and the binary searches then
// find the first of them.
template <class T>
void KkdSortById(std::vector<T>& table, std::size_t from) {
  std::stable_sort(table.begin() + static_cast<std::ptrdiff_t>(from), table.end(),
                   [](const T& a, const T& b) { return a.id < b.id; });
}

// Empties a table numbered from 1 to its unused slot 0 and makes room for the header's count; the reader's
// result when nothing is to be read (no record: true; a count the file cannot hold, a broken header rather
// than a size to allocate: false).
template <class Row>
std::optional<bool> KkdStartTable(std::vector<Row>& table, int count, long long lines) {
  table.resize(1);
  if (count < 1) return true;
  if (count > lines) return false;
  // The count serves as a capacity and does not limit the reading: the readers append records
  // until the file ends. The extra one is slot 0.
  table.reserve(static_cast<std::size_t>(count) + 1);
  return std::nullopt;
}

MapRect KkdBoxOf(const std::vector<MapPoint>& points) {
  double b[4] = {0.0, 0.0, 0.0, 0.0};
  GetPointVectorExtent(points, b);
  return MapRect{b[0], b[1], b[2], b[3]};
}

// The path with its last part matched without regard to case when the exact name does not exist.
std::string KkdResolveNoCase(const std::string& path) {
  // When nothing matches, the path comes back unchanged, so that a failing open reports the name
  // that was expected.
  std::string found = vn::FindFileNoCase(path.c_str());
  return found.empty() ? path : found;
}

// A file or folder of that name in the folder, found without regard to case.
bool KkdEntryExistsNoCase(const std::string& folder, const char* name) {
  return !vn::FindFileNoCase((folder + name).c_str()).empty();
}

}  // namespace

// An arc without points keeps the box it had.
void KkdArc::UpdateBox() {
  if (!points.empty()) box = KkdBoxOf(points);
}

// ---- Theme list ----------------------------------------------------------------------------------------------

bool ReadKkdThemeList(const char* listPath, std::vector<int>& themes) {
  themes.clear();
  TFile file;
  if (file.Open(listPath) != FR_SUCCESS) {
    ShowFileError(FR_CANNOT_OPEN, listPath);
    return false;
  }
  // Counting per table row, rather than appending on each match, gives every theme at most once
  // and in table order, however often or in whatever order the list names it.
  int counts[std::size(kKkdThemes)] = {};
  char line[kKkdLineBytes];
  for (int n = 0; n < kKkdMaxListLines && file.ReadLine(line, sizeof line); ++n) {
    // The line end stays: a line without an extension keeps it in its name and matches nothing.
    const std::string name = GetFileBaseName(line);
    for (std::size_t i = 0; i < std::size(kKkdThemes); ++i) {
      if (EqualNoCaseSjis(name, kKkdThemes[i].listName)) ++counts[i];
    }
  }
  for (std::size_t i = 0; i < std::size(kKkdThemes); ++i) {
    if (counts[i] > 0) themes.push_back(kKkdThemes[i].theme);
  }
  return true;
}

// ---- Layer ---------------------------------------------------------------------------------------------------

Kkd::Kkd() {
  // Slot 0 of these three tables must exist from the start: the element counts subtract one from
  // the size, the loops begin at 1, and index 0 stands for "no arc". It also lets a minus sign
  // mark a reversed arc, which an index of 0 could not carry.
  m_arcs.resize(1);
  m_polygons.resize(1);
  m_points.resize(1);
}

Kkd::~Kkd() = default;

const std::vector<KkdAttr>& Kkd::Attributes(int elementKind) const {
  // An element kind outside 1 to 3 gets a reference to this lasting empty list, so callers need no
  // check of their own.
  static const std::vector<KkdAttr> kNone;
  return elementKind >= 1 && elementKind <= 3 ? m_attrs[elementKind - 1] : kNone;
}

const std::vector<std::string>& Kkd::ItemNames(int elementKind) const {
  static const std::vector<std::string> kNone;
  return elementKind >= 1 && elementKind <= 3 ? m_itemNames[elementKind - 1] : kNone;
}

int Kkd::LoadTheme(const char* listPath, int theme) {
  if (!listPath || theme < 0 || theme > 7) return 0;
  const std::string folder = GetFileFolder(listPath);
  std::string sheet;
  // The gyousei folder marks a sheet whichever theme is wanted. It is looked for beside the list
  // file first, then in a folder named after it: for "abc.lst" that is "abc/gyousei".
  if (KkdEntryExistsNoCase(folder, "gyousei")) {
    sheet = folder;
  } else {
    const std::string inner = KkdResolveNoCase(folder + GetFileBaseName(listPath)) + "/";
    if (!KkdEntryExistsNoCase(inner, "gyousei")) return 10;
    sheet = inner;
  }
  // Nothing in the layer is changed before this point, so a result of 10 leaves it as it was.
  m_path = listPath;
  // LoadThemeFiles appends the theme's suffix to this name, so it has to be set first.
  SetName(GetFileBaseName(listPath).c_str());
  m_themeFolder = sheet;
  if (theme != KKD_THEME_CONTROL) m_themeFolder = KkdResolveNoCase(sheet + KkdThemeFolder(theme)) + "/";
  if (!LoadThemeFiles(theme)) return 0;
  if (theme == KKD_THEME_ROAD) SetGeomType(GEOM_LINE);
  SetDatum(DATUM_JGD2000);
  SetCoordSystem(COORD_PLANE);
  SetCoordUnit(UNIT_METRE);
  return 1;
}

std::string Kkd::ThemeFile(const char* name) const { return KkdResolveNoCase(m_themeFolder + name); }

bool Kkd::LoadThemeFiles(int theme) {
  SetName((m_name + KkdThemeSuffix(theme)).c_str());
  bool ok = false;
  // Each chain stops at the first file that fails. Arcs come before polygons because ReadPolygons
  // turns arc ids into indices of the sorted arc table.
  switch (theme) {
    case KKD_THEME_CITY:
      // The arc file is the one the town theme reads in full. Here the polygon file is gone
      // through twice: first to collect the arc ids it uses, so that just those arcs are kept,
      // then to build the polygons.
      ok = ReadMunicipalArcs(ThemeFile("si_tyo.pgn").c_str(), ThemeFile("gyousei.arc").c_str()) &&
           ReadPolygons(ThemeFile("si_tyo.pgn").c_str()) &&
           ReadAttributes(ThemeFile("si_tyo.atr").c_str(), KKD_ELEM_POLYGON);
      break;
    case KKD_THEME_TOWN:
      ok = ReadArcs(ThemeFile("gyousei.arc").c_str()) && ReadPolygons(ThemeFile("tyome.pgn").c_str()) &&
           ReadAttributes(ThemeFile("tyome.atr").c_str(), KKD_ELEM_POLYGON);
      break;
    case KKD_THEME_BLOCK:
    case KKD_THEME_WATER:
    case KKD_THEME_BUILDING: {
      const std::string stem = theme == KKD_THEME_BLOCK ? "gaiku" : theme == KKD_THEME_WATER ? "mizu" : "tatemono";
      ok = ReadArcs(ThemeFile((stem + ".arc").c_str()).c_str()) &&
           ReadPolygons(ThemeFile((stem + ".pgn").c_str()).c_str()) &&
           ReadAttributes(ThemeFile((stem + ".atr").c_str()).c_str(), KKD_ELEM_POLYGON);
      break;
    }
    case KKD_THEME_ROAD:
      ok = ReadArcs(ThemeFile("roadntwk.arc").c_str()) && ReadAttributes(ThemeFile("road.atr").c_str(), KKD_ELEM_LINE);
      break;
    case KKD_THEME_OTHERS:
      // One arc table serves two purposes here: the line attributes are linked to its arcs, and
      // the polygons are built from the same arcs.
      ok = ReadArcs(ThemeFile("others.arc").c_str()) &&
           ReadAttributes(ThemeFile("tetudou.atr").c_str(), KKD_ELEM_LINE) &&
           ReadPolygons(ThemeFile("zyouti.pgn").c_str()) &&
           ReadAttributes(ThemeFile("zyouti.atr").c_str(), KKD_ELEM_POLYGON) &&
           ReadPoints(ThemeFile("eki.pnt").c_str()) && ReadAttributes(ThemeFile("eki.atr").c_str(), KKD_ELEM_POINT);
      break;
    case KKD_THEME_CONTROL:
      ok = ReadPoints(ThemeFile("sankaku.pnt").c_str()) &&
           ReadAttributes(ThemeFile("sankaku.atr").c_str(), KKD_ELEM_POINT);
      break;
    default:
      return false;
  }
  if (!ok) return false;
  // SetItemNames sizes some name lists by the longest record, so the attributes must be in place
  // by now.
  SetItemNames(theme);
  // The links are pointers into the attribute tables, so those must not grow, be sorted or be
  // cleared afterwards without linking again.
  LinkAttributes();
  return true;
}

// ---- Files ---------------------------------------------------------------------------------------------------

bool Kkd::OpenThemeFile(const char* path, TFile& file, int& count, long long& lines) {
  const FileResult r = file.Open(path);
  // Running out of memory is reported as such; every other failure is shown as a file that cannot
  // be opened.
  if (r != FR_SUCCESS) {
    ShowFileError(r == FR_OUT_OF_MEMORY ? FR_OUT_OF_MEMORY : FR_CANNOT_OPEN, path);
    return false;
  }
  char line[kKkdLineBytes];
  if (!file.ReadLine(line, sizeof line) || !ReadHeader(line, count)) return false;
  // The lines after the header (CountLines counts from the start).
  lines = file.CountLines(nullptr) - 1;
  return true;
}

// Each header replaces the zone and the extent of the one before. The readers take their origin
// from the extent right after opening, so coordinates are always offset by the header of their own
// file. Headers with fewer than 11 fields or with 12 to 15 are refused.
bool Kkd::ReadHeader(char* line, int& count) {
  if (std::strncmp(line, "FH", 2) != 0) return false;
  char* f[kKkdMaxFields];
  const int n = KkdSplitFields(line, f);
  if (n != 11 && n < 16) return false;
  count = KkdToInt(f[4]);
  SetPlaneZone(KkdToInt(f[6]));
  MapRect e;
  if (n == 11) {
    // The file gives north before east, so y is taken before x.
    e.ymin = KkdToReal(f[7]);
    e.xmin = KkdToReal(f[8]);
    e.ymax = KkdToReal(f[9]);
    e.xmax = KkdToReal(f[10]);
  } else {
    // Pairs (north, east) in fields 9-10, 13-14, 11-12 and 15-16 are corners 1 to 4.
    static constexpr int kPair[4] = {8, 12, 10, 14};
    // The indices into f start at 0, while the fields above are numbered from 1: for i = 1 the
    // pair starts at 12, so y comes from f[12], field 13, and x from f[13], field 14.
    for (int i = 0; i < 4; ++i) m_corners[i] = MapPoint{KkdToReal(f[kPair[i] + 1]), KkdToReal(f[kPair[i]])};
    // Starting at a corner instead of at zero keeps the origin out of the extent.
    e = MapRect{m_corners[0].x, m_corners[0].y, m_corners[0].x, m_corners[0].y};
    for (const MapPoint& c : m_corners) WidenMapRect(e, MapRect{c.x, c.y, c.x, c.y});
  }
  m_extent = e;
  return true;
}

bool Kkd::ReadArcs(const char* path) {
  TFile file;
  int count = 0;
  long long lines = 0;
  if (!OpenThemeFile(path, file, count, lines)) return false;
  if (const auto done = KkdStartTable(m_arcs, count, lines)) return *done;
  return ReadArcRecords(file, lines, nullptr);
}

// An arc is a line such as "L1,2,35,3" (class 1, kind 2, id 35, 3 points) followed by that many
// point lines. The header's extent must be set, since its minimum corner is the origin of the
// points.
bool Kkd::ReadArcRecords(TFile& file, long long lines, const std::unordered_set<int>* only) {
  const double x0 = m_extent.xmin, y0 = m_extent.ymin;
  char line[kKkdLineBytes];
  char* f[kKkdMaxFields];
  while (file.ReadLine(line, sizeof line)) {
    // A blank line between records also ends the reading with false.
    if (line[0] != 'L') return false;
    if (KkdSplitFields(line, f) != 4) continue;
    KkdArc arc;
    arc.cls = KkdToInt(f[0] + 1);
    arc.kind = KkdToInt(f[1]);
    arc.id = KkdToInt(f[2]);
    const int declared = KkdToInt(f[3]);
    if (declared < 1) continue;
    // The point lines of an arc not wanted are passed over.
    const bool wanted = !only || only->count(arc.id) != 0;
    // The declared number is capped by the lines in the file: 2000000000 points declared in a file
    // of 300 lines reserve room for 300.
    if (wanted) arc.points.reserve(static_cast<std::size_t>(std::min<long long>(declared, lines)));
    for (int i = 0; i < declared && file.ReadLine(line, sizeof line); ++i) {
      // Points are offsets from the origin, north first: with x0 = 1000 and y0 = 2000, the line
      // "12.5,40" becomes x = 1040, y = 2012.5.
      if (wanted && KkdSplitFields(line, f) == 2) arc.points.push_back(MapPoint{KkdToReal(f[1]) + x0, KkdToReal(f[0]) + y0});
    }
    // A single point makes no line.
    if (arc.points.size() < 2) continue;
    arc.UpdateBox();
    m_arcs.push_back(std::move(arc));
  }
  // Polygons store positions in this table, so it must not be sorted again or change its order
  // once they are read.
  KkdSortById(m_arcs, 1);
  return true;
}

// Collects the arc ids named in the polygon file, then reads the arc file with those ids as a
// filter. The arc file is opened second, so its own header supplies the origin for the arcs.
bool Kkd::ReadMunicipalArcs(const char* pgnPath, const char* arcPath) {
  m_arcs.resize(1);
  std::unordered_set<int> ids;
  {
    TFile file;
    int count = 0;
    long long lines = 0;
    if (!OpenThemeFile(pgnPath, file, count, lines)) return false;
    // Without polygons no arc is needed, and the empty table counts as success. Once polygons are
    // listed, an arc file declaring no records is a failure, unlike in ReadArcs.
    if (count <= 0) return true;
    if (count > lines) return false;
    char line[kKkdLineBytes];
    char* f[kKkdMaxFields];
    while (file.ReadLine(line, sizeof line)) {
      if (line[0] != 'A') return false;
      if (KkdSplitFields(line, f) != 5) continue;
      const int arcs = KkdToInt(f[2]);
      if (arcs < 1 || arcs > kKkdMaxPolygonArcs) continue;
      for (int i = 0; i < arcs && file.ReadLine(line, sizeof line); ++i) {
        // The sign gives the direction in which the polygon walks the arc, so it is dropped for
        // the id.
        const long v = std::labs(std::strtol(line, nullptr, 10));
        if (v <= INT_MAX) ids.insert(static_cast<int>(v));
      }
    }
  }
  TFile file;
  int count = 0;
  long long lines = 0;
  if (!OpenThemeFile(arcPath, file, count, lines)) return false;
  if (count <= 0 || count > lines) return false;
  m_arcs.reserve(ids.size() + 1);
  return ReadArcRecords(file, lines, &ids);
}

// Needs the table sorted by id from slot 1 on. Returns 0 when the id is absent, and the first arc
// in file order when it occurs more than once.
int Kkd::FindArcIndex(int id) const {
  auto it = std::lower_bound(m_arcs.begin() + 1, m_arcs.end(), id,
                             [](const KkdArc& a, int v) { return a.id < v; });
  return it != m_arcs.end() && it->id == id ? static_cast<int>(it - m_arcs.begin()) : 0;
}

bool Kkd::ReadPolygons(const char* path) {
  TFile file;
  int count = 0;
  long long lines = 0;
  if (!OpenThemeFile(path, file, count, lines)) return false;
  if (const auto done = KkdStartTable(m_polygons, count, lines)) return *done;
  char line[kKkdLineBytes];
  char* f[kKkdMaxFields];
  while (file.ReadLine(line, sizeof line)) {
    if (line[0] != 'A') return false;
    if (KkdSplitFields(line, f) != 5) continue;
    KkdPolygon poly;
    poly.cls = KkdToInt(f[0] + 1);
    poly.id = KkdToInt(f[1]);
    const int arcs = KkdToInt(f[2]);
    if (arcs < 1 || arcs > kKkdMaxPolygonArcs) continue;
    poly.arcs.reserve(static_cast<std::size_t>(std::min<long long>(arcs, lines)));
    for (int i = 0; i < arcs && file.ReadLine(line, sizeof line); ++i) {
      const long v = std::strtol(line, nullptr, 10);
      // Checked before the sign is removed and the value narrowed, so that both steps stay within
      // int. Zero names no arc, and since it is skipped, a polygon read here holds a single ring
      // with no 0 entry.
      if (v == 0 || v < -INT_MAX || v > INT_MAX) continue;
      const int index = FindArcIndex(static_cast<int>(std::labs(v)));
      // The id is replaced by the table index, with the direction kept as the sign: if arc 35
      // stands in slot 4, the line "-35" is stored as -4.
      if (index > 0) poly.arcs.push_back(v > 0 ? index : -index);
    }
    m_polygons.push_back(std::move(poly));
  }
  UpdatePolygonExtents();
  KkdSortById(m_polygons, 1);
  return true;
}

// Joins the boxes of the arcs instead of going through their points, so the arc boxes must be up
// to date.
void Kkd::UpdatePolygonExtents() {
  for (std::size_t i = 1; i < m_polygons.size(); ++i) {
    KkdPolygon& poly = m_polygons[i];
    bool first = true;
    // Without arcs the box stays empty and far away, so it never meets a view.
    poly.box = MapRect{1e300, 1e300, 1e300, 1e300};
    for (int entry : poly.arcs) {
      if (entry == 0) continue;
      const MapRect& b = m_arcs[static_cast<std::size_t>(std::abs(entry))].box;
      // The first arc's box replaces the far-away one; widening that would stretch the box out to
      // 1e300.
      if (first) {
        poly.box = b;
        first = false;
      } else {
        WidenMapRect(poly.box, b);
      }
    }
  }
}

bool Kkd::ReadPoints(const char* path) {
  TFile file;
  int count = 0;
  long long lines = 0;
  if (!OpenThemeFile(path, file, count, lines)) return false;
  if (const auto done = KkdStartTable(m_points, count, lines)) return *done;
  const double x0 = m_extent.xmin, y0 = m_extent.ymin;
  char line[kKkdLineBytes];
  char* f[kKkdMaxFields];
  while (file.ReadLine(line, sizeof line)) {
    if (line[0] != 'P') {
      // A line that is not a point record discards the points read so far.
      m_points.resize(1);
      return false;
    }
    const int n = KkdSplitFields(line, f);
    // The fifth field, the height, is optional; without it the height stays 0.
    if (n != 4 && n != 5) continue;
    KkdPoint p;
    p.cls = KkdToInt(f[0] + 1);
    p.id = KkdToInt(f[1]);
    p.y = KkdToReal(f[2]) + y0;
    p.x = KkdToReal(f[3]) + x0;
    if (n == 5) p.height = KkdToReal(f[4]);
    m_points.push_back(p);
  }
  KkdSortById(m_points, 1);
  return true;
}

bool Kkd::ReadAttributes(const char* path, int elementKind) {
  TFile file;
  int count = 0;
  long long lines = 0;
  if (!OpenThemeFile(path, file, count, lines)) return false;
  std::vector<KkdAttr>& attrs = m_attrs[elementKind - 1];
  // Attribute tables have no unused slot: they start at 0, unlike the element tables, and are
  // sorted from 0 below.
  attrs.clear();
  if (count > lines) return false;
  if (count > 0) attrs.reserve(static_cast<std::size_t>(count));
  char line[kKkdLineBytes];
  char* f[kKkdMaxFields];
  std::string half;
  while (file.ReadLine(line, sizeof line)) {
    const int n = KkdSplitFields(line, f);
    if (n < 3) continue;
    KkdAttr a;
    // The first field starts with a letter, which is skipped; an empty field has none, and
    // stepping over its terminator would read past the field.
    a.code = KkdToInt(f[0] + (f[0][0] ? 1 : 0));
    a.id = KkdToInt(f[1]);
    // The declared number of values is held to the fields present: 6 fields with 5 values declared
    // give min(5, 6 - 3) = 3. A negative number gives none.
    const int values = std::min(std::max(KkdToInt(f[2]), 0), n - 3);
    a.values.reserve(static_cast<std::size_t>(values));
    for (int i = 0; i < values; ++i) {
      const char* v = f[3 + i];
      // Block numbers written in full-width digits read as the numbers they are.
      if (a.code == 1108 && i >= 3 && vn::IsLeadByte(static_cast<unsigned char>(v[0]))) {
        half.assign(std::strlen(v) + 1, '\0');
        ToHalfWidthKana(half.data(), v);
        // Taking the text up to its terminator drops the unused rest of the buffer when the
        // converted form is shorter.
        a.values.emplace_back(half.c_str());
      } else {
        a.values.emplace_back(v);
      }
    }
    attrs.push_back(std::move(a));
  }
  KkdSortById(attrs, 0);
  return true;
}

// ---- Item names and links ------------------------------------------------------------------------------------

void Kkd::SetItemNames(int theme) {
  auto largest = [this](int kind) {
    std::size_t m = 0;
    for (const KkdAttr& a : m_attrs[kind - 1]) m = std::max(m, a.values.size());
    return static_cast<int>(m);
  };
  auto names = [](std::initializer_list<const char*> list) { return std::vector<std::string>(list.begin(), list.end()); };
  auto numbered = [](const char* format, int k) {
    char text[64];
    std::snprintf(text, sizeof text, format, k);
    return std::string(text);
  };
  const auto set = [&](int kind, std::vector<std::string> list) {
    // An element kind without records gets no names, so a look-up by name finds nothing there.
    if (!m_attrs[kind - 1].empty()) m_itemNames[kind - 1] = std::move(list);
  };
  switch (theme) {
    case KKD_THEME_CITY: set(KKD_ELEM_POLYGON, names({"市区町村コード"_sj, "市区町村名"_sj})); break;
    case KKD_THEME_TOWN: set(KKD_ELEM_POLYGON, names({"市区町村コード"_sj, "町丁目コード"_sj, "町丁目名"_sj})); break;
    case KKD_THEME_BLOCK: {
      auto list = names({"市区町村コード"_sj, "町丁目コード"_sj, "町丁目名"_sj, "街区符号"_sj});
      const int m = largest(KKD_ELEM_POLYGON);
      // Numbering goes on from 2, as the list already holds the first block number. With 6 values
      // in the longest record, the 4 fixed names are followed by numbers 2 and 3.
      for (int k = 2; static_cast<int>(list.size()) < m; ++k) list.push_back(numbered("街区符号%d"_sj, k));
      set(KKD_ELEM_POLYGON, std::move(list));
      break;
    }
    case KKD_THEME_ROAD: {
      auto list = names({"道路名"_sj, "道路名の別称１"_sj});
      const int m = largest(KKD_ELEM_LINE);
      for (int k = 2; static_cast<int>(list.size()) < m; ++k) list.push_back(numbered("道路名の別称%d"_sj, k));
      set(KKD_ELEM_LINE, std::move(list));
      break;
    }
    case KKD_THEME_OTHERS:
      set(KKD_ELEM_LINE, names({"路線名"_sj}));
      set(KKD_ELEM_POINT, names({"駅名"_sj}));
      set(KKD_ELEM_POLYGON, names({"名称"_sj}));
      break;
    case KKD_THEME_WATER: set(KKD_ELEM_POLYGON, names({"名称"_sj})); break;
    case KKD_THEME_CONTROL:
      set(KKD_ELEM_POINT, names({"３次メッシュ"_sj, "点コード"_sj, "点名"_sj, "地図コード"_sj, "緯度"_sj, "経度"_sj, "種別"_sj, "座標系"_sj,
                                  "Ｘ"_sj, "Ｙ"_sj, "標高"_sj}));
      break;
    case KKD_THEME_BUILDING: {
      auto list = names({"建物コード"_sj, "名称"_sj});
      const int m = largest(KKD_ELEM_POLYGON);
      if (m > 2) {
        // Names are added in pairs, rounded up to cover an odd number of values: m = 5 gives k = 2
        // and 3, so 6 names in all; m = 3 gives k = 2, so 4. The test for m > 2 is needed because
        // (2 - 3) / 2 is 0 and would add a pair for two values.
        for (int k = 2; k < 2 + (m - 3) / 2 + 1; ++k) {
          list.push_back(numbered("建物コード%d"_sj, k));
          list.push_back(numbered("名称%d"_sj, k));
        }
      }
      set(KKD_ELEM_POLYGON, std::move(list));
      break;
    }
    default: break;
  }
}

namespace {

// The record with the element's id: the same position first, as the files list ids in the same order.
const KkdAttr* FindKkdAttr(const std::vector<KkdAttr>& attrs, int id, std::size_t position, bool samePosition) {
  // The position is just a first guess, confirmed by the id; otherwise the binary search decides,
  // which needs the records sorted by id.
  if (samePosition && position < attrs.size() && attrs[position].id == id) return &attrs[position];
  auto it = std::lower_bound(attrs.begin(), attrs.end(), id, [](const KkdAttr& a, int v) { return a.id < v; });
  return it != attrs.end() && it->id == id ? &*it : nullptr;
}

template <class T>
void KkdLinkTable(std::vector<T>& table, const std::vector<KkdAttr>& attrs) {
  if (attrs.empty()) return;
  // Subtracting one is valid because slot 0 always exists. Element i then corresponds to record i
  // - 1.
  const bool same = table.size() - 1 == attrs.size();
  for (std::size_t i = 1; i < table.size(); ++i) table[i].attr = FindKkdAttr(attrs, table[i].id, i - 1, same);
}

}  // namespace

void Kkd::LinkAttributes() {
  KkdLinkTable(m_points, m_attrs[KKD_ELEM_POINT - 1]);
  KkdLinkTable(m_arcs, m_attrs[KKD_ELEM_LINE - 1]);
  KkdLinkTable(m_polygons, m_attrs[KKD_ELEM_POLYGON - 1]);
}

int Kkd::FindAttributeIndex(int elementKind, const char* name) const {
  if (!name || elementKind < 1 || elementKind > 3) return -1;
  const std::vector<std::string>& names = m_itemNames[elementKind - 1];
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (EqualNoCaseSjis(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

const char* Kkd::GetAttributeValue(int elementKind, const char* name, const KkdAttr* record) const {
  const int index = FindAttributeIndex(elementKind, name);
  // Records can hold fewer values than there are names, since some name lists are sized by the
  // longest record. The pointer returned belongs to the record and lives as long as its value.
  if (index < 0 || !record || static_cast<std::size_t>(index) >= record->values.size()) return nullptr;
  return record->values[static_cast<std::size_t>(index)].c_str();
}

// ---- Geometry ------------------------------------------------------------------------------------------------

int Kkd::PolygonPointCount(const KkdPolygon& polygon) const {
  // Ends shared by neighbouring arcs count once for each arc, so this can exceed what RingToDevice
  // yields: three arcs of 2 points give 6, while their closed ring has 4.
  int n = 0;
  for (int entry : polygon.arcs) {
    if (entry != 0) n += m_arcs[static_cast<std::size_t>(std::abs(entry))].PointCount();
  }
  return n;
}

int Kkd::RingToDevice(const KkdPolygon& polygon, int first, std::vector<POINT>& out, int count) const {
  int n = count;
  // The buffer grows but does not shrink, so the valid points are given by the returned count, not
  // by its size.
  if (out.size() < static_cast<std::size_t>(count)) out.resize(static_cast<std::size_t>(count));
  auto addPoint = [&](const MapPoint& p) {
    POINT d;
    if (!MapToDevice(p, d)) return;
    // Neighbouring points that fall on the same device position are merged. The test n > count
    // keeps the comparison inside this ring, so its first point stays even if it equals the last
    // point of the ring before.
    if (n > count && out[static_cast<std::size_t>(n - 1)].x == d.x && out[static_cast<std::size_t>(n - 1)].y == d.y) {
      return;
    }
    if (out.size() <= static_cast<std::size_t>(n)) out.resize(static_cast<std::size_t>(n) + 1);
    out[static_cast<std::size_t>(n++)] = d;
  };
  const MapPoint* closing = nullptr;
  const int size = static_cast<int>(polygon.arcs.size());
  for (int i = first; i < size && polygon.arcs[static_cast<std::size_t>(i)] != 0; ++i) {
    const int entry = polygon.arcs[static_cast<std::size_t>(i)];
    const KkdArc& arc = m_arcs[static_cast<std::size_t>(std::abs(entry))];
    const int pc = arc.PointCount();
    if (pc == 0) continue;
    if (entry > 0) {
      // The last point is left out because the next arc begins with it; it is remembered in case
      // this is the final arc. A reversed arc does the same with its first point.
      for (int k = 0; k < pc - 1; ++k) addPoint(arc.points[static_cast<std::size_t>(k)]);
      closing = &arc.points[static_cast<std::size_t>(pc - 1)];
    } else {
      for (int k = pc - 1; k > 0; --k) addPoint(arc.points[static_cast<std::size_t>(k)]);
      closing = &arc.points[0];
    }
  }
  if (closing) addPoint(*closing);
  // A closed ring needs at least three corners and the repeated start. Returning the old count
  // drops a smaller one, and the next ring overwrites its points.
  return n - count < 4 ? count : n;
}

// Hands out references, so the function can change coordinates in place. Polygons are absent
// because they have no points of their own. Boxes are not adjusted here; RecomputeBoxes does that
// afterwards.
void Kkd::ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) {
  for (std::size_t i = 1; i < m_arcs.size(); ++i) {
    for (MapPoint& p : m_arcs[i].points) fn(p.x, p.y);
  }
  for (std::size_t i = 1; i < m_points.size(); ++i) fn(m_points[i].x, m_points[i].y);
  if (HasCorners()) {
    for (MapPoint& c : m_corners) fn(c.x, c.y);
  }
}

void Kkd::RecomputeBoxes() {
  // Arc boxes come first, as the polygon boxes are joined from them.
  for (std::size_t i = 1; i < m_arcs.size(); ++i) m_arcs[i].UpdateBox();
  UpdatePolygonExtents();
  if (HasCorners()) {
    MapRect e{m_corners[0].x, m_corners[0].y, m_corners[0].x, m_corners[0].y};
    for (const MapPoint& c : m_corners) WidenMapRect(e, MapRect{c.x, c.y, c.x, c.y});
    m_extent = e;
  }
}

bool Kkd::PlaneToLatLon() { return PuxData::PlaneToLatLon(); }

bool Kkd::LatLonToMercator() { return PuxData::LatLonToMercator(); }

// ---- Snapping ------------------------------------------------------------------------------------------------

int Kkd::SnapToSegment(const MapPoint& p, MapPoint& out, double& distSq) {
  // The 1 is the first used slot of the arc table. Polygon outlines take part through their arcs.
  return SnapToLineSegments(*this, m_arcs, 1, p, out, distSq);
}

int Kkd::SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex) {
  return SnapToLineVertices(*this, m_arcs, 1, p, out, distSq, skipLine, skipVertex);
}
