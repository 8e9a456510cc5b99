// Drawing user layers into small bitmaps: selection on top, near-white, translucent classes, fills, one-pixel
// polygons, arrows, cased and railway lines, marks, points and symbols, and the display questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "userlayer/GenDrawTestUtil.h"
#include "platform/draw/GdiObjects.h"
#include "view/AppSettings.h"
#include "view/FillTiles.h"

using gentest::DrawCanvas;

namespace {

constexpr COLORREF kMagenta = 0xFF00FF;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;

int CountRowsWithInk(const DrawCanvas& c, int x, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < c.height; ++y) n += c.Pixel(x, y) == colour;
  return n;
}

}  // namespace

TEST(GenDraw, SelectedFeaturesLieOnTopInMagenta) {
  // The selected feature comes first in the table and is still drawn over the other one.
  {
    DrawCanvas c(GEOM_LINE);
    c.Line({{50, 10}, {50, 90}}, kBlue, 3, ST_SELECTED);
    c.Line({{10, 50}, {90, 50}}, kBlue, 3);
    c.Paint();
    EXPECT_EQ(c.Pixel(50, 50), kMagenta) << "lines";
    EXPECT_EQ(c.Pixel(20, 50), kBlue);
  }
  {
    DrawCanvas c(GEOM_POLYGON);
    c.Polygon(gentest::Square(10, 10, 40), kGreen, 0, kBlue, 1, ST_SELECTED);
    c.Polygon(gentest::Square(30, 30, 40), kBlue, 0, kBlue, 1);
    c.Paint();
    EXPECT_EQ(c.Pixel(40, 40), kMagenta) << "fills and boundaries";
    EXPECT_EQ(c.Pixel(60, 60), kBlue);
  }
  {
    DrawCanvas c(GEOM_LINE);
    c.draw->SetSelectedOnly(true);
    c.Line({{50, 10}, {50, 90}}, kBlue, 3, ST_SELECTED);
    c.Line({{10, 50}, {90, 50}}, kGreen, 3);
    c.Paint();
    EXPECT_EQ(c.Pixel(50, 50), kBlue) << "only the selection, in its own colours";
    EXPECT_EQ(c.Pixel(20, 50), kWhite);
  }
}

TEST(GenDraw, HiddenLayerDrawsNothingAndIsOpaque) {
  DrawCanvas c(GEOM_POLYGON);
  c.Polygon(gentest::Square(10, 10, 40), kGreen, 13, kBlue, 1);
  VectorDispInfo d = c.Settings();
  const VcTransform t = c.Transform();
  EXPECT_FALSE(c.draw->IsOpaqueInRect(t, RECT{0, 0, 100, 100})) << "a translucent fill";
  EXPECT_TRUE(c.draw->IsOpaqueInRect(t, RECT{60, 0, 100, 40})) << "the fill is not in the rectangle";
  EXPECT_TRUE(c.draw->UsesTranslucentFill());
  d.elementFlags[VDI_LAYER] = 0;
  c.Apply(d);
  c.Paint();
  EXPECT_TRUE(c.PixelsNot(kWhite).empty());
  EXPECT_TRUE(c.draw->IsOpaqueInRect(t, RECT{0, 0, 100, 100}));
}

TEST(GenDraw, WhiteIsDrawnNearWhite) {
  DrawCanvas c(GEOM_LINE);
  c.Line({{10, 50}, {90, 50}}, kWhite, 1);
  c.Bind();
  c.Fill(0x808080);
  c.draw->Draw();
  EXPECT_EQ(c.Pixel(40, 50), 0xFEFEFEu);
}

TEST(GenDraw, TranslucentClassificationBlendsOnlyWhereDrawn) {
  struct Case {
    int alpha;
    COLORREF onLine;
  };
  // 255 x 128 / 255 + 255 x 127 / 255 = 255 for red; 0 x 128 / 255 + 255 x 127 / 255 = 127 for the others.
  const Case cases[] = {{128, RGB(255, 127, 127)}, {255, kRed}};
  for (const Case& k : cases) {
    DrawCanvas c(GEOM_LINE);
    const int i = c.Line({{10, 50}, {90, 50}}, kGreen, 3);
    c.gen.Lines()[i].classColor = static_cast<std::int32_t>(kRed);
    c.gen.Lines()[i].classLineStyle = 3;
    c.Classify(k.alpha, false);
    c.Bind();
    c.dc.FillSolidRect(RECT{0, 0, 5, 5}, kBlue);
    c.draw->Draw();
    EXPECT_EQ(c.Pixel(40, 50), k.onLine) << k.alpha;
    EXPECT_EQ(c.Pixel(40, 30), kWhite) << k.alpha;
    EXPECT_EQ(c.Pixel(2, 2), kBlue) << k.alpha;
  }
}

