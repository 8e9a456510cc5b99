// GeoJSON: user layers built from parsed geometry, the joined table of the feature properties, and the
// FeatureCollection export.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/ExportPositions.h"
#include "geodesy/WebMercator.h"
#include "platform/files/AtomicFile.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"
#include "userlayer/table/JoinedTable.h"
#include "userlayer/io/GeoJsonOutput.h"
#include "util/Geometry.h"
#include "util/Messages.h"

namespace {

// Styles of imported features.
constexpr COLORREF kGeoJsonPointColour = 0x0000FF;
constexpr int kGeoJsonPointMark = 1;
// COLORREF stores its bytes as 0x00BBGGRR, so 0x4080FF means red 255, green 128, blue 64: an
// orange, not a blue. The greys read the same in either order.
constexpr COLORREF kGeoJsonLineColour = 0x4080FF;
constexpr int kGeoJsonLineStyle = 3;
constexpr COLORREF kGeoJsonFillColour = 0xC0C0C0;
constexpr int kGeoJsonFillPattern = 6;
constexpr COLORREF kGeoJsonBorderColour = 0xA0A0A0;
constexpr int kGeoJsonBorderLine = 1;

// Exact comparison without tolerance: positions that differ in the last bit count as different,
// and a NaN equals nothing, not even itself.
bool GeoJsonSamePoint(const MapPoint& a, const MapPoint& b) { return a.x == b.x && a.y == b.y; }

// Drops the rows of the features not taken (one flag per input feature); rows past the features stay.
void KeepRowsOfTaken(Gen::CsvRows* rows, const std::vector<char>& taken) {
  // Compacts in place, keeping the order. With rows A, B, C, D and taken {1, 0, 1}, B is dropped,
  // C moves to slot 1 and D, which has no flag, to slot 2; the table is then cut to three rows. A
  // null table is accepted, since an import may come without one.
  if (!rows) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows->size(); ++i) {
    if (i < taken.size() && !taken[i]) continue;
    // The test avoids moving a row onto itself, which could leave its contents unspecified.
    if (kept != i) (*rows)[kept] = std::move((*rows)[i]);
    ++kept;
  }
  rows->resize(kept);
}

// Positions written in degrees with 8 decimals; a Web-Mercator layer is converted on the way. The
// longitudes of one feature move together (ExportPositions); a feature with a coordinate that is no finite
// number is left out and counted.
class GeoJsonPositions {
 public:
  explicit GeoJsonPositions(bool mercator) : m_mercator(mercator) {}
  // Positions of a layer that is not Web-Mercator pass through unchanged, so they are taken to be
  // degrees already.
  MapPoint Degrees(const MapPoint& p) const {
    if (!m_mercator) return p;
    MapPoint q;
    MercatorXYToLonLat(p.x, p.y, q.x, q.y);
    return q;
  }
  // Starts a feature: its positions are gathered through Add; false (and counted) when one is not finite.
  void Begin() { m_feature = ExportPositions(); }
  // Gathers the converted position, the same value Put computes again later, so the shift and the
  // finite check apply to what is really written.
  void Add(const MapPoint& p) { m_feature.Add(Degrees(p)); }
  void Add(const GenVertices& points) {
    for (const MapPoint& p : points) Add(p);
  }
  // Call once per feature, after its last Add: each call on a feature with a non-finite coordinate
  // raises the count again.
  bool Written() {
    if (m_feature.Finite()) return true;
    ++m_skipped;
    return false;
  }
  // Valid after every position of the feature has gone through Add, because the shift is a
  // property of the whole feature. Writing while still gathering could give the first positions
  // another shift than the later ones and tear the shape apart.
  void Put(GeoJsonOutput& out, const MapPoint& p) const {
    const MapPoint q = Degrees(p);
    out.Put('[');
    out.Fixed(q.x + m_feature.Shift(), 8);
    out.Put(',');
    out.Fixed(q.y, 8);
    out.Put(']');
  }
  // A ring or line: "[" positions "]", from the last to the first when reversed.
  void PutList(GeoJsonOutput& out, const GenVertices& points, bool reversed) const {
    out.Put('[');
    const std::size_t n = points.size();
    for (std::size_t k = 0; k < n; ++k) {
      if (k) out.Put(',');
      // Reversed with n = 4, the indexes run 3, 2, 1, 0. A closed ring stays closed, since its
      // equal end points merely swap places.
      Put(out, points[reversed ? n - 1 - k : k]);
    }
    out.Put(']');
  }
  int Skipped() const { return m_skipped; }

