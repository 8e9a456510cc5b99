/*
 * Reads a DM map file into the tables of a DmData, going twice over an in-memory copy of its
 * bytes. Open must succeed before Parse; Begin then counts the elements, sizes the tables and
 * rewinds. Parse next cuts the bytes into records, gives M blocks to ReadHeader, and passes each E
 * record with its data lines to ReadElement, which loads the shared element fields and picks a
 * reader by type. Circles and heights depend on the level and unit set by the header, so it has to
 * come before them. Finish trims the tables to what was stored.
 */
#include "formats/dm/DmReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <numbers>

#include "formats/dm/DmData.h"
#include "util/PathUtil.h"

namespace {

// Counts the line ending too, since NextRecord applies this limit before it strips the ending.
constexpr std::size_t kDmRecordMost = 94;
constexpr std::size_t kDmTextPerRecord = 64;
constexpr int kDmTextColumn = 20;

// Columns past the end read as blanks, so a record whose trailing blanks were cut off gives the
// same fields as a full one.
char At(const std::string& record, int column) {
  return column >= 0 && static_cast<std::size_t>(column) < record.size() ? record[static_cast<std::size_t>(column)]
                                                                          : ' ';
}

// Tells whether a byte opens a two-byte Shift-JIS character. The gap between the ranges, 0xA0 to
// 0xDF, holds the single-byte katakana.
bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The element record's height field (columns 49-55): a decimal number in millimetres, blanks allowed; all
// blank, unreadable, or -1024 means none.
double ReadElementHeight(const std::string& record) {
  std::string field;
  for (int c = 49; c <= 55; ++c) field += At(record, c);
  if (field.find_first_not_of(' ') == std::string::npos) return kDmNoHeight;
  char* end = nullptr;
  // strtod skips leading blanks, so "  12500" gives 12500 and, after scaling, 12.5 metres. The
  // test for -1024 has to come before the scaling.
  const double v = std::strtod(field.c_str(), &end);
  if (end == field.c_str() || v == -1024.0) return kDmNoHeight;
  return v * 0.001;
}

// A data record's height field: a blank anywhere in it (a field left empty or cut short) means none.
double ReadRecordHeight(const std::string& record, int first) {
  // Stricter than the element field, which accepts padding. The result stays in the file's own
  // unit, and callers multiply it by m_unit.
  for (int c = first; c < first + 7; ++c) {
    if (At(record, c) == ' ') return kDmNoHeight;
  }
  const int v = ReadDmInt(record, first, first + 6);
  return v == -1024 ? kDmNoHeight : static_cast<double>(v);
}

}  // namespace

// Rounds half away from zero: 12.3456 gives 12346 and -1.0006 gives -1001. The missing-height
// marker is passed on as its millimetre counterpart instead of being scaled.
int DmHeightToMm(double metres) {
  if (metres == kDmNoHeight) return kDmNoHeightMm;
  const double mm = metres * 1000.0;
  // Written as a negated range so that NaN fails it as well. The limits keep the cast below within
  // int.
  if (!(mm > -2.0e9 && mm < 2.0e9)) return kDmNoHeightMm;
  return static_cast<int>(mm >= 0.0 ? mm + 0.5 : mm - 0.5);
}

// Maps a class code to a table index by its leading two digits: 7101 / 100 is 71, which is group
// 15. Codes outside the list give -1, and readers drop such elements.
int DmClassGroup(int code) {
  if (code < 0) return -1;
  switch (code / 100) {
    case 11: return 0;
    case 21: return 1;
    case 22: return 2;
    case 23: return 3;
    case 24: return 4;
    case 30: return 5;
    case 34: return 6;
    case 35: return 7;
    case 41: return 8;
    case 42: return 9;
    case 51: return 10;
    case 52: return 11;
    case 61: return 12;
    case 62: return 13;
    case 63: return 14;
    case 71: return 15;
    case 72: return 16;
    case 73: return 17;
    case 81:
    case 82:
    case 83:
    case 91: return 18;
    default: return -1;
  }
}

