/*
 * Loads a Shapefile set into a layer, writes it back, and carries its DBF rows through edits, the
 * clipboard and polygon conversions. Read checks the header, lets BuildFromShp turn shapes into
 * features and copy their rows, then adds the attribute CSV; Write goes the other way through a
 * temporary Shp. The code rests on row k of m_dbf belonging to feature k, so wherever features are
 * added here, rows are added too, blank ones if need be. The clipboard image is the base layer's
 * image with a DBF block behind it, and Deserialize checks both before it changes the layer.
 */
#include "userlayer/GenEx.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>

#include "formats/shapefile/DbfRecordBlock.h"
#include "formats/shapefile/Shp.h"
#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "platform/files/AtomicFileSet.h"
#include "platform/files/FileSys.h"
#include "platform/MessageBox.h"
#include "styling/UniqueValue.h"
#include "userlayer/GenShpSource.h"
#include "userlayer/GenVertexArena.h"
#include "userlayer/io/GenByteIo.h"
#include "userlayer/table/GenRows.h"
#include "util/ClipboardFormats.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/WaitWindow.h"

namespace {

// A COLORREF holds red in its lowest byte, so 255 is pure red.
constexpr COLORREF kGenExPointColour = 255;
constexpr int kGenExPointMark = 1;
constexpr COLORREF kGenExLineColour = 0;
constexpr int kGenExLineStyle = 1;
constexpr COLORREF kGenExFillColour = 0xC0C0C0;
constexpr int kGenExFillPattern = 6;
constexpr COLORREF kGenExBorderColour = 0xA0A0A0;
constexpr int kGenExBorderLine = 1;
// Bytes after the records of a DBF block, per record, that the image keeps free.
constexpr std::size_t kGenExRowTrailer = 16;
// Tested after an insertion with >, so a list can reach 1001 entries, one more than the limit.
constexpr std::size_t kGenExDistinctLimit = 1000;

// The notice for shape types read as another kind; null for the three plain types.
const char* GenExTypeNotice(int type) {
  // Read formats these texts with the path first and the type name second, so each must keep its
  // two %s in that order.
  switch (type) {
    case SHPT_MULTIPOINT:
    case SHPT_POINTZ:
    case SHPT_MULTIPOINTZ:
    case SHPT_POINTM:
    case SHPT_MULTIPOINTM: return "%s\n シェープタイプは %s ですが、Pointとして読み込みます。"_sj;
    case SHPT_POLYLINEZ:
    case SHPT_POLYLINEM: return "%s\n シェープタイプは %s ですが、PolyLineとして読み込みます。"_sj;
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM:
    case SHPT_MULTIPATCH: return "%s\n シェープタイプは %s ですが、Polygonとして読み込みます。"_sj;
    default: return nullptr;
  }
}

// The length a ".vnt" image states in its header; -1 when the bytes do not start an image.
std::int64_t GenExStatedImageLength(const std::uint8_t* block, std::size_t length) {
  static constexpr char kMagic[] = "VeldeNoka Binary v";
  // The 48 bytes asked for here also cover the feature counts that Deserialize later reads at
  // offsets 32, 36 and 40.
  if (!block || length < 48 || std::memcmp(block, kMagic, 18) != 0) return -1;
  const int version = block[18] - '0';
  if (version < 3 || version > 6) return -1;
  const auto w20 = static_cast<std::int32_t>(GenGet32(block + 20));
  const auto w24 = static_cast<std::int32_t>(GenGet32(block + 24));
  // Version 3 keeps the length at offset 24, later ones at 20, and a 2 at offset 24 takes two
  // bytes off. A version 5 header with 1000 at 20 and 2 at 24 gives 998. The subtraction is done
  // in 64 bits, so an extreme header value cannot overflow.
  return static_cast<std::int64_t>(version == 3 ? w24 : w20) - (w24 == 2 ? 2 : 0);
}

// Text trimmed as the value lists show it: leading blanks and tabs, trailing blanks, tabs, CR and LF,
// after the cut to 63 bytes (never inside a two-byte character).
std::string GenExListedText(const std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && n < 63) {
    const std::size_t step = vn::IsLeadByte(static_cast<unsigned char>(text[n])) ? 2 : 1;
    // A two-byte character starting after 62 bytes would end at 64, so it is dropped whole and the
    // text stays at 62 bytes.
    if (n + step > 63) break;
    n += step;
  }
  // A lone lead byte at the very end steps n one past the text, hence the min.
  std::string v = text.substr(0, std::min(n, text.size()));
  const std::size_t b = v.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  const std::size_t e = v.find_last_not_of(" \t\r\n");
  return v.substr(b, e - b + 1);
}

}  // namespace

