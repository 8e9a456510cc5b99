// The drawing helpers of the custom-drawn controls, checked on the pixels they leave: gradients of every
// style, their alpha and clip, cut-corner boxes, the translucent band, item backgrounds, the off-screen
// bitmaps and the themed check boxes.
#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "view/DrawHelpers.h"

namespace {

std::string ColourText(COLORREF c) {
  return "(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," + std::to_string(GetBValue(c)) +
         ")";
}

// Every channel within `tolerance`.
::testing::AssertionResult Near(COLORREF actual, COLORREF expected, int tolerance) {
  const int d = std::max({std::abs(GetRValue(actual) - GetRValue(expected)),
                          std::abs(GetGValue(actual) - GetGValue(expected)),
                          std::abs(GetBValue(actual) - GetBValue(expected))});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ColourText(actual) << " is not near " << ColourText(expected);
}

// Pixels of the rectangle not of the colour.
int CountOther(const vntest::Canvas& canvas, COLORREF c, const RECT& r) {
  return (r.right - r.left) * (r.bottom - r.top) - canvas.Count(c, r);
}

// Whether two canvases hold the same pixels.
bool SamePixels(const vntest::Canvas& a, const vntest::Canvas& b) {
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  }
  return true;
}

constexpr COLORREF kGrey = RGB(90, 90, 90);
constexpr COLORREF kFrom = RGB(240, 20, 100);
constexpr COLORREF kTo = RGB(20, 240, 60);
constexpr COLORREF kMean = RGB(130, 130, 80);

}  // namespace

TEST(DrawHelpers, EachGradientStylePutsItsColoursWhereItSays) {
  // The rectangle (10, 10)-(110, 60): 100 x 50 pixels, the centre pixel (60, 35).
  const RECT box{10, 10, 110, 60};
  enum Spot { TL, TR, BR, BL, C, TopMid, LeftMid };
  const POINT at[] = {{10, 10}, {109, 10}, {109, 59}, {10, 59}, {60, 35}, {60, 10}, {10, 35}};
  struct Case {
    int style;
    std::vector<std::pair<Spot, COLORREF>> colours;
  };
  const Case cases[] = {
      {0, {{TL, kFrom}, {TR, kFrom}, {BL, kTo}, {BR, kTo}}},
      {1, {{TL, kTo}, {TR, kTo}, {BL, kFrom}, {BR, kFrom}}},
      {2, {{TL, kFrom}, {BL, kFrom}, {TR, kTo}, {BR, kTo}}},
      {3, {{TL, kTo}, {BL, kTo}, {TR, kFrom}, {BR, kFrom}}},
      {4, {{TL, kFrom}, {BR, kTo}, {TR, kMean}, {BL, kMean}, {C, kMean}}},
      {5, {{TR, kFrom}, {BL, kTo}, {TL, kMean}, {BR, kMean}, {C, kMean}}},
      {6, {{TL, kTo}, {BL, kTo}, {LeftMid, kFrom}, {C, kFrom}}},
      {7, {{TL, kFrom}, {BL, kFrom}, {LeftMid, kTo}, {C, kTo}}},
      {8, {{TL, kTo}, {TR, kTo}, {TopMid, kFrom}, {C, kFrom}}},
      {9, {{TL, kFrom}, {TR, kFrom}, {TopMid, kTo}, {C, kTo}}},
      {10, {{BL, kFrom}, {TR, kFrom}, {C, kFrom}, {TL, kTo}, {BR, kTo}}},
      {11, {{TL, kFrom}, {BR, kFrom}, {C, kFrom}, {TR, kTo}, {BL, kTo}}},
      {12, {{TL, kFrom}, {TR, kTo}, {BR, kTo}, {BL, kTo}, {C, kMean}}},
      {13, {{TR, kFrom}, {TL, kTo}, {BR, kTo}, {BL, kTo}, {C, kMean}}},
      {14, {{BR, kFrom}, {TL, kTo}, {TR, kTo}, {BL, kTo}, {C, kMean}}},
      {15, {{BL, kFrom}, {TL, kTo}, {TR, kTo}, {BR, kTo}, {C, kMean}}},
      {16, {{C, kFrom}, {TL, kTo}, {TR, kTo}, {BR, kTo}, {BL, kTo}}},
  };
  for (const Case& c : cases) {
    vntest::Canvas canvas(120, 70, kGrey);
    ASSERT_TRUE(FillGradient(&canvas.dc, box, kFrom, kTo, c.style, 255)) << c.style;
    for (const auto& [spot, colour] : c.colours) {
      // A pixel's centre lies half a pixel inside the corner the colour belongs to, and a linear run ends a
      // step short of its last colour.
      EXPECT_TRUE(Near(canvas.Pixel(at[spot].x, at[spot].y), colour, 10)) << "style " << c.style << " spot " << spot;
    }
    // Nothing outside the rectangle.
    EXPECT_EQ(CountOther(canvas, kGrey, RECT{0, 0, 120, 10}) + CountOther(canvas, kGrey, RECT{0, 60, 120, 70}) +
                  CountOther(canvas, kGrey, RECT{0, 0, 10, 70}) + CountOther(canvas, kGrey, RECT{110, 0, 120, 70}),
              0)
        << c.style;
    EXPECT_EQ(canvas.Count(kGrey, box), 0) << c.style;
  }
}

