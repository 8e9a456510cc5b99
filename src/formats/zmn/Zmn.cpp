/*
 * Turns the SAX events of one map XML document into tables of points, curves, surfaces, features
 * and sheets, and those tables into rows of attribute texts. startElement asks Recognise what an
 * element means under the innermost open recognised one and pushes a frame; characters gathers
 * text; endElement pops the frame, and Close stores a value or builds a record from the shared
 * scratch fields. References are resolved when the element holding them closes, so points must
 * come before the curves that name them, curves before surfaces, and geometry before features. The
 * Build methods read the finished tables, so they belong after the parse.
 */
#include "formats/zmn/Zmn.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>

#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/WaitWindow.h"

// Element names reach the handler as UTF-8, so the Japanese names below are plain (UTF-8) literals; the
// texts kept are converted to CP932.
enum class ZmnHandler::Kind : unsigned char {
  kNone,
  // Elements that stay open (pushed).
  kDocument,
  kDocText,  // slot: 0 地図名, 1 市区町村コード, 2 市区町村名, 3 座標系
  kSpatial,
  kThematic,
  kSheet,
  kSheetText,  // slot: the sheet text
  kCorner,     // slot: 0 lower left, 1 upper left, 2 lower right, 3 upper right
  kDate,       // slot: 0 made, 1 kept
  kDatePart,   // slot: date * 3 + (0 year, 1 month, 2 day)
  kPoint,
  kCurve,
  kDirect,
  kOrientable,
  kOrientation,
  kSurface,
  kRing,         // slot: 0 exterior, 1 interior
  kFeature,      // slot: the feature kind
  kFeatureText,  // slot: the feature text
  kCoordX,
  kCoordY,
  // Elements that only hand over a reference.
  kReference,  // a point, primitive or generator reference of the open geometry
  kShape,      // the open feature's geometry reference
};

namespace {

// The value travels as the slot of the kFeature frame: Recognise uses it to pick the table of text
// names, and EndFeature to pick the record to build.
enum ZmnFeatureKind : int { kZmnControlPoint, kZmnParcel, kZmnBoundaryPoint, kZmnBoundaryLine, kZmnAdminLine };

// Pairs an element name with the number that tells it from its siblings of the same Kind; what the
// number indexes depends on that Kind.
struct ZmnName {
  std::string_view name;
  int slot;
};

constexpr ZmnName kZmnDocTexts[] = {{"地図名", 0}, {"市区町村コード", 1}, {"市区町村名", 2}, {"座標系", 3}};
constexpr ZmnName kZmnFeatures[] = {
    {"基準点", kZmnControlPoint}, {"筆", kZmnParcel}, {"筆界点", kZmnBoundaryPoint}, {"筆界線", kZmnBoundaryLine},
    {"仮行政界線", kZmnAdminLine}};
// The slots index m_featureTexts, which all feature kinds share: slot 0 is a name here but
// ZMN_OAZA_CODE in a parcel. EndFeature must therefore read them back by the same numbers.
constexpr ZmnName kZmnControlPointTexts[] = {{"名称", 0}, {"基準点種別", 1}, {"埋標区分", 2}};
constexpr ZmnName kZmnBoundaryPointTexts[] = {{"点番名", 0}, {"境界標種別", 1}};
constexpr ZmnName kZmnLineTexts[] = {{"線種別", 0}};
constexpr ZmnName kZmnParcelTexts[] = {
    {"大字コード", ZMN_OAZA_CODE}, {"丁目コード", ZMN_CHOME_CODE}, {"小字コード", ZMN_KOAZA_CODE},
    {"予備コード", ZMN_SPARE_CODE}, {"大字名", ZMN_OAZA_NAME},      {"丁目名", ZMN_CHOME_NAME},
    {"小字名", ZMN_KOAZA_NAME},     {"予備名", ZMN_SPARE_NAME},      {"地番", ZMN_LOT_NUMBER},
    {"精度区分", ZMN_ACCURACY},     {"座標値種別", ZMN_COORD_KIND}};
// The two dates of a sheet are not in this table because they have child elements; they go through
// kZmnDates and are joined in EndSheet.
constexpr ZmnName kZmnSheetTexts[] = {{"地図番号", ZMN_SHEET_NUMBER}, {"縮尺分母", ZMN_SHEET_SCALE},
                                {"地図種類", ZMN_SHEET_TYPE},   {"地図分類", ZMN_SHEET_CLASS},
                                {"地図材質", ZMN_SHEET_MATERIAL}};
// These numbers index m_corners, and EndSheet relies on them when it orders the ring.
constexpr ZmnName kZmnCorners[] = {{"左下座標", 0}, {"左上座標", 1}, {"右下座標", 2}, {"右上座標", 3}};
constexpr ZmnName kZmnDates[] = {{"地図作成年月日", 0}, {"備付地図年月日", 1}};
constexpr ZmnName kZmnDateParts[] = {{"年", 0}, {"月", 1}, {"日", 2}};

// Warnings shown in full in the one box; the rest are only counted.
constexpr std::size_t kZmnWarningsListed = 10;

// Leaves `slot` untouched when the name is not found, so Recognise can try one table after another
// and still hold its initial 0.
template <std::size_t N>
bool ZmnLookup(const ZmnName (&names)[N], std::string_view name, int& slot) {
  for (const ZmnName& n : names) {
    if (n.name == name) {
      slot = n.slot;
      return true;
    }
  }
  return false;
}


// The prefix is part of the comparison, so the same element under another prefix gives no
// coordinate. `isX` is set only when the result is true.
bool ZmnIsCoordinate(std::string_view qName, bool& isX) {
  if (qName == "zmn:X") {
    isX = true;
    return true;
  }
  if (qName == "zmn:Y") {
    isX = false;
    return true;
  }
  return false;
}

// ZmnIndex keeps just the low 32 bits of this as its tag, so two ids can share a tag; the id
// comparison passed by the callers settles which record is meant.
std::size_t ZmnHashId(const std::string& id) { return std::hash<std::string_view>()(id); }

// The same for a line and its reverse; -0 equals 0, so both hash alike.
std::size_t ZmnHashEnds(const FPOINT& a, const FPOINT& b) {
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v == 0.0 ? 0.0 : v); };
  // Spreads the high bits into the low ones. Round coordinates differ mostly in the high bits of a
  // double, while the index picks its slot from the low bits.
  auto mix = [](std::uint64_t v) {
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    return v;
  };
  // Each end is hashed on its own and the two are added, and a sum does not depend on the order of
  // its terms. The factor 31 keeps x and y apart, so (1, 2) and (2, 1) are different ends.
  const std::uint64_t ha = mix(bits(a.x) * 31 + bits(a.y)), hb = mix(bits(b.x) * 31 + bits(b.y));
  return static_cast<std::size_t>(mix(ha + hb));
}

