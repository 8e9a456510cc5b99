// The ".gen" geometry file: two passes over the text (count, then read by geometry kind) and the writer.
// Both passes stream the file's bytes as they are (a CR counts as a blank, so no text-mode copy is made),
// lines are taken whole, and numbers are read by ParseDecimal, which needs no locale and gives the values
// strtod gives. The writer formats numbers without printf and writes in large pieces.
#include <strings.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "platform/files/AtomicFileSet.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/text/DateTimeText.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"

namespace {

// Byte classes of a ".gen" line: bytes of numbers, field separators, the zero byte that ends the text of a
// line (as it ended the C string of the line before), and everything else.
enum GenByteClass : unsigned char { kGenOther, kGenNumber, kGenSeparator, kGenStop };

struct GenByteTable {
  unsigned char cls[256] = {};
  constexpr GenByteTable() {
    for (int c = '0'; c <= '9'; ++c) cls[c] = kGenNumber;
    for (char c : {'+', '-', '.', 'E', 'e'}) cls[static_cast<unsigned char>(c)] = kGenNumber;
    for (char c : {' ', ',', '\t', '\r', '\n'}) cls[static_cast<unsigned char>(c)] = kGenSeparator;
    cls[0] = kGenStop;
  }
  unsigned char operator[](char c) const { return cls[static_cast<unsigned char>(c)]; }
};
constexpr GenByteTable kGenBytes;

// One line of a ".gen" file as the first pass sees it: blank, a block end, a line of 1 to 3 number fields,
// or malformed.
struct GenLine {
  enum Kind { kBlank, kEnd, kFields, kBad } kind = kBlank;
  int count = 0;
};

const char* SkipGenSeparators(const char* s, const char* e) {
  while (s < e && kGenBytes[*s] == kGenSeparator) ++s;
  return s;
}

// Moves `s` past the leading separators and tells what the line is: blank (a zero byte ends it too), a
// block end, or fields from `s` on.
GenLine::Kind GenLineStart(const char*& s, const char* e) {
  s = SkipGenSeparators(s, e);
  if (s == e || *s == '\0') return GenLine::kBlank;
  if (e - s >= 3 && (s[0] == 'E' || s[0] == 'e') && strncasecmp(s, "END", 3) == 0) return GenLine::kEnd;
  return GenLine::kFields;
}

// The first pass's reading of a line: every byte checked, the fields counted.
GenLine ParseGenLine(const char* s, const char* e) {
  GenLine line;
  line.kind = GenLineStart(s, e);
  if (line.kind != GenLine::kFields) return line;
  bool inField = false;
  for (; s < e; ++s) {
    const unsigned char c = kGenBytes[*s];
    if (c == kGenNumber) {
      if (!inField) ++line.count;
      inField = true;
    } else if (c == kGenSeparator) {
      inField = false;
    } else if (c == kGenStop) {
      break;
    } else {
      line.kind = GenLine::kBad;
      return line;
    }
  }
  if (line.count > 3) line.kind = GenLine::kBad;
  return line;
}

// The byte classes again as bits, with the LF apart, for the scan that finds a line's end and reads it at
// once.
enum : unsigned char { kScanNumber = 1, kScanSeparator = 2, kScanLf = 4, kScanStop = 8, kScanOther = 16 };

struct GenScanTable {
  unsigned char bits[256] = {};
  constexpr GenScanTable() {
    for (int c = 0; c < 256; ++c) {
      const unsigned char cls = kGenBytes.cls[c];
      bits[c] = cls == kGenNumber ? kScanNumber : cls == kGenSeparator ? kScanSeparator : cls == kGenStop ? kScanStop
                                                                                                        : kScanOther;
    }
    bits[static_cast<unsigned char>('\n')] = kScanLf;
  }
};
constexpr GenScanTable kGenScan;

const char* FindGenLf(const char* s, const char* limit) {
  const void* lf = std::memchr(s, '\n', static_cast<std::size_t>(limit - s));
  return lf ? static_cast<const char*>(lf) : limit;
}

// The same reading as ParseGenLine made while looking for the line's LF, one scan of the bytes from `s`
// with few branches (the first pass spends its time here). Returns the LF, or `limit` when none comes
// before it.
const char* ScanGenLine(const char* s, const char* limit, GenLine& line) {
  line = GenLine();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  const unsigned char* end = reinterpret_cast<const unsigned char*>(limit);
  while (p < end && kGenScan.bits[*p] == kScanSeparator) ++p;
  const char* at = reinterpret_cast<const char*>(p);
  if (p == end || *p == '\n') return at;
  if (*p == '\0') return FindGenLf(at, limit);
  if (end - p >= 3 && (*p == 'E' || *p == 'e') && strncasecmp(at, "END", 3) == 0) {
    line.kind = GenLine::kEnd;
    return FindGenLf(at + 3, limit);
  }
  line.kind = GenLine::kFields;
  unsigned seen = 0;
  unsigned previous = 0;
  int count = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: a mask per class, a field starting at each number byte after a non-number.
  const __m128i zero = _mm_setzero_si128();
  for (; end - p >= 16; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i fromZero = _mm_sub_epi8(x, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
    const __m128i sign = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('+')), _mm_cmpeq_epi8(x, _mm_set1_epi8('-')));
    const __m128i pointOrE = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('.')),
                                          _mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('e')));
    const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8(',')));
    const __m128i tabOrCr = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\r')));
    const __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(x, zero));
    unsigned number = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(digit, _mm_or_si128(sign, pointOrE))));
    unsigned separator = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(blank, tabOrCr)));
    const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(stop));
    const unsigned valid = stops ? (1u << std::countr_zero(stops)) - 1 : 0xFFFFu;
    number &= valid;
    separator &= valid;
    if (valid & ~(number | separator)) seen |= kScanOther;
    // Few fields start in sixteen bytes; counted one by one (no popcount instruction is assumed).
    for (unsigned starts = number & ~((number << 1) | previous); starts != 0; starts &= starts - 1) ++count;
    previous = number >> 15;
    if (stops) {
      p += std::countr_zero(stops);
      line.count = count;
      if ((seen & kScanOther) || count > 3) line.kind = GenLine::kBad;
      if (*p == '\0') return FindGenLf(reinterpret_cast<const char*>(p), limit);
      return reinterpret_cast<const char*>(p);
    }
  }
