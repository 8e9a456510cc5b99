// Record steps of the split operations: a line split at a vertex, a polygon cut by a drawn arc, and the
// release of parts and holes into polygons of their own. The callers open the undo groups and rebuild the
// node table.
#include <cstdlib>

#include "layer/PuxUndo.h"
#include "userlayer/Gen.h"
#include "userlayer/GenMeasureScope.h"
#include "util/Geometry.h"
#include "util/Messages.h"

namespace {

// Exact comparison without a tolerance: points that differ in the last digit count as different.
bool SplitSamePoint(const MapPoint& a, const MapPoint& b) { return a.x == b.x && a.y == b.y; }

// The piece followed by the arc from the piece's last point: in the arc's own order when the arc starts
// there, else reversed.
std::vector<MapPoint> SplitJoinWithArc(std::vector<MapPoint> piece, const std::vector<MapPoint>& arc) {
  if (arc.empty()) return piece;
  if (!piece.empty() && SplitSamePoint(arc.front(), piece.back())) {
    // The arc's first point is the piece's last one, so it is left out to avoid a doubled vertex.
    piece.insert(piece.end(), arc.begin() + 1, arc.end());
  } else {
    // The arc is taken to end at the piece's last point, which is skipped in turn. A piece ending
    // in Q with the arc P, M, Q gains M and then P.
    for (auto it = arc.rbegin() + 1; it != arc.rend(); ++it) piece.push_back(*it);
  }
  return piece;
}

}  // namespace

// The table grows until slot `to` exists, and an empty slot gets a record. The status is copied
// along with the texts, so a copy from a deleted record is itself deleted until the caller resets
// it. If the source has no record, the target keeps what it has.
void Gen::CopyAttributeRecord(int to, int from) {
  if (to < 1) return;
  while (static_cast<int>(m_attributes.size()) <= to) AppendAttributeRecords(1);
  auto& slot = m_attributes[static_cast<std::size_t>(to)];
  if (!slot) slot = std::make_unique<GENATR>();
  const GENATR* source = GetAttribute(from);
  if (source) {
    slot->status = source->status;
    for (int k = 0; k < kGenAttrTexts; ++k) slot->texts[k] = source->texts[k];
  }
}

// Adds one row and then fills it under the number `to`. Call it once for each new record, after
// the record is appended, so that rows and records stay in step.
void Gen::AppendDbfCopy(int to, int from) {
  if (!HasDbfTable()) return;
  AppendDbfRecord(nullptr);
  CopyDbfRecord(to, from);
  if (PuxUndo* undo = GetUndoLog()) undo->AppendMarker(UNDO_DBF_ROW_CHANGED, to);
}

// ---- Lines --------------------------------------------------------------------------------------------------------

int Gen::SplitLineAt(int line, int vertex, const MapPoint* p) {
  if (!m_lines.IsIndex(line)) return 0;
  const int n = m_lines[line].PointCount();
  // At a point the split lies on segment `vertex`, the first one included; else at an inner vertex.
  if (vertex < (p ? 0 : 1) || vertex >= n - 1) return 0;
  PuxUndo* undo = GetUndoLog();
  if (undo) {
    undo->SaveLine(line);
    undo->SaveAttributes(line);
  }
  if (!ReserveLines(1)) return 0;
  GENARC* added = m_lines.Append();
  const int m = m_lines.Count();
  // The source is looked up after Append, since growing the table may move its records and leave
  // an earlier reference dangling.
  GENARC& source = m_lines[line];
  GENARC& split = *added;
  // The vertices are moved out first, so the assignment below copies the line's other fields
  // without duplicating a list that is replaced at once.
  const GenVertices all = std::move(source.points);
  split = source;
  // Both halves first receive the split vertex. With a point p on segment 1 of v0 to v4, the new
  // line starts as v1 to v4 and its front becomes p, while the old one becomes v0, v1, p. Both
  // then end exactly at p.
  split.points.assign(all.begin() + vertex, all.end());
  source.points.assign(all.begin(), all.begin() + vertex + 1);
  if (p) {
    split.points.front() = *p;
    source.points.push_back(*p);
  }
  source.UpdateExtent();
  split.UpdateExtent();
  {
    GenMeasureScope scope(*this);
    if (scope.Usable()) {
      source.length = scope.Length(source.points);
      split.length = scope.Length(split.points);
    }
  }
  CopyAttributeRecord(m, line);
  // The old line was saved before the change and is marked here with its new state. The added line
  // has no earlier state, so it gets markers alone.
  if (undo) {
    undo->AppendMarker(UNDO_LINE_ADDED, line);
    undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, line);
    undo->AppendMarker(UNDO_LINE_ADDED, m);
    undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, m);
  }
  AppendDbfCopy(m, line);
  return m;
}

