/*
 * Turns one GML file into a layer of points, lines or polygons. The head of the file is searched
 * for a known feature tag, which fixes the feature class and an estimated count; the SAX handler
 * then collects records, and TakeResults moves them into the layer's tables. The class must be set
 * before that, since it selects the type table and the fields to keep. The tables count from 1,
 * with a blank entry at 0, and polygons hold arc numbers into the line table instead of
 * coordinates. Boxes, extent and label points are derived from those coordinates.
 */
#include "formats/kbn/KbnData.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string_view>

#include "formats/kbn/KbnHandler.h"
#include "formats/kbn/KbnLabel.h"
#include "layer/LayerCoordConversion.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "util/Messages.h"
#include "util/text/Sax.h"

namespace {

// Entry 0 of the table is blank, so a class code indexes it directly once it has passed the range
// check.
struct KbnClassInfo {
  const char* element;
  int geometry;  // 1 point, 2 line, 3 polygon
};

// Indexed by class code.
constexpr KbnClassInfo kKbnClasses[] = {
    {"", 0},         {"AdmArea", 3}, {"AdmBdry", 2}, {"AdmPt", 1},  {"BldA", 3},     {"BldL", 2},
    {"Cntr", 2},     {"CommBdry", 2}, {"CommPt", 1}, {"Cstline", 2}, {"ElevPt", 1},  {"GCP", 1},
    {"RailCL", 2},   {"RdEdg", 2},   {"WL", 2},      {"RdArea", 3}, {"RdASL", 2},    {"RdCompt", 2},
    {"WA", 3},       {"SBArea", 3},  {"SBBdry", 2},  {"SBAPt", 1},  {"WStrA", 3},    {"WStrL", 2},
};

// The start tags the first-element test looks for, in the order it tries them. "<WA" comes before
// "<WStrA" but cannot match it: the names are compared as written.
struct KbnSniffTag {
  std::string_view tag;
  int code;
};
// The order here decides, not the order in the file: a head holding both "<RdEdg" and "<RdArea"
// gives 15, whichever comes first in the text.
constexpr KbnSniffTag kKbnSniffOrder[] = {
    {"<AdmArea", 1},  {"<AdmBdry", 2}, {"<AdmPt", 3},    {"<BldA", 4},    {"<BldL", 5},   {"<Cntr", 6},
    {"<CommBdry", 7}, {"<CommPt", 8},  {"<Cstline", 9},  {"<ElevPt", 10}, {"<GCP", 11},   {"<RailCL", 12},
    {"<RdArea", 15},  {"<RdASL", 16},  {"<RdCompt", 17}, {"<RdEdg", 13},  {"<SBArea", 19}, {"<SBBdry", 20},
    {"<SBAPt", 21},   {"<WA", 18},     {"<WL", 14},      {"<WStrA", 22},  {"<WStrL", 23},
};

// A tag has to lie wholly within this window; one cut off by its end is not found.
constexpr std::size_t kKbnSniffBytes = 2047;

using KbnTable = std::vector<std::string>;

KbnTable KbnMakeTable(std::initializer_list<const char*> texts) {
  KbnTable t;
  for (const char* s : texts) t.emplace_back(s);
  return t;
}

// The type tables by class code (null: no table).
const std::vector<const KbnTable*>& KbnTypeTables() {
  // A text's position is the type index stored in the layer. Inserting a text renumbers those
  // behind it, and one added at the end becomes the entry that unlisted input falls to. The tables
  // are static, so the pointers gathered below stay valid.
  static const KbnTable adm = KbnMakeTable({"都道府県"_sj, "北海道の支庁"_sj, "郡市・東京都の区"_sj, "町村・指定都市の区"_sj,
                                            "大字・町・丁目"_sj, "その他"_sj, "不明"_sj, "北海道総合振興局・振興局"_sj});
  static const KbnTable admBdry = KbnMakeTable(
      {"都道府県界"_sj, "北海道の支庁界"_sj, "郡市・東京都の区界"_sj, "町村・指定都市の区界"_sj, "大字・町・丁目界"_sj,
       "その他"_sj, "不明"_sj, "北海道総合振興局・振興局界"_sj, "市区町村界"_sj});
  static const KbnTable bld =
      KbnMakeTable({"普通建物"_sj, "堅ろう建物"_sj, "普通無壁舎"_sj, "堅ろう無壁舎"_sj, "その他"_sj, "不明"_sj});
  static const KbnTable cntr = KbnMakeTable({"一般等高線"_sj, "凹地等高線"_sj, "その他"_sj, "不明"_sj});
  static const KbnTable cst =
      KbnMakeTable({"海岸線"_sj, "露岩"_sj, "その他"_sj, "不明"_sj, "桟橋（鉄，コンクリート）"_sj, "桟橋（木製，浮桟橋）"_sj,
                    "被覆"_sj, "防波堤"_sj, "せき"_sj, "水門"_sj, "敷石斜坂"_sj});
  static const KbnTable elev = KbnMakeTable({"標高点（測点）"_sj, "等高線構成点"_sj, "その他"_sj, "不明"_sj});
  static const KbnTable gcp =
      KbnMakeTable({"電子基準点"_sj, "三角点"_sj, "水準点"_sj, "多角点"_sj, "その他の国家基準点"_sj, "水路測量標"_sj,
                    "公共基準点"_sj, "公共水準点"_sj, "街区基準点"_sj, "その他の基準点"_sj});
  static const KbnTable rail = KbnMakeTable({"普通鉄道"_sj, "路面の鉄道"_sj, "特殊軌道"_sj, "索道"_sj, "トンネル内の鉄道"_sj,
                                             "建設中の鉄道"_sj, "その他"_sj, "不明"_sj});
  static const KbnTable rdEdg = KbnMakeTable({"真幅道路"_sj, "軽車道"_sj, "徒歩道"_sj, "庭園路等"_sj, "トンネル内の道路"_sj,
                                              "建設中の道路"_sj, "その他"_sj, "不明"_sj});
  static const KbnTable wl = KbnMakeTable({"水涯線（河川）"_sj, "水涯線（湖池）"_sj, "一条河川"_sj, "用水路"_sj, "露岩"_sj,
                                           "その他"_sj, "不明"_sj, "桟橋（鉄，コンクリート）"_sj, "桟橋（木製，浮桟橋）"_sj,
                                           "被覆"_sj, "せき"_sj, "水門"_sj, "敷石斜坂"_sj});
  static const KbnTable rdCompt =
      KbnMakeTable({"歩道"_sj, "側溝"_sj, "分離帯"_sj, "安全地帯"_sj, "雨水桝"_sj, "その他"_sj, "不明"_sj});
  static const KbnTable wa = KbnMakeTable({"海"_sj, "河川"_sj, "湖池"_sj, "その他"_sj, "不明"_sj, "河川・湖池"_sj});
  static const KbnTable sba = KbnMakeTable({"住居表示地域"_sj, "その他の地域"_sj, "不明"_sj});
  static const KbnTable wstr =
      KbnMakeTable({"桟橋（鉄，コンクリート）"_sj, "防波堤"_sj, "ダム"_sj, "砂防ダム"_sj, "滝"_sj, "せき"_sj, "水門"_sj,
                    "不透過水制"_sj, "透過水制"_sj, "敷石斜坂"_sj, "雨水桝"_sj, "その他"_sj, "不明"_sj});
  // The position is the class code. Codes 1, 3 and 8 share one table, as do 2 and 7, 4 and 5, and
  // 22 and 23. Codes 15, 16, 20 and 21 have none, which makes LookupTypeIndex return 0 for them.
  static const std::vector<const KbnTable*> byClass = {
      nullptr,   &adm,  &admBdry, &adm,   &bld,      &bld,  &cntr,    &admBdry, &adm, &cst,  &elev,  &gcp,
      &rail,     &rdEdg, &wl,     nullptr, nullptr,  &rdCompt, &wa,   &sba,     nullptr, nullptr, &wstr, &wstr};
  return byClass;
}

const KbnTable& KbnGcpClassTable() {
  static const KbnTable t = KbnMakeTable({"電子基準点"_sj, "一等三角点"_sj, "二等三角点"_sj, "三等三角点"_sj, "四等三角点"_sj,
                                          "水準点"_sj, "多角点"_sj, "GPS固定点"_sj, "その他"_sj});
  return t;
}

void KbnWidenBox(MapRect& box, const MapRect& other) {
  box.xmin = std::min(box.xmin, other.xmin);
  box.ymin = std::min(box.ymin, other.ymin);
  box.xmax = std::max(box.xmax, other.xmax);
  box.ymax = std::max(box.ymax, other.ymax);
}

}  // namespace

