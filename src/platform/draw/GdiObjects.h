#pragma once
// The drawing objects the DC draws with: pens, brushes, fonts, bitmaps and regions, in the manner of GDI.
// Pens, brushes and fonts keep the description they were made from; CDC turns it into Qt state when it
// is selected, so an object may be destroyed while a DC still draws with it. Bitmaps and regions hold
// pixels and areas. No Qt types in this header.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"

class QImage;
class QRegion;

// Pen styles (low nibble), end caps, joins and the pen type, combined with |.
enum : int {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
  PS_INSIDEFRAME = 6,
  PS_USERSTYLE = 7,
  PS_STYLE_MASK = 0xF,
  PS_ENDCAP_ROUND = 0,
  PS_ENDCAP_SQUARE = 0x100,
  PS_ENDCAP_FLAT = 0x200,
  PS_ENDCAP_MASK = 0xF00,
  PS_JOIN_ROUND = 0,
  PS_JOIN_BEVEL = 0x1000,
  PS_JOIN_MITER = 0x2000,
  PS_JOIN_MASK = 0xF000,
  PS_COSMETIC = 0,
  PS_GEOMETRIC = 0x10000,
  PS_TYPE_MASK = 0xF0000,
};

// Hatch styles of hatch brushes.
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS };

// Stock objects.
enum : int { WHITE_BRUSH = 0, BLACK_BRUSH = 4, NULL_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8 };

// Dash lengths of the dashed styles in units of the pen width, on and off in turn: PS_DASH 18, 6; PS_DOT 3,
// 3; PS_DASHDOT 9, 6, 3, 6; PS_DASHDOTDOT 9, 3, 3, 3, 3, 3. Empty for any other style.
std::vector<std::uint32_t> StandardDashPattern(int style);

class CPen {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  // A cosmetic pen: one pixel wide unless `width` is larger; a wider pen draws solid with round ends.
  bool CreatePen(int style, int width, COLORREF color);
  // A geometric pen (PS_GEOMETRIC) of `width` pixels with the given end caps and joins, or a cosmetic one.
  // With PS_USERSTYLE `dashes` gives the on and off lengths in pixels; other dashed styles follow the
  // standard pattern scaled by the width.
  bool ExtCreatePen(int style, int width, COLORREF color, int dashCount = 0, const std::uint32_t* dashes = nullptr);
  bool IsCreated() const { return m_created; }
  void DeleteObject() { *this = CPen(); }

  // A stock pen (WHITE_PEN, BLACK_PEN, NULL_PEN).
  static CPen* Stock(int id);

  int Style() const { return m_style; }
  int Width() const { return m_width; }
  COLORREF Color() const { return m_color; }
  const std::vector<std::uint32_t>& UserDashes() const { return m_dashes; }
  bool IsNull() const { return !m_created || (m_style & PS_STYLE_MASK) == PS_NULL; }
  bool IsGeometric() const { return (m_style & PS_TYPE_MASK) == PS_GEOMETRIC; }
  // Drawn one pixel wide with the end pixel of a line left out, as cosmetic pens are.
  bool IsThinCosmetic() const { return !IsGeometric() && m_width <= 1; }

 private:
  bool m_created = false;
  int m_style = PS_SOLID;
  int m_width = 1;
  COLORREF m_color = 0;
  std::vector<std::uint32_t> m_dashes;
};

class CBitmap;

class CBrush {
 public:
  enum Kind : int { Solid, Null, Hatched, Pattern };

  CBrush();
  ~CBrush();
  CBrush(const CBrush& other);
  CBrush& operator=(const CBrush& other);
  explicit CBrush(COLORREF color) : CBrush() { CreateSolidBrush(color); }

  bool CreateSolidBrush(COLORREF color);
  bool CreateHatchBrush(int hatch, COLORREF color);
  // A brush tiled with a copy of the bitmap. A one-bit bitmap paints its 0 pixels in the DC's text colour and
  // its 1 pixels in the background colour; a bitmap with alpha keeps its transparent pixels.
  bool CreatePatternBrush(const CBitmap& pattern);
  bool IsCreated() const { return m_created; }
  void DeleteObject() { *this = CBrush(); }

  // A stock brush (WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH).
  static CBrush* Stock(int id);