#endif
  for (; p < end; ++p) {
    const unsigned bits = kGenScan.bits[*p];
    const unsigned number = bits & kScanNumber;
    count += static_cast<int>(number & ~previous);
    previous = number;
    seen |= bits;
    if (bits & (kScanLf | kScanStop)) break;
  }
  line.count = count;
  if ((seen & kScanOther) || count > 3) line.kind = GenLine::kBad;
  if (p < end && *p == '\0') return FindGenLf(reinterpret_cast<const char*>(p), limit);
  return reinterpret_cast<const char*>(p);
}

// A field read as strtol reads it, the result held to the int range.
int ParseGenInt(const char* s, const char* e) {
  if (s < e && *s == '+') {
    ++s;
    if (s < e && (*s == '+' || *s == '-')) return 0;
  }
  long long v = 0;
  const std::from_chars_result r = std::from_chars(s, e, v);
  if (r.ec == std::errc::result_out_of_range) return *s == '-' ? INT_MIN : INT_MAX;
  if (r.ec != std::errc()) return 0;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// The second pass's reading of a line the first pass found well formed: the fields split and read as
// numbers on the way, each byte looked at once. (A file changed between the passes gives other values,
// never a read outside the line.)
struct GenValues {
  GenLine::Kind kind = GenLine::kBlank;
  int count = 0;
  const char* field[3] = {nullptr, nullptr, nullptr};
  const char* fieldEnd[3] = {nullptr, nullptr, nullptr};
  double value[3] = {0.0, 0.0, 0.0};
  bool finite[3] = {true, true, true};
  bool whole[3] = {true, true, true};  // the field is one number from its first byte to its last

  int Int(int k) const { return ParseGenInt(field[k], fieldEnd[k]); }
  // Field k and k + 1 as a point: fine, not a number (a sign or point alone, a number with more after it),
  // or a number beyond a double.
  enum PointRead { kPointFine, kPointMalformed, kPointOutOfRange };
  PointRead Point(int k, MapPoint& p) const {
    p = MapPoint{value[k], value[k + 1]};
    if (!whole[k] || !whole[k + 1]) return kPointMalformed;
    return finite[k] && finite[k + 1] ? kPointFine : kPointOutOfRange;
  }
};

GenValues ReadGenValues(const char* s, const char* e) {
  GenValues v;
  v.kind = GenLineStart(s, e);
  if (v.kind != GenLine::kFields) return v;
  while (s < e && *s != '\0' && v.count < 3) {
    const int k = v.count++;
    v.field[k] = s;
    const char* stop = s;
    // Read as strtod reads it from the field's start; not finite for a number no double holds (1E400).
    v.finite[k] = ParseDecimal(s, e, v.value[k], stop);
    const char* q = stop;
    while (q < e && kGenBytes[*q] == kGenNumber) ++q;
    v.whole[k] = stop > s && stop == q;
    v.fieldEnd[k] = q;
    s = SkipGenSeparators(q, e);
  }
  return v;
}

// The same reading as ReadGenValues made while looking for the line's LF (the second pass); returns the LF,
// or `limit` when none comes before it. A number never runs over an LF, so reading up to `limit` reads
// the same as reading up to the line's end.
const char* ScanGenValues(const char* s, const char* limit, GenValues& v) {
  v = GenValues();
  auto skipSeparators = [limit](const char* p) {
    while (p < limit && kGenScan.bits[static_cast<unsigned char>(*p)] == kScanSeparator) ++p;
    return p;
  };
  s = skipSeparators(s);
  if (s == limit || *s == '\n') return s;
  if (*s == '\0') return FindGenLf(s, limit);
  if (limit - s >= 3 && (*s == 'E' || *s == 'e') && strncasecmp(s, "END", 3) == 0) {
    v.kind = GenLine::kEnd;
    return FindGenLf(s + 3, limit);
  }
  v.kind = GenLine::kFields;
  while (v.count < 3) {
    const int k = v.count++;
    v.field[k] = s;
    const char* stop = s;
    v.finite[k] = ParseDecimal(s, limit, v.value[k], stop);
    const char* q = stop;
    while (q < limit && kGenBytes[*q] == kGenNumber) ++q;
    v.whole[k] = stop > s && stop == q;
    v.fieldEnd[k] = q;
    s = skipSeparators(q);
    if (s == limit || *s == '\n' || *s == '\0') break;
  }
  return s < limit && *s == '\n' ? s : FindGenLf(s, limit);
}

MapRect ExtentOf(std::span<const MapPoint> pts) {
  if (pts.empty()) return MapRect{};
  MapRect r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const MapPoint& p : pts) {
    if (p.x < r.xmin) r.xmin = p.x;
    if (p.y < r.ymin) r.ymin = p.y;
    if (p.x > r.xmax) r.xmax = p.x;
    if (p.y > r.ymax) r.ymax = p.y;
  }
  return r;
}