int KbnGeometryOf(int featureClass) {
  if (featureClass < 1 || featureClass > KBN_CLASS_COUNT) return 0;
  return kKbnClasses[featureClass].geometry;
}

const char* KbnElementName(int featureClass) {
  if (featureClass < 1 || featureClass > KBN_CLASS_COUNT) return "";
  return kKbnClasses[featureClass].element;
}

// The comparison is exact, letter case included; 0 can stand for "not found" because no class has
// that code.
int KbnClassOfElement(std::string_view localName) {
  for (int c = 1; c <= KBN_CLASS_COUNT; ++c) {
    if (localName == kKbnClasses[c].element) return c;
  }
  return 0;
}

void KbnArc::UpdateExtent() {
  // An arc without points keeps the box it had.
  if (points.empty()) return;
  double b[4];
  GetPointsExtent(points.data(), GetPointCount(), b);
  box = MapRect{b[0], b[1], b[2], b[3]};
}

KbnData::KbnData() {
  // These settings describe coordinates as they are read; a set shown in Mercator converts the
  // layer after Read has succeeded.
  SetDatum(DATUM_JGD2011);
  SetCoordSystem(COORD_LATLON);
  SetCoordUnit(UNIT_DEGREE);
}

KbnData::~KbnData() = default;

// ---- Type tables --------------------------------------------------------------------------------------

