// The ".vnk" cache of a fundamental geodata set: a 4,096-byte header with the display settings, then one
// record per layer (a 128-byte head and its lines, points and polygons sections). Positions are stored
// in degrees.
#include <algorithm>
#include <array>
#include <memory>
#include <cstring>
#include <vector>

#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnBytes.h"
#include "formats/kbn/KbnData.h"
#include "geodesy/WebMercator.h"
#include "platform/Sjis.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"
#include "util/WaitWindow.h"

namespace {

using kbnbytes::GetF64;
using kbnbytes::GetI32;
using kbnbytes::PutF64;
using kbnbytes::PutI32;

constexpr char kVnkMagic[] = "VeldeNoka Kiban v";
constexpr std::size_t kVnkMagicSize = 17;
constexpr std::size_t kVnkFixedSize = 36;
constexpr std::size_t kVnkHeadSize = 128;
constexpr std::size_t kVnkNameSize = 64;
constexpr int kVnkVersion = 5;

// Smallest records, used to bound the counts of a head by its section sizes before anything is allocated:
// a line with a one-byte name and no points, a point with a one-byte name, a polygon likewise.
constexpr std::uint64_t kVnkLeastLine = 14;
constexpr std::uint64_t kVnkLeastPoint = 30;
constexpr std::uint64_t kVnkLeastPolygon = 34;

// The name as stored: up to its first NUL.
std::size_t VnkNameLength(const std::string& name) { return std::strlen(name.c_str()); }

// Bytes of a name field: the name with its NUL, or four zero bytes.
std::uint64_t VnkNameFieldSize(const std::string& name) {
  const std::size_t n = VnkNameLength(name);
  return n ? n + 1 : 4;
}

bool LineHasElevation(int featureClass) { return featureClass == KBN_CNTR; }
bool PointHasAltitude(int featureClass) { return featureClass == KBN_ELEVPT || featureClass == KBN_GCP; }

struct VnkSections {
  std::uint64_t lines = 0;
  std::uint64_t points = 0;
  std::uint64_t polygons = 0;
  std::uint64_t Total() const { return kVnkHeadSize + lines + points + polygons; }
};

VnkSections VnkSectionSizes(const KbnData& layer) {
  VnkSections s;
  const int cls = layer.GetFeatureClass();
  for (int i = 1; i <= layer.GetLineCount(); ++i) {
    const KbnArc& a = layer.Lines()[i];
    s.lines += 12 + (LineHasElevation(cls) ? 4 : VnkNameFieldSize(a.name)) + 16ull * a.points.size();
  }
  for (int i = 1; i <= layer.GetPointCount(); ++i) {
    s.points += 28 + (PointHasAltitude(cls) ? 4 : VnkNameFieldSize(layer.Points()[i].name));
  }
  for (int i = 1; i <= layer.GetPolygonCount(); ++i) {
    const KbnPolygon& p = layer.Polygons()[i];
    s.polygons += 32 + VnkNameFieldSize(p.name) + 4ull * p.ringsPerPart.size() + 4ull * p.arcs.size();
  }
  return s;
}

// Appends little-endian values to a record buffer.
class VnkOut {
 public:
  explicit VnkOut(std::vector<std::uint8_t>& buf) : m_buf(buf) {}
  void I32(std::int32_t v) {
    const std::size_t at = Grow(4);
    PutI32(&m_buf[at], v);
  }
  void F64(double v) {
    const std::size_t at = Grow(8);
    PutF64(&m_buf[at], v);
  }
  void Name(const std::string& name) {
    const std::size_t n = VnkNameLength(name);
    if (n == 0) {
      I32(0);
      return;
    }
    const std::size_t at = Grow(n + 1);
    std::memcpy(&m_buf[at], name.c_str(), n + 1);
  }

