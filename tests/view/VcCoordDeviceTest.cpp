// Map-to-device conversions, snapshots, culling and the polyline conversion that drops sub-pixel vertices.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/draw/Dc.h"
#include "view/VcCoord.h"

namespace {

// sx = sy = 10, ox = 0, oy = 100: one map unit is ten pixels.
VcCoord TenPixelsPerUnit() {
  VcCoord c;
  VcTransform t;
  t.sx = 10.0;
  t.sy = 10.0;
  t.oy = 100.0;
  t.outputDpi = 96;
  c.BeginDraw(nullptr, t, RECT{0, 0, 200, 200}, RECT{0, 0, 200, 200});
  return c;
}

// One map unit is one pixel; map y 100 is device y 0.
VcTransform OnePixelPerUnit() {
  VcTransform t;
  t.sx = 1;
  t.sy = 1;
  t.oy = 100;
  return t;
}

}  // namespace

TEST(VcCoordDevice, RectanglesSegmentsLengthsAndTheirInverse) {
  VcCoord c = TenPixelsPerUnit();
  RECT r{};
  ASSERT_TRUE(c.MapRectToDevice(MapRect{0, 0, 1, 1}, r));
  EXPECT_EQ(r, (RECT{0, 90, 10, 100}));
  int seg[4] = {};
  ASSERT_TRUE(c.MapSegmentToDevice(MapSegment{0.25, 1.0, 2.0, -0.25}, seg));
  EXPECT_EQ(seg[0], 3);
  EXPECT_EQ(seg[1], 90);
  EXPECT_EQ(seg[2], 20);
  EXPECT_EQ(seg[3], 103);
  int dx = 0, dy = 0;
  ASSERT_TRUE(c.MapLengthToDevice(0.25, 0.25, dx, dy));
  EXPECT_EQ(dx, 3);
  EXPECT_EQ(dy, -3) << "rounded half away from zero, no offsets";
  MapPoint f;
  ASSERT_TRUE(c.MapToDeviceF(MapPoint{0.25, 0.25}, f));
  EXPECT_DOUBLE_EQ(f.x, 2.5);
  EXPECT_DOUBLE_EQ(f.y, 97.5);

  // Round trips: device to map and back.
  struct Case {
    POINT device;
  };
  for (POINT p : {POINT{0, 0}, POINT{13, 57}, POINT{-40, 250}, POINT{199, 1}}) {
    MapPoint m;
    ASSERT_TRUE(c.DeviceToMap(p, m));
    POINT back{};
    ASSERT_TRUE(c.MapToDevice(m, back));
    EXPECT_EQ(back, p);
  }
  MapRect m;
  ASSERT_TRUE(c.DeviceRectToMap(RECT{0, 90, 10, 100}, m));
  EXPECT_EQ(m, (MapRect{0, 0, 1, 1}));
  RECT again{};
  c.MapRectToDevice(m, again);
  EXPECT_EQ(again, (RECT{0, 90, 10, 100}));

  VcCoord none;
  RECT untouched{1, 2, 3, 4};
  EXPECT_FALSE(none.MapRectToDevice(MapRect{0, 0, 1, 1}, untouched));
  EXPECT_EQ(untouched, (RECT{1, 2, 3, 4}));
  MapPoint mp{7, 7};
  EXPECT_FALSE(none.DeviceToMap(POINT{1, 1}, mp));
  EXPECT_EQ(mp, (MapPoint{7, 7}));
  EXPECT_FALSE(none.MapLengthToDevice(1, 1, dx, dy));
}

TEST(VcCoordDevice, SnapshotsCompareByteForByte) {
  VcCoord c = TenPixelsPerUnit();
  auto a = c.GetTransform();
  auto b = c.GetTransform();
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(*a == *b);
  EXPECT_EQ(a->reserved, 0.0);
  VcTransform negZero = *a;
  negZero.ox = -0.0;  // equal as a number, not as bytes: a different picture
  EXPECT_FALSE(negZero == *a);
  VcTransform t = *a;
  t.printing = 1;
  t.outputDpi = 600;
  t.brushOriginX = 4;
  VcCoord d;
  d.SetTransform(t);
  EXPECT_TRUE(*d.GetTransform() == t);
  EXPECT_EQ(d.GetPreviousScaleDenominator(), t.scaleDenominator);
  EXPECT_FALSE(VcCoord().GetTransform().has_value());
}

TEST(VcCoordDevice, OutCodesAndRectanglesStoredMaximumFirst) {
  VcCoord c;
  c.SetVisibleMapRect(MapRect{0.0, 0.0, 10.0, 10.0});
  struct Case {
    double x, y;
    int code;
  };
  const Case cases[] = {{0, 0, 0},          {10, 10, 0},   {-1, 5, OUT_LEFT},          {11, 5, OUT_RIGHT},
                        {5, -1, OUT_BELOW}, {5, 11, OUT_ABOVE}, {-1, -1, OUT_LEFT | OUT_BELOW}, {11, 11, OUT_RIGHT | OUT_ABOVE}};
  for (const Case& k : cases) EXPECT_EQ(c.OutCodeXY(k.x, k.y), k.code) << k.x << "," << k.y;
  const double touching[4] = {20, 20, 10, 10};  // xmax, ymax, xmin, ymin
  const double apart[4] = {20, 20, 10.5, 0};
  EXPECT_FALSE(c.IsRectOutsideMaxFirst(touching));
  EXPECT_TRUE(c.IsRectOutsideMaxFirst(apart));
  VcCoord empty;  // no visible rectangle: tests against the zero rectangle
  EXPECT_EQ(empty.OutCodeXY(0, 0), 0);
  EXPECT_EQ(empty.OutCodeXY(1, 0), OUT_RIGHT);
}