TEST(DrawHelpers, GradientAlphaStyleAndClip) {
  const RECT box{10, 10, 50, 40};
  // Alpha 0 succeeds without drawing, whatever the style.
  for (int style : {0, 16, 17}) {
    vntest::Canvas canvas(60, 50, kGrey);
    EXPECT_TRUE(FillGradient(&canvas.dc, box, kFrom, kTo, style, 0)) << style;
    EXPECT_EQ(canvas.CountNot(kGrey), 0) << style;
  }
  // An unknown style fails without drawing.
  for (int style : {-1, 17, 255}) {
    vntest::Canvas canvas(60, 50, kGrey);
    EXPECT_FALSE(FillGradient(&canvas.dc, box, kFrom, kTo, style, 255)) << style;
    EXPECT_EQ(canvas.CountNot(kGrey), 0) << style;
  }
  EXPECT_FALSE(FillGradient(nullptr, box, kFrom, kTo, 0, 255));
  {
    // A constant alpha mixes the gradient over what is there.
    vntest::Canvas canvas(60, 50, RGB(255, 255, 255));
    ASSERT_TRUE(FillGradient(&canvas.dc, box, RGB(0, 0, 0), RGB(0, 0, 0), 0, 128));
    EXPECT_TRUE(Near(canvas.Pixel(30, 25), RGB(127, 127, 127), 1));
    EXPECT_EQ(canvas.Pixel(9, 25), RGB(255, 255, 255));
  }
  {
    // Clipped to the lower half, the colours still follow the whole rectangle.
    vntest::Canvas canvas(60, 50, kGrey);
    canvas.dc.IntersectClipRect(0, 25, 60, 50);
    ASSERT_TRUE(FillGradient(&canvas.dc, box, kFrom, kTo, 0, 255));
    EXPECT_EQ(CountOther(canvas, kGrey, RECT{0, 0, 60, 25}), 0);
    EXPECT_TRUE(Near(canvas.Pixel(30, 39), kTo, 9));
    EXPECT_TRUE(Near(canvas.Pixel(30, 25), RGB(130, 130, 80), 8));
  }
  {
    // An inverted rectangle is the same rectangle.
    vntest::Canvas a(60, 50, kGrey), b(60, 50, kGrey);
    FillGradient(&a.dc, box, kFrom, kTo, 4, 255);
    FillGradient(&b.dc, RECT{50, 40, 10, 10}, kFrom, kTo, 4, 255);
    EXPECT_TRUE(SamePixels(a, b));
  }
}