// Reads from the last column leftwards and stops at a blank or a minus sign: "   -123" builds 3,
// 23, 123 and then negates. A blank in the last column therefore gives 0 whatever stands before
// it, and an empty field can't be told from a zero.
int ReadDmInt(const std::string& record, int first, int last) {
  long long value = 0;
  long long place = 1;
  for (int c = last; c >= first; --c) {
    const char ch = At(record, c);
    if (ch == ' ') break;
    if (ch == '-') {
      value = -value;
      break;
    }
    value += (static_cast<unsigned char>(ch) - '0') * place;
    place *= 10;
  }
  return static_cast<int>(std::clamp<long long>(value, -2000000000LL, 2000000000LL));
}

// Appends two-byte text as Shift-JIS. If the first byte is already a Shift-JIS lead, the whole run
// is copied; otherwise it is converted pair by pair from JIS, and an odd last byte is dropped.
void AppendJisText(const char* bytes, std::size_t length, std::string& buffer) {
  if (length == 0) return;
  if (IsSjisLead(static_cast<unsigned char>(bytes[0]))) {
    buffer.append(bytes, length);
    return;
  }
  for (std::size_t i = 0; i + 1 < length; i += 2) {
    const int j1 = static_cast<unsigned char>(bytes[i]);
    const int j2 = static_cast<unsigned char>(bytes[i + 1]);
    // Two JIS rows share one Shift-JIS lead byte. For 0x30 0x21, row is 7, so the lead is 0x88,
    // and the even first byte gives 0x21 + 0x7E = 0x9F.
    const int row = (j1 - 0x21) / 2;
    // Leads run from 0x81 to 0x9F and resume at 0xE0, so row 31 has to jump to the second range.
    const int s1 = row + (row < 31 ? 0x81 : 0xC1);
    int s2 = 0;
    if (j1 % 2 == 1) {
      // The extra step from 0x60 upwards skips 0x7F, which is not a valid second byte.
      s2 = j2 < 0x60 ? j2 + 0x1F : j2 + 0x20;
    } else {
      s2 = j2 + 0x7E;
    }
    buffer += static_cast<char>(s1 & 0xFF);
    buffer += static_cast<char>(s2 & 0xFF);
  }
}

// Splits a data record into points of 14 columns (north, east) or 21 (north, east, height); both
// layouts fill 84 columns. North comes first in the file but is stored as y. count is the record's
// capacity, so callers must stop at the element's own point count.
DmCoordRecord ParseDmCoordRecord(const std::string& record, bool threeDimensional) {
  DmCoordRecord out;
  const int width = threeDimensional ? 21 : 14;
  out.count = threeDimensional ? 4 : 6;
  for (int k = 0; k < out.count; ++k) {
    const int at = width * k;
    out.points[static_cast<std::size_t>(k)] =
        MapPoint{static_cast<double>(ReadDmInt(record, at + 7, at + 13)), static_cast<double>(ReadDmInt(record, at, at + 6))};
  }
  // Only the first point's height, columns 14 to 20, is kept for the record.
  if (threeDimensional) out.height = ReadRecordHeight(record, 14);
  return out;
}

// ---- OrvDmParser -----------------------------------------------------------------------------------------------

OrvDmParser::OrvDmParser(std::string path) : m_path(std::move(path)) {}

OrvDmParser::~OrvDmParser() = default;

// Loads the whole file, which lets the parser count first and read again without touching the
// disk. The members change only after a complete read, so a failure leaves them as they were.
bool OrvDmParser::Open() {
  std::FILE* fp = std::fopen(m_path.c_str(), "rb");
  if (!fp) return false;
  std::string bytes;
  char chunk[65536];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, fp)) > 0) bytes.append(chunk, n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must be
  // asked before fclose.
  const bool failed = std::ferror(fp) != 0;
  std::fclose(fp);
  if (failed) return false;
  m_bytes = std::move(bytes);
  m_pos = 0;
  m_open = true;
  return true;
}

