// The marks the library draws with shapes and text: the shape marks 1-39, the official map symbols and the
// text marks.
#include <algorithm>
#include <cmath>

#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "view/marks/MarkLib.h"
#include "view/marks/MarkLibData.h"
#include "view/VcCoord.h"

namespace {

// Selects a pen and a brush for one shape and puts the previous ones back when it ends.
class MarkShapeTools {
 public:
  // The pen and brush must outlive this object, since they stay selected until it ends. Declaring
  // them before it is enough, because locals are destroyed in reverse order.
  MarkShapeTools(CDC* dc, CPen* pen, CBrush* brush) : m_dc(dc) {
    m_oldPen = dc->SelectObject(pen);
    m_oldBrush = dc->SelectObject(brush);
  }
  // Putting the first pen and brush back also undoes any later selection. That is why a symbol can
  // switch to another brush halfway through without restoring it itself.
  ~MarkShapeTools() {
    m_dc->SelectObject(m_oldPen);
    m_dc->SelectObject(m_oldBrush);
  }
  // A copy would restore the old tools a second time, possibly in the middle of another shape.
  MarkShapeTools(const MarkShapeTools&) = delete;
  MarkShapeTools& operator=(const MarkShapeTools&) = delete;

 private:
  CDC* m_dc;
  CPen* m_oldPen;
  CBrush* m_oldBrush;
};

// The right and bottom edges of the box are exclusive, so the extra 1 keeps the figure symmetric
// about (x, y). With r = 4 the box runs from x - 4 to x + 5, which is 9 wide with x in the middle.
void MarkShapeCircle(CDC* dc, int x, int y, int r) { dc->Ellipse(x - r, y - r, x + 1 + r, y + 1 + r); }
void MarkShapeOval(CDC* dc, int x, int y, int a, int b) { dc->Ellipse(x - a, y - b, x + 1 + a, y + 1 + b); }
void MarkShapeSquare(CDC* dc, int x, int y, int r) { dc->Rectangle(x - r, y - r, x + 1 + r, y + 1 + r); }

void MarkShapeLine(CDC* dc, int x0, int y0, int x1, int y1) {
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
}

// The arrow outline at 96 dpi, pointing up.
constexpr double kMarkArrow[7][2] = {{-1.5, 8}, {-1.5, -0.5}, {-5, 2}, {0, -9}, {5, 2}, {1.5, -0.5}, {1.5, 8}};

}  // namespace

