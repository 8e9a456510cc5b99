// The per-feature charts of a user layer: records built from attribute numbers, the chart pass opaque and
// translucent, the figure sizes, and the texts of the chart scale.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "userlayer/GenDrawTestUtil.h"

using gentest::DrawCanvas;

namespace {

// Builds small point layers in memory, paints their charts into a bitmap and checks the chart
// records, pixels and ink widths against numbers worked out by hand. ChartCanvas supplies the
// layer and the starting chart settings; a test changes the settings, adds its points and then has
// the records built, since painting works from those records. Painting does not clear the bitmap,
// so a test that paints twice, or wants another background, fills it first. Feature numbers start
// at 1, in the order in which the points are added.
constexpr COLORREF kChartWhite = 0xFFFFFF;
constexpr COLORREF kChartRed = 0x0000FF;
constexpr COLORREF kChartBlue = 0xFF0000;
constexpr COLORREF kChartGreen = 0x00FF00;

// A point layer on a 200 x 200 canvas whose charts show attribute texts 1 and 2 (column codes 2 and 3).
struct ChartCanvas : DrawCanvas {
  explicit ChartCanvas(int geom = GEOM_POINT, int size = 200) : DrawCanvas(geom, size, size) {
    gentest::AddEmptyAttributes(gen, 1);  // attribute records count from 1
    GraphStyle g;
    g.source = 0;
    g.kind = GRAPH_PIE;
    g.size = 20;
    g.count = 2;
    g.fields[0] = 2;
    g.fields[1] = 3;
    g.colors[0] = kChartRed;
    g.colors[1] = kChartBlue;
    // The outline has the same red as the first field. A test that looks for red slices has to
    // give the outline another colour first, or the outline would count as a slice.
    g.lineColor = kChartRed;
    g.alpha = 255;
    std::strcpy(g.maximum, "100");
    draw->SetChartSettings(g);
    VectorDispInfo d = Settings();
    d.displayFlags |= VDD_CHART;
    d.elementFlags[VDI_POINT] = 0;  // the charts alone
    Apply(d);
  }
  GraphStyle Chart() const { return draw->GetChartSettings(); }
  // Stores the settings and rebuilds the records at once, for use after the points are in: the
  // fields decide which features get a record and what their totals are.
  void SetChart(const GraphStyle& g) {
    draw->SetChartSettings(g);
    draw->BuildCharts();
  }
  // A point at a device position with two attribute texts.
  int Point(double x, double y, const char* a, const char* b, int status = ST_NORMAL) {
    // Tests think in pixels but the layer stores map coordinates, so the position is converted
    // before the point is added.
    const MapPoint m = At(x, y);
    const int i = gentest::AddPoint(gen, m.x, m.y, 0, status);
    // Appended, not placed by number. The record lands at index i only because the constructor's
    // filler takes index 0 and each point brings exactly one record, so points have to be added
    // through this method.
    gen.Attributes().push_back(std::make_unique<GENATR>());
    gen.SetAttributeText(i, 1, a);
    gen.SetAttributeText(i, 2, b);
    return i;
  }
  void PaintCharts() {
    draw->BuildCharts();
    Paint();
  }
  int InkWidth() const {
    const RECT r = InkBox();
    return r.right - r.left;
  }
};

}  // namespace