// Every byte of a non-ASCII character in UTF-8 is 0x80 or above. The cast matters because plain
// char may be signed, and such bytes would then compare as negative.
bool ZmnIsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The first point replaces the rectangle instead of widening it; otherwise the zeros it starts
// with would pull the extent to the origin. `any` carries that state from call to call.
void ZmnExtend(MapRect& r, bool& any, const FPOINT& p) {
  if (!any) {
    r = MapRect{p.x, p.y, p.x, p.y};
    any = true;
    return;
  }
  r.xmin = std::min(r.xmin, p.x);
  r.ymin = std::min(r.ymin, p.y);
  r.xmax = std::max(r.xmax, p.x);
  r.ymax = std::max(r.ymax, p.y);
}

}  // namespace

// Puts the record in the first free slot from its tag onwards. It makes no check for a duplicate,
// which Insert has done before. `record` arrives already raised by one, since 0 marks an empty
// slot.
void ZmnIndex::Add(std::uint32_t tag, std::uint32_t record) {
  // At most half full, so that a probe meets an empty slot soon.
  if ((m_used + 1) * 2 > m_slots.size()) {
    // Grows at the 33rd record of a 64-slot table, as 33 * 2 = 66 > 64, and then has 128 slots.
    // The size starts at 64 and doubles, so it stays a power of two, which the mask needs. The
    // first call finds no slots and also comes through here.
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
    const std::size_t mask = m_slots.size() - 1;
    // The kept tag is enough to place a record again, so no key has to be read or hashed. m_used
    // stays as it is because the records are the same.
    for (const Slot& s : old) {
      if (s.record == 0) continue;
      std::size_t i = s.tag & mask;
      while (m_slots[i].record != 0) i = (i + 1) & mask;
      m_slots[i] = s;
    }
  }
  const std::size_t mask = m_slots.size() - 1;
  std::size_t i = tag & mask;
  while (m_slots[i].record != 0) i = (i + 1) & mask;
  m_slots[i] = Slot{tag, record};
  ++m_used;
}

// `path` serves only for the window's message; the file to read is named in ParseFile. A null path
// gives an empty message.
ZmnHandler::ZmnHandler(const char* path, bool showWait) {
  if (!showWait) return;
  m_wait = std::make_unique<vn::WaitWindow>(vn::WaitWindowKind::kMessage);
  m_wait->Create(nullptr);
  m_wait->SetTitle("法務省 地図XMLの読み込み中..."_sj);
  m_wait->SetMessage(std::filesystem::path(path ? path : "").filename().string().c_str());
}

// The window is still there only when the root element never closed, as after a parse error;
// otherwise Close has already removed it.
ZmnHandler::~ZmnHandler() {
  if (m_wait) m_wait->DestroyWindow();
}

