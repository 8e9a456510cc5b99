// User layers made from the coordinate columns of CSV rows: one point per row, or one line or one ring
// through all rows.
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "userlayer/CoordinateText.h"
#include "userlayer/Gen.h"
#include "util/PathUtil.h"

namespace {

// Map entries of the point import.
enum CsvImportEntry : int { CSV_IN_USERID = 0, CSV_IN_LAT = 1, CSV_IN_LON = 2, CSV_IN_TEXTS = 3,
                            // The texts take map entries 3 to 11, one per attribute text, so the
                            // colour can't start before 12. More attribute texts would run into
                            // these two entries.
                            CSV_IN_COLOUR = 12, CSV_IN_MARK = 13 };
// Map entries of the line and polygon imports.
enum CsvImportLineEntry : int { CSV_IN_LINE_LAT = 0, CSV_IN_LINE_LON = 1 };

// The cell of `column` in the record's fields, null when the record has no such column.
const char* CsvImportCell(const std::vector<const char*>& cells, int column) {
  // The map marks an unused entry with -1, and a short row may end before a mapped column. Both
  // cases come back as null, so callers test the pointer and need not know the row's length.
  if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) return nullptr;
  return cells[static_cast<std::size_t>(column)];
}

// The decimal integer at the start of the text (0 for none), held to the int range.
int CsvImportInt(const char* text) {
  const long long v = std::strtoll(text, nullptr, 10);
  // The text is read as a wider type so that it can be clamped rather than wrapped: "3000000000"
  // becomes 2147483647. Text beyond even that range comes back from strtoll as its own limit and
  // is clamped here too.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// The first data row.
std::size_t CsvFirstDataRow(const CsvRecordTable& rows, bool skipFirst) {
  // An empty table gives 0 even when a heading is to be skipped, so that rows.size() - first in
  // the callers can't wrap below zero.
  return skipFirst && !rows.empty() ? 1 : 0;
}

// The positions of the data rows holding both coordinate columns.
std::vector<MapPoint> CsvImportVertices(const CsvRecordTable& rows, int format, const Gen::CsvColumnMap& map,
                                        bool skipFirst) {
  std::vector<MapPoint> vertices;
  const std::size_t first = CsvFirstDataRow(rows, skipFirst);
  vertices.reserve(rows.size() - first);
  std::vector<const char*> cells;
  for (std::size_t r = first; r < rows.size(); ++r) {
    rows.Fields(r, cells);
    const char* lat = CsvImportCell(cells, map[CSV_IN_LINE_LAT]);
    const char* lon = CsvImportCell(cells, map[CSV_IN_LINE_LON]);
    // A row lacking either column adds no vertex, and the line runs straight on to the next usable
    // row. The point import differs: it keeps such a row and puts 0.0 for the missing value.
    if (!lat || !lon) continue;
    // MapPoint takes x before y, so the longitude goes first although the latitude was fetched
    // first.
    vertices.push_back(MapPoint{ParseCoordinateText(format, lon), ParseCoordinateText(format, lat)});
  }
  return vertices;
}

}  // namespace

std::string Gen::CsvImportLayerPath(const char* csvPath) {
  const char* path = csvPath ? csvPath : "";
  return GetFileFolder(path) + "import_" + GetFileBaseName(path) + ".gen";
}

