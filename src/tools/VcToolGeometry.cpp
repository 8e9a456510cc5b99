// The tool base's right-angle constructions and pick tests.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geodesy/ProjGK.h"
#include "tools/VcTool.h"
#include "view/track/VcTrack.h"

namespace {

// Builds right-angle points for map outlines and tests which vertex, corner or edge lies near a
// point. While the track displays latitude and longitude, the constructions project copies to UTM,
// work there and convert only the resulting point back. The quad test works in client pixels: it
// tries the corners, then sets the tool's pick box around the cursor and measures edges after
// clipping them to it. SegmentDistanceInPickBox reads that stored box, so SetPickBox has to run
// first for the same point.
constexpr int kPickHalf = 4;
constexpr double kNearVertexPixels = 8.0;
constexpr double kPerpendicularReach = 100.0;
constexpr const char* kRightAngleEllipsoid = "GRS80";

// The segment through p perpendicular to a->b, reaching `kPerpendicularReach` times |a b| to both sides.
FSEGMENT RightAnglePerpendicular(const FPOINT& p, const FPOINT& a, const FPOINT& b) {
  // a->b turned by a quarter turn and stretched: a (0,0) and b (3,0) give (0,300), so the segment
  // runs 300 to each side of p.
  const double nx = -(b.y - a.y) * kPerpendicularReach, ny = (b.x - a.x) * kPerpendicularReach;
  return FSEGMENT{p.x - nx, p.y - ny, p.x + nx, p.y + ny};
}

// Cohen-Sutherland codes against a client rectangle whose edges belong to it.
int PickBoxOutCode(double x, double y, const RECT& box) {
  int code = 0;
  if (x < box.left) {
    code |= 1;
  } else if (x > box.right) {
    code |= 2;
  }
  if (y < box.top) {
    code |= 4;
  } else if (y > box.bottom) {
    code |= 8;
  }
  return code;
}

bool ClipToPickBox(double& x0, double& y0, double& x1, double& y1, const RECT& box) {
  int c0 = PickBoxOutCode(x0, y0, box), c1 = PickBoxOutCode(x1, y1, box);
  for (;;) {
    if ((c0 | c1) == 0) return true;
    if (c0 & c1) return false;
    const int out = c0 ? c0 : c1;
    double x = 0.0, y = 0.0;
    if (out & 1) {
      // The other end is not beyond this side, or the shared-bit test would have returned, so the
      // divisor is not zero. Setting x to the edge itself clears this bit, which lets the loop
      // end.
      y = y0 + (y1 - y0) * (box.left - x0) / (x1 - x0);
      x = box.left;
    } else if (out & 2) {
      y = y0 + (y1 - y0) * (box.right - x0) / (x1 - x0);
      x = box.right;
    } else if (out & 4) {
      x = x0 + (x1 - x0) * (box.top - y0) / (y1 - y0);
      y = box.top;
    } else {
      x = x0 + (x1 - x0) * (box.bottom - y0) / (y1 - y0);
      y = box.bottom;
    }
    if (out == c0) {
      x0 = x;
      y0 = y;
      c0 = PickBoxOutCode(x0, y0, box);
    } else {
      x1 = x;
      y1 = y;
      c1 = PickBoxOutCode(x1, y1, box);
    }
  }
}

}  // namespace

void VcTool::RightAnglePoint(MapPoint& p0, const MapPoint& p1, const MapPoint& p2, const MapPoint& p3) const {
  MapPoint p[4] = {p0, p1, p2, p3};
  const bool degrees = m_pTrack && m_pTrack->IsLatLonDisplay();
  // A degree of longitude and one of latitude differ in length, so angles and distances are taken
  // in UTM. One call for all four points gives one zone, needed again for the way back.
  const int zone = degrees ? LatLonToUtmAuto(p, 4, kRightAngleEllipsoid) : 0;
  const double c = std::hypot(p[3].x - p[2].x, p[3].y - p[2].y);
  const double theta = std::atan2(p[1].y - p[0].y, p[1].x - p[0].x);
  MapPoint r;
  if (SideOfLine(p[3], p[0], p[1]) == 1) {
    // Steps |p2 p3| from p2 at right angles to p0->p1. With p0 (0,0), p1 and p2 (10,0) and p3
    // (13,4) the length is 5 and the result (10,5), or (10,-5) in the other branch.
    r = MapPoint{p[2].x - c * std::sin(theta), p[2].y + c * std::cos(theta)};
  } else {
    r = MapPoint{p[2].x + c * std::sin(theta), p[2].y - c * std::cos(theta)};
  }
  if (degrees) UtmToLatLon(r, zone, kRightAngleEllipsoid);
  p0 = r;
}