TEST(GenDraw, TranslucentClassesShowUnmatchedPolygonsInSilver) {
  DrawCanvas c(GEOM_POLYGON);
  c.Polygon(gentest::Square(20, 20, 40), kBlue, 0, kBlue, 0);
  VectorDispInfo d = c.Settings();
  d.fillPattern = 0;
  c.Apply(d);
  c.Classify(128, true);
  c.Paint();
  // 0xC0 over white at alpha 128: 192 x 128 / 255 + 255 x 127 / 255 = 223.
  EXPECT_EQ(c.Pixel(40, 40), RGB(223, 223, 223));
  EXPECT_EQ(c.Pixel(10, 10), kWhite);

  DrawCanvas hidden(GEOM_POLYGON);
  hidden.Polygon(gentest::Square(20, 20, 40), kBlue, 0, kBlue, 1);
  hidden.Classify(128, false);
  hidden.Paint();
  EXPECT_TRUE(hidden.PixelsNot(kWhite).empty()) << "features in no class hidden, boundaries too";
}

TEST(GenDraw, FillPatternsAndBoundaries) {
  struct Case {
    int pattern;
    int border;
    bool filled;
    bool bounded;
  };
  const Case cases[] = {
      {0, 1, true, true}, {7, 1, false, true}, {8, 1, false, true}, {17, 1, false, true}, {0, 0, true, false},
  };
  for (const Case& k : cases) {
    DrawCanvas c(GEOM_POLYGON);
    c.Polygon(gentest::Square(20, 20, 40), kGreen, k.pattern, kBlue, k.border);
    VectorDispInfo d = c.Settings();
    d.elementFlags[VDI_LINE] |= 2;  // vertex marks
    d.elementFlags[VDI_NODE] = 1;   // end marks
    c.Apply(d);
    c.Paint();
    EXPECT_EQ(c.Pixel(40, 40) == kGreen, k.filled) << k.pattern;
    EXPECT_EQ(c.Pixel(20, 40) == kBlue, k.bounded) << k.pattern << "/" << k.border;
    // Marks lie round the corners; none without a boundary.
    EXPECT_EQ(c.PixelsNot(kWhite).size() > 0, k.filled || k.bounded);
    if (!k.bounded) {
      EXPECT_EQ(c.Pixel(17, 17), kWhite) << "no marks without a boundary";
    }
  }
}

TEST(GenDraw, TinyPolygonIsOnePixel) {
  DrawCanvas c(GEOM_POLYGON);
  c.Polygon({{30.2, 30.2}, {30.2, 30.8}, {30.8, 30.8}, {30.8, 30.2}, {30.2, 30.2}}, kBlue, 0, kBlue, 0);
  c.Paint();
  const auto ink = c.PixelsNot(kWhite);
  ASSERT_EQ(ink.size(), 1u);
  EXPECT_EQ(c.Pixel(30, 30), kBlue);

  DrawCanvas tall(GEOM_POLYGON);
  tall.Polygon({{30, 20}, {30, 70}, {31, 70}, {31, 20}, {30, 20}}, kBlue, 0, kBlue, 0);
  tall.Paint();
  EXPECT_GT(tall.PixelsOf(kBlue).size(), 40u) << "one pixel wide, 50 high: filled";
}

TEST(GenDraw, ArrowHeads) {
  struct Case {
    const char* what;
    std::vector<MapPoint> line;
    int style;
    int flags;
    bool arrow;
  };
  const Case cases[] = {
      {"1005 is style 5 with an arrow", {{10, 50}, {80, 50}}, 1005, 1, true},
      {"5 has none", {{10, 50}, {80, 50}}, 5, 1, false},
      {"arrows on every line", {{10, 50}, {80, 50}}, 5, 1 | 4, true},
      {"the last vertex repeated", {{10, 50}, {80, 50}, {80, 50}}, 1001, 1, true},
  };
  for (const Case& k : cases) {
    DrawCanvas c(GEOM_LINE);
    c.Line(k.line, kBlue, k.style);
    VectorDispInfo d = c.Settings();
    d.elementFlags[VDI_LINE] = k.flags;
    c.Apply(d);
    c.Paint();
    const int width = k.style % 1000 == 1 ? 1 : 5;
    EXPECT_EQ(CountRowsWithInk(c, 40, kBlue), width) << k.what;
    // The wings reach 12 x sin 20 = 4 pixels across the line, 11 pixels back from the tip.
    EXPECT_EQ(CountRowsWithInk(c, 72, kBlue) > width, k.arrow) << k.what;
  }
  DrawCanvas point(GEOM_LINE);
  point.Line({{10, 50}, {10.2, 50.1}}, kBlue, 1001);
  point.Paint();
  EXPECT_EQ(point.PixelsNot(kWhite).size(), 1u) << "one distinct device point: a pixel and no arrow";
}

