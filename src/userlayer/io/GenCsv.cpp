// The ".csv" attribute file of a user layer: the standard layout, the annotation layout and the road-route
// layout, read and written.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "geodesy/ProjGK.h"
#include "geodesy/GeoTypes.h"
#include "geodesy/WebMercator.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

#include "layer/LayerUi.h"
#include "platform/MessageBox.h"
#include "util/text/Csv.h"
#include "util/PathUtil.h"
#include "util/ShellUtil.h"
#include "util/text/TFile.h"
#include "util/text/TextUtil.h"

namespace {

// Both row readers split into an array of this size. The widest row they look at, a polygon row
// with its border columns, has 16 fields.
constexpr int kMaxFields = 20;

// The zone of the plane X/Y columns, asked with the layer's name as caption; 0 when cancelled.
int AskZoneForColumns(const char* caption) {
  LayerUi* ui = LayerUi::Get();
  // Without a LayerUi the answer is 0, the same as a cancel. WriteAttributeCsv takes only 1 to 19
  // as a zone and writes nothing otherwise.
  return ui ? ui->AskPlaneZone(caption) : 0;
}

long long ParseLong(const char* s) {
  if (!s) return 0;
  errno = 0;
  // strtoll stops at the first character that is no digit, so "12abc" gives 12 and an empty field
  // gives 0. A number too long for 64 bits comes back as the nearest limit, which callers then
  // clamp or range-check.
  long long v = std::strtoll(s, nullptr, 10);
  return v;
}

int ClampInt(long long v) {
  // A plain cast would wrap: 3000000000 has to become 2147483647, not a negative number.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

bool IsBlankRecord(const std::string& r) {
  // An empty record counts as blank, but a row of commas alone does not: it still takes the place
  // of a feature. The counting pass and the reading passes use this same test, so they agree on
  // which rows exist.
  for (char c : r) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}


bool Field(FILE* f, const std::string& text) { return WriteCsvFieldComma(f, text.c_str()) >= 0; }

// Polygons that read -99999 as their UserID get the next free ones; the number changed.
int RenumberRingMarkIds(Gen& g) {
  if (g.GetGeomType() != GEOM_POLYGON) return 0;
  GenTable<GENPOL>& pols = g.Polygons();
  int changed = 0;
  // Held in 64 bits and started at 0 or above, so the numbers given out are positive and the step
  // up to INT_MAX cannot overflow. If the highest UserID is 7, the marked polygons get 8, 9 and so
  // on.
  std::int64_t next = std::max(g.GetMaxUserId(), 0);
  std::unordered_set<int> used;  // only when the numbers run out at the top
  for (int i = 1; i <= pols.Count(); ++i) {
    if (pols[i].userId != kGenExtraRingId) continue;
    if (next < INT_MAX) {
      pols[i].userId = static_cast<int>(++next);
    } else {
      // Filled once, with the UserIDs of all polygons including those renumbered above. Later ids
      // are added as they are given, so two polygons cannot receive the same one.
      if (used.empty()) {
        for (int k = 1; k <= pols.Count(); ++k) used.insert(pols[k].userId);
      }
      // The search for a gap starts again at 1 for each polygon. With 1, 2 and 4 in use it gives
      // 3, then 5.
      int id = 1;
      while (used.count(id)) ++id;
      used.insert(id);
      pols[i].userId = id;
    }
    ++changed;
  }
  return changed;
}

// A relative image or link path of the file becomes absolute below its folder when that file exists.
std::string PathFromCsv(const std::string& folder, const char* text) {
  // A null text becomes an empty string. Paths starting with '/' and web addresses are already
  // complete and pass through unchanged.
  if (!text || !*text || text[0] == '/' || IsHttpUrl(text)) return text ? text : "";
  std::string full = MakeAbsolutePath(folder.c_str(), text);
  return vn::PathExists(full.c_str()) ? full : std::string(text);
}

}  // namespace


// Splits the single number held in point.color into a mark and a colour, for rows without a style
// column. Bands of five choose the mark and the remainder by 5 chooses the colour: 17 lies in 16
// to 20, so mark 6, and 17 % 5 = 2 gives green. A number above 30 keeps mark 1. The colour
// overwrites the code, so calling this twice on a point would decode the colour as if it were a
// code.
void Gen::ApplyLegacyPointCode(GENPNT& point) {
  // Read as signed, so a value of 2^31 or more turns negative and ends in the branch for a <= 0,
  // with mark 1 and red.
  const int a = static_cast<int>(static_cast<std::int32_t>(point.color));
  int mark = 1;
  if (a <= 5) {
    mark = 1;
  } else if (a <= 10) {
    mark = 2;
  } else if (a <= 15) {
    mark = 3;
  } else if (a <= 20) {
    mark = 6;
  } else if (a <= 25) {
    mark = 7;
  } else if (a <= 30) {
    mark = 8;
  }
  point.mark = mark;
  if (a <= 0) {
    point.color = 0x0000FF;
    return;
  }
  // COLORREF keeps red in the low byte, so remainders 0 to 4 mean yellow, red, green, blue and
  // cyan. The last code of a band has remainder 0: 20 is mark 6 in yellow.
  static const COLORREF colors[5] = {0x00FFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00};
  point.color = colors[a % 5];
}

// ---- Reading ------------------------------------------------------------------------------------------------

FileResult Gen::ReadAttributeCsv(const char* path) {
  // Features are numbered from 1, and deleted ones count too, because each still owns a row of the
  // file. Record 0 of m_attributes belongs to the header row, hence the n + 1 sizes below.
  int n = 0;
  switch (m_nGeomType) {
    case GEOM_POINT: n = m_points.Count(); break;
    case GEOM_LINE: n = m_lines.Count(); break;
    case GEOM_POLYGON: n = m_polygons.Count(); break;
    default: break;
  }
  FreeAttributeRecords();
  m_attributes.reserve(static_cast<std::size_t>(n) + 1);
  // Every way out that keeps the layer: empty records up to n + 1, the rows of the features the reader
  // kept as deleted marked deleted (as the writer expects), and no polygon left with the ring mark.
  auto finish = [&](int replaced) {
    while (static_cast<int>(m_attributes.size()) < n + 1) m_attributes.push_back(std::make_unique<GENATR>());
    // CheckAttributesForWrite refuses to save when a feature and its record disagree about being
    // deleted.
    for (int i = 1; i <= n; ++i) {
      if (GetFeatureStatus(i) == ST_DELETED) m_attributes[static_cast<std::size_t>(i)]->status = ST_DELETED;
    }
    if (replaced > 0) {
      ShowWarning(
          "%s \n図形データと属性データの UserID が一致しませんでした。\n属性データの UserID %d 個を図形データに転記しました。"_sj,
          m_path.c_str(), replaced);
    }
    // Done after the rows are applied, since a row may already have replaced the mark. A polygon
    // read as -99999 whose row says 12 is 12 by now and needs no new number.
    const int renumbered = RenumberRingMarkIds(*this);
    if (renumbered > 0) {
      ShowWarning("%s \nUserID -99999 は使用できません。\n%d 個の図形に新しい UserID を付けました。"_sj, m_path.c_str(),
                  renumbered);
    }
  };

  TFile file;
  if (file.Open(path) != FR_SUCCESS) {
    // A layer with a DBF table can do without the CSV, so the question is asked only when there is
    // no such table.
    if (!HasDbfTable()) {
      std::string q = FormatMessageText("%s には属性データファイルがありません。\n読み込みを続行しますか？"_sj, m_path.c_str());
      if (vn::AfxMessageBox(q, vn::MB_YESNO) != vn::IDYES) return FR_CANCELLED;
    }
    finish(0);
    return FR_SUCCESS;
  }

  // Sizes the read buffer by the longest record, because a quoted field can hold line ends and
  // make one record span many lines.
  std::int64_t longest = 0;
  file.CountCsvRecords(&longest);
  const std::size_t bufSize = static_cast<std::size_t>(longest) + 10;
  std::string record;
  int records = 0;
  std::string first;
  while (file.ReadCsvRecord(record, bufSize) > 0) {
    if (IsBlankRecord(record)) continue;
    // Copied because the next read overwrites record, while the layout test below still needs the
    // header row.
    if (records == 0) first = record;
    ++records;
  }
  // One header row plus one row per feature: 3 features need 4 rows that are not blank. If the
  // user goes on, missing rows become empty records and surplus rows are not read.
  if (records != n + 1) {
    std::string q = FormatMessageText("%s の図形データと属性データの数が異なります。\n読み込みを続行しますか？"_sj, m_path.c_str());
    if (vn::AfxMessageBox(q, vn::MB_YESNO) != vn::IDYES) return FR_CANCELLED;
  }

  if (m_nGeomType == GEOM_POINT && !first.empty()) {
    std::vector<char*> fields(256);
    CsvCursor cursor;
    int count = SplitCsvLine(cursor, first.data(), 256, fields.data());
    // The second heading tells an annotation file from a standard one. Twelve columns are enough,
    // so rows without the last two columns written by WriteAnnotationCsv are still accepted.
    if (count >= 12 && std::strcmp(fields[1], "注記"_sj) == 0) {
      // An annotation layer saved as text: the points are its anchors.
      if (!m_texts.AllocateExact(m_points.Capacity())) return FR_CANCELLED;
      // All points are carried over, deleted ones with their status, so that annotation i still
      // belongs to row i.
      m_texts.SetCount(m_points.Count());
      for (int i = 1; i <= m_points.Count(); ++i) {
        m_texts[i].status = m_points[i].status;
        m_texts[i].x = m_points[i].x;
        m_texts[i].y = m_points[i].y;
      }
      // Taken before Free empties the table, because ReadAnnotationCsv needs the number of
      // annotations.
      const int c = m_points.Count();
      m_points.Free();
      SetGeomType(GEOM_TEXT);
      SetPathName(m_path.c_str());
      // The counting loop has consumed the file. The finish step is not used on this way out, as
      // ReadAnnotationCsv fills up and marks the records itself.
      file.Seek(0);
      ReadAnnotationCsv(file, c);
      return FR_SUCCESS;
    }
  }

  file.Seek(0);
  const std::string folder = GetFileFolder(path);
  int index = 0;
  int replaced = 0;
  char* fields[kMaxFields];
  // Row 0 is the header and row i belongs to feature i. The index moves only for rows that are not
  // blank, so an empty line between rows shifts nothing.
  while (index <= n && file.ReadCsvRecord(record, bufSize) > 0) {
    if (IsBlankRecord(record)) continue;
    CsvCursor cursor;
    const int count = SplitCsvLine(cursor, record.data(), kMaxFields, fields);
    // A row may be shorter than the layout; a missing column reads as an empty string instead of a
    // stale pointer from the row before.
    auto text = [&](int k) -> const char* { return k < count ? fields[k] : ""; };
    auto attr = std::make_unique<GENATR>();
    // Column 0 is the UserID, so text t comes from column t + 1. The header row passes through
    // here as well, which keeps its headings in record 0.
    for (int t = 0; t < 5; ++t) attr->texts[t] = text(t + 1);
    attr->texts[5] = PathFromCsv(folder, text(6));
    attr->texts[6] = PathFromCsv(folder, text(7));
    attr->texts[7] = text(8);
    attr->texts[8] = text(9);
    m_attributes.push_back(std::move(attr));

    // The header has texts but no feature, and its headings must not be read as colours or ids.
    if (index > 0) {
      const bool hasColor = count > 10;
      const bool hasStyle = count > 11;
      long long colorValue = hasColor ? ParseLong(fields[10]) : 0;
      // A colour outside 24 bits becomes black before the cast to COLORREF could turn it into
      // something else.
      if (colorValue < 0 || colorValue > 0xFFFFFF) colorValue = 0;
      long long styleValue = hasStyle ? ParseLong(fields[11]) : 0;
      if (styleValue < 0) styleValue = 0;
      const int style = ClampInt(styleValue);
      int* userId = nullptr;
      if (m_nGeomType == GEOM_POINT) {
        GENPNT& p = m_points[index];
        // Must come before ApplyLegacyPointCode, which reads the code from p.color. A row ending
        // at column 10 with 17 gives mark 6 in green.
        if (hasColor) p.color = static_cast<COLORREF>(colorValue);
        if (hasStyle) {
          p.mark = style;
        } else {
          ApplyLegacyPointCode(p);
        }
        userId = &p.userId;
      } else if (m_nGeomType == GEOM_LINE) {
        GENARC& a = m_lines[index];
        if (hasColor) a.color = static_cast<COLORREF>(colorValue);
        if (hasStyle) a.lineStyle = style;
        userId = &a.userId;
      } else if (m_nGeomType == GEOM_POLYGON) {
        GENPOL& pol = m_polygons[index];
        if (hasColor) pol.fillColor = static_cast<COLORREF>(colorValue);
        if (hasStyle) pol.fillPattern = style;
        if (count < 16) {
          pol.borderColor = (pol.fillPattern == 7 || pol.fillPattern == 8) ? pol.fillColor : 0xA0A0A0;
          pol.borderLine = pol.fillPattern == 8 ? 2 : 1;
        } else {
          long long border = ParseLong(fields[12]);
          // As the fill colour: a negative number is no colour either.
          pol.borderColor = border >= 0 && border < 0x1000000 ? static_cast<COLORREF>(border) : 0;
          long long line = ParseLong(fields[13]);
          pol.borderLine = (line >= 0 && line <= 10) ? static_cast<int>(line) : 0;
        }
        userId = &pol.userId;
      }
      // With a DBF table the writer puts running numbers in the first column, not UserIDs, so they
      // must not overwrite the ids of the features.
      if (userId && !HasDbfTable()) {
        const int fileId = ClampInt(ParseLong(text(0)));
        // The ring mark is no polygon's UserID: the polygon keeps its own.
        const bool refused = m_nGeomType == GEOM_POLYGON && fileId == kGenExtraRingId;
        // Only real differences are counted for the warning. An empty or missing id reads as 0 and
        // replaces a different UserID like any other number.
        if (fileId != *userId && !refused) {
          *userId = fileId;
          ++replaced;
        }
      }
    }
    ++index;
  }
  finish(replaced);
  return FR_SUCCESS;
}

namespace {

// An annotation number held to its field's range. A value in 2^31 .. 2^32 - 1 is the unsigned form of a
// negative one (as an earlier writer wrote it) and is taken as that first.
int AnnotationNumber(long long v, long long lo, long long hi) {
  // This has to come before the clamp. 4294967295 becomes -1 and is then held to the lower bound,
  // giving 1 for the range 1 to 2; clamped first, it would have given 2.
  if (v >= 0x80000000LL && v <= 0xFFFFFFFFLL) v -= 0x100000000LL;
  return static_cast<int>(std::clamp(v, lo, hi));
}

}  // namespace

// Expects m_texts to hold count entries already and the reader to stand at the start of the file.
// Leaves count + 1 attribute records, the first for the header.
void Gen::ReadAnnotationCsv(TFile& reader, int count) {
  // Whole CSV records, as the standard layout reads them: a quoted text may hold line ends and be long.
  std::int64_t longest = 0;
  reader.CountCsvRecords(&longest);
  const std::size_t bufSize = static_cast<std::size_t>(longest) + 10;
  std::string record;
  char* fields[kMaxFields];
  // The styles of annotation j from the n fields of its row (none for an annotation without a row, whose
  // numbers then read as 0 and are held to their ranges like any other).
  auto applyRow = [&](GENTXT& t, int n) {
    auto num = [&](int k) -> long long { return k < n ? ParseLong(fields[k]) : 0; };
    auto colour = [&](int k) -> COLORREF {
      long long v = num(k);
      return (v >= 0 && v < 0x1000000) ? static_cast<COLORREF>(v) : 0;
    };
    auto flag = [&](int k) { return AnnotationNumber(num(k), INT_MIN, INT_MAX) != 0 ? 1 : 0; };
    t.textColor = colour(2);
    t.backColor = colour(3);
    // Only 1 and 2 are accepted, so a missing or zero column gives 1.
    t.backMode = AnnotationNumber(num(4), 1, 2);
    t.vertical = flag(5);
    t.realHeight = AnnotationNumber(num(6), 0, INT_MAX);
    if (n > 7) {
      // Cut to one byte less than the array, which leaves room for the terminator copied along
      // with it. A row without this column leaves the face name as it was.
      std::string face = TruncatedMbcs(fields[7], sizeof t.faceName - 1);
      std::memcpy(t.faceName, face.c_str(), face.size() + 1);
    }
    t.fontHeight = AnnotationNumber(num(8), INT_MIN, INT_MAX);
    t.fontWeight = AnnotationNumber(num(9), 0, 1000);
    t.angle = AnnotationNumber(num(10), INT_MIN, INT_MAX);
    t.italic = static_cast<std::uint8_t>(flag(11));
    t.hAlign = AnnotationNumber(num(12), 0, 2);
    // Rows of 12 or 13 columns pass the layout test too; they leave the vertical alignment
    // untouched instead of setting it to 0.
    if (n >= 14) t.vAlign = AnnotationNumber(num(13), 0, 2);
  };
  int j = 0;
  while (j <= count && reader.ReadCsvRecord(record, bufSize) > 0) {
    if (IsBlankRecord(record)) continue;
    CsvCursor cursor;
    const int n = SplitCsvLine(cursor, record.data(), kMaxFields, fields);
    auto attr = std::make_unique<GENATR>();
    // Only the annotation's text goes into the attribute record. The other columns are styles and
    // are kept in the GENTXT entry.
    if (n > 1) attr->texts[0] = fields[1];
    m_attributes.push_back(std::move(attr));
    if (j > 0) applyRow(m_texts[j], n);
    ++j;
  }
  // Goes on where the rows ended, so with 5 annotations and rows for only 3, numbers 4 and 5 get
  // the values of an empty row.
  for (; j <= count; ++j) {
    if (j > 0) applyRow(m_texts[j], 0);
  }
  while (static_cast<int>(m_attributes.size()) < count + 1) m_attributes.push_back(std::make_unique<GENATR>());
  if (m_texts.Count() > 0) {
    for (int i = 1; i <= count; ++i) {
      if (m_texts[i].status == ST_DELETED) m_attributes[static_cast<std::size_t>(i)]->status = ST_DELETED;
    }
  }
}

// ---- Writing ------------------------------------------------------------------------------------------------

bool Gen::CheckAttributesForWrite() {
  // The row writer indexes m_attributes by feature number, so the size must match exactly, header
  // record included, before anything is written.
  const int n = GetRecordCount();
  if (static_cast<int>(m_attributes.size()) != n + 1) {
    ShowWarning("属性データが壊れています。%d,%d\n属性ファイルの保存を中止します。"_sj, static_cast<int>(m_attributes.size()),
                n + 1);
    return false;
  }
  for (int i = 1; i <= n; ++i) {
    GENATR& a = *m_attributes[static_cast<std::size_t>(i)];
    const int status = GetFeatureStatus(i);
    // Only the deleted state has to agree. Any other difference, such as a changed selection, is
    // settled below by taking the status of the feature, which the selected-only export then
    // relies on.
    if ((a.status == ST_DELETED) != (status == ST_DELETED)) {
      ShowWarning("%s", "属性データが壊れています。\n属性ファイルの保存を中止します。"_sj);
      return false;
    }
    a.status = status;
  }
  return true;
}

std::string Gen::PathForCsv(const char* csvPath, const std::string& text, bool link) const {
  if (text.empty()) return text;
  // A link that is a web address, or whose target does not exist, is written as it stands. An
  // image path skips this test and depends on the drive alone.
  if (link && (IsHttpUrl(text.c_str()) || !vn::PathExists(text.c_str()))) return text;
  if (!IsSameDrive(csvPath, text.c_str())) return text;
  return MakeRelativeWindowsPath(csvPath, text.c_str());
}

// Returns 1 when the file is written and 0 on refusal, cancel or failure. The zone is asked before
// the writer is created, so a cancelled question never gets as far as the file.
int Gen::WriteAttributeCsv(const char* path, int coordColumns, bool selectedOnly) {
  if (!CheckAttributesForWrite()) return 0;
  int zone = 0;
  if (coordColumns == CSV_PLANE) {
    zone = AskZoneForColumns(m_name.c_str());
    if (zone < 1 || zone > 19) return 0;
  }
  vn::AtomicFileWriter writer(path);
  if (!writer.File()) {
    ShowWarning("ファイル %s を開くことができません。"_sj, path);
    return 0;
  }
  // Commit is reached only after all rows were written, since || stops at the first failure.
  if (!WriteAttributeRows(writer.File(), path, coordColumns, selectedOnly, zone) || !writer.Commit()) {
    ShowWarning("%s\n\nの書き込みに失敗しました。"_sj, path);
    return 0;
  }
  return 1;
}

bool Gen::WriteAttributeRows(FILE* f, const char* path, int coordColumns, bool selectedOnly, int planeZone) {
  // Lengths, areas and perimeters can still be pending after a read, and the rows below print them
  // straight from the records.
  EnsureMeasures();
  // Tested before the geometry kind, so layout 1 wins. This layout and the annotation one take
  // neither coordinate columns nor the selection filter.
  if (m_nAttrLayout == 1) return WriteRoadRouteCsv(f);
  if (m_nGeomType == GEOM_TEXT) return WriteAnnotationCsv(f);

  ProjGK proj;
  if (coordColumns == CSV_PLANE) {
    if (!proj.SetDatum("GRS80") || !proj.SetPlaneZone(planeZone)) return false;
    proj.Setup();
  }
  // Only a point has one position to print. Resetting the choice here keeps header and rows in
  // step and keeps the row loop from indexing m_points for another geometry.
  if (coordColumns != CSV_NO_COORDS && m_nGeomType != GEOM_POINT) coordColumns = CSV_NO_COORDS;

  // Header.
  if (!WriteFormatted(f, "UserID,")) return false;
  if (coordColumns == CSV_LATLON && !WriteFormatted(f, "%s", "緯度,経度,"_sj)) return false;
  if (coordColumns == CSV_PLANE && !WriteFormatted(f, "%s", "X座標,Y座標,"_sj)) return false;
  for (int t = 0; t < kGenAttrTexts; ++t) {
    if (!Field(f, GenStandardItemName(t))) return false;
  }
  const char* derived = "";
  switch (m_nGeomType) {
    case GEOM_POINT: derived = "表示色,記号"_sj; break;
    case GEOM_LINE: derived = "表示色,線種,距離(m)"_sj; break;
    case GEOM_POLYGON: derived = "表示色,塗り,境界線色,境界線,面積(m2),周長(m)"_sj; break;
    default: break;
  }
  // Each item name was written with a comma after it, so the derived headings follow directly and
  // end the row.
  if (!WriteFormatted(f, "%s\r\n", derived)) return false;

  const int n = GetRecordCount();
  int running = 0;
  for (int i = 1; i <= n; ++i) {
    // WriteGenBody skips features by the same test, so the rows stay in step with the geometry
    // when both files are written together.
    if (!IsWritableFeature(i)) continue;
    const GENATR& a = *m_attributes[static_cast<std::size_t>(i)];
    if (selectedOnly && a.status != ST_SELECTED) continue;
    // Counted after both filters, so the numbers of a layer with a DBF table have no gaps.
    ++running;
    const int userId = GetUserId(i);
    if (!WriteFormatted(f, "%d,", HasDbfTable() ? running : userId)) return false;
    if (coordColumns != CSV_NO_COORDS) {
      double lon = m_points[i].x;
      double lat = m_points[i].y;
      // Other layers hold longitude and latitude already; Mercator metres are converted to degrees
      // first, as both coordinate forms start from degrees.
      if (m_nCoordSystem == COORD_MERCATOR) MercatorXYToLonLat(m_points[i].x, m_points[i].y, lon, lat);
      if (coordColumns == CSV_LATLON) {
        // Latitude comes first, as in the header. Eight decimals of a degree resolve about a
        // millimetre on the ground.
        if (!WriteFormatted(f, "%.8f,%.8f,", lat, lon)) return false;
      } else {
        double x = 0.0;
        double y = 0.0;
        proj.LonLatToXY(lon * kPi / 180.0, lat * kPi / 180.0, x, y);
        if (!WriteFormatted(f, "%.4f,%.4f,", y, x)) return false;  // X is the northing
      }
    }
    for (int t = 0; t < kGenAttrTexts; ++t) {
      // A copy, so that shortening the path for the file leaves the stored one absolute.
      std::string text = a.texts[t];
      if (t == 5 || t == 6) text = PathForCsv(path, text, t == 6);
      if (!Field(f, text)) return false;
    }
    bool ok = true;
    switch (m_nGeomType) {
      case GEOM_POINT:
        // The order within each row must match the derived headings above and the column numbers
        // ReadAttributeCsv uses, 10 for the colour and 11 for the mark, line style or pattern.
        ok = WriteFormatted(f, "%u,%d\r\n", m_points[i].color, m_points[i].mark);
        break;
      case GEOM_LINE:
        ok = WriteFormatted(f, "%u,%d,%.0f\r\n", m_lines[i].color, m_lines[i].lineStyle, m_lines[i].length);
        break;
      case GEOM_POLYGON: {
        const GENPOL& p = m_polygons[i];
        ok = WriteFormatted(f, "%u,%d,%u,%d,%.0f,%.0f\r\n", p.fillColor, p.fillPattern, p.borderColor, p.borderLine, p.area,
                 p.perimeter);
        break;
      }
      default:
        ok = WriteFormatted(f, "\r\n");
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Gen::WriteAnnotationCsv(FILE* f) {
  // The second heading is what ReadAttributeCsv looks for to recognise an annotation file, so
  // changing it would make the file load as plain points.
  if (!WriteFormatted(f, "%s", "UserID,注記,3,4,5,6,7,8,9,10,11,12,13,14\r\n"_sj)) return false;
  int running = 0;
  for (int i = 1; i <= m_texts.Count(); ++i) {
    if (!IsWritableFeature(i)) continue;
    const GENTXT& t = m_texts[i];
    const GENATR* a = GetAttribute(i);
    // WriteGenBody numbers annotations in the same running way. An annotation without an attribute
    // record gets an empty text.
    if (!WriteFormatted(f, "%d,", ++running) || !Field(f, a ? a->texts[0] : std::string())) return false;
    // Mode, vertical flag and height are written signed: "%u" turned a -1 into 4294967295. The face name is
    // a CSV field like the text, so that a comma or quote in it cannot shift the columns after it.
    if (!WriteFormatted(f, "%u,%u,%d,%d,%d,", t.textColor, t.backColor, t.backMode, t.vertical, t.realHeight) ||
        !Field(f, t.faceName) ||
        !WriteFormatted(f, "%d,%d,%d,%d,%d,%d\r\n", t.fontHeight, t.fontWeight, t.angle, static_cast<int>(t.italic),
                        t.hAlign, t.vAlign)) {
      return false;
    }
  }
  return true;
}

bool Gen::WriteRoadRouteCsv(FILE* f) {
  const GENATR* header = GetAttribute(0);
  // Text 8 of the header record names an optional last column; when it is empty the header ends at
  // the line style.
  const std::string extra = header ? header->texts[8] : std::string();
  if (!WriteFormatted(f, "UserID,")) return false;
  for (int k = 0; k < kGenRoadItems; ++k) {
    if (!Field(f, GenRoadItemName(k))) return false;
  }
  if (!WriteFormatted(f, "%s", "表示色,線種"_sj)) return false;
  if (!extra.empty() && (!WriteFormatted(f, ",") || WriteCsvField(f, extra.c_str()) < 0)) return false;
  if (!WriteFormatted(f, "\r\n")) return false;

  for (int i = 1; i <= m_lines.Count(); ++i) {
    // A layer that is not made of lines gives the header alone.
    if (m_nGeomType != GEOM_LINE || !IsWritableFeature(i)) continue;
    const GENARC& line = m_lines[i];
    const GENATR* a = GetAttribute(i);
    static const GENATR kEmpty;
    const GENATR& r = a ? *a : kEmpty;
    if (!WriteFormatted(f, "%d,", line.userId)) return false;
    // Between UserID and colour a row has 12 columns: three texts, the length, two texts, the four
    // shared values and two texts. The headings from GenRoadItemName have to keep this order.
    if (!Field(f, r.texts[0]) || !Field(f, r.texts[1]) || !Field(f, r.texts[2])) return false;
    if (!WriteFormatted(f, "%.0f,", line.length)) return false;
    if (!Field(f, r.texts[3]) || !Field(f, r.texts[4])) return false;
    // The four 重用路線 values share text 5; they always take four columns.
    std::vector<std::string> parts;
    // A text 5 of "A,B" gives the columns A, B and two empty ones, so the columns after them do
    // not move.
    if (!r.texts[5].empty()) SplitCsvToStrings(r.texts[5].c_str(), parts);
    for (int k = 0; k < 4; ++k) {
      if (!Field(f, k < static_cast<int>(parts.size()) ? parts[static_cast<std::size_t>(k)] : std::string())) {
        return false;
      }
    }
    if (!Field(f, r.texts[6]) || !Field(f, r.texts[7])) return false;
    if (!WriteFormatted(f, "%u,%d", line.color, line.lineStyle)) return false;
    // The last column carries its own leading comma, so a row without this text ends cleanly after
    // the line style.
    if (!r.texts[8].empty() && (!WriteFormatted(f, ",") || WriteCsvField(f, r.texts[8].c_str()) < 0)) return false;
    if (!WriteFormatted(f, "\r\n")) return false;
  }
  return true;
}
