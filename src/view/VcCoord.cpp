#include "view/VcCoord.h"

#include <cmath>
#include <limits>

int RoundHalfAwayFromZero(double v) {
  double r = v >= 0.0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
  if (!(r >= static_cast<double>(std::numeric_limits<int>::min()))) {
    return std::isnan(r) ? 0 : std::numeric_limits<int>::min();
  }
  if (r > static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(r);
}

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

bool VcCoord::MapXYToDeviceXY(double x, double y, int& X, int& Y) const {
  if (m_sx == 0.0) return false;
  X = RoundHalfAwayFromZero(m_sx * x + m_ox);
  Y = RoundHalfAwayFromZero(-m_sy * y + m_oy);
  return true;
}

bool VcCoord::MapXYToDevice(double x, double y, POINT& out) const {
  int X = 0, Y = 0;
  if (!MapXYToDeviceXY(x, y, X, Y)) return false;
  out.x = X;
  out.y = Y;
  return true;
}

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

bool VcCoord::ClipSegment(const MapSegment& in, MapSegment& out) const {
  double x0 = in.x0, y0 = in.y0, x1 = in.x1, y1 = in.y1;
  if (x0 == x1 && y0 == y1) return false;
  int c0 = OutCodeXY(x0, y0);
  int c1 = OutCodeXY(x1, y1);
  // Each pass moves one end onto a boundary line; rounding can in theory bounce an end between two
  // boundaries, so the passes are bounded.
  for (int pass = 0; c0 != 0 || c1 != 0; ++pass) {
    if ((c0 & c1) || pass == 16) return false;
    int code = c0 != 0 ? c0 : c1;
    double x = 0.0, y = 0.0;
    if (code & (OUT_LEFT | OUT_RIGHT)) {
      x = (code & OUT_LEFT) ? m_visibleMap.xmin : m_visibleMap.xmax;
      y = y0 + (x - x0) * (y1 - y0) / (x1 - x0);
    } else {
      y = (code & OUT_BELOW) ? m_visibleMap.ymin : m_visibleMap.ymax;
      x = x0 + (y - y0) * (x1 - x0) / (y1 - y0);
    }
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
  const int middle = (count - 1) / 2;
  // middle, middle-1, middle+1, middle-2, middle+2, ... until every segment was tried.
  for (int step = 0; step <= count; ++step) {
    int candidates[2] = {middle - step, middle + step};
    int n = step == 0 ? 1 : 2;
    for (int i = 0; i < n; ++i) {
      int j = candidates[i];
      if (j < 0 || j > last) continue;
      MapSegment clipped;
      if (ClipSegment(MapSegment{points[j].x, points[j].y, points[j + 1].x, points[j + 1].y}, clipped)) {
        return MapXYToDevice((clipped.x0 + clipped.x1) / 2.0, (clipped.y0 + clipped.y1) / 2.0, out);
      }
    }
  }
  return false;
}
