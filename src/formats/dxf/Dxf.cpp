// The drawing layer's own operations: unit scaling, extent, coordinate conversions and snapping.
#include "formats/dxf/Dxf.h"

#include <algorithm>
#include <cmath>

#include "layer/LayerUi.h"
#include "layer/LineSnap.h"
#include "formats/dxf/DxfTextFile.h"

// Starting from the first point rather than from zeros keeps the origin out of the box: points
// (5,7) and (9,3) give 5,3 to 9,7. A line without points gets a default box. Code that moves the
// points has to call this afterwards, because the extent and the drawing both rely on the stored
// box.
void DxfLine::UpdateBox() {
  if (points.empty()) {
    box = MapRect{};
    return;
  }
  box = MapRect{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const MapPoint& p : points) {
    box.xmin = std::min(box.xmin, p.x);
    box.ymin = std::min(box.ymin, p.y);
    box.xmax = std::max(box.xmax, p.x);
    box.ymax = std::max(box.ymax, p.y);
  }
}

COLORREF DxfAciToColorref(int colour) {
  switch (colour) {
    case 1: return RGB(255, 0, 0);
    case 2: return RGB(255, 255, 0);
    case 3: return RGB(0, 255, 0);
    case 4: return RGB(0, 255, 255);
    case 5: return RGB(0, 0, 255);
    case 6: return RGB(224, 0, 224);
    case 7: return RGB(0, 0, 0);  // white on a black screen, black on a white map
    case 9: return RGB(192, 192, 192);
    default: return RGB(128, 128, 128);
  }
}

Dxf::Dxf() = default;

Dxf::~Dxf() = default;

// Works from the stored boxes of lines, circles and arcs, so those must be up to date first. The
// first box replaces r outright and later ones widen it, so r's initial value never counts.
void Dxf::UpdateExtent() {
  bool any = false;
  MapRect r;
  const auto take = [&](const MapRect& b) {
    if (!any) {
      r = b;
      any = true;
    } else {
      WidenMapRect(r, b);
    }
  };
  for (const DxfLine& l : m_lines) {
    // An empty line holds only a default box, which says nothing about where the drawing lies.
    if (!l.points.empty()) take(l.box);
  }
  for (const DxfText& t : m_texts) take(MapRect{t.position.x, t.position.y, t.position.x, t.position.y});
  for (const MapPoint& p : m_points) take(MapRect{p.x, p.y, p.x, p.y});
  for (const DxfCircle& c : m_circles) take(c.box);
  for (const DxfArc& a : m_arcs) take(a.box);
  if (any) m_extent = r;
  PadDegenerateExtent();
}

// Divides every stored length by the number of units in a metre, so 2500 millimetres become 2.5.
// Metres are then recorded as the unit, and any unit but the two handled here returns false before
// anything is divided.
bool Dxf::ScaleToMetres() {
  double factor = 0.0;
  if (m_nCoordUnit == UNIT_CENTIMETRE) {
    factor = 100.0;
  } else if (m_nCoordUnit == UNIT_MILLIMETRE) {
    factor = 1000.0;
  } else {
    return false;
  }
  for (DxfLine& l : m_lines) {
    for (MapPoint& p : l.points) {
      p.x /= factor;
      p.y /= factor;
    }
    l.UpdateBox();
  }
  for (DxfText& t : m_texts) {
    t.position.x /= factor;
    t.position.y /= factor;
    t.height /= factor;
    t.drawHeight = t.height;
  }
  for (MapPoint& p : m_points) {
    p.x /= factor;
    p.y /= factor;
  }
  // Rebuilds the box as a square from the single radius, so unequal half-widths left by a
  // coordinate conversion would be lost; the scaling therefore belongs before such conversions.
  const auto scaleRound = [factor](MapPoint& c, double& radius, MapRect& box) {
    c.x /= factor;
    c.y /= factor;
    radius /= factor;
    box = MapRect{c.x - radius, c.y - radius, c.x + radius, c.y + radius};
  };
  for (DxfCircle& c : m_circles) scaleRound(c.centre, c.radius, c.box);
  for (DxfArc& a : m_arcs) scaleRound(a.centre, a.radius, a.box);
  SetCoordUnit(UNIT_METRE);
  UpdateExtent();
  return true;
}