GenEx::GenEx() = default;

GenEx::~GenEx() = default;

// ---- Reading -------------------------------------------------------------------------------------------------

FileResult GenEx::Read(const char* path) {
  if (!path) return FR_CANNOT_OPEN;
  Shp shp;
  // The header is read on its own first so that the notice about a converted shape type comes
  // before the full read.
  FileResult r = shp.ReadFileHeader(path);
  if (r != FR_SUCCESS) return r;
  if (const char* notice = GenExTypeNotice(shp.GetShapeType())) {
    ShowWarning(notice, path, shp.GetShapeTypeName());
  }
  r = shp.Read(path, true);
  if (r != FR_SUCCESS) return r;
  m_codePage = shp.GetCodePageText();
  if (shp.GetMultiPartLineCount() > 0) {
    ShowWarning("%s\n マルチパートのPolyLineが %d ありましたが、シングルパートのPolyLineとして読み込みます。"_sj, path,
                shp.GetMultiPartLineCount());
  }
  // Must run before ReadAttributeCsv, because it frees the attribute records along with the
  // features.
  r = BuildFromShp(shp);
  if (r != FR_SUCCESS) return r;
  SetPathName(path);
  r = ReadAttributeCsv(ChangeFileExt(path, ".csv").c_str());
  if (r != FR_SUCCESS) return r;
  SetJoinedPath(ChangeFileExt(path, ".dbf").c_str());
  SetExtent(shp.GetExtent());
  SetCoordSystem(shp.GetCoordSystem());
  SetCoordUnit(shp.GetCoordUnit());
  // A zone is set only when the file gives one; otherwise the layer's zone is left as it is.
  if (shp.GetPlaneZone() > 0) SetPlaneZone(shp.GetPlaneZone());
  if (shp.GetUtmZone() > 0) SetUtmZone(shp.GetUtmZone());
  // A file that names no datum is taken as JGD2011.
  SetDatum(shp.GetDatum() == DATUM_NONE ? DATUM_JGD2011 : shp.GetDatum());
  return FR_SUCCESS;
}

