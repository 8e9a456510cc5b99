#include <gtest/gtest.h>

#include <vector>

#include "view/PuxDraw.h"
#include "view/VcCoord.h"

TEST(VcCoord, RoundsHalfAwayFromZero) {
  struct Case {
    double in;
    int out;
  };
  const Case cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-2.4999, -2}, {0.0, 0}, {-0.5, -1}, {1e300, 2147483647},
                        {-1e300, -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(RoundHalfAwayFromZero(c.in), c.out) << c.in;
}

TEST(VcCoord, ConvertsWithTheYAxisFlipped) {
  VcCoord c;
  POINT p{7, 7};
  EXPECT_FALSE(c.MapXYToDevice(1.0, 1.0, p)) << "no transform yet";
  EXPECT_EQ(p, (POINT{7, 7}));
  EXPECT_FALSE(c.GetTransform().has_value());

  c.SetScaleOffsets(10.0, 10.0, 0.0, 100.0);
  ASSERT_TRUE(c.MapXYToDevice(0.0, 0.0, p));
  EXPECT_EQ(p, (POINT{0, 100}));
  ASSERT_TRUE(c.MapXYToDevice(1.0, 1.0, p));
  EXPECT_EQ(p, (POINT{10, 90})) << "a larger map y is a smaller device y";
  ASSERT_TRUE(c.MapXYToDevice(0.25, -0.25, p));
  EXPECT_EQ(p, (POINT{3, 103}));
}

TEST(VcCoord, TransformSnapshotRoundTrips) {
  VcTransform t;
  t.sx = 3.5;
  t.sy = 4.25;
  t.ox = -12.0;
  t.oy = 800.5;
  t.scaleDenominator = 25000.0;
  t.printing = 2;
  t.outputDpi = 600;
  t.brushOriginX = 5;
  t.brushOriginY = -6;
  VcCoord c;
  c.SetTransform(t);
  auto back = c.GetTransform();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, t);
  EXPECT_EQ(c.GetScaleDenominator(), 25000.0);
  VcTransform other = t;
  other.oy += 1.0;
  EXPECT_FALSE(*back == other);
}

TEST(VcCoord, OutCodesAndRectangleTests) {
  VcCoord c;
  c.SetVisibleMapRect(MapRect{0.0, 0.0, 10.0, 10.0});
  EXPECT_EQ(c.GetVisibleIntRect(), (RECT{0, 0, 10, 10}));
  EXPECT_EQ(c.OutCodeXY(0.0, 0.0), 0) << "the border is inside";
  EXPECT_EQ(c.OutCodeXY(-1.0, 5.0), OUT_LEFT);
  EXPECT_EQ(c.OutCodeXY(11.0, 11.0), OUT_RIGHT | OUT_ABOVE);
  EXPECT_EQ(c.OutCodeXY(5.0, -1.0), OUT_BELOW);
  EXPECT_FALSE(c.IsRectOutside(MapRect{10.0, 10.0, 20.0, 20.0})) << "touching rectangles meet";
  EXPECT_TRUE(c.IsRectOutside(MapRect{10.1, 0.0, 20.0, 20.0}));
}

