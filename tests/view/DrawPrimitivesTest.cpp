// Label positions along visible runs, the clip-origin shift, edit marks, pixel points and translucent fills.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GraphicsPlus.h"
#include "view/ArcAttrPos.h"
#include "view/marks/Marks.h"
#include "view/PuxDraw.h"
#include "view/TranslucentFill.h"

TEST(DrawPrimitives, LabelPositionsOfVisibleRuns) {
  struct Case {
    const char* what;
    std::vector<POINT> line;
    RECT clip;
    std::vector<POINT> positions;
  };
  const Case cases[] = {
      {"two points inside: their middle", {{10, 10}, {30, 20}}, {0, 0, 100, 100}, {{20, 15}}},
      {"inside: the middle of the middle segment", {{0, 0}, {10, 0}, {20, 0}, {40, 0}, {90, 0}},
       {0, 0, 100, 100}, {{15, 0}}},
      {"out and back in: one per run", {{10, 50}, {150, 50}, {150, 60}, {10, 60}}, {0, 0, 100, 100},
       {{55, 50}, {55, 60}}},
      {"touching a corner in one point", {{-10, 10}, {10, -10}}, {0, 0, 100, 100}, {}},
      {"duplicates do not split a run", {{10, 10}, {10, 10}, {20, 10}, {20, 10}, {30, 10}}, {0, 0, 100, 100},
       {{15, 10}}},
      {"an empty rectangle", {{10, 10}, {20, 10}}, {0, 0, 0, 100}, {}},
      {"clipped ends are rounded onto the edge", {{-50, 0}, {50, 101}}, {0, 0, 100, 100}, {{24, 75}}},
  };
  for (const Case& c : cases) {
    ArcAttrPos run;
    run.Collect(c.line.data(), static_cast<int>(c.line.size()), c.clip);
    EXPECT_EQ(run.Positions(), c.positions) << c.what;
  }
}

TEST(DrawPrimitives, ClipOriginShiftOnScreenNotWhenPrintingStraight) {
  VcTransform t;
  t.sx = 1;
  t.sy = 1;
  t.oy = 100;
  for (int mode : {0, 1}) {
    t.printing = mode;
    t.outputDpi = mode ? 109 : 96;
    PuxDraw draw(nullptr, nullptr);
    draw.BeginDraw(nullptr, t, RECT{0, 0, 100, 100}, RECT{50, 40, 100, 100});
    RECT r{};
    ASSERT_TRUE(draw.MapRectToClip(MapRect{60, 10, 70, 50}, r));
    const RECT expected = mode ? RECT{60, 50, 70, 90} : RECT{10, 10, 20, 50};
    EXPECT_EQ(r, expected) << mode;
    // The label anchor comes from the whole client area, not the part being painted.
    const MapPoint line[] = {{10, 90}, {30, 90}};
    POINT at{};
    ASSERT_TRUE(draw.LabelPositionsInView(2, line, at)) << mode;
    EXPECT_EQ(at, mode ? (POINT{20, 10}) : (POINT{-30, -30})) << mode;
  }
}

TEST(DrawPrimitives, SmallEditMarksAndPixelPoints) {
  struct Case {
    int type;
    std::set<std::pair<int, int>> ink;
  };
  const Case cases[] = {
      {7, {{9, 9}, {10, 9}, {9, 10}, {10, 10}}},
      {8, {{9, 8}, {10, 8}, {8, 9}, {9, 9}, {10, 9}, {11, 9}, {8, 10}, {9, 10}, {10, 10}, {11, 10}, {9, 11}, {10, 11}}},
      {9, {}},
  };
  for (const Case& c : cases) {
    vntest::Canvas canvas(40, 40);
    CPen pen(PS_SOLID, 1, 0);
    canvas.dc.SelectObject(&pen);
    DrawEditMarkScreen(&canvas.dc, 10, 10, c.type, 0);
    EXPECT_EQ(canvas.Ink(), c.ink) << c.type;
  }

  // The bold X: three diagonal runs each way (start, length), 13 x 13 pixels centred on the point.
  std::set<std::pair<int, int>> boldX;
  const struct {
    int x, y, stepY, length;
  } runs[] = {{4, 5, 1, 12}, {4, 4, 1, 13}, {5, 4, 1, 12}, {4, 15, -1, 12}, {4, 16, -1, 13}, {5, 16, -1, 12}};
  for (const auto& run : runs) {
    for (int t = 0; t < run.length; ++t) boldX.emplace(run.x + t, run.y + run.stepY * t);
  }
  vntest::Canvas bold(40, 40);
  CPen pen(PS_SOLID, 1, 0);
  bold.dc.SelectObject(&pen);
  DrawEditMarkScreen(&bold.dc, 10, 10, 5, 0);
  EXPECT_EQ(bold.Ink(), boldX);

  vntest::Canvas canvas(40, 40);
  PuxDraw draw(nullptr, nullptr);
  draw.DrawPixel(&canvas.dc, POINT{3, 4});
  EXPECT_EQ(canvas.Ink(), (std::set<std::pair<int, int>>{{3, 4}}));
  EXPECT_EQ(canvas.bitmap.GetPixel(3, 4), 0x808080u);
}

