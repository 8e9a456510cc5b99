/*
 * Loads one theme of a map data set from its text files into memory and answers attribute and
 * snapping queries on it. LoadLayer finds the set, reads the map information for the origin, then
 * the numbered points, then the record files, whose items refer to points by number. ForEachRecord
 * splits each record into items with SalParseItems and hands them to a callback that builds lines
 * or texts; name files then add names to lines already loaded. Lines, texts and points are
 * numbered from 1, with slot 0 a placeholder, and the point tables are released once the records
 * hold their own coordinates.
 */
#include "formats/sal/Sal.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "util/Geometry.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"
#include "util/text/TFile.h"
#include "view/track/GeomKind.h"

namespace {

// Map units of the map information and point files: 1/36,000,000 degree (0.0001 arc-second).
constexpr double kSalUnitsPerDegree = 36000000.0;
// Reserved at most for an announced point count; the table grows past it with the file.
constexpr std::size_t kSalMaxReserve = 1u << 20;

// The position in this list is the tag number that parsing stores and that the SAL_TAG_ constants
// are compared with, so the order must match those constants.
constexpr const char* kSalTags[] = {"JT", "SB", "FI", "YU", "SR", "NM", "HK", "JS", "KN", "HR", "TR", "ER", "YR",
                                    "DH", "DT", "DY", "TH", "TT", "TY", "KH", "KT", "KB", "KA", "PT", "CV", "SF",
                                    "PD", "EG", "ND", "ID", "IR", "CP", "PS", "BD", "GM", "LN", "CC"};

// The second character is read only after the first has matched, so a text that ends at p is not
// read past its terminator.
int SalTagOf(const char* p) {
  for (int i = 0; i < static_cast<int>(std::size(kSalTags)); ++i) {
    if (p[0] == kSalTags[i][0] && p[0] != '\0' && p[1] == kSalTags[i][1]) return i;
  }
  return -1;
}

// The next `c` at or after p outside two-byte characters; null when there is none.
const char* SalFind(const char* p, char c) {
  while (*p) {
    if (*p == c) return p;
    // In Shift_JIS the second byte of a character can have the value of '{' or '}', so pairs are
    // stepped over whole. A lead byte right before the terminator counts as one, or the step would
    // jump over the end.
    p += vn::IsLeadByte(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
  }
  return nullptr;
}

// Past the brace group that opens at p, inner groups balanced; null when it does not close.
const char* SalSkipGroup(const char* p) {
  // p must stand on the opening brace. For "{a{b}c}x" the depth goes 1, 2, 1, 0 and the result
  // points at x.
  int depth = 0;
  while (*p) {
    if (*p == '{') {
      ++depth;
    } else if (*p == '}' && --depth == 0) {
      return p + 1;
    }
    p += vn::IsLeadByte(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
  }
  return nullptr;
}

// Reads leading decimal digits only: "16" gives 16, "1A" gives 1 and an empty text gives 0. The
// clamp matters where long is wider than int.
int SalToInt(const std::string& text) {
  const long v = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// Works on a copy of the range so that the search for commas ends with the list and does not run
// into later items. An entry without a number is skipped: "12,,15" gives 12 and 15.
std::vector<int> SalPointList(const char* begin, const char* end) {
  std::vector<int> out;
  const std::string text(begin, end);
  const char* p = text.c_str();
  while (*p) {
    char* stop = nullptr;
    const long v = std::strtol(p, &stop, 10);
    if (stop != p) out.push_back(static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX)));
    const char* comma = std::strchr(p, ',');
    if (!comma) break;
    p = comma + 1;
  }
  return out;
}

// Pairs a layer kind with the text LoadLayer adds in brackets to the layer name. A kind without a
// row, such as SAL_KIND_CONTROL, keeps the bare file name.
struct SalKindRow {
  int kind;
  const char* display;  // UTF-8
};
constexpr SalKindRow kSalKindNames[] = {
    {SAL_KIND_ELEVATION, "メッシュ標高"}, {SAL_KIND_FACILITY, "公共施設"}, {SAL_KIND_PLACE, "地名"},
    {SAL_KIND_WATER_AREA, "水域界"},      {SAL_KIND_RIVER, "河川"},       {SAL_KIND_BOUNDARY, "行政界"},
    {SAL_KIND_ROAD, "道路"},              {SAL_KIND_RAILWAY, "鉄道"},
};

// The code is two characters and may contain a letter, so it is compared as text and not as a
// number. Meanings are kept in UTF-8 and converted when looked up.
struct SalCodeRow {
  const char* code;
  const char* meaning;  // UTF-8
};
constexpr SalCodeRow kSalCodes[] = {
    {"11", "供用中"}, {"12", "建設中"}, {"13", "庭園路"}, {"14", "石段"}, {"15", "一般道"}, {"16", "高速道路"},
    {"17", "1.5m未満"}, {"18", "1.5m以上3.0m未満"}, {"19", "3.0m以上5.5m未満"}, {"1A", "5.5m以上13.0m未満"},
    {"1B", "13.0m以上"}, {"1C", "有料"}, {"1D", "無料"}, {"1E", "真幅道路等"},
    {"21", "都道府県"}, {"22", "北海道の支庁"}, {"23", "郡市東京都の区"}, {"24", "町村指定都市の区"},
    {"25", "大字町丁目"}, {"26", "小字"}, {"27", "確定境界"}, {"28", "未定境界"}, {"29", "都道府県界"},
    {"2A", "北海道の支庁界"}, {"2B", "郡市東京都の区界"}, {"2C", "町村指定都市の区界"},
    {"41", "運行中"}, {"42", "建設中"}, {"43", "普通鉄道JR"}, {"44", "普通鉄道"}, {"45", "路面電車"},
    {"46", "地下式鉄道"}, {"47", "その他"},
    {"50", "水涯線かれ川"}, {"51", "水涯線または湖岸線"}, {"52", "海岸線"}, {"53", "河口"},
    {"54", "湖沼と河川の境界"}, {"55", "一条河川"}, {"56", "二条河川"}, {"57", "一条かれ川"},
    {"58", "二条かれ川"}, {"59", "湖沼域内中心線"},
    {"61", "水準点"}, {"62", "三角点"}, {"63", "電子基準点"},
    {"81", "国の機関"}, {"82", "地方公共団体"}, {"83", "厚生機関"}, {"84", "警察機関"}, {"85", "消防署"},
    {"86", "学校"}, {"87", "病院"}, {"88", "郵便局"},
    {"91", "自然地名"}, {"92", "土地の利用景"}, {"93", "居住地名"},
};

// The item names of each line file, in value order.
const std::vector<std::string>& SalItemNamesOf(const std::string& code) {
  // Each list must keep the order in which ReadLineFile fills the values of that file, because
  // GetAttributeValue uses a name's position here as the index into the values. Any code not
  // tested below gets the two-item list.
  static const std::vector<std::string> dk{"Curve ID", "名称"_sj, "状態"_sj, "料金"_sj, "種別"_sj, "国道番号"_sj, "幅員"_sj};
  static const std::vector<std::string> tk{"Curve ID", "名称"_sj, "状態"_sj, "種別"_sj};
  static const std::vector<std::string> kk{"Curve ID", "名称"_sj, "種別"_sj};
  static const std::vector<std::string> gk{"Curve ID", "種類"_sj, "状態"_sj};
  static const std::vector<std::string> sk{"Curve ID", "種類"_sj};
  if (code == "DK") return dk;
  if (code == "TK") return tk;
  if (code == "KK") return kk;
  if (code == "GK") return gk;
  return sk;
}

// Takes the class number ReadLineFile stored. Boundary lines all carry 29; a value outside the
// ranges gives no group.
int SalLineGroup(int cls) {
  if (cls == 29) return SAL_GROUP_BOUNDARY;
  if (cls >= 13 && cls <= 16) return SAL_GROUP_ROAD;
  if (cls >= 43 && cls <= 47) return SAL_GROUP_RAILWAY;
  if (cls >= 50 && cls <= 59) return SAL_GROUP_WATER;
  return SAL_GROUP_NONE;
}

// Used for named texts only. Codes outside the three ranges, such as 61 to 63, stay without a
// group.
int SalTextGroup(int code) {
  if (code >= 81 && code <= 88) return SAL_GROUP_FACILITY;
  if (code >= 91 && code <= 93) return SAL_GROUP_PLACE;
  if (code >= 21 && code <= 26) return SAL_GROUP_MUNICIPAL;
  return SAL_GROUP_NONE;
}

// A missing item gives an empty text, so callers can pass the slot of a tag the record did not
// have.
std::string SalValue(const SalItem* item, std::size_t limit) {
  return item ? SalCutAt(item->value.data(), item->value.size(), limit) : std::string();
}

// A whole line of a TFile without its line end; false at the end.
bool SalReadLine(TFile& file, std::vector<char>& buffer, std::string& line) {
  if (!file.ReadLine(buffer.data(), buffer.size())) return false;
  // The assignment stops at the first null byte, and the loop below removes the line end in either
  // form.
  line.assign(buffer.data());
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return true;
}

// Lines are counted before any is read, because the buffer takes its size from the longest one. A
// file that cannot be opened is reported to the user here, so callers only pass the failure on.
bool SalOpenLines(const char* path, TFile& file, std::vector<char>& buffer, std::int64_t& lines) {
  const FileResult r = file.Open(path);
  if (r != FR_SUCCESS) {
    ShowFileError(r, path);
    return false;
  }
  std::int64_t longest = 0;
  lines = file.CountLines(&longest);
  buffer.assign(static_cast<std::size_t>(std::max<std::int64_t>(longest, 0)) + 2, '\0');
  return true;
}

}  // namespace

// ---- Items ---------------------------------------------------------------------------------------------------

const std::vector<int>& ListSalLayerKinds() {
  // The control kind is not in this list, although LoadLayer accepts it.
  static const std::vector<int> kinds{SAL_KIND_ELEVATION, SAL_KIND_FACILITY, SAL_KIND_PLACE, SAL_KIND_WATER_AREA,
                                      SAL_KIND_RIVER,     SAL_KIND_BOUNDARY, SAL_KIND_ROAD,  SAL_KIND_RAILWAY};
  return kinds;
}

// "1A" gives the text for a width of 5.5 m to 13.0 m. A null, a text shorter than two characters
// and an unknown code all give an empty string, not null. The caller does not own the result.
const char* DecodeSalValue(const char* value) {
  if (!value || !value[0] || !value[1]) return "";
  for (const SalCodeRow& row : kSalCodes) {
    if (value[0] == row.code[0] && value[1] == row.code[1]) return vn::InternSjis(row.meaning, std::strlen(row.meaning));
  }
  return "";
}

// Cuts to at most limit bytes without splitting a two-byte character: two such characters cut at 3
// give 2 bytes, since the second would end at 4.
std::string SalCutAt(const char* text, std::size_t length, std::size_t limit) {
  if (length <= limit) return std::string(text, length);
  std::size_t n = 0;
  while (n < length) {
    const std::size_t step = vn::IsLeadByte(static_cast<unsigned char>(text[n])) && n + 1 < length ? 2 : 1;
    if (n + step > limit) break;
    n += step;
  }
  return std::string(text, n);
}

// Reads items in three forms: a tag with a value in braces, a tag with an IR reference, and a tag
// with an ID followed by a brace group. Reading stops at '}', at the end, at an unknown tag or at
// an item that does not close; what was read before is kept and the broken item is dropped.
std::vector<SalItem> SalParseItems(const char* at) {
  std::vector<SalItem> items;
  const char* p = at;
  while (p && *p && *p != '}') {
    const int tag = SalTagOf(p);
    if (tag < 0) break;
    const char* q = p + 2;
    SalItem item;
    item.tag = tag;
    if (*q == '{') {
      const char* e = SalFind(q + 1, '}');
      if (!e) break;
      item.value.assign(q + 1, e);
      items.push_back(std::move(item));
      p = e + 1;
      continue;
    }
    if (*q != '(') break;
    if (q[1] == 'I' && q[2] == 'R' && q[3] == '{') {
      const char* e = SalFind(q + 4, '}');
      if (!e) break;
      item.value.assign(q + 4, e);
      items.push_back(std::move(item));
      // Steps over the closing bracket after the reference as well, unless the text ends at the
      // brace.
      p = e[1] ? e + 2 : e + 1;
      continue;
    }
    if (q[1] == 'I' && q[2] == 'D' && q[3] == '{') {
      const char* e = SalFind(q + 4, '}');
      if (!e) break;
      item.value.assign(q + 4, e);
      const char* open = SalFind(e + 1, '{');
      if (!open) break;
      // Only PT and CV groups hold point numbers. The group of any other tag may contain further
      // groups, so it is skipped with its nesting balanced and just the ID is kept.
      if (tag == SAL_TAG_PT || tag == SAL_TAG_CV) {
        const char* close = SalFind(open + 1, '}');
        if (!close) break;
        item.points = SalPointList(open + 1, close);
        p = close + 1;
      } else {
        p = SalSkipGroup(open);
        if (!p) break;
      }
      items.push_back(std::move(item));
      continue;
    }
    // Any other element carries no value.
    p = q + 1;
  }
  return items;
}

void SalLine::UpdateExtent() {
  // An empty line keeps the box it had, as there is nothing to measure.
  if (points.empty()) return;
  double b[4];
  GetPointsExtent(points.data(), PointCount(), b);
  box = MapRect{b[0], b[1], b[2], b[3]};
}

// ---- Layer ---------------------------------------------------------------------------------------------------

Sal::Sal() {
  // Fills slot 0 of each table, so that numbers from the files index directly and 0 can mean
  // "none" in FindLineByRef. Loops over these tables start at 1.
  m_lines.resize(1);
  m_texts.resize(1);
  m_points.assign(1, MapPoint{0.0, 0.0});
  m_meshPoints.assign(1, MapPoint{0.0, 0.0});
}

Sal::~Sal() = default;

int Sal::GetGridCellCount() const { return m_columns * m_rows; }

// When no file matches, the plain path is returned, so the error shown on opening names the file
// that was expected.
std::string Sal::RecordFile(const char* code) const {
  const std::string path = m_stem + code + ".sal";
  const std::string found = vn::FindFileNoCase(path.c_str());
  return found.empty() ? path : found;
}

// Returns 1 when loaded, 10 when no .slp file is found and 0 for any other failure. For a file
// d/A.slm it tries d/A.slp first and then d/A/A.slp.
int Sal::LoadLayer(const char* slmPath, int kind) {
  if (!slmPath) return 0;
  const std::string folder = GetFileFolder(slmPath);
  const std::string name = GetFileBaseName(slmPath);
  std::string slp = vn::FindFileNoCase((folder + name + ".slp").c_str());
  if (slp.empty()) {
    // The data set in a sub-folder named like the file.
    const std::string inner = vn::FindFileNoCase((folder + name).c_str());
    if (!inner.empty() && vn::IsDirectory(inner.c_str())) slp = vn::FindFileNoCase((inner + "/" + name + ".slp").c_str());
    if (slp.empty()) return 10;
  }
  // Drops the four characters of ".slp"; every other file name of the set is built on this stem,
  // in the spelling found on disk.
  m_stem = slp.substr(0, slp.size() - 4);
  m_path = m_stem;
  m_salKind = kind;
  std::string display = GetFileBaseName(m_stem.c_str());
  for (const SalKindRow& row : kSalKindNames) {
    if (row.kind == kind) display += "（"_sj + vn::Utf8ToSjis(row.display) + "）"_sj;
  }
  SetName(display.c_str());

  const std::string slm = vn::FindFileNoCase((m_stem + ".slm").c_str());
  // Must come before ReadPoints, since the points are stored as offsets from the origin read here.
  // The points in turn must be in place before any record file is read.
  if (!ReadMapInfo(slm.empty() ? (m_stem + ".slm").c_str() : slm.c_str())) return 0;
  const bool mesh = kind == SAL_KIND_ELEVATION;
  const std::string points = m_stem + (mesh ? "MH.slp" : ".slp");
  const std::string pointsFound = vn::FindFileNoCase(points.c_str());
  if (!ReadPoints(pointsFound.empty() ? points.c_str() : pointsFound.c_str(), mesh)) return 0;

  bool ok = true;
  switch (kind) {
    case SAL_KIND_ELEVATION: ok = ReadMeshElevation(); break;
    case SAL_KIND_FACILITY: ok = ReadTextFile("KO"); break;
    case SAL_KIND_PLACE: ok = ReadTextFile("CM"); break;
    case SAL_KIND_CONTROL: ok = ReadTextFile("KJ"); break;
    case SAL_KIND_WATER_AREA: ok = ReadLineFile("SK"); break;
    // The line file comes first because the name files look up lines by their id. The && chain
    // stops at the first file that fails, and the whole load then fails.
    case SAL_KIND_RIVER: ok = ReadLineFile("KK") && ReadNameFile("HA") && ReadNameFile("TO"); break;
    case SAL_KIND_BOUNDARY: ok = ReadLineFile("GK") && ReadTextFile("GD"); break;
    case SAL_KIND_ROAD:
      ok = ReadLineFile("DK") && ReadNameFile("HA") && ReadNameFile("TO") && ReadNameFile("YO");
      break;
    case SAL_KIND_RAILWAY:
      ok = ReadLineFile("TK") && ReadNameFile("EK") && ReadNameFile("HA") && ReadNameFile("TO") &&
           ReadNameFile("YO");
      break;
    default: ok = false; break;
  }
  // The points now live in the records.
  std::vector<MapPoint>().swap(m_points);
  std::vector<MapPoint>().swap(m_meshPoints);
  std::unordered_map<std::string, int>().swap(m_lineById);
  if (!ok) return 0;

  // Groups are set after all files are read, from the classes and codes stored on the way. A text
  // without a name is passed over and keeps its initial group.
  for (std::size_t i = 1; i < m_lines.size(); ++i) m_lines[i].group = SalLineGroup(m_lines[i].cls);
  for (std::size_t i = 1; i < m_texts.size(); ++i) {
    SalText& t = m_texts[i];
    if (t.hasName) t.group = SalTextGroup(SalToInt(t.code));
  }
  if (kind == SAL_KIND_ROAD) SetGeomType(GEOM_LINE);
  switch (kind) {
    case SAL_KIND_ROAD: m_lineColour = 0x808080; break;
    case SAL_KIND_RAILWAY: m_lineColour = 0xFF8080; break;
    case SAL_KIND_BOUNDARY:
      m_lineColour = 0x0000FF;
      m_lineStyle = 2;
      break;
    case SAL_KIND_RIVER: m_lineColour = 0xFFFF00; break;
    case SAL_KIND_WATER_AREA: m_lineColour = 0xFF0000; break;
    default: break;
  }
  // Matches ReadMapInfo and ReadPoints, which divide the file's units down to degrees.
  SetCoordSystem(COORD_LATLON);
  SetCoordUnit(UNIT_DEGREE);
  return 1;
}

// ---- Files ---------------------------------------------------------------------------------------------------

bool Sal::ReadMapInfo(const char* path) {
  TFile file;
  std::vector<char> buffer;
  std::int64_t count = 0;
  if (!SalOpenLines(path, file, buffer, count)) return false;
  // Demands at least ten lines but uses the first four: origin, size, and the announced numbers of
  // points and mesh points.
  if (count < 10) return false;
  std::string lines[4];
  for (std::string& line : lines) SalReadLine(file, buffer, line);
  // Origins exceed 32 bits for every Japanese longitude.
  const auto pair = [](const std::string& line, std::int64_t& a, std::int64_t& b) {
    const char* p = line.c_str();
    char* stop = nullptr;
    a = std::strtoll(p, &stop, 10);
    const char* comma = std::strchr(p, ',');
    // The second value is 0 when the line has no comma.
    b = comma ? std::strtoll(comma + 1, nullptr, 10) : 0;
  };
  std::int64_t x = 0, y = 0, w = 0, h = 0;
  pair(lines[0], x, y);
  pair(lines[1], w, h);
  MapRect e;
  // An origin line of "4860000000,1260000000" gives 135 degrees east and 35 north. The far corner
  // is the origin plus the size, not a coordinate in the file.
  e.xmin = static_cast<double>(x) / kSalUnitsPerDegree;
  e.ymin = static_cast<double>(y) / kSalUnitsPerDegree;
  e.xmax = e.xmin + static_cast<double>(w) / kSalUnitsPerDegree;
  e.ymax = e.ymin + static_cast<double>(h) / kSalUnitsPerDegree;
  m_extent = e;
  const auto announced = [](const std::string& line) {
    const long long n = std::strtoll(line.c_str(), nullptr, 10);
    // Negative counts become 0 and large ones are capped, so a wrong figure costs neither an error
    // nor much memory. One is added for slot 0.
    return static_cast<std::size_t>(std::clamp<long long>(n, 0, static_cast<long long>(kSalMaxReserve))) + 1;
  };
  m_points.reserve(announced(lines[2]));
  m_meshPoints.reserve(announced(lines[3]));
  return true;
}

bool Sal::ReadPoints(const char* path, bool elevation) {
  TFile file;
  std::vector<char> buffer;
  std::int64_t count = 0;
  if (!SalOpenLines(path, file, buffer, count)) return false;
  std::vector<MapPoint>& table = elevation ? m_meshPoints : m_points;
  // Puts back the placeholder at slot 0 so that line n of the file becomes point n; the capacity
  // reserved by ReadMapInfo is kept.
  table.assign(1, MapPoint{0.0, 0.0});
  std::string line;
  // Every line adds a point, however many the map information announced.
  while (SalReadLine(file, buffer, line)) {
    char field[17];
    // A line holds two fields of eight characters. A shorter line is padded with blanks and still
    // adds its point, because leaving it out would shift the numbers of all points after it.
    std::memset(field, ' ', 16);
    std::memcpy(field, line.data(), std::min<std::size_t>(line.size(), 16));
    field[16] = '\0';
    const int a = ParseIntField(field, 8);
    const int b = ParseIntField(field + 8, 8);
    // Offsets are in the same units as the origin: 18000 adds 0.0005 degrees.
    table.push_back(MapPoint{m_extent.xmin + a / kSalUnitsPerDegree, m_extent.ymin + b / kSalUnitsPerDegree});
  }
  return true;
}

// Calls each once per line with the record's id and its items, both of which the callback may move
// from. Returns false when the file cannot be opened or a line does not start as a record of this
// code; records already handed over stay where the callback put them.
bool Sal::ForEachRecord(const char* code,
                        const std::function<void(std::string& id, std::vector<SalItem>& items)>& each,
                        std::size_t* lineCount) {
  const std::string path = RecordFile(code);
  TFile file;
  std::vector<char> buffer;
  std::int64_t count = 0;
  if (!SalOpenLines(path.c_str(), file, buffer, count)) return false;
  if (lineCount) *lineCount = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
  const std::string prefix = std::string(code) + "(ID{" + code;
  std::string line;
  while (SalReadLine(file, buffer, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) return false;
    const char* s = line.c_str();
    // The id starts after the two-character code and "(ID{", which makes six bytes, and so keeps
    // its own code prefix. This needs codes of exactly two characters.
    const char* close = SalFind(s + 6, '}');
    std::string id = close ? std::string(s + 6, close) : std::string(s + 6);
    id = SalCutAt(id.data(), id.size(), kSalRecordIdBytes);
    // The items stand in the next brace group. A record without one is still passed on, with an
    // empty list.
    const char* open = close ? SalFind(close + 1, '{') : nullptr;
    std::vector<SalItem> items = open ? SalParseItems(open + 1) : std::vector<SalItem>();
    each(id, items);
  }
  return true;
}

// Uses the first number of the item. An empty list, 0, a negative number or one past the table
// gives false and leaves out unchanged.
bool Sal::PointOf(const std::vector<MapPoint>& table, const SalItem& item, MapPoint& out) const {
  if (item.points.empty()) return false;
  const int n = item.points[0];
  if (n < 1 || static_cast<std::size_t>(n) >= table.size()) return false;
  out = table[static_cast<std::size_t>(n)];
  return true;
}

bool Sal::ReadLineFile(const char* code) {
  const std::string c = code;
  const bool dk = c == "DK", tk = c == "TK", kk = c == "KK", gk = c == "GK";
  std::size_t lines = 0;
  m_lines.reserve(m_lines.size() + 1);
  const auto each = [&](std::string& id, std::vector<SalItem>& items) {
    // One slot per tag, so when a tag is repeated the last item counts. The pointers lead into
    // items and hold only during this call.
    const SalItem* last[SAL_TAG_COUNT_USED] = {};
    for (const SalItem& item : items) {
      if (item.tag >= 0 && item.tag < SAL_TAG_COUNT_USED) last[item.tag] = &item;
    }
    const SalItem* cv = last[SAL_TAG_CV];
    SalLine line;
    line.id = std::move(id);
    if (cv) {
      for (const int n : cv->points) {
        // A point the table does not hold is left out of the line.
        if (n >= 1 && static_cast<std::size_t>(n) < m_points.size()) line.points.push_back(m_points[static_cast<std::size_t>(n)]);
      }
    }
    // A record without a CV item, or with no usable point in it, adds no line, so a line's index
    // can differ from its row in the file.
    if (line.points.empty()) return;
    line.UpdateExtent();
    const std::string curve = SalValue(cv, kSalValueBytes);
    const std::string name = SalValue(last[SAL_TAG_NM], kSalNameBytes);
    const auto value = [&](int tag) { return SalValue(last[tag], kSalValueBytes); };
    // The values are filled in the order of SalItemNamesOf for the same code; a change here needs
    // the same change there.
    if (dk) {
      line.values = {curve, name, value(SAL_TAG_JT), value(SAL_TAG_YU), value(SAL_TAG_SB), value(SAL_TAG_KB),
                     value(SAL_TAG_FI)};
      line.cls = SalToInt(value(SAL_TAG_SB));
      const std::string fi = last[SAL_TAG_FI] ? last[SAL_TAG_FI]->value : std::string();
      // The two widest classes, from 5.5 m up, get the second width class; other roads keep the
      // default.
      if (fi == "1A" || fi == "1B") line.widthClass = 2;
    } else if (tk) {
      line.values = {curve, name, value(SAL_TAG_JT), value(SAL_TAG_SB)};
      line.cls = SalToInt(value(SAL_TAG_SB));
    } else if (kk) {
      line.values = {curve, name, value(SAL_TAG_SB)};
      line.cls = SalToInt(value(SAL_TAG_SB));
    } else if (gk) {
      line.values = {curve, value(SAL_TAG_SR), value(SAL_TAG_JT)};
      // The file gives no class for these, so the code for a prefectural border stands for all of
      // them and SalLineGroup puts them in the boundary group.
      line.cls = 29;
    } else {
      line.values = {curve, value(SAL_TAG_SR)};
      line.cls = SalToInt(value(SAL_TAG_SR));
    }
    // These flags record that an item is present, whatever its value. Which tags count depends on
    // the file: ER only for TK, YR for DK and TK.
    if ((dk || tk || kk) && last[SAL_TAG_HR]) line.flags |= SAL_FLAG_HR;
    if ((dk || tk || kk) && last[SAL_TAG_TR]) line.flags |= SAL_FLAG_TR;
    if ((dk || tk) && last[SAL_TAG_YR]) line.flags |= SAL_FLAG_YR;
    if (tk && last[SAL_TAG_ER]) line.flags |= SAL_FLAG_ER;
    m_lines.push_back(std::move(line));
  };
  if (!ForEachRecord(code, each, &lines)) return false;
  m_itemNames = SalItemNamesOf(c);
  // Lines were added, so the id index is emptied; FindLineByRef builds it again when it is next
  // needed.
  m_lineById.clear();
  return true;
}

bool Sal::ReadTextFile(const char* code) {
  const std::string c = code;
  // GD records carry their code under SB, the other text files under SR.
  const int codeTag = c == "GD" ? SAL_TAG_SB : SAL_TAG_SR;
  const auto each = [&](std::string& id, std::vector<SalItem>& items) {
    const SalItem* last[SAL_TAG_COUNT_USED] = {};
    for (const SalItem& item : items) {
      if (item.tag >= 0 && item.tag < SAL_TAG_COUNT_USED) last[item.tag] = &item;
    }
    const SalItem* pt = last[SAL_TAG_PT];
    SalText t;
    MapPoint at;
    // A record without a position of its own is left out.
    if (!pt || !PointOf(m_points, *pt, at)) return;
    t.id = std::move(id);
    t.x = at.x;
    t.y = at.y;
    t.pointId = SalValue(pt, kSalValueBytes);
    t.code = SalValue(last[codeTag], 2);
    // A record without a name is still stored, with hasName false, and LoadLayer then gives it no
    // group.
    if (last[SAL_TAG_NM]) {
      t.name = SalValue(last[SAL_TAG_NM], kSalNameBytes);
      t.hasName = true;
    }
    if (c == "KO") t.facilityText = SalValue(last[SAL_TAG_JS], kSalValueBytes);
    if (c == "KJ") t.controlText = SalValue(last[SAL_TAG_HK], kSalValueBytes);
    m_texts.push_back(std::move(t));
  };
  return ForEachRecord(code, each, nullptr);
}

bool Sal::ReadNameFile(const char* code) {
  static constexpr int kRefTags[] = {SAL_TAG_KN, SAL_TAG_DH, SAL_TAG_DT, SAL_TAG_DY, SAL_TAG_TH,
                                     SAL_TAG_TT, SAL_TAG_TY, SAL_TAG_KH, SAL_TAG_KT};
  // Each record ties a name to a line through one of the nine reference tags; if several are
  // present, the last one counts. A record that lacks either part, or refers to an unknown line,
  // is passed over without failing the file.
  const auto each = [&](std::string&, std::vector<SalItem>& items) {
    const SalItem* name = nullptr;
    const SalItem* reference = nullptr;
    for (const SalItem& item : items) {
      if (item.tag == SAL_TAG_NM) name = &item;
      if (std::find(std::begin(kRefTags), std::end(kRefTags), item.tag) != std::end(kRefTags)) reference = &item;
    }
    if (!name || !reference) return;
    const int index = FindLineByRef(SalValue(reference, kSalReferenceBytes));
    if (index <= 0) return;
    SalLine& line = m_lines[static_cast<std::size_t>(index)];
    const std::string text = SalValue(name, kSalNameBytes);
    if (!line.hasNames) {
      line.names = text;
      line.hasNames = true;
    } else {
      // Several names of one line are joined by commas, and the list is cut to its limit at a
      // character border.
      const std::string joined = line.names + "," + text;
      line.names = SalCutAt(joined.data(), joined.size(), kSalNameListBytes);
    }
  };
  return ForEachRecord(code, each, nullptr);
}

// Returns the index of the line, or 0 when there is none. The index by id is built on the first
// call after the lines are read and later calls reuse it.
int Sal::FindLineByRef(const std::string& reference) {
  if (reference.size() < 8) return 0;
  if (m_lineById.empty() && m_lines.size() > 1) {
    // The first record of each id, so that a name file is matched in one pass.
    for (std::size_t i = 1; i < m_lines.size(); ++i) m_lineById.emplace(m_lines[i].id, static_cast<int>(i));
  }
  // A reference has five characters between the two-letter code and the rest which the line's id
  // lacks: "DKabcde0001" is looked up as "DK0001". That is why fewer than eight characters are
  // turned away above.
  const std::string key = reference.substr(0, 2) + reference.substr(7);
  const auto it = m_lineById.find(key);
  return it == m_lineById.end() ? 0 : it->second;
}

// ---- Attributes ----------------------------------------------------------------------------------------------

int Sal::FindAttributeIndex(const char* name) const {
  if (!name) return -1;
  for (std::size_t i = 0; i < m_itemNames.size(); ++i) {
    if (EqualNoCaseSjis(m_itemNames[i], name)) return static_cast<int>(i);
  }
  return -1;
}

// Null means that there is no such item, while an empty string can be an empty value or a code
// without a known meaning. Plain values point into the caller's vector, so the result lasts only
// as long as that entry is unchanged.
const char* Sal::GetAttributeValue(int elementKind, const char* name, const std::vector<std::string>& values) const {
  if (elementKind != kSalElementLine) return nullptr;
  const int i = FindAttributeIndex(name);
  if (i < 0 || static_cast<std::size_t>(i) >= values.size()) return nullptr;
  const std::string& item = m_itemNames[static_cast<std::size_t>(i)];
  const char* value = values[static_cast<std::size_t>(i)].c_str();
  // These five items hold two-character codes and are given back as their meaning; the others,
  // such as the curve id and the name, are returned as stored.
  if (item == "種別"_sj || item == "状態"_sj || item == "種類"_sj || item == "幅員"_sj || item == "料金"_sj) {
    return DecodeSalValue(value);
  }
  return value;
}

// ---- Coordinates and snapping --------------------------------------------------------------------------------

void Sal::ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) {
  for (std::size_t i = 1; i < m_lines.size(); ++i) {
    for (MapPoint& p : m_lines[i].points) fn(p.x, p.y);
  }
  for (std::size_t i = 1; i < m_texts.size(); ++i) fn(m_texts[i].x, m_texts[i].y);
}

