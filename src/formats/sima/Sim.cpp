/*
 * Reads a survey text file into 1-based tables of points, parcels and parcel shapes. Read first
 * scans the file to compare the numbers of parcel starts and ends; ReadPoints then checks and
 * fills the point table in two passes, and ReadParcels turns each parcel's point numbers into
 * coordinates. They share the single read position of m_file, so their order matters: ReadParcels
 * carries on where ReadPoints stopped and needs its table. NextSimLine supplies the split lines to
 * every pass, and UpdateExtent works on the finished tables.
 */
#include "formats/sima/Sim.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/text/Csv.h"
#include "util/text/TFile.h"

namespace {

constexpr std::size_t kSimLineMost = 1000;
constexpr int kSimFieldsMost = 100;

// One line split into fields; the line itself (without its line end) kept for the messages.
struct SimLine {
  std::string text;
  std::vector<std::string> fields;
  const std::string& Code() const { return fields.front(); }
  bool Is(const char* code) const { return !fields.empty() && fields.front() == code; }
  // A block end counts whatever follows it: "A99" alone, or "D99," as a last line without its line end.
  bool EndsBlock(const char* code) const { return Is(code); }
  // Blank lines and lines with a single field are passed over by the readers, which is why block
  // ends have to be tested before this.
  bool Counts() const { return fields.size() >= 2; }
};

bool NextSimLine(TFile& file, SimLine& line) {
  char buffer[kSimLineMost + 2];
  if (!file.ReadLine(buffer, sizeof buffer)) return false;
  const std::size_t whole = std::strlen(buffer);
  std::size_t n = whole;
  while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) --n;
  line.text.assign(buffer, n);
  // Split with its line end: "D00,1,A,1," followed by a line end has an empty fifth field.
  std::vector<char> work(buffer, buffer + whole);
  // SplitCsvLine gets a writable copy with its own terminator; the results are copied into strings
  // before that copy goes away.
  work.push_back('\0');
  char* raw[kSimFieldsMost];
  CsvCursor cursor;
  const int count = SplitCsvLine(cursor, work.data(), kSimFieldsMost, raw);
  line.fields.clear();
  for (int i = 0; i < count; ++i) line.fields.emplace_back(raw[i]);
  return true;
}

// A missing field and one that does not start with a number both give 0, so callers that must tell
// them apart have to check the field count first.
int FieldInt(const SimLine& line, std::size_t i) { return i < line.fields.size() ? std::atoi(line.fields[i].c_str()) : 0; }
double FieldReal(const SimLine& line, std::size_t i) {
  return i < line.fields.size() ? std::atof(line.fields[i].c_str()) : 0.0;
}
std::string FieldText(const SimLine& line, std::size_t i) { return i < line.fields.size() ? line.fields[i] : std::string(); }

MapRect BoxOf(const std::vector<MapPoint>& points) {
  double b[4] = {0.0, 0.0, 0.0, 0.0};
  GetPointsExtent(points.data(), static_cast<int>(points.size()), b);
  return MapRect{b[0], b[1], b[2], b[3]};
}

}  // namespace

// Defined here, like the destructor, because the header only declares TFile and the unique_ptr
// needs the full type to delete it.
Sim::Sim() : m_file(std::make_unique<TFile>()) {}

Sim::~Sim() = default;

