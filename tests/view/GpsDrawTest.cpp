// The GPS drawer: the position circle and its colours, the track line, the extent and Web Mercator.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "geodesy/WebMercator.h"
#include "platform/draw/Dc.h"
#include "view/GpsDraw.h"

namespace {

// 1 pixel per 0.001 degree, origin so that (139.0, 36.0) is pixel (0, 0).
VcTransform GpsTestTransform() {
  VcTransform t;
  t.sx = 1000.0;
  t.sy = 1000.0;
  // Pixel x is longitude * sx + ox and pixel y is oy - latitude * sy, so y grows downwards: 35.9
  // gives 36000 - 35900 = 100.
  t.ox = -139000.0;
  t.oy = 36000.0;
  return t;
}

}  // namespace

TEST(GpsDraw, TheCircleIsRedWithAFixAndGreyWithout) {
  for (const bool fix : {true, false}) {
    // On black, neither circle colour is present before drawing, so each count comes from the
    // drawer alone.
    vntest::Canvas canvas(200, 200, RGB(0, 0, 0));
    GpsDraw draw;
    draw.AddPoint(FPOINT{139.1, 35.9});  // pixel (100, 100)
    draw.SetNewFix(fix);
    draw.Draw(&canvas.dc, GpsTestTransform());
    const COLORREF expected = fix ? GpsDraw::kFixColour : GpsDraw::kNoFixColour;
    // The outer circle spans x 84..117 (33 pixels), the inner one 96..105.
    // Small boxes: pen rounding moves edges a pixel.
    EXPECT_TRUE(canvas.Count(expected, RECT{83, 99, 86, 102}) > 0) << fix;
    EXPECT_TRUE(canvas.Count(expected, RECT{115, 99, 118, 102}) > 0) << fix;
    EXPECT_TRUE(canvas.Count(expected, RECT{95, 99, 98, 102}) > 0) << fix;
    // This box lies inside the inner circle, which starts at x 96, so fix colour here would mean a
    // filled disc.
    EXPECT_FALSE(canvas.Count(expected, RECT{99, 99, 102, 102}) > 0) << "no fill";
    EXPECT_FALSE(canvas.Count(expected, RECT{70, 99, 81, 102}) > 0) << "33 pixels across, no more";
    // Counted over the whole canvas: both circles must take the same colour, with no trace of the
    // other state's.
    EXPECT_EQ(canvas.Count(fix ? GpsDraw::kNoFixColour : GpsDraw::kFixColour), 0);
  }
}

TEST(GpsDraw, TheTrackIsDrawnOnlyWhenShown) {
  for (const bool shown : {true, false}) {
    vntest::Canvas canvas(200, 200, RGB(0, 0, 0));
    GpsDraw draw;
    draw.SetShowTrack(shown);
    draw.AddPoint(FPOINT{139.01, 35.99});  // (10, 10)
    draw.AddPoint(FPOINT{139.06, 35.99});  // (60, 10)
    draw.AddPoint(FPOINT{139.15, 35.85});  // (150, 150)
    draw.SetNewFix(true);
    draw.Draw(&canvas.dc, GpsTestTransform());
    // A one-pixel column across the first segment, which runs level at y 10 from x 10 to 60, clear
    // of both its ends and of the circle at (150, 150).
    EXPECT_EQ(canvas.Count(GpsDraw::kTrackColour, RECT{30, 9, 31, 12}) > 0, shown) << shown;
    EXPECT_EQ(canvas.Count(RGB(255, 255, 255), RECT{30, 8, 31, 13}) > 0, shown) << "white halo";
  }
  // Nothing at all without points or without a transform.
  vntest::Canvas canvas(200, 200, RGB(0, 0, 0));
  GpsDraw empty;
  // The canvas is not wiped between the two draws, so the single count at the end covers both. No
  // fix was set, hence the grey is the colour to look for.
  empty.Draw(&canvas.dc, GpsTestTransform());
  empty.AddPoint(FPOINT{139.1, 35.9});
  empty.Draw(&canvas.dc, VcTransform{});
  EXPECT_EQ(canvas.Count(GpsDraw::kNoFixColour), 0);
}

TEST(GpsDraw, PositionExtentAndClear) {
  GpsDraw draw;
  MapRect r;
  EXPECT_FALSE(draw.GetPositionExtent(r));
  draw.AddPoint(FPOINT{139.01, 35.99});
  draw.AddPoint(FPOINT{139.1, 35.9});
  CBitmap bitmap;
  bitmap.CreateColor(10, 10);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  // GetPositionExtent takes no transform, so the scale comes from this Draw. The 16 pixels each
  // side of the circle become 16 / 1000 = 0.016 degrees around (139.1, 35.9).
  draw.Draw(&dc, GpsTestTransform());
  ASSERT_TRUE(draw.GetPositionExtent(r));
  EXPECT_NEAR(r.xmin, 139.084, 1e-9);
  EXPECT_NEAR(r.xmax, 139.116, 1e-9);
  EXPECT_NEAR(r.ymin, 35.884, 1e-9);
  EXPECT_NEAR(r.ymax, 35.916, 1e-9);
  draw.SetShowTrack(true);
  ASSERT_TRUE(draw.GetPositionExtent(r));
  EXPECT_NEAR(r.xmin, 139.01, 1e-9) << "widened to the whole track";
  EXPECT_NEAR(r.ymax, 35.99, 1e-9);
  draw.SetNewFix(true);
  // Clear drops more than the points: the fix and track flags go back to false too, so a caller
  // that wants them must set them again.
  draw.Clear();
  EXPECT_EQ(draw.Count(), 0);
  EXPECT_FALSE(draw.HasNewFix());
  EXPECT_FALSE(draw.IsTrackShown());
  EXPECT_FALSE(draw.GetPositionExtent(r));
}

TEST(GpsDraw, WebMercatorPointsAreConverted) {
  GpsDraw draw;
  draw.SetMercator(true);
  draw.AddPoint(FPOINT{139.7, 35.6});
  double x, y;
  // No Draw has run, so the stored point itself must already be in Mercator units.
  LonLatToMercatorXY(139.7, 35.6, x, y);
  ASSERT_EQ(draw.Count(), 1);
  EXPECT_DOUBLE_EQ(draw.Points()[0].x, x);
  EXPECT_DOUBLE_EQ(draw.Points()[0].y, y);
}