 private:
  bool m_mercator;
  // Replaced by Begin for each feature, whereas m_skipped below runs on over the whole layer.
  ExportPositions m_feature;
  int m_skipped = 0;
};

// The features of the collection, separated by commas, one to a line.
class GeoJsonFeatureList {
 public:
  explicit GeoJsonFeatureList(GeoJsonOutput& out) : m_out(out) {}
  // Ends the line of the last feature, which Next leaves open because it cannot know whether
  // another follows. The output must therefore outlive this object. An empty collection writes
  // nothing here.
  ~GeoJsonFeatureList() {
    if (m_any) m_out.LineEnd();
  }
  GeoJsonFeatureList(const GeoJsonFeatureList&) = delete;
  GeoJsonFeatureList& operator=(const GeoJsonFeatureList&) = delete;
  // Call after a feature has been accepted and before its first character. Calling it for a
  // feature that is then left out would leave a stray comma and make the JSON invalid.
  void Next() {
    if (m_any) {
      m_out.Put(',');
      m_out.LineEnd();
    }
    m_any = true;
  }

 private:
  GeoJsonOutput& m_out;
  bool m_any = false;
};

// The value of a standard column of feature i: column 0 the UserID, the texts, then styles and measures.
void PutAttributeValue(GeoJsonOutput& out, const Gen& g, int column, int i) {
  const int kind = g.GetGeomType();
  // The number of text columns depends on the layout, and with it the column where the styles
  // start in the road-route layout.
  const int texts = g.GetAttrLayout() == 1 ? kGenRoadItems : kGenAttrTexts;
  if (column == 0) {
    out.Int(g.GetUserId(i));
    return;
  }
  // Columns count from 1 after the UserID while texts count from 0, so column 1 reads text 0. This
  // test comes before the style columns, so a column within the text range is always written as a
  // text.
  if (column >= 1 && column <= texts) {
    out.String(g.GetAttributeText(i, column - 1));
    return;
  }
  if (g.GetAttrLayout() == 1) {
    // The road-route layout follows its texts with the colour and the line style.
    if (kind == GEOM_LINE && column == texts + 1) {
      out.Int(static_cast<std::int32_t>(g.Lines()[i].color));
    } else if (kind == GEOM_LINE && column == texts + 2) {
      out.Int(g.Lines()[i].lineStyle);
    } else {
      out.Put("null");
    }
    return;
  }
  switch (kind) {
    case GEOM_POINT:
      if (column == 10) return out.Int(static_cast<std::int32_t>(g.Points()[i].color));
      if (column == 11) return out.Int(g.Points()[i].mark);
      break;
    case GEOM_LINE:
      if (column == 10) return out.Int(static_cast<std::int32_t>(g.Lines()[i].color));
      if (column == 11) return out.Int(g.Lines()[i].lineStyle);
      if (column == 12) return out.Fixed(g.LineLength(i), 0);
      break;
    case GEOM_POLYGON: {
      const GENPOL& pol = g.Polygons()[i];
      if (column == 10) return out.Int(static_cast<std::int32_t>(pol.fillColor));
      if (column == 11) return out.Int(pol.fillPattern);
      if (column == 12) return out.Int(static_cast<std::int32_t>(pol.borderColor));
      if (column == 13) return out.Int(pol.borderLine);
      // Both measures come from one call, which is made anew for each of the two columns. They are
      // written without decimals.
      if (column == 14 || column == 15) {
        double area = 0.0;
        double perimeter = 0.0;
        g.PolygonMeasures(i, area, perimeter);
        return out.Fixed(column == 14 ? area : perimeter, 0);
      }
      break;
    }
    default:
      break;
  }
  out.Put("null");  // a column without a value keeps the document valid
}

