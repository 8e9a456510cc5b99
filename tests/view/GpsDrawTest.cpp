// The GPS drawer: the position circle and its colours, the track line, the extent and Web Mercator.
#include <gtest/gtest.h>

#include "geodesy/WebMercator.h"
#include "platform/Dc.h"
#include "view/GpsDraw.h"

namespace {

// 1 pixel per 0.001 degree, origin so that (139.0, 36.0) is pixel (0, 0).
VcTransform GpsTestTransform() {
  VcTransform t;
  t.sx = 1000.0;
  t.sy = 1000.0;
  t.ox = -139000.0;
  t.oy = 36000.0;
  return t;
}

struct GpsCanvas {
  GpsCanvas() {
    bitmap.CreateColor(200, 200);
    dc.CreateCompatibleDC();
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(RECT{0, 0, 200, 200}, RGB(0, 0, 0));
  }
  // Whether some pixel of the small box has the colour (antialiasing and pen rounding move edges a pixel).
  bool Any(int x0, int y0, int x1, int y1, COLORREF c) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (dc.GetPixel(x, y) == c) return true;
    return false;
  }
  CBitmap bitmap;
  CDC dc;
};

}  // namespace

TEST(GpsDraw, TheCircleIsRedWithAFixAndGreyWithout) {
  for (const bool fix : {true, false}) {
    GpsCanvas canvas;
    GpsDraw draw;
    draw.AddPoint(FPOINT{139.1, 35.9});  // pixel (100, 100)
    draw.SetNewFix(fix);
    draw.Draw(&canvas.dc, GpsTestTransform());
    const COLORREF expected = fix ? GpsDraw::kFixColour : GpsDraw::kNoFixColour;
    // The outer circle spans x 84..117 (33 pixels), the inner one 96..105.
    EXPECT_TRUE(canvas.Any(83, 99, 85, 101, expected)) << fix;
    EXPECT_TRUE(canvas.Any(115, 99, 117, 101, expected)) << fix;
    EXPECT_TRUE(canvas.Any(95, 99, 97, 101, expected)) << fix;
    EXPECT_FALSE(canvas.Any(99, 99, 101, 101, expected)) << "no fill";
    EXPECT_FALSE(canvas.Any(70, 99, 80, 101, expected)) << "33 pixels across, no more";
    EXPECT_FALSE(canvas.Any(0, 0, 199, 199, fix ? GpsDraw::kNoFixColour : GpsDraw::kFixColour));
  }
}

TEST(GpsDraw, TheTrackIsDrawnOnlyWhenShown) {
  for (const bool shown : {true, false}) {
    GpsCanvas canvas;
    GpsDraw draw;
    draw.SetShowTrack(shown);
    draw.AddPoint(FPOINT{139.01, 35.99});  // (10, 10)
    draw.AddPoint(FPOINT{139.06, 35.99});  // (60, 10)
    draw.AddPoint(FPOINT{139.15, 35.85});  // (150, 150)
    draw.SetNewFix(true);
    draw.Draw(&canvas.dc, GpsTestTransform());
    EXPECT_EQ(canvas.Any(30, 9, 30, 11, GpsDraw::kTrackColour), shown) << shown;
    EXPECT_EQ(canvas.Any(30, 8, 30, 12, RGB(255, 255, 255)), shown) << "white halo";
  }
  // Nothing at all without points or without a transform.
  GpsCanvas canvas;
  GpsDraw empty;
  empty.Draw(&canvas.dc, GpsTestTransform());
  empty.AddPoint(FPOINT{139.1, 35.9});
  empty.Draw(&canvas.dc, VcTransform{});
  EXPECT_FALSE(canvas.Any(0, 0, 199, 199, GpsDraw::kNoFixColour));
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
  LonLatToMercatorXY(139.7, 35.6, x, y);
  ASSERT_EQ(draw.Count(), 1);
  EXPECT_DOUBLE_EQ(draw.Points()[0].x, x);
  EXPECT_DOUBLE_EQ(draw.Points()[0].y, y);
}
