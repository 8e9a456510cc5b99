// Features computed by the geometry library appended to a user layer as raw records.
#include <cmath>
#include <numbers>

#include "orvlib/OrvFeature.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvProj.h"
#include "userlayer/Gen.h"

namespace {

MapPoint ConvertedPoint(double x, double y, const orvlib::OrvCoordConv* conv) {
  // x and y are local copies, so converting them in place leaves the caller's vertex unchanged.
  // Without a converter the point passes through as it is.
  if (conv) conv->Convert(x, y, x, y);
  return MapPoint{x, y};
}

// Appends the line's vertices as a line record; its index, or 0 when the table cannot grow. The table
// has been reserved by the caller.
int AppendRingLine(GenTable<GENARC>& lines, int userId, const orvlib::OrvMapLine& ring,
                   const orvlib::OrvCoordConv* conv) {
  GENARC* arc = lines.Append();
  if (!arc) return 0;
  arc->userId = userId;
  const std::int64_t n = ring.Count();
  arc->points.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) arc->points.push_back(ConvertedPoint(ring.At(i).x, ring.At(i).y, conv));
  // The extent is taken from the points, so it is updated once they are all in.
  arc->UpdateExtent();
  // Tables are indexed from 1 and the new record is the last, so its index equals the count; that
  // leaves 0 free to mean failure.
  return lines.Count();
}

}  // namespace

bool Gen::AddOrvPoint(int userId, const orvlib::OrvMapPoint& point) {
  GENPNT* p = m_points.Append();
  if (!p) return false;
  p->userId = userId;
  p->x = point.x;
  p->y = point.y;
  return true;
}

bool Gen::AddOrvLine(int userId, const orvlib::OrvMapLine& line) { return AddOrvLineTransformed(userId, line, nullptr); }

bool Gen::AddOrvLineTransformed(int userId, const orvlib::OrvMapLine& line, const orvlib::OrvCoordConv* conv) {
  // An empty line counts as success and adds no record, so false means only that the table could
  // not grow.
  if (line.Count() == 0) return true;
  if (!ReserveLines(1)) return false;
  return AppendRingLine(m_lines, userId, line, conv) != 0;
}

bool Gen::AddOrvPolygon(int userId, double labelX, double labelY, const orvlib::OrvMapPolygon& polygon) {
  return AddOrvPolygonTransformed(userId, labelX, labelY, polygon, nullptr);
}

bool Gen::AddOrvPolygonTM(int userId, double labelX, double labelY, const orvlib::OrvMapPolygon& polygon,
                          const orvlib::OrvCoordConv& conv) {
  return AddOrvPolygonTransformed(userId, labelX, labelY, polygon, &conv);
}

// Appends a label point, the outer ring's line, the polygon record and then one line per hole, so
// that rings starts with the outer ring. On false, records appended before the failure stay in
// their tables.
bool Gen::AddOrvPolygonTransformed(int userId, double labelX, double labelY, const orvlib::OrvMapPolygon& polygon,
                                   const orvlib::OrvCoordConv* conv) {
  GENPNT* label = m_points.Append();
  if (!label) return false;
  // Converted once and used for both the point record and the polygon's label, which keeps the two
  // identical.
  const MapPoint at = ConvertedPoint(labelX, labelY, conv);
  label->userId = userId;
  label->x = at.x;
  label->y = at.y;
  if (!ReserveLines(1)) return false;
  const int outer = AppendRingLine(m_lines, userId, polygon, conv);
  if (outer == 0) return false;
  if (!ReserveLines(static_cast<int>(polygon.holes.size())) || !ReservePolygons(1)) return false;
  GENPOL* pol = m_polygons.Append();
  if (!pol) return false;
  pol->userId = userId;
  pol->label = at;
  pol->rings.push_back(outer);
  // The record is reached by its index from here on, which BuildRingParts and ComputePolygonExtent
  // take as well.
  const int index = m_polygons.Count();
  for (const orvlib::OrvMapPolygon* hole : polygon.holes) {
    const int ring = AppendRingLine(m_lines, kGenExtraRingId, *hole, conv);
    if (ring == 0) return false;
    m_polygons[index].rings.push_back(ring);
  }
  // A polygon without holes has a single ring and needs no division into parts.
  if (m_polygons[index].RingCount() > 1) BuildRingParts(index);
  ComputePolygonExtent(index);
  return true;
}

// The radius is in the units of the points' own coordinates, because the offsets are added before
// conv is applied.
bool Gen::AddCirclePolygons(const orvlib::OrvPointLayer& points, double radius, const orvlib::OrvCoordConv* conv) {
  const int n = static_cast<int>(points.features.size());
  if (!ReserveLines(n + 1) || !ReservePolygons(n + 1)) return false;
  constexpr int kSides = 36;
  for (const orvlib::OrvMapPoint* point : points.features) {
    GENARC* arc = m_lines.Append();
    if (!arc) return false;
    arc->userId = point->id;
    arc->points.reserve(kSides + 1);
    for (int j = 0; j < kSides; ++j) {
      // Steps of pi/18 are 10 degrees: j = 9 gives 90 degrees, the vertex at y + radius, and j =
      // 35 gives 350 degrees, the last before the ring closes.
      const double angle = j * std::numbers::pi / 18.0;
      arc->points.push_back(
          ConvertedPoint(point->x + radius * std::cos(angle), point->y + radius * std::sin(angle), conv));
    }
    // Copying the first vertex closes the ring exactly, where computing the angle again could
    // differ by rounding. The ring then has 37 points.
    arc->points.push_back(arc->points.front());
    arc->UpdateExtent();
    const int ring = m_lines.Count();
    GENPOL* pol = m_polygons.Append();
    if (!pol) return false;
    pol->userId = point->id;
    pol->rings.push_back(ring);
    // The circle is the polygon's only ring, so the ring's extent is also the polygon's.
    pol->extent = m_lines[ring].extent;
    pol->label = ConvertedPoint(point->x, point->y, conv);
  }
  return true;
}