const std::vector<std::string>* KbnData::GetTypeTable(int featureClass) {
  if (featureClass < 1 || featureClass > KBN_CLASS_COUNT) {
    DebugPrint("Error getTypeStr\n");
    return nullptr;
  }
  // The result can be null for a valid class too, so callers have to test it.
  return KbnTypeTables()[featureClass];
}

int KbnData::LookupTypeIndex(int featureClass, const std::string& text) {
  const KbnTable* table = GetTypeTable(featureClass);
  if (!table) return 0;
  for (std::size_t i = 0; i < table->size(); ++i) {
    if ((*table)[i] == text) return static_cast<int>(i);
  }
  // Unlisted text gets the last index: in the building table of six texts that is 5, "不明".
  return static_cast<int>(table->size()) - 1;
}

int KbnData::LookupTypeIndex(const std::string& text) const { return LookupTypeIndex(m_nFeatureClass, text); }

// An exact match comes first. Failing that, a text that merely contains "水準点" gives 5 and one
// containing "多角点" gives 6, so "一等水準点" becomes 5; anything else ends as 8, "その他".
int KbnData::GetGcpClassIndex(const std::string& text) {
  const KbnTable& t = KbnGcpClassTable();
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == text) return static_cast<int>(i);
  }
  // Byte search is safe here: no CP932 text can hold these characters at an odd offset by accident.
  if (text.find("水準点"_sj) != std::string::npos) return 5;
  if (text.find("多角点"_sj) != std::string::npos) return 6;
  return 8;
}

// ---- First-element test -------------------------------------------------------------------------------