FileResult GenEx::BuildFromShp(const Shp& shp) {
  FreeRecords();
  FreeAttributeRecords();
  std::vector<int> sourceRecords;  // per feature, its DBF record in the Shapefile
  const int kind = shp.GetGeomType();
  SetGeomType(kind);
  if (kind == GEOM_POINT) {
    if (!m_points.AllocateExact(shp.PointCount() + 1)) return FR_OUT_OF_MEMORY;
    sourceRecords.reserve(static_cast<std::size_t>(shp.PointCount()));
    for (int i = 1; i <= shp.PointCount(); ++i) {
      const ShpPoint& s = shp.Point(i);
      GENPNT* p = m_points.Append();
      p->userId = m_points.Count();
      p->x = s.x;
      p->y = s.y;
      p->color = kGenExPointColour;
      p->mark = kGenExPointMark;
      sourceRecords.push_back(s.record);
    }
  } else if (kind == GEOM_LINE) {
    std::size_t vertices = 0;
    for (int i = 1; i <= shp.PartCount(); ++i) vertices += shp.Part(i).points.size();
    if (!m_lines.AllocateExact(shp.PartCount() + 1)) return FR_OUT_OF_MEMORY;
    GenVertexArena arena(vertices);
    for (int i = 1; i <= shp.PartCount(); ++i) {
      const ShpPart& s = shp.Part(i);
      // Skipped before both the line and its source record are added, so the two lists stay in
      // step.
      if (s.points.empty()) continue;
      GENARC* a = m_lines.Append();
      a->userId = m_lines.Count();
      a->points.assign(s.points.begin(), s.points.end());
      a->extent = s.box;
      a->color = kGenExLineColour;
      a->lineStyle = kGenExLineStyle;
      sourceRecords.push_back(s.record);
    }
  } else if (kind == GEOM_POLYGON) {
    std::size_t vertices = 0;
    for (int i = 1; i <= shp.PartCount(); ++i) vertices += shp.Part(i).points.size();
    if (!m_lines.AllocateExact(shp.PartCount() + 1) || !m_polygons.AllocateExact(shp.PolygonCount() + 1)) {
      FreeRecords();
      return FR_OUT_OF_MEMORY;
    }
    std::vector<std::int32_t> lineOf(static_cast<std::size_t>(shp.PartCount()) + 1, 0);
    {
      GenVertexArena arena(vertices);
      for (int i = 1; i <= shp.PartCount(); ++i) {
        const ShpPart& s = shp.Part(i);
        // An empty ring outlines nothing; its polygon keeps its other rings and its record.
        if (s.status == ST_DELETED || s.points.empty()) continue;
        GENARC* a = m_lines.Append();
        a->points.assign(s.points.begin(), s.points.end());
        a->extent = s.box;
        lineOf[static_cast<std::size_t>(i)] = m_lines.Count();
      }
    }
    for (int i = 1; i <= shp.PolygonCount(); ++i) {
      const ShpPolygon& s = shp.Polygon(i);
      // A polygon without rings gets neither a feature nor a source record, so later polygons move
      // up together with their rows.
      if (s.rings.empty()) continue;
      GENPOL* pol = m_polygons.Append();
      const int index = m_polygons.Count();
      pol->userId = index;
      pol->extent = s.box;
      pol->rings.reserve(s.rings.size());
      for (int ring : s.rings) {
        // A ring number outside the parts is treated like a skipped part and left out.
        const std::int32_t line = ring >= 1 && ring <= shp.PartCount() ? lineOf[static_cast<std::size_t>(ring)] : 0;
        if (line == 0) continue;
        pol->rings.push_back(line);
        // A ring line carries the UserID of its polygon, not its own index; Deserialize restores
        // the same rule after a paste.
        m_lines[line].userId = index;
      }
      // A polygon with a single ring leaves ringsPerPart empty.
      if (s.RingCount() > 1 && !s.ringsPerRegion.empty()) {
        pol->ringsPerPart.assign(s.ringsPerRegion.begin(), s.ringsPerRegion.end());
      }
      pol->fillColor = kGenExFillColour;
      pol->fillPattern = kGenExFillPattern;
      pol->borderColor = kGenExBorderColour;
      pol->borderLine = kGenExBorderLine;
      sourceRecords.push_back(s.record);
    }
    const int n = m_polygons.Count();
    vn::WaitWindow progress{vn::WaitWindowKind::kProgress};
    progress.Create(nullptr);
    progress.SetTitle(shp.GetPathName().c_str());
    progress.SetMessage("データ変換中"_sj);
    progress.SetRange(0, n);
    constexpr int kStep = 1024;
    // Label points are placed in a second pass, once the polygons and their ring lines are all in
    // the layer. Progress and cancel are looked at every 1024 polygons: with 2500 of them, at 1024
    // and 2048.
    for (int i = 1; i <= n; ++i) {
      if (i % kStep == 0) {
        progress.SetPos(i);
        if (progress.CheckCancel()) {
          progress.DestroyWindow();
          return FR_CANCELLED;
        }
      }
      PlaceLabelPoint(i, false);
    }
    progress.DestroyWindow();
  } else {
    return FR_UNSUPPORTED_FORMAT;
  }
  // Rows are taken in feature order, not file order: with source records 1 and 3, row 2 becomes a
  // copy of the file's record 3.
  m_dbf.CopySubset(shp.GetTable(), sourceRecords);
  // A feature whose record the table lacks still gets a row, so that row k stays feature k's.
  const int features = GetRecordCount();
  if (m_dbf.GetRecordCount() < features) m_dbf.AppendEmptyRecords(features - m_dbf.GetRecordCount());
  return FR_SUCCESS;
}

