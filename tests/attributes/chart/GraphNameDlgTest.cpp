// The chart legend window: which layout a chart gets, its size, the scale symbol's geometry, and rendering
// at a printer's resolution; the factory the application installs makes it.
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <memory>

#include "TestSupport.h"
#include "attributes/chart/GraphNameDlg.h"
#include "attributes/rank/RankLegendWindows.h"
#include "styling/FontRecord.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

namespace {

constexpr COLORREF kRed = RGB(240, 40, 40);

struct GraphLegendFixture {
  GraphLegendFixture() : g(gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/chartlegend.gen")) {
    g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
    chart.kind = GRAPH_PIE;
    chart.size = 20;
    chart.count = 1;
    chart.fields[0] = 1;  // attribute text 0
    chart.colors[0] = kRed;
    chart.alpha = 255;
    std::strcpy(chart.maximum, "1000");
    std::strcpy(chart.middle, "250");
  }
  void Items(int n) {
    chart.count = n;
    for (int i = 0; i < n; ++i) {
      chart.fields[i] = i + 1;
      chart.colors[i] = RGB(10 * i, 100, 200);
    }
  }
  std::unique_ptr<Gen> g;
  GraphStyle chart;
};

SIZE ItemTextSize(const std::string& text) {
  vntest::Canvas canvas(1, 1);
  CFont font;
  font.CreateFontIndirect(FontRecord().lf);
  canvas.dc.SelectObject(&font);
  const SIZE size = canvas.dc.GetTextExtent(text);
  canvas.dc.SelectObject(static_cast<CFont*>(nullptr));
  return size;
}

}  // namespace

TEST(GraphNameDlg, LayoutByKindAndItems) {
  struct Case {
    const char* name;
    int kind;
    int items;
    int fixed;
    bool single;
    bool scale;
  };
  const Case cases[] = {
      {"one pie field", GRAPH_PIE, 1, 0, true, true},
      {"one bar field", GRAPH_BAR, 1, 0, true, true},
      {"square of several fields", GRAPH_SQUARE, 3, 0, true, false},
      {"fixed pie of several fields", GRAPH_PIE, 3, 1, false, false},
      {"pie of several fields", GRAPH_PIE, 3, 0, false, true},
      {"bars of several fields", GRAPH_BAR, 3, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphLegendFixture f;
    f.chart.kind = c.kind;
    f.chart.fixedSize = c.fixed;
    f.Items(c.items);
    CGraphNameDlg legend(nullptr, *f.g, f.chart);
    EXPECT_EQ(legend.IsSingleLayout(), c.single);
    if (!c.single) {
      EXPECT_EQ(legend.HasScaleSymbol(), c.scale);
    }
  }
}

TEST(GraphNameDlg, SizesFollowTheLayout) {
  // One field, single layout: wide enough for the field's name though it is not drawn.
  {
    GraphLegendFixture f;
    CGraphNameDlg legend(nullptr, *f.g, f.chart);
    const std::string name = f.g->GetFieldName(0, 1);
    EXPECT_GE(legend.ClientWidth(), ItemTextSize(name).cx + 16);
    EXPECT_EQ(legend.ClientHeight(), 8 + 2 * 20 + 12);
    EXPECT_EQ(legend.ContentTop(), 8);
    EXPECT_EQ(legend.ScaleSymbolAt(legend.ContentTop() + 20 + 4).big.top, 12);
  }
  // A fixed pie list without title: rows from y = 8, no scale symbol below them.
  {
    GraphLegendFixture f;
    f.chart.fixedSize = 1;
    f.Items(3);
    CGraphNameDlg legend(nullptr, *f.g, f.chart);
    const int nh = std::max(17, static_cast<int>(ItemTextSize(f.g->GetFieldName(0, 1)).cy));
    EXPECT_EQ(legend.ContentTop(), 8);
    EXPECT_EQ(legend.ClientHeight(), 8 + (nh + 4) * 3 + 8);
  }
  // With a title the band is the title height + 8.
  {
    GraphLegendFixture f;
    std::strcpy(f.chart.title, "T");
    f.Items(3);
    CGraphNameDlg legend(nullptr, *f.g, f.chart);
    EXPECT_GT(legend.TitleBand(), 8);
    EXPECT_EQ(legend.ContentTop(), legend.TitleBand() + 8);
  }
}

// On a screen of two pixels a unit (the run under QT_SCALE_FACTOR=2) the chart legend shows a picture of
// the screen's pixels: its pie and text change colour at odd pixel columns too.
TEST(GraphNameDlg, OnAScreenOfTwoPixelsAUnitItIsDrawnAtThatResolution) {
  GraphLegendFixture f;
  std::strcpy(f.chart.title, "Chart");
  f.Items(3);
  CGraphNameDlg legend(nullptr, *f.g, f.chart);
  if (legend.devicePixelRatioF() < 2.0) GTEST_SKIP() << "a screen of one pixel a unit";
  const QImage shot = legend.grab().toImage();
  ASSERT_GE(shot.width(), 2 * legend.ClientWidth());
  int even = 0, odd = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 1; x < shot.width(); ++x) {
      if ((shot.pixel(x, y) & 0xFFFFFF) != (shot.pixel(x - 1, y) & 0xFFFFFF)) ++(x % 2 ? odd : even);
    }
  }
  ASSERT_GT(even + odd, 20);
  EXPECT_GT(odd * 10, even + odd) << even << " even, " << odd << " odd";
}