bool SamePoint(const MapPoint& a, const MapPoint& b) { return a.x == b.x && a.y == b.y; }

// Whether a ring holds at least three different points (a closed ring of fewer encloses nothing).
bool HasThreeDistinctPoints(std::span<const MapPoint> pts) {
  if (pts.size() < 3) return false;
  const MapPoint& first = pts[0];
  const MapPoint* second = nullptr;
  for (const MapPoint& p : pts) {
    if (SamePoint(p, first)) continue;
    if (!second) {
      second = &p;
    } else if (!SamePoint(p, *second)) {
      return true;
    }
  }
  return false;
}

bool IsOpenRing(std::span<const MapPoint> pts) { return !pts.empty() && !SamePoint(pts.front(), pts.back()); }

// Appends a record to a table sized exactly by the first pass; null when it is full (a file the two passes
// read differently cannot overrun it).
template <class T>
T* AppendCounted(GenTable<T>& table) {
  if (table.Count() + 1 >= table.Capacity()) return nullptr;
  table.SetCount(table.Count() + 1);
  T& r = table[table.Count()];
  r = T();
  return &r;
}

// Copies the collected vertices into a record's own exactly sized array (from the read's arena).
void TakeVertices(GenVertices& into, const std::vector<MapPoint>& vertices) {
  into.reserve(vertices.size());
  into.assign(vertices.begin(), vertices.end());
}

}  // namespace

// The text of a ".gen" file, read in pieces and handed out line by line, each line whole and without its
// LF; the text ends at the first 0x1A, as a text-mode read ends it. Only a piece (or one longer line) is
// held in memory, and it is parsed while it is still in the cache.
class GenTextReader {
 public:
  GenTextReader() = default;
  ~GenTextReader() {
    if (m_file) std::fclose(m_file);
  }
  GenTextReader(const GenTextReader&) = delete;
  GenTextReader& operator=(const GenTextReader&) = delete;

