/*
 * Draws point symbols and edit marks around a device point, either scaled to an output resolution
 * or at fixed screen sizes, and draws large numbers of equal edit marks in batches. The
 * single-mark functions mostly use the pen and brush already selected, so the caller must set
 * these up first. A batch renders its mark once into a scratch picture, keeps the pixels as a
 * stamp and writes that stamp at all collected places on a flush. Where stamping is not possible,
 * it keeps the points in a list and draws them through the single-mark functions.
 */
#include "view/marks/Marks.h"

#include <algorithm>
#include <cmath>

#include <QImage>

#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"

namespace {

// k screen pixels at the output resolution.
int MarkScale(double k, int dpi) { return static_cast<int>(k * dpi / 109.0); }

void MarkCircle(CDC* dc, int x, int y, int r) { dc->Ellipse(x - r, y - r, x + r + 1, y + r + 1); }

// Only the inside uses the given colour; the rim is drawn with the pen that is currently selected.
void MarkFilledCircle(CDC* dc, int x, int y, int r, COLORREF color) {
  CBrush brush(color);
  CBrush* old = dc->SelectObject(&brush);
  MarkCircle(dc, x, y, r);
  dc->SelectObject(old);
}

// Filled with the current brush, so an open square needs a hollow brush to be selected.
void MarkSquare(CDC* dc, int x, int y, int h) { dc->Rectangle(x - h, y - h, x + h + 1, y + h + 1); }

void MarkLine(CDC* dc, int x0, int y0, int x1, int y1) {
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
}

// Six lines with g the long and h the short reach.
void MarkStar(CDC* dc, int x, int y, int g, int h) {
  // All six strokes run at 45 degrees, three in each direction. The outer ones move g + h along
  // both axes, for example 11 each way with g = 6 and h = 5.
  MarkLine(dc, x - g, y - h, x + h, y + g);
  MarkLine(dc, x - g, y - g, x + g, y + g);
  MarkLine(dc, x - h, y - g, x + g, y + h);
  MarkLine(dc, x - g, y + h, x + h, y - g);
  MarkLine(dc, x - g, y + g, x + g, y - g);
  MarkLine(dc, x - h, y + g, x + g, y - h);
}

// A solid square of side `side` with its top-left corner at (x, y).
void MarkSolidSquare(CDC* dc, int x, int y, int side, COLORREF color) {
  // A side of 1 unit scales to 0 below 109 dpi, which would make the mark vanish.
  if (side < 1) side = 1;
  dc->FillSolidRect(RECT{x, y, x + side, y + side}, color);
}

}  // namespace

// Unknown codes draw nothing. The colour argument matters only for the solid symbols 104-106 and
// the thick cross 109; the others appear in the colour of the selected pen.
void DrawPointSymbolPrint(CDC* dc, int x, int y, int code, COLORREF color, int dpi) {
  if (!dc) return;
  // Sizes are cut off, not rounded: 3 becomes 2 at 96 dpi (2.64) and 6 at 218 dpi.
  auto r = [dpi](double k) { return MarkScale(k, dpi); };
  switch (code) {
    case 0: {
      const int a = r(3);
      // A line leaves out its last pixel, so the end points go one further to make both arms
      // equally long.
      MarkLine(dc, x - a, y - a, x + a + 1, y + a + 1);
      MarkLine(dc, x - a, y + a, x + a + 1, y - a - 1);
      MarkCircle(dc, x, y, r(5));
      break;
    }
    case 101: {
      const int a = r(3.5);
      MarkLine(dc, x, y - a, x, y + a + 1);
      MarkLine(dc, x - a, y, x + a + 1, y);
      MarkCircle(dc, x, y, a);
      MarkCircle(dc, x, y, r(4));
      break;
    }
    case 102:
      // Two circles of neighbouring radii form one thicker ring. At 109 dpi the radii are 2 and 3.
      MarkCircle(dc, x, y, r(2.3));
      MarkCircle(dc, x, y, r(3));
      break;
    case 103:
      MarkCircle(dc, x, y, r(2));
      break;
    case 104:
      MarkFilledCircle(dc, x, y, r(2), color);
      break;
    case 105:
      MarkFilledCircle(dc, x, y, r(1), color);
      break;
    case 106:
      MarkSolidSquare(dc, x, y, r(1), color);
      break;
    case 107: {
      const int a = r(4);
      // A polyline does not close itself, so the first corner is repeated. It also leaves the
      // inside unfilled whatever brush is selected.
      POINT pts[4] = {{x, y - a}, {x - a, y + a}, {x + a, y + a}, {x, y - a}};
      dc->Polyline(pts, 4);
      break;
    }
    case 108: {
      const int a = r(4);
      MarkLine(dc, x - a, y - a, x + a, y + a);
      MarkLine(dc, x - a, y + a, x + a, y - a);
      break;
    }
    case 109: {
      // Flat caps stop the thick arms at their end points; other caps would lengthen them by half
      // the pen width. The old pen must be selected again before this one is destroyed.
      CPen pen;
      pen.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, r(2), color);
      CPen* old = dc->SelectObject(&pen);
      const int a = r(5);
      MarkLine(dc, x - a, y, x + a + 1, y);
      MarkLine(dc, x, y - a, x, y + a + 1);
      dc->SelectObject(old);
      break;
    }
    case 110:
      MarkCircle(dc, x, y, r(8));
      MarkCircle(dc, x, y, r(7));
      break;
    default:
      break;
  }
}