TEST(DrawHelpers, MirroredGradientsOnOnePixelRectangles) {
  struct Case {
    int style;
    RECT rect;
    // The colour along the line, and where the first and the second half meet.
    std::vector<std::pair<POINT, COLORREF>> colours;
  };
  const Case cases[] = {
      // One row: the upper part is empty, the lower part is its first row.
      {6, {10, 10, 50, 11}, {{{10, 10}, kFrom}, {{49, 10}, kFrom}}},
      {7, {10, 10, 50, 11}, {{{10, 10}, kTo}, {{49, 10}, kTo}}},
      // One column: the left part is empty.
      {8, {10, 10, 11, 50}, {{{10, 10}, kFrom}, {{10, 49}, kFrom}}},
      {9, {10, 10, 11, 50}, {{{10, 10}, kTo}, {{10, 49}, kTo}}},
      // Across the line both parts are there.
      {8, {10, 10, 50, 11}, {{{10, 10}, kTo}, {{30, 10}, kFrom}}},
      {6, {10, 10, 11, 50}, {{{10, 10}, kTo}, {{10, 30}, kFrom}}},
  };
  for (const Case& c : cases) {
    vntest::Canvas canvas(60, 60, kGrey);
    EXPECT_TRUE(FillGradient(&canvas.dc, c.rect, kFrom, kTo, c.style, 255)) << c.style;
    for (const auto& [p, colour] : c.colours) EXPECT_TRUE(Near(canvas.Pixel(p.x, p.y), colour, 2)) << c.style;
    const int inside = (c.rect.right - c.rect.left) * (c.rect.bottom - c.rect.top);
    EXPECT_EQ(canvas.CountNot(kGrey), inside) << c.style;
  }
}

TEST(DrawHelpers, CutCornerFrameAndBox) {
  const RECT box{10, 10, 30, 25};
  {
    vntest::Canvas canvas(40, 40);
    CPen before(PS_SOLID, 1, RGB(1, 2, 3));
    canvas.dc.SelectObject(&before);
    DrawCutCornerFrame(canvas.dc, box, kFrom);
    // The pen the DC had is back.
    EXPECT_EQ(canvas.dc.CurrentPen().Color(), RGB(1, 2, 3));
    const RECT inside{12, 12, 28, 23};
    EXPECT_EQ(canvas.CountInk(), canvas.Count(kFrom));
    EXPECT_EQ(CountOther(canvas, RGB(255, 255, 255), inside), 0);
    for (POINT on : {POINT{12, 10}, POINT{27, 10}, POINT{29, 12}, POINT{29, 22}, POINT{12, 24}, POINT{10, 12},
                     POINT{11, 11}, POINT{28, 11}, POINT{28, 23}, POINT{11, 23}}) {
      EXPECT_EQ(canvas.Pixel(on.x, on.y), kFrom) << on.x << "," << on.y;
    }
    // The corners are cut, and nothing reaches the right and bottom edges.
    for (POINT off : {POINT{10, 10}, POINT{29, 10}, POINT{29, 24}, POINT{10, 24}, POINT{30, 15}, POINT{20, 25}}) {
      EXPECT_EQ(canvas.Pixel(off.x, off.y), RGB(255, 255, 255)) << off.x << "," << off.y;
    }
  }
  {
    vntest::Canvas canvas(40, 40, kGrey);
    EXPECT_TRUE(FillCutCornerGradient(&canvas.dc, box, kFrom, kFrom, kTo, 0, 255));
    EXPECT_EQ(canvas.Pixel(20, 17), kFrom);
    EXPECT_EQ(canvas.Pixel(12, 10), kTo);
    // The cut corners keep what was there.
    EXPECT_EQ(canvas.Pixel(10, 10), kGrey);
    EXPECT_EQ(canvas.Pixel(29, 24), kGrey);
    EXPECT_EQ(CountOther(canvas, kGrey, RECT{0, 0, 40, 10}) + CountOther(canvas, kGrey, RECT{0, 25, 40, 40}), 0);
    // The DC is left unclipped.
    canvas.dc.FillSolidRect(RECT{0, 0, 1, 1}, kMean);
    EXPECT_EQ(canvas.Pixel(0, 0), kMean);
  }
  {
    vntest::Canvas canvas(40, 40, kGrey);
    EXPECT_TRUE(FillCutCornerGradient(&canvas.dc, box, kFrom, kFrom, kNoFrame, 0, 255));
    EXPECT_EQ(canvas.Pixel(12, 10), kFrom);
    EXPECT_FALSE(FillCutCornerGradient(&canvas.dc, box, kFrom, kTo, kTo, 17, 255));
    EXPECT_FALSE(FillCutCornerGradient(nullptr, box, kFrom, kTo, kTo, 0, 255));
  }
  {
    // The box: the outer frame on the edge, the inner one a pixel inside, a vertical gradient within.
    vntest::Canvas canvas(40, 40, kGrey);
    DrawCutCornerGradientBox(canvas.dc, box, kFrom, kTo, kMean, RGB(0, 0, 255), 255);
    EXPECT_EQ(canvas.Pixel(20, 10), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(20, 11), kMean);
    EXPECT_TRUE(Near(canvas.Pixel(20, 12), kFrom, 24));
    EXPECT_TRUE(Near(canvas.Pixel(20, 22), kTo, 40));
  }
}

