// What the class and chart legends share: the title centred in its band across the legend's width.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "attributes/chart/GraphNameDlg.h"
#include "attributes/rank/RankNameDlg.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "styling/FontRecord.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

namespace {

// A class legend and a chart legend of one layer with the same title.
struct TitledLegends {
  TitledLegends() {
    g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
    rank.Init(true);
    rank.method = RANK_CLASS_BREAKS;
    rank.count = 2;
    for (int i = 0; i <= 2; ++i) rank.breaks[i] = 10.0 * (2 - i);
    std::snprintf(rank.title, sizeof rank.title, "%s", title.c_str());
    chart.kind = GRAPH_BAR;
    chart.size = 20;
    chart.width = 10;
    chart.count = 2;
    chart.fields[0] = 1;
    chart.fields[1] = 2;
    std::strcpy(chart.maximum, "100");
    std::strcpy(chart.middle, "50");
    std::snprintf(chart.title, sizeof chart.title, "%s", title.c_str());
  }
  std::unique_ptr<Gen> g = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/layerlegend.gen");
  const std::string title = "人口の区分"_sj;
  RankStyle rank;
  GraphStyle chart;
  struct Case {
    const char* what;
    std::function<std::unique_ptr<CLayerLegendDlg>()> make;
    std::function<int(const CLayerLegendDlg&)> band;  // the title band's height
    std::function<int(const CLayerLegendDlg&)> below;  // the first row under the title
  };
  std::vector<Case> Cases() {
    return {
        {"class legend", [this] { return std::make_unique<CRankNameDlg>(nullptr, *g, rank); },
         [](const CLayerLegendDlg& l) { return static_cast<const CRankNameDlg&>(l).RowsTop() - 12; },
         [](const CLayerLegendDlg& l) { return static_cast<const CRankNameDlg&>(l).RowsTop(); }},
        {"chart legend", [this] { return std::make_unique<CGraphNameDlg>(nullptr, *g, chart); },
         [](const CLayerLegendDlg& l) { return static_cast<const CGraphNameDlg&>(l).TitleBand(); },
         [](const CLayerLegendDlg& l) { return static_cast<const CGraphNameDlg&>(l).ContentTop(); }},
    };
  }
};

// Rows with anything but white among the first `rows`.
int InkRows(const std::function<COLORREF(int, int)>& pixel, int width, int rows) {
  int ink = 0;
  for (int y = 0; y < rows; ++y) {
    bool any = false;
    for (int x = 0; x < width && !any; ++x) any = pixel(x, y) != RGB(255, 255, 255);
    ink += any ? 1 : 0;
  }
  return ink;
}

}  // namespace

TEST(LayerLegendDlg, TheTitleIsCentredInItsBandAcrossTheWidth) {
  TitledLegends f;
  const std::string& title = f.title;
  for (const TitledLegends::Case& c : f.Cases()) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CLayerLegendDlg> legend = c.make();
    const int width = legend->ClientWidth();
    const int below = c.below(*legend);
    // The same text with the same font where a centred title belongs.
    vntest::Canvas expected(width, below);
    CFont font;
    font.CreateFontIndirect(FontRecord().lf);
    expected.dc.SelectObject(&font);
    expected.dc.SetBkMode(TRANSPARENT);
    expected.dc.SetTextColor(FontRecord().color);
    const SIZE extent = expected.dc.GetTextExtent(title);
    ASSERT_GT(extent.cy, 0);
    expected.dc.TextOut((width - extent.cx) / 2, 8 + (c.band(*legend) - extent.cy) / 2, title);
    expected.dc.SelectObject(static_cast<CFont*>(nullptr));
    const CBitmap& shown = legend->ContentBitmap();
    int differing = 0;
    int ink = 0;
    // The band's last row can take the smoothed edge of the first sample below it.
    for (int y = 0; y < 8 + c.band(*legend) - 1; ++y) {
      for (int x = 0; x < width; ++x) {
        differing += shown.GetPixel(x, y) != expected.Pixel(x, y) ? 1 : 0;
        ink += expected.Pixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
      }
    }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(differing, 0);
  }
}

TEST(LayerLegendDlg, PrintedTwiceAsLargeTheTitleIsTwiceAsHigh) {
  TitledLegends f;
  for (const TitledLegends::Case& c : f.Cases()) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CLayerLegendDlg> legend = c.make();
    const int w = legend->ClientWidth();
    const int h = legend->ClientHeight();
    const int rows = 8 + c.band(*legend) - 1;
    const CBitmap& shown = legend->ContentBitmap();
    const int onScreen = InkRows([&](int x, int y) { return shown.GetPixel(x, y); }, w, rows);
    // At 218 dpi the margin is 2: the rectangle less 2 fits twice the design size.
    vntest::Canvas printed(2 * w + 2, 2 * h + 2);
    legend->Render(&printed.dc, printed.All(), 218, 1.0);
    const int onPaper = InkRows([&](int x, int y) { return printed.Pixel(x, y); }, printed.Width(), 2 * rows);
    ASSERT_GT(onScreen, 4);
    EXPECT_GE(onPaper, 2 * onScreen - 3);
    EXPECT_LE(onPaper, 2 * onScreen + 3);
  }
}