// A batch of marks gives the pixels of drawing the marks one by one, each with its own pen, as the drawers
// did: every type in the screen form and in the print form at 300 dpi, on a picture with a clip and a
// viewport origin, marks cut by the picture's and the clip's edges, marks on one place one after another
// and apart, and in XOR.
TEST(DrawPrimitives, EditMarkBatchesDrawWhatMarksOneByOneDraw) {
  constexpr int kSize = 90;
  struct Case {
    int type;
    bool print;
    int penWidth;
    int rop;
  };
  std::vector<Case> cases;
  for (int type = 0; type <= 9; ++type) {
    cases.push_back({type, false, 1, R2_COPYPEN});
    cases.push_back({type, true, 3, R2_COPYPEN});
  }
  cases.push_back({2, false, 1, R2_XORPEN});
  cases.push_back({6, false, 1, R2_XORPEN});
  cases.push_back({3, true, 3, R2_XORPEN});
  std::vector<POINT> places;
  for (int y = -12; y < kSize + 12; y += 7) {
    for (int x = -12; x < kSize + 12; x += 11) places.push_back(POINT{x + (y % 3), y});
  }
  places.push_back(places[40]);
  places.push_back(places[3]);
  places.push_back(places[3]);
  // The place added last before the batch is flushed half-way comes again right after the flush.
  const std::size_t flushAfter = places.size() / 2;
  places.insert(places.begin() + static_cast<long>(flushAfter) + 1, places[flushAfter]);
  auto prepare = [](vntest::Canvas& canvas, int rop) {
    canvas.dc.FillSolidRect(RECT{0, 0, kSize, kSize}, RGB(250, 250, 200));
    canvas.dc.SetViewportOrg(4, -3);
    canvas.dc.IntersectClipRect(6, 2, 70, 80);
    canvas.dc.SetROP2(rop);
  };
  const COLORREF colour = RGB(30, 60, 200);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << (k.print ? " print" : " screen") << " rop " << k.rop);
    vntest::Canvas one(kSize, kSize);
    prepare(one, k.rop);
    for (const POINT& p : places) {
      CPen pen(PS_SOLID, k.penWidth, colour);
      CPen* old = one.dc.SelectObject(&pen);
      one.dc.SelectStockObject(NULL_BRUSH);
      if (k.print) {
        DrawEditMarkPrint(&one.dc, p.x, p.y, k.type, colour, 300);
      } else {
        DrawEditMarkScreen(&one.dc, p.x, p.y, k.type, colour);
      }
      one.dc.SelectObject(old);
    }
    vntest::Canvas batched(kSize, kSize);
    prepare(batched, k.rop);
    {
      EditMarkBatch batch(&batched.dc, k.type, colour, k.penWidth, k.print, 300);
      for (std::size_t i = 0; i < places.size(); ++i) {
        batch.Add(places[i].x, places[i].y);
        if (i == flushAfter) batch.Flush();
      }
    }
    int differing = 0, marked = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        differing += batched.bitmap.GetPixel(x, y) != one.bitmap.GetPixel(x, y);
        marked += one.bitmap.GetPixel(x, y) != RGB(250, 250, 200);
      }
    }
    EXPECT_EQ(differing, 0);
    if (k.type <= 8) { EXPECT_GT(marked, 50) << "marks are there"; }
    if (k.type == 9) { EXPECT_EQ(marked, 0); }
  }
}

