// Copies of features from another user layer, layer copies for the exports and the geometry commands, the
// shift in x of the buffer command, the state of a layer that receives geometry-library results, and the
// joined rows such a layer inherits.
#include <algorithm>

#include "userlayer/Gen.h"

namespace {

// Null means the table could not grow, and nothing was written.
template <class T>
T* AppendCopy(GenTable<T>& table, const T& record) {
  T* slot = table.Append();
  if (slot) *slot = record;
  return slot;
}

}  // namespace

// Appends the selected features with their attribute records and returns how many were copied. A
// layer without a geometry type takes the source's; differing types copy nothing and return 0.
int Gen::CopySelectedFrom(const Gen& source) {
  if (m_nGeomType == GEOM_NONE) SetGeomType(source.GetGeomType());
  if (source.GetGeomType() != m_nGeomType) return 0;
  // The attribute records stay indexed like the feature table: record 0 and one per record before the copies.
  const int before = GetRecordCount();
  while (static_cast<int>(m_attributes.size()) < before + 1) m_attributes.push_back(std::make_unique<GENATR>());
  // Surplus records are cut as well, so that each push below lands at its feature's index: with 3
  // records before, the size becomes 4 and the first copy gets index 4.
  m_attributes.resize(static_cast<std::size_t>(before) + 1);

  int copied = 0;
  const int n = source.GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (source.GetFeatureStatus(i) != ST_SELECTED) continue;
    bool added = false;
    switch (m_nGeomType) {
      case GEOM_POINT:
        added = AppendCopy(m_points, source.Points()[i]) != nullptr;
        break;
      case GEOM_LINE:
        added = AppendCopy(m_lines, source.Lines()[i]) != nullptr;
        break;
      case GEOM_TEXT:
        added = AppendCopy(m_texts, source.Texts()[i]) != nullptr;
        break;
      case GEOM_POLYGON: {
        GENPOL copy = source.Polygons()[i];
        bool ringsOk = true;
        // Ring numbers refer to the source's lines and are rewritten to the copies: with 12 lines
        // here, the first ring copied becomes 13. A line shared by two selected polygons is copied
        // once for each. Numbers that are no line index stay as they are.
        for (std::int32_t& ring : copy.rings) {
          if (!source.Lines().IsIndex(ring)) continue;
          GENARC* line = AppendCopy(m_lines, source.Lines()[ring]);
          if (!line) {
            ringsOk = false;
            break;
          }
          ring = m_lines.Count();
        }
        added = ringsOk && AppendCopy(m_polygons, copy) != nullptr;
        break;
      }
      default:
        break;
    }
    if (!added) break;  // out of memory, already reported
    const GENATR* attr = source.GetAttribute(i);
    m_attributes.push_back(attr ? std::make_unique<GENATR>(*attr) : std::make_unique<GENATR>());
    ++copied;
  }
  // Nodes are derived from line ends, so they are rebuilt once after all lines are in.
  if (copied > 0 && m_nGeomType == GEOM_LINE) BuildNodes();
  return copied;
}

