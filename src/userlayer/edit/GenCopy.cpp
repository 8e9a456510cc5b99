// Copies of features within a layer and from another user layer, layer copies for the exports and the
// geometry commands, the shift in x of the buffer command, the state of a layer that receives
// geometry-library results, and the joined rows such a layer inherits.
#include <algorithm>

#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"
#include "userlayer/table/JoinedTable.h"
#include "userlayer/GenMeasureScope.h"

namespace {

// The copy loops use the marker to record the new record's index. Whatever is not a point, line or
// polygon is treated as an annotation, as in the switches of those loops.
int AddedMarkerOf(int geometry) {
  switch (geometry) {
    case GEOM_POINT: return UNDO_POINT_ADDED;
    case GEOM_LINE: return UNDO_LINE_ADDED;
    case GEOM_POLYGON: return UNDO_POLYGON_ADDED;
    default: return UNDO_TEXT_ADDED;
  }
}

}  // namespace

// ---- One record ---------------------------------------------------------------------------------------------------

// Each copy first appends the attribute record of the new index: a copy of the source's status and texts.
int Gen::CopyPointShifted(int i, double dx, double dy) {
  // Room is reserved before the attribute table is touched, so a failure leaves no attribute
  // record without a feature.
  if (!m_points.IsIndex(i) || !ReservePoints(1)) return 0;
  // The attribute table is brought level with the features first; otherwise the appended record
  // would not get the index of the new feature.
  AlignAttributeRecords();
  AppendAttributeRecords(1);
  // Taken by value, so that the source does not depend on where the table keeps its records once
  // Append has run.
  const GENPNT source = m_points[i];
  GENPNT* p = m_points.Append();
  *p = source;
  p->x += dx;
  p->y += dy;
  CopyAttributeRecord(m_points.Count(), i);
  return m_points.Count();
}

int Gen::CopyLineShifted(int i, double dx, double dy) {
  if (!m_lines.IsIndex(i) || !ReserveLines(1)) return 0;
  // Brings the stored lengths up to date first, because the copy keeps the source's length when
  // the measuring scope below is not usable.
  EnsureMeasures();
  AlignAttributeRecords();
  AppendAttributeRecords(1);
  GENARC copy = m_lines[i];
  for (MapPoint& v : copy.points) {
    v.x += dx;
    v.y += dy;
  }
  // Has to follow the shift, since the extent is worked out from the moved vertices.
  copy.UpdateExtent();
  {
    GenMeasureScope scope(*this);
    if (scope.Usable()) copy.length = scope.Length(copy.points);
  }
  *m_lines.Append() = std::move(copy);
  CopyAttributeRecord(m_lines.Count(), i);
  return m_lines.Count();
}

int Gen::CopyPolygonShifted(int i, double dx, double dy) {
  if (!m_polygons.IsIndex(i) || !ReservePolygons(1)) return 0;
  EnsureMeasures();
  GENPOL copy = m_polygons[i];
  // The second reservation covers the rings. It too comes before anything is appended, so a
  // failure here leaves the layer unchanged.
  if (!ReserveLines(copy.RingCount())) return 0;
  AlignAttributeRecords();
  AppendAttributeRecords(1);
  PuxUndo* undo = GetUndoLog();
  std::vector<std::int32_t> rings;
  rings.reserve(copy.rings.size());
  for (std::int32_t r : copy.rings) {
    if (!m_lines.IsIndex(r)) continue;
    GENARC ring = m_lines[r];
    for (MapPoint& v : ring.points) {
      v.x += dx;
      v.y += dy;
    }
    ring.UpdateExtent();
    *m_lines.Append() = std::move(ring);
    rings.push_back(m_lines.Count());
    // Ring lines are recorded here because the caller learns only the polygon's index; the markers
    // for the polygon and its attributes are left to CopySelected.
    if (undo) undo->AppendMarker(UNDO_LINE_ADDED, m_lines.Count());
  }
  copy.rings = std::move(rings);
  copy.label.x += dx;
  copy.label.y += dy;
  *m_polygons.Append() = std::move(copy);
  const int n = m_polygons.Count();
  // Extent and measures are computed by index, so the polygon must already be in the table with
  // its new ring numbers.
  ComputePolygonExtent(n);
  ComputePolygonMeasures(n);
  CopyAttributeRecord(n, i);
  return n;
}

int Gen::CopyTextShifted(int i, double dx, double dy) {
  if (!m_texts.IsIndex(i) || !ReserveTexts(1)) return 0;
  AlignAttributeRecords();
  AppendAttributeRecords(1);
  const GENTXT source = m_texts[i];
  GENTXT* t = m_texts.Append();
  *t = source;
  t->x += dx;
  t->y += dy;
  CopyAttributeRecord(m_texts.Count(), i);
  return m_texts.Count();
}

