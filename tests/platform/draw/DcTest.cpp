// Small reference pictures at 96 dpi, checked by geometry and colour: which pixels a primitive covers, the
// period and phase of dashes, hatches and pattern tiles, and that XOR drawings erase themselves.
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/draw/BackBuffer.h"
#include "platform/draw/Cursor.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"

namespace {

// COLORREF keeps red in the low byte (0x00BBGGRR), so kRed is 0x0000FF. Hex literals in this file
// read in that order, unlike a QRgb.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = RGB(255, 0, 0);

// Lengths of the runs of one character in a row string.
std::vector<int> Runs(const std::string& s, char c) {
  // n is the length of the run in progress and 0 between runs. For '#', "..##.#" gives {2, 1}.
  std::vector<int> runs;
  int n = 0;
  for (char ch : s) {
    if (ch == c) {
      ++n;
    } else if (n) {
      runs.push_back(n);
      n = 0;
    }
  }
  // A run that reaches the end of the row has no other character after it to close it, so it is
  // added here.
  if (n) runs.push_back(n);
  return runs;
}

}  // namespace

TEST(Dc, ThinLinesLeaveOutTheirLastPixelAndWidePensAreWide) {
  vntest::Canvas c(16, 12);
  CPen thin(PS_SOLID, 1, kBlack);
  c.dc.SelectObject(&thin);
  c.dc.MoveTo(2, 1);
  c.dc.LineTo(10, 1);
  EXPECT_EQ(c.Row(1), "..########......") << "8 pixels from x 2 to 9";
  POINT pts[] = {{2, 3}, {6, 3}, {6, 7}};
  c.dc.Polyline(pts, 3);
  // The corner at x 6 is inked because the second segment starts there: five pixels, where a lone
  // line from 2 to 6 would give four.
  EXPECT_EQ(c.Row(3), "..#####.........");
  // The substring holds rows 3 to 7, so its last character is the end point (6, 7).
  EXPECT_EQ(c.Column(6).substr(3, 5), "####.") << "the last point of a polyline is not drawn";

  vntest::Canvas w(16, 12);
  CPen wide(PS_SOLID, 3, kRed);
  w.dc.SelectObject(&wide);
  w.dc.MoveTo(4, 6);
  w.dc.LineTo(12, 6);
  // The width is centred on the line: y 6 with a width of 3 covers rows 5, 6 and 7.
  EXPECT_EQ(w.Column(8), ".....###....") << "three pixels across";
  EXPECT_EQ(w.Pixel(8, 6), kRed);
}

TEST(Dc, DashedPensFollowTheirPatterns) {
  // A geometric flat-capped pen with user dashes 54, 18 (the screen form of a width-3 dashed style).
  vntest::Canvas c(200, 9);
  // User dash lengths are in pixels and are not multiplied by the pen's width. They are three
  // times the 18 on, 6 off that PS_DASH shows at width 1 below.
  const std::uint32_t dashes[] = {54, 18};
  CPen pen;
  ASSERT_TRUE(pen.ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_USERSTYLE, 3, kBlack, 2, dashes));
  c.dc.SelectObject(&pen);
  c.dc.MoveTo(0, 4);
  c.dc.LineTo(200, 4);
  std::vector<int> on = Runs(c.Row(4), '#');
  std::vector<int> off = Runs(c.Row(4), '.');
  // The period is 54 + 18 = 72, so 200 pixels hold dashes at 0, 72 and 144, the third ending at
  // 197.
  ASSERT_GE(on.size(), 3u);
  EXPECT_NEAR(on[0], 54, 1);
  EXPECT_NEAR(on[1], 54, 1);
  EXPECT_NEAR(off[0], 18, 1);
  // x 20 lies inside the first dash, where rows 3 to 5 must show the pen's full width.
  EXPECT_EQ(c.Column(20).substr(3, 3), "###");

  struct Case {
    int style;
    std::vector<int> firstRuns;  // on, off, on, off ...
  };
  const Case cases[] = {
      {PS_DASH, {18, 6, 18}},
      {PS_DOT, {3, 3, 3}},
      {PS_DASHDOT, {9, 6, 3, 6, 9}},
      {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3, 9}},
  };
  for (const Case& k : cases) {
    vntest::Canvas d(120, 3);
    CPen cosmetic(k.style, 1, kBlack);
    d.dc.SelectObject(&cosmetic);
    // Gaps stay unpainted in this mode and can be told from the dashes; an opaque background would
    // have them painted in the background colour.
    d.dc.SetBkMode(TRANSPARENT);
    d.dc.MoveTo(0, 1);
    d.dc.LineTo(120, 1);
    std::string row = d.Row(1);
    // Unlike Runs(), this loop collects dashes and gaps together in the order they come, starting
    // with the one at x 0. The run still open at the row's end is not added; it may be cut short
    // by the edge, and the 120 pixels hold enough complete runs without it.
    std::vector<int> runs;
    char cur = row[0];
    int n = 0;
    for (char ch : row) {
      if (ch == cur) {
        ++n;
      } else {
        runs.push_back(n);
        cur = ch;
        n = 1;
      }
    }
    ASSERT_GE(runs.size(), k.firstRuns.size()) << k.style;
    // A run may be one pixel off, which leaves room for rounding at the dash ends but still tells
    // 3, 6, 9 and 18 apart.
    for (std::size_t i = 0; i < k.firstRuns.size(); ++i) EXPECT_NEAR(runs[i], k.firstRuns[i], 1) << k.style << " " << i;
  }
  // An empty pattern is how a solid style says that it has no dashes.
  EXPECT_TRUE(StandardDashPattern(PS_SOLID).empty());
}

