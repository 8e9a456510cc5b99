// Writing a Shapefile set: a 100-byte header in both the ".shp" and the ".shx", records of a big-endian
// number and length followed by little-endian content, one 8-byte index entry per record.
#include <strings.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "formats/shapefile/Shp.h"
#include "platform/Sjis.h"
#include "platform/files/AtomicFileSet.h"
#include "platform/MessageBox.h"
#include "util/PathUtil.h"

namespace {

// Bytes are gathered and handed to the stream about this many at a time.
constexpr std::size_t kShpWriteSlice = 1 << 20;

// Shifting the value gives the same bytes on any host: 9994 is hex 270A and comes out as 00 00 27
// 0A.
void ShpPutBe32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const char b[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                     static_cast<char>(u)};
  out.append(b, 4);
}

void ShpPutLe32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const char b[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 24)};
  out.append(b, 4);
}

// The bit pattern is copied into an integer so that it can be shifted out lowest byte first,
// whatever the byte order of the host.
void ShpPutLeDouble(std::string& out, double d) {
  std::uint64_t u = 0;
  std::memcpy(&u, &d, 8);
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<char>(u >> (8 * i));
  out.append(b, 8);
}

void ShpPutBox(std::string& out, const MapRect& r) {
  ShpPutLeDouble(out, r.xmin);
  ShpPutLeDouble(out, r.ymin);
  ShpPutLeDouble(out, r.xmax);
  ShpPutLeDouble(out, r.ymax);
}

// One file's bytes after its header, counted from the start of the file.
class ShpRecordStream {
 public:
  explicit ShpRecordStream(FILE* file) : m_file(file) { m_bytes.reserve(kShpWriteSlice + 1024); }
  std::string& Bytes() { return m_bytes; }
  // Counts the bytes already handed over plus those still waiting, so record offsets stay right
  // wherever a flush falls.
  std::int64_t Position() const { return m_flushed + static_cast<std::int64_t>(m_bytes.size()); }
  bool Flush() {
    // A failure is remembered: later calls write nothing more and keep returning false, so the
    // last flush still reports an earlier error.
    if (m_ok && !m_bytes.empty()) m_ok = std::fwrite(m_bytes.data(), 1, m_bytes.size(), m_file) == m_bytes.size();
    m_flushed += static_cast<std::int64_t>(m_bytes.size());
    m_bytes.clear();
    return m_ok;
  }
  bool FlushWhenFull() { return m_bytes.size() < kShpWriteSlice || Flush(); }

 private:
  FILE* m_file;
  std::string m_bytes;
  // Starts at 100 because the file header is written before a stream is opened on the file.
  std::int64_t m_flushed = 100;
  bool m_ok = true;
};

// Offsets and lengths are 32-bit counts of 16-bit words.
constexpr std::int64_t kShpMaxWords = INT32_MAX;

// Record header in the ".shp", index entry in the ".shx"; false when the offset no longer fits.
bool ShpBeginRecord(ShpRecordStream& shp, ShpRecordStream& shx, int number, std::int64_t words) {
  // The offset has to be taken before anything of this record is appended. The first record starts
  // at byte 100, word 50; after a point record of 4 header words and 10 content words the next
  // starts at word 64.
  const std::int64_t offset = shp.Position() / 2;
  // Checked before either file is touched, so the index never gains an entry without its record.
  // Since the record's end is tested, the 32-bit casts here, and the final length of the \".shp\"
  // in its header, fit as well.
  if (offset + 4 + words > kShpMaxWords) return false;
  ShpPutBe32(shx.Bytes(), static_cast<std::int32_t>(offset));
  ShpPutBe32(shx.Bytes(), static_cast<std::int32_t>(words));
  ShpPutBe32(shp.Bytes(), number);
  ShpPutBe32(shp.Bytes(), static_cast<std::int32_t>(words));
  return true;
}

FileResult ShpFinishRecords(ShpRecordStream& shp, ShpRecordStream& shx, bool fits) {
  if (!fits) return FR_UNSUPPORTED_FORMAT;
  const bool ok = shp.Flush();
  // The index is flushed even when the records failed, because its call stands first in the
  // condition.
  return shx.Flush() && ok ? FR_SUCCESS : FR_WRITE_FAILED;
}

int ShpTwoDimensionalType(int type) {
  switch (type) {
    case SHPT_POINTZ:
    case SHPT_POINTM:
      return SHPT_POINT;
    case SHPT_POLYLINEZ:
    case SHPT_POLYLINEM:
      return SHPT_POLYLINE;
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM:
      return SHPT_POLYGON;
    default:
      return type;
  }
}

}  // namespace