// Reads the digits up to the first other character: "公共座標9系" gives 9, and the prefix with no digit
// after it gives 0. A full-width digit ends the number, since its UTF-8 bytes are not '0' to '9'.
// The number is not held to a range of valid zones.
int ZmnHandler::ZoneOfText(std::string_view utf8) {
  constexpr std::string_view kPrefix = "公共座標";
  if (utf8.substr(0, kPrefix.size()) != kPrefix) return 0;
  int zone = 0;
  for (char c : utf8.substr(kPrefix.size())) {
    if (c < '0' || c > '9') break;
    if (zone > 100000) break;  // no zone is that large; stop before the number overflows
    zone = zone * 10 + (c - '0');
  }
  return zone;
}

// The records and warnings gathered before an error stay in the handler, so the caller must go by
// the result and not by whether the tables are filled.
bool ZmnHandler::ParseFile(const char* path, std::string& errorText) {
  SAXErrorHandlerImpl errors;
  const bool ok = SaxParseFile(path, *this, errors);
  errorText = errors.ErrorText();
  if (ok) ShowWarnings();
  return ok;
}

bool ZmnHandler::ParseText(std::string_view xml, std::string& errorText) {
  SAXErrorHandlerImpl errors;
  const bool ok = SaxParseText(xml, *this, errors);
  errorText = errors.ErrorText();
  if (ok) ShowWarnings();
  return ok;
}

void ZmnHandler::Warn(std::string text) { m_warnings.push_back(std::move(text)); }

// Lists the first ten warnings, each of which brings its own line break. With 12 warnings the box
// gives the count 12, ten lines and "...".
void ZmnHandler::ShowWarnings() const {
  if (m_warnings.empty()) return;
  std::string listed;
  for (std::size_t i = 0; i < m_warnings.size() && i < kZmnWarningsListed; ++i) listed += m_warnings[i];
  if (m_warnings.size() > kZmnWarningsListed) listed += "...\n";
  // The count goes first: a long list is cut at the box's length.
  ShowWarning("作れなかった図形: %d 件\n\n%s"_sj, static_cast<int>(m_warnings.size()), listed.c_str());
}

// Looks only at the innermost recognised element that is open, not at the direct parent.
// Unrecognised wrappers in between are thus passed through: a ring is found under its surface
// however many other elements enclose it. The same name under another open element means nothing.
ZmnHandler::Kind ZmnHandler::Recognise(std::string_view localName, std::string_view qName, int& slot) const {
  slot = 0;
  // With nothing open only the map element counts, so everything outside it is ignored.
  if (m_open.empty()) return localName == "地図" ? Kind::kDocument : Kind::kNone;
  const Frame& top = m_open.back();
  bool isX = false;
  switch (top.kind) {
    case Kind::kDocument:
      if (ZmnLookup(kZmnDocTexts, localName, slot)) return Kind::kDocText;
      if (localName == "空間属性") return Kind::kSpatial;
      if (localName == "主題属性") return Kind::kThematic;
      if (localName == "図郭") return Kind::kSheet;
      return Kind::kNone;
    case Kind::kSpatial:
      if (localName == "GM_Point") return Kind::kPoint;
      if (localName == "GM_Curve") return Kind::kCurve;
      if (localName == "GM_OrientableCurve") return Kind::kOrientable;
      if (localName == "GM_Surface") return Kind::kSurface;
      return Kind::kNone;
    case Kind::kPoint:
    case Kind::kDirect:
    case Kind::kCorner:
      if (ZmnIsCoordinate(qName, isX)) return isX ? Kind::kCoordX : Kind::kCoordY;
      return Kind::kNone;
    case Kind::kCurve:
      if (localName == "GM_PointRef.point") return Kind::kReference;
      if (localName == "GM_Position.direct") return Kind::kDirect;
      return Kind::kNone;
    case Kind::kOrientable:
      if (localName == "GM_OrientablePrimitive.orientation") return Kind::kOrientation;
      if (localName == "GM_OrientablePrimitive.primitive") return Kind::kReference;
      return Kind::kNone;
    case Kind::kSurface:
      if (localName == "GM_SurfaceBoundary.exterior") return Kind::kRing;
      if (localName == "GM_SurfaceBoundary.interior") {
        slot = 1;
        return Kind::kRing;
      }
      return Kind::kNone;
    case Kind::kRing:
      return localName == "GM_CompositeCurve.generator" ? Kind::kReference : Kind::kNone;
    case Kind::kThematic:
      return ZmnLookup(kZmnFeatures, localName, slot) ? Kind::kFeature : Kind::kNone;
    case Kind::kFeature: {
      if (localName == "形状") return Kind::kShape;
      bool found = false;
      // The kind of the open feature chooses the table, since a name valid for one feature may be
      // unknown to another.
      switch (top.slot) {
        case kZmnControlPoint: found = ZmnLookup(kZmnControlPointTexts, localName, slot); break;
        case kZmnBoundaryPoint: found = ZmnLookup(kZmnBoundaryPointTexts, localName, slot); break;
        case kZmnBoundaryLine:
        case kZmnAdminLine: found = ZmnLookup(kZmnLineTexts, localName, slot); break;
        case kZmnParcel: found = ZmnLookup(kZmnParcelTexts, localName, slot); break;
        default: break;
      }
      return found ? Kind::kFeatureText : Kind::kNone;
    }
    case Kind::kSheet:
      if (ZmnLookup(kZmnSheetTexts, localName, slot)) return Kind::kSheetText;
      if (ZmnLookup(kZmnCorners, localName, slot)) return Kind::kCorner;
      if (ZmnLookup(kZmnDates, localName, slot)) return Kind::kDate;
      return Kind::kNone;
    case Kind::kDate:
      if (ZmnLookup(kZmnDateParts, localName, slot)) {
        // Packs the date and its part into one number: the month (1) of the second date (1)
        // becomes 1 + 1 * 3 = 4, which Close splits again as 4 / 3 = 1 and 4 % 3 = 1.
        slot += top.slot * 3;
        return Kind::kDatePart;
      }
      return Kind::kNone;
    default:
      // Text elements hold no recognised children.
      return Kind::kNone;
  }
}