TEST(GenDrawCharts, RecordsFromAttributeNumbers) {
  ChartCanvas c;
  c.Point(50, 50, "10", "0");
  c.Point(100, 100, "5", "");   // the second column has no value: no chart at all
  c.Point(150, 150, "20", "10");
  c.Point(20, 20, "1", "2", ST_DELETED);
  c.draw->BuildCharts();
  const auto& r = c.draw->GetChartRecords();
  // Of the features 1 to 4, number 2 drops out for its empty text and number 4 because it is
  // deleted. The list is read by index below, so a wrong size has to end the test here.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].feature, 3) << "of totals 10 and 30 the 30 comes first";
  EXPECT_DOUBLE_EQ(r[0].total, 30.0);
  EXPECT_DOUBLE_EQ(r[0].largest, 20.0);
  EXPECT_DOUBLE_EQ(r[0].extent.xmin, r[0].extent.xmax);
  EXPECT_EQ(r[1].feature, 1);
  EXPECT_DOUBLE_EQ(r[1].total, 10.0);

  GraphStyle g = c.Chart();
  // Without fields the empty text of feature 2 no longer matters, so it joins 1 and 3. The deleted
  // feature stays out.
  g.count = 0;
  c.SetChart(g);
  ASSERT_EQ(c.draw->GetChartRecords().size(), 3u) << "no field: every live feature, total 0";
  for (const ChartRecord& record : c.draw->GetChartRecords()) {
    EXPECT_DOUBLE_EQ(record.total, 0.0);
    EXPECT_DOUBLE_EQ(record.largest, 0.0);
  }
}

TEST(GenDrawCharts, WhatDrawsAndWhatDoesNot) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    int kind;
    const char* maximum;
    int fixed;
    bool ink;
  };
  // A fixed size makes the maximum irrelevant but still needs a total above 0: -50 + 10 = -40
  // draws nothing either way. Squares go by the first value alone, so -4 fails although the total
  // is 6. In the last row 2e300 / 1e-300 is beyond the range of a double, and a chart is still
  // expected.
  const Case cases[] = {
      {"a plain pie", "30", "10", GRAPH_PIE, "100", 0, true},
      {"total 0", "0", "0", GRAPH_PIE, "100", 0, false},
      {"negative total", "-50", "10", GRAPH_PIE, "100", 0, false},
      {"negative total, fixed size", "-50", "10", GRAPH_PIE, "100", 1, false},
      {"bars of a negative total", "-50", "10", GRAPH_BAR, "100", 0, false},
      {"maximum 0", "30", "10", GRAPH_PIE, "0", 0, false},
      {"empty maximum", "30", "10", GRAPH_PIE, "", 0, false},
      {"maximum not a number", "30", "10", GRAPH_PIE, "abc", 0, false},
      {"empty maximum, fixed size", "30", "10", GRAPH_PIE, "", 1, true},
      {"square of a negative first value", "-4", "10", GRAPH_SQUARE, "100", 0, false},
      {"a square", "4", "10", GRAPH_SQUARE, "100", 0, true},
      {"bars", "4", "10", GRAPH_BAR, "100", 0, true},
      {"bars, maximum 0", "4", "10", GRAPH_BAR, "0", 0, false},
      {"huge values are clamped", "1e300", "1e300", GRAPH_PIE, "1e-300", 0, true},
  };
  for (const Case& k : cases) {
    ChartCanvas c;
    GraphStyle g = c.Chart();
    g.kind = k.kind;
    g.fixedSize = k.fixed;
    std::strcpy(g.maximum, k.maximum);
    c.draw->SetChartSettings(g);
    c.Point(100, 100, k.a, k.b);
    c.PaintCharts();
    EXPECT_EQ(c.CountInk() > 0, k.ink) << k.name;
  }
}

TEST(GenDrawCharts, ValuesOfZeroOrLessAddNoSlice) {
  ChartCanvas c;
  c.Point(100, 100, "0", "10");
  c.PaintCharts();
  EXPECT_GT(c.Count(kChartBlue), 0);
  GraphStyle g = c.Chart();
  // With a blue outline, red could only come from a slice of the first field. The fill below
  // removes the red outline of the first paint.
  g.lineColor = kChartBlue;
  c.SetChart(g);
  c.Fill(kChartWhite);
  c.Paint();
  EXPECT_EQ(c.Count(kChartRed), 0) << "the red field of value 0 has no slice";
  ChartCanvas n;
  g = n.Chart();
  g.lineColor = kChartBlue;
  n.draw->SetChartSettings(g);
  n.Point(100, 100, "-3", "10");
  n.PaintCharts();
  EXPECT_EQ(n.Count(kChartRed), 0) << "nor one of a negative value";
}

