// Reading a Shapefile set: the ".shp" header and record area, the record offsets from the ".shx" (or from a
// scan of the ".shp"), the per-type record readers, and the ".dbf", ".prj" and ".cpg" beside it.
//
// Every count, part start and offset read from the files is checked against the bytes really there before
// it is used; a record that does not fit refuses the whole file with 14.
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <strings.h>

#include "formats/shapefile/Shp.h"
#include "orvlib/RingNesting.h"
#include "platform/files/FileSys.h"
#include "platform/files/LargeMemory.h"
#include "platform/Sjis.h"
#include "util/PathUtil.h"

namespace {

struct ShpFileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using ShpFilePtr = std::unique_ptr<FILE, ShpFileCloser>;

constexpr int kShpHeaderBytes = 100;
constexpr std::int32_t kShpFileCode = 9994;
constexpr std::int32_t kShpVersion = 1000;
// The largest ".shp" whose length the header's 32-bit word count can state.
constexpr std::int64_t kShpMaxFileBytes = 2 * static_cast<std::int64_t>(0x7FFFFFFF);

std::int32_t ShpBe32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                   static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]));
}

std::int32_t ShpLe32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

double ShpLeDouble(const std::uint8_t* p) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, p, 8);
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
  return std::bit_cast<double>(bits);
}

// The x, y pairs of a record's points as MapPoints, so that a vector takes them straight into storage it
// has not filled before.
class ShpLePointIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = MapPoint;
  using difference_type = std::ptrdiff_t;
  using pointer = const MapPoint*;
  using reference = MapPoint;

  ShpLePointIterator() = default;
  explicit ShpLePointIterator(const std::uint8_t* p) : m_p(p) {}

  MapPoint operator*() const { return MapPoint{ShpLeDouble(m_p), ShpLeDouble(m_p + 8)}; }
  MapPoint operator[](difference_type n) const { return *(*this + n); }
  ShpLePointIterator& operator++() {
    m_p += 16;
    return *this;
  }
  ShpLePointIterator operator++(int) {
    ShpLePointIterator was = *this;
    m_p += 16;
    return was;
  }
  ShpLePointIterator& operator--() {
    m_p -= 16;
    return *this;
  }
  ShpLePointIterator operator--(int) {
    ShpLePointIterator was = *this;
    m_p -= 16;
    return was;
  }
  ShpLePointIterator& operator+=(difference_type n) {
    m_p += 16 * n;
    return *this;
  }
  ShpLePointIterator& operator-=(difference_type n) {
    m_p -= 16 * n;
    return *this;
  }
  friend ShpLePointIterator operator+(ShpLePointIterator i, difference_type n) { return i += n; }
  friend ShpLePointIterator operator+(difference_type n, ShpLePointIterator i) { return i += n; }
  friend ShpLePointIterator operator-(ShpLePointIterator i, difference_type n) { return i -= n; }
  friend difference_type operator-(const ShpLePointIterator& a, const ShpLePointIterator& b) {
    return (a.m_p - b.m_p) / 16;
  }
  friend bool operator==(const ShpLePointIterator& a, const ShpLePointIterator& b) { return a.m_p == b.m_p; }
  friend auto operator<=>(const ShpLePointIterator& a, const ShpLePointIterator& b) { return a.m_p <=> b.m_p; }

 private:
  const std::uint8_t* m_p = nullptr;
};

MapRect ShpLeBox(const std::uint8_t* p) {
  return MapRect{ShpLeDouble(p), ShpLeDouble(p + 8), ShpLeDouble(p + 16), ShpLeDouble(p + 24)};
}