// ---- Writing -------------------------------------------------------------------------------------------------

FileResult GenEx::Write(const char* path) {
  // A null or empty path saves back to the layer's own path; a layer without one cannot be saved
  // this way.
  const std::string target = path && *path ? std::string(path) : GetPathName();
  if (target.empty()) return FR_CANNOT_OPEN;
  if (!CheckAttributesForWrite()) return FR_CANCELLED;

  Shp shp;
  shp.CreateFromGenEx(GenShpSource(*this), m_dbf);
  shp.SetCodePageText(m_codePage);
  bool converted = true;
  // The conversions act on the temporary Shp, so the layer keeps its own coordinates. Mercator
  // goes to latitude and longitude first, and the system is asked again afterwards because the
  // zone step starts only from there. A plane zone wins over a UTM zone when both are set.
  if (shp.GetCoordSystem() == COORD_MERCATOR) converted = shp.MercatorToLatLon();
  if (converted && shp.GetCoordSystem() == COORD_LATLON) {
    if (GetPlaneZone() > 0) {
      converted = shp.LatLonToPlane();
    } else if (GetUtmZone() > 0) {
      converted = shp.LatLonToUtm();
    }
  }
  if (!converted) {
    ShowWarning("\"%s\" の保存を中止しました。"_sj, target.c_str());
    return FR_CANCELLED;
  }

  // The attribute file the reader would take, never a second one beside it.
  auto writeCsv = [this](vn::AtomicFileSet& set, const std::string& shpPath) {
    std::string csv = ChangeFileExt(shpPath.c_str(), ".csv");
    const std::string existing = vn::FindFileNoCase(csv.c_str());
    if (!existing.empty()) csv = existing;
    FILE* f = set.Add(csv.c_str());
    if (!f) {
      ShowWarning("ファイル %s を開くことができません。"_sj, csv.c_str());
      return false;
    }
    if (!WriteAttributeRows(f, csv.c_str(), CSV_NO_COORDS, false, 0)) {
      ShowWarning("%s\n\nの書き込みに失敗しました。"_sj, csv.c_str());
      return false;
    }
    return true;
  };
  const FileResult r = shp.Write(target.c_str(), writeCsv);
  // Joined path and column marks change only after a successful write; a failed save leaves them
  // as they were.
  if (r != FR_SUCCESS) return r;
  // The joined columns now belong to the file.
  SetJoinedPath(ChangeFileExt(target.c_str(), ".dbf").c_str());
  m_dbf.ClearJoinedMarks();
  return FR_SUCCESS;
}

// ---- Table side -------------------------------------------------------------------------------------------------

int GenEx::RowOf(int feature) const { return feature >= 1 && feature <= m_dbf.GetRecordCount() ? feature : 0; }

const char* GenEx::GetFieldName(int tableFlag, int n) const {
  if (!tableFlag) return Gen::GetFieldName(tableFlag, n);
  const DbfFieldDef* def = m_dbf.GetField(n);
  return def ? def->name : nullptr;
}

// UserIDs are the feature indices and each feature has a row, so the row count is also the highest
// UserID.
int GenEx::GetMaxUserId() const { return m_dbf.GetRecordCount(); }

double GenEx::GetRowCellNumber(int tableFlag, int column, const FeatureListRow& row) const {
  if (!tableFlag) return Gen::GetRowCellNumber(tableFlag, column, row);
  return m_dbf.GetDouble(row.feature, column);
}

const char* GenEx::GetRowCellText(int tableFlag, int column, const FeatureListRow& row) const {
  if (!tableFlag) return Gen::GetRowCellText(tableFlag, column, row);
  std::optional<std::string> text = m_dbf.GetText(row.feature, column);
  if (!text) return nullptr;
  // The text is kept in a member so that a plain pointer can be returned; the next table cell read
  // overwrites it, so callers must copy what they want to keep.
  m_cellText = std::move(*text);
  return m_cellText.c_str();
}