TEST(GenDraw, CasedAndRailwayLines) {
  {
    DrawCanvas c(GEOM_LINE);
    c.Line({{10, 50}, {90, 50}}, kRed, 62);
    c.Paint();
    // Casing 4 wide in dark grey, the line 2 wide in its colour.
    EXPECT_EQ(CountRowsWithInk(c, 50, 0x404040) + CountRowsWithInk(c, 50, kRed), 4);
    EXPECT_EQ(CountRowsWithInk(c, 50, kRed), 2);
  }
  {
    DrawCanvas c(GEOM_LINE);
    c.Line({{10, 50}, {90, 50}}, kRed, 62, ST_SELECTED);
    c.Paint();
    EXPECT_EQ(CountRowsWithInk(c, 50, kMagenta), 4) << "selected: the casing alone, in magenta";
  }
  {
    DrawCanvas c(GEOM_LINE);
    c.Line({{5, 50}, {95, 50}}, kGreen, 82, ST_SELECTED);
    c.Paint();
    // A magenta line 4 wide, dashed 15 on 15 off in near-white 2 wide along its middle.
    std::set<COLORREF> middle, edge;
    int rows = 0;
    for (int y = 44; y < 56; ++y) rows += c.Pixel(50, y) != kWhite;
    for (int x = 5; x < 95; ++x) {
      middle.insert(c.Pixel(x, 50));
      edge.insert(c.Pixel(x, 48));
    }
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(middle, (std::set<COLORREF>{kMagenta, 0xFEFEFE}));
    EXPECT_EQ(edge, (std::set<COLORREF>{kMagenta}));
  }
  EXPECT_EQ(GenDraw::RailwayDashLength(1), 10);
  EXPECT_EQ(GenDraw::RailwayDashLength(4), 25);
  EXPECT_EQ(GenDraw::RailwayDashLength(5), 30);
}

TEST(GenDraw, VertexAndEndMarks) {
  DrawCanvas c(GEOM_LINE);
  c.Line({{10, 50}, {50, 50}, {90, 50}}, kGreen, 1);
  c.gen.BuildNodes();
  VectorDispInfo d = c.Settings();
  d.elementFlags[VDI_LINE] = 1 | 2;
  d.elementFlags[VDI_NODE] = 1;
  c.Apply(d);
  c.Paint();
  const COLORREF bend = static_cast<COLORREF>(GetAppSettings().bendColor);
  const COLORREF node = static_cast<COLORREF>(GetAppSettings().tnodeColor);
  // bendStyle 2 is an X, tnodeStyle 1 a square.
  EXPECT_EQ(c.Pixel(47, 47), bend);
  EXPECT_EQ(c.Pixel(7, 47), node);
  EXPECT_EQ(c.Pixel(87, 53), node);

  DrawCanvas only(GEOM_LINE);
  only.Line({{10, 50}, {90, 50}}, kGreen, 1, ST_SELECTED);
  only.gen.BuildNodes();
  only.Apply(d);
  only.draw->SetSelectedOnly(true);
  only.Paint();
  EXPECT_TRUE(only.PixelsOf(node).empty()) << "no end marks while only the selection is shown";

  // A polygon's vertex marks lie over its own boundary and under the boundaries of the polygons after it;
  // the third polygon's first mark stands where the first polygon's last one does, over its own boundary.
  DrawCanvas rings(GEOM_POLYGON);
  rings.Polygon(gentest::Square(10, 10, 40), kWhite, 7, kGreen, 1);
  rings.Polygon({{80, 25}, {50, 10}, {80, 2}, {80, 25}}, kWhite, 7, kRed, 1);
  rings.Polygon(gentest::Square(50, 30, 40), kWhite, 7, kBlue, 1);
  VectorDispInfo marks = rings.Settings();
  marks.elementFlags[VDI_LINE] |= 2;
  rings.Apply(marks);
  rings.Paint();
  EXPECT_EQ(rings.Pixel(50, 50), kBlue) << "the later boundary over the mark's middle";
  EXPECT_EQ(rings.Pixel(47, 47), bend) << "the mark's arm";
  EXPECT_EQ(rings.Pixel(10, 50), bend) << "the mark over its own boundary";
  EXPECT_EQ(rings.Pixel(50, 10), bend) << "the same place marked again over the later boundary";
}