// Returns false only at the end of the data; a blank line is an empty record and returns true.
// With the limit of 94, a line of 100 bytes comes back as 94 and then 6.
bool OrvDmParser::NextRecord(std::string& record) {
  if (m_pos >= m_bytes.size()) return false;
  // A line longer than a record is read in pieces, each piece a record of its own.
  std::size_t end = m_pos;
  const std::size_t limit = std::min(m_bytes.size(), m_pos + kDmRecordMost);
  while (end < limit) {
    if (m_bytes[end++] == '\n') break;
  }
  record.assign(m_bytes, m_pos, end - m_pos);
  m_pos = end;
  while (!record.empty() && (record.back() == '\n' || record.back() == '\r')) record.pop_back();
  return true;
}

FileResult OrvDmParser::Parse() {
  if (!m_open) return FR_CANNOT_OPEN;
  if (const FileResult r = Begin(); r != FR_SUCCESS) return r;
  if (m_lines.empty()) m_lines.resize(1);
  std::string record;
  while (NextRecord(record)) {
    const char kind = record.empty() ? '\0' : record[0];
    if (kind == 'E') {
      const int dataLines = std::max(0, ReadDmInt(record, 31, 34));
      // The line buffer only grows and is reused, so entries past dataLines may still hold an
      // earlier element's text. Readers must go by dataLines, not by the buffer's size.
      if (m_lines.size() < static_cast<std::size_t>(dataLines) + 1) m_lines.resize(static_cast<std::size_t>(dataLines) + 1);
      m_lines[0] = record;
      for (int i = 1; i <= dataLines; ++i) {
        // The element promised more data lines than the file has, so reading stops with an error.
        if (!NextRecord(m_lines[static_cast<std::size_t>(i)])) return FR_UNSUPPORTED_FORMAT;
      }
      if (const FileResult r = ReadElement(dataLines); r != FR_SUCCESS) return r;
    } else if (kind == 'M') {
      std::vector<std::string> block{record};
      std::string next;
      for (;;) {
        // Remembered so that an E record which ends the block can be handed back to the main loop.
        const std::size_t before = m_pos;
        if (!NextRecord(next)) {
          // The file ends inside the block: no header.
          Finish();
          return FR_SUCCESS;
        }
        if (!next.empty() && next[0] == 'H') {
          ReadHeader(block, next);
          ReadHRecord(next);
          break;
        }
        if (!next.empty() && next[0] == 'E') {
          ReadHeader(block, next);
          // The E record has only been looked at as the block's end; stepping back lets the main
          // loop read it as an element.
          m_pos = before;
          break;
        }
        block.push_back(next);
      }
    }
  }
  Finish();
  return FR_SUCCESS;
}

// ---- DmCReader ------------------------------------------------------------------------------------------------

DmCReader::DmCReader(DmData& target, std::string path) : OrvDmParser(std::move(path)), m_target(target) {}

DmCReader::~DmCReader() = default;

FileResult DmCReader::Begin() {
  // All counters start at 1 because slot 0 of each table stays a placeholder, as the drawing loops
  // expect.
  m_nextLine.fill(1);
  m_nextPoint.fill(1);
  m_nextText.fill(1);
  m_nextContour = 1;
  m_nextControl = 1;
  m_baseName = GetFileBaseName(GetPath().c_str());
  if (m_baseName.empty()) return FR_CANNOT_OPEN;
  return CountElements();
}