// ---- Polygon cut ------------------------------------------------------------------------------------------------

bool Gen::MakeSplitArc(const std::vector<MapPoint>& drawn, const std::vector<MapPoint>& crossings, int ringLine,
                       std::vector<MapPoint>& arc) {
  arc.clear();
  std::vector<PolylineHit> hits;
  LocatePointsOnPolyline(crossings, static_cast<int>(drawn.size()), drawn.data(), true, hits);
  // A cut needs one place on the drawn line for each of the two crossings. The hits must come in
  // order along the line, since the first index starts the range copied below and the second ends
  // it.
  if (hits.size() != 2) {
    DebugPrint("makeSplitPolArc %d\n", static_cast<int>(hits.size()));
    return false;
  }
  const PolylineHit& first = hits[0];
  const PolylineHit& second = hits[1];
  // The copy runs from the vertex at or before the first hit to the one at or before the second.
  // With hits inside segments 0 and 2 it holds v0, v1, v2; the front is then replaced by the first
  // hit and the second is appended, giving hit, v1, v2, hit.
  arc.assign(drawn.begin() + first.index, drawn.begin() + second.index + 1);
  if (first.code == 4) arc.front() = MapPoint{first.x, first.y};
  if (second.code == 4) arc.push_back(MapPoint{second.x, second.y});
  if (arc.size() < 2 || !m_lines.IsIndex(ringLine)) return false;
  const GenVertices& ring = m_lines[ringLine].points;
  MapPoint test = arc[1];
  // An arc of two points has no inner vertex to test, so its midpoint is used instead.
  if (arc.size() == 2) {
    if (first.code != 4 && second.code != 4) {
      const int n = static_cast<int>(ring.size());
      int i = -1;
      int j = -1;
      // The last vertex is left out because it repeats the first in a closed ring, and the index
      // must be that of the first occurrence.
      for (int k = 0; k <= n - 2; ++k) {
        if (i < 0 && SplitSamePoint(ring[static_cast<std::size_t>(k)], arc[0])) i = k;
        if (j < 0 && SplitSamePoint(ring[static_cast<std::size_t>(k)], arc[1])) j = k;
      }
      if (i >= 0 && j >= 0) {
        const int d = std::abs(i - j);
        // Neighbouring vertices differ by 1, except across the closing segment. A closed square
        // has n = 5 with corners 0 to 3, and corners 0 and 3 give d = 3, so n == d + 2.
        if (d == 1 || n == d + 2) return false;  // the arc runs along the ring
      }
    }
    test = MapPoint{(arc[0].x + arc[1].x) / 2.0, (arc[0].y + arc[1].y) / 2.0};
  }
  // Two crossings do not prove that the arc divides the polygon. A line that starts inside, leaves
  // and comes back also crosses twice, but its arc lies outside and is rejected here.
  return PointInPolygon(test, static_cast<int>(ring.size()), ring.data()) == 1;
}