std::int64_t ShpOpenFileSize(FILE* f) {
  struct stat st {};
  if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

// The bytes after the header of a ".shp" or ".shx": the file's own pages mapped read-only where the system
// allows it, so that no fresh memory is filled with a copy of them; else a block they are read into.
class ShpRecordArea {
 public:
  ShpRecordArea(FILE* f, std::int64_t size) : m_size(static_cast<std::size_t>(size)) {
    // The area starts at byte 100, inside the first page: the page is mapped from the file's start.
    const std::size_t mapped = m_size + kShpHeaderBytes;
    void* p = ::mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE | MAP_POPULATE, ::fileno(f), 0);
    if (p != MAP_FAILED) {
      m_map = p;
      m_mapped = mapped;
      m_data = static_cast<const std::uint8_t*>(p) + kShpHeaderBytes;
      return;
    }
    m_block = std::make_unique<vn::LargeBlock>(m_size);
    if (!m_block->Data() || std::fread(m_block->Data(), 1, m_size, f) != m_size) {
      m_failed = true;
      return;
    }
    m_data = m_block->Data();
  }
  ~ShpRecordArea() {
    if (m_map) ::munmap(m_map, m_mapped);
  }
  ShpRecordArea(const ShpRecordArea&) = delete;
  ShpRecordArea& operator=(const ShpRecordArea&) = delete;

  // Null when the memory could not be had or the read failed.
  const std::uint8_t* Data() const { return m_data; }
  bool OutOfMemory() const { return !m_data && !m_failed; }

 private:
  std::size_t m_size;
  void* m_map = nullptr;
  std::size_t m_mapped = 0;
  std::unique_ptr<vn::LargeBlock> m_block;
  const std::uint8_t* m_data = nullptr;
  bool m_failed = false;
};

// Smallest content, in 16-bit words, of a record that is not a null record.
int ShpMinContentWords(int type) {
  switch (type) {
    case SHPT_POINT:
    case SHPT_POINTM:
      return 10;
    case SHPT_POINTZ:
      return 18;
    case SHPT_MULTIPOINT:
    case SHPT_MULTIPOINTM:
      return 20;
    case SHPT_MULTIPOINTZ:
      return 28;
    case SHPT_POLYLINEZ:
    case SHPT_POLYGONZ:
      return 30;
    default:
      return 22;
  }
}

}  // namespace

// The per-type readers over the record area. Each makes two passes over the offsets: the first checks every
// record and counts the elements, the second builds them.
class ShpFileReader {
 public:
  ShpFileReader(Shp& layer, const std::uint8_t* area, std::int64_t size, const std::vector<std::int64_t>& offsets)
      : m_layer(layer), m_area(area), m_size(size), m_offsets(offsets), m_type(layer.GetShapeType()),
        m_min(ShpMinContentWords(layer.GetShapeType())) {}

  // Each returns the number of records (null records included) or -1.
  int ReadPoints();
  int ReadMultiPoints();
  int ReadPolyLines();
  int ReadPolygons(bool multipatch);

 private:
  // One record as checked: its content, the content's bytes, and whether it carries no geometry.
  struct Record {
    const std::uint8_t* content = nullptr;
    std::int64_t bytes = 0;
    bool null = true;
  };
  // Counts of a PolyLine, Polygon or MultiPatch record.
  struct PartsRecord {
    int parts = 0;
    int points = 0;
    const std::uint8_t* starts = nullptr;
    const std::uint8_t* xy = nullptr;
  };

  // False when the record does not lie inside the area, or is short of the minimum without being null.
  bool Fetch(std::size_t i, Record& r) const;
  // False when its counts, part starts or points do not fit the content.
  bool FetchParts(const Record& r, bool multipatch, PartsRecord& p) const;
  int PartStart(const PartsRecord& p, int k) const {
    return k >= p.parts ? p.points : ShpLe32(p.starts + 4 * static_cast<std::size_t>(k));
  }
  static void CopyPoints(const std::uint8_t* xy, int first, int end, std::pmr::vector<MapPoint>& out);
  // Room for the elements and their points, in memory that fills fast.
  void ReserveParts(std::size_t parts, std::size_t points);
  // The message of a table that cannot be made; -1.
  static int AllocationFailed();

  Shp& m_layer;
  const std::uint8_t* m_area;
  std::int64_t m_size;
  const std::vector<std::int64_t>& m_offsets;
  int m_type;
  int m_min;
};

bool ShpFileReader::Fetch(std::size_t i, Record& r) const {
  const std::int64_t at = m_offsets[i];
  if (at < 0 || at > m_size - 8) return false;
  const std::int64_t words = ShpBe32(m_area + at + 4);
  if (words < 0 || 2 * words > m_size - at - 8) return false;
  r.content = m_area + at + 8;
  r.bytes = 2 * words;
  if (words < m_min) {
    // Below the minimum only a null record is allowed.
    if (words != 2 || ShpLe32(r.content) != SHPT_NULL) return false;
    r.null = true;
    return true;
  }
  const int type = ShpLe32(r.content);
  if (type != m_type && type != SHPT_NULL) return false;
  r.null = type == SHPT_NULL;
  return true;
}

