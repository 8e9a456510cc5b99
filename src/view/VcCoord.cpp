/*
 * Converts between map and device coordinates and cuts geometry down to what a drawing can show.
 * BeginDraw comes first: it stores the transform and derives from it the pixel size, the visible
 * map rectangle and the clip shift. The conversions then work from the scales and offsets, and the
 * culling and clipping from the visible rectangle. Polylines and label points combine both.
 */
#include "view/VcCoord.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/draw/Dc.h"
#include "view/ArcAttrPos.h"

VcCoord::VcCoord() = default;
VcCoord::~VcCoord() = default;

std::optional<VcTransform> VcCoord::GetTransform() const {
  if (m_sx == 0.0) return std::nullopt;
  VcTransform t;
  t.sx = m_sx;
  t.sy = m_sy;
  t.ox = m_ox;
  t.oy = m_oy;
  t.scaleDenominator = m_scale;
  t.reserved = 0.0;
  t.printing = m_printing;
  t.outputDpi = m_outputDpi;
  t.brushOriginX = m_brushOrigin[0];
  t.brushOriginY = m_brushOrigin[1];
  return t;
}

void VcCoord::SetTransform(const VcTransform& t) {
  m_sx = t.sx;
  m_sy = t.sy;
  m_ox = t.ox;
  m_oy = t.oy;
  m_printing = t.printing;
  m_outputDpi = t.outputDpi;
  m_brushOrigin[0] = t.brushOriginX;
  m_brushOrigin[1] = t.brushOriginY;
  m_scale = t.scaleDenominator;
  // Both denominators become equal here; SetScaleDenominator changes only the current one, so the
  // two can differ after that.
  m_prevScale = t.scaleDenominator;
}

void VcCoord::SetScaleOffsets(double sx, double sy, double ox, double oy) {
  m_sx = sx;
  m_sy = sy;
  m_ox = ox;
  m_oy = oy;
}

void VcCoord::SetVisibleMapRect(const MapRect& r) {
  m_visibleMap = r;
  // The integer copy is not flipped: top holds ymin and bottom holds ymax, so top is the smaller
  // map y and not the upper edge on the device.
  m_visibleInt.left = RoundHalfAwayFromZero(r.xmin);
  m_visibleInt.top = RoundHalfAwayFromZero(r.ymin);
  m_visibleInt.right = RoundHalfAwayFromZero(r.xmax);
  m_visibleInt.bottom = RoundHalfAwayFromZero(r.ymax);
}

int VcCoord::SetNoShift(int value) {
  int previous = m_noShift;
  m_noShift = static_cast<std::uint8_t>(value);
  return previous;
}

void VcCoord::BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip) {
  // Has to come first: the pixel size, the print margin and the visible rectangle below all depend
  // on the scales, the printing flag or the output DPI.
  SetTransform(t);
  if (m_sx != 0.0 && m_sy != 0.0) {
    // At sx = 0.5 one pixel covers 2 map units. With a zero scale the earlier values stay. The
    // absolute value keeps the threshold positive when sy is negative.
    m_unitsPerPixel[0] = 1.0 / m_sx;
    m_unitsPerPixel[1] = 1.0 / std::fabs(m_sy);
    m_unitsPerPixelInt[0] = RoundHalfAwayFromZero(m_unitsPerPixel[0]);
    m_unitsPerPixelInt[1] = RoundHalfAwayFromZero(m_unitsPerPixel[1]);
  }
  m_client = client;
  m_clip = clip;
  RECT area = clip;
  // Only the local copy grows; m_clip keeps the exact rectangle, since its corner is the origin
  // the points are shifted to.
  InflateRectForPrint(9, area);
  MapRect visible;
  if (DeviceRectToMap(area, visible)) SetVisibleMapRect(visible);
  if (dc) {
    if (m_printing) {
      // The origin is taken relative to the clip corner, like the shifted points, so that brush
      // patterns meet where separately painted pieces join.
      dc->SetBrushOrg(m_brushOrigin[0] - clip.left, m_brushOrigin[1] - clip.top);
    } else {
      dc->SetBrushOrg(client.left - clip.left, client.top - clip.top);
    }
  }
  // Only a printing value of exactly 1 turns the shift off; any other value, 0 included, draws
  // relative to the clip corner.
  m_noShift = m_printing == 1 ? 1 : 0;
}