  FileResult Open(const char* path) {
    m_file = vn::OpenFile(path, "rb");
    if (!m_file) return FR_CANNOT_OPEN;
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    // A small file gets a buffer of its size.
    const std::int64_t size = vn::FileSize(path);
    m_piece = size >= 0 && static_cast<std::uint64_t>(size) < kPiece ? static_cast<std::size_t>(size) + 1 : kPiece;
    m_buffer.resize(m_piece);
    return FR_SUCCESS;
  }

  // Back to the first line.
  bool Rewind() {
    m_begin = m_end = m_searched = 0;
    m_number = 0;
    m_atEnd = false;
    m_failed = false;
    return std::fseek(m_file, 0, SEEK_SET) == 0;
  }

  // The next line; false at the end of the text or after a failed read (Failed tells which).
  bool Next(const char*& begin, const char*& end) {
    for (;;) {
      const char* data = m_buffer.data();
      // A line longer than what has been read is searched only in the bytes added since.
      const void* lf = std::memchr(data + m_begin + m_searched, '\n', m_end - m_begin - m_searched);
      if (lf || (m_atEnd && m_begin < m_end)) {
        Take(data + m_begin, lf ? static_cast<const char*>(lf) : data + m_end, lf != nullptr, begin, end);
        return true;
      }
      m_searched = m_end - m_begin;
      if (m_atEnd || !Fill()) return false;
    }
  }

  // The next line read as the first pass reads it (ParseGenLine).
  bool NextClassified(GenLine& line, const char*& begin, const char*& end) {
    if (m_searched == 0 && m_begin < m_end) {
      const char* data = m_buffer.data();
      const char* lf = ScanGenLine(data + m_begin, data + m_end, line);
      if (lf < data + m_end) {
        Take(data + m_begin, lf, true, begin, end);
        return true;
      }
    }
    // The line runs past the bytes read so far.
    if (!Next(begin, end)) return false;
    line = ParseGenLine(begin, end);
    return true;
  }

  // The next line read as the second pass reads it (ReadGenValues).
  bool NextValues(GenValues& values, const char*& begin, const char*& end) {
    if (m_searched == 0 && m_begin < m_end) {
      const char* data = m_buffer.data();
      const char* lf = ScanGenValues(data + m_begin, data + m_end, values);
      if (lf < data + m_end) {
        Take(data + m_begin, lf, true, begin, end);
        return true;
      }
    }
    if (!Next(begin, end)) return false;
    values = ReadGenValues(begin, end);
    return true;
  }

  bool Failed() const { return m_failed; }
  int Number() const { return m_number; }