 private:
  std::size_t Grow(std::size_t n) {
    const std::size_t at = m_buf.size();
    m_buf.resize(at + n);
    return at;
  }
  std::vector<std::uint8_t>& m_buf;
};

// Reads little-endian values from one section; every read checks the bytes left, and a failed read
// makes every later one fail.
class VnkIn {
 public:
  VnkIn(const std::uint8_t* data, std::size_t size) : m_p(data), m_end(data + size) {}
  bool Ok() const { return m_ok; }
  std::size_t Left() const { return static_cast<std::size_t>(m_end - m_p); }
  bool AtEnd() const { return m_ok && m_p == m_end; }
  std::int32_t I32() {
    if (!Take(4)) return 0;
    return GetI32(m_p - 4);
  }
  double F64() {
    if (!Take(8)) return 0.0;
    return GetF64(m_p - 8);
  }
  // A name field: empty with four bytes skipped when it begins with zero, else the text up to its NUL.
  std::string Name() {
    if (!m_ok || m_p == m_end) return Fail();
    if (*m_p == 0) {
      Take(4);
      return {};
    }
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(m_p, 0, Left()));
    if (!nul) return Fail();
    std::string s(reinterpret_cast<const char*>(m_p), static_cast<std::size_t>(nul - m_p));
    m_p = nul + 1;
    return s;
  }
  // A count of items of at least `itemSize` bytes each that the section can still hold; -1 otherwise.
  int Count(std::size_t itemSize) {
    const std::int32_t n = I32();
    if (!m_ok || n < 0 || static_cast<std::uint64_t>(n) * itemSize > Left()) {
      Fail();
      return -1;
    }
    return n;
  }

 private:
  bool Take(std::size_t n) {
    if (!m_ok || Left() < n) {
      Fail();
      return false;
    }
    m_p += n;
    return true;
  }
  std::string Fail() {
    m_ok = false;
    m_p = m_end;
    return {};
  }
  const std::uint8_t* m_p;
  const std::uint8_t* m_end;
  bool m_ok = true;
};

// Positions of a Web-Mercator layer go out in degrees; the layer itself is left as it is.
FPOINT VnkStoredPoint(double x, double y, bool mercator) {
  FPOINT p{x, y};
  if (mercator) MercatorXYToLonLat(x, y, p.x, p.y);
  return p;
}

void EncodeVnkRecord(const KbnData& layer, bool mercator, std::vector<std::uint8_t>& buf) {
  const VnkSections sizes = VnkSectionSizes(layer);
  const int cls = layer.GetFeatureClass();
  buf.clear();
  buf.reserve(static_cast<std::size_t>(sizes.Total()));
  buf.resize(kVnkHeadSize, 0);
  CopyTruncatedMbcs(reinterpret_cast<char*>(buf.data()), layer.GetName().c_str(), kVnkNameSize - 1);
  const MapRect& e = layer.GetExtent();
  const FPOINT lo = VnkStoredPoint(e.xmin, e.ymin, mercator);
  const FPOINT hi = VnkStoredPoint(e.xmax, e.ymax, mercator);
  PutF64(&buf[64], lo.x);
  PutF64(&buf[72], lo.y);
  PutF64(&buf[80], hi.x);
  PutF64(&buf[88], hi.y);
  PutI32(&buf[96], cls);
  PutI32(&buf[100], layer.GetLineCount());
  PutI32(&buf[104], layer.GetPointCount());
  PutI32(&buf[108], layer.GetPolygonCount());
  int longest = 0;
  for (int i = 1; i <= layer.GetLineCount(); ++i) longest = std::max(longest, layer.Lines()[i].GetPointCount());
  PutI32(&buf[112], longest);
  PutI32(&buf[116], static_cast<std::int32_t>(static_cast<std::uint32_t>(sizes.lines)));
  PutI32(&buf[120], static_cast<std::int32_t>(static_cast<std::uint32_t>(sizes.points)));
  PutI32(&buf[124], static_cast<std::int32_t>(static_cast<std::uint32_t>(sizes.polygons)));

  VnkOut out(buf);
  for (int i = 1; i <= layer.GetLineCount(); ++i) {
    const KbnArc& a = layer.Lines()[i];
    out.I32(a.drawClass);
    out.I32(a.typeIndex);
    if (LineHasElevation(cls)) {
      out.I32(a.elevation);
    } else {
      out.Name(a.name);
    }
    out.I32(a.GetPointCount());
    for (const FPOINT& p : a.points) {
      const FPOINT s = VnkStoredPoint(p.x, p.y, mercator);
      out.F64(s.x);
      out.F64(s.y);
    }
  }
  for (int i = 1; i <= layer.GetPointCount(); ++i) {
    const KbnPoint& p = layer.Points()[i];
    out.I32(p.drawClass);
    out.I32(p.typeIndex);
    out.I32(p.admCode);
    if (PointHasAltitude(cls)) {
      out.I32(p.altitude);
    } else {
      out.Name(p.name);
    }
    const FPOINT s = VnkStoredPoint(p.x, p.y, mercator);
    out.F64(s.x);
    out.F64(s.y);
  }
  for (int i = 1; i <= layer.GetPolygonCount(); ++i) {
    const KbnPolygon& p = layer.Polygons()[i];
    out.I32(p.typeClass);
    out.Name(p.name);
    out.I32(p.admCode);
    out.I32(p.GetPartCount());
    for (int r : p.ringsPerPart) out.I32(r);
    out.I32(p.GetArcCount());
    for (int a : p.arcs) out.I32(a);
    const FPOINT s = VnkStoredPoint(p.label.x, p.label.y, mercator);
    out.F64(s.x);
    out.F64(s.y);
  }
}

