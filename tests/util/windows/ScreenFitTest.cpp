// Keeping window rectangles on the screens.
#include <gtest/gtest.h>

#include "util/windows/ScreenFit.h"

namespace {
// Takes the edges in the order left, top, right, bottom. Right and bottom lie just past the area,
// so R(0, 0, 600, 480) is 600 wide.
RECT R(int l, int t, int r, int b) {
  RECT x;
  x.left = l;
  x.top = t;
  x.right = r;
  x.bottom = b;
  return x;
}
}  // namespace

TEST(ScreenFit, FrameRectangleIsHeldOnThePrimaryScreen) {
  struct Case {
    RECT in;
    RECT out;
    const char* what;
  };
  // The size is kept in every case. A rectangle 2000 wide on a 1920 screen moves by 1920 - 2000 =
  // -80, so the right edge is held and the left one runs off.
  const Case cases[] = {
      {R(-50, 10, 550, 490), R(0, 10, 600, 490), "a negative left edge shifts right by that amount"},
      {R(0, 0, 2000, 480), R(-80, 0, 1920, 480), "wider than the screen: right edge on the edge"},
      {R(1500, 0, 2100, 480), R(1320, 0, 1920, 480), "off the right edge"},
      {R(1320, 0, 1920, 480), R(1320, 0, 1920, 480), "right edge at the width stays"},
      {R(100, -30, 700, 450), R(100, 0, 700, 480), "a negative top edge"},
      {R(100, 900, 700, 1300), R(100, 680, 700, 1080), "below the bottom"},
      {R(0, 0, 600, 480), R(0, 0, 600, 480), "the default rectangle"},
  };
  for (const Case& c : cases) {
    // The function changes its argument, so it works on a copy.
    RECT r = c.in;
    FitRectToScreenSize(r, 1920, 1080);
    EXPECT_EQ(r, c.out) << c.what;
  }
}

TEST(ScreenFit, RectanglesAreMovedIntoTheVirtualScreen) {
  // Two monitors, the second left of the primary one.
  const RECT screen = R(-1280, 0, 1920, 1080);
  struct Case {
    RECT in;
    RECT out;
    const char* what;
  };
  // Here an oversized rectangle is cut instead of shifted: -2000 to 2500 becomes -1280 to 1919.
  // That right edge is one short of the screen's 1920, while a rectangle that fits may end at 1920
  // itself.
  const Case cases[] = {
      {R(-1400, 10, -1200, 110), R(-1280, 10, -1080, 110), "left of the origin"},
      {R(1800, 10, 2000, 110), R(1720, 10, 1920, 110), "beyond the right edge"},
      {R(-2000, 10, 2500, 110), R(-1280, 10, 1919, 110), "wider than the virtual screen"},
      {R(100, 1000, 300, 1200), R(100, 880, 300, 1080), "below"},
      {R(100, -50, 300, 50), R(100, 0, 300, 100), "above"},
      {R(100, 100, 300, 300), R(100, 100, 300, 300), "inside"},
  };
  for (const Case& c : cases) {
    RECT r = c.in;
    FitRectToVirtualScreen(r, screen);
    EXPECT_EQ(r, c.out) << c.what;
  }
}
