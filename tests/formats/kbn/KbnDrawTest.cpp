// Drawing fundamental-geodata layers into offscreen pictures: fills and their pixel rule, hatches and tiles
// in print, the cased and dashed line codes, contour switches, symbols and names, altitude labels, the
// scale range and the print check.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "formats/kbn/KbnData.h"
#include "formats/kbn/KbnDisp.h"
#include "formats/kbn/KbnDraw.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "view/FillTiles.h"
#include "view/marks/MarkLib.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
// The open dashes of a band line.
constexpr COLORREF kDashColour = 0xFEFEFE;

// A picture of the map rectangle (0, 0) .. (width / scale, height / scale).
struct KbnCanvas : vntest::Canvas {
  VcTransform t;
  KbnCanvas(double scale, int width = 100, int height = 100) : Canvas(width, height) {
    t.sx = scale;
    t.sy = scale;
    t.ox = 0;
    t.oy = height;
    t.outputDpi = 96;
    t.scaleDenominator = 25000;
  }
  void Print(int mode, int dpi) {
    t.printing = mode;
    t.outputDpi = dpi;
  }
  void Draw(KbnData& layer, const KbnDispSettings& disp, std::initializer_list<int> passes) {
    layer.BeginDraw(&dc, t, All(), All());
    for (int pass : passes) layer.DrawPass(pass, disp);
  }
  void DrawAll(KbnData& layer, const KbnDispSettings& disp) { Draw(layer, disp, {0, 1, 2, 3, 4, 5, 6}); }
};

std::vector<FPOINT> Box(double x, double y, double w, double h) {
  return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
}

KbnArc Line(std::vector<FPOINT> points, int drawClass = 0, std::string name = {}) {
  KbnArc a;
  a.drawClass = drawClass;
  a.points = std::move(points);
  a.name = std::move(name);
  a.UpdateExtent();
  return a;
}

// A layer of the class; polygons refer to the lines by number (from 1).
std::unique_ptr<KbnData> Layer(int featureClass, std::vector<KbnArc> lines, std::vector<KbnPoint> points = {},
                               std::vector<KbnPolygon> polygons = {}) {
  auto layer = std::make_unique<KbnData>();
  layer->SetFeatureClass(featureClass);
  layer->SetTables(std::move(lines), std::move(points), std::move(polygons));
  layer->UpdateMaxLinePoints();
  layer->UpdatePolygonExtents();
  return layer;
}

// A polygon layer of one ring per polygon, each of draw class 0.
std::unique_ptr<KbnData> Rings(int featureClass, const std::vector<std::vector<FPOINT>>& rings) {
  std::vector<KbnArc> lines;
  std::vector<KbnPolygon> polygons;
  for (const auto& ring : rings) {
    lines.push_back(Line(ring));
    KbnPolygon poly;
    poly.arcs = {static_cast<int>(lines.size())};
    polygons.push_back(poly);
  }
  return Layer(featureClass, std::move(lines), {}, std::move(polygons));
}

KbnDispSettings FillStyle(int style, COLORREF colour) {
  KbnDispSettings d;
  d.wa[0] = KbnStyle{1, colour, style};
  d.bldA[0] = KbnStyle{1, colour, style};
  return d;
}

}  // namespace

TEST(KbnDraw, BuildingsUnderTwoPixelsInBothDirectionsAreOnePixel) {
  struct Case {
    std::vector<FPOINT> ring;
    int redPixels;  // -1: more than one
    POINT at;       // the pixel when there is one
  };
  const Case cases[] = {
      {Box(5.02, 5.02, 0.1, 0.1), 1, {50, 49}},  // one pixel square: the box's top-left device corner
      {Box(1, 5.02, 8, 0.12), -1, {}},           // long and one pixel high: filled as it is
      {Box(5.02, 1, 0.12, 8), -1, {}},           // and tall
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ring[1].x);
    auto layer = Rings(KBN_BLDA, {k.ring});
    KbnCanvas c(10);
    c.DrawAll(*layer, FillStyle(0, kRed));
    if (k.redPixels == 1) {
      EXPECT_EQ(c.Count(kRed), 1);
      EXPECT_EQ(c.Pixel(k.at.x, k.at.y), kRed);
    } else {
      EXPECT_GT(c.Count(kRed), 40);
      EXPECT_EQ(c.CountInk(), c.Count(kRed));
    }
  }
}

