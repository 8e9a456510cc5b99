// Legend samples drawn into pictures: marks placed from the rectangle's centre and top, fills and their
// outlines, translucent fills and lines over white, cased and banded lines, and marks that must fit the
// rectangle's height when scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "styling/Legend.h"
#include "view/FillTiles.h"
#include "view/marks/LegendSwatch.h"
#include "view/marks/MarkLib.h"

namespace {

constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kOutline = 0xA0A0A0;

MarkLib& SwatchMarks() {
  static MarkLib lib;
  return lib;
}

const FillPatternTiles& SwatchTiles() {
  static FillPatternTiles tiles;
  return tiles;
}

Legend Area(int fill, int outline, int alpha = 255) {
  Legend l;
  l.kind = LEGEND_AREA;
  l.color = kBlue;
  l.style = fill;
  l.boundaryStyle = outline;
  l.alpha = alpha;
  return l;
}

Legend Line(int code, COLORREF colour, int alpha = 255) {
  Legend l;
  l.kind = LEGEND_LINE;
  l.color = colour;
  l.style = code;
  l.alpha = alpha;
  return l;
}

int CountIn(const CBitmap& bm, COLORREF c) {
  int n = 0;
  for (int y = 0; y < bm.Height(); ++y) {
    for (int x = 0; x < bm.Width(); ++x) n += bm.GetPixel(x, y) == c;
  }
  return n;
}

// Runs of equal pixels along a row: colour and length in turn.
std::vector<std::pair<COLORREF, int>> RowRuns(const vntest::Canvas& c, int y) {
  std::vector<std::pair<COLORREF, int>> runs;
  for (int x = 0; x < c.Width(); ++x) {
    const COLORREF p = c.Pixel(x, y);
    if (!runs.empty() && runs.back().first == p) {
      ++runs.back().second;
    } else {
      runs.emplace_back(p, 1);
    }
  }
  return runs;
}

}  // namespace

class LegendSwatchTest : public ::testing::Test {
 protected:
  decltype(vntest::ScopedSet(InstallMarkLib, &SwatchMarks())) marks = vntest::ScopedSet(InstallMarkLib, &SwatchMarks());
  decltype(vntest::ScopedSet(InstallFillPatternTiles, &SwatchTiles())) tiles =
      vntest::ScopedSet(InstallFillPatternTiles, &SwatchTiles());
};

TEST_F(LegendSwatchTest, DefaultItemIsTheRedMarkLeftOfTheCentreAtTheTop) {
  vntest::Canvas c(40, 30, kGreen);
  DrawLegendSwatch(&c.dc, Legend{}, RECT{10, 5, 30, 25});
  vntest::Canvas expected(40, 30, kGreen);
  ASSERT_TRUE(SwatchMarks().DrawBitmapMark(&expected.dc, 20 - 9, 5, 255, 1));
  EXPECT_GT(c.Count(255), 0);
  EXPECT_EQ(c.PixelsNot(kGreen), expected.PixelsNot(kGreen));
  EXPECT_EQ(c.PixelsOf(255), expected.PixelsOf(255));
}

TEST_F(LegendSwatchTest, AreaFillsAndOutlinesOnScreen) {
  // The rectangle (2, 2, 22, 22) holds 400 pixels; its outline ring 76.
  struct Case {
    const char* what;
    Legend item;
    int fill;       // pixels in the fill colour
    int outline;    // pixels in the outline colour
    COLORREF at10;  // the pixel at (10, 10)
    COLORREF at4;   // the pixel at (4, 10)
  };
  const Case cases[] = {
      {"no outline: the fill takes the whole rectangle", Area(0, 0), 400, 0, kBlue, kBlue},
      {"outline 1: the last row and column are the outline's", Area(0, 1), 18 * 18, 76, kBlue, kBlue},
      {"outline 3: a frame three pixels wide inside", Area(0, 3), 14 * 14, 400 - 14 * 14, kBlue, kOutline},
      {"fill 7: the outline alone", Area(7, 1), 0, 76, kGreen, kGreen},
      {"fill 8: the outline alone", Area(8, 1), 0, 76, kGreen, kGreen},
      {"fill 17: the outline alone", Area(17, 1), 0, 76, kGreen, kGreen},
  };
  const RECT rect{2, 2, 22, 22};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    vntest::Canvas c(30, 30, kGreen);
    DrawLegendSwatch(&c.dc, k.item, rect);
    EXPECT_EQ(c.Count(kBlue), k.fill);
    EXPECT_EQ(c.Count(kOutline), k.outline);
    EXPECT_EQ(c.CountInk(), k.fill + k.outline);
    EXPECT_EQ(c.Pixel(10, 10), k.at10);
    EXPECT_EQ(c.Pixel(4, 10), k.at4);
    if (k.outline > 0) {
      EXPECT_EQ(c.Pixel(21, 21), kOutline);
      EXPECT_EQ(c.Pixel(21, 10), kOutline);
      EXPECT_EQ(c.InkBox(), rect);
    }
  }
}