namespace {

// The class of the first feature name in the head of a file: the code, 0 for none, -1 for metadata.
int KbnClassOfHead(std::string_view head, std::string_view* tag) {
  // Callers may pass a whole document, so the cut makes the in-memory route look at the same
  // stretch as the file route.
  head = head.substr(0, std::min(head.size(), kKbnSniffBytes));
  // Tested first, so a metadata file is recognised even if a feature tag also appears in its head.
  if (head.find("<MD_Metadata") != std::string_view::npos) return -1;
  for (const KbnSniffTag& t : kKbnSniffOrder) {
    if (head.find(t.tag) == std::string_view::npos) continue;
    *tag = t.tag;
    return t.code;
  }
  return 0;
}

// Hits of the tag, each search resuming 9 bytes after the start of the previous hit.
int KbnCountTags(std::string_view all, std::string_view tag) {
  int count = 0;
  // Closing tags are not counted, since a slash follows their "<". After a hit at 100 the search
  // goes on at 109; a start beyond the end of the text simply finds nothing.
  for (std::size_t at = all.find(tag); at != std::string_view::npos; at = all.find(tag, at + 9)) ++count;
  return count;
}

}  // namespace

// Returns the raw code, including -1 for metadata, without showing a message or changing the
// layer's own class.
int KbnData::SniffFeatureClassText(const std::string& bytes, int& count) {
  count = 0;
  std::string_view tag;
  const int code = KbnClassOfHead(bytes, &tag);
  if (code > 0) count = KbnCountTags(bytes, tag);
  return code;
}

// Gives the count KbnCountTags would give for the whole file while holding little more than one
// piece in memory. Tags split between two pieces are found because the tail of the buffer is
// carried over.
int KbnData::CountStartTags(const char* path, std::string_view tag, std::size_t piece) {
  if (tag.empty()) return 0;
  std::unique_ptr<FILE, int (*)(FILE*)> fp(vn::OpenFile(path, "rb"), std::fclose);
  if (!fp) return 0;
  // A piece of 0 would make fread return nothing and end the loop at once with a count of 0.
  piece = std::max(piece, tag.size());
  // buf holds the file from offset `base`; a hit may start no earlier than `next`.
  std::string buf;
  std::uint64_t base = 0, next = 0;
  int count = 0;
  std::vector<char> chunk(piece);
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, piece, fp.get());
    if (got == 0) break;
    buf.append(chunk.data(), got);
    const std::string_view view(buf);
    // The 9-byte step may reach past the buffer. With "<WA" found at 96 in a first piece of 100
    // bytes, next is 105; two bytes are carried over, base becomes 98, and the next round starts
    // at 7.
    std::size_t from = next > base ? static_cast<std::size_t>(next - base) : 0;
    for (std::size_t at = view.find(tag, from); at != std::string_view::npos; at = view.find(tag, from)) {
      ++count;
      next = base + at + 9;
      from = at + 9;
    }
    // Keep the bytes a hit could still start in.
    const std::size_t keep = std::min(buf.size(), tag.size() - 1);
    // For a tag of 6 bytes the last 5 are kept: a hit starting there could not be complete yet,
    // while earlier starts have been tested. base has to move before the erase, as it uses the old
    // buffer size.
    base += buf.size() - keep;
    buf.erase(0, buf.size() - keep);
  }
  return count;
}

int KbnData::SniffBytes(const std::string& head, const char* path) {
  std::string_view tag;
  const int code = KbnClassOfHead(head, &tag);
  // Metadata ends quietly with 0, whereas a head without a known tag also warns the user. The
  // caller treats both as nothing to read.
  if (code < 0) return 0;
  if (code == 0) {
    ShowWarning("%s\nVeldeNokaで読み込めるデータがありませんでした。"_sj, path);
    return 0;
  }
  m_nFeatureClass = code;
  return std::max(1, KbnCountTags(head, tag));
}

