/*
 * Draws small symbols and edit marks around a point. The two print functions scale every size from
 * 109 DPI to the output resolution, while the screen function uses fixed pixel sizes. Outlines use
 * the pen and brush the caller has selected; `color` matters only to the solid marks and the thick
 * cross. Pens and brushes made here are deselected again before they are destroyed.
 */
#include "view/Marks.h"

#include "platform/Dc.h"
#include "platform/GdiObjects.h"

namespace {

// k screen pixels at the output resolution.
int MarkScale(double k, int dpi) { return static_cast<int>(k * dpi / 109.0); }

// The right and bottom edges are exclusive, so + 1 makes the circle 2r + 1 pixels wide and centred
// on the point. The current brush fills it.
void MarkCircle(CDC* dc, int x, int y, int r) { dc->Ellipse(x - r, y - r, x + r + 1, y + r + 1); }

void MarkFilledCircle(CDC* dc, int x, int y, int r, COLORREF color) {
  CBrush brush(color);
  CBrush* old = dc->SelectObject(&brush);
  MarkCircle(dc, x, y, r);
  dc->SelectObject(old);
}

void MarkSquare(CDC* dc, int x, int y, int h) { dc->Rectangle(x - h, y - h, x + h + 1, y + h + 1); }

// LineTo does not draw its end pixel, which is why many callers pass an end one pixel further out.
void MarkLine(CDC* dc, int x0, int y0, int x1, int y1) {
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
}

// Six lines with g the long and h the short reach.
void MarkStar(CDC* dc, int x, int y, int g, int h) {
  // Three strokes fall and three rise. Each outer one spans g + h in both directions, so it stays
  // at 45 degrees, g - h pixels from the middle one. At 600 DPI, g = 33 and h = 27 set them 6
  // apart.
  MarkLine(dc, x - g, y - h, x + h, y + g);
  MarkLine(dc, x - g, y - g, x + g, y + g);
  MarkLine(dc, x - h, y - g, x + g, y + h);
  MarkLine(dc, x - g, y + h, x + h, y - g);
  MarkLine(dc, x - g, y + g, x + g, y - g);
  MarkLine(dc, x - h, y + g, x + g, y - h);
}

// A solid square of side `side` with its top-left corner at (x, y).
void MarkSolidSquare(CDC* dc, int x, int y, int side, COLORREF color) {
  // Scaling truncates, so one screen pixel becomes 0 below 109 DPI; the mark must not vanish.
  if (side < 1) side = 1;
  dc->FillSolidRect(RECT{x, y, x + side, y + side}, color);
}

}  // namespace

// In the symbols with circles the largest circle comes last. The caller needs a hollow brush
// selected, or that circle's fill covers what was drawn inside it. An unknown code draws nothing.
void DrawPointSymbolPrint(CDC* dc, int x, int y, int code, COLORREF color, int dpi) {
  if (!dc) return;
  // Takes a double so that fractions count before truncation: at 600 DPI, 2.3 gives 12 and 2 gives
  // 11.
  auto r = [dpi](double k) { return MarkScale(k, dpi); };
  switch (code) {
    case 0: {
      const int a = r(3);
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
      // The first point is repeated because Polyline does not close the triangle.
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
      CPen pen;
      // The stroke has to scale with the resolution, so the caller's pen will not do: at 600 DPI
      // it is 11 pixels wide with arms of 27. Flat caps keep the arms from growing by half the pen
      // width.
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

// Takes the same type numbers as DrawEditMarkScreen, so a new type belongs in both. At 109 DPI,
// types 0 to 4 have the same sizes there. Types 3 and 4 draw the larger outline second and need a
// hollow brush.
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
        // GetPixel returns CLR_INVALID outside the clip region, and that is no colour to combine.
        // The mask keeps only the three colour bytes. White 0xFFFFFF with colour 0x0000FF becomes
        // 0xFFFF00, and the second drawing turns it back into 0xFFFFFF.
        if (under != CLR_INVALID) dc->SetPixel(x, y, under ^ (color & 0xFFFFFF));
      } else {
        dc->FillSolidRect(RECT{x, y, x + 1, y + 1}, color);
      }
      break;
    case 7:
      // A 2 x 2 dot in the current pen.
      MarkLine(dc, x - 1, y - 1, x + 1, y - 1);
      // With the end pixel left out, each line covers x - 1 and x, so the point is the dot's
      // bottom right pixel.
      MarkLine(dc, x - 1, y, x + 1, y);
      break;
    case 8:
      // A round 4 x 4 dot.
      MarkLine(dc, x - 1, y - 2, x + 1, y - 2);
      // The rows are 2, 4, 4 and 2 pixels long, which rounds the corners. Like type 7, this uses
      // the selected pen and ignores `color`, whereas the print form fills with it.
      MarkLine(dc, x - 2, y - 1, x + 2, y - 1);
      MarkLine(dc, x - 2, y, x + 2, y);
      MarkLine(dc, x - 1, y + 1, x + 1, y + 1);
      break;
    default:
      break;
  }
}