TEST_F(LegendSwatchTest, TranslucentFillBlendsOverWhite) {
  // Fill 14 is 96 of 255: red and green of the blue fill fall to 255 - 96 = 159. At alpha 128 that picture
  // is mixed again with white: (159 x 128 + 255 x 127) / 255 = 206.8.
  struct Case {
    int alpha;
    COLORREF background;
    int level;
  };
  const Case cases[] = {{255, 0xFFFFFF, 159}, {128, 0xFFFFFF, 207}, {128, kGreen, 207}};
  for (const Case& k : cases) {
    vntest::Canvas c(30, 30, k.background);
    DrawLegendSwatch(&c.dc, Area(14, 0, k.alpha), RECT{2, 2, 22, 22});
    const COLORREF p = c.Pixel(10, 10);
    EXPECT_EQ(GetBValue(p), 255) << k.alpha;
    EXPECT_NEAR(GetRValue(p), k.level, 1) << k.alpha;
    EXPECT_NEAR(GetGValue(p), k.level, 1) << k.alpha << ": over white, not over what lay under it";
  }
}

TEST_F(LegendSwatchTest, PatternFillsKeepTheBackgroundBetweenTheirPixels) {
  for (int fill : {9, 10, 11}) {
    vntest::Canvas c(30, 30, kGreen);
    const RECT rect{2, 2, 22, 22};
    DrawLegendSwatch(&c.dc, Area(fill, 0), rect);
    EXPECT_GT(c.Count(kBlue, rect), 0) << fill;
    EXPECT_GT(c.Count(kGreen, rect), 0) << fill;
    EXPECT_EQ(c.Count(kBlue, rect) + c.Count(kGreen, rect), 400) << fill << ": nothing but pattern and background";
    EXPECT_EQ(c.Count(kBlue), c.Count(kBlue, rect)) << fill;
  }
}

TEST_F(LegendSwatchTest, CasedLineAndRailway) {
  {
    // Code 62 at 109 dpi: 0x404040 four wide, the colour two wide on top.
    vntest::Canvas c(40, 12, kGreen);
    DrawLegendSwatchScaled(&c.dc, Line(62, kBlue), 0, 0, 40, 12, 109);
    std::vector<COLORREF> column;
    for (int y = 0; y < 12; ++y) column.push_back(c.Pixel(20, y));
    const std::vector<COLORREF> expected = {kGreen, kGreen, kGreen, kGreen, 0x404040, kBlue,
                                            kBlue,  0x404040, kGreen, kGreen, kGreen, kGreen};
    EXPECT_EQ(column, expected);
    EXPECT_EQ(c.Count(0x404040), 80);
    EXPECT_EQ(c.Count(kBlue), 80);
  }
  for (const bool scaled : {false, true}) {
    // Code 82: the colour four wide, white dashes two wide of 15 on, 15 off.
    vntest::Canvas c(70, 12, kGreen);
    if (scaled) {
      DrawLegendSwatchScaled(&c.dc, Line(82, kBlue), 0, 0, 70, 12, 109);
    } else {
      DrawLegendSwatch(&c.dc, Line(82, kBlue), RECT{0, 0, 70, 12});
    }
    const std::vector<std::pair<COLORREF, int>> dashes = {
        {0xFFFFFF, 15}, {kBlue, 15}, {0xFFFFFF, 15}, {kBlue, 15}, {0xFFFFFF, 10}};
    EXPECT_EQ(RowRuns(c, 5), dashes) << scaled;
    EXPECT_EQ(RowRuns(c, 6), dashes) << scaled;
    EXPECT_EQ(c.Count(kBlue, RECT{0, 4, 70, 5}), 70) << scaled;
    EXPECT_EQ(c.Count(kBlue, RECT{0, 7, 70, 8}), 70) << scaled;
    EXPECT_EQ(c.CountInk(), 4 * 70) << scaled;
  }
}