// The tables get room for the empty entry 0 the layer puts in front, so that it moves them in place.
bool DecodeVnkLines(VnkIn& in, int count, int cls, int version, std::vector<KbnArc>& lines) {
  lines.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count && in.Ok(); ++i) {
    KbnArc a;
    a.drawClass = in.I32();
    a.typeIndex = in.I32();
    if (version < kVnkVersion && (cls == KBN_CSTLINE || cls == KBN_WL || cls == KBN_RDCOMPT)) {
      a.typeIndex = KbnData::RemapOldClassIndex(cls, version, a.typeIndex);
      a.drawClass = a.typeIndex;
    }
    if (LineHasElevation(cls)) {
      a.elevation = in.I32();
    } else {
      a.name = in.Name();
    }
    const int n = in.Count(16);
    if (n < 0) return false;
    a.points.resize(static_cast<std::size_t>(n));
    for (FPOINT& p : a.points) {
      p.x = in.F64();
      p.y = in.F64();
    }
    a.UpdateExtent();
    lines.push_back(std::move(a));
  }
  return in.AtEnd();
}

bool DecodeVnkPoints(VnkIn& in, int count, int cls, std::vector<KbnPoint>& points) {
  points.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count && in.Ok(); ++i) {
    KbnPoint p;
    p.drawClass = in.I32();
    p.typeIndex = in.I32();
    p.admCode = in.I32();
    if (PointHasAltitude(cls)) {
      p.altitude = in.I32();
    } else {
      p.name = in.Name();
    }
    p.x = in.F64();
    p.y = in.F64();
    if (cls == KBN_ELEVPT) p.drawClass = p.typeIndex;
    points.push_back(std::move(p));
  }
  return in.AtEnd();
}

// Polygons refer to their rings by line number; references outside the lines table, or part ring counts
// that do not add up to the references, would send the drawing out of the table.
bool DecodeVnkPolygons(VnkIn& in, int count, int lineCount, std::vector<KbnPolygon>& polygons) {
  polygons.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i < count && in.Ok(); ++i) {
    KbnPolygon p;
    p.typeClass = in.I32();
    p.name = in.Name();
    p.admCode = in.I32();
    const int parts = in.Count(4);
    if (parts < 0) return false;
    p.ringsPerPart.resize(static_cast<std::size_t>(parts));
    std::int64_t rings = 0;
    for (int& r : p.ringsPerPart) {
      r = in.I32();
      if (r < 1) return false;
      rings += r;
    }
    const int arcs = in.Count(4);
    if (arcs < 0 || (parts > 0 && rings != arcs)) return false;
    p.arcs.resize(static_cast<std::size_t>(arcs));
    for (int& a : p.arcs) {
      a = in.I32();
      if (a < 1 || a > lineCount) return false;
    }
    p.label.x = in.F64();
    p.label.y = in.F64();
    polygons.push_back(std::move(p));
  }
  return in.AtEnd();
}

// The cache becomes the layer's source; the layer keeps its name (setting a path names the layer after
// the file).
void SetVnkSource(PuxData& layer, const char* vnkPath) {
  const std::string name = layer.GetName();
  layer.SetPathName(vnkPath);
  layer.SetName(name.c_str());
}

