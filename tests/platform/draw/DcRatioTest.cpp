// Drawing into bitmaps of more pixels than drawing units (a high-density screen's buffers): sizes stay in
// units, thin lines are a unit wide and leave out their last unit, slanted lines and text are drawn at the
// pixels' own resolution, blits between such bitmaps copy pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "platform/Sjis.h"
#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"

namespace {

bool DrIsInk(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF; }

// Colour changes along the rows of a part of the picture, counted by the parity of the pixel column where
// the new colour starts.
void DrEdgeParities(const QImage& image, const QRect& part, int& even, int& odd) {
  even = odd = 0;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    for (int x = part.left() + 1; x <= part.right(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) == (image.pixel(x - 1, y) & 0xFFFFFF)) continue;
      (x % 2 == 0 ? even : odd)++;
    }
  }
}

}  // namespace

TEST(DcRatio, BitmapsKeepTheirSizeInUnits) {
  struct Case {
    int w, h;
    double ratio;
    int pw, ph;
  } cases[] = {{20, 10, 1.0, 20, 10}, {20, 10, 2.0, 40, 20}, {801, 3, 1.25, 1002, 4}, {7, 9, 1.5, 11, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    CBitmap b;
    ASSERT_TRUE(b.CreateColor(c.w, c.h, c.ratio));
    EXPECT_EQ(b.Width(), c.w);
    EXPECT_EQ(b.Height(), c.h);
    EXPECT_EQ(b.Image().width(), c.pw);
    EXPECT_EQ(b.Image().height(), c.ph);
    EXPECT_EQ(b.DevicePixelRatio(), c.ratio);
  }
  CBitmap bad;
  EXPECT_FALSE(bad.CreateColor(10, 10, 0.5));
}

TEST(DcRatio, AThinLineIsOneUnitWideAndLeavesOutItsLastUnit) {
  vntest::Canvas c(20, 20, RGB(255, 255, 255), 2.0);
  c.dc.MoveTo(2, 10);
  c.dc.LineTo(12, 10);  // across
  c.dc.MoveTo(5, 2);
  c.dc.LineTo(5, 8);  // down
  const QImage& image = c.bitmap.Image();
  for (int x = 4; x <= 23; ++x) {
    SCOPED_TRACE(x);
    EXPECT_FALSE(DrIsInk(image, x, 19));
    EXPECT_TRUE(DrIsInk(image, x, 20));
    EXPECT_TRUE(DrIsInk(image, x, 21));
    EXPECT_FALSE(DrIsInk(image, x, 22));
  }
  EXPECT_FALSE(DrIsInk(image, 3, 20));
  EXPECT_FALSE(DrIsInk(image, 24, 20)) << "the last unit is left out";
  EXPECT_FALSE(DrIsInk(image, 25, 21));
  for (int y = 4; y <= 15; ++y) {
    SCOPED_TRACE(y);
    EXPECT_FALSE(DrIsInk(image, 9, y));
    EXPECT_TRUE(DrIsInk(image, 10, y));
    EXPECT_TRUE(DrIsInk(image, 11, y));
    EXPECT_FALSE(DrIsInk(image, 12, y));
  }
  EXPECT_FALSE(DrIsInk(image, 10, 16));
  EXPECT_EQ(c.dc.GetPixel(5, 7), RGB(0, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(5, 8), RGB(255, 255, 255));
  EXPECT_EQ(c.bitmap.GetPixel(11, 10), RGB(0, 0, 0));
}

TEST(DcRatio, XorLinesDrawnTwiceEraseThemselves) {
  vntest::Canvas c(30, 30, RGB(255, 255, 255), 2.0);
  c.dc.FillSolidRect(RECT{0, 0, 30, 30}, RGB(200, 100, 50));
  const QImage before = c.bitmap.Image().copy();
  CPen pen(PS_SOLID, 1, RGB(128, 128, 128));
  c.dc.SelectObject(&pen);
  c.dc.SetROP2(R2_XORPEN);
  const POINT band[5] = {{3, 3}, {20, 5}, {17, 25}, {2, 22}, {3, 3}};
  for (int i = 0; i < 2; ++i) c.dc.Polyline(band, 5);
  c.dc.MoveTo(1, 1);
  c.dc.LineTo(28, 17);
  c.dc.MoveTo(1, 1);
  c.dc.LineTo(28, 17);
  c.dc.SelectStockObject(BLACK_PEN);
  EXPECT_EQ(c.bitmap.Image(), before);
}

// At two pixels a unit a slanted line and a label change colour at odd and even pixel columns alike; at one
// pixel a unit scaled up they would change only at even ones.
TEST(DcRatio, SlantedLinesAndTextHaveEdgesAtBothParities) {
  vntest::Canvas c(120, 60, RGB(255, 255, 255), 2.0);
  c.dc.MoveTo(2, 2);
  c.dc.LineTo(118, 20);
  CFont font;
  font.CreateFont(-16, FW_NORMAL, "ＭＳ ゴシック"_sj);
  c.dc.SelectObject(&font);
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.TextOut(4, 30, "地図 Map"_sj);
  c.dc.SelectObject(static_cast<CFont*>(nullptr));
  const QImage& image = c.bitmap.Image();
  struct Part {
    const char* name;
    QRect rect;
  } parts[] = {{"line", QRect(0, 0, 240, 44)}, {"label", QRect(0, 56, 240, 64)}};
  for (const Part& p : parts) {
    SCOPED_TRACE(p.name);
    int even = 0, odd = 0;
    DrEdgeParities(image, p.rect, even, odd);
    ASSERT_GT(even + odd, 20);
    EXPECT_GT(odd * 10, even + odd) << even << " even, " << odd << " odd";
    EXPECT_GT(even * 10, even + odd) << even << " even, " << odd << " odd";
  }
}

TEST(DcRatio, UnitsSetPixelsBlitsAndFractionalRatios) {
  vntest::Canvas a(16, 16, RGB(255, 255, 255), 2.0);
  a.dc.SetPixel(3, 4, RGB(255, 0, 0));
  const QImage& pa = a.bitmap.Image();
  for (int y = 7; y <= 10; ++y) {
    for (int x = 5; x <= 8; ++x) {
      const bool inside = x >= 6 && x <= 7 && y >= 8 && y <= 9;
      EXPECT_EQ((pa.pixel(x, y) & 0xFFFFFF) == 0xFF0000, inside) << x << "," << y;
    }
  }
  a.dc.MoveTo(0, 15);
  a.dc.LineTo(15, 2);
  // Between bitmaps of the same density every pixel is copied as it is.
  vntest::Canvas b(16, 16, RGB(255, 255, 255), 2.0);
  b.dc.BitBlt(0, 0, 16, 16, &a.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(b.bitmap.Image(), a.bitmap.Image());
  // A part of it lands at its units.
  vntest::Canvas part(8, 8, RGB(255, 255, 255), 2.0);
  part.dc.BitBlt(0, 0, 8, 8, &a.dc, 2, 3, SRCCOPY);
  EXPECT_EQ(part.bitmap.Image(), a.bitmap.Image().copy(4, 6, 16, 16));

  // At 1.5 pixels a unit the units' blocks tile the picture: a filled unit row leaves no gap or overlap.
  vntest::Canvas f(10, 10, RGB(255, 255, 255), 1.5);
  for (int x = 0; x < 10; ++x) f.dc.SetPixel(x, 3, RGB(0, 0, 255));
  const QImage& pf = f.bitmap.Image();
  int blue = 0;
  for (int x = 0; x < pf.width(); ++x) {
    for (int y = 0; y < pf.height(); ++y) blue += (pf.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
  }
  EXPECT_EQ(blue, 15 * 2) << "rows 4 and 5 of pixels (unit 3 from 4.5 to 6), all 15 columns";
}

// A hatch at two pixels a unit keeps its period of 8 units and lines a unit wide, but its slanted lines step
// a pixel at a time: each row holds one run of two ink pixels, one pixel right of the row above.
TEST(DcRatio, HatchesAreDrawnAtThePixelsResolution) {
  struct Case {
    int hatch;
    int step;  // pixels the run moves from one row to the next
  } cases[] = {{HS_FDIAGONAL, 1}, {HS_BDIAGONAL, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hatch);
    vntest::Canvas canvas(16, 16, RGB(255, 255, 255), 2.0);
    CBrush brush;
    brush.CreateHatchBrush(c.hatch, RGB(0, 0, 0));
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.FillRect(RECT{0, 0, 16, 16}, &brush);
    const QImage& image = canvas.bitmap.Image();
    int previous = -1;
    for (int y = 0; y < 32; ++y) {
      int first = -1, count = 0;
      for (int x = 0; x < 16; ++x) {
        if (!DrIsInk(image, x, y)) continue;
        if (first < 0) first = x;
        ++count;
      }
      ASSERT_EQ(count, 2) << "row " << y;
      if (previous >= 0 && first > 0 && previous > 0 && first < 15 && previous < 15) {
        EXPECT_EQ(first - previous, c.step) << "row " << y;
      }
      previous = first;
    }
    EXPECT_EQ(image.copy(0, 0, 32, 16), image.copy(0, 16, 32, 16)) << "a period of 16 pixels, 8 units";
  }
  // Straight hatches: one unit's two pixels a line, every 8 units.
  vntest::Canvas cross(16, 16, RGB(255, 255, 255), 2.0);
  CBrush brush;
  brush.CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
  cross.dc.SetBkMode(TRANSPARENT);
  cross.dc.FillRect(RECT{0, 0, 16, 16}, &brush);
  int inkRows = 0;
  for (int y = 0; y < 32; ++y) inkRows += DrIsInk(cross.bitmap.Image(), 5, y);
  EXPECT_EQ(inkRows, 4);
}

// A thin outline covers the pixels of the units it passes through, as at one pixel a unit: the fill of a
// rectangle meets its outline with no pixel between them and none outside.
TEST(DcRatio, ThinOutlinesLieOnTheirShapesUnits) {
  const COLORREF red = RGB(255, 0, 0);
  struct Case {
    const char* name;
    bool polygon;
  } cases[] = {{"rectangle", false}, {"polygon", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::Canvas canvas(20, 20, RGB(255, 255, 255), 2.0);
    CBrush brush(red);
    canvas.dc.SelectObject(&brush);
    if (c.polygon) {
      const POINT ring[4] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
      canvas.dc.Polygon(ring, 4);
    } else {
      canvas.dc.Rectangle(2, 2, 13, 13);
    }
    canvas.dc.SelectStockObject(WHITE_BRUSH);
    const QImage& image = canvas.bitmap.Image();
    const auto at = [&](int x) { return image.pixel(x, 14) & 0xFFFFFF; };
    EXPECT_EQ(at(3), 0xFFFFFFu);
    EXPECT_EQ(at(4), 0u) << "unit 2, left edge";
    EXPECT_EQ(at(5), 0u);
    EXPECT_EQ(at(6), 0xFF0000u);
    EXPECT_EQ(at(23), 0xFF0000u);
    EXPECT_EQ(at(24), 0u) << "unit 12, right edge";
    EXPECT_EQ(at(25), 0u);
    EXPECT_EQ(at(26), 0xFFFFFFu);
  }
}

// The clip box and the pixel writers of a bitmap of more pixels than units work in units.
TEST(DcRatio, ClipBoxPixelWritesAndPixelStamps) {
  vntest::Canvas canvas(30, 20, RGB(255, 255, 255), 2.0);
  EXPECT_EQ(canvas.dc.GetClipBox(), (RECT{0, 0, 30, 20}));
  canvas.dc.IntersectClipRect(5, 5, 40, 10);
  EXPECT_EQ(canvas.dc.GetClipBox(), (RECT{5, 5, 30, 10}));

  CBitmap b;
  ASSERT_TRUE(b.CreateColor(4, 4, 2.0));
  b.SetPixel(1, 2, RGB(0, 0, 255));
  int blue = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) blue += (b.Image().pixel(x, y) & 0xFFFFFF) == 0x0000FF;
  }
  EXPECT_EQ(blue, 4);
  EXPECT_EQ(b.Image().pixel(2, 4) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(b.Image().pixel(3, 5) & 0xFFFFFF, 0x0000FFu);

  // A stamp of pixel offsets lands on the pixels from its unit's first one, within the clip.
  vntest::Canvas stamp(20, 20, RGB(255, 255, 255), 2.0);
  stamp.dc.IntersectClipRect(0, 0, 10, 20);
  const POINT offsets[3] = {{0, 0}, {1, 0}, {-1, 1}};
  const POINT places[2] = {{3, 3}, {10, 3}};
  ASSERT_TRUE(stamp.dc.WritesPixelsDirectly());
  stamp.dc.SetPixelPattern(offsets, 3, places, 2, RGB(0, 0, 0), true);
  const QImage& image = stamp.bitmap.Image();
  EXPECT_TRUE(DrIsInk(image, 6, 6));
  EXPECT_TRUE(DrIsInk(image, 7, 6));
  EXPECT_TRUE(DrIsInk(image, 5, 7));
  EXPECT_FALSE(DrIsInk(image, 6, 7));
  EXPECT_FALSE(DrIsInk(image, 20, 6)) << "unit 10 lies outside the clip";
  EXPECT_TRUE(DrIsInk(image, 19, 7)) << "the pixel left of it is unit 9's";
}

// A pattern brush of a tile made at two pixels a unit lays the tile's pixels one to one.
TEST(DcRatio, PatternTilesOfTheRatioKeepTheirPixels) {
  CBitmap tile;
  ASSERT_TRUE(tile.CreateColor(4, 4, 2.0));
  QImage& t = tile.Image();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) t.setPixel(x, y, (x + y) % 2 ? 0xFF000000u : 0xFFFFFFFFu);
  }
  CBrush brush;
  ASSERT_TRUE(brush.CreatePatternBrush(tile));
  vntest::Canvas canvas(8, 8, RGB(255, 255, 255), 2.0);
  canvas.dc.FillRect(RECT{0, 0, 8, 8}, &brush);
  const QImage& image = canvas.bitmap.Image();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(DrIsInk(image, x, y), (x + y) % 2 == 1) << x << "," << y;
  }
}
