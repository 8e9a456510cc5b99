/*
 * Gives a QPainter the behaviour of a GDI device context. Attach, or a bitmap selected into a
 * memory DC, leads to Begin, which opens the painter and decides whether pixels may also be
 * written in memory; EndPainting must run before the target changes. Pens, brushes, colours and
 * the raster operation wait in State until a drawing call applies them. Callers' coordinates are
 * units shifted by the viewport origin, while the clip is held in device units. Drawing that goes
 * through widens one touched rectangle through Touch. Targets with several pixels a unit take
 * paths of their own.
 */
#include "platform/draw/Dc.h"

#include <QBitmap>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/QtText.h"

namespace {

// A COLORREF keeps red in its low byte and a QRgb keeps blue there, so the colour is rebuilt
// channel by channel: 0x0000FF, pure red, becomes the QRgb 0xFFFF0000. The alpha is 255.
QColor GdiColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// `scaled`: the target has more pixels than drawing units (a high-density screen), where a thin line is one
// unit wide, not one pixel.
QPen GdiQPen(const CPen& pen, bool scaled) {
  if (pen.IsNull()) return QPen(Qt::NoPen);
  QPen q(GdiColor(pen.Color()));
  // One style word packs the dash style, the end cap and the join, so each part is masked out
  // before it is compared.
  const int style = pen.Style() & PS_STYLE_MASK;
  if (!pen.IsGeometric()) {
    if (pen.Width() <= 1) {
      q.setWidth(1);
      // A cosmetic pen stays one pixel wide under any transform. On a scaled target it must grow
      // with the unit instead, so that at ratio 2 the line is two pixels thick.
      q.setCosmetic(!scaled);
      // Scaled, the stroke runs along the units' middles from the start unit to the end unit, both covered.
      q.setCapStyle(scaled ? Qt::SquareCap : Qt::FlatCap);
      // Square corners, as the unit blocks of one pixel a unit make them.
      if (scaled) q.setJoinStyle(Qt::MiterJoin);
      // The pen is one wide here, so dash lengths in units need no conversion to pen widths. An
      // empty pattern leaves the pen solid.
      std::vector<std::uint32_t> dashes = StandardDashPattern(style);
      if (!dashes.empty()) q.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
      return q;
    }
    // A wide cosmetic pen draws solid with round ends and joins, whatever its style.
    q.setWidth(pen.Width());
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    return q;
  }
  const int w = pen.Width();
  q.setWidth(w);
  switch (pen.Style() & PS_ENDCAP_MASK) {
    case PS_ENDCAP_FLAT:
      q.setCapStyle(Qt::FlatCap);
      break;
    case PS_ENDCAP_SQUARE:
      q.setCapStyle(Qt::SquareCap);
      break;
    default:
      q.setCapStyle(Qt::RoundCap);
      break;
  }
  switch (pen.Style() & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL:
      q.setJoinStyle(Qt::BevelJoin);
      break;
    case PS_JOIN_MITER:
      q.setJoinStyle(Qt::MiterJoin);
      break;
    default:
      q.setJoinStyle(Qt::RoundJoin);
      break;
  }
  // Qt measures dashes in pen widths.
  QList<qreal> pattern;
  if (style == PS_USERSTYLE) {
    // Dashes of 8 and 4 units with a pen 4 wide become 2 and 1, which Qt multiplies by the width
    // again when it strokes.
    for (std::uint32_t d : pen.UserDashes()) pattern << static_cast<qreal>(d) / w;
    // Qt wants dashes and gaps in pairs. An odd list is written twice, so 3, 1, 2 becomes 3, 1, 2,
    // 3, 1, 2 and dash and gap swap roles in the second round. The copy keeps the list from being
    // read while it grows.
    if (pattern.size() % 2) pattern += QList<qreal>(pattern);
  } else {
    // The standard patterns are taken as pen widths already, so they are not divided and grow with
    // the pen.
    for (std::uint32_t d : StandardDashPattern(style)) pattern << static_cast<qreal>(d);
  }
  if (!pattern.isEmpty()) q.setDashPattern(pattern);
  return q;
}

// TextOut, GetTextExtent and GetTextMetrics all build their font here, which keeps measured and
// drawn text alike. A negative height is the character height and becomes the pixel size directly.
QFont GdiQFont(const LOGFONT& lf) {
  QFont f(QString::fromStdString(SubstituteFontFace(lf.lfFaceName)));
  int h = lf.lfHeight;
  if (h < 0) {
    f.setPixelSize(-h);
  } else if (h > 0) {
    // A positive height is the cell height (ascent and descent), not the character height.
    f.setPixelSize(h);
    QFontMetrics fm(f);
    // The first try uses the cell height as pixel size and is then shrunk in proportion: for h =
    // 20 and a measured height of 24 the size becomes 400 / 24 = 16. A font that already fits is
    // left alone.
    if (fm.height() > h) f.setPixelSize(std::max(1, h * h / fm.height()));
  } else {
    f.setPixelSize(12);
  }
  // Weight 0 leaves the choice to the font, so Qt's default stays. Other weights are held to the
  // range 1 to 1000 that QFont accepts.
  if (lf.lfWeight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 1, 1000)));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  return f;
}

// R2_COPYPEN takes the default branch, a plain source-over. R2_NOP would land there too and draw,
// so each caller of ApplyRop returns before it when that mode is set.
QPainter::CompositionMode GdiRopMode(int rop) {
  switch (rop) {
    case R2_BLACK:
      return QPainter::RasterOp_ClearDestination;
    case R2_NOTMERGEPEN:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN:
      return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN:
      return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT:
      return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT:
      return QPainter::RasterOp_NotDestination;
    case R2_XORPEN:
      return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN:
      return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN:
      return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN:
      return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT:
      return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN:
      return QPainter::RasterOp_SourceOrDestination;
    case R2_WHITE:
      return QPainter::RasterOp_SetDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

// A one-bit image in the colours a GDI device gives it: 0 the text colour, 1 the background colour.
QImage MonoInDcColours(const QImage& mono, COLORREF text, COLORREF bk) {
  QImage out(mono.size(), QImage::Format_RGB32);
  // Bit by bit along the rows: 0 the text colour, 1 the background colour.
  const bool lsb = mono.format() == QImage::Format_MonoLSB;
  // Both colours are computed once and then indexed by the bit itself, so the inner loop has no
  // branch on the colour.
  const QRgb colours[2] = {GdiColor(text).rgb(), GdiColor(bk).rgb()};
  for (int y = 0; y < mono.height(); ++y) {
    const uchar* bits = mono.constScanLine(y);
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < mono.width(); ++x) {
      // The byte is x / 8, and the place within it depends on the format's bit order. For x = 10
      // that is byte 1, shifted by 2 with the lowest bit first or by 5 with the highest bit first.
      const int bit = lsb ? (bits[x >> 3] >> (x & 7)) & 1 : (bits[x >> 3] >> (7 - (x & 7))) & 1;
      line[x] = colours[bit];
    }
  }
  return out;
}

// Characters that vertical faces set upright in a column: the wide East Asian ones (half-width kana and
// the Latin range stay turned with the line, as they do in such faces).
bool StandsUprightInColumn(char32_t c) {
  // This range lies inside 0xFF00 to 0xFFEF below, so it has to be refused first or the half-width
  // kana would be turned upright as well.
  if (c >= 0xFF61 && c <= 0xFF9F) return false;
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         c >= 0x20000;
}

// Draws a text along the painter's x axis from (x, baseline) as a vertical face does: each wide character
// is turned a quarter back about the middle of its cell.
void DrawVerticalRun(QPainter& painter, const QFontMetrics& fm, const QString& text, int x, int baseline) {
  const int cellTop = baseline - fm.ascent();
  // Going through UCS-4 keeps a character outside the basic plane in one piece; by QChar its two
  // surrogates would be measured and drawn separately.
  for (char32_t c : text.toUcs4()) {
    const QString one = QString::fromUcs4(&c, 1);
    const int advance = fm.horizontalAdvance(one);
    if (StandsUprightInColumn(c)) {
      const QPointF centre(x + advance / 2.0, cellTop + fm.height() / 2.0);
      // The turn must not carry over to the next character, so each one gets its own save and
      // restore. With an escapement of 2700 the line is already rotated by -270 degrees, and the
      // further -90 here makes a full circle: the character stands upright.
      painter.save();
      painter.translate(centre);
      painter.rotate(-90.0);
      painter.translate(-centre);
      painter.drawText(x, baseline, one);
      painter.restore();
    } else {
      painter.drawText(x, baseline, one);
    }
    // The advance is that of the character before its turn, so turned and unturned characters are
    // spaced along the line in the same way.
    x += advance;
  }
}

// Builds the 8 by 8 tile used at one pixel a unit, and also on scaled targets where
// FineHatchTexture gives none. Index 1 is black because QBitmap takes black as ink; the ink later
// gets the brush colour and the rest is left or filled with the background colour.
QBitmap HatchTexture(int hatch) {
  QImage img(8, 8, QImage::Format_MonoLSB);
  img.setColorCount(2);
  img.setColor(0, 0xFFFFFFFF);
  img.setColor(1, 0xFF000000);
  img.fill(0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (HatchPatternBit(hatch, x, y)) img.setPixel(x, y, 1);
    }
  }
  return QBitmap::fromImage(img);
}

// A hatch drawn at `ratio` pixels a unit: lines a unit wide with the 8-unit period of the unit pattern, but
// slanted ones stepping a pixel at a time; empty when 8 units are no whole number of pixels.
QBitmap FineHatchTexture(int hatch, double ratio) {
  const double exact = 8.0 * ratio;
  const int side = static_cast<int>(std::lround(exact));
  // The tile has to repeat on whole pixels. Ratio 1.25 gives a side of 10 and passes, 1.3 gives
  // 10.4 and is refused. A side of 8 or less gains nothing over the unit tile, and one above 128,
  // a ratio over 16, is refused to bound the tile's size. The null bitmap tells ApplyBrush to use
  // the unit tile.
  if (std::abs(exact - side) > 1e-9 || side <= 8 || side > 128) return QBitmap();
  // A line is one unit wide rounded to pixels: 1 pixel at ratio 1.25, 2 at 1.5.
  const int stroke = std::max(1, static_cast<int>(std::lround(ratio)));
  QImage img(side, side, QImage::Format_MonoLSB);
  img.setColorCount(2);
  img.setColor(0, 0xFFFFFFFF);
  img.setColor(1, 0xFF000000);
  img.fill(0);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const bool horizontal = y < stroke, vertical = x < stroke;
      // The remainder of a negative number is negative in C++, so the side is added and the
      // remainder taken again: x = 0, y = 3 with side 16 gives -3, then 13. This wrap lets slanted
      // lines continue from tile to tile.
      const bool falling = ((x - y) % side + side) % side < stroke;
      const bool rising = (x + y) % side < stroke;
      bool ink = false;
      switch (hatch) {
        case HS_HORIZONTAL: ink = horizontal; break;
        case HS_VERTICAL: ink = vertical; break;
        case HS_FDIAGONAL: ink = falling; break;
        case HS_BDIAGONAL: ink = rising; break;
        case HS_CROSS: ink = horizontal || vertical; break;
        case HS_DIAGCROSS: ink = falling || rising; break;
        default: break;
      }
      if (ink) img.setPixel(x, y, 1);
    }
  }
  return QBitmap::fromImage(img);
}

}  // namespace