std::int64_t VnkBytesLeft(std::FILE* fp) {
  const long at = std::ftell(fp);
  if (at < 0 || std::fseek(fp, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(fp);
  if (end < 0 || std::fseek(fp, at, SEEK_SET) != 0) return -1;
  return end - at;
}

}  // namespace

// ---- Layer records --------------------------------------------------------------------------------------

KbnRecordSizes KbnData::GetRecordSize() const {
  const VnkSections s = VnkSectionSizes(*this);
  return {static_cast<int>(s.lines), static_cast<int>(s.points), static_cast<int>(s.polygons)};
}

bool KbnData::WriteRecord(std::FILE* fp, const char* vnkPath) {
  std::vector<std::uint8_t> buf;
  EncodeVnkRecord(*this, false, buf);
  SetVnkSource(*this, vnkPath);
  return std::fwrite(buf.data(), 1, buf.size(), fp) == buf.size();
}

bool KbnData::ReadRecord(std::FILE* fp, const char* vnkPath, int version) {
  const std::int64_t left = VnkBytesLeft(fp);
  std::uint8_t head[kVnkHeadSize];
  if (left < static_cast<std::int64_t>(kVnkHeadSize) || std::fread(head, 1, kVnkHeadSize, fp) != kVnkHeadSize) {
    return false;
  }
  const int cls = GetI32(head + 96);
  const std::int32_t lineCount = GetI32(head + 100);
  const std::int32_t pointCount = GetI32(head + 104);
  const std::int32_t polygonCount = GetI32(head + 108);
  const std::uint64_t lineBytes = static_cast<std::uint32_t>(GetI32(head + 116));
  const std::uint64_t pointBytes = static_cast<std::uint32_t>(GetI32(head + 120));
  const std::uint64_t polygonBytes = static_cast<std::uint32_t>(GetI32(head + 124));
  // Counts and sizes are checked against each other and the file before anything is allocated.
  if (lineCount < 0 || pointCount < 0 || polygonCount < 0) return false;
  if (lineBytes + pointBytes + polygonBytes > static_cast<std::uint64_t>(left) - kVnkHeadSize) return false;
  if (lineCount * kVnkLeastLine > lineBytes || pointCount * kVnkLeastPoint > pointBytes ||
      polygonCount * kVnkLeastPolygon > polygonBytes) {
    return false;
  }

  std::vector<KbnArc> lines;
  std::vector<KbnPoint> points;
  std::vector<KbnPolygon> polygons;
  // One buffer for the largest section, left uninitialised: fread fills what is used.
  const std::size_t largest = static_cast<std::size_t>(std::max({lineBytes, pointBytes, polygonBytes}));
  const std::unique_ptr<std::uint8_t[]> section(new std::uint8_t[largest ? largest : 1]);
  const auto readSection = [&](std::uint64_t size) {
    return size == 0 || std::fread(section.get(), 1, static_cast<std::size_t>(size), fp) == size;
  };
  if (!readSection(lineBytes)) return false;
  VnkIn lineIn(section.get(), static_cast<std::size_t>(lineBytes));
  if (!DecodeVnkLines(lineIn, lineCount, cls, version, lines)) return false;
  if (!readSection(pointBytes)) return false;
  VnkIn pointIn(section.get(), static_cast<std::size_t>(pointBytes));
  if (!DecodeVnkPoints(pointIn, pointCount, cls, points)) return false;
  if (!readSection(polygonBytes)) return false;
  VnkIn polygonIn(section.get(), static_cast<std::size_t>(polygonBytes));
  if (!DecodeVnkPolygons(polygonIn, polygonCount, lineCount, polygons)) return false;

  char name[kVnkNameSize];
  std::memcpy(name, head, kVnkNameSize);
  name[kVnkNameSize - 1] = '\0';
  SetPathName(vnkPath);
  SetName(name);
  SetFeatureClass(cls);
  const MapRect extent{GetF64(head + 64), GetF64(head + 72), GetF64(head + 80), GetF64(head + 88)};
  SetExtent(extent);
  // A stored height beyond any span of latitudes means plane rectangular coordinates.
  if (extent.ymax - extent.ymin > 180.0) SetCoordSystem(COORD_PLANE);
  SetTables(std::move(lines), std::move(points), std::move(polygons));
  UpdatePolygonExtents();
  return true;
}

int KbnData::RemapOldClassIndex(int featureClass, int version, int oldIndex) {
  static constexpr int kCstline[] = {0, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3};
  static constexpr int kRdCompt3[] = {0, 1, 2, 3, 5, 6};
  static constexpr int kRdCompt4[] = {0, 1, 2, 3, 5, 6, 4};
  static constexpr int kWl3[] = {0, 1, 2, 7, 8, 9, 10, 11, 12, 4, 5, 6};
  static constexpr int kWl4[] = {0, 1, 2, 7, 8, 9, 10, 11, 12, 4, 5, 6, 3};
  if (version < 2 || version > 4 || oldIndex < 0) return oldIndex;
  std::span<const int> table;
  switch (featureClass) {
    case KBN_CSTLINE: table = kCstline; break;
    case KBN_RDCOMPT: table = version == 4 ? std::span<const int>(kRdCompt4) : std::span<const int>(kRdCompt3); break;
    case KBN_WL: table = version == 4 ? std::span<const int>(kWl4) : std::span<const int>(kWl3); break;
    default: return oldIndex;
  }
  return oldIndex < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(oldIndex)] : oldIndex;
}