int KbnData::SniffFeatureClass(const char* path) {
  std::string head(kKbnSniffBytes, '\0');
  {
    // The inner block closes the file before CountStartTags opens it again.
    std::unique_ptr<FILE, int (*)(FILE*)> fp(vn::OpenFile(path, "rb"), std::fclose);
    if (!fp) {
      ShowFileError(FR_CANNOT_OPEN, path);
      return 0;
    }
    // Cut to the bytes actually read, so a short file leaves no zero bytes in the head.
    head.resize(std::fread(head.data(), 1, head.size(), fp.get()));
  }
  std::string_view tag;
  const int code = KbnClassOfHead(head, &tag);
  if (code < 0) return 0;
  if (code == 0) {
    ShowWarning("%s\nVeldeNokaで読み込めるデータがありませんでした。"_sj, path);
    return 0;
  }
  // The estimate returned below is held at 1 or more because Read takes 0 as a refusal, and
  // CountStartTags gives 0 when it cannot reopen the file.
  m_nFeatureClass = code;
  // The file is counted in pieces rather than held whole: the parse reads it again in pieces.
  return std::max(1, CountStartTags(path, tag));
}

// ---- Reading --------------------------------------------------------------------------------------------

FileResult KbnData::Read(const char* path) {
  const int estimate = SniffFeatureClass(path);
  // No further message is needed: the sniffing has already reported a file that cannot be opened
  // or has no known tag, and metadata is skipped silently.
  if (estimate == 0) return FR_NONE;
  KbnHandler handler(path, estimate, true);
  // Must follow the sniffing, which supplies both the estimate and the class that the geometry is
  // looked up from.
  handler.Reserve(estimate, KbnGeometryOf(m_nFeatureClass));
  SAXErrorHandlerImpl errors;
  if (!SaxParseFile(path, handler, errors)) {
    ShowWarning("%s を開けませんでした。　%s"_sj, path, errors.ErrorText().c_str());
    return FR_NONE;
  }
  return TakeResults(handler, path);
}

FileResult KbnData::ReadText(const std::string& bytes, const char* path, bool showProgress) {
  const int estimate = SniffBytes(bytes, path);
  if (estimate == 0) return FR_NONE;
  KbnHandler handler(path, estimate, showProgress);
  SAXErrorHandlerImpl errors;
  if (!SaxParseText(bytes, handler, errors)) {
    ShowWarning("%s を開けませんでした。　%s"_sj, path, errors.ErrorText().c_str());
    return FR_NONE;
  }
  return TakeResults(handler, path);
}

FileResult KbnData::TakeResults(KbnHandler& handler, const char* path) {
  if (handler.HasMetadata()) return FR_NO_DATA;
  if (handler.Points().empty() && handler.Lines().empty() && handler.Polygons().empty()) {
    ShowWarning("%s\n\nVeldeNokaで読み込めるデータがありませんでした。"_sj, path);
    return FR_NONE;
  }
  // One kind of record is taken, the first non-empty in the order points, lines, polygons; records
  // of the other kinds are left behind in the handler.
  if (!handler.Points().empty()) {
    TakePoints(handler.Points());
  } else if (!handler.Lines().empty()) {
    TakeLines(handler.Lines());
  } else {
    TakePolygons(handler.Polygons());
  }
  SetPathName(path);
  // The name is the file name without folder and extension, which is what Kbn::LoadXmlFiles
  // compares to skip files that are already loaded.
  SetName(std::filesystem::path(path).stem().string().c_str());
  // Comes after the tables are filled, as it works from their counts and from the arc boxes set
  // while taking the records.
  UpdateExtent();
  UpdateMaxLinePoints();
  return FR_SUCCESS;
}

