// The drag previews of the selection: glyphs and polylines in green XOR, symbol outlines and annotations in
// magenta.
#include "tools/edit/SelectionPreview.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <memory>

#include "document/PuxDoc.h"
#include "layer/LayerKind.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/draw/BackBuffer.h"
#include "platform/draw/Dc.h"
#include "userlayer/draw/GenDraw.h"
#include "view/LineStyle.h"
#include "view/VcCoord.h"

namespace {

constexpr COLORREF kPreviewGreen = RGB(0x00, 0xFF, 0x00);
constexpr COLORREF kPreviewMagenta = RGB(0xFF, 0x00, 0xFF);
// Glyphs are drawn once into a square of this size about its centre to find their pixels.
constexpr int kGlyphBox = 41;
constexpr int kGlyphCentre = kGlyphBox / 2;
// Index of the glyph of every code outside 1-39.
constexpr int kOtherGlyph = 40;

// ---- Glyph strokes about (0, 0) --------------------------------------------------------------------------

struct GlyphPainter {
  CDC* dc;
  void Pen(int width) {
    penWidth = width;
    dc->SelectObject(static_cast<CPen*>(nullptr));
    pen = std::make_unique<CPen>(PS_SOLID, width, RGB(0, 0, 0));
    dc->SelectObject(pen.get());
  }
  void Line(int x0, int y0, int x1, int y1) {
    dc->MoveTo(kGlyphCentre + x0, kGlyphCentre + y0);
    dc->LineTo(kGlyphCentre + x1, kGlyphCentre + y1);
  }
  // A circle `across` pixels wide about the centre.
  void Circle(int across) {
    const int l = kGlyphCentre - across / 2;
    dc->Ellipse(l, l, l + across, l + across);
  }
  void Square(int across) {
    const int l = kGlyphCentre - across / 2;
    dc->Rectangle(l, l, l + across, l + across);
  }
  void Triangle(int across) {
    const int h = across / 2;
    const POINT p[3] = {{kGlyphCentre, kGlyphCentre - h},
                        {kGlyphCentre - h, kGlyphCentre + h},
                        {kGlyphCentre + h, kGlyphCentre + h}};
    dc->Polygon(p, 3);
  }
  void Cross(int across) {
    const int h = across / 2;
    // A one-pixel line leaves out its end pixel; a wider one does not.
    const int end = penWidth > 1 ? h : h + 1;
    Line(-h, -h, end, end);
    Line(-h, h, end, -end);
  }
  std::unique_ptr<CPen> pen;
  int penWidth = 1;
};

// Arrows of codes 11-18, one for each of eight directions clockwise from up; the shaft is the main stroke.
void PaintArrowGlyph(GlyphPainter& g, int direction) {
  static constexpr int kDir[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  const int ux = kDir[direction][0], uy = kDir[direction][1];
  const int reach = (ux != 0 && uy != 0) ? 5 : 7;
  g.Pen(2);
  g.Line(-ux * reach, -uy * reach, ux * reach, uy * reach);
  // The head: two side strokes back from the tip, a quarter turn apart.
  g.Pen(1);
  const int tx = ux * reach, ty = uy * reach;
  const int lx = -ux + uy, ly = -uy - ux;  // back and to one side
  const int rx = -ux - uy, ry = -uy + ux;  // back and to the other
  const int s = (ux != 0 && uy != 0) ? 3 : 4;
  g.Line(tx, ty, tx + lx * s, ty + ly * s);
  g.Line(tx, ty, tx + rx * s, ty + ry * s);
}

// Strokes of codes 19-29: a 2-pixel main stroke with 1-pixel side strokes.
void PaintStrokeGlyph(GlyphPainter& g, int code) {
  switch (code) {
    case 19:  // upright bar with end ticks
      g.Pen(2);
      g.Line(0, -7, 0, 8);
      g.Pen(1);
      g.Line(-3, -7, 4, -7);
      g.Line(-3, 7, 4, 7);
      break;
    case 20:  // level bar with end ticks
      g.Pen(2);
      g.Line(-7, 0, 8, 0);
      g.Pen(1);
      g.Line(-7, -3, -7, 4);
      g.Line(7, -3, 7, 4);
      break;
    case 21:  // rising diagonal with end ticks
      g.Pen(2);
      g.Line(-5, 5, 6, -6);
      g.Pen(1);
      g.Line(-7, 3, -3, 7);
      g.Line(3, -7, 7, -3);
      break;
    case 22:  // falling diagonal with end ticks
      g.Pen(2);
      g.Line(-5, -5, 6, 6);
      g.Pen(1);
      g.Line(-7, -3, -3, -7);
      g.Line(3, 7, 7, 3);
      break;
    case 23:  // plus: upright main stroke
      g.Pen(2);
      g.Line(0, -7, 0, 8);
      g.Pen(1);
      g.Line(-7, 0, 8, 0);
      break;
    case 24:  // T: stem down from a bar
      g.Pen(2);
      g.Line(0, -6, 0, 8);
      g.Pen(1);
      g.Line(-7, -7, 8, -7);
      break;
    case 25:  // inverted T
      g.Pen(2);
      g.Line(0, -7, 0, 7);
      g.Pen(1);
      g.Line(-7, 7, 8, 7);
      break;
    case 26:  // upright double arrow
      g.Pen(2);
      g.Line(0, -7, 0, 8);
      g.Pen(1);
      g.Line(0, -7, -4, -3);
      g.Line(0, -7, 4, -3);
      g.Line(0, 7, -4, 3);
      g.Line(0, 7, 4, 3);
      break;
    case 27:  // level double arrow
      g.Pen(2);
      g.Line(-7, 0, 8, 0);
      g.Pen(1);
      g.Line(-7, 0, -3, -4);
      g.Line(-7, 0, -3, 4);
      g.Line(7, 0, 3, -4);
      g.Line(7, 0, 3, 4);
      break;
    case 28:  // upright bar with a flag stroke on each side at mid height
      g.Pen(2);
      g.Line(0, -7, 0, 8);
      g.Pen(1);
      g.Line(-5, -2, 0, 3);
      g.Line(5, -2, 0, 3);
      break;
    default:  // 29: level bar with three upright ticks, like a fence
      g.Pen(2);
      g.Line(-7, 2, 8, 2);
      g.Pen(1);
      g.Line(-5, -5, -5, 2);
      g.Line(0, -5, 0, 2);
      g.Line(5, -5, 5, 2);
      break;
  }
}

void PaintGlyph(CDC* dc, int code) {
  GlyphPainter g{dc, nullptr, 1};
  dc->SelectObject(CBrush::Stock(NULL_BRUSH));
  g.Pen(1);
  auto sizeOf = [](int c, int a, int b) { return c < 30 ? 9 : (c < 35 ? a : b); };
  switch (code) {
    case 1: case 30: case 35: g.Circle(sizeOf(code, 11, 13)); break;
    case 2: case 31: case 36: g.Triangle(sizeOf(code, 11, 13)); break;
    case 3: case 32: case 37: g.Square(sizeOf(code, 11, 13)); break;
    case 4: case 33: case 38:
      g.Pen(2);
      g.Cross(sizeOf(code, 11, 13));
      break;
    case 5: case 34: case 39: {
      const int outer = sizeOf(code, 11, 13);
      g.Circle(outer);
      g.Circle(outer - 4);
      break;
    }
    case 6:
      g.Circle(15);
      g.Circle(13);
      break;
    case 7:
      g.Pen(2);
      g.Triangle(15);
      break;
    case 8:
      g.Pen(2);
      g.Square(15);
      break;
    case 9:
      g.Pen(2);
      g.Cross(15);
      break;
    case 10:
      g.Circle(15);
      g.Circle(11);
      break;
    default:
      if (code >= 11 && code <= 18) {
        PaintArrowGlyph(g, code - 11);
      } else if (code >= 19 && code <= 29) {
        PaintStrokeGlyph(g, code);
      } else {
        g.Cross(7);
        g.Circle(11);
      }
      break;
  }
  dc->SelectObject(static_cast<CPen*>(nullptr));
}

std::vector<POINT> FindGlyphPixels(int code) {
  CBitmap picture;
  picture.CreateColor(kGlyphBox, kGlyphBox);
  {
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&picture);
    dc.FillSolidRect(RECT{0, 0, kGlyphBox, kGlyphBox}, RGB(255, 255, 255));
    PaintGlyph(&dc, code);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
  }
  std::vector<POINT> pixels;
  const QImage& image = picture.Image();
  for (int y = 0; y < kGlyphBox; ++y) {
    for (int x = 0; x < kGlyphBox; ++x) {
      if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) pixels.push_back(POINT{x - kGlyphCentre, y - kGlyphCentre});
    }
  }
  return pixels;
}