// What the DC draws with are the pen, brush and font values here. The tokens are the callers'
// pointers, kept to be handed back by the next SelectObject and not dereferenced by the DC. State
// outlives a change of target, except for the clip, which Begin drops.
struct CDC::State {
  CPen pen = *CPen::Stock(BLACK_PEN);
  CPen* penToken = CPen::Stock(BLACK_PEN);
  CBrush brush = *CBrush::Stock(WHITE_BRUSH);
  CBrush* brushToken = CBrush::Stock(WHITE_BRUSH);
  CFont font;
  CFont* fontToken = nullptr;
  int rop = R2_COPYPEN;
  int bkMode = OPAQUE;
  COLORREF bk = 0xFFFFFF;
  COLORREF text = 0;
  unsigned align = TA_LEFT | TA_TOP;
  int fillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  POINT brushOrg;
  POINT viewport;
  POINT current;
  bool hasClip = false;
  QRegion clip;  // device coordinates
  QPolygon polygon;  // the points of the line being drawn, kept between lines
  // The brush texture is rebuilt only when the brush or the colours it depends on change, the Qt pen only
  // when another pen is selected.
  mutable bool brushDirty = true;
  mutable QBrush qbrush;
  mutable bool penDirty = true;
  mutable QPen qpen;
};

// The same default font is made again when a null font is selected, so both places have to agree
// on it.
CDC::CDC() : m_state(std::make_unique<State>()) {
  m_state->font.CreateFont(-12, FW_NORMAL, "");
}

// The painter has to end while its device still exists, so a DC must not outlive the device or
// bitmap it draws into.
CDC::~CDC() { EndPainting(); }

// A memory DC has no target until a bitmap is selected, so drawing calls that need a painter fail
// up to then. From the reference only the resolution is taken; its pen, colours and other settings
// are not.
bool CDC::CreateCompatibleDC(const CDC* reference) {
  EndPainting();
  m_memory = true;
  m_device = nullptr;
  if (reference) m_logPixels = reference->GetDeviceCaps(LOGPIXELSX);
  return true;
}

bool CDC::Attach(QPaintDevice* device) {
  EndPainting();
  // With this flag off, SelectObject refuses bitmaps, so an attached device cannot be swapped for
  // a bitmap by accident.
  m_memory = false;
  m_bitmap = nullptr;
  return Begin(device);
}

void CDC::Detach() {
  EndPainting();
  m_device = nullptr;
}

bool CDC::Begin(QPaintDevice* device) {
  // The device is remembered even when the painter fails to start, so whether drawing is possible
  // is asked of Ready() and not of m_device.
  m_device = device;
  if (!device) return false;
  m_painter = std::make_unique<QPainter>();
  if (!m_painter->begin(device)) {
    m_painter.reset();
    return false;
  }
  m_painter->setRenderHint(QPainter::Antialiasing, false);
  // The viewport origin set for an earlier target, or before there was one, applies to the new one
  // too.
  m_painter->setTransform(QTransform::fromTranslate(m_state->viewport.x, m_state->viewport.y));
  m_ratio = device->devicePixelRatioF();
  // The Qt pen and the hatch texture depend on the pixel ratio just read, so those made for the
  // former target cannot be reused.
  m_state->penDirty = true;
  m_state->brushDirty = true;
  if (device->devType() == QInternal::Image) {
    // Sizes in drawing units, as for every other device.
    const QSizeF units = static_cast<QImage*>(device)->deviceIndependentSize();
    // Only whole units count: 151 pixels at ratio 2 are 75.5 units and give 75. The small addition
    // keeps a size that came out a hair under a whole number from losing a unit.
    m_deviceWidth = static_cast<int>(std::floor(units.width() + 1e-9));
    m_deviceHeight = static_cast<int>(std::floor(units.height() + 1e-9));
  } else {
    m_deviceWidth = device->width();
    m_deviceHeight = device->height();
  }
  if (device->devType() == QInternal::Image) {
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    const bool rgb32 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                       format == QImage::Format_ARGB32_Premultiplied;
    // Pixels are reached in memory one for one where a unit is one pixel, by blocks of units otherwise.
    if (m_ratio == 1.0) {
      m_picture = image;
      // m_picture is set for any image format, because putting an end pixel back needs just whole
      // bytes. Writing colours needs the 32-bit layout, which m_directPixels records. At most one
      // of m_picture and m_scaledPicture is set at a time.
      m_directPixels = rgb32;
    } else if (rgb32) {
      m_scaledPicture = image;
      m_directPixels = true;
    }
  }
  // A new target starts unclipped.
  m_state->hasClip = false;
  m_state->clip = QRegion();
  return true;
}

// Forgets everything derived from the target but keeps the drawing settings. The picture pointers
// refer to the device, so they must not survive it. m_device itself is left for the caller to
// clear or replace. A second call does nothing more.
void CDC::EndPainting() {
  m_picture = nullptr;
  m_scaledPicture = nullptr;
  m_ratio = 1.0;
  m_directPixels = false;
  if (m_painter) {
    if (m_painter->isActive()) m_painter->end();
    m_painter.reset();
  }
}

QImage* CDC::DirectTarget(QRect& allowed) const {
  // Hands out the image for writing past the painter, with `allowed` as the pixels that may be
  // written. Null means that memory writes could differ from what the painter would do, and the
  // caller has to draw through the painter. `allowed` is only meaningful with a non-null result.
  if (!Ready() || !m_directPixels) return nullptr;
  QImage* image = m_scaledPicture ? m_scaledPicture : m_picture;
  if (!image) return nullptr;
  if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) {
    return nullptr;
  }
  const QTransform& t = m_painter->worldTransform();
  // Someone holding the painter may have changed its transform or opacity. Direct writes know the
  // viewport shift alone and cover fully, so anything else would put them in another place or
  // strength than painted output.
  if (t.type() > QTransform::TxTranslate || t.dx() != m_state->viewport.x || t.dy() != m_state->viewport.y ||
      m_painter->opacity() < 1.0) {
    return nullptr;
  }
  allowed = image->rect();
  if (m_state->hasClip) {
    // `allowed` is a single rectangle and cannot describe a clip made of several, or an empty one.
    if (m_state->clip.rectCount() != 1) return nullptr;
    const QRect r = m_state->clip.boundingRect();
    // Unit edges are converted, not widths. For clip units 3 to 5 at ratio 1.5 the first pixel is
    // floor(4.5) = 4 and the last is floor(9) - 1 = 8.
    const auto pixel = [this](long long v) { return static_cast<int>(std::floor(static_cast<double>(v) * m_ratio)); };
    allowed &= QRect(QPoint(pixel(r.left()), pixel(r.top())),
                     QPoint(pixel(r.right() + 1LL) - 1, pixel(r.bottom() + 1LL) - 1));
  }
  return image;
}

bool CDC::IsDrawable() const { return Ready(); }
bool CDC::Ready() const { return m_painter && m_painter->isActive(); }
QPainter* CDC::Painter() const { return m_painter.get(); }

// A null pen changes nothing and just reports the selected one. A pen that was not created draws
// as the black stock pen, yet its own pointer is returned by the next selection.
CPen* CDC::SelectObject(CPen* pen) {
  CPen* previous = m_state->penToken;
  if (pen) {
    const CPen& chosen = pen->IsCreated() ? *pen : *CPen::Stock(BLACK_PEN);
    const CPen& current = m_state->pen;
    // The same description again keeps the Qt pen made for it.
    const bool same = chosen.IsCreated() == current.IsCreated() && chosen.Style() == current.Style() &&
                      chosen.Width() == current.Width() && chosen.Color() == current.Color() &&
                      chosen.UserDashes() == current.UserDashes();
    if (!same) {
      m_state->pen = chosen;
      m_state->penDirty = true;
    }
    // The token is replaced even when the description is the same, since the caller expects this
    // very pointer back later.
    m_state->penToken = pen;
  }
  return previous;
}

// Brushes are not compared as pens are: each selection makes the next ApplyBrush rebuild the
// texture. An uncreated brush fills as the white stock brush.
CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* previous = m_state->brushToken;
  if (brush) {
    m_state->brush = brush->IsCreated() ? *brush : *CBrush::Stock(WHITE_BRUSH);
    m_state->brushToken = brush;
    m_state->brushDirty = true;
  }
  return previous;
}

CFont* CDC::SelectObject(CFont* font) {
  CFont* previous = m_state->fontToken;
  if (!font) {
    // Selecting back what a fresh DC had (no font of the caller's): its own default font, so that no
    // pointer to a font that went out of scope stays behind.
    m_state->font.CreateFont(-12, FW_NORMAL, "");
    // A null token matches the state of a fresh DC, so a caller who got null from the first
    // selection can pass it back to restore that state. An uncreated font takes neither branch and
    // leaves the selection as it was.
    m_state->fontToken = nullptr;
  } else if (font->IsCreated()) {
    m_state->font = *font;
    m_state->fontToken = font;
  }
  return previous;
}

// Selecting a bitmap is what gives a memory DC its target. The painter on the old bitmap is ended
// before the new one is opened, as both belong to the same DC. A null or uncreated bitmap leaves
// the DC without a target, which also releases the old bitmap for other use.
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  CBitmap* previous = m_bitmap;
  if (!m_memory) return nullptr;
  EndPainting();
  m_device = nullptr;
  m_bitmap = bitmap;
  if (bitmap && bitmap->IsCreated()) Begin(&bitmap->Image());
  return previous;
}

// Covers the stock pens and brushes listed; another id selects nothing and returns null.
void* CDC::SelectStockObject(int id) {
  switch (id) {
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
      return SelectObject(CPen::Stock(id));
    case WHITE_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
      return SelectObject(CBrush::Stock(id));
    default:
      return nullptr;
  }
}

const CPen& CDC::CurrentPen() const { return m_state->pen; }
const CBrush& CDC::CurrentBrush() const { return m_state->brush; }
const CFont& CDC::CurrentFont() const { return m_state->font; }

int CDC::SetROP2(int mode) {
  int previous = m_state->rop;
  // A mode out of range is ignored without a sign of it: the return value is the mode before the
  // call in either case. The other mode setters that check their argument do the same.
  if (mode >= R2_BLACK && mode <= R2_WHITE) m_state->rop = mode;
  return previous;
}
int CDC::GetROP2() const { return m_state->rop; }

int CDC::SetBkMode(int mode) {
  int previous = m_state->bkMode;
  if (mode == TRANSPARENT || mode == OPAQUE) m_state->bkMode = mode;
  return previous;
}
int CDC::GetBkMode() const { return m_state->bkMode; }

COLORREF CDC::SetBkColor(COLORREF color) {
  COLORREF previous = m_state->bk;
  // The top byte of a COLORREF can carry flags and is dropped, so GetBkColor returns plain colours
  // that compare cleanly.
  m_state->bk = color & 0xFFFFFF;
  // A one-bit pattern brush is turned into a picture in the text and background colours, so a
  // change of either colour makes the cached brush stale.
  m_state->brushDirty = true;
  return previous;
}
COLORREF CDC::GetBkColor() const { return m_state->bk; }