// The callback rewrites the coordinates in place. Line boxes and the extent are stale afterwards
// until RecomputeBoxes runs, while circles and arcs get their boxes renewed on the way.
void Dxf::ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) {
  for (DxfLine& l : m_lines) {
    for (MapPoint& p : l.points) fn(p.x, p.y);
  }
  ForEachOtherCoordinate(fn);
}

void Dxf::ForEachCoordinateRun(const std::function<void(MapPoint* points, std::size_t n)>& runs,
                               const std::function<void(double& x, double& y)>& fn) {
  for (DxfLine& l : m_lines) runs(l.points.data(), l.points.size());
  ForEachOtherCoordinate(fn);
}

void Dxf::ForEachOtherCoordinate(const std::function<void(double& x, double& y)>& fn) {
  // A text's height and a circle's radii go along as the points that far above and beside it.
  for (DxfText& t : m_texts) {
    // The top is taken before the callback changes the position. With a callback that doubles
    // coordinates, a text at (10,20) of height 3 goes to (20,40) with its top at (20,46), and its
    // height becomes 6.
    MapPoint top{t.position.x, t.position.y + t.height};
    fn(t.position.x, t.position.y);
    fn(top.x, top.y);
    t.height = std::hypot(top.x - t.position.x, top.y - t.position.y);
  }
  for (MapPoint& p : m_points) fn(p.x, p.y);
  const auto round = [&fn](MapPoint& c, double& radius, MapRect& box) {
    MapPoint east{c.x + radius, c.y};
    MapPoint north{c.x, c.y + radius};
    fn(c.x, c.y);
    fn(east.x, east.y);
    fn(north.x, north.y);
    // The two radii may come out unequal. Only the northward one is kept as the radius; the
    // eastward one survives as half the box width, which is where the drawer finds it.
    const double rx = std::hypot(east.x - c.x, east.y - c.y);
    radius = std::hypot(north.x - c.x, north.y - c.y);
    box = MapRect{c.x - rx, c.y - radius, c.x + rx, c.y + radius};
  };
  for (DxfCircle& c : m_circles) round(c.centre, c.radius, c.box);
  for (DxfArc& a : m_arcs) round(a.centre, a.radius, a.box);
}

// Line boxes come first because the extent is the union of them.
void Dxf::RecomputeBoxes() {
  for (DxfLine& l : m_lines) l.UpdateBox();
  UpdateExtent();
}

void Dxf::ShowProperties() {
  if (LayerUi* ui = LayerUi::Get()) ui->EditProperties(*this);
}

// ---- Snapping ----------------------------------------------------------------------------------------------

int Dxf::SnapToSegment(const MapPoint& p, MapPoint& out, double& distSq) {
  return SnapToLineSegments(*this, m_lines, 0, p, out, distSq);
}

int Dxf::SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex) {
  return SnapToLineVertices(*this, m_lines, 0, p, out, distSq, skipLine, skipVertex);
}

int Dxf::SnapToPoint(const MapPoint& p, MapPoint& out, double& distSq) {
  // The limit returned for the pick rectangle is the distance to beat, and points outside the
  // rectangle are passed over. Of equally near points the first wins, as the comparison is strict.
  // With no hit, out is left alone and distSq receives the limit.
  double best = SetPickRect(p, 12.0);
  int found = -1;
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    const MapPoint& v = m_points[i];
    if (OutCode(v) != 0) continue;
    const double d = DistanceSq(p, v);
    if (d < best) {
      best = d;
      found = static_cast<int>(i);
      out = v;
    }
  }
  distSq = best;
  return found;
}