bool ShpFileReader::FetchParts(const Record& r, bool multipatch, PartsRecord& p) const {
  p.parts = ShpLe32(r.content + 36);
  p.points = ShpLe32(r.content + 40);
  if (p.parts < 1) return true;
  if (p.points < 0) return false;
  const std::int64_t typeBytes = multipatch ? 4 * static_cast<std::int64_t>(p.parts) : 0;
  const std::int64_t need = 44 + 4 * static_cast<std::int64_t>(p.parts) + typeBytes + 16 * static_cast<std::int64_t>(p.points);
  if (need > r.bytes) return false;
  p.starts = r.content + 44;
  p.xy = p.starts + 4 * static_cast<std::size_t>(p.parts) + static_cast<std::size_t>(typeBytes);
  int previous = 0;
  for (int k = 0; k < p.parts; ++k) {
    const int s = PartStart(p, k);
    if (s < previous || s > p.points) return false;
    previous = s;
  }
  return true;
}

void ShpFileReader::ReserveParts(std::size_t parts, std::size_t points) {
  std::vector<ShpPart>& table = m_layer.m_parts;
  table.reserve(table.size() + parts);
  vn::AdviseHugePages(table.data() + table.size(), parts * sizeof(ShpPart));
  m_layer.m_pointStore = std::make_unique<std::pmr::monotonic_buffer_resource>(
      std::max<std::size_t>(points * sizeof(MapPoint), 64), vn::LargeTableResource());
}

void ShpFileReader::CopyPoints(const std::uint8_t* xy, int first, int end, std::pmr::vector<MapPoint>& out) {
  const ShpLePointIterator from(xy + 16 * static_cast<std::size_t>(first));
  out.assign(from, from + (end - first));
}

int ShpFileReader::AllocationFailed() {
  ShowWarning("%s", "メモリの確保に失敗しました。"_sj);
  return -1;
}

int ShpFileReader::ReadPoints() {
  std::size_t count = 0;
  Record r;
  for (std::size_t i = 0; i < m_offsets.size(); ++i) {
    if (!Fetch(i, r)) return -1;
    if (!r.null) ++count;
  }
  try {
    m_layer.m_points.reserve(count + 1);
    vn::AdviseHugePages(m_layer.m_points.data() + 1, count * sizeof(ShpPoint));
    for (std::size_t i = 0; i < m_offsets.size(); ++i) {
      Fetch(i, r);
      if (r.null) continue;
      m_layer.m_points.push_back(
          ShpPoint{0, static_cast<int>(i + 1), ShpLeDouble(r.content + 4), ShpLeDouble(r.content + 12)});
    }
  } catch (const std::bad_alloc&) {
    return AllocationFailed();
  }
  return static_cast<int>(m_offsets.size());
}

int ShpFileReader::ReadMultiPoints() {
  std::int64_t count = 0;
  Record r;
  for (std::size_t i = 0; i < m_offsets.size(); ++i) {
    if (!Fetch(i, r)) return -1;
    if (r.null) continue;
    const std::int32_t n = ShpLe32(r.content + 36);
    if (n > 0 && 40 + 16 * static_cast<std::int64_t>(n) > r.bytes) return -1;
    if (n > 0) count += n;
  }
  try {
    m_layer.m_points.reserve(static_cast<std::size_t>(count) + 1);
    vn::AdviseHugePages(m_layer.m_points.data() + 1, static_cast<std::size_t>(count) * sizeof(ShpPoint));
    for (std::size_t i = 0; i < m_offsets.size(); ++i) {
      Fetch(i, r);
      if (r.null) continue;
      const std::int32_t n = ShpLe32(r.content + 36);
      const std::uint8_t* p = r.content + 40;
      for (std::int32_t k = 0; k < n; ++k, p += 16) {
        m_layer.m_points.push_back(ShpPoint{0, static_cast<int>(i + 1), ShpLeDouble(p), ShpLeDouble(p + 8)});
      }
    }
  } catch (const std::bad_alloc&) {
    return AllocationFailed();
  }
  return static_cast<int>(m_offsets.size());
}