bool Gen::SplitPolygonByArc(int polygon, const std::vector<MapPoint>& arc, const std::vector<MapPoint>& crossings) {
  if (!m_polygons.IsIndex(polygon) || m_polygons[polygon].rings.empty()) return false;
  const int ringLine = m_polygons[polygon].rings.front();
  if (!m_lines.IsIndex(ringLine)) return false;
  // A copy, because the line record is overwritten with the first piece while the parts are still
  // being built from the old ring.
  const GenVertices ring = m_lines[ringLine].points;
  std::vector<PolylineHit> hits;
  LocatePointsOnPolyline(crossings, static_cast<int>(ring.size()), ring.data(), true, hits);
  if (hits.size() != 2) {
    DebugPrint("splitPolExec %d\n", static_cast<int>(hits.size()));
    return false;
  }
  const int n = static_cast<int>(ring.size());
  const PolylineHit& h0 = hits[0];
  const PolylineHit& h1 = hits[1];
  const MapPoint c0{h0.x, h0.y};
  const MapPoint c1{h1.x, h1.y};
  // The ring is cut into three runs: a up to the first cut, b between the cuts, c from the second
  // cut to the end. For a ring r0 to r4 cut inside segments 0 and 2 these are r0, c0; then c0, r1,
  // r2, c1; then c1, r3, r4.
  std::vector<MapPoint> a(ring.begin(), ring.begin() + h0.index + 1);
  if (h0.code == 4) a.push_back(c0);
  std::vector<MapPoint> b(ring.begin() + h0.index, ring.begin() + h1.index + 1);
  if (h0.code == 4) b.front() = c0;
  if (h1.code == 4) b.push_back(c1);
  std::vector<MapPoint> c(ring.begin() + h1.index, ring.begin() + n);
  if (h1.code == 4) c.front() = c1;

  PuxUndo* undo = GetUndoLog();
  if (undo) {
    undo->SaveLine(ringLine);
    undo->SavePolygon(polygon);
  }
  if (!ReserveLines(1) || !ReservePolygons(1)) return false;
  GENARC* newLine = m_lines.Append();
  const int r2 = m_lines.Count();
  *newLine = m_lines[ringLine];
  GENPOL* newPolygon = m_polygons.Append();
  const int g2 = m_polygons.Count();
  *newPolygon = m_polygons[polygon];
  CopyAttributeRecord(g2, polygon);

  std::vector<MapPoint> kept;
  std::vector<MapPoint> given;
  // Normally the kept piece is a, the arc and c, and the other is b closed by the arc. If the
  // first cut falls on vertex 0, a is that single point and adds no boundary; b and c then each
  // close with the arc.
  if (a.size() >= 2) {
    kept = SplitJoinWithArc(std::move(a), arc);
    // The first point of c is the second cut, which already ends the arc, so it is skipped.
    kept.insert(kept.end(), c.begin() + (c.empty() ? 0 : 1), c.end());
    given = SplitJoinWithArc(std::move(b), arc);
  } else {
    kept = SplitJoinWithArc(std::move(b), arc);
    given = SplitJoinWithArc(std::move(c), arc);
  }
  m_lines[ringLine].points.assign(kept.begin(), kept.end());
  m_lines[ringLine].UpdateExtent();
  m_lines[r2].points.assign(given.begin(), given.end());
  m_lines[r2].UpdateExtent();

  // Extent, label point and measures are derived from the ring, so they follow the new vertices of
  // the line.
  ComputePolygonExtent(polygon);
  PlaceLabelPoint(polygon, true);
  ComputePolygonMeasures(polygon);
  GENPOL& second = m_polygons[g2];
  // The new record was copied from the old polygon and still names the old ring line. It must be
  // given its own line before anything is computed from it.
  second.rings.assign(1, r2);
  second.ringsPerPart.clear();
  ComputePolygonExtent(g2);
  PlaceLabelPoint(g2, true);
  ComputePolygonMeasures(g2);

  if (undo) {
    undo->AppendMarker(UNDO_LINE_ADDED, ringLine);
    undo->AppendMarker(UNDO_POLYGON_ADDED, polygon);
    undo->AppendMarker(UNDO_LINE_ADDED, r2);
    undo->AppendMarker(UNDO_POLYGON_ADDED, g2);
    undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, g2);
  }
  AppendDbfCopy(g2, polygon);
  return true;
}