// A paint of part of the view (its points moved to the part's origin) shows inside the part what the whole
// paint shows there: lines, vertex marks and end marks.
TEST(GenDraw, APartPaintedAloneMatchesTheWholePaint) {
  auto layer = [](DrawCanvas& c) {
    c.Line({{5, 5}, {40, 35}, {47, 62}, {70, 48}, {95, 90}}, kGreen, 1);
    c.Line({{20, 90}, {33, 52}, {61, 33}, {64, 30}, {88, 8}}, kBlue, 1);
    c.Line({{50, 50}, {55, 71}}, kRed, 1);
    c.gen.BuildNodes();
    VectorDispInfo d = c.Settings();
    d.elementFlags[VDI_LINE] |= 2;
    d.elementFlags[VDI_NODE] = 1;
    c.Apply(d);
  };
  DrawCanvas whole(GEOM_LINE);
  layer(whole);
  whole.Paint();
  const RECT part{30, 20, 90, 80};
  DrawCanvas alone(GEOM_LINE);
  layer(alone);
  CBitmap picture;
  picture.CreateColor(part.right - part.left, part.bottom - part.top);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&picture);
  dc.FillSolidRect(RECT{0, 0, part.right - part.left, part.bottom - part.top}, kWhite);
  alone.draw->BeginDraw(&dc, whole.Transform(), RECT{0, 0, 100, 100}, part);
  alone.draw->Draw();
  // Marks centred outside the part are left out of it: the comparison keeps clear of its edges.
  int compared = 0, inked = 0;
  for (int y = part.top + 9; y < part.bottom - 9; ++y) {
    for (int x = part.left + 9; x < part.right - 9; ++x) {
      EXPECT_EQ(picture.GetPixel(x - part.left, y - part.top), whole.Pixel(x, y)) << x << ", " << y;
      ++compared;
      inked += whole.Pixel(x, y) != kWhite;
    }
  }
  EXPECT_GT(inked, 100);
  EXPECT_EQ(compared, 42 * 42);
}

TEST(GenDraw, HatchesBecomeTilesInHighResolutionExports) {
  FillPatternTiles tiles;
  const auto installed = vntest::ScopedSet(InstallFillPatternTiles, &tiles);
  // The horizontal hatch: rows 8 apart as a brush, 16 apart as the 300-dpi tile.
  struct Case {
    int printing;
    int dpi;
    int spacing;
  };
  for (const Case& k : {Case{0, 96, 8}, Case{2, 200, 8}, Case{2, 300, 16}}) {
    DrawCanvas c(GEOM_POLYGON);
    c.Polygon(gentest::Square(0, 0, 100), kBlue, 1, kBlue, 0);
    c.Paint(k.printing, k.dpi);
    std::vector<int> rows;
    for (int y = 10; y < 90; ++y) {
      if (c.Pixel(50, y) == kBlue) rows.push_back(y);
    }
    ASSERT_GE(rows.size(), 2u) << k.dpi;
    EXPECT_EQ(rows[1] - rows[0], k.spacing) << k.printing << "/" << k.dpi;
  }
  // A dot tile: its ink in the colour, the rest of the picture unchanged.
  DrawCanvas dots(GEOM_POLYGON);
  dots.Polygon(gentest::Square(0, 0, 100), kBlue, 10, kBlue, 0);
  dots.Bind();
  dots.Fill(kGreen);
  dots.draw->Draw();
  EXPECT_EQ(dots.PixelsOf(kBlue).size() + dots.PixelsOf(kGreen).size(), 10000u);
  EXPECT_GT(dots.PixelsOf(kBlue).size(), 4000u);
}