  // The last line as a text-mode read gives it: its LF kept, a CR before it dropped, up to a zero byte.
  std::string TextOf(const char* begin, const char* end) const {
    if (m_hadLf && end > begin && end[-1] == '\r') --end;
    std::string text(begin, static_cast<std::size_t>(end - begin));
    if (m_hadLf) text += '\n';
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t(256) << 10;

  void Take(const char* b, const char* e, bool lf, const char*& begin, const char*& end) {
    begin = b;
    end = e;
    m_hadLf = lf;
    m_begin = lf ? static_cast<std::size_t>(e - m_buffer.data()) + 1 : m_end;
    m_searched = 0;
    ++m_number;
  }

  // Keeps the unfinished line at the front and reads the next piece after it (the buffer grows for a line
  // longer than a piece).
  bool Fill() {
    const std::size_t kept = m_end - m_begin;
    if (kept > 0 && m_begin > 0) std::memmove(m_buffer.data(), m_buffer.data() + m_begin, kept);
    m_begin = 0;
    m_end = kept;
    if (m_buffer.size() - m_end < m_piece) m_buffer.resize(m_end + m_piece);
    const std::size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
    if (std::ferror(m_file)) {
      m_failed = true;
      return false;
    }
    if (got == 0) m_atEnd = true;
    if (const void* eof = std::memchr(m_buffer.data() + m_end, '\x1a', got)) {
      m_end = static_cast<std::size_t>(static_cast<const char*>(eof) - m_buffer.data());
      m_atEnd = true;
    } else {
      m_end += got;
    }
    return true;
  }

  FILE* m_file = nullptr;
  std::size_t m_piece = kPiece;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;  // the next line starts here
  std::size_t m_end = 0;    // bytes read so far
  std::size_t m_searched = 0;  // bytes of the next line known to hold no LF
  int m_number = 0;
  bool m_atEnd = false;
  bool m_hadLf = false;
  bool m_failed = false;
};

namespace {

// Notes why the coordinates of a line make its feature bad: a number no double holds, or a field that is
// no number, reported with the line as the first pass reports a malformed one.
void NoteBadCoordinates(GenValues::PointRead read, const GenTextReader& text, const char* b, const char* e,
                        std::string& messages) {
  if (read == GenValues::kPointOutOfRange) {
    messages += FormatMessageText("Error %d行目の座標値が範囲外です。\n"_sj, text.Number());
    return;
  }
  std::string shown = text.TextOf(b, e);
  if (shown.empty() || shown.back() != '\n') shown += '\n';
  messages += FormatMessageText("%d:  %s", text.Number(), shown.c_str());
}

// A vertex line of a block: its point collected, or the block made bad.
void AddGenVertex(const GenValues& line, const GenTextReader& text, const char* b, const char* e,
                  std::vector<MapPoint>& vertices, bool& bad, std::string& messages) {
  MapPoint p;
  const GenValues::PointRead read = line.Point(0, p);
  if (read == GenValues::kPointFine) {
    vertices.push_back(p);
  } else {
    NoteBadCoordinates(read, text, b, e, messages);
    bad = true;
  }
}

}  // namespace

// ---- Reading ------------------------------------------------------------------------------------------------

FileResult Gen::Read(const char* path) {
  GenTextReader text;
  const FileResult opened = text.Open(path);
  if (opened != FR_SUCCESS) return opened;

  // First pass: count blocks and header lines; refuse a malformed line.
  int blocks = 0;
  int headers = 0;
  int blockSize = 0;
  std::size_t vertexLines = 0;
  const char* b = nullptr;
  const char* e = nullptr;
  GenLine line;
  while (text.NextClassified(line, b, e)) {
    switch (line.kind) {
      case GenLine::kBlank:
        break;
      case GenLine::kEnd:
        if (blockSize > 0) ++blocks;
        blockSize = 0;
        break;
      case GenLine::kBad:
        ShowWarning("%d:  %s", text.Number(), text.TextOf(b, e).c_str());
        return FR_UNSUPPORTED_FORMAT;
      case GenLine::kFields:
        if (line.count == 2) {
          ++blockSize;
          ++vertexLines;
        }
        if (line.count == 3) ++headers;
        break;
    }
  }
  if (text.Failed()) return FR_READ_FAILED;

  int kind = GEOM_NONE;
  if (blocks > 0) {
    kind = headers > 0 ? GEOM_POLYGON : GEOM_LINE;
  } else if (headers > 0) {
    kind = GEOM_POINT;
  }
  if (kind == GEOM_NONE) return FR_NO_DATA;

  FreeRecords();
  bool allocated = true;
  if (kind == GEOM_POINT) {
    allocated = m_points.AllocateExact(headers + 1);
  } else {
    allocated = m_lines.AllocateExact(blocks + 1);
    if (allocated && kind == GEOM_POLYGON) allocated = m_polygons.AllocateExact(headers + 1);
  }
  if (!allocated) {
    FreeRecords();
    return FR_OUT_OF_MEMORY;
  }

  std::string messages;
  FileResult r = FR_SUCCESS;
  {
    // Room for every vertex line and the point that closes each open ring.
    GenVertexArena arena(kind == GEOM_POINT ? 0 : vertexLines + static_cast<std::size_t>(blocks));
    if (!text.Rewind()) {
      r = FR_READ_FAILED;
    } else if (kind == GEOM_POINT) {
      r = ReadGenPoints(text, messages);
    } else if (kind == GEOM_LINE) {
      r = ReadGenLines(text, messages);
    } else {
      r = ReadGenPolygons(text, messages);
    }
  }
  if (r == FR_SUCCESS && text.Failed()) r = FR_READ_FAILED;
  SetGeomType(kind);
  if (!messages.empty()) ShowWarningNoActivate("%s", messages.c_str());
  if (r != FR_SUCCESS) return r;
  const int live = kind == GEOM_POINT ? GetPointCount() : (kind == GEOM_LINE ? GetLineCount() : GetPolygonCount());
  if (live == 0) return FR_NO_DATA;

  SetPathName(path);
  UpdateExtent();
  // Lengths, areas and perimeters are taken when first asked for (EnsureMeasures), with today's settings.
  if (!DeferMeasures()) RecomputeMeasures();
  std::string csv = ChangeFileExt(path, ".csv");
  std::string found = vn::FindFileNoCase(csv.c_str());
  if (!found.empty()) csv = found;
  return ReadAttributeCsv(csv.c_str());
}

FileResult Gen::ReadGenPoints(GenTextReader& text, std::string& messages) {
  const char* b = nullptr;
  const char* e = nullptr;
  GenValues line;
  while (text.NextValues(line, b, e)) {
    if (line.kind == GenLine::kBlank) continue;
    if (line.kind == GenLine::kEnd) break;
    if (line.count == 3) {
      GENPNT* p = AppendCounted(m_points);
      if (!p) break;
      p->userId = line.Int(0);
      MapPoint at;
      const GenValues::PointRead read = line.Point(1, at);
      if (read == GenValues::kPointFine) {
        p->x = at.x;
        p->y = at.y;
      } else {
        // Kept as deleted, so that the attribute rows still meet their points.
        p->status = ST_DELETED;
        NoteBadCoordinates(read, text, b, e, messages);
      }
      p->color = 0x0000FF;
      p->mark = 1;
    } else if (line.count == 1) {
      messages += FormatMessageText("Error 点データの座標値がありません。%d行目\n"_sj, text.Number());
    } else {
      messages += FormatMessageText("Error %d行目のフィールド数が %d\n"_sj, text.Number(), line.count);
    }
  }
  return FR_SUCCESS;
}

FileResult Gen::ReadGenLines(GenTextReader& text, std::string& messages) {
  const char* b = nullptr;
  const char* e = nullptr;
  int userId = 0;
  int vertexLines = 0;  // 2-field lines of the block, as the first pass counted them
  bool bad = false;
  std::vector<MapPoint> vertices;
  GenValues line;
  while (text.NextValues(line, b, e)) {
    if (line.kind == GenLine::kBlank) continue;
    if (line.kind == GenLine::kEnd) {
      if (vertexLines == 0) continue;
      if (vertexLines == 1) {
        messages += FormatMessageText("Error %d: id=%d の座標数が 1 \n"_sj, text.Number(), userId);
        bad = true;
      }
      GENARC* a = AppendCounted(m_lines);
      if (a) {
        a->status = bad || vertices.size() < 2 ? ST_DELETED : ST_NORMAL;
        a->userId = userId;
        a->extent = ExtentOf(vertices);
        TakeVertices(a->points, vertices);
        a->color = 0xC0C0C0;
      }
      vertices.clear();
      vertexLines = 0;
      userId = 0;
      bad = false;
      continue;
    }
    if (line.count == 1) {
      userId = line.Int(0);
    } else if (line.count == 2) {
      ++vertexLines;
      AddGenVertex(line, text, b, e, vertices, bad, messages);
    } else {
      messages += FormatMessageText("Error %d行目のフィールド数が %d\n"_sj, text.Number(), line.count);
      bad = true;
    }
  }
  return FR_SUCCESS;
}

FileResult Gen::ReadGenPolygons(GenTextReader& text, std::string& messages) {
  const char* b = nullptr;
  const char* e = nullptr;
  int userId = 0;
  bool extraMarker = false;  // a 1-field "-99999" line opened this block: an extra ring
  bool labelBad = false;
  MapPoint label;
  int lastPolygon = 0;
  int vertexLines = 0;
  bool bad = false;
  std::vector<MapPoint> vertices;
  GenValues line;
  while (text.NextValues(line, b, e)) {
    if (line.kind == GenLine::kBlank) continue;
    if (line.kind == GenLine::kFields) {
      if (line.count == 3) {
        // A polygon header; its UserID is never the ring mark, even when it reads -99999 (the attribute
        // reader gives such a polygon a UserID of its own).
        userId = line.Int(0);
        extraMarker = false;
        const GenValues::PointRead read = line.Point(1, label);
        labelBad = read != GenValues::kPointFine;
        if (labelBad) {
          label = MapPoint{};
          NoteBadCoordinates(read, text, b, e, messages);
        }
      } else if (line.count == 1) {
        userId = line.Int(0);
        extraMarker = userId == kGenExtraRingId;
      } else {
        ++vertexLines;
        AddGenVertex(line, text, b, e, vertices, bad, messages);
      }
      continue;
    }
    if (vertexLines == 0) continue;  // an END without vertices

    // A ring needs three different points; one left open is closed.
    if (HasThreeDistinctPoints(vertices)) {
      if (IsOpenRing(vertices)) vertices.push_back(vertices.front());
    } else if (!bad) {
      messages += FormatMessageText("Error %d: id %d の座標数が %d \n"_sj, text.Number(), userId, vertexLines);
      bad = true;
    }
    if (extraMarker && lastPolygon == 0) {
      messages += FormatMessageText("Error %d行目のid %d\n"_sj, text.Number(), userId);
    } else if (extraMarker) {
      // The ring joins the last polygon; it stays out of the drawing when it, or that polygon, is bad.
      GENARC* a = AppendCounted(m_lines);
      if (a) {
        GENPOL& pol = m_polygons[lastPolygon];
        a->status = (bad || pol.status == ST_DELETED) ? ST_DELETED : ST_NORMAL;
        a->userId = userId;
        a->extent = ExtentOf(vertices);
        TakeVertices(a->points, vertices);
        if (a->status != ST_DELETED) pol.rings.push_back(m_lines.Count());
      }
    } else {
      GENPOL* pol = AppendCounted(m_polygons);
      if (!pol) {
        // More ring blocks than polygon header lines: a block without its header.
        messages += FormatMessageText("Error %d行目のid %d\n"_sj, text.Number(), userId);
      } else {
        pol->userId = userId;
        pol->label = label;
        pol->fillColor = 0xC0C0C0;
        pol->fillPattern = 0;
        pol->borderColor = 0xA0A0A0;
        pol->borderLine = 1;
        pol->extent = ExtentOf(vertices);
        lastPolygon = m_polygons.Count();
        GENARC* a = (bad || labelBad) ? nullptr : AppendCounted(m_lines);
        if (a) {
          a->userId = userId;
          a->extent = pol->extent;
          TakeVertices(a->points, vertices);
          pol->rings.push_back(m_lines.Count());
        } else {
          pol->status = ST_DELETED;  // kept so that the attribute rows stay aligned
        }
      }
    }
    vertices.clear();
    vertexLines = 0;
    userId = 0;
    extraMarker = false;
    bad = false;
  }
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    if (m_polygons[i].RingCount() > 1) {
      BuildRingParts(i);
      ComputePolygonExtent(i);
    }
  }
  return FR_SUCCESS;
}

