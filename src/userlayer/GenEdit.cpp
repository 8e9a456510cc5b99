// Record steps that several edits share: new attribute records, clearing a polygon with undo, and the DBF
// side that only the Shapefile-backed layer has.
#include <ctime>

#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"
#include "util/DateTimeText.h"

// Slot 0 is filled with a blank record first, so on an empty list n = 2 leaves three entries, the
// dated ones at 1 and 2.
void Gen::AppendAttributeRecords(int n) {
  if (n <= 0) return;
  if (m_attributes.empty()) m_attributes.push_back(std::make_unique<GENATR>());
  const std::string today = FormatDate(static_cast<std::int64_t>(std::time(nullptr)));
  for (int k = 0; k < n; ++k) {
    auto attr = std::make_unique<GENATR>();
    attr->texts[1] = today;
    m_attributes.push_back(std::move(attr));
  }
}

void Gen::DeletePolygonWithLines(int i) {
  if (!m_polygons.IsIndex(i)) return;
  PuxUndo* undo = GetUndoLog();
  // Both saves must come before the swaps below, which throw away the rings and points that an
  // undo needs.
  if (undo) undo->SavePolygon(i);
  for (std::int32_t r : m_polygons[i].rings) {
    if (!m_lines.IsIndex(r)) continue;
    if (undo) undo->SaveLine(r);
    GENARC& a = m_lines[r];
    a.status = ST_DELETED;
    // Swapping with a temporary releases the memory; clear() would keep the capacity.
    std::vector<MapPoint>().swap(a.points);
  }
  GENPOL& p = m_polygons[i];
  p.status = ST_DELETED;
  std::vector<std::int32_t>().swap(p.rings);
  std::vector<std::int32_t>().swap(p.ringsPerPart);
}

// Ring lines keep their status and points here, unlike in DeletePolygonWithLines.
void Gen::DeletePolygonRecord(int i) {
  if (!m_polygons.IsIndex(i)) return;
  if (PuxUndo* undo = GetUndoLog()) undo->SavePolygon(i);
  GENPOL& p = m_polygons[i];
  p.status = ST_DELETED;
  std::vector<std::int32_t>().swap(p.rings);
  std::vector<std::int32_t>().swap(p.ringsPerPart);
}

// A plain Gen has no row to give or take; GenEx overrides these four.
bool Gen::GetDbfRowBytes(int, std::vector<std::uint8_t>&) const { return false; }
bool Gen::SetDbfRowBytes(int, const std::uint8_t*, int) { return false; }
int Gen::AppendDbfRecord(const Gen*) { return 0; }
void Gen::CopyDbfRecord(int, int) {}