void DrawEditMarkPrint(CDC* dc, int x, int y, int type, COLORREF color, int dpi) {
  if (!dc) return;
  auto r = [dpi](double k) { return MarkScale(k, dpi); };
  switch (type) {
    case 0:
      MarkCircle(dc, x, y, r(4));
      break;
    case 1:
      MarkSquare(dc, x, y, r(3));
      break;
    case 2: {
      const int a = r(3);
      MarkLine(dc, x - a, y - a, x + a + 1, y + a + 1);
      MarkLine(dc, x - a, y + a, x + a + 1, y - a - 1);
      break;
    }
    case 3:
      MarkCircle(dc, x, y, r(7));
      MarkCircle(dc, x, y, r(8));
      break;
    case 4:
      MarkSquare(dc, x, y, r(6));
      MarkSquare(dc, x, y, r(7));
      break;
    case 5:
      MarkStar(dc, x, y, r(6), r(5));
      break;
    case 6:
      MarkSolidSquare(dc, x, y, r(1), color);
      break;
    case 7:
      MarkFilledCircle(dc, x, y, r(1), color);
      break;
    case 8:
      MarkFilledCircle(dc, x, y, r(2), color);
      break;
    default:
      break;
  }
}

// Sizes are fixed in device units and ignore the resolution. As in the print form, an unknown type
// draws nothing.
void DrawEditMarkScreen(CDC* dc, int x, int y, int type, COLORREF color) {
  if (!dc) return;
  switch (type) {
    case 0:
      MarkCircle(dc, x, y, 4);
      break;
    case 1:
      MarkSquare(dc, x, y, 3);
      break;
    case 2:
      MarkLine(dc, x - 3, y - 3, x + 4, y + 4);
      MarkLine(dc, x - 3, y + 3, x + 4, y - 4);
      break;
    case 3:
      MarkCircle(dc, x, y, 7);
      MarkCircle(dc, x, y, 8);
      break;
    case 4:
      MarkSquare(dc, x, y, 6);
      MarkSquare(dc, x, y, 7);
      break;
    case 5:
      // Three parallel strokes each way, centred on the point (the print form's star is not).
      MarkLine(dc, x - 6, y - 5, x + 6, y + 7);
      MarkLine(dc, x - 6, y - 6, x + 7, y + 7);
      MarkLine(dc, x - 5, y - 6, x + 7, y + 6);
      MarkLine(dc, x - 6, y + 5, x + 6, y - 7);
      MarkLine(dc, x - 6, y + 6, x + 7, y - 7);
      MarkLine(dc, x - 5, y + 6, x + 7, y - 6);
      break;
    case 6:
      if (dc->GetROP2() == R2_XORPEN) {
        // A one-pixel mark that a second drawing removes again.
        COLORREF under = dc->GetPixel(x, y);
        // The XOR is worked out by hand on the pixel read back. Over 0xFFFFFF the colour 0x0000FF
        // gives 0xFFFF00, and a second pass gives 0xFFFFFF again. An invalid result means the
        // pixel could not be read, so there is nothing to combine with.
        if (under != CLR_INVALID) dc->SetPixel(x, y, under ^ (color & 0xFFFFFF));
      } else {
        dc->FillSolidRect(RECT{x, y, x + 1, y + 1}, color);
      }
      break;
    case 7:
      // A 2 x 2 dot in the current pen.
      MarkLine(dc, x - 1, y - 1, x + 1, y - 1);
      MarkLine(dc, x - 1, y, x + 1, y);
      break;
    case 8:
      // A round 4 x 4 dot.
      MarkLine(dc, x - 1, y - 2, x + 1, y - 2);
      // The four rows are 2, 4, 4 and 2 pixels long, since each line omits its end point.
      MarkLine(dc, x - 2, y - 1, x + 2, y - 1);
      MarkLine(dc, x - 2, y, x + 2, y);
      MarkLine(dc, x - 1, y + 1, x + 1, y + 1);
      break;
    default:
      break;
  }
}