COLORREF CDC::SetTextColor(COLORREF color) {
  COLORREF previous = m_state->text;
  m_state->text = color & 0xFFFFFF;
  m_state->brushDirty = true;
  return previous;
}
COLORREF CDC::GetTextColor() const { return m_state->text; }

unsigned CDC::SetTextAlign(unsigned align) {
  unsigned previous = m_state->align;
  m_state->align = align;
  return previous;
}
unsigned CDC::GetTextAlign() const { return m_state->align; }

int CDC::SetPolyFillMode(int mode) {
  int previous = m_state->fillMode;
  if (mode == ALTERNATE || mode == WINDING) m_state->fillMode = mode;
  return previous;
}

POINT CDC::SetBrushOrg(int x, int y) {
  POINT previous = m_state->brushOrg;
  // The origin is in device units and takes effect at the next ApplyBrush, which corrects it for
  // the viewport then in force.
  m_state->brushOrg = POINT{x, y};
  return previous;
}
POINT CDC::GetBrushOrg() const { return m_state->brushOrg; }

POINT CDC::SetViewportOrg(int x, int y) {
  POINT previous = m_state->viewport;
  m_state->viewport = POINT{x, y};
  // The transform is replaced, not added to, so repeated calls do not pile up. The clip stays
  // where it is on the device, since it does not depend on the viewport.
  if (Ready()) m_painter->setTransform(QTransform::fromTranslate(x, y));
  return previous;
}
POINT CDC::GetViewportOrg() const { return m_state->viewport; }

void CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  // Clipping can only narrow here; SelectClipRgn replaces or lifts the clip. QRect counts its
  // second corner as inside, hence the - 1: left 2 and right 5 cover units 2, 3 and 4.
  QRegion r(QRect(QPoint(left + m_state->viewport.x, top + m_state->viewport.y),
                  QPoint(right - 1 + m_state->viewport.x, bottom - 1 + m_state->viewport.y)));
  // An empty rectangle gives an empty region while hasClip becomes true, which means nothing may
  // be drawn. That differs from having no clip.
  if (right <= left || bottom <= top) r = QRegion();
  m_state->clip = m_state->hasClip ? m_state->clip.intersected(r) : r;
  m_state->hasClip = true;
  if (Ready()) {
    // QPainter passes a clip region through its current transform. The region already includes the
    // viewport, so the transform is cleared first and put back afterwards; otherwise the shift
    // would count twice.
    m_painter->resetTransform();
    m_painter->setClipRegion(m_state->clip);
    m_painter->setTransform(QTransform::fromTranslate(m_state->viewport.x, m_state->viewport.y));
  }
}

void CDC::SelectClipRgn(const CRgn* region) {
  // A null or uncreated region lifts the clip altogether. A created one is taken in device
  // coordinates and replaces the former clip.
  m_state->hasClip = region && region->IsCreated();
  m_state->clip = m_state->hasClip ? region->Region() : QRegion();
  if (!Ready()) return;
  if (m_state->hasClip) {
    m_painter->resetTransform();
    m_painter->setClipRegion(m_state->clip);
    m_painter->setTransform(QTransform::fromTranslate(m_state->viewport.x, m_state->viewport.y));
  } else {
    m_painter->setClipping(false);
  }
}

RECT CDC::GetClipBox() const {
  // The result is in the caller's coordinates with right and bottom exclusive: a device 100 wide
  // with the viewport at 10 gives -10 to 90. For a clip of several rectangles it is their common
  // box.
  QRect box = m_device ? QRect(0, 0, m_deviceWidth, m_deviceHeight) : QRect();
  if (m_state->hasClip) box = box.intersected(m_state->clip.boundingRect());
  if (box.isEmpty()) return RECT{};
  return RECT{box.left() - m_state->viewport.x, box.top() - m_state->viewport.y,
              box.right() + 1 - m_state->viewport.x, box.bottom() + 1 - m_state->viewport.y};
}

void CDC::ApplyRop() const {
  // Bitwise raster operations are carried out by Qt's raster engine. Other engines, such as one
  // for printing, get plain painting instead.
  const bool raster = m_painter->paintEngine() && m_painter->paintEngine()->type() == QPaintEngine::Raster;
  m_painter->setCompositionMode(raster ? GdiRopMode(m_state->rop) : QPainter::CompositionMode_SourceOver);
}