int ZmnHandler::startElement(std::string_view, std::string_view localName, std::string_view qName,
                             const SAXAttributes& attributes) {
  // Counts unrecognised elements too, because endElement counts each of them down; the depth in a
  // frame would otherwise not match its own end tag.
  ++m_depth;
  int slot = 0;
  const Kind kind = Recognise(localName, qName, slot);
  if (kind == Kind::kNone) return 0;
  if (kind == Kind::kReference) {
    // One entry is added for each reference element, whatever its attribute holds, so the counts
    // tested in EndCurve, EndOrientableCurve and EndRing are counts of elements. No frame is
    // pushed, as the attribute is all that is needed.
    m_refs.emplace_back();
    GetSaxAttribute(attributes, "idref", m_refs.back());
    return 0;
  }
  if (kind == Kind::kShape) {
    m_shapeRef.clear();
    GetSaxAttribute(attributes, "idref", m_shapeRef);
    return 0;
  }
  m_open.push_back(Frame{kind, slot, m_depth});
  Open(kind, slot, attributes);
  return 0;
}

// Clears the scratch fields the new element is going to fill, so that nothing from an earlier
// element shows through when a child is absent. A ring needs no case: GM_Surface clears m_refs for
// the first one and EndRing for the next.
void ZmnHandler::Open(Kind kind, int, const SAXAttributes& attributes) {
  switch (kind) {
    case Kind::kPoint:
    case Kind::kCurve:
    case Kind::kOrientable:
    case Kind::kSurface:
      m_id.clear();
      GetSaxAttribute(attributes, "id", m_id);
      m_refs.clear();
      m_positions.clear();
      m_pair = FPOINT{};
      // An orientable curve without an orientation keeps the curve's own direction.
      m_forward = true;
      break;
    case Kind::kDirect:
    case Kind::kCorner:
      m_pair = FPOINT{};
      break;
    case Kind::kDocText:
    case Kind::kSheetText:
    case Kind::kDatePart:
    case Kind::kFeatureText:
    case Kind::kOrientation:
    case Kind::kCoordX:
    case Kind::kCoordY:
      m_text.clear();
      break;
    default:
      break;
  }
}

// Appends because a SAX parser may deliver the text of one element in several pieces. Text inside
// an unrecognised child of a text element is added too, since the text element is still the top
// frame.
int ZmnHandler::characters(std::string_view chars) {
  if (m_open.empty()) return 0;
  switch (m_open.back().kind) {
    case Kind::kDocText:
    case Kind::kSheetText:
    case Kind::kDatePart:
    case Kind::kFeatureText:
    case Kind::kOrientation:
    case Kind::kCoordX:
    case Kind::kCoordY:
      m_text.append(chars);
      break;
    default:
      break;
  }
  return 0;
}

// Closes a frame only when the ending element is the one that opened it; the end of an
// unrecognised element or of a reference has another depth and just lowers the count. The frame is
// copied since pop_back destroys it before Close runs.
int ZmnHandler::endElement(std::string_view, std::string_view, std::string_view) {
  const int depth = m_depth--;
  if (m_open.empty() || m_open.back().depth != depth) return 0;
  const Frame frame = m_open.back();
  m_open.pop_back();
  Close(frame);
  return 0;
}