// First pass: finds how many entries each table needs. Its tests for type, group and flatness send
// elements to the same tables as the readers do later. Elements that a reader then rejects leave
// spare slots, which Finish removes.
FileResult DmCReader::CountElements() {
  std::array<std::size_t, kDmGroupCount> lines{}, points{}, texts{};
  std::size_t contours = 0, controls = 0;
  std::string record;
  while (NextRecord(record)) {
    if (record.empty() || record[0] != 'E') continue;
    const int type = ReadDmInt(record, 1, 1);
    const int group = DmClassGroup(ReadDmInt(record, 2, 5));
    if (group < 0) continue;
    const auto g = static_cast<std::size_t>(group);
    const bool flat = At(record, 26) == '0';
    if ((type == 1 || type == 2) && flat) {
      if (group == 15) {
        ++contours;
      } else {
        ++lines[g];
      }
    } else if ((type == 3 || type == 4) && flat) {
      // Circles and arcs count as lines even in group 15, because their readers store them through
      // StoreLine; only types 1 and 2 become contours.
      ++lines[g];
    } else if (type == 5) {
      if (group == 17) {
        ++controls;
      } else {
        ++points[g];
      }
    } else if (type == 7) {
      ++texts[g];
    }
  }
  try {
    for (int g = 0; g < kDmGroupCount; ++g) {
      const auto i = static_cast<std::size_t>(g);
      // One more than counted, for the placeholder: three lines give a table of four, used from 1
      // to 3. Whatever the table held before is replaced.
      m_target.Lines(g).assign(lines[i] + 1, DmLine{});
      m_target.Points(g).assign(points[i] + 1, DmPoint{});
      m_target.Texts(g).assign(texts[i] + 1, DmText{});
    }
    m_target.Contours().assign(contours + 1, DmContour{});
    m_target.ControlPoints().assign(controls + 1, DmControlPoint{});
  } catch (const std::bad_alloc&) {
    return FR_OUT_OF_MEMORY;
  }
  // Counting has used up the records, and Parse needs them again from the start.
  Rewind();
  return FR_SUCCESS;
}

// Takes level, unit and origin from the records gathered between an M record and the next H or E
// record. block[0] is the M record and block[1] the corner record.
void DmCReader::ReadHeader(const std::vector<std::string>& block, const std::string& end) {
  m_target.SetPlaneZone(0);
  const std::string& m = block[0];
  // With nothing between the M record and the end record, the end record is read in place of the
  // corner record.
  const std::string& corners = block.size() > 1 ? block[1] : end;
  const int level = ReadDmInt(m, 30, 34);
  m_level = level == 0 ? 2500.0 : level;
  m_target.SetMapLevel(static_cast<int>(m_level));
  const int groups = ReadDmInt(m, 65, 66) + 1;
  const double north1 = ReadDmInt(corners, 0, 6);
  const double east1 = ReadDmInt(corners, 7, 13);
  // Factor that turns data-record heights into metres. Codes other than these three give 0.0,
  // which makes such heights 0.
  switch (ReadDmInt(corners, 44, 46)) {
    case 1: m_unit = 0.001; break;
    case 10: m_unit = 0.01; break;
    case 999: m_unit = 1.0; break;
    default: m_unit = 0.0; break;
  }
  double northCorrection = 0.0, eastCorrection = 0.0;
  // The repeated groups begin at the fourth record. Each takes two records plus its extras, so
  // with one extra apiece they start at 3, 6 and 9.
  std::size_t r = 3;
  for (int read = 0; read < groups && r < block.size(); ++read) {
    int extra = std::max(0, ReadDmInt(block[r], 9, 9));
    if (extra == 0) {
      // A zero count may still be followed by an extra record. If the record two further on is
      // absent or starts with two blanks, one extra is assumed, so that the next group starts at
      // the right place.
      const bool next2Blank = r + 2 >= block.size() || block[r + 2].empty() ||
                              (At(block[r + 2], 0) == ' ' && At(block[r + 2], 1) == ' ');
      if (next2Blank) extra = 1;
    }
    // Reset for every group, so the last group read decides the correction.
    northCorrection = eastCorrection = 0.0;
    if (r + 1 < block.size()) {
      // Above level 1000 the correction counts tenfold: at 2500 a field of 123 becomes 1230 and
      // adds 1.23 to the origin below.
      const double factor = m_level > 1000.0 ? 10.0 : 1.0;
      northCorrection = ReadDmInt(block[r + 1], 40, 43) * factor;
      eastCorrection = ReadDmInt(block[r + 1], 44, 47) * factor;
    }
    r += 2 + static_cast<std::size_t>(extra);
  }
  m_x0 = east1 + eastCorrection / 1000.0;
  m_y0 = north1 + northCorrection / 1000.0;
}