int GlyphIndex(int code) { return code >= 1 && code <= 39 ? code : kOtherGlyph; }

// The extent of a glyph's offsets.
struct GlyphReach {
  int left = 0, top = 0, right = 0, bottom = 0;
};

const GlyphReach& ReachOfGlyph(int index) {
  static std::array<GlyphReach, kOtherGlyph + 1> reaches;
  static std::array<bool, kOtherGlyph + 1> known{};
  if (!known[index]) {
    GlyphReach r;
    for (const POINT& p : SelectionPreview::GlyphPixels(index == kOtherGlyph ? 0 : index)) {
      r.left = std::min(r.left, static_cast<int>(p.x));
      r.top = std::min(r.top, static_cast<int>(p.y));
      r.right = std::max(r.right, static_cast<int>(p.x));
      r.bottom = std::max(r.bottom, static_cast<int>(p.y));
    }
    reaches[index] = r;
    known[index] = true;
  }
  return reaches[index];
}

// Selects the previews' magenta pen, the hollow brush and transparent text and puts the old state back.
class MagentaScope {
 public:
  explicit MagentaScope(CDC* dc) : m_dc(dc), m_pen(PS_SOLID, 1, kPreviewMagenta) {
    m_oldPen = dc->SelectObject(&m_pen);
    m_oldBrush = dc->SelectObject(CBrush::Stock(NULL_BRUSH));
    m_oldMode = dc->SetBkMode(TRANSPARENT);
    m_oldText = dc->SetTextColor(kPreviewMagenta);
  }
  ~MagentaScope() {
    m_dc->SetTextColor(m_oldText);
    m_dc->SetBkMode(m_oldMode);
    m_dc->SelectObject(m_oldBrush);
    m_dc->SelectObject(m_oldPen);
  }
  MagentaScope(const MagentaScope&) = delete;
  MagentaScope& operator=(const MagentaScope&) = delete;