// Children close before their parent, so by the time a geometry, feature or sheet gets here its
// ids, pairs and texts are complete in the scratch fields.
void ZmnHandler::Close(const Frame& frame) {
  switch (frame.kind) {
    case Kind::kDocument:
      // The wait window goes at the root's end, and so before ParseFile or ParseText puts up the
      // warning box.
      if (m_wait) {
        m_wait->DestroyWindow();
        m_wait.reset();
      }
      break;
    case Kind::kDocText:
      if (frame.slot == 0) m_mapName = TakeText(m_text);
      if (frame.slot == 1) m_cityCode = TakeText(m_text);
      if (frame.slot == 2) m_cityName = TakeText(m_text);
      // The zone is read from the UTF-8 text itself, because ZoneOfText compares against a UTF-8
      // prefix; text converted by TakeText would not match.
      if (frame.slot == 3) m_zone = ZoneOfText(m_text);
      break;
    // The document's X is the northing, hence y here, and its Y is the easting, hence x. Swapping
    // at this one place covers points, direct positions and sheet corners alike.
    case Kind::kCoordX: m_pair.y = WideToDouble(m_text); break;
    case Kind::kCoordY: m_pair.x = WideToDouble(m_text); break;
    // Only the exact text "+" keeps the direction; anything else, an empty element included,
    // reverses the curve.
    case Kind::kOrientation: m_forward = m_text == "+"; break;
    case Kind::kDirect: m_positions.push_back(m_pair); break;
    case Kind::kPoint: EndPoint(); break;
    case Kind::kCurve: EndCurve(); break;
    case Kind::kOrientable: EndOrientableCurve(); break;
    case Kind::kRing: EndRing(frame.slot == 0); break;
    case Kind::kSurface: EndSurface(); break;
    case Kind::kFeatureText: m_featureTexts[static_cast<std::size_t>(frame.slot)] = TakeText(m_text); break;
    case Kind::kFeature: EndFeature(frame.slot); break;
    case Kind::kSheetText: m_sheetTexts[static_cast<std::size_t>(frame.slot)] = TakeText(m_text); break;
    case Kind::kCorner: m_corners[static_cast<std::size_t>(frame.slot)] = m_pair; break;
    case Kind::kDatePart:
      m_dates[static_cast<std::size_t>(frame.slot / 3)][static_cast<std::size_t>(frame.slot % 3)] = TakeText(m_text);
      break;
    case Kind::kSheet: EndSheet(); break;
    default: break;
  }
}

// Converts through a cache of one text, so a name repeated in succession is converted once. ASCII
// returns early and leaves the cache alone, so codes standing between two equal names do not push
// the name out.
std::string ZmnHandler::TakeText(std::string_view utf8) {
  // CP932 keeps ASCII as it is.
  if (ZmnIsAscii(utf8)) return std::string(utf8);
  if (utf8 != m_lastUtf8) {
    m_lastUtf8.assign(utf8);
    m_lastSjis.clear();
    WideToAnsi(utf8, m_lastSjis);
  }
  return m_lastSjis;
}

// The pointer goes into m_points and holds only until the next point is added, which may move the
// vector's storage. FindCurve and FindSurface have the same limit.
const ZmnPoint* ZmnHandler::FindPoint(const std::string& id) const {
  const std::size_t n = m_pointIndex.Find(ZmnHashId(id), [&](std::size_t r) { return m_points[r].id == id; });
  return n == ZmnIndex::npos ? nullptr : &m_points[n];
}

const ZmnCurve* ZmnHandler::FindCurve(const std::string& id) const {
  const std::size_t n = m_curveIndex.Find(ZmnHashId(id), [&](std::size_t r) { return m_curves[r].id == id; });
  return n == ZmnIndex::npos ? nullptr : &m_curves[n];
}

const ZmnSurface* ZmnHandler::FindSurface(const std::string& id) const {
  const std::size_t n = m_surfaceIndex.Find(ZmnHashId(id), [&](std::size_t r) { return m_surfaces[r].id == id; });
  return n == ZmnIndex::npos ? nullptr : &m_surfaces[n];
}

// The index must get the number that push_back is about to give, so Insert comes first, with the
// size as it is before the addition. A curve with a repeated id is still stored and counts in
// Curves() and the extent, but no reference reaches it. Plain and orientable curves share this
// table, so a ring may name either.
void ZmnHandler::AddCurve(ZmnCurve curve) {
  m_curveIndex.Insert(ZmnHashId(curve.id), m_curves.size(), [&](std::size_t r) { return m_curves[r].id == curve.id; });
  m_curves.push_back(std::move(curve));
}

void ZmnHandler::EndPoint() {
  // Has to run before the next statement, which moves m_id away: both the hash and the comparison
  // read it.
  m_pointIndex.Insert(ZmnHashId(m_id), m_points.size(), [&](std::size_t r) { return m_points[r].id == m_id; });
  m_points.push_back(ZmnPoint{std::move(m_id), m_pair.x, m_pair.y});
  m_pair = FPOINT{};
  m_id.clear();
  m_refs.clear();
  m_positions.clear();
}

