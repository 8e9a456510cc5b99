// The interior point of a device polygon for its label: the middle of the widest span, rows of the middle
// half first, cut to the rectangle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "view/PolFill.h"

TEST(PolFill, MiddleOfTheWidestSpan) {
  struct Case {
    const char* what;
    std::vector<POINT> ring;
    RECT rect;
    bool found;
    POINT point;
  };
  const Case cases[] = {
      // Rows 10..29, spans 10..29 wide 20: the middle row 19 (nearest the middle of 10..29), centre 19.5
      // rounded to 20, on the row above it.
      {"a square", {{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}}, {0, 0, 100, 100}, true, {20, 18}},
      // The wide bottom half wins over the narrow top within the middle half of the rows.
      {"an L", {{10, 10}, {20, 10}, {20, 30}, {60, 30}, {60, 40}, {10, 40}, {10, 10}}, {0, 0, 100, 100}, true,
       {35, 29}},
      {"cut by the rectangle", {{10, 10}, {90, 10}, {90, 30}, {10, 30}, {10, 10}}, {0, 0, 50, 100}, true, {30, 18}},
      // The middle half (rows 10..29) runs beside the hole: spans 10 wide, the first one taken.
      {"a hole joined to its ring",
       {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}, {10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}, {0, 0}},
       {0, 0, 100, 100}, true, {5, 18}},
      {"outside the rectangle", {{110, 10}, {130, 10}, {130, 30}, {110, 30}, {110, 10}}, {0, 0, 100, 100}, false,
       {110, 10}},
      {"too few points", {{10, 10}, {30, 10}, {10, 10}}, {0, 0, 100, 100}, false, {10, 10}},
      {"flat", {{10, 10}, {30, 10}, {20, 10}, {10, 10}}, {0, 0, 100, 100}, false, {10, 10}},
      // A sliver at the far left end of the int range: no span inside, and no overflow on the way.
      {"at the int limit",
       {{INT32_MIN, 0}, {INT32_MIN + 1, 0}, {INT32_MIN + 1, 50}, {INT32_MIN, 50}, {INT32_MIN, 0}},
       {10, 0, 100, 100}, false, {INT32_MIN, 0}},
      {"from beyond both int limits", {{INT32_MIN, 10}, {INT32_MAX, 10}, {INT32_MAX, 30}, {INT32_MIN, 30}, {INT32_MIN, 10}},
       {0, 0, 100, 100}, true, {50, 18}},
  };
  for (const Case& c : cases) {
    CPolFill fill;
    fill.Init(c.rect);
    POINT p{-1, -1};
    EXPECT_EQ(fill.FillSpans(c.ring.data(), static_cast<int>(c.ring.size()), p), c.found) << c.what;
    EXPECT_EQ(p, c.point) << c.what;
  }
}
