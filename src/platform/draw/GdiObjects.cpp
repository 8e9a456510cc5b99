/*
 * Backs GDI-style drawing objects with Qt types and plain fields. Pens, brushes and fonts only
 * record their settings, while a bitmap owns a QImage and a region owns a QRegion, both absent
 * until creation succeeds. Pen, brush and bitmap creators clear the object before checking their
 * arguments, so a failed call also loses the earlier contents. Bitmap colour access takes drawing
 * units and converts them to image pixels through the device pixel ratio, whereas the single-bit
 * access takes pixels directly.
 */
#include "platform/draw/GdiObjects.h"

#include <QImage>
#include <QRegion>
#include <QPolygon>

#include <algorithm>
#include <cstring>

#include "platform/Sjis.h"

// Lengths alternate between drawn and skipped, beginning with drawn: PS_DASHDOT draws 9, skips 6,
// draws 3, skips 6 and repeats after 24. The mask drops end cap and join bits first. Any style not
// listed, user styles included, gives an empty pattern.
std::vector<std::uint32_t> StandardDashPattern(int style) {
  switch (style & PS_STYLE_MASK) {
    case PS_DASH:
      return {18, 6};
    case PS_DOT:
      return {3, 3};
    case PS_DASHDOT:
      return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

// ---- Pens ----------------------------------------------------------------------------------------------------

bool CPen::CreatePen(int style, int width, COLORREF color) {
  *this = CPen();
  m_created = true;
  m_style = style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK);
  // This call receives no dash lengths, so a user style could not be drawn; clearing its style
  // bits leaves zero, GDI's solid style.
  if ((m_style & PS_STYLE_MASK) == PS_USERSTYLE) m_style &= ~PS_STYLE_MASK;
  m_width = std::max(width, 1);
  m_color = color & 0xFFFFFF;
  return true;
}

// Dash arguments matter only for PS_USERSTYLE, which needs 1 to 16 entries with at least one above
// zero. A refused call leaves a default pen. The lengths are copied, so the caller's array may go
// away afterwards.
bool CPen::ExtCreatePen(int style, int width, COLORREF color, int dashCount, const std::uint32_t* dashes) {
  *this = CPen();
  if ((style & PS_STYLE_MASK) == PS_USERSTYLE) {
    if (dashCount <= 0 || dashCount > 16 || !dashes) return false;
    bool anyOn = false;
    for (int i = 0; i < dashCount; ++i) anyOn = anyOn || dashes[i] > 0;
    if (!anyOn) return false;
    m_dashes.assign(dashes, dashes + dashCount);
  }
  m_created = true;
  m_style = style;
  m_width = std::max(width, 1);
  m_color = color & 0xFFFFFF;
  return true;
}

// The pens are shared statics: callers must neither delete nor re-create them, as a change would
// reach every user of that stock pen. An id that is neither white nor null gives the black one.
CPen* CPen::Stock(int id) {
  static CPen white(PS_SOLID, 1, 0xFFFFFF);
  static CPen black(PS_SOLID, 1, 0);
  static CPen null(PS_NULL, 1, 0);
  switch (id) {
    case WHITE_PEN:
      return &white;
    case NULL_PEN:
      return &null;
    default:
      return &black;
  }
}

// ---- Brushes ---------------------------------------------------------------------------------------------------

CBrush::CBrush() = default;
CBrush::~CBrush() = default;
CBrush::CBrush(const CBrush& other) = default;
CBrush& CBrush::operator=(const CBrush& other) = default;

bool CBrush::CreateSolidBrush(COLORREF color) {
  *this = CBrush();
  m_created = true;
  m_kind = Solid;
  m_color = color & 0xFFFFFF;
  return true;
}

bool CBrush::CreateHatchBrush(int hatch, COLORREF color) {
  *this = CBrush();
  // The range check relies on the hatch ids being consecutive from HS_HORIZONTAL to HS_DIAGCROSS.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return false;
  m_created = true;
  m_kind = Hatched;
  m_hatch = hatch;
  m_color = color & 0xFFFFFF;
  return true;
}

bool CBrush::CreatePatternBrush(const CBitmap& pattern) {
  *this = CBrush();
  if (!pattern.IsCreated() || pattern.Width() <= 0 || pattern.Height() <= 0) return false;
  m_created = true;
  m_kind = Pattern;
  // The brush holds its own copy of the bitmap, so drawing into or deleting the original later
  // does not alter the pattern. Copies of the brush share this one constant bitmap.
  m_pattern = std::make_shared<const CBitmap>(pattern);
  return true;
}

// Shared statics like the stock pens, but here an unknown id falls back to white instead of black.
CBrush* CBrush::Stock(int id) {
  static CBrush white(0xFFFFFF);
  static CBrush black(0);
  static CBrush null = [] {
    CBrush b;
    b.m_created = true;
    b.m_kind = Null;
    return b;
  }();
  switch (id) {
    case BLACK_BRUSH:
      return &black;
    case NULL_BRUSH:
      return &null;
    default:
      return &white;
  }
}

// Tells whether a pixel belongs to the hatch lines of an 8 by 8 tile. Masking with 7 repeats the
// tile in both directions, also for negative coordinates: -1 becomes 7.
bool HatchPatternBit(int hatch, int x, int y) {
  x &= 7;
  y &= 7;
  switch (hatch) {
    case HS_HORIZONTAL:
      return y == 0;
    case HS_VERTICAL:
      return x == 0;
    case HS_FDIAGONAL:
      return x == y;
    case HS_BDIAGONAL:
      // After masking the sum lies between 0 and 14, so it matches at the corner (0, 0) and where
      // it is 8, as at (3, 5). That makes a line rising to the right that joins up across tiles.
      return (x + y) % 8 == 0;
    case HS_CROSS:
      return x == 0 || y == 0;
    case HS_DIAGCROSS:
      return x == y || (x + y) % 8 == 0;
    default:
      return false;
  }
}

// ---- Fonts -----------------------------------------------------------------------------------------------------

bool CFont::CreateFontIndirect(const LOGFONT& lf) {
  m_lf = lf;
  // The incoming record may fill the whole name field; ending it here lets later code read the
  // name as a C string.
  m_lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  m_created = true;
  return true;
}

bool CFont::CreateFont(int height, int weight, const char* face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (face) {
    std::size_t n = std::strlen(face);
    // Longer names are cut to 31 bytes; the zeroed record supplies the terminator.
    if (n > LF_FACESIZE - 1) n = LF_FACESIZE - 1;
    std::memcpy(lf.lfFaceName, face, n);
  }
  return CreateFontIndirect(lf);
}

// Decodes the face to UTF-8 before the lookup, because the table is UTF-8. The "@" is removed
// first, so a vertical face finds the same family as its upright one, and is reported through the
// optional `vertical`. An unlisted face is returned in UTF-8 without the "@".
std::string SubstituteFontFace(const char* face, bool* vertical) {
  std::string sjis = face ? face : "";
  bool isVertical = !sjis.empty() && sjis[0] == '@';
  if (isVertical) sjis.erase(0, 1);
  if (vertical) *vertical = isVertical;
  std::string utf8 = vn::SjisToUtf8(sjis);
  struct Substitute {
    const char* face;
    const char* family;
  };
  // Fixed-pitch faces map to the fixed-pitch IPA families, proportional ones to the proportional families.
  static const Substitute kTable[] = {
      {"ＭＳ ゴシック", "IPAGothic"},    {"MS Gothic", "IPAGothic"},        {"ＭＳ Ｐゴシック", "IPAPGothic"},
      {"MS PGothic", "IPAPGothic"},      {"MS UI Gothic", "IPAPGothic"},    {"ＭＳ 明朝", "IPAMincho"},
      {"MS Mincho", "IPAMincho"},        {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"MS PMincho", "IPAPMincho"},
      {"メイリオ", "IPAPGothic"},        {"Meiryo", "IPAPGothic"},          {"Meiryo UI", "IPAPGothic"},
      {"", "IPAPGothic"},
  };
  for (const Substitute& s : kTable) {
    if (utf8 == s.face) return s.family;
  }
  return utf8;
}

// ---- Bitmaps ---------------------------------------------------------------------------------------------------

namespace {

// One null image shared by all bitmaps that have no pixels, so Image() can return a reference in
// every case.
QImage& EmptyGdiImage() {
  static QImage empty;
  return empty;
}

}  // namespace

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;
// Copying a QImage shares its pixels until one side writes, so copies are cheap yet independent.
CBitmap::CBitmap(const CBitmap& other)
    : m_image(other.m_image ? std::make_unique<QImage>(*other.m_image) : nullptr) {}
CBitmap& CBitmap::operator=(const CBitmap& other) {
  if (this != &other) m_image = other.m_image ? std::make_unique<QImage>(*other.m_image) : nullptr;
  return *this;
}
CBitmap::CBitmap(CBitmap&&) noexcept = default;
CBitmap& CBitmap::operator=(CBitmap&&) noexcept = default;

bool CBitmap::CreateMono(int width, int height) {
  m_image.reset();
  if (width <= 0 || height <= 0) return false;
  auto image = std::make_unique<QImage>(width, height, QImage::Format_Mono);
  if (image->isNull()) return false;
  image->setColorCount(2);
  // Index 0 is black and 1 is white; SetImagePixel relies on this order, and the fill starts the
  // bitmap white.
  image->setColor(0, 0xFF000000);
  image->setColor(1, 0xFFFFFFFF);
  image->fill(1);
  m_image = std::move(image);
  return true;
}

bool CBitmap::CreateColor(int width, int height, double ratio) {
  m_image.reset();
  // Written as a negated comparison so that a NaN ratio is refused too.
  if (width <= 0 || height <= 0 || !(ratio >= 1.0) || ratio > 16.0) return false;
  // Rounding up keeps a partly covered last unit: 101 units at 1.5 need 151.5 pixels and get 152.
  const auto pixels = [ratio](int units) { return ratio == 1.0 ? units : static_cast<int>(std::ceil(units * ratio)); };
  auto image = std::make_unique<QImage>(pixels(width), pixels(height), QImage::Format_RGB32);
  if (image->isNull()) return false;
  image->fill(0xFFFFFFFF);
  if (ratio != 1.0) image->setDevicePixelRatio(ratio);
  m_image = std::move(image);
  return true;
}

bool CBitmap::CreateArgb(int width, int height) {
  m_image.reset();
  if (width <= 0 || height <= 0) return false;
  auto image = std::make_unique<QImage>(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image->isNull()) return false;
  // Zero is fully transparent in premultiplied form.
  image->fill(0);
  m_image = std::move(image);
  return true;
}

bool CBitmap::IsCreated() const { return m_image && !m_image->isNull(); }
void CBitmap::DeleteObject() { m_image.reset(); }
namespace {

// Drawing units of a side of `pixels` pixels: ceil(units * ratio) / ratio rounded down gives the units back.
int GdiUnits(int pixels, double ratio) {
  // The tiny addend stops a quotient that lands just below a whole number from losing a unit. For
  // 152 pixels at 1.5 the quotient is 101.33, giving back 101 units.
  return ratio == 1.0 ? pixels : static_cast<int>(std::floor(pixels / ratio + 1e-9));
}

// The pixel of a drawing unit's top-left corner.
int GdiPixel(int unit, double ratio) { return ratio == 1.0 ? unit : static_cast<int>(std::floor(unit * ratio)); }

}  // namespace

int CBitmap::Width() const { return m_image ? GdiUnits(m_image->width(), m_image->devicePixelRatio()) : 0; }
int CBitmap::Height() const { return m_image ? GdiUnits(m_image->height(), m_image->devicePixelRatio()) : 0; }
double CBitmap::DevicePixelRatio() const { return m_image ? m_image->devicePixelRatio() : 1.0; }
bool CBitmap::IsMono() const { return m_image && m_image->format() == QImage::Format_Mono; }
bool CBitmap::HasAlpha() const { return m_image && m_image->hasAlphaChannel(); }

// Reads outside the picture, or from a bitmap that is not one-bit, give 1, the value CreateMono
// fills with.
int CBitmap::GetBit(int x, int y) const {
  if (!IsMono() || !m_image->valid(x, y)) return 1;
  return m_image->pixelIndex(x, y);
}

void CBitmap::SetBit(int x, int y, int bit) {
  if (!IsMono() || !m_image->valid(x, y)) return;
  m_image->setPixel(x, y, bit ? 1 : 0);
}

// Reads the top-left pixel of the unit. QImage::pixel returns straight colour even from
// premultiplied storage, and RGB reorders the channels to 0x00BBGGRR.
COLORREF CBitmap::GetPixel(int x, int y) const {
  if (!m_image) return CLR_INVALID;
  x = GdiPixel(x, m_image->devicePixelRatio());
  y = GdiPixel(y, m_image->devicePixelRatio());
  if (!m_image->valid(x, y)) return CLR_INVALID;
  QRgb c = m_image->pixel(x, y);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

int CBitmap::GetAlpha(int x, int y) const {
  if (!m_image) return 0;
  x = GdiPixel(x, m_image->devicePixelRatio());
  y = GdiPixel(y, m_image->devicePixelRatio());
  if (!m_image->valid(x, y)) return 0;
  return qAlpha(m_image->pixel(x, y));
}

void CBitmap::SetPixel(int x, int y, COLORREF color, int alpha) {
  if (!m_image) return;
  const double ratio = m_image->devicePixelRatio();
  if (ratio != 1.0) {
    // Every pixel of the unit.
    const int left = GdiPixel(x, ratio), top = GdiPixel(y, ratio);
    // A unit reaches to where the next one begins, so neighbours neither overlap nor leave gaps.
    // At 1.5, unit 0 is pixel 0, unit 1 is pixels 1 and 2, and unit 2 is pixel 3.
    const QRect unit = QRect(left, top, GdiPixel(x + 1, ratio) - left, GdiPixel(y + 1, ratio) - top).intersected(m_image->rect());
    for (int py = unit.top(); py <= unit.bottom(); ++py) {
      for (int px = unit.left(); px <= unit.right(); ++px) SetImagePixel(px, py, color, alpha);
    }
    return;
  }
  if (!m_image->valid(x, y)) return;
  SetImagePixel(x, y, color, alpha);
}

void CBitmap::SetImagePixel(int x, int y, COLORREF color, int alpha) {
  if (IsMono()) {
    // Only pure black becomes 0; every other colour, however dark, becomes 1.
    m_image->setPixel(x, y, (color & 0xFFFFFF) == 0 ? 0 : 1);
    return;
  }
  // Without an alpha channel the opacity is forced to 255, which makes the premultiplication below
  // leave the colour unchanged. With one, red 255 at alpha 128 is stored as 128.
  int a = m_image->hasAlphaChannel() ? std::clamp(alpha, 0, 255) : 255;
  m_image->setPixel(x, y, qPremultiply(qRgba(GetRValue(color), GetGValue(color), GetBValue(color), a)));
}

CBitmap CBitmap::Copy(int x, int y, int width, int height) const {
  CBitmap out;
  if (!IsCreated()) return out;
  const double ratio = m_image->devicePixelRatio();
  // Clipping first matters because QImage::copy pads any area outside the image. A part crossing
  // the edge therefore comes back smaller, and one entirely outside gives an uncreated bitmap.
  QRect r = QRect(GdiPixel(x, ratio), GdiPixel(y, ratio), GdiPixel(width, ratio), GdiPixel(height, ratio))
                .intersected(m_image->rect());
  if (r.isEmpty()) return out;
  out.m_image = std::make_unique<QImage>(m_image->copy(r));
  out.m_image->setDevicePixelRatio(ratio);
  return out;
}

// The reference holds only until the bitmap is created again, assigned or deleted, since each of
// these replaces the QImage.
QImage& CBitmap::Image() { return m_image ? *m_image : EmptyGdiImage(); }
const QImage& CBitmap::Image() const { return m_image ? *m_image : EmptyGdiImage(); }

// ---- Regions ---------------------------------------------------------------------------------------------------

CRgn::CRgn() = default;
CRgn::~CRgn() = default;
CRgn::CRgn(const CRgn& other) : m_region(other.m_region ? std::make_unique<QRegion>(*other.m_region) : nullptr) {}
CRgn& CRgn::operator=(const CRgn& other) {
  if (this != &other) m_region = other.m_region ? std::make_unique<QRegion>(*other.m_region) : nullptr;
  return *this;
}

bool CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  // QRect built from two points includes both corners, hence the minus one: (0, 0, 10, 5) covers
  // 10 by 5 pixels. Normalizing accepts corners given in reverse order.
  m_region = std::make_unique<QRegion>(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized());
  return true;
}

bool CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  m_region.reset();
  if (!points || count < 3) return false;
  QPolygon poly;
  poly.reserve(count);
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  // Any fill mode other than WINDING is treated as the alternate rule.
  m_region = std::make_unique<QRegion>(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return true;
}

// The result is finished before m_region is replaced, so the destination may also be one of the
// operands. A refused call leaves the destination as it was. RGN_COPY ignores `b`, and RGN_DIFF
// keeps what is in `a` but not in `b`. An empty result still counts as created.
bool CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  if (!a || !a->IsCreated()) return false;
  QRegion ra = *a->m_region;
  if (mode == RGN_COPY) {
    m_region = std::make_unique<QRegion>(ra);
    return true;
  }
  if (!b || !b->IsCreated()) return false;
  const QRegion& rb = *b->m_region;
  QRegion out;
  switch (mode) {
    case RGN_AND:
      out = ra.intersected(rb);
      break;
    case RGN_OR:
      out = ra.united(rb);
      break;
    case RGN_XOR:
      out = ra.xored(rb);
      break;
    case RGN_DIFF:
      out = ra.subtracted(rb);
      break;
    default:
      return false;
  }
  m_region = std::make_unique<QRegion>(out);
  return true;
}

bool CRgn::IsCreated() const { return m_region != nullptr; }

bool CRgn::PtInRegion(int x, int y) const { return m_region && m_region->contains(QPoint(x, y)); }

RECT CRgn::GetRgnBox() const {
  if (!m_region || m_region->isEmpty()) return RECT{};
  QRect r = m_region->boundingRect();
  // QRect's right and bottom are the last pixels inside, so one is added to get RECT's exclusive
  // edges. Uncreated and empty regions both give a zero rectangle; IsCreated tells them apart.
  return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

const QRegion& CRgn::Region() const {
  static const QRegion empty;
  return m_region ? *m_region : empty;
}