// Takes over the source's kind, layout and coordinate state, then copies lines, polygons and
// points without attribute records. Lines must go first, because the polygons need their new
// numbers.
void Gen::CopyGeometryFrom(const Gen& source, bool selectedOnly) {
  SetKind(source.GetKind());
  SetAttrLayout(source.GetAttrLayout());
  m_nGeomType = source.GetGeomType();
  SetDatum(source.GetDatum());
  SetCoordSystem(source.GetCoordSystem());
  SetCoordUnit(source.GetCoordUnit());

  auto wanted = [&](int status) { return status != ST_DELETED && (!selectedOnly || status == ST_SELECTED); };
  const GenTable<GENARC>& lines = source.Lines();
  const GenTable<GENPOL>& polygons = source.Polygons();
  const GenTable<GENPNT>& points = source.Points();

  // A copied polygon takes its ring lines along, selected or not, so that it keeps its geometry.
  std::vector<std::int32_t> lineMap(static_cast<std::size_t>(lines.Count()) + 1, 0);
  // The map serves twice: first as a 0 or 1 mark for each wanted line, later as the line's number
  // in this layer. A line used by several polygons is marked once and so copied once.
  for (int i = 1; i <= lines.Count(); ++i) {
    if (wanted(lines[i].status)) lineMap[static_cast<std::size_t>(i)] = 1;
  }
  for (int i = 1; i <= polygons.Count(); ++i) {
    if (!wanted(polygons[i].status)) continue;
    for (std::int32_t r : polygons[i].rings) {
      if (lines.IsIndex(r) && lines[r].status != ST_DELETED) lineMap[static_cast<std::size_t>(r)] = 1;
    }
  }
  int copied = 0;
  // The sum is the number of lines to copy only while the map still holds marks.
  for (int i = 1; i <= lines.Count(); ++i) copied += lineMap[static_cast<std::size_t>(i)];
  // Reserving up front lets the loop below use each appended slot without a check. On refusal the
  // layer has its new state but no copied features.
  if (!ReserveLines(copied)) return;
  for (int i = 1; i <= lines.Count(); ++i) {
    if (!lineMap[static_cast<std::size_t>(i)]) continue;
    *m_lines.Append() = lines[i];
    lineMap[static_cast<std::size_t>(i)] = m_lines.Count();
  }

  for (int i = 1; i <= polygons.Count(); ++i) {
    if (!wanted(polygons[i].status)) continue;
    GENPOL* pol = m_polygons.Append();
    if (!pol) return;
    *pol = polygons[i];
    for (std::int32_t& r : pol->rings) r = lines.IsIndex(r) ? lineMap[static_cast<std::size_t>(r)] : 0;
  }
  for (int i = 1; i <= points.Count(); ++i) {
    if (!wanted(points[i].status)) continue;
    GENPNT* p = m_points.Append();
    if (!p) return;
    *p = points[i];
  }
  UpdateExtent();
}

// Boxes move along with the coordinates instead of being recomputed, as a shift leaves their size
// unchanged. Polygons need only box and label moved, since their outlines are the lines already
// shifted above. Deleted records keep their old place.
void Gen::OffsetX(double dx) {
  for (int i = 1; i <= m_lines.Count(); ++i) {
    GENARC& a = m_lines[i];
    if (a.status == ST_DELETED) continue;
    for (MapPoint& p : a.points) p.x += dx;
    a.extent.xmin += dx;
    a.extent.xmax += dx;
  }
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    GENPOL& p = m_polygons[i];
    if (p.status == ST_DELETED) continue;
    p.extent.xmin += dx;
    p.extent.xmax += dx;
    p.label.x += dx;
  }
  for (int i = 1; i <= m_points.Count(); ++i) {
    if (m_points[i].status != ST_DELETED) m_points[i].x += dx;
  }
  m_extent.xmin += dx;
  m_extent.xmax += dx;
}

// Call this once the result features are in the layer: the extent and the nodes are built from
// what it holds at that moment.
void Gen::SetResultCoordinateKind(bool mercator) {
  SetAttrLayout(0);
  SetImported(true);
  SetDatum(DATUM_JGD2011);
  if (mercator) {
    SetCoordSystem(COORD_MERCATOR);
    SetCoordUnit(UNIT_NONE);
  } else {
    SetCoordSystem(COORD_LATLON);
    SetCoordUnit(UNIT_DEGREE);
  }
  UpdateExtent();
  BuildNodes();
  SetModifiedCount(GetModifiedCount() + 1);
}

// Copies the joined rows that belong to this layer's user ids, so the records must have their ids
// before the call.
void Gen::InheritJoinedRows(const Gen& source) {
  if (source.JoinedRows().empty()) return;
  std::vector<int> ids;
  const int n = GetRecordCount();
  ids.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) ids.push_back(GetUserId(i));
  // Several records may share a user id, and each id should bring its row once: 5, 3, 5 becomes 3,
  // 5.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  bool added = false;
  for (int id : ids) {
    const JoinedCsvRow* row = source.FindJoinedRowById(id);
    if (!row) continue;
    auto copy = std::make_unique<JoinedCsvRow>();
    copy->key = id;
    copy->values = row->values;
    m_joinedRows.push_back(std::move(copy));
    added = true;
  }
  // The index must be rebuilt after the rows are appended, or lookups by id would not know them.
  RebuildJoinedIndex();
  // The header comes along only when a row was taken and this layer has none, so an existing
  // header is not replaced.
  if (added && m_joinedHeader.empty()) {
    m_joinedHeader = source.JoinedHeader();
    m_joinedHeaderFromFile = source.IsJoinedHeaderFromFile() ? 1 : 0;
  }
}
