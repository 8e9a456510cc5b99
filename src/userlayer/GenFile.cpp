// The ".gen" geometry file: two passes over the text (count, then read by geometry kind) and the writer.
#include <strings.h>

#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/AtomicFileSet.h"
#include "platform/CLocaleNumber.h"
#include "platform/FileSys.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/TextUtil.h"
#include "util/DateTimeText.h"
#include "util/PathUtil.h"

namespace {

// Loads a ".gen" layer into 1-based record tables and writes it back together with its attribute
// file. Read classifies each line with ParseGenLine, sizes the tables from the first pass,
// rewinds, and hands the text to the reader for points, lines or polygons. Those readers share the
// open m_reader and must see the same lines as the first pass, since AppendCounted gives out no
// more records than were counted. Measures and attributes follow only after the geometry type and
// extent are set. Write filters records through IsWritableFeature and commits the geometry and the
// .csv as one set.
constexpr std::size_t kLineBuffer = 1000;
// Stands in the id field of a block that adds another ring to the polygon before it. WriteGenBody
// writes the same number as literal text, so the two must change together.
constexpr int kExtraRingId = -99999;

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNumberByte(char c) {
  return (c >= '0' && c <= '9') || IsSeparator(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

// One line of a ".gen" file: blank, a block end, a line of 1 to 3 number fields, or malformed.
struct GenLine {
  // The field pointers point into the caller's line buffer and are not terminated, so they hold
  // only until the next ReadLine and must go to parsers that stop at a separator.
  enum Kind { kBlank, kEnd, kFields, kBad } kind = kBlank;
  int count = 0;
  const char* field[3] = {nullptr, nullptr, nullptr};
};

GenLine ParseGenLine(const char* s) {
  GenLine line;
  while (*s && IsSeparator(*s)) ++s;
  if (!*s) return line;
  // Tested before the number check, which would refuse the letters. Only the first three
  // characters count, in either case, so "end" and "END 1" both close a block.
  if (strncasecmp(s, "END", 3) == 0) {
    line.kind = GenLine::kEnd;
    return line;
  }
  for (const char* p = s; *p; ++p) {
    if (!IsNumberByte(*p)) {
      line.kind = GenLine::kBad;
      return line;
    }
  }
  const char* p = s;
  while (*p) {
    while (*p && IsSeparator(*p)) ++p;
    if (!*p) break;
    // Counting goes on past the third field so that a longer line is refused below, while the
    // pointer array is never overrun. Runs of separators count as one: "7, 1.5 2.5" has 3 fields.
    if (line.count < 3) line.field[line.count] = p;
    ++line.count;
    while (*p && !IsSeparator(*p)) ++p;
  }
  line.kind = (line.count >= 1 && line.count <= 3) ? GenLine::kFields : GenLine::kBad;
  return line;
}

// Reads the leading decimal digits only, so "12.7" gives 12. Values beyond the int range are
// clamped to its ends instead of wrapping in the cast; a field without digits, such as "-", gives
// 0.
int ParseInt(const char* s) {
  errno = 0;
  long v = std::strtol(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double ParseDouble(const char* s) { return vn::StrtodC(s, nullptr); }

// Needs at least one point, as the first one seeds the box; the readers call it only after testing
// that a block has vertices.
MapRect ExtentOf(const std::vector<MapPoint>& pts) {
  MapRect r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const MapPoint& p : pts) {
    if (p.x < r.xmin) r.xmin = p.x;
    if (p.y < r.ymin) r.ymin = p.y;
    if (p.x > r.xmax) r.xmax = p.x;
    if (p.y > r.ymax) r.ymax = p.y;
  }
  return r;
}

// Appends a record to a table sized exactly by the first pass; null when it is full (a file the two passes
// read differently cannot overrun it).
template <class T>
T* AppendCounted(GenTable<T>& table) {
  // Records run from 1 to Count(), so slot 0 is never handed out and a table for n records needs a
  // capacity of n + 1. With capacity 4, the third record is granted and the fourth refused.
  if (table.Count() + 1 >= table.Capacity()) return nullptr;
  table.SetCount(table.Count() + 1);
  T& r = table[table.Count()];
  // Clears whatever the slot held, so the readers set only the fields that differ from a default
  // record.
  r = T();
  return &r;
}


}  // namespace

// ---- Reading ------------------------------------------------------------------------------------------------

FileResult Gen::Read(const char* path) {
  FileResult opened = m_reader.Open(path);
  if (opened != FR_SUCCESS) return opened;

  // First pass: count blocks, the largest block and the header lines; refuse a malformed line.
  char buf[kLineBuffer];
  int lineNo = 0;
  int blocks = 0;
  int headers = 0;
  int blockSize = 0;
  int largest = 0;
  while (m_reader.ReadLine(buf, sizeof buf)) {
    ++lineNo;
    GenLine line = ParseGenLine(buf);
    switch (line.kind) {
      case GenLine::kBlank:
        break;
      case GenLine::kEnd:
        // Only blocks with vertices count, and the readers skip an empty END in the same way. That
        // lets a point file close with END without being taken for lines. A last block without its
        // END is not counted either.
        if (blockSize > 0) {
          ++blocks;
          if (blockSize > largest) largest = blockSize;
        }
        blockSize = 0;
        break;
      case GenLine::kBad:
        // Refusing here, before FreeRecords, leaves the layer's present records as they were.
        m_reader.Close();
        ShowWarning("%d:  %s", lineNo, buf);
        return FR_UNSUPPORTED_FORMAT;
      case GenLine::kFields:
        // Lines of one field are ids and size no table; they matter only in the second pass.
        if (line.count == 2) ++blockSize;
        if (line.count == 3) ++headers;
        break;
    }
  }

  int kind = GEOM_NONE;
  // Blocks decide first: blocks with 3-field headers are polygons, and blocks without them are
  // lines. 3-field lines with no block at all are points, so "1 10 20" followed by END is a point
  // layer.
  if (blocks > 0) {
    kind = headers > 0 ? GEOM_POLYGON : GEOM_LINE;
  } else if (headers > 0) {
    kind = GEOM_POINT;
  }
  if (kind == GEOM_NONE) {
    m_reader.Close();
    return FR_NO_DATA;
  }

  // The old records are given up only now that the file is known to hold data. From here on a
  // failure no longer leaves the former layer in place.
  FreeRecords();
  bool allocated = true;
  if (kind == GEOM_POINT) {
    allocated = m_points.AllocateExact(headers + 1);
  } else {
    // Each block yields at most one line record, and each polygon takes at most one header, so
    // these counts bound both tables; the extra one is the unused slot 0.
    allocated = m_lines.AllocateExact(blocks + 1);
    if (allocated && kind == GEOM_POLYGON) allocated = m_polygons.AllocateExact(headers + 1);
  }
  if (!allocated) {
    FreeRecords();
    m_reader.Close();
    return FR_OUT_OF_MEMORY;
  }

  m_reader.Seek(0);
  std::string messages;
  FileResult r = FR_SUCCESS;
  if (kind == GEOM_POINT) {
    r = ReadGenPoints(messages);
  } else if (kind == GEOM_LINE) {
    r = ReadGenLines(messages);
  } else {
    r = ReadGenPolygons(messages);
  }
  // Must come before the steps below, since RecomputeMeasures picks its table by the geometry
  // type.
  SetGeomType(kind);
  m_reader.Close();
  // The readers gather their complaints and carry on, so a file with many damaged blocks raises
  // one warning instead of one for each.
  if (!messages.empty()) ShowWarningNoActivate("%s", messages.c_str());
  if (r != FR_SUCCESS) return r;
  const int live = kind == GEOM_POINT ? GetPointCount() : (kind == GEOM_LINE ? GetLineCount() : GetPolygonCount());
  if (live == 0) return FR_NO_DATA;

  SetPathName(path);
  // The extent goes first: for a layer without a coordinate system, the measuring frame asks
  // whether the extent is geographic before it measures anything.
  UpdateExtent();
  RecomputeMeasures();
  std::string csv = ChangeFileExt(path, ".csv");
  // Finds the attribute file when its name differs only in letter case. If there is none, the
  // plain name is still passed on, and the outcome of the attribute read becomes the result of
  // Read.
  std::string found = vn::FindFileNoCase(csv.c_str());
  if (!found.empty()) csv = found;
  return ReadAttributeCsv(csv.c_str());
}

FileResult Gen::ReadGenPoints(std::string& messages) {
  char buf[kLineBuffer];
  int lineNo = 0;
  while (m_reader.ReadLine(buf, sizeof buf)) {
    ++lineNo;
    GenLine line = ParseGenLine(buf);
    if (line.kind == GenLine::kBlank) continue;
    // The first END closes a point file, whereas the line and polygon readers carry on to the end
    // of the text.
    if (line.kind == GenLine::kEnd) break;
    if (line.count == 3) {
      GENPNT* p = AppendCounted(m_points);
      if (!p) break;
      p->userId = ParseInt(line.field[0]);
      p->x = ParseDouble(line.field[1]);
      p->y = ParseDouble(line.field[2]);
      p->color = 0x0000FF;
      p->mark = 1;
    } else if (line.count == 1) {
      messages += FormatMessageText("Error 点データの座標値がありません。%d行目\n"_sj, lineNo);
    } else {
      messages += FormatMessageText("Error %d行目のフィールド数が %d\n"_sj, lineNo, line.count);
    }
  }
  return FR_SUCCESS;
}

FileResult Gen::ReadGenLines(std::string& messages) {
  char buf[kLineBuffer];
  int lineNo = 0;
  int userId = 0;
  bool bad = false;
  std::vector<MapPoint> vertices;
  while (m_reader.ReadLine(buf, sizeof buf)) {
    ++lineNo;
    GenLine line = ParseGenLine(buf);
    if (line.kind == GenLine::kBlank) continue;
    if (line.kind == GenLine::kEnd) {
      // Matches the first pass, which gave an empty block no record.
      if (vertices.empty()) continue;
      if (vertices.size() == 1) {
        messages += FormatMessageText("Error %d: id=%d の座標数が 1 \n"_sj, lineNo, userId);
        bad = true;
      }
      GENARC* a = AppendCounted(m_lines);
      if (a) {
        // A damaged block still takes a record, marked deleted, so the numbers of the lines after
        // it do not shift.
        a->status = bad ? ST_DELETED : ST_NORMAL;
        a->userId = userId;
        a->extent = ExtentOf(vertices);
        // The swap hands the vertices over without copying and leaves the working list empty, so
        // the extent has to be taken before it.
        a->points.swap(vertices);
        a->color = 0xC0C0C0;
      }
      vertices.clear();
      userId = 0;
      bad = false;
      continue;
    }
    if (line.count == 1) {
      userId = ParseInt(line.field[0]);
    } else if (line.count == 2) {
      vertices.push_back(MapPoint{ParseDouble(line.field[0]), ParseDouble(line.field[1])});
    } else {
      // The first pass found no 3-field line in a file read as lines, so this is reached only when
      // the two passes read different text.
      messages += FormatMessageText("Error %d行目のフィールド数が %d\n"_sj, lineNo, line.count);
      bad = true;
    }
  }
  return FR_SUCCESS;
}

FileResult Gen::ReadGenPolygons(std::string& messages) {
  char buf[kLineBuffer];
  int lineNo = 0;
  int userId = 0;
  MapPoint label;
  // Record number of the polygon that extra rings join; 0 until the first polygon has been stored.
  int lastPolygon = 0;
  std::vector<MapPoint> vertices;
  while (m_reader.ReadLine(buf, sizeof buf)) {
    ++lineNo;
    GenLine line = ParseGenLine(buf);
    if (line.kind == GenLine::kBlank) continue;
    // Past blanks and fields only END remains here, because the first pass refused any malformed
    // line.
    if (line.kind == GenLine::kFields) {
      if (line.count == 3) {
        userId = ParseInt(line.field[0]);
        label = MapPoint{ParseDouble(line.field[1]), ParseDouble(line.field[2])};
      } else if (line.count == 1) {
        userId = ParseInt(line.field[0]);
      } else {
        vertices.push_back(MapPoint{ParseDouble(line.field[0]), ParseDouble(line.field[1])});
      }
      continue;
    }
    if (vertices.empty()) continue;  // an END without vertices

    const bool extra = userId == kExtraRingId;
    // A closed ring needs 4 points; the writer never writes fewer, so such a ring is damage.
    bool bad = false;
    if (vertices.size() < 4) {
      messages += FormatMessageText("Error %d: id %d の座標数が %d \n"_sj, lineNo, userId,
                                    static_cast<int>(vertices.size()));
      bad = true;
    }
    if (extra && lastPolygon == 0) {
      messages += FormatMessageText("Error %d行目のid %d\n"_sj, lineNo, userId);
    } else if (extra) {
      // The ring joins the last polygon; it stays out of the drawing when it, or that polygon, is bad.
      GENARC* a = AppendCounted(m_lines);
      if (a) {
        GENPOL& pol = m_polygons[lastPolygon];
        // A bad extra ring is kept as a deleted line and costs the polygon only that ring, while a
        // bad first ring deletes the whole polygon and, through this test, the extra rings that
        // follow it.
        a->status = (bad || pol.status == ST_DELETED) ? ST_DELETED : ST_NORMAL;
        a->userId = userId;
        a->extent = ExtentOf(vertices);
        a->points = vertices;
        // Rings are held as line numbers, and Count() is the number of the line just added.
        if (a->status != ST_DELETED) pol.rings.push_back(m_lines.Count());
      }
    } else {
      GENPOL* pol = AppendCounted(m_polygons);
      if (!pol) {
        // More ring blocks than polygon header lines: a block without its header.
        messages += FormatMessageText("Error %d行目のid %d\n"_sj, lineNo, userId);
      } else {
        pol->userId = userId;
        pol->label = label;
        pol->fillColor = 0xC0C0C0;
        pol->fillPattern = 0;
        pol->borderColor = 0xA0A0A0;
        pol->borderLine = 1;
        pol->extent = ExtentOf(vertices);
        lastPolygon = m_polygons.Count();
        // A ring that is too short takes no line record, which leaves the polygon with an empty
        // ring list.
        GENARC* a = bad ? nullptr : AppendCounted(m_lines);
        if (a) {
          a->userId = userId;
          a->extent = pol->extent;
          a->points = vertices;
          pol->rings.push_back(m_lines.Count());
        } else {
          pol->status = ST_DELETED;  // kept so that the attribute rows stay aligned
        }
      }
    }
    vertices.clear();
    userId = 0;
  }
  // Nesting needs the complete ring list, so it waits until all blocks are read. Until then a
  // polygon's extent covers only its first ring.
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
  return m_lines.IsIndex(line) && m_lines[line].status != ST_DELETED && m_lines[line].PointCount() >= 4;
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
      // One usable ring is enough; WriteGenBody leaves out the others one by one.
      for (int ring : m_polygons[i].rings) {
        if (IsWritableRing(ring)) return true;
      }
      return false;
    default:
      return false;
  }
}

bool Gen::WriteGenBody(FILE* f) const {
  auto vertexLines = [&](const GENARC& a) {
    for (const MapPoint& p : a.points) {
      // The strings from FormatE21 are temporaries that live until the whole call ends, so their
      // c_str() pointers stay valid while the line is written.
      if (!WriteFormatted(f, "%s %s\r\n", FormatE21(p.x).c_str(), FormatE21(p.y).c_str())) return false;
    }
    return WriteFormatted(f, "END\r\n");
  };
  const bool numbered = m_nAttrLayout == 2 || m_nAttrLayout == 3;
  int running = 0;
  switch (m_nGeomType) {
    case GEOM_POINT:
      for (int i = 1; i <= m_points.Count(); ++i) {
        if (!IsWritableFeature(i)) continue;
        const GENPNT& p = m_points[i];
        // Advances only for points that are written, so the numbers have no gaps: with point 2 of
        // 3 deleted, a numbered layout writes 1 and 2.
        ++running;
        if (!WriteFormatted(f, "%10d %s %s\r\n", numbered ? running : p.userId, FormatE21(p.x).c_str(), FormatE21(p.y).c_str())) {
          return false;
        }
      }
      break;
    case GEOM_TEXT:
      for (int i = 1; i <= m_texts.Count(); ++i) {
        if (!IsWritableFeature(i)) continue;
        const GENTXT& t = m_texts[i];
        // Texts go out as plain point lines with a running number, without their wording, so the
        // file reads back as a point layer.
        if (!WriteFormatted(f, "%10d %s %s\r\n", ++running, FormatE21(t.x).c_str(), FormatE21(t.y).c_str())) return false;
      }
      break;
    case GEOM_LINE:
      for (int i = 1; i <= m_lines.Count(); ++i) {
        if (!IsWritableFeature(i)) continue;
        if (!WriteFormatted(f, "%d\r\n", m_lines[i].userId) || !vertexLines(m_lines[i])) return false;
      }
      break;
    case GEOM_POLYGON:
      for (int i = 1; i <= m_polygons.Count(); ++i) {
        if (!IsWritableFeature(i)) continue;
        const GENPOL& pol = m_polygons[i];
        if (!WriteFormatted(f, "%d %s %s\r\n", pol.userId, FormatE21(pol.label.x).c_str(), FormatE21(pol.label.y).c_str())) {
          return false;
        }
        bool first = true;
        for (int ring : pol.rings) {
          if (!IsWritableRing(ring)) continue;
          // Depends on rings already written, not on the position in the list: the first written
          // ring follows the header directly, and each later one is introduced as an extra ring.
          if (!first && !WriteFormatted(f, "-99999\r\n")) return false;
          if (!vertexLines(m_lines[ring])) return false;
          first = false;
        }
      }
      break;
    default:
      break;
  }
  // Closes the whole file. The point reader stops here; the other two pass over it as a block
  // without vertices.
  return WriteFormatted(f, "END\r\n");
}

FileResult Gen::Write(const char* path) {
  const std::string target = path ? path : m_path;
  if (target.empty()) return FR_CANNOT_OPEN;
  // Asked before any file is opened, so a refusal leaves nothing to undo.
  if (!CheckAttributesForWrite()) return FR_CANCELLED;

  // Both files belong to one set and are committed together at the end; each return before
  // CommitAll leaves without committing either.
  vn::AtomicFileSet files;
  FILE* gen = files.Add(target.c_str());
  if (!gen) return FR_CANNOT_OPEN;
  if (!WriteGenBody(gen)) return FR_WRITE_FAILED;

  const std::string csv = ChangeFileExt(target.c_str(), ".csv");
  FILE* attr = files.Add(csv.c_str());
  if (!attr) {
    // Trouble with the .csv is reported here and returned as FR_CANCELLED, while trouble with the
    // geometry file is left to the caller through its own result code.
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