// Does nothing if either record is missing. The source's texts overwrite those of the fresh
// record, including the current date that AppendAttributeRecords put into text 1.
void Gen::CopyAttributeRecordFrom(int to, const Gen& source, int from) {
  GENATR* slot = GetAttribute(to);
  const GENATR* attr = source.GetAttribute(from);
  if (!slot || !attr) return;
  slot->status = attr->status;
  for (int k = 0; k < kGenAttrTexts; ++k) slot->texts[k] = attr->texts[k];
}

// Coordinates are taken as they stand, here and in the three functions below: nothing is converted
// between the datums or coordinate systems of the two layers. Undo is left to CopySelectedFrom.
int Gen::CopyPointFrom(const Gen& source, int i) {
  if (!source.Points().IsIndex(i) || !ReservePoints(1)) return 0;
  AlignAttributeRecords();
  AppendAttributeRecords(1);
  *m_points.Append() = source.Points()[i];
  CopyAttributeRecordFrom(m_points.Count(), source, i);
  return m_points.Count();
}

int Gen::CopyLineFrom(const Gen& source, int i) {
  if (!source.Lines().IsIndex(i) || !ReserveLines(1)) return 0;
  // The line is copied with its stored length and not measured again, so the source has to be up
  // to date before the copy.
  source.EnsureMeasures();
  AlignAttributeRecords();
  AppendAttributeRecords(1);
  *m_lines.Append() = source.Lines()[i];
  CopyAttributeRecordFrom(m_lines.Count(), source, i);
  return m_lines.Count();
}

int Gen::CopyPolygonFrom(const Gen& source, int i) {
  if (!source.Polygons().IsIndex(i) || !ReservePolygons(1)) return 0;
  source.EnsureMeasures();
  GENPOL copy = source.Polygons()[i];
  if (!ReserveLines(copy.RingCount())) return 0;
  AlignAttributeRecords();
  AppendAttributeRecords(1);
  // A ring that names no line of the source is left out rather than left pointing into this layer.
  std::vector<std::int32_t> rings;
  rings.reserve(copy.rings.size());
  for (std::int32_t r : copy.rings) {
    if (!source.Lines().IsIndex(r)) continue;
    *m_lines.Append() = source.Lines()[r];
    // Replaces the source's line number by the number in this layer: if 20 lines are present,
    // source rings 7 and 8 become 21 and 22.
    rings.push_back(m_lines.Count());
  }
  copy.rings = std::move(rings);
  *m_polygons.Append() = std::move(copy);
  CopyAttributeRecordFrom(m_polygons.Count(), source, i);
  return m_polygons.Count();
}

int Gen::CopyTextFrom(const Gen& source, int i) {
  if (!source.Texts().IsIndex(i) || !ReserveTexts(1)) return 0;
  AlignAttributeRecords();
  AppendAttributeRecords(1);
  *m_texts.Append() = source.Texts()[i];
  CopyAttributeRecordFrom(m_texts.Count(), source, i);
  return m_texts.Count();
}

// ---- The selection --------------------------------------------------------------------------------------------------

void Gen::CopySelected(double dx, double dy) {
  if (!HasSelection()) return;
  const char* name = NameByKind(m_nGeomType, "点のコピー"_sj, "線のコピー"_sj, "面のコピー"_sj, "注記のコピー"_sj);
  if (!name) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->BeginGroup(name, true);
  const int marker = AddedMarkerOf(m_nGeomType);
  // The count is fixed before the loop because each copy is appended with the selected status of
  // its source. With a live count the loop would reach the copies and copy them again without end.
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetFeatureStatus(i) != ST_SELECTED) continue;
    int m = 0;
    switch (m_nGeomType) {
      case GEOM_POINT: m = CopyPointShifted(i, dx, dy); break;
      case GEOM_LINE: m = CopyLineShifted(i, dx, dy); break;
      case GEOM_POLYGON: m = CopyPolygonShifted(i, dx, dy); break;
      default: m = CopyTextShifted(i, dx, dy); break;
    }
    if (m == 0) break;  // out of memory, reported
    if (undo) {
      undo->AppendMarker(marker, m);
      undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, m);
    }
    if (m_nGeomType != GEOM_TEXT && HasDbfTable()) {
      // Appends an empty row for the copy first and then fills it from the row of the original.
      AppendDbfRecord(nullptr);
      CopyDbfRecord(m, i);
      if (undo) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, m);
    }
    // The copies carry the selection.
    switch (m_nGeomType) {
      case GEOM_POINT: m_points[i].status = ST_NORMAL; break;
      case GEOM_LINE: m_lines[i].status = ST_NORMAL; break;
      case GEOM_POLYGON: m_polygons[i].status = ST_NORMAL; break;
      default: m_texts[i].status = ST_NORMAL; break;
    }
  }
  // Runs once for all copies, and also after a break for lack of memory, since the copies made
  // until then stay in the layer.
  if (m_nGeomType == GEOM_LINE || m_nGeomType == GEOM_POLYGON) BuildNodes();
}