// Write calls this twice for each file: first with length 0 to hold the place, then with the real
// length once the records are out. The fields add up to 4 + 20 + 4 + 4 + 4 + 32 + 32 = 100 bytes,
// which ShpRecordStream relies on for its starting position.
bool Shp::WriteFileHeader(FILE* file, std::int64_t byteLength) const {
  std::string h;
  h.reserve(100);
  ShpPutBe32(h, 9994);
  h.append(20, '\0');
  ShpPutBe32(h, static_cast<std::int32_t>(byteLength / 2));
  ShpPutLe32(h, 1000);
  ShpPutLe32(h, m_nShapeType);
  ShpPutBox(h, m_extent);
  h.append(32, '\0');
  return std::fwrite(h.data(), 1, h.size(), file) == h.size();
}

FileResult Shp::WritePoints(FILE* shpFile, FILE* shxFile) const {
  ShpRecordStream shp(shpFile), shx(shxFile);
  int number = 0;
  bool fits = true;
  for (std::size_t i = 1; i < m_points.size() && fits; ++i) {
    const ShpPoint& p = m_points[i];
    if (p.status == ST_DELETED) continue;
    // Deleted points take no number, so the records are numbered 1, 2, 3 without gaps. The content
    // is a 4-byte type and two 8-byte doubles: 20 bytes, or 10 words.
    fits = ShpBeginRecord(shp, shx, ++number, 10);
    if (!fits) break;
    ShpPutLe32(shp.Bytes(), SHPT_POINT);
    ShpPutLeDouble(shp.Bytes(), p.x);
    ShpPutLeDouble(shp.Bytes(), p.y);
    if (!shp.FlushWhenFull() || !shx.FlushWhenFull()) return FR_WRITE_FAILED;
  }
  return ShpFinishRecords(shp, shx, fits);
}

FileResult Shp::WritePolyLines(FILE* shpFile, FILE* shxFile) const {
  ShpRecordStream shp(shpFile), shx(shxFile);
  int number = 0;
  bool fits = true;
  for (std::size_t i = 1; i < m_parts.size(); ++i) {
    const ShpPart& e = m_parts[i];
    if (e.status == ST_DELETED) continue;
    const int n = e.PointCount();
    // Starts that do not fit the points would make a record no reader accepts: such an element is one part.
    bool multi = e.partCount > 1 && e.partStarts.size() >= static_cast<std::size_t>(e.partCount) &&
                 e.partStarts[0] == 0;
    // Starts must begin at 0, rise strictly and stay below the point count. With 5 points, starts
    // 0, 3, 3 fail at the third, and the element is written as one part starting at 0.
    for (int k = 1; multi && k < e.partCount; ++k) {
      const int s = e.partStarts[static_cast<std::size_t>(k)];
      multi = s > e.partStarts[static_cast<std::size_t>(k - 1)] && s < n;
    }
    const int parts = multi ? e.partCount : 1;
    // The fixed 44 bytes are the type, the box and the two counts (4 + 32 + 8). One part of 3
    // points gives (4 + 48 + 44) / 2 = 48 words. The sum is a multiple of 4, so halving loses
    // nothing.
    const std::int64_t words = (4 * static_cast<std::int64_t>(parts) + 16 * static_cast<std::int64_t>(n) + 44) / 2;
    fits = ShpBeginRecord(shp, shx, ++number, words);
    if (!fits) break;
    std::string& out = shp.Bytes();
    ShpPutLe32(out, SHPT_POLYLINE);
    ShpPutBox(out, e.box);
    ShpPutLe32(out, parts);
    ShpPutLe32(out, n);
    if (multi) {
      for (int k = 0; k < parts; ++k) ShpPutLe32(out, e.partStarts[static_cast<std::size_t>(k)]);
    } else {
      ShpPutLe32(out, 0);
    }
    for (const MapPoint& p : e.points) {
      ShpPutLeDouble(out, p.x);
      ShpPutLeDouble(out, p.y);
    }
    if (!shp.FlushWhenFull() || !shx.FlushWhenFull()) return FR_WRITE_FAILED;
  }
  return ShpFinishRecords(shp, shx, fits);
}