bool VcCoord::MapXYToDevice(double x, double y, POINT& out) const {
  int X = 0, Y = 0;
  if (!MapXYToDeviceXY(x, y, X, Y)) return false;
  out.x = X;
  out.y = Y;
  return true;
}

bool VcCoord::MapToDeviceF(const MapPoint& p, MapPoint& device) const {
  if (m_sx == 0.0) return false;
  device.x = m_sx * p.x + m_ox;
  device.y = -m_sy * p.y + m_oy;
  return true;
}

bool VcCoord::MapRectToDevice(const MapRect& r, RECT& out) const {
  if (m_sx == 0.0) return false;
  out.left = RoundHalfAwayFromZero(m_sx * r.xmin + m_ox);
  out.right = RoundHalfAwayFromZero(m_sx * r.xmax + m_ox);
  // The y axis flips, so the top comes from ymax: with sy = 2 and oy = 100, y from 10 to 30 gives
  // top 40 and bottom 80.
  out.top = RoundHalfAwayFromZero(-m_sy * r.ymax + m_oy);
  out.bottom = RoundHalfAwayFromZero(-m_sy * r.ymin + m_oy);
  return true;
}

bool VcCoord::MapRectToClip(const MapRect& r, RECT& out) const {
  if (!MapRectToDevice(r, out)) return false;
  if (!m_noShift) {
    out.left -= m_clip.left;
    out.right -= m_clip.left;
    out.top -= m_clip.top;
    out.bottom -= m_clip.top;
  }
  return true;
}

bool VcCoord::MapSegmentToDevice(const MapSegment& s, int out[4]) const {
  if (m_sx == 0.0) return false;
  out[0] = RoundHalfAwayFromZero(m_sx * s.x0 + m_ox);
  out[1] = RoundHalfAwayFromZero(-m_sy * s.y0 + m_oy);
  out[2] = RoundHalfAwayFromZero(m_sx * s.x1 + m_ox);
  out[3] = RoundHalfAwayFromZero(-m_sy * s.y1 + m_oy);
  return true;
}

bool VcCoord::MapLengthToDevice(double dx, double dy, int& DX, int& DY) const {
  if (m_sx == 0.0) return false;
  DX = RoundHalfAwayFromZero(dx * m_sx);
  // Offsets play no part in a length. The sign is kept, so a positive dy, upwards on the map,
  // gives a negative DY.
  DY = RoundHalfAwayFromZero(-dy * m_sy);
  return true;
}

bool VcCoord::DeviceToMap(const POINT& p, MapPoint& out) const {
  return DeviceToMapF(MapPoint{static_cast<double>(p.x), static_cast<double>(p.y)}, out);
}

bool VcCoord::DeviceToMapF(const MapPoint& device, MapPoint& out) const {
  if (m_sx == 0.0) return false;
  out.x = (device.x - m_ox) / m_sx;
  // Undoes the flip: with sy = 2 and oy = 100, device y 40 gives map y 30.
  out.y = -(device.y - m_oy) / m_sy;
  return true;
}

bool VcCoord::DeviceRectToMap(const RECT& r, MapRect& out) const {
  if (m_sx == 0.0) return false;
  MapRect m;
  m.xmin = (r.left - m_ox) / m_sx;
  m.xmax = (r.right - m_ox) / m_sx;
  m.ymin = -(r.bottom - m_oy) / m_sy;
  m.ymax = -(r.top - m_oy) / m_sy;
  out = m;
  return true;
}