int ShpFileReader::ReadPolyLines() {
  std::size_t elements = 0;
  std::size_t parts = 0;
  std::size_t points = 0;
  int noParts = 0;
  bool multiPart = false;
  int multiPartRecords = 0;
  Record r;
  PartsRecord pr;
  for (std::size_t i = 0; i < m_offsets.size(); ++i) {
    if (!Fetch(i, r)) return -1;
    if (r.null) continue;
    if (!FetchParts(r, false, pr)) return -1;
    if (pr.parts < 1) {
      ++noParts;
      continue;
    }
    ++elements;
    parts += static_cast<std::size_t>(pr.parts);
    points += static_cast<std::size_t>(pr.points);
    if (pr.parts > 1) {
      multiPart = true;
      ++multiPartRecords;
    }
  }
  if (noParts > 0) ShowWarning("パートの個数が 0 のPolyLineが %d 個ありました。"_sj, noParts);
  m_layer.m_nMultiPartLines = multiPartRecords;
  try {
    ReserveParts(multiPart ? parts : elements, points);
    for (std::size_t i = 0; i < m_offsets.size(); ++i) {
      Fetch(i, r);
      if (r.null) continue;
      FetchParts(r, false, pr);
      if (pr.parts < 1) continue;
      const MapRect box = ShpLeBox(r.content + 4);
      if (!multiPart) {
        ShpPart& e = m_layer.m_parts.emplace_back(m_layer.m_pointStore.get());
        e.record = static_cast<int>(i + 1);
        CopyPoints(pr.xy, 0, pr.points, e.points);
        e.box = box;
        continue;
      }
      // Every part its own element; a record of one part keeps the record's box.
      for (int k = 0; k < pr.parts; ++k) {
        ShpPart& e = m_layer.m_parts.emplace_back(m_layer.m_pointStore.get());
        e.record = static_cast<int>(i + 1);
        CopyPoints(pr.xy, PartStart(pr, k), PartStart(pr, k + 1), e.points);
        if (pr.parts == 1) {
          e.box = box;
        } else {
          e.UpdateExtent();
        }
      }
    }
  } catch (const std::bad_alloc&) {
    return AllocationFailed();
  }
  return static_cast<int>(m_offsets.size());
}

