// Drawing DXF layers into offscreen pictures: entity colours, the drawn line styles, texts and labels, and
// the scale range.
#include <gtest/gtest.h>

#include <string>

#include "DxfTestUtil.h"
#include "TestSupport.h"
#include "formats/dxf/Dxf.h"
#include "formats/dxf/DxfDraw.h"
#include "platform/draw/Dc.h"

using dxftest::Entities;
using dxftest::ReadText;

namespace {

// The layer's own line colour in the colour test. No case there has blue as its entity colour, so
// blue in the picture shows that the layer's colour was used.
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 100 x 100 picture of the map rectangle 0..100 at one unit per pixel.
struct DxfCanvas : vntest::Canvas {
  // Device y is oy - y * sy, so map y 30 lands on row 70 and map y 50 on row 50. The tests may
  // change this transform between two draws.
  VcTransform t;
  DxfCanvas() : Canvas(100, 100) {
    t.sx = 1.0;
    t.sy = 1.0;
    t.ox = 0.0;
    t.oy = 100.0;
    t.outputDpi = 96;
    t.scaleDenominator = 25000;
  }
  // BeginDraw hands over the target and the transform and has to come first. As it is called for
  // each draw, a changed scale takes effect the next time.
  void Draw(DxfDraw& drawer) {
    drawer.BeginDraw(&dc, t, All(), All());
    drawer.Draw();
  }
};

// A horizontal line across the picture at map y 50 of the colour number.
std::unique_ptr<Dxf> LineOfColour(int colour) {
  // The line runs from x -10 to 110, past both edges, so all 100 columns are crossed and neither
  // end shows.
  return ReadText(Entities("0 LINE 8 A 62 " + std::to_string(colour) + " 10 -10 20 50 11 110 21 50"));
}

// Counts the pixels of one column that match the colour exactly.
int CountIn(const vntest::Canvas& c, int x, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < c.Height(); ++y) n += c.Pixel(x, y) == colour;
  return n;
}

}  // namespace

TEST(DxfDraw, EntityColours) {
  struct Case {
    int colour;
    bool entityColours;
    COLORREF expected;
  };
  // 256, 0 and negative numbers name no colour of their own and give the layer's line colour. So
  // does any number once entity colours are switched off.
  const Case cases[] = {
      {7, true, RGB(0, 0, 0)},         {8, true, RGB(128, 128, 128)}, {256, true, kBlue},
      {1, true, RGB(255, 0, 0)},       {9, true, RGB(192, 192, 192)}, {0, true, kBlue},
      {-3, true, kBlue},               {1, false, kBlue},
  };
  for (const Case& c : cases) {
    auto dxf = LineOfColour(c.colour);
    DxfDraw draw(nullptr, dxf.get());
    VectorDispInfo disp = draw.GetDisplaySettings();
    disp.lineColor = kBlue;
    // Bit 2 of the layer flags switches the entity colours on; the other bits are left as they
    // were.
    if (!c.entityColours) disp.elementFlags[VDI_LAYER] &= ~2;
    draw.SetDisplaySettings(disp);
    DxfCanvas canvas;
    canvas.Draw(draw);
    EXPECT_EQ(canvas.Pixel(50, 50), c.expected) << c.colour << " " << c.entityColours;
    EXPECT_EQ(canvas.CountInk(), 100) << c.colour;
  }
}

TEST(DxfDraw, OutlinedBandStyle83) {
  auto dxf = LineOfColour(1);
  DxfDraw draw(nullptr, dxf.get());
  VectorDispInfo disp = draw.GetDisplaySettings();
  disp.lineStyle = 83;
  draw.SetDisplaySettings(disp);
  DxfCanvas canvas;
  canvas.Draw(draw);
  const COLORREF red = RGB(255, 0, 0);
  // The line starts off the picture at x -10: dashes of 20 over -10..10, 30..50, 70..90; gaps between.
  for (int x : {0, 5, 35, 45, 75, 85}) {
    // Of the line's five rows the dash covers the middle three, in something neither red nor
    // background, which leaves one red row on each side.
    EXPECT_EQ(CountIn(canvas, x, red), 2) << "two rows of the width-5 line beside the dash at x " << x;
    EXPECT_EQ(canvas.CountInk() > 0, true);
    EXPECT_EQ(5 - CountIn(canvas, x, red), 3) << x;
    EXPECT_TRUE(canvas.Pixel(x, 50) != red && canvas.Pixel(x, 50) != canvas.Background()) << x;
  }
  // The pattern repeats every 40 from x -10, so the gaps are 10..30, 50..70 and 90..110. The
  // sampled columns keep 5 pixels away from each change.
  for (int x : {15, 25, 55, 65, 95}) EXPECT_EQ(CountIn(canvas, x, red), 5) << "the whole width in a gap at x " << x;
}