TEST(VcCoordDevice, PolylinesDropVerticesWithinOnePixelOfTheLastKept) {
  VcCoord c = TenPixelsPerUnit();  // one pixel is 0.1 map units
  struct Case {
    std::vector<MapPoint> in;
    std::vector<POINT> out;
  };
  const Case cases[] = {
      {{{0, 0}}, {{0, 100}}},                                             // one vertex
      {{{0, 0}, {0.01, 0.01}, {0.02, 0}}, {{0, 100}}},                     // collapses into one pixel
      {{{0, 0}, {0.2, 0}}, {{0, 100}, {2, 100}}},                          // two pixels apart
      {{{0, 0}, {1, 0}, {1.01, 0}}, {{0, 100}, {10, 100}, {10, 100}}},     // the last vertex is always kept
      // A chain of short steps yields a point each time the distance to the last kept one reaches a pixel.
      {{{0, 0}, {0.04, 0}, {0.08, 0}, {0.12, 0}, {0.16, 0}, {0.2, 0}, {0.24, 0}, {0.3, 0}},
       {{0, 100}, {1, 100}, {2, 100}, {3, 100}}},
      {{{0, 0}, {0, 0.05}, {0, 0.1}, {0, 0.15}}, {{0, 100}, {0, 99}, {0, 99}}},  // a pixel on y alone counts
  };
  for (const Case& k : cases) {
    std::vector<POINT> out(k.in.size());
    int n = c.MapPolylineToDevice(static_cast<int>(k.in.size()), k.in.data(), out.data());
    out.resize(n);
    EXPECT_EQ(out, k.out) << "case of " << k.in.size() << " vertices";
  }
  POINT dummy;
  EXPECT_EQ(c.MapPolylineToDevice(0, nullptr, &dummy), 0);
}

TEST(VcCoordDevice, DevicePointsMoveByTheClipOriginUnlessNoShift) {
  VcCoord c;
  const VcTransform t = OnePixelPerUnit();
  c.BeginDraw(nullptr, t, RECT{0, 0, 100, 100}, RECT{30, 40, 60, 70});
  EXPECT_EQ(c.GetNoShift(), 0);
  EXPECT_EQ(c.GetVisibleMapRect(), (MapRect{30, 30, 60, 60}));
  std::vector<MapPoint> line = {{30, 60}, {60, 30}};
  POINT out[2];
  ASSERT_EQ(c.MapPolylineToDevice(2, line.data(), out), 2);
  EXPECT_EQ(out[0], (POINT{0, 0}));
  EXPECT_EQ(out[1], (POINT{30, 30}));
  EXPECT_EQ(c.SetNoShift(1), 0);
  ASSERT_EQ(c.MapPolylineToDevice(2, line.data(), out), 2);
  EXPECT_EQ(out[0], (POINT{30, 40}));
  EXPECT_EQ(c.SetNoShift(0), 1);
  // Vertices far off the device, held at the ends of the int range, stay there.
  std::vector<MapPoint> far = {{-1e12, 1e12}, {1e12, -1e12}};
  ASSERT_EQ(c.MapPolylineToDevice(2, far.data(), out), 2);
  EXPECT_EQ(out[0], (POINT{INT_MIN, INT_MIN}));
  EXPECT_EQ(out[1], (POINT{INT_MAX - 30, INT_MAX - 40}));

  // Printing straight to the output: no shift, the visible rectangle grows by the width of code 9 and the
  // brush origin follows the print origin.
  VcTransform p = t;
  p.printing = 1;
  p.outputDpi = 600;
  p.brushOriginX = 35;
  p.brushOriginY = 45;
  CBitmap bm;
  bm.CreateColor(4, 4);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bm);
  VcCoord printer;
  printer.BeginDraw(&dc, p, RECT{0, 0, 100, 100}, RECT{30, 40, 60, 70});
  EXPECT_EQ(printer.GetNoShift(), 1);
  const double grow = std::trunc(9 * 600 / 109.0);  // 49
  EXPECT_DOUBLE_EQ(printer.GetVisibleMapRect().xmin, 30 - grow);
  EXPECT_EQ(dc.GetBrushOrg(), (POINT{5, 5}));
  c.BeginDraw(&dc, t, RECT{0, 0, 100, 100}, RECT{30, 40, 60, 70});
  EXPECT_EQ(dc.GetBrushOrg(), (POINT{-30, -40})) << "on the screen the client origin minus the clip origin";
}

TEST(VcCoordDevice, LabelPositionsAreTheMiddlesOfTheVisibleRunsMiddleSegments) {
  VcCoord c;
  c.BeginDraw(nullptr, OnePixelPerUnit(), RECT{0, 0, 100, 100}, RECT{0, 0, 100, 100});
  // In at x 0, out at x 100 and back in: two visible runs.
  std::vector<MapPoint> line = {{10, 50}, {90, 50}, {150, 50}, {150, 20}, {60, 20}};
  std::vector<POINT> buffer(line.size());
  std::vector<POINT> positions;
  ASSERT_EQ(c.ArcLabelPositions(static_cast<int>(line.size()), line.data(), buffer.data(), positions), 2);
  EXPECT_EQ(positions[0], (POINT{50, 50})) << "run (10, 50) (90, 50) (100, 50): its middle segment is the first";
  EXPECT_EQ(positions[1], (POINT{80, 80}));
}