TEST(KbnDraw, FillStyles) {
  struct Case {
    int style;
    int on;
    bool allRed;   // a block well inside is all the colour
    bool anyInk;
  };
  const Case cases[] = {
      {0, 1, true, true},  {0, 0, false, false}, {3, 1, false, true},   {7, 1, false, false},
      {8, 1, false, false}, {17, 1, false, false}, {14, 1, false, true}, {-1, 1, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.style);
    auto layer = Rings(KBN_WA, {Box(1, 1, 8, 8)});
    KbnDispSettings d = FillStyle(k.style, kRed);
    d.wa[0].on = k.on;
    KbnCanvas c(10);
    c.DrawAll(*layer, d);
    EXPECT_EQ(c.Count(kRed, RECT{30, 30, 70, 70}) == 40 * 40, k.allRed);
    EXPECT_EQ(c.CountInk() > 0, k.anyInk);
  }
}

TEST(KbnDraw, APolygonsHolesStayEmptyAndADroppedExteriorTakesItsHoles) {
  // Polygon 1: two parts, the first with a hole; the second part's exterior is below four device points.
  std::vector<KbnArc> lines = {Line(Box(1, 1, 8, 8)), Line(Box(4, 4, 2, 2)), Line(Box(9.5, 9.5, 0.01, 0.01)),
                               Line(Box(9.5, 9.5, 0.3, 0.3))};
  KbnPolygon poly;
  poly.ringsPerPart = {2, 2};
  poly.arcs = {1, 2, 3, 4};
  auto layer = Layer(KBN_WA, std::move(lines), {}, {poly});
  KbnCanvas c(10);
  c.DrawAll(*layer, FillStyle(0, kRed));
  EXPECT_EQ(c.Pixel(20, 80), kRed);
  EXPECT_EQ(c.Pixel(50, 50), kWhite);  // in the hole
  EXPECT_EQ(c.Count(kRed, RECT{94, 0, 100, 6}), 0);
}

TEST(KbnDraw, HatchedWaterPrintedInPiecesAbove200DpiUsesTheTile) {
  FillPatternTiles tiles;
  const auto installed = vntest::ScopedSet(InstallFillPatternTiles, &tiles);
  struct Case {
    int mode;
    int dpi;
    bool tile;
  };
  const Case cases[] = {{2, 300, true}, {2, 200, false}, {1, 300, false}, {0, 96, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dpi);
    auto layer = Rings(KBN_WA, {Box(0, 0, 20, 20)});
    KbnCanvas c(10, 128, 128);
    c.Print(k.mode, k.dpi);
    c.DrawAll(*layer, FillStyle(1, kRed));  // horizontal hatch
    const CBitmap* tile = GetFillPatternTiles(1, k.dpi);
    ASSERT_TRUE(tile);
    std::string expected, drawn;
    for (int y = 0; y < 128; ++y) {
      drawn += c.Pixel(64, y) == kRed ? '#' : '.';
      // The tile from the picture's corner; the hatch brush a line every eight rows.
      const bool ink = k.tile ? tile->GetBit(64 % tile->Width(), y % tile->Height()) == 0 : false;
      expected += ink ? '#' : '.';
    }
    if (k.tile) {
      EXPECT_EQ(drawn, expected);
    } else {
      std::set<int> rows;
      for (int y = 0; y < 128; ++y) {
        if (drawn[static_cast<std::size_t>(y)] == '#') rows.insert(y % 8);
      }
      EXPECT_EQ(rows.size(), 1u) << drawn;
      EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '#'), 16) << drawn;
    }
  }
}

namespace {

// A horizontal line across the middle of a 400 x 40 picture in a style code, over green.
std::unique_ptr<KbnCanvas> DrawLineCode(int code) {
  auto layer = Layer(KBN_RAILCL, {Line({{0.5, 2}, {39.5, 2}})});
  KbnDispSettings d;
  d.railCL[0] = KbnStyle{1, kRed, code};
  auto c = std::make_unique<KbnCanvas>(10, 400, 40);
  c->Fill(0x00FF00);
  c->DrawAll(*layer, d);
  return c;
}

// Rows across the line holding the colour.
int RowsOf(const KbnCanvas& c, COLORREF colour) {
  int rows = 0;
  for (int y = 0; y < c.Height(); ++y) {
    bool hit = false;
    for (int x = 20; x < 380; ++x) hit = hit || c.Pixel(x, y) == colour;
    rows += hit;
  }
  return rows;
}

// Lengths of the runs of open dashes along the line's middle row, leaving out the first and the last.
std::set<int> DashRuns(const KbnCanvas& c) {
  std::vector<int> runs;
  int run = 0;
  for (int x = 5; x < 395; ++x) {
    if (c.Pixel(x, 20) == kDashColour) {
      ++run;
    } else if (run) {
      runs.push_back(run);
      run = 0;
    }
  }
  if (runs.size() < 3) return {};
  return std::set<int>(runs.begin() + 1, runs.end() - 1);
}

}  // namespace

