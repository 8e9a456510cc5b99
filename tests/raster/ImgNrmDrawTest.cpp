#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "geodesy/ProjGK.h"
#include "raster/ImgNrm.h"

namespace {

// A picture of `bits` (24 or 32) whose left half is red and right half blue.
void IdFillHalves(CDib& dib, int width, int height, int bits) {
  ASSERT_TRUE(vntest::AllocDib(dib, width, height, bits));
  const int bytes = bits / 8;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = row + x * bytes;
      const bool left = x < width / 2;
      p[0] = left ? 0 : 255;  // blue
      p[1] = 0;
      p[2] = left ? 255 : 0;  // red
      if (bytes == 4) p[3] = 255;
    }
  }
}

// One map unit per device pixel, map origin at the view's bottom-left corner: device (x, y) shows map
// (x, height - y).
VcTransform IdUnitTransform(int viewHeight, double scaleDenominator = 25000.0) {
  VcTransform t;
  t.sx = 1.0;
  t.sy = 1.0;
  t.ox = 0.0;
  t.oy = viewHeight;
  t.scaleDenominator = scaleDenominator;
  return t;
}

// Placed at the extent, stretched pixel by pixel (smoothing would mix the colours at the border).
void IdPlace(ImgNrm& layer, const MapRect& extent) {
  layer.SetExtent(extent);
  layer.UpdatePixelScale();
  RasterDispSettings s = layer.GetRasterSettings();
  s.stretchMode = COLORONCOLOR;
  layer.SetDisplaySettings(s);
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

}  // namespace

// The whole-image path is taken only with the extent strictly inside the view: an image exactly the view's
// size goes the partial way, and still shows every pixel in place.
TEST(ImgNrmDraw, ImageOfTheViewsSizeTakesThePartialPathAndFillsTheView) {
  const MapRect view{0, 0, 40, 20};
  EXPECT_FALSE(ImgNrm::IsWholeImageInside(view, view));
  EXPECT_FALSE(ImgNrm::IsWholeImageInside(MapRect{1, 1, 40, 19}, view));
  // Touching one edge of the view is enough to go the partial way.
  for (const MapRect& touching : {MapRect{0, 1, 39, 19}, MapRect{1, 0, 39, 19}, MapRect{1, 1, 39, 20}}) {
    EXPECT_FALSE(ImgNrm::IsWholeImageInside(touching, view));
  }
  EXPECT_TRUE(ImgNrm::IsWholeImageInside(MapRect{1, 1, 39, 19}, view));

  ImgNrm layer;
  IdFillHalves(layer.GetDib(), 40, 20, 24);
  IdPlace(layer, view);
  vntest::Canvas canvas(40, 20);
  const RECT all = canvas.All();
  ASSERT_TRUE(layer.DrawImage(&canvas.dc, IdUnitTransform(20), all, all, nullptr));
  EXPECT_EQ(canvas.Count(kRed), 20 * 20);
  EXPECT_EQ(canvas.Count(kBlue), 20 * 20);
  EXPECT_EQ(canvas.Pixel(19, 0), kRed);
  EXPECT_EQ(canvas.Pixel(20, 19), kBlue);
}

// A partly visible image sends only its visible source pixels, each to its own place; a painted strip
// (the DC's origin at the strip's top-left corner) shows the strip's part.
TEST(ImgNrmDraw, PartlyVisibleImageDrawsItsVisiblePixelsInPlace) {
  ImgNrm layer;
  IdFillHalves(layer.GetDib(), 100, 50, 24);
  // 2 map units per source pixel; the image spans x -60..140, the view 0..40.
  IdPlace(layer, MapRect{-60, -30, 140, 70});
  const RECT viewRect{0, 0, 40, 20};
  {
    vntest::Canvas canvas(40, 20);
    ASSERT_TRUE(layer.DrawImage(&canvas.dc, IdUnitTransform(20), viewRect, viewRect, nullptr));
    // Map x 40 is the red/blue border (source column 50).
    EXPECT_EQ(canvas.Count(kRed), 40 * 20);
  }
  IdPlace(layer, MapRect{-80, -30, 120, 70});  // border at map x 20
  vntest::Canvas strip(20, 20);
  const RECT stripRect{20, 0, 40, 20};
  ASSERT_TRUE(layer.DrawImage(&strip.dc, IdUnitTransform(20), stripRect, viewRect, nullptr));
  EXPECT_EQ(strip.Count(kBlue), 20 * 20);
}