// At two pixels a unit (a high-density screen's buffer) the batch's stamp is the mark drawn at the pixels'
// resolution: the same pixels as the marks drawn one by one there, with a clip and a viewport origin.
TEST(DrawPrimitives, EditMarkBatchesAtTwoPixelsAUnit) {
  struct RatioCanvas {
    RatioCanvas() {
      EXPECT_TRUE(bitmap.CreateColor(60, 60, 2.0));
      dc.CreateCompatibleDC();
      dc.SelectObject(&bitmap);
      dc.SetViewportOrg(3, -2);
      dc.IntersectClipRect(4, 4, 50, 55);
    }
    ~RatioCanvas() { dc.SelectObject(static_cast<CBitmap*>(nullptr)); }
    CBitmap bitmap;
    CDC dc;
  };
  const COLORREF colour = RGB(30, 60, 200);
  const POINT places[] = {{10, 10}, {25, 12}, {40, 30}, {3, 20}, {48, 50}, {25, 12}};
  for (int type = 0; type <= 8; ++type) {
    SCOPED_TRACE(type);
    RatioCanvas one;
    for (const POINT& p : places) {
      CPen pen(PS_SOLID, 1, colour);
      CPen* old = one.dc.SelectObject(&pen);
      one.dc.SelectStockObject(NULL_BRUSH);
      DrawEditMarkScreen(&one.dc, p.x, p.y, type, colour);
      one.dc.SelectObject(old);
    }
    RatioCanvas batched;
    ASSERT_TRUE(batched.dc.WritesPixelsDirectly());
    {
      EditMarkBatch batch(&batched.dc, type, colour, 1, false, 96);
      for (const POINT& p : places) batch.Add(p.x, p.y);
    }
    EXPECT_EQ(batched.bitmap.Image(), one.bitmap.Image());
    int marked = 0;
    const QImage& image = one.bitmap.Image();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) marked += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    }
    EXPECT_GE(marked, 16) << "marks are there";
  }
}

TEST(DrawPrimitives, TranslucentFills) {
  const std::pair<int, int> alphas[] = {{11, 255}, {12, 32}, {13, 64}, {14, 96}, {15, 128}, {16, 160}, {17, 255}};
  for (const auto& [style, alpha] : alphas) EXPECT_EQ(TranslucentFillAlpha(style), alpha) << style;
  EXPECT_EQ(TranslucentFillColor(14, RGB(1, 2, 3)), 0x60010203u);

  vntest::Canvas canvas(40, 40);
  CGraphicsPlus graphics(&canvas.dc);
  // A square with a square hole, in red at style 14.
  const POINT rings[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {10, 10}, {20, 10}, {20, 20}, {10, 20}};
  const int counts[] = {4, 4};
  FillTranslucentPolyPolygon(graphics, rings, counts, 2, 14, RGB(255, 0, 0));
  EXPECT_EQ(graphics.GetLastStatus(), GP_OK);
  const COLORREF fill = canvas.bitmap.GetPixel(5, 5);
  EXPECT_EQ(GetRValue(fill), 255);
  EXPECT_NEAR(GetGValue(fill), 255 - 96, 1) << "alpha 96 over white";
  EXPECT_EQ(canvas.bitmap.GetPixel(15, 15), 0xFFFFFFu) << "the hole stays empty";

  vntest::Canvas opaque(40, 40);
  CGraphicsPlus g2(&opaque.dc);
  FillTranslucentPolygon(g2, rings, 4, 17, RGB(0, 0, 255));
  EXPECT_EQ(opaque.bitmap.GetPixel(15, 15), RGB(0, 0, 255)) << "style 17 is opaque";
  FillTranslucentPolygon(g2, rings, 0, 14, RGB(0, 255, 0));
  EXPECT_EQ(opaque.bitmap.GetPixel(15, 15), RGB(0, 0, 255)) << "no points, nothing drawn";

  CDC unbound;
  CGraphicsPlus broken(&unbound);
  FillTranslucentPolygon(broken, rings, 4, 14, 0);
  EXPECT_NE(broken.GetLastStatus(), GP_OK) << "a failure is kept";
  EXPECT_EQ(broken.GetLastStatus(), GP_OK) << "and reset once read";
}