TEST(GenDrawCharts, Sizes) {
  // Radius S x sqrt(total) / sqrt(M): totals 25 and 100 with M 100 and S 20 give 10 and 20.
  int widths[2] = {};
  const char* totals[2] = {"25", "100"};
  for (int i = 0; i < 2; ++i) {
    ChartCanvas c;
    c.Point(100, 100, totals[i], "0");
    c.PaintCharts();
    widths[i] = c.InkWidth();
  }
  // The ink width is the diameter, twice the radius of 10 or 20; the tolerance allows for smoothed
  // edges.
  EXPECT_NEAR(widths[0], 20, 2);
  EXPECT_NEAR(widths[1], 40, 2) << "four times the total, twice the size";
  for (const char* total : totals) {
    ChartCanvas c;
    GraphStyle g = c.Chart();
    g.fixedSize = 1;
    c.draw->SetChartSettings(g);
    c.Point(100, 100, total, "0");
    c.PaintCharts();
    EXPECT_NEAR(c.InkWidth(), 40, 2) << "fixed size: S for total " << total;
  }
}

TEST(GenDrawCharts, SelectedChartsDrawLast) {
  for (const bool selected : {false, true}) {
    ChartCanvas c;
    GraphStyle g = c.Chart();
    g.lineColor = kChartGreen;
    c.draw->SetChartSettings(g);
    // The larger chart comes first in the list; the smaller one overlaps it.
    c.Point(100, 100, "30", "0", selected ? ST_SELECTED : ST_NORMAL);  // red only
    // The radii are 20 x sqrt(0.30) = 10.95 and 20 x sqrt(0.29) = 10.77, so the pixel at x 105, 5
    // from both centres, lies in both charts. Totals of 30 and 29 fix the list order while the
    // sizes stay nearly equal.
    c.Point(110, 100, "0", "29");                                       // blue only
    c.PaintCharts();
    EXPECT_EQ(c.Pixel(105, 100), selected ? kChartRed : kChartBlue) << (selected ? "selected on top" : "list order");
  }
}

TEST(GenDrawCharts, FeaturesJustOutsideTheWindowStillDraw) {
  ChartCanvas c;
  GraphStyle g = c.Chart();
  g.fixedSize = 1;
  g.size = 100;
  c.draw->SetChartSettings(g);
  // With a fixed radius of 100 this chart reaches x = -75 + 100 = 25, inside the window. The one
  // at -120 ends at -20 and leaves no ink.
  c.Point(-75, 100, "10", "10");
  c.PaintCharts();
  EXPECT_GT(c.CountInk(), 0) << "a point 75 pixels left of the window shows the part of its chart inside";
  ChartCanvas far;
  far.draw->SetChartSettings(g);
  far.Point(-120, 100, "10", "10");
  far.PaintCharts();
  EXPECT_EQ(far.CountInk(), 0);
}

TEST(GenDrawCharts, TranslucentChartsLeaveWhiteOut) {
  ChartCanvas c;
  GraphStyle g = c.Chart();
  g.alpha = 128;
  g.colors[0] = kChartWhite;
  g.lineColor = kChartWhite;
  g.fixedSize = 1;
  c.draw->SetChartSettings(g);
  c.Point(60, 100, "10", "0");   // a white chart
  c.Point(140, 100, "0", "10");  // a blue one
  c.draw->BuildCharts();
  // On the usual white background a white chart could not be told from one left out, hence the
  // green.
  c.Fill(kChartGreen);
  c.Paint();
  EXPECT_EQ(c.Pixel(60, 100), kChartGreen) << "pure white counts as background";
  const COLORREF mixed = c.Pixel(140, 100);
  EXPECT_NE(mixed, kChartGreen);
  EXPECT_NE(mixed, kChartBlue);
  // Blue over green at alpha 128: 255 x 128 / 255 = 128 of blue and 255 x 127 / 255 = 127 of green
  // remain.
  EXPECT_NEAR(GetBValue(mixed), 128, 2);
  EXPECT_NEAR(GetGValue(mixed), 127, 2);
}