TEST(Dc, RectanglesAndEllipsesCoverTheirBoxWithoutRightAndBottomEdges) {
  vntest::Canvas c(12, 12);
  CBrush red(kRed);
  c.dc.SelectObject(&red);
  c.dc.Rectangle(2, 2, 8, 6);
  // The box is half open: x 2 to 7 and y 2 to 5 are covered, so row 6 stays blank.
  EXPECT_EQ(c.Row(2), "..######....");
  EXPECT_EQ(c.Row(5), "..######....");
  EXPECT_EQ(c.Row(6), "............");
  EXPECT_EQ(c.Pixel(2, 2), kBlack) << "outline in the pen";
  EXPECT_EQ(c.Pixel(4, 3), kRed) << "inside in the brush";

  vntest::Canvas n(12, 12);
  n.dc.SelectStockObject(NULL_PEN);
  n.dc.SelectObject(&red);
  n.dc.Rectangle(2, 2, 8, 6);
  // Now x 2 to 6 and y 2 to 4 are filled. Callers that fill without a pen must pass a box one
  // larger, as the 9 by 9 rectangle on an 8 by 8 canvas does in the pattern test below.
  EXPECT_EQ(n.Row(2), "..#####.....") << "without a pen the fill stops a pixel short";
  EXPECT_EQ(n.Row(5), "............");

  vntest::Canvas e(14, 14);
  e.dc.SelectStockObject(NULL_BRUSH);
  e.dc.Ellipse(1, 1, 12, 12);
  // The box 1 to 12 covers pixels 1 to 11 and is centred on 6, so row 6 and column 6 cross the
  // outline at its widest and must touch both ends.
  EXPECT_EQ(e.Row(6).find('#'), 1u);
  EXPECT_EQ(e.Row(6).rfind('#'), 11u);
  EXPECT_EQ(e.Column(6).find('#'), 1u);
  EXPECT_EQ(e.Column(6).rfind('#'), 11u);
  EXPECT_EQ(e.Pixel(6, 6), kWhite) << "the null brush leaves the inside";
}

TEST(Dc, HatchBrushesRepeatEveryEightPixelsFromTheBrushOrigin) {
  struct Case {
    int hatch;
  };
  // The loop relies on the hatch constants being consecutive, from HS_HORIZONTAL as 0 to
  // HS_DIAGCROSS as 5.
  for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
    for (int origin : {0, 3}) {
      vntest::Canvas c(24, 24);
      CBrush brush;
      ASSERT_TRUE(brush.CreateHatchBrush(hatch, kRed));
      c.dc.SetBkMode(TRANSPARENT);
      c.dc.SetBrushOrg(origin, origin);
      c.dc.FillRect(RECT{0, 0, 24, 24}, &brush);
      for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
          // Adding one whole period keeps the coordinates from going negative without changing the
          // phase: x 0 with origin 3 gives 5, the same place in the pattern as -3.
          bool set = HatchPatternBit(hatch, x - origin + 8, y - origin + 8);
          ASSERT_EQ(c.Pixel(x, y), set ? kRed : kWhite) << hatch << " at " << x << "," << y << " origin " << origin;
        }
      }
    }
  }
  // An opaque background fills the gaps with the background colour.
  vntest::Canvas o(8, 8);
  CBrush h;
  h.CreateHatchBrush(HS_HORIZONTAL, kRed);
  o.dc.SetBkMode(OPAQUE);
  o.dc.SetBkColor(RGB(0, 0, 255));
  o.dc.FillRect(RECT{0, 0, 8, 8}, &h);
  // The horizontal hatch has its line in row 0 of the period; row 4 lies in the gap.
  EXPECT_EQ(o.Pixel(3, 0), kRed);
  EXPECT_EQ(o.Pixel(3, 4), RGB(0, 0, 255));
  // 6 is one past the last hatch style and must be refused.
  EXPECT_FALSE(h.CreateHatchBrush(6, kRed));
}