TEST(DrawHelpers, TranslucentRectangleWithinItsClip) {
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  {
    // Entirely outside the clip: neither fill nor frame.
    vntest::Canvas canvas(80, 60);
    FillTranslucentRect(canvas.dc, RECT{0, 0, 30, 30}, RECT{40, 10, 70, 50}, RGB(0, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.CountInk(), 0);
    // Touching the clip's edge is still outside.
    FillTranslucentRect(canvas.dc, RECT{0, 0, 40, 30}, RECT{40, 10, 70, 50}, RGB(0, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.CountInk(), 0);
  }
  {
    // Partly inside: the fill only there, the frame round the whole band; the band given inverted.
    vntest::Canvas canvas(80, 60);
    FillTranslucentRect(canvas.dc, RECT{0, 0, 50, 60}, RECT{70, 50, 20, 10}, RGB(0, 0, 0), RGB(255, 0, 0));
    EXPECT_TRUE(Near(canvas.Pixel(30, 30), RGB(185, 185, 185), 1));
    EXPECT_EQ(canvas.Pixel(60, 30), kWhite);
    for (POINT frame : {POINT{20, 10}, POINT{69, 10}, POINT{69, 49}, POINT{20, 49}, POINT{60, 10}}) {
      EXPECT_EQ(canvas.Pixel(frame.x, frame.y), RGB(255, 0, 0)) << frame.x << "," << frame.y;
    }
    EXPECT_EQ(canvas.Pixel(19, 30), kWhite);
    EXPECT_EQ(canvas.Pixel(70, 30), kWhite);
  }
}

TEST(DrawHelpers, ItemBackgroundByState) {
  constexpr COLORREF kNone = CLR_INVALID;
  struct Case {
    const char* what;
    bool selected, hot, itemFocused, windowFocused, framed;
    COLORREF top, bottom, inner, outer;
  };
  const Case cases[] = {
      {"plain", false, false, false, true, true, kNone, kNone, kNone, kNone},
      {"focused only: the outline", false, false, true, true, true, kNone, kNone, kNone, RGB(125, 162, 206)},
      {"hot", false, true, false, true, true, RGB(250, 251, 253), RGB(235, 243, 253), RGB(252, 243, 254),
       RGB(184, 214, 251)},
      {"selected and hot", true, true, false, false, true, RGB(220, 235, 252), RGB(193, 219, 252),
       RGB(235, 244, 253), RGB(125, 162, 206)},
      {"selected, focused in a focused window", true, false, true, true, true, RGB(220, 235, 252),
       RGB(193, 219, 252), RGB(235, 244, 253), RGB(125, 162, 206)},
      {"selected in a focused window", true, false, false, true, true, RGB(235, 244, 254), RGB(207, 228, 254),
       RGB(235, 244, 253), RGB(125, 162, 206)},
      {"selected in a window without the focus", true, false, true, false, true, RGB(248, 248, 248),
       RGB(229, 229, 229), RGB(240, 240, 240), RGB(217, 217, 217)},
  };
  const RECT item{10, 10, 110, 30};
  for (const Case& c : cases) {
    vntest::Canvas canvas(120, 40, kGrey);
    CCustomDrawHelper helper;
    helper.m_selected = c.selected;
    helper.m_hot = c.hot;
    helper.m_itemFocused = c.itemFocused;
    helper.m_windowFocused = c.windowFocused;
    helper.m_framed = c.framed;
    helper.DrawBackground(canvas.dc, item, 255);
    if (c.outer == kNone) {
      EXPECT_EQ(canvas.CountNot(kGrey), 0) << c.what;
      continue;
    }
    EXPECT_EQ(canvas.Pixel(60, 10), c.outer) << c.what;
    if (c.top == kNone) {
      EXPECT_EQ(canvas.Pixel(60, 20), kGrey) << c.what;
      continue;
    }
    EXPECT_EQ(canvas.Pixel(60, 11), c.inner) << c.what;
    EXPECT_TRUE(Near(canvas.Pixel(60, 12), c.top, 3)) << c.what;
    EXPECT_TRUE(Near(canvas.Pixel(60, 27), c.bottom, 4)) << c.what;
  }
  {
    // Not framed: only the gradient, two pixels inside.
    vntest::Canvas canvas(120, 40, kGrey);
    CCustomDrawHelper helper;
    helper.m_hot = true;
    helper.m_framed = false;
    helper.DrawBackground(canvas.dc, item, 255);
    EXPECT_EQ(canvas.CountNot(kGrey), 96 * 16);
    EXPECT_TRUE(Near(canvas.Pixel(12, 12), RGB(250, 251, 253), 1));
  }
  {
    // The focus outline goes round the focus rectangle when there is one.
    vntest::Canvas canvas(120, 40, kGrey);
    CCustomDrawHelper helper;
    helper.m_itemFocused = true;
    helper.m_focusRect = RECT{40, 12, 80, 28};
    helper.DrawBackground(canvas.dc, item, 255);
    EXPECT_EQ(canvas.Pixel(60, 10), kGrey);
    EXPECT_EQ(canvas.Pixel(60, 12), RGB(125, 162, 206));
  }
}

TEST(DrawHelpers, OffScreenBitmaps) {
  {
    vntest::Canvas canvas(10, 10);
    CMemBitmap mem(&canvas.dc);
    EXPECT_EQ(mem.GetDC(), nullptr);
    ASSERT_EQ(mem.Create(-20, -7), 1);
    EXPECT_EQ(mem.Width(), 20);
    EXPECT_EQ(mem.Height(), 7);
    EXPECT_EQ(mem.GetBitmap().Width(), 20);
    EXPECT_EQ(mem.GetBitmap().Height(), 7);
    mem.GetDC()->FillSolidRect(RECT{0, 0, 20, 7}, kFrom);
    EXPECT_EQ(mem.GetBitmap().GetPixel(19, 6), kFrom);
    // Without the flag the bitmap stays as it was.
    ASSERT_EQ(mem.Create(5, 5, false), 1);
    EXPECT_EQ(mem.GetBitmap().Width(), 20);
    mem.ReleaseBitmap();
    EXPECT_EQ(mem.GetDC()->GetSelectedBitmap(), nullptr);
    EXPECT_EQ(mem.Create(0, 5), 0);
  }
  {
    // Drawn in the target's coordinates, copied back within the clip only.
    vntest::Canvas canvas(60, 60, kGrey);
    canvas.dc.IntersectClipRect(0, 0, 28, 60);
    {
      CSimpleMemDC mem(canvas.dc, RECT{20, 20, 40, 40});
      ASSERT_TRUE(mem.HasBitmap());
      mem.GetDC()->FillSolidRect(RECT{20, 20, 60, 60}, RGB(0, 0, 0));
      mem.GetDC()->FillSolidRect(RECT{22, 22, 26, 26}, kFrom);
      EXPECT_EQ(canvas.CountNot(kGrey), 0);
    }
    EXPECT_EQ(canvas.Pixel(23, 23), kFrom);
    EXPECT_EQ(canvas.Pixel(27, 39), RGB(0, 0, 0));
    EXPECT_EQ(canvas.CountNot(kGrey), 8 * 20);
  }
  {
    // Entirely outside the clip box: nothing is copied.
    vntest::Canvas canvas(60, 60, kGrey);
    canvas.dc.IntersectClipRect(0, 0, 20, 20);
    {
      CSimpleMemDC mem(canvas.dc, RECT{30, 30, 50, 50});
      mem.GetDC()->FillSolidRect(RECT{30, 30, 50, 50}, kFrom);
    }
    EXPECT_EQ(canvas.CountNot(kGrey), 0);
  }
}

TEST(DrawHelpers, MenuHighlightIsThePaletteHighlight) {
  const QPalette before = QApplication::palette();
  QPalette changed = before;
  changed.setColor(QPalette::Active, QPalette::Highlight, QColor(12, 34, 56));
  QApplication::setPalette(changed);
  const COLORREF highlight = GetMenuHighlightColor();
  QApplication::setPalette(before);
  EXPECT_EQ(highlight, RGB(12, 34, 56));
}