// On screen the painted strip's top-left corner is the DC's origin; a printer DC takes device positions as
// they are.
TEST(ImgNrmDraw, PrintingDoesNotShiftByThePaintedRectangle) {
  ImgNrm layer;
  IdFillHalves(layer.GetDib(), 10, 10, 24);
  IdPlace(layer, MapRect{25, 5, 35, 15});  // device x 25-35, y 5-15
  const RECT strip{20, 0, 40, 20};
  for (int printing = 0; printing <= 1; ++printing) {
    SCOPED_TRACE(printing);
    VcTransform t = IdUnitTransform(20);
    t.printing = printing;
    t.outputDpi = printing ? 96 : 0;
    vntest::Canvas canvas(40, 20);
    ASSERT_TRUE(layer.DrawImage(&canvas.dc, t, strip, RECT{0, 0, 40, 20}, nullptr));
    const RECT ink = canvas.InkBox();
    EXPECT_EQ(ink.left, printing ? 25 : 5);
    EXPECT_EQ(ink.right, printing ? 35 : 15);
    EXPECT_EQ(ink.top, 5);
  }
}

TEST(ImgNrmDraw, SourcePixelsCoverTheMapRectangleAndStayInTheImage) {
  ImgNrm layer;
  IdFillHalves(layer.GetDib(), 100, 50, 24);
  IdPlace(layer, MapRect{0, 0, 200, 100});  // 0.5 pixels per unit
  struct Case {
    MapRect r;
    RECT expected;  // left, lower row, right, upper row
  } const cases[] = {
      {{0, 0, 200, 100}, {0, 0, 100, 50}},
      {{3, 3, 9, 9}, {1, 1, 5, 5}},          // floor of the low ends, ceiling of the high ends
      {{-50, -50, 500, 500}, {0, 0, 100, 50}},  // clamped to the image
  };
  for (const Case& c : cases) {
    RECT out;
    layer.MapRectToSourcePixels(c.r, out);
    EXPECT_EQ(out.left, c.expected.left);
    EXPECT_EQ(out.top, c.expected.top);
    EXPECT_EQ(out.right, c.expected.right);
    EXPECT_EQ(out.bottom, c.expected.bottom);
  }
}

