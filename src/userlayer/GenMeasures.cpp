// Stored lengths, areas and perimeters of user-layer features.
#include "geodesy/Distance.h"
#include "userlayer/Gen.h"

namespace {

double RingLength(const GENARC& ring) { return PolylineLengthMetres(ring.points.data(), ring.PointCount()); }

double RingArea(const GENARC& ring) { return PolygonAreaMetres(ring.points.data(), ring.PointCount(), true); }

}  // namespace

void Gen::RecomputeMeasures() {
  if (m_nGeomType == GEOM_LINE) {
    for (int i = 1; i <= m_lines.Count(); ++i) {
      if (m_lines[i].status != ST_DELETED) m_lines[i].length = RingLength(m_lines[i]);
    }
  } else if (m_nGeomType == GEOM_POLYGON) {
    for (int i = 1; i <= m_polygons.Count(); ++i) {
      if (m_polygons[i].status != ST_DELETED) ComputePolygonMeasures(i);
    }
  }
}

void Gen::ComputePolygonMeasures(int i) {
  if (!m_polygons.IsIndex(i)) return;
  GENPOL& pol = m_polygons[i];
  auto ringAt = [&](int position) -> const GENARC* {
    if (position < 0 || position >= pol.RingCount()) return nullptr;
    const int line = pol.rings[static_cast<std::size_t>(position)];
    return m_lines.IsIndex(line) ? &m_lines[line] : nullptr;
  };
  double perimeter = 0.0;
  for (int r = 0; r < pol.RingCount(); ++r) {
    if (const GENARC* ring = ringAt(r)) perimeter += RingLength(*ring);
  }
  // One ring: one part; otherwise the parts as ringsPerPart lists them, each its outer ring then holes.
  std::vector<std::int32_t> parts = pol.ringsPerPart;
  if (parts.empty() && pol.RingCount() > 0) parts.push_back(pol.RingCount() == 1 ? 1 : pol.RingCount());
  double area = 0.0;
  int position = 0;
  for (std::int32_t ringsInPart : parts) {
    const GENARC* outer = ringAt(position);
    const double outerArea = outer ? RingArea(*outer) : -1.0;
    if (outerArea < 0.0) {
      area = -1.0;
      break;
    }
    area += outerArea;
    for (int h = 1; h < ringsInPart; ++h) {
      if (const GENARC* hole = ringAt(position + h)) {
        const double holeArea = RingArea(*hole);
        if (holeArea > 0.0) area -= holeArea;
      }
    }
    position += ringsInPart > 0 ? ringsInPart : 1;
  }
  pol.area = area;
  pol.perimeter = perimeter;
}