TEST(KbnDraw, DrawnLineCodesReadAUnitsDigitZeroAsOne) {
  for (int code : {60, 70, 80}) {
    SCOPED_TRACE(code);
    const auto zero = DrawLineCode(code), one = DrawLineCode(code + 1);
    for (COLORREF colour : {kRed, COLORREF{0x404040}, kDashColour}) {
      EXPECT_EQ(zero->PixelsOf(colour), one->PixelsOf(colour)) << colour;
    }
    EXPECT_GT(zero->Count(kRed), 0);
  }
}

TEST(KbnDraw, DrawnLineCodes) {
  struct Case {
    int code;
    int redRows;     // the colour's rows (a band line's colour shows around and between its dashes)
    int casingRows;  // rows of the dark casing beside the colour
    int dash;        // length of the open dashes; 0 for none
  };
  const Case cases[] = {
      {61, 1, 2, 0},  {63, 3, 2, 0},  {71, 1, 4, 0},  {73, 3, 4, 0},  {81, 3, 0, 10}, {82, 4, 0, 15},
      {83, 5, 0, 20}, {84, 6, 0, 25}, {85, 7, 0, 30}, {87, 9, 0, 40}, {89, 11, 0, 50}, {91, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    const auto c = DrawLineCode(k.code);
    EXPECT_EQ(RowsOf(*c, kRed), k.redRows);
    EXPECT_EQ(RowsOf(*c, 0x404040), k.casingRows);
    if (k.dash) {
      EXPECT_EQ(DashRuns(*c), std::set<int>{k.dash});
    } else {
      EXPECT_EQ(c->Count(kDashColour), 0);
    }
  }
}

TEST(KbnDraw, ContourSwitchesAndIndexContoursOnTop) {
  // An index contour (class 0, red) and another (class 4, blue) crossing at the picture's middle.
  auto layer = Layer(KBN_CNTR, {Line({{0.5, 5}, {9.5, 5}}, 0), Line({{5, 0.5}, {5, 9.5}}, 4)});
  struct Case {
    int index;
    int other;
    bool red;
    bool blue;
  };
  const Case cases[] = {{1, 1, true, true}, {1, 0, true, false}, {0, 1, false, true}, {0, 0, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index * 10 + k.other);
    KbnDispSettings d;
    for (int i = 0; i < 8; ++i) d.cntr[static_cast<std::size_t>(i)] = KbnStyle{1, i < 4 ? kRed : kBlue, 1};
    d.shapes[KBN_SHAPE_CNTR_INDEX] = k.index;
    d.shapes[KBN_SHAPE_CNTR] = k.other;
    KbnCanvas c(10);
    c.DrawAll(*layer, d);
    EXPECT_EQ(c.Count(kRed) > 0, k.red);
    EXPECT_EQ(c.Count(kBlue) > 0, k.blue);
    if (k.red && k.blue) {
      EXPECT_EQ(c.Pixel(50, 50), kRed);
    }
  }
}

TEST(KbnDraw, ContourElevationsNeedTheirOwnNameSwitch) {
  // An index contour low in the picture, another contour high in it; their lines are off.
  KbnArc index = Line({{0.5, 2}, {9.5, 2}}, 0), other = Line({{0.5, 8}, {9.5, 8}}, 4);
  index.elevation = 150;
  other.elevation = 160;
  auto layer = Layer(KBN_CNTR, {index, other});
  struct Case {
    int indexNames;
    int otherNames;
    bool low;
    bool high;
  };
  const Case cases[] = {{1, 0, true, false}, {0, 1, false, true}, {1, 1, true, true}, {0, 0, false, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.indexNames * 10 + k.otherNames);
    KbnDispSettings d;
    d.shapes[KBN_SHAPE_CNTR_INDEX] = 0;
    d.shapes[KBN_SHAPE_CNTR] = 0;
    d.names[KBN_NAME_CNTR_INDEX] = k.indexNames;
    d.names[KBN_NAME_CNTR] = k.otherNames;
    KbnCanvas c(10);
    c.DrawAll(*layer, d);
    const int high = 100 * 50 - c.Count(kWhite, RECT{0, 0, 100, 50});
    const int low = 100 * 50 - c.Count(kWhite, RECT{0, 50, 100, 100});
    EXPECT_EQ(high > 0, k.high);
    EXPECT_EQ(low > 0, k.low);
  }
}

namespace {

// The ink box of a text drawn plainly in a name style.
RECT PlainTextBox(const FontRecord& font, const std::string& text) {
  vntest::Canvas c(100, 100);
  CFont f;
  f.CreateFontIndirect(font.lf);
  c.dc.SelectObject(&f);
  c.dc.SetTextColor(font.color);
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.TextOut(10, 10, text);
  c.dc.SelectObject(static_cast<CFont*>(nullptr));
  return c.InkBox();
}

}  // namespace

TEST(KbnDraw, AltitudeLabels) {
  struct Case {
    int millimetres;
    const char* text;
  };
  const Case cases[] = {{12300, "12.3"}, {12000, "12"},  {12340, "12.34"}, {12500, "12.5"},
                        {0, "0"},        {-1500, "-1.5"}, {-12000, "-12"},  {10, "0.01"}};
  for (const Case& k : cases) EXPECT_EQ(FormatKbnAltitude(k.millimetres), k.text) << k.millimetres;

  // Drawn as such next to a control point.
  MarkLib lib;
  for (const Case& k : {cases[0], cases[1], cases[2]}) {
    SCOPED_TRACE(k.text);
    KbnPoint p;
    p.x = 5;
    p.y = 5;
    p.altitude = k.millimetres;
    auto layer = Layer(KBN_GCP, {}, {p});
    layer->SetDrawContext(&lib, nullptr);
    KbnDispSettings d;
    d.names[KBN_NAME_GCP] = 1;
    KbnCanvas c(10);
    c.DrawAll(*layer, d);
    const RECT drawn = c.InkBox(), plain = PlainTextBox(d.fonts[KBN_NAME_GCP], k.text);
    EXPECT_EQ(drawn.right - drawn.left, plain.right - plain.left);
  }
}

TEST(KbnDraw, PointSymbolsAndNamesHaveTheirOwnSwitches) {
  MarkLib lib;
  constexpr int kMark = 1011;
  ASSERT_TRUE(lib.FindMarkDib(kMark));
  KbnPoint p;
  p.x = 5;
  p.y = 5;
  p.name = "Aoba";
  KbnPoint unnamed = p;
  unnamed.x = 2;
  unnamed.name.clear();
  auto layer = Layer(KBN_ADMPT, {}, {p, unnamed});
  layer->SetDrawContext(&lib, nullptr);
  struct Case {
    int shape;
    int name;
    int symbols;  // red symbols drawn (at x 20 and 50)
    bool text;
  };
  const Case cases[] = {{1, 1, 2, true}, {0, 1, 0, true}, {1, 0, 2, false}, {0, 0, 0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shape * 10 + k.name);
    KbnDispSettings d;
    d.admPt[0] = KbnStyle{1, kRed, kMark};
    d.shapes[KBN_SHAPE_ADMPT] = k.shape;
    d.names[KBN_NAME_ADMPT] = k.name;
    d.fonts[KBN_NAME_ADMPT].color = kBlue;
    KbnCanvas c(10);
    c.DrawAll(*layer, d);
    const int symbols = (c.Count(kRed, RECT{10, 40, 30, 60}) > 0) + (c.Count(kRed, RECT{40, 40, 60, 60}) > 0);
    EXPECT_EQ(symbols, k.symbols);
    EXPECT_EQ(c.CountTint(kBlue) > 0, k.text);
  }
}

TEST(KbnDraw, ScaleRangeHidesTheSetOutsideIt) {
  struct Case {
    int on;
    double denominator;
    bool shown;
  };
  const Case cases[] = {{1, 25000, true}, {1, 25001, false}, {1, 1, true},
                        {1, 0.5, false},  {0, 25001, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.denominator);
    KbnDispSettings d = FillStyle(0, kRed);
    d.scaleOn = k.on;
    d.scaleMin = 1;
    d.scaleMax = 25000;
    EXPECT_EQ(IsOutsideKbnScaleRange(d, k.denominator), !k.shown);
    auto layer = Rings(KBN_BLDA, {Box(1, 1, 8, 8)});
    KbnCanvas c(10);
    c.t.scaleDenominator = k.denominator;
    c.DrawAll(*layer, d);
    EXPECT_EQ(c.Count(kRed) > 0, k.shown);
  }
}

TEST(KbnDraw, PrintCheckLooksForTilesAndTranslucentFillsInTheRectangle) {
  struct Case {
    int style;
    int shape;
    RECT rect;
    bool plain;
  };
  const RECT all{0, 0, 100, 100}, corner{95, 0, 100, 5};
  const Case cases[] = {{0, 1, all, true},    {3, 1, all, true},  {9, 1, all, false}, {12, 1, all, false},
                        {16, 1, all, false},  {17, 1, all, true}, {9, 0, all, true},  {9, 1, corner, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.style);
    auto layer = Rings(KBN_WA, {Box(1, 1, 8, 8)});
    KbnDispSettings d = FillStyle(k.style, kRed);
    d.shapes[KBN_SHAPE_WA] = k.shape;
    KbnCanvas c(10);
    EXPECT_EQ(layer->HasNoPatternFills(c.t, k.rect, d), k.plain);
  }
}