void VcCoord::ShiftToClipOrigin(POINT* points, int n) const {
  if (m_noShift || (m_clip.left == 0 && m_clip.top == 0)) return;
  // Points held at the ends of the int range (far off the device) stay there instead of wrapping round.
  auto shifted = [](int v, int by) {
    // The subtraction is done in 64 bits because a saturated value minus the clip corner could
    // overflow an int.
    return static_cast<int>(std::clamp(static_cast<long long>(v) - by,
                                       static_cast<long long>(std::numeric_limits<int>::min()),
                                       static_cast<long long>(std::numeric_limits<int>::max())));
  };
  for (int i = 0; i < n; ++i) {
    points[i].x = shifted(points[i].x, m_clip.left);
    points[i].y = shifted(points[i].y, m_clip.top);
  }
}

int VcCoord::MapPolylineToDevice(int n, const MapPoint* points, POINT* out) const {
  if (n < 1 || !points || !out) return 0;
  const double sx = m_sx, sy = m_sy, ox = m_ox, oy = m_oy;
  // A hair short of a pixel: a vertex placed a whole pixel from the last kept one is kept even where the
  // last bits of its map coordinates fall the other way.
  constexpr double kPixel = 1.0 - 1e-4;
  // Distances are compared in map units, so dropped vertices are never converted.
  const double ux = m_unitsPerPixel[0] * kPixel, uy = m_unitsPerPixel[1] * kPixel;
  // A position far from ordinary map coordinates, so that the first vertex counts as distant and
  // is kept.
  double lastX = -999999999.999, lastY = -999999999.999;
  int k = 0;
  // Leaves out the last vertex, which is handled below without the distance test. At most n - 1
  // points are written here, so `out` needs no more than n.
  for (int i = 0; i < n - 1; ++i) {
    const double x = points[i].x, y = points[i].y;
    if (std::fabs(x - lastX) >= ux || std::fabs(y - lastY) >= uy) {
      out[k].x = RoundHalfAwayFromZero(sx * x + ox);
      out[k].y = RoundHalfAwayFromZero(-sy * y + oy);
      ++k;
      lastX = x;
      lastY = y;
    }
  }
  // With vertices at device x 0, 0.4 and 5 on one row, the loop keeps 0 and drops 0.4, and this
  // end adds 5. For n = 1 the loop does not run and the end is the only point.
  POINT end{RoundHalfAwayFromZero(sx * points[n - 1].x + ox), RoundHalfAwayFromZero(-sy * points[n - 1].y + oy)};
  // A polyline that collapses into one pixel stays one point.
  if (!(k == 1 && out[0] == end)) out[k++] = end;
  ShiftToClipOrigin(out, k);
  return k;
}

int VcCoord::ArcLabelPositions(int n, const MapPoint* points, POINT* buffer, std::vector<POINT>& positions) const {
  int m = MapPolylineToDevice(n, points, buffer);
  // The polyline comes back shifted to the clip corner, so the client rectangle has to be shifted
  // the same way before the two are compared.
  RECT area = m_client;
  if (!m_noShift) {
    area.left -= m_clip.left;
    area.right -= m_clip.left;
    area.top -= m_clip.top;
    area.bottom -= m_clip.top;
  }
  ArcAttrPos collector;
  collector.Collect(buffer, m, area);
  positions = collector.Positions();
  return static_cast<int>(positions.size());
}

// Below and above are meant on the map, where y grows upwards. One x code and one y code can
// combine: a point left of and under the rectangle gives 5.
int VcCoord::OutCodeXY(double x, double y) const {
  int code = 0;
  if (x < m_visibleMap.xmin) {
    code = OUT_LEFT;
  } else if (x > m_visibleMap.xmax) {
    code = OUT_RIGHT;
  }
  if (y < m_visibleMap.ymin) {
    code |= OUT_BELOW;
  } else if (y > m_visibleMap.ymax) {
    code |= OUT_ABOVE;
  }
  return code;
}