// The cached pen is rebuilt only when dirty, but the background is set each time because
// ApplyBrush and the fills change it on the same painter. In opaque mode the gaps of a dashed pen
// take the background colour.
void CDC::ApplyPen() const {
  if (m_state->penDirty) {
    m_state->qpen = GdiQPen(m_state->pen, m_ratio != 1.0);
    m_state->penDirty = false;
  }
  m_painter->setPen(m_state->qpen);
  m_painter->setBackgroundMode(m_state->bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  m_painter->setBackground(GdiColor(m_state->bk));
}

// Run after ApplyPen by the shape calls, and alone by FillWithBrush. The cached brush does not
// hold the brush origin or the background, so those are handed to the painter on each call and
// need no rebuild.
void CDC::ApplyBrush() const {
  if (m_state->brushDirty) {
    const CBrush& b = m_state->brush;
    switch (b.GetKind()) {
      case CBrush::Null:
        m_state->qbrush = QBrush(Qt::NoBrush);
        break;
      case CBrush::Hatched: {
        QBrush q(GdiColor(b.Color()));
        // On a target of more pixels than units the hatch is drawn at the pixels' resolution, one texture
        // pixel to a target pixel.
        const QBitmap fine = m_ratio != 1.0 ? FineHatchTexture(b.Hatch(), m_ratio) : QBitmap();
        if (fine.isNull()) {
          q.setTexture(HatchTexture(b.Hatch()));
        } else {
          q.setTexture(fine);
          // Scaling down by the ratio cancels the painter's own scaling. At ratio 2 a tile of 16
          // pixels spans 8 units, which are 16 target pixels again.
          q.setTransform(QTransform::fromScale(1.0 / m_ratio, 1.0 / m_ratio));
        }
        m_state->qbrush = q;
        break;
      }
      case CBrush::Pattern: {
        const CBitmap* bm = b.PatternBitmap();
        // A one-bit bitmap has no colours of its own and takes the DC's. An alpha bitmap keeps its
        // transparency, and others are made opaque.
        QImage tile = bm->IsMono()     ? MonoInDcColours(bm->Image(), m_state->text, m_state->bk)
                      : bm->HasAlpha() ? bm->Image().convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                       : bm->Image().convertToFormat(QImage::Format_RGB32);
        // A tile of more pixels than units (drawn for a high-density target) lays its pixels one to one.
        const double tileRatio = bm->DevicePixelRatio();
        // The ratio is taken off the tile and expressed in the brush transform instead, so it is
        // applied once: a tile of 16 pixels with ratio 2 spans 8 units.
        tile.setDevicePixelRatio(1.0);
        m_state->qbrush = QBrush(tile);
        if (tileRatio != 1.0) m_state->qbrush.setTransform(QTransform::fromScale(1.0 / tileRatio, 1.0 / tileRatio));
        break;
      }
      default:
        m_state->qbrush = QBrush(GdiColor(b.Color()));
        break;
    }
    m_state->brushDirty = false;
  }
  m_painter->setBrush(m_state->qbrush);
  // Only hatches have a background; Qt would paint a picture brush opaquely past the raster operation.
  const bool hatch = m_state->brush.GetKind() == CBrush::Hatched;
  m_painter->setBackgroundMode(hatch && m_state->bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  m_painter->setBackground(GdiColor(m_state->bk));
  // The pattern is anchored to the brush origin in device pixels.
  m_painter->setBrushOrigin(m_state->brushOrg.x - m_state->viewport.x, m_state->brushOrg.y - m_state->viewport.y);
}

// Takes the caller's coordinates with right and bottom exclusive, and widens m_touched, which is
// kept in device units. The result may be larger than what really changed but is cut to the device
// and to the clip's bounding box.
void CDC::Touch(long long left, long long top, long long right, long long bottom, bool stroked) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  long long grow = 0;
  // A stroke reaches beyond the points it runs through, so a stroked shape is widened by the pen
  // width and one unit more. A null pen adds nothing.
  if (stroked && !m_state->pen.IsNull()) grow = m_state->pen.Width() + 1;
  // Points far off the device (at the ends of the int range) are measured in 64 bits, then held to a range
  // in which the rectangle arithmetic below cannot overflow.
  static constexpr long long kReach = 1LL << 30;
  auto held = [](long long v) { return static_cast<int>(std::clamp(v, -kReach, kReach)); };
  QRect r(QPoint(held(left - grow + m_state->viewport.x), held(top - grow + m_state->viewport.y)),
          QPoint(held(right + grow + m_state->viewport.x - 1), held(bottom + grow + m_state->viewport.y - 1)));
  if (m_device) r = r.intersected(QRect(0, 0, m_deviceWidth, m_deviceHeight));
  if (m_state->hasClip) r = r.intersected(m_state->clip.boundingRect());
  if (r.isEmpty()) return;
  RECT add{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  // An empty rectangle means nothing was touched yet and has to be replaced, not merged. Merging
  // {0, 0, 0, 0} with {50, 50, 60, 60} would give {0, 0, 60, 60} and report far too much.
  if (m_touched.right <= m_touched.left || m_touched.bottom <= m_touched.top) {
    m_touched = add;
    return;
  }
  m_touched.left = std::min(m_touched.left, add.left);
  m_touched.top = std::min(m_touched.top, add.top);
  m_touched.right = std::max(m_touched.right, add.right);
  m_touched.bottom = std::max(m_touched.bottom, add.bottom);
}

POINT CDC::MoveTo(int x, int y) {
  POINT previous = m_state->current;
  m_state->current = POINT{x, y};
  return previous;
}

POINT CDC::GetCurrentPosition() const { return m_state->current; }

// Takes device coordinates, with the viewport already added, and gives null for a point outside
// the picture. It does not ask the clip; that is up to the caller.
uchar* CDC::DirectPixel(long long x, long long y) const {
  if (!m_picture) return nullptr;
  const int depth = m_picture->depth();
  // A pixel of less than a byte has no address of its own, so one-bit pictures have to go another
  // way.
  if (depth < 8 || depth % 8 != 0) return nullptr;
  if (x < 0 || y < 0 || x >= m_deviceWidth || y >= m_deviceHeight) return nullptr;
  // The painter's own memory: a writable access would detach a shared picture from the painter.
  return const_cast<uchar*>(m_picture->constBits()) + y * m_picture->bytesPerLine() + x * (depth / 8);
}

// Draws a line through at least one point with the pen already applied; LineTo and Polyline pass
// two or more. The exclusion of the end pixel is what lets a chain of XOR lines be erased by
// drawing it again: a shared joint would be flipped twice and vanish.
void CDC::StrokeWithoutEndPixel(const POINT* points, int count) {
  QPolygon& poly = m_state->polygon;
  // The polygon lives in State so that its memory is reused from one line to the next.
  poly.resize(count);
  for (int i = 0; i < count; ++i) poly.setPoint(i, points[i].x, points[i].y);
  const POINT last = points[count - 1];
  // When the last point is the first again, the end pixel belongs to the first segment and must
  // stay drawn.
  const bool closed = count > 2 && last == points[0];
  if (m_ratio != 1.0 && m_state->pen.IsThinCosmetic()) {
    StrokeScaledThin(poly, closed ? nullptr : &last);
    return;
  }
  if (!m_state->pen.IsThinCosmetic() || closed) {
    m_painter->drawPolyline(poly);
    return;
  }
  // A thin cosmetic line ends before its last point, so joined lines and XOR drawings meet without overlap.
  const long long endX = static_cast<long long>(last.x) + m_state->viewport.x;
  const long long endY = static_cast<long long>(last.y) + m_state->viewport.y;
  if (m_picture && m_picture->depth() % 8 == 0) {
    // In a picture the end pixel is put back as it was (when it lies on the picture at all), which leaves
    // the clip alone: setting a clip for every line costs more than drawing the lines.
    uchar* end = DirectPixel(endX, endY);
    const std::size_t bytes = static_cast<std::size_t>(m_picture->depth() / 8);
    // Sixteen bytes hold a pixel of up to 128 bits, the deepest of Qt's image formats.
    uchar kept[16];
    if (end) std::memcpy(kept, end, bytes);
    m_painter->drawPolyline(poly);
    if (end) std::memcpy(end, kept, bytes);
    return;
  }
  // One-bit pictures and devices that are no picture come here. Their end pixel cannot be put
  // back, so it is cut out of the clip for this line. INT_MAX / 2 stands for an unbounded size
  // without overflowing QRect's edges.
  QRegion allowed = m_state->hasClip ? m_state->clip
                                     : QRegion(0, 0, m_device ? m_device->width() : INT_MAX / 2,
                                               m_device ? m_device->height() : INT_MAX / 2);
  allowed -= QRegion(static_cast<int>(endX), static_cast<int>(endY), 1, 1);
  // The narrowed clip holds for this one line. restore() brings back the clip, or the lack of one,
  // and the transform.
  m_painter->save();
  m_painter->resetTransform();
  m_painter->setClipRegion(allowed);
  m_painter->setTransform(QTransform::fromTranslate(m_state->viewport.x, m_state->viewport.y));
  m_painter->drawPolyline(poly);
  m_painter->restore();
}

void CDC::StrokeScaledThin(const QPolygon& poly, const POINT* last) {
  // The stroke runs through the middles of the units, so a line covers whole units as at one pixel a unit.
  const QTransform shifted = QTransform::fromTranslate(m_state->viewport.x + 0.5, m_state->viewport.y + 0.5);
  // Null when the target's pixels cannot be reached in memory; the stroke is then drawn with its
  // last unit included.
  QImage* picture = m_scaledPicture;
  QRect end;
  std::uint32_t kept[64];
  if (last) {
    const long long x = static_cast<long long>(last->x) + m_state->viewport.x;
    const long long y = static_cast<long long>(last->y) + m_state->viewport.y;
    end = picture ? UnitPixels(x, y).intersected(picture->rect()) : QRect();
    // `kept` has room for a unit of up to 8 by 8 pixels. The end unit of a larger scale is not
    // saved, so the copying loops are skipped.
    if (end.width() * end.height() > 64) end = QRect();
  }
  // Saved before the stroke and written back after it. A line from (2, 0) to (5, 0) at ratio 2
  // strokes units 2 to 5; the pixels 10 and 11 of rows 0 and 1, which are unit 5, then get their
  // old values again.
  for (int py = end.top(), k = 0; !end.isEmpty() && py <= end.bottom(); ++py) {
    const auto* line = reinterpret_cast<const QRgb*>(picture->constScanLine(py));
    for (int px = end.left(); px <= end.right(); ++px) kept[k++] = line[px];
  }
  m_painter->setTransform(shifted);
  m_painter->drawPolyline(poly);
  m_painter->setTransform(QTransform::fromTranslate(m_state->viewport.x, m_state->viewport.y));
  // The end unit is put back as it was: a thin line leaves out its last unit.
  uchar* bits = picture ? const_cast<uchar*>(picture->constBits()) : nullptr;
  for (int py = end.top(), k = 0; !end.isEmpty() && py <= end.bottom(); ++py) {
    auto* line = reinterpret_cast<QRgb*>(bits + py * picture->bytesPerLine());
    for (int px = end.left(); px <= end.right(); ++px) line[px] = kept[k++];
  }
}

// Wide pens, and any pen at one pixel a unit, let the painter fill and outline in one call. Only a
// thin line on a scaled target needs the half-unit shift that the fill must not have.
bool CDC::OutlinesApart() const { return m_ratio != 1.0 && !m_state->pen.IsNull() && m_state->pen.IsThinCosmetic(); }

// `shape` is called twice with different pen, brush and transform, so it must do nothing but draw
// with what the painter has set. ApplyPen and ApplyBrush have to run first, because the cached
// qpen and qbrush are used here.
template <class Shape>
void CDC::FillThenOutline(const Shape& shape) {
  // The fill where the shape's edges lie; the outline, like a line, through the middles of its units, so that
  // it covers the units the fill ends on and not a pixel beside them.
  m_painter->setPen(Qt::NoPen);
  shape();
  m_painter->setPen(m_state->qpen);
  m_painter->setBrush(Qt::NoBrush);
  m_painter->setTransform(QTransform::fromTranslate(m_state->viewport.x + 0.5, m_state->viewport.y + 0.5));
  shape();
  m_painter->setTransform(QTransform::fromTranslate(m_state->viewport.x, m_state->viewport.y));
  m_painter->setBrush(m_state->qbrush);
}

bool CDC::LineTo(int x, int y) {
  POINT pts[2] = {m_state->current, POINT{x, y}};
  // The position moves even when there is no target, no pen or R2_NOP, so a series of LineTo calls
  // stays on course.
  m_state->current = pts[1];
  if (!Ready()) return false;
  if (m_state->rop == R2_NOP || m_state->pen.IsNull()) return true;
  ApplyRop();
  ApplyPen();
  StrokeWithoutEndPixel(pts, 2);
  // The end point is inclusive and Touch wants an exclusive edge. Adding 1LL makes the sum 64 bits
  // wide, so a coordinate of INT_MAX does not overflow.
  Touch(std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x) + 1LL,
        std::max(pts[0].y, pts[1].y) + 1LL, true);
  return true;
}

// Neither reads nor moves the current position, unlike LineTo. R2_NOP and a null pen count as
// success with nothing touched.
bool CDC::Polyline(const POINT* points, int count) {
  if (!points || count < 2 || !Ready()) return false;
  if (m_state->rop == R2_NOP || m_state->pen.IsNull()) return true;
  ApplyRop();
  ApplyPen();
  StrokeWithoutEndPixel(points, count);
  int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
  for (int i = 0; i < count; ++i) {
    l = std::min(l, points[i].x);
    t = std::min(t, points[i].y);
    r = std::max(r, points[i].x);
    b = std::max(b, points[i].y);
  }
  Touch(l, t, r + 1LL, b + 1LL, true);
  return true;
}

// The points of all the lines follow one another in one array. Counts of 3, 1, 2 draw points 0 to
// 2, pass over point 3 and draw points 4 and 5.
bool CDC::PolyPolyline(const POINT* points, const int* counts, int polylines) {
  if (!points || !counts || polylines <= 0 || !Ready()) return false;
  const POINT* p = points;
  for (int k = 0; k < polylines; ++k) {
    // A negative count would move the pointer backwards, so the call stops with false. Lines
    // before it have been drawn by then.
    if (counts[k] < 0) return false;
    if (counts[k] >= 2) Polyline(p, counts[k]);
    p += counts[k];
  }
  return true;
}

bool CDC::Polygon(const POINT* points, int count) {
  if (!points || count < 2 || !Ready()) return false;
  return PolyPolygon(points, &count, 1);
}

// Fills with the brush and outlines with the pen; a null pen still leaves the fill. Outlines are
// closed here, so the callers need not repeat the first point.
bool CDC::PolyPolygon(const POINT* points, const int* counts, int polygons) {
  if (!points || !counts || polygons <= 0 || !Ready()) return false;
  if (m_state->rop == R2_NOP) return true;
  const Qt::FillRule rule = m_state->fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
  auto widen = [&](const POINT& p) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  };
  if (polygons == 1) {
    // One polygon goes straight to the rasteriser, without a path.
    if (counts[0] < 2) return false;
    QPolygon poly(counts[0]);
    for (int i = 0; i < counts[0]; ++i) {
      poly.setPoint(i, points[i].x, points[i].y);
      widen(points[i]);
    }
    ApplyRop();
    ApplyPen();
    ApplyBrush();
    if (OutlinesApart()) {
      FillThenOutline([&] { m_painter->drawPolygon(poly, rule); });
    } else {
      m_painter->drawPolygon(poly, rule);
    }
    Touch(l, t, r + 1LL, b + 1LL, true);
    return true;
  }
  // All polygons go into one path, because the fill rule has to see them together. In ALTERNATE
  // mode a square inside another becomes a hole; drawn one by one, both would be filled.
  QPainterPath path;
  path.setFillRule(rule);
  const POINT* p = points;
  for (int k = 0; k < polygons; ++k) {
    // Counts are checked while the path is built and before anything is painted, so a bad one
    // returns false with the target unchanged.
    if (counts[k] < 2) return false;
    QPolygon poly(counts[k]);
    for (int i = 0; i < counts[k]; ++i) {
      poly.setPoint(i, p[i].x, p[i].y);
      widen(p[i]);
    }
    path.addPolygon(QPolygonF(poly));
    path.closeSubpath();
    p += counts[k];
  }
  ApplyRop();
  ApplyPen();
  ApplyBrush();
  if (OutlinesApart()) {
    FillThenOutline([&] { m_painter->drawPath(path); });
  } else {
    m_painter->drawPath(path);
  }
  Touch(l, t, r + 1LL, b + 1LL, true);
  return true;
}

bool CDC::FillTranslucentPolyPolygon(const POINT* points, const int* counts, int polygons, COLORREF color,
                                     int alpha) {
  // Goes by its own colour and alpha and leaves the selected pen, brush, fill mode and raster
  // operation out of account. Overlaps are resolved by the odd-even rule.
  if (!points || !counts || polygons <= 0 || !Ready()) return false;
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
  const POINT* p = points;
  for (int k = 0; k < polygons; ++k) {
    if (counts[k] < 2) return false;
    QPolygonF poly(counts[k]);
    for (int i = 0; i < counts[k]; ++i) {
      poly[i] = QPointF(p[i].x, p[i].y);
      l = std::min(l, p[i].x);
      t = std::min(t, p[i].y);
      r = std::max(r, p[i].x);
      b = std::max(b, p[i].y);
    }
    path.addPolygon(poly);
    path.closeSubpath();
    p += counts[k];
  }
  QColor c = GdiColor(color);
  c.setAlpha(std::clamp(alpha, 0, 255));
  // Smoothing is switched on for this fill alone. The other drawing calls count on hard edges, and
  // restore() gives those back.
  m_painter->save();
  m_painter->setRenderHint(QPainter::Antialiasing, true);
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  m_painter->fillPath(path, c);
  m_painter->restore();
  Touch(l, t, r + 1LL, b + 1LL, false);
  return true;
}

