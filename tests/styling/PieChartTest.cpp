// The chart symbol: angles, normalised values, slices by id, and its figures drawn plainly and anti-aliased.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "CanvasCompare.h"
#include "TestSupport.h"
#include "styling/PieChart.h"

namespace {

constexpr COLORREF kPieRed = 0x0000FF;
constexpr COLORREF kPieBlue = 0xFF0000;
constexpr COLORREF kPieBlack = 0x000000;
constexpr double kPiePi = 3.141592653589793;

}  // namespace

// Values 1, 1 and 2 of a total of 4 sweep 90, 90 and 180 degrees. The start angles are in radians
// and run down from 90 degrees at twelve o'clock: 90, 0, then -90 kept as 270. The smooth start is
// the same direction counted clockwise in degrees, 360 minus the start, so 270, 360 and 90.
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
  // Values are scaled by the largest one, 2, and not by the total; bar heights are taken from
  // this.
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
      // The rectangle is the box of the circle that Draw gets as centre 30, 30 and radius 20, so
      // both paths are checked on the same figure.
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
    // Each point lies 8 across and 8 up or down from the centre, about 11 pixels out, in the
    // middle of its quarter and well away from the outline and the radii; y grows downwards.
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
    // An ellipse 160 by 140 about 40, 30: even the corners of the 80 by 60 canvas lie inside it,
    // so neither the outline nor bare background enters the counts.
    c.rectangle = RECT{-40, -40, 120, 100};
    PaintChartPreview(c, &canvas.dc, canvas.All());
    const COLORREF middle = canvas.Pixel(5, 5);
    if (k == 0) {
      // The red channel is that of white, lowered by 20/255 towards the 0 of blue: 255 - 20 = 235.
      // Blue stays 255 either way, since white and the chart both have it in full.
      EXPECT_NEAR(GetRValue(middle), 255 - 255 * 20 / 255, 2) << "faint blue";
      EXPECT_EQ(GetBValue(middle), 255);
    } else {
      EXPECT_EQ(middle, kPieBlue);
    }
    // Dark pixels of the text about the centre.
    for (int y = 18; y < 42; ++y) {
      // Low blue can come from the text only, as the chart and the white background both have blue
      // 255. At alpha 20 dark text gains about 20 at the most and is still counted.
      for (int x = 20; x < 60; ++x) textPixels[k] += GetBValue(canvas.Pixel(x, y)) < 200;
    }
  }
  EXPECT_GT(textPixels[0], 10) << "the text shows through a faint chart";
  EXPECT_EQ(textPixels[1], 0) << "an opaque chart hides it";
}

namespace {

// The charts as each was drawn before batching: fill and outline slice by slice, one call each.
void DrawChartOneCallEach(const PieChart& c, CDC* dc) {
  CGraphicsPlus g(dc);
  const RECT& r = c.rectangle;
  const double w = r.right - r.left, h = r.bottom - r.top;
  const auto& slices = c.Slices();
  const std::size_t n = slices.size();
  const ARGB line = c.GetLineColor();
  if (c.kind == 0) {
    if (n == 0) g.DrawEllipse(line, 1.0, r.left, r.top, w, h);
    for (const PieChart::Slice& s : slices) {
      g.FillPie(s.colour, r.left, r.top, w, h, s.smoothStart, s.smoothSweep);
      // DrawPie also draws the two radii of a slice. With a single slice they would leave a line
      // inside the disc, so its outline is an ellipse.
      if (n >= 2) {
        g.DrawPie(line, 1.0, r.left, r.top, w, h, s.smoothStart, s.smoothSweep);
      } else {
        g.DrawEllipse(line, 1.0, r.left, r.top, w, h);
      }
    }
    return;
  }
  if (c.kind == 1) {
    if (n > 0) g.FillRectangle(slices.front().colour, r.left, r.top, w, h);
    g.DrawRectangle(line, 1.0, r.left, r.top, w, h);
    return;
  }
  const int bar = c.barWidth;
  // The row of bars is centred on the rectangle with whole-number halving: three bars of 5 start
  // 15 / 2 = 7 left of the middle. Without slices the start is the middle itself, hence the half
  // bar taken off for the empty one.
  const int x0 = (r.left + r.right) / 2 - static_cast<int>(n) * bar / 2;
  if (n == 0) g.DrawRectangle(line, 1.0, x0 - bar / 2, r.top, bar, h);
  for (std::size_t i = 0; i < n; ++i) {
    const int height = static_cast<int>(std::floor(h * slices[i].normalised + 0.5));
    const double x = x0 + static_cast<double>(i) * bar, y = r.bottom - height;
    g.FillRectangle(slices[i].colour, x, y, bar, height);
    g.DrawRectangle(line, 1.0, x, y, bar, height);
  }
}

}  // namespace

