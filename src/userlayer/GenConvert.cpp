// Coordinate conversions of the user layer.
#include <algorithm>
#include <cstddef>

#include "geodesy/WebMercator.h"
#include "layer/LayerCoordConversion.h"
#include "userlayer/Gen.h"

// Web-Mercator metres do not give back the degrees they were made from to the last digit, so a layer shown
// in Web Mercator keeps its degrees. On the way back, a coordinate still at the metres its kept degrees give
// takes them again; only what was moved or added since is converted.
struct Gen::MercatorOrigin {
  std::vector<MapPoint> linePoints;
  std::vector<std::size_t> lineStart;  // line i's points start at lineStart[i - 1] and end at lineStart[i]
  std::vector<MapPoint> nodes;
  std::vector<MapPoint> points;
  std::vector<MapPoint> labels;
  std::vector<MapPoint> texts;
};

namespace {

// Whether the Web-Mercator point (x, y) is the one the degrees give. Latitudes beyond the Web-Mercator
// range were clamped on the way in and stay clamped.
bool IsMercatorOf(const MapPoint& degrees, double x, double y) {
  if (ClampMercatorLat(degrees.y) != degrees.y) return false;
  double mx = 0.0, my = 0.0;
  LonLatToMercatorXY(degrees.x, degrees.y, mx, my);
  return mx == x && my == y;
}

// A record table's coordinates, record by record: records keep their numbers, new ones are appended.
template <class Table, class At>
void RestoreTable(Table& table, const std::vector<MapPoint>& kept, At at,
                  const std::function<void(double& x, double& y)>& convert) {
  for (int i = 1; i <= table.Count(); ++i) {
    auto [x, y] = at(table[i]);
    const std::size_t k = static_cast<std::size_t>(i) - 1;
    if (k < kept.size() && IsMercatorOf(kept[k], *x, *y)) {
      *x = kept[k].x;
      *y = kept[k].y;
    } else {
      convert(*x, *y);
    }
  }
}

// A line's vertices, matched from both ends, so that an inserted or removed vertex costs only the
// vertices between the first and the last change.
void RestoreLine(std::vector<MapPoint>& points, const MapPoint* kept, std::size_t keptCount,
                 const std::function<void(double& x, double& y)>& convert) {
  const std::size_t n = points.size();
  std::size_t head = 0;
  while (head < n && head < keptCount && IsMercatorOf(kept[head], points[head].x, points[head].y)) {
    points[head] = kept[head];
    ++head;
  }
  std::size_t tail = 0;
  while (tail < n - head && tail < keptCount - head &&
         IsMercatorOf(kept[keptCount - 1 - tail], points[n - 1 - tail].x, points[n - 1 - tail].y)) {
    points[n - 1 - tail] = kept[keptCount - 1 - tail];
    ++tail;
  }
  for (std::size_t k = head; k < n - tail; ++k) convert(points[k].x, points[k].y);
}

}  // namespace

void Gen::ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) {
  // Pending measures belong to the coordinates as they were read.
  EnsureMeasures();
  // Lines first, vertex by vertex: consecutive points mostly share a grid cell of the datum shift.
  for (int i = 1; i <= m_lines.Count(); ++i) {
    for (MapPoint& p : m_lines[i].points) fn(p.x, p.y);
  }
  for (int i = 1; i <= m_nodes.Count(); ++i) fn(m_nodes[i].x, m_nodes[i].y);
  for (int i = 1; i <= m_points.Count(); ++i) fn(m_points[i].x, m_points[i].y);
  for (int i = 1; i <= m_polygons.Count(); ++i) fn(m_polygons[i].label.x, m_polygons[i].label.y);
  for (int i = 1; i <= m_texts.Count(); ++i) fn(m_texts[i].x, m_texts[i].y);
}

void Gen::RecomputeBoxes() {
  for (int i = 1; i <= m_lines.Count(); ++i) {
    GENARC& a = m_lines[i];
    if (a.points.empty()) continue;
    MapRect r{a.points[0].x, a.points[0].y, a.points[0].x, a.points[0].y};
    for (const MapPoint& p : a.points) {
      r.xmin = std::min(r.xmin, p.x);
      r.ymin = std::min(r.ymin, p.y);
      r.xmax = std::max(r.xmax, p.x);
      r.ymax = std::max(r.ymax, p.y);
    }
    a.extent = r;
    a.DropVertexRuns();
  }
  // Deleted polygons too: undoing a deletion brings them back with the box they have.
  for (int i = 1; i <= m_polygons.Count(); ++i) ComputePolygonExtent(i);
  UpdateExtent();
}