void DmCReader::ReadHRecord(const std::string&) {}

// Loads the element's fields into members, which the readers for each type then share. Unknown
// types count as success, so one of them doesn't stop the file.
FileResult DmCReader::ReadElement(int dataLines) {
  const std::string& e = Line(0);
  m_type = ReadDmInt(e, 1, 1);
  m_code = ReadDmInt(e, 2, 5);
  m_group = DmClassGroup(m_code);
  m_dim = ReadDmInt(e, 20, 20);
  m_twoByte = ReadDmInt(e, 23, 23) == 1;
  m_flat = At(e, 26) == '0';
  m_count = std::max(0, ReadDmInt(e, 27, 30));
  m_north = ReadDmInt(e, 35, 41);
  m_east = ReadDmInt(e, 42, 48);
  m_height = ReadElementHeight(e);
  switch (m_type) {
    case 1: return ReadType1(dataLines);
    case 2: return ReadType2(dataLines);
    case 3: return ReadCircle(dataLines);
    case 4: return ReadArc(dataLines);
    case 5: return ReadPoint(dataLines);
    case 6: return IgnoreType6(dataLines);
    case 7: return ReadText(dataLines);
    default: return FR_SUCCESS;
  }
}

// Each counter stands one past the last filled slot, so it is also the right size: a counter of 4
// keeps the placeholder and three entries.
void DmCReader::Finish() {
  for (int g = 0; g < kDmGroupCount; ++g) {
    const auto i = static_cast<std::size_t>(g);
    m_target.Lines(g).resize(static_cast<std::size_t>(m_nextLine[i]));
    m_target.Points(g).resize(static_cast<std::size_t>(m_nextPoint[i]));
    m_target.Texts(g).resize(static_cast<std::size_t>(m_nextText[i]));
  }
  m_target.Contours().resize(static_cast<std::size_t>(m_nextContour));
  m_target.ControlPoints().resize(static_cast<std::size_t>(m_nextControl));
}

FileResult DmCReader::ReadType1(int dataLines) { return ReadPolyline(dataLines); }

FileResult DmCReader::ReadType2(int dataLines) { return ReadPolyline(dataLines); }

FileResult DmCReader::ReadPolyline(int dataLines) {
  // Unsuitable elements are skipped with success, so the rest of the file is still read.
  if ((m_dim != 2 && m_dim != 3) || !m_flat || m_group < 0) return FR_SUCCESS;
  std::vector<MapPoint> points;
  try {
    // Bounded by what the data lines can hold, six points each at most, so an oversized count in
    // the record doesn't reserve memory for points that aren't there.
    points.reserve(static_cast<std::size_t>(std::min(m_count, dataLines * 6)));
  } catch (const std::bad_alloc&) {
    return FR_OUT_OF_MEMORY;
  }
  const bool three = m_dim == 3;
  double z = kDmNoHeight;
  for (int i = 1; i <= dataLines && static_cast<int>(points.size()) < m_count; ++i) {
    const DmCoordRecord rec = ParseDmCoordRecord(Line(i), three);
    for (int k = 0; k < rec.count && static_cast<int>(points.size()) < m_count; ++k) {
      const MapPoint& p = rec.points[static_cast<std::size_t>(k)];
      points.push_back(ToMap(p.x, p.y));
    }
  }
  // A contour has a single height, so the last data record's is used.
  if (three && dataLines > 0) z = ParseDmCoordRecord(Line(dataLines), true).height;
  if (m_group != 15) {
    StoreLine(std::move(points));
    return FR_SUCCESS;
  }
  if (m_nextContour >= static_cast<int>(m_target.Contours().size())) return FR_SUCCESS;
  DmContour& c = m_target.Contours()[static_cast<std::size_t>(m_nextContour++)];
  c.code = m_code;
  double height = m_height;
  // The element's own height wins; the data record's is only a fallback. With z 12500 and unit
  // 0.001 this gives 12.5 metres, stored as 12500 mm.
  if (height == kDmNoHeight && z != kDmNoHeight) height = z * m_unit;
  c.height = DmHeightToMm(height);
  c.points = std::move(points);
  return FR_SUCCESS;
}