TEST(PieChart, SmoothFiguresLookAsFilledAndOutlinedAntiAliased) {
  // Dense, overlapping charts of every kind, some across the edges, some large: the figures against each
  // slice filled and outlined anti-aliased.
  struct Case {
    const char* name;
    int kind;  // -1: kinds mixed
    int charts;
    int largest;
  };
  const Case cases[] = {
      {"pies", 0, 400, 16}, {"squares", 1, 300, 14}, {"bars", 2, 300, 20}, {"mixed, some large", -1, 200, 90},
  };
  constexpr COLORREF kPalette[5] = {0x0000FF, 0x00C000, 0xFF0000, 0x00FFFF, 0x808080};
  for (const Case& k : cases) {
    vntest::Canvas before(320, 240), after(320, 240);
    std::uint32_t seed = 7;
    auto next = [&seed](int below) {
      // A fixed seed and wrapping 32-bit arithmetic give the same numbers on each run. The low 8
      // bits are dropped because the low bits of such a generator repeat soonest.
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    PieChart c;
    c.SetLineColor(0x404040);
    c.barWidth = 5;
    for (int i = 0; i < k.charts; ++i) {
      c.kind = k.kind >= 0 ? k.kind : next(3);
      const int slices = next(5);
      for (int j = 0; j < slices; ++j) c.AddSlice(j, 1 + next(50), kPalette[next(5)]);
      c.ComputeAngles();
      const int x = next(360) - 20, y = next(280) - 20;
      // One chart in fifty may be as large as the case allows, the others stay below 16; a size of
      // 0 can come up too.
      const int s = next(i % 50 == 0 ? k.largest : 16);
      // Bars get a rectangle without width, as their width comes from barWidth; only its middle,
      // top and bottom matter.
      c.rectangle = c.kind >= 2 ? RECT{x, y - 2 * s, x, y} : RECT{x - s, y - s, x + s, y + s};
      DrawChartOneCallEach(c, &before.dc);
      c.DrawSmooth(&after.dc);
      c.Clear();
    }
    const int ink = before.CountInk(), differing = vntest::CountDifferent(after, before, 40);
    // More than a third of the canvas must be covered, here over 25,600 of 76,800 pixels;
    // otherwise a limit of one percent of the ink would say little.
    ASSERT_GT(ink, after.Width() * after.Height() / 3) << k.name;
    // Pixels at the edges, under the anti-aliased outline, differ a little; none by much.
    EXPECT_LE(differing, ink / 100) << k.name << ": " << differing << " of " << ink;
  }
}

TEST(PieChart, OnlyAFillUnderAnOutlineLosesItsAntiAliasing) {
  vntest::Canvas canvas(60, 60);
  CGraphicsPlus g(&canvas.dc);
  g.FillPieUnder(0xFFFF0000u, 5.5, 5.5, 40.0, 40.0, 10.0, 200.0);
  const int red = canvas.Count(kPieRed);
  EXPECT_GT(red, 400);
  EXPECT_EQ(red, canvas.CountInk()) << "no blended edge";
  g.FillEllipse(0xFFFF0000u, 30.5, 30.5, 25.0, 25.0);
  // Pixels with ink that are not pure red are blended edges, so switching smoothing off must last
  // for the FillPieUnder call only.
  EXPECT_GT(canvas.CountInk() - canvas.Count(kPieRed), 20) << "the fill after it is smooth again";
}

namespace {

// Device pixels where a channel of the two pictures differs by more than `tolerance`, and the device pixels
// of `before` not of the background (white).
struct PieDeviceDifference {
  int differing = 0;
  int ink = 0;
};

// Works on the images behind the canvases, so at ratio 2 each unit is four pixels and an error
// inside a unit is seen. Both images must have the same size, since the loops run over that of
// after.
PieDeviceDifference ComparePieDevicePixels(const vntest::Canvas& after, const vntest::Canvas& before, int tolerance) {
  const QImage& a = after.bitmap.Image();
  const QImage& b = before.bitmap.Image();
  PieDeviceDifference out;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      out.ink += (q & 0xFFFFFFu) != 0xFFFFFFu;
      out.differing += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                       std::abs(qBlue(p) - qBlue(q)) > tolerance;
    }
  }
  return out;
}

}  // namespace

