#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "picture/Dib.h"
#include "picture/ImageRender.h"

namespace {

const COLORREF kIrBack = RGB(1, 2, 3);

// The colour of source pixel (x, y from the top) in every warp test.
COLORREF IrColor(int x, int y) { return RGB(40 * x + 10, 60 * y + 20, 90); }

// A source of the depth: 24 and 32 bits hold IrColor; lower depths hold a palette of those colours
// indexed by (x + y * width) modulo the colour count. The fourth byte of 32-bit pixels is noise.
void IrSource(CDib& dib, int width, int height, int bits) {
  ASSERT_TRUE(vntest::AllocDib(dib, width, height, bits));
  const int colors = bits <= 8 ? 1 << bits : 0;
  for (int i = 0; i < colors; ++i) dib.SetPaletteColor(static_cast<std::uint32_t>(i), IrColor(i % 8, i / 8));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < width; ++x) {
      const int index = colors ? (x + y * width) % colors : 0;
      const COLORREF c = IrColor(x, y);
      switch (bits) {
        case 1: row[x >> 3] |= static_cast<std::uint8_t>(index << (7 - (x & 7))); break;
        case 4: row[x >> 1] |= static_cast<std::uint8_t>(index << ((x & 1) ? 0 : 4)); break;
        case 8: row[x] = static_cast<std::uint8_t>(index); break;
        default: {
          std::uint8_t* p = row + (bits / 8) * x;
          p[0] = GetBValue(c);
          p[1] = GetGValue(c);
          p[2] = GetRValue(c);
          if (bits == 32) p[3] = 0xA5;
        }
      }
    }
  }
}

COLORREF IrExpected(const CDib& source, int x, int y) { return source.GetPixelColor(x, y); }

// The quadrilateral of an axis-parallel rectangle: lower-left, upper-left, upper-right, lower-right.
void IrRect(WarpPoint q[4], double left, double top, double right, double bottom) {
  q[0] = {left, bottom};
  q[1] = {left, top};
  q[2] = {right, top};
  q[3] = {right, bottom};
}

// Every depth drawn one to one: each pixel shows its source column; the rows sample at their top edge, so
// the top row is taken from the source's top row (v = H clamps to the last row) and each row below from
// the row above it in the source.
TEST(ImageRender, EveryDepthDrawsItsPixels) {
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    CDib source;
    IrSource(source, 5, 3, bits);
    vntest::Canvas canvas(5, 3, kIrBack);
    WarpPoint q[4];
    IrRect(q, 0, 0, 5, 3);
    DrawWarpedImage(&canvas.dc, source, q, canvas.All(), false, 255, false);
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(canvas.Pixel(x, 0), IrExpected(source, x, 0)) << "top row, column " << x;
      EXPECT_EQ(canvas.Pixel(x, 1), IrExpected(source, x, 0)) << "column " << x;
      EXPECT_EQ(canvas.Pixel(x, 2), IrExpected(source, x, 1)) << "column " << x;
    }
  }
}