void GenEx::CollectUniqueValues(int tableFlag, int column, std::vector<UniqueValue>& values) const {
  if (!tableFlag) {
    Gen::CollectUniqueValues(tableFlag, column, values);
    return;
  }
  // Duplicates are judged on the trimmed and cut text, so "A" and " A " make one entry, as do two
  // long texts that differ only after byte 63.
  std::unordered_set<std::string> seen;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (!IsLiveFeature(i)) continue;
    std::optional<std::string> text = m_dbf.GetText(i, column);
    if (!text) continue;
    std::string v = GenExListedText(*text);
    if (v.empty() || !seen.insert(v).second) continue;
    values.push_back(UniqueValue{v, v, 1});
    // Entries that were in the list before the call count toward the limit too.
    if (values.size() > kGenExDistinctLimit) break;
  }
}

// Mercator layers use formats of their own, which keeps their coordinates from being pasted as
// those of another system. A layer without a kind has no format and returns 0.
unsigned GenEx::GetClipboardFormat() const {
  const bool mercator = GetCoordSystem() == COORD_MERCATOR;
  switch (m_nGeomType) {
    case GEOM_POINT: return GetClipFormat(mercator ? CLIP_GENEX_PNT_MER : CLIP_GENEX_PNT);
    case GEOM_LINE: return GetClipFormat(mercator ? CLIP_GENEX_ARC_MER : CLIP_GENEX_ARC);
    case GEOM_POLYGON: return GetClipFormat(mercator ? CLIP_GENEX_POL_MER : CLIP_GENEX_POL);
    default: return 0;
  }
}

// ---- DBF rows ---------------------------------------------------------------------------------------------------

bool GenEx::GetDbfRowBytes(int feature, std::vector<std::uint8_t>& row) const {
  const int record = RowOf(feature);
  if (record == 0) return false;
  // Record -1 with no buffer only asks for the size of a one-record block.
  const std::size_t size = m_dbf.CopyRecordTo(-1, nullptr);
  std::vector<std::uint8_t> block(size);
  m_dbf.CopyRecordTo(record, block.data());
  // The record is the tail of the block, behind the header and field definitions. In a block of
  // 652 bytes with a record length of 20, it starts at 632.
  const std::size_t at = size - static_cast<std::size_t>(m_dbf.GetRecordLength());
  row.assign(block.begin() + static_cast<std::ptrdiff_t>(at), block.end());
  return true;
}

bool GenEx::SetDbfRowBytes(int feature, const std::uint8_t* bytes, int n) {
  const int record = RowOf(feature);
  // The length must match exactly, so a row saved under another record length is refused rather
  // than written out of place.
  if (record == 0 || !bytes || n != m_dbf.GetRecordLength()) return false;
  // Through a one-record block of this table's own fields.
  const std::size_t size = m_dbf.CopyRecordTo(-1, nullptr);
  std::vector<std::uint8_t> block(size);
  // Copying the current record first fills in the header and field definitions that SetRecordFrom
  // needs; only the tail is then replaced by the given bytes.
  m_dbf.CopyRecordTo(record, block.data());
  if (n > 0) std::memcpy(block.data() + size - static_cast<std::size_t>(n), bytes, static_cast<std::size_t>(n));
  return m_dbf.SetRecordFrom(block.data(), block.size(), record) == Dbase::SET_DONE;
}

int GenEx::AppendDbfRecord(const Gen* source) {
  // Fields are chosen only while the table has no rows; after that the layout is fixed and the
  // source is not looked at. A source GenEx with fields replaces even definitions already present,
  // while the id table is made only when there are none.
  if (m_dbf.GetRecordCount() == 0) {
    const auto* other = dynamic_cast<const GenEx*>(source);
    if (other && other != this && other->m_dbf.GetFieldCount() > 0) {
      m_dbf.CopyFieldDefs(other->m_dbf);
    } else if (m_dbf.GetFieldCount() == 0) {
      m_dbf.InitIdTable();
    }
  }
  return m_dbf.AppendEmptyRecords(1);
}