TEST(DxfDraw, CircleAndArc) {
  // Map y points up: the circle's centre (30, 30) is device (30, 70), and the arc's centre (70,
  // 70) is device (70, 30).
  auto dxf = ReadText(Entities("0 CIRCLE 8 A 62 5 10 30 20 30 40 10 0 ARC 8 A 62 1 10 70 20 70 40 10 50 0 51 90"));
  DxfDraw draw(nullptr, dxf.get());
  DxfCanvas canvas;
  canvas.Draw(draw);
  // The circle round device (30, 70), all four sides.
  for (auto [x, y] : {std::pair{40, 70}, {20, 70}, {30, 60}, {30, 80}}) {
    EXPECT_EQ(canvas.CountTint(RGB(0, 0, 255), vntest::Canvas::Around(x, y, 1)) > 0, true) << x << "," << y;
  }
  // The quarter arc round device (70, 30) from east to north only.
  EXPECT_GT(canvas.CountTint(RGB(255, 0, 0), vntest::Canvas::Around(77, 23, 1)), 0);
  // The arc's own middle is at 45 degrees, 7 pixels right of and above the centre. This spot is
  // opposite it and the next is due west; an arc swept the long way round would touch both.
  EXPECT_EQ(canvas.CountTint(RGB(255, 0, 0), vntest::Canvas::Around(63, 37, 2)), 0);
  EXPECT_EQ(canvas.CountTint(RGB(255, 0, 0), vntest::Canvas::Around(60, 30, 2)), 0);
}

TEST(DxfDraw, TextsAtTheirOwnSizeOrAsLabels) {
  struct Case {
    const char* what;
    double height;
    bool ownSize;
    bool drawn;
  };
  const Case cases[] = {
      {"own size", 20.0, true, true},
      {"own size below half a pixel", 0.4, true, false},
      {"the label size whatever the height", 0.4, false, true},
  };
  for (const Case& c : cases) {
    auto dxf = ReadText(Entities("0 TEXT 8 A 62 3 10 10 20 40 40 " + std::to_string(c.height) + " 1 WW"));
    DxfDraw draw(nullptr, dxf.get());
    VectorDispInfo disp = draw.GetDisplaySettings();
    // Without bit 2 the text takes the label size, so a height of 0.4, too small to draw at its
    // own size, no longer matters.
    if (!c.ownSize) disp.elementFlags[VDI_TEXT] &= ~2;
    draw.SetDisplaySettings(disp);
    DxfCanvas canvas;
    canvas.Draw(draw);
    EXPECT_EQ(canvas.CountTint(RGB(0, 255, 0)) > 0, c.drawn) << c.what;
    if (c.drawn) {
      // Left-bottom at the insertion point: the text stands above device row 60 and right of column 10.
      const RECT box = canvas.InkBox();
      EXPECT_GE(box.left, 9) << c.what;
      // Map y 40 is device row 100 - 40 = 60, and two rows are allowed below it.
      EXPECT_LE(box.bottom, 62) << c.what;
    }
  }
}

TEST(DxfDraw, NothingOutsideTheScaleRange) {
  auto dxf = ReadText(Entities("0 LINE 8 A 10 0 20 50 11 100 21 50 0 TEXT 8 A 10 10 20 40 40 20 1 WW"));
  DxfDraw draw(nullptr, dxf.get());
  VectorDispInfo disp = draw.GetDisplaySettings();
  // Switches the limit on. The canvas starts at 1:25000, outside the range from 1:1000 to 1:10000,
  // so the first draw must leave the picture empty.
  disp.shapeScaleLimit = 1;
  disp.shapeMaxScaleDenom = 1000;
  disp.shapeMinScaleDenom = 10000;
  draw.SetDisplaySettings(disp);
  DxfCanvas canvas;
  canvas.Draw(draw);
  EXPECT_EQ(canvas.CountInk(), 0);
  canvas.t.scaleDenominator = 5000;
  canvas.Draw(draw);
  // The line alone gives about 100 pixels, so more than that shows that the text was drawn too.
  // All of it comes from the second draw, at 1:5000.
  EXPECT_GT(canvas.CountInk(), 100);
}