TEST(Dc, MonochromePatternBrushesPaintInTheTextAndBackgroundColours) {
  CBitmap tile;
  ASSERT_TRUE(tile.CreateMono(4, 4));
  // Zero bits paint in the text colour and one bits in the background colour. Just two bits are
  // cleared, so the test depends on CreateMono starting with ones.
  tile.SetBit(0, 0, 0);
  tile.SetBit(1, 1, 0);
  CBrush brush;
  ASSERT_TRUE(brush.CreatePatternBrush(tile));
  vntest::Canvas c(8, 8);
  c.dc.SetTextColor(kRed);
  c.dc.SetBkColor(RGB(0, 255, 0));
  c.dc.SetBrushOrg(1, 0);
  c.dc.SelectStockObject(NULL_PEN);
  c.dc.SelectObject(&brush);
  // The box is one larger than the canvas because a fill without a pen stops a pixel short.
  c.dc.Rectangle(0, 0, 9, 9);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The brush origin (1, 0) moves the tile one pixel right. The + 4 keeps the remainder from
      // going negative: x 0 falls in tile column 3.
      int tx = (x - 1 + 4) % 4, ty = y % 4;
      bool ink = (tx == 0 && ty == 0) || (tx == 1 && ty == 1);
      ASSERT_EQ(c.Pixel(x, y), ink ? kRed : RGB(0, 255, 0)) << x << "," << y;
    }
  }
}

TEST(Dc, XorDrawingTwiceErases) {
  CBackBuffer buffer;
  ASSERT_TRUE(buffer.Resize(64, 48));
  {
    CClientDC dc(buffer);
    dc.FillSolidRect(RECT{10, 10, 40, 30}, RGB(30, 160, 90));
  }
  // This copy must keep the old pixels while the buffer is drawn on again, since same() compares
  // against it.
  const CBitmap before = buffer.Bitmap();
  auto same = [&] {
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        if (buffer.Bitmap().GetPixel(x, y) != before.GetPixel(x, y)) return false;
    return true;
  };
  auto drawAll = [](CDC& dc) {
    CPen band(PS_SOLID, 3, 0x808080);
    CPen thin(PS_SOLID, 1, 0x00FF00);
    // XOR with a fixed colour undoes itself: with 0x808080 the fill's red 30 becomes 158 and then
    // 30 again. Crossing figures do no harm, as the order of XORs does not matter.
    dc.SetROP2(R2_XORPEN);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SelectObject(&band);
    POINT pts[] = {{2, 2}, {50, 20}, {20, 40}, {2, 2}};
    dc.Polyline(pts, 4);
    dc.Rectangle(5, 5, 45, 35);
    dc.SelectObject(&thin);
    dc.MoveTo(30, 10);
    dc.LineTo(41, 21);
    dc.LineTo(30, 32);
    dc.Ellipse(25, 15, 36, 26);
  };
  std::vector<RECT> reported;
  // The sink is set after the first fill, so that drawing is not among the reports.
  buffer.SetUpdateSink([&](const RECT& r) { reported.push_back(r); });
  {
    CClientDC dc(buffer);
    drawAll(dc);
  }
  EXPECT_FALSE(same()) << "the first drawing shows";
  // The many calls made through one DC arrive as a single rectangle once its scope has ended.
  ASSERT_EQ(reported.size(), 1u);
  // The polyline reaches x 50 and y 40, so the exclusive edges are at least 51 and 41. The
  // inequalities leave room for the wide pen, but the rectangle may not pass the picture's width
  // of 64.
  EXPECT_LE(reported[0].left, 2);
  EXPECT_LE(reported[0].top, 2);
  EXPECT_GE(reported[0].right, 51);
  EXPECT_GE(reported[0].bottom, 41);
  EXPECT_LE(reported[0].right, 64);
  {
    CClientDC dc(buffer);
    drawAll(dc);
  }
  EXPECT_TRUE(same()) << "drawing it again erases it";

  // R2_NOT inverts; twice restores.
  {
    CClientDC dc(buffer);
    dc.SetROP2(R2_NOT);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(0, 0, 20, 20);
    // The corner lies outside the earlier fill and is white, so inverting it gives black.
    EXPECT_EQ(dc.GetPixel(0, 0), kBlack);
    dc.Rectangle(0, 0, 20, 20);
  }
  EXPECT_TRUE(same());
}