TEST_F(LegendSwatchTest, ScaledMarkFitsTheHeight) {
  struct Case {
    int dpi;
    double bottom;
    int drawnDpi;
    int size;  // the mark's side
  };
  const Case cases[] = {
      {600, 50, 226, 40},  // 600 dpi would make it 106 high; 40 / 17 x 96 + 0.5 = 226.4
      {96, 50, 96, 17},    // fits
  };
  for (const Case& k : cases) {
    vntest::Canvas c(120, 120, kGreen);
    Legend mark;
    mark.style = 2051;  // a bitmap mark, which spans its whole width
    DrawLegendSwatchScaled(&c.dc, mark, 10, 10, 60, k.bottom, k.dpi);
    EXPECT_EQ(LegendSwatchDpi(), k.drawnDpi);
    const RECT ink = c.InkBox();
    EXPECT_EQ(ink.right - ink.left, k.size) << k.dpi;
    EXPECT_GE(ink.top, 10) << k.dpi;
    EXPECT_LE(ink.bottom, 50) << k.dpi;
    EXPECT_EQ(SwatchMarks().GetDpi(), 96) << "the library's resolution is put back";
  }
}

TEST_F(LegendSwatchTest, BlackTranslucentSamplesAreNearBlackOnScreenOnly) {
  Legend area = Area(0, 0, 128);
  area.color = 0;
  for (const Legend& item : {Line(3, 0, 128), area}) {
    const CBitmap screen = LegendSwatchLayer(item, 30, 12, true);
    EXPECT_GT(CountIn(screen, 0x010101), 0) << item.kind;
    EXPECT_EQ(CountIn(screen, 0), 0) << item.kind;
    const CBitmap scaled = LegendSwatchLayer(item, 30, 12, false);
    EXPECT_GT(CountIn(scaled, 0), 0) << item.kind;
    EXPECT_EQ(CountIn(scaled, 0x010101), 0) << item.kind;
  }
  // The screen sample is the near-black line mixed with white at the opacity.
  vntest::Canvas c(30, 12, kGreen);
  DrawLegendSwatch(&c.dc, Line(3, 0, 128), RECT{0, 0, 30, 12});
  EXPECT_EQ(c.Count(kGreen), 0) << "the rectangle is white under the sample";
  EXPECT_GT(c.CountNot(0xFFFFFF), 0);
}

TEST_F(LegendSwatchTest, ScaledTranslucentFillIsCopiedAsPixels) {
  // Through a picture: the rectangle shows the fill over white, whatever lay under it.
  vntest::Canvas c(60, 60, kGreen);
  DrawLegendSwatchScaled(&c.dc, Area(12, 0, 200), 5, 5, 45, 45, 300);
  EXPECT_EQ(c.Count(kGreen, RECT{5, 5, 45, 45}), 0);
  EXPECT_EQ(c.Count(kGreen), 60 * 60 - 41 * 41) << "one more row and column without an outline";
  const COLORREF p = c.Pixel(20, 20);
  EXPECT_EQ(GetRValue(p), GetGValue(p));
  EXPECT_LT(GetRValue(p), 255);
}

TEST_F(LegendSwatchTest, ScaledHatchUsesTheBrushStraightAndTheResolutionsTileThroughAPicture) {
  // The longest run of hatch pixels down a column: the 8 x 8 hatch brush draws one-pixel lines, the 600-dpi
  // tile wider ones.
  const auto longestRun = [](const vntest::Canvas& c, int x) {
    int best = 0, run = 0;
    for (int y = 0; y < c.Height(); ++y) {
      run = c.Pixel(x, y) != 0xFFFFFF ? run + 1 : 0;
      best = std::max(best, run);
    }
    return best;
  };
  vntest::Canvas straight(80, 80);
  DrawLegendSwatchScaled(&straight.dc, Area(1, 0), 0, 0, 80, 80, 600);
  EXPECT_EQ(longestRun(straight, 40), 1);
  EXPECT_GT(straight.Count(kBlue), 0);
  vntest::Canvas translucent(80, 80);
  DrawLegendSwatchScaled(&translucent.dc, Area(1, 0, 200), 0, 0, 80, 80, 600);
  EXPECT_GT(longestRun(translucent, 40), 1);
  EXPECT_EQ(translucent.Count(kBlue), 0) << "mixed with white";
}

TEST_F(LegendSwatchTest, WideOutlineCodesUseTheLineSamplesPens) {
  // Code 62 as an outline: the dark casing and the outline colour over it, inside the rectangle.
  for (const bool scaled : {false, true}) {
    vntest::Canvas c(40, 40, kGreen);
    const RECT rect{5, 5, 35, 35};
    if (scaled) {
      DrawLegendSwatchScaled(&c.dc, Area(0, 62), 5, 5, 35, 35, 109);
    } else {
      DrawLegendSwatch(&c.dc, Area(0, 62), rect);
    }
    EXPECT_GT(c.Count(0x404040), 0) << scaled;
    EXPECT_GT(c.Count(kOutline), 0) << scaled;
    EXPECT_EQ(c.Pixel(20, 20), kBlue) << scaled;
    const RECT ink = c.InkBox();
    EXPECT_GE(ink.left, rect.left) << scaled;
    EXPECT_LE(ink.right, rect.right) << scaled;
  }
}