TEST(GenDraw, PointsAndScaledSymbols) {
  // 100 m is a tenth of a pixel: a scaled symbol is one pixel on screen.
  DrawCanvas c(GEOM_POINT);
  const int p = gentest::AddPoint(c.gen, 50000, 50000);
  c.gen.Points()[p].mark = 10001;
  c.gen.Points()[p].color = kBlue;
  c.gen.Points()[p].classColor = -1;
  c.Paint(0, 96, 0.001);
  EXPECT_EQ(c.PixelsNot(kWhite).size(), 1u);
  EXPECT_TRUE(c.draw->UsesVectorSymbols());

  // Without a mark library every mark is the cross in a circle, magenta when selected.
  DrawCanvas marks(GEOM_POINT);
  const int a = gentest::AddPoint(marks.gen, 30, 50);
  const int b = gentest::AddPoint(marks.gen, 70, 50, 0, ST_SELECTED);
  marks.gen.Points()[a].mark = 3;
  marks.gen.Points()[b].mark = 3;
  marks.gen.Points()[a].classColor = marks.gen.Points()[b].classColor = -1;
  marks.Paint();
  EXPECT_EQ(marks.Pixel(30 - 5, 50), 0x000000u);
  EXPECT_EQ(marks.Pixel(70 - 5, 50), kMagenta);
  EXPECT_FALSE(marks.draw->UsesVectorSymbols());

  // A scaled symbol keeps its ground size on a layer in UTM metres as on one in plane metres: at a fifth of
  // a pixel per metre the outer circle of symbol 10001 (1.25 x 100 m) is 25 pixels in radius.
  std::set<std::pair<int, int>> planeInk;
  for (int system : {COORD_PLANE, COORD_UTM}) {
    SCOPED_TRACE(system);
    DrawCanvas ground(GEOM_POINT, 120, 120);
    ground.gen.SetCoordSystem(system);
    const int q = gentest::AddPoint(ground.gen, 300, 300);
    ground.gen.Points()[q].mark = 10001;
    ground.gen.Points()[q].color = kBlue;
    ground.gen.Points()[q].classColor = -1;
    ground.Paint(0, 96, 0.2);
    const std::set<std::pair<int, int>> ink = ground.PixelsNot(kWhite);
    ASSERT_FALSE(ink.empty());
    int left = 1000, right = -1000;
    for (const auto& [x, y] : ink) {
      left = std::min(left, x);
      right = std::max(right, x);
    }
    EXPECT_NEAR(right - left, 51, 2);
    if (system == COORD_PLANE) {
      planeInk = ink;
    } else {
      EXPECT_EQ(ink, planeInk);
    }
  }
}

TEST(GenDraw, AnnotationAnchorsAndDefaults) {
  DrawCanvas c(GEOM_TEXT);
  gentest::AddText(c.gen, 50, 50);
  gentest::AddEmptyAttributes(c.gen, 2);
  c.Paint();
  EXPECT_EQ(c.Pixel(45, 50), 0x000000u) << "the anchor's cross in a circle";

  const VectorDispInfo d = DrawCanvas(GEOM_LINE).Settings();
  EXPECT_EQ(d.elementFlags[VDI_LINE], 1);
  EXPECT_EQ(d.elementFlags[VDI_POLYGON], 3);
  EXPECT_EQ(d.lineColor, 0x4080FFu);
  EXPECT_EQ(d.pointColor, 255u);
  EXPECT_EQ(d.labelSource, 1);
  EXPECT_EQ(d.labelFont.lf.lfHeight, -13);
  EXPECT_EQ(d.labelFont.backMode, 2);
  EXPECT_EQ(d.labelFont.verticalPosition, 0) << "line labels below their anchor";
  EXPECT_EQ(DrawCanvas(GEOM_POLYGON).Settings().labelFont.horizontal, 1);
}

TEST(GenDraw, FeatureDrawStyle) {
  DrawCanvas c(GEOM_POLYGON);
  const int i = c.Polygon(gentest::Square(10, 10, 10), kGreen, 3, kBlue, 2);
  GENPOL& p = c.gen.Polygons()[i];
  p.classFillColor = static_cast<std::int32_t>(kRed);
  p.classFillPattern = 14;
  p.classBorderColor = 0;
  p.classBorderLine = 4;
  Legend own;
  c.draw->GetFeatureDrawStyle(i, own);
  EXPECT_EQ(own, (Legend{LEGEND_AREA, kGreen, kBlue, 3, 2, 255}));
  c.Classify(100, false);
  Legend classed;
  c.draw->GetFeatureDrawStyle(i, classed);
  EXPECT_EQ(classed, (Legend{LEGEND_AREA, kRed, 0, 14, 4, 100}));
  Legend none;
  c.draw->GetFeatureDrawStyle(i + 1, none);
  EXPECT_EQ(none.kind, LEGEND_NONE);
}