// Takes the points by value so that callers can move them in. A line that finds its table full is
// dropped.
void DmCReader::StoreLine(std::vector<MapPoint> points) {
  std::vector<DmLine>& table = m_target.Lines(m_group);
  int& next = m_nextLine[static_cast<std::size_t>(m_group)];
  if (next >= static_cast<int>(table.size())) return;
  DmLine& line = table[static_cast<std::size_t>(next++)];
  line.code = m_code;
  line.points = std::move(points);
}

// Finds the circle through three points. (0,0), (2,0) and (0,2) give cross 4 and d 8, hence centre
// (1,1) and radius √2.
bool DmCircleThrough(const MapPoint p[3], double level, double& cx, double& cy, double& r, int& n) {
  const double x0 = p[0].x, y0 = p[0].y, x1 = p[1].x, y1 = p[1].y, x2 = p[2].x, y2 = p[2].y;
  const double cross = (y2 - y0) * (x1 - x0) - (y1 - y0) * (x2 - x0);
  // Points on one line, or coinciding, have no circle. d is twice cross, so this also guards the
  // divisions.
  if (cross == 0.0) return false;
  const double d = 2.0 * (x0 * (y1 - y2) + x1 * (y2 - y0) + x2 * (y0 - y1));
  const double s0 = x0 * x0 + y0 * y0, s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2;
  cx = (s0 * (y1 - y2) + s1 * (y2 - y0) + s2 * (y0 - y1)) / d;
  cy = (s0 * (x2 - x1) + s1 * (x0 - x2) + s2 * (x1 - x0)) / d;
  r = std::hypot(x0 - cx, y0 - cy);
  const double q = r / level;
  // Larger circles get more segments: at level 2500 a radius of 10000 gives q = 4 and 36 segments,
  // and 12500 gives q = 5 and 90.
  n = q < 5.0 ? 36 : q < 10.0 ? 90 : q < 20.0 ? 180 : 360;
  return true;
}

