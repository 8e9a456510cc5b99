// Coordinate conversions of the user layer.
#include <algorithm>

#include "layer/LayerCoordConversion.h"
#include "userlayer/Gen.h"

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
bool Gen::LatLonToMercator() { return Conversion().LatLonToMercator(); }
bool Gen::MercatorToLatLon() { return Conversion().MercatorToLatLon(); }
bool Gen::TokyoToJgd2011() { return Conversion().TokyoToJgd2011(); }
bool Gen::UtmToLatLon() { return Conversion().UtmToLatLon(); }
bool Gen::LatLonToUtm() { return Conversion().LatLonToUtm(); }
bool Gen::ProjectAll(const ProjGK& proj, int kind) { return Conversion().ProjectAll(proj, kind); }
bool Gen::UnprojectAll(const ProjGK& proj) { return Conversion().UnprojectAll(proj); }