FileResult Sim::Read(const char* path) {
  if (const FileResult r = m_file->Open(path); r != FR_SUCCESS) return r;
  int starts = 0, ends = 0;
  SimLine line;
  m_file->Seek(0);
  while (NextSimLine(*m_file, line)) {
    // Tested before Counts(), since a bare \"D99\" has one field and would otherwise be skipped,
    // leaving the totals unequal.
    if (line.EndsBlock("D99")) {
      ++ends;
      continue;
    }
    if (!line.Counts() || !line.Is("D00")) continue;
    if (line.fields.size() < 5) {
      ShowWarning("%s", line.text.c_str());
      return FR_NONE;
    }
    ++starts;
  }
  // Only the totals are compared, not the order: three starts and two ends stop the reading here,
  // before any table is filled.
  if (starts != ends) {
    ShowWarning("%s\n\n画地開始データ %d, 画地終了データ %d"_sj, path, starts, ends);
    return FR_CANCELLED;
  }
  // Zero covers a missing point block, a malformed line in it and a block without points.
  if (ReadPoints() == 0) {
    ShowWarning("%s\n\n測点がありません。"_sj, path);
    return FR_CANCELLED;
  }
  if (starts > 0) {
    // Entry 0 is a placeholder, so that table indexes start at 1 and an index of 0 can mean none.
    m_parcels.assign(1, SimParcel{});
    m_shapes.assign(1, SimParcelShape{});
    m_parcels.reserve(static_cast<std::size_t>(starts) + 1);
    m_shapes.reserve(static_cast<std::size_t>(starts) + 1);
    ReadParcels();
    SetGeomType(GEOM_POLYGON);
  }
  SetPathName(path);
  UpdateExtent();
  SetDatum(DATUM_JGD2011);
  SetCoordSystem(COORD_PLANE);
  return FR_SUCCESS;
}

bool Sim::FindA00() {
  m_file->Seek(0);
  SimLine line;
  while (NextSimLine(*m_file, line)) {
    // The text is compared rather than the first field, so anything may follow the three
    // characters. A shorter or empty line simply does not match.
    if (line.text.compare(0, 3, "A00") == 0) return true;
  }
  return false;
}

int Sim::ReadPoints() {
  if (!FindA00()) {
    ShowWarning("%s", "A00 座標出力開始データ がありません。"_sj);
    return 0;
  }
  int count = 0;
  SimLine line;
  while (NextSimLine(*m_file, line)) {
    if (line.EndsBlock("A99")) break;
    if (!line.Counts()) continue;
    // Up to the block end, every line with two or more fields must be an A01 with at least seven;
    // one that is not rejects the whole file. The second pass relies on this and does not check
    // again.
    if (!line.Is("A01") || line.fields.size() < 7) {
      ShowWarning("%s", line.text.c_str());
      return 0;
    }
    ++count;
  }
  m_points.assign(1, SimPoint{});
  m_points.reserve(static_cast<std::size_t>(count) + 1);
  // Goes back to the start of the block for the filling pass. That pass must stop just behind A99,
  // where ReadParcels goes on.
  FindA00();
  while (NextSimLine(*m_file, line)) {
    if (line.EndsBlock("A99")) break;
    if (!line.Counts()) continue;
    SimPoint p;
    p.number = FieldInt(line, 1);
    p.name = FieldText(line, 2);
    // The file gives northing before easting, so field 3 goes to y and field 4 to x:
    // \"A01,5,P5,-100.5,200.25,12.3,\" becomes x 200.25, y -100.5, height 12.3.
    p.y = FieldReal(line, 3);
    p.x = FieldReal(line, 4);
    p.height = FieldReal(line, 5);
    m_points.push_back(std::move(p));
  }
  double lowest = 0.0, highest = 0.0;
  for (std::size_t i = 1; i < m_points.size(); ++i) {
    // The first point sets both limits; starting from 0 would mix in a height that no point has.
    // The layer counts as flat only when every height is 0.
    lowest = i == 1 ? m_points[i].height : std::min(lowest, m_points[i].height);
    highest = i == 1 ? m_points[i].height : std::max(highest, m_points[i].height);
  }
  m_bHasElevation = !(lowest == 0.0 && highest == 0.0);
  return count;
}