Gen::ImportSummary Gen::ImportCsvPoints(const char* csvPath, const CsvRecordTable& rows, int format,
                                        const CsvColumnMap& map, bool skipFirst, COLORREF colour, int mark) {
  ImportSummary summary;
  // The type is set ahead of the column test, so a call without both coordinate columns still
  // leaves a point layer behind, with its attributes and path untouched and a summary of zero.
  m_nGeomType = GEOM_POINT;
  if (map[CSV_IN_LAT] == -1 || map[CSV_IN_LON] == -1) return summary;
  const std::size_t first = CsvFirstDataRow(rows, skipFirst);
  const int dataRows = static_cast<int>(rows.size() - first);
  m_attributes.clear();
  m_attributes.reserve(static_cast<std::size_t>(dataRows) + 1);
  // Records are numbered from 1, so slot 0 holds a placeholder and m_attributes[i] belongs to
  // feature i. This is also why one more than the number of rows is reserved.
  m_attributes.push_back(std::make_unique<GENATR>());
  std::vector<const char*> row;
  if (m_points.Reserve(dataRows + 1)) {
    for (std::size_t r = first; r < rows.size(); ++r) {
      rows.Fields(r, row);
      GENPNT* pt = m_points.Append();
      if (!pt) break;
      const char* id = CsvImportCell(row, map[CSV_IN_USERID]);
      // Count() already includes the point just appended, so without an id column the points of an
      // empty layer are numbered 1, 2, 3 and so on.
      pt->userId = id ? CsvImportInt(id) : m_points.Count();
      const char* lat = CsvImportCell(row, map[CSV_IN_LAT]);
      const char* lon = CsvImportCell(row, map[CSV_IN_LON]);
      pt->y = lat ? ParseCoordinateText(format, lat) : 0.0;
      pt->x = lon ? ParseCoordinateText(format, lon) : 0.0;
      const char* c = CsvImportCell(row, map[CSV_IN_COLOUR]);
      // A colour cell is read as one decimal COLORREF number. The caller's colour stands in only
      // when the row has no such column, and the mark below follows the same rule.
      pt->color = c ? static_cast<COLORREF>(CsvImportInt(c)) : colour;
      const char* m = CsvImportCell(row, map[CSV_IN_MARK]);
      pt->mark = m ? CsvImportInt(m) : mark;
      auto attr = std::make_unique<GENATR>();
      for (int t = 0; t < kGenAttrTexts; ++t) {
        // Text t comes from map entry 3 + t: text 0 from entry 3, text 8 from entry 11, just below
        // the colour entry. A missing column leaves the text empty.
        const char* text = CsvImportCell(row, map[static_cast<std::size_t>(CSV_IN_TEXTS + t)]);
        if (text) attr->texts[t] = text;
      }
      // One record follows each appended point, even when all its texts are empty; otherwise later
      // records would belong to the wrong points.
      m_attributes.push_back(std::move(attr));
      ++summary.made;
    }
  }
  FinishImport(CsvImportLayerPath(csvPath).c_str());
  return summary;
}

Gen::ImportSummary Gen::ImportCsvLines(const char* csvPath, const CsvRecordTable& rows, int format,
                                       const CsvColumnMap& map, bool skipFirst, COLORREF colour, int lineStyle) {
  ImportSummary summary;
  m_nGeomType = GEOM_LINE;
  m_attributes.clear();
  m_attributes.push_back(std::make_unique<GENATR>());
  const std::vector<MapPoint> vertices = CsvImportVertices(rows, format, map, skipFirst);
  // The whole table makes a single line, so a refused vertex list counts as one skipped feature.
  // If the list is accepted but no line can be appended, made and skipped both stay 0.
  if (!IsImportableLine(vertices.data(), vertices.size())) {
    summary.skipped = 1;
  } else if (GENARC* line = m_lines.Append()) {
    line->userId = 1;
    line->color = colour;
    line->lineStyle = lineStyle;
    line->points.assign(vertices.begin(), vertices.end());
    // The extent is worked out from the vertices, so this has to come after they are assigned.
    line->UpdateExtent();
    m_attributes.push_back(std::make_unique<GENATR>());
    summary.made = 1;
  }
  FinishImport(CsvImportLayerPath(csvPath).c_str());
  return summary;
}

Gen::ImportSummary Gen::ImportCsvPolygons(const char* csvPath, const CsvRecordTable& rows, int format,
                                          const CsvColumnMap& map, bool skipFirst, COLORREF fillColour,
                                          int fillPattern, COLORREF borderColour, int borderLine) {
  ImportSummary summary;
  m_nGeomType = GEOM_POLYGON;
  m_attributes.clear();
  m_attributes.push_back(std::make_unique<GENATR>());
  std::vector<MapPoint> ring = CsvImportVertices(rows, format, map, skipFirst);
  // A NaN never equals itself, so such a ring is closed here too.
  if (!ring.empty() && !(ring.back().x == ring.front().x && ring.back().y == ring.front().y)) {
    // The first vertex is repeated at the end: rows A, B, C give the ring A, B, C, A, while rows
    // A, B, C, A stay as they are. The closing comes before the ring check, which therefore sees
    // the final number of points.
    ring.push_back(ring.front());
  }
  if (!IsImportableRing(ring.data(), ring.size())) {
    summary.skipped = 1;
  } else {
    GENARC* line = m_lines.Append();
    GENPOL* pol = line ? m_polygons.Append() : nullptr;
    if (pol) {
      line->userId = 1;
      line->points.assign(ring.begin(), ring.end());
      line->UpdateExtent();
      pol->userId = 1;
      // Rings are named by 1-based line number. The fixed 1 here and in PlaceLabelPoint below
      // holds only if the layer had no lines or polygons on entry.
      pol->rings.push_back(1);
      // With a single ring, the polygon's extent is simply that of its line, which must have been
      // updated first.
      pol->extent = line->extent;
      pol->fillColor = fillColour;
      pol->fillPattern = fillPattern;
      pol->borderColor = borderColour;
      pol->borderLine = borderLine;
      m_attributes.push_back(std::make_unique<GENATR>());
      PlaceLabelPoint(1, true);
      summary.made = 1;
    }
  }
  FinishImport(CsvImportLayerPath(csvPath).c_str());
  return summary;
}