  Kind GetKind() const { return m_kind; }
  COLORREF Color() const { return m_color; }
  int Hatch() const { return m_hatch; }
  const CBitmap* PatternBitmap() const { return m_pattern.get(); }

 private:
  bool m_created = false;
  Kind m_kind = Solid;
  COLORREF m_color = 0;
  int m_hatch = 0;
  std::shared_ptr<const CBitmap> m_pattern;
};

// The 8 x 8 hatch pattern of a hatch style: bit x of row y set where the hatch line lies. Lines pass
// through the pattern origin, so neighbouring tiles join into continuous lines.
bool HatchPatternBit(int hatch, int x, int y);

class CFont {
 public:
  bool CreateFontIndirect(const LOGFONT& lf);
  // A font of the given height (negative: character height in pixels), weight and CP932 face name.
  bool CreateFont(int height, int weight, const char* face);
  bool IsCreated() const { return m_created; }
  void DeleteObject() { *this = CFont(); }
  const LOGFONT& GetLogFont() const { return m_lf; }

 private:
  bool m_created = false;
  LOGFONT m_lf;
};

// The family installed here that stands in for a font face of the Windows design ("ＭＳ ゴシック" and the
// like, CP932), UTF-8; other faces are returned unchanged. A leading "@" (vertical writing) is not part of
// the family and sets `vertical` when given.
std::string SubstituteFontFace(const char* face, bool* vertical = nullptr);

// Device pixels: one-bit (0 black, 1 white), 24-bit colour or 32-bit colour with alpha.
class CBitmap {
 public:
  CBitmap();
  ~CBitmap();
  CBitmap(const CBitmap& other);
  CBitmap& operator=(const CBitmap& other);
  CBitmap(CBitmap&&) noexcept;
  CBitmap& operator=(CBitmap&&) noexcept;

  // All pixels 1 (white).
  bool CreateMono(int width, int height);
  // All pixels white. A ratio above 1 (a high-density screen's) makes ceil(width * ratio) x ceil(height *
  // ratio) pixels that a DC draws into in units of width x height, so drawings come out finer, not larger.
  bool CreateColor(int width, int height, double ratio = 1.0);
  // All pixels transparent.
  bool CreateArgb(int width, int height);
  bool IsCreated() const;
  void DeleteObject();

  // In drawing units: pixels divided by the ratio.
  int Width() const;
  int Height() const;
  // Pixels per drawing unit along each side (1 but for CreateColor with a ratio).
  double DevicePixelRatio() const;
  bool IsMono() const;
  bool HasAlpha() const;

  // The pixel accessors take drawing units: reading the first pixel of the unit, writing all of them.
  // One-bit bitmaps: the bit at (x, y); outside the bitmap 1.
  int GetBit(int x, int y) const;
  void SetBit(int x, int y, int bit);
  // Colour of a pixel (black or white for one-bit bitmaps); CLR_INVALID outside.
  COLORREF GetPixel(int x, int y) const;
  // Alpha of a pixel, 255 without an alpha channel.
  int GetAlpha(int x, int y) const;
  void SetPixel(int x, int y, COLORREF color, int alpha = 255);
  // A copy of the part (x, y, width, height), clipped to the bitmap.
  CBitmap Copy(int x, int y, int width, int height) const;

  // Qt side of the platform layer.
  QImage& Image();
  const QImage& Image() const;

 private:
  void SetImagePixel(int x, int y, COLORREF color, int alpha);

  std::unique_ptr<QImage> m_image;
};

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Region combine modes and polygon fill modes.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : int { ALTERNATE = 1, WINDING = 2 };

class CRgn {
 public:
  CRgn();
  ~CRgn();
  CRgn(const CRgn& other);
  CRgn& operator=(const CRgn& other);

  bool CreateRectRgn(int left, int top, int right, int bottom);
  bool CreatePolygonRgn(const POINT* points, int count, int fillMode);
  // This region becomes a combined with b; false when an operand is missing.
  bool CombineRgn(const CRgn* a, const CRgn* b, int mode);
  bool IsCreated() const;
  bool PtInRegion(int x, int y) const;
  // Bounding box; empty when the region is.
  RECT GetRgnBox() const;

  const QRegion& Region() const;

 private:
  std::unique_ptr<QRegion> m_region;
};