void Sal::RecomputeBoxes() {
  for (std::size_t i = 1; i < m_lines.size(); ++i) m_lines[i].UpdateExtent();
}

bool Sal::LatLonToMercator() { return PuxData::LatLonToMercator(); }

// Returns the index of the line with the nearest segment, or -1 with distSq unchanged. SetPickRect
// gives the starting limit, and as best shrinks with each hit a later line must be nearer to
// replace an earlier one.
int Sal::SnapToSegment(const MapPoint& p, MapPoint& out, double& distSq) {
  double best = SetPickRect(p, 8.0);
  int found = -1;
  for (std::size_t i = 1; i < m_lines.size(); ++i) {
    const SalLine& line = m_lines[i];
    if (IsRectOutside(line.box)) continue;
    if (NearerSegment(p, line.points.data(), 0, line.PointCount() - 1, best, &out) >= 0) found = static_cast<int>(i);
  }
  if (found > 0) distSq = best;
  return found;
}

int Sal::SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex) {
  double best = SetPickRect(p, 12.0);
  int found = -1;
  for (std::size_t i = 1; i < m_lines.size(); ++i) {
    const SalLine& line = m_lines[i];
    if (IsRectOutside(line.box)) continue;
    // The vertex to skip applies to skipLine only; every other line is searched with -1. A vertex
    // being moved can thus be kept from snapping to itself.
    const int k = NearerVertex(p, line.points.data(), 0, line.PointCount(),
                               static_cast<int>(i) == skipLine ? skipVertex : -1, best);
    if (k < 0) continue;
    found = static_cast<int>(i);
    out = line.points[static_cast<std::size_t>(k)];
  }
  if (found > 0) distSq = best;
  return found;
}