TEST(PieChart, SmallPiesLookAsQtDrawsThemAtEveryPixelRatioClipAndOrigin) {
  // Small pies written straight into the picture against each slice filled and outlined through Qt, over
  // every device pixel: at two pixels a unit, clipped to a rectangle, shifted by the viewport origin, and
  // across the picture's edges in each; and pies whose radii lie along the axes or close together.
  struct Case {
    const char* name;
    double ratio;
    bool clipped;
    POINT origin;
    bool axes;  // every third pie of the sets below instead of random values
  };
  const Case cases[] = {
      {"two pixels a unit", 2.0, false, {0, 0}, false},
      {"one pixel a unit, clipped", 1.0, true, {0, 0}, false},
      {"two pixels a unit, clipped, shifted", 2.0, true, {-13, 7}, false},
      {"one and a half pixels a unit, shifted", 1.5, false, {5, -9}, false},
      {"with radii on the axes and thin slices", 1.0, false, {0, 0}, true},
      {"with radii on the axes and thin slices, two pixels a unit", 2.0, false, {3, 2}, true},
  };
  // Quarters and halves put radii along both axes; a slice of 1 in 61 or 82 lays two radii side by side.
  const std::vector<std::vector<int>> kAxisSlices = {{1, 1, 2},  {1, 3},     {1, 1, 1, 1},
                                                     {1, 60},    {1, 1, 80}, {30, 1, 30, 1}};
  constexpr COLORREF kPalette[5] = {0x0000FF, 0x00C000, 0xFF0000, 0x00FFFF, 0x808080};
  for (const Case& k : cases) {
    vntest::Canvas before(200, 150, RGB(255, 255, 255), k.ratio), after(200, 150, RGB(255, 255, 255), k.ratio);
    for (vntest::Canvas* c : {&before, &after}) {
      c->dc.SetViewportOrg(k.origin.x, k.origin.y);
      if (k.clipped) c->dc.IntersectClipRect(25, 20, 170, 120);
    }
    std::mt19937 rng(11);
    // The standard leaves the algorithm of uniform_int_distribution to the library, so the pies
    // may vary between platforms; before and after still get the same ones.
    const auto next = [&rng](int below) { return std::uniform_int_distribution<int>(0, below - 1)(rng); };
    PieChart c;
    c.SetLineColor(0x404040);
    for (int i = 0; i < 150; ++i) {
      if (k.axes && i % 3 == 0) {
        for (int v : kAxisSlices[static_cast<std::size_t>(next(static_cast<int>(kAxisSlices.size())))]) {
          c.AddSlice(static_cast<int>(c.Slices().size()), v, kPalette[next(5)]);
        }
      } else {
        const int slices = 1 + next(5);
        for (int j = 0; j < slices; ++j) c.AddSlice(j, 1 + next(50), kPalette[next(5)]);
      }
      c.ComputeAngles();
      // Taking the origin off keeps the pies in place on the canvas: with an origin of -13 a pie
      // meant for 100 gets x = 113. The centres reach about 20 units past the edges, so some pies
      // are cut.
      const int x = next(240) - 20 - k.origin.x, y = next(190) - 20 - k.origin.y, s = next(16);
      c.rectangle = RECT{x - s, y - s, x + s, y + s};
      DrawChartOneCallEach(c, &before.dc);
      c.DrawSmooth(&after.dc);
      c.Clear();
    }
    const PieDeviceDifference d = ComparePieDevicePixels(after, before, 40);
    const QImage& image = before.bitmap.Image();
    // The clip leaves 145 by 100 of 200 by 150 units, a little under half, so a third of the image
    // would be over two thirds of what can be drawn; the clipped cases ask for a quarter.
    ASSERT_GT(d.ink, image.width() * image.height() / (k.clipped ? 4 : 3)) << k.name;
    EXPECT_LE(d.differing, d.ink / 100) << k.name << ": " << d.differing << " of " << d.ink;
  }
}