// ---- Batches --------------------------------------------------------------------------------------------------

namespace {

// The largest clip box whose places are told apart (bits); a larger one draws every mark.
constexpr long long kMaxMarkGrid = 1LL << 28;

}  // namespace

EditMarkBatch::EditMarkBatch(CDC* dc, int type, COLORREF color, int penWidth, bool print, int dpi)
    : m_dc(dc), m_type(type), m_color(color), m_penWidth(penWidth), m_print(print), m_dpi(dpi) {}

// Draws whatever is still waiting, so the device context must outlive the batch.
EditMarkBatch::~EditMarkBatch() { Flush(); }

// Decides once whether marks can be stamped and builds the stamp. Every early return leaves the
// batch to draw its marks one by one; the flag is set first so that a failed attempt is not
// repeated.
void EditMarkBatch::Prepare() {
  m_prepared = true;
  // A stamp replaces pixels outright, so it fits only plain copy drawing on a target whose pixels
  // are written directly. A mode such as XOR depends on what lies beneath.
  if (!m_dc || !m_dc->WritesPixelsDirectly() || m_dc->GetROP2() != R2_COPYPEN) return;
  m_box = m_dc->GetClipBox();
  const long long w = static_cast<long long>(m_box.right) - m_box.left;
  const long long h = static_cast<long long>(m_box.bottom) - m_box.top;
  // The product is computed in 64 bits to avoid overflow. At the limit, one bit per place takes 32
  // MiB.
  if (w <= 0 || h <= 0 || w * h > kMaxMarkGrid) return;
  // The mark drawn once in black on white about the middle of a picture with room to spare; shapes do not
  // depend on the colour.
  const int r = 12 + 2 * m_penWidth + (m_print ? std::max(MarkScale(9, m_dpi), 9) : 9);
  // A screen mark with pen width 1 gives r = 23 and a picture 47 units wide. Very thick pens or
  // high resolutions would make the scratch picture too large to be worthwhile.
  if (r > 1000) return;
  const int side = 2 * r + 1;
  // Drawn at the target's resolution; on a target of more pixels than units the offsets are its pixels.
  const double ratio = m_dc->DevicePixelRatio();
  CBitmap picture;
  if (!picture.CreateColor(side, side, ratio)) return;
  {
    // The inner block ends the scratch context before the picture's pixels are read.
    CDC scratch;
    scratch.CreateCompatibleDC(m_dc);
    scratch.SelectObject(&picture);
    scratch.FillSolidRect(RECT{0, 0, side, side}, 0xFFFFFF);
    CPen pen(PS_SOLID, m_penWidth, 0);
    scratch.SelectObject(&pen);
    scratch.SelectStockObject(NULL_BRUSH);
    if (m_print) {
      DrawEditMarkPrint(&scratch, r, r, m_type, 0, m_dpi);
    } else {
      DrawEditMarkScreen(&scratch, r, r, m_type, 0);
    }
    // The local pen is destroyed before the scratch context, so a stock pen has to take its place
    // first.
    scratch.SelectStockObject(BLACK_PEN);
  }
  m_stamp.clear();
  m_reach = RECT{0, 0, 0, 0};
  m_stampInPixels = ratio != 1.0;
  const QImage& image = picture.Image();
  const int centre = static_cast<int>(std::floor(r * ratio));
  // The unit a pixel lies in, about the mark's point.
  const auto unit = [&](int p) { return static_cast<int>(std::ceil((p + 1) / ratio)) - 1 - r; };
  // Every pixel that is not white belongs to the mark. With ratio 2 and r = 23 the centre is pixel
  // 46; pixels 46 and 47 lie in unit 0, and 48 lies in unit 1.
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) continue;
      // A mark reaching the picture's edge may have been cut: it is drawn one by one.
      if (x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1) return;
      m_reach.left = std::min(m_reach.left, unit(x));
      m_reach.top = std::min(m_reach.top, unit(y));
      m_reach.right = std::max(m_reach.right, unit(x));
      m_reach.bottom = std::max(m_reach.bottom, unit(y));
      m_stamp.push_back(POINT{x - centre, y - centre});
    }
  }
  m_gridWidth = static_cast<int>(w);
  // One bit for each place in the clip box, rounded up to whole words: 1000 places need 16.
  m_seen.assign(static_cast<std::size_t>((w * h + 63) / 64), 0);
  m_stamped = true;
}