// Two point references take precedence over direct positions. The warning gives the number of
// references, so a curve with one reference and no two positions reports 1. When both references
// are there but a point is not found, no curve is added and no warning given.
void ZmnHandler::EndCurve() {
  if (m_refs.size() == 2) {
    const ZmnPoint* a = FindPoint(m_refs[0]);
    const ZmnPoint* b = FindPoint(m_refs[1]);
    if (a && b) AddCurve(ZmnCurve{m_id, FPOINT{a->x, a->y}, FPOINT{b->x, b->y}});
  } else if (m_positions.size() == 2) {
    AddCurve(ZmnCurve{m_id, m_positions[0], m_positions[1]});
  } else {
    Warn(FormatMessageText("makeArc %s, %d\n", m_id.c_str(), static_cast<int>(m_refs.size())));
  }
  m_id.clear();
  m_refs.clear();
  m_positions.clear();
}

void ZmnHandler::EndOrientableCurve() {
  if (m_refs.size() != 1) {
    Warn(FormatMessageText("makeArc2 %d\n", static_cast<int>(m_refs.size())));
  } else if (const ZmnCurve* base = FindCurve(m_refs[0])) {
    // The ends are copied out of `base` before AddCurve, whose push_back may move the storage
    // `base` points into. The result is a full curve of its own, so a ring needs no notion of
    // direction.
    ZmnCurve curve{m_id, base->start, base->end};
    if (!m_forward) std::swap(curve.start, curve.end);
    AddCurve(std::move(curve));
  }
  m_id.clear();
  m_refs.clear();
  m_positions.clear();
}

// Curves A-B, B-C and C-A give A, B, C, A: three references make four points, which is why one
// more is reserved. The curves are taken in reference order and each is expected to start where
// the one before it ended; this is not checked. A reference without a curve adds nothing.
ZmnRing ZmnHandler::RingOfReferences() const {
  ZmnRing ring;
  ring.reserve(m_refs.size() + 1);
  for (std::size_t i = 0; i < m_refs.size(); ++i) {
    const ZmnCurve* curve = FindCurve(m_refs[i]);
    if (!curve) continue;
    if (i == 0) ring.push_back(curve->start);
    ring.push_back(curve->end);
  }
  return ring;
}

void ZmnHandler::EndRing(bool exterior) {
  // The number reported is that of the points already held from the earlier exterior, not of the
  // ring now closing.
  if (exterior && !m_exterior.empty())
    Warn(FormatMessageText("makeExterior %s, %d\n", m_id.c_str(), static_cast<int>(m_exterior.size())));
  // Fewer than three references make no ring. For an exterior this leaves m_exterior empty, which
  // EndSurface then reports; an interior is left out without a warning.
  if (m_refs.size() >= 3) {
    ZmnRing ring = RingOfReferences();
    if (exterior) {
      m_exterior.insert(m_exterior.end(), ring.begin(), ring.end());
    } else if (!ring.empty()) {
      // A hole none of whose curves exist would be an empty ring in the parcel.
      m_interiors.push_back(std::move(ring));
    }
  }
  // The rings of one surface gather into the same list, so the next ring must start with it empty.
  m_refs.clear();
}

// A surface without an exterior is not stored, so a parcel that refers to it finds nothing and is
// dropped in EndFeature.
void ZmnHandler::EndSurface() {
  if (m_exterior.empty()) {
    Warn(FormatMessageText("makePol %d\n", 0));
  } else {
    m_surfaceIndex.Insert(ZmnHashId(m_id), m_surfaces.size(),
                          [&](std::size_t r) { return m_surfaces[r].id == m_id; });
    m_surfaces.push_back(ZmnSurface{std::move(m_id), std::move(m_exterior), std::move(m_interiors)});
  }
  m_id.clear();
  m_refs.clear();
  m_positions.clear();
  // A moved-from vector has no guaranteed content, and EndRing takes a non-empty m_exterior for an
  // earlier exterior of the same surface, so both ring fields are emptied explicitly.
  m_exterior.clear();
  m_interiors.clear();
}

// A line from (0, 0) to (10, 0) and one from (10, 0) to (0, 0) hash alike and match in the second
// comparison, so the later one is dropped along with its kind text. Administrative lines do not
// pass through here and keep their repeats.
void ZmnHandler::AddBoundaryLine(ZmnBoundaryLine line) {
  const bool added = m_boundaryIndex.Insert(ZmnHashEnds(line.start, line.end), m_boundaryLines.size(), [&](std::size_t r) {
    const ZmnBoundaryLine& kept = m_boundaryLines[r];
    return (kept.start == line.start && kept.end == line.end) || (kept.start == line.end && kept.end == line.start);
  });
  if (added) m_boundaryLines.push_back(std::move(line));
}