TEST(ImageRender, ClipsAndKeepsTheDestinationOutside) {
  CDib source;
  IrSource(source, 8, 1, 24);
  {
    SCOPED_TRACE("above the rectangle");
    vntest::Canvas canvas(8, 8, kIrBack);
    WarpPoint q[4];
    IrRect(q, 0, -20, 8, -1);
    DrawWarpedImage(&canvas.dc, source, q, canvas.All(), false, 255, false);
    EXPECT_EQ(canvas.CountInk(), 0);
  }
  {
    SCOPED_TRACE("below the rectangle");
    vntest::Canvas canvas(8, 8, kIrBack);
    WarpPoint q[4];
    IrRect(q, 0, 8, 8, 30);
    DrawWarpedImage(&canvas.dc, source, q, canvas.All(), false, 255, false);
    EXPECT_EQ(canvas.CountInk(), 0);
  }
  {
    SCOPED_TRACE("corners left of the rectangle");
    vntest::Canvas canvas(4, 1, kIrBack);
    WarpPoint q[4];
    IrRect(q, -4, 0, 4, 1);
    DrawWarpedImage(&canvas.dc, source, q, canvas.All(), false, 255, false);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.Pixel(x, 0), IrColor(x + 4, 0)) << x;
  }
  {
    SCOPED_TRACE("a diamond keeps the corners of the rectangle");
    CDib square;
    IrSource(square, 4, 4, 24);
    vntest::Canvas canvas(9, 9, kIrBack);
    const WarpPoint q[4] = {{4, 8}, {0, 4}, {4, 0}, {8, 4}};
    DrawWarpedImage(&canvas.dc, square, q, canvas.All(), false, 255, false);
    EXPECT_EQ(canvas.Pixel(0, 0), kIrBack);
    EXPECT_EQ(canvas.Pixel(8, 0), kIrBack);
    EXPECT_EQ(canvas.Pixel(0, 8), kIrBack);
    EXPECT_EQ(canvas.Pixel(8, 8), kIrBack);
    EXPECT_NE(canvas.Pixel(4, 4), kIrBack);
    EXPECT_NE(canvas.Pixel(1, 4), kIrBack);
  }
  {
    SCOPED_TRACE("a one-row sliver");
    vntest::Canvas canvas(8, 5, kIrBack);
    const WarpPoint q[4] = {{1, 2.6}, {1, 2.2}, {6, 2.2}, {6, 2.7}};
    DrawWarpedImage(&canvas.dc, source, q, canvas.All(), false, 255, false);
    EXPECT_EQ(canvas.Row(2), ".#####..");
    EXPECT_EQ(canvas.CountInk(), 5);
  }
}

// Tables follow the destination: a print-sized 20,000-row rectangle draws its bottom row from the source's
// bottom row, and the tables reach 32,767 rows.
TEST(ImageRender, TallDestinationsDrawTheirBottomRow) {
  CDib source;
  IrSource(source, 2, 2, 24);
  vntest::Canvas canvas(2, 20000, kIrBack);
  WarpPoint q[4];
  IrRect(q, 0, 0, 2, 20000);
  DrawWarpedImage(&canvas.dc, source, q, canvas.All(), false, 255, false);
  EXPECT_EQ(canvas.Pixel(0, 19999), IrColor(0, 1));
  EXPECT_EQ(canvas.Pixel(1, 19999), IrColor(1, 1));
  EXPECT_EQ(canvas.Pixel(1, 0), IrColor(1, 0));
  EXPECT_EQ(canvas.Count(kIrBack), 0);

  CImageRender render(32767);
  EXPECT_EQ(render.TableRows(), 32767u);
  IrRect(q, 0, 0, 2, 32767);
  ASSERT_TRUE(render.SetupQuad(q, 32767, 2, 2));
  EXPECT_EQ(render.FirstRow(), 0);
  EXPECT_EQ(render.LastRow(), 32766);
  EXPECT_EQ(render.LeftX(32766), 0);
  EXPECT_EQ(render.RightX(32766), 2);
}

TEST(ImageRender, MultiplyAndOpacity) {
  CDib grey;
  ASSERT_TRUE(vntest::AllocDib(grey, 2, 2, 24));
  std::memset(grey.Bits(), 128, static_cast<std::size_t>(grey.Stride()) * 2);
  WarpPoint q[4];
  IrRect(q, 0, 0, 2, 2);
  vntest::Canvas multiplied(2, 2, RGB(200, 200, 200));
  DrawWarpedImage(&multiplied.dc, grey, q, multiplied.All(), true, 255, false);
  EXPECT_EQ(multiplied.Pixel(1, 1), RGB(100, 100, 100));
  vntest::Canvas hidden(2, 2, RGB(200, 200, 200));
  DrawWarpedImage(&hidden.dc, grey, q, hidden.All(), false, 0, false);
  EXPECT_EQ(hidden.Pixel(1, 1), RGB(200, 200, 200));
}

}  // namespace