void GenEx::CopyDbfRecord(int to, int from) {
  // RowOf turns away either number when it has no row, and copying a row onto itself does nothing.
  if (RowOf(to) == 0 || RowOf(from) == 0 || to == from) return;
  m_dbf.CopyRecordWithin(to, from);
}

void GenEx::CopyDbfRecordFrom(int to, const Gen& source, int from) {
  const auto* other = dynamic_cast<const GenEx*>(&source);
  if (!other || RowOf(to) == 0 || other->RowOf(from) == 0) return;
  if (other == this) {
    CopyDbfRecord(to, from);
    return;
  }
  // Only between tables of the same fields: bytes of another layout would mean other values.
  std::vector<std::uint8_t> block(other->m_dbf.CopyRecordTo(-1, nullptr));
  other->m_dbf.CopyRecordTo(from, block.data());
  m_dbf.SetRecordFrom(block.data(), block.size(), to);
}

// ---- Clipboard image --------------------------------------------------------------------------------------------

int GenEx::Serialize(std::unique_ptr<std::uint8_t[]>& out, const char* basePath, bool selectedOnly) {
  std::unique_ptr<std::uint8_t[]> image;
  const int length = Gen::Serialize(image, basePath, selectedOnly);
  // Cleared before the first return, so the caller holds no old image when the call fails.
  out.reset();
  if (length <= 0) return length;
  const int n = GetRecordCount();
  // The table is topped up first, so every feature listed below has a row to copy.
  if (m_dbf.GetRecordCount() < n) m_dbf.AppendEmptyRecords(n - m_dbf.GetRecordCount());
  std::vector<int> features;
  for (int i = 1; i <= n; ++i) {
    const int status = GetFeatureStatus(i);
    // The choice of features has to agree with the one in the base image: Deserialize refuses a
    // block whose record count differs from the image's feature count.
    if (status == ST_DELETED || (selectedOnly && status != ST_SELECTED)) continue;
    features.push_back(i);
  }
  std::vector<std::uint8_t> rows;
  m_dbf.CopyRecordsTo(features, rows);
  const std::size_t trailer = kGenExRowTrailer * features.size();
  // Summed in 64 bits, since the result must fit an int. An image of 1000 bytes, 700 bytes of rows
  // and 3 features give 1000 + 700 + 48 = 1748. A total above 0x7FFFFFFF leaves block null and
  // ends like a failed allocation.
  const std::uint64_t total = static_cast<std::uint64_t>(length) + rows.size() + trailer;
  std::unique_ptr<std::uint8_t[]> block(total <= 0x7FFFFFFF ? new (std::nothrow) std::uint8_t[total] : nullptr);
  if (!block) {
    vn::AfxMessageBox("メモリの確保に失敗しました。"_sj, vn::MB_OK);
    return -1;
  }
  std::memcpy(block.get(), image.get(), static_cast<std::size_t>(length));
  std::memcpy(block.get() + length, rows.data(), rows.size());
  std::memset(block.get() + length + rows.size(), 0, trailer);
  out = std::move(block);
  return static_cast<int>(total);
}

