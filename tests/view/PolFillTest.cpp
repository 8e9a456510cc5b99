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
      // The bar (rows 0..9) lies outside the middle half (rows 15..44): the wider right arm at the middle row.
      {"a U", {{0, 0}, {70, 0}, {70, 60}, {40, 60}, {40, 10}, {20, 10}, {20, 60}, {0, 60}, {0, 0}},
       {0, 0, 100, 100}, true, {55, 28}},
      // The stem of the middle half is 2 wide: all rows are searched, the top block's row nearest the middle.
      {"a narrow middle",
       {{0, 0}, {40, 0}, {40, 10}, {21, 10}, {21, 30}, {40, 30}, {40, 40}, {0, 40}, {0, 30}, {19, 30}, {19, 10},
        {0, 10}, {0, 0}},
       {0, 0, 100, 100}, true, {20, 8}},
      // The last point joins the first.
      {"a ring left open", {{10, 10}, {30, 10}, {30, 30}, {10, 30}}, {0, 0, 100, 100}, true, {20, 18}},
      {"outside the rectangle", {{110, 10}, {130, 10}, {130, 30}, {110, 30}, {110, 10}}, {0, 0, 100, 100}, false,
       {110, 10}},
      {"too few points", {{10, 10}, {30, 10}, {10, 10}}, {0, 0, 100, 100}, false, {10, 10}},
      {"a triangle", {{10, 10}, {30, 10}, {20, 40}}, {0, 0, 100, 100}, false, {10, 10}},
      {"flat", {{10, 10}, {30, 10}, {20, 10}, {10, 10}}, {0, 0, 100, 100}, false, {10, 10}},
      // A sliver at the far left end of the int range: no span inside, and no overflow on the way.
      {"at the int limit",
       {{INT32_MIN, 0}, {INT32_MIN + 1, 0}, {INT32_MIN + 1, 50}, {INT32_MIN, 50}, {INT32_MIN, 0}},
       {10, 0, 100, 100}, false, {INT32_MIN, 0}},
      {"from beyond both int limits", {{INT32_MIN, 10}, {INT32_MAX, 10}, {INT32_MAX, 30}, {INT32_MIN, 30}, {INT32_MIN, 10}},
       {0, 0, 100, 100}, true, {50, 18}},
  };
  // One object for all, as the drawers keep one for many polygons.
  CPolFill fill;
  for (const Case& c : cases) {
    fill.Init(c.rect);
    POINT p{-1, -1};
    EXPECT_EQ(fill.FindLabelPoint(c.ring.data(), static_cast<int>(c.ring.size()), p), c.found) << c.what;
    EXPECT_EQ(p, c.point) << c.what;
  }
}

// The spans of one row: crossings paired in order, cut to the window, touching spans joined.
TEST(PolFill, RowSpans) {
  using Edge = CPolFill::Edge;
  // Vertical edges at x 10, 20, 20, 35, 50, 90 crossing rows 0..9.
  std::vector<Edge> edges;
  for (double x : {50.0, 10.0, 20.0, 90.0, 20.0, 35.0}) edges.push_back(Edge{x, 0, x, 10, 0, 9});
  std::vector<const Edge*> active;
  for (const Edge& e : edges) active.push_back(&e);
  CPolFill fill;
  fill.Init(RECT{0, 0, 100, 100});
  fill.MergeSpans(active, 5, 0, 100);
  ASSERT_EQ(fill.GetSpans().size(), 2u);
  EXPECT_EQ(fill.GetSpans()[0].x1, 10);
  EXPECT_EQ(fill.GetSpans()[0].x2, 35);
  EXPECT_EQ(fill.GetSpans()[1].x1, 50);
  EXPECT_EQ(fill.GetSpans()[1].x2, 90);
  // Cut to 15..59: the second span keeps 50..59.
  fill.MergeSpans(active, 5, 15, 45);
  ASSERT_EQ(fill.GetSpans().size(), 2u);
  EXPECT_EQ(fill.GetSpans()[0].x1, 15);
  EXPECT_EQ(fill.GetSpans()[1].x2, 60);
  // A window left of everything holds no span.
  fill.MergeSpans(active, 5, 0, 10);
  EXPECT_TRUE(fill.GetSpans().empty());
}