void KbnData::TakePoints(std::vector<KbnPointRec>& recs) {
  // One entry more than there are records: entry 0 stays blank and record i goes to i + 1.
  m_points.assign(recs.size() + 1, KbnPoint{});
  for (std::size_t i = 0; i < recs.size(); ++i) {
    KbnPointRec& r = recs[i];
    KbnPoint& p = m_points[i + 1];
    p.x = r.x;
    p.y = r.y;
    p.typeIndex = LookupTypeIndex(r.type);
    switch (m_nFeatureClass) {
      case KBN_ADMPT:
      case KBN_COMMPT:
        p.name = std::move(r.name);
        p.admCode = r.admCode;
        break;
      case KBN_ELEVPT:
        p.altitude = r.altitude;
        // Elevation points are classed for drawing by their type, but control points below by
        // their separate class text, so there the two indexes can differ.
        p.drawClass = p.typeIndex;
        break;
      case KBN_GCP:
        p.altitude = r.altitude;
        p.drawClass = GetGcpClassIndex(r.gcpClass);
        break;
      case KBN_SBAPT:
        // This class carries its number text in the name field.
        p.name = std::move(r.sbaNo);
        break;
      default:
        break;
    }
  }
  m_nPoints = static_cast<int>(recs.size());
  recs.clear();
}

void KbnData::TakeLines(std::vector<KbnLineRec>& recs) {
  m_lines.assign(recs.size() + 1, KbnArc{});
  for (std::size_t i = 0; i < recs.size(); ++i) {
    KbnLineRec& r = recs[i];
    KbnArc& a = m_lines[i + 1];
    a.points = std::move(r.points);
    a.UpdateExtent();
    a.typeIndex = LookupTypeIndex(r.type);
    switch (m_nFeatureClass) {
      case KBN_CNTR: {
        a.elevation = r.altitude / 1000;
        // Whole-number division picks out multiples of 50: 150000 gives 150 and 3 * 50 = 150, an
        // index contour, but 120000 gives 120 against 100. Ordinary contours are moved up by 4,
        // the size of the contour type table, so the two groups use 0 to 3 and 4 to 7.
        const bool index = a.elevation == r.altitude / 50000 * 50;
        a.drawClass = index ? a.typeIndex : a.typeIndex + 4;
        break;
      }
      case KBN_RDASL:
      // These two classes keep the default name and draw class.
      case KBN_SBBDRY:
        break;
      default:
        a.name = std::move(r.name);
        a.drawClass = a.typeIndex;
        break;
    }
  }
  m_nLines = static_cast<int>(recs.size());
  recs.clear();
}

void KbnData::TakePolygons(std::vector<KbnPolygonRec>& recs) {
  // The rings are counted first so that the line table is reserved once and does not move its arcs
  // while it grows.
  std::size_t rings = 0;
  for (const KbnPolygonRec& r : recs) {
    for (const KbnPart& part : r.parts) rings += 1 + part.interiors.size();
  }
  m_lines.clear();
  m_lines.reserve(rings + 1);
  m_lines.emplace_back();
  m_polygons.clear();
  m_polygons.reserve(recs.size() + 1);
  m_polygons.emplace_back();
  int arc = 0;
  auto addArc = [&](std::vector<FPOINT>& ring, KbnPolygon& poly) {
    KbnArc& a = m_lines.emplace_back();
    a.points = std::move(ring);
    a.UpdateExtent();
    // The number equals the arc's index in m_lines, because the blank entry was added before the
    // first ring.
    poly.arcs.push_back(++arc);
  };
  for (std::size_t i = 0; i < recs.size(); ++i) {
    KbnPolygonRec& r = recs[i];
    KbnPolygon& poly = m_polygons.emplace_back();
    poly.typeClass = LookupTypeIndex(r.type);
    poly.name = std::move(r.name);
    poly.admCode = r.admCode;
    // A polygon of one ring leaves ringsPerPart empty, and readers take a missing entry as one
    // ring.
    const bool single = r.parts.size() == 1 && r.parts.front().interiors.empty();
    std::size_t ringCount = 0;
    for (const KbnPart& part : r.parts) ringCount += 1 + part.interiors.size();
    poly.arcs.reserve(ringCount);
    for (KbnPart& part : r.parts) {
      // The count includes the exterior. Two parts, the first with two holes, give {3, 1} and four
      // arcs in a row.
      if (!single) poly.ringsPerPart.push_back(1 + static_cast<int>(part.interiors.size()));
      // The exterior goes in before its holes, since IsInPolygonPart takes a part's first arc as
      // the outline and the following ones as holes.
      addArc(part.exterior, poly);
      for (std::vector<FPOINT>& hole : part.interiors) addArc(hole, poly);
    }
  }
  // The counts must be set before the calls below, which loop to m_nPolygons and reject arc
  // numbers above m_nLines.
  m_nLines = arc;
  m_nPolygons = static_cast<int>(recs.size());
  recs.clear();
  UpdatePolygonExtents();
  if (m_nFeatureClass != KBN_ADMAREA) {
    for (int n = 1; n <= m_nPolygons; ++n) ComputeCentroid(n, true);
    FlushCentroidFailures();
  }
}

