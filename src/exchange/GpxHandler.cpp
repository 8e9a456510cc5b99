/*
 * Turns the SAX events of a GPX document into lists of waypoints, routes and tracks, and those
 * lists into table rows with column names. Start tags set flags for the element that is open and
 * choose a text to collect, characters gather it, and end tags convert it and move the finished
 * point or path into its list. Track points take a shorter way: their texts go into per-track
 * blocks as 4-bit codes or plain bytes, and are unpacked again when rows are made. The flags
 * decide what a tag means, so events must arrive in document order. Rows that need track-point
 * texts must be made before those texts are dropped.
 */
#include "exchange/GpxHandler.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/Sjis.h"
#include "platform/files/LargeMemory.h"
#include "util/text/DateTimeText.h"

namespace {

constexpr int kGpxMaxWidth = 6;

bool IsGpxBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a view into the caller's characters, so it is valid only as long as they are; text of
// blanks alone gives an empty view.
std::string_view TrimGpxText(std::string_view text) {
  while (!text.empty() && IsGpxBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsGpxBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Whether the text reads the same in CP932 as in UTF-8: printable ASCII other than the two characters
// whose CP932 forms differ ("\\" and "~").
bool IsPlainAscii(std::string_view text) {
  for (const char c : text) {
    // Bytes of 0x80 and above are refused whether char is signed or not: as negative values they
    // fall below 0x20, as positive ones above 0x7D.
    if (c < 0x20 || c > 0x7D || c == '\\') return false;
  }
  return true;
}

std::string GpxAnsi(std::string_view text) {
  std::string out;
  WideToAnsi(TrimGpxText(text), out);
  return out;
}

// 日付 and 時刻 of a GPX time in Japan time, as the columns are labelled; both empty when the time does
// not read.
void AppendDateAndTime(const std::string& time, std::vector<std::string>& row) {
  // A result of 0 counts as unreadable. Two cells are added even then, so that the row keeps its
  // place under the columns.
  const std::int64_t t = ParseIsoDateTime(time.c_str());
  row.push_back(t ? FormatJapanDate(t) : std::string());
  row.push_back(t ? FormatJapanTime(t) : std::string());
}

// The value -1 stands for an absent number and gives an empty cell; 0 is shown as "0".
std::string GpxNumberText(int number) { return number == -1 ? std::string() : std::to_string(number); }

// The order here must match the cells that WaypointRow adds, with the last two coming from
// AppendDateAndTime.
std::vector<std::string> PointColumns() {
  return {"name", "cmt", "desc", "type", "sym", "ele", "time", "日付"_sj, "時刻"_sj};
}

// PathRows fills its cells in this order, so a column added here needs its cell there too.
std::vector<std::string> PathColumns() {
  return {"name", "cmt", "desc", "type", "number", "time", "日付"_sj, "時刻"_sj};
}

const char* const kExtensionColumns[] = {"vnx:ImageSrc", "vnx:Url", "vnx:Keywords"};

std::vector<std::string> WaypointRow(const GpxWaypoint& w) {
  std::vector<std::string> row{w.name, w.cmt, w.desc, w.type, w.sym, w.ele, w.time};
  AppendDateAndTime(w.time, row);
  return row;
}

// A colour or width alone is enough to bring in the extension columns, although neither has a
// column of its own.
bool PathHasExtensions(const GpxPath& p) {
  return !p.image.empty() || !p.url.empty() || !p.keywords.empty() || p.colour != -1 || p.width != -1;
}

void PathRows(const std::vector<GpxPath>& paths, bool track, GpxRows& rows, std::vector<std::string>& columns) {
  columns = PathColumns();
  // Decided over all paths before the first row is made, so that every row has as many cells as
  // there are columns.
  const bool extensions = std::any_of(paths.begin(), paths.end(), PathHasExtensions);
  if (extensions) columns.insert(columns.end(), std::begin(kExtensionColumns), std::end(kExtensionColumns));
  rows.clear();
  rows.reserve(paths.size());
  for (const GpxPath& p : paths) {
    std::string time;
    // A path has no time of its own; that of its first point stands for it, and stays empty when
    // that point has none.
    if (track && p.TrackPointCount() != 0) time = p.TrackText(0, kGpxTime);
    if (!track && !p.routePoints.empty()) time = p.routePoints.front().time;
    std::vector<std::string> row{p.name, p.cmt, p.desc, p.type, GpxNumberText(p.number), time};
    AppendDateAndTime(time, row);
    if (extensions) row.insert(row.end(), {p.image, p.url, p.keywords});
    rows.push_back(std::move(row));
  }
}

}  // namespace

namespace {

// The 4-bit codes of the characters of packed track-point texts; 15 ends a text.
constexpr char kPackedChars[] = "0123456789-.:TZ";
// Also the number of characters in kPackedChars, whose codes are their places there: 0 to 14, such
// as 11 for "." and 14 for "Z".
constexpr unsigned kPackedEnd = 15;

struct PackedCodes {
  unsigned char code[256];
  constexpr PackedCodes() : code() {
    // Characters without a code get 0xFF, whose high four bits no real code has; CodesOfTexts
    // relies on this.
    for (unsigned char& c : code) c = 0xFF;
    for (unsigned k = 0; k < kPackedEnd; ++k) code[static_cast<unsigned char>(kPackedChars[k])] = static_cast<unsigned char>(k);
  }
};
constexpr PackedCodes kPackedCodes;

// The codes of the three texts, each ended by kPackedEnd, and one more where that makes the count odd, into
// `codes`; false when a character has no code.
bool CodesOfTexts(const std::string_view (&texts)[3], std::vector<unsigned char>& codes) {
  // Four extra places: three end codes and one possible filler.
  codes.resize(texts[0].size() + texts[1].size() + texts[2].size() + 4);
  unsigned char* c = codes.data();
  unsigned char all = 0;
  for (const std::string_view t : texts) {
    for (const char ch : t) {
      *c = kPackedCodes.code[static_cast<unsigned char>(ch)];
      // The codes are merged and tested once at the end, rather than branching on each character.
      all |= *c++;
    }
    *c++ = kPackedEnd;
  }
  *c++ = kPackedEnd;
  // Rounding down drops the filler when it is not needed. "12.5" with two empty texts makes 4 + 3
  // codes, and the filler makes 8, all kept; with "2.5" it is 6 codes, and the seventh is cut off.
  codes.resize(static_cast<std::size_t>(c - codes.data()) / 2 * 2);
  return (all & 0xF0) == 0;
}

constexpr unsigned char kPackedMark = 0xFF;
constexpr unsigned char kRawMark = 0xFE;

}  // namespace

std::string GpxPath::TrackText(std::size_t i, GpxTrackText which) const {
  // The size test also covers a track whose texts were dropped: its table is empty, so each point
  // reads as having no text.
  if (i >= m_textAt.size() || m_textAt[i] == kNoTexts) return {};
  const std::uint32_t at = m_textAt[i];
  const TextBlock& block = m_textBlocks[at >> kTextOffsetBits];
  // The low 22 bits are the offset in the block, the bits above them the block's index.
  const auto* p = reinterpret_cast<const unsigned char*>(block.bytes.get()) + (at & ((1u << kTextOffsetBits) - 1));
  if (*p == kPackedMark) {
    std::string out;
    int ends = 0;
    // k counts half bytes from the mark, which takes 0 and 1, so the codes begin at 2; an even k
    // is the high half. "12.5" with two empty texts is stored as FF 12 B5 FF FF. Each code 15 ends
    // one text, and the end that follows the wanted text returns it.
    for (std::size_t k = 2;; ++k) {
      const unsigned code = k % 2 == 0 ? p[k / 2] >> 4 : p[k / 2] & 15u;
      if (code == kPackedEnd) {
        if (ends++ == which) return out;
      } else if (ends == which) {
        out += kPackedChars[code];
      }
    }
  }
  if (*p == kRawMark) ++p;
  std::string_view rest(reinterpret_cast<const char*>(p));
  // Each step goes past one text and its NUL; the view made from a bare pointer then reaches to
  // the next NUL.
  for (int k = 0; k < which; ++k) rest = reinterpret_cast<const char*>(rest.data() + rest.size() + 1);
  return std::string(rest);
}

void GpxPath::ReserveTrackPoints(std::size_t n) {
  // The positions' capacity speaks for both tables, so they must grow together here.
  if (n <= trackPositions.capacity()) return;
  trackPositions.reserve(n);
  m_textAt.reserve(n);
  // Advised right after reserving, before the new room is filled, since the advice matters most
  // for pages not yet touched.
  vn::AdviseHugePages(trackPositions.data(), n * sizeof(FPOINT));
  vn::AdviseHugePages(m_textAt.data(), n * sizeof(std::uint32_t));
}

void GpxPath::FitTrackPoints() {
  // Moderate spare room is left alone, as shrinking copies the table. With 1000 points, a capacity
  // up to 3024 stays; room from plain doubling stays within this limit, so it is mainly a too
  // generous estimate that is given back.
  if (trackPositions.capacity() <= 2 * trackPositions.size() + 1024) return;
  trackPositions.shrink_to_fit();
  m_textAt.shrink_to_fit();
}

void GpxPath::DropTrackTexts() {
  // Assigning new vectors frees the memory, where clear() would keep the capacity.
  m_textAt = std::vector<std::uint32_t>();
  m_textBlocks = std::vector<TextBlock>();
}

void GpxPath::AddTrackPoint(const FPOINT& position, const std::string_view (&texts)[3]) {
  constexpr std::size_t kBlock = std::size_t(1) << kTextOffsetBits;
  // Long tracks fill tens of megabytes: their tables are advised for huge pages, as faulting in 4 KiB
  // pages one by one would cost more than the reading.
  if (trackPositions.size() == trackPositions.capacity())
    ReserveTrackPoints(std::max<std::size_t>(1024, 2 * trackPositions.capacity()));
  trackPositions.push_back(position);
  // Counted apart from the positions, because TakeTrackPositions can move those away while the
  // rows still need the count.
  ++m_pointCount;
  const std::size_t chars = texts[0].size() + texts[1].size() + texts[2].size();
  if (chars == 0) {
    // A point without texts still takes an entry, so that index i means the same point in both
    // tables.
    m_textAt.push_back(kNoTexts);
    return;
  }
  // Kept between calls, so that a long track does not allocate a buffer for each point.
  thread_local std::vector<unsigned char> codes;
  const bool packed = CodesOfTexts(texts, codes);
  // Without the extra mark, TrackText would take such a first byte for a mark of its own. With an
  // empty first text the entry starts with a NUL, which is no mark.
  const bool marked = !packed && !texts[0].empty() && static_cast<unsigned char>(texts[0][0]) >= kRawMark;
  // An elevation "12.5" with a 20-character time and no speed gives 27 codes, 28 with the filler:
  // 15 bytes packed against 27 as plain bytes.
  const std::size_t need = packed ? 1 + codes.size() / 2 : chars + 3 + (marked ? 1 : 0);
  // A point's texts are never split over two blocks; what is left at the end of the old block
  // stays unused.
  if (m_textBlocks.empty() || m_textBlocks.back().capacity - m_textBlocks.back().size < need) {
    // Past 1024 blocks (about 4 GiB of texts in one track) a point's texts are left empty.
    if (m_textBlocks.size() == (std::size_t(1) << (32 - kTextOffsetBits))) {
      m_textAt.push_back(kNoTexts);
      return;
    }
    const std::size_t size = m_textBlocks.empty() ? 256 : std::min(kBlock, 2 * m_textBlocks.back().capacity);
    TextBlock& fresh = m_textBlocks.emplace_back();
    // Texts longer than the planned size get a block of exactly their length, which they fill, so
    // no later offset goes beyond 22 bits.
    fresh.capacity = std::max(size, need);
    fresh.bytes = std::make_unique_for_overwrite<char[]>(fresh.capacity);
    if (fresh.capacity >= kBlock) vn::AdviseHugePages(fresh.bytes.get(), fresh.capacity);
  }
  TextBlock& block = m_textBlocks.back();
  // Block 2 with offset 10 gives 2 * 4194304 + 10 = 8388618. The value of kNoTexts cannot arise:
  // it would need an entry in the last byte of a 4 MiB block, and the shortest entry takes 3
  // bytes.
  m_textAt.push_back(static_cast<std::uint32_t>(((m_textBlocks.size() - 1) << kTextOffsetBits) | block.size));
  auto* out = reinterpret_cast<unsigned char*>(block.bytes.get() + block.size);
  block.size += need;
  if (packed) {
    *out++ = kPackedMark;
    for (std::size_t k = 0; k < codes.size(); k += 2) *out++ = static_cast<unsigned char>(codes[k] << 4 | codes[k + 1]);
  } else {
    if (marked) *out++ = kRawMark;
    for (const std::string_view t : texts) {
      // An empty view may hold a null pointer, which memcpy must not be given even for a length of
      // 0.
      if (!t.empty()) std::memcpy(out, t.data(), t.size());
      out += t.size();
      *out++ = 0;
    }
  }
}

GpxHandler::GpxHandler() = default;
GpxHandler::~GpxHandler() = default;

// A missing attribute leaves its coordinate unchanged, so callers clear the point first and it
// then reads as 0.
void GpxHandler::ReadLatLon(const SAXAttributes& attributes, double& x, double& y) {
  for (int i = 0; i < attributes.getLength(); ++i) {
    if (attributes.getLocalName(i) == "lat") y = WideToDouble(attributes.getValue(i));
    if (attributes.getLocalName(i) == "lon") x = WideToDouble(attributes.getValue(i));
  }
}

// Needed between two documents read by one handler: a gpx start tag only sets its flag, and
// further items would be appended to the old lists.
void GpxHandler::Reset() {
  m_inGpx = m_inWpt = m_inRte = m_inRtept = m_inTrk = m_inTrkseg = m_inTrkpt = m_inExtensions = false;
  m_open = kNoText;
  m_openName.clear();
  m_text.clear();
  ClearPoint();
  ClearTrackPoint();
  ClearPath();
  m_waypoints = {};
  m_routes = std::vector<GpxPath>();
  m_tracks = std::vector<GpxPath>();
  m_bytesRead = m_bytesTotal = m_trackStart = 0;
}

void GpxHandler::ClearTrackPoint() {
  m_trackPosition = FPOINT{};
  for (std::string& t : m_trackTexts) t.clear();
  // The views may point into the slots or into a reader's bytes, so they must not outlive the
  // point.
  for (std::string_view& t : m_trackKept) t = {};
}

void GpxHandler::KeepOpenTrackText(GpxTrackText which) {
  const std::string_view kept = KeepTrackText(which, m_text);
  // Plain text comes back as a view of m_text, which CloseText empties next, so it is copied into
  // the slot. Converted text already lies there.
  if (kept.data() != m_trackTexts[which].data()) m_trackTexts[which].assign(kept);
  m_trackKept[which] = m_trackTexts[which];
}

// The result borrows either the caller's bytes or the slot, and is good only until one of them
// changes.
std::string_view GpxHandler::KeepTrackText(GpxTrackText which, std::string_view text) {
  text = TrimGpxText(text);
  if (IsPlainAscii(text)) return text;
  std::string& out = m_trackTexts[which];
  out.clear();
  WideToAnsi(text, out);
  return out;
}

// Plain texts are not copied on the way: EndTrackPoint stores them before this returns, so the
// caller's bytes need to last only for the call. Call it only while TakesTrackPoint is true.
void GpxHandler::AddWholeTrackPoint(double x, double y, const std::string_view (&texts)[3]) {
  m_trackPosition = FPOINT{x, y};
  for (const GpxTrackText which : {kGpxEle, kGpxTime, kGpxSpeed}) m_trackKept[which] = KeepTrackText(which, texts[which]);
  EndTrackPoint();
}

void GpxHandler::EndTrackPoint() {
  // A track that has filled its room takes room for as many points as the rest of the file holds at the
  // rate so far (the room beyond what is filled stays untouched).
  const std::size_t n = m_path.trackPositions.size();
  // Estimates only from 4096 points on, and only with a known position past the track's start,
  // which also rules out dividing by zero. If no position was ever set, the doubling in
  // AddTrackPoint does the growing.
  if (n == m_path.trackPositions.capacity() && n >= 4096 && m_bytesRead > m_trackStart && m_bytesTotal > m_bytesRead) {
    const double rate = static_cast<double>(n) / static_cast<double>(m_bytesRead - m_trackStart);
    const double rest = rate * static_cast<double>(m_bytesTotal - m_bytesRead);
    // The limit keeps a wild estimate from being reserved. For example, 4096 points in 409600
    // bytes are 0.01 per byte; with 10000000 bytes left that means 100000 more, and room for about
    // 110120 in all after the 5% and 1024 in reserve.
    if (rest < 1e10) m_path.ReserveTrackPoints(n + static_cast<std::size_t>(rest * 1.05) + 1024);
  }
  // The point must be stored before it is cleared, as its views may refer to the slots.
  m_path.AddTrackPoint(m_trackPosition, m_trackKept);
  ClearTrackPoint();
  m_inTrkpt = false;
}

void GpxHandler::OpenText(Text text, std::string_view name) {
  m_open = text;
  m_openName.assign(name);
  m_text.clear();
}

// Tests run from the innermost element outwards, since "name" or "time" belongs to whatever is
// open around it. What no test matches is passed over, and the result is 0 in each case.
int GpxHandler::startElement(std::string_view, std::string_view localName, std::string_view qName,
                             const SAXAttributes& attributes) {
  if (localName == "gpx") {
    m_inGpx = true;
    return 0;
  }
  // Tags inside an open text are ignored, but their characters still join that text.
  if (!m_inGpx || m_open != kNoText) return 0;
  // Does not ask about m_inExtensions, so a speed inside a track point's extensions is taken as
  // well.
  if (m_inTrkpt) {
    if (localName == "ele") return OpenText(kEle, localName), 0;
    if (localName == "time") return OpenText(kTime, localName), 0;
    if (localName == "speed") return OpenText(kSpeed, localName), 0;
  }
  // These are matched with their prefix, and not within a track segment, where points have no
  // place for them.
  if (m_inExtensions && !m_inTrkseg) {
    if (qName == "vnx:ImageSrc") return OpenText(kImage, qName), 0;
    if (qName == "vnx:Url") return OpenText(kUrl, qName), 0;
    if (qName == "vnx:Keywords") return OpenText(kKeywords, qName), 0;
    if (qName == "vnx:Color") return OpenText(kColour, qName), 0;
    if (qName == "vnx:Width") return OpenText(kWidth, qName), 0;
  }
  if ((m_inWpt || m_inRtept) && !m_inExtensions) {
    static const std::pair<const char*, Text> kPointTexts[] = {{"ele", kEle},   {"time", kTime}, {"name", kName},
                                                               {"cmt", kCmt},   {"desc", kDesc}, {"sym", kSym},
                                                               {"type", kType}};
    for (const auto& [name, text] : kPointTexts) {
      if (localName == name) return OpenText(text, localName), 0;
    }
  }
  if (!m_inWpt && !m_inRte && !m_inTrk) {
    if (localName == "trk") {
      m_inTrk = true;
      // The start of the stretch over which EndTrackPoint measures points per byte.
      m_trackStart = m_bytesRead;
      ClearPath();
    } else if (localName == "rte") {
      m_inRte = true;
      ClearPath();
    } else if (localName == "wpt") {
      m_inWpt = true;
      ClearPoint();
      ReadLatLon(attributes, m_point.x, m_point.y);
    }
    return 0;
  }
  // Holds only directly under the route or track, so that the name of a route point does not
  // replace that of its route.
  if ((m_inRte || m_inTrk) && !m_inRtept && !m_inTrkpt && !m_inTrkseg && !m_inExtensions) {
    static const std::pair<const char*, Text> kPathTexts[] = {
        {"name", kName}, {"cmt", kCmt}, {"desc", kDesc}, {"type", kType}, {"number", kNumber}};
    for (const auto& [name, text] : kPathTexts) {
      if (localName == name) return OpenText(text, localName), 0;
    }
    if (m_inTrk && localName == "trkseg") {
      m_inTrkseg = true;
      return 0;
    }
    if (m_inRte && localName == "rtept") {
      m_inRtept = true;
      ClearPoint();
      ReadLatLon(attributes, m_point.x, m_point.y);
      return 0;
    }
  }
  if ((m_inWpt || m_inRtept || m_inRte || m_inTrk) && localName == "extensions") {
    m_inExtensions = true;
    return 0;
  }
  if (m_inTrkseg && !m_inTrkpt && localName == "trkpt") {
    m_inTrkpt = true;
    ClearTrackPoint();
    ReadLatLon(attributes, m_trackPosition.x, m_trackPosition.y);
  }
  return 0;
}

int GpxHandler::characters(std::string_view chars) {
  // A parser may deliver one text in several pieces, so they are appended and converted only at
  // the end tag.
  if (m_open != kNoText) m_text.append(chars);
  return 0;
}

void GpxHandler::CloseText() {
  // Tells whose field the shared names fill: the open point's, or else the path's.
  const bool inPoint = m_inWpt || m_inRtept || m_inTrkpt;
  switch (m_open) {
    case kEle:
      if (m_inTrkpt) KeepOpenTrackText(kGpxEle);
      else m_point.ele = GpxAnsi(m_text);
      break;
    case kTime:
      if (m_inTrkpt) KeepOpenTrackText(kGpxTime);
      else m_point.time = GpxAnsi(m_text);
      break;
    case kSpeed: KeepOpenTrackText(kGpxSpeed); break;
    case kSym: m_point.sym = GpxAnsi(m_text); break;
    case kNumber: m_path.number = WideToInt(m_text); break;
    case kName: (inPoint ? m_point.name : m_path.name) = GpxAnsi(m_text); break;
    case kCmt: (inPoint ? m_point.cmt : m_path.cmt) = GpxAnsi(m_text); break;
    case kDesc: (inPoint ? m_point.desc : m_path.desc) = GpxAnsi(m_text); break;
    case kType: (inPoint ? m_point.type : m_path.type) = GpxAnsi(m_text); break;
    case kImage: (inPoint ? m_point.image : m_path.image) = GpxAnsi(m_text); break;
    case kUrl: (inPoint ? m_point.url : m_path.url) = GpxAnsi(m_text); break;
    case kKeywords: (inPoint ? m_point.keywords : m_path.keywords) = GpxAnsi(m_text); break;
    case kColour: (inPoint ? m_point.colour : m_path.colour) = WideToInt(m_text); break;
    // Only the upper end is bounded: 10 becomes 6, while 3 stays 3.
    case kWidth: m_path.width = std::min(WideToInt(m_text), kGpxMaxWidth); break;
    case kNoText: break;
  }
  m_open = kNoText;
  m_openName.clear();
  m_text.clear();
}

int GpxHandler::endElement(std::string_view, std::string_view localName, std::string_view qName) {
  if (!m_inGpx) return 0;
  if (m_open != kNoText) {
    const bool extension = m_open == kImage || m_open == kUrl || m_open == kKeywords || m_open == kColour ||
                           m_open == kWidth;
    // Compares the same kind of name that OpenText was given: qualified for the extension
    // elements, local for the rest. Other end tags leave the text open.
    if ((extension ? qName : localName) == m_openName) CloseText();
    return 0;
  }
  // Until the extensions close, no other end tag counts, so a foreign element with a name such as
  // "trk" cannot end the item around it.
  if (m_inExtensions) {
    if (localName == "extensions") m_inExtensions = false;
    return 0;
  }
  if (m_inWpt && localName == "wpt") {
    m_waypoints.push_back(std::move(m_point));
    ClearPoint();
    m_inWpt = false;
  } else if (m_inRtept && localName == "rtept") {
    GpxWaypoint p = std::move(m_point);
    // Route points go on without their extension values; RoutePointRows has no columns for them.
    p.image.clear();
    p.url.clear();
    p.keywords.clear();
    p.colour = -1;
    m_path.routePoints.push_back(std::move(p));
    ClearPoint();
    m_inRtept = false;
  } else if (m_inRte && !m_inRtept && localName == "rte") {
    // A route without points is dropped, names and all; the path is then cleared, as it may have
    // been moved from.
    if (!m_path.routePoints.empty()) m_routes.push_back(std::move(m_path));
    ClearPath();
    m_inRte = false;
  } else if (m_inTrkpt && localName == "trkpt") {
    EndTrackPoint();
  } else if (m_inTrkseg && !m_inTrkpt && localName == "trkseg") {
    // Only the flag changes, so the points of the next segment follow on in the same path.
    m_inTrkseg = false;
  } else if (m_inTrk && !m_inTrkseg && localName == "trk") {
    // Room is given back before the move, as a finished track is not resized afterwards.
    m_path.FitTrackPoints();
    if (m_path.TrackPointCount() != 0) m_tracks.push_back(std::move(m_path));
    ClearPath();
    m_inTrk = false;
  } else if (localName == "gpx") {
    m_inGpx = false;
  }
  return 0;
}

void GpxHandler::WaypointRows(GpxRows& rows, std::vector<std::string>& columns) const {
  columns = PointColumns();
  // One waypoint with an extension value gives all rows the three columns, empty for those
  // without.
  const bool extensions = std::any_of(m_waypoints.begin(), m_waypoints.end(), [](const GpxWaypoint& w) {
    return !w.image.empty() || !w.url.empty() || !w.keywords.empty() || w.colour != -1;
  });
  if (extensions) columns.insert(columns.end(), std::begin(kExtensionColumns), std::end(kExtensionColumns));
  rows.clear();
  rows.reserve(m_waypoints.size());
  for (const GpxWaypoint& w : m_waypoints) {
    std::vector<std::string> row = WaypointRow(w);
    if (extensions) row.insert(row.end(), {w.image, w.url, w.keywords});
    rows.push_back(std::move(row));
  }
}

void GpxHandler::RoutePointRows(GpxRows& rows, std::vector<std::string>& columns) const {
  columns = PointColumns();
  rows.clear();
  for (const GpxPath& r : m_routes) {
    // The points of all routes run on in one list, with nothing in a row to tell which route it
    // came from.
    for (const GpxWaypoint& w : r.routePoints) rows.push_back(WaypointRow(w));
  }
}

void GpxHandler::RouteRows(GpxRows& rows, std::vector<std::string>& columns) const {
  PathRows(m_routes, false, rows, columns);
}

void GpxHandler::TrackPointRows(GpxRows& rows, std::vector<std::string>& columns) const {
  columns = {"name", "ele", "speed", "time", "日付"_sj, "時刻"_sj};
  rows.clear();
  std::size_t n = 0;
  // Counts first, so that the row table is allocated once. The count still holds after the
  // positions were handed over, but once the texts are dropped the cells for them come out empty.
  for (const GpxPath& t : m_tracks) n += t.TrackPointCount();
  rows.reserve(n);
  for (const GpxPath& t : m_tracks) {
    for (std::size_t i = 0; i < t.TrackPointCount(); ++i) {
      const std::string time(t.TrackText(i, kGpxTime));
      // The name is that of the track, repeated on each of its points.
      std::vector<std::string> row{t.name, std::string(t.TrackText(i, kGpxEle)), std::string(t.TrackText(i, kGpxSpeed)),
                                   time};
      AppendDateAndTime(time, row);
      rows.push_back(std::move(row));
    }
  }
}

void GpxHandler::TrackRows(GpxRows& rows, std::vector<std::string>& columns) const {
  PathRows(m_tracks, true, rows, columns);
}