 private:
  CDC* m_dc;
  CPen m_pen;
  CPen* m_oldPen = nullptr;
  CBrush* m_oldBrush = nullptr;
  int m_oldMode = OPAQUE;
  COLORREF m_oldText = 0;
};

// A picture the XOR previews write into directly: 32 bits a pixel.
bool IsXorPicture(const QImage& image) {
  const QImage::Format f = image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

RECT BoundsOfFrame(const POINT frame[5]) {
  RECT r{frame[0].x, frame[0].y, frame[0].x, frame[0].y};
  for (int i = 1; i < 5; ++i) {
    r.left = std::min(r.left, frame[i].x);
    r.top = std::min(r.top, frame[i].y);
    r.right = std::max(r.right, frame[i].x);
    r.bottom = std::max(r.bottom, frame[i].y);
  }
  // The outline's own pixels on the right and bottom edges.
  r.right += 1;
  r.bottom += 1;
  return r;
}

}  // namespace

// ---- The selection ---------------------------------------------------------------------------------------

void SelectionPreview::Clear() {
  m_positions.clear();
  m_ids.clear();
  m_kind = 0;
  m_symbols = false;
  m_drawer = nullptr;
}

void SelectionPreview::Fetch(CPuxDoc* doc) {
  Clear();
  PuxData* edit = doc ? doc->GetEditLayer() : nullptr;
  if (!edit) return;
  m_kind = edit->GetGeomType();
  edit->GetSelectedPositions(m_positions);
  if (m_kind == GEOM_TEXT) edit->GetSelectedIds(m_ids);
  m_drawer = dynamic_cast<GenDraw*>(edit->GetDrawer());
  m_symbols = m_kind == GEOM_POINT && m_drawer && edit->UsesVectorSymbols();
}

bool SelectionPreview::IsAnnotation() const { return m_kind == GEOM_TEXT; }

// ---- Glyphs and pens -------------------------------------------------------------------------------------

const std::vector<POINT>& SelectionPreview::GlyphPixels(int markCode) {
  static std::array<std::vector<POINT>, kOtherGlyph + 1> glyphs;
  static std::array<bool, kOtherGlyph + 1> made{};
  const int index = GlyphIndex(markCode);
  if (!made[index]) {
    glyphs[index] = FindGlyphPixels(index == kOtherGlyph ? 0 : index);
    made[index] = true;
  }
  return glyphs[index];
}