// ---- Contents -------------------------------------------------------------------------------------------

void KbnData::SetTables(std::vector<KbnArc> lines, std::vector<KbnPoint> points, std::vector<KbnPolygon> polygons) {
  // The counts are taken before the blank entries go in. The caller's lists start at 0, but arc
  // numbers inside the polygons are not shifted and must already count from 1. Boxes and the layer
  // extent are not recomputed here.
  m_nLines = static_cast<int>(lines.size());
  m_nPoints = static_cast<int>(points.size());
  m_nPolygons = static_cast<int>(polygons.size());
  lines.insert(lines.begin(), KbnArc{});
  points.insert(points.begin(), KbnPoint{});
  polygons.insert(polygons.begin(), KbnPolygon{});
  m_lines = std::move(lines);
  m_points = std::move(points);
  m_polygons = std::move(polygons);
  UpdateMaxLinePoints();
}

void KbnData::UpdateMaxLinePoints() {
  m_nMaxLinePoints = 0;
  for (int i = 1; i <= m_nLines; ++i) m_nMaxLinePoints = std::max(m_nMaxLinePoints, m_lines[i].GetPointCount());
}

// ---- Extents --------------------------------------------------------------------------------------------

void KbnData::UpdateExtent() {
  // Lines take precedence, and they cover polygon layers too, because the rings are stored as
  // lines. With neither lines nor points the previous extent stays as the starting value.
  if (m_nLines > 0) {
    MapRect e = m_lines[1].box;
    for (int i = 2; i <= m_nLines; ++i) KbnWidenBox(e, m_lines[i].box);
    SetExtent(e);
  } else if (m_nPoints > 0) {
    MapRect e{m_points[1].x, m_points[1].y, m_points[1].x, m_points[1].y};
    for (int i = 2; i <= m_nPoints; ++i) {
      const KbnPoint& p = m_points[i];
      KbnWidenBox(e, MapRect{p.x, p.y, p.x, p.y});
    }
    SetExtent(e);
  }
  PadDegenerateExtent();
}

void KbnData::UpdatePolygonExtents() {
  for (int n = 1; n <= m_nPolygons; ++n) {
    KbnPolygon& poly = m_polygons[n];
    bool first = true;
    for (int arc : poly.arcs) {
      if (arc < 1 || arc > m_nLines) continue;
      // A flag is used instead of the loop position because leading arc numbers may be out of
      // range and skipped. If none is valid, the polygon keeps its box.
      if (first) {
        poly.box = m_lines[arc].box;
        first = false;
      } else {
        KbnWidenBox(poly.box, m_lines[arc].box);
      }
    }
  }
}

// ---- Label points ---------------------------------------------------------------------------------------