// Tries the code as a shape mark, then as a map symbol, then as a text mark. A false result means
// nothing was drawn: the device context is null, the code belongs to none of the groups, or its
// size style is not known. MakeIcon relies on this to fall back to its numbered badge. Pen, brush,
// font, text colour, background mode and alignment are put back before returning.
bool MarkLib::DrawShapeMark(CDC* dc, int x, int y, COLORREF colour, int code) {
  if (!dc) return false;
  colour &= 0xFFFFFF;
  auto S = [this](double k) { return Scaled(k); };

  // ---- Shape marks -------------------------------------------------------------------------------------------
  if (code >= 1 && code <= 39) {
    // The white halo is drawn under or around a mark so that it stands out from a dark or busy
    // background.
    CPen halo;
    halo.ExtCreatePen(PS_GEOMETRIC | PS_SOLID, S(1), 0xFFFFFF);
    CPen outline(PS_SOLID, S(1), 0x000000);
    CBrush white(0xFFFFFF);
    CBrush fill(colour);
    // Sizes of the four variants: small (1-5), large (6-10), 30-34 and 35-39.
    const int variant = code <= 5 ? 0 : code <= 10 ? 1 : code >= 35 ? 3 : code >= 30 ? 2 : -1;
    // Reduces the code to one of five shapes, with the variant as the index into the size arrays.
    // Code 7 is variant 1 and kind 2, the large triangle; code 37 is variant 3 and kind 3, a
    // square. Codes 11-29 get variant -1 and skip the switch.
    const int kind = variant == 0 ? code : variant == 1 ? code - 5 : variant == 2 ? code - 29 : variant == 3 ? code - 34 : 0;
    if (variant >= 0) {
      switch (kind) {
        case 1: {
          // The white disc has to come first, because the coloured one is painted over it and
          // leaves only a rim. In the small variant radius 5 lies under radius 4.
          const double halos[4] = {5, 8, 6, 7}, discs[4] = {4, 6.5, 5, 6};
          {
            MarkShapeTools t(dc, &halo, &white);
            MarkShapeCircle(dc, x, y, S(halos[variant]));
          }
          MarkShapeTools t(dc, &outline, &fill);
          MarkShapeCircle(dc, x, y, S(discs[variant]));
          return true;
        }
        case 2: {
          // The halo triangle has corner distances of its own instead of one common size. For the
          // small variant it reaches 5.5 up, 5.5 sideways and 5 down, around a coloured triangle
          // that reaches 4 each way.
          const double top[4] = {5.5, 9, 6.5, 7.5}, side[4] = {5.5, 8.5, 6.5, 7.5}, base[4] = {5, 7.5, 6, 7};
          const double size[4] = {4, 6, 5, 6};
          {
            MarkShapeTools t(dc, &halo, &white);
            POINT h[3] = {{x, y - S(top[variant])}, {x - S(side[variant]), y + S(base[variant])},
                          {x + S(side[variant]), y + S(base[variant])}};
            dc->Polygon(h, 3);
          }
          MarkShapeTools t(dc, &outline, &fill);
          const int s = S(size[variant]);
          POINT c[3] = {{x, y - s}, {x - s, y + s}, {x + s, y + s}};
          dc->Polygon(c, 3);
          return true;
        }
        case 3: {
          const double halos[4] = {5, 8, 6, 7}, squares[4] = {4, 6.5, 5, 6};
          {
            MarkShapeTools t(dc, &halo, &white);
            MarkShapeSquare(dc, x, y, S(halos[variant]));
          }
          MarkShapeTools t(dc, &outline, &fill);
          MarkShapeSquare(dc, x, y, S(squares[variant]));
          return true;
        }
        case 4: {
          const double wide[4] = {4, 7, 5, 6}, narrow[4] = {3.5, 6.5, 4.5, 5.5};
          // The cross is stroked twice, first wide in white and then narrower and half a unit
          // shorter in colour, so white remains visible on both sides and at the tips. Both
          // strokes of a pass are finished before the next pass, otherwise white would cut through
          // the coloured crossing.
          CPen thickWhite(PS_SOLID, S(4), 0xFFFFFF);
          CPen coloured(PS_SOLID, S(2), colour);
          for (int pass = 0; pass < 2; ++pass) {
            CPen* old = dc->SelectObject(pass == 0 ? &thickWhite : &coloured);
            const int a = S(pass == 0 ? wide[variant] : narrow[variant]);
            MarkShapeLine(dc, x - a, y - a, x + a, y + a);
            MarkShapeLine(dc, x - a, y + a, x + a, y - a);
            dc->SelectObject(old);
          }
          return true;
        }
        case 5: {
          // One thick white ring lies under two thin coloured ones, placed 1 unit outside and
          // inside it. In the small variant the band has radius 3 and width 5, so it covers about
          // 0.5 to 5.5, with the coloured circles at 4 and 2. The hollow brush leaves the middle
          // unpainted.
          const double band[4] = {3, 6, 4, 5}, outer[4] = {4, 7, 5, 6}, inner[4] = {2, 5, 3, 4};
          CPen thickWhite(PS_SOLID, S(5), 0xFFFFFF);
          CPen coloured(PS_SOLID, S(1), colour);
          CBrush* hollow = CBrush::Stock(NULL_BRUSH);
          {
            MarkShapeTools t(dc, &thickWhite, hollow);
            MarkShapeCircle(dc, x, y, S(band[variant]));
          }
          MarkShapeTools t(dc, &coloured, hollow);
          MarkShapeCircle(dc, x, y, S(outer[variant]));
          MarkShapeCircle(dc, x, y, S(inner[variant]));
          return true;
        }
        default:
          break;
      }
    }
    // These are plain dots with radii 3.5, 2.5 and 1.5. The smallest takes a thinner white rim,
    // held at 1 or more because half a unit can scale down to 0.
    if (code <= 21 && code >= 19) {
      if (code == 21) {
        CPen thin;
        thin.ExtCreatePen(PS_GEOMETRIC | PS_SOLID, std::max(1, S(0.5)), 0xFFFFFF);
        MarkShapeTools t(dc, &thin, &fill);
        MarkShapeCircle(dc, x, y, S(1.5));
      } else {
        MarkShapeTools t(dc, &halo, &fill);
        MarkShapeCircle(dc, x, y, S(code == 19 ? 3.5 : 2.5));
      }
      return true;
    }
    // Arrows: 11-18 in steps of 45 degrees from up, 22-29 half a step further.
    const double degrees = code <= 18 ? (code - 11) * 45.0 : (code - 22) * 45.0 + 22.5;
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    POINT pts[8];
    // With y pointing down, this rotation turns clockwise: at 90 degrees the tip (0, -9) becomes
    // (9, 0) and points right. Rounding happens once, after rotating and scaling, so errors do not
    // add up.
    for (int i = 0; i < 7; ++i) {
      const double px = kMarkArrow[i][0], py = kMarkArrow[i][1];
      pts[i].x = x + RoundHalfAwayFromZero((px * c - py * s) * m_dpi / 96.0);
      pts[i].y = y + RoundHalfAwayFromZero((px * s + py * c) * m_dpi / 96.0);
    }
    pts[7] = pts[0];
    MarkShapeTools t(dc, &halo, &fill);
    dc->Polygon(pts, 8);
    return true;
  }

  // ---- Official map symbols ------------------------------------------------------------------------------------
  {
    CPen pen1(PS_SOLID, S(1), colour);
    CPen pen2(PS_SOLID, S(2), colour);
    CBrush fill(colour);
    CBrush* white = CBrush::Stock(WHITE_BRUSH);
    CBrush* hollow = CBrush::Stock(NULL_BRUSH);
    switch (code) {
      case 1002: {
        MarkShapeTools t(dc, &pen1, white);
        POINT tri[3] = {{x, y - S(5)}, {x - S(5), y + S(4)}, {x + S(5), y + S(4)}};
        dc->Polygon(tri, 3);
        // The triangle needed the white brush and the centre dot needs the solid one. The guard
        // still restores the caller's brush afterwards.
        dc->SelectObject(&fill);
        dc->Ellipse(x - S(1), y, x + S(2), y + S(3));
        return true;
      }
      case 1003: {
        MarkShapeTools t(dc, &pen1, white);
        MarkShapeSquare(dc, x, y, S(4));
        dc->SelectObject(&fill);
        MarkShapeCircle(dc, x, y, S(1));
        return true;
      }
      case 1011: {
        // The zigzag starts at the apex of the triangle, 2 units above the point, and runs up and
        // to the right. It is a polyline, so the white brush does not fill it.
        CPen geometric;
        geometric.ExtCreatePen(PS_GEOMETRIC | PS_SOLID, S(1), colour);
        MarkShapeTools t(dc, &geometric, white);
        POINT zigzag[6] = {{x, y - S(2)},        {x, y - S(9)},        {x + S(2), y - S(6)},
                           {x + S(4), y - S(9)}, {x + S(6), y - S(6)}, {x + S(8), y - S(9)}};
        dc->Polyline(zigzag, 6);
        POINT tri[3] = {{x, y - S(2)}, {x - S(5), y + S(7)}, {x + S(5), y + S(7)}};
        dc->Polygon(tri, 3);
        dc->SelectObject(&fill);
        dc->Ellipse(x - S(1), y + S(3), x + S(2), y + S(6));
        return true;
      }
      case 1062: {
        {
          MarkShapeTools t(dc, &pen2, white);
          MarkShapeCircle(dc, x, y, S(6.5));
        }
        MarkShapeTools t(dc, &pen1, hollow);
        MarkShapeCircle(dc, x, y, S(4));
        return true;
      }
      case 1063: {
        MarkShapeTools t(dc, &pen1, white);
        MarkShapeCircle(dc, x, y, S(6));
        return true;
      }
      case 2001: {
        {
          MarkShapeTools t(dc, &pen1, white);
          MarkShapeSquare(dc, x, y, S(8));
        }
        {
          MarkShapeTools t(dc, &pen2, hollow);
          MarkShapeOval(dc, x, y, S(7), S(5));
        }
        MarkShapeTools t(dc, &pen1, hollow);
        MarkShapeOval(dc, x, y, S(4), S(2.5));
        return true;
      }
      case 2002: {
        {
          MarkShapeTools t(dc, &pen2, white);
          MarkShapeOval(dc, x, y, S(7.5), S(5.5));
        }
        MarkShapeTools t(dc, &pen1, hollow);
        MarkShapeOval(dc, x, y, S(4.5), S(3));
        return true;
      }
      case 2011:
      case 2012:
      case 2021:
      case 2022:
      case 2031:
      case 2032: {
        MarkShapeTools t(dc, &pen1, white);
        // Odd codes get a square frame, and it must be drawn before the circle because its white
        // filling would cover it. The centre depends on the pair: solid for 2011 and 2012, a
        // second ring for 2021 and 2022, empty for 2031 and 2032. So 2021 is a square, a circle
        // and an inner ring.
        if (code % 2) MarkShapeSquare(dc, x, y, S(8));
        MarkShapeCircle(dc, x, y, S(5));
        if (code == 2011 || code == 2012) {
          dc->SelectObject(&fill);
          MarkShapeCircle(dc, x, y, S(2));
        } else if (code == 2021 || code == 2022) {
          dc->SelectObject(hollow);
          MarkShapeCircle(dc, x, y, S(3));
        }
        return true;
      }
      // Codes without a drawing here go on to the text marks.
      default:
        break;
    }
  }

  // ---- Text marks -----------------------------------------------------------------------------------------------
  const MarkTextMark* mark = FindMarkTextMark(code);
  const bool large = IsLargeTextMark(code);
  if (!mark && !large) return false;
  const COLORREF oldText = dc->GetTextColor();
  CFont font;
  const char* face = "ＭＳ Ｐゴシック"_sj;
  std::string text;
  if (mark) {
    int w = 0, h = 0, height = 0, weight = 0;
    // Leaving here is harmless to the device context, as nothing has been selected or recoloured
    // yet.
    if (!getMarkSize(mark->sizeStyle, m_dpi, &w, &h, &height, &weight)) return false;
    const bool filled = IsFilledTextMark(code);
    CPen pen(PS_SOLID, m_dpi / 96, colour);
    CBrush fill(colour);
    {
      // The guard ends with this block, so the caller's pen and brush are back before the text is
      // drawn.
      MarkShapeTools t(dc, &pen, filled ? &fill : CBrush::Stock(WHITE_BRUSH));
      if (mark->square) {
        dc->Rectangle(x - w, y - h, x + w + 1, y + h + 1);
      } else {
        dc->Ellipse(x - w, y - h, x + w + 1, y + h + 1);
      }
    }
    font.CreateFont(height, weight, face);
    dc->SetTextColor(filled ? 0xFFFFFF : colour);
    // A lone 0x5C is the yen sign of Japanese fonts; the fonts here draw a backslash for it.
    text = std::string(mark->text) == "\x5C" ? std::string("￥"_sj) : std::string(mark->text);
  } else {
    // A negative height asks for the character height without internal leading, as in GDI. That is
    // 18 at 96 dpi and 36 at 192 dpi.
    font.CreateFont(-RoundHalfAwayFromZero(18.0 * m_dpi / 96.0), FW_NORMAL, face);
    dc->SetTextColor(colour);
    const char* name = GetMarkName(code);
    text = name ? name : "";
  }
  CFont* oldFont = dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const unsigned oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  // Must follow the selection of the font, since the extent is measured with it. Using "0" instead
  // of the mark's own text gives every text in the same font the same vertical position; a height
  // of 16 puts the top 8 above y.
  const int top = y - dc->GetTextExtent("0").cy / 2;
  // For this code a white star goes under the text at the same position. SetTextColor returns the
  // colour it replaces, which is put back for the text itself.
  if (code == 6781) {
    const COLORREF textColour = dc->SetTextColor(0xFFFFFF);
    dc->TextOut(x, top, "★"_sj);
    dc->SetTextColor(textColour);
  }
  dc->TextOut(x, top, text);
  dc->SetTextAlign(oldAlign);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  // The local font must be deselected before it is destroyed at the end of the method.
  dc->SelectObject(oldFont);
  return true;
}