void SelectionPreview::MakeLinePen(int styleCode, CPen& pen) {
  int style = PS_SOLID, width = 1;
  switch (DecodeLineStyle(styleCode, style, width)) {
    case PEN_KIND_GEOMETRIC:
      pen.ExtCreatePen(style, width, kPreviewGreen);
      break;
    case PEN_KIND_DRAWN:
      // The drawn kinds are previewed as one band as wide as they look; a double line is the widest.
      pen.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, width + (style == 7 ? 4 : 2), kPreviewGreen);
      break;
    default:
      pen.CreatePen(style, width, kPreviewGreen);
      break;
  }
}

// ---- Green XOR previews ----------------------------------------------------------------------------------

void SelectionPreview::XorGlyphs(CPuxView& view, const std::vector<POINT>& logical,
                                 const std::vector<int>& codes) const {
  if (logical.empty()) return;
  QImage& image = view.BackBuffer().Bitmap().Image();
  if (!IsXorPicture(image)) return;
  const int w = image.width(), h = image.height();
  const POINT scroll = view.GetScrollPosition();
  // The glyphs are first gathered as one bit a pixel (a small picture that stays in the cache), each
  // glyph pixel flipping its bit, so that overlapping glyphs XOR as they would one by one; then the
  // picture is changed where a bit is set, in one pass down its rows.
  const long long rowBits = PrepareMask(image);
  // Each glyph as one row pattern of bits a row, from its left edge.
  if (m_glyphRows.empty()) {
    m_glyphRows.resize(kOtherGlyph + 1);
    for (int index = 0; index <= kOtherGlyph; ++index) {
      const GlyphReach& reach = ReachOfGlyph(index);
      std::vector<GlyphRowBits>& rows = m_glyphRows[static_cast<std::size_t>(index)];
      for (int dy = reach.top; dy <= reach.bottom; ++dy) rows.push_back(GlyphRowBits{dy, 0});
      for (const POINT& o : GlyphPixels(index == kOtherGlyph ? 0 : index)) {
        rows[static_cast<std::size_t>(o.y - reach.top)].bits |= std::uint64_t{1} << (o.x - reach.left);
      }
    }
  }
  std::uint64_t* mask = m_mask.data();
  long long tl = LLONG_MAX, tt = LLONG_MAX, tr = LLONG_MIN, tb = LLONG_MIN;
  // The glyphs are patterns of units: on a buffer of more pixels than units each of their units is its
  // block of pixels, from the pixel where the glyph's point begins.
  const double ratio = image.devicePixelRatio();
  const auto pixel = [ratio](long long unit) {
    return ratio == 1.0 ? unit : static_cast<long long>(std::floor(static_cast<double>(unit) * ratio));
  };
  if (ratio != 1.0 && m_glyphRatio != ratio) {
    m_scaledGlyphs.assign(kOtherGlyph + 1, {});
    for (int index = 0; index <= kOtherGlyph; ++index) {
      for (const POINT& o : GlyphPixels(index == kOtherGlyph ? 0 : index)) {
        for (long long py = pixel(o.y); py < pixel(o.y + 1LL); ++py) {
          for (long long px = pixel(o.x); px < pixel(o.x + 1LL); ++px) {
            m_scaledGlyphs[static_cast<std::size_t>(index)].push_back(POINT{static_cast<int>(px), static_cast<int>(py)});
          }
        }
      }
    }
    m_glyphRatio = ratio;
  }
  for (std::size_t i = 0; i < logical.size(); ++i) {
    const long long x = pixel(static_cast<long long>(logical[i].x) - scroll.x);
    const long long y = pixel(static_cast<long long>(logical[i].y) - scroll.y);
    const int index = GlyphIndex(codes[i]);
    const GlyphReach& reach = ReachOfGlyph(index);
    if (ratio != 1.0) {
      const long long left = x + pixel(reach.left), top = y + pixel(reach.top);
      const long long right = x + pixel(reach.right + 1LL), bottom = y + pixel(reach.bottom + 1LL);
      if (right <= 0 || left >= w || bottom <= 0 || top >= h) continue;
      for (const POINT& o : m_scaledGlyphs[static_cast<std::size_t>(index)]) {
        const long long px = x + o.x, py = y + o.y;
        if (px < 0 || px >= w || py < 0 || py >= h) continue;
        const long long bit = py * rowBits + px;
        mask[bit >> 6] ^= std::uint64_t{1} << (bit & 63);
      }
      tl = std::min(tl, left);
      tt = std::min(tt, top);
      tr = std::max(tr, right);
      tb = std::max(tb, bottom);
      continue;
    }
    if (x + reach.right < 0 || x + reach.left >= w || y + reach.bottom < 0 || y + reach.top >= h) continue;
    if (x + reach.left >= 0 && x + reach.right < w && y + reach.top >= 0 && y + reach.bottom < h) {
      const long long left = x + reach.left;
      const long long word = left >> 6;
      const int shift = static_cast<int>(left & 63);
      // A glyph is narrower than a word, so it reaches at most into the next word.
      const bool spills = shift + (reach.right - reach.left + 1) > 64;
      for (const GlyphRowBits& r : m_glyphRows[static_cast<std::size_t>(index)]) {
        std::uint64_t* at = mask + (y + r.dy) * (rowBits / 64) + word;
        at[0] ^= r.bits << shift;
        if (spills) at[1] ^= r.bits >> (64 - shift);
      }
    } else {
      for (const POINT& o : GlyphPixels(index == kOtherGlyph ? 0 : index)) {
        const long long px = x + o.x, py = y + o.y;
        if (px < 0 || px >= w || py < 0 || py >= h) continue;
        const long long bit = py * rowBits + px;
        mask[bit >> 6] ^= std::uint64_t{1} << (bit & 63);
      }
    }
    tl = std::min(tl, x + reach.left);
    tt = std::min(tt, y + reach.top);
    tr = std::max(tr, x + reach.right + 1);
    tb = std::max(tb, y + reach.bottom + 1);
  }
  if (tl > tr) return;
  const RECT touched{static_cast<int>(std::max(0LL, tl)), static_cast<int>(std::max(0LL, tt)),
                     static_cast<int>(std::min<long long>(w, tr)), static_cast<int>(std::min<long long>(h, tb))};
  ApplyMask(image, touched);
  const auto unit = [ratio](long long pixel, bool up) {
    return static_cast<int>(up ? std::ceil(pixel / ratio) : std::floor(pixel / ratio));
  };
  view.BackBuffer().ReportTouched(
      RECT{unit(touched.left, false), unit(touched.top, false), unit(touched.right, true), unit(touched.bottom, true)});
}