// Common body of Rectangle and Ellipse. The edges are put in order first, so corners may be given
// either way round.
bool CDC::DrawBox(int left, int top, int right, int bottom, bool ellipse) {
  if (!Ready()) return false;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Less than 2 units in a direction draws nothing and still counts as success. For 0 to 10 the
  // box below gets a width of 9, because Qt's outline covers one pixel more than the width: 0 to
  // 9.
  if (m_state->rop == R2_NOP || right - left < 2 || bottom - top < 2) return true;
  ApplyRop();
  ApplyPen();
  ApplyBrush();
  // With a pen the outline covers left .. right - 1; without one the fill stops a pixel short of that.
  const QRect box(left, top, right - left - 1, bottom - top - 1);
  const auto shape = [&] {
    if (ellipse) {
      m_painter->drawEllipse(box);
    } else {
      m_painter->drawRect(box);
    }
  };
  if (OutlinesApart()) {
    FillThenOutline(shape);
  } else {
    shape();
  }
  Touch(left, top, right, bottom, true);
  return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom) { return DrawBox(left, top, right, bottom, false); }

bool CDC::Ellipse(int left, int top, int right, int bottom) { return DrawBox(left, top, right, bottom, true); }

// Draws the slice that runs counter-clockwise from the ray through (x1, y1) to the ray through
// (x2, y2). Just the directions of these points from the centre matter, not how far out they lie.
bool CDC::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  if (!Ready()) return false;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (m_state->rop == R2_NOP || right - left < 2 || bottom - top < 2) return true;
  const double cx = (left + right) / 2.0;
  const double cy = (top + bottom) / 2.0;
  // Device y grows downwards while Qt's angles grow counter-clockwise from three o'clock, so y is
  // subtracted from the centre and not the other way round. A point straight above gives 90
  // degrees.
  const double from = std::atan2(cy - y1, x1 - cx) * 180.0 / 3.141592653589793;
  const double to = std::atan2(cy - y2, x2 - cx) * 180.0 / 3.141592653589793;
  // The span is brought above zero, which fixes the direction: from 90 to 0 gives -90 and then
  // 270. Two equal directions give 0 and then 360, the whole ellipse.
  double span = to - from;
  while (span <= 0.0) span += 360.0;
  ApplyRop();
  ApplyPen();
  ApplyBrush();
  const QRect box(left, top, right - left - 1, bottom - top - 1);
  const auto shape = [&] {
    // Qt counts pie angles in sixteenths of a degree, so 90 degrees are passed as 1440.
    m_painter->drawPie(box, static_cast<int>(std::lround(from * 16.0)), static_cast<int>(std::lround(span * 16.0)));
  };
  if (OutlinesApart()) {
    FillThenOutline(shape);
  } else {
    shape();
  }
  Touch(left, top, right, bottom, true);
  return true;
}

void CDC::FillSolidRect(const RECT& r, COLORREF color) {
  if (!Ready() || r.right <= r.left || r.bottom <= r.top) return;
  // The painter keeps the mode of the last call, perhaps an XOR, so the plain one is set before
  // the fill. The selected raster operation does not apply here.
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  m_painter->fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), GdiColor(color));
  Touch(r.left, r.top, r.right, r.bottom, false);
}

// Borrows the DC's brush slot so that ApplyBrush handles hatches, patterns and the brush origin
// for a brush that is not selected. The brush token is not touched, so SelectObject still returns
// the caller's own.
void CDC::FillWithBrush(const CBrush& brush, const QPainterPath& path) {
  CBrush keep = m_state->brush;
  m_state->brush = brush;
  m_state->brushDirty = true;
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  ApplyBrush();
  m_painter->fillPath(path, m_painter->brush());
  m_state->brush = keep;
  // The cached Qt brush is now that of the borrowed brush, so it has to be rebuilt before the
  // selected brush is used again.
  m_state->brushDirty = true;
}

void CDC::FillRect(const RECT& r, const CBrush* brush) {
  if (!Ready() || !brush || r.right <= r.left || r.bottom <= r.top) return;
  QPainterPath path;
  path.addRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top));
  FillWithBrush(*brush, path);
  Touch(r.left, r.top, r.right, r.bottom, false);
}

bool CDC::FillRgn(const CRgn& region, const CBrush& brush) {
  if (!Ready() || !region.IsCreated()) return false;
  QPainterPath path;
  // The region is in device coordinates while the painter adds the viewport to what it draws, so
  // the viewport is taken off beforehand. The box for Touch is shifted back for the same reason.
  path.addRegion(region.Region().translated(-m_state->viewport.x, -m_state->viewport.y));
  FillWithBrush(brush, path);
  RECT box = region.GetRgnBox();
  Touch(box.left - m_state->viewport.x, box.top - m_state->viewport.y, box.right - m_state->viewport.x,
        box.bottom - m_state->viewport.y, false);
  return true;
}

bool CDC::WritesPixelsDirectly() const { return m_directPixels && Ready(); }

// Ignores the raster operation on both ways. The return value is the colour asked for, even when
// the clip or the edge of the picture kept the pixel from being written.
COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  if (!Ready()) return CLR_INVALID;
  if (WritesPixelsDirectly()) {
    // Straight into the picture: a fill for each pixel of a far view's many one-pixel lines is slow.
    const long long dx = static_cast<long long>(x) + m_state->viewport.x;
    const long long dy = static_cast<long long>(y) + m_state->viewport.y;
    const bool allowed = !m_state->hasClip || m_state->clip.contains(QPoint(static_cast<int>(dx), static_cast<int>(dy)));
    const QRgb value = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    if (m_scaledPicture) {
      // FillUnit does not know the clip, so the test comes before it. The limits are in units
      // here, not in pixels.
      if (allowed && dx >= 0 && dy >= 0 && dx < m_deviceWidth && dy < m_deviceHeight) FillUnit(dx, dy, value);
    } else if (uchar* at = DirectPixel(dx, dy); at && allowed) {
      // Four bytes can be copied because direct writing is only on for 32-bit formats. qRgb sets
      // the alpha to 255, which reads the same in the premultiplied format.
      std::memcpy(at, &value, sizeof value);
    }
  } else {
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->fillRect(QRect(QPoint(x, y), QPoint(x, y)), GdiColor(color));
  }
  Touch(x, y, x + 1LL, y + 1LL, false);
  return color & 0xFFFFFF;
}

namespace {

// The smallest box (edges included) holding the points.
struct PointBox {
  // The sides start crossed over, so the first point sets all four. Without points the box stays
  // crossed.
  long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
};

PointBox BoxOfPoints(const POINT* points, int count) {
  PointBox box;
  for (int k = 0; k < count; ++k) {
    box.left = std::min<long long>(box.left, points[k].x);
    box.top = std::min<long long>(box.top, points[k].y);
    box.right = std::max<long long>(box.right, points[k].x);
    box.bottom = std::max<long long>(box.bottom, points[k].y);
  }
  return box;
}

}  // namespace

void CDC::SetPixelPattern(const POINT* offsets, int offsetCount, const POINT* positions, int positionCount,
                          COLORREF color, bool offsetsInPixels) {
  // Draws the same small pattern of pixels at many positions. The result equals a SetPixel for
  // each pair, but colour, clip and memory are looked up once for the whole batch.
  if (!offsets || !positions || offsetCount <= 0 || positionCount <= 0 || !Ready()) return;
  if (offsetsInPixels && m_scaledPicture) {
    SetPixelStamp(offsets, offsetCount, positions, positionCount, color);
    return;
  }
  // On a scaled target without memory access, an offset in pixels has no whole unit to stand for
  // it, so nothing is drawn.
  if (offsetsInPixels && m_ratio != 1.0) return;
  const PointBox offsetBox = BoxOfPoints(offsets, offsetCount), positionBox = BoxOfPoints(positions, positionCount);
  const long long ol = offsetBox.left, ot = offsetBox.top, orr = offsetBox.right, ob = offsetBox.bottom;
  const long long pl = positionBox.left, pt = positionBox.top, pr = positionBox.right, pb = positionBox.bottom;
  // SetPixel handles clip and touched rectangle by itself here, which is why this branch returns
  // before the Touch at the end.
  if (!WritesPixelsDirectly()) {
    for (int i = 0; i < positionCount; ++i) {
      for (int k = 0; k < offsetCount; ++k) {
        const long long x = static_cast<long long>(positions[i].x) + offsets[k].x;
        const long long y = static_cast<long long>(positions[i].y) + offsets[k].y;
        // Position and offset are added in 64 bits, and a sum that SetPixel's int parameters
        // cannot hold is passed over instead of wrapping round to the other side.
        if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX) continue;
        SetPixel(static_cast<int>(x), static_cast<int>(y), color);
      }
    }
    return;
  }
  QImage* image = m_scaledPicture ? m_scaledPicture : m_picture;
  // The area written: the picture within the clip; a clip of more than one rectangle is asked pixel by pixel.
  QRect area(0, 0, m_deviceWidth, m_deviceHeight);
  if (m_state->hasClip) area = area.intersected(m_state->clip.boundingRect());
  const bool plainClip = !m_state->hasClip || m_state->clip.rectCount() <= 1;
  if (!area.isEmpty()) {
    const QRgb value = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    // The painter's own memory: a writable access would detach a shared picture from the painter.
    uchar* bits = const_cast<uchar*>(image->constBits());
    const qsizetype stride = image->bytesPerLine();
    const long long left = area.left(), top = area.top(), right = area.right(), bottom = area.bottom();
    for (int i = 0; i < positionCount; ++i) {
      const long long x = static_cast<long long>(positions[i].x) + m_state->viewport.x;
      const long long y = static_cast<long long>(positions[i].y) + m_state->viewport.y;
      // The box of the offsets, moved to the position, settles in one test that no pixel of this
      // pattern can be seen.
      if (x + orr < left || x + ol > right || y + ob < top || y + ot > bottom) continue;
      // A pattern wholly inside a plain clip needs no test for each pixel. With offsets from -1 to
      // 1 at x = 0 the box starts at -1, so there each pixel is tested.
      const bool inside = plainClip && x + ol >= left && x + orr <= right && y + ot >= top && y + ob <= bottom;
      for (int k = 0; k < offsetCount; ++k) {
        const long long px = x + offsets[k].x, py = y + offsets[k].y;
        if (!inside) {
          if (px < left || px > right || py < top || py > bottom) continue;
          if (!plainClip && !m_state->clip.contains(QPoint(static_cast<int>(px), static_cast<int>(py)))) continue;
        }
        if (m_scaledPicture) {
          FillUnit(px, py, value);
        } else {
          reinterpret_cast<QRgb*>(bits + py * stride)[px] = value;
        }
      }
    }
  }
  // The union of all patterns is known without looking at pixels: lowest position plus lowest
  // offset up to highest plus highest. It may include patterns that were skipped; Touch cuts the
  // rectangle to what is visible.
  Touch(pl + ol, pt + ot, pr + orr + 1, pb + ob + 1, false);
}