// The head of a Feature up to its geometry member.
void PutFeatureHead(GeoJsonOutput& out, const Gen& g, const std::vector<int>& attributeFields,
                    const std::vector<int>& tableFields, int i, int userId) {
  out.Put("{\"type\":\"Feature\",");
  if (attributeFields.empty() && tableFields.empty()) return;
  out.Put("\"properties\":{");
  for (std::size_t k = 0; k < attributeFields.size(); ++k) {
    if (k) out.Put(',');
    out.Key(g.GetAttributeColumnName(attributeFields[k]));
    PutAttributeValue(out, g, attributeFields[k], i);
  }
  // Each of the two lists separates its own entries, so the comma between them is needed just when
  // neither is empty. With two attributes and one table field the result is a,b,c.
  if (!attributeFields.empty() && !tableFields.empty()) out.Put(',');
  g.WriteJsonProperties(out, tableFields, i, userId);
  out.Put("},");
}

// One Feature per live record of the table, each but the last followed by ","; the first ring of each part
// counter-clockwise, the others clockwise. Write failures are left in the output. Returns the records left
// out for a coordinate that is no finite number.
int WriteGeoJsonPoints(GeoJsonOutput& out, const Gen& g, const std::vector<int>& attributeFields,
                       const std::vector<int>& tableFields) {
  GeoJsonPositions positions(g.GetCoordSystem() == COORD_MERCATOR);
  GeoJsonFeatureList list(out);
  // Features are numbered from 1, hence the inclusive upper bound. Deleted records keep their
  // number, so i still matches the attributes and measures looked up by it.
  for (int i = 1; i <= g.Points().Count(); ++i) {
    const GENPNT& p = g.Points()[i];
    if (p.status == ST_DELETED) continue;
    positions.Begin();
    positions.Add(MapPoint{p.x, p.y});
    // Checked before anything is written, so a feature left out leaves neither a comma nor half an
    // object behind.
    if (!positions.Written()) continue;
    list.Next();
    PutFeatureHead(out, g, attributeFields, tableFields, i, p.userId);
    out.Put("\"geometry\":{\"type\":\"Point\",\"coordinates\":");
    positions.Put(out, MapPoint{p.x, p.y});
    // Closes the geometry and then the Feature opened by PutFeatureHead.
    out.Put("}}");
  }
  return positions.Skipped();
}

int WriteGeoJsonLines(GeoJsonOutput& out, const Gen& g, const std::vector<int>& attributeFields,
                      const std::vector<int>& tableFields) {
  GeoJsonPositions positions(g.GetCoordSystem() == COORD_MERCATOR);
  GeoJsonFeatureList list(out);
  for (int i = 1; i <= g.Lines().Count(); ++i) {
    const GENARC& line = g.Lines()[i];
    if (line.status == ST_DELETED) continue;
    positions.Begin();
    positions.Add(line.points);
    if (!positions.Written()) continue;
    list.Next();
    PutFeatureHead(out, g, attributeFields, tableFields, i, line.userId);
    out.Put("\"geometry\":{\"type\":\"LineString\",\"coordinates\":");
    // An open line keeps its stored direction; winding order matters for rings alone.
    positions.PutList(out, line.points, false);
    out.Put("}}");
  }
  return positions.Skipped();
}