// ---- Header -----------------------------------------------------------------------------------------------

FileResult CheckVnkHeader(std::FILE* fp, VnkHeaderInfo& info) {
  if (std::fseek(fp, 0, SEEK_END) != 0) return FR_READ_FAILED;
  const long length = std::ftell(fp);
  if (length < 0 || std::fseek(fp, 0, SEEK_SET) != 0) return FR_READ_FAILED;
  if (length <= static_cast<long>(kVnkFixedSize) - 1) return FR_UNSUPPORTED_FORMAT;
  std::uint8_t h[kVnkFixedSize];
  if (std::fread(h, 1, kVnkFixedSize, fp) != kVnkFixedSize) return FR_READ_FAILED;
  if (std::memcmp(h, kVnkMagic, kVnkMagicSize) != 0) return FR_UNSUPPORTED_FORMAT;
  info.totalSize = static_cast<std::uint32_t>(GetI32(h + 20));
  if (static_cast<std::uint64_t>(length) != info.totalSize) return FR_UNSUPPORTED_FORMAT;
  if (h[17] < '1' || h[17] > '5') return FR_UNSUPPORTED_FORMAT;
  info.version = h[17] - '0';
  info.kind = GetI32(h + 24);
  info.layerCount = GetI32(h + 28);
  return FR_SUCCESS;
}

FileResult ProbeVnkFile(const char* path, int* kind) {
  std::FILE* fp = vn::OpenFile(path, "rb");
  if (!fp) return FR_CANNOT_OPEN;
  VnkHeaderInfo info;
  const FileResult r = CheckVnkHeader(fp, info);
  std::fclose(fp);
  if (r == FR_SUCCESS && kind) *kind = info.kind;
  return r;
}

// ---- The set ------------------------------------------------------------------------------------------------

int Kbn::ReadVnk(const char* path) {
  std::FILE* fp = vn::OpenFile(path, "rb");
  if (!fp) return 0;
  VnkHeaderInfo info;
  if (CheckVnkHeader(fp, info) != FR_SUCCESS) {
    std::fclose(fp);
    return 0;
  }
  if (info.version == 1) {
    std::fclose(fp);
    ShowWarning("%s\n\nこのvnkファイルはサポートしていません。"_sj, path);
    return 0;
  }
  // Every record takes at least its head, so the count is bounded by the file before any layer is made.
  if (info.totalSize < kVnkHeaderSize || info.layerCount < 0 ||
      static_cast<std::uint64_t>(info.layerCount) * kVnkHeadSize > info.totalSize - kVnkHeaderSize) {
    std::fclose(fp);
    return 0;
  }
  m_nSetType = info.kind;

  KbnDispSettings disp;
  if (info.version == kVnkVersion) {
    std::vector<std::uint8_t> bytes(kKbnDispBytes);
    if (std::fread(bytes.data(), 1, bytes.size(), fp) != bytes.size()) {
      std::fclose(fp);
      return 0;
    }
    disp = KbnDispSettings::FromBytes(bytes.data());
  }
  if (std::fseek(fp, static_cast<long>(kVnkHeaderSize), SEEK_SET) != 0) {
    std::fclose(fp);
    return 0;
  }

  vn::WaitWindow progress{vn::WaitWindowKind::kProgressNoCancel};
  progress.Create(nullptr);
  progress.SetTitle("VeldeNoka用 基盤地図情報形式ファイルの読み込み中"_sj);
  progress.SetMessage(path);
  progress.SetRange(0, info.layerCount);
  const bool wasEmpty = m_layers.empty();
  int accepted = 0;
  int added = 0;
  for (int i = 1; i <= info.layerCount; ++i) {
    progress.SetPos(i);
    auto layer = std::make_unique<KbnData>();
    // A damaged record ends the file: what lies behind it cannot be found.
    if (!layer->ReadRecord(fp, path, info.version)) break;
    ++accepted;
    if (HasLayerNamed(layer->GetName())) continue;
    if (m_bMercator) layer->LatLonToMercator();
    m_layers.push_back(std::move(layer));
    ++added;
  }
  std::fclose(fp);
  progress.DestroyWindow();
  if (added > 0) {
    if (wasEmpty) m_disp = disp;
    UpdateExtent();
  }
  return accepted;
}