void CDC::SetPixelStamp(const POINT* offsets, int offsetCount, const POINT* positions, int positionCount,
                        COLORREF color) {
  // Positions are units and get the viewport and the ratio; offsets are target pixels and are
  // added afterwards as they are. The stamp thus keeps its pixel size whatever the ratio.
  const PointBox offsetBox = BoxOfPoints(offsets, offsetCount);
  const long long ol = offsetBox.left, ot = offsetBox.top, orr = offsetBox.right, ob = offsetBox.bottom;
  const auto pixel = [this](long long unit) { return static_cast<long long>(std::floor(static_cast<double>(unit) * m_ratio)); };
  // Finds the unit a pixel belongs to, the reverse of `pixel`. At ratio 1.5 unit 1 owns pixels 1
  // and 2: for pixel 2 this gives ceil(3 / 1.5) - 1 = 1, and for pixel 3 ceil(2.67) - 1 = 2.
  const auto unitOf = [this](long long p) {
    return static_cast<long long>(std::ceil(static_cast<double>(p + 1) / m_ratio)) - 1;
  };
  // The pixels written: the picture within the clip's units; a clip of more than one rectangle is asked
  // unit by unit.
  QRect units(0, 0, m_deviceWidth, m_deviceHeight);
  if (m_state->hasClip) units = units.intersected(m_state->clip.boundingRect());
  const bool plainClip = !m_state->hasClip || m_state->clip.rectCount() <= 1;
  QImage& image = *m_scaledPicture;
  // The clip's units are converted to pixels and held to the picture, as these bounds guard the
  // raw memory writes below.
  const long long left = std::max<long long>(0, pixel(units.left()));
  const long long top = std::max<long long>(0, pixel(units.top()));
  const long long right = std::min<long long>(image.width(), pixel(units.right() + 1LL)) - 1;
  const long long bottom = std::min<long long>(image.height(), pixel(units.bottom() + 1LL)) - 1;
  const QRgb value = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
  uchar* bits = const_cast<uchar*>(image.constBits());
  const qsizetype stride = image.bytesPerLine();
  long long ul = LLONG_MAX, ut = LLONG_MAX, ur = LLONG_MIN, ub = LLONG_MIN;
  for (int i = 0; !units.isEmpty() && i < positionCount; ++i) {
    const long long x = PixelX(positions[i].x), y = PixelY(positions[i].y);
    if (x + orr < left || x + ol > right || y + ob < top || y + ot > bottom) continue;
    // These collect the pixel box of the stamps that met the area, including parts of them that
    // were cut off.
    ul = std::min(ul, x + ol);
    ut = std::min(ut, y + ot);
    ur = std::max(ur, x + orr);
    ub = std::max(ub, y + ob);
    const bool inside = plainClip && x + ol >= left && x + orr <= right && y + ot >= top && y + ob <= bottom;
    for (int k = 0; k < offsetCount; ++k) {
      const long long px = x + offsets[k].x, py = y + offsets[k].y;
      if (!inside) {
        if (px < left || px > right || py < top || py > bottom) continue;
        // The clip region is stored in units, so the pixel is traced back to its unit before the
        // region is asked.
        if (!plainClip && !m_state->clip.contains(QPoint(static_cast<int>(unitOf(px)), static_cast<int>(unitOf(py))))) {
          continue;
        }
      }
      reinterpret_cast<QRgb*>(bits + py * stride)[px] = value;
    }
  }
  // When no stamp met the area the sides are still crossed and nothing is reported. Otherwise the
  // pixel box goes back to units and loses the viewport, which Touch adds again.
  if (ul <= ur) Touch(unitOf(ul) - m_state->viewport.x, unitOf(ut) - m_state->viewport.y,
                      unitOf(ur) + 1 - m_state->viewport.x, unitOf(ub) + 1 - m_state->viewport.y, false);
}

