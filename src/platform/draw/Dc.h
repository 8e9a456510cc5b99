#pragma once
// A device context in the manner of GDI over QPainter: integer device coordinates, the selected pen, brush
// and font, raster operations (XOR and the rest), background mode and colours, text alignment, a brush
// origin, a viewport origin and clipping. It draws into a bitmap (a memory DC), into a back buffer (a
// client DC) or onto any Qt paint device (widget, printer). Antialiasing is off, as on GDI.
//
// Lines drawn with thin cosmetic pens leave out their last pixel and rectangles and ellipses cover their
// box without its right and bottom edges, so outlines drawn twice with R2_XORPEN erase themselves. Every
// drawing call widens the touched rectangle (device pixels, within the target), which a client DC reports.
#include <memory>
#include <string>

#include "platform/draw/Gdi.h"
#include "platform/draw/GdiObjects.h"

class QImage;
class QPaintDevice;
class QRect;
class QPainter;
class QPainterPath;
class QPolygon;

// Raster operations of pens and brushes.
enum : int {
  R2_BLACK = 1,
  R2_NOTMERGEPEN = 2,
  R2_MASKNOTPEN = 3,
  R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_NOTMASKPEN = 8,
  R2_MASKPEN = 9,
  R2_NOTXORPEN = 10,
  R2_NOP = 11,
  R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14,
  R2_MERGEPEN = 15,
  R2_WHITE = 16,
};

// Raster operations of block transfers.
enum : unsigned {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  NOTSRCCOPY = 0x00330008,
  DSTINVERT = 0x00550009,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};

// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Text alignment, combined with |.
enum : int {
  TA_LEFT = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_TOP = 0,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
};

// GetDeviceCaps indexes.
enum : int { HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };

// How DrawPixels puts its pixels onto the destination.
enum : int { PIXELS_COPY = 0, PIXELS_BLEND = 1, PIXELS_MULTIPLY = 2 };

// Stretching modes of StretchBlt: HALFTONE averages the source pixels, the others take the nearest one.
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

class CDC {
 public:
  CDC();
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // A memory DC: draws into the bitmap selected with SelectObject(CBitmap*).
  bool CreateCompatibleDC(const CDC* reference = nullptr);
  // Draws onto a Qt paint device (widget, printer, image) until Detach or destruction.
  bool Attach(QPaintDevice* device);
  void Detach();
  bool IsDrawable() const;

  // Selection: the DC keeps what the object describes; the previous object is returned for restoring.
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  // Null selects the DC's default font again (what restoring the first SelectObject's result does).
  CFont* SelectObject(CFont* font);
  // Ends drawing into the previous bitmap and starts drawing into this one (memory DCs).
  CBitmap* SelectObject(CBitmap* bitmap);
  // Selects a stock pen or brush; returns the previous pen or brush as an opaque token (nullptr when the
  // id names neither).
  void* SelectStockObject(int id);
  const CPen& CurrentPen() const;
  const CBrush& CurrentBrush() const;
  const CFont& CurrentFont() const;

  int SetROP2(int mode);
  int GetROP2() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  unsigned SetTextAlign(unsigned align);
  unsigned GetTextAlign() const;
  int SetPolyFillMode(int mode);
  POINT SetBrushOrg(int x, int y);
  POINT GetBrushOrg() const;
  // Device point of logical (0, 0): a view's DC sets minus its scroll position.
  POINT SetViewportOrg(int x, int y);
  POINT GetViewportOrg() const;

  // Clipping, in logical coordinates.
  void IntersectClipRect(int left, int top, int right, int bottom);
  void IntersectClipRect(const RECT& r) { IntersectClipRect(r.left, r.top, r.right, r.bottom); }
  // Replaces the clip by the region (device coordinates); null removes the clip.
  void SelectClipRgn(const CRgn* region);
  RECT GetClipBox() const;