FileResult Kbn::WriteVnk(const char* path) {
  std::uint64_t total = kVnkHeaderSize;
  for (const auto& l : m_layers) {
    if (const auto* k = dynamic_cast<const KbnData*>(l.get())) total += VnkSectionSizes(*k).Total();
  }
  if (total > 0xFFFFFFFFull) {
    ShowWarning("ファイルサイズが %.0f になります。\n4Gbytes 以上はサポートしておりません。"_sj,
                static_cast<double>(total));
    return FR_CANCELLED;
  }
  vn::AtomicFileWriter out(path);
  std::FILE* fp = out.File();
  if (!fp) return FR_CANNOT_OPEN;
  const FileResult r = WriteVnkTo(fp, path, static_cast<std::uint32_t>(total));
  // Without a commit the writer drops its temporary file and the target stays as it was.
  if (r != FR_SUCCESS) return r;
  if (!out.Commit()) return FR_WRITE_FAILED;
  // Only a cache that is really there may stand for the source files.
  for (auto& l : m_layers) {
    if (dynamic_cast<KbnData*>(l.get())) SetVnkSource(*l, path);
  }
  return FR_SUCCESS;
}

FileResult Kbn::WriteVnkTo(std::FILE* fp, const char* path, std::uint32_t totalSize) {
  std::vector<const KbnData*> layers;
  for (const auto& l : m_layers) {
    if (const auto* k = dynamic_cast<const KbnData*>(l.get())) layers.push_back(k);
  }
  const int count = static_cast<int>(layers.size());
  std::vector<std::uint8_t> buf(kVnkHeaderSize, 0);
  std::memcpy(buf.data(), kVnkMagic, kVnkMagicSize);
  buf[17] = static_cast<std::uint8_t>('0' + kVnkVersion);
  PutI32(&buf[20], static_cast<std::int32_t>(totalSize));
  PutI32(&buf[24], m_nSetType);
  PutI32(&buf[28], count);
  m_disp.ToBytes(&buf[kVnkFixedSize]);
  if (std::fwrite(buf.data(), 1, buf.size(), fp) != buf.size()) return FR_WRITE_FAILED;

  vn::WaitWindow progress{vn::WaitWindowKind::kProgress};
  progress.Create(nullptr);
  progress.SetTitle(GetCaption(m_nSetType).c_str());
  progress.SetRange(0, count);
  for (int j = 1; j <= count; ++j) {
    char line[64];
    std::snprintf(line, sizeof line, "ファイル保存中   %d / %d"_sj, j, count);
    progress.SetMessage(line);
    if (progress.CheckCancel()) {
      progress.DestroyWindow();
      ShowWarning("%s の保存を中止しました。"_sj, path);
      return FR_CANCELLED;
    }
    const KbnData& layer = *layers[static_cast<std::size_t>(j - 1)];
    EncodeVnkRecord(layer, layer.GetCoordSystem() == COORD_MERCATOR, buf);
    if (std::fwrite(buf.data(), 1, buf.size(), fp) != buf.size()) return FR_WRITE_FAILED;
    progress.SetPos(j);
  }
  progress.DestroyWindow();
  return FR_SUCCESS;
}