long long SelectionPreview::PrepareMask(const QImage& image) const {
  const long long rowBits = ((static_cast<long long>(image.width()) + 63) / 64) * 64;
  const std::size_t words = static_cast<std::size_t>(rowBits / 64) * static_cast<std::size_t>(image.height());
  if (m_mask.size() != words) {
    m_mask.assign(words, 0);
    m_lineMask.assign(words, 0);
  }
  return rowBits;
}

void SelectionPreview::ApplyMask(QImage& image, const RECT& touched) const {
  // The green channel alone: XOR with green leaves red, blue and alpha as they are.
  constexpr QRgb kXorBits = 0x0000FF00u;
  const long long wordsPerRow = (static_cast<long long>(image.width()) + 63) / 64;
  const long long firstWord = touched.left / 64, lastWord = (touched.right + 63) / 64;
  uchar* bits = image.bits();
  const qsizetype bytesPerLine = image.bytesPerLine();
  for (long long y = touched.top; y < touched.bottom; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
    std::uint64_t* words = m_mask.data() + y * wordsPerRow;
    for (long long k = firstWord; k < lastWord; ++k) {
      std::uint64_t word = words[k];
      if (!word) continue;
      words[k] = 0;
      QRgb* at = row + k * 64;
      while (word) {
        at[std::countr_zero(word)] ^= kXorBits;
        word &= word - 1;
      }
    }
  }
}