// Points far off the picture (a view zoomed far into a long line) draw the part that is on it, and the
// touched rectangle stays the picture's, with no arithmetic wrapping round at the ends of the int range.
TEST(Dc, PointsAtTheEndsOfTheIntRange) {
  vntest::Canvas c(20, 20);
  CPen pen(PS_SOLID, 1, kBlack);
  c.dc.SelectObject(&pen);
  CBrush brush;
  brush.CreateSolidBrush(kBlack);
  c.dc.SelectObject(&brush);
  const POINT line[2] = {{5, 5}, {INT_MAX, 5}};
  EXPECT_TRUE(c.dc.Polyline(line, 2));
  // The end point that a line leaves out is far off the picture here, so the ink runs from x 5 to
  // the right edge: 15 pixels.
  EXPECT_EQ(c.Row(5), ".....###############");
  c.dc.MoveTo(INT_MIN, 8);
  EXPECT_TRUE(c.dc.LineTo(10, 8));
  // Coming from the left, the line stops before its end point and covers x 0 to 9.
  EXPECT_EQ(c.Row(8), "##########..........");
  const POINT wedge[3] = {{INT_MIN, INT_MIN}, {INT_MAX, 15}, {INT_MIN, INT_MAX}};
  const int counts[1] = {3};
  // For the filled shapes the test asks for success and a sane touched rectangle; their pixels are
  // not checked.
  EXPECT_TRUE(c.dc.PolyPolygon(wedge, counts, 1));
  EXPECT_TRUE(c.dc.Polygon(wedge, 3));
  EXPECT_TRUE(c.dc.FillTranslucentPolyPolygon(wedge, counts, 1, kRed, 128));
  // A pixel off the picture is not an error: the call still returns the colour asked for.
  EXPECT_EQ(c.dc.SetPixel(INT_MAX, INT_MIN, kRed), kRed);
  EXPECT_EQ(c.dc.GetTouchedRect(), (RECT{0, 0, 20, 20}));
}

TEST(Dc, ViewportOriginShiftsDrawingAndTouchedRectangle) {
  CBackBuffer buffer;
  buffer.Resize(40, 40);
  std::vector<RECT> reported;
  buffer.SetUpdateSink([&](const RECT& r) { reported.push_back(r); });
  {
    CClientDC dc(buffer);
    dc.SetViewportOrg(-100, -50);
    // The origin is added to the coordinates: 110 - 100 and 60 - 50 give pixel (10, 10). GetPixel
    // takes the same shifted coordinates, while the buffer's bitmap and the reported rectangle use
    // unshifted ones.
    dc.SetPixel(110, 60, kRed);
    EXPECT_EQ(dc.GetPixel(110, 60), kRed);
  }
  EXPECT_EQ(buffer.Bitmap().GetPixel(10, 10), kRed);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], (RECT{10, 10, 11, 11}));
  reported.clear();
  {
    CClientDC dc(buffer);  // nothing drawn: nothing reported
  }
  EXPECT_TRUE(reported.empty());
}

TEST(Dc, ClippingAndRegions) {
  vntest::Canvas c(20, 20);
  c.dc.IntersectClipRect(5, 5, 10, 10);
  c.dc.FillSolidRect(RECT{0, 0, 20, 20}, kRed);
  // The clip leaves 5 x 5 = 25 pixels of the larger fill.
  EXPECT_EQ(c.CountNot(kWhite), 25);
  EXPECT_EQ(c.dc.GetClipBox(), (RECT{5, 5, 10, 10}));
  // A null region takes the clip away altogether, so the clip box is the whole picture again.
  c.dc.SelectClipRgn(nullptr);
  EXPECT_EQ(c.dc.GetClipBox(), (RECT{0, 0, 20, 20}));

  CRgn a, b, both;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 15, 15);
  ASSERT_TRUE(both.CombineRgn(&a, &b, RGN_AND));
  EXPECT_EQ(both.GetRgnBox(), (RECT{5, 5, 10, 10}));
  // The difference is a without b: (1, 1) is in a alone, while (6, 6) is in both and drops out.
  // The target region is reused, so its former contents must be replaced.
  ASSERT_TRUE(both.CombineRgn(&a, &b, RGN_DIFF));
  EXPECT_TRUE(both.PtInRegion(1, 1));
  EXPECT_FALSE(both.PtInRegion(6, 6));
  POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  CRgn t;
  ASSERT_TRUE(t.CreatePolygonRgn(tri, 3, ALTERNATE));
  // The slanted side is x + y = 10: (2, 2) lies inside it and (8, 8) beyond it.
  EXPECT_TRUE(t.PtInRegion(2, 2));
  EXPECT_FALSE(t.PtInRegion(8, 8));
  // Two points enclose no area, so the call must fail.
  EXPECT_FALSE(t.CreatePolygonRgn(tri, 2, ALTERNATE));
  EXPECT_FALSE(both.CombineRgn(&a, nullptr, RGN_OR));
}

