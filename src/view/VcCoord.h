#pragma once
// The map-to-device transform that every layer, drawer and view drawer is built on. Axis-aligned, no
// rotation: device X = sx * x + ox and device Y = -sy * y + oy (the map y axis points up, the device y
// axis down). Integer device values are always rounded half away from zero. The visible map rectangle is
// the clip box of a drawing and, for a layer, its hit-test rectangle.
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/draw/Gdi.h"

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
// they are equal byte for byte; the reserved field is always 0.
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
  friend bool operator==(const VcTransform& a, const VcTransform& b) {
    return std::memcmp(&a, &b, sizeof(VcTransform)) == 0;
  }
};
static_assert(sizeof(VcTransform) == 64);

// v >= 0: trunc(v + 0.5); v < 0: trunc(v - 0.5). Values beyond the int range saturate (NaN gives 0).
// Inline: every device conversion goes through it.
inline int RoundHalfAwayFromZero(double v) {
  const double r = v >= 0.0 ? v + 0.5 : v - 0.5;
  // The conversion truncates as std::trunc does, in far fewer steps, wherever the result fits.
  if (r > -2147483649.0 && r < 2147483648.0) return static_cast<int>(r);
  if (r != r) return 0;
  return r < 0.0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

// Out-codes of a point against a rectangle.
enum : int { OUT_LEFT = 1, OUT_RIGHT = 2, OUT_BELOW = 4, OUT_ABOVE = 8 };

class CDC;
class CFont;
class CPen;

class VcCoord {
 public:
  VcCoord();
  virtual ~VcCoord();

  // ---- Snapshot and set-up -----------------------------------------------------------------------------------
  // Snapshot of the transform; none while sx is 0 (no transform). The reserved field is 0.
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
  int GetNoShift() const { return m_noShift; }
  // Binds a drawable before it paints: the snapshot, units per pixel, client and clip rectangles (device),
  // the visible map rectangle of the clip box (grown by the width of line code 9 while printing), the DC's
  // brush origin and no-shift (set while printing straight to the output).
  void BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);

  double GetScaleX() const { return m_sx; }
  double GetScaleY() const { return m_sy; }
  double GetOffsetX() const { return m_ox; }
  double GetOffsetY() const { return m_oy; }
  bool HasTransform() const { return m_sx != 0.0; }
  double GetScaleDenominator() const { return m_scale; }
  void SetScaleDenominator(double denominator) { m_scale = denominator; }
  double GetPreviousScaleDenominator() const { return m_prevScale; }
  // Map units of one device pixel along x and y (the vertex-dropping threshold).
  double GetUnitsPerPixelX() const { return m_unitsPerPixel[0]; }
  double GetUnitsPerPixelY() const { return m_unitsPerPixel[1]; }
  const RECT& GetClipRect() const { return m_clip; }
  const RECT& GetClientRect() const { return m_client; }
  int GetOutputDpi() const { return m_outputDpi; }
  int GetScreenDpi() const { return m_screenDpi; }
  void SetScreenDpi(int dpi) { m_screenDpi = dpi; }
  int GetPrinting() const { return m_printing; }
  void SetPrinting(int printing, int outputDpi) {
    m_printing = printing;
    m_outputDpi = outputDpi;
  }
  void SetBrushOrigin(int x, int y) {
    m_brushOrigin[0] = x;
    m_brushOrigin[1] = y;
  }

  // ---- Conversions: false (output untouched) without a transform -------------------------------------------
  bool MapXYToDevice(double x, double y, POINT& out) const;
  bool MapXYToDeviceXY(double x, double y, int& X, int& Y) const {
    if (m_sx == 0.0) return false;
    X = RoundHalfAwayFromZero(m_sx * x + m_ox);
    Y = RoundHalfAwayFromZero(-m_sy * y + m_oy);
    return true;
  }
  bool MapToDevice(const MapPoint& p, POINT& out) const { return MapXYToDevice(p.x, p.y, out); }
  bool MapToDeviceXY(const MapPoint& p, int& X, int& Y) const { return MapXYToDeviceXY(p.x, p.y, X, Y); }
  // Not rounded.
  bool MapToDeviceF(const MapPoint& p, MapPoint& device) const;
  // Left from xmin, right from xmax, top from ymax, bottom from ymin.
  bool MapRectToDevice(const MapRect& r, RECT& out) const;
  // The same, moved by minus the clip origin unless no-shift is set.
  bool MapRectToClip(const MapRect& r, RECT& out) const;
  // (x0, y0, x1, y1) to (X0, Y0, X1, Y1).
  bool MapSegmentToDevice(const MapSegment& s, int out[4]) const;
  // A map length: DX = round(dx * sx), DY = round(-dy * sy).
  bool MapLengthToDevice(double dx, double dy, int& DX, int& DY) const;
  bool DeviceToMap(const POINT& p, MapPoint& out) const;
  bool DeviceToMapF(const MapPoint& device, MapPoint& out) const;
  // xmin from left, ymin from bottom, xmax from right, ymax from top.
  bool DeviceRectToMap(const RECT& r, MapRect& out) const;

  // ---- Culling against the visible map rectangle (no transform needed) --------------------------------------
  // Points on the border are inside.
  int OutCodeXY(double x, double y) const;
  int OutCode(const MapPoint& p) const { return OutCodeXY(p.x, p.y); }
  // True when the rectangle does not meet the visible one (touching rectangles meet).
  bool IsRectOutside(const MapRect& r) const;
  // The same for a bounds record stored as xmax, ymax, xmin, ymin.
  bool IsRectOutsideMaxFirst(const double r[4]) const;

  // The part of a segment inside the visible map rectangle (Cohen-Sutherland), in the input's direction;
  // false when nothing of it is inside and for a segment whose two ends are equal.
  bool ClipSegment(const MapSegment& in, MapSegment& out) const;
  // Whether any part of the segment from a to b lies inside the visible map rectangle.
  bool SegmentCrossesClip(const MapPoint& a, const MapPoint& b) const;
  // Label point of a polyline: the device middle of the visible part of the segment nearest the middle of
  // the line that crosses the visible rectangle (middle segment first, then alternating outwards).
  bool VisibleLineLabelPoint(int count, const MapPoint* points, POINT& out) const;

  // ---- Device point lists ------------------------------------------------------------------------------------
  // Unless no-shift is set, moves the points by minus the clip origin.
  void ShiftToClipOrigin(POINT* points, int n) const;
  // Converts a polyline, dropping each vertex closer than one pixel on both axes to the last kept one (the
  // last vertex is kept whenever more than one point results), then shifts to the clip origin. `out` holds
  // at least n points. Needs a transform. Returns the number of points written.
  int MapPolylineToDevice(int n, const MapPoint* points, POINT* out) const;
  // Label positions along a polyline within the client rectangle: the middles of its visible runs.
  // `buffer` holds at least n points.
  int ArcLabelPositions(int n, const MapPoint* points, POINT* buffer, std::vector<POINT>& positions) const;

  // ---- Pens and fonts for screen and print --------------------------------------------------------------------
  // A width in screen pixels as drawn: scaled to the output DPI while printing.
  int DeviceLineWidth(int width) const;
  // While printing, grows the rectangle on every side by the output width of a line-width code.
  void InflateRectForPrint(int widthCode, RECT& r) const;
  // Makes the pen of a decoded line style; returns the kind actually made (see LineStyle.h).
  int CreateStyledPen(CPen& pen, int kind, int style, int width, COLORREF color) const;
  // Decodes a line-style code and makes its pen; hands back style and width when asked.
  int CreateStylePen(int code, COLORREF color, CPen& pen, int* style = nullptr, int* width = nullptr) const;
  // The font of a LOGFONT, its height scaled to the output DPI while printing.
  void CreateScaledFont(const LOGFONT& lf, CFont& font) const;
  void CreateFontByHeight(int height, int weight, const char* face, CFont& font) const;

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