int WriteGeoJsonPolygons(GeoJsonOutput& out, const Gen& g, const std::vector<int>& attributeFields,
                         const std::vector<int>& tableFields) {
  GeoJsonPositions positions(g.GetCoordSystem() == COORD_MERCATOR);
  GeoJsonFeatureList list(out);
  // Rings of one part: the outer one counter-clockwise, the holes clockwise.
  const auto putPart = [&](const GENPOL& pol, int from, int count) {
    out.Put('[');
    bool first = true;
    for (int r = from; r < from + count; ++r) {
      const int line = pol.rings[static_cast<std::size_t>(r)];
      // A ring number that refers to no line is passed over, by the same test as when the
      // positions were gathered. The two must agree, or positions would be written that never
      // entered the shift and the finite check.
      if (!g.Lines().IsIndex(line)) continue;
      const GenVertices& points = g.Lines()[line].points;
      const bool ccw = IsRingCounterClockwise(points.data(), static_cast<int>(points.size()));
      if (!first) out.Put(',');
      // The third argument asks for a reversal: the outer ring is turned round if it runs
      // clockwise, a hole if it runs counter-clockwise. The stored points stay as they are.
      positions.PutList(out, points, r == from ? !ccw : ccw);
      first = false;
    }
    out.Put(']');
  };
  for (int i = 1; i <= g.Polygons().Count(); ++i) {
    const GENPOL& pol = g.Polygons()[i];
    if (pol.status == ST_DELETED) continue;
    positions.Begin();
    // Gathers the rings of all parts before the first is written, so outer rings, holes and
    // separate parts share one shift and keep their places relative to each other.
    for (const std::int32_t line : pol.rings) {
      if (g.Lines().IsIndex(line)) positions.Add(g.Lines()[line].points);
    }
    if (!positions.Written()) continue;
    list.Next();
    PutFeatureHead(out, g, attributeFields, tableFields, i, pol.userId);
    out.Put("\"geometry\":{\"type\":");
    const int rings = pol.RingCount();
    // A polygon with a single ring is built without ringsPerPart, so the ring count is tested as
    // well as the part count.
    if (rings == 1 || pol.PartCount() <= 1) {
      out.Put("\"Polygon\",\"coordinates\":");
      putPart(pol, 0, rings);
    } else {
      out.Put("\"MultiPolygon\",\"coordinates\":[");
      int from = 0;
      for (int part = 0; part < pol.PartCount() && from < rings; ++part) {
        // The clamp keeps the part inside the rings that exist, whatever ringsPerPart says. With 4
        // rings and parts {2, 5}, the first part takes rings 0 and 1 and the second is cut from 5
        // to 2; a negative count becomes 0.
        const int count = std::clamp(pol.ringsPerPart[static_cast<std::size_t>(part)], 0, rings - from);
        if (part) out.Put(',');
        putPart(pol, from, count);
        from += count;
      }
      out.Put(']');
    }
    out.Put("}}");
  }
  return positions.Skipped();
}

}  // namespace

// ---- Imports ----------------------------------------------------------------------------------------------

void Gen::FinishImport(const char* path) {
  SetPathName(path);
  SetModifiedCount(GetModifiedCount() + 1);
  SetImported(true);
  UpdateExtent();
}

// Two points must differ to make a line. With three or more, the positions are not compared.
bool Gen::IsImportableLine(const MapPoint* points, std::size_t n) {
  if (!points || n < 2) return false;
  return n > 2 || !GeoJsonSamePoint(points[0], points[1]);
}

// Asks for at least four points with three different positions among them. A, B, C, A passes; A,
// B, A, B has four points but just two positions and fails. Whether the last point repeats the
// first is not tested.
bool Gen::IsImportableRing(const MapPoint* points, std::size_t n) {
  if (!points || n < 4) return false;
  const MapPoint* second = nullptr;
  for (std::size_t k = 1; k < n; ++k) {
    if (GeoJsonSamePoint(points[k], points[0])) continue;
    if (!second) {
      second = &points[k];
    } else if (!GeoJsonSamePoint(points[k], *second)) {
      return true;
    }
  }
  return false;
}

// Makes one feature per point in input order, without skipping any. If storage runs out, the layer
// keeps the points made so far, and the summary tells how many.
Gen::ImportSummary Gen::ImportGeoJsonPoints(const char* path, const std::vector<MapPoint>& points) {
  ImportSummary summary;
  const int n = static_cast<int>(points.size());
  m_nGeomType = GEOM_POINT;
  m_attributes.clear();
  m_attributes.reserve(points.size() + 1);
  // Slot 0 is a filler: features count from 1, so the attributes of feature i stand at index i.
  m_attributes.push_back(std::make_unique<GENATR>());
  if (m_points.Reserve(n + 10)) {
    for (const MapPoint& p : points) {
      GENPNT* pt = m_points.Append();
      if (!pt) break;
      // Count already includes the record just appended, so the IDs run 1, 2, 3 and equal the
      // feature numbers.
      pt->userId = m_points.Count();
      pt->x = p.x;
      pt->y = p.y;
      pt->color = kGeoJsonPointColour;
      pt->mark = kGeoJsonPointMark;
      m_attributes.push_back(std::make_unique<GENATR>());
      ++summary.made;
    }
  }
  FinishImport(path);
  return summary;
}