TEST(Dc, BitBltCopiesAndCombines) {
  CBitmap mono;
  mono.CreateMono(4, 1);
  mono.SetBit(1, 0, 0);
  CDC src;
  src.CreateCompatibleDC();
  src.SelectObject(&mono);
  vntest::Canvas c(4, 1);
  // The colours come from the target DC, not from the one that holds the mono bitmap.
  c.dc.SetTextColor(kRed);
  c.dc.SetBkColor(RGB(0, 0, 255));
  ASSERT_TRUE(c.dc.BitBlt(0, 0, 4, 1, &src, 0, 0, SRCCOPY));
  EXPECT_EQ(c.Pixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.Pixel(1, 0), kRed) << "0 bits in the text colour";
  // The same colours are XORed onto themselves, which gives black.
  ASSERT_TRUE(c.dc.BitBlt(0, 0, 4, 1, &src, 0, 0, SRCINVERT));
  EXPECT_EQ(c.Pixel(0, 0), kBlack);
  // WHITENESS reads no source, so null is accepted; SRCCOPY below needs one and must fail.
  ASSERT_TRUE(c.dc.BitBlt(0, 0, 2, 1, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(c.Pixel(1, 0), kWhite);
  EXPECT_FALSE(c.dc.BitBlt(0, 0, 4, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(Dc, MaskBlitsAndConstantAlphaBlends) {
  // Into a one-bit bitmap: the source's background colour becomes 1, everything else 0.
  vntest::Canvas source(4, 1);
  source.dc.SetPixel(1, 0, kRed);
  source.dc.SetPixel(2, 0, 0xFEFEFE);
  // The background colour that decides the mask bits is the one set on the source DC. The match is
  // exact, so 0xFEFEFE gives 0.
  source.dc.SetBkColor(kWhite);
  CBitmap mask;
  mask.CreateMono(4, 1);
  CDC maskDC;
  maskDC.CreateCompatibleDC();
  maskDC.SelectObject(&mask);
  ASSERT_TRUE(maskDC.BitBlt(0, 0, 4, 1, &source.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(mask.GetBit(0, 0), 1);
  EXPECT_EQ(mask.GetBit(1, 0), 0);
  EXPECT_EQ(mask.GetBit(2, 0), 0) << "near-white is not the background";
  EXPECT_FALSE(maskDC.BitBlt(0, 0, 4, 1, &source.dc, 0, 0, SRCINVERT)) << "a mask takes copies only";

  // d = s x a / 255 + d x (255 - a) / 255 on every pixel, whatever the source pixel is.
  vntest::Canvas target(4, 1);
  target.dc.SetPixel(3, 0, RGB(0, 0, 255));
  ASSERT_TRUE(target.dc.AlphaBlend(0, 0, 4, 1, &source.dc, 0, 0, 4, 1, 128));
  EXPECT_EQ(target.Pixel(0, 0), kWhite);
  // Red over white at 128: the red channel stays 255, and green and blue become 255 x 127 / 255 =
  // 127.
  EXPECT_EQ(target.Pixel(1, 0), RGB(255, 127, 127));
  // White over blue: red and green become 255 x 128 / 255 = 128, and blue stays 255.
  EXPECT_EQ(target.Pixel(3, 0), RGB(128, 128, 255));
  EXPECT_FALSE(target.dc.AlphaBlend(0, 0, 4, 1, &source.dc, 0, 0, 4, 1, 256));
}

TEST(Dc, PolyPolylineDrawsEachRun) {
  vntest::Canvas c(10, 3);
  const POINT points[5] = {{0, 0}, {4, 0}, {0, 2}, {9, 2}, {9, 0}};
  // The counts split the points in order and add up to 5, the size of the array. The runs are not
  // joined: nothing is drawn from (4, 0) to (0, 2).
  const int counts[3] = {2, 2, 1};
  ASSERT_TRUE(c.dc.PolyPolyline(points, counts, 3));
  EXPECT_EQ(c.Row(0), "####......") << "a run of one point draws nothing";
  EXPECT_EQ(c.Row(1), "..........");
  EXPECT_EQ(c.Row(2), "#########.");
}

TEST(Dc, VerticalFacesStandWideCharactersUpright) {
  // A column of one wide character drawn with the "@" face turned to run down: its ink is a glyph of the
  // same shape as the horizontal one, not the horizontal one turned.
  auto ink = [](const char* face, int escapement) {
    LOGFONT lf;
    lf.lfHeight = -32;
    lf.lfWeight = FW_NORMAL;
    // Escapement is in tenths of a degree, counter-clockwise, so -900 turns the line a quarter
    // clockwise and makes it run down.
    lf.lfEscapement = escapement;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    CFont font;
    font.CreateFontIndirect(lf);
    vntest::Canvas c(80, 80);
    c.dc.SelectObject(&font);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.SetTextAlign(TA_LEFT | TA_BOTTOM);
    // The character is a single horizontal stroke, so the shape of its ink box tells whether the
    // glyph was turned with the line.
    c.dc.TextOut(40, 40, vntest::Sj("一").c_str());
    // The starting values lie outside the canvas, so the first ink pixel replaces them. Without
    // ink, maxX stays -1, which the check on flat.right catches.
    int minX = 999, maxX = -1, minY = 999, maxY = -1;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x)
        if (c.Pixel(x, y) != kWhite) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    // The right and bottom edges here are the last ink pixels themselves, not one past them as in
    // the drawing calls.
    return RECT{minX, minY, maxX, maxY};
  };
  const RECT flat = ink("IPAGothic", 0);
  const RECT turned = ink("IPAGothic", -900);
  const RECT upright = ink("@IPAGothic", -900);
  ASSERT_GE(flat.right, 0);
  EXPECT_GT(flat.right - flat.left, 3 * (flat.bottom - flat.top)) << "a horizontal stroke";
  EXPECT_GT(turned.bottom - turned.top, 3 * (turned.right - turned.left)) << "turned with its line";
  EXPECT_GT(upright.right - upright.left, 3 * (upright.bottom - upright.top)) << "standing upright";
  // Turned a quarter clockwise, the bottom side of the text faces left. TA_BOTTOM therefore puts
  // that side on x 40 and the glyphs to its right.
  EXPECT_GE(upright.left, 40) << "the column lies right of the reference point";
}

TEST(Dc, PictureBrushesTakeTheRasterOperationInEitherBackgroundMode) {
  // XOR the colour picture, AND the black-on-white one, XOR the colour again: the picture's ink takes the
  // colour and the rest of the target is left as it was.
  CBitmap colour, mask;
  colour.CreateColor(8, 8);
  mask.CreateColor(8, 8);
  // The mask's other pixels must start white, because AND with white keeps the target. The colour
  // picture's other pixels cancel out, being XORed twice.
  for (int x = 0; x < 8; ++x) {
    colour.SetPixel(x, 3, kRed);
    mask.SetPixel(x, 3, kBlack);
  }
  CBrush colourBrush, maskBrush;
  colourBrush.CreatePatternBrush(colour);
  maskBrush.CreatePatternBrush(mask);
  for (int mode : {OPAQUE, TRANSPARENT}) {
    vntest::Canvas c(8, 8);
    // A row that is not white shows that the target itself survives, not just a white background.
    c.dc.FillSolidRect(RECT{0, 0, 8, 1}, RGB(0, 0, 255));
    c.dc.SetBkMode(mode);
    c.dc.SelectStockObject(NULL_PEN);
    const POINT box[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    // On the picture's row, white XOR red gives cyan, AND black gives 0, and XOR red gives red.
    // Elsewhere the AND changes nothing and the two XORs undo each other.
    const int steps[3] = {R2_XORPEN, R2_MASKPEN, R2_XORPEN};
    for (int k = 0; k < 3; ++k) {
      c.dc.SelectObject(k == 1 ? &maskBrush : &colourBrush);
      c.dc.SetROP2(steps[k]);
      c.dc.Polygon(box, 4);
    }
    EXPECT_EQ(c.Pixel(4, 3), kRed) << mode;
    EXPECT_EQ(c.Pixel(4, 4), kWhite) << mode;
    EXPECT_EQ(c.Pixel(4, 0), RGB(0, 0, 255)) << mode;
  }
}

TEST(Dc, RestoringTheFirstFontSelectsTheDefaultAgain) {
  vntest::Canvas c(4, 4);
  CFont* first = nullptr;
  {
    CFont big;
    big.CreateFont(-40, FW_BOLD, "IPAGothic");
    // The null returned here stands for the default font. Selecting it again, before big goes out
    // of scope, brings back the default of height -12.
    first = c.dc.SelectObject(&big);
    EXPECT_EQ(c.dc.CurrentFont().GetLogFont().lfHeight, -40);
    c.dc.SelectObject(first);
  }
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(c.dc.CurrentFont().GetLogFont().lfHeight, -12);
  // Nothing of the font that went out of scope is left to restore.
  CFont other;
  other.CreateFont(-20, FW_NORMAL, "IPAGothic");
  // The previous font is reported as null, not as a pointer to the font that has been destroyed.
  EXPECT_EQ(c.dc.SelectObject(&other), nullptr);
}

TEST(Dc, TextIsPlacedByItsAlignment) {
  // Geometry only: where the text's box lies relative to the reference point, not its glyphs.
  CFont font;
  font.CreateFont(-16, FW_NORMAL, vntest::Sj("ＭＳ ゴシック").c_str());
  struct Case {
    unsigned align;
    bool leftOfX;   // ink lies left of the reference x
    bool aboveY;    // ink lies above the reference y
  };
  const Case cases[] = {
      {TA_LEFT | TA_TOP, false, false},
      {TA_RIGHT | TA_TOP, true, false},
      {TA_LEFT | TA_BOTTOM, false, true},
      {TA_RIGHT | TA_BASELINE, true, true},
  };
  for (const Case& k : cases) {
    vntest::Canvas c(120, 60);
    c.dc.SelectObject(&font);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.SetTextAlign(k.align);
    c.dc.TextOut(60, 30, "ABC");
    int minX = 999, maxX = -1, minY = 999, maxY = -1;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x)
        if (c.Pixel(x, y) != kWhite) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << k.align;
    // The two x checks together require the ink to lie wholly on one side of the reference point;
    // text straddling x 60 fails one of them in either case. The y checks do the same.
    EXPECT_EQ(maxX < 60, k.leftOfX) << k.align;
    EXPECT_EQ(minX >= 60, !k.leftOfX) << k.align;
    EXPECT_EQ(maxY < 30, k.aboveY) << k.align;
    EXPECT_EQ(minY >= 30, !k.aboveY) << k.align;
    EXPECT_LE(maxY - minY, 17) << "a 16-pixel font";
  }
  vntest::Canvas c(60, 30);
  c.dc.SelectObject(&font);
  SIZE s = c.dc.GetTextExtent("AB");
  EXPECT_GT(s.cx, 8);
  EXPECT_GE(s.cy, 16);
}

TEST(Dc, FontFacesOfTheDesignUseTheInstalledFamilies) {
  // The flag starts with the wrong value, so the check below proves that it is written for an
  // ordinary face too.
  bool vertical = true;
  EXPECT_EQ(SubstituteFontFace(vntest::Sj("ＭＳ ゴシック").c_str(), &vertical), "IPAGothic");
  EXPECT_FALSE(vertical);
  EXPECT_EQ(SubstituteFontFace(vntest::Sj("ＭＳ Ｐゴシック").c_str()), "IPAPGothic");
  EXPECT_EQ(SubstituteFontFace("MS UI Gothic"), "IPAPGothic");
  // The leading "@" is not part of the family name returned; it is reported through the flag.
  EXPECT_EQ(SubstituteFontFace(vntest::Sj("@ＭＳ 明朝").c_str(), &vertical), "IPAMincho");
  EXPECT_TRUE(vertical);
  // A face with no substitute comes back unchanged.
  EXPECT_EQ(SubstituteFontFace("DejaVu Sans"), "DejaVu Sans");
  LOGFONT lf;
  lf.lfHeight = -12;
  std::string longFace(40, 'x');
  CFont f;
  f.CreateFont(-12, FW_BOLD, longFace.c_str());
  // The field has 32 bytes with its terminating zero, so the 40 characters are cut to 31.
  EXPECT_EQ(std::string(f.GetLogFont().lfFaceName).size(), 31u) << "face names keep 31 bytes";
  EXPECT_EQ(f.GetLogFont().lfWeight, FW_BOLD);
}

TEST(Dc, CursorsFromPicturesKeepTheirHotSpot) {
  CBitmap pic;
  pic.CreateArgb(32, 32);
  pic.SetPixel(3, 4, kRed, 255);
  EXPECT_EQ(pic.GetAlpha(3, 4), 255);
  // A new ARGB picture starts fully transparent; SetPixel's last argument gave (3, 4) its alpha.
  EXPECT_EQ(pic.GetAlpha(0, 0), 0);
  CCursor c = CCursor::FromBitmap(170, pic, 10, 11);
  EXPECT_EQ(c.Id(), 170);
  EXPECT_FALSE(c.IsSystem());
  EXPECT_EQ(c.HotX(), 10);
  EXPECT_EQ(c.Picture().GetPixel(3, 4), kRed);
  EXPECT_TRUE(CCursor::System(IDC_ARROW).IsSystem());
  EXPECT_FALSE(CCursor().IsValid());
}

// Pictures take the quick ways (the end pixel of a thin line put back, pixels set in memory); other targets
// the general ones (a clip without the end pixel, a fill per pixel). Both give the same pixels.
TEST(Dc, PicturesAndOtherTargetsGetTheSamePixels) {
  constexpr int kW = 97, kH = 61;
  struct Case {
    const char* name;
    int penStyle;
    int rop;
    int bkMode;
    bool clip;
    POINT viewport;
  };
  const Case cases[] = {
      {"solid", PS_SOLID, R2_COPYPEN, OPAQUE, false, {0, 0}},
      {"dotted, opaque gaps", PS_DOT, R2_COPYPEN, OPAQUE, false, {0, 0}},
      {"dash-dot, transparent gaps", PS_DASHDOT, R2_COPYPEN, TRANSPARENT, false, {0, 0}},
      {"xor", PS_SOLID, R2_XORPEN, OPAQUE, false, {0, 0}},
      {"clipped and shifted", PS_SOLID, R2_COPYPEN, OPAQUE, true, {-7, 5}},
      {"xor, clipped and shifted", PS_DASH, R2_XORPEN, TRANSPARENT, true, {3, -4}},
  };
  auto draw = [&](CDC& dc, const Case& k) {
    // The ground is filled before the origin and the clip are set, and well beyond the edges, so
    // the whole picture has a known colour in each case.
    dc.FillSolidRect(RECT{-50, -50, kW + 50, kH + 50}, RGB(200, 220, 240));
    dc.SetViewportOrg(k.viewport.x, k.viewport.y);
    if (k.clip) dc.IntersectClipRect(9, 6, 71, 50);
    CPen pen(k.penStyle, 1, RGB(20, 90, 160));
    dc.SelectObject(&pen);
    dc.SetROP2(k.rop);
    dc.SetBkMode(k.bkMode);
    dc.SetBkColor(RGB(250, 240, 10));
    // Lines of every length and direction, ending inside and outside the picture and the clip, crossing
    // themselves and their end points, closed and of one point.
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
      seed = seed * 1103515245u + 12345u;
      // The low bits of such a generator repeat after short periods, so they are shifted out
      // before the remainder is taken. The unsigned multiplication may wrap.
      return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int line = 0; line < 120; ++line) {
      // There are 2 to 6 points, so pts[1] and pts[pts.size() - 2] below are valid.
      std::vector<POINT> pts(static_cast<std::size_t>(2 + next(5)));
      // Coordinates run from 20 before the picture to 19 past its size, so lines also start, end
      // or pass outside it.
      for (POINT& p : pts) p = POINT{next(kW + 40) - 20, next(kH + 40) - 20};
      if (line % 9 == 0) pts.back() = pts.front();
      // The last two points become equal, so the line ends in a segment of no length; with two
      // points the whole line is a single point.
      if (line % 11 == 0) pts.back() = pts[pts.size() - 2];
      dc.Polyline(pts.data(), static_cast<int>(pts.size()));
      dc.MoveTo(pts[0].x, pts[0].y);
      dc.LineTo(pts[1].x, pts[1].y);
    }
    dc.SetROP2(R2_COPYPEN);
    for (int i = 0; i < 200; ++i) dc.SetPixel(next(kW + 20) - 10, next(kH + 20) - 10, RGB(next(256), 0, 128));
    const POINT cross[5] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // The crosses sit on the corner, inside, on the right edge and one row below the picture. With
    // no shift, just the upper arm of the last one shows, in row 60.
    const POINT at[4] = {{0, 0}, {40, 30}, {kW - 1, 10}, {60, kH}};
    dc.SetPixelPattern(cross, 5, at, 4, RGB(0, 160, 0));
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    vntest::Canvas picture(kW, kH);
    ASSERT_TRUE(picture.dc.WritesPixelsDirectly());
    draw(picture.dc, k);
    const RECT touchedInPicture = picture.dc.GetTouchedRect();
    QPixmap pixmap(kW, kH);
    CDC other;
    // A pixmap gives no direct access to its pixels, which forces the general way; the check below
    // makes sure the two ways really differ.
    ASSERT_TRUE(other.Attach(&pixmap));
    EXPECT_FALSE(other.WritesPixelsDirectly());
    draw(other, k);
    const RECT touchedOther = other.GetTouchedRect();
    // The DC lets go of the pixmap before its pixels are read.
    other.Detach();
    const QImage general = pixmap.toImage();
    int differing = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const QRgb g = general.pixel(x, y);
        // QRgb keeps red in the high colour byte and COLORREF in the low one, so the value is
        // rebuilt from its channels. Differences are counted to get one failure instead of up to
        // 97 x 61 = 5917.
        differing += picture.Pixel(x, y) != RGB(qRed(g), qGreen(g), qBlue(g));
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(touchedInPicture, touchedOther);
    // Two pictures without any lines would also be equal, so a minimum of drawn pixels is
    // required.
    EXPECT_GT(picture.CountNot(RGB(200, 220, 240)), 500) << "the lines are there";
  }
}
