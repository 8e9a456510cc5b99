// What other windows ask of one feature: its attribute record and position text, selecting the features of
// one joined row, and points along a line at a ground spacing for the terrain profile.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "geodesy/GeoTypes.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "userlayer/Gen.h"
#include "util/Polyline.h"
#include "util/text/DateTimeText.h"

namespace {

constexpr double kInfoDegToRad = 3.14159265358979323846 / 180.0;

std::string InfoPositionText(char letter, double degrees) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%c%12s", letter, FormatDms(degrees, 2).c_str());
  return buffer;
}

// Whether attribute record r is live and its keyword equals the given text byte for byte.
bool InfoKeywordMatches(const GENATR* a, const char* keyword) {
  return a && a->status != ST_DELETED && a->texts[3] == keyword;
}

// A selected feature waits for its repaint as deselected.
void InfoDeselect(std::int32_t& status) {
  if (status == ST_SELECTED) status = ST_DESELECTED;
}

}  // namespace

bool Gen::IsValidRecord(int index) const { return index > 0 && index < static_cast<int>(m_attributes.size()); }

GENATR* Gen::GetAttributeRecord(int index) const {
  if (index <= 0 || index >= static_cast<int>(m_attributes.size())) return nullptr;
  return m_attributes[static_cast<std::size_t>(index)].get();
}

void Gen::FormatPointPosition(int i, std::string& latitude, std::string& longitude) const {
  if (m_nGeomType != GEOM_POINT || !m_points.IsIndex(i)) return;
  double x = m_points[i].x;
  double y = m_points[i].y;
  if (m_nCoordSystem == COORD_MERCATOR) MercatorXYToLonLat(m_points[i].x, m_points[i].y, x, y);
  char letter = x < 0.0 ? 'W' : 'E';
  double lon = x;
  if (x > 360.0) {
    letter = ' ';
  } else if (x > 180.0) {
    letter = 'W';
    lon = 360.0 - x;
  } else if (x < -360.0) {
    letter = '-';
  } else if (x < -180.0) {
    letter = 'E';
    lon = x + 360.0;
  }
  longitude = InfoPositionText(letter, lon);
  latitude = InfoPositionText(y < 0.0 ? 'S' : 'N', y);
}

void Gen::SelectByKey(int userId, const char* keyword) {
  std::vector<int> ids;
  if (GetJoinedKey() == JOIN_BY_KEYWORD) {
    if (!keyword) return;
    const int n = static_cast<int>(m_attributes.size());
    for (int i = 1; i < n; ++i) {
      // A deleted feature whose attribute record was kept must not come back as selected.
      if (InfoKeywordMatches(m_attributes[static_cast<std::size_t>(i)].get(), keyword) && !IsDeleted(i))
        ids.push_back(i);
    }
  } else {
    if (m_nGeomType != GEOM_POINT && m_nGeomType != GEOM_LINE && m_nGeomType != GEOM_POLYGON) return;
    const int n = GetRecordCount();
    for (int i = 1; i <= n; ++i) {
      const int status = GetStatus(i);
      if (status != ST_DELETED && status != ST_LOCKED && GetUserId(i) == userId) ids.push_back(i);
    }
  }
  // Marking, not toggling: a feature of the row that is already selected stays selected.
  MarkSelected(m_nGeomType, ids);
}

void Gen::DeselectByKey(int userId, const char* keyword) {
  const bool byKeyword = GetJoinedKey() == JOIN_BY_KEYWORD;
  if (byKeyword && !keyword) return;
  if (!byKeyword && m_nGeomType != GEOM_POINT && m_nGeomType != GEOM_LINE && m_nGeomType != GEOM_POLYGON) return;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (byKeyword ? !InfoKeywordMatches(GetAttribute(i), keyword) : GetUserId(i) != userId) continue;
    switch (m_nGeomType) {
      case GEOM_POINT: InfoDeselect(m_points[i].status); break;
      case GEOM_LINE: InfoDeselect(m_lines[i].status); break;
      case GEOM_TEXT: InfoDeselect(m_texts[i].status); break;
      case GEOM_POLYGON:
        if (m_polygons[i].status != ST_SELECTED) break;
        m_polygons[i].status = ST_DESELECTED;
        for (std::int32_t r : m_polygons[i].rings) {
          if (m_lines.IsIndex(r)) InfoDeselect(m_lines[r].status);
        }
        break;
      default: break;
    }
  }
}

int Gen::SampleLine(int line, std::vector<SampledPoint>& out, double spacing, bool densify) const {
  out.clear();
  if (!m_lines.IsIndex(line) || m_lines[line].points.size() < 2 || !(spacing > 0.0)) return 0;
  const bool mercator = m_nCoordSystem == COORD_MERCATOR;
  std::vector<GeoPoint> copy;
  copy.reserve(m_lines[line].points.size());
  for (const MapPoint& p : m_lines[line].points) {
    GeoPoint g{p.x, p.y};
    if (mercator) MercatorXYToLonLat(p.x, p.y, g.x, g.y);
    copy.push_back(g);
  }
  double xmin = copy[0].x, xmax = copy[0].x, ymin = copy[0].y, ymax = copy[0].y;
  for (const GeoPoint& g : copy) {
    xmin = std::min(xmin, g.x);
    xmax = std::max(xmax, g.x);
    ymin = std::min(ymin, g.y);
    ymax = std::max(ymax, g.y);
  }
  const GeoPoint origin{(xmin + xmax) / 2.0 * kInfoDegToRad, (ymin + ymax) / 2.0 * kInfoDegToRad};
  const int n = static_cast<int>(copy.size());
  LatLonToLocalTm(copy.data(), n, origin, "GRS80");

  std::vector<FPOINT> points;
  std::vector<double> distances;
  if (densify) {
    if (!DensifyPolyline(n, copy.data(), spacing, points)) return 0;
    double run = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
      if (k > 0) run += std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
      distances.push_back(run);
    }
  } else if (!DividePolylineByLength(n, copy.data(), spacing, points, distances)) {
    return 0;
  }
  if (points.empty()) return 0;

  LocalTmToLatLon(points.data(), static_cast<int>(points.size()), origin, "GRS80");
  double greatest = points[0].x;
  for (const FPOINT& p : points) greatest = std::max(greatest, p.x);
  // A line west of -30 degrees is across the date line from Japan: it is given east of 180, as the
  // elevation sources and the profile count longitudes, rather than negative.
  if (greatest < -30.0) {
    for (FPOINT& p : points) p.x += 360.0;
  }
  out.reserve(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    SampledPoint s;
    s.x = points[k].x;
    s.y = points[k].y;
    if (mercator) LonLatToMercatorXY(points[k].x, points[k].y, s.x, s.y);
    s.distance = static_cast<std::int32_t>(std::lround(distances[k] * 10.0));
    out.push_back(s);
  }
  return static_cast<int>(out.size());
}