int GenEx::Deserialize(const std::uint8_t* block, std::size_t length, std::vector<MapRect>* rects) {
  const std::int64_t stated = GenExStatedImageLength(block, length);
  // A stated length equal to the whole length means that nothing follows the image, so there are
  // no rows to paste.
  if (stated <= 0 || static_cast<std::uint64_t>(stated) >= length) return -1;
  const std::uint8_t* rows = block + stated;
  const std::size_t rowBytes = length - static_cast<std::size_t>(stated);
  DbfRecordBlockView view;
  if (!ParseDbfRecordBlock(rows, rowBytes, view)) return -1;
  // The bytes the block must have, computed in 64 bits so that large counts cannot wrap around.
  // With a 40-byte header, 296 bytes per field, 2 fields, a record length of 20 and 3 records, it
  // is 40 + 592 + 3 * 36 = 740.
  const std::uint64_t need = kDbfBlockHeaderSize + kDbfBlockFieldSize * static_cast<std::uint64_t>(view.fieldCount) +
                             (static_cast<std::uint64_t>(view.recordLength) + kGenExRowTrailer) *
                                 static_cast<std::uint64_t>(view.records);
  if (need > rowBytes) return -1;
  // One record per feature of the layer's kind in the image, or the rows would belong to other features.
  const int imageKind = m_nGeomType == GEOM_NONE ? GEOM_NONE : m_nGeomType;
  // The header holds the counts of points, lines and polygons at 32, 36 and 40. A layer without a
  // kind skips the comparison, as it cannot tell yet which count applies.
  const std::size_t countAt = imageKind == GEOM_POINT ? 32 : imageKind == GEOM_LINE ? 36 : 40;
  if (imageKind != GEOM_NONE && static_cast<std::int32_t>(GenGet32(block + countAt)) != view.records) return -1;

  const int before = GetRecordCount();
  // Missing rows of the old features are filled in before the paste; otherwise the first pasted
  // row would land on an old feature instead of on before + 1.
  if (m_dbf.GetRecordCount() < before) m_dbf.AppendEmptyRecords(before - m_dbf.GetRecordCount());
  const int added = Gen::Deserialize(block, static_cast<std::size_t>(stated), rects);
  if (added < 0) return added;
  const int after = GetRecordCount();
  // When the number of new features differs from the number of records, no record can be matched
  // to a feature, so the new features get blank rows.
  if (after - before != view.records) {
    // A kind-less layer took the image's kind: its count is known only now.
    m_dbf.AppendEmptyRecords(after - before);
  } else {
    m_dbf.AppendRecords(rows, rowBytes);
  }
  // Pasted features take their new index as UserID, and polygons pass it on to their ring lines.
  // Pasting two features into a layer of five numbers them 6 and 7.
  for (int i = before + 1; i <= after; ++i) {
    switch (m_nGeomType) {
      case GEOM_POINT: m_points[i].userId = i; break;
      case GEOM_LINE: m_lines[i].userId = i; break;
      case GEOM_POLYGON:
        m_polygons[i].userId = i;
        for (std::int32_t ring : m_polygons[i].rings) {
          if (m_lines.IsIndex(ring)) m_lines[ring].userId = i;
        }
        break;
      default: break;
    }
  }
  // Row markers go into the undo log only when the caller asked for the pasted rectangles.
  if (rects) {
    if (PuxUndo* undo = GetUndoLog()) {
      for (int i = before + 1; i <= after; ++i) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, i);
    }
  }
  return added;
}

// ---- Polygon conversions -------------------------------------------------------------------------------------

void GenEx::PolygonsToLines(const Gen& source) {
  Gen::PolygonsToLines(source);
  // Relies on the base conversion leaving the source's UserIDs on the new features, so it has to
  // come second.
  TakeDbfRowsByUserId(source);
}

void GenEx::PolygonsToPoints(const Gen& source) {
  Gen::PolygonsToPoints(source);
  TakeDbfRowsByUserId(source);
}

void GenEx::TakeDbfRowsByUserId(const Gen& source) {
  const auto* from = dynamic_cast<const GenEx*>(&source);
  if (!from) return;
  const int n = GetRecordCount();
  std::vector<int> records;
  records.reserve(static_cast<std::size_t>(n));
  // A UserID is still the row number in the source here, so the numbers must be collected before
  // the loop below replaces them. If features 1 and 2 both carry UserID 3, each gets its own copy
  // of source row 3 and they then become 1 and 2.
  for (int i = 1; i <= n; ++i) records.push_back(GetUserId(i));
  m_dbf.CopySubset(from->m_dbf, records);
  // UserIDs without a source row can leave the copied table short, so blank rows make up the
  // difference.
  if (m_dbf.GetRecordCount() < n) m_dbf.AppendEmptyRecords(n - m_dbf.GetRecordCount());
  // Row k belongs to feature k, and so does the UserID.
  for (int i = 1; i <= n; ++i) {
    if (GetGeomType() == GEOM_LINE) {
      m_lines[i].userId = i;
    } else if (GetGeomType() == GEOM_POINT) {
      m_points[i].userId = i;
    }
  }
}