TEST(GenDrawCharts, PrintedAtTheStoredAnchors) {
  ChartCanvas c;
  c.Point(100, 100, "100", "0");
  c.draw->BuildCharts();
  const RECT all{0, 0, c.width, c.height};
  // The anchors are kept in the chart records, so the records have to be built before this call.
  c.draw->UpdateLabelAnchors(c.Transform(1), all);
  ASSERT_EQ(c.draw->GetChartRecords().size(), 1u);
  const ChartRecord& r = c.draw->GetChartRecords().front();
  EXPECT_DOUBLE_EQ(r.anchor.x, c.At(100, 100).x);
  EXPECT_DOUBLE_EQ(r.anchor.y, c.At(100, 100).y);
  c.Paint(1, 96);
  EXPECT_EQ(c.Pixel(100, 100), kChartRed);
  const RECT ink = c.InkBox();
  EXPECT_NEAR(ink.right - ink.left, 40, 2) << "radius 20 at the screen's resolution";
}

TEST(GenDrawCharts, ScaleTexts) {
  struct Case {
    int kind;
    const char* a;
    const char* b;
    const char* maximum;
    const char* middle;
  };
  // The middle text belongs to a figure of half the size. Pies and squares grow with the square
  // root, so it is a quarter of the maximum: 250 / 4 = 62.5, shown as 62. Bars grow evenly and
  // take half: 250 / 2 = 125. The maximum is the largest total for pies, the largest single value
  // for bars and the first value for squares.
  const Case cases[] = {
      {GRAPH_PIE, "0.03", "0.02", "0.050", "0.013"},
      {GRAPH_PIE, "150", "100", "250", "62"},
      {GRAPH_BAR, "250", "100", "250", "125"},
      {GRAPH_SQUARE, "0.5", "2", "0.50", "0.12"},
      {GRAPH_PIE, "1", "0", "1.00", "0.25"},
  };
  for (const Case& k : cases) {
    ChartCanvas c;
    GraphStyle g = c.Chart();
    g.kind = k.kind;
    c.draw->SetChartSettings(g);
    c.Point(100, 100, k.a, k.b);
    c.draw->BuildCharts();
    std::string maximum, middle;
    ASSERT_TRUE(c.draw->FormatChartScale(maximum, middle)) << k.maximum;
    EXPECT_EQ(maximum, k.maximum);
    EXPECT_EQ(middle, k.middle) << k.maximum;
  }
  ChartCanvas none;
  none.draw->BuildCharts();
  std::string maximum, middle;
  EXPECT_FALSE(none.draw->FormatChartScale(maximum, middle)) << "no records, no scale";
  EXPECT_DOUBLE_EQ(none.draw->GetChartMaxValue(), 0.0);
}

TEST(GenDrawCharts, ThePassLeavesTheDcAsItFoundIt) {
  // The figures share one anti-aliased state; plain drawing after them stays plain.
  ChartCanvas c;
  c.Point(60, 60, "30", "10");
  c.PaintCharts();
  ASSERT_GT(c.Count(kChartRed), 0);
  c.Fill(kChartWhite);
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, kChartBlue);
  CPen* old = c.dc.SelectObject(&pen);
  c.dc.MoveTo(10, 150);
  c.dc.LineTo(190, 170);
  // The pen goes out of scope before the canvas does, and GDI cannot delete a pen that is still
  // selected.
  c.dc.SelectObject(old);
  EXPECT_GT(c.Count(kChartBlue), 150);
  // The line is 180 pixels across and gets one pixel per column. A blended pixel would count as
  // ink but not as blue, and the two counts would differ.
  EXPECT_EQ(c.Count(kChartBlue), c.CountInk()) << "a GDI line without blended pixels";
}
