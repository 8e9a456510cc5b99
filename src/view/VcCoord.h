#pragma once
// The map-to-device transform that every layer, drawer and view drawer is built on. Axis-aligned, no
// rotation: device X = sx * x + ox and device Y = -sy * y + oy (the map y axis points up, the device y
// axis down). Integer device values are always rounded half away from zero. The visible map rectangle is
// the clip box of a drawing and, for a layer, its hit-test rectangle.
#include <cstdint>
#include <optional>

#include "platform/Gdi.h"

#include "util/Geometry.h"

using MapPoint = FPOINT;

// Lowers the minimums and raises the maximums of `r` to take in `by`.
inline void WidenMapRect(MapRect& r, const MapRect& by) {
  if (by.xmin < r.xmin) r.xmin = by.xmin;
  if (by.ymin < r.ymin) r.ymin = by.ymin;
  if (by.xmax > r.xmax) r.xmax = by.xmax;
  if (by.ymax > r.ymax) r.ymax = by.ymax;
}

struct MapSegment {
  double x0 = 0.0;
  double y0 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
  friend bool operator==(const MapSegment&, const MapSegment&) = default;
};

// One transform handed from the view tracker to the drawers. Two snapshots describe the same picture when
// every field is equal; the reserved field is always 0.
struct VcTransform {
  double sx = 0.0;
  double sy = 0.0;
  double ox = 0.0;
  double oy = 0.0;
  double scaleDenominator = 0.0;
  double reserved = 0.0;
  std::int32_t printing = 0;
  std::int32_t outputDpi = 0;
  std::int32_t brushOriginX = 0;
  std::int32_t brushOriginY = 0;
  friend bool operator==(const VcTransform&, const VcTransform&) = default;
};
static_assert(sizeof(VcTransform) == 64);

// v >= 0: trunc(v + 0.5); v < 0: trunc(v - 0.5). Values beyond the int range saturate.
int RoundHalfAwayFromZero(double v);

// Out-codes of a point against a rectangle.
enum : int { OUT_LEFT = 1, OUT_RIGHT = 2, OUT_BELOW = 4, OUT_ABOVE = 8 };

class VcCoord {
 public:
  VcCoord();
  virtual ~VcCoord();

  // Snapshot of the transform; none while sx is 0 (no transform).
  std::optional<VcTransform> GetTransform() const;
  // Copies scales, offsets, printing, output DPI and brush origin; the denominator goes into both the
  // scale denominator and the previous one. Rectangles, units per pixel and no-shift are not touched.
  void SetTransform(const VcTransform& t);
  void SetScaleOffsets(double sx, double sy, double ox, double oy);
  // Stores the visible map rectangle and its rounded integer copy.
  void SetVisibleMapRect(const MapRect& r);
  const MapRect& GetVisibleMapRect() const { return m_visibleMap; }
  const RECT& GetVisibleIntRect() const { return m_visibleInt; }
  // Returns the previous value.
  int SetNoShift(int value);

  double GetScaleX() const { return m_sx; }
  double GetScaleY() const { return m_sy; }
  double GetOffsetX() const { return m_ox; }
  double GetOffsetY() const { return m_oy; }
  double GetScaleDenominator() const { return m_scale; }
  void SetScaleDenominator(double denominator) { m_scale = denominator; }
  int GetOutputDpi() const { return m_outputDpi; }
  int GetScreenDpi() const { return m_screenDpi; }
  int GetPrinting() const { return m_printing; }

  // One point, rounded; false (output untouched) without a transform.
  bool MapXYToDevice(double x, double y, POINT& out) const;
  bool MapXYToDeviceXY(double x, double y, int& X, int& Y) const;
  bool MapToDevice(const MapPoint& p, POINT& out) const { return MapXYToDevice(p.x, p.y, out); }

  // Against the visible map rectangle; points on the border are inside. No transform needed.
  int OutCodeXY(double x, double y) const;
  int OutCode(const MapPoint& p) const { return OutCodeXY(p.x, p.y); }
  // True when the rectangle does not meet the visible one (touching rectangles meet).
  bool IsRectOutside(const MapRect& r) const;

  // The part of a segment inside the visible map rectangle (Cohen-Sutherland), in the input's direction;
  // false when nothing of it is inside and for a segment whose two ends are equal.
  bool ClipSegment(const MapSegment& in, MapSegment& out) const;
  // Whether any part of the segment from a to b lies inside the visible map rectangle.
  bool SegmentCrossesClip(const MapPoint& a, const MapPoint& b) const;
  // Label point of a polyline: the device middle of the visible part of the segment nearest the middle of
  // the line that crosses the visible rectangle (middle segment first, then alternating outwards).
  bool VisibleLineLabelPoint(int count, const MapPoint* points, POINT& out) const;

 protected:
  double m_sx = 0.0;              // device pixels per map unit; 0 means no transform
  double m_sy = 0.0;
  double m_ox = 0.0;
  double m_oy = 0.0;
  RECT m_visibleInt;              // the visible map rectangle rounded (left=xmin, top=ymin, right=xmax, bottom=ymax)
  MapRect m_visibleMap;
  std::int32_t m_unitsPerPixelInt[2] = {0, 0};
  double m_unitsPerPixel[2] = {0.0, 0.0};
  RECT m_clip;                    // device rectangle being painted; its top-left is the clip origin
  RECT m_client;                  // device rectangle of the whole output
  std::uint8_t m_noShift = 0;
  std::int32_t m_printing = 0;
  std::int32_t m_outputDpi = 96;
  std::int32_t m_screenDpi = 96;
  double m_scale = 0.0;           // denominator N of the scale 1:N
  double m_prevScale = 0.0;
  std::int32_t m_brushOrigin[2] = {0, 0};
};