Gen::ImportSummary Gen::ImportGeoJsonLines(const char* path, const std::vector<GeoJsonRing>& lines, CsvRows* rows) {
  ImportSummary summary;
  m_nGeomType = GEOM_LINE;
  m_attributes.clear();
  m_attributes.reserve(lines.size() + 1);
  m_attributes.push_back(std::make_unique<GENATR>());
  std::vector<char> taken(lines.size(), 0);
  if (m_lines.Reserve(static_cast<int>(lines.size()) + 10)) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const GeoJsonRing& src = lines[k];
      if (!IsImportableLine(src.data(), src.size())) {
        ++summary.skipped;
        continue;
      }
      GENARC* line = m_lines.Append();
      if (!line) break;
      line->userId = m_lines.Count();
      line->points.assign(src.begin(), src.end());
      // Must follow the assignment of the points, from which the extent is taken.
      line->UpdateExtent();
      line->color = kGeoJsonLineColour;
      line->lineStyle = kGeoJsonLineStyle;
      m_attributes.push_back(std::make_unique<GENATR>());
      taken[k] = 1;
      ++summary.made;
    }
  }
  KeepRowsOfTaken(rows, taken);
  FinishImport(path);
  return summary;
}

Gen::ImportSummary Gen::BuildPolygonLayer(const char* path, const std::vector<GeoJsonPolygon>& polygons, bool labels,
                                          CsvRows* rows) {
  ImportSummary summary;
  m_nGeomType = GEOM_POLYGON;
  m_attributes.clear();
  m_attributes.reserve(polygons.size() + 1);
  m_attributes.push_back(std::make_unique<GENATR>());

  // A polygon is taken whole or not at all: every part needs an outer ring and every ring must enclose.
  std::vector<char> taken(polygons.size(), 0);
  std::size_t totalRings = 0;
  // This pass only judges and counts; nothing is stored yet, so a polygon with one bad ring leaves
  // no stray lines in the layer. The rings of rejected polygons do not enter the total.
  for (std::size_t k = 0; k < polygons.size(); ++k) {
    bool usable = !polygons[k].empty();
    std::size_t rings = 0;
    for (const auto& part : polygons[k]) {
      if (part.empty()) usable = false;
      for (const GeoJsonRing& ring : part) {
        if (!IsImportableRing(ring.data(), ring.size())) usable = false;
        ++rings;
      }
    }
    if (usable) {
      taken[k] = 1;
      totalRings += rings;
    } else {
      ++summary.skipped;
    }
  }

  // Every ring becomes a line of its own, so the lines are reserved by ring count. The cap at
  // INT32_MAX - 20 keeps both the cast and the added 10 within int.
  if (m_polygons.Reserve(static_cast<int>(polygons.size()) + 10) &&
      m_lines.Reserve(static_cast<int>(std::min<std::size_t>(totalRings, INT32_MAX - 20)) + 10)) {
    for (std::size_t k = 0; k < polygons.size(); ++k) {
      if (!taken[k]) continue;
      GENPOL* pol = m_polygons.Append();
      if (!pol) break;
      pol->userId = m_polygons.Count();
      pol->fillColor = kGeoJsonFillColour;
      pol->fillPattern = kGeoJsonFillPattern;
      pol->borderColor = kGeoJsonBorderColour;
      pol->borderLine = kGeoJsonBorderLine;
      for (const auto& part : polygons[k]) {
        for (const GeoJsonRing& ring : part) {
          GENARC* line = m_lines.Append();
          if (!line) break;
          line->userId = m_lines.Count();
          line->points.assign(ring.begin(), ring.end());
          line->UpdateExtent();
          // Polygons refer to their rings by line number, counted from 1. A first polygon made of
          // an outer ring with a hole and a second outer ring gets rings {1, 2, 3} and, below,
          // ringsPerPart {2, 1}.
          pol->rings.push_back(m_lines.Count());
        }
      }
      if (pol->RingCount() > 1) {
        for (const auto& part : polygons[k]) pol->ringsPerPart.push_back(static_cast<std::int32_t>(part.size()));
      }
      m_attributes.push_back(std::make_unique<GENATR>());
      ++summary.made;
    }
  }
  KeepRowsOfTaken(rows, taken);
  ComputePolygonExtents();
  if (labels) {
    for (int i = 1; i <= m_polygons.Count(); ++i) PlaceLabelPoint(i, true);
  }
  FinishImport(path);
  return summary;
}