// Out of its scale range the image is not drawn, with or without a DC, and leaves the opaque-background
// flag alone; only a blending drawing clears the flag, and only when it would draw.
TEST(ImgNrmDraw, ScaleRangeAndOpaqueBackgroundFlag) {
  ImgNrm layer;
  IdFillHalves(layer.GetDib(), 10, 10, 24);
  IdPlace(layer, MapRect{5, 5, 15, 15});
  const RECT view{0, 0, 40, 20};
  struct Case {
    const char* name;
    double denominator;
    int alpha;
    int multiply;
    bool drawn;
    bool opaqueAfter;
  } const cases[] = {
      {"in range, opaque", 25000, 255, 0, true, true},
      {"in range, translucent", 25000, 128, 0, true, false},
      {"in range, multiply", 25000, 255, 1, true, false},
      {"scale below the range", 500, 128, 0, false, true},
      {"scale above the range", 2000000, 128, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasterDispSettings s = layer.GetRasterSettings();
    s.scaleLimitOn = 1;
    s.maxScaleDenom = 1000;
    s.minScaleDenom = 1000000;
    s.alpha = c.alpha;
    s.multiply = c.multiply;
    layer.SetDisplaySettings(s);
    bool opaque = true;
    EXPECT_EQ(layer.DrawImage(nullptr, IdUnitTransform(20, c.denominator), view, view, &opaque), c.drawn);
    EXPECT_EQ(opaque, c.opaqueAfter);
    vntest::Canvas canvas(40, 20);
    EXPECT_EQ(layer.DrawImage(&canvas.dc, IdUnitTransform(20, c.denominator), view, view, nullptr), c.drawn);
    EXPECT_EQ(canvas.CountInk() > 0, c.drawn);
  }
}

TEST(ImgNrmDraw, HiddenOrOutsideImageIsNotDrawn) {
  ImgNrm layer;
  IdFillHalves(layer.GetDib(), 10, 10, 24);
  IdPlace(layer, MapRect{100, 100, 110, 110});
  const RECT view{0, 0, 40, 20};
  bool opaque = true;
  layer.GetRasterSettings();
  EXPECT_FALSE(layer.DrawImage(nullptr, IdUnitTransform(20), view, view, &opaque));
  IdPlace(layer, MapRect{5, 5, 15, 15});
  RasterDispSettings s = layer.GetRasterSettings();
  s.flags = 0;
  s.alpha = 100;
  layer.SetDisplaySettings(s);
  EXPECT_FALSE(layer.DrawImage(nullptr, IdUnitTransform(20), view, view, &opaque));
  EXPECT_TRUE(opaque);
}

// A tile in degrees drawn in a plane-rectangular view goes through its projected corners; a 32-bit tile
// is left out there, and coordinate kinds other than plane and UTM draw nothing.
TEST(ImgNrmDraw, ReprojectedTileInPlaneView) {
  ProjGK proj;
  proj.SetDatum("GRS80");
  proj.SetPlaneZone(9);
  proj.Setup();
  // A tile of 0.001 degrees near the zone's origin (139 50' E, 36 N), about 90 x 111 m.
  const MapRect degrees{139.8333, 36.0, 139.8343, 36.001};
  double x0, y0, x1, y1;
  proj.LonLatToXY(degrees.xmin * kDegToRad, degrees.ymin * kDegToRad, x0, y0);
  proj.LonLatToXY(degrees.xmax * kDegToRad, degrees.ymax * kDegToRad, x1, y1);
  // The view: 200 x 200 pixels, 1 m per pixel, the tile near its middle.
  VcTransform t;
  t.sx = 1.0;
  t.sy = 1.0;
  t.ox = -(x0 - 50);
  t.oy = y0 - 50 + 200;
  t.scaleDenominator = 2000;
  const RECT view{0, 0, 200, 200};
  struct Case {
    const char* name;
    int bits;
    int coordKind;
    bool drawn;
  } const cases[] = {
      {"24-bit, plane", 24, COORD_PLANE, true},
      {"32-bit, plane", 32, COORD_PLANE, false},
      {"24-bit, Web Mercator", 24, COORD_MERCATOR, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImgNrm tile;
    IdFillHalves(tile.GetDib(), 16, 16, c.bits);
    IdPlace(tile, degrees);
    vntest::Canvas canvas(200, 200);
    EXPECT_EQ(tile.DrawReprojected(&canvas.dc, t, view, c.coordKind, 9, nullptr), c.drawn);
    if (!c.drawn) {
      EXPECT_EQ(canvas.CountInk(), 0);
      continue;
    }
    const RECT ink = canvas.InkBox();
    EXPECT_NEAR(ink.left, 50, 2);
    EXPECT_NEAR(ink.bottom, 150, 2);
    EXPECT_NEAR(ink.right - ink.left, x1 - x0, 3);
    EXPECT_NEAR(ink.bottom - ink.top, y1 - y0, 3);
    EXPECT_GT(canvas.Count(kRed), 0);
    EXPECT_GT(canvas.Count(kBlue), 0);
  }
  // Without a DC a reprojected tile always needs a blending background.
  ImgNrm tile;
  IdFillHalves(tile.GetDib(), 16, 16, 24);
  IdPlace(tile, degrees);
  bool opaque = true;
  EXPECT_TRUE(tile.DrawReprojected(nullptr, t, view, COORD_PLANE, 9, &opaque));
  EXPECT_FALSE(opaque);
  EXPECT_FALSE(tile.DrawReprojected(nullptr, t, view, COORD_PLANE, 20, nullptr));
}

TEST(ImgNrmDraw, BoundaryAndNameLabel) {
  ImgNrm layer;
  IdFillHalves(layer.GetDib(), 10, 10, 24);
  IdPlace(layer, MapRect{5, 5, 35, 15});
  layer.SetName("tile");
  const RECT view{0, 0, 40, 20};
  RasterDispSettings s = layer.GetRasterSettings();
  EXPECT_EQ(s.drawBoundary, 0);  // no outline unless asked
  s.drawBoundary = 1;
  layer.SetDisplaySettings(s);
  vntest::Canvas canvas(40, 20);
  ASSERT_TRUE(layer.DrawImage(&canvas.dc, IdUnitTransform(20), view, view, nullptr));
  EXPECT_EQ(canvas.Pixel(5, 5), RGB(0, 128, 0));
  EXPECT_EQ(canvas.Pixel(34, 14), RGB(0, 128, 0));
  // The label's opaque white box is the only white inside the picture, just above its middle.
  IdPlace(layer, MapRect{20, 20, 180, 80});
  const RECT labelView{0, 0, 200, 100};
  const RECT inside{22, 22, 178, 78};
  for (int label = 0; label <= 1; ++label) {
    SCOPED_TRACE(label);
    s.showTileCoords = label;
    layer.SetDisplaySettings(s);
    vntest::Canvas labelled(200, 100, RGB(0, 0, 0));
    ASSERT_TRUE(layer.DrawImage(&labelled.dc, IdUnitTransform(100), labelView, labelView, nullptr));
    const int white = labelled.Count(RGB(255, 255, 255), inside);
    EXPECT_EQ(white > 0, label == 1);
    if (label) {
      EXPECT_EQ(labelled.Count(RGB(255, 255, 255), RECT{22, 50, 178, 78}), 0);
    }
  }
}