// ---- Parts and holes ----------------------------------------------------------------------------------------------

int Gen::AppendPolygonFromRings(const GENPOL& model, int source, std::vector<std::int32_t> rings) {
  if (!ReservePolygons(1)) return 0;
  GENPOL* pol = m_polygons.Append();
  const int index = m_polygons.Count();
  *pol = model;
  pol->status = ST_NORMAL;
  const int count = static_cast<int>(rings.size());
  pol->rings = std::move(rings);
  pol->ringsPerPart.clear();
  // Several rings are stored as one part, so three rings give {3}. A single ring keeps the list
  // empty, the form used for a polygon without parts.
  if (count > 1) pol->ringsPerPart.assign(1, count);
  ComputePolygonExtent(index);
  PlaceLabelPoint(index, true);
  ComputePolygonMeasures(index);
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->AppendMarker(UNDO_POLYGON_ADDED, index);
  CopyAttributeRecord(index, source);
  if (undo) undo->AppendMarker(UNDO_ATTRIBUTES_ADDED, index);
  AppendDbfCopy(index, source);
  return index;
}

// Reuses the polygon's number for the remaining rings. Its attribute record is not touched, so the
// first piece keeps the original attributes.
void Gen::RebuildPolygonFromRings(int polygon, std::vector<std::int32_t> rings) {
  DeletePolygonRecord(polygon);
  GENPOL& pol = m_polygons[polygon];
  pol.status = ST_NORMAL;
  const int count = static_cast<int>(rings.size());
  pol.rings = std::move(rings);
  if (count > 1) pol.ringsPerPart.assign(1, count);
  ComputePolygonExtent(polygon);
  PlaceLabelPoint(polygon, true);
  ComputePolygonMeasures(polygon);
  if (PuxUndo* undo = GetUndoLog()) undo->AppendMarker(UNDO_POLYGON_ADDED, polygon);
}

void Gen::ReleaseMultipart(int polygon) {
  if (!m_polygons.IsIndex(polygon)) return;
  const GENPOL model = m_polygons[polygon];
  // Each pair holds the position of a part's first ring and its ring count: parts {2,1} give (0,2)
  // and (2,1).
  const std::vector<std::pair<int, int>> parts = GenPolygonParts(model);
  if (parts.size() < 2) return;
  // Room for all the new polygons is reserved at once, so a refusal here comes before anything has
  // changed.
  if (!ReservePolygons(static_cast<int>(parts.size()) - 1)) return;
  auto partRings = [&](const std::pair<int, int>& part) {
    return std::vector<std::int32_t>(model.rings.begin() + part.first, model.rings.begin() + part.first + part.second);
  };
  // Parts from the second on become new polygons while the original is still intact as the source
  // of their attributes. The original is cut down to its first part last.
  for (std::size_t k = 1; k < parts.size(); ++k) AppendPolygonFromRings(model, polygon, partRings(parts[k]));
  RebuildPolygonFromRings(polygon, partRings(parts[0]));
}

void Gen::ReleaseHoles(int polygon) {
  if (!m_polygons.IsIndex(polygon)) return;
  const GENPOL model = m_polygons[polygon];
  if (model.RingCount() < 2) return;
  if (!ReservePolygons(model.RingCount() - 1)) return;
  // Ring 0 stays with the original and each later ring becomes a filled polygon of its own: three
  // rings leave the original and two new polygons. The ring lines themselves are reused, not
  // copied.
  for (int k = 1; k < model.RingCount(); ++k) {
    AppendPolygonFromRings(model, polygon, std::vector<std::int32_t>(1, model.rings[static_cast<std::size_t>(k)]));
  }
  RebuildPolygonFromRings(polygon, std::vector<std::int32_t>(1, model.rings.front()));
}