void SelectionPreview::XorBand(const QImage& image, const std::vector<POINT>& client, int width, bool dropLastPixel,
                               RECT& touched) const {
  const int w = image.width(), h = image.height();
  const long long rowBits = PrepareMask(image);
  const long long wordsPerRow = rowBits / 64;
  // The pen's square of pixels with its corners rounded off, as wide as the pen across a level line, as one
  // row of bits a row from its left edge.
  const int lo = -(width - 1) / 2, hi = width / 2;
  const double c = width % 2 == 0 ? 0.5 : 0.0, r2 = (width / 2.0) * (width / 2.0) + 0.25;
  std::vector<GlyphRowBits>& brush = m_brush;
  brush.clear();
  for (int by = lo; by <= hi; ++by) {
    std::uint64_t bits = 0;
    for (int bx = lo; bx <= hi; ++bx) {
      if ((bx - c) * (bx - c) + (by - c) * (by - c) <= r2) bits |= std::uint64_t{1} << (bx - lo);
    }
    brush.push_back(GlyphRowBits{by, bits});
  }
  // A wide pen sets each pixel of its polyline once however often the band passes it; a one-pixel line meets
  // no pixel twice but where it crosses itself, which a thin pen XORs twice too.
  const bool thin = width <= 1;
  std::uint64_t* parity = m_mask.data();
  std::uint64_t* line = m_lineMask.data();
  std::vector<std::size_t>& lineWords = m_lineWords;
  auto setBits = [&](std::size_t index, std::uint64_t bits) {
    if (thin) {
      parity[index] ^= bits;
      return;
    }
    if (!line[index]) lineWords.push_back(index);
    line[index] |= bits;
  };
  long long tl = touched.left, tt = touched.top, tr = touched.right, tb = touched.bottom;
  auto plot = [&](long long x, long long y) {
    if (x + lo >= 0 && x + hi < w && y + lo >= 0 && y + hi < h) {
      const long long left = x + lo;
      const long long word = left >> 6;
      const int shift = static_cast<int>(left & 63);
      const bool spills = shift + (hi - lo + 1) > 64;
      for (const GlyphRowBits& r : brush) {
        const std::size_t index = static_cast<std::size_t>((y + r.dy) * wordsPerRow + word);
        setBits(index, r.bits << shift);
        if (spills) setBits(index + 1, r.bits >> (64 - shift));
      }
    } else {
      for (const GlyphRowBits& r : brush) {
        const long long py = y + r.dy;
        if (py < 0 || py >= h) continue;
        for (int bx = lo; bx <= hi; ++bx) {
          const long long px = x + bx;
          if (px < 0 || px >= w || !(r.bits & (std::uint64_t{1} << (bx - lo)))) continue;
          setBits(static_cast<std::size_t>(py * wordsPerRow + (px >> 6)), std::uint64_t{1} << (px & 63));
        }
      }
    }
    tl = std::min(tl, x + lo);
    tt = std::min(tt, y + lo);
    tr = std::max(tr, x + hi + 1);
    tb = std::max(tb, y + hi + 1);
  };
  // Segments are cut to the picture grown by the pen first, so that a far view's long lines cost little.
  const double xmin = -width - 1.0, ymin = -width - 1.0, xmax = w + width + 1.0, ymax = h + width + 1.0;
  for (std::size_t i = 0; i + 1 < client.size(); ++i) {
    double x0 = client[i].x, y0 = client[i].y, x1 = client[i + 1].x, y1 = client[i + 1].y;
    const bool last = i + 2 == client.size();
    // Liang-Barsky.
    double t0 = 0.0, t1 = 1.0;
    const double ddx = x1 - x0, ddy = y1 - y0;
    const double pv[4] = {-ddx, ddx, -ddy, ddy};
    const double qv[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
    bool outside = false;
    for (int k = 0; k < 4 && !outside; ++k) {
      if (pv[k] == 0.0) {
        outside = qv[k] < 0.0;
      } else {
        const double t = qv[k] / pv[k];
        if (pv[k] < 0.0) {
          t0 = std::max(t0, t);
        } else {
          t1 = std::min(t1, t);
        }
        outside = t0 > t1;
      }
    }
    if (outside) continue;
    const bool clippedEnd = t1 < 1.0;
    long long ax = std::llround(x0 + t0 * ddx), ay = std::llround(y0 + t0 * ddy);
    const long long bx = std::llround(x0 + t1 * ddx), by = std::llround(y0 + t1 * ddy);
    // Bresenham; the end pixel of a segment is the start of the next one, and a one-pixel line leaves out
    // its very last pixel as a cosmetic pen does.
    const long long sx = bx > ax ? 1 : -1, sy = by > ay ? 1 : -1;
    const long long adx = std::llabs(bx - ax), ady = std::llabs(by - ay);
    long long err = adx - ady;
    const bool drawEnd = clippedEnd || (last && !dropLastPixel);
    while (true) {
      const bool atEnd = ax == bx && ay == by;
      if (atEnd && !drawEnd) break;
      plot(ax, ay);
      if (atEnd) break;
      const long long e2 = 2 * err;
      if (e2 > -ady) {
        err -= ady;
        ax += sx;
      }
      if (e2 < adx) {
        err += adx;
        ay += sy;
      }
    }
  }
  // The polyline's pixels go into the picture's bits once each.
  for (const std::size_t index : lineWords) {
    parity[index] ^= line[index];
    line[index] = 0;
  }
  lineWords.clear();
  touched = RECT{static_cast<int>(std::max(0LL, tl)), static_cast<int>(std::max(0LL, tt)),
                 static_cast<int>(std::min<long long>(w, tr)), static_cast<int>(std::min<long long>(h, tb))};
}

void SelectionPreview::XorPolylines(CPuxView& view, const VcCoord& coord, const FPOINT* origin,
                                    const PreviewTransform& t, double dx, double dy) const {
  if (m_positions.empty()) return;
  QImage& image = view.BackBuffer().Bitmap().Image();
  if (!IsXorPicture(image)) return;
  MapPoint o{};
  if (origin && !coord.MapToDeviceF(*origin, o)) return;
  const POINT scroll = view.GetScrollPosition();
  // Dashed pens go through the DC, made when the first of them comes.
  std::unique_ptr<CDC> dc;
  CPen dashPen;
  CPen* oldPen = nullptr;
  int oldRop = R2_COPYPEN;
  RECT touched{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  int styleCode = 1;
  std::vector<POINT> line;
  auto flush = [&] {
    if (line.size() >= 2) {
      int style = PS_SOLID, width = 1;
      const int kind = DecodeLineStyle(styleCode, style, width);
      const bool solid = kind == PEN_KIND_DRAWN || (style & PS_STYLE_MASK) == PS_SOLID;
      // On a buffer of more pixels than units every line goes through the DC, which draws in units.
      if (solid && image.devicePixelRatio() == 1.0) {
        CPen pen;
        MakeLinePen(styleCode, pen);
        // Thin cosmetic pens leave out the last pixel of a line; wide and geometric ones do not.
        XorBand(image, line, pen.Width(), pen.IsThinCosmetic(), touched);
      } else {
        if (!dc) {
          dc = view.GetPreparedClientDC();
          oldRop = dc->SetROP2(R2_XORPEN);
          dc->SelectObject(CBrush::Stock(NULL_BRUSH));
          dc->SetBkMode(TRANSPARENT);
        }
        CPen* previous = dc->SelectObject(static_cast<CPen*>(nullptr));
        if (!oldPen) oldPen = previous;
        dashPen = CPen();
        MakeLinePen(styleCode, dashPen);
        dc->SelectObject(&dashPen);
        for (POINT& p : line) p = POINT{p.x + scroll.x, p.y + scroll.y};
        dc->Polyline(line.data(), static_cast<int>(line.size()));
      }
    }
    line.clear();
  };
  for (const FPOINT& p : m_positions) {
    if (p.x == kHeaderX) {
      flush();
      styleCode = static_cast<int>(p.y);
      continue;
    }
    POINT d;
    if (origin) {
      MapPoint q;
      if (!coord.MapToDeviceF(p, q)) continue;
      const double ox = q.x - o.x, oy = q.y - o.y;
      d.x = RoundHalfAwayFromZero(o.x + t.a * ox + t.b * oy);
      d.y = RoundHalfAwayFromZero(o.y + t.c * ox + t.d * oy);
    } else if (!coord.MapXYToDevice(p.x + dx, p.y + dy, d)) {
      continue;
    }
    d.x -= scroll.x;
    d.y -= scroll.y;
    if (!line.empty() && line.back().x == d.x && line.back().y == d.y) continue;
    line.push_back(d);
  }
  flush();
  if (dc) {
    dc->SelectObject(oldPen);
    dc->SetROP2(oldRop);
    // The DC paints into the picture; it lets go of it before the bits change.
    dc.reset();
  }
  if (touched.left >= touched.right || touched.top >= touched.bottom) return;
  ApplyMask(image, touched);
  view.BackBuffer().ReportTouched(touched);
}

void SelectionPreview::XorAtOffset(CPuxView& view, const VcCoord& coord, double dx, double dy) const {
  if (m_kind == GEOM_POINT) {
    std::vector<POINT>& places = m_places;
    std::vector<int>& codes = m_codes;
    places.clear();
    codes.clear();
    for (std::size_t i = 0; i + 1 < m_positions.size(); i += 2) {
      POINT d;
      if (!coord.MapXYToDevice(m_positions[i + 1].x + dx, m_positions[i + 1].y + dy, d)) continue;
      places.push_back(d);
      codes.push_back(static_cast<int>(m_positions[i].y));
    }
    XorGlyphs(view, places, codes);
  } else if (m_kind == GEOM_LINE || m_kind == GEOM_POLYGON) {
    XorPolylines(view, coord, nullptr, PreviewTransform{}, dx, dy);
  }
}

void SelectionPreview::XorAbout(CPuxView& view, const VcCoord& coord, const FPOINT& origin,
                                const PreviewTransform& t) const {
  if (m_kind == GEOM_POINT) {
    MapPoint o;
    if (!coord.MapToDeviceF(origin, o)) return;
    std::vector<POINT>& places = m_places;
    std::vector<int>& codes = m_codes;
    places.clear();
    codes.clear();
    for (std::size_t i = 0; i + 1 < m_positions.size(); i += 2) {
      MapPoint q;
      if (!coord.MapToDeviceF(m_positions[i + 1], q)) continue;
      const double ox = q.x - o.x, oy = q.y - o.y;
      places.push_back(POINT{RoundHalfAwayFromZero(o.x + t.a * ox + t.b * oy),
                             RoundHalfAwayFromZero(o.y + t.c * ox + t.d * oy)});
      codes.push_back(static_cast<int>(m_positions[i].y));
    }
    XorGlyphs(view, places, codes);
  } else if (m_kind == GEOM_LINE || m_kind == GEOM_POLYGON) {
    XorPolylines(view, coord, &origin, t, 0.0, 0.0);
  }
}

// ---- Magenta previews ------------------------------------------------------------------------------------

void SelectionPreview::DrawOutlines(CPuxView& view, double dx, double dy, double angle) const {
  if (!m_drawer || m_kind != GEOM_POINT) return;
  std::unique_ptr<CDC> dc = view.GetPreparedClientDC();
  if (!dc) return;
  MagentaScope magenta(dc.get());
  for (std::size_t i = 0; i + 1 < m_positions.size(); i += 2) {
    m_drawer->DrawPointOutline(dc.get(), static_cast<int>(m_positions[i].x), static_cast<int>(m_positions[i].y),
                               dx, dy, angle);
  }
}

void SelectionPreview::RemoveOutlines(CPuxView& view, double dx, double dy, double angle) const {
  if (!m_drawer || m_kind != GEOM_POINT) return;
  std::unique_ptr<CDC> dc = view.GetPreparedClientDC();
  if (!dc) return;
  for (std::size_t i = 0; i + 1 < m_positions.size(); i += 2) {
    RECT r;
    if (m_drawer->GetPointOutlineRect(dc.get(), static_cast<int>(m_positions[i].x),
                                      static_cast<int>(m_positions[i].y), dx, dy, angle, r)) {
      view.InvalidateClientRect(r);
    }
  }
  dc.reset();
  view.UpdateViewNow();
}

void SelectionPreview::DrawAnnotations(CPuxView& view, const VcCoord& coord, double dx, double dy, double angle,
                                       bool anchors) const {
  if (!m_drawer || m_kind != GEOM_TEXT) return;
  std::unique_ptr<CDC> dc = view.GetPreparedClientDC();
  if (!dc) return;
  MagentaScope magenta(dc.get());
  for (int id : m_ids) m_drawer->DrawAnnotationPreview(dc.get(), id, dx, dy, angle);
  if (!anchors) return;
  for (const FPOINT& p : m_positions) {
    POINT d;
    if (!coord.MapXYToDevice(p.x + dx, p.y + dy, d)) continue;
    dc->MoveTo(d.x - 3, d.y - 3);
    dc->LineTo(d.x + 4, d.y + 4);
    dc->MoveTo(d.x - 3, d.y + 3);
    dc->LineTo(d.x + 4, d.y - 4);
    dc->Ellipse(d.x - 5, d.y - 5, d.x + 6, d.y + 6);
  }
}

void SelectionPreview::RemoveAnnotations(CPuxView& view, const VcCoord& coord, double dx, double dy, double angle,
                                         bool anchors) const {
  if (!m_drawer || m_kind != GEOM_TEXT) return;
  std::unique_ptr<CDC> dc = view.GetPreparedClientDC();
  if (!dc) return;
  for (int id : m_ids) {
    POINT frame[5];
    if (m_drawer->GetAnnotationFrame(dc.get(), id, dx, dy, angle, frame)) {
      view.InvalidateClientRect(BoundsOfFrame(frame));
    }
  }
  if (anchors) {
    const POINT scroll = view.GetScrollPosition();
    for (const FPOINT& p : m_positions) {
      POINT d;
      if (!coord.MapXYToDevice(p.x + dx, p.y + dy, d)) continue;
      const int x = d.x - scroll.x, y = d.y - scroll.y;
      view.InvalidateClientRect(RECT{x - 6, y - 6, x + 7, y + 7});
    }
  }
  dc.reset();
  view.UpdateViewNow();
}