  // Drawing, logical coordinates.
  POINT MoveTo(int x, int y);
  POINT GetCurrentPosition() const;
  bool LineTo(int x, int y);
  bool Polyline(const POINT* points, int count);
  // One polyline per count, the points following each other.
  bool PolyPolyline(const POINT* points, const int* counts, int polylines);
  bool Polygon(const POINT* points, int count);
  bool PolyPolygon(const POINT* points, const int* counts, int polygons);
  // Fills the rings (alternate rule, no outline) in the colour with an opacity of 0-255, anti-aliased, over
  // what is there: the translucent fills that GDI+ drew.
  bool FillTranslucentPolyPolygon(const POINT* points, const int* counts, int polygons, COLORREF color, int alpha);
  bool Rectangle(int left, int top, int right, int bottom);
  bool Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  bool Ellipse(int left, int top, int right, int bottom);
  bool Ellipse(const RECT& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  // The sector of the ellipse in the box from the radial through (x1, y1) counter-clockwise to the radial
  // through (x2, y2), filled and outlined; the same two radials make the whole ellipse.
  bool Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
  void FillSolidRect(const RECT& r, COLORREF color);
  void FillRect(const RECT& r, const CBrush* brush);
  // Fills the region (device coordinates) with the brush.
  bool FillRgn(const CRgn& region, const CBrush& brush);
  COLORREF SetPixel(int x, int y, COLORREF color);
  // Whether SetPixel and SetPixelPattern write straight into the target's pixels (a 32-bit picture).
  bool WritesPixelsDirectly() const;
  // SetPixel at every position plus every offset, in one colour: the pixels of many small marks at once.
  // With `offsetsInPixels` the offsets are target pixels from the first pixel of each position's unit (a
  // mark drawn at the resolution of a target of more pixels than units); only where WritesPixelsDirectly.
  void SetPixelPattern(const POINT* offsets, int offsetCount, const POINT* positions, int positionCount,
                       COLORREF color, bool offsetsInPixels = false);
  COLORREF GetPixel(int x, int y) const;
  // CP932 text at (x, y) by the text alignment, in the text colour; an opaque background fills its box. The
  // font's escapement turns the text about (x, y). A face named with a leading "@" writes vertically as
  // such faces do: the text runs along its baseline with full-width characters standing turned a quarter
  // back, so with an escapement of -900 they stand upright in a column running down.
  bool TextOut(int x, int y, const std::string& text);
  SIZE GetTextExtent(const std::string& text) const;
  // Ascent, descent and height of the selected font, pixels.
  void GetTextMetrics(int& ascent, int& descent, int& height) const;

  // Block transfers from a memory DC (SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, NOTSRCCOPY) or of the
  // destination alone (DSTINVERT, BLACKNESS, WHITENESS). A one-bit source paints 0 in the text colour and 1
  // in the background colour.
  // Into a one-bit bitmap only SRCCOPY: source pixels of the source DC's background colour become 1, all
  // others 0.
  bool BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, unsigned rop);
  bool StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sw, int sh,
                  unsigned rop);
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;
  // Copies the source part (stretched by nearest pixels) without the source pixels of the transparent colour.
  bool TransparentBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sw, int sh,
                      COLORREF transparent);

  // The source part (stretched) mixed over the destination with one alpha for every pixel (0-255): d = s *
  // alpha / 255 + d * (255 - alpha) / 255.
  bool AlphaBlend(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sw, int sh,
                  int constantAlpha);

  // A block of 32-bit pixels (0xAARRGGBB, rows top first, `stride` pixels apart) put at (x, y) within the
  // clip: PIXELS_COPY replaces the destination (alpha ignored), PIXELS_BLEND mixes by each pixel's alpha
  // (d = (s * a + d * (255 - a)) / 255, rounded), PIXELS_MULTIPLY darkens by the source faded to white by
  // its alpha (d = d * (s * a + 255 * (255 - a)) / 255^2, rounded). The arithmetic is exact on 32-bit
  // pictures.
  bool DrawPixels(int x, int y, int width, int height, const std::uint32_t* pixels, int stride, int mode);
  // The target pixel where drawing unit x (or y) begins, the viewport origin applied: floor((x + origin) x
  // ratio), the device coordinate itself at one pixel a unit.
  long long PixelX(long long x) const;
  long long PixelY(long long y) const;
  // DrawPixels of a block of target pixels whose top-left pixel is (x, y) (from PixelX and PixelY): a
  // picture at the target's own resolution where it has more pixels than units. The clip holds whole units.
  bool DrawDevicePixels(long long x, long long y, int width, int height, const std::uint32_t* pixels, int stride,
                        int mode);

  int GetDeviceCaps(int index) const;
  // Pixels per drawing unit of the target (above 1 on a high-density screen's buffers); 1 without one.
  double DevicePixelRatio() const;
  // Resolution reported for LOGPIXELSX/Y where the target has none of its own (images: 96).
  void SetLogPixels(int dpi) { m_logPixels = dpi; }

  // Device rectangle of everything drawn since the last reset, within the target; empty when nothing.
  RECT GetTouchedRect() const { return m_touched; }
  void ResetTouchedRect() { m_touched = RECT{}; }

  // The bitmap a memory DC draws into (null otherwise).
  CBitmap* GetSelectedBitmap() const { return m_bitmap; }
  QPainter* Painter() const;

 protected:
  // Ends painting (flushes into the target).
  void EndPainting();

  // The anti-aliased drawing of platform/GraphicsPlus.h paints through this DC's painter.
  friend class CGraphicsPlus;

 private:
  struct State;
  bool Begin(QPaintDevice* device);
  void ApplyPen() const;
  void ApplyBrush() const;
  void ApplyRop() const;
  bool Ready() const;
  // The 32-bit picture (RGB32 or premultiplied ARGB32) drawing may write straight into, with the device
  // pixels the clip leaves in `allowed`: only for a picture target, a painter that only shifts by the viewport
  // origin and at most one clip rectangle; null otherwise.
  QImage* DirectTarget(QRect& allowed) const;
  // Widens the touched rectangle by a logical box, grown by the pen's reach when `stroked`.
  void Touch(long long left, long long top, long long right, long long bottom, bool stroked);
  void StrokeWithoutEndPixel(const POINT* points, int count);
  // A thin line on a target of more pixels than units, without its end unit when `last` is given.
  void StrokeScaledThin(const QPolygon& poly, const POINT* last);
  // Whether a thin pen on a target of more pixels than units outlines shapes apart from their fill.
  bool OutlinesApart() const;
  // Draws the shape (through the painter) filled without a pen, then outlined without a brush over its units.
  template <class Shape>
  void FillThenOutline(const Shape& shape);
  // The bytes of a device pixel of a picture target with whole bytes per pixel; null for another target or
  // a pixel outside the picture.
  unsigned char* DirectPixel(long long x, long long y) const;
  // The pixels of a unit of a scaled picture (device units), and a fill of them.
  QRect UnitPixels(long long x, long long y) const;
  void FillUnit(long long x, long long y, std::uint32_t value) const;
  // SetPixelPattern into a scaled picture with offsets in its pixels.
  void SetPixelStamp(const POINT* offsets, int offsetCount, const POINT* positions, int positionCount,
                     COLORREF color);
  bool DrawBox(int left, int top, int right, int bottom, bool ellipse);
  bool BlitIntoMono(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sw, int sh,
                    unsigned rop);
  // Fills the path with the brush, whatever the raster operation, keeping the selected brush.
  void FillWithBrush(const CBrush& brush, const QPainterPath& path);

  std::unique_ptr<State> m_state;
  std::unique_ptr<QPainter> m_painter;
  QPaintDevice* m_device = nullptr;
  // What painting began with: the device's size, and the picture when the device is one (its pixels
  // written straight when 32-bit).
  int m_deviceWidth = 0;
  int m_deviceHeight = 0;
  QImage* m_picture = nullptr;
  // A 32-bit picture of more pixels than units; its pixels are written a unit's block at a time.
  QImage* m_scaledPicture = nullptr;
  double m_ratio = 1.0;
  bool m_directPixels = false;
  CBitmap* m_bitmap = nullptr;
  bool m_memory = false;
  int m_logPixels = 96;
  RECT m_touched{};
};
