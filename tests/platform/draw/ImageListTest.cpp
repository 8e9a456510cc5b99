// Transparent and halftone block transfers and the image lists drawn with them.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/draw/ImageList.h"

// The 4 x 4 source has a red and a black pixel on a field of the key colour 0x808000. Only those
// two may reach the white target.
TEST(ImageList, TransparentBlitLeavesTheKeyColourOut) {
  vntest::Canvas source(4, 4, 0x808000);
  source.bitmap.SetPixel(1, 1, 0x0000FF);
  source.bitmap.SetPixel(2, 2, 0x000000);
  vntest::Canvas target(10, 10, 0xFFFFFF);
  // Forgets what has been recorded so far, so the rectangle checked at the end comes from this
  // transfer alone.
  target.dc.ResetTouchedRect();
  // Each source pixel covers 2 x 2 target pixels starting at (2, 2), so source (1, 1) lands on 4
  // to 5 and source (2, 2) on 6 to 7 both ways.
  ASSERT_TRUE(target.dc.TransparentBlt(2, 2, 8, 8, &source.dc, 0, 0, 4, 4, 0x808000));
  EXPECT_EQ(target.bitmap.GetPixel(2, 2), 0xFFFFFFu);
  EXPECT_EQ(target.bitmap.GetPixel(4, 4), 0x0000FFu) << "source (1, 1) stretched to 2 x 2";
  EXPECT_EQ(target.bitmap.GetPixel(5, 5), 0x0000FFu);
  EXPECT_EQ(target.bitmap.GetPixel(6, 6), 0x000000u);
  EXPECT_EQ(target.bitmap.GetPixel(8, 8), 0xFFFFFFu);
  // The whole destination counts as touched, with 2 + 8 = 10 as right and bottom, although most of
  // its pixels were left out.
  EXPECT_EQ(target.dc.GetTouchedRect(), (RECT{2, 2, 10, 10}));
  EXPECT_FALSE(target.dc.TransparentBlt(0, 0, 4, 4, nullptr, 0, 0, 4, 4, 0));
}

TEST(ImageList, HalftoneStretchAveragesNearestDoesNot) {
  vntest::Canvas source(2, 1, 0x000000);
  source.bitmap.SetPixel(1, 0, 0xFFFFFF);
  vntest::Canvas nearest(1, 1, 0x00FF00);
  nearest.dc.StretchBlt(0, 0, 1, 1, &source.dc, 0, 0, 2, 1, SRCCOPY);
  // Either source pixel will do, but not a mix of both and not the old green.
  const COLORREF n = nearest.bitmap.GetPixel(0, 0);
  EXPECT_TRUE(n == 0x000000 || n == 0xFFFFFF);
  vntest::Canvas halftone(1, 1, 0x00FF00);
  EXPECT_EQ(halftone.dc.SetStretchBltMode(HALFTONE), BLACKONWHITE);
  EXPECT_EQ(halftone.dc.GetStretchBltMode(), HALFTONE);
  halftone.dc.StretchBlt(0, 0, 1, 1, &source.dc, 0, 0, 2, 1, SRCCOPY);
  // (0 + 255) / 2 is 127.5, so the tolerance leaves room for rounding.
  EXPECT_NEAR(GetRValue(halftone.bitmap.GetPixel(0, 0)), 128, 2) << "the two pixels averaged";
}

TEST(ImageList, StripsAreCutAndDrawnTransparent) {
  CImageList list;
  EXPECT_FALSE(list.Create(0, 17, 2, 0x808000));
  ASSERT_TRUE(list.Create(3, 2, 2, 0x808000));
  CBitmap strip;
  strip.CreateColor(7, 2);  // two whole pictures and a remainder
  // Picture 0 is columns 0 to 2 in the key colour, picture 1 is columns 3 to 5 in green, and
  // column 6 is too narrow for a third.
  for (int x = 0; x < 7; ++x) {
    for (int y = 0; y < 2; ++y) strip.SetPixel(x, y, x < 3 ? 0x808000 : 0x00FF00);
  }
  strip.SetPixel(1, 0, 0x0000FF);
  // Add returns the index of the first picture it cut, so the second strip starts at 2.
  EXPECT_EQ(list.Add(strip, 0x808000), 0);
  EXPECT_EQ(list.GetImageCount(), 2);
  EXPECT_EQ(list.Add(strip, 0x808000), 2);
  vntest::Canvas target(6, 4, 0xFFFFFF);
  ASSERT_TRUE(list.Draw(&target.dc, 0, POINT{1, 1}));
  EXPECT_EQ(target.bitmap.GetPixel(1, 1), 0xFFFFFFu);
  EXPECT_EQ(target.bitmap.GetPixel(2, 1), 0x0000FFu);
  ASSERT_TRUE(list.Draw(&target.dc, 1, POINT{3, 1}));
  EXPECT_EQ(target.bitmap.GetPixel(5, 2), 0x00FF00u);
  EXPECT_FALSE(list.Draw(&target.dc, 4, POINT{0, 0}));
  EXPECT_TRUE(list.Remove(1));
  EXPECT_EQ(list.GetImageCount(), 3);
  EXPECT_FALSE(list.Remove(3));
  // An index of -1 empties the list, as it does for the Windows image lists.
  EXPECT_TRUE(list.Remove(-1));
  EXPECT_EQ(list.GetImageCount(), 0);
}
