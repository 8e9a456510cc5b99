// Results of the geometry library appended to a user layer as raw records.
#include <cmath>
#include <numbers>
#include <vector>

#include "orvlib/OrvFeature.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvProj.h"
#include "userlayer/Gen.h"

namespace {

MapPoint OrvConverted(const orvlib::OrvCoordConv* conv, double x, double y) {
  MapPoint p{x, y};
  // The point starts out as the input, so without a converter the coordinates pass through
  // unchanged.
  if (conv) conv->Convert(x, y, p.x, p.y);
  return p;
}

}  // namespace

bool Gen::AddOrvPoint(int userId, const orvlib::OrvMapPoint& point) {
  // Room is made first, and the result of Append is then used without a null test. These functions
  // add raw records: no attribute record or drawing style is set here.
  if (!m_points.Reserve(1)) return false;
  GENPNT* p = m_points.Append();
  p->userId = userId;
  p->x = point.x;
  p->y = point.y;
  return true;
}

bool Gen::AddOrvLine(int userId, const orvlib::OrvMapLine& line) { return AddOrvLineTransformed(userId, line, nullptr); }

bool Gen::AddOrvLineTransformed(int userId, const orvlib::OrvMapLine& line, const orvlib::OrvCoordConv* conv) {
  const std::int64_t n = line.Count();
  // An empty line counts as success but adds nothing, so a caller can't assume that the line count
  // has grown by one.
  if (n <= 0) return true;
  if (!m_lines.Reserve(1)) return false;
  GENARC* a = m_lines.Append();
  a->userId = userId;
  a->points.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) a->points.push_back(OrvConverted(conv, line.At(i).x, line.At(i).y));
  a->UpdateExtent();
  return true;
}

bool Gen::AddOrvPolygon(int userId, double labelX, double labelY, const orvlib::OrvMapPolygon& polygon) {
  return AddOrvPolygonTransformed(userId, labelX, labelY, polygon, nullptr);
}

bool Gen::AddOrvPolygonTM(int userId, double labelX, double labelY, const orvlib::OrvMapPolygon& polygon,
                          const orvlib::OrvCoordConv& conv) {
  return AddOrvPolygonTransformed(userId, labelX, labelY, polygon, &conv);
}

bool Gen::AddOrvPolygonTransformed(int userId, double labelX, double labelY, const orvlib::OrvMapPolygon& polygon,
                                   const orvlib::OrvCoordConv* conv) {
  const MapPoint label = OrvConverted(conv, labelX, labelY);
  // The label position is stored twice: as a point record with the polygon's user id, and below in
  // the polygon itself.
  if (!m_points.Reserve(1)) return false;
  GENPNT* p = m_points.Append();
  p->userId = userId;
  p->x = label.x;
  p->y = label.y;

  const auto appendRing = [&](const orvlib::OrvMapLine& ring, int id) {
    GENARC* a = m_lines.Append();
    a->userId = id;
    // A negative count is raised to 0 before the cast, which would otherwise turn it into an
    // enormous reservation.
    a->points.reserve(static_cast<std::size_t>(std::max<std::int64_t>(ring.Count(), 0)));
    for (std::int64_t i = 0; i < ring.Count(); ++i) a->points.push_back(OrvConverted(conv, ring.At(i).x, ring.At(i).y));
    a->UpdateExtent();
    return m_lines.Count();
  };
  // All rings are reserved together, since appendRing makes no room of its own. Null holes are
  // counted too, so this may be more than is used.
  if (!m_lines.Reserve(static_cast<int>(polygon.holes.size()) + 1) || !m_polygons.Reserve(1)) return false;
  // The polygon object itself serves as its outer ring, and it goes first in the ring list; the
  // holes follow with kGenExtraRingId.
  const int outer = appendRing(polygon, userId);
  GENPOL* pol = m_polygons.Append();
  const int index = m_polygons.Count();
  pol->userId = userId;
  pol->label = label;
  pol->rings = {outer};
  for (const orvlib::OrvMapPolygon* hole : polygon.holes) {
    if (hole) m_polygons[index].rings.push_back(appendRing(*hole, kGenExtraRingId));
  }
  // A division into parts is worked out only when there are holes, and it reads the finished ring
  // list.
  if (m_polygons[index].RingCount() > 1) BuildRingParts(index);
  ComputePolygonExtent(index);
  return true;
}

bool Gen::AddCirclePolygons(const orvlib::OrvPointLayer& points, double radius, const orvlib::OrvCoordConv* conv) {
  const int n = static_cast<int>(points.features.size());
  if (!m_lines.Reserve(n + 1) || !m_polygons.Reserve(n + 1)) return false;
  // A circle is drawn as 36 corners, 10 degrees apart. The radius is in the units of the centre,
  // because each corner is converted only after it has been computed.
  constexpr int kSides = 36;
  for (const orvlib::OrvMapPoint* centre : points.features) {
    if (!centre) continue;
    GENARC* a = m_lines.Append();
    a->userId = centre->id;
    a->points.reserve(kSides + 1);
    for (int j = 0; j < kSides; ++j) {
      // Step j is j times pi / 18: j = 9 gives pi / 2, the corner straight above the centre.
      const double angle = j * std::numbers::pi / 18.0;
      a->points.push_back(
          OrvConverted(conv, centre->x + radius * std::cos(angle), centre->y + radius * std::sin(angle)));
    }
    // Copying the first corner closes the ring exactly; computing a 37th one could miss it by a
    // rounding error.
    a->points.push_back(a->points.front());
    a->UpdateExtent();
    GENPOL* pol = m_polygons.Append();
    pol->userId = centre->id;
    // The line just appended is the last one, so the line count is its number.
    pol->rings = {m_lines.Count()};
    pol->extent = a->extent;
    pol->label = OrvConverted(conv, centre->x, centre->y);
  }
  return true;
}
