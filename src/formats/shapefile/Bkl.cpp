/*
 * Keeps a layer of polylines in memory, loads and saves it as one little-endian binary file, and
 * draws and snaps to it. Lines arrive through Read, CopyFromGenLines or AddLine, each with its own
 * bounding box, which drawing uses to skip lines out of view. The file is a fixed header followed
 * by one record per line: a 4-byte point count, then the points. Whoever moves points through
 * ForEachCoordinate must call RecomputeBoxes afterwards, or culling works with old boxes. Painting
 * goes to an attached drawer if there is one, otherwise to the layer's own Draw, which binds the
 * transform before the lines are mapped.
 */
#include "formats/shapefile/Bkl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/stat.h>

#include "layer/LayerPaint.h"
#include "layer/LineSnap.h"
#include "platform/draw/Dc.h"
#include "platform/files/AtomicFile.h"
#include "platform/Sjis.h"
#include "util/Geometry.h"
#include "util/PathUtil.h"
#include "view/LineStyle.h"

namespace {

// Read compares only this many bytes, while Write stores the whole magic text with its terminator.
constexpr std::size_t kBklMagicChecked = 20;
constexpr COLORREF kBklCasingColor = 0x404040;
// Two 8-byte doubles, x then y.
constexpr std::int64_t kBklPointBytes = 16;

// Header field offsets.
enum : std::size_t {
  // The fields follow the 22 magic bytes without padding, so they are not aligned for their types
  // and must go through the byte-wise helpers below, not through a struct or a pointer cast.
  kBklDataSize = 22,
  // Four integers in a row: visible at 26, colour at 30, line style at 34, scale limit at 38.
  kBklStyle = 26,
  kBklMaxScale = 42,
  kBklMinScale = 50,
  // Four doubles in the order xmin, ymin, xmax, ymax, up to offset 121.
  kBklExtent = 90,
  // Written for the record; Read counts the largest line itself and does not look at this field.
  kBklMaxPoints = 122,
  kBklLineCount = 126,
  kBklDatum = 130,
  kBklKind = 134,
  kBklUnit = 138,
  // One field for both zone kinds; the coordinate system decides whether it is a plane or a UTM
  // zone, and Write stores 0 for the others.
  kBklZone = 142,
};

// Assembles the value from single bytes, lowest first, so the result depends neither on the host's
// byte order nor on alignment. Each byte is widened to unsigned before the shift, as shifting a
// set top bit into a signed int would overflow.
std::int32_t BklGetInt(const unsigned char* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(v);
}

// Starts at the highest byte and shifts it up; memcpy then takes over the bit pattern without
// breaking the aliasing rules.
double BklGetDouble(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

// Lowest byte first, the reverse of BklGetInt: 0x1234 is stored as 34 12 00 00.
void BklPutInt(unsigned char* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void BklPutDouble(unsigned char* p, double d) {
  std::uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The array starts at zero so that the box has defined values whatever the extent call writes.
MapRect BklBox(const std::vector<MapPoint>& points) {
  double b[4] = {0.0, 0.0, 0.0, 0.0};
  GetPointVectorExtent(points, b);
  return MapRect{b[0], b[1], b[2], b[3]};
}


}  // namespace

Bkl::Bkl() {
  SetKind(LK_BKL);
  SetGeomType(GEOM_LINE);
}

Bkl::~Bkl() = default;

// False means the style was already the same, so a caller can tell whether anything changed.
bool Bkl::SetLineStyle(const BklLineStyle& style) {
  if (style == m_style) return false;
  m_style = style;
  return true;
}

// Both limits are inclusive: with 1000 and 25000, a denominator of 25000 is shown and 25001 is
// not. The limits count only when scaleLimit is exactly 1 and the denominator is positive.
bool Bkl::IsVisibleAtScale(double denominator) const {
  if (!m_style.visible) return false;
  if (denominator > 0.0 && m_style.scaleLimit == 1 &&
      (denominator < m_style.minScaleDenom || denominator > m_style.maxScaleDenom)) {
    return false;
  }
  return true;
}

// The maximum denominator comes before the minimum, as in the file header, and both lose their
// fraction: 2500.4 is written as 2500.
bool Bkl::WriteLineStyle(FILE* file, const char* key) const {
  return std::fprintf(file, "%s=%d,%d,%d,%d,%.0f,%.0f\n", key, m_style.visible, static_cast<int>(m_style.color),
                      m_style.lineStyle, m_style.scaleLimit, m_style.maxScaleDenom, m_style.minScaleDenom) >= 0;
}

// A single point is accepted and later drawn as one pixel. The layer's extent is not widened here;
// it has to be set by the caller or by RecomputeBoxes.
void Bkl::AddLine(const MapPoint* points, int count) {
  if (!points || count < 1) return;
  BklLine line;
  line.points.assign(points, points + count);
  line.box = BklBox(line.points);
  m_nMaxPoints = std::max(m_nMaxPoints, count);
  m_lines.push_back(std::move(line));
}

// ---- Copy from a user layer ----------------------------------------------------------------------------------

int Bkl::CopyFromGenLines(const PuxData& source, const BklLineVisitor& lines) {
  // The old lines go first, so a missing visitor or a source without lines returns 0 with the
  // layer emptied, while its extent, datum and path stay as they were.
  m_lines.clear();
  m_nMaxPoints = 0;
  if (lines) lines([this](const MapPoint* points, int count) { AddLine(points, count); });
  if (m_lines.empty()) return 0;
  // The extent is taken over from the source, not computed from the copied lines.
  SetExtent(source.GetExtent());
  SetDatum(source.GetDatum());
  SetCoordSystem(source.GetCoordSystem());
  SetCoordUnit(source.GetCoordUnit());
  // Zone 0 stands for no zone, so it is not handed to the setter.
  if (source.GetPlaneZone() != 0) SetPlaneZone(source.GetPlaneZone());
  if (source.GetUtmZone() != 0) SetUtmZone(source.GetUtmZone());
  SetPathName(ChangeFileExt(source.GetPathName().c_str(), "vnb").c_str());
  return LineCount();
}

// ---- Reading ------------------------------------------------------------------------------------------------

FileResult Bkl::Read(const char* path) {
  if (!path) return FR_CANNOT_OPEN;
  FILE* file = std::fopen(path, "rb");
  if (!file) return FR_CANNOT_OPEN;
  // Closes the file on each of the many returns below.
  struct FileCloser {
    FILE* f;
    ~FileCloser() { std::fclose(f); }
  } closer{file};

  unsigned char h[kHeaderSize];
  if (std::fread(h, 1, sizeof h, file) != sizeof h) return FR_UNSUPPORTED_FORMAT;
  if (std::memcmp(h, kMagic, kBklMagicChecked) != 0) return FR_UNSUPPORTED_FORMAT;

  const std::int32_t dataSize = BklGetInt(h + kBklDataSize);
  const std::int32_t lineCount = BklGetInt(h + kBklLineCount);
  if (dataSize <= 0 || lineCount <= 0) return FR_UNSUPPORTED_FORMAT;
  // The data must fill the rest of the file exactly: a size from the header is trusted no further.
  struct stat st {};
  if (fstat(fileno(file), &st) != 0 || st.st_size != static_cast<off_t>(kHeaderSize) + dataSize) {
    return FR_UNSUPPORTED_FORMAT;
  }
  // Each line takes at least one point, so the count cannot exceed what the data can hold.
  if (lineCount > dataSize / (4 + kBklPointBytes)) return FR_UNSUPPORTED_FORMAT;

  const int datum = BklGetInt(h + kBklDatum);
  const int kind = BklGetInt(h + kBklKind);
  const int unit = BklGetInt(h + kBklUnit);
  const int zone = BklGetInt(h + kBklZone);
  // The datum, system and unit must each be accepted by their setter, and the first refusal ends
  // the reading. A zone matters only for the plane and UTM systems, so for others the stored
  // number is ignored.
  if (!SetDatum(datum) || !SetCoordSystem(kind) || !SetCoordUnit(unit)) return FR_UNSUPPORTED_FORMAT;
  if (kind == COORD_PLANE && !SetPlaneZone(zone)) return FR_UNSUPPORTED_FORMAT;
  if (kind == COORD_UTM && !SetUtmZone(zone)) return FR_UNSUPPORTED_FORMAT;

  std::vector<unsigned char> data(static_cast<std::size_t>(dataSize));
  if (std::fread(data.data(), 1, data.size(), file) != data.size()) return FR_UNSUPPORTED_FORMAT;

  // Lines are gathered in a local list and moved into the layer only after the whole data block
  // has proved consistent, so a broken record leaves the present lines, style and extent in place.
  std::vector<BklLine> lines;
  lines.reserve(static_cast<std::size_t>(lineCount));
  int maxPoints = 0;
  std::size_t at = 0;
  for (std::int32_t i = 0; i < lineCount; ++i) {
    // The subtraction cannot wrap: at is advanced only over bytes already checked to be there, so
    // it does not exceed the size.
    if (data.size() - at < 4) return FR_UNSUPPORTED_FORMAT;
    const std::int32_t n = BklGetInt(data.data() + at);
    at += 4;
    // Multiplied in 64 bits, because a count of 268435456 times 16 is 4294967296, which would wrap
    // in 32 bits and pass the test.
    if (n < 1 || static_cast<std::int64_t>(n) * kBklPointBytes > static_cast<std::int64_t>(data.size() - at)) {
      return FR_UNSUPPORTED_FORMAT;
    }
    BklLine line;
    line.points.resize(static_cast<std::size_t>(n));
    for (MapPoint& p : line.points) {
      p.x = BklGetDouble(data.data() + at);
      p.y = BklGetDouble(data.data() + at + 8);
      at += kBklPointBytes;
    }
    line.box = BklBox(line.points);
    maxPoints = std::max(maxPoints, static_cast<int>(n));
    lines.push_back(std::move(line));
  }
  // Bytes left over mean that the line count and the data size of the header disagree.
  if (at != data.size()) return FR_UNSUPPORTED_FORMAT;

  BklLineStyle style;
  // A layer just read is visible whatever the stored flag says.
  style.visible = 1;
  style.color = static_cast<COLORREF>(BklGetInt(h + kBklStyle + 4));
  style.lineStyle = BklGetInt(h + kBklStyle + 8);
  style.scaleLimit = BklGetInt(h + kBklStyle + 12);
  style.maxScaleDenom = BklGetDouble(h + kBklMaxScale);
  style.minScaleDenom = BklGetDouble(h + kBklMinScale);
  m_style = style;
  // Taken from the header as stored; the boxes of the lines are computed anew, but the extent is
  // not.
  SetExtent(MapRect{BklGetDouble(h + kBklExtent), BklGetDouble(h + kBklExtent + 8), BklGetDouble(h + kBklExtent + 16),
                    BklGetDouble(h + kBklExtent + 24)});
  m_lines = std::move(lines);
  m_nMaxPoints = maxPoints;
  // Set only on success, and used by Write when it is called without a path.
  m_path = path;
  m_name = GetFileNameExt(path);
  return FR_SUCCESS;
}

// ---- Writing ------------------------------------------------------------------------------------------------

FileResult Bkl::Write(const char* path) {
  // A null path saves to the file the layer was read from or named after.
  const std::string target = path ? path : m_path;
  // Plane coordinates have no place on the map without their zone number, so the user is asked and
  // saving stops if none is given. This comes before the check for lines, so an empty layer can
  // ask too.
  if (GetCoordSystem() == COORD_PLANE && GetPlaneZone() == 0) {
    if (!AskPlaneZone() || GetPlaneZone() == 0) {
      ShowWarning("%s", "平面直角座標の系番号を設定して下さい。"_sj);
      return FR_CANCELLED;
    }
  }
  if (m_lines.empty()) return FR_NO_DATA;

  // The header precedes the data, so its size is summed up beforehand: lines of 3 and 5 points
  // take 4 + 48 + 4 + 80 = 136 bytes. The sum is 64-bit so that a total beyond the signed 32-bit
  // field is noticed and refused.
  std::int64_t dataSize = 0;
  for (const BklLine& line : m_lines) dataSize += 4 + kBklPointBytes * line.PointCount();
  if (dataSize > std::numeric_limits<std::int32_t>::max()) return FR_WRITE_FAILED;

  // Zeroed first, so the header bytes that no field covers are written as 0.
  unsigned char h[kHeaderSize] = {};
  std::memcpy(h, kMagic, sizeof kMagic);  // with its terminating 0 at offset 21
  BklPutInt(h + kBklDataSize, static_cast<std::int32_t>(dataSize));
  BklPutInt(h + kBklStyle, m_style.visible);
  BklPutInt(h + kBklStyle + 4, static_cast<std::int32_t>(m_style.color));
  BklPutInt(h + kBklStyle + 8, m_style.lineStyle);
  BklPutInt(h + kBklStyle + 12, m_style.scaleLimit);
  BklPutDouble(h + kBklMaxScale, m_style.maxScaleDenom);
  BklPutDouble(h + kBklMinScale, m_style.minScaleDenom);
  const MapRect& e = GetExtent();
  BklPutDouble(h + kBklExtent, e.xmin);
  BklPutDouble(h + kBklExtent + 8, e.ymin);
  BklPutDouble(h + kBklExtent + 16, e.xmax);
  BklPutDouble(h + kBklExtent + 24, e.ymax);
  BklPutInt(h + kBklMaxPoints, m_nMaxPoints);
  BklPutInt(h + kBklLineCount, LineCount());
  BklPutInt(h + kBklDatum, GetDatum());
  BklPutInt(h + kBklKind, GetCoordSystem());
  BklPutInt(h + kBklUnit, GetCoordUnit());
  const int kind = GetCoordSystem();
  BklPutInt(h + kBklZone, kind == COORD_PLANE ? GetPlaneZone() : kind == COORD_UTM ? GetUtmZone() : 0);

  vn::AtomicFileWriter writer(target.c_str());
  FILE* file = writer.File();
  if (!file) return FR_CANNOT_OPEN;
  bool ok = std::fwrite(h, 1, sizeof h, file) == sizeof h;
  std::vector<unsigned char> buffer;
  for (const BklLine& line : m_lines) {
    if (!ok) break;
    // One buffer serves all lines and is sized to exactly one record, since its size is also the
    // number of bytes written.
    buffer.resize(4 + static_cast<std::size_t>(kBklPointBytes) * line.points.size());
    BklPutInt(buffer.data(), line.PointCount());
    std::size_t at = 4;
    for (const MapPoint& p : line.points) {
      BklPutDouble(buffer.data() + at, p.x);
      BklPutDouble(buffer.data() + at + 8, p.y);
      at += kBklPointBytes;
    }
    ok = std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size();
  }
  // Commit is tried only if every write went through, and success needs both.
  if (!ok || !writer.Commit()) return FR_WRITE_FAILED;
  return FR_SUCCESS;
}

// ---- Coordinates --------------------------------------------------------------------------------------------

void Bkl::ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) {
  // The callback gets references and changes the points in place; line boxes and layer extent stay
  // as they were until RecomputeBoxes is called.
  for (BklLine& line : m_lines) {
    for (MapPoint& p : line.points) fn(p.x, p.y);
  }
}

void Bkl::RecomputeBoxes() {
  if (m_lines.empty()) return;
  for (BklLine& line : m_lines) line.box = BklBox(line.points);
  // Starts from a real box, as starting from zeros would pull the origin into the extent.
  MapRect all = m_lines.front().box;
  for (const BklLine& line : m_lines) {
    all.xmin = std::min(all.xmin, line.box.xmin);
    all.ymin = std::min(all.ymin, line.box.ymin);
    all.xmax = std::max(all.xmax, line.box.xmax);
    all.ymax = std::max(all.ymax, line.box.ymax);
  }
  SetExtent(all);
  PadDegenerateExtent();
}

// ---- Drawing ------------------------------------------------------------------------------------------------

void Bkl::DrawLines(CDC* dc) {
  // Draws with whatever pen the caller has selected, and needs BeginDraw to have bound the
  // transform first.
  for (const BklLine& line : m_lines) {
    if (IsRectOutside(line.box)) continue;
    // The buffer only grows and is kept between calls, so it can be longer than the line; n tells
    // how many points count.
    if (m_buffer.size() < line.points.size()) m_buffer.resize(line.points.size());
    const int n = MapPolylineToDevice(line.PointCount(), line.points.data(), m_buffer.data());
    if (n >= 2) {
      dc->Polyline(m_buffer.data(), n);
    } else if (n == 1) {
      // Polyline needs two points, so a line that shrinks to one device point is set as a single
      // pixel in the layer's colour, regardless of the selected pen.
      dc->FillSolidRect(RECT{m_buffer[0].x, m_buffer[0].y, m_buffer[0].x + 1, m_buffer[0].y + 1}, m_style.color);
    }
  }
}

void Bkl::Paint(const LayerPaint& p) {
  if (GetDrawer()) {
    PuxData::Paint(p);
  } else {
    Draw(p.dc, p.t, p.client, p.paint);
  }
}

void Bkl::Draw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip) {
  if (!dc || !m_style.visible) return;
  // Must come before the scale test, since the scale denominator follows from the transform bound
  // here. Returning after that test needs no clean-up, as mode and pen are still untouched.
  BeginDraw(dc, t, client, clip);
  if (!IsVisibleAtScale(GetScaleDenominator())) return;
  const int oldMode = dc->GetBkMode();
  // In opaque mode GDI fills the gaps of a broken pen with the background colour and would hide
  // what lies beneath.
  if (m_style.lineStyle > 6) dc->SetBkMode(TRANSPARENT);
  CPen pen;
  int style = 0, width = 1;
  // Besides the pen, this reports how to draw: with the pen itself, or, for the drawn kind, in two
  // passes with pens built here from style and width. Any other kind draws nothing.
  const int kind = CreateStylePen(m_style.lineStyle, m_style.color, pen, &style, &width);
  if (kind == PEN_KIND_COSMETIC || kind == PEN_KIND_GEOMETRIC) {
    CPen* old = dc->SelectObject(&pen);
    DrawLines(dc);
    dc->SelectObject(old);
  } else if (kind == PEN_KIND_DRAWN) {
    const int w = std::max(width, 1);
    CPen under, over;
    // A dark casing under a coloured core. For width 3 the casing is 5 wide in style 6 and 7 wide
    // in style 7, leaving a rim of 1 or 2 on each side.
    if (style == 6 || style == 7) {
      under.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, DeviceLineWidth((style == 6 ? 2 : 4) + w),
                         kBklCasingColor);
      over.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, DeviceLineWidth(w), m_style.color);
    } else {
      // The coloured line is 2 wider than the white dashes laid over it, so a rim of 1 remains on
      // each side and the gaps show the full colour.
      under.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, DeviceLineWidth(w + 2), m_style.color);
      // White dashes of 10, 15, 20 and 25 for widths 1 to 4.
      const auto d = static_cast<std::uint32_t>(std::max(1, DeviceLineWidth(5 * (w + 1))));
      const std::uint32_t dashes[2] = {d, d};
      over.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_USERSTYLE, DeviceLineWidth(w), 0xFFFFFF, 2, dashes);
    }
    // All lines are drawn with the lower pen before any with the upper one; line by line, a later
    // casing would cut across the cores of earlier lines where they cross.
    dc->SelectObject(&under);
    DrawLines(dc);
    dc->SelectObject(&over);
    DrawLines(dc);
    // Both pens are destroyed at the end of this block, so neither may stay selected in the device
    // context.
    dc->SelectStockObject(BLACK_PEN);
  }
  dc->SetBkMode(oldMode);
}

// ---- Snapping -----------------------------------------------------------------------------------------------

int Bkl::SnapToSegment(const MapPoint& p, MapPoint& out, double& distSq) {
  // Line numbers passed to the search run from 1 to LineCount(). The lambda hands out pointers
  // into m_lines, which hold only while no line is added or removed.
  return SnapToLineSegments(*this, 1, LineCount(), [this](int i) { return &Line(i); }, p, out, distSq);
}

// Same 1-based numbering as SnapToSegment; skipLine and skipVertex are passed through to the
// vertex search.
int Bkl::SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex) {
  return SnapToLineVertices(*this, 1, LineCount(), [this](int i) { return &Line(i); }, p, out, distSq, skipLine,
                            skipVertex);
}