bool VcCoord::IsRectOutside(const MapRect& r) const {
  return m_visibleMap.xmin > r.xmax || r.xmin > m_visibleMap.xmax || m_visibleMap.ymin > r.ymax ||
         r.ymin > m_visibleMap.ymax;
}

bool VcCoord::IsRectOutsideMaxFirst(const double r[4]) const {
  // Puts the minimums first, as MapRect expects them.
  return IsRectOutside(MapRect{r[2], r[3], r[0], r[1]});
}

bool VcCoord::ClipSegment(const MapSegment& in, MapSegment& out) const {
  double x0 = in.x0, y0 = in.y0, x1 = in.x1, y1 = in.y1;
  if (x0 == x1 && y0 == y1) return false;
  int c0 = OutCodeXY(x0, y0);
  int c1 = OutCodeXY(x1, y1);
  // Each pass moves one end onto a boundary line; rounding can in theory bounce an end between two
  // boundaries, so the passes are bounded.
  for (int pass = 0; c0 != 0 || c1 != 0; ++pass) {
    // A shared bit means both ends lie beyond the same edge, so nothing can be inside.
    if ((c0 & c1) || pass == 16) return false;
    int code = c0 != 0 ? c0 : c1;
    double x = 0.0, y = 0.0;
    if (code & (OUT_LEFT | OUT_RIGHT)) {
      x = (code & OUT_LEFT) ? m_visibleMap.xmin : m_visibleMap.xmax;
      // x1 - x0 cannot be zero here: with equal x both ends would share the left or right bit and
      // the test above would have returned. The same holds for y in the other branch. In a visible
      // square from 0 to 10, the segment (-5, 5) to (5, 5) gets its start moved to (0, 5).
      y = y0 + (x - x0) * (y1 - y0) / (x1 - x0);
    } else {
      y = (code & OUT_BELOW) ? m_visibleMap.ymin : m_visibleMap.ymax;
      x = x0 + (y - y0) * (x1 - x0) / (y1 - y0);
    }
    // The end at 1 is picked only when c0 is 0, and `code` is then not 0, so this comparison tells
    // which end was moved.
    if (code == c0) {
      x0 = x;
      y0 = y;
      c0 = OutCodeXY(x0, y0);
    } else {
      x1 = x;
      y1 = y;
      c1 = OutCodeXY(x1, y1);
    }
  }
  out = MapSegment{x0, y0, x1, y1};
  return true;
}

bool VcCoord::SegmentCrossesClip(const MapPoint& a, const MapPoint& b) const {
  MapSegment unused;
  return ClipSegment(MapSegment{a.x, a.y, b.x, b.y}, unused);
}

bool VcCoord::VisibleLineLabelPoint(int count, const MapPoint* points, POINT& out) const {
  if (count < 2 || !points) return false;
  const int last = count - 2;  // segments 0 .. count-2
  // With 5 points there are segments 0 to 3 and the middle is 2, so they are tried in the order 2,
  // 1, 3, 0.
  const int middle = (count - 1) / 2;
  // middle, middle-1, middle+1, middle-2, middle+2, ... until every segment was tried.
  for (int step = 0; step <= count; ++step) {
    int candidates[2] = {middle - step, middle + step};
    int n = step == 0 ? 1 : 2;
    for (int i = 0; i < n; ++i) {
      int j = candidates[i];
      // One side runs out before the other; its candidates are skipped while the other side goes
      // on.
      if (j < 0 || j > last) continue;
      MapSegment clipped;
      if (ClipSegment(MapSegment{points[j].x, points[j].y, points[j + 1].x, points[j + 1].y}, clipped)) {
        // The middle of the clipped part is used, so the label point lies within the visible
        // rectangle even when most of the segment is outside. The result is not shifted to the
        // clip corner, and is false without a transform.
        return MapXYToDevice((clipped.x0 + clipped.x1) / 2.0, (clipped.y0 + clipped.y1) / 2.0, out);
      }
    }
  }
  return false;
}