void Sim::ReadParcels() {
  // The first point carrying each number, for numbers that are not their own table index.
  std::unordered_map<int, std::size_t> byNumber;
  // Runs from the last point to the first, so the earliest one overwrites the others: if entries 2
  // and 7 both carry number 5, the map ends with 2. Entry 0 is left out.
  for (std::size_t i = m_points.size(); i-- > 1;) byNumber[m_points[i].number] = i;
  const auto find = [&](int number) -> const SimPoint* {
    // Files numbered 1, 2, 3 in order are answered here without the map. A point standing at its
    // own index wins over an earlier one with the same number.
    if (number > 0 && static_cast<std::size_t>(number) < m_points.size() &&
        m_points[static_cast<std::size_t>(number)].number == number) {
      return &m_points[static_cast<std::size_t>(number)];
    }
    const auto it = byNumber.find(number);
    return it == byNumber.end() ? nullptr : &m_points[it->second];
  };
  int number = 0, closed = 0;
  std::string name;
  std::vector<int> list;
  int firstMissing = 0, skipped = 0;
  SimLine line;
  // Reading goes on from where the point block ended.
  while (NextSimLine(*m_file, line)) {
    if (line.EndsBlock("D99")) {
      if (list.empty()) continue;
      SimParcelShape shape;
      shape.number = number;
      // A closed parcel repeats its first point at the end: numbers 1, 2, 3 become four points 1,
      // 2, 3, 1.
      const std::size_t n = list.size() + (closed == 1 ? 1 : 0);
      shape.points.reserve(n);
      if (HasElevation()) shape.heights.reserve(n);
      int missing = 0;
      for (int k : list) {
        const SimPoint* p = find(k);
        if (!p) {
          missing = k;
          break;
        }
        shape.points.push_back(MapPoint{p->x, p->y});
        if (HasElevation()) shape.heights.push_back(p->height);
      }
      // Emptied before the parcel can be left out, so its numbers do not run into the next one.
      list.clear();
      if (missing != 0 || shape.points.empty()) {
        // The parcel is left out; the others still read.
        if (skipped++ == 0) firstMissing = missing;
        continue;
      }
      if (closed == 1) {
        shape.points.push_back(shape.points.front());
        if (HasElevation()) shape.heights.push_back(shape.heights.front());
      }
      shape.box = BoxOf(shape.points);
      SimParcel parcel;
      parcel.number = number;
      parcel.name = name;
      parcel.closed = closed;
      // The size before the push is the index the shape is about to get. The box is copied from
      // the shape first, because the push moves the shape away.
      parcel.shape = static_cast<int>(m_shapes.size());
      parcel.box = shape.box;
      m_shapes.push_back(std::move(shape));
      m_parcels.push_back(std::move(parcel));
      continue;
    }
    if (!line.Counts()) continue;
    if (line.Is("D00")) {
      number = FieldInt(line, 1);
      name = FieldText(line, 2);
      closed = FieldInt(line, 3);
      // Drops point numbers that came before this start without a block end between them.
      list.clear();
    } else if (line.Is("B01")) {
      list.push_back(FieldInt(line, 1));
    }
  }
  if (skipped > 0) {
    ShowWarning("%s\n\n座標データなし %d\n座標データのない画地 %d 件を読み込みませんでした。"_sj, GetPathName().empty() ? "" : GetPathName().c_str(),
                firstMissing, skipped);
  }
}

void Sim::UpdateExtent() {
  MapRect e;
  bool any = false;
  const auto widen = [&](const MapRect& r) {
    // The first box replaces the default one instead of being joined to it, so the default's
    // values never widen the result.
    if (!any) {
      e = r;
      any = true;
    } else {
      WidenMapRect(e, r);
    }
  };
  // Once there are parcels, points that no parcel uses do not affect the extent.
  if (m_parcels.size() > 1) {
    for (std::size_t i = 1; i < m_parcels.size(); ++i) widen(m_parcels[i].box);
  } else {
    for (std::size_t i = 1; i < m_points.size(); ++i) widen(MapRect{m_points[i].x, m_points[i].y, m_points[i].x, m_points[i].y});
  }
  // With both tables empty the previous extent stays as it is.
  if (!any) return;
  m_extent = e;
  // A single point at 3, 4 gives the box 3, 4, 3, 4, which has no width or height.
  PadDegenerateExtent();
}