// ---- Writing ------------------------------------------------------------------------------------------------

bool Gen::IsWritableRing(int line) const {
  return m_lines.IsIndex(line) && m_lines[line].status != ST_DELETED && HasThreeDistinctPoints(m_lines[line].points);
}

bool Gen::IsWritableFeature(int i) const {
  switch (m_nGeomType) {
    case GEOM_POINT:
      return m_points.IsIndex(i) && m_points[i].status != ST_DELETED;
    case GEOM_TEXT:
      return m_texts.IsIndex(i) && m_texts[i].status != ST_DELETED;
    case GEOM_LINE:
      return m_lines.IsIndex(i) && m_lines[i].status != ST_DELETED && m_lines[i].PointCount() >= 2;
    case GEOM_POLYGON:
      if (!m_polygons.IsIndex(i) || m_polygons[i].status == ST_DELETED) return false;
      for (int ring : m_polygons[i].rings) {
        if (IsWritableRing(ring)) return true;
      }
      return false;
    default:
      return false;
  }
}

namespace {

// The text of a ".gen" file, gathered and written in large pieces; a failed write is remembered.
class GenOutput {
 public:
  explicit GenOutput(FILE* f) : m_file(f) {}

  void Text(const char* s, std::size_t n) {
    m_text.append(s, n);
    if (m_text.size() >= kPiece) Flush();
  }
  void Text(const char* s) { Text(s, std::strlen(s)); }
  void Number(double v) {
    char buf[kE21Buffer];
    m_text.append(buf, FormatE21(v, buf));
  }
  // The integer, right-aligned in `width` characters.
  void Int(int v, int width = 0) {
    char buf[16];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    const int n = static_cast<int>(r.ptr - buf);
    if (n < width) m_text.append(static_cast<std::size_t>(width - n), ' ');
    m_text.append(buf, static_cast<std::size_t>(n));
  }
  void Vertex(const MapPoint& p) {
    Number(p.x);
    m_text += ' ';
    Number(p.y);
    Text("\r\n", 2);
  }
  bool Flush() {
    if (m_ok && !m_text.empty()) m_ok = std::fwrite(m_text.data(), 1, m_text.size(), m_file) == m_text.size();
    m_text.clear();
    return m_ok;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t(1) << 20;
  FILE* m_file;
  std::string m_text;
  bool m_ok = true;
};

}  // namespace

bool Gen::WriteGenBody(FILE* f) const {
  GenOutput out(f);
  // A ring left open in memory is written closed, as the reader would close it.
  auto vertexLines = [&](const GENARC& a, bool ring) {
    for (const MapPoint& p : a.points) out.Vertex(p);
    if (ring && IsOpenRing(a.points)) out.Vertex(a.points.front());
    out.Text("END\r\n", 5);
  };
  const bool numbered = m_nAttrLayout == 2 || m_nAttrLayout == 3;
  int running = 0;
  switch (m_nGeomType) {
    case GEOM_POINT:
      for (int i = 1; i <= m_points.Count(); ++i) {
        if (!IsWritableFeature(i)) continue;
        const GENPNT& p = m_points[i];
        ++running;
        out.Int(numbered ? running : p.userId, 10);
        out.Text(" ", 1);
        out.Vertex(MapPoint{p.x, p.y});
      }
      break;
    case GEOM_TEXT:
      for (int i = 1; i <= m_texts.Count(); ++i) {
        if (!IsWritableFeature(i)) continue;
        const GENTXT& t = m_texts[i];
        out.Int(++running, 10);
        out.Text(" ", 1);
        out.Vertex(MapPoint{t.x, t.y});
      }
      break;
    case GEOM_LINE:
      for (int i = 1; i <= m_lines.Count(); ++i) {
        if (!IsWritableFeature(i)) continue;
        out.Int(m_lines[i].userId);
        out.Text("\r\n", 2);
        vertexLines(m_lines[i], false);
      }
      break;
    case GEOM_POLYGON:
      for (int i = 1; i <= m_polygons.Count(); ++i) {
        if (!IsWritableFeature(i)) continue;
        const GENPOL& pol = m_polygons[i];
        out.Int(pol.userId);
        out.Text(" ", 1);
        out.Vertex(pol.label);
        bool first = true;
        for (int ring : pol.rings) {
          if (!IsWritableRing(ring)) continue;
          if (!first) {
            out.Int(kGenExtraRingId);
            out.Text("\r\n", 2);
          }
          vertexLines(m_lines[ring], true);
          first = false;
        }
      }
      break;
    default:
      break;
  }
  out.Text("END\r\n", 5);
  return out.Flush();
}

FileResult Gen::Write(const char* path) {
  const std::string target = path ? path : m_path;
  if (target.empty()) return FR_CANNOT_OPEN;
  if (!CheckAttributesForWrite()) return FR_CANCELLED;

  vn::AtomicFileSet files;
  FILE* gen = files.Add(target.c_str());
  if (!gen) return FR_CANNOT_OPEN;
  if (!WriteGenBody(gen)) return FR_WRITE_FAILED;

  // The attribute file the reader would take ("UP.CSV" beside "UP.GEN"), never a second one beside it.
  std::string csv = ChangeFileExt(target.c_str(), ".csv");
  const std::string existing = vn::FindFileNoCase(csv.c_str());
  if (!existing.empty()) csv = existing;
  FILE* attr = files.Add(csv.c_str());
  if (!attr) {
    ShowWarning("ファイル %s を開くことができません。"_sj, csv.c_str());
    return FR_CANCELLED;
  }
  if (!WriteAttributeRows(attr, csv.c_str(), CSV_NO_COORDS, false, 0)) {
    ShowWarning("%s\n\nの書き込みに失敗しました。"_sj, csv.c_str());
    return FR_CANCELLED;
  }
  if (!files.CommitAll()) {
    if (files.FailedTarget() == target) return FR_WRITE_FAILED;
    ShowWarning("%s\n\nの書き込みに失敗しました。"_sj, csv.c_str());
    return FR_CANCELLED;
  }
  return FR_SUCCESS;
}