FileResult Shp::WritePolygons(FILE* shpFile, FILE* shxFile) {
  // Must run before any coordinates are put out, since it reverses rings in place. That is also
  // why this method, unlike the other two writers, is not const.
  CleanPolygonRings();
  ShpRecordStream shp(shpFile), shx(shxFile);
  int number = 0;
  bool fits = true;
  std::vector<int> rings;
  for (std::size_t i = 1; i < m_polygons.size(); ++i) {
    const ShpPolygon& poly = m_polygons[i];
    if (poly.status == ST_DELETED) continue;
    rings.clear();
    std::int64_t n = 0;
    // Ids out of range are dropped once, here, so that the ring count, the starts and the points
    // below all come from the same list. A polygon left with no rings still gets a record, which
    // keeps the numbering in step.
    for (int id : poly.rings) {
      if (id < 1 || id > PartCount()) continue;
      rings.push_back(id);
      n += Part(id).PointCount();
    }
    const std::int64_t words = (4 * static_cast<std::int64_t>(rings.size()) + 16 * n + 44) / 2;
    fits = ShpBeginRecord(shp, shx, ++number, words);
    if (!fits) break;
    std::string& out = shp.Bytes();
    ShpPutLe32(out, SHPT_POLYGON);
    ShpPutBox(out, poly.box);
    ShpPutLe32(out, static_cast<std::int32_t>(rings.size()));
    // The cast cannot overflow: each point takes 8 words, and ShpBeginRecord has already refused a
    // record whose words pass the 32-bit limit.
    ShpPutLe32(out, static_cast<std::int32_t>(n));
    std::int32_t start = 0;
    for (int id : rings) {
      // Each start is the sum of the point counts before it: rings of 5, 4 and 6 points start at
      // 0, 5 and 9.
      ShpPutLe32(out, start);
      start += Part(id).PointCount();
    }
    for (int id : rings) {
      for (const MapPoint& p : Part(id).points) {
        ShpPutLeDouble(out, p.x);
        ShpPutLeDouble(out, p.y);
      }
      // Flushing after each ring keeps a polygon with many rings from piling up in memory. The
      // reference out stays valid, because a flush empties the same string and does not replace
      // it.
      if (!shp.FlushWhenFull()) return FR_WRITE_FAILED;
    }
    if (!shx.FlushWhenFull()) return FR_WRITE_FAILED;
  }
  return ShpFinishRecords(shp, shx, fits);
}

// Returns 0 without a message when there is no code page to write, and 0 after a warning when the
// writing fails.
int Shp::WriteCpgFile(const char* path) const {
  if (m_codePage.empty()) return 0;
  vn::AtomicFileSet set;
  FILE* f = set.Add(path);
  if (!f || std::fwrite(m_codePage.data(), 1, m_codePage.size(), f) != m_codePage.size() || !set.CommitAll()) {
    ShowWarning("%s を開くことができません。"_sj, path);
    return 0;
  }
  return 1;
}

void Shp::SetCodePageText(const std::string& text) {
  m_codePage = text;
  // The case does not matter but the spelling does: \"utf-8\" sets the flag, \"UTF8\" does not.
  // Write uses the flag to decide whether the attribute table is converted.
  m_bUtf8 = ::strcasecmp(text.c_str(), "UTF-8") == 0;
}

// The empty function makes the other overload skip its companion step.
FileResult Shp::Write(const char* path) { return Write(path, Companions()); }