int ShpFileReader::ReadPolygons(bool multipatch) {
  std::size_t records = 0;
  std::size_t rings = 0;
  std::size_t points = 0;
  Record r;
  PartsRecord pr;
  for (std::size_t i = 0; i < m_offsets.size(); ++i) {
    if (!Fetch(i, r)) return -1;
    if (r.null) continue;
    if (!FetchParts(r, multipatch, pr)) return -1;
    if (pr.parts < 1) continue;
    ++records;
    rings += static_cast<std::size_t>(pr.parts);
    points += static_cast<std::size_t>(pr.points);
  }
  int mismatches = 0;
  int firstRecord = 0, firstNew = 0, firstOld = 0;
  try {
    m_layer.m_polygons.reserve(records + 1);
    ReserveParts(rings, points);
    RingNesting scratch;
    for (std::size_t i = 0; i < m_offsets.size(); ++i) {
      Fetch(i, r);
      if (r.null) continue;
      FetchParts(r, multipatch, pr);
      if (pr.parts < 1) continue;
      ShpPolygon& poly = m_layer.m_polygons.emplace_back();
      poly.record = static_cast<int>(i + 1);
      poly.box = ShpLeBox(r.content + 4);
      poly.rings.reserve(static_cast<std::size_t>(pr.parts));
      for (int k = 0; k < pr.parts; ++k) {
        ShpPart& e = m_layer.m_parts.emplace_back(m_layer.m_pointStore.get());
        e.record = poly.record;
        CopyPoints(pr.xy, PartStart(pr, k), PartStart(pr, k + 1), e.points);
        e.UpdateExtent();
        poly.rings.push_back(m_layer.PartCount());
      }
      if (pr.parts > 1) {
        const int polygonId = m_layer.PolygonCount();
        const int before = pr.parts;
        if (!m_layer.MakeRegion(polygonId, scratch) && mismatches++ == 0) {
          firstRecord = poly.record;
          firstNew = m_layer.Polygon(polygonId).RingCount();
          firstOld = before;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    return AllocationFailed();
  }
  if (mismatches > 0) Shp::ReportRegionMismatches(mismatches, firstRecord, firstNew, firstOld);
  // The file's record boxes are trusted only when the first one agrees with its rings.
  if (!multipatch && m_layer.PolygonCount() >= 1) {
    const MapRect stored = m_layer.Polygon(1).box;
    m_layer.UpdateRecordExtent(1);
    if (!(m_layer.Polygon(1).box == stored)) m_layer.UpdateRecordExtents();
  }
  return static_cast<int>(m_offsets.size());
}

// ---- The layer's reading operations -------------------------------------------------------------------------

namespace {

// The header's length in words (0 when it is no Shapefile header); stores type and extent.
std::int32_t ShpParseFileHeader(Shp& layer, const std::uint8_t* h) {
  if (ShpBe32(h) != kShpFileCode || ShpLe32(h + 28) != kShpVersion) return 0;
  layer.SetShapeType(ShpLe32(h + 32));
  MapRect e = ShpLeBox(h + 36);
  if (e.xmin > e.xmax) std::swap(e.xmin, e.xmax);
  if (e.ymin > e.ymax) std::swap(e.ymin, e.ymax);
  layer.SetExtent(e);
  return ShpBe32(h + 24);
}

// The record offsets from the ".shx": false when it is missing, not an index header, or short.
bool ShpReadShxOffsets(const char* shpPath, std::vector<std::int64_t>& offsets) {
  const std::string shx = vn::FindFileNoCase(ChangeFileExt(shpPath, ".shx").c_str());
  if (shx.empty()) return false;
  ShpFilePtr f(vn::OpenFile(shx.c_str(), "rb"));
  if (!f) return false;
  std::uint8_t h[kShpHeaderBytes];
  if (std::fread(h, 1, sizeof h, f.get()) != sizeof h) return false;
  const std::int64_t words = ShpBe32(h + 24);
  if (ShpBe32(h) != kShpFileCode || ShpLe32(h + 28) != kShpVersion || words <= 50) return false;
  const std::int64_t bytes = 2 * words - kShpHeaderBytes;
  // The entries the header promises must be in the file before room is made for them.
  if (bytes > ShpOpenFileSize(f.get()) - kShpHeaderBytes) return false;
  const ShpRecordArea entries(f.get(), bytes);
  if (!entries.Data()) return false;
  try {
    offsets.reserve(static_cast<std::size_t>(bytes / 8));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::int64_t at = 0; at + 8 <= bytes; at += 8) {
    offsets.push_back(2 * static_cast<std::int64_t>(ShpBe32(entries.Data() + at)) - kShpHeaderBytes);
  }
  return true;
}

// The record offsets found by walking the records: false at a record of another type than the file's (a
// null record among them), at one that reaches past the area, or at a content length that would not move
// the walk forward.
bool ShpScanRecordOffsets(const std::uint8_t* area, std::int64_t size, int type, std::vector<std::int64_t>& offsets) {
  std::int64_t at = 0;
  while (at < size) {
    if (at > size - 12) return false;
    if (ShpLe32(area + at + 8) != type) return false;
    const std::int64_t advance = 2 * static_cast<std::int64_t>(ShpBe32(area + at + 4)) + 8;
    if (advance <= 8) return false;
    offsets.push_back(at);
    at += advance;
  }
  return true;
}

}  // namespace

std::string Shp::SiblingFile(const char* path, const char* ext) {
  const std::string wanted = ChangeFileExt(path, ext);
  std::string found = vn::FindFileNoCase(wanted.c_str());
  return found.empty() ? wanted : found;
}

FileResult Shp::ReadFirstLine(const char* path, std::string& line) {
  ShpFilePtr f(path ? vn::OpenFile(path, "rt") : nullptr);
  if (!f) return FR_CANNOT_OPEN;
  char buf[1024];
  if (!std::fgets(buf, sizeof buf, f.get())) return FR_UNSUPPORTED_FORMAT;
  line = buf;
  return FR_SUCCESS;
}

FileResult Shp::ReadFileHeader(const char* path) {
  ShpFilePtr f(path ? vn::OpenFile(path, "rb") : nullptr);
  if (!f) return FR_CANNOT_OPEN;
  std::uint8_t h[kShpHeaderBytes];
  if (std::fread(h, 1, sizeof h, f.get()) != sizeof h) return FR_READ_FAILED;
  if (ShpParseFileHeader(*this, h) < 50) return FR_UNSUPPORTED_FORMAT;
  if (!SetGeomTypeFromShapeType()) {
    ShowWarning("%s\n シェープタイプ %d はサポートしていません。"_sj, path, m_nShapeType);
    return FR_CANCELLED;
  }
  return FR_SUCCESS;
}

FileResult Shp::Read(const char* path, bool readDbf) {
  ShpFilePtr f(path ? vn::OpenFile(path, "rb") : nullptr);
  if (!f) return FR_CANNOT_OPEN;
  SetPathName(path);
  std::uint8_t h[kShpHeaderBytes];
  if (std::fread(h, 1, sizeof h, f.get()) != sizeof h) return FR_READ_FAILED;
  const std::int64_t words = ShpParseFileHeader(*this, h);
  if (words < 50) return FR_UNSUPPORTED_FORMAT;
  if (!SetGeomTypeFromShapeType()) {
    ShowWarning("%s\n シェープタイプ %d はサポートしていません。"_sj, path, m_nShapeType);
    return FR_CANCELLED;
  }
  const std::int64_t fileSize = ShpOpenFileSize(f.get());
  if (fileSize > kShpMaxFileBytes) {
    ShowWarning("%s\n 4GBを超えるシェープファイルは処理できません。"_sj, path);
    return FR_CANCELLED;
  }

  int records = 0;
  if (words > 50) {
    const std::int64_t size = 2 * words - kShpHeaderBytes;
    // A header that promises more than the file holds is a short read, found before any room is made.
    if (size > fileSize - kShpHeaderBytes) return FR_READ_FAILED;
    const ShpRecordArea bytes(f.get(), size);
    const std::uint8_t* area = bytes.Data();
    if (!area) return bytes.OutOfMemory() ? FR_OUT_OF_MEMORY : FR_READ_FAILED;
    f.reset();
    std::vector<std::int64_t> offsets;
    if (!ShpReadShxOffsets(path, offsets)) {
      offsets.clear();
      if (!ShpScanRecordOffsets(area, size, m_nShapeType, offsets)) return FR_UNSUPPORTED_FORMAT;
    }
    ShpFileReader reader(*this, area, size, offsets);
    switch (m_nShapeType) {
      case SHPT_POINT:
      case SHPT_POINTZ:
      case SHPT_POINTM:
        records = reader.ReadPoints();
        break;
      case SHPT_MULTIPOINT:
      case SHPT_MULTIPOINTZ:
      case SHPT_MULTIPOINTM:
        records = reader.ReadMultiPoints();
        break;
      case SHPT_POLYLINE:
      case SHPT_POLYLINEZ:
      case SHPT_POLYLINEM:
        records = reader.ReadPolyLines();
        break;
      case SHPT_MULTIPATCH:
        records = reader.ReadPolygons(true);
        break;
      default:
        records = reader.ReadPolygons(false);
        break;
    }
    if (records < 0) return FR_UNSUPPORTED_FORMAT;
  }
  f.reset();

  if (readDbf || m_nGeomType == GEOM_POINT) {
    const std::string dbf = SiblingFile(path, ".dbf");
    const FileResult r = m_dbf.ReadDbf(dbf.c_str(), records);
    if (r != FR_SUCCESS) {
      ShowFileError(r, dbf.c_str());
      return FR_CANCELLED;
    }
  }
  if (m_extent.xmin == m_extent.xmax) {
    ShowWarning("%s", "バウンディング・ボックスのX方向サイズが 0 になっています。"_sj);
    m_extent.xmin -= 0.005;
    m_extent.xmax += 0.005;
  }
  if (m_extent.ymin == m_extent.ymax) {
    ShowWarning("%s", "バウンディング・ボックスのY方向サイズが 0 になっています。"_sj);
    m_extent.ymin -= 0.005;
    m_extent.ymax += 0.005;
  }
  ReadPrjFile(SiblingFile(path, ".prj").c_str());
  ReadCpgFile(SiblingFile(path, ".cpg").c_str());
  if (m_bUtf8) m_dbf.ConvertFromUtf8(path);
  return FR_SUCCESS;
}

FileResult Shp::ReadCpgFile(const char* path) {
  std::string line;
  const FileResult r = ReadFirstLine(path, line);
  if (r != FR_SUCCESS) return r;
  if (line.size() >= 32) {
    ShowWarning("error: %s\n[%s]\n", path, line.c_str());
    return FR_UNSUPPORTED_FORMAT;
  }
  if (!line.empty() && line.back() == '\n') line.pop_back();
  // Files written on Windows end their line with CR LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  m_bUtf8 = ::strcasecmp(line.c_str(), "UTF-8") == 0;
  m_codePage = line;
  return FR_SUCCESS;
}