TEST(PieChart, OnlySmallOpaquePiesOnAPlainPictureGoStraightIntoItsPixels) {
  struct Case {
    const char* name;
    double ratio;
    int clipRects;  // 0 none, 1 a rectangle, 2 a region of two
    double diameter;
    ARGB colour;
    bool direct;
  };
  const Case cases[] = {
      {"plain", 1.0, 0, 20.0, 0xFFFF0000u, true},
      {"two pixels a unit", 2.0, 0, 20.0, 0xFFFF0000u, true},
      {"one clip rectangle", 1.0, 1, 20.0, 0xFFFF0000u, true},
      {"a clip of two rectangles", 1.0, 2, 20.0, 0xFFFF0000u, false},
      {"large", 1.0, 0, 130.0, 0xFFFF0000u, false},
      {"small in units, large in pixels", 2.0, 0, 70.0, 0xFFFF0000u, false},
      {"translucent slice", 1.0, 0, 20.0, 0x80FF0000u, false},
  };
  for (const Case& k : cases) {
    vntest::Canvas canvas(160, 160, RGB(255, 255, 255), k.ratio);
    CRgn a, b, both;
    if (k.clipRects == 1) canvas.dc.IntersectClipRect(0, 0, 120, 120);
    if (k.clipRects == 2) {
      // The pie at 10 to 30 lies wholly in the first rectangle, so it is the shape of the clip
      // that is refused and not a cut through the pie.
      a.CreateRectRgn(0, 0, 60, 160);
      b.CreateRectRgn(80, 0, 160, 160);
      both.CreateRectRgn(0, 0, 0, 0);
      both.CombineRgn(&a, &b, RGN_OR);
      canvas.dc.SelectClipRgn(&both);
    }
    CGraphicsPlus g(&canvas.dc);
    // 270 + 100 comes round to 10 and 10 + 260 back to 270, so the two sectors close the circle.
    // The second is opaque in each case; one translucent sector is enough for a refusal.
    const PieSector sectors[2] = {{k.colour, 270.0, 100.0}, {0xFF0000FFu, 10.0, 260.0}};
    // The size limit counts device pixels: 20 units at ratio 2 make 40 and are taken, 70 make 140
    // and are refused like 130 at ratio 1. A refusal must draw nothing, so that the caller can
    // draw the pie another way.
    EXPECT_EQ(g.DrawSmallPie(sectors, 2, 0xFF404040u, 1.0, 10.0, 10.0, k.diameter), k.direct) << k.name;
    EXPECT_EQ(canvas.CountInk() > 0, k.direct) << k.name << ": drawn only when taken";
  }
}


TEST(PieChart, TranslucentChartsBlendInOnePassAsTheGdiBlendWhereDrawn) {
  struct Case {
    const char* name;
    double ratio;
    bool clipped;
    POINT origin;
    bool taken;
  };
  const Case cases[] = {
      {"plain pictures", 1.0, false, {0, 0}, true},
      {"two pixels a unit", 2.0, false, {0, 0}, false},
      {"a clipped output", 1.0, true, {0, 0}, false},
      {"a shifted output", 1.0, false, {4, 0}, false},
  };
  for (const Case& k : cases) {
    vntest::Canvas out(60, 40, RGB(255, 255, 255), k.ratio), gdi(60, 40, RGB(255, 255, 255), k.ratio);
    vntest::Canvas drawing(60, 40, RGB(255, 255, 255), k.ratio);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) {
        const COLORREF under = RGB(x * 4, y * 6, 200 - x - y);
        out.bitmap.SetPixel(x, y, under);
        gdi.bitmap.SetPixel(x, y, under);
        // White (nothing drawn) in the left half and on every third pixel.
        if (x >= 30 && (x + y) % 3 != 0) drawing.bitmap.SetPixel(x, y, RGB(250 - 3 * y, 7 * (x - 30), 90));
      }
    }
    if (k.clipped) out.dc.IntersectClipRect(0, 0, 50, 40);
    out.dc.SetViewportOrg(k.origin.x, k.origin.y);
    CGraphicsPlus g(&out.dc);
    // White in drawing means nothing drawn there, so the pass blends the other pixels at alpha 77.
    // It refuses the output in the other three cases and must then leave it alone.
    ASSERT_EQ(g.BlendDrawnParts(&drawing.dc, 77), k.taken) << k.name;
    // Untouched where nothing was drawn (or when refused), as the GDI blend elsewhere.
    if (k.taken) gdi.dc.AlphaBlend(0, 0, 60, 40, &drawing.dc, 0, 0, 60, 40, 77);
    int drawn = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) {
        const bool white = drawing.Pixel(x, y) == RGB(255, 255, 255);
        drawn += !white;
        // AlphaBlend mixes in the white pixels too, so its picture is the measure for drawn pixels
        // only; elsewhere the colour first put there is expected.
        const COLORREF expected = white || !k.taken ? RGB(x * 4, y * 6, 200 - x - y) : gdi.Pixel(x, y);
        ASSERT_EQ(out.Pixel(x, y), expected) << k.name << " at " << x << ", " << y;
      }
    }
    // Two thirds of the right half, 800 of its 1200 pixels, are drawn.
    EXPECT_GT(drawn, 500);
  }
}
