// Record steps that several edits share: new attribute records, clearing a polygon with undo, the updates
// after a line's vertices changed, and the DBF side that only the Shapefile-backed layer has.
#include <ctime>

#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"
#include "userlayer/GenMeasureScope.h"
#include "util/text/DateTimeText.h"

// Each new record starts with the current date in text 1. Copies overwrite it afterwards with the
// texts of their source.
void Gen::AppendAttributeRecords(int n) {
  if (n <= 0) return;
  // Fills slot 0 with a placeholder so that the first real record gets index 1, like the feature
  // it belongs to.
  if (m_attributes.empty()) m_attributes.push_back(std::make_unique<GENATR>());
  const std::string today = FormatDate(static_cast<std::int64_t>(std::time(nullptr)));
  for (int k = 0; k < n; ++k) {
    auto attr = std::make_unique<GENATR>();
    attr->texts[1] = today;
    m_attributes.push_back(std::move(attr));
  }
}

// The record stays in the table as deleted, so the indexes of the other features remain valid.
// Group and markers are left to the caller.
void Gen::DeletePolygonWithLines(int i) {
  if (!m_polygons.IsIndex(i)) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SavePolygon(i);
  // The rings must be walked before the list is emptied below, or the lines could no longer be
  // found.
  for (std::int32_t r : m_polygons[i].rings) {
    if (!m_lines.IsIndex(r)) continue;
    if (undo) undo->SaveLine(r);
    GENARC& a = m_lines[r];
    a.status = ST_DELETED;
    // Swapping with an empty container releases the memory, which clear() need not do.
    GenVertices().swap(a.points);
  }
  GENPOL& p = m_polygons[i];
  p.status = ST_DELETED;
  std::vector<std::int32_t>().swap(p.rings);
  std::vector<std::int32_t>().swap(p.ringsPerPart);
}

// Leaves the ring lines as they are, unlike DeletePolygonWithLines.
void Gen::DeletePolygonRecord(int i) {
  if (!m_polygons.IsIndex(i)) return;
  if (PuxUndo* undo = GetUndoLog()) undo->SavePolygon(i);
  GENPOL& p = m_polygons[i];
  p.status = ST_DELETED;
  std::vector<std::int32_t>().swap(p.rings);
  std::vector<std::int32_t>().swap(p.ringsPerPart);
}

const char* Gen::NameByKind(int geometry, const char* point, const char* line, const char* polygon,
                            const char* text) {
  switch (geometry) {
    case GEOM_POINT: return point;
    case GEOM_LINE: return line;
    case GEOM_POLYGON: return polygon;
    case GEOM_TEXT: return text;
    default: return nullptr;
  }
}

// Writes only the closing marker: the caller must save the line before it changes the vertices.
void Gen::UpdateEditedLine(int line) {
  if (!m_lines.IsIndex(line)) return;
  EnsureMeasures();
  GENARC& a = m_lines[line];
  a.UpdateExtent();
  if (m_nGeomType == GEOM_LINE) {
    GenMeasureScope scope(*this);
    if (scope.Usable()) a.length = scope.Length(a.points);
  }
  if (PuxUndo* undo = GetUndoLog()) undo->AppendMarker(UNDO_LINE_ADDED, line);
}

void Gen::UpdateRingOwner(int line, int owner) {
  if (m_nGeomType != GEOM_POLYGON) return;
  // A negative owner means "not known" and starts a search. An owner of 0, as RingOwnerTable gives
  // for a line without a polygon, ends at the index test.
  const int p = owner >= 0 ? owner : IsLineInPolygon(line);
  if (!m_polygons.IsIndex(p)) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SavePolygon(p);
  ComputePolygonExtent(p);
  PlaceLabelPoint(p, true);
  ComputePolygonMeasures(p);
  if (undo) undo->AppendMarker(UNDO_POLYGON_ADDED, p);
}

// Entry r holds the polygon that uses line r, or 0 for none; if several use it, the lowest index
// wins. Polygon 2 with rings 5 and 6 sets entries 5 and 6 to 2.
std::vector<int> Gen::RingOwnerTable() const {
  std::vector<int> owners(static_cast<std::size_t>(m_lines.Count()) + 1, 0);
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    for (std::int32_t r : m_polygons[i].rings) {
      if (m_lines.IsIndex(r) && owners[static_cast<std::size_t>(r)] == 0) owners[static_cast<std::size_t>(r)] = i;
    }
  }
  return owners;
}

// Answers for a layer without a DBF table: false and 0 tell the caller that no row was read,
// stored or added.
bool Gen::GetDbfRowBytes(int, std::vector<std::uint8_t>&) const { return false; }
bool Gen::SetDbfRowBytes(int, const std::uint8_t*, int) { return false; }
int Gen::AppendDbfRecord(const Gen*) { return 0; }
void Gen::CopyDbfRecord(int, int) {}
void Gen::CopyDbfRecordFrom(int, const Gen&, int) {}
