// The graticule drawer: interval choice, labels, settings and what it draws.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "mapview/overlays/BlDraw.h"

namespace {


// 100 pixels a degree, lon 139-141 and lat 34-36 on a 200 x 200 canvas.
VcTransform GraticuleTransform() {
  VcTransform t;
  t.sx = 100.0;
  t.sy = 100.0;
  t.ox = -139.0 * 100.0;
  t.oy = 36.0 * 100.0;
  t.scaleDenominator = 1000000.0;
  return t;
}

}  // namespace

TEST(Graticule, ChooseInterval) {
  struct Case {
    double pixel;
    int index;
    int expected;
  };
  const Case cases[] = {
      {10.0, -1, 1200},    // s = 1000: the first entry above it
      {10.0, 9, 600},      // 1000 / 600 < 5 keeps the fixed 10'
      {10.0, 0, 1200},     // 1000 / 1 is not below 5: chosen automatically
      {10.0, 25, 1200},    // an index beyond the table chooses automatically
      {2000.0, -1, 324000},  // above every entry up to index 17
      {0.001, -1, 1},
  };
  for (const Case& c : cases) {
    BlDraw draw;
    BlDispSettings s;
    s.interval = c.index;
    draw.SetSettings(s);
    EXPECT_EQ(draw.ChooseInterval(c.pixel), c.expected) << c.pixel << " " << c.index;
  }
}

TEST(Graticule, FormatDmsLabel) {
  struct Case {
    int v;
    bool latitude;
    const char* expected;
  };
  const Case cases[] = {
      {720000, false, "160\xDF" "W"},
      {-720000, false, "160\xDF" "E"},
      {0, false, "0\xDF" "E"},
      {-127800, true, "35\xDF" "30'S"},
      {5, true, "0\xDF" "0'5\"N"},
      {486000, false, "135\xDF" "E"},
      {1296000, false, "0\xDF" "W"},
      {1300000, false, "361\xDF" "6'40\""},
      {-1300000, false, "-361\xDF" "6'40\""},
      {-648000, false, "180\xDF" "W"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDmsLabel(c.v, c.latitude), c.expected) << c.v;
}

TEST(Graticule, SettingsAndWebMercator) {
  BlDraw draw;
  BlDispSettings s;
  BlDraw::SetDefaults(s);
  EXPECT_FALSE(draw.SetSettings(s));
  s.on = 1;
  EXPECT_TRUE(draw.SetSettings(s));
  EXPECT_FALSE(draw.SetSettings(s));
  EXPECT_TRUE(draw.IsShown());
  draw.SetWebMercator();
  EXPECT_TRUE(draw.IsWebMercator());
  EXPECT_EQ(draw.GetSettings().ymin, -86.0);
  EXPECT_EQ(draw.GetSettings().ymax, 86.0);
}

TEST(Graticule, DrawsLinesAndLabels) {
  const COLORREF green = RGB(0, 192, 0);
  {
    vntest::Canvas canvas(200, 200);
    BlDraw draw;
    BlDispSettings s;
    s.on = 1;
    draw.SetSettings(s);
    // 36 arc-seconds a pixel: a 2-degree interval, so the meridian of 140 degrees at x = 100.
    draw.Draw(&canvas.dc, GraticuleTransform(), RECT{0, 0, 200, 200}, RECT{0, 0, 200, 200}, 36.0);
    EXPECT_EQ(canvas.bitmap.GetPixel(100, 100), green);
    EXPECT_EQ(canvas.bitmap.GetPixel(100, 60), green);
    EXPECT_NE(canvas.bitmap.GetPixel(150, 100), green);
    // The label of the meridian stands at its right above the lower edge.
    EXPECT_GT(canvas.CountTint(green, RECT{103, 185, 150, 200}), 5);
  }
  {
    // The graticule's extent lies east of the view: nothing of it is drawn.
    vntest::Canvas canvas(200, 200);
    BlDraw draw;
    BlDispSettings s;
    s.on = 1;
    s.xmin = 150.0;
    s.xmax = 160.0;
    draw.SetSettings(s);
    draw.Draw(&canvas.dc, GraticuleTransform(), RECT{0, 0, 200, 200}, RECT{0, 0, 200, 200}, 36.0);
    EXPECT_EQ(canvas.CountTint(green), 0);
  }
  {
    // Off: nothing.
    vntest::Canvas canvas(200, 200);
    BlDraw draw;
    draw.Draw(&canvas.dc, GraticuleTransform(), RECT{0, 0, 200, 200}, RECT{0, 0, 200, 200}, 36.0);
    EXPECT_EQ(canvas.CountTint(green), 0);
  }
  {
    // A pixel size that does not fit the transform (hundreds of thousands of lines) draws the outline only.
    vntest::Canvas canvas(200, 200);
    BlDraw draw;
    BlDispSettings s;
    s.on = 1;
    draw.SetSettings(s);
    VcTransform t;
    t.sx = 1.0;
    t.sy = 1.0;
    t.ox = -139.0;
    t.oy = 100.0;
    t.scaleDenominator = 1e8;
    draw.Draw(&canvas.dc, t, RECT{0, 0, 200, 200}, RECT{0, 0, 200, 200}, 1e-9);
    EXPECT_EQ(canvas.bitmap.GetPixel(191, 100), green);  // east side at 330 degrees
    EXPECT_EQ(canvas.bitmap.GetPixel(100, 190), green);  // south side at -90 degrees
    EXPECT_NE(canvas.bitmap.GetPixel(100, 100), green);
  }
}