FileResult Shp::Write(const char* path, const Companions& companions) {
  // A null or empty path means saving under the layer's own path name.
  const std::string target = path && *path ? std::string(path) : GetPathName();
  switch (m_nShapeType) {
    case SHPT_POINT:
    case SHPT_POLYLINE:
    case SHPT_POLYGON:
      break;
    case SHPT_POINTZ:
    case SHPT_POLYLINEZ:
    case SHPT_POLYGONZ:
      if (vn::AfxMessageBox("Z値なしのシェープファイルとして保存しますが、実行しますか？"_sj, vn::MB_YESNO) != vn::IDYES) {
        return FR_CANCELLED;
      }
      break;
    case SHPT_POINTM:
    case SHPT_POLYLINEM:
    case SHPT_POLYGONM:
      if (vn::AfxMessageBox("M値なしのシェープファイルとして保存しますが、実行しますか？"_sj, vn::MB_YESNO) != vn::IDYES) {
        return FR_CANCELLED;
      }
      break;
    default:
      ShowWarning("%s\n シェープタイプ %d はサポートしていません。"_sj, target.c_str(), m_nShapeType);
      // FR_CANCELLED tells the caller that the user has already seen a message or has declined, so
      // there is nothing left to report.
      return FR_CANCELLED;
  }
  if (target.empty()) return FR_CANNOT_OPEN;

  // Nothing replaces the old set before every new file is complete.
  vn::AtomicFileSet set;
  FILE* shp = set.Add(target.c_str());
  if (!shp) return FR_CANNOT_OPEN;
  // The files the readers take, whatever the case of their extensions; no second one beside them.
  const std::string shxPath = SiblingFile(target.c_str(), ".shx");
  FILE* shx = set.Add(shxPath.c_str());
  if (!shx) {
    ShowFileError(FR_CANNOT_OPEN, shxPath.c_str());
    return FR_CANCELLED;
  }
  // Has to come before the headers, which store this type, and before the switch that picks the
  // writer, which names only the flat types.
  m_nShapeType = ShpTwoDimensionalType(m_nShapeType);

  // A file that cannot be created is named here (19); a failed write is the caller's to report (12).
  auto failed = [&](FileResult code, const std::string& file) {
    set.Discard();
    if (code == FR_WRITE_FAILED) return code;
    ShowFileError(code, file.c_str());
    return FR_CANCELLED;
  };
  // These headers reserve the first 100 bytes; the length and the final values follow after the
  // records.
  if (!WriteFileHeader(shp, 0) || !WriteFileHeader(shx, 0)) return failed(FR_WRITE_FAILED, target);
  FileResult records = FR_SUCCESS;
  switch (m_nShapeType) {
    case SHPT_POINT: records = WritePoints(shp, shx); break;
    case SHPT_POLYLINE: records = WritePolyLines(shp, shx); break;
    default: records = WritePolygons(shp, shx); break;
  }
  // Both possible codes go to the caller unchanged. Through failed(), FR_UNSUPPORTED_FORMAT would
  // become a message box and FR_CANCELLED.
  if (records != FR_SUCCESS) {
    set.Discard();
    return records;
  }
  for (FILE* f : {shp, shx}) {
    // Nothing has moved the position since the last flush, so it is the length of the file. It
    // must be read before seeking back to rewrite the header.
    const long end = std::ftell(f);
    if (end < 0 || std::fseek(f, 0, SEEK_SET) != 0 || !WriteFileHeader(f, end)) {
      return failed(FR_WRITE_FAILED, f == shp ? target : shxPath);
    }
  }

  std::vector<int> rows;
  // Table rows are matched to shape records by position, so this list has to name the same
  // elements, in the same order, as the record writers put out.
  ListRecordIndexes(rows);
  const std::string dbfPath = SiblingFile(target.c_str(), ".dbf");
  FILE* dbf = set.Add(dbfPath.c_str());
  if (!dbf) return failed(FR_CANNOT_OPEN, dbfPath);
  FileResult table = FR_SUCCESS;
  if (m_bUtf8) {
    // The conversion is done on a copy, so the layer's own table keeps its present encoding.
    Dbase copy;
    copy.CopyFrom(m_dbf);
    copy.ConvertToUtf8(target.c_str(), rows);
    table = copy.WriteDbf(dbf, dbfPath.c_str(), rows, true);
  } else {
    table = m_dbf.WriteDbf(dbf, dbfPath.c_str(), rows);
  }
  if (table != FR_SUCCESS) return failed(table, dbfPath);

  // A code page or coordinate system the layer does not know goes with the old set: left beside the new
  // files, it would make other programs read them in the old one.
  std::string prjText;
  const bool hasPrj = GetPrjText(prjText);
  const struct {
    const char* ext;
    bool write;
    const std::string& text;
  } sidecars[] = {{".cpg", !m_codePage.empty(), m_codePage}, {".prj", hasPrj, prjText}};
  // The entries hold references to their texts, so m_codePage and prjText must stay unchanged
  // until this loop ends.
  for (const auto& side : sidecars) {
    const std::string sidePath = SiblingFile(target.c_str(), side.ext);
    if (!side.write) {
      set.Remove(sidePath.c_str());
      continue;
    }
    FILE* f = set.Add(sidePath.c_str());
    if (!f) return failed(FR_CANNOT_OPEN, sidePath);
    if (std::fwrite(side.text.data(), 1, side.text.size(), f) != side.text.size()) {
      return failed(FR_WRITE_FAILED, sidePath);
    }
  }
  // Called before the commit, so files the callback adds to the set appear together with the rest,
  // and a false return gives up the whole save.
  if (companions && !companions(set, target)) {
    set.Discard();
    return FR_CANCELLED;
  }
  return set.CommitAll() ? FR_SUCCESS : FR_WRITE_FAILED;
}