void VcTool::AddRightAngleClosingPoint(std::vector<MapPoint>& vertices) const {
  const std::size_t n = vertices.size();
  if (n < 2) return;
  std::vector<MapPoint> v = vertices;
  const bool degrees = m_pTrack && m_pTrack->IsLatLonDisplay();
  const int zone = degrees ? LatLonToUtmAuto(v.data(), static_cast<int>(n), kRightAngleEllipsoid) : 0;
  const FSEGMENT a = RightAnglePerpendicular(v[0], v[0], v[1]);
  const FSEGMENT b = RightAnglePerpendicular(v[n - 1], v[n - 2], v[n - 1]);
  MapPoint crossing;
  if (IntersectSegments(a, b, &crossing)) {
    if (degrees) UtmToLatLon(crossing, zone, kRightAngleEllipsoid);
    vertices.push_back(crossing);
    return;
  }
  // With three vertices the next perpendicular would stand on the same side as the first and run
  // parallel to it; with two, v[n - 3] would not exist.
  if (n <= 3) return;
  const FSEGMENT before = RightAnglePerpendicular(v[n - 2], v[n - 3], v[n - 2]);
  if (IntersectSegments(a, before, &crossing)) {
    if (degrees) UtmToLatLon(crossing, zone, kRightAngleEllipsoid);
    // For (0,0), (10,0), (10,5), (3,5) the end perpendiculars x = 0 and x = 3 are parallel; x = 0
    // meets y = 5 instead, and the last vertex moves to (0,5).
    vertices.back() = crossing;
  }
}

bool VcTool::IsNearAnyVertex(const std::vector<MapPoint>& vertices, const MapPoint& q) const {
  if (vertices.empty() || !m_pTrack || !m_pTrack->HasTransform()) return false;
  const double tx = kNearVertexPixels / m_pTrack->GetScaleX(), ty = kNearVertexPixels / m_pTrack->GetScaleY();
  // Both axes are added, so at equal scales the reach is 8 * sqrt(2), about 11.3 pixels.
  const double tolerance = tx * tx + ty * ty;
  for (const MapPoint& v : vertices) {
    if (v.x == kSkippedX) continue;
    const double dx = v.x - q.x, dy = v.y - q.y;
    if (dx * dx + dy * dy < tolerance) return true;
  }
  return false;
}

void VcTool::SetPickBox(const POINT& client) {
  m_pickBox = RECT{client.x - kPickHalf, client.y - kPickHalf, client.x + kPickHalf, client.y + kPickHalf};
}

// Returns the squared pixel distance from p to the part of a-b inside the pick box, or -1 when the
// ends coincide or the segment misses the box.
double SegmentDistanceInPickBox(const VcTool& tool, const POINT& p, const POINT& a, const POINT& b) {
  if (a == b) return -1.0;
  double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
  if (!ClipToPickBox(x0, y0, x1, y1, tool.GetPickBox())) return -1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double lengthSquared = dx * dx + dy * dy;
  // Clipping can leave a single point, as at a box corner; t = 0 then avoids dividing by zero.
  double t = lengthSquared > 0.0 ? ((p.x - x0) * dx + (p.y - y0) * dy) / lengthSquared : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = x0 + t * dx - p.x, ey = y0 + t * dy - p.y;
  return ex * ex + ey * ey;
}

QuadHit HitQuadCornerOrEdge(VcTool& tool, const POINT (&d)[4], const POINT& client) {
  constexpr long kCornerReachSq = 72;
  constexpr double kEdgeReachSq = 32.0;
  QuadHit hit;
  for (int i = 0; i < 4; ++i) {
    const long dx = d[i].x - client.x, dy = d[i].y - client.y;
    // The first corner in reach wins, even if a later one is nearer. An offset of (8,2) gives 68
    // and hits; (6,6) gives 72 and does not.
    if (dx * dx + dy * dy < kCornerReachSq) {
      hit.corner = i;
      return hit;
    }
  }
  tool.SetPickBox(client);
  const RECT& box = tool.GetPickBox();
  double nearest = kEdgeReachSq;
  for (int i = 0; i < 4; ++i) {
    const POINT& a = d[i];
    const POINT& b = d[(i + 1) % 4];
    if (std::max(a.x, b.x) < box.left || std::min(a.x, b.x) > box.right || std::max(a.y, b.y) < box.top ||
        std::min(a.y, b.y) > box.bottom) {
      continue;
    }
    const double distance = SegmentDistanceInPickBox(tool, client, a, b);
    // The -1 of a miss would beat every real distance, so it is ruled out first. Equal distances
    // keep the lower edge index.
    if (distance >= 0.0 && distance < nearest) {
      nearest = distance;
      hit.edge = i;
    }
  }
  return hit;
}