// The first point triggers the preparation. If that yields a stamp, the point goes back through
// Add; otherwise it waits in the list for the next flush.
void EditMarkBatch::AddOther(int x, int y) {
  if (!m_dc) return;
  if (!m_prepared) {
    Prepare();
    if (m_stamped) {
      Add(x, y);
      return;
    }
  }
  m_each.push_back(POINT{x, y});
}

// The caller must have checked the device context. Points are drawn in the order they were added,
// with a hollow brush so that circles and squares stay open.
void EditMarkBatch::DrawEach() {
  CPen pen(PS_SOLID, m_penWidth, m_color);
  CPen* oldPen = m_dc->SelectObject(&pen);
  void* oldBrush = m_dc->SelectStockObject(NULL_BRUSH);
  for (const POINT& p : m_each) {
    if (m_print) {
      DrawEditMarkPrint(m_dc, p.x, p.y, m_type, m_color, m_dpi);
    } else {
      DrawEditMarkScreen(m_dc, p.x, p.y, m_type, m_color);
    }
  }
  m_dc->SelectObject(static_cast<CBrush*>(oldBrush));
  m_dc->SelectObject(oldPen);
}

// Can be called repeatedly: both lists are emptied while the stamp is kept for later points.
void EditMarkBatch::Flush() {
  if (!m_dc) return;
  if (!m_each.empty()) DrawEach();
  m_each.clear();
  if (m_places.empty()) return;
  if (!m_stamp.empty()) {
    m_dc->SetPixelPattern(m_stamp.data(), static_cast<int>(m_stamp.size()), m_places.data(),
                          static_cast<int>(m_places.size()), m_color, m_stampInPixels);
  }
  // Only the places of this flush are cleared, so a batch flushed often stays linear.
  for (const POINT& p : m_places) {
    // Row times width plus column, relative to the clip box, so each point must lie inside it. In
    // a box 100 wide, column 5 of row 2 is place 205, which is bit 13 of word 3.
    const std::size_t place = static_cast<std::size_t>(p.y - m_box.top) * static_cast<std::size_t>(m_gridWidth) +
                              static_cast<std::size_t>(p.x - m_box.left);
    m_seen[place / 64] &= ~(std::uint64_t{1} << (place % 64));
  }
  m_places.clear();
}