COLORREF CDC::GetPixel(int x, int y) const {
  // Reading works on images only, and the clip plays no part in it. CLR_INVALID also stands for a
  // point outside the picture.
  if (!m_device || m_device->devType() != QInternal::Image) return CLR_INVALID;
  const auto* image = static_cast<const QImage*>(m_device);
  const double ratio = image->devicePixelRatio();
  int dx = x + m_state->viewport.x, dy = y + m_state->viewport.y;
  if (ratio != 1.0) {
    // A unit of several pixels is represented by its first one: unit 3 at ratio 2 is read at pixel
    // 6.
    dx = static_cast<int>(std::floor(dx * ratio));
    dy = static_cast<int>(std::floor(dy * ratio));
  }
  if (!image->valid(dx, dy)) return CLR_INVALID;
  QRgb c = image->pixel(dx, dy);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Text ignores the raster operation and is drawn in the text colour. The alignment moves the text
// relative to (x, y), and an escapement turns it about that point.
bool CDC::TextOut(int x, int y, const std::string& text) {
  if (!Ready()) return false;
  if (text.empty()) return true;
  const LOGFONT& lf = m_state->font.GetLogFont();
  QFont font = GdiQFont(lf);
  QFontMetrics fm(font);
  QString s = vn::ToQString(text);
  const int width = fm.horizontalAdvance(s);
  const unsigned align = m_state->align;
  int dx = 0;
  // TA_CENTER contains the bit of TA_RIGHT, so it is compared as a whole and tested first; testing
  // the right bit first would take centred text as right-aligned. TA_BASELINE contains TA_BOTTOM
  // in the same way below.
  if ((align & TA_CENTER) == TA_CENTER) {
    dx = -width / 2;
  } else if (align & TA_RIGHT) {
    dx = -width;
  }
  // This is the distance from y down to the baseline. With an ascent of 11 and a descent of 3 it
  // is 11 for top, 0 for baseline and -3 for bottom alignment.
  int baseline = fm.ascent();
  if ((align & TA_BASELINE) == TA_BASELINE) {
    baseline = 0;
  } else if (align & TA_BOTTOM) {
    baseline = -fm.descent();
  }
  m_painter->save();
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The origin is moved to the reference point before the rotation, so the text turns about that
  // point and not about the corner of the device.
  m_painter->translate(x, y);
  const double angle = lf.lfEscapement / 10.0;
  // Escapement is in tenths of a degree counter-clockwise, while QPainter turns clockwise on a y
  // axis that points down, hence the sign: 900 becomes rotate(-90).
  if (angle != 0.0) m_painter->rotate(-angle);
  QRect box(dx, baseline - fm.ascent(), width, fm.height());
  // The background is filled under the same rotation as the text, so it follows slanted lines.
  if (m_state->bkMode == OPAQUE) m_painter->fillRect(box, GdiColor(m_state->bk));
  m_painter->setFont(font);
  m_painter->setPen(GdiColor(m_state->text));
  bool vertical = false;
  // GdiQFont has already used the face name; this second call is for the flag that says whether
  // the face is a vertical one.
  SubstituteFontFace(lf.lfFaceName, &vertical);
  if (vertical) {
    DrawVerticalRun(*m_painter, fm, s, dx, baseline);
  } else {
    m_painter->drawText(dx, baseline, s);
  }
  // Has to be read before restore() drops the rotation. The transform includes the viewport, so it
  // is taken off again for Touch. Slanted text reports the upright box around it.
  QRect touched = m_painter->transform().mapRect(box);
  m_painter->restore();
  Touch(touched.left() - m_state->viewport.x, touched.top() - m_state->viewport.y,
        touched.right() + 1 - m_state->viewport.x, touched.bottom() + 1 - m_state->viewport.y, false);
  return true;
}

// Uses the font and metrics of TextOut, so the size equals the box drawn there before any
// rotation. It needs no target.
SIZE CDC::GetTextExtent(const std::string& text) const {
  QFontMetrics fm(GdiQFont(m_state->font.GetLogFont()));
  return SIZE{fm.horizontalAdvance(vn::ToQString(text)), fm.height()};
}

void CDC::GetTextMetrics(int& ascent, int& descent, int& height) const {
  QFontMetrics fm(GdiQFont(m_state->font.GetLogFont()));
  ascent = fm.ascent();
  descent = fm.descent();
  height = fm.height();
}

bool CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, unsigned rop) {
  return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

namespace {

// The pixels of a rectangle of units of a bitmap.
QRect BlitPixelRect(const CBitmap* bitmap, int x, int y, int w, int h) {
  const double r = bitmap->DevicePixelRatio();
  if (r == 1.0) return QRect(x, y, w, h);
  const auto pixel = [r](long long v) { return static_cast<int>(std::floor(v * r)); };
  // Width and height come from the difference of two converted edges, so neighbouring rectangles
  // meet without gap or overlap. At ratio 1.5 unit 1 gives pixels 1 and 2, and unit 2 gives pixel
  // 3.
  return QRect(pixel(x), pixel(y), pixel(static_cast<long long>(x) + w) - pixel(x),
               pixel(static_cast<long long>(y) + h) - pixel(y));
}

// The source part of a blit, its one-bit pixels in the target's colours; null image when there is none.
QImage BlitSourcePart(const CBitmap* bitmap, POINT viewport, int sx, int sy, int sw, int sh,
                      COLORREF text, COLORREF bk) {
  // The copy is detached from the bitmap, so a DC may read from and write to the same one. It is
  // taken in bitmap pixels and has their number, not the number of units.
  QImage part = bitmap->Image().copy(BlitPixelRect(bitmap, sx + viewport.x, sy + viewport.y, sw, sh));
  if (bitmap->IsMono()) part = MonoInDcColours(part, text, bk);
  return part;
}

}  // namespace

bool CDC::BlitIntoMono(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sw, int sh,
                       unsigned rop) {
  // Only a plain copy is turned into a mask; other raster operations return false.
  if (rop != SRCCOPY || !source || !source->m_bitmap || !source->m_bitmap->IsCreated() || sw <= 0 || sh <= 0) {
    return false;
  }
  const QImage& original = source->m_bitmap->Image();
  const QImage from = original.format() == QImage::Format_RGB32 || original.format() == QImage::Format_ARGB32
                          ? original
                          : original.convertToFormat(QImage::Format_RGB32);
  // Source pixels in the source DC's background colour become 1 and all others 0. The caller
  // chooses what is masked by calling SetBkColor on the source DC before the blit.
  const QRgb key = GdiColor(source->m_state->bk).rgb() & 0xFFFFFF;
  const double ratio = source->m_bitmap->DevicePixelRatio();
  const int fx = sx + source->m_state->viewport.x, fy = sy + source->m_state->viewport.y;
  const auto pixel = [ratio](long long unit) { return static_cast<int>(std::floor(unit * ratio)); };
  const int tx = x + m_state->viewport.x, ty = y + m_state->viewport.y;
  QImage& mask = m_bitmap->Image();
  for (int row = 0; row < height; ++row) {
    // Nearest-neighbour scaling in units, then converted to pixels: row 3 of 5 from a source 10
    // high reads row 6. The product is taken in 64 bits to stay clear of overflow.
    const int srcY = pixel(fy + static_cast<long long>(row) * sh / height);
    const int dstY = ty + row;
    if (dstY < 0 || dstY >= mask.height()) continue;
    const bool srcRow = srcY >= 0 && srcY < from.height();
    const auto* in = srcRow ? reinterpret_cast<const QRgb*>(from.constScanLine(srcY)) : nullptr;
    uchar* out = mask.scanLine(dstY);
    for (int col = 0; col < width; ++col) {
      const int dstX = tx + col;
      if (dstX < 0 || dstX >= mask.width()) continue;
      const int srcX = pixel(fx + static_cast<long long>(col) * sw / width);
      // Outside the source counts as background.
      const bool background = !in || srcX < 0 || srcX >= from.width() || (in[srcX] & 0xFFFFFF) == key;
      // The mask is written with the highest bit leftmost: column 10 is the bit 0x20 of byte 1.
      const uchar bit = static_cast<uchar>(0x80 >> (dstX & 7));
      if (background) {
        out[dstX >> 3] |= bit;
      } else {
        out[dstX >> 3] &= static_cast<uchar>(~bit);
      }
    }
  }
  Touch(x, y, x + static_cast<long long>(width), y + static_cast<long long>(height), false);
  return true;
}

bool CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sw, int sh,
                     unsigned rop) {
  if (width <= 0 || height <= 0) return false;
  // A one-bit target takes the GDI colour-to-mask conversion, which painting cannot give.
  if (m_memory && m_bitmap && m_bitmap->IsMono()) return BlitIntoMono(x, y, width, height, source, sx, sy, sw, sh, rop);
  if (!Ready()) return false;
  const QRect target(x, y, width, height);
  // These three need no source, so they come before the source is checked and a null one is fine
  // for them.
  if (rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS) {
    m_painter->setCompositionMode(rop == DSTINVERT ? QPainter::RasterOp_NotDestination
                                                   : QPainter::CompositionMode_Source);
    m_painter->fillRect(target, rop == WHITENESS ? QColor(Qt::white) : QColor(Qt::black));
    Touch(x, y, x + static_cast<long long>(width), y + static_cast<long long>(height), false);
    return true;
  }
  if (!source || !source->m_bitmap || !source->m_bitmap->IsCreated() || sw <= 0 || sh <= 0) return false;
  // Smoothing is of use only when the size changes; at equal size the pixels are copied as they
  // are.
  const bool halftone = m_state->stretchMode == HALFTONE && (sw != width || sh != height);
  // A colour picture of another bitmap is drawn from where it is; anything else through a copy (so a DC
  // may also copy within its own bitmap, and one-bit pixels take the DC's colours).
  const CBitmap* from = source->m_bitmap;
  // Reading in place saves a copy but needs a source that the painter is not writing to and that
  // is already opaque RGB32.
  const bool direct = from != m_bitmap && !from->IsMono() && from->Image().format() == QImage::Format_RGB32 && !halftone;
  QImage part;
  QRect partRect = BlitPixelRect(from, sx + source->m_state->viewport.x, sy + source->m_state->viewport.y, sw, sh);
  if (!direct) {
    part = BlitSourcePart(from, source->m_state->viewport, sx, sy, sw, sh, m_state->text, m_state->bk);
    if (halftone) {
      // The part is smoothed to the target's pixels, not its units: 10 units at ratio 1.5 become
      // 15 pixels, and the painter has nothing left to scale on that grid.
      const int pw = static_cast<int>(std::ceil(width * m_ratio)), ph = static_cast<int>(std::ceil(height * m_ratio));
      part = part.scaled(pw, ph, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    partRect = QRect(0, 0, part.width(), part.height());
  }
  QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
  // SRCCOPY and codes not listed here keep the plain copy.
  switch (rop) {
    case SRCPAINT:
      mode = QPainter::RasterOp_SourceOrDestination;
      break;
    case SRCAND:
      mode = QPainter::RasterOp_SourceAndDestination;
      break;
    case SRCINVERT:
      mode = QPainter::RasterOp_SourceXorDestination;
      break;
    case NOTSRCCOPY:
      mode = QPainter::RasterOp_NotSource;
      break;
    default:
      break;
  }
  const bool raster = m_painter->paintEngine() && m_painter->paintEngine()->type() == QPaintEngine::Raster;
  if (!raster) mode = QPainter::CompositionMode_SourceOver;
  m_painter->setCompositionMode(mode);
  // The bitwise operations work on the pixel values, so the copy is made opaque RGB32 first. A
  // direct source has that format already.
  if (!direct && mode != QPainter::CompositionMode_Source && mode != QPainter::CompositionMode_SourceOver) {
    part = part.convertToFormat(QImage::Format_RGB32);
  }
  m_painter->drawImage(target, direct ? from->Image() : part, partRect);
  Touch(x, y, x + static_cast<long long>(width), y + static_cast<long long>(height), false);
  return true;
}

// Mixes with one alpha for the whole block; an alpha channel in the source is not looked at. Two
// ways lead to the result: direct arithmetic for the simple case and the painter for clips,
// stretching, scaled targets and other formats.
bool CDC::AlphaBlend(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sw, int sh,
                     int constantAlpha) {
  if (!Ready() || width <= 0 || height <= 0) return false;
  if (!source || !source->m_bitmap || !source->m_bitmap->IsCreated() || sw <= 0 || sh <= 0) return false;
  if (constantAlpha < 0 || constantAlpha > 255) return false;
  QImage* target = m_device && m_device->devType() == QInternal::Image ? static_cast<QImage*>(m_device) : nullptr;
  const bool plainTarget = target && !m_state->hasClip && m_ratio == 1.0 &&
                           (target->format() == QImage::Format_RGB32 || target->format() == QImage::Format_ARGB32);
  const CBitmap* from = source->m_bitmap;
  const QImage& whole = from->Image();
  const bool scaled = m_ratio != 1.0 || from->DevicePixelRatio() != 1.0;
  const bool plainSource = from != m_bitmap && !from->IsMono() && sw == width && sh == height && !scaled &&
                           (whole.format() == QImage::Format_RGB32 || whole.format() == QImage::Format_ARGB32);
  // Both sides have to be 32-bit, one to one and in different bitmaps. The direct way does not
  // look at the clip, so having none is part of the condition.
  if (plainTarget && plainSource) {
    // The GDI arithmetic, pixel by pixel, straight from the source rows.
    const int fx = sx + source->m_state->viewport.x, fy = sy + source->m_state->viewport.y;
    const int tx = x + m_state->viewport.x, ty = y + m_state->viewport.y;
    // The area is also cut to where the source has pixels. Source column 0 falls on target column
    // tx - fx, so with tx = 50 and fx = 10 the source begins at target column 40.
    const QRect area = QRect(tx, ty, width, height).intersected(target->rect()).intersected(
        QRect(tx - fx, ty - fy, whole.width(), whole.height()));
    const unsigned a = static_cast<unsigned>(constantAlpha), b = 255u - a;
    // Opaque pictures on both sides blend byte by byte (their alpha bytes stay 255), which vectorises.
    const bool opaque = target->format() == QImage::Format_RGB32 && whole.format() == QImage::Format_RGB32;
    for (int row = area.top(); row <= area.bottom(); ++row) {
      auto* out = reinterpret_cast<QRgb*>(target->scanLine(row));
      // The row pointer is shifted so that a target column indexes its source pixel: with tx = 50
      // and fx = 10, in[50] is source column 10.
      const auto* in = reinterpret_cast<const QRgb*>(whole.constScanLine(row - ty + fy)) + (fx - tx);
      if (opaque) {
        auto* o = reinterpret_cast<uchar*>(out + area.left());
        const auto* i = reinterpret_cast<const uchar*>(in + area.left());
        const int n = 4 * area.width();
        // The two weights add up to 255, so an alpha byte of 255 on both sides stays 255. The
        // division cuts off: 100 over 50 with a = 128 is 19150 / 255 = 75.
        for (int k = 0; k < n; ++k) o[k] = static_cast<uchar>((i[k] * a + o[k] * b) / 255u);
        continue;
      }
      for (int col = area.left(); col <= area.right(); ++col) {
        const QRgb s = in[col], d = out[col];
        // An ARGB32 on either side takes this loop, where the target keeps its own alpha and only
        // the colours are mixed.
        out[col] = qRgba((qRed(s) * a + qRed(d) * b) / 255, (qGreen(s) * a + qGreen(d) * b) / 255,
                         (qBlue(s) * a + qBlue(d) * b) / 255, qAlpha(d));
      }
    }
  } else {
    QImage part = BlitSourcePart(from, source->m_state->viewport, sx, sy, sw, sh, m_state->text, m_state->bk)
                      .convertToFormat(QImage::Format_RGB32);
    // Without scaling the part is resized here, by nearest neighbour, and drawn at a point. On
    // scaled targets or sources the painter stretches it into the rectangle, as the part then
    // counts in pixels and not units.
    if ((sw != width || sh != height) && !scaled) {
      part = part.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    m_painter->save();
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setOpacity(constantAlpha / 255.0);
    if (scaled) {
      m_painter->drawImage(QRect(x, y, width, height), part);
    } else {
      m_painter->drawImage(QPoint(x, y), part);
    }
    m_painter->restore();
  }
  Touch(x, y, x + static_cast<long long>(width), y + static_cast<long long>(height), false);
  return true;
}

namespace {

// Weighted mean of source and target; 127 makes the division round to nearest: 200 over 100 with a
// = 128 is 38427 / 255 = 150.
inline unsigned MixChannel(unsigned s, unsigned d, unsigned a) { return (s * a + d * (255u - a) + 127u) / 255u; }
// Fades the source towards white by its alpha and multiplies it with the target, all in one
// division by 255 * 255 so that it rounds once. Alpha 0 gives d back unchanged; alpha 255 with s =
// 128 and d = 200 gives 100.
inline unsigned MultiplyChannel(unsigned s, unsigned d, unsigned a) {
  return (d * (s * a + 255u * (255u - a)) + 32512u) / 65025u;
}

// The source's colours are taken as not premultiplied, and the target's alpha is kept. Any mode
// but PIXELS_BLEND multiplies, so a copy must be handled before it gets here.
QRgb ComposePixel(QRgb s, QRgb d, int mode) {
  if (mode == PIXELS_BLEND) {
    const unsigned a = qAlpha(s);
    return qRgba(MixChannel(qRed(s), qRed(d), a), MixChannel(qGreen(s), qGreen(d), a),
                 MixChannel(qBlue(s), qBlue(d), a), qAlpha(d));
  }
  const unsigned a = qAlpha(s);
  return qRgba(MultiplyChannel(qRed(s), qRed(d), a), MultiplyChannel(qGreen(s), qGreen(d), a),
               MultiplyChannel(qBlue(s), qBlue(d), a), qAlpha(d));
}

}  // namespace

namespace {

// The rows of `area` (target pixels) of a block whose top-left pixel is (tx, ty), composed into a 32-bit
// picture.
void ComposeIntoPicture(QImage& picture, const QRect& area, long long tx, long long ty, const std::uint32_t* pixels,
                        int stride, int mode) {
  // The area must lie within both the picture and the block, since nothing is checked in the
  // loops. An empty area runs them zero times.
  for (int row = area.top(); row <= area.bottom(); ++row) {
    // The painter's own memory: a writable access would detach a shared picture from the painter.
    auto* out = reinterpret_cast<QRgb*>(const_cast<uchar*>(picture.constBits()) +
                                        static_cast<qsizetype>(row) * picture.bytesPerLine());
    // The stride counts pixels, not bytes. Taking off tx lets the target column index the source,
    // as in AlphaBlend.
    const std::uint32_t* in = pixels + static_cast<std::size_t>(row - ty) * stride - tx;
    if (mode == PIXELS_COPY) {
      // A copy disregards the block's alpha and writes opaque pixels.
      for (int col = area.left(); col <= area.right(); ++col) out[col] = in[col] | 0xFF000000u;
    } else if (mode == PIXELS_BLEND) {
      // Alpha 0 keeps the destination and 255 takes the source's colour exactly; only the rest mixes.
      for (int col = area.left(); col <= area.right(); ++col) {
        const std::uint32_t a = in[col] >> 24;
        if (a == 0) continue;
        out[col] = a == 255 ? (in[col] & 0xFFFFFFu) | (out[col] & 0xFF000000u)
                            : ComposePixel(in[col], out[col], PIXELS_BLEND);
      }
    } else {
      for (int col = area.left(); col <= area.right(); ++col) out[col] = ComposePixel(in[col], out[col], mode);
    }
  }
}

// The block as a picture for the painter; a multiplied one faded to white by its alpha first, since the
// painter multiplies by opaque colours.
QImage PixelBlockImage(const std::uint32_t* pixels, int width, int height, int stride, int mode) {
  // This constructor wraps the caller's memory without copying, so the pixels must stay alive
  // until the picture has been drawn. QImage wants the stride in bytes, hence the factor 4.
  QImage part(reinterpret_cast<const uchar*>(pixels), width, height, static_cast<qsizetype>(stride) * 4,
              mode == PIXELS_BLEND ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (mode == PIXELS_MULTIPLY) {
    part = part.copy();
    for (int row = 0; row < height; ++row) {
      auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
      const std::uint32_t* in = pixels + static_cast<std::size_t>(row) * stride;
      // Multiplying onto white leaves the source faded by its alpha. Alpha 0 gives white, which
      // changes nothing when the painter multiplies by it.
      for (int col = 0; col < width; ++col) line[col] = ComposePixel(in[col], 0xFFFFFFFFu, PIXELS_MULTIPLY);
    }
  }
  return part;
}

QPainter::CompositionMode PixelBlockMode(int mode) {
  return mode == PIXELS_MULTIPLY ? QPainter::CompositionMode_Multiply
         : mode == PIXELS_BLEND  ? QPainter::CompositionMode_SourceOver
                                 : QPainter::CompositionMode_Source;
}

}  // namespace

// The position is in units and a block pixel covers one unit, so on a scaled target the block is
// enlarged; DrawDevicePixels keeps it pixel for pixel. The selected raster operation is not used.
bool CDC::DrawPixels(int x, int y, int width, int height, const std::uint32_t* pixels, int stride, int mode) {
  if (!Ready() || width <= 0 || height <= 0 || !pixels || stride < width) return false;
  // m_picture is set only at one pixel a unit, so this also rules out scaled targets. A clip or a
  // premultiplied format goes through the painter.
  const bool plain = m_picture && !m_state->hasClip &&
                     (m_picture->format() == QImage::Format_RGB32 || m_picture->format() == QImage::Format_ARGB32);
  if (plain) {
    const int tx = x + m_state->viewport.x, ty = y + m_state->viewport.y;
    const QRect area = QRect(tx, ty, width, height).intersected(QRect(0, 0, m_deviceWidth, m_deviceHeight));
    ComposeIntoPicture(*m_picture, area, tx, ty, pixels, stride, mode);
  } else {
    const QImage part = PixelBlockImage(pixels, width, height, stride, mode);
    m_painter->save();
    m_painter->setCompositionMode(PixelBlockMode(mode));
    m_painter->drawImage(QPoint(x, y), part);
    m_painter->restore();
  }
  Touch(x, y, x + static_cast<long long>(width), y + static_cast<long long>(height), false);
  return true;
}

// The viewport is added before scaling, so the sum is rounded once: x = 3 with viewport 2 at ratio
// 1.5 is floor(7.5) = 7. PixelY does the same for rows.
long long CDC::PixelX(long long x) const {
  const long long d = x + m_state->viewport.x;
  return m_ratio == 1.0 ? d : static_cast<long long>(std::floor(static_cast<double>(d) * m_ratio));
}

long long CDC::PixelY(long long y) const {
  const long long d = y + m_state->viewport.y;
  return m_ratio == 1.0 ? d : static_cast<long long>(std::floor(static_cast<double>(d) * m_ratio));
}

// Here x and y are target pixels that include the viewport already, as PixelX and PixelY return
// them. Scaled or not, the block keeps its pixel size.
bool CDC::DrawDevicePixels(long long x, long long y, int width, int height, const std::uint32_t* pixels, int stride,
                           int mode) {
  if (!Ready() || width <= 0 || height <= 0 || !pixels || stride < width) return false;
  static constexpr long long kReach = 1LL << 30;
  // Positions this far out are refused, so the casts to int below cannot lose digits.
  if (x < -kReach || x > kReach || y < -kReach || y > kReach) return false;
  if (m_ratio == 1.0) {
    // At one pixel a unit both kinds of coordinates agree except for the viewport, which
    // DrawPixels adds and which is taken off here.
    return DrawPixels(static_cast<int>(x - m_state->viewport.x), static_cast<int>(y - m_state->viewport.y), width,
                      height, pixels, stride, mode);
  }
  const QRect block(static_cast<int>(x), static_cast<int>(y), width, height);
  if (m_scaledPicture) {
    // Within each rectangle of the clip, taken as the pixels of its units.
    const auto pixel = [this](long long v) { return static_cast<int>(std::floor(static_cast<double>(v) * m_ratio)); };
    const QRect whole = m_scaledPicture->rect();
    if (!m_state->hasClip) {
      ComposeIntoPicture(*m_scaledPicture, block.intersected(whole), x, y, pixels, stride, mode);
    } else {
      // The rectangles of a QRegion do not overlap, and their shared edges convert to the same
      // pixel, so no pixel is blended or multiplied twice.
      for (const QRect& r : m_state->clip) {
        const QRect area(QPoint(pixel(r.left()), pixel(r.top())),
                         QPoint(pixel(r.right() + 1LL) - 1, pixel(r.bottom() + 1LL) - 1));
        ComposeIntoPicture(*m_scaledPicture, area.intersected(block).intersected(whole), x, y, pixels, stride, mode);
      }
    }
  } else {
    QImage part = PixelBlockImage(pixels, width, height, stride, mode);
    // Giving the block the target's ratio makes the painter lay its pixels one to one instead of
    // enlarging them.
    part.setDevicePixelRatio(m_ratio);
    m_painter->save();
    m_painter->setCompositionMode(PixelBlockMode(mode));
    m_painter->drawImage(QPointF(x / m_ratio - m_state->viewport.x, y / m_ratio - m_state->viewport.y), part);
    m_painter->restore();
  }
  // The touched units are rounded outwards. At ratio 1.5 a block from pixel 4 with width 3 covers
  // units floor(2.67) = 2 up to ceil(4.67) = 5, exclusive.
  const long long left = static_cast<long long>(std::floor(x / m_ratio)) - m_state->viewport.x;
  const long long top = static_cast<long long>(std::floor(y / m_ratio)) - m_state->viewport.y;
  const long long right = static_cast<long long>(std::ceil((x + width) / m_ratio)) - m_state->viewport.x;
  const long long bottom = static_cast<long long>(std::ceil((y + height) / m_ratio)) - m_state->viewport.y;
  Touch(left, top, right, bottom, false);
  return true;
}

int CDC::SetStretchBltMode(int mode) {
  int previous = m_state->stretchMode;
  // Among the modes accepted, HALFTONE alone changes what StretchBlt does.
  if (mode >= BLACKONWHITE && mode <= HALFTONE) m_state->stretchMode = mode;
  return previous;
}

int CDC::GetStretchBltMode() const { return m_state->stretchMode; }

bool CDC::TransparentBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sw, int sh,
                         COLORREF transparent) {
  if (!Ready() || width <= 0 || height <= 0) return false;
  if (!source || !source->m_bitmap || !source->m_bitmap->IsCreated() || sw <= 0 || sh <= 0) return false;
  QImage part = BlitSourcePart(source->m_bitmap, source->m_state->viewport, sx, sy, sw, sh, m_state->text,
                               m_state->bk);
  const bool scaled = m_ratio != 1.0 || source->m_bitmap->DevicePixelRatio() != 1.0;
  if ((sw != width || sh != height) && !scaled) {
    // Nearest neighbour keeps the key colour exact. Smooth scaling would mix it with its
    // neighbours, and the mixed pixels would no longer match the key and leave a fringe.
    part = part.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  part = part.convertToFormat(QImage::Format_ARGB32);
  // The alpha byte is left out of the comparison. For a one-bit source the key is compared with
  // the DC's text and background colours, since the part has been coloured by then.
  const QRgb key = GdiColor(transparent).rgb() & 0xFFFFFF;
  for (int row = 0; row < part.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
    for (int col = 0; col < part.width(); ++col) {
      // Zero is fully transparent in ARGB32, so the source-over drawing below leaves the target as
      // it is there.
      if ((line[col] & 0xFFFFFF) == key) line[col] = 0;
    }
  }
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (scaled) {
    m_painter->drawImage(QRect(x, y, width, height), part);
  } else {
    m_painter->drawImage(QPoint(x, y), part);
  }
  Touch(x, y, x + static_cast<long long>(width), y + static_cast<long long>(height), false);
  return true;
}

int CDC::GetDeviceCaps(int index) const {
  // Images, and a DC without a device, report the DC's own resolution; CreateCompatibleDC passes
  // it on from the reference. Other devices are asked themselves.
  const bool image = !m_device || m_device->devType() == QInternal::Image;
  switch (index) {
    case LOGPIXELSX:
      return image ? m_logPixels : m_device->logicalDpiX();
    case LOGPIXELSY:
      return image ? m_logPixels : m_device->logicalDpiY();
    case HORZRES:
      return m_device ? m_deviceWidth : 0;
    case VERTRES:
      return m_device ? m_deviceHeight : 0;
    default:
      return 0;
  }
}

double CDC::DevicePixelRatio() const { return m_ratio; }

// Takes device units and gives their pixels. Sizes follow from neighbouring edges, so they can
// vary: at ratio 1.5 unit 0 has one pixel across and unit 1 has two. Together the units cover the
// picture without gaps.
QRect CDC::UnitPixels(long long x, long long y) const {
  const auto first = [this](long long v) { return static_cast<long long>(std::floor(v * m_ratio)); };
  const long long left = first(x), top = first(y);
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(first(x + 1) - left),
               static_cast<int>(first(y + 1) - top));
}

// Only for scaled pictures, as m_scaledPicture is used without a test. The unit is cut to the
// picture, but the clip is left to the caller.
void CDC::FillUnit(long long x, long long y, std::uint32_t value) const {
  const QRect r = UnitPixels(x, y).intersected(m_scaledPicture->rect());
  uchar* bits = const_cast<uchar*>(m_scaledPicture->constBits());
  const qsizetype stride = m_scaledPicture->bytesPerLine();
  for (int py = r.top(); py <= r.bottom(); ++py) {
    auto* line = reinterpret_cast<QRgb*>(bits + py * stride);
    for (int px = r.left(); px <= r.right(); ++px) line[px] = value;
  }
}