// Thinning a line for drawing drops the vertices closer than a pixel to the last kept one; a vertex a whole
// pixel away, along either axis or both, stays, at the scales of whole-world, national and close-up views in
// degrees and of plans in metres.
TEST(VcCoord, ThinningKeepsAVertexOnePixelFromTheLastKeptOne) {
  struct Case {
    const char* name;
    double sx, sy, ox, oy;
    double step[2];  // device pixels from one vertex to the next
    int kept;        // of 9 vertices
  };
  const Case cases[] = {
      {"world, along x", 1920.0 / 360.0, 1920.0 / 360.0, 960.0, 540.0, {1, 0}, 9},
      {"world, up", 1920.0 / 360.0, 1920.0 / 360.0, 960.0, 540.0, {0, -1}, 9},
      {"Japan at 1:25,000, along x", 15117.3, 18443.1, -139.7 * 15117.3, 35.68 * 18443.1, {1, 0}, 9},
      {"Japan at 1:25,000, down", 15117.3, 18443.1, -139.7 * 15117.3, 35.68 * 18443.1, {0, 1}, 9},
      {"Japan at 1:25,000, diagonal", 15117.3, 18443.1, -139.7 * 15117.3, 35.68 * 18443.1, {-1, 1}, 9},
      {"a street, along x", 3.7e7 / 3.0, 4.5e7 / 3.0, -135.123 * 3.7e7 / 3.0, 34.7 * 4.5e7 / 3.0, {-1, 0}, 9},
      {"a plan in metres, along x", 1.0 / 0.35, 1.0 / 0.35, 52345.6 / 0.35, -(-12345.6) / 0.35, {1, 0}, 9},
      {"a plan in metres, up", 1.0 / 0.35, 1.0 / 0.35, 52345.6 / 0.35, -(-12345.6) / 0.35, {0, -1}, 9},
      {"half pixels: every other one and the last", 15117.3, 18443.1, -139.7 * 15117.3, 35.68 * 18443.1,
       {0.5, 0}, 5},
      {"a tenth of a pixel: the first and the last", 1920.0 / 360.0, 1920.0 / 360.0, 960.0, 540.0, {0.1, 0.1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VcCoord coord;
    VcTransform t;
    t.sx = c.sx;
    t.sy = c.sy;
    t.ox = c.ox;
    t.oy = c.oy;
    t.outputDpi = 96;
    coord.BeginDraw(nullptr, t, RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080});
    // Vertices placed through the inverse transform, as a line digitised on the screen is.
    for (double startX : {300.0, 1201.0, 1919.0}) {
      std::vector<MapPoint> line(9);
      for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(coord.DeviceToMapF(MapPoint{startX + i * c.step[0], 500.0 + i * c.step[1]}, line[i]));
      }
      std::vector<POINT> out(line.size());
      const int kept = coord.MapPolylineToDevice(9, line.data(), out.data());
      EXPECT_EQ(kept, c.kept) << "from x " << startX;
      if (kept == 9) {
        for (int i = 0; i < 9; ++i) {
          EXPECT_EQ(out[i], (POINT{static_cast<int>(startX + i * c.step[0]), static_cast<int>(500 + i * c.step[1])}));
        }
      }
    }
  }
}

TEST(VcCoord, ClipsSegmentsToTheVisibleRectangle) {
  VcCoord c;
  c.SetVisibleMapRect(MapRect{0.0, 0.0, 10.0, 10.0});
  struct Case {
    MapSegment in;
    bool inside;
    MapSegment out;
  };
  const Case cases[] = {
      {{5, 5, 5, 5}, false, {}},                     // equal ends, even inside
      {{1, 1, 9, 9}, true, {1, 1, 9, 9}},            // wholly inside
      {{-5, 5, 15, 5}, true, {0, 5, 10, 5}},         // across, direction kept
      {{15, 5, -5, 5}, true, {10, 5, 0, 5}},
      {{-5, -5, 5, 5}, true, {0, 0, 5, 5}},          // through the corner
      {{-5, 12, 12, -5}, true, {0, 7, 7, 0}},
      {{-5, 1, -1, 9}, false, {}},                   // wholly left
      {{-2, 9, 2, 13}, false, {}},                   // passes by the corner outside
  };
  for (const Case& k : cases) {
    MapSegment out{99, 99, 99, 99};
    EXPECT_EQ(c.ClipSegment(k.in, out), k.inside) << k.in.x0 << "," << k.in.y0;
    if (k.inside) {
      EXPECT_NEAR(out.x0, k.out.x0, 1e-12);
      EXPECT_NEAR(out.y0, k.out.y0, 1e-12);
      EXPECT_NEAR(out.x1, k.out.x1, 1e-12);
      EXPECT_NEAR(out.y1, k.out.y1, 1e-12);
    }
    EXPECT_EQ(c.SegmentCrossesClip(MapPoint{k.in.x0, k.in.y0}, MapPoint{k.in.x1, k.in.y1}), k.inside);
  }
}