// Builds the record from the gathered texts and the geometry that m_shapeRef names. A feature
// whose geometry is not found is left out without a warning, so the feature tables can be shorter
// than the document's lists.
void ZmnHandler::EndFeature(int kind) {
  auto& t = m_featureTexts;
  switch (kind) {
    case kZmnControlPoint:
      if (const ZmnPoint* p = FindPoint(m_shapeRef))
        m_controlPoints.push_back(ZmnControlPoint{std::move(t[0]), std::move(t[1]), std::move(t[2]), p->x, p->y});
      break;
    case kZmnBoundaryPoint:
      if (const ZmnPoint* p = FindPoint(m_shapeRef))
        m_boundaryPoints.push_back(ZmnBoundaryPoint{std::move(t[0]), std::move(t[1]), p->x, p->y});
      break;
    case kZmnBoundaryLine:
      if (const ZmnCurve* c = FindCurve(m_shapeRef)) AddBoundaryLine(ZmnBoundaryLine{std::move(t[0]), c->start, c->end});
      break;
    case kZmnAdminLine:
      if (const ZmnCurve* c = FindCurve(m_shapeRef))
        m_adminLines.push_back(ZmnBoundaryLine{std::move(t[0]), c->start, c->end});
      break;
    case kZmnParcel:
      if (const ZmnSurface* s = FindSurface(m_shapeRef)) {
        ZmnParcel parcel;
        parcel.texts = std::move(t);
        // The rings are copied, not moved: the surface stays in its table, where another parcel
        // may refer to it.
        parcel.exterior = s->exterior;
        parcel.interiors = s->interiors;
        m_parcels.push_back(std::move(parcel));
      }
      break;
    default:
      break;
  }
  // Runs for dropped features as well. A text left behind would turn up in the next feature that
  // lacks that element, even one of another kind, since the slots are shared.
  for (std::string& text : t) text.clear();
  m_shapeRef.clear();
}

void ZmnHandler::EndSheet() {
  ZmnSheet sheet;
  // Stops before ZMN_SHEET_MADE because the two entries from there on are the dates, joined below
  // from m_dates.
  for (std::size_t i = 0; i < ZMN_SHEET_MADE; ++i) sheet.texts[i] = std::move(m_sheetTexts[i]);
  static const char* const kSuffix[3] = {"年"_sj, "月"_sj, "日"_sj};
  for (std::size_t d = 0; d < 2; ++d) {
    std::string& out = sheet.texts[ZMN_SHEET_MADE + d];
    // An empty part is left out together with its suffix: year 2003 and month 3 without a day give
    // "2003年3月", and a date with no parts stays empty.
    for (std::size_t part = 0; part < 3; ++part) {
      if (m_dates[d][part].empty()) continue;
      out += m_dates[d][part];
      out += kSuffix[part];
    }
  }
  const auto& c = m_corners;
  // The corners are numbered left side first, then right, so 3 comes before 2 to walk around the
  // sheet instead of crossing it; the first corner is repeated to close the ring.
  sheet.ring = {c[0], c[1], c[3], c[2], c[0]};
  m_sheets.push_back(std::move(sheet));
  for (std::string& text : m_sheetTexts) text.clear();
  for (auto& date : m_dates) {
    for (std::string& part : date) part.clear();
  }
  m_corners = {};
}

MapRect ZmnHandler::GetExtent() const {
  MapRect r;
  bool any = false;
  for (const ZmnSheet& s : m_sheets) {
    for (const FPOINT& p : s.ring) ZmnExtend(r, any, p);
  }
  for (const ZmnPoint& p : m_points) ZmnExtend(r, any, FPOINT{p.x, p.y});
  // The curves are needed besides the points because one made from direct positions has no entry
  // in m_points.
  for (const ZmnCurve& c : m_curves) {
    ZmnExtend(r, any, c.start);
    ZmnExtend(r, any, c.end);
  }
  return r;
}

// Two parcels, one of them with two holes, count as 1 + 3 = 4.
int ZmnHandler::CountParcelRings() const {
  std::size_t rings = 0;
  for (const ZmnParcel& p : m_parcels) rings += 1 + p.interiors.size();
  return static_cast<int>(rings);
}

// The row order is name, monument, kind, which differs from the order of the struct: column 1
// (content) is the monument and column 2 (note) the kind. Title and keyword share column 0. As in
// the other builders, the column numbers and the row below must change together.
void ZmnHandler::BuildControlPoints(AtrColumnMap& map, ZmnRows& rows) const {
  map.column[AtrColumnMap::kTitle] = 0;
  map.column[AtrColumnMap::kKeyword] = 0;
  map.column[AtrColumnMap::kContent] = 1;
  map.column[AtrColumnMap::kNote] = 2;
  rows.clear();
  rows.reserve(m_controlPoints.size());
  for (const ZmnControlPoint& p : m_controlPoints) rows.push_back({p.name, p.monument, p.kind});
}

void ZmnHandler::BuildBoundaryPoints(AtrColumnMap& map, ZmnRows& rows) const {
  map.column[AtrColumnMap::kTitle] = 0;
  map.column[AtrColumnMap::kKeyword] = 0;
  map.column[AtrColumnMap::kNote] = 1;
  rows.clear();
  rows.reserve(m_boundaryPoints.size());
  for (const ZmnBoundaryPoint& p : m_boundaryPoints) rows.push_back({p.name, p.marker});
}