// Replaces the header and the rows of the joined table with copies of those given. The rows must
// already be reduced to the features taken, because they are matched by position.
void Gen::SetJoinedTable(const char* csvPath, const std::vector<std::string>& header, const CsvRows& rows) {
  m_joined->SetHeaderFromFile(true);
  m_joined->Header() = header;
  m_joined->ClearRows();
  m_joined->AllRows().reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto row = std::make_unique<JoinedCsvRow>();
    // Keys run from 1 in row order, like the user IDs the imports hand out, so the first row
    // belongs to the feature with ID 1.
    row->key = static_cast<int>(i + 1);
    row->values = rows[i];
    m_joined->Append(std::move(row));
  }
  // Done once after the last row, since the index has to cover the complete table.
  RebuildJoinedIndex();
  SetJoinedPath(csvPath);
  SetJoinedModifiedCount(GetJoinedModifiedCount() + 1);
}

// ---- Export -----------------------------------------------------------------------------------------------

bool Gen::CheckExportFieldNames(const std::vector<int>& attributeFields, const std::vector<int>& tableFields) const {
  std::vector<std::string> names;
  names.reserve(attributeFields.size() + tableFields.size());
  for (int column : attributeFields) {
    const char* name = GetAttributeColumnName(column);
    names.emplace_back(name ? name : "");
  }
  std::string clashes;
  for (int column : tableFields) {
    const char* text = GetExportTableFieldName(column);
    std::string name = text ? text : "";
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      clashes += " [" + name + "]\n";
    } else {
      names.push_back(std::move(name));
    }
  }
  if (clashes.empty()) return true;
  ShowWarning("項目名が重複しています。\n%s\n項目名は重複しないようにして下さい。"_sj, clashes.c_str());
  return false;
}

// Writes the bare members, without braces or a leading comma; PutFeatureHead supplies both.
void Gen::WriteJsonProperties(GeoJsonOutput& out, const std::vector<int>& tableFields, int feature, int userId) const {
  for (std::size_t k = 0; k < tableFields.size(); ++k) {
    if (k) out.Put(',');
    const int column = tableFields[k];
    out.Key(GetJoinedColumnName(column));
    // Column numbers count from 1 for the name but from 0 for the text: column 3 has name 3 and
    // text 2.
    out.String(GetJoinedText(feature, userId, column - 1));
  }
}

FileResult Gen::ExportGeoJson(const char* path, const std::vector<int>& attributeFields,
                              const std::vector<int>& tableFields) {
  // Comes before the writer is created, so a cancelled export does not touch the target path.
  if (!CheckExportFieldNames(attributeFields, tableFields)) return FR_CANCELLED;
  vn::AtomicFileWriter file(path);
  if (!file.File()) return FR_CANNOT_OPEN;
  int skipped = 0;
  {
    // The inner block ends the life of the buffered output before the file is committed, so
    // nothing can still be written to it afterwards.
    GeoJsonOutput out(file.File());
    out.Put("{\"type\":\"FeatureCollection\",\"features\":[");
    out.LineEnd();
    switch (GetGeomType()) {
      case GEOM_POINT: skipped = WriteGeoJsonPoints(out, *this, attributeFields, tableFields); break;
      case GEOM_LINE: skipped = WriteGeoJsonLines(out, *this, attributeFields, tableFields); break;
      case GEOM_POLYGON: skipped = WriteGeoJsonPolygons(out, *this, attributeFields, tableFields); break;
      default: break;  // annotations are no features
    }
    out.Put("]}");
    out.LineEnd();
    // The one place where write errors surface: the feature writers do not test their output, so
    // this result stands for the whole document.
    if (!out.Flush()) return FR_WRITE_FAILED;  // the writer removes the partial file
  }
  if (!file.Commit()) return FR_WRITE_FAILED;
  // Reported after the commit, so the user hears of omitted features only when there is a finished
  // file they are missing from.
  ShowNonFiniteSkipped(skipped);
  return FR_SUCCESS;
}