LayerCoordConversion Gen::Conversion() {
  return LayerCoordConversion(
      *this, [this](const LayerCoordConversion::PointFn& fn) { ForEachCoordinate(fn); },
      [this] { RecomputeBoxes(); });
}

bool Gen::LatLonToPlane() { return Conversion().LatLonToPlane(); }
bool Gen::PlaneToLatLon() { return Conversion().PlaneToLatLon(); }
std::shared_ptr<const Gen::MercatorOrigin> Gen::KeepDegrees() const {
  auto origin = std::make_shared<MercatorOrigin>();
  std::size_t vertices = 0;
  for (int i = 1; i <= m_lines.Count(); ++i) vertices += m_lines[i].points.size();
  origin->linePoints.reserve(vertices);
  origin->lineStart.reserve(static_cast<std::size_t>(m_lines.Count()) + 1);
  origin->lineStart.push_back(0);
  for (int i = 1; i <= m_lines.Count(); ++i) {
    const std::vector<MapPoint>& pts = m_lines[i].points;
    origin->linePoints.insert(origin->linePoints.end(), pts.begin(), pts.end());
    origin->lineStart.push_back(origin->linePoints.size());
  }
  for (int i = 1; i <= m_nodes.Count(); ++i) origin->nodes.push_back({m_nodes[i].x, m_nodes[i].y});
  for (int i = 1; i <= m_points.Count(); ++i) origin->points.push_back({m_points[i].x, m_points[i].y});
  for (int i = 1; i <= m_polygons.Count(); ++i) origin->labels.push_back(m_polygons[i].label);
  for (int i = 1; i <= m_texts.Count(); ++i) origin->texts.push_back({m_texts[i].x, m_texts[i].y});
  return origin;
}

void Gen::RestoreDegrees(const MercatorOrigin& origin, const std::function<void(double& x, double& y)>& convert) {
  // Pending measures belong to the coordinates as they were read.
  EnsureMeasures();
  const std::size_t keptLines = origin.lineStart.size() - 1;
  for (int i = 1; i <= m_lines.Count(); ++i) {
    const std::size_t k = static_cast<std::size_t>(i) - 1;
    if (k < keptLines) {
      const std::size_t start = origin.lineStart[k];
      RestoreLine(m_lines[i].points, origin.linePoints.data() + start, origin.lineStart[k + 1] - start, convert);
    } else {
      for (MapPoint& p : m_lines[i].points) convert(p.x, p.y);
    }
  }
  RestoreTable(m_nodes, origin.nodes, [](GENNODE& r) { return std::pair{&r.x, &r.y}; }, convert);
  RestoreTable(m_points, origin.points, [](GENPNT& r) { return std::pair{&r.x, &r.y}; }, convert);
  RestoreTable(m_polygons, origin.labels, [](GENPOL& r) { return std::pair{&r.label.x, &r.label.y}; }, convert);
  RestoreTable(m_texts, origin.texts, [](GENTXT& r) { return std::pair{&r.x, &r.y}; }, convert);
}

bool Gen::LatLonToMercator() {
  std::shared_ptr<const MercatorOrigin> origin;
  if (GetCoordSystem() == COORD_LATLON && GetCoordUnit() == UNIT_DEGREE) origin = KeepDegrees();
  if (!Conversion().LatLonToMercator()) return false;
  m_mercatorOrigin = std::move(origin);
  return true;
}

bool Gen::MercatorToLatLon() {
  // Once in degrees again the layer needs them no more.
  const std::shared_ptr<const MercatorOrigin> origin = std::move(m_mercatorOrigin);
  if (!origin) return Conversion().MercatorToLatLon();
  LayerCoordConversion back(
      *this, [this, &origin](const LayerCoordConversion::PointFn& fn) { RestoreDegrees(*origin, fn); },
      [this] { RecomputeBoxes(); });
  return back.MercatorToLatLon();
}
bool Gen::TokyoToJgd2011() { return Conversion().TokyoToJgd2011(); }
bool Gen::UtmToLatLon() { return Conversion().UtmToLatLon(); }
bool Gen::LatLonToUtm() { return Conversion().LatLonToUtm(); }
bool Gen::ProjectAll(const ProjGK& proj, int kind) { return Conversion().ProjectAll(proj, kind); }
bool Gen::UnprojectAll(const ProjGK& proj) { return Conversion().UnprojectAll(proj); }
