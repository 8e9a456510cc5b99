#pragma once
// Plane geometry on map coordinates (x longitude or easting, y latitude or northing) and on device points:
// rounding to device units, point in polygon, segment and polyline intersections, orientation, centroid,
// area, direction and extents. No state; degenerate input follows the rule given with each function.
#include <cmath>
#include <utility>
#include <vector>

#include "platform/draw/Gdi.h"

// A map point: degrees (x longitude, y latitude) or metres (x easting, y northing).
struct FPOINT {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const FPOINT&, const FPOINT&) = default;
};

// A map rectangle: least x, least y, greatest x, greatest y.
struct MapRect {
  double xmin = 0.0;
  double ymin = 0.0;
  double xmax = 0.0;
  double ymax = 0.0;
  friend bool operator==(const MapRect&, const MapRect&) = default;
};

// A segment from (x1, y1) to (x2, y2).
struct FSEGMENT {
  double x1;
  double y1;
  double x2;
  double y2;
};

// Where an extended line meets another polyline.
enum : int {
  EXT_AT_FIRST_VERTEX = 1,
  EXT_AT_LAST_VERTEX = 2,
  EXT_AT_INNER_VERTEX = 3,
  EXT_IN_SEGMENT = 4,
};

struct LineExtension {
  int kind;   // EXT_*
  int index;  // vertex index for kinds 1-3, segment index for kind 4 (0-based)
  double x;
  double y;
};

// Nearest int, halves away from zero. Values beyond the int range give the nearest int limit, NaN 0.
int RoundToInt(double x);

// Crossing-number test: 1 inside, 0 outside or for fewer than 3 points. A point on a left or bottom
// boundary is inside, on a right or top boundary outside. The ring need not repeat its first point.
int PointInPolygonInt(POINT p, int n, const POINT* pts);
int PointInPolygon(FPOINT p, int n, const FPOINT* pts);

// 2 when the segment p1-p2 properly crosses or overlaps a segment of the polyline, 1 when it only touches
// one at an end, 0 otherwise and for a segment of zero length.
int SegmentCrossesPolyline(FPOINT p1, FPOINT p2, int n, const FPOINT* pts);

// One ring or polyline asked PointInPolygon and SegmentCrossesPolyline many times, as a lasso is by every
// feature it is drawn over: the same answers, from the few edges of the horizontal band the point or segment
// lies in instead of every edge. Keeps a copy of the points. Not for use from two threads at once.
class PolygonIndex {
 public:
  PolygonIndex(const FPOINT* pts, int n);
  // PointInPolygon(p, n, pts).
  int Contains(FPOINT p) const;
  // SegmentCrossesPolyline(a, b, n, pts).
  int SegmentCrosses(FPOINT a, FPOINT b) const;
  // xmin, ymin, xmax, ymax of the points (zeros for none).
  const double* Extent() const { return m_box; }

 private:
  int Band(double y) const;

  std::vector<FPOINT> m_pts;
  double m_box[4] = {0.0, 0.0, 0.0, 0.0};
  int m_bands = 0;  // 0: answered by the plain functions
  double m_ymin = 0.0;
  double m_bandScale = 0.0;
  std::vector<int> m_bandStart;  // edges of band b: m_edges[m_bandStart[b] .. m_bandStart[b + 1])
  std::vector<int> m_edges;      // edge i runs from point i to point i + 1 (the last one back to point 0)
  mutable std::vector<unsigned> m_stamp;
  mutable unsigned m_tick = 0;
};

// Two doubles closer than 1e-12.
inline bool IsNearlyEqual(double a, double b) { return std::fabs(a - b) < 1e-12; }

// qsort-style order of two doubles: -1, 0 or 1.
int CompareDoubles(const void* a, const void* b);

// True when the turning angles of the closed ring (last point = first) add up to one counter-clockwise
// turn. A ring that turns back on itself exactly is false.
bool IsRingCounterClockwise(const FPOINT* pts, int n);

// 1 when p lies left of the directed line a-b, -1 right of it, 0 on it.
int SideOfLine(FPOINT p, FPOINT a, FPOINT b);

// The crossing of two segments, ends included; false for parallel segments or when they do not meet.
bool IntersectSegments(const FSEGMENT& a, const FSEGMENT& b, FPOINT* out);

// Area-weighted centroid, written to out and returned. NaN for fewer than 3 points or a zero area.
FPOINT PolygonCentroid(FPOINT* out, const FPOINT* pts, int n);

// Absolute shoelace area; the ring is closed only when its last point differs from the first.
double PolygonAreaXY(const FPOINT* pts, int n);

// Direction of (dx, dy) counter-clockwise from the x axis, in radians, [0, 2 pi).
double DirectionAngle(double dx, double dy);

// box = xmin, ymin, xmax, ymax; nothing written for n < 1.
void GetPointsExtent(const FPOINT* pts, int n, double box[4]);
// left, top, right, bottom = least x, least y, greatest x, greatest y; nothing written for n < 1.
void GetIntPointsExtent(const POINT* pts, int n, RECT* rect);
// GetPointsExtent of the list; returns the number of points.
int GetPointVectorExtent(const std::vector<FPOINT>& pts, double box[4]);

// The box of one segment and a number the caller chooses (usually the index of its first vertex).
struct SegmentBox {
  double xmin, ymin, xmax, ymax;
  int index;
};

// Every (A box, B box) pair whose boxes overlap, touching included, as (A index, B index) sorted
// ascending, as a plain double loop over boxes in index order would visit them. Boxes with a NaN bound
// meet nothing.
std::vector<std::pair<int, int>> OverlappingSegmentPairs(const std::vector<SegmentBox>& a,
                                                         const std::vector<SegmentBox>& b);

// Appends the points where polyline A meets polyline B that the list does not hold yet; returns how many
// were appended. Mode 0: crossings and touches; mode 1: proper crossings only; mode 2: crossings, touches
// and the ends of collinear overlaps, but no point that is an end of both polylines.
int PolylineIntersections(int nA, const FPOINT* a, int nB, const FPOINT* b, std::vector<FPOINT>& result,
                          int mode);

// Extends the first (mode 1) or last (mode 2) non-degenerate segment of A beyond its end and appends where
// the extension meets B. Returns the size of the list; 0 without touching it for another mode or when A
// has no segment of non-zero length.
int ExtendLineToPolyline(int nA, const FPOINT* a, int nB, const FPOINT* b, std::vector<LineExtension>& result,
                         int mode);