// The label goes on the first segment tried that crosses the rectangle; the rectangle is moved so that
// exactly one pair of segments crosses it, which shows the order of trying.
TEST(VcCoord, LabelPointTriesTheMiddleSegmentFirstThenAlternates) {
  VcCoord c;
  c.SetScaleOffsets(1.0, 1.0, 0.0, 0.0);
  // A horizontal line along x with vertices at 0, 10, 20, ... ; segment j spans x from 10j to 10j+10.
  auto line = [](int n) {
    std::vector<MapPoint> pts;
    for (int i = 0; i < n; ++i) pts.push_back(MapPoint{10.0 * i, 0.0});
    return pts;
  };
  struct Case {
    int points;
    double xmin, xmax;   // visible rectangle in x
    int expectedX;       // device x of the label point
  };
  const Case cases[] = {
      {4, -100, 100, 15},  // four points: segment 1 first
      {4, 0, 9, 5},        // only segment 0 visible
      {4, 21, 30, 26},     // only segment 2
      {4, 8, 12, 11},      // segments 0 and 1 visible: segment 1 wins (middle of its visible part 10..12)
      {4, 18, 22, 19},     // segments 1 and 2 visible: segment 1 wins (18..20)
      {5, -100, 100, 25},  // five points: segment 2 first
      {5, 8, 12, 11},      // segments 0 and 1 visible: 1 is tried before 0
      {5, 28, 32, 29},     // segments 2 and 3: 2 first
      {5, 12, 18, 15},
      {5, 31, 39, 35},     // only segment 3
  };
  for (const Case& k : cases) {
    c.SetVisibleMapRect(MapRect{k.xmin, -1.0, k.xmax, 1.0});
    std::vector<MapPoint> pts = line(k.points);
    POINT p{};
    ASSERT_TRUE(c.VisibleLineLabelPoint(k.points, pts.data(), p)) << k.points << " " << k.xmin;
    EXPECT_EQ(p.x, k.expectedX) << k.points << " " << k.xmin;
    EXPECT_EQ(p.y, 0);
  }
  std::vector<MapPoint> one = line(1);
  POINT p{};
  c.SetVisibleMapRect(MapRect{-100, -100, 100, 100});
  EXPECT_FALSE(c.VisibleLineLabelPoint(1, one.data(), p));
  c.SetVisibleMapRect(MapRect{100, 100, 200, 200});
  std::vector<MapPoint> four = line(4);
  EXPECT_FALSE(c.VisibleLineLabelPoint(4, four.data(), p));
}

TEST(PuxDraw, SettersStoreOnlyChangesAndKeepThePreviousRecord) {
  PuxDraw draw(nullptr, nullptr);
  VectorDispInfo d = draw.GetDisplaySettings();
  EXPECT_FALSE(draw.SetDisplaySettings(d));
  d.lineColor = 0x123456;
  EXPECT_TRUE(draw.SetDisplaySettings(d));
  EXPECT_EQ(draw.GetDisplaySettings().lineColor, 0x123456u);
  EXPECT_EQ(draw.GetPreviousDisplaySettings().lineColor, 0u);

  FontRecord f = draw.GetDisplaySettings().labelFont;
  EXPECT_FALSE(draw.SetLabelFont(f));
  f.lf.lfHeight = -20;
  EXPECT_TRUE(draw.SetLabelFont(f));
  EXPECT_EQ(draw.GetDisplaySettings().labelFont.lf.lfHeight, -20);
  EXPECT_EQ(draw.GetPreviousDisplaySettings().labelFont.lf.lfHeight, -12);
  EXPECT_EQ(draw.GetPreviousDisplaySettings().lineColor, 0x123456u) << "the whole former record is kept";
}