int KbnData::IsInPolygonPart(const FPOINT& p, const KbnPolygon& poly, int firstArc, int part) const {
  // Takes a position in poly.arcs, not an arc number, and treats an arc number outside the table
  // as not containing the point.
  auto inside = [&](int at) {
    const int arc = poly.arcs[at];
    if (arc < 1 || arc > m_nLines) return 0;
    const KbnArc& a = m_lines[arc];
    return PointInPolygon(p, a.GetPointCount(), a.points.data());
  };
  if (firstArc < 0 || firstArc >= poly.GetArcCount()) return 0;
  if (!inside(firstArc)) return 0;
  if (poly.GetArcCount() == 1) return 1;
  // firstArc and part must belong together: with ringsPerPart {3, 1}, part 1 begins at position 3.
  // A part without an entry counts as one ring, so no holes are tested.
  const int rings = part >= 0 && part < poly.GetPartCount() ? poly.ringsPerPart[part] : 1;
  // The second condition stops at the end of the arc list should the ring count reach beyond it.
  for (int r = 1; r < rings && firstArc + r < poly.GetArcCount(); ++r) {
    if (inside(firstArc + r)) return 0;
  }
  return 1;
}

bool KbnData::ComputeCentroid(int n, bool report) {
  if (n < 1 || n > m_nPolygons) return false;
  KbnPolygon& poly = m_polygons[n];
  if (poly.arcs.empty()) return false;
  std::vector<KbnRingView> rings;
  rings.reserve(poly.arcs.size());
  for (int arc : poly.arcs) {
    if (arc < 1 || arc > m_nLines) return false;
    // The views point straight into the line table, so its arcs must not change until the label
    // point has been found.
    rings.push_back(KbnRingView{m_lines[arc].points.data(), m_lines[arc].GetPointCount()});
  }
  FPOINT label = poly.label;
  const bool found = KbnLabelPoint(rings, poly.ringsPerPart, &label);
  poly.label = label;
  // A failure is just counted here, so a load with many of them ends in one message from
  // FlushCentroidFailures.
  if (!found && report) ++m_nCentroidFailures;
  return found;
}

void KbnData::FlushCentroidFailures() {
  if (m_nCentroidFailures > 0) ShowWarning("ポリゴン(%d)のCentroidを生成できませんでした。\n"_sj, m_nCentroidFailures);
  // Reset so that the next batch counts from zero.
  m_nCentroidFailures = 0;
}

// ---- Display coordinates --------------------------------------------------------------------------------

// The layer converts only to and from Web Mercator; the base's other conversions stay refused.
bool KbnData::LatLonToMercator() {
  // The converter gets two callbacks, one that visits the coordinates and one that rebuilds the
  // boxes derived from them; both directions use the same pair.
  return LayerCoordConversion(*this, [this](const LayerCoordConversion::PointFn& fn) { ForEachCoordinate(fn); },
                              [this] { RecomputeBoxes(); })
      .LatLonToMercator();
}

bool KbnData::MercatorToLatLon() {
  return LayerCoordConversion(*this, [this](const LayerCoordConversion::PointFn& fn) { ForEachCoordinate(fn); },
                              [this] { RecomputeBoxes(); })
      .MercatorToLatLon();
}

void KbnData::ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) {
  // Polygon rings are reached here through the line table. Walking them again through the polygons
  // would convert their points twice. Boxes are left out, since RecomputeBoxes derives them
  // afresh.
  for (int i = 1; i <= m_nLines; ++i) {
    for (FPOINT& p : m_lines[i].points) fn(p.x, p.y);
  }
  for (int i = 1; i <= m_nPoints; ++i) fn(m_points[i].x, m_points[i].y);
  // Administrative areas keep (0, 0), which no conversion moves and nothing draws.
  for (int i = 1; i <= m_nPolygons; ++i) fn(m_polygons[i].label.x, m_polygons[i].label.y);
}

void KbnData::RecomputeBoxes() {
  // The order matters: polygon boxes and the layer extent are both built from the arc boxes, so
  // those have to be renewed first.
  for (int i = 1; i <= m_nLines; ++i) m_lines[i].UpdateExtent();
  UpdatePolygonExtents();
  UpdateExtent();
}