void ZmnHandler::BuildBoundaryLines(AtrColumnMap& map, ZmnRows& rows) const {
  map.column[AtrColumnMap::kNote] = 0;
  rows.clear();
  rows.reserve(m_boundaryLines.size());
  for (const ZmnBoundaryLine& l : m_boundaryLines) rows.push_back({l.kind});
}

void ZmnHandler::BuildAdminLines(AtrColumnMap& map, ZmnRows& rows) const {
  map.column[AtrColumnMap::kNote] = 0;
  rows.clear();
  rows.reserve(m_adminLines.size());
  for (const ZmnBoundaryLine& l : m_adminLines) rows.push_back({l.kind});
}

// Makes two tables with one entry per parcel in the order of m_parcels, so the same position means
// the same parcel in both.
void ZmnHandler::BuildParcels(AtrColumnMap& map, ZmnRows& rows, ZmnRow& joinedHeader, ZmnRows& joinedRows) const {
  map.column[AtrColumnMap::kTitle] = 0;
  map.column[AtrColumnMap::kKeyword] = 1;
  map.column[AtrColumnMap::kContent] = 2;
  map.column[AtrColumnMap::kNote] = 3;
  joinedHeader = {"UserID",        "市区町村コード"_sj, "大字コード"_sj, "丁目コード"_sj, "小字コード"_sj,
                  "予備コード"_sj, "市区町村名"_sj,     "大字名"_sj,     "丁目名"_sj,     "小字名"_sj,
                  "予備名"_sj,     "地番"_sj,           "精度区分"_sj,   "座標値種別"_sj};
  rows.clear();
  joinedRows.clear();
  rows.reserve(m_parcels.size());
  joinedRows.reserve(m_parcels.size());
  for (const ZmnParcel& p : m_parcels) {
    const auto& t = p.texts;
    // The name parts are joined without separators, so an absent part leaves no gap; the codes
    // below are joined the same way.
    const std::string place =
        m_cityName + t[ZMN_OAZA_NAME] + t[ZMN_CHOME_NAME] + t[ZMN_KOAZA_NAME] + t[ZMN_SPARE_NAME];
    const std::string code =
        m_cityCode + t[ZMN_OAZA_CODE] + t[ZMN_CHOME_CODE] + t[ZMN_KOAZA_CODE] + t[ZMN_SPARE_CODE];
    // The columns are lot number, place with lot, code with lot, and place. Lot "12-3" under place
    // "A市B町" gives "A市B町 12-3" in column 1.
    rows.push_back({t[ZMN_LOT_NUMBER], place + " " + t[ZMN_LOT_NUMBER], code + " " + t[ZMN_LOT_NUMBER], place});
    // The values must follow joinedHeader from its second column on: 13 values against 14
    // headings.
    joinedRows.push_back({m_cityCode, t[ZMN_OAZA_CODE], t[ZMN_CHOME_CODE], t[ZMN_KOAZA_CODE], t[ZMN_SPARE_CODE],
                          m_cityName, t[ZMN_OAZA_NAME], t[ZMN_CHOME_NAME], t[ZMN_KOAZA_NAME], t[ZMN_SPARE_NAME],
                          t[ZMN_LOT_NUMBER], t[ZMN_ACCURACY], t[ZMN_COORD_KIND]});
  }
}

void ZmnHandler::BuildSheetTable(AtrColumnMap& map, ZmnRows& rows, ZmnRow& joinedHeader,
                                 ZmnRows& joinedRows) const {
  map.column[AtrColumnMap::kTitle] = 0;
  map.column[AtrColumnMap::kRegistered] = 1;
  map.column[AtrColumnMap::kKeyword] = 0;
  map.column[AtrColumnMap::kNote] = 2;
  joinedHeader = {"UserID",        "地図番号"_sj, "縮尺分母"_sj,       "地図種類"_sj,
                  "地図分類"_sj,   "地図材質"_sj, "地図作成年月日"_sj, "備付地図年月日"_sj};
  rows.clear();
  joinedRows.clear();
  rows.reserve(m_sheets.size());
  joinedRows.reserve(m_sheets.size());
  for (const ZmnSheet& s : m_sheets) {
    const auto& t = s.texts;
    // Scale text "500" becomes "1:500"; the joined row below keeps the bare number as it was read.
    rows.push_back({t[ZMN_SHEET_NUMBER], t[ZMN_SHEET_MADE], "1:" + t[ZMN_SHEET_SCALE]});
    // Takes the whole array as it stands, so the order of ZmnSheetText must stay that of the
    // headings after "UserID".
    joinedRows.push_back(ZmnRow(t.begin(), t.end()));
  }
}
