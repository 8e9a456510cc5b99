// Pictures drawn into bitmaps of more pixels than units (a high-density screen's buffers) are sampled at
// the pixels' resolution: a source of as many pixels as the destination has shows every one of them,
// where drawing by units and enlarging would show every other one as a block.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>

#include "picture/Dib.h"
#include "picture/DibTestUtil.h"
#include "picture/ImageRender.h"
#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"

namespace {

COLORREF DrSourceColour(int x, int y) { return RGB(20 * x + 5, 20 * y + 5, (x + y) % 2 ? 200 : 40); }

// A 24-bit source whose pixel (x, y from the top) is DrSourceColour.
void DrSource(CDib& dib, int width, int height) {
  ASSERT_TRUE(vntest::AllocDib(dib, width, height, 24));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < width; ++x) {
      const COLORREF c = DrSourceColour(x, y);
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
}

COLORREF DrPixel(const QImage& image, int x, int y) {
  const QRgb q = image.pixel(x, y);
  return RGB(qRed(q), qGreen(q), qBlue(q));
}

}  // namespace

// Each way of drawing, and with the DC's origin moved: 8 x 8 source pixels into 4 x 4 units at two pixels a
// unit put source pixel (x, y) on target pixel (x, y) of the destination.
TEST(DibRatio, SourcePixelsLandOnTargetPixels) {
  CDib dib;
  DrSource(dib, 8, 8);
  struct Case {
    const char* name;
    int kind;  // 0 copy, 1 alpha, 2 white transparent
    POINT origin;
  } cases[] = {{"copy", 0, {0, 0}}, {"alpha", 1, {0, 0}}, {"white transparent", 2, {0, 0}}, {"moved origin", 0, {3, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::Canvas canvas(10, 10, RGB(255, 255, 255), 2.0);
    canvas.dc.SetViewportOrg(c.origin.x, c.origin.y);
    if (c.kind == 0) dib.Draw(&canvas.dc, 2, 3, 4, 4);
    if (c.kind == 1) dib.DrawAlpha(&canvas.dc, 2, 3, 4, 4, 255);
    if (c.kind == 2) dib.DrawWhiteTransparent(&canvas.dc, 2, 3, 4, 4, 255);
    const int left = 2 * (2 + c.origin.x), top = 2 * (3 + c.origin.y);
    const QImage& image = canvas.bitmap.Image();
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) ASSERT_EQ(DrPixel(image, left + x, top + y), DrSourceColour(x, y)) << x << "," << y;
    }
    EXPECT_EQ(DrPixel(image, left - 1, top), RGB(255, 255, 255));
    EXPECT_EQ(DrPixel(image, left + 8, top), RGB(255, 255, 255));
    EXPECT_EQ(DrPixel(image, left, top + 8), RGB(255, 255, 255));
  }
}

// A clip of two unit rectangles keeps the picture to their pixels; at 1.5 pixels a unit the units' pixels
// tile the destination with no gap.
TEST(DibRatio, ClipsByUnitsAndFractionalRatios) {
  CDib dib;
  DrSource(dib, 12, 12);
  vntest::Canvas clipped(10, 10, RGB(255, 255, 255), 2.0);
  CRgn region;
  region.CreateRectRgn(0, 0, 3, 10);
  CRgn right;
  right.CreateRectRgn(5, 0, 10, 10);
  region.CombineRgn(&region, &right, RGN_OR);
  clipped.dc.SelectClipRgn(&region);
  dib.Draw(&clipped.dc, 0, 0, 6, 6);
  const QImage& image = clipped.bitmap.Image();
  EXPECT_EQ(DrPixel(image, 5, 0), DrSourceColour(5, 0));
  EXPECT_EQ(DrPixel(image, 6, 0), RGB(255, 255, 255)) << "unit 3 lies outside the clip";
  EXPECT_EQ(DrPixel(image, 9, 4), RGB(255, 255, 255));
  EXPECT_EQ(DrPixel(image, 10, 4), DrSourceColour(10, 4));
  EXPECT_EQ(DrPixel(image, 12, 4), RGB(255, 255, 255)) << "the picture ends at unit 6";

  vntest::Canvas fractional(8, 8, RGB(255, 255, 255), 1.5);
  dib.Draw(&fractional.dc, 0, 0, 8, 8);
  const QImage& f = fractional.bitmap.Image();
  ASSERT_EQ(f.width(), 12);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) ASSERT_EQ(DrPixel(f, x, y), DrSourceColour(x, y)) << x << "," << y;
  }
}

// A warped picture (reprojected through its corners) is rendered at the target's pixels too: an upright
// square shows its source pixel for pixel.
TEST(DibRatio, WarpedPicturesRenderAtThePixels) {
  CDib dib;
  DrSource(dib, 8, 8);
  vntest::Canvas canvas(6, 6, RGB(255, 255, 255), 2.0);
  const WarpPoint quad[4] = {{1, 5}, {1, 1}, {5, 1}, {5, 5}};
  DrawWarpedImage(&canvas.dc, dib, quad, RECT{0, 0, 6, 6}, false, 255, false);
  const QImage& image = canvas.bitmap.Image();
  // Rows sample at their top edge, so each row below the first shows the source row above it (as at one
  // pixel a unit); columns are exact.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(DrPixel(image, 2 + x, 2 + y), DrSourceColour(x, y == 0 ? 0 : y - 1)) << x << "," << y;
    }
  }
  EXPECT_EQ(DrPixel(image, 1, 4), RGB(255, 255, 255));
  EXPECT_EQ(DrPixel(image, 10, 4), RGB(255, 255, 255));
}
