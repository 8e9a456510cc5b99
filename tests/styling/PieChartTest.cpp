// The chart symbol: angles, normalised values, slices by id, and its figures drawn plainly and anti-aliased.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "styling/PieChart.h"

namespace {

constexpr COLORREF kPieRed = 0x0000FF;
constexpr COLORREF kPieBlue = 0xFF0000;
constexpr COLORREF kPieBlack = 0x000000;
constexpr double kPiePi = 3.141592653589793;

}  // namespace

TEST(PieChart, SlicesFollowClockwiseFromTwelve) {
  PieChart c;
  c.AddSlice(0, 1.0, kPieRed);
  c.AddSlice(1, 1.0, kPieBlue);
  c.AddSlice(2, 2.0, kPieBlack);
  c.ComputeAngles();
  const auto& s = c.Slices();
  ASSERT_EQ(s.size(), 3u);
  const double sweeps[3] = {90.0, 90.0, 180.0};
  const double starts[3] = {90.0, 0.0, 270.0};
  const double normalised[3] = {0.5, 0.5, 1.0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(s[i].smoothSweep, sweeps[i]) << i;
    EXPECT_NEAR(s[i].startAngle, starts[i] * kPiePi / 180.0, 1e-12) << i;
    EXPECT_FLOAT_EQ(s[i].smoothStart, 360.0 - starts[i]) << i;
    EXPECT_DOUBLE_EQ(s[i].normalised, normalised[i]) << i;
  }
  EXPECT_NEAR(s[2].endAngle, 90.0 * kPiePi / 180.0, 1e-12) << "the last slice closes the circle";
  EXPECT_EQ(s[0].colour, 0xFFFF0000u) << "opaque ARGB of a COLORREF";
}

TEST(PieChart, RemovingAnIdTakesItsFirstSliceOnly) {
  PieChart c;
  c.AddSlice(4, 3.0, kPieRed);
  c.AddSlice(4, 5.0, kPieBlue);
  c.AddSlice(7, 1.0, kPieBlue);
  c.RemoveSlice(4);
  ASSERT_EQ(c.Slices().size(), 2u);
  EXPECT_DOUBLE_EQ(c.Slices()[0].value, 5.0);
  EXPECT_DOUBLE_EQ(c.GetTotal(), 6.0);
  c.RemoveSlice(9);
  EXPECT_EQ(c.Slices().size(), 2u);
  c.SetSliceColor(7, kPieBlack);
  EXPECT_EQ(c.Slices()[1].colour, 0xFF000000u);
  c.Clear();
  EXPECT_TRUE(c.Slices().empty());
  EXPECT_DOUBLE_EQ(c.GetTotal(), 0.0);
}

TEST(PieChart, FiguresOnBothPaths) {
  struct Case {
    const char* name;
    int kind;
    int slices;
    bool smooth;
    bool inkExpected;
  };
  const Case cases[] = {
      {"plain pie without slices draws nothing", 0, 0, false, false},
      {"smooth pie without slices draws its outline", 0, 0, true, true},
      {"plain square without slices draws nothing", 1, 0, false, false},
      {"smooth square without slices draws its outline", 1, 0, true, true},
      {"smooth bars without slices draw one empty bar", 2, 0, true, true},
      {"plain one-slice pie is a disc", 0, 1, false, true},
      {"smooth one-slice pie is a disc", 0, 1, true, true},
  };
  for (const Case& k : cases) {
    vntest::Canvas canvas(60, 60);
    PieChart c;
    c.kind = k.kind;
    c.barWidth = 8;
    c.SetLineColor(kPieBlack);
    for (int i = 0; i < k.slices; ++i) c.AddSlice(i, 2.0, kPieRed);
    c.ComputeAngles();
    if (k.smooth) {
      c.rectangle = RECT{10, 10, 50, 50};
      c.DrawSmooth(&canvas.dc);
    } else {
      c.Draw(&canvas.dc, 30, 30, 20);
    }
    EXPECT_EQ(canvas.CountInk() > 0, k.inkExpected) << k.name;
    if (k.slices == 1) {
      EXPECT_EQ(canvas.Pixel(30, 30), kPieRed) << k.name << ": the centre is filled";
    }
  }
}

TEST(PieChart, PlainPieSlicesAndBars) {
  {
    vntest::Canvas canvas(60, 60);
    PieChart c;
    c.SetLineColor(kPieBlack);
    c.AddSlice(0, 1.0, kPieRed);   // 12 to 3 o'clock
    c.AddSlice(1, 3.0, kPieBlue);  // the rest
    c.ComputeAngles();
    c.Draw(&canvas.dc, 30, 30, 20);
    EXPECT_EQ(canvas.Pixel(38, 22), kPieRed) << "upper right quarter";
    EXPECT_EQ(canvas.Pixel(22, 38), kPieBlue) << "lower left";
    EXPECT_EQ(canvas.Pixel(22, 22), kPieBlue) << "upper left";
  }
  {
    vntest::Canvas canvas(60, 60);
    PieChart c;
    c.kind = 2;
    c.barWidth = 10;
    c.SetLineColor(kPieBlack);
    c.AddSlice(0, 1.0, kPieRed);
    c.AddSlice(1, 2.0, kPieBlue);
    c.ComputeAngles();
    // Bars stand on y = 50 about x = 30: heights round(r * normalised * 2) = 10 and 20.
    c.Draw(&canvas.dc, 30, 50, 10);
    EXPECT_EQ(canvas.Pixel(25, 45), kPieRed);
    EXPECT_NE(canvas.Pixel(25, 35), kPieRed) << "the half bar stops at 10";
    EXPECT_EQ(canvas.Pixel(35, 35), kPieBlue);
    const RECT ink = canvas.InkBox();
    EXPECT_EQ(ink.left, 20);
    EXPECT_EQ(ink.right, 40);
    EXPECT_EQ(ink.top, 30);
  }
}

TEST(PieChart, PreviewBlendsTheChartOverTheSampleText) {
  // A disc over the whole preview: faint at alpha 20, the text showing through; opaque at 255.
  int textPixels[2] = {};
  const int alphas[2] = {20, 255};
  for (int k = 0; k < 2; ++k) {
    vntest::Canvas canvas(80, 60);
    PieChart c;
    c.alpha = alphas[k];
    c.SetLineColor(kPieBlue);
    c.AddSlice(0, 1.0, kPieBlue);
    c.ComputeAngles();
    c.rectangle = RECT{-40, -40, 120, 100};
    PaintChartPreview(c, &canvas.dc, canvas.All());
    const COLORREF middle = canvas.Pixel(5, 5);
    if (k == 0) {
      EXPECT_NEAR(GetRValue(middle), 255 - 255 * 20 / 255, 2) << "faint blue";
      EXPECT_EQ(GetBValue(middle), 255);
    } else {
      EXPECT_EQ(middle, kPieBlue);
    }
    // Dark pixels of the text about the centre.
    for (int y = 18; y < 42; ++y) {
      for (int x = 20; x < 60; ++x) textPixels[k] += GetBValue(canvas.Pixel(x, y)) < 200;
    }
  }
  EXPECT_GT(textPixels[0], 10) << "the text shows through a faint chart";
  EXPECT_EQ(textPixels[1], 0) << "an opaque chart hides it";
}