// Returns the number of features copied. A null group name switches undo recording off even if
// this layer keeps a log.
int Gen::CopySelectedFrom(const Gen& source, const char* groupName) {
  // A layer without a geometry type takes that of the source; a layer that has one accepts only
  // features of the same type.
  if (m_nGeomType == GEOM_NONE) SetGeomType(source.GetGeomType());
  if (source.GetGeomType() != m_nGeomType || !source.HasSelection()) return 0;
  PuxUndo* undo = groupName ? GetUndoLog() : nullptr;
  if (undo) undo->BeginGroup(groupName, true);
  const int marker = AddedMarkerOf(m_nGeomType);
  int copied = 0;
  const int n = source.GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (source.GetFeatureStatus(i) != ST_SELECTED) continue;
    const int linesBefore = m_lines.Count();
    int m = 0;
    switch (m_nGeomType) {
      case GEOM_POINT: m = CopyPointFrom(source, i); break;
      case GEOM_LINE: m = CopyLineFrom(source, i); break;
      case GEOM_POLYGON: m = CopyPolygonFrom(source, i); break;
      default: m = CopyTextFrom(source, i); break;
    }
    if (m == 0) break;  // out of memory, reported
    if (m_nGeomType != GEOM_TEXT && HasDbfTable()) {
      AppendDbfRecord(&source);
      CopyDbfRecordFrom(m, source, i);
      // The new row is row m, so the user number that came with the source record is replaced by m
      // to match it.
      switch (m_nGeomType) {
        case GEOM_POINT: m_points[m].userId = m; break;
        case GEOM_LINE: m_lines[m].userId = m; break;
        default: m_polygons[m].userId = m; break;
      }
      if (undo) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, m);
    }
    if (undo) {
      // A polygon's new ring lines are recorded too, so that undoing the step leaves none of them behind.
      if (m_nGeomType == GEOM_POLYGON) {
        for (int r = linesBefore + 1; r <= m_lines.Count(); ++r) undo->AppendMarker(UNDO_LINE_ADDED, r);
      }
      undo->AppendMarker(marker, m);
      undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, m);
    }
    ++copied;
  }
  if (copied > 0 && (m_nGeomType == GEOM_LINE || m_nGeomType == GEOM_POLYGON)) BuildNodes();
  return copied;
}

// Copies geometry and coordinate settings only: no attribute records, DBF rows or undo entries are
// made. New features are appended behind those already here, while the layer's kind, geometry type
// and coordinate settings are overwritten.
void Gen::CopyGeometryFrom(const Gen& source, bool selectedOnly) {
  source.EnsureMeasures();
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
  // Works only while the entries are still plain marks of 0 or 1, so the sum has to be taken
  // before the new numbers are written.
  for (int i = 1; i <= lines.Count(); ++i) copied += lineMap[static_cast<std::size_t>(i)];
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
    // A ring whose line was not copied becomes 0 and is not removed, so the ring list keeps its
    // length.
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

// Moves the stored extents along with the coordinates instead of computing them again, which is
// enough because a shift in x changes neither their width nor y. Polygons need only extent and
// label moved, as their vertices lie in the lines of the first loop.
void Gen::OffsetX(double dx) {
  for (int i = 1; i <= m_lines.Count(); ++i) {
    GENARC& a = m_lines[i];
    if (a.status == ST_DELETED) continue;
    for (MapPoint& p : a.points) p.x += dx;
    a.extent.xmin += dx;
    a.extent.xmax += dx;
    a.DropVertexRuns();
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

// To be called once the results are in the layer, because the extent and the nodes are built from
// the geometry present at that moment.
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

void Gen::InheritJoinedRows(const Gen& source) {
  if (source.JoinedRows().empty()) return;
  std::vector<int> ids;
  const int n = GetRecordCount();
  ids.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) ids.push_back(GetUserId(i));
  // Several features may share a user number, and each joined row is to be added once: the numbers
  // 7, 3, 7 become 3, 7.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  bool added = false;
  for (int id : ids) {
    const JoinedCsvRow* row = source.FindJoinedRowById(id);
    if (!row) continue;
    // The layer gets a row of its own with copied values, so it does not depend on the source
    // layer's rows.
    auto copy = std::make_unique<JoinedCsvRow>();
    copy->key = id;
    copy->values = row->values;
    m_joined->Append(std::move(copy));
    added = true;
  }
  // Has to follow the last Append, so that lookups by number find the new rows.
  RebuildJoinedIndex();
  // A header this layer already has is kept. Otherwise the source's header comes over together
  // with the note of whether it was read from a file.
  if (added && m_joined->Header().empty()) {
    m_joined->Header() = source.JoinedHeader();
    m_joined->SetHeaderFromFile(source.IsJoinedHeaderFromFile());
  }
}