// Returns points along the arc that starts at p[0], passes p[1] and ends at p[2]; the middle point
// serves only to choose the direction.
std::vector<MapPoint> DmArcPoints(const MapPoint p[3], double cx, double cy, double r, int n) {
  constexpr double kTurn = 2.0 * std::numbers::pi;
  const double a0 = std::atan2(p[0].y - cy, p[0].x - cx);
  double a1 = std::atan2(p[2].y - cy, p[2].x - cx);
  // The cross product of the radii to the first and middle points is negative when the turn
  // between them runs clockwise.
  const bool clockwise = (p[0].x - cx) * (p[1].y - cy) - (p[0].y - cy) * (p[1].x - cx) < 0.0;
  // An end in the start's direction sweeps the full turn, not nothing.
  if (clockwise) {
    if (a1 >= a0) a1 -= kTurn;
  } else {
    if (a1 <= a0) a1 += kTurn;
  }
  const double s = a1 - a0;
  // Short arcs need fewer segments: with n = 36, a sweep of 30 degrees uses 9 and one of 60
  // degrees uses 18.
  if (std::fabs(s) < std::numbers::pi / 4) {
    n /= 4;
  } else if (std::fabs(s) < std::numbers::pi / 2) {
    n /= 2;
  }
  n = std::max(n, 1);
  const double step = s / n;
  // s / step is n itself; computing it again could lose the last step to rounding.
  const int steps = n;
  std::vector<MapPoint> points;
  points.reserve(static_cast<std::size_t>(std::max(steps, 0)) + 1);
  for (int i = 0; i < steps; ++i) {
    const double a = a0 + i * step;
    points.push_back(MapPoint{cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  // The given end point is added as it stands, so rounding in the angles can't move the arc's end.
  points.push_back(p[2]);
  return points;
}

bool DmCReader::CircleThrough(int dataLines, MapPoint p[3], double& cx, double& cy, double& r, int& n) const {
  // The three points are taken from the first data record alone, which has room for them in both
  // layouts.
  if (dataLines < 1 || (m_dim != 2 && m_dim != 3) || !m_flat || m_group < 0 || m_count < 3) return false;
  const DmCoordRecord rec = ParseDmCoordRecord(Line(1), m_dim == 3);
  for (int k = 0; k < 3; ++k) p[k] = rec.points[static_cast<std::size_t>(k)];
  return DmCircleThrough(p, m_level, cx, cy, r, n);
}

FileResult DmCReader::ReadCircle(int dataLines) {
  MapPoint p[3];
  double cx = 0.0, cy = 0.0, r = 0.0;
  int n = 0;
  if (!CircleThrough(dataLines, p, cx, cy, r, n)) return FR_SUCCESS;
  const double a0 = std::atan2(p[0].y - cy, p[0].x - cx);
  std::vector<MapPoint> points;
  points.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    const double a = a0 + i * 2.0 * std::numbers::pi / n;
    // The circle is worked out in the file's units, which DmCircleThrough relates to the level;
    // each point is converted afterwards.
    points.push_back(ToMap(cx + r * std::cos(a), cy + r * std::sin(a)));
  }
  // Repeating the first point closes the ring exactly: 36 segments give 37 points.
  points.push_back(points.front());
  StoreLine(std::move(points));
  return FR_SUCCESS;
}

FileResult DmCReader::ReadArc(int dataLines) {
  MapPoint p[3];
  double cx = 0.0, cy = 0.0, r = 0.0;
  int n = 0;
  if (!CircleThrough(dataLines, p, cx, cy, r, n)) return FR_SUCCESS;
  std::vector<MapPoint> points = DmArcPoints(p, cx, cy, r, n);
  for (MapPoint& q : points) q = ToMap(q.x, q.y);
  StoreLine(std::move(points));
  return FR_SUCCESS;
}

FileResult DmCReader::ReadPoint(int dataLines) {
  if (m_group < 0) return FR_SUCCESS;
  double x = m_east, y = m_north;
  double z = 0.0;
  // An element position of 0, 0 counts as not given when a data record follows; the position and
  // height then come from that record.
  if (dataLines > 0 && m_east == 0.0 && m_north == 0.0) {
    const DmCoordRecord rec = ParseDmCoordRecord(Line(1), m_dim == 3);
    x = rec.points[0].x;
    y = rec.points[0].y;
    z = m_dim == 3 ? rec.height : kDmNoHeight;
  }
  const MapPoint at = ToMap(x, y);
  if (m_group == 17) {
    std::vector<DmControlPoint>& table = m_target.ControlPoints();
    if (m_nextControl >= static_cast<int>(table.size())) return FR_SUCCESS;
    DmControlPoint& c = table[static_cast<std::size_t>(m_nextControl++)];
    c.code = m_code;
    c.x = at.x;
    c.y = at.y;
    double height = m_height;
    if (height == kDmNoHeight && z != kDmNoHeight) height = z * m_unit;
    c.height = DmHeightToMm(height);
    return FR_SUCCESS;
  }
  std::vector<DmPoint>& table = m_target.Points(m_group);
  int& next = m_nextPoint[static_cast<std::size_t>(m_group)];
  if (next >= static_cast<int>(table.size())) return FR_SUCCESS;
  DmPoint& point = table[static_cast<std::size_t>(next++)];
  point.code = m_code;
  point.x = at.x;
  point.y = at.y;
  return FR_SUCCESS;
}

// Parse has already taken this element's data lines, so returning success is enough to pass over
// it.
FileResult DmCReader::IgnoreType6(int) { return FR_SUCCESS; }

FileResult DmCReader::ReadText(int dataLines) {
  long long bytes = m_count;
  // The count is in characters, but the loop below works in bytes: 40 two-byte characters are 80
  // bytes, 64 from the first record and 16 from the second.
  if (m_twoByte) bytes *= 2;
  int vertical = 0, angle = 0, size = 0, spacing = 0;
  if (dataLines > 0) {
    const std::string& first = Line(1);
    vertical = ReadDmInt(first, 0, 0);
    angle = ReadDmInt(first, 1, 7);
    size = ReadDmInt(first, 8, 12);
    spacing = ReadDmInt(first, 13, 17);
  }
  std::string raw;
  for (int i = 1; i <= dataLines && bytes > 0; ++i) {
    const std::string& rec = Line(i);
    const std::size_t take = static_cast<std::size_t>(std::min<long long>(bytes, kDmTextPerRecord));
    // Subtracts the share assigned to this record even if the record is shorter, so that missing
    // bytes aren't taken from the next one.
    bytes -= static_cast<long long>(take);
    const std::size_t have = rec.size() > kDmTextColumn ? std::min(take, rec.size() - kDmTextColumn) : 0;
    const char* field = rec.data() + kDmTextColumn;
    if (m_twoByte) {
      AppendJisText(field, have, raw);
    } else {
      std::size_t n = 0;
      while (n < have && field[n] != '\0') ++n;
      raw.append(field, n);
    }
  }
  if (m_group < 0) return FR_SUCCESS;
  std::vector<DmText>& table = m_target.Texts(m_group);
  int& next = m_nextText[static_cast<std::size_t>(m_group)];
  if (next >= static_cast<int>(table.size())) return FR_SUCCESS;
  DmText& t = table[static_cast<std::size_t>(next++)];
  t.code = m_code;
  t.vertical = vertical;
  t.angle = angle;
  t.size = size;
  // Size 0 would divide by zero and gives empty text, which the drawing skips. Otherwise the gap
  // is counted in half characters: spacing 15 with size 30 gives 1.1, cut to 1. The added 0.1
  // keeps rounding from losing a whole step.
  t.text = size == 0 ? std::string() : AssembleText(raw, m_twoByte, static_cast<int>(spacing / static_cast<double>(size) * 2 + 0.1));
  const MapPoint at = ToMap(m_east, m_north);
  t.x = at.x;
  t.y = at.y;
  return FR_SUCCESS;
}

// Trims blanks at both ends and, for two-byte text, puts k half-width spaces' worth of gap between
// characters. A negative k gives empty text.
std::string DmCReader::AssembleText(const std::string& raw, bool twoByte, int k) const {
  std::size_t end = raw.size();
  while (end > 0 && raw[end - 1] == ' ') --end;
  std::size_t begin = 0;
  while (begin < end && raw[begin] == ' ') ++begin;
  const std::string trimmed = raw.substr(begin, end - begin);
  if (k < 0) return {};
  if (k == 0 || !twoByte) return trimmed;
  k = std::min(k, 30);
  std::string gap;
  if (k == 1) {
    gap = " ";
  } else {
    // Two half widths make one full-width space, and an odd remainder is dropped: k = 5 gives two.
    // The cap of 30 limits the gap to fifteen.
    for (int i = 0; i < k / 2; ++i) gap += "\x81\x40";
  }
  std::string out;
  out.reserve(trimmed.size() * (1 + gap.size()));
  for (std::size_t i = 0; i < trimmed.size();) {
    // A two-byte character is copied whole, since a gap between its bytes would break it. A lead
    // byte at the very end counts as one byte.
    const std::size_t len = IsSjisLead(static_cast<unsigned char>(trimmed[i])) && i + 1 < trimmed.size() ? 2 : 1;
    out.append(trimmed, i, len);
    i += len;
    if (i < trimmed.size()) out += gap;
  }
  return out;
}

// A failure inside Parse can leave the target changed, because the counting pass has by then
// replaced its tables.
FileResult ReadDmFile(DmData& target, const char* path) {
  DmCReader reader(target, path ? path : "");
  if (!reader.Open()) return FR_CANNOT_OPEN;
  return reader.Parse();
}