TEST(GraphNameDlg, ScaleSymbolGeometry) {
  // Bar width 15: a 14-pixel bar, leaders from x = 31.
  {
    GraphLegendFixture f;
    f.chart.kind = GRAPH_BAR;
    f.chart.width = 15;
    std::strcpy(f.chart.middle, "500");
    CGraphNameDlg legend(nullptr, *f.g, f.chart);
    const CGraphNameDlg::ScaleGeometry g = legend.ScaleSymbolAt(100);
    EXPECT_EQ(g.big.right - g.big.left, 14);
    EXPECT_EQ(g.leaderFrom, 31);
    EXPECT_DOUBLE_EQ(legend.Ratio(), 0.5);
  }
  // Pie 1000 / 250: ratio 0.5, the middle circle half the diameter on the same bottom line.
  {
    GraphLegendFixture f;
    CGraphNameDlg legend(nullptr, *f.g, f.chart);
    EXPECT_DOUBLE_EQ(legend.Ratio(), 0.5);
    const CGraphNameDlg::ScaleGeometry g = legend.ScaleSymbolAt(100);
    EXPECT_EQ(g.middle.right - g.middle.left, (g.big.right - g.big.left) / 2);
    EXPECT_EQ(g.middle.bottom - g.middle.top, (g.big.bottom - g.big.top) / 2);
    EXPECT_EQ(g.middle.bottom, g.big.bottom);
  }
  // A square still flagged fixed uses the square-root ratio.
  {
    GraphLegendFixture f;
    f.chart.kind = GRAPH_SQUARE;
    f.chart.fixedSize = 1;
    CGraphNameDlg legend(nullptr, *f.g, f.chart);
    EXPECT_DOUBLE_EQ(legend.Ratio(), 0.5);
  }
}

TEST(GraphNameDlg, RenderingAt600DpiKeepsMarginAndOffset) {
  GraphLegendFixture f;
  CGraphNameDlg legend(nullptr, *f.g, f.chart);
  const int w = legend.ClientWidth();
  const int h = legend.ClientHeight();
  // f = 5 at 600 dpi: the rectangle less 5 fits twice the design size; the origin moves by 3.
  vntest::Canvas canvas(2 * w + 5, 2 * h + 5);
  legend.Render(&canvas.dc, RECT{0, 0, 2 * w + 5, 2 * h + 5}, 600, 1.0);
  const int a = legend.ContentTop() + 20 + 4;  // centre line of the big symbol
  const int cx = 3 + 2 * (8 + 20);
  const int cy = 3 + 2 * a;
  // Inside the big circle, outside the middle one and off the leader lines.
  EXPECT_EQ(canvas.Pixel(cx - 2 * 12, cy + 2 * 5), kRed);
  EXPECT_EQ(canvas.Pixel(3 + 2 * 8 - 4, cy), RGB(255, 255, 255));
}

TEST(GraphNameDlg, TheInstalledFactoryMakesIt) {
  GraphLegendFixture f;
  RankLegendWindowFactory factory(nullptr, nullptr, {}, {});
  std::unique_ptr<FloatingLegend> window(factory.CreateChartLegend(f.g.get(), &f.chart));
  ASSERT_NE(window, nullptr);
  EXPECT_NE(dynamic_cast<CGraphNameDlg*>(window.get()), nullptr);
}

TEST(GraphNameDlg, ContextMenuCommands) {
  GraphLegendFixture f;
  CGraphNameDlg legend(nullptr, *f.g, f.chart);
  const auto entry = [&](int id) {
    for (const auto& e : legend.MenuEntries()) {
      if (e.id == id) return e;
    }
    ADD_FAILURE() << "no entry " << id;
    return CGraphNameDlg::MenuEntry{0, "", false, false};
  };
  std::vector<int> ids;
  for (const auto& e : legend.MenuEntries()) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<int>{CGraphNameDlg::ID_SETTINGS, CGraphNameDlg::ID_HIDE, CGraphNameDlg::ID_NORMAL_SIZE,
                                   CGraphNameDlg::ID_PIN, CGraphNameDlg::ID_CLOSE}));
  EXPECT_FALSE(entry(CGraphNameDlg::ID_SETTINGS).enabled) << "no settings without an opener";
  PuxData* opened = nullptr;
  legend.SetSettingsOpener([&](PuxData& layer) { opened = &layer; });
  EXPECT_TRUE(entry(CGraphNameDlg::ID_SETTINGS).enabled);
  legend.OnCommand(CGraphNameDlg::ID_SETTINGS);
  EXPECT_EQ(opened, f.g.get());

  legend.resize(legend.width() + 30, legend.height());
  EXPECT_TRUE(entry(CGraphNameDlg::ID_NORMAL_SIZE).enabled);
  legend.OnCommand(CGraphNameDlg::ID_NORMAL_SIZE);
  EXPECT_EQ(legend.width(), legend.GetDesignWidth());
  EXPECT_FALSE(entry(CGraphNameDlg::ID_NORMAL_SIZE).enabled);
  legend.OnCommand(CGraphNameDlg::ID_PIN);
  EXPECT_TRUE(entry(CGraphNameDlg::ID_PIN).checked);
  legend.OnCommand(CGraphNameDlg::ID_PIN);
  EXPECT_FALSE(entry(CGraphNameDlg::ID_PIN).checked);

  // Hide and close both only hide: the charts stay on the map, and showing the layer does not bring it back.
  for (const int id : {CGraphNameDlg::ID_HIDE, CGraphNameDlg::ID_CLOSE}) {
    legend.show();
    legend.SetShownOnRequest(true);
    legend.OnCommand(id);
    EXPECT_TRUE(legend.isHidden()) << id;
    EXPECT_FALSE(legend.IsShownOnRequest()) << id;
  }
}
